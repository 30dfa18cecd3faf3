// The session controller over the stand-in scene: its start-up, the save
// rhythm (requests, dirty marks, deferred saves, runs in progress, a busy or
// missing data manager), a save cancelled by a pause, the settings setters
// and the session configuration's records.
#include "Game/Settings/Session/SessionController.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/StartupTrace.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Screens/RevealClock.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Tests/Game/Settings/Session/SessionWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/Cloud/CloudStore.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Quenmoor::DataManagerJournal;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::SessionConfig;
using Quenmoor::SessionController;
using System::String;

// The fixture registers the session itself, so most tests can drive Update, the pause and the
// setters without running Start. Time passes only by calling Update or stepping the routines.
class SessionControllerTest : public sessionworld::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = fakehierarchy::Make("Session")->AddComponent<SessionController>();
        // The registry's static save requests reach the session through this slot.
        GameRegistry::sessionController = session;
        GameDataManager::instance = zelkor::New<GameDataManager>();
        // The data manager here is a plain object on no scene object. The two tests that follow a
        // save routine frame by frame replace it with a component, and must then change both this
        // pointer and the static instance.
        manager = GameDataManager::instance;
        controller = MakeGameController();
        // The scene's remote configuration, its first refresh not in yet.
        Quenmoor::RemoteConfig::instance = fakehierarchy::Make("Config")->AddComponent<Quenmoor::RemoteConfig>();
    }
    void TearDown() override
    {
        Quenmoor::RemoteConfig::ResetForTests();
        SessionTest::TearDown();
    }
    // The data manager's save calls since the last look.
    std::vector<std::string> Saves()
    {
        // Returns the save calls in order and empties the whole journal, so each call sees only
        // what came since the last one. The "finished" line is left out because it marks an end,
        // not a call. "GameDataManager.SaveAsync true" becomes "SaveAsync true", cut after the
        // dot.
        std::vector<std::string> saves;
        for (const std::string& entry : DataManagerJournal().Entries())
            if (entry.rfind("GameDataManager.Save", 0) == 0 && entry != "GameDataManager.SaveAsync finished")
                saves.push_back(entry.substr(entry.find('.') + 1));
        DataManagerJournal().Clear();
        return saves;
    }

    SessionController* session = nullptr;
    // Kept beside the static instance so that a test can set the instance to null and put the same
    // manager back.
    GameDataManager* manager = nullptr;
    Quenmoor::QMGameRunner* controller = nullptr;
};

// A request is a state and not a queue: the second one overwrites the flag of the first, and the
// update that starts the save clears it, which leaves the second update nothing to do.
TEST_F(SessionControllerTest, TwoRequestsInOneFrameGiveOneAsynchronousSaveWithTheLastFlag)
{
    session->RequestSave(false);
    session->RequestSave(true);
    session->Update();
    session->Update();

    EXPECT_EQ(Saves(), (std::vector<std::string>{"SaveAsync true"}));
}

TEST_F(SessionControllerTest, ADirtyMarkAndARequestOfOneFrameSaveBothInThatOrder)
{
    session->MarkDirty();
    session->RequestSave(false);
    session->Update();

    // The dirty mark is written by the direct save and the request by the asynchronous one.
    // Neither replaces the other, and the direct save goes first.
    EXPECT_EQ(Saves(), (std::vector<std::string>{"Save", "SaveAsync false"}));
    EXPECT_FALSE(session->savePending);
}

TEST_F(SessionControllerTest, ADirtyMarkInARunWaitsUntilTheRunEndsOrSavingIsSafe)
{
    // The run ends, or the controller reaches its end-of-run step (past the
    // dying wait) with the run still active, which makes saving safe.
    for (int way : {0, 1})
    {
        // Both flags are set again at the start of each way, since the previous pass changed one
        // of them.
        controller->runActive = true;
        controller->runEnding = false;
        session->MarkDirty();
        session->RequestSave(true);
        session->Update();
        // The second update shows that waiting does not use up the mark or the request.
        session->Update();
        EXPECT_TRUE(Saves().empty());

        if (way == 0)
            controller->runActive = false;
        else
            controller->runEnding = true;
        session->Update();
        // Both were held back during the run and come out in a single update, in the same order as
        // outside a run.
        EXPECT_EQ(Saves(), (std::vector<std::string>{"Save", "SaveAsync true"})) << way;
    }
    controller->runEnding = false;
}

