#pragma once
// Stand-in for the ride props of the settings and helpers that the runner
// uses: the vehicle or board shown during rides.
// Every call is journaled in RunnerPropsJournal() ("RideProp.Show"), which
// the HUD's speed display writes too, so tests read what the runner asked
// for.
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

} // namespace Quenmoor
