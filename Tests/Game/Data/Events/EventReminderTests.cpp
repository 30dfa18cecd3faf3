// The reminders of the background: upcoming, not played, climb, ending,
// tier loss and claim, and the notification service's refusals. (The
// engine's own list is read over the real engine, in test_game_event_engine.)
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/LocalNotifications.h"
#include "Tests/Game/Data/Events/EventWorld.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace EventReminderTests
{
// The notification service's component, keeping what it is asked to schedule.
class RecordingNotifications final : public Dravik::LocalNotifications
{
    ZELKOR_CLASS(RecordingNotifications, Dravik::LocalNotifications)

public:
    // Chains to the base Ctor and then makes the list, which must exist before the first request
    // is scheduled or cancelled.
    void Ctor()
    {
        LocalNotifications::Ctor();
        requests = System::Collections::Generic::List<Dravik::LocalNotificationRequest*>::New();
    }
    // Accepts everything, past dates included. When a test sees a refusal, it was therefore made
    // before the request reached this component.
    bool ScheduleRequest(Dravik::LocalNotificationRequest* request) override
    {
        requests->Add(request);
        return true;
    }
    // Cancelling empties the record, so what a test reads afterwards is what is still pending and
    // not all that was ever asked for.
    void CancelAllNotifications() override { requests->Clear(); }

    System::Collections::Generic::List<Dravik::LocalNotificationRequest*>* requests;
};
} // namespace EventReminderTests

ZELKOR_REGISTER_CLASS(EventReminderTests::RecordingNotifications, "EventReminderTests", "RecordingNotifications",
                      "Game")
{
    using EventReminderTests::RecordingNotifications;
    b.Sealed();
    ZELKOR_FIELD(requests, Public);
}

namespace
{

using EventReminderTests::RecordingNotifications;

using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::LocalNotifications;
using Quenmoor::RewardKind;
using System::DateTime;
using System::String;

// Drives the reminders from the service to the recording component: a test adds events, triggers
// the scheduling and reads the result back through Scheduled().
class EventReminderTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the service and save used below belong to it.
        EventTest::SetUp();
        GameRegistry::eventService = service;
        LocalNotifications::ResetForTests();
        auto* holder = zelkor::New<OrvexEngine::GameObject>(ZSTR("LocalNotifications"));
        recorder = holder->AddComponent<RecordingNotifications>();
        // The static calls such as RequestSchedule and CancelAll work on this instance, so the
        // recorder has to be installed here for them to reach it.
        Dravik::LocalNotifications::instance = recorder;
        // Initialize also ties the service to the scheduling request: tests that only call
        // RequestSchedule get their reminders through it.
        service->Initialize(save);
    }
    void TearDown() override
    {
        // The globals are undone before the base tear-down, so that nothing static still refers to
        // this test's service when that runs.
        LocalNotifications::ResetForTests();
        GameRegistry::eventService = nullptr;
        EventTest::TearDown();
    }

    // An event from `from` to `to` hours with time tiers (seconds, thresholds)
    // after a participation tier of 0 and a coin bundle per tier.
    EventDefinition* Event(int64_t id, double from, double to,
                           std::initializer_list<std::pair<int32_t, std::vector<int32_t>>> tiers = {{0, {100, 300}}})
    {
        EventDefinition* event = Definition(id, 1, to, tiers);
        event->startTime = At(from);
        // With a threshold of 0 a player who took part is in tier 0 at any value from 0 up.
        event->participationTier->SetThreshold(0);
        // Both marks are set to make the event playable; the test of the unplayable event clears
        // just the first of them.
        event->requirementMet = true;
        event->SetEntryMemoryOk(true);
        // One bundle per tier: the default {100, 300} gives 2 + 1 = 3, the extra one for the
        // participation tier, and an event without time tiers gets 1. Only the first time tier is
        // counted, so later ones should have as many thresholds.
        const size_t count = tiers.size() ? tiers.begin()->second.size() + 1 : 1;
        for (size_t i = 0; i < count; ++i)
        {
            auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
            bundle->rewards->Add(zelkor::New<Quenmoor::RewardDefinition>(RewardKind::Coins, 10));
            event->rewardBundles->Add(bundle);
        }
        // The version is fixed at 1, so use a new id for every event in a test. A second one with
        // the same id would be ignored as an equal version, and the returned pointer would not be
        // the one the service holds.
        service->AddOrUpdateDefinition(event);
        return event;
    }
    // Marks the player as having taken part with this value. Without the call there is no record,
    // which is what the not-played reminder looks for.
    void Played(EventDefinition* event, int32_t value)
    {
        auto* record = profile->itemRecords->GetOrAdd(event->id, event->endTime, nullptr);
        record->value = value;
        record->SetParticipated(true);
    }
    // Tag -> fire dates (hours after Start()) of what was scheduled.
    std::map<std::string, std::vector<double>> Scheduled()
    {
        std::map<std::string, std::vector<double>> out;
        // Dates under one tag keep the order in which they were scheduled, so the expected lists
        // depend on the order the events were added.
        for (Dravik::LocalNotificationRequest* n : *recorder->requests)
            out[n->Tag->ToUtf8()].push_back((n->FireDateUtc - Start()).get_TotalHours());
        return out;
    }
    RecordingNotifications* recorder = nullptr;
    // Gives the expected values the vector type that the map holds, so that they can be compared
    // directly inside the macros.
    static std::vector<double> Hours(std::initializer_list<double> hours) { return hours; }
};

