/*
 * Keeps the list of region entries a player can own, matched by name when data is joined and by
 * item id for lookups. ReadEntries replaces the whole list, so it belongs before LoadFromProfile,
 * which merges saved entries into it, and before the downloads, which add or update single
 * entries. A downloaded order is stored first and moves the entries when ApplyDisplayOrder runs.
 * Purchase tests the balance, spends the currency and then passes the item to Grant, which marks
 * the entry owned and the session dirty. The selected id comes from the local profile's region
 * name, not from selectedEntry.
 */
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Content/Downloads/RegionContentDescriptor.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentCatalog, "", "ContentCatalog", "Game")
{
    using Quenmoor::ContentCatalog;
    b.Sealed();
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(displayOrder, Public);
    ZELKOR_STATIC_FIELD(defaultEntryName, Public);
    ZELKOR_STATIC_FIELD(selectedEntry, Public);
    ZELKOR_METHOD(FindEntryByName);
    ZELKOR_METHOD(FindEntryById);
    ZELKOR_METHOD(Purchase);
    ZELKOR_METHOD(OnEntryDownloaded);
    ZELKOR_METHOD(OnOrderDownloaded);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

System::String* ContentCatalog::defaultEntryName = nullptr;
ContentCatalogEntry* ContentCatalog::selectedEntry = nullptr;

namespace
{

String* DefaultEntryNameText()
{
    return ZSTR("region_default");
}

void MarkDirty()
{
    GameRegistry::MarkSessionDirty();
}

int32_t IdOf(ContentCatalogEntry* entry)
{
    return entry && entry->item ? entry->item->GetId() : ContentCatalogEntry::kDefaultId;
}

} // namespace

void ContentCatalog::Ctor()
{
    Object::Ctor();
    entries = EntryList::New();
    displayOrder = List<String*>::New();
}

ContentCatalog* ContentCatalog::GetInstance()
{
    return GameRegistry::contentCatalog;
}

// A miss is logged as an error, so code that just probes for a name should ask Contains, which
// makes the same search silently.
ContentCatalogEntry* ContentCatalog::FindEntryByName(String* name)
{
    if (entries && name)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && String::Equals(entry->name, name))
                return entry;
    DravikLog::LogError(LogTag(), ZSTR("No catalogue entry is named {0}"), name);
    return nullptr;
}

ContentCatalogEntry* ContentCatalog::FindEntryById(int32_t id)
{
    if (id < 0)
        return nullptr;
    if (entries)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && entry->item && entry->item->GetId() == id)
                return entry;
    DravikLog::LogError(LogTag(), ZSTR("No catalogue entry has the id {0}"), id);
    return nullptr;
}

bool ContentCatalog::Contains(String* name)
{
    if (entries && name)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && String::Equals(entry->name, name))
                return true;
    return false;
}

String* ContentCatalog::GetEntryTitle(int32_t id)
{
    // An entry that has the id but no title does not end the search, so a later entry with the
    // same id can still supply one. A negative id gives the default title without an error.
    if (id >= 0 && entries)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && entry->item && entry->item->GetId() == id && entry->availability && entry->availability->title)
                return entry->availability->title;
    if (id >= 0)
        DravikLog::LogError(LogTag(), ZSTR("No titled catalogue entry has the id {0}"), id);
    return DefaultTitle();
}

String* ContentCatalog::GetDefaultEntryName()
{
    return defaultEntryName ? defaultEntryName : DefaultEntryNameText();
}

String* ContentCatalog::GetSelectedEntryName()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->selectedRegionName : GetDefaultEntryName();
}

int32_t ContentCatalog::GetSelectedId()
{
    String* name = GetSelectedEntryName();
    ContentCatalogEntry* entry = String::IsNullOrEmpty(name) ? nullptr : FindEntryByName(name);
    if (!entry || !entry->item)
    {
        DravikLog::LogError(LogTag(), ZSTR("No selected entry: the id is {0}"), ContentCatalogEntry::kDefaultId);
        return ContentCatalogEntry::kDefaultId;
    }
    return entry->item->GetId();
}

bool ContentCatalog::IsSelected(String* name)
{
    ContentCatalogEntry* entry = FindEntryByName(name);
    // Compares ids, not names: two entries whose items share an id are both selected when either
    // is, and an entry without an item counts as selected while the selected id is the default
    // one.
    return entry && IdOf(entry) == GetSelectedId();
}

bool ContentCatalog::IsOwnedEntry(ContentCatalogEntry* entry)
{
    if (!entry)
        return false;
    return entry->owned || String::Equals(entry->name, GetDefaultEntryName());
}

