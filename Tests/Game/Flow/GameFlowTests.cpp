// The states of play over the runner's stand-in scene: starting a run from
// the title, the guards of a pause, the application pause, the dying
// state's decision, the countdown and the milestones.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Settings/SettingsScreen.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/PacingRecords.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionPacing.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Game/Track/TutorialPacing.h"
#include "Game/Track/ZoneRecord.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <map>

namespace
{

using Quenmoor::QMGameRunner;
using Quenmoor::RunnerState;
using GameState = QMGameRunner::GameState;
using Lines = std::vector<std::string>;

class GameFlowTest : public flowworld::FlowTest
{
protected:
    // Not part of SetUp, because a test of the unready region needs the scene without this
    // manager.
    void MakeRegionReady()
    {
        auto* regions = fakehierarchy::Make("Regions")->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        regions->Ready = true;
        Quenmoor::RegionManager::Instance = regions;
    }
    // The run in its running state, on its first frame.
    void Running()
    {
        // The state is assigned directly, without SetNextState, so no transition is queued and the
        // next frame is already a running one.
        game->currentState = game->runningState;
        game->runActive = true;
    }
};

TEST_F(GameFlowTest, BeginRunOutsideTheTitleOnlyMarksItPendingAndTheTitleStartsItWithoutTheMainMenu)
{
    MakeRegionReady();
    // The intro stands for a state other than the title: the request is remembered in
    // beginRunPending and no transition is queued.
    game->currentState = game->introState;
    game->BeginRun();
    EXPECT_TRUE(game->beginRunPending);
    EXPECT_EQ(game->nextState, nullptr);

    // A value other than 0, so that the check at the end can tell that the run's start put it
    // back.
    game->regionLoadMode = 1;
    game->SetNextState(game->titleState);
    // This single frame enters the title and uses up the pending request, which is why the main
    // menu does not appear in between.
    FrameAt(1.0f);
    EXPECT_EQ(game->nextState, game->runStartState);
    EXPECT_FALSE(game->beginRunPending);
    EXPECT_TRUE(Seen("GameUIManager.ShowMainMenu").empty());
    EXPECT_EQ(Seen("GameUIManager.HideMenus"), Lines{"GameUIManager.HideMenus"});
    EXPECT_EQ(game->regionLoadMode, 0);
}

TEST_F(GameFlowTest, BeginRunWhileTheRegionIsNotReadyKeepsTheTitle)
{
    // The region manager was not made ready here. The request is dropped, not kept: nothing is
    // pending afterwards, so the player has to ask again.
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_EQ(game->nextState, nullptr);
    EXPECT_FALSE(game->beginRunPending);
    EXPECT_TRUE(Seen("GameUIManager.HideMenus").empty());
}

TEST_F(GameFlowTest, BeginRunWithoutARunnerKeepsTheTitle)
{
    // A character whose bundle did not load leaves the level without a runner.
    MakeRegionReady();
    // The region is ready and the state is the title, so the missing runner is the one condition
    // left that can hold the run back.
    game->runner = nullptr;
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_EQ(game->nextState, nullptr);
    EXPECT_FALSE(game->runActive);
    EXPECT_TRUE(Seen("GameUIManager.HideMenus").empty());
}

TEST_F(GameFlowTest, BeginRunClosesAndUnloadsTheMenusGroupOfScreens)
{
    MakeRegionReady();
    Quenmoor::ScreenManagerBase* ui = Quenmoor::GameRegistry::uiManager.Get();
    ui->Initialize();
    const auto load = [ui](const char* name) {
        auto* screen = fakehierarchy::Make(name)->AddComponent<Quenmoor::ManagedScreen>();
        screen->name = System::String::New(name);
        ui->loadedScreens->Add(screen);
        return screen;
    };
    load("Shop");
    Quenmoor::ManagedScreen* kept = load("Settings");
    // Counted after both loads, so the check does not depend on what Initialize itself may have
    // put in the list.
    const int32_t loaded = ui->loadedScreens->Count();
    // The group names one of the two loaded screens. BeginRun must remove Shop and leave Settings,
    // which is in the list but not in the group.
    ui->groupBScreens = Quenmoor::ScreenManagerBase::Names::New(1);
    (*ui->groupBScreens)[0] = System::String::New("Shop");
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_EQ(ui->loadedScreens->Count(), loaded - 1);
    EXPECT_TRUE(ui->loadedScreens->Contains(kept));
}

TEST_F(GameFlowTest, BeginRunLetsTheDataManagerUnloadTheCharactersBesideTheSelectedOne)
{
    MakeRegionReady();
    Quenmoor::GameDataManager* data = Quenmoor::GameDataManager::instance;
    // Both characters need an entry in the save data as well as a catalogue object. Each object
    // also gets a variant, which is what tells a loaded character from a placeholder below.
    for (const char* json : {R"({"recordId":0,"name":"item0"})", R"({"recordId":1,"name":"item1"})"})
        data->saveData->keyedEntries->Add(zelkor::New<Quenmoor::ContentItem>(System::String::New(json)));
    Quenmoor::CatalogueObject* selected = cataloguetest::AddCatalogueObject(0, nullptr);
    selected->variants->Add(zelkor::New<Quenmoor::CatalogueVariant>());
    Quenmoor::CatalogueObject* other = cataloguetest::AddCatalogueObject(1, nullptr);
    other->variants->Add(zelkor::New<Quenmoor::CatalogueVariant>());
    profile->selectedItemId = 0;
    game->currentState = game->titleState;
    game->BeginRun();
    EXPECT_EQ(Quenmoor::GameDataManager::FindCatalogObject(0), selected);
    // The lookup still answers for id 1, but with another object that has no variants. Code that
    // keeps a pointer to an unselected character across a run's start would hold the old one.
    Quenmoor::CatalogueObject* placeholder = Quenmoor::GameDataManager::FindCatalogObject(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder, other) << "the loaded character beside the selected one goes back to its placeholder";
    EXPECT_EQ(placeholder->variants->Count(), 0);
}

TEST_F(GameFlowTest, BeginRunTakesTheMultipliersAndThePreviousBestFromTheProfile)
{
    MakeRegionReady();
    // Owned levels: the score multiplier replaced by 3, the coin multiplier
    // raised from 1 to 2.9 (truncated to 2).
    struct Level
    {
        int32_t id;
        Quenmoor::UpgradeStat stat;
        Quenmoor::BonusMode mode;
        double value;
    };
    // The two modes are checked side by side: Replace discards the starting multiplier, Add builds
    // on it. The ids are both put in the table and marked as owned, since a definition alone gives
    // the player nothing.
    for (const Level& level : {Level{500, Quenmoor::UpgradeStat(5), Quenmoor::BonusMode::Replace, 3.0},
                               Level{501, Quenmoor::UpgradeStat(4), Quenmoor::BonusMode::Add, 1.9}})
    {
        auto* definition = zelkor::New<Quenmoor::UpgradeDefinition>();
        definition->id = level.id;
        definition->stat = level.stat;
        definition->mode = level.mode;
        definition->value = level.value;
        Quenmoor::UpgradeTable::upgrades->Add(definition);
        profile->ownedUpgradeIds->Add(level.id);
    }
    // The total is stored for the selected item, and BeginRun hands it to the run as previousBest.
    profile->GetStatTotals()->AddStat(12, 4200, profile->selectedItemId);
    game->currentState = game->titleState;
    game->BeginRun();
    QMGameRunner::GameStats* stats = game->GetRunStats();
    EXPECT_EQ(stats->scoreMultiplier, 3);
    EXPECT_EQ(stats->coinMultiplier, 2);
    EXPECT_EQ(stats->previousBest, 4200);
    EXPECT_EQ(game->nextState, game->runStartState);
    // The upgrade table is static, so the two definitions would otherwise still be there for the
    // next test.
    Quenmoor::UpgradeTable::ResetForTests();
}

TEST_F(GameFlowTest, BeginRunBringsTheChallengesToTheRunAndCompletedBonusChallengesRaiseTheScoreMultiplier)
{
    MakeRegionReady();
    ASSERT_TRUE(Quenmoor::ChallengeCatalog::LoadFromText(
        ZSTR(R"({"challenges":[{"key":1,"id":"a","kind":"Kind0","mode":"Accumulate","target":50,)"
             R"("rewardType":"ProfileBonus","rewardAmount":3},{"key":2,"id":"b","kind":"Kind1","target":9,)"
             R"("rewardType":"ProfileBonus","rewardAmount":4}]})")));
    // A saved record with progress; the other definition has none yet.
    auto* saved = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("old"));
    // The saved record is matched to its definition by key, not by id: it starts with the id "old"
    // and must end with "a" while its progress of 20 survives.
    saved->key = 1;
    saved->progress = 20;
    profile->challenges->Add(saved);
    // Only key 2 is marked as completed, so its reward of 4 counts and the reward of 3 for key 1
    // does not: 10 + 4 = 14.
    profile->completedMissionIds->Add(2);
    // A slot that ran out yesterday goes at the run's start.
    auto* gone = zelkor::New<Quenmoor::ChallengeSlot>();
    gone->end = System::DateTime::get_Now().AddDays(-1);
    Quenmoor::ChallengeSchedule::GetSlots()->Add(gone);
    game->currentState = game->titleState;
    game->BeginRun();
    // One record was saved and two definitions exist, so the run's start has to create the record
    // for key 2 and append it after the saved one.
    ASSERT_EQ(profile->challenges->Count(), 2);
    EXPECT_EQ(saved->id->ToUtf8(), "a") << "the record takes its definition's fields";
    EXPECT_EQ(saved->progressAtRunStart, 20);
    EXPECT_EQ((*profile->challenges)[1]->key, 2);
    EXPECT_EQ(Quenmoor::ChallengeSchedule::GetSlots()->Count(), 0);
    // 10 and the completed challenge 2's reward.
    EXPECT_EQ(game->GetRunStats()->scoreMultiplier, 14);
    Quenmoor::ChallengeCatalog::ResetForTests();
}

