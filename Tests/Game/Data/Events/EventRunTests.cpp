// A run for the current event: choosing the event, scoring the run by its
// goal, the live tier with its callback, and the run added to the totals.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <tuple>
#include <vector>

namespace
{

using Quenmoor::ChallengeKind;
using Quenmoor::ChallengeMode;
using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::GameRegistry;
using Quenmoor::ItemRecord;
using RunStats = Quenmoor::EventManager::RunStats;

// Puts the service and a session into GameRegistry, then lets each test drive a run by hand:
// choose an event, refresh it to start the run, report progress, record the result. The record in
// the profile carries what lasts between runs.
class EventRunTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates the service that the next line registers.
        EventTest::SetUp();
        GameRegistry::eventService = service;
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        GameRegistry::sessionController = session;
    }
    void TearDown() override
    {
        // The registry is static, so it must let go of this test's service before the base takes
        // the world down.
        GameRegistry::eventService = nullptr;
        EventTest::TearDown();
    }

    // A running event (tiers 0, 100, 300) with the given goal, stored.
    EventDefinition* Running(int64_t id, ChallengeKind kind, ChallengeMode mode, double fromHours = -1.0,
                             double hours = 48.0)
    {
        // The end counts from Start(), not from the event's own start: the defaults, -1 and 48,
        // give a run of 49 hours. The participation tier at 0 comes before the two reward tiers,
        // so a live tier of 1 means 100 reached and 2 means 300.
        EventDefinition* event = Definition(id, 1, hours, {{0, {100, 300}}});
        event->participationTier->SetThreshold(0);
        event->startTime = At(fromHours);
        event->goal->kind = kind;
        event->goal->mode = mode;
        service->AddOrUpdateDefinition(event);
        return event;
    }
    static RunStats* Stats(float distance, int32_t score = 0, int32_t coins = 0, int32_t gems = 0)
    {
        auto* stats = zelkor::New<RunStats>();
        stats->distance = distance;
        stats->score = score;
        stats->coins = coins;
        stats->gems = gems;
        return stats;
    }
    // Null until a record exists for the event. SetCurrentEvent creates it, so tests may
    // dereference the result only after a successful choice.
    ItemRecord* RecordOf(int64_t id) { return profile->itemRecords->Find(id); }

    Quenmoor::SessionController* session = nullptr;
};

TEST_F(EventRunTest, OnlyARunningEventBecomesCurrentAndEveryChoiceClearsTheLast)
{
    Running(1, ChallengeKind(1), ChallengeMode::BestOfRun);
    Running(2, ChallengeKind(1), ChallengeMode::BestOfRun, 24.0);
    // Began 48 hours before the clock's time and ended one hour before it.
    Running(3, ChallengeKind(1), ChallengeMode::BestOfRun, -48.0, -1.0);

    ASSERT_TRUE(service->SetCurrentEvent(1));
    EXPECT_TRUE(service->HasCurrentEvent());
    EXPECT_NE(RecordOf(1), nullptr);
    EXPECT_EQ(service->analyticsParameters->get_Item(Quenmoor::EventDefinition::IdKey())->ToUtf8(), "1");
    EXPECT_EQ(service->analyticsParameters->get_Item(EventManager::TierReachedKey()), EventManager::Placeholder());

    // In turn: an id with no event, an event not yet begun, one already over, and an unknown id.
    for (int64_t id : {int64_t{-1}, int64_t{2}, int64_t{3}, int64_t{99}})
    {
        // Event 1 is chosen anew on each pass; otherwise, after the first refusal, the checks
        // below would hold even if later refusals cleared nothing.
        ASSERT_TRUE(service->SetCurrentEvent(1));
        EXPECT_FALSE(service->SetCurrentEvent(id)) << id;
        EXPECT_FALSE(service->HasCurrentEvent()) << id;
        EXPECT_EQ(service->GetCurrentEvent(), nullptr);
        EXPECT_EQ(service->scorer, nullptr);
    }
}

TEST_F(EventRunTest, ABestRunKeepsTheBestValueWhileEveryRunAddsToTheTotals)
{
    Running(1, ChallengeKind(1), ChallengeMode::BestOfRun);
    ASSERT_TRUE(service->SetCurrentEvent(1));
    service->RefreshCurrentEvent();
    // Kind 1 counts distance, and the fraction is dropped: 99.9 is stored as 99.
    service->RecordRun(profile, Stats(99.9f, 500, 7, 2));
    ItemRecord* record = RecordOf(1);
    EXPECT_EQ(record->value, 99);
    EXPECT_TRUE(session->savePending);
    EXPECT_EQ(service->currentEvent->goal->shownProgress, 99);

    // Reset so that the check below speaks for the second run alone.
    session->savePending = false;
    service->RefreshCurrentEvent();
    // 40 does not beat 99, so the value stays and no save is requested, yet the totals still grow:
    // 500 + 100 score, 7 + 3 coins, 2 + 1 gems.
    service->RecordRun(profile, Stats(40.0f, 100, 3, 1));
    EXPECT_EQ(record->value, 99);
    EXPECT_FALSE(session->savePending);
    EXPECT_TRUE(record->HasParticipated());
    EXPECT_EQ(std::make_tuple(record->runCount, record->scoreTotal, record->coinsTotal, record->currencyTotal),
              std::make_tuple(2, 600, 10, 3));
    // Unlike the goal's value, the distance total keeps its fractions.
    EXPECT_FLOAT_EQ(record->distanceTotal, 139.9f);
}

