/*
 * Provides the data tables, a few game rules and reward settings, and passes loaded rows on to the
 * systems that use them. CreateTable builds recording tables that keep each accepted row as raw
 * fields, and HandOverLoadedRows later sends those rows to the content catalogue, the data manager
 * and the store, in that order. The created tables, the keys that force a failure and the finish
 * count are static, so they last from one load to the next until reset. Many calls leave a journal
 * entry, which makes their order observable.
 */
#include "Game/Data/GameDataAndRules.h"

#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Store/PowerUpItem.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameTextKeys, "", "GameTextKeys", "Game")
{
    using Quenmoor::GameTextKeys;
    b.Sealed();
    ZELKOR_METHOD(GetDefaultKey);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameRules, "", "GameRules", "Game")
{
    using Quenmoor::GameRules;
    b.Sealed();
    ZELKOR_METHOD(GetSelectedRegionName);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DataTable, "", "DataTable", "Game")
{
    using Quenmoor::DataTable;
    // These members are registered on the base class, which is not sealed because RecordingTable
    // derives from it.
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(errorCode, Public);
    ZELKOR_METHOD(FileKeys);
    ZELKOR_METHOD(Attach);
    ZELKOR_METHOD(ParseRow);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RecordingTable, "", "RecordingTable", "Game")
{
    using Quenmoor::RecordingTable;
    b.Sealed();
    ZELKOR_FIELD(keys, Public);
    ZELKOR_FIELD(registry, Public);
    ZELKOR_FIELD(rowIds, Public);
    ZELKOR_FIELD(rows, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataTables, "", "GameDataTables", "Game")
{
    using Quenmoor::GameDataTables;
    b.Sealed();
    ZELKOR_STATIC_FIELD(created, Public);
    ZELKOR_STATIC_FIELD(failingKey, Public);
    ZELKOR_STATIC_FIELD(failingCode, Public);
    ZELKOR_STATIC_FIELD(raisingKey, Public);
    ZELKOR_STATIC_FIELD(finishCount, Public);
    ZELKOR_METHOD(CreateTable);
    ZELKOR_METHOD(DataTablesBegin);
    ZELKOR_METHOD(DataTablesFinish);
    ZELKOR_METHOD(DataTablesNotify);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameBalance, "", "GameBalance", "Game")
{
    using Quenmoor::GameBalance;
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::CoinBagSettings, "", "CoinBagSettings", "Game")
{
    using Quenmoor::CoinBagSettings;
    b.Sealed();
    ZELKOR_STATIC_FIELD(value, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerCatalogue, "", "PowerCatalogue", "Game")
{
    using Quenmoor::PowerCatalogue;
    b.Sealed();
    ZELKOR_FIELD(powers, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

using System::String;

int32_t GameBalance::videoRewardKind = 0;
int32_t GameBalance::videoRewardAmount = 100;
int32_t CoinBagSettings::value = 50;
PowerCatalogue* PowerCatalogue::instance = nullptr;

// Also resets the coin bag value and the power catalogue, which belong to other classes. The
// numbers repeat the initial values above and have to change together with them.
void GameBalance::ResetForTests()
{
    videoRewardKind = 0;
    videoRewardAmount = 100;
    CoinBagSettings::value = 50;
    PowerCatalogue::instance = nullptr;
}

void PowerCatalogue::Ctor()
{
    Object::Ctor();
    powers = System::Collections::Generic::Dictionary<int32_t, PowerUpItem*>::New();
}

PowerUpItem* PowerCatalogue::Find(int32_t powerId)
{
    PowerUpItem* power = nullptr;
    // An unknown id and a catalogue without a dictionary both give null, so callers need only one
    // check.
    return powers && powers->TryGetValue(powerId, power) ? power : nullptr;
}

void PowerCatalogue::Add(int32_t powerId, PowerUpItem* power)
{
    powers->Set(powerId, power);
}

System::Collections::Generic::List<RecordingTable*>* GameDataTables::created = nullptr;
String* GameDataTables::failingKey = nullptr;
int32_t GameDataTables::failingCode = 0;
String* GameDataTables::raisingKey = nullptr;
int32_t GameDataTables::finishCount = 0;

SeamJournal& GameDataJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// Only the resurrected flag is used; the two objects are accepted and ignored.
void GameRules::RecordRun(System::Object*, System::Object*, bool resurrected)
{
    GameDataJournal().Record(std::string("GameRules.RecordRun ") + (resurrected ? "true" : "false"));
}

void GameRules::ResetForRun()
{
    GameDataJournal().Record("GameRules.ResetForRun");
}

String* GameTextKeys::GetDefaultKey()
{
    GameDataJournal().Record("GameTextKeys.GetDefaultKey");
    return ZSTR("region.default");
}

// Returns the selected region of the local profile, or the default key when there is no profile or
// its region name is null or empty. The fallback goes through GetDefaultKey, so it leaves two
// journal entries where a selected region leaves one.
String* GameRules::GetSelectedRegionName()
{
    GameDataJournal().Record("GameRules.GetSelectedRegionName");
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (profile && profile->selectedRegionName && profile->selectedRegionName->Length() > 0)
        return profile->selectedRegionName;
    return GameTextKeys::GetDefaultKey();
}

void DataTable::Ctor()
{
    Object::Ctor();
    name = String::Empty();
    errorCode = 0;
}

// The base table asks for no row keys, ignores its registry and refuses each row, so a derived
// table has to override what it needs.
System::Array<String*>* DataTable::FileKeys()
{
    return System::Array<String*>::New(0);
}

void DataTable::Attach(DataTableRegistry*) {}

bool DataTable::ParseRow(int32_t, System::Array<String*>*)
{
    return false;
}

void RecordingTable::Ctor(String* tableName, System::Array<String*>* fileKeys)
{
    DataTable::Ctor();
    name = tableName;
    keys = fileKeys;
    rowIds = System::Collections::Generic::List<int32_t>::New();
    rows = System::Collections::Generic::List<System::Array<String*>*>::New();
}

// Collects the rows of every recording table with this name into a new list. The list is separate
// from the tables, but the field arrays in it are the same objects. A null registry or an unknown
// name gives an empty list, never null, so callers can loop over the result directly.
System::Collections::Generic::List<System::Array<String*>*>* RecordingTable::RowsNamed(DataTableRegistry* registry,
                                                                                       String* tableName)
{
    auto* found = System::Collections::Generic::List<System::Array<String*>*>::New();
    if (registry && registry->tables)
        for (DataTable* table : *registry->tables)
            if (auto* recording = zelkor::As<RecordingTable>(table);
                recording && String::Equals(recording->name, tableName))
                for (System::Array<String*>* fields : *recording->rows)
                    found->Add(fields);
    return found;
}

void RecordingTable::Attach(DataTableRegistry* owner)
{
    registry = owner;
}

bool RecordingTable::ParseRow(int32_t rowId, System::Array<String*>* fields)
{
    // The row's key is its second field, compared after StripKeyGuard. A row with fewer than two
    // fields has no key, so neither forced failure applies to it and it is stored like the others.
    String* key = fields && fields->Length() > 1 ? DataTableRegistry::StripKeyGuard((*fields)[1]) : nullptr;
    // Checked before failingKey, so a key set in both places raises the exception and does not
    // return an error code.
    if (key && GameDataTables::raisingKey && String::Equals(key, GameDataTables::raisingKey))
        zelkor::Raise<System::FormatException>("the row does not read");
    if (key && GameDataTables::failingKey && String::Equals(key, GameDataTables::failingKey))
    {
        // The rejected row is not stored, and the code stays on the table: a later row that is
        // accepted does not clear it.
        errorCode = GameDataTables::failingCode;
        return false;
    }
    // The id and the fields are added together, so the same index in both lists refers to the same
    // row.
    rowIds->Add(rowId);
    rows->Add(fields);
    return true;
}

namespace
{
// The fifteen tables and the keys of their rows, in registration order.
struct TableType
{
    const char* name;
    // The first key is required. A null second key means that the table has only one kind of row.
    const char* keys[2];
};
// The position in this array is the index CreateTable takes, so reordering the entries changes
// which table each index gives. The names matter as well: HandOverLoadedRows finds its content
// rows by the name ContentItems. More entries than kTableCount do not compile, while fewer would
// leave an entry with a null name.
constexpr TableType kTableTypes[GameDataTables::kTableCount] = {
    {"StoreOffers", {"offer", "definition"}},   {"CatalogueEntries", {"entry", nullptr}},
    {"ContentItems", {"content", nullptr}},     {"RewardDefinitions", {"reward", nullptr}},
    {"RewardTables", {"rewardtable", nullptr}}, {"Challenges", {"challenge", nullptr}},
    {"PriceRows", {"price", nullptr}},          {"ContentPacks", {"pack", nullptr}},
    {"Placements", {"placement", nullptr}},     {"Messages", {"message", nullptr}},
    {"EventDefinitions", {"event", nullptr}},   {"Perks", {"perk", nullptr}},
    {"Upgrades", {"upgrade", nullptr}},         {"Tuning", {"tuning", ""}},
    {"TextTable", {"text", nullptr}},
};
} // namespace

// The index is used as it comes, so it must lie from 0 to kTableCount - 1.
DataTable* GameDataTables::CreateTable(int32_t index)
{
    const TableType& type = kTableTypes[index];
    // StoreOffers has both offer and definition and gets an array of two keys; Challenges has only
    // challenge and gets one.
    const int32_t count = type.keys[1] ? 2 : 1;
    auto* keys = System::Array<String*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*keys)[i] = String::New(type.keys[i]);
    auto* table = zelkor::New<RecordingTable>(String::New(type.name), keys);
    if (!created)
        created = System::Collections::Generic::List<RecordingTable*>::New();
    // Remembers the table apart from any registry, which is how RowsRecordedFor can count without
    // being given one. Loading again adds further tables to the list; only ResetForTests drops
    // them.
    created->Add(table);
    return table;
}

// Registers tables only in an empty registry, so beginning twice on the same registry does not
// register them a second time.
void GameDataTables::DataTablesBegin(DataTableRegistry* registry)
{
    GameDataJournal().Record("DataTablesBegin");
    // The game data's begin step gives the registry fresh tables.
    if (registry && registry->tables->Count() == 0)
        registry->RegisterTables();
}

void GameDataTables::DataTablesFinish(DataTableRegistry*)
{
    GameDataJournal().Record("DataTablesFinish");
    ++finishCount;
}

// Call this once the rows have been parsed, since it reads what the tables hold at that moment.
// The steps build on each other: the catalogue is filled before the region manager receives it,
// and content items are added before the item lists are rebuilt from them.
void GameDataTables::HandOverLoadedRows(DataTableRegistry* tables)
{
    GameDataJournal().Record("HandOverLoadedRows");
    // An existing catalogue is kept and read into again, so other holders of the pointer go on
    // using the same object.
    if (!GameRegistry::contentCatalog)
        GameRegistry::contentCatalog = zelkor::New<ContentCatalog>();
    GameRegistry::contentCatalog->ReadEntries(tables);
    RegionManagerBase::SetCatalog(GameRegistry::contentCatalog);
    if (GameDataManager* manager = GameDataManager::instance)
    {
        // Without a data manager this whole block is skipped, but the catalogue above and the
        // store below still get their rows.
        for (System::Array<String*>* fields : *RecordingTable::RowsNamed(tables, ZSTR("ContentItems")))
        {
            if (!fields)
                continue;
            // The manager takes a growable list, so the fixed array of fields is copied into a new
            // one for each row.
            auto* parts = GameDataManager::TextList::New();
            for (String* field : *fields)
                parts->Add(field);
            // A row the manager refuses is logged with its number of fields and the loop goes on,
            // so one bad row does not stop the remaining content from loading.
            if (!manager->AddContentItemFromLine(parts))
                Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("A content row of {0} fields does not read"),
                                            zelkor::Box(fields->Length()));
        }
        // The item lists start over as a configuration reload leaves them,
        // and the catalogue is built anew from the content items now known
        // (the selected character's bundle asked for).
        if (manager->FindProfileById(1))
        {
            manager->ResetItemLists();
            // The characters beside the selected one load from their
            // shipped bundles too, so the character store can show and sell
            // them; no Part says who asks for them.
            manager->PreloadAroundSelected(false);
        }
    }
    // The store's rows after the characters: its character items name them.
    if (StoreController* store = GameRegistry::storeComponent.Get())
        store->ReadStoreRows(tables);
}

// The journal entry is written in either case, but the session is marked dirty only when something
// changed and a session controller exists.
void GameDataTables::DataTablesNotify(bool changed)
{
    GameDataJournal().Record(std::string("DataTablesNotify ") + (changed ? "true" : "false"));
    if (changed && GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
}

void GameDataTables::ResetForTests()
{
    created = nullptr;
    failingKey = nullptr;
    failingCode = 0;
    raisingKey = nullptr;
    finishCount = 0;
}

// Counts the stored rows with this key across all tables created since the last reset, including
// those of earlier loads. Rows that ParseRow refused were never stored and do not count. The key
// guard is stripped as in ParseRow, so the argument must be given without it.
int32_t GameDataTables::RowsRecordedFor(String* key)
{
    int32_t count = 0;
    if (created)
        for (RecordingTable* table : *created)
            for (System::Array<String*>* fields : *table->rows)
                if (fields->Length() > 1 && String::Equals(DataTableRegistry::StripKeyGuard((*fields)[1]), key))
                    ++count;
    return count;
}

} // namespace Quenmoor