// The run's start checks the streak: more than a day since its last day
// clears the streak challenge's progress; within a day it stays.
TEST_F(GameFlowTest, BeginRunClearsTheStreakChallengeOnlyOnceTheStreakIsBroken)
{
    MakeRegionReady();
    auto* streak = zelkor::New<Quenmoor::ChallengeSlot>();
    streak->type = Quenmoor::ChallengeSlotType::Daily;
    // The slot must still be valid tomorrow, because the run's start also removes slots that have
    // ended and the streak would then vanish for another reason.
    streak->end = System::DateTime::get_Now().AddDays(1);
    streak->challenge->kind = Quenmoor::ChallengeKind::Kind15;
    streak->challenge->progress = 3;
    Quenmoor::ChallengeSchedule::GetSlots()->Add(streak);
    const System::DateTime today = System::DateTime::get_Today();
    // The order matters, since the slot is shared and its progress is not set again: one day ago
    // leaves the 3, and then two days ago clears it to 0.
    for (const int32_t daysAgo : {1, 2})
    {
        profile->lastStreakDate = today.AddDays(-daysAgo);
        game->currentState = game->titleState;
        game->BeginRun();
        EXPECT_EQ(streak->challenge->progress, daysAgo == 1 ? 3 : 0) << daysAgo;
    }
    Quenmoor::ChallengeSchedule::ResetForTests();
}

