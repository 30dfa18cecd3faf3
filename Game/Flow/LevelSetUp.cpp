// The level of one region: choosing and loading the region, building the
// level (run records, camera rig, pacing, start track, runner and chaser),
// rebuilding it after every run, swapping the runner's character or the
// chaser, the track's piece changes and the tear-down.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Content/Track/TrackObject.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/CameraClipSettings.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Flow/SpawnPoint.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/ChaserFollowState.h"
#include "Game/Runner/RunnerAnimationRequests.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Runner/TutorialSupport.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionPacing.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"
#include "Game/Track/TutorialMessage.h"
#include "Game/Track/TutorialPacing.h"
#include "Game/Track/ZoneRecord.h"
#include "Game/Track/ZoneRunnerClips.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <cmath>

namespace Quenmoor
{

using Dravik::DravikLog;
using GameStats = QMGameRunner::GameStats;
using OrvexEngine::GameObject;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace
{
constexpr int32_t kSystemSleep = -2;
constexpr int32_t kNoItemAssetCode = 1102;
constexpr int32_t kContentErrorCode = 2105;
// OnContentLoaded adds the load status to this to get the popup's code, so status 3 shows 2103.
// Status 5 gives 2105, the same code OnContentError shows for its own status 5.
constexpr int32_t kLoadFailureBase = 2100;
// How far from the runner a chaser without a spawn point starts, measured back along the runner's
// forward direction. With no runner either, it serves as the plain z coordinate.
constexpr float kChaserBehind = 7.0f;
constexpr int32_t kShadowMarker = 7;
const Vector3 kMenuScenePosition(0.0f, -0.26f, 3.5f);

// Callers pass null as well as destroyed engine objects and count on false for both, so this goes
// through the engine's own conversion instead of a pointer test.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rejects NaN and infinity only; a finite rotation that is not of unit length still passes.
bool IsFinite(const Quaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The runner builds its character from a record: a catalogue variant gives
// its model, with the selected item's id. Other assets pass as they are.
System::Object* CharacterRecordOf(System::Object* itemAsset)
{
    // An asset of another class goes back untouched, so body->characterRecord is not sure to hold
    // a CharacterRecord; AnimationSourceOf casts again for that reason.
    auto* variant = zelkor::As<CatalogueVariant>(itemAsset);
    if (!variant)
        return itemAsset;
    auto* record = zelkor::New<CharacterRecord>();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* selected = profile ? profile->GetSelectedItem() : nullptr;
    // The id is -1 when there is no profile or nothing is selected; the model is still taken from
    // the variant.
    record->id = selected ? selected->itemId : -1;
    if (GameObject* model = variant->variantModel.Get(); Alive(model))
        record->modelPrefab = model->get_transform();
    return record;
}

// The first active descendant of root named name.
OrvexEngine::Transform* FindActiveNamed(OrvexEngine::Transform* root, System::String* name)
{
    // The whole subtree is gathered first and then scanned in list order. An object that is active
    // itself but sits under an inactive parent is skipped, because activeInHierarchy looks at the
    // parents too.
    auto* all = System::Collections::Generic::List<OrvexEngine::Transform*>::New();
    RegionManager::CollectDescendants(root, all);
    for (OrvexEngine::Transform* each : *all)
        if (Alive(each) && each != root && each->get_gameObject()->get_activeInHierarchy() &&
            System::String::Equals(each->get_gameObject()->get_name(), name))
            return each;
    return nullptr;
}

// The first spawn point of the runner's (or the chaser's) side with a
// finite place; a place that is not finite is reported and passed over.
SpawnPoint* FindSpawnPoint(System::Collections::Generic::List<System::Object*>* points, bool forRunner)
{
    // With several usable points the list order decides, which is the order BuildLevel collected
    // them in. Null means no usable point, and each spawner then falls back to a place of its own.
    for (System::Object* each : *points)
    {
        auto* point = zelkor::As<SpawnPoint>(each);
        if (!Alive(point) || point->forRunner != forRunner)
            continue;
        OrvexEngine::Transform* place = point->get_transform();
        if (!IsFinite(place->get_position()) || !IsFinite(place->get_rotation()))
        {
            DravikLog::LogError(QMGameRunner::LogTag(), ZSTR("A spawn point's place is not finite; ignored"));
            continue;
        }
        return point;
    }
    return nullptr;
}
// Whether the track's current piece lies in a shadow: the characters
// placed there start tinted.
bool StartsInShadow(TrackManager* track)
{
    // A missing track, a missing piece and a piece without the marker all count as not in shadow,
    // so the characters then keep their normal colour.
    TrackPiece* piece = Alive(track) ? track->GetCurrentPiece() : nullptr;
    return Alive(piece) && Alive(piece->FindMarker(kShadowMarker));
}
// The runner's own clips of a zone, when the zone carries them.
ZoneRunnerClips* RunnerClipsOf(ZoneRecord* zone)
{
    if (!Alive(zone))
        return nullptr;
    // A component that is not alive is turned into null here, so callers need only a pointer test
    // on the result.
    ZoneRunnerClips* clips = zone->GetComponent<ZoneRunnerClips>();
    return Alive(clips) ? clips : nullptr;
}

// Where the runner's clips come from: the model prefab of its character.
GameObject* AnimationSourceOf(RunnerController* body)
{
    // ClearZoneOverrides uses this prefab to put the original clips back after a zone replaced
    // them. Null means the runner's record is no CharacterRecord or has no live model, and the
    // clips are then left alone.
    auto* record = zelkor::As<CharacterRecord>(body->characterRecord);
    OrvexEngine::Component* prefab = record ? record->modelPrefab.Get() : nullptr;
    return Alive(prefab) ? prefab->get_gameObject() : nullptr;
}

constexpr int32_t kCallSound = 28;
constexpr int32_t kSoftSound = 21;
} // namespace

// Null before a level is built and after TearDownLevel, which clears cameraRig. Work on the rig's
// clips therefore has to come before the tear-down.
CameraRig* QMGameRunner::GetRig()
{
    auto* rig = zelkor::As<CameraRig>(cameraRig.Get());
    return Alive(rig) ? rig : nullptr;
}

// ---- Regions ---------------------------------------------------------------------------

void QMGameRunner::SelectRegion(System::String* name, int32_t loadMode)
{
    // Null is stored as an empty name, which SetUpWorld and OnContentLoaded both take to mean the
    // default region. The name and mode are set before the load is requested, because
    // OnContentLoaded reads them to finish the job.
    selectedRegionName = name ? name : ZSTR("");
    regionLoadMode = loadMode;
    RegionManager::LoadRegion(selectedRegionName);
}

// Undoes a region in dependency order. The overrides go first, since removing them needs the rig,
// the runner and the track's zones; the tear-down then destroys the level's objects, and only
// after that is the region itself unloaded.
void QMGameRunner::LeaveRegion()
{
    selectedRegionName = ZSTR("");
    regionLoadMode = 0;
    ClearZoneOverrides();
    TearDownLevel();
    if (RegionManager* regions = RegionManager::Registered().Get())
        regions->UnloadRegion();
    // No region is current; OnContentLoaded gives an index of 0 or more once one is loaded.
    regionIndex = -1;
}

// The flag is ignored: either way the level comes down, overrides first as in LeaveRegion. The
// selected name and load mode stay, so a following OnContentLoaded can still build the region that
// was asked for.
void QMGameRunner::OnContentState(bool)
{
    ClearZoneOverrides();
    TearDownLevel();
}

void QMGameRunner::OnContentError(int32_t status)
{
    // Only status 5 brings up a popup here; every other status passes without a message.
    if (status == 5)
        ErrorPopup::ShowForCode(kContentErrorCode);
}

// Ends a region load. On success it records the choice, builds the level, adds the region's extras
// and asks for the ready state. On failure it reports the status and falls back once to the
// default region.
void QMGameRunner::OnContentLoaded(bool loaded, int32_t status)
{
    System::String* defaultKey = GameTextKeys::GetDefaultKey();
    if (loaded)
    {
        // An empty selection is not written, so the profile keeps the region it had before.
        if (PlayerProfile* profile = GameDataManager::GetLocalProfile();
            profile && !System::String::IsNullOrEmpty(selectedRegionName))
            profile->selectedRegionName = selectedRegionName;
        playIntro = regionLoadMode == RunOptions::kFirstLoad;
        // Index 0 stands when no entry has the selected name. With entries A, B and C and C
        // selected the loop leaves 2; with an unknown name it leaves 0.
        regionIndex = 0;
        if (auto* entries = RegionManager::GetRegionEntries())
            for (int32_t i = 0; i < entries->get_Count(); ++i)
                if ((*entries)[i] && System::String::Equals((*entries)[i]->Name, selectedRegionName))
                    regionIndex = i;
        // The pools and the track come before BuildLevel, which requires a track manager and
        // spawns the runner and the chaser.
        RegionManager::CreatePools();
        RegionManager::SetUpTrack();
        // No clips of its own: the tracks come from the manager's paths. The
        // level's build starts the menu music on them.
        if (GameSoundManager* sounds = GameSoundManager::GetInstance())
            sounds->SetMusicClips(nullptr, nullptr);
        BuildLevel();
        // The clips go on the rig that BuildLevel has just set, so before that call there would be
        // nothing to add them to.
        AddRegionCameraClips();
        ApplyMenuMaterial();
        // TearDownLevel clears nextState, so whoever builds a level has to ask for the ready state
        // again afterwards.
        nextState = readyState;
        return;
    }
    // Worked out before selectedRegionName is overwritten with the default key below; taken later
    // it would be true every time and the fallback would never run.
    const bool wasDefault =
        System::String::IsNullOrEmpty(selectedRegionName) || System::String::Equals(selectedRegionName, defaultKey);
    // Statuses 7 to 10 fail without a popup; the fallback below still applies to them.
    if (status < 7 || status > 10)
        ErrorPopup::ShowForCode(kLoadFailureBase + status);
    System::String* failed = selectedRegionName;
    selectedRegionName = defaultKey;
    // When the default region itself failed there is nothing further to fall back to, and asking
    // for it again here could repeat without end.
    if (wasDefault)
        return;
    DravikLog::LogError(LogTag(), ZSTR("The region {0} could not be loaded; the default region is loaded"), failed);
    // Options still pending were meant for the region that failed. Left in place, SetUpWorld would
    // adopt them for the default region.
    if (pendingLevelOptions)
    {
        DravikLog::LogError(LogTag(), ZSTR("The pending level options were dropped with their region"));
        pendingLevelOptions = nullptr;
    }
    // The load mode is carried over, so a first load that ends up in the default region still
    // plays the intro.
    SelectRegion(defaultKey, regionLoadMode);
}

void QMGameRunner::ApplyLevelOptions(RunOptions* options)
{
    // The comparison is by identity: handing back the options object already in use does nothing,
    // even if its contents have changed since.
    if (!options || options == levelOptions)
        return;
    // The options are parked rather than applied. TearDownLevel still needs the old levelOptions
    // to find and destroy their pacing object, and SetUpWorld makes the switch afterwards.
    pendingLevelOptions = options;
    System::String* current = levelOptions ? levelOptions->regionName : nullptr;
    // SetUpWorld writes the resolved name into the current options, so the comparison is with the
    // region really in use. New options with a null name therefore differ from it and cause a
    // load, even when the default region is current. OnContentLoaded then builds the level.
    if (!System::String::Equals(options->regionName, current))
    {
        SelectRegion(options->regionName, options->regionLoadMode);
        return;
    }
    // The region stays loaded and only its level is rebuilt, so the camera clips and the zone
    // overrides are not touched on this path.
    TearDownLevel();
    BuildLevel();
    nextState = readyState;
}

// ---- Building the level ------------------------------------------------------------------

void QMGameRunner::BuildLevel()
{
    // Builds the level in an order its later steps rely on: rig, world and start track, spawn
    // points, runner, chaser, then the HUD. The runner needs the points and the current settings,
    // and the chaser may be placed from the runner.
    OrvexEngine::Screen::set_sleepTimeout(kSystemSleep);
    runStats = zelkor::New<GameStats>();
    // Both records must exist before SetUpWorld runs, because an open zone's tutorial calls
    // SaveCheckpoint from there and that copies one into the other.
    checkpointStats = zelkor::New<GameStats>();
    runEnding = false;
    runActive = false;
    paused = false;
    pieceKindReported = false;
    if (TouchInput* input = swipeInput.Get())
    {
        input->SetTouchEnabled(true);
        input->SetMouseEnabled(true);
    }
    // The rig is required: a level prefab instance that is no CameraRig stops the build here
    // instead of leaving a level without a camera.
    auto* rig = zelkor::NotNull(zelkor::As<CameraRig>(levelPrefabInstance.Get()));
    cameraRig = rig;
    rig->SetUp();
    cameraAnchor = rig->GetAnchor();
    // Remembered so that TearDownLevel can move the scenery back to where it stood before the run.
    if (OrvexEngine::Transform* follow = RegionManager::GetScenery(); Alive(follow))
        regionAnchorPosition = follow->get_position();
    SetUpWorld();
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    // SetUpWorld ends by building the start track, so a piece is normally there already. If not,
    // the track is set up once more and built without a queue.
    TrackPiece* first = track->GetCurrentPiece();
    if (!first)
    {
        RegionManager::SetUpTrack();
        first = track->BuildStartTrack(nullptr);
    }
    // The list outlives a level, and its old entries belong to pieces of the previous track. It is
    // refilled from the first piece only, inactive children included, before either character is
    // spawned.
    spawnPoints->Clear();
    if (Alive(first))
    {
        for (SpawnPoint* point : *first->get_gameObject()->GetComponentsInChildren<SpawnPoint>(true))
            spawnPoints->Add(point);
        OrvexEngine::Transform* marker = FindActiveNamed(first->get_transform(), MenuCameraMarkerName());
        if (Alive(marker) && (!IsFinite(marker->get_position()) || !IsFinite(marker->get_rotation())))
        {
            DravikLog::LogError(LogTag(), ZSTR("The menu camera marker's place is not finite; ignored"));
            // Dropping the marker sends the menu scene to its fixed position and half turn below,
            // the same result as having no marker.
            marker = nullptr;
        }
        if (Alive(menuSceneInstance.Get()))
        {
            OrvexEngine::Transform* scene = menuSceneInstance->get_transform();
            scene->set_position(Alive(marker) ? marker->get_position() : kMenuScenePosition);
            scene->set_rotation(Alive(marker) ? marker->get_rotation() : Quaternion::Euler(0.0f, 180.0f, 0.0f));
        }
    }
    GameDataManager* data = zelkor::NotNull(GameDataManager::GetInstance());
    // A missing item leaves the level without a runner but does not stop the build; the code after
    // this point checks for a runner before using one.
    if (System::Object* itemAsset = data->GetSelectedItemAsset())
        SpawnRunner(itemAsset);
    else
        ErrorPopup::ShowForCode(kNoItemAssetCode);
    // The prefab is chosen anew for every build, so a chaser put in by ChangeChaser lasts only
    // until the next one. It follows the runner's spawn because SpawnChaser may take its place
    // from the runner.
    LoadChaserPrefab();
    SpawnChaser(chaserPrefab.Get());
    // The scene's resources changed: the selected asset sets follow.
    data->RefreshResourceSlots();
    ScreenManagerBase* ui = zelkor::NotNull(GameRegistry::uiManager.Get());
    hud = ui->GetGameHud();
    if (hud)
        ui->Refresh();
    else
        DravikLog::LogError(LogTag(), ZSTR("The level has no HUD"));
    // The level is left waiting at the menu, with gameplay switched off until a run turns it on.
    SetGameplayActive(false);
    // A level set up again after a run comes back to the title with its
    // menu music, as the region's first level does.
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->StartMenuMusic();
}

void QMGameRunner::SetUpWorld()
{
    // Pending options take over before anything below reads levelOptions. With none pending the
    // previous options are used again, as in a rebuild after a run.
    if (pendingLevelOptions)
    {
        levelOptions = pendingLevelOptions;
        pendingLevelOptions = nullptr;
    }
    RunOptions* options = zelkor::NotNull(levelOptions);
    // The resolved name is written back, which gives ApplyLevelOptions a real region name to
    // compare with next time.
    options->regionName =
        System::String::IsNullOrEmpty(selectedRegionName) ? GameTextKeys::GetDefaultKey() : selectedRegionName;
    RegionManager::SetUpTrack();
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    RegionRecord* region = track->GetRegion();
    // Applied once per build and paired with Restore in TearDownLevel.
    if (CameraClipSettings* attachment = track->GetRegionAttachment(); Alive(attachment))
        attachment->Apply();
    if (Alive(region))
    {
        GameObject* instance = nullptr;
        // The pacing the region carries is preferred; a prefab found by the region's name is the
        // fallback. Either way an instance is pushed and the source prefab stays unchanged.
        if (RegionPacing* pacing = region->Pacing.Get(); Alive(pacing))
            instance =
                zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(pacing->get_gameObject()));
        if (!Alive(instance))
        {
            auto* prefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(System::String::Concat(
                PacingPrefabPrefix(), region->Name ? region->Name : ZSTR(""), PacingPrefabSuffix())));
            if (Alive(prefab))
                instance = zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
        }
        if (Alive(instance))
        {
            auto* pacing = instance->GetComponent<PacingController>();
            // TearDownLevel destroys the pacing's game object through this reference.
            trackSet = pacing;
            if (Alive(pacing))
                track->PushPacing(pacing);
        }
        else
            DravikLog::LogError(LogTag(), ZSTR("The region {0} has no pacing prefab"),
                                region->Name ? region->Name : PlaceholderName());
    }
    // A pacing path takes precedence, and pacingData is looked at only when there is none. The
    // options' pacing is pushed after the region's, so it lies above it on the stack.
    if (options->pacingPath && !System::String::IsNullOrEmpty(options->pacingPath))
    {
        auto* prefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(
            System::String::Concat(PacingPrefabPrefix(), options->pacingPath)));
        auto* instance = Alive(prefab)
                             ? zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab))
                             : nullptr;
        auto* pacing = Alive(instance) ? instance->GetComponent<PacingController>() : nullptr;
        // Kept in the options so that TearDownLevel can destroy the instance together with the
        // level.
        options->pacing = pacing;
        if (Alive(pacing))
            track->PushPacing(pacing);
        else
            DravikLog::LogError(LogTag(), ZSTR("The options' pacing prefab {0} has no pacing"),
                                Alive(instance) ? instance->get_name() : PlaceholderName());
    }
    else if (auto* text = zelkor::As<System::String>(options->pacingData))
    {
        if (GameObject* made = RegionPacing::CreateObjectFromJson(text); Alive(made))
            if (auto* pacing = made->GetComponent<PacingController>(); Alive(pacing))
            {
                options->pacing = pacing;
                track->PushPacing(pacing);
            }
    }
    // Has to be set before SpawnRunner, which reads the runner's factor and index from it and
    // accepts no null.
    currentSettings = options->settings ? options->settings : defaultSettings;
    // Tutorials are set up after the other pacings are pushed. An open zone's tutorial thus ends
    // on top and is the pacing the start track is taken from below.
    SetUpTutorials(track);
    if (CoinPropSpawner* coins = CoinPropSpawner::GetInstance(); Alive(coins))
        coins->ClearAll();
    if (PickupPropSpawner* pickups = PickupPropSpawner::GetInstance(); Alive(pickups))
        pickups->Init();
    // A pacing without queued pieces gives no queue, and the start track is then built from null,
    // the same call BuildLevel makes as its second attempt.
    PacingController* active = track->GetCurrentPacing();
    TrackQueue* start = Alive(active) && active->HasQueuedPieces() ? active->GetQueue() : nullptr;
    track->BuildStartTrack(start);
}

