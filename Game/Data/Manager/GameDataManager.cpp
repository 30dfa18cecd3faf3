/*
 * Implements the central data manager: save data and profile look-ups, content download progress,
 * the configuration version check and the startup sequence. Many static accessors go through
 * instance and answer null, a fallback or false while it is not set. Ctor gives the object its
 * defaults, and CompleteStartup later runs the startup steps in a fixed order and sets
 * isInitialized at the end. The Begin, Report and End download calls share two maps keyed by
 * bundle name and turn the single transfers into one started, progress and finished sequence for
 * the listeners.
 */
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Challenges/ChallengeTracker.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/SharedResourceProvider.h"
#include "Game/Settings/Behaviours/AssetSetLoader.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/LegacyFileHelper.h"
#include "Game/Settings/Support/PendingFolderUploader.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <cstdio>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataManager, "", "GameDataManager", "Game")
{
    using Quenmoor::GameDataManager;
    b.Sealed();
    ZELKOR_FIELD(dataContext, Public);
    ZELKOR_FIELD(sharedResource, Public);
    ZELKOR_FIELD(saveData, Public);
    ZELKOR_FIELD(catalogueEntries, Public);
    ZELKOR_FIELD(rulesFlag, Public);
    ZELKOR_FIELD(rulesCount, Public);

    ZELKOR_FIELD(lastSaveFlag, Public);
    ZELKOR_FIELD(adSwitch, Public);
    ZELKOR_FIELD(characterIndices, Public);
    ZELKOR_FIELD(dataEvents, Private);
    ZELKOR_FIELD(loadSequence, Private);
    ZELKOR_STATIC_FIELD(dataList, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_STATIC_FIELD(localProfile, Public);
    ZELKOR_STATIC_FIELD(contentStarted, Private);
    ZELKOR_STATIC_FIELD(contentProgress, Private);
    ZELKOR_STATIC_FIELD(contentFinished, Private);
    // These two maps describe only transfers under way, so they are registered as not serialized.
    ZELKOR_FIELD(openDownloads, Private).NotSerialized();
    ZELKOR_FIELD(answeredDownloads, Private).NotSerialized();
    ZELKOR_METHOD(GetLocalProfile);
    ZELKOR_METHOD(GetProfileBonus);
    ZELKOR_FIELD(mergeActive, Public);
    ZELKOR_FIELD(mergeStage, Public);
    ZELKOR_FIELD(mergeFrozen, Public);
    ZELKOR_FIELD(saveFileWritable, Public);
    ZELKOR_FIELD(saveFileLoaded, Public);
    ZELKOR_FIELD(saveFileName, Public);
    ZELKOR_FIELD(tempSaveFileName, Public);
    ZELKOR_FIELD(isInitialized, Public);
    ZELKOR_FIELD(isSaveLoaded, Public);
    ZELKOR_FIELD(isSaveRunning, Public);
    ZELKOR_FIELD(isCloudMerged, Public);
    ZELKOR_FIELD(storedConfigVersion, Public);
    ZELKOR_FIELD(configVersionChanged, Public);
    ZELKOR_FIELD(isFirstLaunch, Public);
    ZELKOR_FIELD(configVersion, Public);
    ZELKOR_FIELD(dataVersionText, Public);
    ZELKOR_FIELD(saveRequestedAtStart, Public);
    ZELKOR_FIELD(cloudWriteStatus, Public);
    ZELKOR_FIELD(cloudReadStatus, Public);
    ZELKOR_FIELD(cloudAvailabilityStatus, Public);
    ZELKOR_FIELD(cloudExistsStatus, Public);
    ZELKOR_FIELD(engineVersion, Public);
    ZELKOR_FIELD(videoPlacementFlag, Public);
    ZELKOR_FIELD(serviceLink, Public);
    ZELKOR_FIELD(catalogueObjects, Public);
    ZELKOR_FIELD(contentIndexRequested, Public);
    ZELKOR_STATIC_FIELD(ContentDownloaded, Private);
    ZELKOR_STATIC_FIELD(ContentDownloadFailed, Private);
    ZELKOR_STATIC_FIELD(CatalogueObjectAdded, Private);
    ZELKOR_FIELD(listedItemIds, Public);
    ZELKOR_FIELD(enabledItemIds, Public);
    ZELKOR_FIELD(groupMembers, Public);
    ZELKOR_FIELD(groupSelection, Public);
    ZELKOR_FIELD(itemReloadPending, Public);
    ZELKOR_FIELD(storeProductIds, Public);
    ZELKOR_FIELD(ownedFeatureKeys, Public);
    ZELKOR_FIELD(storeRequestPending, Public);
    ZELKOR_FIELD(storeRequestResult, Public);
    ZELKOR_FIELD(storeCounter, Public);
    ZELKOR_FIELD(storeReadyHandler, Private);
    ZELKOR_FIELD(storeRejectedHandler, Private);
    ZELKOR_FIELD(storeProductsHandler, Private);
    ZELKOR_FIELD(storeFailedHandler, Private);
    ZELKOR_FIELD(runEndedHandler, Private);
    ZELKOR_FIELD(imageRequestFlag, Public);
    ZELKOR_METHOD(FindProfileById);
    ZELKOR_METHOD(GetOrCreateProfile);
    ZELKOR_METHOD(AppendDefaultListValues);
    ZELKOR_METHOD(CompleteStartup);
    ZELKOR_FIELD(contentBaseUrl, Public);
    ZELKOR_FIELD(contentUrlVariantA, Public);
    ZELKOR_FIELD(contentUrlVariantB, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(ApplySettings);
    ZELKOR_FIELD(saveSyncFinished, Public);
    ZELKOR_FIELD(cloudUploadFinished, Public);
    ZELKOR_METHOD(MergeCloudSave);
    ZELKOR_METHOD(StopSaveRoutines);
    ZELKOR_FIELD(eventWindow, Public);
    ZELKOR_FIELD(pendingEvent, Public);
    ZELKOR_FIELD(achievementsLoadedHandler, Private);
    ZELKOR_FIELD(achievementsFailedHandler, Private);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

GameDataManager* GameDataManager::instance = nullptr;
List<System::Object*>* GameDataManager::dataList = nullptr;
PlayerProfile* GameDataManager::localProfile = nullptr;
System::String* GameDataManager::supportValue = nullptr;
// The content events are static: listeners can subscribe before a manager exists, and they stay
// subscribed when instance changes.
System::Event<void()> GameDataManager::contentStarted;
System::Event<void(float)> GameDataManager::contentProgress;
System::Event<void()> GameDataManager::contentFinished;

namespace
{
// The stand-in profile a test or the headless boot put in place, else the
// save's profile 1.
PlayerProfile* LocalProfileQuietly()
{
    if (GameDataManager::localProfile)
        return GameDataManager::localProfile;
    // Null when there is no manager or its save has no profile 1, so callers must test the result.
    return GameDataManager::instance ? GameDataManager::instance->FindProfileById(1) : nullptr;
}
} // namespace

void GameDataManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    // AppendDefaultListValues and GetOrCreateProfile use saveData without a null test and rely on
    // it being made here.
    saveData = zelkor::New<SaveData>();
    catalogueObjects = nullptr;
    groupSelection = SelectionMap::New();
    storeRequestResult = -1;
    ownedFeatureKeys = TextList::New();
    storeProductIds = TextList::New();
    // CatalogueEntryOfKind iterates this list untested, so it must exist from construction on.
    catalogueEntries = List<CatalogueEntry*>::New();
    saveFileWritable = true;
    saveFileLoaded = false;
    saveFileName = ZSTR("save.json");
    tempSaveFileName = ZSTR("save.json.tmp");
    // Empty rather than null: CheckConfigVersion compares storedConfigVersion directly and leaves
    // it untouched when no version was ever stored.
    storedConfigVersion = String::Empty();
    configVersion = String::Empty();
    dataVersionText = String::Empty();
    cloudWriteStatus = zelkor::New<Dravik::CloudOperationStatus>();
    cloudReadStatus = zelkor::New<Dravik::CloudOperationStatus>();
    cloudAvailabilityStatus = zelkor::New<Dravik::CloudOperationStatus>();
    cloudExistsStatus = zelkor::New<Dravik::CloudOperationStatus>();
    engineVersion = zelkor::New<Dravik::VersionNumber>();
    contentBaseUrl = ZSTR("https://content.quenmoor.example/{variant}/");
    contentUrlVariantA = ZSTR("https://content.quenmoor.example/images/");
    contentUrlVariantB = ZSTR("https://content.quenmoor.example/bundles/");
}

// The fallback covers a missing manager, a missing map and a missing key. A stored 0 is returned
// as 0.
int32_t GameDataManager::GetEntryIntOrDefault(int32_t key, int32_t fallback)
{
    int32_t value = 0;
    if (instance && instance->characterIndices && instance->characterIndices->TryGetValue(key, value))
        return value;
    return fallback;
}

PlayerProfile* GameDataManager::GetLocalProfile()
{
    return LocalProfileQuietly();
}

Dravik::VersionNumber* GameDataManager::GetDataContext()
{
    return instance ? instance->dataContext : nullptr;
}

System::Object* GameDataManager::GetSharedResource()
{
    if (!instance)
        return nullptr;
    // Made on first use; an unavailable provider is asked again next time.
    if (!instance->sharedResource)
        instance->sharedResource = Dravik::SharedResourceProvider::Create(0);
    return instance->sharedResource;
}

SaveData* GameDataManager::GetSaveData()
{
    return instance ? instance->saveData : nullptr;
}

bool GameDataManager::IsOptionalFeatureEnabled()
{
    return false;
}

void GameDataManager::RefreshResourceSlots()
{
    // Not the loader's Instance: that is set by the first refresh only.
    if (!OrvexEngine::Object::op_Implicit(this))
        return;
    auto* loader = get_gameObject()->GetComponent<AssetSetLoader>();
    // A game object without the loader component is passed over.
    if (OrvexEngine::Object::op_Implicit(loader))
        loader->Refresh();
}

// A dictionary without a format member is accepted, as is format 1; format 2 is refused. The
// default of 0 differs from 1, so a format that falls back to it is refused as well.
bool GameDataManager::IsKnownFormat(Dravik::JsonObject* dictionary)
{
    return dictionary &&
           (!dictionary->ContainsKey(ZSTR("format")) || Dravik::JsonDict::GetInt(dictionary, ZSTR("format"), 0) == 1);
}

void GameDataManager::SaveNow()
{
    // Recorded before the instance test, so the journal shows the call even when there is no
    // manager to save.
    DataManagerJournal().Record("GameDataManager.SaveNow");
    if (instance)
        instance->Save();
}

// Returns the first entry of the kind in list order. The list must hold no null, since each entry
// is read untested.
CatalogueEntry* GameDataManager::CatalogueEntryOfKind(int32_t kind)
{
    if (instance)
        for (CatalogueEntry* entry : *instance->catalogueEntries)
            if (entry->kind == kind)
                return entry;
    return nullptr;
}

void GameDataManager::AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished)
{
    contentStarted += started;
    contentProgress += progress;
    contentFinished += finished;
}

// Takes the same handlers that were given to AddContentListeners.
void GameDataManager::RemoveContentListeners(StartedHandler* started, ProgressHandler* progress,
                                             FinishedHandler* finished)
{
    contentStarted -= started;
    contentProgress -= progress;
    contentFinished -= finished;
}

// Adds a bundle to the current batch, or opens a new batch when none is running. Names stay in
// openDownloads until the whole batch has been answered, so a bundle that has finished and is
// begun again while others still run is ignored.
void GameDataManager::BeginContentDownload(String* bundleName)
{
    if (!bundleName)
        return;
    // Both maps are made together, so the other download methods test openDownloads alone before
    // using either.
    if (!openDownloads)
    {
        openDownloads = System::Collections::Generic::Dictionary<String*, float>::New();
        answeredDownloads = System::Collections::Generic::Dictionary<String*, bool>::New();
    }
    // Taken before the insertion below, which would make the count at least 1. With A and then B
    // begun, only A raises contentStarted.
    const bool first = openDownloads->get_Count() == 0;
    // The content manager answers one request a name: a second is the same file.
    if (openDownloads->ContainsKey(bundleName))
        return;
    openDownloads->set_Item(bundleName, 0.0f);
    if (first)
        contentStarted.Raise();
}

// Raises the mean fraction over the batch. Unknown names are dropped, and so are answered ones,
// whose late report would otherwise overwrite the 1 that EndContentDownload stored.
void GameDataManager::ReportContentDownload(String* bundleName, float fraction)
{
    if (!bundleName || !openDownloads || !openDownloads->ContainsKey(bundleName) ||
        answeredDownloads->ContainsKey(bundleName))
        return;
    openDownloads->set_Item(bundleName, fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction);
    float sum = 0.0f;
    for (auto entry : *openDownloads)
        sum += entry.Value;
    // Bundles at 0.5 and 1 give 0.75. The count is at least 1, as bundleName is in the map. The
    // value can fall: when a second bundle joins at 0, a first one at 0.6 yields only 0.3.
    contentProgress.Raise(sum / static_cast<float>(openDownloads->get_Count()));
}

// Marks one bundle as answered and closes the batch once all are. It takes no result, so a failed
// transfer must be ended here too, or contentFinished is never raised for its batch.
void GameDataManager::EndContentDownload(String* bundleName)
{
    if (!bundleName || !openDownloads || !openDownloads->ContainsKey(bundleName) ||
        answeredDownloads->ContainsKey(bundleName))
        return;
    // The finished bundle counts in full in the means that ReportContentDownload takes for those
    // still running.
    openDownloads->set_Item(bundleName, 1.0f);
    answeredDownloads->set_Item(bundleName, true);
    const int32_t open = openDownloads->get_Count();
    const int32_t answered = answeredDownloads->get_Count();
    if (answered < open)
    {
        // This progress is the share of answered bundles, 1 of 4 giving 0.25, and leaves out the
        // partial fractions of the rest.
        contentProgress.Raise(static_cast<float>(answered) / static_cast<float>(open));
        return;
    }
    // Cleared before the event is raised, so a listener that begins another download from its
    // handler opens a fresh batch, with its own contentStarted.
    openDownloads->Clear();
    answeredDownloads->Clear();
    contentFinished.Raise();
}

String* GameDataManager::GetSaveFilePath()
{
    // A null name falls back to the one Ctor sets.
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(),
                                     saveFileName ? saveFileName : ZSTR("save.json"));
}

void GameDataManager::LoadStep()
{
    DataManagerJournal().Record("GameDataManager.LoadStep");
    // Only handlers added through AddLoadSequenceListener before this call are reached.
    loadSequence.Raise();
}

void GameDataManager::PostLoadStep()
{
    DataManagerJournal().Record("GameDataManager.PostLoadStep");
    PendingFolderUploader::Begin();
}

void GameDataManager::AddDataEventListener(DataHandler* handler)
{
    DataManagerJournal().Record("GameDataManager.AddDataEventListener");
    dataEvents += handler;
}

void GameDataManager::AddLoadSequenceListener(DataHandler* handler)
{
    DataManagerJournal().Record("GameDataManager.AddLoadSequenceListener");
    loadSequence += handler;
}

void GameDataManager::RefreshTimedValues()
{
    DataManagerJournal().Record("GameDataManager.RefreshTimedValues");
}

void GameDataManager::LoadDataList()
{
    DataManagerJournal().Record("GameDataManager.LoadDataList");
    // Each call starts a new list holding one plain object, so repeated calls do not pile up
    // entries, but a pointer to the earlier list goes stale.
    dataList = List<System::Object*>::New();
    dataList->Add(zelkor::New<System::Object>());
}

CharacterRecord* GameDataManager::GetSelectedCharacterRecord()
{
    if (!instance)
        return nullptr;
    // An explicitly set record wins over the profile's choice and is returned itself, not as a
    // copy.
    if (CharacterRecord::selected)
        return CharacterRecord::selected;
    // Else the local profile's selected character (0 for a new player), read
    // afresh each time so the store's equip shows at once.
    PlayerProfile* profile = LocalProfileQuietly();
    if (!profile)
        return nullptr;
    // A new object on each call: changes made to it do not reach the profile, and two calls never
    // return the same pointer.
    auto* record = zelkor::New<CharacterRecord>();
    // A negative selection reads as character 0. If the profile does not own the character, level
    // keeps the value the new record was made with.
    record->id = profile->selectedItemId >= 0 ? profile->selectedItemId : 0;
    if (OwnedItem* owned = profile->FindOwnedItem(record->id))
        record->level = owned->level;
    return record;
}

System::String* GameDataManager::GetSupportValue()
{
    // Callers get an empty string instead of null while no value is set.
    return supportValue ? supportValue : System::String::Empty();
}

System::String* GameDataManager::GetPendingItemPath(System::String* folder)
{
    return System::IO::Path::Combine(folder, PendingItemName());
}

// Clears the static state that would carry over from one test to the next. localProfile matters
// most, since it takes precedence over any save's profile; setting the events to null drops all
// their handlers at once.
void GameDataManager::ResetForTests()
{
    instance = nullptr;
    supportValue = nullptr;
    dataList = nullptr;
    GameAnalytics::ResetForTests();
    localProfile = nullptr;
    contentStarted.Set(nullptr);
    contentProgress.Set(nullptr);
    contentFinished.Set(nullptr);
    ContentDownloaded.Set(nullptr);
    ContentDownloadFailed.Set(nullptr);
    CatalogueObjectAdded.Set(nullptr);
}

bool GameDataManager::ForbidsCatalogueReplace()
{
    // True when the merge is frozen, whether active or not, and while it is active at any stage
    // but 1. An active, unfrozen merge at stage 1 gives false, as does having no manager.
    return instance && ((instance->mergeActive && instance->mergeStage != 1) || instance->mergeFrozen);
}
// Returns the first match and skips null entries. Null means either that no profile has the id or
// that the save has no profile list.
PlayerProfile* GameDataManager::FindProfileById(int32_t id)
{
    if (!saveData || !saveData->profiles)
        return nullptr;
    for (PlayerProfile* profile : *saveData->profiles)
        if (profile && profile->profileId == id)
            return profile;
    return nullptr;
}

PlayerProfile* GameDataManager::GetOrCreateProfile(int32_t id)
{
    // An id in use is logged as an error, yet the existing profile is still returned, so the
    // caller never gets a duplicate.
    if (PlayerProfile* existing = FindProfileById(id))
    {
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("A profile with id {0} exists already"), zelkor::Box(id));
        return existing;
    }
    auto* profile = zelkor::New<PlayerProfile>(id);
    // Needs saveData and its profiles list to exist; the null from FindProfileById does not prove
    // that they do.
    saveData->profiles->Add(profile);
    AppendDefaultListValues();
    return profile;
}

// Appends without looking at what is there: two calls leave 10, 10 in one pool and 100, 100 in the
// other. CompleteStartup calls it once, and GetOrCreateProfile once for each profile it adds.
void GameDataManager::AppendDefaultListValues()
{
    if (!saveData->valuePoolA)
        saveData->valuePoolA = List<int32_t>::New();
    if (!saveData->valuePoolB)
        saveData->valuePoolB = List<int32_t>::New();
    saveData->valuePoolA->Add(10);
    saveData->valuePoolB->Add(100);
}

String* GameDataManager::configVersionKey()
{
    // Used for both reading and writing the stored version. Under another key, existing
    // installations would count as first launches.
    return ZSTR("DataConfigVersion");
}

String* GameDataManager::dataManagerTag()
{
    return ZSTR("GameData");
}

// Compares configVersion, which must be set beforehand, with the one kept in the player
// preferences. With "5" and nothing stored, isFirstLaunch and configVersionChanged both become
// true and "5" is written; the next launch with "5" returns early with both untouched.
void GameDataManager::CheckConfigVersion()
{
    if (OrvexEngine::PlayerPrefs::HasKey(configVersionKey()))
        storedConfigVersion = OrvexEngine::PlayerPrefs::GetString(configVersionKey(), String::Empty());
    else
        isFirstLaunch = true;
    // With an empty version on a first launch both sides are equal, so no key is written and the
    // next launch counts as the first again.
    if (String::Equals(configVersion ? configVersion : String::Empty(), storedConfigVersion))
        return;
    OrvexEngine::PlayerPrefs::SetString(configVersionKey(), configVersion ? configVersion : String::Empty());
    OrvexEngine::PlayerPrefs::Save();
    // storedConfigVersion is not updated, so it still tells which version came before.
    configVersionChanged = true;
}

// Runs the startup steps in order. Each trace line is recorded before its step, so if startup
// stops, the last line names the step that was running.
void GameDataManager::CompleteStartup()
{
    DataManagerJournal().Record("GameDataManager.CompleteStartup");
    StartupTrace::Record("GameDataManager.CompleteStartup.1 HandOffScoreServiceAuthentication");
    HandOffScoreServiceAuthentication();
    StartupTrace::Record("GameDataManager.CompleteStartup.2 dataVersion");
    if (!String::IsNullOrEmpty(dataVersionText))
        dataContext->Parse(dataVersionText);
    StartupTrace::Record("GameDataManager.CompleteStartup.3 AppendDefaultListValues");
    // Goes into the saveData present before LoadSaveFile runs.
    AppendDefaultListValues();
    StartupTrace::Record("GameDataManager.CompleteStartup.4 RegisterServiceListener LegacyFileHelper.Process");
    ChallengeTracker::RegisterServiceListener();
    LegacyFileHelper::Process();
    StartupTrace::Record("GameDataManager.CompleteStartup.5 LoadSaveFile");
    LoadSaveFile();
    // Must follow the load, because it hands over the saveData pointer as it stands at that
    // moment.
    StartEventService();
    StartupTrace::Record("GameDataManager.CompleteStartup.6 isInitialized");
    // Set last, so true means that all the calls above have returned.
    isInitialized = true;
}

void GameDataManager::StartEventService()
{
    // Before anything asks about events: the downloader's scan of the
    // profile's records and the configuration's event rows find the
    // definitions kept from earlier sessions instead of fetching them again.
    EventManager* events = GameRegistry::eventService;
    // Startup goes on without events when no service is registered.
    if (!events)
        return;
    StartupTrace::Record("GameDataManager.CompleteStartup.5 EventManager.Initialize");
    events->Initialize(saveData);
}

System::DateTime GameDataManager::GetTrustedNow()
{
    return System::DateTime::get_Now();
}

void GameDataManager::PrepareServiceLink()
{
    DataManagerJournal().Record("GameDataManager.PrepareServiceLink");
}

} // namespace Quenmoor