TEST_F(GameFlowTest, ARunStartsWithTheRegionsPickupWeightOverrides)
{
    MakeRegionReady();
    auto* pickups = fakehierarchy::Make("Pickups")->AddComponent<Quenmoor::PickupPropSpawner>();
    // Awake and Init are called by hand, as nothing in this scene does so for the added spawner,
    // and the overrides need its weights to be in place.
    pickups->Awake();
    pickups->Init();
    auto* settings = zelkor::New<Quenmoor::RunSettings>();
    settings->worldEntries = System::Collections::Generic::List<Quenmoor::RunWorldEntry*>::New();
    for (auto* weight : {zelkor::New<Quenmoor::PickupWeight>(3, 10), zelkor::New<Quenmoor::PickupWeight>(8, 2)})
    {
        auto* entry = zelkor::New<Quenmoor::RunWorldEntry>();
        // The override travels as a dictionary, the form the run settings carry, so the test also
        // covers reading it back into kind and weight.
        entry->data = weight->ToDictionary();
        settings->worldEntries->Add(entry);
    }
    game->currentSettings = settings;
    game->currentState = game->titleState;
    game->BeginRun();
    std::map<int32_t, int32_t> weights;
    for (Quenmoor::PickupWeight* weight : *pickups->Weights)
        weights[weight->Kind] = weight->Weight;
    // Looking up a kind that is not in the map gives 0, so an override that was left out fails
    // here just as a wrong weight does.
    EXPECT_EQ(weights[3], 10);
    EXPECT_EQ(weights[8], 2);
}