// Spawns the runner, gives it its character and limits, applies every zone's clips and connects it
// to the track and the rig. It relies on BuildLevel having filled the spawn points and on
// SetUpWorld having chosen the settings.
void QMGameRunner::SpawnRunner(System::Object* itemAsset)
{
    Vector3 position(0.0f, 0.0f, 0.0f);
    Quaternion rotation = Quaternion::get_identity();
    if (SpawnPoint* point = FindSpawnPoint(spawnPoints, true))
    {
        position = point->get_transform()->get_position();
        rotation = point->get_transform()->get_rotation();
    }
    runnerInput = zelkor::As<RunnerInputController>(GetPlayerSlot(0));
    if (RunnerInputController* input = runnerInput.Get())
        input->ResetInput();
    SpawnedObject* spawnedRunner = SpawnPrefab(RunnerResourcePath(), position, rotation);
    RunnerController* body = Alive(spawnedRunner) ? spawnedRunner->GetComponent<RunnerController>() : nullptr;
    // Stored even when nothing came, so that no reference to an earlier runner survives a failed
    // spawn.
    runner = body;
    if (!Alive(body))
    {
        DravikLog::LogError(LogTag(), ZSTR("No runner came from {0}"), RunnerResourcePath());
        return;
    }
    if (RunnerInputController* input = runnerInput.Get())
        input->AttachToRunner(body);
    // The record has to be in place before SetUpModel, which RefreshCharacters also calls later on
    // the same record.
    body->characterRecord = CharacterRecordOf(itemAsset);
    body->SetUpModel();
    body->SetSpeedLimits(GameDataManager::GetBoostedStat3(), GameDataManager::GetBoostedStat0());
    body->SetMeterScale(RunnerCharacterId(), zelkor::NotNull(currentSettings)->runnerFactor);
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    // The region's light and shadow placements (a runner back from the pool
    // is not reset by a start of its own).
    body->PlaceShadowsForRegion(track->GetRegion());
    // Each zone's own clips go on the character, and its table under the
    // zone's id.
    if (auto* zones = track->GetZones())
        for (const zelkor::EngineRef<ZoneRecord>& zone : *zones)
            if (ZoneRunnerClips* clips = RunnerClipsOf(zone.Get()))
            {
                if (Alive(body->characterAnimation.Get()))
                    body->ReplaceClips(clips->Clips);
                RunnerModelSetup::AddRideAnimations(body, zone->ZoneId, clips->Slots);
            }
    body->currentPiece = track->GetCurrentPiece();
    // The pieces measure their fading from the runner, follow its piece and
    // advance; the piece changes reach the pacing (a tutorial's milestones,
    // its end, a zone's pacing) through the controller.
    track->SetCallbacks(TrackManager::PositionCallback::Bind<&RunnerController::GetTrackPosition>(body),
                        TrackManager::PieceCallback::Bind<&RunnerController::GetCurrentPiece>(body),
                        TrackManager::FlagCallback::Bind<&RunnerController::IsFollowingTrack>(body),
                        TrackManager::AmountCallback::Bind<&RunnerController::GetFrameAdvance>(body),
                        TrackManager::PieceHandler::Bind<&QMGameRunner::OnCurrentPieceChanged>(this));
    if (CameraRig* rig = GetRig())
        rig->SetRunner(body);
    if (StartsInShadow(track))
        RunnerAnimationRequests::SetShadowTint(body, true, true);
    // BuildLevel and ChangeCharacter both arrive with runActive false, so the runner waits
    // switched off until a run starts.
    if (!runActive)
    {
        body->SetActive(false);
        body->set_enabled(false);
    }
    RefreshTrackAroundRunner();
}

