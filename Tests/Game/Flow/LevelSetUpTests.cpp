// The level's building over the runner's stand-in scene: where the runner,
// the chaser and the menu scene stand without spawn points or a marker, a
// spawn point that is not finite, a missing item asset, the same options
// twice, the default-region road of a region that fails to load, and a
// zone tutorial pending until the save records it finished.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/SpawnPoint.h"
#include "Game/Runner/AnimationTable.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Runner/TutorialSupport.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TutorialMessage.h"
#include "Game/Track/TutorialPacing.h"
#include "Game/Track/ZoneRecord.h"
#include "Game/Track/ZoneRunnerClips.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/OwnedUpgrades.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <algorithm>
#include <limits>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::QMGameRunner;
using Lines = std::vector<std::string>;

// Compares component by component within 0.0001, so a place that went through transform arithmetic
// is not refused for rounding. The checks do not stop the caller, and a NaN component fails them.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The base fixture supplies the controller, the track manager, a piece and a runner of its own.
// This one adds a selected item, a menu scene and an empty runner slot, and leaves the building to
// the tests, because many of them first have to place a marker, a spawn point, a region or a save
// that BuildLevel reads.
class LevelSetUpTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        ProvideCharacterPrefabs();
        cataloguetest::SelectItemWithVariant(0);
        menu = fakehierarchy::Make("Menu");
        game->menuSceneInstance = menu;
        // The base fixture's runner is taken off the controller, so a body found there later was
        // put there by BuildLevel. Tests that build no level put it back themselves.
        game->runner = nullptr;
    }
    Quenmoor::RunnerController* Built() { return game->GetRunnerController(); }

    OrvexEngine::GameObject* menu = nullptr;
};

TEST_F(LevelSetUpTest, WithoutSpawnPointsTheRunnerStandsAtTheOriginAndTheChaserSevenBehind)
{
    game->BuildLevel();
    ASSERT_NE(Built(), nullptr);
    EXPECT_NE(Built(), runner);
    ExpectNear(Built()->get_transform()->get_position(), Vector3(0, 0, 0));
    ASSERT_TRUE(game->GetChaser());
    ExpectNear(game->GetChaser()->get_transform()->get_position(), Vector3(0, 0, -7));
    // Built but not running: the gameplay is hidden until the run starts.
    EXPECT_FALSE(game->IsRunActive());
}

TEST_F(LevelSetUpTest, WithoutAMenuMarkerTheMenuSceneStandsAtItsDefaultTurnedHalfATurn)
{
    game->BuildLevel();
    OrvexEngine::Transform* scene = menu->get_transform();
    ExpectNear(scene->get_position(), Vector3(0.0f, -0.26f, 3.5f));
    const OrvexEngine::Quaternion half = OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    // A quaternion and its negative describe the same rotation, so the dot product may come out as
    // 1 or -1 for a perfect match. Taking the absolute value accepts both; a scene left unturned
    // would give about 0, as the half turn is (0, 1, 0, 0) and the identity (0, 0, 0, 1).
    EXPECT_NEAR(std::abs(OrvexEngine::Quaternion::Dot(scene->get_rotation(), half)), 1.0f, 1e-5f);
}

TEST_F(LevelSetUpTest, TheMenuSceneStandsAtItsMarkerUnlessTheMarkersPlaceIsNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3 place;
        Vector3 expected;
        size_t errors;
    };
    // The second row spoils x alone, yet expects the default in all three components: a marker's
    // place is used whole or not at all, so y = 1 and z = 9 are dropped with the NaN.
    const Case cases[] = {
        {Vector3(4.0f, 1.0f, 9.0f), Vector3(4.0f, 1.0f, 9.0f), 0},
        {Vector3(nan, 1.0f, 9.0f), Vector3(0.0f, -0.26f, 3.5f), 1},
    };
    OrvexEngine::GameObject* marker = fakehierarchy::Make("MenuCamera", piece->get_gameObject());
    for (const Case& each : cases)
    {
        fakehierarchy::NodeOf(marker).localPosition = each.place;
        LogLines();
        game->BuildLevel();
        ExpectNear(menu->get_transform()->get_position(), each.expected);
        // Adding the comparison's bool counts the matching lines. Filtering by text keeps other
        // errors the build may log out of the sum, so 0 and 1 speak of the marker alone.
        size_t markerErrors = 0;
        for (const std::string& line : ErrorLines())
            markerErrors += line.find("menu camera marker") != std::string::npos;
        EXPECT_EQ(markerErrors, each.errors);
    }
}

