#pragma once
// Stand-ins for what the chaser and the runner's model use of the game's
// settings and helpers until those are built: the attachable component with
// its parent, the hierarchical state it is the base of, and the material
// switcher of a character's items with the device's material mode. They
// become AttachableBehaviour and StackState of the state stack, and the
// helpers' material switcher; the call sites are renamed then. Journal:
// SettingsJournal().
#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

// A component with a parent component.
class AttachableComponent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AttachableComponent, OrvexEngine::ZelkorBehaviour)

    OrvexEngine::Component* GetParent() { return parent.Get(); }
    // Detaches from the old parent, takes the transform parent and tells
    // the new parent.
    void SetParent(OrvexEngine::Component* value);
    void Unparent();
    virtual void Initialise() {}
    virtual void OnChildAdded(AttachableComponent*) {}
    virtual void OnChildDetached(AttachableComponent*) {}

    zelkor::EngineRef<OrvexEngine::Component> parent;
};

// A state of the hierarchical state component.
class StateNode : public AttachableComponent
{
    ZELKOR_CLASS(StateNode, AttachableComponent)

    // Sets the parent and activates the state's game object.
    virtual void Enter(OrvexEngine::Component* newParent);
    // Deactivates the state's game object.
    virtual void Exit();
    bool IsEntered() { return entered; }

    bool entered;
};

// Switches a character's (or an item's) renderers between its plain,
// preferred and alternate materials.
class MaterialSwitcher : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MaterialSwitcher, OrvexEngine::ZelkorBehaviour)

    // Whether anything was switched.
    bool Apply(bool alternate, bool forcePlain);

    // The device's material mode: 1 forces the plain materials.
    static int32_t materialMode;
    static void ResetForTests() { materialMode = 0; }

    int32_t applyCount;
    bool lastAlternate;
    bool lastForcePlain;
};

} // namespace Quenmoor
