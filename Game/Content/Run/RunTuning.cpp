/*
 * Keeps the numbers that shape a run in one shared component and picks three of them from value
 * pools. The Ctor fills in the starting values, and GetInstance hands out the stored component or
 * creates one. ChooseRunValues draws from pools in the remote configuration and the save, falling
 * back to fixed defaults where a pool is missing or empty. It has to run before the chosen values
 * are read, because they start at 0.
 */
#include "Game/Content/Run/RunTuning.h"

#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/SaveData.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunTuning, "", "RunTuning", "Game")
{
    using Quenmoor::RunTuning;
    ZELKOR_FIELD(tuningRef, Public);
    ZELKOR_FIELD(TimeGateOpen, Public);
    ZELKOR_FIELD(trackValueA, Public);
    ZELKOR_FIELD(magnetRangeSquared, Public);
    ZELKOR_FIELD(magnetPull, Public);
    ZELKOR_FIELD(magnetMaxSpeed, Public);
    ZELKOR_FIELD(boostADistance, Public);
    ZELKOR_FIELD(effect4ValueB, Public);
    ZELKOR_FIELD(effect4ValueC, Public);
    ZELKOR_FIELD(effect4Length, Public);
    ZELKOR_FIELD(effect8ValueA, Public);
    ZELKOR_FIELD(boostBDistance, Public);
    ZELKOR_FIELD(effect8ValueB, Public);
    ZELKOR_FIELD(effect8ValueC, Public);
    ZELKOR_FIELD(effect8Length, Public);
    ZELKOR_FIELD(trackValueB, Public);
    ZELKOR_FIELD(TimeGate, Public);
    ZELKOR_FIELD(MaxCoinsPerRun, Public);
    ZELKOR_FIELD(MinCoinRunSpacing, Public);
    ZELKOR_FIELD(trackValueD, Public);
    ZELKOR_FIELD(trackValueE, Public);
    ZELKOR_FIELD(trackValueF, Public);
    ZELKOR_FIELD(trackCountB, Public);
    ZELKOR_FIELD(DistanceGateA, Public);
    ZELKOR_FIELD(DistanceGateB, Public);
    ZELKOR_FIELD(CoinsEnabled, Public);
    ZELKOR_FIELD(DistanceGateAOpen, Public);
    ZELKOR_FIELD(DistanceGateBOpen, Public);
    ZELKOR_FIELD(trackFlagE, Public);
    ZELKOR_FIELD(trackValueH, Public);
    ZELKOR_FIELD(trackValueI, Public);
    ZELKOR_FIELD(trackCountC, Public);
    ZELKOR_FIELD(CoinPickupWeight, Public);
    ZELKOR_FIELD(TimedPowerWeight, Public);
    ZELKOR_FIELD(DistanceBoostWeight, Public);
    ZELKOR_FIELD(trackCountG, Public);
    ZELKOR_FIELD(ShieldWeight, Public);
    ZELKOR_FIELD(defaultPoolValueA, Public);
    ZELKOR_FIELD(chosenValueA, Public);
    ZELKOR_FIELD(defaultPoolValueB, Public);
    ZELKOR_FIELD(chosenValueB, Public);
    ZELKOR_FIELD(defaultPoolValueC, Public);
    ZELKOR_FIELD(chosenValueC, Public);
    ZELKOR_FIELD(UnlockValue, Public);
    ZELKOR_FIELD(PickupsEnabled, Public);
    ZELKOR_FIELD(PickupChance, Public);
    ZELKOR_FIELD(MinPickupSpacing, Public);
    ZELKOR_FIELD(MinTurnDistanceForPickup, Public);
    ZELKOR_FIELD(MinMidSectionDistanceForPickup, Public);
    ZELKOR_FIELD(PickupHeight, Public);
    ZELKOR_FIELD(CoinLaneModeA, Public);
    ZELKOR_FIELD(CoinLaneModeB, Public);
    ZELKOR_FIELD(BlockerCoinParameter, Public);
    ZELKOR_FIELD(GemWeight, Public);
    ZELKOR_FIELD(PackWeightA, Public);
    ZELKOR_FIELD(PackWeightB, Public);
    ZELKOR_FIELD(boostAWindDown, Public);
    ZELKOR_FIELD(boostAAcceleration, Public);
    ZELKOR_FIELD(boostBWindDown, Public);
    ZELKOR_FIELD(boostBAcceleration, Public);
    ZELKOR_FIELD(blinkRateBase, Public);
    ZELKOR_FIELD(blinkRateBaseBoostB, Public);
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(ChooseRunValues);
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

// May be empty or hold a component that no longer passes the engine's test, so GetInstance is the
// way to get a usable one.
zelkor::EngineRef<RunTuning> RunTuning::Instance;

// A component that GetInstance creates is not loaded from a scene, so these numbers are what it
// starts with.
void RunTuning::Ctor()
{
    ZelkorBehaviour::Ctor();
    TimeGateOpen = true;
    trackValueA = 2.75f;
    magnetRangeSquared = 1200.0f;
    magnetPull = 500.0f;
    magnetMaxSpeed = 25.0f;
    boostADistance = 250.0f;
    effect4ValueB = 150.0f;
    effect4ValueC = 2.0f;
    effect4Length = 50.0f;
    effect8ValueA = 2.0f;
    boostBDistance = 250.0f;
    effect8ValueB = 150.0f;
    effect8ValueC = 2.0f;
    effect8Length = 50.0f;
    trackValueB = 2.0f;
    TimeGate = 15.0f;
    MaxCoinsPerRun = 25;
    MinCoinRunSpacing = 50.0f;
    trackValueD = 500.0f;
    trackValueE = 20.0f;
    trackValueF = 20.0f;
    trackCountB = 25;
    DistanceGateA = 500.0f;
    DistanceGateB = 1000.0f;
    CoinsEnabled = true;
    DistanceGateAOpen = false;
    DistanceGateBOpen = false;
    trackFlagE = true;
    trackValueH = 0.5f;
    trackValueI = 2.5f;
    // The weights are scene values; these are the shipped scene's.
    trackCountC = 0;
    CoinPickupWeight = 4;
    TimedPowerWeight = 3;
    DistanceBoostWeight = 2;
    trackCountG = 0;
    ShieldWeight = 2;
    // The pool defaults 0, 10 and 100 are fallbacks for ChooseRunValues. The chosen values do not
    // start from them: until that method runs, B and C read 0 rather than 10 and 100.
    defaultPoolValueA = 0;
    chosenValueA = 0;
    defaultPoolValueB = 10;
    chosenValueB = 0;
    defaultPoolValueC = 100;
    chosenValueC = 0;

    UnlockValue = 0.0f;
    PickupsEnabled = true;
    PickupChance = 0.25f;
    MinPickupSpacing = 150.0f;
    MinTurnDistanceForPickup = 20.0f;
    MinMidSectionDistanceForPickup = 30.0f;
    PickupHeight = 1.0f;
    CoinLaneModeA = 1;
    CoinLaneModeB = 2;
    BlockerCoinParameter = 1.5f;
    GemWeight = 1;
    PackWeightA = 1;
    PackWeightB = 2;
    boostAWindDown = 100.0f;
    boostAAcceleration = 20.0f;
    boostBWindDown = 100.0f;
    boostBAcceleration = 20.0f;
    blinkRateBase = 4.0f;
    blinkRateBaseBoostB = 6.0f;
}

RunTuning* RunTuning::GetInstance()
{
    // The engine's own truth test decides here, not a plain null check; a stored component that
    // fails it is replaced below.
    if (RunTuning* tuning = Instance.Get(); OrvexEngine::Object::op_Implicit(tuning))
        return tuning;
    auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("RunTuning"));
    RunTuning* tuning = object->AddComponent<RunTuning>();
    // Stored so that the next call finds this component instead of creating a second one. Nothing
    // locks the test and this store, so calls have to stay on one thread.
    Instance = tuning;
    return tuning;
}