TEST_F(LevelSetUpTest, ASpawnPointThatIsNotFiniteIsIgnoredWithOneError)
{
    OrvexEngine::GameObject* point = fakehierarchy::Make("spawn", piece->get_gameObject());
    point->AddComponent<Quenmoor::SpawnPoint>()->forRunner = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only x is NaN. Had the bad component alone been replaced by 0, the runner would stand at (0,
    // 0, 1); the expected (0, 0, 0) shows that the whole point is passed over.
    fakehierarchy::NodeOf(point).localPosition = Vector3(nan, 0.0f, 1.0f);
    LogLines();
    game->BuildLevel();
    ASSERT_NE(Built(), nullptr);
    ExpectNear(Built()->get_transform()->get_position(), Vector3(0, 0, 0));
    size_t spawnErrors = 0;
    for (const std::string& line : ErrorLines())
        spawnErrors += line.find("spawn point") != std::string::npos;
    EXPECT_EQ(spawnErrors, 1u);
}

TEST_F(LevelSetUpTest, TheTrackReadsItsRunnersPositionPieceFlagAndAdvanceNotItsFallbacks)
{
    game->BuildLevel();
    Quenmoor::RunnerController* body = Built();
    ASSERT_NE(body, nullptr);
    Quenmoor::TrackManager* track = game->trackManager.Get();
    // This local hides the fixture's piece. Being a new object the track was not given, it can
    // come back from RunnerPieceSource only through the runner's currentPiece.
    auto* piece = fakehierarchy::Make("Piece")->AddComponent<Quenmoor::TrackPiece>();
    // Only the field is written and the transform stays where it was built, so the source must
    // read trackPosition; the spawn place (0, 0, 0) would be a different answer.
    body->trackPosition = Vector3(3, 1, -40);
    body->currentPiece = piece;
    ExpectNear(track->PositionSource->Invoke(), Vector3(3, 1, -40));
    EXPECT_EQ(track->RunnerPieceSource->Invoke(), piece);
    body->onTrack = true;
    EXPECT_TRUE(track->RunnerFlagSource->Invoke());
    body->onTrack = false;
    EXPECT_FALSE(track->RunnerFlagSource->Invoke());

    // Switched off before the run, the runner advances nothing; running, its
    // speed over the frame; dead, nothing again.
    body->SetSpeed(12.0f, true);
    // The speed is already 12, so the 0 comes from the runner being switched off and not from
    // standing still.
    EXPECT_EQ(track->RunnerAdvanceSource->Invoke(), 0.0f);
    gameworld::SetDeltaTime(0.02f);
    body->SetActive(true);
    // Speed times frame time: 12 * 0.02 = 0.24 units for this frame, compared with a tolerance for
    // float rounding.
    EXPECT_FLOAT_EQ(track->RunnerAdvanceSource->Invoke(), 12.0f * 0.02f);
    body->Kill();
    EXPECT_EQ(track->RunnerAdvanceSource->Invoke(), 0.0f);
}

TEST_F(LevelSetUpTest, WithoutASelectedItemAssetPopup1102ShowsAndNoRunnerIsSpawned)
{
    Quenmoor::GameDataManager::FindCatalogObject(0)->variants->Clear();
    game->BuildLevel();
    EXPECT_EQ(Built(), nullptr);
    EXPECT_TRUE(gameworld::ShowedError("popup 1102"));
}

TEST_F(LevelSetUpTest, TheRunnersCharacterIsBuiltFromTheSelectedItemsVariantModel)
{
    OrvexEngine::GameObject* model = fakehierarchy::Make("Character4");
    cataloguetest::SelectItemWithVariant(4, model);
    game->BuildLevel();
    ASSERT_NE(Built(), nullptr);
    auto* record = zelkor::As<Quenmoor::CharacterRecord>(Built()->GetCharacterRecord());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 4);
    // The record refers to the prefab by its transform, not by its game object, and as a
    // Component; the cast brings both pointers to one type before they are compared.
    EXPECT_EQ(record->modelPrefab.Get(), static_cast<OrvexEngine::Component*>(model->get_transform()));
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(Built()->model.Get())) << "the model is made from the variant's";
    EXPECT_NE(Built()->model.Get(), model);
}

