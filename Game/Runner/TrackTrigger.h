#pragma once
// TrackTrigger: the marker component on the trigger objects of a track
// piece (obstacles, fall zones, camera and shadow zones, ride gates,
// launchers, speed gates). The runner's trigger handler reads it; its type
// comes from zone bundles and is checked there.
#include "Game/Flow/CameraRig.h"
#include "Game/Track/RunnerTrackParts.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

enum class TrackTriggerType : int32_t
{
    None = 0,
    CameraZone = 1,
    DeadlyWall = 2,
    FallZone = 3,
    ShieldableObstacle = 4,
    StumbleObstacle = 5,
    LandingZone = 6,
    ShadowZone = 7,
    RideGateIn = 8,
    RideGateOut = 9,
    Launcher = 10,
    SpeedGate = 11,
};

class TrackTrigger : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackTrigger, OrvexEngine::ZelkorBehaviour)

    // The first value past the known types.
    static constexpr int32_t kTypeCount = 12;

    void Ctor();

    TrackTriggerType type;
    // A death cause for obstacles and fall zones (12: none).
    int32_t value;
    // Shake on death, for obstacles and fall zones.
    bool flag;
    CameraSettings* cameraSettings;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TrackTriggerType);
