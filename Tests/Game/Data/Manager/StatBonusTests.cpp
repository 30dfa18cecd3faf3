// The stats a run starts from, raised by the local profile's owned upgrade
// levels in their order, and a finished run recorded into the profile with
// its new-best flags, its earnings and a save with upload.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/RunRecordExtras.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::BonusMode;
using Quenmoor::DataManagerJournal;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::UpgradeDefinition;
using Quenmoor::UpgradeStat;
using Quenmoor::UpgradeTable;

// Covers two paths through the data manager, both built on static state. StatBonusTest makes a
// fresh profile the local one, and Own writes matching entries into the static UpgradeTable and
// the profile's id list, the two halves GetProfileBonus joins by id. RunRecordTest takes its
// profile and manager from FlowTest, calls RecordRunResult through Record, and reads the outcome
// from the profile's totals, the manager's flags, the session's save request and the journal. Both
// SetUps run the base one first and then place their own objects.
struct Level
{
    int32_t stat;
    BonusMode mode;
    double value;
};

class StatBonusTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
    }
    // The levels owned in order, each its own table entry.
    void Own(const std::vector<Level>& levels)
    {
        // Emptying the id list is what separates one case from the next. Entries from earlier
        // cases stay in the table but no longer count, as no owned id points at them.
        profile->ownedUpgradeIds->Clear();
        for (const Level& level : levels)
        {
            auto* definition = zelkor::New<UpgradeDefinition>();
            // The count grows with each Add below, so the ids of one call differ: from an empty
            // table, two levels get 100 and 101.
            definition->id = 100 + UpgradeTable::GetCount();
            definition->stat = static_cast<UpgradeStat>(level.stat);
            definition->mode = level.mode;
            definition->value = level.value;
            UpgradeTable::upgrades->Add(definition);
            profile->ownedUpgradeIds->Add(definition->id);
        }
    }

    PlayerProfile* profile = nullptr;
};

// The bonus behaves as a running value. Scale adds its value times the base, not times the running
// value, so two scales of 0.1 on 10 give 10 + 1 + 1 = 12 and not 12.1. Replace drops what was
// gathered, so replace 3 then add 5 gives 8, while add 5 then replace 3 gives 3.
TEST_F(StatBonusTest, OwnedLevelsApplyInTheirOrderScaleOnTheBaseAndReplaceDiscardingWhatCameBefore)
{
    const auto scale = BonusMode::Scale;
    const auto replace = BonusMode::Replace;
    const auto add = BonusMode::Add;
    struct Case
    {
        const char* what;
        std::vector<Level> levels;
        float base;
        float expected;
    };
    // All cases ask for stat 3, so levels on 4 and 17 must leave the base alone. The results are
    // compared exactly, which is why the last expectation is written as the same float arithmetic
    // instead of a rounded literal.
    const Case cases[] = {
        {"no levels", {}, 10.0f, 10.0f},
        {"two scales on the base", {{3, scale, 0.1}, {3, scale, 0.1}}, 10.0f, 12.0f},
        {"add then replace", {{3, add, 5.0}, {3, replace, 3.0}}, 10.0f, 3.0f},
        {"replace then add", {{3, replace, 3.0}, {3, add, 5.0}}, 10.0f, 8.0f},
        {"another stat", {{4, add, 5.0}, {17, add, 5.0}}, 10.0f, 10.0f},
        {"a mode outside 0 to 2",
         {{3, static_cast<BonusMode>(3), 5.0}, {3, static_cast<BonusMode>(-1), 5.0}},
         10.0f,
         10.0f},
        {"single precision", {{3, scale, 0.1}}, 9999999.0f, 9999999.0f + 0.1f * 9999999.0f},
    };
    for (const Case& c : cases)
    {
        Own(c.levels);
        EXPECT_EQ(GameDataManager::GetProfileBonus(3, c.base), c.expected) << c.what;
    }
    // A level bought after a call counts from the next call on, and a table
    // loaded after it is the one asked.
    Own({{3, BonusMode::Add, 1.0}});
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 10.0f), 11.0f);
    // Second to last in the table is the Scale 0.1 level of the final case above, because the Own
    // call just before added one entry after it. Adding a case at the end of the array changes
    // which level this picks.
    profile->ownedUpgradeIds->Add(UpgradeTable::GetAt(UpgradeTable::GetCount() - 2)->id);
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 10.0f), 11.0f + 0.1f * 10.0f);
    ASSERT_TRUE(UpgradeTable::LoadFromText(tabledocs::Signed("[]")));
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 10.0f), 10.0f);
    ASSERT_TRUE(UpgradeTable::LoadFromText(tabledocs::Signed(R"([{"id":5,"stat":"Stat3","mode":"Add","value":2}])")));
    profile->ownedUpgradeIds->Clear();
    profile->ownedUpgradeIds->Add(5);
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 10.0f), 12.0f);
    // An owned id the table does not know adds nothing; nor does a missing
    // profile.
    profile->ownedUpgradeIds->Add(4242);
    Own({});
    profile->ownedUpgradeIds->Add(4242);
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 7.5f), 7.5f);
    GameDataManager::localProfile = nullptr;
    EXPECT_EQ(GameDataManager::GetProfileBonus(3, 7.5f), 7.5f);
}