// Two kinds of waiting are tested: with a save already running the request stays until that save
// is over, and without a data manager the dirty mark and the request both stay.
TEST_F(SessionControllerTest, ABusyDataManagerMakesTheRequestWaitAndAMissingOneKeepsEverything)
{
    manager->isSaveRunning = true;
    session->RequestSave(true);
    session->Update();
    EXPECT_TRUE(Saves().empty());
    manager->isSaveRunning = false;
    session->Update();
    EXPECT_EQ(Saves(), (std::vector<std::string>{"SaveAsync true"}));

    GameDataManager::instance = nullptr;
    session->MarkDirty();
    session->RequestSave(false);
    // Several frames pass so that anything lost in a later update would show, not only in the
    // first.
    for (int frame = 0; frame < 3; ++frame)
        session->Update();
    EXPECT_TRUE(session->savePending);
    // The state without the flag, because the request was made with false. The save after the
    // manager's return must still carry that false.
    EXPECT_EQ(session->saveRequest, SessionController::kSaveRequested);

    GameDataManager::instance = manager;
    session->Update();
    EXPECT_EQ(Saves(), (std::vector<std::string>{"Save", "SaveAsync false"}));
}

TEST_F(SessionControllerTest, WithoutAGameControllerNothingIsSaved)
{
    GameRegistry::gameController = nullptr;
    session->MarkDirty();
    session->Update();

    EXPECT_TRUE(Saves().empty());
    // The mark is kept, so the save can still happen once a controller exists.
    EXPECT_TRUE(session->savePending);
}

TEST_F(SessionControllerTest, DeferredSavesArePromotedOnRequestAndWrittenAtOnceOnPauseOrQuit)
{
    // Promoting with nothing deferred must not create a save out of nothing.
    session->PromoteDeferredSave();
    EXPECT_FALSE(session->savePending);
    EXPECT_FALSE(session->saveDeferred);

    GameRegistry::RequestDeferredSaveStatic();
    // Promotion moves the mark from deferred to pending. It writes nothing itself; the save is
    // left to a later update.
    GameRegistry::PromoteDeferredSaveStatic();
    EXPECT_TRUE(session->savePending);
    EXPECT_FALSE(session->saveDeferred);

    // In a run too, and a resume does nothing.
    controller->runActive = true;
    // No update has run since the promotion, so the pending mark is taken away by hand. The save
    // seen below can then only come from the deferred one.
    session->savePending = false;
    session->RequestDeferredSave();
    session->OnApplicationPause(false);
    EXPECT_TRUE(Saves().empty());
    session->OnApplicationPause(true);
    // The pause writes directly although a run is active, where an update would have waited. The
    // application may not get another frame after a pause.
    EXPECT_EQ(Saves(), (std::vector<std::string>{"Save"}));
    EXPECT_FALSE(session->saveDeferred);

    session->RequestDeferredSave();
    session->OnApplicationQuit();
    // The first quit used up the deferred mark, so the second finds nothing to write.
    session->OnApplicationQuit();
    EXPECT_EQ(Saves(), (std::vector<std::string>{"Save"}));
}