TEST_F(EventReminderTest, AnUpcomingPlayableEventIsRemindedAtItsStart)
{
    Event(1, 72.0, 240.0);
    // It would start at hour 48, before the playable one. If the unmet requirement were
    // overlooked, 48 would turn up among the dates.
    EventDefinition* unplayable = Event(2, 48.0, 240.0);
    unplayable->requirementMet = false;
    service->ScheduleReminders();
    const auto scheduled = Scheduled();
    EXPECT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled.at("eventUpcoming"), Hours({72.0}));
    Dravik::LocalNotificationRequest* n = (*recorder->requests)[0];
    EXPECT_EQ(n->Kind, 1);
    EXPECT_EQ(n->BadgeNumber, 1);
    EXPECT_EQ(n->UserInfo->get_Count(), 2);
}

TEST_F(EventReminderTest, ARunningUnplayedEventGetsTheNotPlayedAndEndingReminders)
{
    // Both reminders land on hour 48 by different routes: 0 + 24 + 24 counted from now, and 96 -
    // 48 counted back from the end. Only the tags tell them apart.
    Event(1, -1.0, 96.0);
    service->ScheduleReminders();
    const auto scheduled = Scheduled();
    // Now plus one day plus the default reminder delay of a day; the ending
    // reminder two days before the end.
    EXPECT_EQ(scheduled.at("eventNotPlayed"), Hours({48.0}));
    EXPECT_EQ(scheduled.at("eventEnding"), Hours({48.0}));
    EXPECT_EQ(scheduled.count("eventClaim"), 0u) << "a player who never played has nothing to claim";
    EXPECT_EQ(EventRules::GetDurationText(System::TimeSpan::FromSeconds(172800.0))->ToUtf8(), "2 days");
}

TEST_F(EventReminderTest, AnEndUnderTwoDaysAwayGetsNoEndingOrLateNotPlayedReminder)
{
    // The ending reminder would be due at 47 - 48 = -1, an hour ago, and the not-played one at
    // hour 48, an hour after the end. Both are dropped, not moved.
    Event(1, -1.0, 47.0);
    service->ScheduleReminders();
    const auto scheduled = Scheduled();
    EXPECT_EQ(scheduled.count("eventEnding"), 0u);
    EXPECT_EQ(scheduled.count("eventNotPlayed"), 0u);
}

TEST_F(EventReminderTest, APlayerBelowTheTopGetsTheClimbAndEveryPlayerTheClaim)
{
    EventDefinition* low = Event(1, -1.0, 96.0);
    EventDefinition* top = Event(2, -1.0, 120.0);
    // Value 0 reaches only tier 0, while 500 is past the last threshold of 300 and leaves nothing
    // to climb to.
    Played(low, 0);
    Played(top, 500);
    service->ScheduleReminders();
    const auto scheduled = Scheduled();
    EXPECT_EQ(scheduled.at("eventTier"), Hours({24.0})) << "only the player below the top tier";
    // The claim reminder comes 60 seconds after each event's end, at hours 96 and 120, whatever
    // tier the player holds.
    EXPECT_EQ(scheduled.at("eventClaim"), Hours({96.0 + 60.0 / 3600.0, 120.0 + 60.0 / 3600.0}));
    EXPECT_EQ(scheduled.count("eventNotPlayed"), 0u);
}

