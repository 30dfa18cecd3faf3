// The day's objectives dealt from the challenge table's daily set: a new day
// deals a fresh set, the same day keeps what it has (finished or not), a day
// with a scripted daily slot is left alone, and the schedule's queries and
// stat events deal before they answer.
#include "Game/Data/Challenges/DailyObjectiveDealer.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/DateTime.h"

#include <string>

namespace
{

using namespace Quenmoor;
using System::DateTime;
using System::String;

constexpr const char* kTable = R"({"format": 1, "challenges": [
  {"key": 7, "id": "coins.run.25", "kind": "Kind0", "mode": "BestOfRun", "target": 25,
   "text1": "Quick Pickings", "text2": "Collect 25 coins in one run"},
  {"key": 8, "id": "distance.run.40", "kind": "Kind1", "mode": "BestOfRun", "target": 40,
   "text1": "Warm Up", "text2": "Run 40 m in one run"}],
 "dailySet": [{"key": 8, "rewardType": "Type0", "rewardAmount": 1000},
              {"key": 7, "rewardType": "Type1", "rewardAmount": 3}]})";

class DailyObjectiveDealerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        fixedclock::Install();
        SetNow(DateTime::Make(2024, 5, 1, 12, 0, 0));
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::localProfile = zelkor::New<PlayerProfile>();
        // Loading the table reads its daily set too.
        ASSERT_TRUE(ChallengeCatalog::LoadFromText(String::New(kTable)));
    }
    void TearDown() override
    {
        DailyObjectiveDealer::ResetForTests();
        ChallengeCatalog::ResetForTests();
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    static void SetNow(DateTime local) { fixedclock::Ticks() = local.get_Ticks(); }
    static ChallengeSchedule::SlotList* Slots() { return ChallengeSchedule::GetSlots(); }
    static ChallengeSlot* Slot(int32_t i) { return Slots()->get_Item(i); }
    static bool Define(const char* line, bool daily)
    {
        return ChallengeSchedule::DefineSlot(String::New(line)->Split(u';'), daily);
    }
};

TEST_F(DailyObjectiveDealerTest, ANewDayDealsTheSetInOrderWithItsTextsAndRewards)
{
    ASSERT_EQ(DailyObjectiveDealer::DealIfDue(), 2);
    ASSERT_EQ(Slots()->get_Count(), 2);
    ChallengeSlot* first = Slot(0);
    EXPECT_EQ(first->challenge->key, 8);
    EXPECT_EQ(first->challenge->text1->ToUtf8(), "Warm Up");
    EXPECT_EQ(first->challenge->text2->ToUtf8(), "Run 40 m in one run");
    EXPECT_EQ(first->challenge->target, 40);
    EXPECT_EQ(first->challenge->progress, 0);
    EXPECT_EQ(first->type, ChallengeSlotType::Daily);
    EXPECT_EQ(first->rewardType, ChallengeRewardType::Type0);
    EXPECT_EQ(first->rewardAmount, 1000);
    EXPECT_FALSE(first->claimed);
    EXPECT_EQ(first->start.get_Ticks(), DateTime::Make(2024, 5, 1, 0, 0, 0).get_Ticks());
    EXPECT_EQ(first->end.get_Ticks(), DateTime::Make(2024, 5, 2, 0, 0, 0).get_Ticks());
    EXPECT_EQ(Slot(1)->challenge->key, 7);
    EXPECT_EQ(Slot(1)->rewardType, ChallengeRewardType::Type1);
    EXPECT_EQ(Slot(1)->rewardAmount, 3);
    // The slot holds its own copy: progress there leaves the table's definition.
    first->challenge->progress = 40;
    EXPECT_EQ(ChallengeCatalog::FindById(8)->progress, 0);
}

TEST_F(DailyObjectiveDealerTest, TheSameDayKeepsItsSetFinishedOrNotAndTheNextDayDealsAfresh)
{
    ASSERT_EQ(DailyObjectiveDealer::DealIfDue(), 2);
    Slot(0)->challenge->progress = 40;
    ChallengeSchedule::Claim(Slot(0));
    Slot(1)->challenge->progress = 25;
    ChallengeSchedule::Claim(Slot(1));
    SetNow(DateTime::Make(2024, 5, 1, 23, 59, 0));
    EXPECT_EQ(DailyObjectiveDealer::DealIfDue(), 0);
    EXPECT_EQ(Slots()->get_Count(), 2);
    EXPECT_TRUE(Slot(0)->claimed);

    SetNow(DateTime::Make(2024, 5, 2, 8, 0, 0));
    ASSERT_EQ(DailyObjectiveDealer::DealIfDue(), 2);
    ASSERT_EQ(Slots()->get_Count(), 2);
    for (ChallengeSlot* slot : *Slots())
    {
        EXPECT_FALSE(slot->claimed);
        EXPECT_EQ(slot->challenge->progress, 0);
        EXPECT_EQ(slot->start.get_Ticks(), DateTime::Make(2024, 5, 2, 0, 0, 0).get_Ticks());
    }
}

