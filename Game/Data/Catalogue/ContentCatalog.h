#pragma once
// ContentCatalog: the game's playable content entries (regions): which exist
// and in which order, which the player owns and which is selected; grants and
// purchases with analytics; the merge of the entries saved in the profile
// with the known ones; downloaded entries and a downloaded display order.
// One instance lives in GameRegistry's slot (GetInstance).
#include "Game/Data/Catalogue/ContentCatalogEntry.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class DataTableRegistry;

class CatalogDataItem;

class ContentCatalog final : public System::Object
{
    ZELKOR_CLASS(ContentCatalog, System::Object)

    using EntryList = System::Collections::Generic::List<ContentCatalogEntry*>;

    void Ctor();
    // GameRegistry's catalogue.
    static ContentCatalog* GetInstance();

    // Lookup and state.
    EntryList* GetEntries() { return entries; }
    int32_t GetEntryCount() { return entries ? entries->get_Count() : 0; }
    // Null (logged) when none has the name.
    ContentCatalogEntry* FindEntryByName(System::String* name);
    // Null for a negative id (silently) or when none has it (logged).
    ContentCatalogEntry* FindEntryById(int32_t id);
    bool Contains(System::String* name);
    System::String* GetEntryTitle(int32_t id);
    static System::String* GetSelectedEntryName();
    int32_t GetSelectedId();
    bool IsSelected(System::String* name);
    bool IsOwned(System::String* name);
    bool IsOwnedById(int32_t id);
    static bool IsOwnedEntry(ContentCatalogEntry* entry);
    bool IsAvailable(System::String* name);
    int32_t CountOwnedNonZeroIds();
    System::Collections::Generic::List<int32_t>* GetOwnedIds();
    static int32_t GetIdVariant(ContentCatalogEntry* entry);
    // defaultEntryName, or the fixed default name when none is set.
    static System::String* GetDefaultEntryName();

    // Granting and buying.
    static bool CanAfford(ContentCatalogEntry* entry);
    void Grant(CatalogDataItem* dataItem, bool silent);
    void Unlock(ContentCatalogEntry* entry);
    // False, nothing spent or granted, when the entry cannot be bought or
    // the spend fails; ownership and the spend are saved together.
    bool Purchase(ContentCatalogEntry* entry);

    // Persistence and downloads.
    void SaveToProfile(Dravik::JsonObject* profileDictionary);
    void LoadFromProfile(Dravik::JsonObject* profileDictionary);
    void MergeEntry(ContentCatalogEntry* loaded);
    void AddOrUpdateEntry(CatalogDataItem* dataItem, ContentAvailability* availability, bool overwrite);
    bool OnEntryDownloaded(System::Array<System::String*>* response);
    bool OnOrderDownloaded(System::Array<System::String*>* response);
    void ApplyDisplayOrder();
    // The entries of the shipped data text's catalogue rows (key "entry", the
    // region's descriptor as JSON in the third field) replace the known
    // ones; a row whose descriptor does not read is logged and left out.
    // Without a default entry name, the default region key becomes it.
    // Returns the entries read.
    int32_t ReadEntries(DataTableRegistry* registry);

    static System::String* LogTag() { return ZSTR("ContentCatalog"); }
    static System::String* DefaultTitle() { return ContentAvailability::DefaultTitle(); }
    static System::String* ProfileKey() { return ZSTR("contentEntries"); }
    static System::String* UnlockEvent() { return ZSTR("ContentUnlocked"); }
    static System::String* GrantEvent() { return ZSTR("ContentGranted"); }
    static System::String* PurchaseAttemptEvent() { return ZSTR("ContentPurchaseAttempt"); }
    static System::String* EventParameterKey() { return ZSTR("name"); }
    static System::String* ReasonPrefix() { return ZSTR("region_"); }
    static System::String* ReasonFormat() { return ZSTR("content:{0}"); }

    EntryList* entries;
    System::Collections::Generic::List<System::String*>* displayOrder;

    static System::String* defaultEntryName;

    // Stand-ins for the catalogue's item selection and usability check.
    static void SelectItem(ContentCatalogEntry* entry);
    static bool IsUsable(ContentCatalogEntry* entry) { return entry && !entry->unusable; }
    static ContentCatalogEntry* selectedEntry;

    static void ResetForTests();

private:
    // The price and its currency, the sale's when it is on and above 0.
    static void EffectivePrice(ContentCatalogEntry* entry, int32_t& price, CurrencyKind& kind);
    static void LogItemEvent(System::String* eventName, ContentCatalogEntry* entry);
    static Dravik::JsonObject* DownloadedObject(System::Array<System::String*>* response, bool& valid);
};

} // namespace Quenmoor
