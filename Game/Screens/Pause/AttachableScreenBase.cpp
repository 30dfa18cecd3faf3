/*
 * Supplies the default behaviour of an attachable screen: the hooks and list methods here do
 * nothing and the three queries answer true. The parts with work of their own are AnchorToParent,
 * which ties the attached panel to this screen's parent, and DefaultKey, which hands out one
 * shared key.
 */
#include "Game/Screens/Pause/AttachableScreenBase.h"

#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AttachableScreenBase, "", "AttachableScreenBase", "Game")
{
    using Quenmoor::AttachableScreenBase;
    ZELKOR_FIELD(attachedPanel, Public);
    ZELKOR_STATIC_FIELD(s_DefaultKey, Private);
    ZELKOR_METHOD(AnchorToParent);
    ZELKOR_METHOD(HookA);
    ZELKOR_METHOD(HookB);
    ZELKOR_METHOD(HookC);
    ZELKOR_METHOD(QueryA);
    ZELKOR_METHOD(QueryB);
    ZELKOR_METHOD(QueryC);
    ZELKOR_METHOD(DefaultKey);
    ZELKOR_METHOD(Build);
    ZELKOR_METHOD(RefreshList);
    ZELKOR_METHOD(SetListVisible);
    ZELKOR_METHOD(UpdateList);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AttachableScreenInfo, "", "AttachableScreenInfo", "Game") {}

namespace Quenmoor
{

System::String* AttachableScreenBase::s_DefaultKey = nullptr;

void AttachableScreenBase::Ctor()
{
    ScreenBase::Ctor();
}

void AttachableScreenBase::AnchorToParent()
{
    if (!attachedPanel)
        return;
    // The anchor target is the parent of this screen, but the rect that gets anchored belongs to
    // attachedPanel. Without a panel, a parent or a UIAnchoredRect nothing changes.
    OrvexEngine::Transform* parent = get_transform()->get_parent();
    if (!parent)
        return;
    if (UIAnchoredRect* rect = attachedPanel->GetComponent<UIAnchoredRect>())
        rect->SetAnchor(parent);
}

void AttachableScreenBase::HookA(System::Object*) {}

void AttachableScreenBase::HookB(System::Object*) {}

void AttachableScreenBase::HookC(System::Object*) {}

bool AttachableScreenBase::QueryA()
{
    return true;
}

bool AttachableScreenBase::QueryB()
{
    return true;
}

bool AttachableScreenBase::QueryC(System::Object*)
{
    return true;
}

void AttachableScreenBase::Build(bool) {}

void AttachableScreenBase::SetListVisible(bool) {}

void AttachableScreenBase::UpdateList(bool) {}

System::String* AttachableScreenBase::DefaultKey()
{
    // Created on the first call and then shared by all screens. The static is null until then, so
    // read the key through this method.
    if (!s_DefaultKey)
        s_DefaultKey = ZSTR("attached");
    return s_DefaultKey;
}

} // namespace Quenmoor
