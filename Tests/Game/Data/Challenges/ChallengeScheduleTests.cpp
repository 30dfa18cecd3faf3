// The daily and weekly challenge slots: definition from script lines, the
// active window, claiming and the daily streak, the streak reward table,
// progress from stat events, tags, reminders and the save's slot list.
#include "Game/Data/Challenges/ChallengeSchedule.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ChallengeScheduleTests
{
// The notification service's component, keeping what it is asked to schedule.
class RecordingNotifications final : public Dravik::LocalNotifications
{
    ZELKOR_CLASS(RecordingNotifications, Dravik::LocalNotifications)

public:
    void Ctor()
    {
        // The base constructor runs first, then the list is made, so a booking that arrives right
        // after AddComponent already finds a list to add to.
        LocalNotifications::Ctor();
        requests = System::Collections::Generic::List<Dravik::LocalNotificationRequest*>::New();
    }
    // Takes the place of the real booking: the request is only kept, in arrival order, and the
    // caller is told it succeeded. A test can therefore judge the schedule by count and index
    // alone.
    bool ScheduleRequest(Dravik::LocalNotificationRequest* request) override
    {
        requests->Add(request);
        return true;
    }

    // Grows over the whole test. A test that wants the bookings of one call has to clear it before
    // that call.
    System::Collections::Generic::List<Dravik::LocalNotificationRequest*>* requests;
};
} // namespace ChallengeScheduleTests

ZELKOR_REGISTER_CLASS(ChallengeScheduleTests::RecordingNotifications, "ChallengeScheduleTests",
                      "RecordingNotifications", "Game")
{
    using ChallengeScheduleTests::RecordingNotifications;
    b.Sealed();
    ZELKOR_FIELD(requests, Public);
}

