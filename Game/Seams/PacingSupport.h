#pragma once
// Stand-in for what the region pacing reads and writes until its part is
// built: the run tuning record (RunTuning) with the coin and pick-up
// settings. Journal: PacingJournal().
#include "Game/Seams/SeamJournal.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/TutorialPacing.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& PacingJournal();

// The run tuning record: coin settings, profile-derived gates and the three
// unlock flags the pacing keeps current. Made on first use.
class RandomUtil;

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
    // The coin and pick-up settings the pieces' placement and the pick-up
    // spawner read.
    bool PickupsEnabled;
    float PickupChance;
    float MinPickupSpacing;
    float MinTurnDistanceForPickup;
    float MinMidSectionDistanceForPickup;
    float PickupHeight;
    // The two coin kinds a run alternates between.
    int32_t CoinLaneModeA;
    int32_t CoinLaneModeB;
    float BlockerCoinParameter;
    // Pick-up weights of kinds 6, 7, 3, 4 and 5 (in that order), and the two
    // content-pack weights of kind 9.
    int32_t CoinPickupWeight;
    int32_t ShieldWeight;
    int32_t TimedPowerWeight;
    int32_t DistanceBoostWeight;
    int32_t GemWeight;
    int32_t PickupWeightAt(int32_t index);
    int32_t PackWeightA;
    int32_t PackWeightB;
    // The two distance boosts: their amounts, the amount left at which they
    // wind down, their speed changes; the protection's blink rates.
    float boostADistance;
    float boostAWindDown;
    float boostAAcceleration;
    float boostBDistance;
    float boostBWindDown;
    float boostBAcceleration;
    float blinkRateBase;
    float blinkRateBaseBoostB;
    // The pick-ups' coin attraction: the squared range, the pull and the
    // cap of a fixed step.
    float magnetRangeSquared;
    float magnetPull;
    float magnetMaxSpeed;
    // Brings the values up to date for a run, the chosen values among them.
    void Refresh();

    // Three values chosen per run from their pools: A from the downloaded
    // configuration's run value pool, B and C from the save data's two value
    // pools, each a uniform pick by the region manager's generator in that
    // order; an empty or missing pool, or no game data manager at all,
    // gives the default.
    void ChooseRunValues();
    // An index in [0, count) from the generator: the one place the run
    // values draw.
    static int32_t DrawRunValueIndex(RandomUtil* random, int32_t count);
    int32_t defaultPoolValueA;
    int32_t chosenValueA;
    int32_t defaultPoolValueB;
    int32_t chosenValueB;
    int32_t defaultPoolValueC;
    int32_t chosenValueC;

    static RunTuning* instance;
    static void ResetForTests() { instance = nullptr; }
};

} // namespace Quenmoor
