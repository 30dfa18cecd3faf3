#pragma once
// Stand-ins for what the runner and the character base use of later work:
// the game's behaviour base and ride props (settings and helpers) and the
// HUD's speed display.
// Every call is journaled in RunnerPropsJournal() ("RideProp.Show"), so
// tests read what the runner asked for.
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Settings/Support/ComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class RunnerController;

SeamJournal& RunnerPropsJournal();

// The game's behaviour base: one object reference, a float that starts at
// 1.0, and a start and a removal hook (both empty).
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

// The vehicle or board shown during rides.
class RideProp : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RideProp, OrvexEngine::ZelkorBehaviour)

    void Show();
    void Hide();
    void RigOnto(OrvexEngine::Transform* model);
    // Follows the model with the steering value; the applied tilt comes back.
    void Follow(OrvexEngine::Transform* model, float steering, float& appliedTilt);
    bool HasAnimations() { return hasAnimations; }
    void PlayClip(int32_t index, bool queued, float fadeTime);
    void PlayClipNamed(System::String* name);

    bool hasAnimations;
    int32_t variant;
    bool shown;
};

// A HUD object that shows the runner's speed.
class SpeedDisplay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpeedDisplay, OrvexEngine::ZelkorBehaviour)

    void ShowValue(float value);
};

} // namespace Quenmoor
