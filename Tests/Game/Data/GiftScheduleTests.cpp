// The gift schedule's ladder: the day's reward on the day the streak was
// extended, gifts for days played, claims that hold across refreshes, the
// reward sets by day and a text that is no ladder.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/DateTime.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::GiftItem;
using Quenmoor::GiftSchedule;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using System::DateTime;
using System::String;

// Drives the static GiftSchedule from a fixed clock, the launch dates in the save and the streak
// in the local profile. The ladder must be loaded first; each later change of clock, dates or
// streak only shows after a Refresh, which Due performs before it collects. Day 5 and day 9 name
// the reward sets, and the three amounts belong to streak days 1 to 3. The third gift has kind 2,
// the kind that due daily rewards carry, and must never come due as a gift.
constexpr const char* kLadder = R"({
  "daily": {"mode": 1, "currency": 1, "name": "Daily", "amounts": [10, 20, 30],
            "rewardSets": [{"day": 5, "set": "big"}, {"day": 9, "set": "bigger"}]},
  "gifts": [
    {"id": 1, "daysPlayed": 2, "kind": 0, "currency": 1, "amount": 3, "name": "Back"},
    {"id": 2, "daysPlayed": 4, "kind": 1, "name": "Box"},
    {"id": 3, "daysPlayed": 1, "kind": 2, "name": "Not a gift"}
  ]
})";

class GiftScheduleTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        fixedclock::Install();
        // Nine in the morning leaves room for a streak time earlier on the same day, such as
        // 07:00, and for one on the day before.
        fixedclock::Ticks() = DateTime::Make(2026, 12, 21, 9, 0, 0).get_Ticks();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->saveData = zelkor::New<SaveData>();
        GameDataManager::instance->saveData->launchDates = zelkor::New<System::Collections::Generic::List<DateTime>>();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        // Claims and the ladder are static, so an earlier test's state has to go before this
        // test's ladder is loaded.
        GiftSchedule::ResetForTests();
        ASSERT_TRUE(GiftSchedule::LoadLadder(String::New(kLadder)));
    }
    void TearDown() override
    {
        GiftSchedule::ResetForTests();
        // The clock hook is static too and would otherwise stay in place for later tests.
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // Replaces the launch dates with consecutive days that end today. With the clock on 21
    // December, 4 gives the 18th, 19th, 20th and 21st.
    void PlayedDays(int32_t days)
    {
        auto* dates = GameDataManager::instance->saveData->launchDates;
        dates->Clear();
        for (int32_t i = days - 1; i >= 0; --i)
            dates->Add(DateTime::get_Today().AddDays(-i));
    }
    // The due gifts after a refresh, as "kind:id:amount".
    static std::vector<std::string> Due()
    {
        GiftSchedule::Refresh();
        std::vector<std::string> due;
        // For a daily entry, the definition's id is the streak day, so "2:2:20" means kind 2, day
        // 2, amount 20.
        for (GiftItem* gift : *GiftSchedule::CollectDueGifts())
            due.push_back(std::to_string(gift->kind) + ":" + std::to_string(gift->definition->id) + ":" +
                          std::to_string(gift->amount));
        return due;
    }
    PlayerProfile* profile = nullptr;
};

TEST_F(GiftScheduleTest, GiftsComeDueByDaysPlayedAndTheDailyRewardOnTheDayTheStreakWasExtended)
{
    PlayedDays(1);
    // One day is below the 2 that the first gift needs, and the entry of kind 2 that asks for one
    // day is not listed either.
    EXPECT_TRUE(Due().empty());
    PlayedDays(4);
    // Four days reach both gifts. The box has no amount in the ladder and reads as 0.
    EXPECT_EQ(Due(), (std::vector<std::string>{"0:1:3", "1:2:0"}));
    // Extended yesterday: today's card would expire at its first tick.
    profile->dailyStreak = 2;
    // Three hours before midnight is 21:00 on the 20th, so only the two gifts remain.
    profile->lastStreakDate = DateTime::get_Today().AddHours(-3.0);
    EXPECT_EQ(Due().size(), 2u);
    // Extended this morning: the second day's amount, in the ladder's currency.
    profile->lastStreakDate = DateTime::get_Today().AddHours(7.0);
    std::vector<std::string> due = Due();
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[2], "2:2:20");
    EXPECT_EQ((*GiftSchedule::dueGifts)[2]->currencyKind, 1);
    EXPECT_EQ((*GiftSchedule::dueGifts)[2]->definition->name->ToUtf8(), "Daily");
    // A streak past the ladder takes its last amount.
    profile->dailyStreak = 7;
    // Day 7 lies past the three amounts, so the amount stays at 30 while the id still counts the
    // real day.
    EXPECT_EQ(Due()[2], "2:7:30");
}