// A save in progress when the game goes to the background is stopped, and its request returns to
// the session with the flag it had. The next update after the resume starts it again from the
// beginning.
TEST_F(SessionControllerTest, PausingOnTheTitleStopsARunningSaveRoutineAndKeepsTheRequest)
{
    cloudstore::control::Reset();
    Dravik::CloudKeyValueStoreBase::ResetForTests();
    auto* registry = fakehierarchy::Make("Registry")->AddComponent<GameRegistry>();
    manager = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
    GameDataManager::instance = manager;
    // With the save file marked as loaded, the resume starts no cloud reconciliation of its own.
    // The save seen afterwards is then the session's repeated request.
    manager->saveFileLoaded = true;

    session->RequestSave(true);
    session->Update();
    ASSERT_TRUE(manager->IsSaving());

    registry->OnApplicationPause(true);
    EXPECT_FALSE(manager->IsSaving());
    EXPECT_FALSE(manager->IsCloudMerged());
    // The request is back in the state that stands for true, so the flag is not lost with the
    // stopped routine.
    EXPECT_EQ(session->saveRequest, SessionController::kSaveRequestedWithFlag);
    // Four frames pass to show that the stopped routine does not carry on by itself.
    for (int frame = 0; frame < 4; ++frame)
        routinestepper::Step(1.0f / 60.0f);
    EXPECT_FALSE(manager->IsSaving());

    registry->OnApplicationPause(false);
    session->Update();
    EXPECT_TRUE(manager->IsSaving());
    // The limit of 12 frames makes a save that never ends fail the check below instead of hanging
    // the test.
    for (int frame = 0; frame < 12 && manager->IsSaving(); ++frame)
        routinestepper::Step(1.0f / 60.0f);
    EXPECT_FALSE(manager->IsSaving());
    // The cloud held nothing: the local save went up.
    EXPECT_TRUE(cloudstore::control::RemoteValue("save").has_value());
    // The repeated save still carried the true of the first request.
    EXPECT_TRUE(manager->LastSaveFlag());
    cloudstore::control::Reset();
}

TEST_F(SessionControllerTest, PausingInARunLeavesARunningSaveAlone)
{
    Dravik::CloudKeyValueStoreBase::ResetForTests();
    auto* registry = fakehierarchy::Make("Registry")->AddComponent<GameRegistry>();
    manager = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
    GameDataManager::instance = manager;
    session->RequestSave(false);
    session->Update();
    ASSERT_TRUE(manager->IsSaving());
    // The run starts only after the save is under way, because a request made during a run would
    // have waited and there would be no routine to watch.
    controller->runActive = true;

    registry->OnApplicationPause(true);
    EXPECT_TRUE(manager->IsSaving());
}

// In the first three cases -1 stands for no saved level, and generations 12, 3 and 500 give levels
// 1, 0 and 3. A saved 1 is kept although generation 3 alone would give 0, and a saved 7 comes down
// to 3.
TEST_F(SessionControllerTest, TheStartChoosesTheQualityAndStoresTheChosenLevel)
{
    // No saved level: the device's generation decides, and that level is
    // saved from then on.
    const struct
    {
        int32_t saved;
        int32_t generation;
        int32_t stored;
    } cases[] = {{-1, 12, 1}, {-1, 3, 0}, {-1, 500, 3}, {1, 3, 1}, {7, 3, 3}};
    for (const auto& c : cases)
    {
        manager->saveData->qualityLevel = c.saved;
        fakescene::Get().generation = c.generation;
        // The same session is started once per case, so each start must read the saved level and
        // the generation afresh.
        session->Start();
        EXPECT_EQ(manager->saveData->qualityLevel, c.stored) << c.saved << " " << c.generation;
        EXPECT_EQ(Quenmoor::DeviceSettings::GetLevel(), c.stored);
    }
}

