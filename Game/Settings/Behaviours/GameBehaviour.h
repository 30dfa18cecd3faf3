#pragma once
// Stands in for the game's behaviour base of the settings and helpers, the
// base of the runner's character and of the small components the runner's
// rigs hold.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

// One object reference, a float that starts at 1.0, and a start and a
// removal hook (both empty).
class GameBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameBehaviour, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::Object* GetReference() { return reference; }
    void SetReference(System::Object* value) { reference = value; }
    virtual void OnStartHook() {}
    virtual void OnRemoveHook() {}

    System::Object* reference;
    float weight;
};

} // namespace Quenmoor