TEST_F(LevelSetUpTest, ALoadedRegionTakesTheMusicTracksFromTheSoundManagersPaths)
{
    // Builds an AudioClip without the audio engine: a bare managed object of the right class, with
    // an id and a non-null native pointer filled in by hand.
    auto clip = []
    {
        auto* made =
            reinterpret_cast<OrvexEngine::AudioClip*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::AudioClip>()));
        // Static, so the count goes on from one call to the next: the first clip gets -6100, the
        // second -6101, and no two made here share an id.
        static int32_t s_NextID = -6100;
        made->m_InstanceID = s_NextID--;
        made->m_CachedPtr = made; // alive for the engine references
        return made;
    };
    OrvexEngine::AudioClip* menuTrack = clip();
    OrvexEngine::AudioClip* runTrack = clip();
    fakehierarchy::AddResource("Music/Menu", menuTrack);
    fakehierarchy::AddResource("Music/Run", runTrack);
    auto* sound = fakehierarchy::Make("Sounds")->AddComponent<Quenmoor::GameSoundManager>();
    sound->setupMusicPath = ZSTR("Music/Menu");
    sound->runMusicPath = ZSTR("Music/Run");
    Quenmoor::GameSoundManager::instance = sound; // its start needs the audio this world lacks

    game->OnContentLoaded(true, 0);
    EXPECT_EQ(sound->setupMusic.Get(), menuTrack);
    EXPECT_EQ(sound->runMusic.Get(), runTrack);
    // The static outlives the fixture; left set, it would hand a later test a sound manager from a
    // scene that is gone.
    Quenmoor::GameSoundManager::instance = nullptr;
}

TEST_F(LevelSetUpTest, TheSameOptionsObjectTwiceBuildsOnceAndNewOptionsOfAnotherRegionSelectIt)
{
    auto* options = zelkor::New<Quenmoor::RunOptions>();
    options->regionName = game->levelOptions->regionName;
    game->ApplyLevelOptions(options);
    EXPECT_EQ(game->levelOptions, options);
    EXPECT_EQ(game->nextState, game->readyState);
    // The request made by the first call is wiped, so that a request repeated for the same object
    // would show up below as a non-null state.
    game->nextState = nullptr;
    Quenmoor::ClearSeamJournals();
    game->ApplyLevelOptions(options);
    EXPECT_EQ(game->nextState, nullptr);
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Entries().empty());

    auto* elsewhere = zelkor::New<Quenmoor::RunOptions>();
    elsewhere->regionName = ZSTR("south");
    elsewhere->regionLoadMode = 2;
    game->ApplyLevelOptions(elsewhere);
    EXPECT_EQ(game->selectedRegionName->ToUtf8(), "south");
    EXPECT_EQ(game->regionLoadMode, 2);
    EXPECT_EQ(game->pendingLevelOptions, elsewhere);
}

TEST_F(LevelSetUpTest, AFailedRegionFallsBackToTheDefaultOnceAndTheDefaultsFailureOnlyShowsItsPopup)
{
    // A region other than the default, the load mode 2 and pending options are set beforehand so
    // that the fallback's effect on each is visible: the name changes to the default key, the mode
    // survives, and the options are dropped.
    game->selectedRegionName = ZSTR("north");
    game->regionLoadMode = 2;
    game->pendingLevelOptions = zelkor::New<Quenmoor::RunOptions>();
    game->OnContentLoaded(false, 8);
    EXPECT_TRUE(gameworld::ShownErrors().empty());
    System::String* defaultKey = Quenmoor::GameTextKeys::GetDefaultKey();
    EXPECT_TRUE(System::String::Equals(game->selectedRegionName, defaultKey));
    EXPECT_EQ(game->regionLoadMode, 2);
    EXPECT_EQ(game->pendingLevelOptions, nullptr);

    Quenmoor::ClearSeamJournals();
    LogLines();
    game->OnContentLoaded(false, 3);
    // The default region is selected by now, so there is nothing left to fall back to: code 3 ends
    // in popup 2103 and the selection stays. Without that stop a failing default region would
    // request itself again and again.
    EXPECT_EQ(gameworld::ShownErrors(), Lines{"popup 2103"});
    EXPECT_TRUE(ErrorLines().empty()); // no further load was asked for
    EXPECT_TRUE(System::String::Equals(game->selectedRegionName, defaultKey));

    Quenmoor::ClearSeamJournals();
    game->OnContentError(5);
    // Code 5 shows popup 2105; this second call, with 4, adds nothing to the list.
    game->OnContentError(4);
    EXPECT_EQ(gameworld::ShownErrors(), Lines{"popup 2105"});
}

