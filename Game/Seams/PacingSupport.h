#pragma once
// Stand-ins for what the region pacing reads and writes until their parts are
// built: the track's integer range draw over the region manager's generator
// (RandomUtil), the run tuning record (RunTuning), a zone's tutorial pacing
// with its pending flag (TutorialPacing) and the runner's speed and state as
// the pacing reads them (RunnerController). Journal: PacingJournal().
#include "Game/Seams/SeamJournal.h"
#include "Game/Track/PacingController.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <deque>

namespace Dravik
{
class SeededRandom;
}

namespace Quenmoor
{

class QMGameRunner;
class TrackPiece;

SeamJournal& PacingJournal();

class RandomUtil final : public System::Object
{
    ZELKOR_CLASS(RandomUtil, System::Object)

    // [min, max) from the generator (the region manager's when null); each
    // draw is journaled as "RandomUtil.Range min max r". A test may queue the
    // results of the next draws; a queued result outside [min, max) is
    // clamped into it.
    static int32_t Range(Dravik::SeededRandom* random, int32_t min, int32_t max);

    static std::deque<int32_t> scriptedDraws;
    static void ResetForTests() { scriptedDraws.clear(); }
};

// The run tuning record: coin settings, profile-derived gates and the three
// unlock flags the pacing keeps current. Made on first use.
class RunTuning final : public System::Object
{
    ZELKOR_CLASS(RunTuning, System::Object)

    void Ctor();
    static RunTuning* GetInstance();

    bool CoinsEnabled;
    int32_t MaxCoinsPerRun;
    float MinCoinRunSpacing;
    float UnlockValue;
    float DistanceGateA;
    float DistanceGateB;
    float TimeGate;
    bool TimeGateOpen;
    bool DistanceGateAOpen;
    bool DistanceGateBOpen;

    static RunTuning* instance;
    static void ResetForTests() { instance = nullptr; }
};

// A zone's tutorial pacing: set Pending while its tutorial is not complete.
class TutorialPacing : public PacingController
{
    ZELKOR_CLASS(TutorialPacing, PacingController)

    bool Pending;
};

// The runner's state values the pacing compares against.
struct RunnerState
{
    static constexpr int32_t Running = 0;
    static constexpr int32_t Dead = 1;
    static constexpr int32_t TiltRide = 3;
};

// The runner as the speed rule reads it: speed, maximum, contact, state,
// speed at death, its piece and path, and its power-up state's boost phase
// (0 none, 1 full, 2 wind-down) with the boost's speed change.
class RunnerController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerController, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // Doubled while the speed boost is on.
    float GetEffectiveMaxSpeed() { return speedBoost ? maxSpeed * 2.0f : maxSpeed; }
    int32_t GetBoostPhase() { return boostPhase; }
    float GetBoostSpeedChange() { return boostSpeedChange; }

    float speed;
    float maxSpeed;
    bool speedBoost;
    bool airborne;
    bool sliding;
    int32_t state;
    float speedAtDeath;
    zelkor::EngineRef<TrackPiece> currentPiece;
    int32_t pathIndex;
    int32_t boostPhase;
    float boostSpeedChange;
    zelkor::EngineRef<QMGameRunner> gameController;
};

} // namespace Quenmoor