TEST_F(SessionControllerTest, TheStartRegistersTheSessionAndLoadsOnlyEmptyCatalogues)
{
    // The fixture has already filled this slot, so it is emptied to show that Start registers the
    // session by itself.
    GameRegistry::sessionController = nullptr;
    ASSERT_TRUE(Quenmoor::ChallengeCatalog::LoadFromText(ZSTR("{\"challenges\":[{\"key\":4}]}")));
    // The pointer is kept to show that a catalogue with content is left alone: a reload would
    // leave another list in its place.
    auto* loaded = Quenmoor::ChallengeCatalog::definitions;

    session->Start();

    EXPECT_EQ(GameRegistry::sessionController.Get(), session);
    EXPECT_EQ(Quenmoor::ChallengeCatalog::definitions, loaded);
    EXPECT_TRUE(DataManagerJournal().Contains("GameDataManager.LoadDataList"));
    EXPECT_TRUE(DataManagerJournal().Contains("GameDataManager.PostLoadStep"));
    EXPECT_TRUE(DataManagerJournal().Contains("GameAnalytics.LogEvent SessionStart"));
    EXPECT_TRUE(DataManagerJournal().Contains("GameAnalytics.LogEvent DailyLaunch"));
    // The daily launch is recorded in the save as well as sent as an event.
    EXPECT_EQ(manager->saveData->launchDates->get_Count(), 1);
    ASSERT_NE(Dravik::LocalNotifications::allowedKinds, nullptr);
    EXPECT_EQ(Dravik::LocalNotifications::allowedKinds->Count(), 2);
    EXPECT_EQ(session->prefab.Get(), nullptr);
    // The data manager's start-up ran: a first launch, with no save file.
    EXPECT_TRUE(manager->isInitialized);
    ASSERT_NE(GameDataManager::GetLocalProfile(), nullptr);
    // The configuration text is missing here, and the save: an error line
    // each, defaults kept.
    EXPECT_EQ(ErrorLines().size(), 2u);
    EXPECT_EQ(SessionController::config->entries->Count(), 0);
}

TEST_F(SessionControllerTest, TheStartReadsTheConfigurationTextWhenNoStaticConstructorRan)
{
    // A scene never runs the class's static constructor: the shipped start
    // used to fail on the missing configuration object.
    const std::string text =
        R"({"textA":{"first":"a"},"textB":{"first":"b"},"textC":{"first":"c"},)"
        R"("textD":{"first":"d"},"entries":[{"id":3,"textA":{"first":"e"},"textB":{"first":"f"}}]})";
    // The path comes from the class, so the text is found wherever the session looks for it.
    fakehierarchy::AddResource(SessionController::ConfigPath()->ToUtf8().c_str(),
                               fakehierarchy::MakeTextAsset(std::vector<uint8_t>(text.begin(), text.end())));
    SessionController::config = nullptr;
    session->Start();
    ASSERT_NE(SessionController::config, nullptr);
    EXPECT_EQ(SessionController::config->textD->ToUtf8(), "d");
    EXPECT_EQ(SessionController::config->entries->Count(), 1);
    // The start without a configuration text logs two errors; here the text is found, and one
    // remains.
    EXPECT_EQ(ErrorLines().size(), 1u); // the first launch's missing save
}

// The start only begins to wait, and the first completed refresh sets off the data manager's
// start-up and then the required content. The startup trace is used because it records the order
// of steps across these classes.
TEST_F(SessionControllerTest, TheStartWaitsForTheRemoteConfigurationThenInitialisesTheDataOnce)
{
    Quenmoor::StartupTrace::Clear();
    Quenmoor::StartupTrace::SetOn(true);
    // Advertising's delayed set-up tick goes to the test clock.
    revealclock::Reset();
    // Created only when missing, since an earlier test may have left an instance behind.
    if (!Quenmoor::RequiredContent::Instance)
        Quenmoor::RequiredContent::Create();
    session->Start();
    // A copy of the trace as it stands after Start. Its length is used below to separate the lines
    // that the refresh added.
    const std::vector<std::string> started = Quenmoor::StartupTrace::Lines();
    EXPECT_NE(std::find(started.begin(), started.end(), "SessionController.WaitForRemoteConfig"), started.end());
    EXPECT_EQ(std::find(started.begin(), started.end(), "GameDataManager.Initialize"), started.end());

    // The configuration's refresh completes (twice: a screen's later refresh).
    Quenmoor::RemoteConfig::RaiseCompleted();
    Quenmoor::RemoteConfig::RaiseCompleted();
    // Only the lines after the start's are kept. Steps that had already happened while waiting
    // cannot then pass for results of the refresh.
    std::vector<std::string> tail(Quenmoor::StartupTrace::Lines().begin() + static_cast<long>(started.size()),
                                  Quenmoor::StartupTrace::Lines().end());
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(tail.front(), "RemoteConfig.RefreshCompleted");
    // Two refreshes were raised and each step appears once, so the wait must end with the first of
    // them.
    EXPECT_EQ(std::count(tail.begin(), tail.end(), "GameDataManager.Initialize"), 1);
    EXPECT_EQ(std::count(tail.begin(), tail.end(), "RequiredContent.DownloadMissing"), 1);
    // The data has to be initialised before the content check.
    EXPECT_LT(std::find(tail.begin(), tail.end(), "GameDataManager.Initialize"),
              std::find(tail.begin(), tail.end(), "RequiredContent.DownloadMissing"));
    // The trace is a shared switch and list; both are put back for the tests that follow.
    Quenmoor::StartupTrace::SetOn(false);
    Quenmoor::StartupTrace::Clear();
    revealclock::Reset();
}