namespace
{

using namespace Quenmoor;
using ChallengeScheduleTests::RecordingNotifications;
using System::DateTime;
using System::String;
using System::TimeSpan;

class ChallengeScheduleTest : public gameworld::GameTest
{
protected:
    // The order matters: the base world comes first, then the clock, then the statics that the
    // schedule reads. Each test starts at noon on 1 May 2024 with a new profile, and the dates in
    // the tests' lines are chosen around that moment.
    void SetUp() override
    {
        GameTest::SetUp();
        fixedclock::Install();
        SetNow(DateTime::Make(2024, 5, 1, 12, 0, 0));
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        // Pinned to zero so that no random part enters a reminder's time; one test compares the
        // second reminder with 18:00 to the tick.
        ChallengeSchedule::fixedRandomSeconds = 0;
        Dravik::LocalNotifications::ResetForTests();
        auto* holder = zelkor::New<OrvexEngine::GameObject>(Dravik::LocalNotifications::LogTag());
        recorder = holder->AddComponent<RecordingNotifications>();
        // Installed after ResetForTests, so it is this recorder that the service hands its
        // requests to.
        Dravik::LocalNotifications::instance = recorder;
    }
    // Undoes the process-wide state before the base teardown. Without the SetClock call the fixed
    // time would still be in force for tests that run afterwards.
    void TearDown() override
    {
        Dravik::LocalNotifications::ResetForTests();
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // Writes through the reference that the fixed clock hands out, so the next get_Now already
    // sees the new time. Slots that exist are not touched; only their active state may come out
    // differently.
    static void SetNow(DateTime local) { fixedclock::Ticks() = local.get_Ticks(); }
    System::Collections::Generic::List<Dravik::LocalNotificationRequest*>* scheduled() { return recorder->requests; }
    RecordingNotifications* recorder = nullptr;
    // Splits the line at each semicolon and passes the fields straight to DefineSlot, without the
    // script runner. A text field must therefore hold no semicolon itself. The flag chooses
    // between a one-day and a seven-day window.
    static bool Define(const char* line, bool daily)
    {
        return ChallengeSchedule::DefineSlot(String::New(line)->Split(u';'), daily);
    }
    // Slots are reached by position in the list, which in these tests is the order of definition.
    // Removing or clearing slots shifts or invalidates an index.
    static ChallengeSlot* Slot(int32_t i) { return ChallengeSchedule::GetSlots()->get_Item(i); }
    // Defines a daily slot with target 1 and reward 7, then sets its progress to 1, which makes it
    // complete but unclaimed. It returns the last slot in the list, so the key must be one the
    // test has not defined yet; a known key would update its slot in place and leave another one
    // last.
    static ChallengeSlot* CompleteDaily(int32_t key, const char* start)
    {
        std::string line = std::to_string(key) + ";ChallengeDaily;Accumulate;Kind3;1;Any;Type0;7;" + start + ";d";
        EXPECT_TRUE(Define(line.c_str(), true));
        ChallengeSlot* slot = ChallengeSchedule::GetSlots()->get_Item(ChallengeSchedule::GetSlots()->get_Count() - 1);
        slot->challenge->progress = 1;
        return slot;
    }

    // The same object as GameDataManager::localProfile, so what Claim changes there can be read
    // here directly.
    PlayerProfile* profile;
};

TEST_F(ChallengeScheduleTest, ADailySlotIsActiveToTheEndOfItsDayInclusiveAndNotOneTickLater)
{
    // The mode, kind, subject and reward type are in lower case here, while other tests write them
    // capitalised; both spellings have to be read. The 10 is the target and the 50 the reward
    // amount.
    ASSERT_TRUE(Define("5;ChallengeDaily;accumulate;kind3;10;any;type0;50;2024-05-01 00:00;daily five", true));
    ChallengeSlot* slot = Slot(0);
    EXPECT_EQ(slot->challenge->key, 5);
    EXPECT_EQ(slot->type, ChallengeSlotType::Daily);
    EXPECT_EQ(slot->rewardAmount, 50);
    EXPECT_EQ(slot->challenge->text3, nullptr);
    // The window is closed at both ends: it opens at midnight on 1 May and midnight on 2 May still
    // belongs to it. A single tick, the smallest step of DateTime, separates active from over.
    DateTime dayEnd = DateTime::Make(2024, 5, 2, 0, 0, 0);
    EXPECT_TRUE(slot->IsActive(DateTime::Make(2024, 5, 1, 0, 0, 0)));
    EXPECT_TRUE(slot->IsActive(dayEnd));
    EXPECT_FALSE(slot->IsActive(dayEnd.AddTicks(1)));
}

TEST_F(ChallengeScheduleTest, RedefiningAWeeklySlotKeepsItsProgressAndMovesItsDates)
{
    ASSERT_TRUE(Define("8;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;2024-05-01 00:00;week", false));
    // Progress is no part of the line, so this 40 shows whether the second definition updates the
    // slot or builds a new one.
    Slot(0)->challenge->progress = 40;
    // The same key with a doubled target, a start one week later and an eleventh field, which ends
    // up in text2.
    ASSERT_TRUE(Define("8;ChallengeWeekly;Accumulate;Kind4;200;Any;Type0;5;2024-05-08 00:00;week;label", false));
    ASSERT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    EXPECT_EQ(Slot(0)->challenge->progress, 40);
    EXPECT_EQ(Slot(0)->challenge->target, 200);
    EXPECT_EQ(Slot(0)->start.get_Ticks(), DateTime::Make(2024, 5, 8, 0, 0, 0).get_Ticks());
    // A weekly slot's end is derived from its start: 8 May plus seven days is 15 May.
    EXPECT_EQ(Slot(0)->end.get_Ticks(), DateTime::Make(2024, 5, 15, 0, 0, 0).get_Ticks());
    EXPECT_EQ(Slot(0)->challenge->text2->ToUtf8(), "label");
}

TEST_F(ChallengeScheduleTest, ALineThatDoesNotReadFailsAndKeepsTheSlot)
{
    ASSERT_TRUE(Define("8;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;2024-05-01 00:00;week", false));
    // One fault after another: a start that is no date, an unknown mode, a target that is no
    // number, 30 February, and a line that stops after the mode. All of them use key 8, so a line
    // that was applied halfway could damage the slot defined above.
    for (const char* line :
         {"8;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;May first;week",
          "8;ChallengeWeekly;NoMode;Kind4;100;Any;Type0;5;2024-05-01 00:00;week",
          "8;ChallengeWeekly;Accumulate;Kind4;lots;Any;Type0;5;2024-05-01 00:00;week",
          "8;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;2024-02-30 00:00", "8;ChallengeWeekly;Accumulate"})
        EXPECT_FALSE(Define(line, false)) << line;
    // No second slot was added, and the target is still the 100 of the good line.
    ASSERT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    EXPECT_EQ(Slot(0)->challenge->target, 100);
    // Through the runner the line fails with the weekly code.
    EXPECT_EQ(ConfigScriptRunner::GetInstance()->RunScript(
                  ZSTR("9;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;tomorrow;week")),
              1214);
}

TEST_F(ChallengeScheduleTest, ClaimingDailySlotsBuildsTheStreakOnceADayAndRestartsAfterAMissedDay)
{
    // The first claim ever starts the streak at 1.
    ChallengeSchedule::Claim(CompleteDaily(1, "2024-05-01 00:00"));
    EXPECT_EQ(profile->dailyStreak, 1);
    // A second slot claimed on the same day leaves the count alone, so the number of daily slots
    // does not speed up the streak.
    ChallengeSchedule::Claim(CompleteDaily(2, "2024-05-01 00:00"));
    EXPECT_EQ(profile->dailyStreak, 1);
    // Only 21 hours after the first claim, but on the next calendar day, and that is enough to
    // raise the streak to 2.
    SetNow(DateTime::Make(2024, 5, 2, 9, 0, 0));
    ChallengeSchedule::Claim(CompleteDaily(3, "2024-05-02 00:00"));
    EXPECT_EQ(profile->dailyStreak, 2);
    // Nothing was claimed on 3 May, so the claim on 4 May begins again at 1. The best streak keeps
    // the 2 reached before.
    SetNow(DateTime::Make(2024, 5, 4, 9, 0, 0));
    ChallengeSchedule::Claim(CompleteDaily(4, "2024-05-04 00:00"));
    EXPECT_EQ(profile->dailyStreak, 1);
    EXPECT_EQ(profile->bestDailyStreak, 2);
    EXPECT_TRUE(ChallengeSchedule::StreakClaimedToday());
}

TEST_F(ChallengeScheduleTest, TheStreakTableGivesItsAmountsAndTheLastDayKeepsTheSlotsOwnReward)
{
    ServicesConfig* config = ServicesConfig::GetInstance();
    config->streakRewardKind = 8;
    // Three amounts make a three-day table whose last entry, 30, is never handed out.
    for (int32_t amount : {10, 20, 30})
        config->streakRewardAmounts->Add(amount);
    ChallengeSlot* slot = CompleteDaily(1, "2024-05-01 00:00");
    // Streaks 1 and 2 take 10 and 20. Streak 3 is the table's last day and streak 4 lies beyond
    // it, so both keep the slot's own 7.
    const int32_t expected[] = {10, 20, 7, 7};
    for (int32_t streak = 1; streak <= 4; ++streak)
    {
        // ApplyStreakReward writes into the slot, so both reward fields are put back each round.
        // Otherwise the 20 from streak 2 would still be there at streak 3 and hide that the slot's
        // own reward was kept.
        slot->rewardAmount = 7;
        slot->rewardType = ChallengeRewardType::Type0;
        ChallengeSchedule::ApplyStreakReward(streak, slot);
        EXPECT_EQ(slot->rewardAmount, expected[streak - 1]) << streak;
    }
    slot->rewardAmount = 7;
    // A streak of 0 has no day in the table, so the reward stays as it is and no entry before the
    // first is read.
    ChallengeSchedule::ApplyStreakReward(0, slot);
    EXPECT_EQ(slot->rewardAmount, 7);
}

TEST_F(ChallengeScheduleTest, ABestRunTargetIgnoresASmallerAmountOutsideARunAndClampsALargerOne)
{
    ASSERT_TRUE(Define("3;ChallengeDaily;BestOfRun;Kind3;500;Any;Type0;5;2024-05-01 00:00;best", true));
    ChallengeInfo* challenge = Slot(0)->challenge;
    DateTime now = DateTime::get_Now();
    // A final report of 400 is short of 500 and is dropped whole; nothing is saved towards a later
    // run.
    ChallengeSchedule::OnStatEvent(ChallengeKind::Kind3, ChallengeMode::BestOfRun, ChallengeSubject::Any, 400, now,
                                   false);
    EXPECT_EQ(challenge->progress, 0);
    // With the last argument true the run is still going on: 450 is shown to the player, but the
    // saved progress stays at 0.
    ChallengeSchedule::OnStatEvent(ChallengeKind::Kind3, ChallengeMode::BestOfRun, ChallengeSubject::Any, 450, now,
                                   true);
    EXPECT_EQ(challenge->shownProgress, 450);
    EXPECT_EQ(challenge->progress, 0);
    // The final 600 reaches the target, so both values become 500, not 600.
    ChallengeSchedule::OnStatEvent(ChallengeKind::Kind3, ChallengeMode::BestOfRun, ChallengeSubject::Any, 600, now,
                                   false);
    EXPECT_EQ(challenge->progress, 500);
    EXPECT_EQ(challenge->shownProgress, 500);
    EXPECT_TRUE(Slot(0)->IsComplete());
}

TEST_F(ChallengeScheduleTest, TheTagTextIsTheFirstTagAtOrAboveTheValueElseTheLast)
{
    // The tag lines are checked against this version: a minimum of 0.1 lets the first line through
    // and a minimum of 9.0 shuts the second one out.
    GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    // The JSON holds no semicolon, so the split leaves it whole as the third field. The bare 4 at
    // the end of the array is no tag object and is passed over, which is why two tags remain.
    ChallengeSchedule::LoadTags(
        String::New(R"(9;ChallengeTags;{"minVersion": "0.1", "tags": [{"threshold": 3, "text": "first"},)"
                    R"( {"threshold": 10, "text": "second"}, 4]})")
            ->Split(u';'));
    ASSERT_EQ(ChallengeSchedule::tags->get_Count(), 2);
    // For 2 the first threshold at or above it is 3, and for 5 it is 10. No threshold reaches 50,
    // so the last tag answers.
    EXPECT_EQ(ChallengeSchedule::GetTagText(2)->ToUtf8(), "first");
    EXPECT_EQ(ChallengeSchedule::GetTagText(5)->ToUtf8(), "second");
    EXPECT_EQ(ChallengeSchedule::GetTagText(50)->ToUtf8(), "second");
    // Outside the version range the line changes nothing but succeeds; the
    // tag list is cleared first.
    EXPECT_EQ(ConfigScriptRunner::GetInstance()->RunScript(
                  ZSTR(R"(10;ChallengeTags;{"minVersion": "9.0", "tags": [{"threshold": 1}]})")),
              0);
    EXPECT_EQ(ChallengeSchedule::tags->get_Count(), 0);
}

TEST_F(ChallengeScheduleTest, NoSecondReminderWithoutAStreakOrWhenItsTimeHasPassed)
{
    // Until the schedule has set up, the service refuses the reminders' kinds.
    ChallengeSchedule::ScheduleReminders();
    EXPECT_EQ(scheduled()->get_Count(), 0);
    // Registers the reminder kinds with the service, after which the same call as above gets
    // through. The new profile has no streak, so only the first reminder is booked.
    ChallengeSchedule::SubscribeReminders();
    ChallengeSchedule::ScheduleReminders();
    EXPECT_EQ(scheduled()->get_Count(), 1);
    // Streak 1, not claimed today, 23:00 is later than 18:00.
    profile->dailyStreak = 1;
    // The second reminder would fire at 18:00 today, five hours ago, so it is left out although
    // there is a streak to keep.
    SetNow(DateTime::Make(2024, 5, 1, 23, 0, 0));
    scheduled()->Clear();
    ChallengeSchedule::ScheduleReminders();
    EXPECT_EQ(scheduled()->get_Count(), 1);
    // The clock goes back to 09:00 with the same streak. Now 18:00 lies ahead and both reminders
    // are booked.
    SetNow(DateTime::Make(2024, 5, 1, 9, 0, 0));
    scheduled()->Clear();
    ChallengeSchedule::ScheduleReminders();
    ASSERT_EQ(scheduled()->get_Count(), 2);
    // The first reminder is always booked before the second here, and the checks below rely on
    // that order.
    Dravik::LocalNotificationRequest* first = scheduled()->get_Item(0);
    Dravik::LocalNotificationRequest* second = scheduled()->get_Item(1);
    // Local time is UTC here.
    const int64_t fireTicks = DateTime::Make(2024, 5, 1, 18, 0, 0).get_Ticks();
    EXPECT_EQ(second->FireDateUtc.get_Ticks(), fireTicks);
    EXPECT_EQ(second->Body, ChallengeSchedule::secondReminderText);
    EXPECT_EQ(second->Tag, ChallengeSchedule::secondReminderKey);
    // The user information carries the fire time under the reminder's key,
    // names the reminder and keeps its sound; the kinds tell the two apart.
    EXPECT_EQ(second->Kind, ChallengeSchedule::kSecondReminderKind);
    EXPECT_EQ(first->Kind, ChallengeSchedule::kFirstReminderKind);
    EXPECT_EQ(second->UserInfo->get_Item(ChallengeSchedule::secondReminderKey)->ToUtf8(), std::to_string(fireTicks));
    EXPECT_EQ(second->UserInfo->get_Item(ChallengeSchedule::ReminderTypeKey()), ChallengeSchedule::secondReminderKey);
    EXPECT_EQ(first->UserInfo->get_Item(ChallengeSchedule::ReminderSoundKey())->ToUtf8(), "reminder");
}

TEST_F(ChallengeScheduleTest, TheSlotsGoWithTheSaveAndABadSavedListLeavesNone)
{
    ASSERT_TRUE(Define("3;ChallengeDaily;BestOfRun;Kind3;500;Any;ProfileBonus;5;2024-05-01 00:00;best;x", true));
    // Neither the claim nor the progress comes from the definition line, so after loading they can
    // only have come from the save.
    Slot(0)->claimed = true;
    Slot(0)->challenge->progress = 17;
    auto* save = Dravik::JsonObject::New();
    ChallengeSchedule::SaveSlots(save);
    // Going through text, and not just through the object, shows that each value survives being
    // written and read as JSON.
    String* text = Dravik::Json::Serialize(save, false);
    // Emptied so that the slot found after loading cannot be the one defined above.
    ChallengeSchedule::GetSlots()->Clear();
    ChallengeSchedule::LoadSlots(Dravik::Json::DeserializeDictionary(text));
    ASSERT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    ChallengeSlot* slot = Slot(0);
    EXPECT_TRUE(slot->claimed);
    EXPECT_EQ(slot->rewardType, ChallengeRewardType::ProfileBonus);
    EXPECT_EQ(slot->challenge->progress, 17);
    EXPECT_EQ(slot->end.get_Ticks(), DateTime::Make(2024, 5, 2, 0, 0, 0).get_Ticks());

    // First a number where the list should be, then a list holding a number, a string and an
    // object whose start is no date. Neither may stop the load with a failure.
    for (const char* bad : {R"({"challenges": 5})", R"({"challenges": [1, "x", {"start": "nope"}]})"})
    {
        ChallengeSchedule::LoadSlots(Dravik::Json::DeserializeDictionary(String::New(bad)));
        // The check allows a slot to remain as long as it is not active, but it does call each
        // entry, so the list must hold no null after loading.
        for (ChallengeSlot* each : *ChallengeSchedule::GetSlots())
            EXPECT_FALSE(each->IsActive(DateTime::get_Now())) << bad;
    }
}

TEST_F(ChallengeScheduleTest, ClaimAllTakesOnlyActiveCompleteUnclaimedSlotsAndDropsNullEntries)
{
    ChallengeSlot* done = CompleteDaily(1, "2024-05-01 00:00");
    ChallengeSlot* open = CompleteDaily(2, "2024-05-01 00:00");
    // Back below the target of 1, so this slot is active and unclaimed but not complete.
    open->challenge->progress = 0;
    ChallengeSchedule::GetSlots()->Add(nullptr);
    ChallengeSchedule::ClaimAll();
    EXPECT_TRUE(done->claimed);
    EXPECT_FALSE(open->claimed);
    // Three entries became two: the null went, while the claimed slot stays in the list until
    // RemoveFinished takes it.
    EXPECT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 2);
    ChallengeSchedule::RemoveFinished(ChallengeSlotType::Daily);
    EXPECT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    // The daily slots of 1 May ended at midnight on 2 May, so the open slot left over is expired
    // now and RemoveExpired takes it.
    SetNow(DateTime::Make(2024, 5, 3, 0, 0, 0));
    ChallengeSchedule::RemoveExpired();
    EXPECT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 0);
}