bool ContentCatalog::IsOwned(String* name)
{
    return !String::IsNullOrEmpty(name) && IsOwnedEntry(FindEntryByName(name));
}

bool ContentCatalog::IsOwnedById(int32_t id)
{
    return IsOwnedEntry(FindEntryById(id));
}

bool ContentCatalog::IsAvailable(String* name)
{
    ContentCatalogEntry* entry = String::IsNullOrEmpty(name) ? nullptr : FindEntryByName(name);
    if (!entry)
        return false;
    // The window matters just to those who do not own the entry; an owned one stays available
    // after it closes.
    return entry->owned || entry->IsInWindowANow();
}

int32_t ContentCatalog::CountOwnedNonZeroIds()
{
    return GetOwnedIds()->get_Count();
}

List<int32_t>* ContentCatalog::GetOwnedIds()
{
    auto* ids = List<int32_t>::New();
    if (entries)
        for (ContentCatalogEntry* entry : *entries)
            if (IsOwnedEntry(entry) && entry->item && entry->item->GetId() != 0)
                ids->Add(entry->item->GetId());
    return ids;
}

int32_t ContentCatalog::GetIdVariant(ContentCatalogEntry* entry)
{
    // The last two digits of the id: 1203 gives 3 and 1200 gives 0. -1 stands for an entry without
    // an item.
    return entry && entry->item ? entry->item->GetId() % 100 : -1;
}

// ---- Granting and buying ---------------------------------------------------------

void ContentCatalog::EffectivePrice(ContentCatalogEntry* entry, int32_t& price, CurrencyKind& kind)
{
    // The entry and its item must not be null; both callers test this first. Price and currency
    // are replaced together, so a sale of 20 in the second currency on an item of 500 in the first
    // yields 20 and the second currency.
    price = entry->item->GetPrice();
    kind = entry->item->GetCurrencyKind();
    // A sale price of 0 or less does not count, so such a sale keeps the item's own price.
    if (entry->IsOnSale() && entry->salePrice > 0)
    {
        price = entry->salePrice;
        kind = entry->saleCurrency;
    }
}

bool ContentCatalog::CanAfford(ContentCatalogEntry* entry)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !entry || !entry->item)
        return false;
    int32_t price = 0;
    CurrencyKind kind = CurrencyKind::FirstCurrency;
    EffectivePrice(entry, price, kind);
    switch (kind)
    {
    case CurrencyKind::FirstCurrency:
        return profile->GetCurrencyKind0() >= price;
    case CurrencyKind::SecondCurrency:
        return profile->GetCurrencyKind1() >= price;
    // These two kinds need no balance, so the price is not compared; a kind not named in this
    // switch cannot be bought.
    case CurrencyKind::Free:
    case CurrencyKind::Action:
        return true;
    default:
        return false;
    }
}

void ContentCatalog::LogItemEvent(String* eventName, ContentCatalogEntry* entry)
{
    auto* parameters = System::Collections::Generic::Dictionary<String*, String*>::New();
    // An entry or item that is missing gives an empty text, which lets Purchase log an attempt
    // before it tests the entry.
    parameters->Add(EventParameterKey(), entry && entry->item ? entry->item->GetDisplayName() : String::Empty());
    GameAnalytics::LogEvent(eventName, parameters);
}

// Looks for the entry by the item's key name and adds one when there is none, so granting twice
// leaves a single owned entry. A known entry keeps its present item. Silent leaves out the event,
// while the session is marked dirty in either case.
void ContentCatalog::Grant(CatalogDataItem* dataItem, bool silent)
{
    if (!dataItem)
        return;
    ContentCatalogEntry* entry = nullptr;
    for (ContentCatalogEntry* known : *entries)
        if (known && String::Equals(known->name, dataItem->GetKeyName()))
        {
            entry = known;
            break;
        }
    if (!entry)
    {
        entry = zelkor::New<ContentCatalogEntry>(dataItem, 0);
        entry->availability = zelkor::New<ContentAvailability>();
        entries->Add(entry);
    }
    entry->owned = true;
    MarkDirty();
    if (!silent)
        LogItemEvent(GrantEvent(), entry);
}

// Grants without any price test or spending, which is Purchase's job. An entry without an item
// logs the unlock event, but Grant then returns without marking it owned.
void ContentCatalog::Unlock(ContentCatalogEntry* entry)
{
    zelkor::NotNull(entry);
    LogItemEvent(UnlockEvent(), entry);
    entry->GetName();
    Grant(entry->item, false);
}

