#pragma once
// Stand-in for the game data manager (subsystem 14) until it is built: the
// local player profile (its selected region, two currencies, owned items and
// indices, owned item records with their upgrades, the selected and borrowed
// power and the meter multiplier, grants and purchase records), the selected
// item record, the save data's highest applied
// data row, the data context, the catalogue objects and entries, the content
// download events and the analytics log. Tests set the instance, the profile
// and the catalogue; every call is journaled in DataManagerJournal(). The
// purchase and row-id entries stay (no later work describes them). The save
// calls write the save data's text to the save file: a completed write
// replaces the file (a temporary file, then a move), a cancelled save leaves
// the previous file whole.
// The headless boot of the data: GameDataService (on the services prefab)
// makes the manager and the profile when it wakes, starts the data table
// registry on its object with no data address (so the saved or the shipped
// copy loads), reads the catalogue from it and loads character 0's bundle
// (the "content" row with item 0: its table as JSON) from its built-in
// copy; its main asset becomes the selected item asset. Then the first
// content download is done (no earlier than frame 45): the pack
// catalogue's waiting handler runs.
#include "Game/Data/CurrencyKind.h"
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CharacterRecord;
class DataTableRegistry;
class ItemRecordList;
class OwnedItemRecord;
class PlayerProfile;
class PrefabSetEntry;
class StatTotals;

SeamJournal& DataManagerJournal();

// A catalogue object's notification schedule: its window and lead time.
class CatalogSchedule final : public System::Object
{
    ZELKOR_CLASS(CatalogSchedule, System::Object)

    int64_t startTime;
    int64_t endTime;
    int32_t leadHours;
};

// Something the store sells that the profile owns once granted.
class CatalogObject final : public System::Object
{
    ZELKOR_CLASS(CatalogObject, System::Object)

    void Ctor(int32_t objectId, System::String* storeProductId);
    bool IsVisible() { return visible; }

    int32_t id;
    System::String* productId;
    System::String* name;
    int32_t analyticsValue;
    bool visible;
    bool hidden;
    System::Collections::Generic::List<CatalogSchedule*>* schedules;
    // The owned item it grants and its picture (null: none).
    int32_t itemId;
    System::Object* picture;
};

// A catalogue entry of the data manager; kind 4 is the content unlock.
class CatalogueEntry final : public System::Object
{
    ZELKOR_CLASS(CatalogueEntry, System::Object)

    int32_t index;
    int32_t kind;
    System::String* name;
};

class SaveData final : public System::Object
{
    ZELKOR_CLASS(SaveData, System::Object)

    void Ctor();

    // The seen-piece record: (zone, piece) pairs.
    void ClearSeenPieces();
    void AddSeenPiece(int32_t zone, int32_t piece);
    bool HasSeenPiece(int32_t zone, int32_t piece);
    // The text the save file holds.
    System::String* ToSaveText();

    int32_t HighestAppliedRowId;
    int32_t saveCounter;
    // -1: none chosen yet.
    int32_t qualityLevel;
    float musicVolume;
    float effectsVolume;
    bool optionFlag;
    System::Collections::Generic::List<int64_t>* seenPieces;
    int32_t seenPiecesCleared;
    // The launch days, oldest first (local midnights).
    System::Collections::Generic::List<System::DateTime>* launchDates;
    // Every player profile of the save.
    System::Collections::Generic::List<PlayerProfile*>* profiles;
    // stand-in added for 145
    // The one-time offers taken: the first flag for the second offer, the
    // second for the first.
    bool offerFlag1;
    bool offerFlag2;
};

// A challenge of the profile's list: the stat it counts, its report mode,
// its condition kind, the piece kind of stat 50 and whether it is active in
// this run.
class ChallengeRecord final : public System::Object
{
    ZELKOR_CLASS(ChallengeRecord, System::Object)

    int32_t statId;
    int32_t mode;
    int32_t conditionKind;
    int32_t pieceKind;
    bool activeInRun;
};

// An item the profile owns: how many, its level (a text, else the number)
// and its upgrade (mode 0 raises by a fraction, 1 replaces, 2 adds; -1 none);
// its slots (slot number to part id) and its current prefab-set entry
// ("OwnedItemRecord.SetSlot slot id", "...ResetSlot slot").
class OwnedItemRecord final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(OwnedItemRecord, System::Object)

    void Ctor();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    int32_t itemId;
    int32_t count;
    int32_t level;
    System::String* levelText;
    int32_t upgradeMode;
    double upgradeAmount;

    void SetSlot(int32_t slot, int32_t id);
    // An existing slot to -1.
    void ResetSlot(int32_t slot);
    PrefabSetEntry* GetCurrentSetEntry() { return currentSetEntry; }

    System::Collections::Generic::Dictionary<int32_t, int32_t>* slots;
    PrefabSetEntry* currentSetEntry;
};

