/*
 * Holds the state a configuration run writes and journals the calls it makes to its neighbours.
 * ServicesConfig is created on demand, SamplingHolder keeps the sampling record and the per-event
 * tables, and InboxStore collects items that InboxItem reads from JSON. Handlers and follow-up
 * steps do no work of their own: they add a line to the shared ConfigJournal, and Handle also
 * returns a preset result. Nearly all of this state is static, so it carries over from one run to
 * the next until the matching ResetForTests is called.
 */
#include "Game/Seams/ConfigScriptSeams.h"

#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::WeightedKind, "", "WeightedKind", "Game")
{
    using Quenmoor::WeightedKind;
    // Names are spelled out apart from the enumerators, so a new WeightedKind needs its own line
    // here.
    b.Value("Coins", WeightedKind::Coins);
    b.Value("Gems", WeightedKind::Gems);
    b.Value("Boost", WeightedKind::Boost);
    b.Value("Item", WeightedKind::Item);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WeightedEntry, "", "WeightedEntry", "Game")
{
    using Quenmoor::WeightedEntry;
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(factor, Public);
    ZELKOR_FIELD(weight, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ServicesConfig, "", "ServicesConfig", "Game")
{
    using Quenmoor::ServicesConfig;
    b.Sealed();
    ZELKOR_FIELD(rewardKind, Public);
    ZELKOR_FIELD(rewardAmount, Public);
    ZELKOR_FIELD(streakRewardKind, Public);
    ZELKOR_FIELD(streakRewardAmounts, Public);
    ZELKOR_FIELD(streakRewardTexts, Public);
    ZELKOR_FIELD(rewardIdList, Public);
    ZELKOR_FIELD(gameDataRows, Public);
    ZELKOR_FIELD(contentPackRows, Public);
    ZELKOR_FIELD(prefabSetRows, Public);
    ZELKOR_FIELD(adIntervalA, Public);
    ZELKOR_FIELD(adIntervalB, Public);
    ZELKOR_FIELD(weightedEntries, Public);
    ZELKOR_FIELD(factorA, Public);
    ZELKOR_FIELD(factorB, Public);
    ZELKOR_FIELD(eventLine, Public);
    ZELKOR_FIELD(selectionName0, Public);
    ZELKOR_FIELD(selectionName1, Public);
    ZELKOR_FIELD(selectionName2, Public);
    ZELKOR_FIELD(limitedCount, Public);
    ZELKOR_FIELD(rowsA, Public);
    ZELKOR_FIELD(rowsB, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SamplingHolder, "", "SamplingHolder", "Game")
{
    using Quenmoor::SamplingHolder;
    b.Sealed();
    ZELKOR_STATIC_FIELD(config, Public);
    ZELKOR_STATIC_FIELD(active, Public);
    ZELKOR_STATIC_FIELD(recomputeCount, Public);
    ZELKOR_STATIC_FIELD(eventRecords, Public);
    ZELKOR_STATIC_FIELD(eventSwitches, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigRunNeighbours, "", "ConfigRunNeighbours", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::InboxItem, "", "InboxItem", "Game")
{
    using Quenmoor::InboxItem;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(amount, Public);
    ZELKOR_FIELD(isPremium, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::InboxStore, "", "InboxStore", "Game")
{
    using Quenmoor::InboxStore;
    b.Sealed();
    ZELKOR_STATIC_FIELD(items, Public);
    ZELKOR_STATIC_FIELD(pendingFlag, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigNeighbours, "", "ConfigNeighbours", "Game")
{
    using Quenmoor::ConfigNeighbours;
    b.Sealed();
    ZELKOR_STATIC_FIELD(handlerResult, Public);
    ZELKOR_STATIC_FIELD(systemMemoryMB, Public);
    ZELKOR_STATIC_FIELD(pendingEventName, Public);
    ZELKOR_STATIC_FIELD(pendingEventStart, Public);
    ZELKOR_STATIC_FIELD(pendingEventEnd, Public);
    ZELKOR_STATIC_FIELD(pendingEventExtra, Public);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

ServicesConfig* ServicesConfig::instance = nullptr;
SamplingConfig* SamplingHolder::config = nullptr;
bool SamplingHolder::active = false;
int32_t SamplingHolder::recomputeCount = 0;
System::Collections::Generic::Dictionary<int32_t, EventSampling*>* SamplingHolder::eventRecords = nullptr;
System::Collections::Generic::Dictionary<String*, bool>* SamplingHolder::eventSwitches = nullptr;

void WeightedEntry::Ctor()
{
    Object::Ctor();
    // No WeightedKind has the value -1, so an entry whose kind was never set stays distinct from
    // Coins, which is 0.
    kind = -1;
    key = ZSTR("entry");
    factor = 0.0f;
    weight = 100;
}

void ServicesConfig::Ctor()
{
    Object::Ctor();
    rewardAmount = 100;
    // Every list is created here, so a writer can add rows to a new configuration straight away
    // and a reader finds an empty list rather than null.
    streakRewardAmounts = List<int32_t>::New();
    streakRewardTexts = List<String*>::New();
    rewardIdList = List<int32_t>::New();
    gameDataRows = List<List<String*>*>::New();
    contentPackRows = List<List<String*>*>::New();
    prefabSetRows = List<List<String*>*>::New();
    weightedEntries = List<WeightedEntry*>::New();
    factorA = 1;
    factorB = 1;
    eventLine = List<String*>::New();
    // Empty rather than null, so the names can be read as strings before any is set.
    selectionName0 = String::Empty();
    selectionName1 = String::Empty();
    selectionName2 = String::Empty();
    limitedCount = 9;
    rowsA = List<System::Array<String*>*>::New();
    rowsB = List<System::Array<String*>*>::New();
}

ServicesConfig* ServicesConfig::GetInstance()
{
    // After ResetForTests has cleared the pointer, the next call builds a new record with the
    // constructor's defaults. A pointer kept from before still refers to the old record, so fetch
    // the instance again after a reset.
    if (!instance)
        instance = zelkor::New<ServicesConfig>();
    return instance;
}

void SamplingHolder::SetConfig(SamplingConfig* record)
{
    // Only stores the record; active keeps its old value until RecomputeSampling runs.
    config = record;
}

void SamplingHolder::RecomputeSampling()
{
    ++recomputeCount;
    // A snapshot, not a live view. With no record the result is false; with an enabled one it is
    // true, and it stays true if the record is later disabled, until the next recompute.
    active = config && config->enabled;
}

void SamplingHolder::ReplaceEventRecord(EventSampling* record)
{
    // The table stays null until the first record arrives, so code that reads eventRecords
    // directly must allow for null.
    if (!eventRecords)
        eventRecords = System::Collections::Generic::Dictionary<int32_t, EventSampling*>::New();
    // Keyed by the record's own id, so a second record with id 7 takes the place of the first. The
    // record must not be null.
    eventRecords->set_Item(record->recordId, record);
}

void SamplingHolder::SetEventSwitch(String* name, bool on)
{
    // Made on first use like the event records: null means no switch was ever set, which differs
    // from a switch set to false.
    if (!eventSwitches)
        eventSwitches = System::Collections::Generic::Dictionary<String*, bool>::New();
    eventSwitches->set_Item(name, on);
}

void SamplingHolder::ResetForTests()
{
    // The tables are dropped, not emptied, so the next write creates new ones and any reference
    // held to an old table no longer follows the state.
    config = nullptr;
    active = false;
    recomputeCount = 0;
    eventRecords = nullptr;
    eventSwitches = nullptr;
}

SeamJournal& ConfigJournal()
{
    // One journal serves the whole configuration side, so the order of inbox, handler and popup
    // calls can be read from a single sequence.
    static SeamJournal s_Journal;
    return s_Journal;
}

void ConfigRunNeighbours::RefreshStoreData()
{
    ConfigJournal().Record("GameDataManager.RefreshStoreData");
}

void ConfigRunNeighbours::RebuildCatalogueObjects()
{
    ConfigJournal().Record("GameDataManager.RebuildCatalogueObjects");
}

void ConfigRunNeighbours::RecheckRegions()
{
    ConfigJournal().Record("RegionManager.Recheck");
}

System::Collections::Generic::List<InboxItem*>* InboxStore::items = nullptr;
bool InboxStore::pendingFlag = false;
bool ConfigNeighbours::handlerResult = true;
int32_t ConfigNeighbours::systemMemoryMB = 2048;
String* ConfigNeighbours::pendingEventName = nullptr;
int64_t ConfigNeighbours::pendingEventStart = 0;
int64_t ConfigNeighbours::pendingEventEnd = 0;
String* ConfigNeighbours::pendingEventExtra = nullptr;

namespace
{
Dravik::JsonObject* ReadObject(String* json)
{
    if (String::IsNullOrEmpty(json))
        return nullptr;
    // Text that fails to parse is treated like text of the wrong shape: a System exception becomes
    // null here, and valid JSON that is not an object, such as [1,2], becomes null through the
    // cast. Callers need only one check.
    try
    {
        return zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}
} // namespace

void InboxItem::Ctor()
{
    Object::Ctor();
    title = String::Empty();
    text = String::Empty();
    icon = String::Empty();
}

InboxItem* InboxItem::FromJson(String* json)
{
    Dravik::JsonObject* read = ReadObject(json);
    if (!read)
        return nullptr;
    auto* item = zelkor::New<InboxItem>();
    // Each read carries a fallback for an absent key. From {"id":7,"title":"Hi"} comes id 7, title
    // Hi, empty text and icon, amount 0 and not premium. An object without a title still yields an
    // item, so callers have to ask IsValid.
    item->id = Dravik::JsonDict::GetInt(read, ZSTR("id"), 0);
    item->title = Dravik::JsonDict::GetString(read, ZSTR("title"), String::Empty());
    item->text = Dravik::JsonDict::GetString(read, ZSTR("text"), String::Empty());
    item->icon = Dravik::JsonDict::GetString(read, ZSTR("icon"), String::Empty());
    item->amount = Dravik::JsonDict::GetInt(read, ZSTR("amount"), 0);
    item->isPremium = Dravik::JsonDict::GetBool(read, ZSTR("premium"), false);
    return item;
}

void InboxStore::AddItem(InboxItem* item)
{
    if (!items)
        items = System::Collections::Generic::List<InboxItem*>::New();
    // Duplicates are not filtered: adding id 7 twice stores two items. A caller that wants unique
    // ids must ask HasItem first.
    items->Add(item);
    ConfigJournal().Record("InboxStore.AddItem " + std::to_string(item->id));
}

bool InboxStore::HasItem(int32_t id)
{
    // A list not yet created counts as empty. Elements are read without a null check, so only real
    // items may be in it.
    if (items)
        for (InboxItem* item : *items)
            if (item->id == id)
                return true;
    return false;
}

bool InboxStore::OnTableDownloaded(Fields* fields)
{
    // Leaves items untouched and doesn't read the fields itself; the answer is whatever
    // handlerResult holds.
    return ConfigNeighbours::Handle("InboxStore.OnTableDownloaded", fields);
}

void InboxStore::ResetForTests()
{
    items = nullptr;
    pendingFlag = false;
}

bool ConfigNeighbours::Handle(const char* name, Fields* fields)
{
    // Fields a and b under the name X give "ConfigNeighbours.X a;b". Null fields give the same
    // line with nothing after the space, just as an empty array would.
    ConfigJournal().Record(std::string("ConfigNeighbours.") + name + " " +
                           (fields ? String::Join(ZSTR(";"), fields)->ToUtf8() : std::string()));
    return handlerResult;
}

void ConfigNeighbours::ShowMessagePopup(String* title, String* body, bool flag)
{
    // Null title or body is written as empty text, so the line keeps its separating spaces: title
    // Hi, body Bye and a true flag end in "Hi Bye true".
    ConfigJournal().Record("GameUIManager.ShowMessagePopup " + (title ? title->ToUtf8() : std::string()) + " " +
                           (body ? body->ToUtf8() : std::string()) + (flag ? " true" : " false"));
}

void ConfigNeighbours::ResetForTests()
{
    // These values repeat the static initialisers above, so change both together or a reset will
    // differ from a fresh start. Lines already in ConfigJournal stay.
    handlerResult = true;
    systemMemoryMB = 2048;
    pendingEventName = nullptr;
    pendingEventStart = 0;
    pendingEventEnd = 0;
    pendingEventExtra = nullptr;
}

} // namespace Quenmoor
