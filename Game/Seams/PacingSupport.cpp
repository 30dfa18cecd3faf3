/*
 * Holds the tuning numbers of a run and draws three of them anew on each refresh. GetInstance
 * makes the shared record on first use, with the constructor's defaults. Refresh journals and
 * calls ChooseRunValues, which picks each chosen value from its pool through ChooseFrom and
 * DrawRunValueIndex. The constructor does not fill the chosen values, so one of those two methods
 * must run before they are read.
 */
#include "Game/Seams/PacingSupport.h"

#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::RunTuning, "", "RunTuning", "Game")
{
    using Quenmoor::RunTuning;
    b.Sealed();
    ZELKOR_FIELD(CoinsEnabled, Public);
    ZELKOR_FIELD(MaxCoinsPerRun, Public);
    ZELKOR_FIELD(MinCoinRunSpacing, Public);
    ZELKOR_FIELD(UnlockValue, Public);
    ZELKOR_FIELD(DistanceGateA, Public);
    ZELKOR_FIELD(DistanceGateB, Public);
    ZELKOR_FIELD(TimeGate, Public);
    ZELKOR_FIELD(TimeGateOpen, Public);
    ZELKOR_FIELD(DistanceGateAOpen, Public);
    ZELKOR_FIELD(DistanceGateBOpen, Public);
    ZELKOR_FIELD(PickupsEnabled, Public);
    ZELKOR_FIELD(PickupChance, Public);
    ZELKOR_FIELD(MinPickupSpacing, Public);
    ZELKOR_FIELD(MinTurnDistanceForPickup, Public);
    ZELKOR_FIELD(MinMidSectionDistanceForPickup, Public);
    ZELKOR_FIELD(PickupHeight, Public);
    ZELKOR_FIELD(CoinLaneModeA, Public);
    ZELKOR_FIELD(CoinLaneModeB, Public);
    ZELKOR_FIELD(BlockerCoinParameter, Public);
    ZELKOR_FIELD(CoinPickupWeight, Public);
    ZELKOR_FIELD(ShieldWeight, Public);
    ZELKOR_FIELD(TimedPowerWeight, Public);
    ZELKOR_FIELD(DistanceBoostWeight, Public);
    ZELKOR_FIELD(GemWeight, Public);
    ZELKOR_FIELD(PackWeightA, Public);
    ZELKOR_FIELD(PackWeightB, Public);
    ZELKOR_FIELD(boostADistance, Public);
    ZELKOR_FIELD(boostAWindDown, Public);
    ZELKOR_FIELD(boostAAcceleration, Public);
    ZELKOR_FIELD(boostBDistance, Public);
    ZELKOR_FIELD(boostBWindDown, Public);
    ZELKOR_FIELD(boostBAcceleration, Public);
    ZELKOR_FIELD(blinkRateBase, Public);
    ZELKOR_FIELD(blinkRateBaseBoostB, Public);
    ZELKOR_FIELD(magnetRangeSquared, Public);
    ZELKOR_FIELD(magnetPull, Public);
    ZELKOR_FIELD(magnetMaxSpeed, Public);
    ZELKOR_FIELD(defaultPoolValueA, Public);
    ZELKOR_FIELD(chosenValueA, Public);
    ZELKOR_FIELD(defaultPoolValueB, Public);
    ZELKOR_FIELD(chosenValueB, Public);
    ZELKOR_FIELD(defaultPoolValueC, Public);
    ZELKOR_FIELD(chosenValueC, Public);
    ZELKOR_METHOD(ChooseRunValues);
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

RunTuning* RunTuning::instance = nullptr;

SeamJournal& PacingJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void RunTuning::Ctor()
{
    Object::Ctor();
    CoinsEnabled = true;
    // Squared, so it must be compared with a squared distance: 1200 is a reach of about 34.6.
    magnetRangeSquared = 1200.0f;
    magnetPull = 500.0f;
    magnetMaxSpeed = 25.0f;
    // Fallbacks for the three pools: with no game data manager the chosen values A, B and C come
    // out as 0, 10 and 100.
    defaultPoolValueA = 0;
    defaultPoolValueB = 10;
    defaultPoolValueC = 100;
    MaxCoinsPerRun = 25;
    MinCoinRunSpacing = 50.0f;
    UnlockValue = 0.0f;
    DistanceGateA = 500.0f;
    DistanceGateB = 1000.0f;
    TimeGate = 15.0f;
    PickupsEnabled = true;
    PickupChance = 0.25f;
    MinPickupSpacing = 150.0f;
    MinTurnDistanceForPickup = 20.0f;
    MinMidSectionDistanceForPickup = 30.0f;
    PickupHeight = 1.0f;
    CoinLaneModeA = 1;
    CoinLaneModeB = 2;
    BlockerCoinParameter = 1.5f;
    // The five weights that PickupWeightAt returns add up to 12 with these defaults; the two pack
    // weights are not among them.
    CoinPickupWeight = 4;
    ShieldWeight = 2;
    TimedPowerWeight = 3;
    DistanceBoostWeight = 2;
    GemWeight = 1;
    PackWeightA = 1;
    PackWeightB = 2;
    boostADistance = 500.0f;
    boostAWindDown = 100.0f;
    boostAAcceleration = 20.0f;
    boostBDistance = 500.0f;
    boostBWindDown = 100.0f;
    boostBAcceleration = 20.0f;
    blinkRateBase = 4.0f;
    blinkRateBaseBoostB = 6.0f;
}

int32_t RunTuning::PickupWeightAt(int32_t index)
{
    // The order of this array gives the index its meaning: 0 is CoinPickupWeight (4 by default)
    // and 4 is GemWeight (1). An index such as -1 or 5 returns 0 instead of reading outside the
    // array. It is filled on each call, so a changed field takes effect at once.
    const int32_t weights[5] = {CoinPickupWeight, ShieldWeight, TimedPowerWeight, DistanceBoostWeight, GemWeight};
    return index >= 0 && index < 5 ? weights[index] : 0;
}

void RunTuning::Refresh()
{
    PacingJournal().Record("RunTuning.Refresh");
    ChooseRunValues();
}

// The count must be above zero; ChooseFrom rules out an empty pool before it calls.
int32_t RunTuning::DrawRunValueIndex(RandomUtil* random, int32_t count)
{
    return random->Range(0, count);
}

namespace
{

int32_t ChooseFrom(RandomUtil* random, System::Collections::Generic::List<int32_t>* pool, int32_t fallback)
{
    // Returns before any draw, so an empty pool does not advance the generator: if A's pool is
    // empty, B gets the draw A would have used.
    if (!pool || pool->get_Count() == 0)
        return fallback;
    return (*pool)[RunTuning::DrawRunValueIndex(random, pool->get_Count())];
}

} // namespace

void RunTuning::ChooseRunValues()
{
    // Without the manager neither the generator nor the configuration is touched, and all three
    // values take their defaults.
    if (!GameDataManager::GetInstance())
    {
        chosenValueA = defaultPoolValueA;
        chosenValueB = defaultPoolValueB;
        chosenValueC = defaultPoolValueC;
        return;
    }
    RandomUtil* random = RegionManager::GetRandom();
    RemoteConfig* config = RemoteConfig::GetInstance();
    // The configuration may be absent or hold no data; in both cases data is null and only A falls
    // back, while B and C can still draw from the save.
    RemoteConfigData* data = OrvexEngine::Object::op_Implicit(config) ? config->configData : nullptr;
    SaveData* save = GameDataManager::GetSaveData();
    // The three picks share one generator, so their order decides which draw each value gets;
    // swapping them would change the results for the same generator state.
    chosenValueA = ChooseFrom(random, data ? data->runValuePool : nullptr, defaultPoolValueA);
    chosenValueB = ChooseFrom(random, save ? save->valuePoolA : nullptr, defaultPoolValueB);
    chosenValueC = ChooseFrom(random, save ? save->valuePoolB : nullptr, defaultPoolValueC);
}

RunTuning* RunTuning::GetInstance()
{
    // Once ResetForTests has cleared the pointer, the next call makes a new record with default
    // values; pointers taken earlier still refer to the old one.
    if (!instance)
        instance = zelkor::New<RunTuning>();
    return instance;
}

} // namespace Quenmoor