// Makes the chaser's follow state on a holder object of its own, apart from the chaser.
// TearDownLevel leaves it in place, so one follow state serves the chasers of later levels too.
void QMGameRunner::CreateChaserFollow()
{
    auto* holder = zelkor::New<GameObject>(static_cast<System::String*>(nullptr));
    auto* follow = holder->AddComponent<ChaserFollowState>();
    if (!Alive(follow))
    {
        // chaserFollow is still unset on this path, so the next SpawnChaser tries again.
        DravikLog::LogError(LogTag(), ZSTR("The chaser's follow state could not be made"));
        return;
    }
    chaserFollow = follow;
    const int32_t count = registered ? registered->get_Count() : 0;
    // The number of registered runners is appended to the holder's name: with two registered, the
    // name ends in the separator and 2.
    holder->set_name(
        System::String::Concat(holder->get_name(), FollowNameSeparator(), System::String::New(std::to_string(count))));
    follow->Setup();
}

// The chaser's place comes from its spawn point, else from behind the runner, else from a fixed
// spot. The new body is then handed to the follow state that drives it.
void QMGameRunner::SpawnChaser(GameObject* prefab)
{
    Vector3 position(0.0f, 0.0f, kChaserBehind);
    Quaternion rotation = Quaternion::get_identity();
    if (SpawnPoint* point = FindSpawnPoint(spawnPoints, false))
    {
        position = point->get_transform()->get_position();
        rotation = point->get_transform()->get_rotation();
    }
    else if (RunnerController* body = GetRunnerController(); Alive(body))
    {
        OrvexEngine::Transform* place = body->get_transform();
        // A runner at z 20 facing along positive z puts the chaser at z 13, turned the same way as
        // the runner.
        position = place->get_position() - place->get_forward() * kChaserBehind;
        rotation = place->get_rotation();
    }
    if (!chaserFollow)
        CreateChaserFollow();
    SpawnedObject* spawnedChaser = InstantiateSpawned(prefab, position, rotation);
    Chaser* body = Alive(spawnedChaser) ? spawnedChaser->GetComponent<Chaser>() : nullptr;
    chaser = body;
    if (!Alive(body))
    {
        DravikLog::LogError(LogTag(), ZSTR("The level has no chaser"));
        return;
    }
    auto* follow = zelkor::As<ChaserFollowState>(chaserFollow.Get());
    if (!Alive(follow))
    {
        DravikLog::LogError(LogTag(), ZSTR("The chaser has no follow state"));
        return;
    }
    follow->Enter(body);
    if (StartsInShadow(trackManager.Get()))
        body->Tint(true, true);
    // Outside a run the chaser's component is only disabled; unlike the runner, its object is not
    // deactivated here.
    if (!runActive)
        body->set_enabled(false);
}

