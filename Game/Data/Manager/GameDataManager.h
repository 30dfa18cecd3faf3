#pragma once
// The game's single owner of the player's persistent data: the save data
// with its profiles, the catalogue objects and entries, the start-up of the
// data and the save calls. Members marked below as the earlier stand-in's
// are what later work (saving, catalogue, downloads) replaces.
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Seams/DataManagerAndProfiles.h"

#include "Game/Services/Cloud/CloudOperationStatus.h"
#include "Game/Services/Core/VersionNumber.h"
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

class GameDataManager final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataManager, OrvexEngine::ZelkorBehaviour)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;
    using DataHandler = System::Delegate<void()>;

    void Ctor();

    static GameDataManager* GetInstance() { return instance; }

    // Stand-in members of the earlier seam that call sites use, until the
    // saving, catalogue and download work replaces them.

    // Saving. Save writes the file now and starts the cloud routine until a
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
    // The load step at the registry's start, and the step after the load.
    void LoadStep();
    void PostLoadStep();
    bool IsLoaded() { return loaded; }
    void AddDataEventListener(DataHandler* handler);
    void AddLoadSequenceListener(DataHandler* handler);
    void RefreshTimedValues();
    System::Object* GetSelectedItemAsset() { return selectedItemAsset; }
    // The end of a run credited to the profile; the item assets no longer in
    // use released; a boosted stat (boostedStats, 0 when absent); the index
    // of a character's entry (characterIndices, the default when absent).
    void RecordRun(int32_t score, int32_t coins, int32_t gems, int32_t extra, float distance, bool resurrected,
                   int32_t regionIndex);
    void ReleaseUnusedItemAssets();
    static int32_t GetBoostedStat(int32_t statId);
    static int32_t GetEntryIntOrDefault(int32_t key, int32_t fallback);
    // The profile's bonus for the stat, or fallback when it has none.
    static float GetProfileBonusOr(int32_t statId, float fallback);
    // The data list loaded at session start when empty.
    static void LoadDataList();
    static PlayerProfile* GetLocalProfile();
    // base plus the local profile's bonus for the stat (none: base).
    static float GetProfileBonus(int32_t statId, float base);
    static int32_t GetBoostedStat5() { return GetBoostedStat(5); }
    // Null without a manager.
    static SelectedItemRecord* GetSelectedItemRecord() { return instance ? instance->selectedItemRecord : nullptr; }
    // Null without a manager.
    static Dravik::VersionNumber* GetDataContext();
    static System::Object* GetSharedResource();
    static SaveData* GetSaveData();
    static bool IsOptionalFeatureEnabled();
    static void SaveNow();
    static CatalogObject* FindCatalogObject(int32_t id);
    // The local player's selected character (Game/Seams/CharacterSupport.h);
    // null without a manager.
    static CharacterRecord* GetSelectedCharacterRecord();
    static CatalogObject* CatalogObjectByProductId(System::String* productId);
    static CatalogueEntry* CatalogueEntryOfKind(int32_t kind);
    static System::Collections::Generic::List<CatalogObject*>* CatalogObjects();

    // The content download events.
    static void AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    static void RemoveContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);

    Dravik::VersionNumber* dataContext;
    System::Object* sharedResource;
    SaveData* saveData;
    System::Collections::Generic::List<CatalogObject*>* catalogObjects;
    System::Collections::Generic::List<CatalogueEntry*>* catalogueEntries;
    // The rules record's flag and count the store's special item shows.
    bool rulesFlag;
    int32_t rulesCount;
    bool lastSaveFlag;
    bool loaded;
    bool adSwitch;
    System::Object* selectedItemAsset;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* boostedStats;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* characterIndices;
    SelectedItemRecord* selectedItemRecord;
    System::Event<void()> dataEvents;
    System::Event<void()> loadSequence;

    static System::Collections::Generic::List<System::Object*>* dataList;
    static GameDataManager* instance;
    static PlayerProfile* localProfile;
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
    // the pool values, the legacy files, then the save file.
    void CompleteStartup();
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
};

} // namespace Quenmoor
