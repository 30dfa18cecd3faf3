#pragma once
// RunTuning: the numeric tuning of a run, a scene component that publishes
// itself in Instance when it wakes and when it is enabled. It holds the
// pick-ups' coin attraction, the base amounts and lengths of the runner's two
// distance boosts, the values and thresholds the track's pacing and
// placement read and partly rewrite during a run, and three values chosen
// for each run from pools (ChooseRunValues). The constructor gives the
// defaults; the scene may override them.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Object;
}

namespace Quenmoor
{

class RunTuning : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunTuning, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake() { Instance = this; }
    void OnEnable() { Instance = this; }

    // The published tuning; when the scene has none, one with the defaults
    // is made on a game object of its own, so readers always get values.
    static RunTuning* GetInstance();

    // The three run values: A from the downloaded configuration's run value
    // pool, B and C from the save data's two value pools, each a uniform pick
    // by the region manager's generator in that order; an empty or missing
    // pool, or no game data manager at all, gives the default.
    void ChooseRunValues();
    // What the pick-up spawner calls when a run is prepared: the run values
    // are chosen again.
    void Refresh() { ChooseRunValues(); }

    // The pick-up spawner's weights of kinds 6, 7, 3, 4 and 5, in that order.
    int32_t PickupWeightAt(int32_t index);

    zelkor::EngineRef<OrvexEngine::Object> tuningRef;
    // Open once the run's time has reached TimeGate.
    bool TimeGateOpen;
    float trackValueA;
    // The pick-ups' coin attraction: the squared range, the pull and the cap
    // of a fixed step.
    float magnetRangeSquared;
    float magnetPull;
    float magnetMaxSpeed;
    // Base amount of the first distance boost (the profile bonus of stat 2
    // adds to it).
    float boostADistance;
    float effect4ValueB;
    float effect4ValueC;
    float effect4Length;
    float effect8ValueA;
    // Base amount of the second distance boost (stat 15).
    float boostBDistance;
    float effect8ValueB;
    float effect8ValueC;
    float effect8Length;
    float trackValueB;
    float TimeGate;
    int32_t MaxCoinsPerRun;
    float MinCoinRunSpacing;
    float trackValueD;
    float trackValueE;
    float trackValueF;
    int32_t trackCountB;
    float DistanceGateA;
    float DistanceGateB;
    bool CoinsEnabled;
    bool DistanceGateAOpen;
    bool DistanceGateBOpen;
    bool trackFlagE;
    float trackValueH;
    float trackValueI;
    int32_t trackCountC;
    int32_t CoinPickupWeight;
    int32_t TimedPowerWeight;
    int32_t DistanceBoostWeight;
    int32_t trackCountG;
    int32_t ShieldWeight;
    int32_t defaultPoolValueA;
    int32_t chosenValueA;
    int32_t defaultPoolValueB;
    int32_t chosenValueB;
    int32_t defaultPoolValueC;
    int32_t chosenValueC;

    // The rest of what the pacing, the piece placement, the pick-up spawner
    // and the runner's boosts read.
    float UnlockValue;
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
    int32_t GemWeight;
    // The pack kind's weight, the second while the pack catalogue says so.
    int32_t PackWeightA;
    int32_t PackWeightB;
    // The boosts' amounts left at which they wind down, their speed changes;
    // the protection's blink rates.
    float boostAWindDown;
    float boostAAcceleration;
    float boostBWindDown;
    float boostBAcceleration;
    float blinkRateBase;
    float blinkRateBaseBoostB;

    static zelkor::EngineRef<RunTuning> Instance;
    static void ResetForTests() { Instance = nullptr; }
};

} // namespace Quenmoor