// A region may bring its own chaser; otherwise the common one is loaded by path.
void QMGameRunner::LoadChaserPrefab()
{
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    RegionRecord* region = track->GetRegion();
    if (Alive(region) && region->ChaserPrefab)
        chaserPrefab = region->ChaserPrefab.Get();
    else
        chaserPrefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(ChaserResourcePath()));
}

void QMGameRunner::ChangeCharacter(System::Object* itemAsset)
{
    if (runActive)
    {
        DravikLog::LogError(LogTag(), ZSTR("The character cannot change during a run"));
        return;
    }
    // Without a ready region there is nothing to swap. The next BuildLevel takes the selected item
    // from the data manager anyway.
    if (!RegionManager::IsReady())
        return;
    // The track's callbacks are bound to the current runner's body. They must be replaced before
    // that body is destroyed, or the track would go on calling a runner that is gone; SpawnRunner
    // binds them to the new one.
    zelkor::NotNull(trackManager.Get())->InstallDefaultCallbacks();
    if (RunnerController* body = GetRunnerController(); Alive(body))
        DestroySpawned(body->GetComponent<SpawnedObject>(), true);
    SpawnRunner(itemAsset);
}

// Swaps the chaser between runs only. The existing follow state is kept and enters the new body,
// while chaserPrefab is not changed.
void QMGameRunner::ChangeChaser(GameObject* prefab)
{
    if (runActive)
    {
        DravikLog::LogError(LogTag(), ZSTR("The chaser cannot change during a run"));
        return;
    }
    if (Alive(chaser.Get()))
        DestroySpawned(chaser->GetComponent<SpawnedObject>(), true);
    SpawnChaser(prefab);
}