TEST_F(DailyObjectiveDealerTest, AScriptedDailySlotLeavesTheDayAloneAndAHeldKeyIsNotDealt)
{
    ASSERT_TRUE(Define("30;ChallengeDaily;Accumulate;Kind3;5;Any;Type0;50;2024-05-01 00:00;scripted", true));
    EXPECT_EQ(DailyObjectiveDealer::DealIfDue(), 0);
    EXPECT_EQ(Slots()->get_Count(), 1);

    // The next day: the scripted slot has expired; a weekly slot still
    // holds key 8, so only key 7 is dealt.
    ChallengeSchedule::GetSlots()->Clear();
    ASSERT_TRUE(Define("8;ChallengeWeekly;Accumulate;Kind1;500;Any;Type0;5;2024-04-29 00:00;week", false));
    SetNow(DateTime::Make(2024, 5, 2, 8, 0, 0));
    ASSERT_EQ(DailyObjectiveDealer::DealIfDue(), 1);
    ASSERT_EQ(Slots()->get_Count(), 2);
    EXPECT_EQ(Slot(0)->type, ChallengeSlotType::Weekly);
    EXPECT_EQ(Slot(1)->challenge->key, 7);
}

TEST_F(DailyObjectiveDealerTest, TheSchedulesQueriesAndStatEventsDealBeforeTheyAnswer)
{
    auto* active = zelkor::New<ChallengeSchedule::SlotList>();
    EXPECT_EQ(ChallengeSchedule::CollectActiveByType(active, ChallengeSlotType::Daily), 2);
    EXPECT_EQ(ChallengeSchedule::CountUnclaimedActive(), 2);

    // The day changes during play: the first stat event of the new day
    // counts into the new day's slot, not into yesterday's.
    SetNow(DateTime::Make(2024, 5, 2, 0, 30, 0));
    ChallengeSchedule::OnStatEvent(ChallengeKind::Kind1, ChallengeMode::BestOfRun, ChallengeSubject::Any, 55,
                                   ChallengeSchedule::Now(), false);
    ASSERT_EQ(Slots()->get_Count(), 2);
    EXPECT_EQ(Slot(0)->start.get_Ticks(), DateTime::Make(2024, 5, 2, 0, 0, 0).get_Ticks());
    EXPECT_EQ(Slot(0)->challenge->progress, 40);
    EXPECT_TRUE(Slot(0)->IsComplete());
}

TEST_F(DailyObjectiveDealerTest, AnEntryWithoutADefinitionOrACurrencyRewardIsLeftOutAndNoListDealsNothing)
{
    LogLines();
    auto* set = DailyObjectiveDealer::ReadSet(String::New(R"({"dailySet": [
        {"key": 99, "rewardType": "Type0", "rewardAmount": 10},
        {"key": 8, "rewardType": "ProfileBonus", "rewardAmount": 1},
        {"key": 8, "rewardType": "Type0", "rewardAmount": 0},
        {"key": 7, "rewardType": "Type0", "rewardAmount": 250}]})"));
    ASSERT_EQ(set->get_Count(), 1);
    EXPECT_EQ((*set)[0]->definition->key, 7);
    int errors = 0;
    for (const std::string& line : LogLines())
        errors += line.find("DailyObjectives") != std::string::npos;
    EXPECT_EQ(errors, 3);

    for (const char* text : {"", "[1, 2]", R"({"challenges": []})", R"({"dailySet": {"key": 8}})"})
        EXPECT_EQ(DailyObjectiveDealer::ReadSet(String::New(text))->get_Count(), 0) << text;
    DailyObjectiveDealer::entries = DailyObjectiveDealer::ReadSet(String::New(R"({"dailySet": []})"));
    EXPECT_EQ(DailyObjectiveDealer::DealIfDue(), 0);
    EXPECT_EQ(Slots()->get_Count(), 0);
}

} // namespace

// A cloud merge puts back a schedule that was never used (no slot list yet):
// the schedule's first use in the deal starts its statics over, the dealer's
// set among them, which must happen before the set is walked.
TEST_F(DailyObjectiveDealerTest, AScheduleNeverUsedBeforeTheDealStartsOverFirst)
{
    ChallengeSchedule::slots = nullptr;
    EXPECT_GE(DailyObjectiveDealer::DealIfDue(), 0);
    EXPECT_NE(ChallengeSchedule::slots, nullptr);
}
