// The game controller over the stand-in scene: its construction, the states
// its wake-up builds, one frame of the state machine, the events, the
// application pause and the set-up and tear-down road through the stand-ins.
#include "Game/Flow/QMGameRunner.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::QMGameRunner;
using GameState = QMGameRunner::GameState;

// Shared by the free listener function and the states' lambdas, which all append to it, so its
// order is the order of calls. It outlives a fixture and is therefore cleared in SetUp and at the
// start of Frame.
std::vector<std::string> g_Heard;

// A free function rather than a lambda, because the listener is later removed through a second
// Bind of the same function, which has to compare equal to the first.
void HearFrame()
{
    g_Heard.push_back("FrameUpdated");
}

// Holds one awakened controller and nothing around it. Tests of the state machine drive it through
// Frame with states made by Named; tests of SetUp and TearDown call ProvideTheLevelsNeighbours
// first, because SetUp throws when the profile or the UI manager is absent.
class QMGameRunnerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_Heard.clear();
        runner = fakehierarchy::Make("Game")->AddComponent<QMGameRunner>();
        runner->Awake();
    }
    // What the frame did: the test states' actions and the frame event.
    std::vector<std::string> Frame()
    {
        g_Heard.clear();
        runner->Update();
        return g_Heard;
    }
    // A state whose actions say their name.
    static GameState* Named(const char* name, bool withExit = true)
    {
        // The handlers keep the pointer and not the text, so name has to outlive the state; string
        // literals do. Without an exit the third handler is null, as it is for some of the
        // controller's own states.
        return zelkor::New<GameState>(
            GameState::EnterHandler::Create([name] { g_Heard.push_back(std::string(name) + " enter"); }),
            GameState::UpdateHandler::Create([name] { g_Heard.push_back(std::string(name) + " update"); }),
            withExit ? GameState::ExitHandler::Create([name] { g_Heard.push_back(std::string(name) + " exit"); })
                     : nullptr);
    }
    // Everything the set-up reads, in place.
    void ProvideTheLevelsNeighbours()
    {
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile->selectedRegionName = ZSTR("north");
        GameObject* services = fakehierarchy::Make("Services");
        Quenmoor::GameRegistry::uiManager = services->AddComponent<Quenmoor::GameUIManager>();
        Quenmoor::GameRegistry::regionManager = services->AddComponent<Quenmoor::RegionManager>();
        Quenmoor::RegionManager::trackManager = services->AddComponent<Quenmoor::TrackManager>();
        Quenmoor::GameSoundManager::instance = services->AddComponent<Quenmoor::GameSoundManager>();
        // 0x104 sets bits 2 and 8 (4 + 256). The same pattern is looked for later in
        // PiecePropSpawner's static mask, which SetUp fills.
        runner->collisionLayers = OrvexEngine::LayerMask(0x104);
        runner->levelPrefabPath = ZSTR("Levels/Decor");
    }

    QMGameRunner* runner = nullptr;
};