// ---- Tearing down ------------------------------------------------------------------------------

void QMGameRunner::TearDownLevel()
{
    // Takes the level down whatever state it is in: each object is checked before use, so a level
    // that was never finished, or is already gone, passes through. Objects are destroyed first and
    // the references to them cleared afterwards.
    if (OrvexEngine::Transform* follow = RegionManager::GetScenery(); Alive(follow))
        follow->set_position(regionAnchorPosition);
    OrvexEngine::Screen::set_sleepTimeout(kSystemSleep);
    // A level left while paused or slowed would otherwise pass its time scale on to the menu and
    // the next run.
    OrvexEngine::Time::set_timeScale(1.0f);
    paused = false;
    ResetInputState();
    ++runStartGeneration;
    if (TrackManager* track = trackManager.Get(); Alive(track))
    {
        // The zones are reached through the track, so their tutorials are reset before the track
        // itself is.
        if (auto* zones = track->GetZones())
            for (const zelkor::EngineRef<ZoneRecord>& zone : *zones)
                if (Alive(zone.Get()) && Alive(zone->Tutorial.Get()))
                    zone->Tutorial->ResetState();
        track->Reset();
        if (CameraClipSettings* attachment = track->GetRegionAttachment(); Alive(attachment))
            attachment->Restore();
    }
    if (CoinPropSpawner* coins = CoinPropSpawner::GetInstance(); Alive(coins))
        coins->ClearAll();
    if (RunnerController* body = GetRunnerController(); Alive(body))
        DestroySpawned(body->GetComponent<SpawnedObject>(), false);
    if (Alive(chaser.Get()))
        DestroySpawned(chaser->GetComponent<SpawnedObject>(), true);
    // No state survives the level; the builder sets nextState again once a new level stands.
    currentState = nullptr;
    nextState = nullptr;
    // The input is detached before its reference is dropped, so it does not keep pointing at the
    // destroyed runner.
    if (RunnerInputController* input = runnerInput.Get())
        input->AttachToRunner(nullptr);
    runnerInput = nullptr;
    runner = nullptr;
    chaser = nullptr;
    cameraRig = nullptr;
    // Destroying the game object removes the whole pacing instance SetUpWorld made, not just its
    // component.
    if (Alive(trackSet.Get()))
        OrvexEngine::Object::DestroyNow(trackSet->get_gameObject());
    trackSet = nullptr;
    if (levelOptions && Alive(levelOptions->pacing.Get()))
        OrvexEngine::Object::DestroyNow(levelOptions->pacing->get_gameObject());
    // The options object outlives the level and may be used for the next one, so its reference to
    // the destroyed pacing has to go.
    if (levelOptions)
        levelOptions->pacing = nullptr;
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
    {
        ui->ResetForLevel();
        ui->Refresh();
        if (GameHud* shown = ui->GetGameHud())
            shown->HideRunWidgets();
    }
    runActive = false;
    resurrectionUsed = false;
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->ResetRunState();
}