TEST_F(GameFlowTest, PauseActsOnlyInAPlayableRunningStateWithTheRunnerUp)
{
    struct Case
    {
        const char* what;
        GameState* QMGameRunner::*state;
        bool runActive;
        bool runEnding;
        bool paused;
        RunnerState runnerState;
        bool pauses;
    };
    // The first row is the one that pauses. Each other row differs from it in a single value, so a
    // failing row points straight at the guard concerned. A new guard should get a row built the
    // same way.
    const Case cases[] = {
        {"running", &QMGameRunner::runningState, true, false, false, RunnerState::Running, true},
        {"no run", &QMGameRunner::runningState, false, false, false, RunnerState::Running, false},
        {"ending", &QMGameRunner::runningState, true, true, false, RunnerState::Running, false},
        {"already paused", &QMGameRunner::runningState, true, false, true, RunnerState::Running, false},
        {"dying", &QMGameRunner::dyingState, true, false, false, RunnerState::Running, false},
        {"countdown", &QMGameRunner::countdownState, true, false, false, RunnerState::Running, false},
        {"runner dead", &QMGameRunner::runningState, true, false, false, RunnerState::Dead, false},
        {"runner falling", &QMGameRunner::runningState, true, false, false, RunnerState::Falling, false},
    };
    for (const Case& each : cases)
    {
        // All inputs are set again for each row, because a pause that succeeds changes the
        // controller's own flags, and the next row must not inherit them.
        game->currentState = game->*each.state;
        game->runActive = each.runActive;
        game->runEnding = each.runEnding;
        game->paused = each.paused;
        runner->state = each.runnerState;
        // Without this, the pause screen of the first row would still be in the journal and count
        // for the rows after it.
        Quenmoor::ClearSeamJournals();
        game->Pause();
        EXPECT_EQ(!Seen("GameUIManager.ShowPauseScreen").empty(), each.pauses) << each.what;
        if (each.pauses)
        {
            EXPECT_TRUE(game->IsPaused()) << each.what;
            EXPECT_EQ(gameworld::TimeScale(), 0.0f);
        }
    }
}

TEST_F(GameFlowTest, TheApplicationPauseActsOnlyOnAPlayableRunInTheRightState)
{
    struct Case
    {
        const char* what;
        GameState* QMGameRunner::*state;
        bool runActive;
        bool paused;
        bool runEnding;
        bool osPaused;
        const char* seen; // what it did, or null
        bool logs;
    };
    // osPaused true means the application goes to the background, false that it comes back. Going
    // away pauses a playable run; coming back matters just in the countdown, where the first tick
    // sounds again. A death with the run still active is logged and not paused.
    const Case cases[] = {
        {"title, no run", &QMGameRunner::titleState, false, false, false, true, nullptr, false},
        {"running, already paused", &QMGameRunner::runningState, true, true, false, true, nullptr, false},
        {"running", &QMGameRunner::runningState, true, false, false, true, "GameUIManager.ShowPauseScreen true", false},
        {"running, run ending", &QMGameRunner::runningState, true, false, true, true, nullptr, false},
        {"dying, run active", &QMGameRunner::dyingState, true, false, false, true, nullptr, true},
        {"back in the countdown", &QMGameRunner::countdownState, true, true, false, false,
         "GameSoundManager.PlayCountdownTick", false},
        {"back while running", &QMGameRunner::runningState, true, true, false, false, nullptr, false},
    };
    // The countdown row is recognised by a sound, so a sound manager has to exist for the tick to
    // reach the journal.
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sounds")->AddComponent<Quenmoor::GameSoundManager>();
    for (const Case& each : cases)
    {
        game->currentState = game->*each.state;
        game->runActive = each.runActive;
        game->paused = each.paused;
        game->runEnding = each.runEnding;
        Quenmoor::ClearSeamJournals();
        LogLines();
        game->OnApplicationPause(each.osPaused);
        // A row that expects nothing looks for the pause screen, the one effect that a wrongly
        // passed guard would have.
        const Lines seen = Seen(each.seen ? each.seen : "GameUIManager.ShowPauseScreen");
        // Compares two conditions: the journal must be empty exactly when the row names no effect.
        EXPECT_EQ(seen.empty(), each.seen == nullptr) << each.what;
        EXPECT_EQ(ErrorLines().size(), each.logs ? 1u : 0u) << each.what;
    }
}