// With no levels owned each getter returns its base unchanged. Even 9999999 can be compared
// exactly, since a float holds whole numbers up to 16777216 without rounding.
TEST_F(StatBonusTest, TheStatGettersStartFromTheirExactBases)
{
    struct Case
    {
        float (*getter)();
        float base;
    };
    for (const Case& c :
         {Case{&GameDataManager::GetBoostedStat0, 21.0f}, Case{&GameDataManager::GetBoostedStat3, 10.0f},
          Case{&GameDataManager::GetBoostedStat4, 1.0f}, Case{&GameDataManager::GetBoostedStat5, 10.0f},
          Case{&GameDataManager::GetBoostedStat10, 10.0f}, Case{&GameDataManager::GetBoostedStat11, 9999999.0f},
          Case{&GameDataManager::GetBoostedStat12, 9999990.0f}, Case{&GameDataManager::GetBoostedStat13, 200.0f},
          Case{&GameDataManager::GetBoostedStat14, 500.0f}})
        EXPECT_EQ(c.getter(), c.base);
    Own({{12, BonusMode::Add, 10.0}});
    EXPECT_EQ(GameDataManager::GetBoostedStat12(), 10000000.0f);
    EXPECT_EQ(GameDataManager::GetBoostedStat11(), 9999999.0f);
}

class RunRecordTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        Quenmoor::GameRegistry::sessionController = session;
        DataManagerJournal().Clear();
    }
    // Arguments left out are 0, meaning nothing earned or measured. The fixed 2 at the end is the
    // location, which the first test reads back as the second argument of GetValue.
    void Record(int32_t result, int32_t first = 0, int32_t secondary = 0, int32_t second = 0, int32_t measured = 0,
                bool exclude = false)
    {
        GameDataManager::instance->RecordRunResult(result, first, secondary, second, measured, exclude, 2);
    }
    int32_t Total(int32_t stat) { return profile->GetStatTotals()->GetTotal(stat); }
    bool Flag(int32_t index) { return GameDataManager::instance->newBestFlags[index]; }

    Quenmoor::SessionController* session = nullptr;
};

