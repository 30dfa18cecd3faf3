#pragma once
// Stand-in for the game data manager (subsystem 14) until it is built: the
// local player profile (its selected region, two currencies, owned items and
// indices, grants and purchase records), the save data's highest applied
// data row, the data context, the catalogue objects and entries, the content
// download events and the analytics log. Tests set the instance, the profile
// and the catalogue; every call is journaled in DataManagerJournal(). The
// purchase and row-id entries stay (no later work describes them).
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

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

    int32_t HighestAppliedRowId;
    int32_t saveCounter;
};

class PlayerProfile final : public System::Object
{
    ZELKOR_CLASS(PlayerProfile, System::Object)

    void Ctor();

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
};

class GameDataManager final : public System::Object
{
    ZELKOR_CLASS(GameDataManager, System::Object)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;

    void Ctor();

    static GameDataManager* GetInstance() { return instance; }
    static PlayerProfile* GetLocalProfile();
    // base plus the local profile's bonus for the stat (none: base).
    static float GetProfileBonus(int32_t statId, float base);
    // Null without a manager.
    static Dravik::VersionNumber* GetDataContext();
    static System::Object* GetSharedResource();
    static SaveData* GetSaveData();
    static bool IsOptionalFeatureEnabled();
    static void SaveNow();
    static CatalogObject* FindCatalogObject(int32_t id);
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

    static GameDataManager* instance;
    static PlayerProfile* localProfile;
    static System::Event<void()> contentStarted;
    static System::Event<void(float)> contentProgress;
    static System::Event<void()> contentFinished;
    static void ResetForTests();
};

// The game's analytics events, journaled as "GameAnalytics.LogEvent name".
class GameAnalytics final : public System::Object
{
    ZELKOR_CLASS(GameAnalytics, System::Object)

    static void LogEvent(System::String* name,
                         System::Collections::Generic::Dictionary<System::String*, System::String*>* parameters);
    static void
    LogEventWithProfileState(System::String* name,
                             System::Collections::Generic::Dictionary<System::String*, System::String*>* parameters);
};

} // namespace Quenmoor