TEST_F(EventRunTest, ACumulativeGoalScoresTheStoredTotalPlusTheRun)
{
    Running(1, ChallengeKind(0), ChallengeMode::Accumulate);
    ASSERT_TRUE(service->SetCurrentEvent(1));
    // Seeded before the refresh, which copies the stored value into progressAtRunStart. 120 lies
    // between 100 and 300, which fits tier 1.
    RecordOf(1)->value = 120;
    RecordOf(1)->tierIndex = 1;
    service->RefreshCurrentEvent();
    EXPECT_EQ(service->liveTier, 1);
    EXPECT_EQ(service->currentEvent->goal->progressAtRunStart, 120);

    std::vector<std::tuple<int, int>> raised;
    service->AddTierProgressChangedOnce(EventManager::TierHandler::Create(
        [&](EventDefinition*, int32_t old, int32_t tier) { raised.emplace_back(old, tier); }));
    // 120 stored plus 150 from the run is 270, still short of 300, so nothing is raised.
    service->OnRunProgress(Stats(0.0f, 0, 150));
    EXPECT_EQ(service->currentEvent->goal->shownProgress, 270);
    EXPECT_TRUE(raised.empty());
    // Progress reports give the run's count so far, not an increment: this makes 120 + 200 = 320,
    // not 470, and crosses 300.
    service->OnRunProgress(Stats(0.0f, 0, 200));
    EXPECT_EQ(raised, (std::vector<std::tuple<int, int>>{{1, 2}}));

    // The stored value grows by the finished run only, to 320; the earlier reports left nothing
    // behind that would be counted twice.
    service->RecordRun(profile, Stats(10.0f, 0, 200));
    EXPECT_EQ(RecordOf(1)->value, 320);
    EXPECT_EQ(RecordOf(1)->tierIndex, 2);
}

TEST_F(EventRunTest, EachHigherTierRaisesTheCallbackOnceAndTierZeroNever)
{
    Running(1, ChallengeKind(3), ChallengeMode::BestOfRun);
    ASSERT_TRUE(service->SetCurrentEvent(1));
    RecordOf(1)->SetParticipated(true);
    service->RefreshCurrentEvent();
    EXPECT_EQ(service->liveTier, 0);

    std::vector<std::tuple<int, int>> raised;
    auto* handler = EventManager::TierHandler::Create([&](EventDefinition*, int32_t old, int32_t tier)
                                                      { raised.emplace_back(old, tier); });
    service->AddTierProgressChangedOnce(handler);
    // Adding the same handler again must have no effect, or each raise would be listed twice.
    service->AddTierProgressChangedOnce(handler);
    // 0 and 50 stay in tier 0, 150 reaches tier 1, 160 and the drop to 120 change nothing, 400
    // reaches tier 2, and 500 has no higher tier to reach.
    for (int32_t score : {0, 50, 150, 160, 120, 400, 500})
        service->OnRunProgress(Stats(0.0f, score));
    EXPECT_EQ(raised, (std::vector<std::tuple<int, int>>{{-1, 1}, {1, 2}}));
    // The record's tier has already moved during the run, without RecordRun being called.
    EXPECT_EQ(RecordOf(1)->tierIndex, 2);
    EXPECT_EQ(service->analyticsParameters->get_Item(EventManager::TierThresholdKey())->ToUtf8(), "300");
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent EventTierReached").size(), 2u);

    // The next run starts again from tier 0.
    service->RefreshCurrentEvent();
    // Tier 1 is raised again although the record already holds tier 2.
    service->OnRunProgress(Stats(0.0f, 150));
    EXPECT_EQ(raised.size(), 3u);
    service->RemoveTierProgressChanged(handler);
    service->RefreshCurrentEvent();
    service->OnRunProgress(Stats(0.0f, 150));
    EXPECT_EQ(raised.size(), 3u);
}

TEST_F(EventRunTest, TheStatisticCountedFollowsTheGoalKind)
{
    // Four different values, so that a mixed-up statistic shows.
    RunStats* stats = Stats(99.9f, 11, 22, 33);
    EXPECT_EQ(EventManager::GetStatValue(0, stats), 22);
    EXPECT_EQ(EventManager::GetStatValue(1, stats), 99);
    EXPECT_EQ(EventManager::GetStatValue(3, stats), 11);
    EXPECT_EQ(EventManager::GetStatValue(5, stats), 33);
    for (int32_t kind : {2, 4, 6, -1})
        EXPECT_EQ(EventManager::GetStatValue(kind, stats), 0) << kind;
    // 1e12 does not fit in an int32_t, whose largest value is about 2.1e9; the answer is then 0,
    // not the nearest limit.
    EXPECT_EQ(EventManager::GetStatValue(1, Stats(1e12f)), 0);
}

} // namespace