TEST_F(GameFlowTest, TheDyingStateDecidesOnceAfterOnePointTwoFiveSecondsAndOffersAResurrection)
{
    Running();
    runner->state = RunnerState::Dead;
    FrameAt(0.0f); // running sees the runner down
    EXPECT_EQ(game->nextState, game->dyingState);
    FrameAt(0.0f); // enters dying at 0
    // The limit itself does not count: at 1.25 seconds after entering the state nothing is
    // decided, and at 1.26 the run is ending.
    FrameAt(1.25f);
    EXPECT_FALSE(game->IsRunEnding());
    FrameAt(1.26f);
    EXPECT_TRUE(game->IsRunEnding());
    EXPECT_TRUE(game->IsPaused());
    // One more frame past the limit. The single popup line below shows that the decision is not
    // taken again while the offer is open.
    FrameAt(1.5f);
    EXPECT_EQ(Seen("GameUIManager.ShowPopup"), Lines{"GameUIManager.ShowPopup ResurrectionOffer 0"});
    EXPECT_TRUE(Seen("GameUIManager.OpenScreen").empty());
}

TEST_F(GameFlowTest, WithTheResurrectionsUsedUpTheDeathGoesToTheResults)
{
    // This path builds the level again, which spawns the runner and the chaser, so their prefabs
    // and a selected item with a variant must exist beforehand.
    ProvideCharacterPrefabs();
    cataloguetest::SelectItemWithVariant(0);
    auto* settings = zelkor::New<Quenmoor::RunSettings>();
    settings->maxResurrections = 2;
    game->currentSettings = settings;
    // Two used out of two allowed: reaching the maximum is enough to withhold the offer.
    game->GetRunStats()->resurrections = 2;
    game->currentState = game->dyingState;
    // The dying state is set by hand, so its entry time is too. The frame at 2.0 is then past the
    // 1.25 second wait and decides at once.
    game->stateEnteredTime = 0.0f;
    game->runActive = true;
    FrameAt(2.0f);
    EXPECT_EQ(Seen("GameUIManager.OpenScreen"), Lines{"GameUIManager.OpenScreen Results"});
    EXPECT_TRUE(Seen("GameUIManager.ShowPopup").empty());
    // The results are the run's, kept past the level's rebuild.
    EXPECT_EQ(game->GetLastRunStats()->resurrections, 2);
    EXPECT_EQ(game->nextState, game->readyState);
}