TEST_F(LevelSetUpTest, TheRegionsCameraClipsGoOnTheRigUnderItsNamesAndTheSurplusIsRefused)
{
    auto* rig = zelkor::As<Quenmoor::CameraRig>(game->cameraRig.Get());
    rig->cameraAnimation = rig->get_gameObject()->AddComponent<OrvexEngine::Animation>();
    // Clips and names pair up by index. Entry 0 goes on the rig under the first name, entry 1 is
    // null and leaves its name unused, and entry 2 has no name left in an array of two, which is
    // the one error expected.
    rig->clipNames = System::Array<System::String*>::New(2);
    (*rig->clipNames)[0] = Quenmoor::CameraRig::IntroClipName();
    (*rig->clipNames)[1] = Quenmoor::CameraRig::FlyInClipName();
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    region->CameraClips = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::AnimationClip>>::New();
    region->CameraClips->Add(runnerworld::MakeClip("intro"));
    region->CameraClips->Add(nullptr);
    region->CameraClips->Add(runnerworld::MakeClip("one too many"));
    manager->Region = region;
    LogLines();
    game->AddRegionCameraClips();
    EXPECT_EQ(runnerworld::ClipNames(rig->cameraAnimation.Get()), Lines{"IntroFlight"});
    EXPECT_EQ(ErrorLines().size(), 1u);
    game->ClearZoneOverrides();
    EXPECT_TRUE(runnerworld::ClipNames(rig->cameraAnimation.Get()).empty());
}

TEST_F(LevelSetUpTest, TheRegionsMenuMaterialGoesOnTheMenuScenesFirstRendererEvenAnInactiveOne)
{
    OrvexEngine::GameObject* idol = fakehierarchy::Make("Idol", menu);
    // A search among active objects alone would skip this renderer and land on Base, which is why
    // the second renderer's material is checked too.
    idol->SetActive(false);
    auto* first = idol->AddComponent<OrvexEngine::Renderer>();
    auto* second = fakehierarchy::Make("Base", menu)->AddComponent<OrvexEngine::Renderer>();
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    manager->Region = region;
    // A region without one changes nothing.
    game->ApplyMenuMaterial();
    EXPECT_EQ(first->get_sharedMaterial(), nullptr);

    OrvexEngine::Material* material = trackworld::MakeMaterial({});
    region->IdolMaterial = material;
    game->ApplyMenuMaterial();
    EXPECT_EQ(first->get_sharedMaterial(), material);
    EXPECT_EQ(second->get_sharedMaterial(), nullptr);
}

// A fresh save has a zone tutorial to play: the level starts on it (an open
// zone pushes it at once) and the tutorials are not done; leaving it records
// it in the save, and the next level starts without it.
TEST_F(LevelSetUpTest, AnUnfinishedZoneTutorialIsPendingAndStartsTheLevelUntilItIsFinishedInTheSave)
{
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    // Region 5 and zone 3 form the key under which the save records the tutorial. The build is
    // expected to write both numbers on the tutorial itself, and IsTutorialFinished(5, 3) asks for
    // the same pair later.
    region->RegionId = 5;
    manager->Region = region;
    Quenmoor::ZoneRecord* zone = manager->FindZone(3);
    ASSERT_NE(zone, nullptr);
    auto* tutorial = zone->get_gameObject()->AddComponent<Quenmoor::TutorialPacing>();
    zone->Tutorial = tutorial;
    zone->OpenZone = true;
    auto* save = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData = save;
    // The region's own pacing, under the tutorial.
    manager->PushPacing(fakehierarchy::Make("Pacing")->AddComponent<Quenmoor::PacingController>());

    game->BuildLevel();
    EXPECT_TRUE(save->tutorialPending);
    EXPECT_FALSE(game->AreTutorialsDone());
    EXPECT_EQ(manager->GetCurrentPacing(), tutorial);
    EXPECT_TRUE(tutorial->IsPending());
    EXPECT_EQ(tutorial->RegionId, 5);
    EXPECT_EQ(tutorial->ZoneId, 3);

    // Left behind: the track's next piece change (through the handler the
    // spawned runner's level installs) takes it off the stack, and the save
    // remembers it.
    tutorial->Completed = true;
    // The piece change is the moment at which a completed tutorial is popped and written to the
    // save; with that record no unfinished one is left, and AreTutorialsDone turns true without
    // another build.
    manager->SetCurrentPiece(piece);
    EXPECT_NE(manager->GetCurrentPacing(), tutorial);
    EXPECT_TRUE(save->IsTutorialFinished(5, 3));
    EXPECT_TRUE(game->AreTutorialsDone());

    // The region manager hands the track its region again as the level is
    // built (there is none here).
    game->TearDownLevel();
    manager->Region = region;
    // The same zone with the same tutorial is offered again. That way its absence from the stack
    // after the second build follows from the save's record and not from a zone that could not be
    // found.
    manager->Zones->Add(zone);
    game->BuildLevel();
    EXPECT_FALSE(save->tutorialPending);
    EXPECT_TRUE(game->AreTutorialsDone());
    EXPECT_NE(manager->GetCurrentPacing(), tutorial);
    EXPECT_FALSE(tutorial->get_enabled());
}