TEST_F(RunRecordTest, ABestIsFlaggedOnlyWhenTheResultBeatsTheStoredOne)
{
    Record(100, 0, 5, 0, 40);
    EXPECT_TRUE(Flag(0));
    EXPECT_TRUE(Flag(1));
    EXPECT_TRUE(Flag(3));
    EXPECT_TRUE(Flag(4));
    EXPECT_FALSE(Flag(2)); // no currency earned is no new best
    EXPECT_EQ(Total(12), 100);
    EXPECT_EQ(Total(13), 100);

    Record(100, 0, 5, 0, 40);
    EXPECT_FALSE(Flag(0));
    EXPECT_TRUE(Flag(1)); // set on every counted run
    EXPECT_FALSE(Flag(3));
    EXPECT_FALSE(Flag(4));
    EXPECT_EQ(Total(3), 2);
    EXPECT_EQ(Total(11), 2);

    // A run left out of statistic 13 does not set its flag or change it.
    Record(300, 0, 0, 0, 0, true);
    EXPECT_TRUE(Flag(0));
    // Flag 1 was raised by the run before, so finding it down here also shows that a run sets the
    // flags anew and does not add to the old ones.
    EXPECT_FALSE(Flag(1));
    EXPECT_EQ(Total(12), 300);
    EXPECT_EQ(Total(13), 100);
    // Filed under the selected item and the location.
    EXPECT_EQ(profile->GetStatTotals()->GetValue(profile->selectedItemId, 2, 3), 3);
}

TEST_F(RunRecordTest, StatisticSeventeenTakesTheRunsValueWhenSetElseTheMeasuredResult)
{
    struct Case
    {
        int32_t stat17;
        int32_t measured;
        int32_t expected;
    };
    // -1 stands for no value, so the measured 77 is used; 0 is a value of its own and must win
    // over 77.
    for (const Case& c : {Case{-1, 77, 77}, Case{0, 77, 0}, Case{12, 77, 12}})
    {
        // New totals for each case, so the 77 stored by the first cannot carry over into the ones
        // expecting 0 and 12.
        profile->stats = zelkor::New<Quenmoor::StatTotals>();
        Quenmoor::RunRecordExtras::stat17Value = c.stat17;
        Record(1, 0, 0, 0, c.measured);
        EXPECT_EQ(Total(17), c.expected) << c.stat17;
    }
}

TEST_F(RunRecordTest, EarningsAreCreditedOnceAndASaveWithUploadIsRequested)
{
    profile->currency0 = 10;
    Record(50, 0);
    EXPECT_TRUE(DataManagerJournal().With("PlayerProfile.AddCurrency").empty());
    EXPECT_EQ(profile->currency0, 10);
    EXPECT_EQ(Total(3), 1); // a run without earnings still counts
    EXPECT_EQ(session->saveRequest, Quenmoor::SessionController::kSaveRequestedWithFlag);

    profile->profileFlag = false;
    Record(50, 30, 0, 4);
    EXPECT_EQ(DataManagerJournal().With("PlayerProfile.AddCurrency"),
              (std::vector<std::string>{"PlayerProfile.AddCurrency 0 30 run", "PlayerProfile.AddCurrency 1 4 run"}));
    EXPECT_EQ(profile->currency0, 40);
    EXPECT_EQ(profile->currency1, 4);
    EXPECT_EQ(Total(6), 30);
    EXPECT_EQ(Total(14), 30);
    EXPECT_TRUE(Flag(2));
    EXPECT_TRUE(profile->profileFlag);
}

TEST_F(RunRecordTest, WithoutALocalProfileOrARunNothingIsRecorded)
{
    // Raised beforehand, so the test can see that this flag is cleared even when recording stops
    // for want of a profile.
    GameDataManager::instance->newBestFlags[1] = true;
    GameDataManager::localProfile = nullptr;
    Record(100, 30);
    EXPECT_FALSE(Flag(1));
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(session->saveRequest, Quenmoor::SessionController::kNoSaveRequest);

    GameDataManager::localProfile = profile;
    // The second way out: the profile is back, but without a game controller there is no run, and
    // neither the run count nor the currency moves.
    Quenmoor::GameRegistry::gameController = nullptr;
    Record(100, 30);
    EXPECT_EQ(Total(3), 0);
    EXPECT_EQ(profile->currency0, 0);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace
