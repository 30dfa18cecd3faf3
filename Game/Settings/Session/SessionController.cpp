/*
 * Takes the game from a loaded scene to its first content download, and afterwards decides when
 * the save is written. Start loads the tables, the saved game and the session configuration, then
 * waits for the remote configuration; OnRemoteConfigReady initialises the data and, where needed,
 * waits for the selected character before DownloadRequiredContent runs. Save requests are kept as
 * flags: AutoSave serves the pending ones outside a run, while a deferred one waits to be promoted
 * or for a pause or quit. The settings methods write the save data and pass the change on to the
 * live objects. The records at the top hold the session configuration's texts and entries.
 */
#include "Game/Settings/Session/SessionController.h"

#include "Game/UIKit/Tween/UITweenBase.h"

#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Lines/LineTable.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Content/Track/TrackManagerBase.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/StartupTrace.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Stats/LaunchDayTracker.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SessionConfigText, "", "SessionConfigText", "Game")
{
    using Quenmoor::SessionConfigText;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(first, Public);
    ZELKOR_FIELD(second, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SessionConfigEntry, "", "SessionConfigEntry", "Game")
{
    using Quenmoor::SessionConfigEntry;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(first, Public);
    ZELKOR_FIELD(second, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SessionConfig, "", "SessionConfig", "Game")
{
    using Quenmoor::SessionConfig;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(textA, Public);
    ZELKOR_FIELD(textB, Public);
    ZELKOR_FIELD(textC, Public);
    ZELKOR_FIELD(textD, Public);
    ZELKOR_FIELD(entries, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SessionController, "", "SessionController", "Game")
{
    using Quenmoor::SessionController;
    b.StaticConstructor<&SessionController::Cctor>();
    ZELKOR_FIELD(pendingList, Private);
    ZELKOR_FIELD(pendingObject, Private);
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(saveRequest, Private);
    ZELKOR_FIELD(firstQueryFlag, Private);
    ZELKOR_FIELD(prefab, Private);
    ZELKOR_FIELD(savePending, Public);
    ZELKOR_FIELD(saveDeferred, Private);
    // This field and the two handlers below describe the current launch only: a restored value
    // would make OnRemoteConfigReady skip the initialisation.
    ZELKOR_FIELD(dataInitialized, Private).NotSerialized();
    ZELKOR_FIELD(remoteConfigHandler, Private).NotSerialized();
    ZELKOR_FIELD(characterHandler, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(config, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(AutoSave);
    ZELKOR_METHOD(OnApplicationPause);
    ZELKOR_METHOD(OnApplicationQuit);
    ZELKOR_METHOD(MarkDirty);
    ZELKOR_METHOD(RequestSave);
    ZELKOR_METHOD(RequestDeferredSave);
    ZELKOR_METHOD(PromoteDeferredSave);
    ZELKOR_METHOD(TakeFirstQueryFlag);
    ZELKOR_METHOD(SetPendingHandover);
    ZELKOR_METHOD(HasPendingHandover);
    ZELKOR_METHOD(SetMusicVolume);
    ZELKOR_METHOD(SetEffectsVolume);
    ZELKOR_METHOD(SetQualityLevel);
    ZELKOR_METHOD(SetOptionFlag);
    ZELKOR_METHOD(MarkPieceSeen);
    ZELKOR_METHOD(SetUpSelectedLevel);
    ZELKOR_METHOD(LoadSessionConfig);
    ZELKOR_METHOD(EnableNotificationKinds);
    ZELKOR_METHOD(OverridableQuery);
}

namespace Quenmoor
{

using Dravik::SocialScoreService;

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

SessionConfig* SessionController::config = nullptr;

// Records

void SessionConfigText::Ctor()
{
    Object::Ctor();
    first = ZSTR("");
    second = ZSTR("");
}

// Both keys are read before the results are combined, so a missing first text does not keep the
// second from being filled. A missing key gives an empty text and the result false.
bool SessionConfigText::FromDictionary(JsonObject* dictionary)
{
    bool firstFound = false;
    bool secondFound = false;
    first = JsonDict::TryGetString(dictionary, SessionConfig::FirstKey(), firstFound, ZSTR(""));
    second = JsonDict::TryGetString(dictionary, SessionConfig::SecondKey(), secondFound, ZSTR(""));
    return firstFound && secondFound;
}

// The records are only read from JSON: this gives an empty object, and so do the other two
// ToDictionary methods.
JsonObject* SessionConfigText::ToDictionary()
{
    return JsonObject::New();
}

namespace
{

// The first string of the text record under key; false when the key is
// absent. A value that is no object counts as present and gives "".
bool ReadFirstText(JsonObject* dictionary, String* key, String*& text)
{
    JsonObject* nested = nullptr;
    if (!JsonDict::TryGetDictionary(dictionary, key, nested))
        return false;
    // The record is read whole, but only its first text is handed on; the second is dropped here.
    auto* record = zelkor::New<SessionConfigText>();
    if (nested)
        record->FromDictionary(nested);
    text = record->first;
    return true;
}

} // namespace

void SessionConfigEntry::Ctor()
{
    Object::Ctor();
    // Stands for an entry without an id, the same value FromDictionary falls back to when the key
    // is absent.
    id = -1;
    first = ZSTR("");
    second = ZSTR("");
}

// The entry's texts sit under the same keys as the configuration's first two, textA and textB.
// Each part is read whatever the others gave, so a false result can still leave a partly filled
// entry; a text whose key is absent keeps its former value.
bool SessionConfigEntry::FromDictionary(JsonObject* dictionary)
{
    bool idFound = false;
    id = JsonDict::TryGetInt(dictionary, SessionConfig::IdKey(), idFound, -1);
    const bool firstFound = ReadFirstText(dictionary, SessionConfig::TextKey(0), first);
    const bool secondFound = ReadFirstText(dictionary, SessionConfig::TextKey(1), second);
    return idFound && firstFound && secondFound;
}

JsonObject* SessionConfigEntry::ToDictionary()
{
    return JsonObject::New();
}

void SessionConfig::Ctor()
{
    Object::Ctor();
    textA = ZSTR("");
    textB = ZSTR("");
    textC = ZSTR("");
    textD = ZSTR("");
    // An empty list rather than null, so the entries can be counted before a configuration has
    // been loaded.
    entries = System::Collections::Generic::List<SessionConfigEntry*>::New();
}

String* SessionConfig::TextKey(int32_t index)
{
    switch (index)
    {
    case 0:
        return ZSTR("textA");
    case 1:
        return ZSTR("textB");
    case 2:
        return ZSTR("textC");
    // Index 3 lands here, and so would a number out of range; callers keep to 0 through 3.
    default:
        return ZSTR("textD");
    }
}

bool SessionConfig::FromDictionary(JsonObject* dictionary)
{
    String** texts[] = {&textA, &textB, &textC, &textD};
    bool allPresent = true;
    // Stops at the first absent text. With textB missing, textA is read, textC and textD keep the
    // values they had, and the result is false, though the entries below are still read.
    for (int32_t i = 0; i < 4 && allPresent; ++i)
        allPresent = ReadFirstText(dictionary, TextKey(i), *texts[i]);
    // The list reader appends: a configuration loaded again replaces its
    // entries instead of holding them twice.
    entries = System::Collections::Generic::List<SessionConfigEntry*>::New();
    const bool entriesFound = Dravik::GenericJson::TryGetList<SessionConfigEntry>(dictionary, EntriesKey(), entries);
    return allPresent && entriesFound;
}

JsonObject* SessionConfig::ToDictionary()
{
    return JsonObject::New();
}

// The controller

void SessionController::Ctor()
{
    SceneControllerBase::Ctor();
    prefabPath = PrefabPath();
    // Makes the first TakeFirstQueryFlag call answer true.
    firstQueryFlag = true;
}

void SessionController::Cctor()
{
    config = zelkor::New<SessionConfig>();
}

// The order matters: the tables come before the saved game, the saved game before everything that
// reads saveData, and the wait for the remote configuration last, because it can run
// OnRemoteConfigReady before it returns.
void SessionController::Start()
{
    GameRegistry::sessionController = this;
    OnStartHook();
    RewardManager::InitDefaultReward();
    StartupTrace::Record("SessionController.Start");
    UpgradeTable::Load();
    PerkRegistry::Load();
    MissionDefinitions::Load();
    LineTable::LoadDefault();
    StartupTrace::Record("SessionController.Start tables");
    if (!ChallengeCatalog::HasDefinitions())
        ChallengeCatalog::LoadCatalog();
    if (!GameDataManager::dataList || GameDataManager::dataList->Count() == 0)
        GameDataManager::LoadDataList();
    // After an authentication the profile may have changed: save it.
    SocialScoreService::StartupCallback = SocialScoreService::Callback::Bind<&SessionController::MarkDirty>(this);

    // The rest of the start cannot do without the manager, so its absence is an error here,
    // whereas the later callbacks check for null and return.
    GameDataManager* manager = zelkor::NotNull(GameDataManager::GetInstance());
    // Offline, the player is told once, and the game goes on offline.
    if (GameDataManager::CheckOnlineServices(true))
        SocialScoreService::Authenticate(true);
    // The saved game is read before anything asks for the local profile.
    if (!manager->isInitialized)
    {
        StartupTrace::Record("GameDataManager.CompleteStartup");
        manager->CompleteStartup();
    }
    LoadSessionConfig();
    EnableNotificationKinds();
    manager->PostLoadStep();

    SaveData* saveData = zelkor::NotNull(manager->saveData);
    const int32_t savedLevel = saveData->qualityLevel;
    // A negative saved level means that no choice is stored: -1 passes false, 2 passes true and 2.
    // The level that comes out is written back below, so the save data agrees with what the device
    // really uses.
    DeviceSettings::ChooseAtStartup(savedLevel >= 0, savedLevel);
    saveData->qualityLevel = DeviceSettings::GetLevel();

    prefab = zelkor::As<OrvexEngine::GameObject>(Dravik::ResourceUtil::Load(prefabPath));
    GameAnalytics::LogEventWithProfileState(SessionStartEvent(), nullptr);
    LaunchDayTracker::RecordLaunchDay(saveData->launchDates);
    WaitForRemoteConfig();
}

// Ends in OnRemoteConfigReady on each path: at once when there is no configuration object or it is
// already ready, otherwise through the subscription.
void SessionController::WaitForRemoteConfig()
{
    // This local hides the static SessionConfig of the same name; inside this method config means
    // the remote configuration.
    RemoteConfig* config = RemoteConfig::GetInstance();
    if (!config)
    {
        // Without the configuration the game still starts, on what it has.
        DravikLog::LogError(LogTag(), ZSTR("No remote configuration in the scene; the start-up goes on without it"));
        OnRemoteConfigReady();
        return;
    }
    StartupTrace::Record("SessionController.WaitForRemoteConfig");
    if (config->IsReady())
    {
        OnRemoteConfigReady();
        return;
    }
    // Kept in a field because OnRemoteConfigReady needs the same delegate to unsubscribe.
    remoteConfigHandler = RemoteConfig::CompletedHandler::Bind<&SessionController::OnRemoteConfigReady>(this);
    RemoteConfig::Subscribe(nullptr, nullptr, remoteConfigHandler);
}

void SessionController::OnRemoteConfigReady()
{
    // The handler is null when WaitForRemoteConfig called this method directly, and then there is
    // nothing to unsubscribe.
    if (remoteConfigHandler)
    {
        RemoteConfig::Unsubscribe(nullptr, nullptr, remoteConfigHandler);
        remoteConfigHandler = nullptr;
    }
    // A later refresh of the configuration starts nothing again.
    if (dataInitialized)
        return;
    // Set before the work starts, so a call that arrives while Initialize is running returns at
    // the check above.
    dataInitialized = true;
    StartupTrace::Record("SessionController.OnRemoteConfigReady");
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!manager)
        return;
    manager->Initialize();
    if (ContentPackCatalog* packs = ContentPackCatalog::GetInstance())
        packs->RequestCatalogue();
    // The first region is set up once the required content is in; the
    // selected character comes first, so the level has its runner.
    const int32_t selected = manager->SelectedItemId();
    // There is nothing to wait for when the character's asset is already there, when no character
    // is selected (a negative id such as -1), or when the id has no entry in the data. In those
    // cases no event for it could be counted on, and waiting might never end.
    if (manager->GetSelectedItemAsset() || selected < 0 || !manager->FindEntryByKey(selected))
    {
        DownloadRequiredContent();
        return;
    }
    StartupTrace::Record("SessionController.WaitForSelectedCharacter");
    // One delegate serves both events, so a failed download lets the start-up go on just as a
    // finished one does.
    characterHandler = GameDataManager::ItemHandler::Bind<&SessionController::OnCharacterSettled>(this);
    GameDataManager::ContentDownloaded += characterHandler;
    GameDataManager::ContentDownloadFailed += characterHandler;
}

void SessionController::OnCharacterSettled(int32_t itemId)
{
    GameDataManager* manager = GameDataManager::GetInstance();
    // Downloads of other items pass through the same events and are ignored. The null check turns
    // away a call that comes after the wait has ended; without a manager the id cannot be compared
    // and any item ends the wait.
    if (!characterHandler || (manager && itemId != manager->SelectedItemId()))
        return;
    // Removed from both events before going on, so later downloads of the same character do not
    // request the required content again.
    GameDataManager::ContentDownloaded -= characterHandler;
    GameDataManager::ContentDownloadFailed -= characterHandler;
    characterHandler = nullptr;
    DownloadRequiredContent();
}

void SessionController::DownloadRequiredContent()
{
    if (RequiredContent* downloads = RequiredContent::Instance)
    {
        StartupTrace::Record("RequiredContent.DownloadMissing");
        downloads->DownloadMissing();
    }
}

// Serves two kinds of request: savePending through Save, saveRequest through SaveAsync. With both
// set, one call can serve both, Save first. Without a controller, or during an unsafe part of a
// run, neither flag is touched and the requests stay for a later call.
void SessionController::AutoSave()
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    if (!controller)
        return;
    // Never in the middle of a run: the requests wait for a later frame.
    if (controller->IsRunUnsafeToSave())
        return;
    GameDataManager* manager = GameDataManager::GetInstance();
    if (savePending && manager)
    {
        manager->Save();
        // Cleared only once Save has been called, so without a manager the request is kept.
        savePending = false;
    }
    // While a save is still running the request is left standing and is taken up by a later call.
    if (saveRequest == kNoSaveRequest || !manager || manager->IsSaving())
        return;
    manager->SaveAsync(saveRequest == kSaveRequestedWithFlag);
    saveRequest = kNoSaveRequest;
}

// Hands a deferred save over to AutoSave, which then writes it under its own conditions. Clearing
// saveDeferred keeps a pause or quit from writing it a second time.
void SessionController::PromoteDeferredSave()
{
    if (!saveDeferred)
        return;
    savePending = true;
    saveDeferred = false;
}

// Writes a deferred save without AutoSave's check for a run, since a pause or quit may leave no
// later frame to wait for. It looks at saveDeferred alone, and keeps the flag when there is no
// manager.
void SessionController::SaveDeferredNow()
{
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!saveDeferred || !manager)
        return;
    manager->Save();
    saveDeferred = false;
}

void SessionController::OnApplicationPause(bool paused)
{
    if (paused)
        SaveDeferredNow();
}

void SessionController::OnApplicationQuit()
{
    SaveDeferredNow();
    // The session lasts as long as the game, so its quit is the widget
    // kit's last moment too.
    UITweenBase::ReleaseStraightCurve();
}

// Reads and clears in one step: of two calls in a row, the second answers false.
bool SessionController::TakeFirstQueryFlag()
{
    const bool was = firstQueryFlag;
    firstQueryFlag = false;
    return was;
}

// Holds one pair at a time; a second call before the first pair is taken replaces it.
void SessionController::SetPendingHandover(ObjectList* list, System::Object* object)
{
    pendingList = list;
    pendingObject = object;
}

// The list alone decides: an object set with a null or empty list does not count as pending.
bool SessionController::HasPendingHandover()
{
    return pendingList && pendingList->Count() > 0;
}

// Overwrites both arguments, with null if nothing was set, and clears the fields so that a pair is
// handed out only once.
void SessionController::TakePendingHandover(ObjectList*& list, System::Object*& object)
{
    list = pendingList;
    object = pendingObject;
    pendingList = nullptr;
    pendingObject = nullptr;
}

void SessionController::SetMusicVolume(float volume)
{
    // The save data takes the volume even when no sound manager exists to play it. This changes
    // the data in memory only and asks for no save; the effects volume works the same way.
    zelkor::NotNull(GameDataManager::GetSaveData())->musicVolume = volume;
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->SetMusicVolume(volume);
}

void SessionController::SetEffectsVolume(float volume)
{
    zelkor::NotNull(GameDataManager::GetSaveData())->effectsVolume = volume;
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->SetEffectsVolume(volume);
}

// Takes no level of its own: the caller must have put the new one into the save data first. The
// characters are refreshed afterwards so that they follow the level just applied.
void SessionController::SetQualityLevel()
{
    DeviceSettings::ApplyLevel(zelkor::NotNull(GameDataManager::GetSaveData())->qualityLevel);
    if (GameControllerBase* controller = GameRegistry::gameController.Get())
        controller->RefreshCharacters();
}

void SessionController::SetOptionFlag(bool on)
{
    SaveData* saveData = zelkor::NotNull(GameDataManager::GetSaveData());
    const bool was = saveData->pieceHintsEnabled;
    saveData->pieceHintsEnabled = on;
    // Only a change from off to on forgets the seen pieces, so the hints begin afresh; setting on
    // twice keeps them.
    if (on && !was)
    {
        saveData->ClearSeenPieces();
        return;
    }
    // What follows runs only for a change from on to off. The pieces now on the track are marked
    // as seen: with pieces 4 and 9 active in zone 2, the pairs (2, 4) and (2, 9) are added.
    if (on || !was)
        return;
    TrackManagerBase* track = RegionManagerBase::trackManager.Get();
    if (!track)
        return;
    int32_t zone = 0;
    // Pieces are stored together with their zone, so without a current zone none can be marked.
    if (!track->GetCurrentZoneId(zone))
        return;
    for (int32_t piece : track->GetActivePieceIds())
        MarkPieceSeen(zone, piece);
}

void SessionController::MarkPieceSeen(int32_t zone, int32_t piece)
{
    zelkor::NotNull(GameDataManager::GetSaveData())->AddSeenPiece(zone, piece);
}

// The work itself is a change to the selected character; a missing controller or manager is logged
// and leaves the current one in place.
void SessionController::SetUpSelectedLevel()
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!controller)
    {
        DravikLog::LogError(LogTag(), ZSTR("No game controller to set the selected level up"));
        return;
    }
    if (!manager)
    {
        DravikLog::LogError(LogTag(), ZSTR("No game data manager to set the selected level up"));
        return;
    }
    controller->ChangeCharacter(manager->GetSelectedItemAsset());
}

// A missing asset is logged and leaves the configuration as it was, so the start-up goes on.
void SessionController::LoadSessionConfig()
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(ConfigPath()));
    if (!OrvexEngine::Object::op_Implicit(asset))
    {
        DravikLog::LogError(LogTag(), ZSTR("The session configuration is missing"));
        return;
    }
    // Nothing runs the class's static constructor in a scene: the first use
    // makes the configuration.
    if (!config)
        config = zelkor::New<SessionConfig>();
    // Fills the existing object rather than making a new one, so pointers to the configuration
    // taken earlier stay current. Its entries list may be replaced, however, and should be fetched
    // anew.
    Dravik::Json::DeserializeInto(config, asset->get_text());
}

void SessionController::EnableNotificationKinds()
{
    Dravik::LocalNotifications::AllowKind(0);
    Dravik::LocalNotifications::AllowKind(1);
}

} // namespace Quenmoor
