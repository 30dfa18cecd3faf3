/*
 * Counts statistics per item and entry, keeps overall totals of them, and saves, loads and merges
 * the whole. StatTotals maps an item to a StatVectorMap, which maps an entry to a StatVector of 18
 * numbers; baseVector holds amounts that belong to no item. StatVector::Combine decides how two
 * amounts of a stat join: the larger one for bests, a clamped sum for the rest. The totals are
 * derived from the keyed vectors and baseVector, are not saved, and are rebuilt by Recompute,
 * which loading runs last.
 */
#include "Game/Data/Stats/StatTotals.h"

#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZELKOR_REGISTER_ENUM(Quenmoor::StatId, "", "StatId", "Game")
{
    using Quenmoor::StatId;
    b.Value("PurchasesA", StatId::PurchasesA);
    b.Value("PurchasesB", StatId::PurchasesB);
    b.Value("Hits", StatId::Hits);
    b.Value("Runs", StatId::Runs);
    b.Value("Resurrections", StatId::Resurrections);
    b.Value("Distance", StatId::Distance);
    b.Value("Coins", StatId::Coins);
    b.Value("Premium", StatId::Premium);
    b.Value("LegacyA", StatId::LegacyA);
    b.Value("LegacyB", StatId::LegacyB);
    b.Value("LegacyC", StatId::LegacyC);
    b.Value("RunsB", StatId::RunsB);
    b.Value("BestScore", StatId::BestScore);
    b.Value("BestScoreClean", StatId::BestScoreClean);
    b.Value("BestCoins", StatId::BestCoins);
    b.Value("BestPremium", StatId::BestPremium);
    b.Value("BestDistance", StatId::BestDistance);
    b.Value("BestDistanceBeforeCoin", StatId::BestDistanceBeforeCoin);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StatVector, "", "StatVector", "Game")
{
    using Quenmoor::StatVector;
    b.Sealed();
    ZELKOR_FIELD(values, Public);
    ZELKOR_STATIC_FIELD(statNames, Private);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StatVectorMap, "", "StatVectorMap", "Game")
{
    using Quenmoor::StatVectorMap;
    b.Sealed();
    ZELKOR_FIELD(entries, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StatTotals, "", "StatTotals", "Game")
{
    using Quenmoor::StatTotals;
    b.Sealed();
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(baseVector, Public);
    ZELKOR_FIELD(totals, Public);
    ZELKOR_FIELD(version, Public);
    ZELKOR_STATIC_FIELD(debugLogging, Public);
    ZELKOR_METHOD(GetTotal);
    ZELKOR_METHOD(Recompute);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

System::Array<String*>* StatVector::statNames = nullptr;
bool StatTotals::debugLogging = false;

namespace
{

constexpr int32_t kCount = StatVector::kCount;

// Matches the exact boxed class and is false for null, so it must hold before Unbox is used with
// the same type.
template <class T> bool IsBoxed(System::Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A stored stat: integers and other numbers (truncated, clamped); null reads
// as 0; anything else is logged and reads as 0.
int32_t StatValue(System::Object* value, String* name)
{
    if (!value)
        return 0;
    if (IsBoxed<int64_t>(value))
        return Saturate(zelkor::Unbox<int64_t>(value));
    if (IsBoxed<int32_t>(value))
        return zelkor::Unbox<int32_t>(value);
    if (IsBoxed<double>(value))
    {
        // NaN is sorted out first because clamp would pass it on and its conversion to int32_t is
        // undefined. Infinities and large values end at the int32 limits, and -3.9 becomes -3.
        const double number = zelkor::Unbox<double>(value);
        if (std::isnan(number))
            return 0;
        return static_cast<int32_t>(
            std::clamp<double>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    DravikLog::LogError(StatTotals::LogTag(), ZSTR("The stat {0} holds no number"), name);
    return 0;
}

// A decimal int32, optionally signed, nothing else.
bool ParseId(String* key, int32_t& id)
{
    // Eleven characters are enough for "-2147483648" and keep the sum below well inside int64_t,
    // so the range test can wait until the end. Leading zeros pass: "007" gives 7, and callers
    // therefore check for duplicates on the number, not on the text.
    if (!key || key->get_Length() == 0 || key->get_Length() > 11)
        return false;
    const std::string text = key->ToUtf8();
    size_t at = text[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and is no id.
    if (at == text.size())
        return false;
    int64_t value = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-')
        value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    id = static_cast<int32_t>(value);
    return true;
}

String* IdText(int32_t id)
{
    return String::New(std::to_string(id));
}

} // namespace

// ---- StatVector --------------------------------------------------------------------

void StatVector::Ctor()
{
    Object::Ctor();
    values = System::Array<int32_t>::New(kCount);
}

// The one rule for joining amounts, used by Add and Recompute alike, so stored and rebuilt totals
// follow the same arithmetic. The sum is made in 64 bits and then clamped: 2,000,000,000 plus
// 500,000,000 gives 2,147,483,647 instead of overflowing.
int32_t StatVector::Combine(int32_t stat, int32_t current, int32_t amount)
{
    if (IsBest(stat))
        return std::max(current, amount);
    return Saturate(static_cast<int64_t>(current) + amount);
}

// A stat number of 18 or more reads as 0 here, and Set and Add ignore it.
int32_t StatVector::Get(int32_t stat)
{
    return stat < kCount ? (*values)[stat] : 0;
}

void StatVector::Set(int32_t stat, int32_t value)
{
    if (stat < kCount)
        (*values)[stat] = value;
}

void StatVector::Add(int32_t stat, int32_t amount)
{
    if (stat < kCount)
        (*values)[stat] = Combine(stat, (*values)[stat], amount);
}

// Takes the larger value for every stat, not just for bests as Combine does. With 40 coins here
// and 55 there the result is 55, not 95, so merging the same record twice changes nothing more.
void StatVector::MaxWith(StatVector* other)
{
    int32_t* mine = values->Data();
    const int32_t* theirs = zelkor::NotNull(other)->values->Data();
    for (int32_t i = 0; i < kCount; ++i)
        mine[i] = std::max(mine[i], theirs[i]);
}

void StatVector::Clear()
{
    std::fill_n(values->Data(), kCount, 0);
}

bool StatVector::Equals(StatVector* other)
{
    // The lengths must match first, since std::equal reads as many values from the other array as
    // this one has.
    if (!other || other->values->get_Length() != values->get_Length())
        return false;
    return std::equal(values->begin(), values->end(), other->values->begin());
}

// Only a value above zero counts: a vector of zeros and negative numbers is empty too. GetTotal
// and Recompute both rely on this answer.
bool StatVector::IsEmpty()
{
    return std::none_of(values->begin(), values->end(), [](int32_t value) { return value > 0; });
}

// Built on first use and then shared. A name's place is its stat number and the name is the key in
// the save, so a changed name or order no longer matches what older saves hold.
System::Array<String*>* StatVector::GetStatNames()
{
    if (!statNames)
    {
        static const char* const kNames[kCount] = {
            "purchasesA", "purchasesB", "hits",      "runs",        "resurrections", "distance",
            "coins",      "premium",    "legacyA",   "legacyB",     "legacyC",       "runsB",
            "bestScore",  "bestClean",  "bestCoins", "bestPremium", "bestDistance",  "bestBeforeCoin"};
        auto* names = System::Array<String*>::New(kCount);
        for (int32_t i = 0; i < kCount; ++i)
            (*names)[i] = String::New(kNames[i]);
        // Stored only once filled, so the static field never points to a partly filled array.
        statNames = names;
    }
    return statNames;
}

int32_t StatVector::IndexOfName(String* name)
{
    System::Array<String*>* names = GetStatNames();
    for (int32_t i = 0; i < kCount; ++i)
        if (String::Equals((*names)[i], name))
            return i;
    return -1;
}

// Writes all 18 stats, zeros included, in the order of GetStatNames, which is the order the reader
// expects.
JsonObject* StatVector::ToDictionary()
{
    System::Array<String*>* names = GetStatNames();
    JsonObject* inner = JsonObject::New();
    for (int32_t i = 0; i < kCount; ++i)
        inner->Add((*names)[i], zelkor::Box((*values)[i]));
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(VectorKey(), inner);
    return dictionary;
}

void StatVector::FromDictionary(JsonObject* dictionary)
{
    System::Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(VectorKey(), value))
        return;
    auto* inner = zelkor::As<JsonObject>(value);
    if (!inner)
    {
        DravikLog::LogError(StatTotals::LogTag(), ZSTR("The stat vector is no object"));
        return;
    }
    int32_t i = 0;
    // Walks the members in saved order and takes one only when its name is the next expected;
    // other members are passed over without moving on. Stats that are not taken keep their present
    // value.
    for (const JsonObject::Member member : *inner)
        if (i < kCount && IndexOfName(member.Key) == i)
        {
            (*values)[i] = StatValue(member.Value, member.Key);
            ++i;
        }
}

// ---- StatVectorMap ---------------------------------------------------------------

void StatVectorMap::Ctor()
{
    Object::Ctor();
    entries = VectorDictionary::New();
}

void StatVectorMap::Set(int32_t entry, StatVector* vector)
{
    entries->Set(entry, vector);
}

// Null stands both for a missing entry and for an entry stored with a null vector, so callers need
// one test only.
StatVector* StatVectorMap::TryGet(int32_t entry)
{
    StatVector* vector = nullptr;
    return entries->TryGetValue(entry, vector) ? vector : nullptr;
}

int32_t StatVectorMap::GetValue(int32_t entry, int32_t stat)
{
    StatVector* vector = TryGet(entry);
    return vector ? vector->Get(stat) : 0;
}

void StatVectorMap::Add(int32_t entry, int32_t stat, int32_t amount)
{
    if (StatVector* vector = TryGet(entry))
        vector->Add(stat, amount);
    else
        AddNew(entry, stat, amount);
}

// Replaces whatever the entry held with a vector that starts from zeros, so Add calls it only when
// TryGet found nothing. A negative first amount of a best stat leaves 0.
void StatVectorMap::AddNew(int32_t entry, int32_t stat, int32_t amount)
{
    auto* vector = zelkor::New<StatVector>();
    vector->Add(stat, amount);
    entries->Set(entry, vector);
}

// The existing vector is changed in place, so it must be the one this map holds for the entry.
// Without one, the incoming vector itself is stored, not a copy, and later changes to it show
// here.
void StatVectorMap::MergeEntry(int32_t entry, StatVector* existing, StatVector* incoming)
{
    if (!incoming)
        return;
    if (existing)
        existing->MaxWith(incoming);
    else
        entries->Set(entry, incoming);
}

List<int32_t>* StatVectorMap::GetKeys()
{
    auto* keys = List<int32_t>::New();
    for (int32_t key : entries->Keys())
        keys->Add(key);
    return keys;
}

// Joins each entry's vector into the target stat by stat through Combine, so bests become the
// highest of the entries and the rest their sum. Without a target nothing is added and an error is
// logged for each stat of each entry.
void StatVectorMap::AddAllTo(StatVector* target)
{
    for (const auto& entry : *entries)
    {
        if (!target)
        {
            for (int32_t stat = 0; stat < kCount; ++stat)
                DravikLog::LogError(StatTotals::LogTag(), ZSTR("No target for stat {0} of entry {1}"), stat, entry.Key);
            continue;
        }
        if (!entry.Value)
            continue;
        for (int32_t stat = 0; stat < kCount; ++stat)
            target->Add(stat, (*entry.Value->values)[stat]);
    }
}

JsonObject* StatVectorMap::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    for (const auto& entry : *entries)
        if (entry.Value)
            dictionary->Set(IdText(entry.Key), entry.Value->ToDictionary());
    return dictionary;
}

// Replaces the whole map; a null dictionary leaves it empty. An entry whose value is no object is
// logged but still gets a vector of zeros, while a bad or repeated id is skipped.
void StatVectorMap::FromDictionary(JsonObject* dictionary)
{
    entries->Clear();
    if (!dictionary)
        return;
    for (const JsonObject::Member member : *dictionary)
    {
        int32_t id = 0;
        if (!ParseId(member.Key, id) || entries->ContainsKey(id))
        {
            DravikLog::LogError(StatTotals::LogTag(), ZSTR("The entry key {0} is no new decimal id"), member.Key);
            continue;
        }
        auto* vector = zelkor::New<StatVector>();
        if (auto* nested = zelkor::As<JsonObject>(member.Value))
            vector->FromDictionary(nested);
        else
            DravikLog::LogError(StatTotals::LogTag(), ZSTR("The entry {0} holds no stat object"), member.Key);
        entries->Add(id, vector);
    }
}

// ---- StatTotals --------------------------------------------------------------------

void StatTotals::Ctor()
{
    Object::Ctor();
    entries = MapDictionary::New();
    baseVector = zelkor::New<StatVector>();
    totals = zelkor::New<StatVector>();
    version = kVersion;
}

// A negative item means the amount belongs to no item and goes to baseVector. Any other goes to
// entry 0 of the item with skipTotals set, so the totals change here only when the item is new;
// Recompute brings in the rest.
void StatTotals::AddStat(int32_t stat, int32_t amount, int32_t item)
{
    if (item < 0)
        baseVector->Add(stat, amount);
    else
        AddKeyed(item, 0, stat, amount, true);
}

void StatTotals::AddKeyed(int32_t item, int32_t entry, int32_t stat, int32_t amount, bool skipTotals)
{
    StatVectorMap* map = nullptr;
    // A null map stored for the item is treated like a missing one and replaced.
    if (!entries->TryGetValue(item, map) || !map)
    {
        map = zelkor::New<StatVectorMap>();
        map->AddNew(entry, stat, amount);
        // A new item updates the totals whatever skipTotals says.
        totals->Add(stat, amount);
        entries->Set(item, map);
        return;
    }
    map->Add(entry, stat, amount);
    if (!skipTotals)
        totals->Add(stat, amount);
}

void StatTotals::CountEvent(int32_t item, int32_t regionIndex, int32_t stat, int32_t amount, bool skipTotals)
{
    AddKeyed(item, regionIndex, stat, amount, skipTotals);
}

int32_t StatTotals::GetValue(int32_t item, int32_t entry, int32_t stat)
{
    StatVector* vector = GetVector(item, entry);
    return vector ? vector->Get(stat) : 0;
}

StatVector* StatTotals::GetVector(int32_t item, int32_t entry)
{
    StatVectorMap* map = nullptr;
    return TryGetMap(item, map) ? map->TryGet(entry) : nullptr;
}

// False for a stored null map as well, so a true answer guarantees a map that can be used.
bool StatTotals::TryGetMap(int32_t item, StatVectorMap*& map)
{
    return entries->TryGetValue(item, map) && map;
}

int32_t StatTotals::GetKeyedTotal(int32_t item, int32_t stat)
{
    StatVectorMap* map = nullptr;
    if (!TryGetMap(item, map))
        return 0;
    // Sums into a temporary vector of zeros, so neither the map nor the totals change. Entries
    // with 30 and 20 coins give 50; best scores of 400 and 900 give 900.
    auto* sum = zelkor::New<StatVector>();
    map->AddAllTo(sum);
    return sum->Get(stat);
}

void StatTotals::SumForEntry(int32_t entry, StatVector*& target)
{
    for (const auto& item : *entries)
    {
        StatVector* vector = item.Value ? item.Value->TryGet(entry) : nullptr;
        if (!vector)
            continue;
        for (int32_t stat = 0; stat < kCount; ++stat)
            if (target)
                target->Add(stat, (*vector->values)[stat]);
            else
                DravikLog::LogError(LogTag(), ZSTR("No target for stat {0} of entry {1}"), stat, entry);
    }
}

int32_t StatTotals::GetTotal(int32_t stat, bool skipRecompute)
{
    if (!totals)
        return 0;
    // Totals without a positive value are taken as not built yet. With skipRecompute the stored
    // value is returned as it stands, as ImportLegacy needs while it is changing baseVector.
    if (!skipRecompute && totals->IsEmpty())
        Recompute();
    return stat < kCount ? (*totals->values)[stat] : 0;
}

// Rebuilds the totals from the keyed vectors and baseVector. With 30 and 20 coins in one item, 10
// in another and 5 in the base the total is 65; for best scores of 400, 900 and 700 it is 900. The
// result is the record's own vector, not a copy.
StatVector* StatTotals::Recompute()
{
    if (!totals)
    {
        DravikLog::LogWarning(LogTag(), ZSTR("No totals to recompute"));
        return nullptr;
    }
    // One pass per item builds that item's keyed totals for all 18 stats at
    // once (what GetKeyedTotal gives stat by stat); bests start from 0, so a
    // best total is never negative.
    int32_t sums[kCount] = {};
    for (const auto& item : *entries)
    {
        if (!item.Value)
            continue;
        int32_t itemTotals[kCount] = {};
        for (const auto& entry : *item.Value->entries)
        {
            if (!entry.Value)
                continue;
            const int32_t* stats = entry.Value->values->Data();
            for (int32_t j = 0; j < kCount; ++j)
                itemTotals[j] = StatVector::Combine(j, itemTotals[j], stats[j]);
        }
        for (int32_t j = 0; j < kCount; ++j)
            sums[j] = StatVector::Combine(j, sums[j], itemTotals[j]);
    }
    if (baseVector && !baseVector->IsEmpty())
        for (int32_t j = 0; j < kCount; ++j)
            sums[j] = StatVector::Combine(j, sums[j], (*baseVector->values)[j]);
    // The old totals are cleared before adding, or each rebuild would count the sums on top of the
    // previous ones.
    totals->Clear();
    for (int32_t j = 0; j < kCount; ++j)
        totals->Add(j, sums[j]);
    return totals;
}

// Brings in the other record's keyed stats for owned items only; a null list merges just the base.
// Values join by maximum, so activity that both records hold is not counted twice. The totals are
// not rebuilt here, so Recompute must follow before they show the merged values.
void StatTotals::Merge(StatTotals* other, List<OwnedItem*>* ownedItems)
{
    if (!other)
        return;
    if (ownedItems)
        for (OwnedItem* record : *ownedItems)
        {
            if (!record)
                continue;
            const int32_t item = record->itemId;
            StatVectorMap* mine = nullptr;
            StatVectorMap* theirs = nullptr;
            // An item the other record lacks merges as an empty map, which changes nothing in an
            // existing one; if neither record has it, an empty map is stored.
            if (!other->TryGetMap(item, theirs))
                theirs = zelkor::New<StatVectorMap>();
            // Without a map of its own, this record takes the other's map itself, so both records
            // share it from then on.
            if (TryGetMap(item, mine))
                MergeMaps(mine, theirs);
            else
                entries->Set(item, theirs);
        }
    // Equals is false for a null vector, so the second test is what keeps null from reaching
    // MaxWith.
    if (!baseVector->Equals(other->baseVector) && other->baseVector)
        baseVector->MaxWith(other->baseVector);
}

// Visits only the entries whose ids the catalogue lists: other entries of the target stay as they
// are, and other entries of the incoming map are not taken. Without a catalogue nothing is merged.
void StatTotals::MergeMaps(StatVectorMap* target, StatVectorMap* incoming)
{
    ContentCatalog* catalog = ContentCatalog::GetInstance();
    if (!target || !incoming || !catalog)
        return;
    for (ContentCatalogEntry* entry : *catalog->GetEntries())
    {
        // The whole id here, not the run's id modulo 100.
        if (!entry || !entry->item)
            continue;
        const int32_t id = entry->item->GetId();
        StatVector* mine = target->TryGet(id);
        StatVector* theirs = incoming->TryGet(id);
        if (mine && theirs)
            mine->MaxWith(theirs);
        else if (theirs)
            target->Set(id, theirs);
    }
}

// The totals are left out, as loading rebuilds them from the parts written here.
JsonObject* StatTotals::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(VersionKey(), zelkor::Box(version));
    if (baseVector)
        dictionary->Add(BaseKey(), baseVector->ToDictionary());
    JsonObject* keyed = JsonObject::New();
    for (const auto& item : *entries)
    {
        if (!item.Value)
        {
            DravikLog::LogError(LogTag(), ZSTR("The item {0} has no stat map"), item.Key);
            continue;
        }
        keyed->Set(IdText(item.Key), item.Value->ToDictionary());
    }
    dictionary->Add(KeyedKey(), keyed);
    return dictionary;
}

// The order matters: keyed stats first, since the legacy import subtracts them, then the saved
// base, then the rebuild of the totals. Items already in entries are kept and their saved versions
// skipped, so a newly made record is needed to take in a save whole.
void StatTotals::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    // The version read decides the imports; the record keeps writing its own.
    const int32_t savedVersion = Dravik::JsonDict::GetInt(dictionary, VersionKey(), -1);
    System::Object* value = nullptr;
    if (dictionary->TryGetValue(KeyedKey(), value))
    {
        if (auto* keyed = zelkor::As<JsonObject>(value))
            for (const JsonObject::Member member : *keyed)
            {
                int32_t id = 0;
                auto* nested = zelkor::As<JsonObject>(member.Value);
                if (!ParseId(member.Key, id) || entries->ContainsKey(id) || !nested)
                {
                    DravikLog::LogError(LogTag(), ZSTR("The item {0} is skipped: no new decimal id or no map"),
                                        member.Key);
                    continue;
                }
                auto* map = zelkor::New<StatVectorMap>();
                map->FromDictionary(nested);
                entries->Add(id, map);
            }
        else
            DravikLog::LogError(LogTag(), ZSTR("The keyed stats are no object"));
    }
    // A save without a version reads as -1 and gets this import too; only version 0 also takes the
    // distance step further down.
    if (savedVersion < 1)
        ImportLegacy(dictionary);
    // Read after the import, so a stat that the saved base holds replaces the value imported for
    // it.
    if (dictionary->TryGetValue(BaseKey(), value))
    {
        if (auto* base = zelkor::As<JsonObject>(value))
            baseVector->FromDictionary(base);
        else
            DravikLog::LogError(LogTag(), ZSTR("The base stats are no object"));
    }
    if (savedVersion == 0)
    {
        // The first keyed format kept the distance of items 0 to 7 and 9 at
        // entry 0 outside the totals.
        Recompute();
        // Stat 5 is the distance, by its place in GetStatNames.
        int32_t distance = 0;
        for (int32_t item : {0, 1, 2, 3, 4, 5, 6, 7, 9})
            if (StatVector* vector = GetVector(item, 0))
                distance = StatVector::Combine(5, distance, vector->Get(5));
        baseVector->Set(5, StatVector::Combine(5, baseVector->Get(5), distance));
    }
    Recompute();
}

// Turns the old overall values into baseVector, so that base and keyed stats together give the old
// total again. The starting Recompute supplies the keyed sums that are subtracted.
void StatTotals::ImportLegacy(JsonObject* dictionary)
{
    System::Object* value = nullptr;
    auto* legacyForm =
        dictionary && dictionary->TryGetValue(LegacyKey(), value) ? zelkor::As<JsonObject>(value) : nullptr;
    if (!legacyForm)
        return;
    Recompute();
    auto* legacy = zelkor::New<StatVector>();
    legacy->FromDictionary(legacyForm);
    for (int32_t a = 0; a < kCount; ++a)
    {
        if (debugLogging)
            DravikLog::LogInfo(LogTag(), ZSTR("Importing {0}"), zelkor::Box(static_cast<StatId>(a)));
        int64_t c = (*legacy->values)[a];
        // With 500 coins in the old form and 320 already keyed, the base gets 180 and the next
        // Recompute gives 500. If 600 are keyed the base gets 0, not a negative amount. Bests are
        // not reduced, since Recompute takes their maximum and counts nothing twice.
        if (!StatVector::IsBest(a))
            c -= GetTotal(a, true);
        (*baseVector->values)[a] = Saturate(std::max<int64_t>(c, 0));
    }
}

// The flag is static and so applies to every record; the change itself is logged whether it is
// switched on or off.
void StatTotals::SetDebugLogging(bool on)
{
    debugLogging = on;
    DravikLog::LogInfo(LogTag(), ZSTR("Debug logging {0}"), on);
}

} // namespace Quenmoor