// The index order is a contract with the callers and differs from the order in which the Ctor sets
// the weights. With the Ctor's numbers, indexes 0 to 4 give 4, 2, 3, 2 and 1, a sum of 12.
int32_t RunTuning::PickupWeightAt(int32_t index)
{
    switch (index)
    {
    case 0:
        return CoinPickupWeight;
    case 1:
        return ShieldWeight;
    case 2:
        return TimedPowerWeight;
    case 3:
        return DistanceBoostWeight;
    case 4:
        return GemWeight;
    default:
        // An index outside 0 to 4 adds nothing to a sum of weights.
        return 0;
    }
}

namespace
{

// A null or empty pool returns the fallback without taking a random number. A value listed more
// than once is hit more often: in a pool of 5, 5, 9, two of the three indexes give 5.
int32_t ChooseFrom(RandomUtil* random, System::Collections::Generic::List<int32_t>* pool, int32_t fallback)
{
    if (!pool || pool->get_Count() == 0)
        return fallback;
    // The count is passed as the upper bound, which relies on Range leaving that bound out, since
    // the count itself is not a valid index.
    return (*pool)[random->Range(0, pool->get_Count())];
}

} // namespace

void RunTuning::ChooseRunValues()
{
    // Without the data manager no pool is consulted, not even the configuration's, and no random
    // number is taken.
    if (!GameDataManager::GetInstance())
    {
        chosenValueA = defaultPoolValueA;
        chosenValueB = defaultPoolValueB;
        chosenValueC = defaultPoolValueC;
        return;
    }
    // The pack draws take their numbers from this same source, so adding, dropping or reordering
    // picks here changes which numbers later draws receive.
    RandomUtil* random = TrackRandom::Get();
    RemoteConfig* config = RemoteConfig::GetInstance();
    // The configuration and the save are checked separately, so a missing configuration sends only
    // the first value to its default.
    RemoteConfigData* data = OrvexEngine::Object::op_Implicit(config) ? config->configData : nullptr;
    SaveData* save = GameDataManager::GetSaveData();
    chosenValueA = ChooseFrom(random, data ? data->runValuePool : nullptr, defaultPoolValueA);
    // Each value falls back on its own. If the save has an empty valuePoolA and a filled
    // valuePoolB, B becomes 10 with the Ctor's defaults while C is still drawn.
    chosenValueB = ChooseFrom(random, save ? save->valuePoolA : nullptr, defaultPoolValueB);
    chosenValueC = ChooseFrom(random, save ? save->valuePoolB : nullptr, defaultPoolValueC);
}

} // namespace Quenmoor
