// The live tier of an event run: OnRunProgress for each frame of a
// 2,000-frame run over ten tiers, beside the tier lookup alone on the same
// values; target within 2x. The reminders of 50 running events, beside
// creating and scheduling the same notification records without the
// searches that choose them; target within 3x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Notifications/LocalNotificationRequest.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/LocalNotification.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchgame
{
// Declared by hand and defined in another benchmark source, so the signature must stay in step
// with it. EnsureRig falls back to the script runtime alone when it returns false.
bool EnsureTrackEngine();
} // namespace benchgame

namespace EventRulesBenchmarks
{
// The notification service's component, keeping what it is asked to schedule
// (both sides schedule through it, so neither pays the platform's part).
class RecordingNotifications final : public Dravik::LocalNotifications
{
    ZELKOR_CLASS(RecordingNotifications, Dravik::LocalNotifications)

public:
    // The base is constructed first, then the list. The requests field has no initialiser, so the
    // component is usable only once this has run.
    void Ctor()
    {
        LocalNotifications::Ctor();
        requests = System::Collections::Generic::List<Dravik::LocalNotificationRequest*>::New();
    }
    // Keeps the request itself and always reports success. Reminders() later reads the body, date
    // and tag back from these objects.
    bool ScheduleRequest(Dravik::LocalNotificationRequest* request) override
    {
        requests->Add(request);
        return true;
    }
    // Empties the list in place and does not replace it.
    void CancelAllNotifications() override { requests->Clear(); }

    System::Collections::Generic::List<Dravik::LocalNotificationRequest*>* requests;
};
} // namespace EventRulesBenchmarks

ZELKOR_REGISTER_CLASS(EventRulesBenchmarks::RecordingNotifications, "EventRulesBenchmarks", "RecordingNotifications",
                      "Game")
{
    using EventRulesBenchmarks::RecordingNotifications;
    // Matches the final on the class.
    b.Sealed();
    ZELKOR_FIELD(requests, Public);
}