// Takes back what a region laid over shared objects: camera clips, runner clips, ride tables,
// music and the menu scene. It must run while the rig, the runner and the track still exist.
void QMGameRunner::ClearZoneOverrides()
{
    if (CameraRig* rig = GetRig(); rig && Alive(rig->cameraAnimation.Get()) && rig->clipNames)
        for (System::String* name : *rig->clipNames)
            rig->cameraAnimation->RemoveClip(name);
    if (RunnerController* body = GetRunnerController(); Alive(body))
        if (auto* zones = Alive(trackManager.Get()) ? trackManager->GetZones() : nullptr)
            for (const zelkor::EngineRef<ZoneRecord>& zone : *zones)
                if (ZoneRunnerClips* clips = RunnerClipsOf(zone.Get()))
                {
                    // The original clips are read from the character's model prefab, since those
                    // on the runner itself were replaced in SpawnRunner.
                    GameObject* source = AnimationSourceOf(body);
                    if (source && Alive(body->characterAnimation.Get()))
                        body->RestoreClips(clips->Clips, source);
                    if (body->rideAnimations)
                        body->rideAnimations->Remove(zone->ZoneId);
                }
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->StopMusic();
    // The menu scene is made afresh from its prefab, so a material that ApplyMenuMaterial set on
    // the old instance disappears with it. The new one stays hidden for now.
    if (Alive(menuScenePrefab.Get()))
    {
        if (Alive(menuSceneInstance.Get()))
            OrvexEngine::Object::DestroyNow(menuSceneInstance.Get());
        menuSceneInstance =
            zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(menuScenePrefab.Get()));
        menuSceneInstance->get_transform()->set_parent(get_transform());
        menuSceneInstance->SetActive(false);
    }
}