TEST_F(EventReminderTest, TheTierLossIsPredictedWhereTheNextThresholdPassesTheValue)
{
    // Tier 1 needs 100 now and 1000 from day two: 120 (rounded up readably
    // to 200) is passed at 86400 s * (200 - 100) / (1000 - 100), plus the six
    // hours until the tiers are rebuilt.
    EventDefinition* event = Event(1, -1.0, 240.0, {{0, {100, 300}}, {86400, {1000, 3000}}});
    // The threshold climbs evenly from 100 to 1000 over the first day and meets 200 after 9600 s.
    // With the 21600 s of the rebuild the loss is due 31200 s, or 8 h 40 min, after the event's
    // start, not after now.
    Played(event, 120);
    const DateTime predicted = EventRules::PredictTierLoss(event, 120);
    EXPECT_NEAR((predicted - event->startTime).get_TotalSeconds(), 86400.0 * 100.0 / 900.0 + 21600.0, 1e-3);

    // Tier 0 predicts nothing; nor does a negative tier in the search.
    EXPECT_EQ(EventRules::PredictTierLoss(event, 0), DateTime::MinValue());
    (*(*event->timeTiers)[1]->rewardTiers)[0] = nullptr;
    LogLines();
    // The first tier of the later time tier is now null, so the search there finds no tier
    // reached. It reports that and gives up instead of guessing a date.
    EXPECT_EQ(EventRules::PredictTierLoss(event, 120), DateTime::MinValue());
    const auto errors = ErrorLines();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& line)
                            { return line.find("No tier is reached in time tier 1") != std::string::npos; }));
}

TEST_F(EventReminderTest, TheServiceRefusesBadRecordsAndNothingIsScheduledInThePast)
{
    const DateTime later = At(5.0);
    // A kind the service was never told of is refused with its error line.
    EXPECT_FALSE(EventManager::ScheduleReminder(ZSTR("Hi"), later, 9, ZSTR("t")));
    // Exactly one line is expected, and the recorder takes whatever it is given, so the empty list
    // shows the request was stopped before it.
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(recorder->requests->get_Count(), 0);

    // Kind 1 is known, so only the date, an hour before now, can be the cause of this refusal; the
    // next call has a later date and goes through.
    EXPECT_FALSE(EventManager::ScheduleReminder(ZSTR("Hi"), At(-1.0), 1, ZSTR("t")));
    EXPECT_TRUE(EventManager::ScheduleReminder(ZSTR("Hi"), later, 1, String::Empty()));
    EXPECT_EQ(Scheduled().at("event"), Hours({5.0}));
}

TEST_F(EventReminderTest, GoingToTheBackgroundSchedulesTheRemindersOnceHoweverOftenTheServiceStarts)
{
    // SetUp has already initialized the service once. If each start hooked up the scheduling
    // again, the list below would read 72 twice.
    service->Initialize(save);
    Event(1, 72.0, 240.0);
    Dravik::LocalNotifications::RequestSchedule();
    EXPECT_EQ(Scheduled().at("eventUpcoming"), Hours({72.0}));
}

TEST_F(EventReminderTest, EachTripToTheBackgroundReplacesTheEarlierReminders)
{
    Event(1, -1.0, 96.0);
    for (int i = 0; i < 2; ++i)
    {
        // Cancelling before scheduling is what makes a trip replace the reminders; the schedule
        // request alone is not shown to remove earlier ones.
        Dravik::LocalNotifications::CancelAll();
        Dravik::LocalNotifications::RequestSchedule();
    }
    const auto scheduled = Scheduled();
    EXPECT_EQ(scheduled.at("eventNotPlayed"), Hours({48.0}));
    EXPECT_EQ(scheduled.at("eventEnding"), Hours({48.0}));
    // Two trips with two reminders each would leave four if the first pair survived.
    EXPECT_EQ(recorder->requests->get_Count(), 2);
}

} // namespace