TEST_F(GameFlowTest, ATutorialDeathNeverOffersAResurrectionAndRestoresTheCheckpoint)
{
    MakeTutorial();
    // The resurrection puts the runner on a piece ahead, so there has to be one.
    AddPieceAhead();
    game->checkpointStats->score = 40;
    game->GetRunStats()->score = 90;
    game->currentState = game->dyingState;
    game->stateEnteredTime = 0.0f;
    game->runActive = true;
    FrameAt(2.0f);
    EXPECT_TRUE(Seen("GameUIManager.ShowPopup").empty());
    EXPECT_EQ(game->nextState, game->resurrectState);
    // The run falls back from 90 to the 40 of the checkpoint, so points made between the
    // checkpoint and the death are lost.
    EXPECT_EQ(game->GetRunStats()->score, 40);
    FrameAt(2.1f); // the resurrection resumes without a countdown
    EXPECT_EQ(game->nextState, game->runningState);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(GameFlowTest, ARunningFrameStopsCountingTowardsSpecialPiecesWhileATutorialRuns)
{
    // An ordinary pacing goes beneath the tutorial, so that popping the tutorial leaves a pacing
    // that is not one.
    manager->PushPacing(fakehierarchy::Make("pacing")->AddComponent<Quenmoor::PacingController>());
    Running();
    FrameAt(0.0f);
    EXPECT_TRUE(Quenmoor::TrackPiece::GetCountSpecialKinds());
    MakeTutorial();
    // The flag is shared by all pieces and changes in a running frame, not when a pacing is pushed
    // or popped. Hence a frame before each check.
    FrameAt(0.1f);
    EXPECT_FALSE(Quenmoor::TrackPiece::GetCountSpecialKinds());
    manager->PopPacing();
    FrameAt(0.2f);
    EXPECT_TRUE(Quenmoor::TrackPiece::GetCountSpecialKinds());
}

TEST_F(GameFlowTest, ATutorialDeathRebuildsTheMilestonesStretchAndTheRunnerStartsOnIt)
{
    auto* tutorial = fakehierarchy::Make("tutorial")->AddComponent<Quenmoor::TutorialPacing>();
    tutorial->SetZone(1, 3, false);
    auto* milestone = zelkor::New<Quenmoor::TutorialMilestone>();
    // Each piece is entered twice: as a definition in zone 3, the zone given to SetZone, and by
    // its key in the milestone's track. The queue entry carries just the key, so the definition
    // has to be found in the zone.
    for (int32_t id : {41, 42, 43})
    {
        Quenmoor::PieceDefinition* definition = trackworld::MakeDefinition(3, id);
        trackworld::AddVariant(
            definition, "v",
            trackworld::MakePiece("prefab", {{OrvexEngine::Vector3(0, 0, 0), OrvexEngine::Vector3(0, 0, 10)}})
                ->get_gameObject());
        manager->FindZone(3)->Definitions->Add(definition);
        milestone->Track->Add(zelkor::New<Quenmoor::TrackQueueEntry>(definition->Key, nullptr));
    }
    tutorial->Milestones->Add(milestone);
    manager->PushPacing(fakehierarchy::Make("pacing")->AddComponent<Quenmoor::PacingController>());
    manager->PushPacing(tutorial);
    // The rebuild takes the track of the current milestone, here the one just added at index 0.
    tutorial->CurrentMilestone = 0;
    runner->state = RunnerState::Dead;
    game->currentState = game->dyingState;
    game->stateEnteredTime = 0.0f;
    game->runActive = true;
    FrameAt(2.0f);
    // The death counts as one more attempt at the milestone.
    EXPECT_EQ(tutorial->Attempts, 1);
    Quenmoor::TrackPiece* start = manager->GetCurrentPiece();
    ASSERT_NE(start, nullptr);
    // The first entry of the milestone's track becomes the new start, and the runner is moved to
    // it in the same frame as the decision.
    EXPECT_EQ(start->Definition->Key->PieceId, 41);
    EXPECT_EQ(runner->GetCurrentPiece(), start);
    // The track grows ahead of the new start; the runner comes back on it
    // without a countdown.
    lastPiece = start;
    // The new piece is attached to the rebuilt start through lastPiece. Left alone, it would hang
    // on the old scene's piece, where the runner no longer is.
    Quenmoor::TrackPiece* ahead = AddPieceAhead();
    FrameAt(2.1f);
    EXPECT_EQ(runner->GetCurrentPiece(), ahead);
    EXPECT_EQ(game->nextState, game->runningState);
    EXPECT_EQ(runner->GetState(), RunnerState::Running);
}

TEST_F(GameFlowTest, TheCountdownShowsThreeTwoOneZeroAndTicksOnceAtEachSecond)
{
    // The digit changes 0.05 seconds before the full second: 0.9 still shows 3 and 0.95 already
    // shows 2. The same holds at 1.95 and 2.95, and the digit stays 0 from there on.
    const std::pair<float, int32_t> digits[] = {{0.0f, 3},  {0.9f, 3}, {0.95f, 2}, {1.9f, 2},
                                                {1.95f, 1}, {2.9f, 1}, {2.95f, 0}, {3.0f, 0}};
    for (auto [e, digit] : digits)
        EXPECT_EQ(QMGameRunner::CountdownDigit(e), digit) << e;

    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sounds")->AddComponent<Quenmoor::GameSoundManager>();
    game->SetNextState(game->countdownState);
    FrameAt(0.0f); // starts 0.1 s later: one tick at the start
    EXPECT_EQ(Seen("GameSoundManager.PlayCountdownTick").size(), 1u);
    // Counted from the start at 0.1, these frames lie at 0.4, 0.95, 1.1, 1.95 and 2.1 seconds.
    // Together they add two ticks to the first one, although two frames fall close to each full
    // second.
    for (float t : {0.5f, 1.05f, 1.2f, 2.05f, 2.2f})
        FrameAt(t);
    EXPECT_EQ(Seen("GameSoundManager.PlayCountdownTick").size(), 3u);
    EXPECT_EQ(game->nextState, nullptr);
    // 3.05 seconds after the start the countdown is over. The frame before, at 2.1, had queued
    // nothing.
    FrameAt(3.15f);
    EXPECT_EQ(game->nextState, game->runningState);
    // The last call passes -1, which is none of the digits 3 to 0, so the HUD can tell the end of
    // the countdown from the zero.
    EXPECT_EQ(Seen("RunHud.ShowCountdown").back(), "RunHud.ShowCountdown -1");
}

TEST_F(GameFlowTest, AFrameAcrossBothMarksTicksOnlyTheFirstAndComingBackStartsOver)
{
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sounds")->AddComponent<Quenmoor::GameSoundManager>();
    game->SetNextState(game->countdownState);
    FrameAt(0.0f);
    // Drops the tick that sounds at the start, so the counts below begin with the two later ones.
    Quenmoor::ClearSeamJournals();
    // The frame jumps over both later marks at once. One tick sounds per frame, so the second one
    // is not lost but follows at 2.55.
    FrameAt(2.5f);
    EXPECT_EQ(Seen("GameSoundManager.PlayCountdownTick").size(), 1u);
    FrameAt(2.55f);
    EXPECT_EQ(Seen("GameSoundManager.PlayCountdownTick").size(), 2u);

    // Back from the background: from 3 again, both ticks again.
    game->runActive = true;
    // Coming back acts on a run that is active and paused, so both flags are set before the call.
    game->paused = true;
    // The return is not a frame, so FrameAt does not set the clock for it. The countdown starts
    // over from this time, which is why the frame at 2.7 shows 3 again.
    gameworld::SetRealtime(2.6f);
    game->OnApplicationPause(false);
    // The return plays a tick of its own. Clearing after it leaves the two later ticks to be
    // counted.
    Quenmoor::ClearSeamJournals();
    FrameAt(2.7f);
    EXPECT_EQ(Seen("RunHud.ShowCountdown"), Lines{"RunHud.ShowCountdown 3"});
    for (float t : {3.75f, 4.75f})
        FrameAt(t);
    EXPECT_EQ(Seen("GameSoundManager.PlayCountdownTick").size(), 2u);
}

TEST_F(GameFlowTest, MilestonesStepBy250To1250ThenBy500AtMostOneStepAFrame)
{
    // Each row holds the distance, the last milestone and the expected one. 1248 after 1000 stays
    // at 1000, as the next is 1250; 1749 after 1250 stays too, as the step is now 500 and the next
    // is 1750. 5000 from 0 gives just 250, one step.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {249, 0, 0},        {250, 0, 250},      {1000, 750, 1000},  {1248, 1000, 1000}, {1250, 1000, 1250},
        {1749, 1250, 1250}, {1750, 1250, 1750}, {2250, 1750, 2250}, {5000, 0, 250},
    };
    for (auto [d, m, next] : cases)
        EXPECT_EQ(QMGameRunner::NextMilestone(d, m), next) << d << " from " << m;

    Running();
    // 2000 metres is past several milestones, but two frames show two of them, 250 and 500. A long
    // jump is therefore worked off over the following frames.
    game->GetRunStats()->distance = 2000.0f;
    runner->speed = 0.0f;
    FrameAt(0.0f);
    FrameAt(0.1f);
    EXPECT_EQ(Seen("RunHud.ShowMilestone"), (Lines{"RunHud.ShowMilestone 250", "RunHud.ShowMilestone 500"}));
}

