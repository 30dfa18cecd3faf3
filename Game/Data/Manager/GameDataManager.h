#pragma once
// The game's single owner of the player's persistent data: the save data
// with its profiles, the catalogue objects and entries, the start-up of the
// data and the save calls. Members marked below as the earlier stand-in's
// are what later work (saving, catalogue, downloads) replaces.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"

#include "Game/Services/Cloud/CloudOperationStatus.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Store/StoreManager.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CharacterRecord;
class EventWindowRecord;
class PendingEventDefinition;

class GameDataManager final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataManager, OrvexEngine::ZelkorBehaviour)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;
    using DataHandler = System::Delegate<void()>;
    using ItemHandler = System::Delegate<void(int32_t)>;

    void Ctor();

    static GameDataManager* GetInstance() { return instance; }

    // Saving (SaveRoutine.cpp, SaveFile.cpp). Save writes the file now and starts the cloud routine until a
    // run of it merged or dropped the cloud copy; SaveAsync only starts the
    // routine, unless one runs. The cancel stops a running one (true when
    // there was one).
    void Save();
    void SaveAsync(bool flag);
    bool IsSaving() { return isSaveRunning; }
    bool CancelSave();
    // The syncCloud flag of the save routine that ran last or runs now.
    bool LastSaveFlag() { return lastSaveFlag; }
    System::String* GetSaveFilePath();

    // The save file. The text goes to the temporary file first and replaces
    // the save file only by a copy of that complete file; "saveWritten" is 1
    // after. A write that fails for want of storage tells the player once
    // and switches writing off for the process (true from then on, nothing
    // written); other failures are retried by the next Save.
    bool WriteSaveFile();
    void HandleSaveFileError(int32_t kind);
    // The save dictionary in its digest envelope, as text.
    System::String* BuildSaveJson();
    System::String* GetTempSaveFilePath();
    static System::String* SaveWrittenKey();
    static System::String* saveFailedTitle();
    static System::String* saveFailedMessage();
    static System::String* saveFailedButton();
    static System::String* saveFileMissingMessage();
    System::String* saveFileName;
    System::String* tempSaveFileName;
    // Stand-in members of the earlier seam that call sites use, from here
    // to the merge states: what no Part of the data manager says more of.
    // The load step at the registry's start, and the step after the load.
    void LoadStep();
    void PostLoadStep();
    void AddDataEventListener(DataHandler* handler);
    void AddLoadSequenceListener(DataHandler* handler);
    void RefreshTimedValues();
    // The index of a character's entry (characterIndices, the default when
    // absent).
    static int32_t GetEntryIntOrDefault(int32_t key, int32_t fallback);
    // The data list loaded at session start when empty.
    static void LoadDataList();
    static PlayerProfile* GetLocalProfile();
    // Null without a manager.
    static Dravik::VersionNumber* GetDataContext();
    static System::Object* GetSharedResource();
    static SaveData* GetSaveData();
    static bool IsOptionalFeatureEnabled();
    // The asset set loader on the manager's own object takes the selection
    // names again (the level's set-up, a configuration run); nothing without
    // one.
    void RefreshResourceSlots();
    // A loaded definitions object is read only when its "format", if any, is 1.
    static bool IsKnownFormat(Dravik::JsonObject* dictionary);
    static void SaveNow();
    // The local player's selected character (Game/Data/Catalogue/CharacterRecord.h);
    // null without a manager.
    static CharacterRecord* GetSelectedCharacterRecord();
    static CatalogueEntry* CatalogueEntryOfKind(int32_t kind);

    // The content download events: the step of the selected item's content
    // (RequestSelectedContent's requests). Started with its first request,
    // progress over its open requests (answered ones count whole), finished
    // once each of them was answered, loaded or failed.
    static void AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    static void RemoveContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    void BeginContentDownload(System::String* bundleName);
    void ReportContentDownload(System::String* bundleName, float fraction);
    void EndContentDownload(System::String* bundleName);
    // The open step's bundles with their last fraction, and those answered.
    System::Collections::Generic::Dictionary<System::String*, float>* openDownloads;
    System::Collections::Generic::Dictionary<System::String*, bool>* answeredDownloads;

    Dravik::VersionNumber* dataContext;
    System::Object* sharedResource;
    SaveData* saveData;
    System::Collections::Generic::List<CatalogueEntry*>* catalogueEntries;
    // The rules record's flag and count the store's special item shows.
    bool rulesFlag;
    int32_t rulesCount;
    bool lastSaveFlag;
    bool adSwitch;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* characterIndices;
    System::Event<void()> dataEvents;
    System::Event<void()> loadSequence;

    static System::Collections::Generic::List<System::Object*>* dataList;
    static GameDataManager* instance;
    static PlayerProfile* localProfile;
    // The value shown in support texts (empty unless set).
    static System::String* supportValue;
    static System::String* GetSupportValue();
    // The item the pending-folder upload makes of a sub-folder: a file of
    // it, the folder part of an item being its folder.
    static System::String* GetPendingItemPath(System::String* folder);
    static System::String* PendingItemName() { return ZSTR("contents"); }
    static System::Event<void()> contentStarted;
    static System::Event<void(float)> contentProgress;
    static System::Event<void()> contentFinished;
    static void ResetForTests();

    // The states of a load or merge in which saved catalogue data must not
    // replace the known data: the first set with the second other than 1,
    // or the third set.
    static bool ForbidsCatalogueReplace();
    bool mergeActive;
    uint8_t mergeStage;
    bool mergeFrozen;

    // The local player's profile: the stand-in profile tests and the
    // headless boot put in localProfile, else the save's profile 1 (none
    // without a manager or before the save holds it).
    PlayerProfile* FindProfileById(int32_t id);
    // The profile with the id; an existing one is logged and returned, a new
    // one is appended to the save and gets its pool values.
    PlayerProfile* GetOrCreateProfile(int32_t id);
    // Appends 10 and 100 to the save's value pools (made when missing).
    void AppendDefaultListValues();
    // The configuration version check against the one the preferences remember.
    void CheckConfigVersion();
    // The start-up once the platform services are asked: the data version,
    // the pool values, the legacy files, then the save file, with which the
    // event service starts.
    void CompleteStartup();
    // The event service's start on the loaded save: its definition files
    // read, the finished events pruned, its reminders subscribed.
    void StartEventService();
    // The rest of the start-up once the remote configuration is in: the
    // first cloud sync, the saved store states, the deferred rows, the
    // content folders, the store, the catalogue prices and groups, the
    // registry refresh, then profile 1's missions, item 1, advertising and
    // the start-up analytics.
    void Initialize();
    // The content manager's and the image cache's folders and server.
    void ConfigureContentFolders();
    // The content server the player set (empty: none).
    static System::String* ContentServerUrl();
    // The current local time; game code that stamps or compares dates asks here.
    static System::DateTime GetTrustedNow();
    bool IsCloudMerged() { return isCloudMerged; }
    static System::String* configVersionKey();
    static System::String* dataManagerTag();

    bool saveFileWritable;
    bool isInitialized;
    bool isSaveLoaded;
    bool isSaveRunning;
    bool isCloudMerged;
    System::String* storedConfigVersion;
    bool configVersionChanged;
    bool isFirstLaunch;
    System::String* configVersion;
    System::String* dataVersionText;
    // Set when a load migrated old owned items, so they are saved.
    bool saveRequestedAtStart;
    Dravik::CloudOperationStatus* cloudWriteStatus;
    Dravik::CloudOperationStatus* cloudReadStatus;
    Dravik::CloudOperationStatus* cloudAvailabilityStatus;
    Dravik::CloudOperationStatus* cloudExistsStatus;
    Dravik::VersionNumber* engineVersion;
    // Stand-in: which of its two placements the rewarded video uses.
    bool videoPlacementFlag;
    // Stand-in: the service page's link; PrepareServiceLink is journaled
    // "GameDataManager.PrepareServiceLink".
    System::String* serviceLink;
    static void PrepareServiceLink();

    // The start-up load: the temporary file when it holds a good document,
    // else the save file; profile 1 is made when neither loaded. A document
    // that failed any check leaves the live save as it was, and the save
    // file is backed up before anything can write over it. True when a file
    // loaded.
    bool LoadSaveFile();
    // Checks one document (digest for local ones, then the version and the
    // read) and loads it into target; on failure target is unchanged, error
    // says why and damaged tells a broken document from an empty one.
    bool ParseSaveDocument(System::String* text, System::String* path, bool fromCloud, SaveData* target,
                           System::String*& error, bool& damaged);
    // The whole file as text; false, reported, when it cannot be read.
    bool TryReadAllText(System::String* path, System::String*& text);
    // A save that failed to read or merge: a warning and the data error
    // event with the device's facts.
    void ReportDataError(System::String* message);
    bool saveFileLoaded;

    // ---- Stat bonuses and run records (StatBonuses.cpp) ----
    // The base with the local profile's owned upgrade levels for the stat
    // applied in their order (Scale adds value x base, Replace sets value,
    // Add adds value); the base itself without a profile or levels.
    static float GetProfileBonus(int32_t statId, float base);
    static float GetBoostedStat0() { return GetProfileBonus(0, 21.0f); }
    static float GetBoostedStat1() { return GetProfileBonus(1, 0.0f); }
    static float GetBoostedStat2();
    static float GetBoostedStat3() { return GetProfileBonus(3, 10.0f); }
    static float GetBoostedStat4() { return GetProfileBonus(4, 1.0f); }
    // Stat 5 on the mission multiplier base.
    static float GetBoostedStat5();
    static float GetBoostedStat6() { return GetProfileBonus(6, 10.0f); }
    static float GetBoostedStat7() { return GetProfileBonus(7, 0.0f); }
    static float GetBoostedStat8() { return GetProfileBonus(8, 0.0f); }
    static float GetBoostedStat9() { return GetProfileBonus(9, 0.0f); }
    static float GetBoostedStat10() { return GetProfileBonus(10, 10.0f); }
    static float GetBoostedStat11() { return GetProfileBonus(11, 9999999.0f); }
    static float GetBoostedStat12() { return GetProfileBonus(12, 9999990.0f); }
    static float GetBoostedStat13() { return GetProfileBonus(13, 200.0f); }
    static float GetBoostedStat14() { return GetProfileBonus(14, 500.0f); }
    static float GetBoostedStat15();
    // A finished run into the local profile's statistics, with its new-best
    // flags, its earnings credited and a save with upload requested. Without
    // a local profile or game controller it logs and records nothing.
    void RecordRunResult(int32_t runResult, int32_t firstCurrencyEarned, int32_t secondaryResult,
                         int32_t secondCurrencyEarned, int32_t measuredResult, bool excludeFromStat13,
                         int32_t location);
    // The best result minus the current run's (the best alone without a run).
    int32_t GetBestGap();
    static bool IsRunActive();
    static bool IsRunUnsafeToSave();
    static bool IsSafeToSave();
    static System::String* RunEarningsSource() { return ZSTR("run"); }
    static constexpr int32_t kNewBestFlags = 5;
    // Cleared and set by each RecordRunResult.
    bool newBestFlags[kNewBestFlags] = {};
    // ---- catalogue objects, content downloads, item lists and store glue ----
    using IdList = System::Collections::Generic::List<int32_t>;
    using CatalogueList = System::Collections::Generic::List<CatalogueObject*>;
    using GroupMap = System::Collections::Generic::Dictionary<int32_t, IdList*>;
    using SelectionMap = System::Collections::Generic::Dictionary<int32_t, int32_t>;
    using Row = System::Collections::Generic::List<System::String*>;
    using RowList = System::Collections::Generic::List<Row*>;
    using TextList = System::Collections::Generic::List<System::String*>;

    // Downloaded ids index the slot list: ids below 0 or at this bound and
    // above are refused with one log line.
    static constexpr int32_t kMaxCatalogueId = 4096;

    // Content downloads.
    CatalogueList* GetCatalogueObjects();
    // The first live object with the id; null without a manager.
    static CatalogueObject* FindCatalogObject(int32_t id);
    ContentItem* FindEntryByKey(int32_t key);
    int32_t IndexOfContentItem(int32_t contentId);
    ContentItem* FindContentItemByBundle(System::String* fileName);
    int32_t FindKeyByBundle(System::String* fileName);
    void BuildCatalogue();
    void DestroyCatalogueObjects();
    void RequestSelectedContent();
    void RequestContentByKey(int32_t key, bool withDependency);
    void RequestContent(ContentItem* item, bool withDependency, bool priority);
    CatalogueObject* CreateCatalogueObject(ContentItem* item, bool notCached, bool install, bool notify);
    void InstallCatalogueObject(int32_t id, OrvexEngine::GameObject* prefab);
    IdList* BuildPreloadList(int32_t centreId);
    void ApplyPreloadList(IdList* keep, bool unloadOthers, int32_t priorityId);
    IdList* PreloadAroundSelected(bool unloadOthers);
    IdList* PreloadAround(int32_t centreId, bool unloadOthers);
    bool UnloadCatalogueObject(int32_t id);
    // The unload once the object and its content item are known.
    void UnloadWithItem(CatalogueObject* object, ContentItem* item);
    void UnloadUnusedAssets();
    bool AddContentItemFromLine(TextList* parts);
    void AttachSavedPrices();
    void ConfigureCataloguePrices();
    System::Collections::Generic::Dictionary<System::String*, Dravik::JsonList*>* CollectPriceLists();
    int32_t CountNewCatalogueObjects();
    CatalogueObject* GetSelectedCatalogObject();
    // Profile 1's selected owned-item record; null without the profile or a record.
    OwnedItem* GetSelectedItem();
    void OnContentProgress(System::String* bundleName, float progress);
    void OnContentLoaded(System::String* bundleName);
    // A loaded bundle of a content item: its catalogue object installed.
    void InstallLoadedContent(int32_t key, System::String* bundleName);
    void OnContentFailed(System::String* bundleName, System::String* message);
    // The content items of the save (its keyed entries that are content items).
    System::Collections::Generic::List<ContentItem*>* ContentItems();
    // A content item's group key: its requiredId, else its contentId.
    static int32_t GroupKeyOf(ContentItem* item);
    // The selected item id of profile 1 (-1 when none or no profile).
    int32_t SelectedItemId();
    static bool IsAcceptedId(int32_t id);
    static System::String* catalogueTooEarlyMessage();
    static System::String* indexBundleName();
    static System::String* placeholderPrefix();
    static System::String* placeholderSuffix();

    CatalogueList* catalogueObjects;
    bool contentIndexRequested;
    static System::Event<void(int32_t)> ContentDownloaded;
    static System::Event<void(int32_t)> ContentDownloadFailed;
    static System::Event<void(int32_t, int32_t, int32_t)> CatalogueObjectAdded;

    // Item lists, variant groups and configuration rows.
    IdList* GetEnabledItemIds();
    IdList* GetListedItemIds();
    void SetListedItemIds(IdList* ids);
    void SetEnabledItemIds(IdList* ids);
    void ResetItemLists();
    bool IsItemUsable(CatalogueObject* object);
    bool IsSelectable(int32_t id);
    // A listed, enabled item that only its own feature key, not yet bought,
    // keeps from being usable: the character store shows its card to sell it.
    bool IsFeatureForSale(int32_t id);
    void RebuildGroups(bool reset);
    IdList* GetGroupMembers(int32_t key);
    int32_t GetGroupSize(int32_t key);
    bool IsGroupMember(int32_t key, int32_t member);
    bool IsGroupedItem(int32_t id);
    int32_t ResolveGroupSelection(int32_t key);
    bool SetGroupSelection(int32_t key, int32_t member);
    int32_t NextInGroup(int32_t key, bool commit);
    bool ReloadItemConfiguration();
    void ApplyItemListRows();
    static void ApplyConfigurationRows();
    static IdList* DefaultListedItemIds();
    static IdList* DefaultEnabledItemIds();
    static System::String* listedRowKind();
    static System::String* enabledRowKind();
    static System::String* saveListRowKind();
    static System::String* partWeightRowKind();
    static System::String* packFlagRowKind();
    static System::String* curveRowKind();
    static System::String* variantMarker();
    static System::String* badRowMessage();

    IdList* listedItemIds;
    IdList* enabledItemIds;
    GroupMap* groupMembers;
    SelectionMap* groupSelection;
    // Set when the store answered during a run: the reload runs once the
    // run has ended.
    bool itemReloadPending;

    // Store glue.
    void SubscribeStoreEvents();
    void UnsubscribeStoreEvents();
    TextList* CollectStoreProductIds();
    void RefreshStoreProducts();
    void RequestStoreProducts();
    void OnStoreReady();
    void OnStoreRequestRejected(int32_t requestId, int32_t result);
    void OnStoreProductsReceived(int32_t requestId, System::Collections::Generic::List<Dravik::StoreProduct*>* owned,
                                 System::Collections::Generic::List<System::Object*>* second, TextList* third);
    void OnStoreRequestFailed(int32_t requestId, System::String* message, int32_t code);
    // Runs the reload a store answer left for the end of the run.
    void OnRunEnded();
    static CatalogueObject* FindCatalogueObjectByFeatureKey(System::String* key);
    bool HasCatalogObject(int32_t id);
    static System::String* storeSubscribeFormat();
    static System::String* storeUnsubscribeFormat();

    TextList* storeProductIds;
    TextList* ownedFeatureKeys;
    bool storeRequestPending;
    int32_t storeRequestResult;
    int32_t storeCounter;
    System::Delegate<void()>* storeReadyHandler;
    System::Delegate<void(int32_t, int32_t)>* storeRejectedHandler;
    System::Delegate<void(int32_t, System::Collections::Generic::List<Dravik::StoreProduct*>*,
                          System::Collections::Generic::List<System::Object*>*, TextList*)>* storeProductsHandler;
    System::Delegate<void(int32_t, System::String*, int32_t)>* storeFailedHandler;
    System::Delegate<void()>* runEndedHandler;
    // ---- the component: wake, start and the scene's settings ----
    // Wake makes this the instance; start again, then the engine version,
    // the settings and the configuration version check.
    void Awake();
    void Start();
    // Copies the settings component's values (and valueA/valueB into the
    // mirror when both are on the object); without settings the defaults stay.
    void ApplySettings();
    static System::String* contentUrlMarker();
    static System::String* contentUrlReplacementA();
    static System::String* contentUrlReplacementB();
    System::String* contentBaseUrl;
    System::String* contentUrlVariantA;
    System::String* contentUrlVariantB;

    // ---- the save routine, the upload and the cloud merge ----
    using SaveSyncHandler = System::Delegate<void(bool, System::String*)>;
    // The cloud reconciliation: read the cloud copy, merge it (or, when
    // there is none and none exists, upload), report; isSaveRunning ends
    // false on every path, isCloudMerged too.
    static System::Collections::IEnumerator* SaveRoutine(GameDataManager* self, bool syncCloud);
    // Writes the current save document to the cloud.
    static System::Collections::IEnumerator* UploadRoutine(GameDataManager* self);
    // Merges a cloud document into the live save; false (error set) when it
    // does not parse or load, false with error untouched during a run.
    bool MergeCloudSave(System::String* path, System::String* text, System::String*& error);
    // Stops a running save routine with its cloud handlers.
    void StopSaveRoutines();
    bool ResetStateMarkerAndWrite();
    bool IsSaveLoaded() { return isSaveLoaded; }
    bool IsSaveRunning() { return isSaveRunning; }
    bool IsSaveFileLoaded() { return saveFileLoaded; }
    void OnCloudReadFinished(bool succeeded, System::String* text);
    void OnCloudAvailabilityChecked(bool succeeded, System::String* text);
    void OnCloudExistsChecked(bool succeeded, System::String* text);
    void OnCloudWriteFinished(bool succeeded, System::String* text);
    // Merge errors that no later try can mend: the cloud copy is taken.
    static bool IsPermanentMergeError(System::String* error);
    static System::String* cloudMergeErrorPrefix();
    static System::String* cloudSyncEvent();
    static System::String* cloudDataFoundKey();
    static System::String* mergeSucceededKey();
    static System::String* dataErrorEvent();
    System::Event<void(bool, System::String*)> saveSyncFinished;
    System::Event<void(bool, System::String*)> cloudUploadFinished;
    // ---- online services, prompt checks and the event window (GameDataManagerOnline.cpp) ----
    // Whether the score service can be used: false offline, and then with
    // showError the offline message (kOfflineErrorCode) shows.
    static bool CheckOnlineServices(bool showError);
    // The cloud store's availability: a newly available store asks the
    // session for a sync with upload.
    static void OnCloudAvailabilityChanged(bool available);
    static void InitAdvertising();
    // An empty or missing key is always had; otherwise an owned feature key
    // equal to it, letter case ignored.
    bool HasFeature(System::String* key);
    // The result screens' four prompts; all false without profile 1.
    bool CanPromptUpgrades();
    bool CanPromptSecondCurrency();
    bool CanPromptTierPerk();
    bool CanPromptMilestone();
    // The settings' timed event: started from firstDate; its reward due from
    // secondDate unless the stamp stored in the save is a date at or after
    // it; marking it seen stores the window's stamp and saves once.
    bool HasEventStarted();
    System::String* GetEventTitle();
    System::String* GetEventMessage();
    bool IsEventRewardDue();
    void MarkEventSeen();
    static System::String* adPlacementName();
    static System::String* defaultEventMessage();
    static constexpr int32_t kOfflineErrorCode = 5001;
    EventWindowRecord* eventWindow;
    // The event definition of the last configuration line that gave one;
    // null before.
    PendingEventDefinition* pendingEvent;
    // ---- the catalogue objects' image requests ----
    // From the scene; every catalogue object's image request passes it on.
    bool imageRequestFlag;

    // ---- the score service's achievements (GameDataManagerAchievements.cpp):
    // reconciled once per authentication with the local profile's missions ----
    using AchievementIds = System::Collections::Generic::List<System::String*>;
    // From CompleteStartup: ready now when the player is authenticated, else
    // once the binding reports the player.
    void HandOffScoreServiceAuthentication();
    // Subscribes the two handlers and asks for the achievements.
    void OnScoreServiceReady();
    void OnScoreServicePlayerChanged();
    void OnAchievementsLoaded(AchievementIds* ids);
    // A failed load reconciles with no achievements.
    void OnAchievementsLoadFailed(System::String* error);
    // Reports local completions, completes reported missions, refreshes the
    // missions and perks, sets gameCenterFlag and unsubscribes; logs and
    // does nothing without a local profile or mission definitions.
    void ApplyAchievements(AchievementIds* ids);
    static System::String* missingAchievementMessage() { return ZSTR("No achievement for mission {0}"); }
    static constexpr float kAchievementDonePercent = 100.0f;
    System::Delegate<void(AchievementIds*)>* achievementsLoadedHandler;
    System::Delegate<void(System::String*)>* achievementsFailedHandler;
    // ---- the selected item's asset (Catalogue/SelectedItemAsset.cpp) ----
    // The variant of profile 1's selected item on its live catalogue object;
    // null without the profile, a selected record, a live object or the
    // variant the record names.
    CatalogueVariant* GetSelectedItemAsset();
    // The variant key a record names: none for variant 0, the object's
    // keyless variant. Saves keep the variant as a number and no catalogue
    // variant is keyed by one, so any other number names no variant.
    static bool TryGetVariantKey(OwnedItem* record, System::Object*& key);
};

} // namespace Quenmoor