TEST_F(SessionControllerTest, TheStartHooksTheScoreServiceAndSignsInOnlyWhenOnlineAndOfflineSaysSoOnce)
{
    gameworld::InstallErrorUi();
    // Each message line has the number before the bar and the text after it. The popup expected
    // below is made from this row: "Error 5001: No connection."
    Quenmoor::ErrorPopup::ReadMessages(ZSTR("5001|No connection.\n"));
    for (int32_t reachability : {0, 1})
    {
        fakescene::Get().reachability = reachability;
        // Both journals are emptied on each pass, because the counts are per start.
        gamekit::control::ClearJournal();
        Quenmoor::ScreensOneJournal().Clear();
        session->Start();
        // The hook is set in both passes; only the sign-in depends on the connection.
        EXPECT_NE(Dravik::SocialScoreService::StartupCallback, nullptr);
        const std::vector<std::string> calls = gamekit::control::Journal();
        // The reachability serves as the expected count: no sign-in at 0 and exactly one at 1.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "setAuthenticateHandler"), reachability) << reachability;
        const std::vector<std::string> shown = Quenmoor::ScreensOneJournal().With("GameUIManager.ShowError");
        ASSERT_EQ(shown.size(), reachability ? 0u : 1u) << reachability;
        if (!reachability)
        {
            EXPECT_EQ(shown[0], "GameUIManager.ShowErrorPopup Error: Error 5001: No connection.");
        }
    }
}