TEST_F(ChallengeScheduleTest, AnExternalSlotIsAddedOnceAndThenOnlyRetargeted)
{
    EXPECT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(30, 77, nullptr));
    // The id 77 is known already, so only the target changes, from 30 to 45. The counter name
    // passed here is ignored and text5 keeps the default that the null name gave.
    EXPECT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(45, 77, ZSTR("other")));
    ASSERT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    ChallengeSlot* slot = Slot(0);
    EXPECT_EQ(slot->type, ChallengeSlotType::External);
    EXPECT_EQ(slot->challenge->target, 45);
    EXPECT_EQ(slot->challenge->text5->ToUtf8(), "distance");
    // An external slot has no day or week of its own; its window is still open 364 days ahead.
    EXPECT_TRUE(slot->IsActive(DateTime::get_Now().AddDays(364)));
    // External slots are not claimed here.
    slot->challenge->progress = 45;
    // Reading the error lines also empties them, so the count below covers the CanClaim call
    // alone. The slot is complete by then, which leaves its type as the reason for the refusal.
    ErrorLines();
    EXPECT_FALSE(ChallengeSchedule::CanClaim(slot, false));
    EXPECT_EQ(ErrorLines().size(), 1u);
    ChallengeSchedule::RemoveExternalSlots();
    EXPECT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 0);
}

