// A run of the stand-in scene played for the event service's current event:
// the run start resets the live tier, each running frame lets it follow the
// run (and the HUD's challenge widget with it), and the run's end adds the
// run to the player's record once.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <tuple>
#include <vector>

namespace
{

using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::GameRegistry;
using Quenmoor::ItemRecord;

// The one moment the replaced clock hands out. SetUp sets it again for each test and no test moves
// it, so an event window computed from it stays open however long the test takes.
int64_t s_NowTicks = 0;

// The fixture adds an event service, a ready region manager and a fixed clock to the flow scene.
// All three are reached through static state, so the order in SetUp matters: the base scene first,
// since the region manager is then given that scene's track.
class EventRunHookTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        s_NowTicks = System::DateTime::Make(2026, 3, 1, 12, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
        // Both functions are replaced together. The first returns the fixed ticks and the second
        // answers zero for whatever ticks it is asked about, so the machine's own time plays no
        // part in the event's window.
        System::DateTime::SetClock([] { return s_NowTicks; }, [](int64_t) { return int64_t{0}; });
        Quenmoor::EventTierSchedule::ResetForTests();
        service = zelkor::New<EventManager>();
        // The handle sits beside the raw pointer the tests use, so the fixture itself holds on to
        // the service and does not depend on the registry's reference, which TearDown sets to
        // null.
        keepService = zelkor::Handle<EventManager>(service);
        GameRegistry::eventService = service;
        auto* regions = fakehierarchy::Make("Regions")->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        regions->Ready = true;
        Quenmoor::RegionManager::Instance = regions;
        // The region manager's wake-up forgets the scene's track.
        Quenmoor::RegionManager::trackManager = manager;
        ProvideCharacterPrefabs();
        cataloguetest::SelectItemWithVariant(0);
    }
    // The registry entry, the clock and the tier schedule outlive the fixture object, so they are
    // put back here before the base class takes its scene down.
    void TearDown() override
    {
        GameRegistry::eventService = nullptr;
        System::DateTime::SetClock(nullptr, nullptr);
        Quenmoor::EventTierSchedule::ResetForTests();
        FlowTest::TearDown();
    }

    // A best-run distance event running since an hour ago, tiers 100 and 300.
    EventDefinition* AddRunningEvent(int64_t id)
    {
        auto* event = zelkor::New<EventDefinition>(id);
        event->displayName = System::String::New("Spring Dash");
        const System::DateTime now = System::DateTime::get_UtcNow();
        // One hour back and 47 hours ahead make a 48 hour window with the fixed present inside it,
        // so the event counts as running when SetCurrentEvent is asked for it.
        event->startTime = now.AddSeconds(-3600.0);
        event->announceTime = event->startTime;
        event->endTime = now.AddSeconds(47 * 3600.0);
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        for (int32_t threshold : {100, 300})
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->SetThreshold(threshold);
            // The index is read before the tier is added, so it equals the tier's position in the
            // list: threshold 100 gets 0 and threshold 300 gets 1. The service's live tier counts
            // differently: there 0 means no tier reached and 2 means both.
            tier->SetIndex(timeTier->rewardTiers->get_Count());
            timeTier->rewardTiers->Add(tier);
        }
        event->timeTiers->Add(timeTier);
        event->participationTier->SetThreshold(0);
        event->goal->kind = Quenmoor::ChallengeKind(1);
        event->goal->mode = Quenmoor::ChallengeMode::BestOfRun;
        Quenmoor::EventTierSchedule::Refresh(service, event);
        service->definitions->Add(event);
        return event;
    }
    void RunningFrameAt(float distance, float t)
    {
        // The distance is written before the frame, so the same Update that reads it passes it on
        // to the event service. The tests set the runner's speed to 0 first, which keeps the frame
        // from adding metres of its own.
        game->GetRunStats()->distance = distance;
        FrameAt(t);
    }

    EventManager* service = nullptr;
    zelkor::Handle<EventManager> keepService;
};