bool ContentCatalog::Purchase(ContentCatalogEntry* entry)
{
    // Logged before any test, so refused attempts are counted too.
    LogItemEvent(PurchaseAttemptEvent(), entry);
    if (!entry || !entry->item || !CanAfford(entry))
        return false;
    int32_t price = 0;
    CurrencyKind kind = CurrencyKind::FirstCurrency;
    EffectivePrice(entry, price, kind);
    String* name = entry->name ? entry->name : String::Empty();
    String* reason = String::Format(ReasonFormat(), name->Replace(ReasonPrefix(), String::Empty()));
    // A failed spend grants nothing: the player keeps the currency and the
    // entry stays locked. The spend takes a negative price's magnitude, so a
    // downloaded negative price is refused here.
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    if (price < 0 || !profile->SpendCurrency(static_cast<int32_t>(kind), price, reason, true))
        return false;
    // Grant finds the entry again by the item's key name, so that name has to equal entry->name
    // for this entry to become the owned one.
    Grant(entry->item, false);
    return true;
}

// ---- Persistence and downloads -----------------------------------------------------

void ContentCatalog::SaveToProfile(JsonObject* profileDictionary)
{
    // Entries are written whether owned or not; null ones are left out.
    auto* list = Dravik::JsonList::New();
    for (ContentCatalogEntry* entry : *entries)
        if (entry)
            list->Add(entry->ToDictionary());
    zelkor::NotNull(profileDictionary)->Set(ProfileKey(), list);
}

void ContentCatalog::LoadFromProfile(JsonObject* profileDictionary)
{
    Dravik::JsonList* list = nullptr;
    if (!Dravik::JsonDict::TryGetList(profileDictionary, ProfileKey(), list) || !list)
        return;
    Dravik::VersionNumber* context = GameDataManager::GetDataContext();
    for (System::Object* element : *list)
    {
        auto* loaded = zelkor::New<ContentCatalogEntry>(zelkor::As<JsonObject>(element));
        // MergeEntry copies the loaded availability over a known entry's without a test, so it
        // must not be null by then.
        if (!loaded->availability)
            loaded->availability = zelkor::New<ContentAvailability>();
        if (loaded->item && context)
            Dravik::RemoteDataTable::Initialize(loaded->item, context);
        MergeEntry(loaded);
    }
}

// Joins a saved entry to the known one with the same name, or adds it when the name is new. When
// ForbidsCatalogueReplace answers true, the known item and availability stay and just the two
// flags are joined.
void ContentCatalog::MergeEntry(ContentCatalogEntry* loaded)
{
    if (!loaded)
        return;
    ContentCatalogEntry* existing = nullptr;
    for (ContentCatalogEntry* known : *entries)
        if (known && String::Equals(known->name, loaded->name))
        {
            existing = known;
            break;
        }
    if (!existing)
    {
        entries->Add(loaded);
        return;
    }
    if (!GameDataManager::ForbidsCatalogueReplace())
    {
        // The loaded item replaces the known one unless it is null or has less data, so a fuller
        // item is not lost to a sparser one. The availability is taken either way.
        if (!(existing->item && loaded->item && loaded->item->HasLessDataThan(existing->item)) && loaded->item)
            existing->item = loaded->item;
        existing->availability = loaded->availability;
    }
    // Ownership is never lost by a merge.
    existing->owned = existing->owned || loaded->owned;
    existing->flagB = existing->flagB || loaded->flagB;
}

// Without overwrite it fills just an entry that has no item yet. The owned flag is left alone, so
// new data does not take an entry from the player. A null item or availability changes nothing.
void ContentCatalog::AddOrUpdateEntry(CatalogDataItem* dataItem, ContentAvailability* availability, bool overwrite)
{
    if (!dataItem || !availability)
        return;
    String* name = dataItem->GetKeyName();
    for (ContentCatalogEntry* entry : *entries)
        if (entry && String::Equals(entry->name, name))
        {
            if (!entry->item || overwrite)
            {
                entry->item = dataItem;
                entry->availability = availability;
            }
            return;
        }
    auto* entry = zelkor::New<ContentCatalogEntry>(dataItem, 0);
    entry->availability = availability;
    entries->Add(entry);
}