class PlayerProfile final : public System::Object
{
    ZELKOR_CLASS(PlayerProfile, System::Object)

    void Ctor();

    // Null when the profile does not own the item.
    OwnedItemRecord* FindOwnedItem(int32_t itemId);
    // One unit of the owned entry used; the entry goes at 0.
    void ConsumeOwnedItem(int32_t itemId);

    // The challenge statistics: recorded with a mode, or added; journaled
    // "PlayerProfile.AddChallengeStat event stat value region zone character".
    void RecordChallengeStat(int32_t eventKind, int32_t statId, int32_t mode, int32_t value, int32_t regionIndex,
                             int32_t zoneId, int32_t character);
    void AddChallengeStat(int32_t eventKind, int32_t statId, int32_t value, int32_t regionIndex, int32_t zoneId,
                          int32_t character);
    // A challenge's progress at a pause.
    void RecordChallengeProgress(int32_t statId, int32_t mode, int32_t conditionKind, int32_t value,
                                 int32_t regionIndex, int32_t zoneId, int32_t character, bool final);
    // A stat total (0 when the profile has none).
    int32_t GetStatTotal(int32_t statId);
    void AddCurrency(int32_t kind, int32_t amount, System::String* reason);

    int32_t GetCurrencyKind0() { return currency0; }
    int32_t GetCurrencyKind1() { return currency1; }
    // Clamps at 0.
    void SpendCurrency(int32_t kind, int32_t amount, System::String* reason);
    bool OwnsItem(int32_t itemId) { return ownedItems->Contains(itemId); }
    bool HasIndex(int32_t index) { return indices->Contains(index); }
    int32_t GrantItem(CatalogObject* item, int32_t quantity, bool flagA, bool flagB);
    int32_t GrantIndexedEntry(int32_t index, CatalogueEntry* entry);
    void GrantBundleEntry(System::Object* entry);
    bool RecordRealMoneyPurchase(int32_t value);
    bool RecordRealMoneyPurchase(System::String* productId, int32_t value);
    void RecordCancelledPurchase(System::String* productId);

    System::String* selectedRegionName;
    // Stat bonuses by stat id (null: none).
    System::Collections::Generic::Dictionary<int32_t, float>* statBonuses;
    int32_t currency0;
    int32_t currency1;
    System::Collections::Generic::List<int32_t>* ownedItems;
    System::Collections::Generic::List<int32_t>* indices;
    int32_t purchaseCount;
    int32_t purchaseTotal;
    int32_t specialValueA;
    int32_t specialValueB;
    // The profile's per-event records.
    ItemRecordList* itemRecords;
    System::Collections::Generic::List<ChallengeRecord*>* challenges;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* statTotals;
    int32_t selectedCharacterId;
    int32_t selectedItemId;

    // Spends from currency 0 or 1: false, nothing spent, when the balance is
    // short or the amount negative; other kinds spend nothing and succeed.
    // Journaled "PlayerProfile.SpendCurrency kind amount reason", then
    // " analytics" when the spend is reported.
    bool SpendCurrency(int32_t kind, int32_t amount, System::String* reason, bool analytics);
    // Unlocked items ("PlayerProfile.UnlockItem id"); HasUnlocked also asks
    // the group (groupItems under the group id) for groups other than -1.
    void UnlockItem(int32_t itemId);
    bool HasUnlocked(int32_t itemId, int32_t groupId);
    void AddOwnedItem(int32_t itemId, int32_t count, bool flag, bool save);
    void ClearNewMark(int32_t itemId);
    // Parts held of a content-pack set (ownedParts, 0 when absent).
    int32_t CountOwnedParts(int32_t setId);
    // 1 for at most one element of the tier list, then 2, 3, 4 ... as its
    // size reaches 2, 5, 9, 14 ...
    int32_t GetTierFromCount();
    StatTotals* GetStatTotals() { return stats; }
    // The selected owned-item record (null: none).
    OwnedItemRecord* GetSelectedItem() { return selectedItemRecord; }

    System::Collections::Generic::List<int32_t>* unlockedItems;
    System::Collections::Generic::Dictionary<int32_t, System::Collections::Generic::List<int32_t>*>* groupItems;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* ownedParts;
    int32_t tierListSize;
    StatTotals* stats;
    OwnedItemRecord* selectedItemRecord;