TEST_F(GiftScheduleTest, AClaimedGiftOrDayNeverComesDueAgain)
{
    PlayedDays(2);
    profile->dailyStreak = 1;
    profile->lastStreakDate = DateTime::get_Today().AddHours(8.0);
    GiftSchedule::Refresh();
    GiftSchedule::Gifts* due = GiftSchedule::CollectDueGifts();
    ASSERT_EQ(due->get_Count(), 2);
    GiftSchedule::MarkClaimed((*due)[0]);
    GiftSchedule::MarkClaimed((*due)[1]);
    // Due refreshes first, so the claims must outlive the rebuilding of the list.
    EXPECT_TRUE(Due().empty());
    // The next day's extension brings the next day's reward; the gift stays claimed.
    fixedclock::Ticks() = DateTime::Make(2026, 12, 22, 9, 0, 0).get_Ticks();
    // Runs after the clock has moved, because the dates are counted back from today. Three days
    // still fall short of the second gift's four.
    PlayedDays(3);
    profile->dailyStreak = 2;
    profile->lastStreakDate = DateTime::get_Today().AddHours(8.5);
    EXPECT_EQ(Due(), (std::vector<std::string>{"2:2:20"}));
}

TEST_F(GiftScheduleTest, ExpiringTheDailyEntriesLeavesTheGifts)
{
    PlayedDays(2);
    profile->dailyStreak = 3;
    profile->lastStreakDate = DateTime::get_Today().AddHours(8.0);
    GiftSchedule::Refresh();
    GiftSchedule::ExpireDailyEntries();
    // Collected without another Refresh, so the count shows what expiring did to the list itself.
    ASSERT_EQ(GiftSchedule::CollectDueGifts()->get_Count(), 1);
    EXPECT_EQ((*GiftSchedule::CollectDueGifts())[0]->kind, 0);
}

TEST_F(GiftScheduleTest, TheDayRewardSetIsTheFirstWhoseDayIsNotBelowTheDayElseTheLast)
{
    // Day 6 passes over the set for day 5 and takes the one for day 9. Day 40 is past both and
    // falls back to the last.
    const std::vector<std::pair<int32_t, std::string>> cases = {{1, "big"}, {5, "big"}, {6, "bigger"}, {40, "bigger"}};
    for (const auto& [day, set] : cases)
        EXPECT_EQ(GiftSchedule::GetDayRewardContext(day)->ToUtf8(), set) << day;
    EXPECT_EQ(GiftSchedule::dailyMode, 1);
}

TEST_F(GiftScheduleTest, ATextThatIsNoLadderLeavesNothingDue)
{
    // An array is valid JSON but no dictionary. The failed load also drops the ladder from SetUp;
    // otherwise nine days would make both gifts due and the streak would add 30.
    EXPECT_FALSE(GiftSchedule::LoadLadder(String::New("[1, 2]")));
    PlayedDays(9);
    profile->dailyStreak = 3;
    profile->lastStreakDate = DateTime::get_Today().AddHours(8.0);
    EXPECT_TRUE(Due().empty());
    // Without a ladder the answer is an empty string and not null, so it can be used directly.
    EXPECT_EQ(GiftSchedule::GetDayRewardContext(5)->ToUtf8(), "");
}

} // namespace