TEST_F(ChallengeScheduleTest, AStreakBrokenForMoreThanADayResetsTheStreakKindsProgress)
{
    ASSERT_TRUE(Define("3;ChallengeDaily;Accumulate;Kind15;5;Any;Type0;5;2024-05-01 00:00;streak", true));
    Slot(0)->challenge->progress = 3;
    // 27 hours before the fixed noon, yet still the day before, so the streak is not broken and
    // the 3 stays.
    profile->lastStreakDate = DateTime::Make(2024, 4, 30, 9, 0, 0);
    ChallengeSchedule::CheckStreakBroken();
    EXPECT_EQ(Slot(0)->challenge->progress, 3);
    // Two days back means that 30 April was missed, and the progress falls to 0.
    profile->lastStreakDate = DateTime::Make(2024, 4, 29, 9, 0, 0);
    ChallengeSchedule::CheckStreakBroken();
    EXPECT_EQ(Slot(0)->challenge->progress, 0);
}

TEST_F(ChallengeScheduleTest, ALabelShowsTheValueWithItsNounAndABestRunItsText)
{
    ASSERT_TRUE(Define("3;ChallengeDaily;Accumulate;Kind3;5;Any;Type0;5;2024-05-01 00:00;coins", true));
    ASSERT_TRUE(Define("4;ChallengeDaily;BestOfRun;Kind3;5;Any;Type0;5;2024-05-01 00:00;best;Run far", true));
    // The saved and the shown value differ, so the label tells which one the flag selected. The
    // saved 1 also needs the singular noun.
    Slot(0)->challenge->progress = 1;
    Slot(0)->challenge->shownProgress = 4;
    EXPECT_EQ(ChallengeSchedule::GetSlotLabel(Slot(0), false)->ToUtf8(), "1 coin");
    EXPECT_EQ(ChallengeSchedule::GetSlotLabel(Slot(0), true)->ToUtf8(), "4 coins");
    // A best-run slot shows the eleventh field of its line in place of a number and a noun.
    EXPECT_EQ(ChallengeSchedule::GetSlotLabel(Slot(1), true)->ToUtf8(), "Run far");
}

} // namespace