TEST_F(SessionControllerTest, TheStartWithoutADataManagerFails)
{
    GameDataManager::instance = nullptr;

    EXPECT_THROW(session->Start(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(SessionControllerTest, TheOptionFlagClearsTheSeenPiecesOnceAndRecordsThemWhenTurnedOff)
{
    Quenmoor::SaveData* save = manager->saveData;
    // The flag starts off because the seen pieces are cleared only when it changes from off to on.
    save->pieceHintsEnabled = false;
    save->AddSeenPiece(2, 7);
    SessionController::SetOptionFlag(true);
    SessionController::SetOptionFlag(true);
    // One clearing for two calls: the second finds the flag already on and must not wipe pieces
    // seen in between.
    EXPECT_EQ(save->seenPiecesCleared, 1);
    EXPECT_FALSE(save->HasSeenPiece(2, 7));

    // Off without a track manager: only the flag.
    SessionController::SetOptionFlag(false);
    EXPECT_FALSE(save->pieceHintsEnabled);
    EXPECT_EQ(save->seenPieces->Count(), 0);
}

// The pieces on the track count as seen when the hints are turned off. They come from three
// places: the passed list, the current piece, and the one attached ahead of it.
TEST_F(SessionControllerTest, TurningTheOptionFlagOffRecordsTheActivePiecesUnderTheCurrentZone)
{
    using Quenmoor::TrackPiece;
    using Quenmoor::ZoneRecord;
    auto* track = fakehierarchy::Make("Track")->AddComponent<Quenmoor::TrackManager>();
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<ZoneRecord>();
    // The zone's id, 4, differs from its place in the list, 0, and from the 9 in the pieces' keys,
    // so the checks below show which of the three the record uses.
    zone->ZoneId = 4;
    track->Zones = System::Collections::Generic::List<zelkor::EngineRef<ZoneRecord>>::New();
    track->Zones->Add(zone);
    track->CurrentZoneIndex = 0;
    Quenmoor::RegionManager::trackManager = track;
    // One piece kept behind the runner, the current one and one built ahead.
    std::vector<TrackPiece*> pieces;
    for (int32_t id : {10, 11, 12})
    {
        auto* piece = fakehierarchy::Make("Piece")->AddComponent<TrackPiece>();
        piece->Definition = zelkor::New<Quenmoor::PieceDefinition>();
        // Only the last part of the key, 10, 11 or 12, is expected in the record, together with
        // the zone's id.
        piece->Definition->Key = zelkor::New<Quenmoor::PieceKey>(0, 9, id);
        pieces.push_back(piece);
    }
    track->PassedPieces = Quenmoor::TrackManager::PieceList::New();
    track->PassedPieces->Add(pieces[0]);
    track->CurrentPiece = pieces[1];
    // The piece ahead is in no list here; it can be reached only through its link from the current
    // piece.
    pieces[1]->AttachNext(0, pieces[2]);
    Quenmoor::SaveData* save = manager->saveData;
    // The flag must be on beforehand, because only the change from on to off records the pieces.
    save->pieceHintsEnabled = true;

    SessionController::SetOptionFlag(false);

    EXPECT_FALSE(save->pieceHintsEnabled);
    EXPECT_EQ(save->seenPieces->Count(), 3);
    EXPECT_TRUE(save->HasSeenPiece(4, 10));
    EXPECT_TRUE(save->HasSeenPiece(4, 11));
    EXPECT_TRUE(save->HasSeenPiece(4, 12));
    // Off again: the flag was off already, nothing more is recorded.
    save->ClearSeenPieces();
    SessionController::SetOptionFlag(false);
    EXPECT_EQ(save->seenPieces->Count(), 0);
}

TEST_F(SessionControllerTest, TheVolumeSettersStoreTheValueAndForwardItToTheSoundManager)
{
    // There is no sound manager yet: the value must still be stored, and nothing may throw.
    session->SetMusicVolume(0.25f);
    EXPECT_EQ(manager->saveData->musicVolume, 0.25f);

    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<Quenmoor::GameSoundManager>();
    session->SetMusicVolume(0.5f);
    session->SetEffectsVolume(0.75f);
    EXPECT_EQ(manager->saveData->musicVolume, 0.5f);
    EXPECT_EQ(manager->saveData->effectsVolume, 0.75f);
    // The sound manager receives the same values, each in its own field, so swapped setters would
    // be noticed.
    EXPECT_EQ(Quenmoor::GameSoundManager::instance->musicVolume, 0.5f);
    EXPECT_EQ(Quenmoor::GameSoundManager::instance->effectsVolume, 0.75f);

    GameDataManager::instance = nullptr;
    // The sound manager is still there, so the exception shows that the data manager is required
    // whatever else exists.
    EXPECT_THROW(session->SetMusicVolume(1.0f), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(SessionControllerTest, SettingTheSelectedLevelUpNeedsBothTheControllerAndTheDataManager)
{
    // During a run the controller refuses to change the character: its
    // refusal shows the request reached it.
    controller->runActive = true;
    SessionController::SetUpSelectedLevel();
    const std::vector<std::string> refused = ErrorLines();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("The character cannot change during a run"), std::string::npos);

    GameDataManager::instance = nullptr;
    // The controller's run is still active, so if this call reached the controller it would log
    // the refusal again.
    SessionController::SetUpSelectedLevel();
    GameRegistry::gameController = nullptr;
    SessionController::SetUpSelectedLevel();
    // Reading the error lines also takes them away, so this holds only those of the last two
    // calls: one line each, and neither is the controller's refusal.
    const std::vector<std::string> missing = ErrorLines();
    EXPECT_EQ(missing.size(), 2u);
    for (const std::string& line : missing)
        EXPECT_EQ(line.find("The character cannot change"), std::string::npos);
}

TEST_F(SessionControllerTest, TheFirstQueryFlagAndTheHandoverAreTakenOnce)
{
    EXPECT_TRUE(session->TakeFirstQueryFlag());
    EXPECT_FALSE(session->TakeFirstQueryFlag());

    EXPECT_FALSE(session->HasPendingHandover());
    // An empty list does not count as a handover, even though an object comes with it.
    session->SetPendingHandover(SessionController::ObjectList::New(), ZSTR("x"));
    EXPECT_FALSE(session->HasPendingHandover());
    auto* list = SessionController::ObjectList::New();
    list->Add(ZSTR("part"));
    session->SetPendingHandover(list, ZSTR("pack"));
    EXPECT_TRUE(session->HasPendingHandover());
    SessionController::ObjectList* taken = nullptr;
    System::Object* object = nullptr;
    // Taking fills both arguments and clears the handover, so a second taker would find nothing
    // pending.
    session->TakePendingHandover(taken, object);
    EXPECT_EQ(taken, list);
    // This compares references and not text: the session must hand back the object it was given.
    EXPECT_EQ(object, ZSTR("pack"));
    EXPECT_FALSE(session->HasPendingHandover());
}

// The texts are read in the order A to D and reading stops at the first one missing. The return
// value tells whether all four were present.
TEST_F(SessionControllerTest, TheConfigurationReadsItsTextsInOrderAndItsEntries)
{
    struct Case
    {
        const char* json;
        bool complete;
        const char* textA;
        const char* textC;
        int32_t entries;
    };
    // In the first case the 7 among the entries is no object and is skipped, which leaves one
    // entry. In the second, textC is in the JSON but stays unread because textB is missing before
    // it.
    const Case cases[] = {
        {R"({"textA":{"first":"a","second":"x"},"textB":{"first":"b"},"textC":{"first":"c"},"textD":{"first":"d"},
             "entries":[{"id":4,"textA":{"first":"e1"},"textB":{"first":"e2"}},7]})",
         true, "a", "c", 1},
        // Without the second text the third and fourth are not read.
        {R"({"textA":{"first":"a"},"textC":{"first":"c"},"textD":{"first":"d"},"entries":[]})", false, "a", "", 0},
        // A text that is no object counts as present and reads empty.
        {R"({"textA":5,"textB":{},"textC":{"first":"c"},"textD":{},"entries":[]})", true, "", "c", 0},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new configuration, so a text left from the case before cannot pass for
        // one that was read.
        auto* config = zelkor::New<SessionConfig>();
        Dravik::JsonObject* dictionary = Dravik::Json::DeserializeDictionary(String::New(c.json));
        ASSERT_NE(dictionary, nullptr) << c.json;
        EXPECT_EQ(config->FromDictionary(dictionary), c.complete) << c.json;
        EXPECT_EQ(config->textA->ToUtf8(), c.textA) << c.json;
        EXPECT_EQ(config->textC->ToUtf8(), c.textC) << c.json;
        ASSERT_EQ(config->entries->Count(), c.entries) << c.json;
        // Writing the configuration out gives an empty dictionary in every case, also when
        // everything was read.
        EXPECT_EQ(config->ToDictionary()->get_Count(), 0);
    }
    auto* config = zelkor::New<SessionConfig>();
    config->FromDictionary(Dravik::Json::DeserializeDictionary(String::New(cases[0].json)));
    // Read again (the configuration is loaded at every session start): one copy.
    config->FromDictionary(Dravik::Json::DeserializeDictionary(String::New(cases[0].json)));
    // Reading replaces the entries instead of adding to them; otherwise the second read would
    // leave 2.
    ASSERT_EQ(config->entries->Count(), 1);
    Quenmoor::SessionConfigEntry* entry = config->entries->get_Item(0);
    EXPECT_EQ(entry->id, 4);
    // The entry's textA goes to its first field and its textB to its second, in each case taken
    // from the "first" inside that text's object.
    EXPECT_EQ(entry->first->ToUtf8(), "e1");
    EXPECT_EQ(entry->second->ToUtf8(), "e2");
}

} // namespace
