#pragma once
// Stand-ins for what the region pacing reads and writes until their parts are
// built: the track's integer range draw over the region manager's generator
// (RandomUtil), the run tuning record (RunTuning) and a zone's tutorial
// pacing with its pending flag (TutorialPacing). Journal: PacingJournal().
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

} // namespace Quenmoor