TEST_F(ChallengeScheduleTest, ExternalSlotsTakeTheRunCounterTheirCounterNameSelects)
{
    SessionConfig* config = SessionController::config;
    ASSERT_NE(config, nullptr);
    // The three names are set to values known here, because each external slot's counter name is
    // compared with them.
    config->textA = ZSTR("metres");
    config->textB = ZSTR("best");
    config->textC = ZSTR("coins");
    // The targets of 1000 lie far above the run's numbers, so no expected value below is the
    // result of clamping. Ids 1 to 5 become slots 0 to 4.
    ASSERT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(1000, 1, nullptr));
    ASSERT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(1000, 2, ZSTR("best")));
    ASSERT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(1000, 3, ZSTR("coins")));
    ASSERT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(1000, 4, ZSTR("other")));
    ASSERT_TRUE(ChallengeSchedule::AddOrUpdateExternalSlot(1000, 5, ZSTR("x")));
    // A null name is the session configuration's first one.
    EXPECT_EQ(Slot(0)->challenge->text5->ToUtf8(), "metres");
    // Cleared only after the slot was added, since a null passed to AddOrUpdateExternalSlot would
    // have been replaced by the configured name.
    Slot(4)->challenge->text5 = nullptr;
    // A daily slot is not external and keeps its progress.
    ChallengeSlot* daily = CompleteDaily(9, "2024-05-01 00:00");
    auto* run = zelkor::New<GameStats>();
    run->score = 120;
    run->coins = 7;
    struct Case
    {
        bool keepFirst;
        int32_t expected[5];
    };
    // The coins name takes the run's 7 coins, and the other names, including the unknown and the
    // null one, take the score of 120. With keepFirst set, the slot named by textB is left at its
    // 55.
    const Case cases[] = {
        {false, {120, 120, 7, 120, 120}},
        {true, {120, 55, 7, 120, 120}},
    };
    for (const Case& c : cases)
    {
        // 55 equals neither the score nor the coins, so a slot that was left alone can be told
        // from one that was written. The coins slot goes from 55 down to 7, so progress is
        // replaced here, not added to or kept at its highest.
        for (int32_t i = 0; i < 5; ++i)
            Slot(i)->challenge->progress = 55;
        ChallengeSchedule::UpdateExternalProgress(run, c.keepFirst);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Slot(i)->challenge->progress, c.expected[i]) << "slot " << i << " keepFirst " << c.keepFirst;
        EXPECT_EQ(daily->challenge->progress, 1);
    }
    // Without a run nothing is written, and slot 0 keeps the 120 of the last case.
    ChallengeSchedule::UpdateExternalProgress(nullptr, false);
    EXPECT_EQ(Slot(0)->challenge->progress, 120);
}