TEST_F(EventRunHookTest, TheLiveTierFollowsTheRunAndTheRunIsRecordedOnceAtItsEnd)
{
    AddRunningEvent(7);
    ASSERT_TRUE(service->SetCurrentEvent(7));
    ItemRecord* record = profile->itemRecords->Find(7);
    ASSERT_NE(record, nullptr);
    // The best value so far has to be in the record before BeginRun, because the run start copies
    // it into the goal's progressAtRunStart, expected as 20 below.
    record->value = 20;
    std::vector<std::tuple<int, int>> raised;
    service->AddTierProgressChangedOnce(EventManager::TierHandler::Create(
        [&](EventDefinition*, int32_t old, int32_t tier) { raised.emplace_back(old, tier); }));

    // What an earlier run left is reset when this one begins.
    service->liveTier = 2;
    // BeginRun moves on to the run start only from the title; in another state it would merely
    // leave a request pending.
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_EQ(game->nextState, game->runStartState);
    EXPECT_EQ(service->liveTier, 0);
    EXPECT_EQ(service->currentEvent->goal->progressAtRunStart, 20);

    game->currentState = game->runningState;
    // BeginRun has queued the run start state. Clearing it lets the frames below stay in the
    // running state that was just set by hand.
    game->nextState = nullptr;
    game->runActive = true;
    runner->speed = 0.0f;
    RunningFrameAt(50.0f, 0.0f);
    EXPECT_EQ(service->liveTier, 0);
    RunningFrameAt(150.0f, 0.1f);
    EXPECT_EQ(service->liveTier, 1);
    // 150 lies between the thresholds 100 and 300, so one tier is reached. The record's tier
    // follows during the run, while its run count and value wait for the end.
    EXPECT_EQ(record->tierIndex, 1);
    RunningFrameAt(350.5f, 0.2f);
    EXPECT_EQ(service->liveTier, 2);
    // The shown progress is the whole part of 350.5. The record's distance total, checked after
    // the run, keeps the half metre.
    EXPECT_EQ(service->currentEvent->goal->shownProgress, 350);
    // The handler was attached before BeginRun, so a count of two also shows that the reset of the
    // live tier from 2 to 0 raised nothing.
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(record->runCount, 0);

    game->EndRun(true);
    EXPECT_EQ(record->runCount, 1);
    // Best of run replaces the old value and does not add to it: 20 becomes 350, not 370.
    EXPECT_EQ(record->value, 350);
    EXPECT_FLOAT_EQ(record->distanceTotal, 350.5f);
    EXPECT_TRUE(record->HasParticipated());

    // A run that is not for an event leaves the record alone.
    service->ClearCurrentEvent();
    game->currentState = game->runningState;
    game->runActive = true;
    // 900 is past both thresholds and above the best value, so a run still tied to the event would
    // show up in the record.
    RunningFrameAt(900.0f, 0.3f);
    game->EndRun(true);
    EXPECT_EQ(record->runCount, 1);
    EXPECT_EQ(record->value, 350);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(EventRunHookTest, EachRunningFrameOfAnEventRunRefreshesTheHudsChallengeWidget)
{
    AddRunningEvent(7);
    ASSERT_TRUE(service->SetCurrentEvent(7));
    OrvexEngine::GameObject* root = fakehierarchy::Make("Widget");
    auto* widget = root->AddComponent<Quenmoor::ChallengeProgressWidget>();
    widget->valueLabel = fakehierarchy::Make("Value", root)->AddComponent<Quenmoor::UILabel>();
    // The widget must hang on the HUD before BeginRun, since the run start is what makes it
    // listen.
    hud->regionChallengeWidget = widget;
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_TRUE(widget->IsListening());

    game->currentState = game->runningState;
    game->nextState = nullptr;
    game->runActive = true;
    runner->speed = 0.0f;
    RunningFrameAt(42.5f, 0.0f);
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "42");
    RunningFrameAt(150.0f, 0.1f);
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "150");

    // A plain run leaves the widget alone.
    service->ClearCurrentEvent();
    // The frame runs with a new distance but without a current event, so the label keeps the 150
    // of the last event frame.
    RunningFrameAt(300.0f, 0.2f);
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "150");
}

TEST_F(EventRunHookTest, TheControllerHearsEachTierItsEventRunReachesOnceAndNothingAfterTheRun)
{
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("Sounds")->AddComponent<Quenmoor::GameSoundManager>();
    // Each call reads the journal afresh, so the result is the number of matching sounds since the
    // last Clear, not since the last call.
    const auto tierSounds = [] { return Quenmoor::SoundJournal().With("GameSoundManager.PlaySound 6").size(); };
    AddRunningEvent(7);
    ASSERT_TRUE(service->SetCurrentEvent(7));
    // A run begun twice (its start asked again while pending) hears each tier once.
    for (int begin = 0; begin < 2; ++begin)
    {
        // The first BeginRun has already queued the run start. Being put back in the title makes
        // the second call go the whole way again, which would attach a second listener if the
        // controller did not guard against it.
        game->currentState = game->titleState;
        game->BeginRun();
    }
    game->currentState = game->runningState;
    game->nextState = nullptr;
    game->runActive = true;
    runner->speed = 0.0f;
    // Cleared after the run's start, so that the counts below hold only sounds from the running
    // frames.
    Quenmoor::SoundJournal().Clear();
    RunningFrameAt(50.0f, 0.0f);
    EXPECT_EQ(tierSounds(), 0u);
    RunningFrameAt(150.0f, 0.1f);
    EXPECT_EQ(tierSounds(), 1u);
    RunningFrameAt(350.0f, 0.2f);
    EXPECT_EQ(tierSounds(), 2u);

    // Once the run is over the service's tiers no longer reach the controller.
    game->EndRun(true);
    service->liveTier = 0;
    game->GetRunStats()->distance = 350.0f;
    // With the live tier put back to 0, a distance of 350 takes the service to tier 2 again. The
    // tier change is real, yet the sound count stays at 2, because EndRun has detached the
    // controller.
    service->OnRunProgress(game->GetRunStats());
    EXPECT_EQ(service->liveTier, 2);
    EXPECT_EQ(tierSounds(), 2u);
    Quenmoor::GameSoundManager::instance = nullptr;
}

} // namespace