TEST_F(GameFlowTest, EachWholeMetreRunScoresOnePointTimesTheMultiplierAndTheFractionCarriesOver)
{
    Running();
    QMGameRunner::GameStats* stats = game->GetRunStats();
    stats->scoreMultiplier = 3;
    runner->speed = 10.0f;
    gameworld::SetDeltaTime(0.25f); // 2.5 m a frame
    Quenmoor::ClearSeamJournals();
    FrameAt(0.25f);
    // 2.5 metres give two whole ones, 2 x 3 = 6 points, and 0.5 is carried. The next frame makes
    // 0.5 + 2.5 = 3 metres, 9 points more, and the carry is back at 0. Rounding each frame by
    // itself would lose a metre here.
    EXPECT_EQ(stats->score, 6);
    EXPECT_FLOAT_EQ(stats->distanceCarry, 0.5f);
    FrameAt(0.5f);
    EXPECT_EQ(stats->score, 15);
    EXPECT_FLOAT_EQ(stats->distanceCarry, 0.0f);
    EXPECT_EQ(Seen("RunHud.SetScore"), (Lines{"RunHud.SetScore 6", "RunHud.SetScore 15"}));

    // A runner that is down runs no metres.
    runner->state = RunnerState::Falling;
    // The speed is still 10, so it is the runner's state that stops the metres: the distance stays
    // at the 5 of the two frames before.
    FrameAt(0.75f);
    EXPECT_EQ(stats->score, 15);
    EXPECT_FLOAT_EQ(stats->distance, 5.0f);
}