TEST_F(QMGameRunnerTest, ANewControllerHoldsItsDefaults)
{
    Quenmoor::RunSettings* settings = runner->defaultSettings;
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->maxResurrections, -1);
    EXPECT_TRUE(settings->showCoinBalance);
    EXPECT_EQ(settings->runnerFactor, 1.0f);
    EXPECT_EQ(settings->runnerIndex, -2);
    EXPECT_TRUE(settings->firstReportEnabled);
    EXPECT_TRUE(settings->secondReportEnabled);
    EXPECT_EQ(settings->worldEntries, nullptr);
    EXPECT_FALSE(settings->extraFlag);
    EXPECT_EQ(settings->extraValue, 2.0f);
    EXPECT_EQ(settings->extraFactor, 0.00025f);
    EXPECT_EQ(runner->runStartDelay, 3.75f);
    EXPECT_EQ(runner->regionIndex, -1);
    EXPECT_EQ(runner->GetRunnerTuningValue(), 7.5f);
    const OrvexEngine::Vector3 offset = runner->GetHudAnchorOffset();
    EXPECT_EQ(offset.x, -319.3f);
    EXPECT_EQ(offset.y, 100.0f);
    EXPECT_EQ(offset.z, 30.0f);
    EXPECT_EQ(QMGameRunner::GetRunnerBaseValue(), -25.0f);
    EXPECT_EQ(runner->regionLoadMode, 1);
    EXPECT_EQ(runner->levelOptions->regionLoadMode, 1);
    EXPECT_NE(runner->GetLastRunStats(), nullptr);
    EXPECT_EQ(runner->pendingRunnerActions->Length(), 3);
    EXPECT_EQ(runner->spawnPoints->get_Capacity(), 6);
    EXPECT_TRUE(runner->playIntro);
    EXPECT_EQ(runner->selectedRegionName->ToUtf8(), "");
    EXPECT_EQ(runner->GetCurrentSettings(), settings);
}

TEST_F(QMGameRunnerTest, TheTintFadeRateIsAClassWideTwentyThatTestsPutBack)
{
    EXPECT_EQ(QMGameRunner::tintFadeRate, 20.0f);
    QMGameRunner::tintFadeRate = 3.0f;
    // The rate is static, so a changed value would follow into other tests unless it is put back.
    QMGameRunner::ResetForTests();
    EXPECT_EQ(QMGameRunner::tintFadeRate, 20.0f);
}

TEST_F(QMGameRunnerTest, WakeUpBuildsTheEightStatesAndEntersNone)
{
    // Awake makes the states and requests none; the first Update that finds a nextState does the
    // entering. Until then currentState stays null and an Update merely raises the frame event.
    EXPECT_EQ(runner->currentState, nullptr);
    EXPECT_EQ(runner->nextState, nullptr);
    GameState* states[] = {runner->readyState,   runner->introState, runner->titleState,     runner->runStartState,
                           runner->runningState, runner->dyingState, runner->countdownState, runner->resurrectState};
    for (GameState* each : states)
    {
        ASSERT_NE(each, nullptr);
        EXPECT_NE(each->enter, nullptr);
    }
    // The title only enters; the resurrection has no exit.
    EXPECT_EQ(runner->titleState->update, nullptr);
    EXPECT_EQ(runner->titleState->exit, nullptr);
    EXPECT_EQ(runner->resurrectState->exit, nullptr);
    // The dying state's exit clears the run's decision.
    runner->runEnding = true;
    // The exit handler is invoked directly, without the state having been entered, so it is shown
    // to clear runEnding by itself.
    runner->dyingState->exit->Invoke();
    EXPECT_FALSE(runner->IsRunEnding());
}

TEST_F(QMGameRunnerTest, AFrameExitsSwitchesStampsEntersUpdatesAndThenRaisesFrameUpdated)
{
    runner->AddFrameUpdatedListener(QMGameRunner::FrameUpdatedHandler::Bind(&HearFrame));
    using Seen = std::vector<std::string>;
    EXPECT_EQ(Frame(), Seen({"FrameUpdated"})); // before the first state
    // Time 4.5 is stamped as the state is entered. The next frame, at 6, leaves the stamp alone
    // since nothing is switched; the change to b then stamps 6. Time spent in a state is thus the
    // present time minus the stamp.
    gameworld::SetTime(4.5f);
    GameState* first = Named("a");
    runner->SetNextState(first);
    EXPECT_EQ(Frame(), Seen({"a enter", "a update", "FrameUpdated"}));
    EXPECT_EQ(runner->currentState, first);
    EXPECT_EQ(runner->nextState, nullptr);
    EXPECT_EQ(runner->stateEnteredTime, 4.5f);
    gameworld::SetTime(6.0f);
    EXPECT_EQ(Frame(), Seen({"a update", "FrameUpdated"}));
    EXPECT_EQ(runner->stateEnteredTime, 4.5f);
    runner->SetNextState(Named("b"));
    // One frame does the whole change: the old state's exit, the new one's enter and its first
    // update. The old state gets no update in that frame, and the event comes last, after the
    // state has acted.
    EXPECT_EQ(Frame(), Seen({"a exit", "b enter", "b update", "FrameUpdated"}));
    EXPECT_EQ(runner->stateEnteredTime, 6.0f);
    runner->RemoveFrameUpdatedListener(QMGameRunner::FrameUpdatedHandler::Bind(&HearFrame));
    EXPECT_EQ(Frame(), Seen({"b update"}));
}