// Pairs the region's camera clips with the rig's names by position. ClearZoneOverrides later
// removes clips by those same names.
void QMGameRunner::AddRegionCameraClips()
{
    TrackManager* track = trackManager.Get();
    RegionRecord* region = Alive(track) ? track->GetRegion() : nullptr;
    CameraRig* rig = GetRig();
    if (!Alive(region) || !rig || !Alive(rig->cameraAnimation.Get()) || !region->CameraClips)
        return;
    System::Array<System::String*>* names = rig->clipNames;
    const int32_t named = names ? names->Length() : 0;
    int32_t index = 0;
    for (auto& clip : *region->CameraClips)
    {
        if (!Alive(clip.Get()))
        {
            // An empty slot still uses up its name. With clips a, none, c and names n0, n1, n2,
            // clip c goes under n2 and n1 gets no clip.
            ++index;
            continue;
        }
        // With two names and three clips, the first two are added and the third ends the loop. A
        // rig without names counts as zero, so its first live clip already ends it.
        if (index >= named)
        {
            // A region (from its bundle) with more clips than the rig names:
            // the rest have no name to go under.
            DravikLog::LogError(LogTag(), ZSTR("The region has more camera clips than the camera rig names"));
            return;
        }
        rig->cameraAnimation->AddClip(clip.Get(), (*names)[index]);
        ++index;
    }
}

void QMGameRunner::ApplyMenuMaterial()
{
    TrackManager* track = trackManager.Get();
    RegionRecord* region = Alive(track) ? track->GetRegion() : nullptr;
    // A region without this material leaves the menu scene with the material of its prefab.
    OrvexEngine::Material* material = Alive(region) ? region->IdolMaterial.Get() : nullptr;
    OrvexEngine::GameObject* menu = menuSceneInstance.Get();
    if (!Alive(material) || !Alive(menu))
        return;
    // The first renderer of the menu scene, inactive ones included.
    System::Array<OrvexEngine::Renderer*>* renderers = menu->GetComponentsInChildren<OrvexEngine::Renderer>(true);
    if (renderers && renderers->Length() > 0 && Alive((*renderers)[0]))
        (*renderers)[0]->set_sharedMaterial(material);
}