    System::Collections::Generic::Dictionary<int32_t, OwnedItemRecord*>* ownedRecords;
    // The power the store selected for runs (-1 none), and the one a run
    // may borrow in its place.
    int32_t selectedPowerId;
    int32_t borrowedPowerId;
    // What fills the power meter before the level's scale.
    float meterMultiplier;
};

// The local profile's selected item (id -1: none).
class SelectedItemRecord final : public System::Object
{
    ZELKOR_CLASS(SelectedItemRecord, System::Object)

    int32_t id;
};

class GameDataManager final : public System::Object
{
    ZELKOR_CLASS(GameDataManager, System::Object)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;
    using DataHandler = System::Delegate<void()>;

    void Ctor();

    static GameDataManager* GetInstance() { return instance; }

    // Saving. Save writes now; SaveAsync starts the save routine on
    // coroutineHost (none: it writes now) unless a save is running; the
    // cancel stops a running one (true when there was one).
    void Save();
    void SaveAsync(bool flag);
    bool IsSaving() { return saving; }
    bool CancelSave();
    // The flag of the save that ran last or runs now.
    bool LastSaveFlag() { return lastSaveFlag; }
    System::String* GetSaveFilePath();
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
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> coroutineHost;
    bool saving;
    bool lastSaveFlag;
    // Bumped by a cancel: a routine of an older round stops.
    int32_t saveRound;
    int32_t savesWritten;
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

private:
    void WriteNow();

public:
    // stand-in added for 145
    // Which of its two placements the rewarded video uses.
    bool videoPlacementFlag;
    // stand-in added for 145
    // The service page's link; PrepareServiceLink is journaled
    // "GameDataManager.PrepareServiceLink".
    System::String* serviceLink;
    static void PrepareServiceLink();
};

// The game's analytics events, journaled as "GameAnalytics.LogEvent name";
// the parameters of the last LogEvent are kept. The form with addCommon
// writes "GameAnalytics.LogEvent name addCommon key=value ..." in the map's
// order; the simple form "GameAnalytics.LogEventSimple name mode".
class GameAnalytics final : public System::Object
{
    ZELKOR_CLASS(GameAnalytics, System::Object)

    using Parameters = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    static void LogEvent(System::String* name,
                         System::Collections::Generic::Dictionary<System::String*, System::String*>* parameters);
    static void LogEvent(System::String* name, Parameters* parameters, bool addCommon);
    static void LogEventSimple(System::String* name, int32_t mode);
    // The analytics start-up and the content-download handlers of the boot.
    static void Initialize();
    static void InstallContentHandlers();
    static System::Collections::Generic::Dictionary<System::String*, System::String*>* lastParameters;
    static void
    LogEventWithProfileState(System::String* name,
                             System::Collections::Generic::Dictionary<System::String*, System::String*>* parameters);
};

// The table of a character's content item: type folder "characters",
// format 1, minimum version 1.0.
class CharacterItemTable final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(CharacterItemTable, Dravik::RemoteDataTable)

    void Ctor() { RemoteDataTable::Ctor(); }
    System::String* GetTypeFolder() override { return ZSTR("characters"); }
    int32_t GetFormatVersion() override { return 1; }
    Dravik::VersionNumber* GetMinimumVersion() override { return zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0")); }
};

class GameDataService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataService, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kSelectedItemId = 0;
    // The first region is chosen no earlier than this frame: the bundle
    // reads on the engine's threads (and the first frames' clock follows the
    // start-up's), and a level built on a fixed frame looks the same from
    // run to run.
    static constexpr int32_t kFirstRegionFrame = 45;

    void Awake();
    void Start();
    void Update();
    void OnTablesLoaded();
    void OnItemReady(System::String* bundle);
    void OnItemFailed(System::String* bundle, System::String* reason);
    // The table of the "content" row for itemId in the registry's tables
    // (null, logged, when there is none or it does not read).
    static CharacterItemTable* FindItemTable(DataTableRegistry* registry, int32_t itemId);
    // The record the runner takes for a character's model prefab.
    static CharacterRecord* RecordFor(OrvexEngine::Object* mainAsset, int32_t itemId);
    // The first content download is over: the waiting handler runs once.
    static void FinishFirstDownload();

    zelkor::EngineRef<DataTableRegistry> registry;
    CharacterItemTable* itemTable;
    // The data and the character are in (or failed): the first region waits
    // for kFirstRegionFrame.
    bool contentSettled;
};

} // namespace Quenmoor