bool ContentCatalog::OnEntryDownloaded(System::Array<String*>* response)
{
    // False tells that the response does not have exactly three texts. Once it has, the answer is
    // true even if the third text cannot be parsed or lacks a part, in which case no entry
    // changes.
    if (!response || response->get_Length() != 3)
        return false;
    String* text = (*response)[2];
    JsonObject* dictionary = JsonDict::ParseObject(text);
    if (!dictionary)
        return true;
    CatalogDataItem* dataItem = nullptr;
    JsonObject* nested = nullptr;
    if (Dravik::JsonDict::TryGetDictionary(dictionary, ContentCatalogEntry::ItemKey(), nested) && nested)
    {
        dataItem = zelkor::New<CatalogDataItem>(nested);
        if (Dravik::VersionNumber* context = GameDataManager::GetDataContext())
            Dravik::RemoteDataTable::Initialize(dataItem, context);
    }
    ContentAvailability* availability = nullptr;
    nested = nullptr;
    if (Dravik::JsonDict::TryGetDictionary(dictionary, ContentCatalogEntry::AvailabilityKey(), nested) && nested)
        availability = zelkor::New<ContentAvailability>(nested);
    AddOrUpdateEntry(dataItem, availability, true);
    return true;
}

bool ContentCatalog::OnOrderDownloaded(System::Array<String*>* response)
{
    if (!response || response->get_Length() != 3)
        return false;
    String* text = (*response)[2];
    Dravik::JsonList* list = JsonDict::ParseList(text);
    if (!list)
        return true;
    auto* order = List<String*>::New();
    for (System::Object* element : *list)
        if (auto* name = zelkor::As<String>(element))
            order->Add(name);
    // An order with no names keeps the earlier one. The entries do not move until
    // ApplyDisplayOrder runs.
    if (order->get_Count() > 0)
        displayOrder = order;
    return true;
}

void ContentCatalog::ApplyDisplayOrder()
{
    if (!displayOrder || !entries)
    {
        DravikLog::LogError(LogTag(), ZSTR("No order to apply (order missing: {0}, entries missing: {1})"),
                            !displayOrder, !entries);
        return;
    }
    // With entries a, b, c and the order c, x, a the result is c, a, b: the unknown x is passed
    // over, and b, which the order does not name, follows behind so that no entry is lost.
    auto* ordered = EntryList::New();
    for (String* name : *displayOrder)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && String::Equals(entry->name, name))
            {
                if (!ordered->Contains(entry))
                    ordered->Add(entry);
                break;
            }
    for (ContentCatalogEntry* entry : *entries)
        if (!ordered->Contains(entry))
            ordered->Add(entry);
    entries = ordered;
}

// ---- Stand-ins of the item selection ---------------------------------------------

void ContentCatalog::SelectItem(ContentCatalogEntry* entry)
{
    SoundJournal().Record("ContentCatalog.SelectItem " +
                          (entry && entry->name ? entry->name->ToUtf8() : std::string()));
    // Null is accepted and clears the selection. The profile's region name, which GetSelectedId
    // reads, is not changed here.
    selectedEntry = entry;
}

int32_t ContentCatalog::ReadEntries(DataTableRegistry* registry)
{
    // Read into a new list that takes the place of the old one at the end, so flags set on the
    // earlier entries go with it; saved ones come back through LoadFromProfile.
    EntryList* read = EntryList::New();
    for (System::Array<String*>* fields : *RecordingTable::RowsNamed(registry, ZSTR("CatalogueEntries")))
    {
        String* text = fields && fields->Length() > 2 ? (*fields)[2] : nullptr;
        auto* descriptor = zelkor::New<RegionContentDescriptor>();
        if (!descriptor->LoadJson(text))
        {
            Dravik::DravikLog::LogError(LogTag(), ZSTR("A catalogue row holds no region; skipped"));
            continue;
        }
        auto* entry = zelkor::New<ContentCatalogEntry>();
        entry->name = descriptor->Name;
        entry->regionName = descriptor->Name;
        entry->forced = descriptor->Flag;
        entry->descriptor = descriptor;
        // A row may carry the item the region list shows (name, price).
        Dravik::JsonObject* nested = nullptr;
        if (Dravik::JsonObject* row = JsonDict::ParseObject(text);
            row && Dravik::JsonDict::TryGetDictionary(row, ContentCatalogEntry::ItemKey(), nested) && nested)
            entry->item = zelkor::New<CatalogDataItem>(nested);
        read->Add(entry);
    }
    entries = read;
    // Set on the first read and kept by later ones until ResetForTests clears it.
    if (!defaultEntryName)
        defaultEntryName = GameTextKeys::GetDefaultKey();
    return read->get_Count();
}

void ContentCatalog::ResetForTests()
{
    // Clears the two statics; the entries belong to the instance and stay.
    defaultEntryName = nullptr;
    selectedEntry = nullptr;
}

} // namespace Quenmoor