TEST_F(QMGameRunnerTest, OfTwoRequestsInOneFrameOnlyTheLastIsEntered)
{
    GameState* last = Named("last");
    runner->SetNextState(Named("first"));
    runner->SetNextState(last);
    // A request replaces the one before it and no queue is kept: "first" gets neither enter nor
    // exit. FrameUpdated is absent because this test adds no listener.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"last enter", "last update"}));
    EXPECT_EQ(runner->currentState, last);
    // The resurrection's request is the resurrection state.
    runner->RequestResurrectState();
    EXPECT_EQ(runner->nextState, runner->resurrectState);
}

TEST_F(QMGameRunnerTest, AStateWhoseEnterAsksForAnotherStillUpdatesOnceAndLeavesNextFrame)
{
    QMGameRunner* self = runner;
    GameState* after = Named("after", false);
    // The request is made from inside enter. It survives because nextState is emptied before enter
    // is called; emptied afterwards, the request would be lost and hop would stay current. The
    // frame still goes on to hop's own update, and the null exit is passed over on the next.
    auto* hop =
        zelkor::New<GameState>(GameState::EnterHandler::Create([self, after] { self->SetNextState(after); }),
                               GameState::UpdateHandler::Create([] { g_Heard.push_back("hop update"); }), nullptr);
    runner->SetNextState(hop);
    EXPECT_EQ(Frame(), std::vector<std::string>{"hop update"});
    EXPECT_EQ(runner->currentState, hop);
    EXPECT_EQ(runner->nextState, after);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"after enter", "after update"}));
}

TEST_F(QMGameRunnerTest, ThePacingValueRunsFromFiveToTenOverAClampedT)
{
    // The value is 5 + 5 * t with t held to 0..1: 0.5 gives 7.5, -1 counts as 0 and gives 5, 2
    // counts as 1 and gives 10.
    const std::pair<float, float> cases[] = {{-1.0f, 5.0f}, {0.0f, 5.0f}, {0.5f, 7.5f}, {1.0f, 10.0f}, {2.0f, 10.0f}};
    for (auto [t, expected] : cases)
        EXPECT_EQ(runner->LerpPacingValue(t), expected) << t;
}

TEST_F(QMGameRunnerTest, EventsRaiseTheirListenersAndNothingWithoutThem)
{
    EXPECT_NO_THROW(runner->RunEnded.Raise());
    auto* heard = QMGameRunner::RunEndedHandler::Create([] { g_Heard.push_back("ended"); });
    runner->add_RunEnded(heard);
    runner->RunEnded.Raise();
    // Removal is by the handler object kept in heard; the raise that follows finds no listener and
    // must pass quietly, which leaves a single "ended".
    runner->remove_RunEnded(heard);
    runner->RunEnded.Raise();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"ended"});

    g_Heard.clear();
    auto* paused = QMGameRunner::PausedHandler::Create([] { g_Heard.push_back("paused"); });
    auto* resumed = QMGameRunner::ResumedHandler::Create([] { g_Heard.push_back("resumed"); });
    runner->AddPauseListeners(paused, resumed);
    runner->Paused.Raise();
    runner->Resumed.Raise();
    runner->RemovePauseListeners(paused, resumed);
    runner->Paused.Raise();
    auto* resurrected = QMGameRunner::ResurrectedHandler::Create([] { g_Heard.push_back("resurrected"); });
    runner->AddResurrectedListener(resurrected);
    runner->Resurrected.Raise();
    runner->RemoveResurrectedListener(resurrected);
    runner->Resurrected.Raise();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"paused", "resumed", "resurrected"}));
}