namespace
{

using EventRulesBenchmarks::RecordingNotifications;
using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::EventRules;
using System::DateTime;
using System::String;

constexpr int32_t kFrames = 2000;
constexpr int32_t kTiers = 10;
constexpr int32_t kEvents = 50;

// Two separate services: one with a single event for the run benchmarks, one with fifty for the
// reminders. They share the static GameRegistry::eventService, so a benchmark has to put its own
// service there before its loop.
struct Rig
{
    zelkor::Handle<EventManager> runService;
    zelkor::Handle<EventDefinition> runEvent;
    zelkor::Handle<EventManager::RunStats> stats;
    zelkor::Handle<EventManager> reminderService;
    zelkor::Handle<RecordingNotifications> recorder;
    std::vector<int32_t> scores;
};

// Builds an event that began a day before now and ends the given days after it. The tiers count
// includes the participation tier: with 10, each of the four time tiers gets 9 reward tiers, and
// the event gets 10 reward bundles.
EventDefinition* MakeEvent(int64_t id, int32_t tiers, DateTime now, double days)
{
    auto* event = zelkor::New<EventDefinition>(id);
    event->version = 1;
    event->displayName = String::New("Spring Dash");
    event->startTime = now.AddDays(-1.0);
    event->endTime = now.AddDays(days);
    // Both entry conditions are set by hand, since nothing in the rig evaluates them.
    event->requirementMet = true;
    event->SetEntryMemoryOk(true);
    event->participationTier->SetThreshold(0);
    for (int32_t seconds : {0, 86400, 172800, 259200})
    {
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        timeTier->seconds = seconds;
        for (int32_t k = 1; k < tiers; ++k)
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            // seconds / 50 shifts the thresholds by 0, 1728, 3456 or 5184. With 10 tiers the first
            // time tier runs from 500 to 4500 and the second from 2228 to 6228.
            tier->SetThreshold(k * 500 + seconds / 50);
            // Indexes start at 0 while k starts at 1, because the participation tier is not in
            // this list.
            tier->SetIndex(k - 1);
            timeTier->rewardTiers->Add(tier);
        }
        event->timeTiers->Add(timeTier);
    }
    // Starts at 0, unlike the reward tier loop, and so makes one bundle more than a time tier has
    // reward tiers.
    for (int32_t k = 0; k < tiers; ++k)
    {
        auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
        bundle->rewards->Add(zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind::Coins, 10));
        event->rewardBundles->Add(bundle);
    }
    return event;
}

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        // The notification service's component needs a scene.
        if (!benchgame::EnsureTrackEngine())
            gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        // The manager, its save data and the local profile are plain statics set here by hand.
        // They have to stand before the reminder events below, which add their records to the
        // local profile.
        Quenmoor::GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        manager->saveData->profiles->Add(Quenmoor::GameDataManager::localProfile);
        // Both reminder benchmarks schedule under this one kind.
        Dravik::LocalNotifications::AllowKind(EventManager::kReminderId);
        auto* holder = zelkor::New<OrvexEngine::GameObject>(ZSTR("LocalNotifications"));
        rig->recorder = zelkor::Handle<RecordingNotifications>(holder->AddComponent<RecordingNotifications>());
        // Makes the recorder the current notification service, so scheduled requests end up in its
        // list.
        Dravik::LocalNotifications::instance = rig->recorder.Get();
        // Read once, so every event's start and end are measured from the same instant.
        const DateTime now = DateTime::get_UtcNow();

        // The run: score rises to past the top tier over the frames.
        auto* service = zelkor::New<EventManager>();
        EventDefinition* event = MakeEvent(1, kTiers, now, 5.0);
        event->goal->kind = Quenmoor::ChallengeKind(3);
        event->goal->mode = Quenmoor::ChallengeMode::BestOfRun;
        service->definitions->Add(event);
        Quenmoor::EventTierSchedule::Refresh(service, event);
        Quenmoor::GameRegistry::eventService = service;
        // Looks for the id given to MakeEvent above. Without a current event the progress
        // benchmark would time something else, so the process stops here rather than report a
        // wrong figure.
        if (!service->SetCurrentEvent(1))
            std::abort();
        rig->runService = zelkor::Handle<EventManager>(service);
        rig->runEvent = zelkor::Handle<EventDefinition>(event);
        rig->stats = zelkor::Handle<EventManager::RunStats>(zelkor::New<EventManager::RunStats>());
        // Scores go 0, 3, 6 and so on up to 5997. Both run benchmarks walk this one list, so they
        // look up identical values.
        for (int32_t frame = 0; frame < kFrames; ++frame)
            rig->scores.push_back(frame * 3);

        // Fifty running events, half played.
        auto* reminders = zelkor::New<EventManager>();
        // Events 100 to 149, six tiers each, ending 3 to 7 days from now in turn, so the end dates
        // are not all the same.
        for (int32_t i = 0; i < kEvents; ++i)
        {
            EventDefinition* running = MakeEvent(100 + i, 6, now, 3.0 + i % 5);
            reminders->definitions->Add(running);
            Quenmoor::EventTierSchedule::Refresh(reminders, running);
            // Even indexes only, which makes 25 of the 50 events played. Their values climb from
            // 700 (i = 0) to 1660 (i = 48); the other 25 get no record here.
            if (i % 2 == 0)
            {
                auto* record = Quenmoor::GameDataManager::localProfile->itemRecords->GetOrAdd(
                    running->id, running->endTime, nullptr);
                record->value = 700 + i * 20;
                record->SetParticipated(true);
            }
        }
        rig->reminderService = zelkor::Handle<EventManager>(reminders);
        return rig;
    }();
    return *s_Rig;
}