TEST_F(ChallengeScheduleTest, ClaimableSlotsReportTheirStatsToTheProfileInOrder)
{
    // The stats reported under the first counting rule; each stat goes out
    // under all three rules with amount 1 and the selected item.
    auto reported = []
    {
        std::vector<int32_t> stats;
        const auto lines = MissionJournal().With("MissionDefinitions.RecordProgress ");
        for (const std::string& line : lines)
        {
            int32_t stat = 0, period = 0, detail = 0, amount = 0, argA = 0, argB = 0, item = 0, flag = 0;
            EXPECT_EQ(std::sscanf(line.c_str(), "MissionDefinitions.RecordProgress %d %d %d %d %d %d %d %d", &stat,
                                  &period, &detail, &amount, &argA, &argB, &item, &flag),
                      8);
            EXPECT_EQ(amount, 1);
            EXPECT_EQ(item, 42);
            // Each stat appears once per rule, so keeping rule 0 gives every report once and in
            // order. The count check after the loop makes sure that the other two rules were
            // reported as well.
            if (period == 0)
                stats.push_back(stat);
        }
        EXPECT_EQ(lines.size(), stats.size() * 3);
        // Cleared on the way out, so the next call sees only what was reported since this one.
        MissionJournal().Clear();
        return stats;
    };
    SeamJournal::SetRecording(true);
    MissionJournal().Clear();
    profile->selectedItemId = 42;
    // Starting on 28 April, the week runs to 5 May and so covers the fixed date.
    ASSERT_TRUE(Define("20;ChallengeWeekly;Accumulate;Kind4;10;Any;Type0;5;2024-04-28 00:00;w", false));
    ASSERT_TRUE(Define("21;ChallengeWeekly;Accumulate;Kind4;10;Any;Type0;5;2024-04-28 00:00;w", false));
    Slot(0)->challenge->progress = 10;
    ChallengeSchedule::ReportClaimable();
    EXPECT_EQ(reported(), (std::vector<int32_t>{16}));
    Slot(1)->challenge->progress = 10;
    ChallengeSchedule::ReportClaimable();
    // With one complete weekly slot 16 went out alone; with two, the pair 16 and 17 goes out
    // twice. ReportClaimable keeps no memory of the call before, since 16 is sent again.
    EXPECT_EQ(reported(), (std::vector<int32_t>{16, 17, 16, 17}));
    // Claimed, incomplete and not yet active slots report nothing; a
    // complete daily slot reports 15, then 14.
    Slot(0)->claimed = true;
    Slot(1)->claimed = true;
    ASSERT_TRUE(Define("22;ChallengeDaily;Accumulate;Kind3;5;Any;Type0;5;2024-05-01 00:00;d", true));
    // Starts two days after the fixed date, so although it gets its full progress below, it is not
    // yet active.
    ASSERT_TRUE(Define("23;ChallengeDaily;Accumulate;Kind3;5;Any;Type0;5;2024-05-03 00:00;d", true));
    Slot(3)->challenge->progress = 5;
    ChallengeSchedule::ReportClaimable();
    EXPECT_TRUE(reported().empty());
    Slot(2)->challenge->progress = 5;
    ChallengeSchedule::ReportClaimable();
    EXPECT_EQ(reported(), (std::vector<int32_t>{15, 14}));
    // Slot 2 could still be claimed, so the empty result comes from the missing profile alone.
    GameDataManager::localProfile = nullptr;
    ChallengeSchedule::ReportClaimable();
    EXPECT_TRUE(reported().empty());
}

TEST_F(ChallengeScheduleTest, SubscribedRemindersAreBookedOnceWhenNotificationsAreScheduled)
{
    Dravik::LocalNotifications::RequestSchedule();
    EXPECT_EQ(scheduled()->get_Count(), 0);
    ChallengeSchedule::SubscribeReminders();
    // Subscribing a second time must not add a second handler, or the one request below would book
    // the reminder twice.
    ChallengeSchedule::SubscribeReminders();
    Dravik::LocalNotifications::RequestSchedule();
    // One booking and not two, as the profile has no streak and the second reminder is left out.
    ASSERT_EQ(scheduled()->get_Count(), 1);
    EXPECT_EQ(scheduled()->get_Item(0)->Tag, ChallengeSchedule::firstReminderKey);
}