TEST_F(QMGameRunnerTest, SetUpRegistersItselfAndWiresItsNeighbours)
{
    ProvideTheLevelsNeighbours();
    GameObject* menu = fakehierarchy::Make("Menu");
    runner->menuScenePrefab = menu;
    runner->SetUp();
    EXPECT_EQ(Quenmoor::QMGameRunner::Current().Get(), runner);
    EXPECT_EQ(runner->selectedRegionName->ToUtf8(), "north");
    ASSERT_TRUE(runner->GetSwipeInput());
    EXPECT_EQ(runner->GetSwipeInput(), zelkor::As<Quenmoor::TouchInput>(runner->mainComponent.Get()));
    EXPECT_EQ(runner->trackManager.Get(), Quenmoor::RegionManager::GetTrackManager());
    ASSERT_TRUE(runner->menuSceneInstance);
    // The instance is made inactive under the controller's own object. Parents are compared by
    // instance id, as that is what the scene's node stores.
    EXPECT_FALSE(fakehierarchy::NodeOf(runner->menuSceneInstance.Get()).activeSelf);
    EXPECT_EQ(fakehierarchy::NodeOf(runner->menuSceneInstance.Get()).parent, runner->get_gameObject()->m_InstanceID);
    Quenmoor::RegionManager* regions = Quenmoor::RegionManager::Registered().Get();
    EXPECT_TRUE(regions->DownloadRequired && regions->LoadProgress && regions->RegionLoaded && regions->BundleFailed);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(),
              (std::vector<std::string>{"GameUIManager.SetUpWithScene", "GameUIManager.Refresh",
                                        "GameUIManager.RefreshCurrencyDisplays"}));
    EXPECT_EQ(Quenmoor::PiecePropSpawner::collisionLayers, 0x104);

    // The track manager hears the run start; the sound manager the pause.
    runner->trackManager->KeepBehindDistance = 30.0f;
    runner->RunStarted.Raise();
    runner->Paused.Raise();
    runner->Resumed.Raise();
    Quenmoor::RegionManager::Registered()->DownloadRequired.Raise(true);
    // Set to 30 before the run started and 10 after it: the change shows that the track manager's
    // listener was reached through RunStarted.
    EXPECT_EQ(runner->trackManager->GetKeepBehindDistance(), 10.0f);
    EXPECT_TRUE(Quenmoor::SoundJournal().Contains("GameSoundManager.OnRunPaused"));
    EXPECT_TRUE(Quenmoor::SoundJournal().Contains("GameSoundManager.OnRunResumed"));
    // A region whose content must come first tears the level down.
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains("GameUIManager.ResetForLevel"));
    EXPECT_FALSE(runner->IsTutorialSection()); // no pacing controller yet
}

