/*
 * Registers the small base classes that the game flow builds on and defines their constructors and
 * few longer methods. The constructors call their base first and then give texts and lists a
 * usable start, so later calls such as Initialize find no null there. The other members listed in
 * the registrations are defined elsewhere.
 */
#include "Game/Settings/Support/FlowBases.h"

#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameBehaviourBase, "", "GameBehaviourBase", "Game")
{
    using Quenmoor::GameBehaviourBase;
    ZELKOR_FIELD(firstText, Public);
    ZELKOR_FIELD(secondText, Public);
    ZELKOR_FIELD(names, Public);
    ZELKOR_STATIC_FIELD(baseInstance, Public);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnBaseStep);
    ZELKOR_METHOD(FillNames);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SceneControllerBase, "", "SceneControllerBase", "Game")
{
    using Quenmoor::SceneControllerBase;
    ZELKOR_METHOD(OnStartHook);
}

ZELKOR_REGISTER_CLASS(Quenmoor::HookedComponent, "", "HookedComponent", "Game")
{
    using Quenmoor::HookedComponent;
    ZELKOR_METHOD(OnHookA);
    ZELKOR_METHOD(OnHookB);
    ZELKOR_METHOD(OnHookC);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SwipeHandlerBase, "", "SwipeHandlerBase", "Game")
{
    using Quenmoor::SwipeHandlerBase;
    ZELKOR_FIELD(ownerValue, Private);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_METHOD(SetOwnerValue);
    ZELKOR_METHOD(SetOwner);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LabelledValue, "", "LabelledValue", "Game")
{
    using Quenmoor::LabelledValue;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(SetPair);
}

ZELKOR_REGISTER_CLASS(Quenmoor::NamedBehaviour, "", "NamedBehaviour", "Game")
{
    using Quenmoor::NamedBehaviour;
    ZELKOR_FIELD(name, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabHolder, "", "PrefabHolder", "Game")
{
    using Quenmoor::PrefabHolder;
    b.Sealed();
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(prefab, Public);
    ZELKOR_METHOD(SetPrefab);
    ZELKOR_METHOD(GetPrefab);
}

namespace Quenmoor
{

zelkor::EngineRef<GameBehaviourBase> GameBehaviourBase::baseInstance;

void GameBehaviourBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    firstText = System::String::Empty();
    secondText = System::String::Empty();
    // Initialize hands this list to FillNames, so it has to exist before then.
    names = System::Collections::Generic::List<System::String*>::New();
}

void GameBehaviourBase::Initialize()
{
    // Set before the two calls below, so both can already reach this object through baseInstance.
    // The object that called Initialize last is the one it holds.
    baseInstance = this;
    OnBaseStep(0);
    FillNames(names);
}

void SwipeHandlerBase::SetOwner(TouchInput* input)
{
    owner = input;
}

void LabelledValue::Ctor()
{
    Object::Ctor();
    name = System::String::Empty();
    // A new pair starts at 100 with an empty name until it is given others.
    value = 100.0f;
}

void NamedBehaviour::Ctor()
{
    ZelkorBehaviour::Ctor();
    name = System::String::Empty();
}

// A usable object is kept as given; otherwise the prefab is loaded from prefabPath, which must be
// set by then. The old prefab is replaced either way, with null if what was loaded is no
// GameObject.
void PrefabHolder::SetPrefab(OrvexEngine::GameObject* given)
{
    if (!OrvexEngine::Object::op_Implicit(given))
        given = zelkor::As<OrvexEngine::GameObject>(Dravik::ResourceUtil::Load(prefabPath));
    prefab = given;
}

} // namespace Quenmoor
