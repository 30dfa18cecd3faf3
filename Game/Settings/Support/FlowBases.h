#pragma once
// Small bases and records beside the game flow: a component base with three
// empty hooks, the base of the swipe input's handler components, a named
// value, a behaviour holding one name, a holder of one prefab, and the bases
// of the game registry and the session controller.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class TouchInput;

class HookedComponent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(HookedComponent, OrvexEngine::ZelkorBehaviour)

    virtual void OnHookA() {}
    virtual void OnHookB() {}
    virtual void OnHookC() {}
};

// A component the touch input adds to itself from a type name.
class SwipeHandlerBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SwipeHandlerBase, OrvexEngine::ZelkorBehaviour)

    void SetOwnerValue(int32_t value) { ownerValue = value; }
    void SetOwner(TouchInput* input);
    virtual bool AcceptsSwipe() { return true; }
    virtual bool AcceptsTap() { return true; }
    virtual void OnSwipeStarted() {}
    virtual void OnSwipeMoved() {}
    virtual void OnSwipeEnded() {}
    virtual void OnTap() {}
    virtual bool ConsumesInput() { return false; }

    int32_t ownerValue;
    zelkor::EngineRef<TouchInput> owner;
};

class LabelledValue final : public System::Object
{
    ZELKOR_CLASS(LabelledValue, System::Object)

    void Ctor();
    void SetPair(System::String* newName, float newValue)
    {
        name = newName;
        value = newValue;
    }

    System::String* name;
    float value;
};

class NamedBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(NamedBehaviour, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::String* name;
};

class PrefabHolder final : public System::Object
{
    ZELKOR_CLASS(PrefabHolder, System::Object)

    // With null, the prefab at prefabPath in the resources.
    void SetPrefab(OrvexEngine::GameObject* given);
    OrvexEngine::GameObject* GetPrefab() { return prefab.Get(); }

    System::String* prefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> prefab;
};

// The base of the game's root behaviour: two texts and a list of names; its
// initialisation, run at the end of the boot, makes it the base's instance
// and runs its own start step and its name list.
class GameBehaviourBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameBehaviourBase, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Initialize();
    // The overridable step (the boot passes 0, the registry's start 2).
    virtual void OnBaseStep(int32_t) {}
    virtual void FillNames(System::Collections::Generic::List<System::String*>*) {}

    System::String* firstText;
    System::String* secondText;
    System::Collections::Generic::List<System::String*>* names;

    static zelkor::EngineRef<GameBehaviourBase> baseInstance;
};

// The base of the scene controllers: its start hook does nothing.
class SceneControllerBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SceneControllerBase, OrvexEngine::ZelkorBehaviour)

    virtual void OnStartHook() {}
};

} // namespace Quenmoor