// Every zone's tutorial the player has not finished waits for its entry
// piece (or, in an open zone, starts the track); the save remembers
// whether any is left.
void QMGameRunner::SetUpTutorials(TrackManager* track)
{
    SaveData* save = GameDataManager::GetSaveData();
    RegionRecord* region = track->GetRegion();
    // Starts as true, so when the loop is skipped for an active goal, a missing save or a missing
    // region, no tutorial is left pending.
    bool allDone = true;
    if (!hasActiveGoal && save && Alive(region))
        for (const zelkor::EngineRef<ZoneRecord>& zone : *track->GetZones())
        {
            TutorialPacing* tutorial = Alive(zone.Get()) ? zone->Tutorial.Get() : nullptr;
            if (!Alive(tutorial))
                continue;
            const bool done = save->IsTutorialFinished(region->RegionId, zone->ZoneId);
            // One unfinished zone is enough to make this false for good: done, not done, done
            // gives false.
            allDone = allDone && done;
            tutorial->set_enabled(!done);
            if (done)
                continue;
            tutorial->SetZone(region->RegionId, zone->ZoneId, zone->IsOpenZone());
            tutorial->SetPending(true);
            // An open zone starts its tutorial at once, and the checkpoint marks the distance to
            // return to when it ends. Other zones wait for PushZoneTutorial to meet their entry
            // piece.
            if (zone->IsOpenZone())
            {
                track->PushPacing(tutorial);
                SaveCheckpoint();
            }
        }
    // OnCurrentPieceChanged reads this flag to decide whether tutorials and their messages are
    // handled at all.
    if (save)
        save->tutorialPending = !allDone;
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

// Also answers true when there is no save or no live track, so a missing save never holds a player
// in a tutorial.
bool QMGameRunner::AreTutorialsDone()
{
    SaveData* save = GameDataManager::GetSaveData();
    TrackManager* track = trackManager.Get();
    if (!save || !save->tutorialPending || !Alive(track))
        return true;
    RegionRecord* region = track->GetRegion();
    for (const zelkor::EngineRef<ZoneRecord>& zone : *track->GetZones())
        if (Alive(zone.Get()) && Alive(zone->Tutorial.Get()) &&
            !FlowHelpers::QuerySaveData(zelkor::NotNull(region)->RegionId, zone->ZoneId))
            return false;
    return true;
}

void QMGameRunner::ApplyRegionToRunner(System::Object* region)
{
    // The region tunes the runner through its light and shadow rig.
    if (RunnerController* body = GetRunnerController(); Alive(body))
        body->PlaceShadowsForRegion(zelkor::As<RegionRecord>(region));
}

void QMGameRunner::RefreshCharacters()
{
    if (RunnerController* body = GetRunnerController(); Alive(body))
        body->SetUpModel();
}

// Copies the whole record, although RestoreCheckpointDistance takes only the two distances back.
void QMGameRunner::SaveCheckpoint()
{
    zelkor::NotNull(checkpointStats)->CopyFrom(zelkor::NotNull(runStats));
}

// Takes the tutorial's distance out of the run and leaves the other statistics as they are. With a
// checkpoint at 0 and 180 covered in the tutorial, the distance is 0 again.
void QMGameRunner::RestoreCheckpointDistance()
{
    GameStats* stats = zelkor::NotNull(runStats);
    GameStats* checkpoint = zelkor::NotNull(checkpointStats);
    stats->distance = checkpoint->distance;
    stats->distanceBeforeFirstCoin = checkpoint->distanceBeforeFirstCoin;
}

// An entry piece chosen by a zone's pending tutorial: the runner reaches
// the tutorial's zone, and its pacing takes over from here.
void QMGameRunner::PushZoneTutorial(TrackPiece* piece, SaveData* save)
{
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    PacingController* active = track->GetCurrentPacing();
    PacingController* carried = piece->SourcePacing.Get();
    PieceDefinition* definition = nullptr;
    piece->GetDefinition(definition);
    // A piece that comes from the pacing already in charge marks no change of zone, and without a
    // key the piece's zone is unknown.
    if (!Alive(carried) || carried == active || !definition || !definition->Key)
        return;
    PieceKey* key = definition->Key;
    if (save->IsTutorialFinished(key->RegionId, key->ZoneId))
        return;
    // The pacing pushed is the one the track holds for the zone in the piece's key; the piece's
    // own source only shows that a change took place.
    PacingController* zonePacing = track->GetZonePacing(key->ZoneId);
    if (!Alive(zonePacing) || zonePacing == active)
        return;
    // This is reported but does not stop the push; the new tutorial still goes on top of the old
    // one.
    if (Alive(active) && active->IsTutorial())
        DravikLog::LogError(LogTag(), ZSTR("The tutorial {0} is pushed over the tutorial {1}"),
                            zonePacing->get_gameObject()->get_name(), active->get_gameObject()->get_name());
    track->PushPacing(zonePacing);
    SaveCheckpoint();
}

// Called by the track through the handler SpawnRunner sets. The order matters: a zone's tutorial
// is pushed first, the pacing on top is told of the piece, the message is given, and a finished
// tutorial is removed last.
void QMGameRunner::OnCurrentPieceChanged(TrackPiece* piece)
{
    if (!Alive(piece))
        return;
    TrackManager* track = zelkor::NotNull(trackManager.Get());
    SaveData* save = GameDataManager::GetSaveData();
    // Taken once, before the pacing hears of the piece, so the message below is still given if
    // that call ends the last tutorial.
    const bool pending = GameRegistry::sessionController && save && save->tutorialPending;
    if (pending)
        PushZoneTutorial(piece, save);
    // Fetched after the possible push, so a new tutorial is told about its own entry piece.
    if (PacingController* active = track->GetCurrentPacing(); Alive(active))
        active->OnRunnerPieceChanged(piece, GetRunner(), 0);
    if (pending)
        if (TutorialMessage* message = piece->GetComponent<TutorialMessage>(); Alive(message))
            SayTutorialMessage(message);
    // A tutorial left behind comes off the stack (and is recorded as done).
    if (PacingController* active = track->GetCurrentPacing();
        Alive(active) && active->IsTutorial() && active->IsSecondaryPacing())
    {
        track->PopPacing();
        RestoreCheckpointDistance();
    }
    PieceDefinition* definition = nullptr;
    piece->GetDefinition(definition);
    PieceDefinition* before = nullptr;
    if (TrackPiece* previous = piece->GetPrevious(); Alive(previous))
        previous->GetDefinition(before);
    const bool entry = definition && definition->Category == PieceDefinition::kZoneEntry;
    const bool previousEntry = before && before->Category == PieceDefinition::kZoneEntry;
    // Only the first of several entry pieces in a row is counted: entry, entry, plain, entry makes
    // two.
    if (entry && !previousEntry)
    {
        // Starts as unset, so a layout that gives no kind is counted as unset and not as some real
        // kind.
        int32_t kind = PieceDefinition::kLayoutKindUnset;
        bool flag = false;
        piece->GetLayoutKind(kind, flag);
        CountPieceKind(kind);
    }
}

// A tutorial piece's message: its prompt, its cue and the runner's hold.
void QMGameRunner::SayTutorialMessage(TutorialMessage* message)
{
    if (message->HasId())
        ShowTutorialMessage(message);
    // A style other than these two plays no cue, and the soft one plays at 0.3 against 1.0 for the
    // call. The prompt and the hold do not depend on the sound manager.
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
    {
        if (message->Style == TutorialMessage::kCallStyle)
            sounds->PlaySound(kCallSound, 1.0f, 1.0f, nullptr);
        else if (message->Style == TutorialMessage::kSoftStyle)
            sounds->PlaySound(kSoftSound, 0.3f, 1.0f, nullptr);
    }
    if (message->HoldRunner)
        TutorialSupport::HoldRunner(GetRunner());
}

// The settings can fix the character: index 0 counts as a choice, and only a negative one defers
// to the profile. Index -1 with item 4 selected gives 4; without a profile the result is 0.
int32_t QMGameRunner::RunnerCharacterId()
{
    RunSettings* settings = zelkor::NotNull(currentSettings);
    if (settings->runnerIndex >= 0)
        return settings->runnerIndex;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->selectedItemId : 0;
}

} // namespace Quenmoor

ZELKOR_REGISTER_CLASS(Quenmoor::SpawnPoint, "", "SpawnPoint", "Game")
{
    using Quenmoor::SpawnPoint;
    // FindSpawnPoint matches on this: true marks a place for the runner, false one for the chaser.
    ZELKOR_FIELD(forRunner, Public);
}