TEST_F(LevelSetUpTest, TheSpawnedRunnerTakesItsSpeedLimitsFromTheProfileAndItsMeterScaleFromTheSettings)
{
    // Without bonuses the limits are 10 and 21.
    game->BuildLevel();
    ASSERT_NE(Built(), nullptr);
    EXPECT_FLOAT_EQ(Built()->minSpeed, 10.0f);
    EXPECT_FLOAT_EQ(Built()->maxSpeed, 21.0f);

    game->TearDownLevel();
    // Stat 3 raises the lower limit, 10 + 2 = 12, and stat 0 the upper one, 21 + 4 = 25. The two
    // amounts differ, so a swap would be noticed.
    gameworld::OwnStatBonus(profile, 3, 2.0f);
    gameworld::OwnStatBonus(profile, 0, 4.0f);
    auto* settings = zelkor::New<Quenmoor::RunSettings>();
    settings->runnerFactor = 1.5f;
    game->levelOptions->settings = settings;
    game->BuildLevel();
    ASSERT_NE(Built(), nullptr);
    EXPECT_FLOAT_EQ(Built()->minSpeed, 12.0f);
    EXPECT_FLOAT_EQ(Built()->maxSpeed, 25.0f);
    EXPECT_FLOAT_EQ(Built()->GetSpeed(), 12.0f);
    EXPECT_FLOAT_EQ(Built()->meterScale, 1.5f);
    // A negative character id turns the meter off.
    settings->runnerIndex = -1;
    profile->selectedItemId = -1;
    game->TearDownLevel();
    game->BuildLevel();
    EXPECT_FLOAT_EQ(Built()->meterScale, 0.0f);
    Quenmoor::UpgradeTable::ResetForTests();
}

TEST_F(LevelSetUpTest, ReachingAPieceChosenByAPendingZoneTutorialPushesItAndTakesACheckpoint)
{
    // No level is built here. The controller gets the base fixture's runner back and, further
    // down, the save gets its pending flag by hand, both of which BuildLevel would otherwise have
    // provided.
    game->runner = runner;
    Quenmoor::GameRegistry::sessionController =
        fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    Quenmoor::ZoneRecord* zone = manager->FindZone(3);
    ASSERT_NE(zone, nullptr);
    auto* tutorial = zone->get_gameObject()->AddComponent<Quenmoor::TutorialPacing>();
    zone->Tutorial = tutorial;
    auto* save = zelkor::New<Quenmoor::SaveData>();
    save->tutorialPending = true;
    Quenmoor::GameDataManager::instance->saveData = save;
    auto* region = fakehierarchy::Make("Pacing")->AddComponent<Quenmoor::PacingController>();
    manager->PushPacing(region);
    game->GetRunStats()->score = 70;

    Quenmoor::TrackPiece* entry = AddPieceAhead();
    game->OnCurrentPieceChanged(entry); // chosen by the region's pacing
    EXPECT_EQ(manager->GetCurrentPacing(), region);
    entry->SourcePacing = tutorial;
    game->OnCurrentPieceChanged(entry);
    EXPECT_EQ(manager->GetCurrentPacing(), tutorial);
    EXPECT_EQ(game->checkpointStats->score, 70);

    // A finished tutorial is not pushed again.
    manager->PopPacing();
    save->MarkTutorialFinished(1, 3);
    game->OnCurrentPieceChanged(entry);
    EXPECT_EQ(manager->GetCurrentPacing(), region);
    Quenmoor::GameRegistry::sessionController = nullptr;
}

