#include "Game/Seams/CharacterSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::AttachableComponent, "", "AttachableComponent", "Game")
{
    using Quenmoor::AttachableComponent;
    ZELKOR_FIELD(parent, Public).NotSerialized();
    ZELKOR_METHOD(GetParent);
    ZELKOR_METHOD(SetParent);
    ZELKOR_METHOD(Unparent);
    ZELKOR_METHOD(Initialise);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StateNode, "", "StateNode", "Game")
{
    using Quenmoor::StateNode;
    ZELKOR_FIELD(entered, Public).NotSerialized();
    ZELKOR_METHOD(Enter);
    ZELKOR_METHOD(Exit);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MaterialSwitcher, "", "MaterialSwitcher", "Game")
{
    using Quenmoor::MaterialSwitcher;
    ZELKOR_STATIC_FIELD(materialMode, Public);
    ZELKOR_FIELD(applyCount, Public).NotSerialized();
    ZELKOR_FIELD(lastAlternate, Public).NotSerialized();
    ZELKOR_FIELD(lastForcePlain, Public).NotSerialized();
    ZELKOR_METHOD(Apply);
}

namespace Quenmoor
{

int32_t MaterialSwitcher::materialMode = 0;

namespace
{

void Record(const std::string& entry)
{
    if (SeamJournal::IsRecording())
        SettingsJournal().Record(entry);
}

} // namespace

void AttachableComponent::SetParent(OrvexEngine::Component* value)
{
    if (auto* old = zelkor::As<AttachableComponent>(parent.Get()))
        old->OnChildDetached(this);
    parent = value;
    get_transform()->SetParent(value ? value->get_transform() : nullptr);
    if (auto* added = zelkor::As<AttachableComponent>(value))
        added->OnChildAdded(this);
}

void AttachableComponent::Unparent()
{
    if (auto* old = zelkor::As<AttachableComponent>(parent.Get()))
        old->OnChildDetached(this);
    parent = nullptr;
    get_transform()->SetParent(nullptr);
}

void StateNode::Enter(OrvexEngine::Component* newParent)
{
    parent = newParent;
    entered = true;
    get_gameObject()->SetActive(true);
    Record("StateNode.Enter");
}

void StateNode::Exit()
{
    entered = false;
    get_gameObject()->SetActive(false);
    Record("StateNode.Exit");
}

bool MaterialSwitcher::Apply(bool alternate, bool forcePlain)
{
    ++applyCount;
    lastAlternate = alternate;
    lastForcePlain = forcePlain;
    Record(std::string("MaterialSwitcher.Apply") + (alternate ? " alternate" : "") + (forcePlain ? " plain" : ""));
    return true;
}

} // namespace Quenmoor