TEST_F(QMGameRunnerTest, TearDownUndoesTheWiringAndEndsWithTheBaseTearDown)
{
    ProvideTheLevelsNeighbours();
    runner->SetUp();
    // A state is entered first, so that the null currentState checked after TearDown is a change
    // and not the starting value.
    runner->SetNextState(runner->readyState);
    runner->Update();
    Quenmoor::ClearSeamJournals();
    runner->TearDown();
    // The level's tear-down runs between the UI manager's and the base's.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(),
              (std::vector<std::string>{"GameUIManager.TearDown", "GameUIManager.ResetForLevel",
                                        "GameUIManager.Refresh", "GameUIManager.RefreshCurrencyDisplays"}));
    EXPECT_EQ(runner->currentState, nullptr);
    Quenmoor::RegionManager* regions = Quenmoor::RegionManager::Registered().Get();
    EXPECT_FALSE(regions->DownloadRequired || regions->LoadProgress || regions->RegionLoaded || regions->BundleFailed);
    EXPECT_FALSE(runner->trackManager);
    EXPECT_FALSE(runner->GetSwipeInput());
    EXPECT_EQ(runner->playerSlots, nullptr);

    Quenmoor::ClearSeamJournals();
    // The controller has let go of its track manager, so the distance is set through the region
    // manager. Staying at 30 after RunStarted, where a wired level goes to 10, shows the listener
    // is gone; the empty journal shows the same for DownloadRequired.
    Quenmoor::RegionManager::GetTrackManager()->KeepBehindDistance = 30.0f;
    runner->RunStarted.Raise();
    Quenmoor::RegionManager::Registered()->DownloadRequired.Raise(true);
    EXPECT_EQ(Quenmoor::RegionManager::GetTrackManager()->GetKeepBehindDistance(), 30.0f);
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Entries().empty());
}

TEST_F(QMGameRunnerTest, SetUpWithoutAProfileOrAUIManagerFailsAsANullReference)
{
    ProvideTheLevelsNeighbours();
    Quenmoor::GameDataManager::localProfile = nullptr;
    EXPECT_THROW(runner->SetUp(), zelkor::Thrown<System::NullReferenceException>);
    // Puts the profile back by providing everything anew, so that the UI manager is the one thing
    // absent in the second half. A new controller is used because the first one's SetUp broke off
    // partway.
    ProvideTheLevelsNeighbours();
    Quenmoor::GameRegistry::uiManager = nullptr;
    QMGameRunner* other = fakehierarchy::Make("Other")->AddComponent<QMGameRunner>();
    other->Awake();
    EXPECT_THROW(other->SetUp(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(QMGameRunnerTest, ScriptsSeeTheRunRecordAndTheStateNestedInTheController)
{
    // The data registers the record; the controller's registration nests it.
    for (auto [klass, name] : {std::pair{zelkor::ClassOf<Quenmoor::GameStats>(), "QMGameRunner+GameStats"},
                               std::pair{zelkor::ClassOf<QMGameRunner::GameState>(), "QMGameRunner+GameState"}})
    {
        // The class is finalised before its full name and nesting are read. GameStats is named
        // outside the controller in C++, yet scripts see it as nested, so both pairs expect the
        // controller as the enclosing class.
        zelkor::detail::FinalizeClass(klass);
        EXPECT_EQ(klass->m_FullName, name);
        EXPECT_EQ(klass->m_Nesting, zelkor::ClassOf<QMGameRunner>());
    }
}

TEST_F(QMGameRunnerTest, TheSmallAccessorsReadAndWriteTheirFields)
{
    EXPECT_FALSE(runner->IsPaused());
    runner->IncrementPauseRequests();
    runner->IncrementPauseRequests();
    EXPECT_EQ(runner->GetPauseRequests(), 2);
    runner->runActive = true;
    EXPECT_TRUE(runner->IsRunPlayable());
    runner->runEnding = true;
    // Playable means active and not ending: runActive is still true here, and runEnding alone
    // turns the answer.
    EXPECT_FALSE(runner->IsRunPlayable());
    runner->SetDoubleResurrectionCost();
    runner->SetResurrectionUsed();
    EXPECT_TRUE(runner->doubleResurrectionCost);
    EXPECT_TRUE(runner->resurrectionUsed);
    EXPECT_EQ(runner->GetRunTime(), 0.0f);
    EXPECT_EQ(runner->GetRunner(), nullptr);
    // Before SetUp this throws for want of a track manager; after it, with a track manager but no
    // pacing, the same call answers false.
    EXPECT_THROW(runner->IsTutorialSection(), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
