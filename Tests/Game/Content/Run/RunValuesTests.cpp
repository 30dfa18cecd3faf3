// The run tuning: the instance it publishes when it wakes or is enabled, the
// one made with the defaults for a scene without it, and the run values
// chosen from their pools: the defaults without a game data manager or with
// empty pools, a pool of one, and the three draws from the region manager's
// generator in the order A, B, C.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

using Quenmoor::RunTuning;
using IntList = System::Collections::Generic::List<int32_t>;

IntList* Pool(std::initializer_list<int32_t> values)
{
    IntList* list = IntList::New();
    for (int32_t value : values)
        list->Add(value);
    return list;
}

class RunValuesTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        tuning = fakehierarchy::Make("tuning")->AddComponent<RunTuning>();
    }
    // A data manager with a save holding the two pools, and a configuration
    // holding the run value pool.
    void WithPools(IntList* a, IntList* b, IntList* c)
    {
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        manager->saveData->valuePoolA = b;
        manager->saveData->valuePoolB = c;
        Quenmoor::GameDataManager::instance = manager;
        auto* config = fakehierarchy::Make("config")->AddComponent<Quenmoor::RemoteConfig>();
        config->configData = zelkor::New<Quenmoor::RemoteConfigData>();
        config->configData->runValuePool = a;
        Quenmoor::RemoteConfig::instance = config;
    }

    RunTuning* tuning = nullptr;
};

TEST_F(RunValuesTest, TheTuningPublishesItselfWhenItWakesOrIsEnabledAndIsMadeWithTheDefaultsWhenMissing)
{
    RunTuning::ResetForTests();
    RunTuning* made = RunTuning::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RunTuning::GetInstance(), made);
    EXPECT_FLOAT_EQ(made->magnetRangeSquared, 1200.0f);
    EXPECT_FLOAT_EQ(made->magnetPull, 500.0f);
    EXPECT_FLOAT_EQ(made->magnetMaxSpeed, 25.0f);
    EXPECT_FLOAT_EQ(made->boostADistance, 250.0f);
    EXPECT_FLOAT_EQ(made->boostBDistance, 250.0f);
    EXPECT_FLOAT_EQ(made->TimeGate, 15.0f);
    EXPECT_TRUE(made->TimeGateOpen);
    EXPECT_EQ(made->MaxCoinsPerRun, 25);
    EXPECT_FLOAT_EQ(made->DistanceGateA, 500.0f);
    EXPECT_FLOAT_EQ(made->DistanceGateB, 1000.0f);

    // The scene's own tuning takes over at either start-up message.
    tuning->Awake();
    EXPECT_EQ(RunTuning::GetInstance(), tuning);
    made->OnEnable();
    EXPECT_EQ(RunTuning::GetInstance(), made);
    tuning->OnEnable();
    EXPECT_EQ(RunTuning::GetInstance(), tuning);
}

TEST_F(RunValuesTest, WithoutADataManagerOrWithEmptyPoolsTheDefaultsAreChosen)
{
    Quenmoor::GameDataManager::instance = nullptr;
    tuning->ChooseRunValues();
    EXPECT_EQ(tuning->chosenValueA, 0);
    EXPECT_EQ(tuning->chosenValueB, 10);
    EXPECT_EQ(tuning->chosenValueC, 100);

    WithPools(Pool({}), nullptr, Pool({}));
    tuning->defaultPoolValueA = 7;
    tuning->ChooseRunValues();
    EXPECT_EQ(tuning->chosenValueA, 7);
    EXPECT_EQ(tuning->chosenValueB, 10);
    EXPECT_EQ(tuning->chosenValueC, 100);
}

TEST_F(RunValuesTest, APoolOfOneValueAlwaysGivesIt)
{
    WithPools(Pool({3}), Pool({-4}), Pool({250}));
    for (int32_t run = 0; run < 5; ++run)
    {
        tuning->ChooseRunValues();
        EXPECT_EQ(tuning->chosenValueA, 3);
        EXPECT_EQ(tuning->chosenValueB, -4);
        EXPECT_EQ(tuning->chosenValueC, 250);
    }
}

TEST_F(RunValuesTest, TheThreeDrawsComeFromTheRegionGeneratorInTheOrderABC)
{
    WithPools(Pool({10, 11, 12, 13, 14}), Pool({20, 21, 22, 23, 24, 25, 26}),
              Pool({30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(1234);
    auto* pinned = zelkor::New<Quenmoor::RandomUtil>(1234);
    for (int32_t run = 0; run < 4; ++run)
    {
        tuning->ChooseRunValues();
        EXPECT_EQ(tuning->chosenValueA, 10 + pinned->Range(0, 5)) << run;
        EXPECT_EQ(tuning->chosenValueB, 20 + pinned->Range(0, 7)) << run;
        EXPECT_EQ(tuning->chosenValueC, 30 + pinned->Range(0, 11)) << run;
    }
}

} // namespace