TEST_F(GameFlowTest, EachRunningFrameTheRunnerTakesThePacingsSpeedIncreaseUnlessPaused)
{
    auto* pacing = fakehierarchy::Make("pacing")->AddComponent<Quenmoor::RegionPacing>();
    // A single curve point, so that the lookup has just this one to work with.
    pacing->RunnerSpeedCurve =
        System::Array<Quenmoor::SpeedCurvePoint*>::New({zelkor::New<Quenmoor::SpeedCurvePoint>(1.0f, 4.0f)});
    manager->PushPacing(pacing);
    Running();
    runner->speed = 10.0f;
    gameworld::SetDeltaTime(0.25f);
    FrameAt(0.25f);
    EXPECT_FLOAT_EQ(runner->lastAcceleration, 0.4f);
    // The field keeps the last value it was given. Set to 0, it shows whether the paused frame
    // hands the runner an increase.
    runner->lastAcceleration = 0.0f;
    game->paused = true;
    FrameAt(0.5f);
    EXPECT_EQ(runner->lastAcceleration, 0.0f);
}

// The title and a death's offer are where the controller hands the player
// to screens: each is the state it stores for returning, and coming back
// while already there enters nothing again.
TEST_F(GameFlowTest, TheTitleAndADeathsOfferAreTheStatesStoredForReturning)
{
    game->SetNextState(game->titleState);
    FrameAt(1.0f);
    EXPECT_EQ(game->storedState, game->titleState);
    // The stored state is the current one, so nothing is queued and the title's entry does not run
    // a second time.
    game->RestoreStoredState();
    EXPECT_EQ(game->nextState, nullptr);
    // Moved away (a run here), the controller comes back to the title.
    game->currentState = game->countdownState;
    // The countdown does not store itself, so the title is still the state to return to.
    game->RestoreStoredState();
    EXPECT_EQ(game->nextState, game->titleState);

    // The return queued just above would otherwise take the next frame into the title and not into
    // the run.
    game->nextState = nullptr;
    Running();
    runner->state = RunnerState::Dead;
    // The first frame sees the runner down and the second enters the dying state, both at 2.0. The
    // third comes 1.5 seconds later, past the 1.25 second wait, and makes the offer.
    FrameAt(2.0f);
    FrameAt(2.0f);
    FrameAt(3.5f);
    EXPECT_EQ(Seen("GameUIManager.ShowPopup"), Lines{"GameUIManager.ShowPopup ResurrectionOffer 0"});
    EXPECT_EQ(game->storedState, game->dyingState);
}

// The settings' tutorial switch at the title: the level is built again (a
// new runner, the track set up anew for the piece hints) and the controller
// goes back to the title it stored.
TEST_F(GameFlowTest, TheTutorialSwitchBuildsTheLevelAgainAndReturnsToTheTitle)
{
    ProvideCharacterPrefabs();
    cataloguetest::SelectItemWithVariant(0);
    // Built once up front, so that the runner compared below is one the level spawned, like the
    // one that replaces it.
    game->BuildLevel();
    game->SetNextState(game->titleState);
    FrameAt(1.0f);
    ASSERT_EQ(game->currentState, game->titleState);
    ASSERT_NE(game->GetRunner(), nullptr);
    // The id is kept and not the pointer, since the rebuild may destroy this runner and an address
    // can be used again.
    const int32_t before = game->GetRunner()->GetInstanceID();

    Quenmoor::GameRegistry::sessionController =
        fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    OrvexEngine::GameObject* object = fakehierarchy::Make("Tutorial");
    auto* toggle = object->AddComponent<Quenmoor::TutorialToggle>();
    toggle->bar = object->AddComponent<Quenmoor::UIFillBar>();
    toggle->stateSprite = fakehierarchy::Make("State", object)->AddComponent<Quenmoor::UIAtlasSprite>();
    // Start is called by hand, after the bar and the sprite are set, because the toggle needs its
    // parts in place by then.
    toggle->Start();
    Quenmoor::ClearSeamJournals();
    // A player's release of the bar is played in two steps: the new value first, then the release
    // event, whose handler reads what the bar now holds.
    toggle->bar->set_value(0.0f);
    toggle->bar->onReleased->Invoke();

    ASSERT_NE(game->GetRunner(), nullptr);
    EXPECT_NE(game->GetRunner()->GetInstanceID(), before);
    EXPECT_FALSE(Seen("GameUIManager.ResetForLevel").empty());
    EXPECT_EQ(game->nextState, game->titleState);
    // The frame goes into the title again. The journals were cleared after the first entry, so the
    // empty list below means that this return did not open the main menu.
    FrameAt(2.0f);
    EXPECT_EQ(game->currentState, game->titleState);
    EXPECT_TRUE(Seen("GameUIManager.ShowMainMenu").empty());
    // The registry is static and would carry this scene's session controller into the next test.
    Quenmoor::GameRegistry::sessionController = nullptr;
}

} // namespace