void Events_OnRunProgressForATwoThousandFrameRun(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    EventManager* service = rig.runService.Get();
    EventManager::RunStats* stats = rig.stats.Get();
    // Set again on entry because the reminder benchmarks leave their own service in the registry,
    // and the order of the benchmarks can be changed by a filter.
    Quenmoor::GameRegistry::eventService = service;
    for (auto _ : state)
    {
        // The previous pass ended at score 5997 and this one starts again from 0, so the current
        // event is refreshed first. It is timed, but only once for 2,000 progress calls.
        service->RefreshCurrentEvent();
        for (int32_t score : rig.scores)
        {
            // One stats object is reused for every frame, so this loop makes no script objects of
            // its own.
            stats->score = score;
            service->OnRunProgress(stats);
        }
        benchmark::DoNotOptimize(service->liveTier);
    }
}
BENCHMARK(Events_OnRunProgressForATwoThousandFrameRun)->Unit(benchmark::kMicrosecond);

void Events_TierLookupAloneOnTheSameValues(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    EventDefinition* event = rig.runEvent.Get();
    Quenmoor::GameRegistry::eventService = rig.runService.Get();
    for (auto _ : state)
    {
        int32_t sum = 0;
        // ActiveTiers() is called again for each score, so its cost belongs to the baseline and is
        // not lifted out of the loop.
        for (int32_t score : rig.scores)
            sum += EventRules::GetRewardTierIndex(event, event->ActiveTiers(), score);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Events_TierLookupAloneOnTheSameValues)->Unit(benchmark::kMicrosecond);

// What one scheduling pass makes, for the baseline to make again.
struct Made
{
    // The three vectors run in parallel: index i in each belongs to the same reminder. The strings
    // are held through handles because the requests they came from are dropped from the recorder's
    // list.
    std::vector<zelkor::Handle<String>> bodies;
    std::vector<DateTime> dates;
    std::vector<zelkor::Handle<String>> tags;
};

// Runs the real scheduling once, copies out what reached the recorder and keeps it for the
// process, so the baseline repeats exactly what the searches chose on that first pass.
Made& Reminders()
{
    static Made* s_Made = []
    {
        Rig& rig = EnsureRig();
        Quenmoor::GameRegistry::eventService = rig.reminderService.Get();
        // Anything left from an earlier pass would be copied as well and make the baseline do more
        // work than the real one.
        rig.recorder->requests->Clear();
        rig.reminderService->ScheduleReminders();
        auto* made = new Made();
        for (Dravik::LocalNotificationRequest* request : *rig.recorder->requests)
        {
            made->bodies.emplace_back(request->Body);
            made->dates.push_back(request->FireDateUtc);
            made->tags.emplace_back(request->Tag);
        }
        rig.recorder->requests->Clear();
        return made;
    }();
    return *s_Made;
}

void Events_ScheduleTheRemindersOfFiftyEvents(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    // Called for its effect: the capturing pass happens here, before timing starts, and the call
    // after the loop only returns the stored result.
    Reminders();
    // Reminders() sets the registry only on its first call, so a later benchmark cannot count on
    // it.
    Quenmoor::GameRegistry::eventService = rig.reminderService.Get();
    for (auto _ : state)
    {
        // Cleared inside the timed loop here and in the baseline alike, so the list never grows
        // across iterations and both sides pay the same for it.
        rig.recorder->requests->Clear();
        rig.reminderService->ScheduleReminders();
    }
    // The number comes from the captured pass, not from the loop above; both benchmarks report it
    // so their times can be read per reminder.
    state.counters["reminders"] = static_cast<double>(Reminders().dates.size());
}
BENCHMARK(Events_ScheduleTheRemindersOfFiftyEvents)->Unit(benchmark::kMicrosecond);

void Events_CreateAndScheduleTheSameRecordsAlone(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    Made& made = Reminders();
    for (auto _ : state)
    {
        rig.recorder->requests->Clear();
        // Body, date and tag are handed over ready made, so what is left is creating and
        // scheduling each record.
        for (size_t i = 0; i < made.dates.size(); ++i)
            EventManager::ScheduleReminder(made.bodies[i].Get(), made.dates[i], EventManager::kReminderId,
                                           made.tags[i].Get());
    }
    state.counters["reminders"] = static_cast<double>(made.dates.size());
}
BENCHMARK(Events_CreateAndScheduleTheSameRecordsAlone)->Unit(benchmark::kMicrosecond);

} // namespace