// A piece of a pending tutorial says its message as the runner enters it:
// the HUD's prompt when it has an id, the cue of its style and the runner's
// hold when it asks for one; with every tutorial done it says nothing.
TEST_F(LevelSetUpTest, ATutorialPiecesMessageShowsItsPromptSoundsItsCueAndHoldsTheRunnerWhileTutorialsArePending)
{
    game->runner = runner;
    Quenmoor::GameRegistry::sessionController =
        fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    auto* save = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData = save;
    manager->PushPacing(fakehierarchy::Make("Pacing")->AddComponent<Quenmoor::PacingController>());
    struct Case
    {
        bool pending;
        int32_t id;
        int32_t style;
        bool hold;
        Lines prompts;
        Lines sounds;
        Lines holds;
    };
    // Style 2 gives sound 28 with 1 1, style 1 sound 21 with 0.3 1, and style 0 none; kNoId
    // suppresses the prompt but not the cue. The last row repeats the first with nothing pending,
    // so the flag alone silences prompt, cue and hold.
    const Case cases[] = {
        {true, 7, 2, true, {"RunHud.ShowTutorialPrompt 7"}, {"GameSoundManager.PlaySound 28 1 1"},
         {"TutorialSupport.HoldRunner"}},
        {true, 8, 1, false, {"RunHud.ShowTutorialPrompt 8"}, {"GameSoundManager.PlaySound 21 0.3 1"}, {}},
        {true, Quenmoor::TutorialMessage::kNoId, 2, false, {}, {"GameSoundManager.PlaySound 28 1 1"}, {}},
        {true, 9, 0, false, {"RunHud.ShowTutorialPrompt 9"}, {}, {}},
        {false, 7, 2, true, {}, {}, {}},
    };
    for (const Case& each : cases)
    {
        save->tutorialPending = each.pending;
        Quenmoor::TrackPiece* entry = AddPieceAhead();
        auto* message = entry->get_gameObject()->AddComponent<Quenmoor::TutorialMessage>();
        message->Id = each.id;
        message->Text = ZSTR("Jump the hurdle");
        message->Style = each.style;
        message->HoldRunner = each.hold;
        Quenmoor::ClearSeamJournals();
        game->OnCurrentPieceChanged(entry);
        EXPECT_EQ(Seen("RunHud.ShowTutorialPrompt"), each.prompts) << each.id;
        EXPECT_EQ(Seen("GameSoundManager.PlaySound"), each.sounds) << each.id;
        EXPECT_EQ(Quenmoor::TutorialJournal().With("TutorialSupport.HoldRunner"), each.holds) << each.id;
    }
    // A piece without a message says nothing.
    save->tutorialPending = true;
    Quenmoor::ClearSeamJournals();
    // The flag was set again first, because the last row left it false and the silence would then
    // have had another cause.
    game->OnCurrentPieceChanged(AddPieceAhead());
    EXPECT_TRUE(Seen("RunHud.ShowTutorialPrompt").empty());
    EXPECT_TRUE(Seen("GameSoundManager.PlaySound").empty());
    Quenmoor::GameRegistry::sessionController = nullptr;
}

// A zone's own runner clips go on the spawned runner by name, and the zone's
// table under its id; leaving the region's zones takes the character's own
// clips back from its model and forgets the table.
QMGameRunner* s_Game = nullptr;
// The clone hook is a plain function pointer and carries no data of its own, so the test hands it
// the model and the clip through these file-level pointers and clears them at its end.
OrvexEngine::GameObject* s_Model = nullptr;
OrvexEngine::AnimationClip* s_OwnRun = nullptr;

// As the runner builds its model: its table's run clip is "run", and the
// model's clone carries the character's own "run".
void DressForClips(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    // The hook sees whatever is cloned while it is installed; anything but the character's model
    // passes through unchanged.
    if (original != s_Model)
        return;
    auto* entries = Quenmoor::AnimationTable::EntryList::New();
    entries->Add(Quenmoor::AnimationEntry::New(0, ZSTR("run"), nullptr));
    Quenmoor::RunnerController* body = s_Game->GetRunnerController();
    body->defaultAnimationNames = Quenmoor::AnimationTable::FromEntries(entries);
    body->animationNames = body->defaultAnimationNames;
    clone->AddComponent<OrvexEngine::Animation>()->AddClip(s_OwnRun, ZSTR("run"));
}

TEST_F(LevelSetUpTest, AZonesRunnerClipsReplaceTheCharactersByNameUnderTheZonesIdUntilTheZonesAreLeft)
{
    s_Game = game;
    s_Model = fakehierarchy::Make("Model");
    s_OwnRun = runnerworld::MakeClip("run");
    // The original carries the clip as well as the clone, since leaving the zones takes the
    // character's own clip back from the model.
    s_Model->AddComponent<OrvexEngine::Animation>()->AddClip(s_OwnRun, ZSTR("run"));
    cataloguetest::SelectItemWithVariant(4, s_Model);
    fakehierarchy::SetCloneHook(&DressForClips);

    Quenmoor::ZoneRecord* zone = manager->FindZone(3);
    ASSERT_NE(zone, nullptr);
    auto* clips = zone->get_gameObject()->AddComponent<Quenmoor::ZoneRunnerClips>();
    auto* entry = zelkor::New<Quenmoor::ClipEntry>();
    OrvexEngine::AnimationClip* wading = runnerworld::MakeClip("wade");
    // The clip was made as "wade" and is entered as "run": the entry's name, not the clip's,
    // decides what it replaces.
    entry->clip = wading;
    entry->name = ZSTR("run");
    clips->Clips->Add(entry);
    clips->Slots->Add(Quenmoor::AnimationEntry::New(2, ZSTR("wade_jump"), ZSTR("")));

    game->BuildLevel();
    fakehierarchy::SetCloneHook(nullptr);
    Quenmoor::RunnerController* body = Built();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->characterAnimation);
    EXPECT_EQ(body->characterAnimation->GetClip(ZSTR("run")), wading);
    ASSERT_TRUE(Quenmoor::RunnerModelSetup::HasRideAnimations(body, 3));
    EXPECT_FALSE(Quenmoor::RunnerModelSetup::HasRideAnimations(body, 4));
    // The zone's table: its own slot, the default's elsewhere.
    body->UseRideAnimations(3);
    // The zone's table holds slot 2 alone. Slot 2 therefore answers with its "wade_jump", and slot
    // 0 falls through to the default table's "run".
    EXPECT_EQ(body->animationNames->ClipName(2)->ToUtf8(), "wade_jump");
    EXPECT_EQ(body->animationNames->ClipName(0)->ToUtf8(), "run");

    game->ClearZoneOverrides();
    EXPECT_EQ(body->characterAnimation->GetClip(ZSTR("run")), s_OwnRun);
    EXPECT_FALSE(Quenmoor::RunnerModelSetup::HasRideAnimations(body, 3));
    s_Game = nullptr;
    s_Model = nullptr;
    s_OwnRun = nullptr;
}

// A level built again after a run starts the menu music, so the title after
// the results is not silent.
TEST_F(LevelSetUpTest, ALevelBuiltAgainAfterARunStartsTheMenuMusic)
{
    auto* sound = fakehierarchy::Make("Sounds")->AddComponent<Quenmoor::GameSoundManager>();
    Quenmoor::GameSoundManager::instance = sound; // its start needs the audio this world lacks
    game->BuildLevel();
    game->runActive = true;
    // The first build may have started menu music already; clearing the journal leaves the calls
    // made from the end of the run onwards.
    Quenmoor::ClearSeamJournals();
    game->EndRun(false);
    // The run's music stopped with the run; the rebuilt level's menu music
    // follows the run state's reset.
    const Lines music = Seen("GameSoundManager.");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back(), "GameSoundManager.StartMenuMusic");
    // StartMenuMusic is the last entry, so a ResetRunState found anywhere in the list must have
    // come before it.
    EXPECT_NE(std::find(music.begin(), music.end(), "GameSoundManager.ResetRunState"), music.end());
    Quenmoor::GameSoundManager::instance = nullptr;
}

} // namespace
