/*
 * Turns reward tables and tier rules from JSON dictionaries into objects and writes them back
 * under the same keys. Text is parsed first, then the table's FromDictionary reads the entries,
 * each of which reads its own weight and rewards, rebuilds the weights and checks the result. The
 * weights array and its sum are derived from the entries, so they stay out of the serialized form
 * and must follow each change to the entries through UpdateWeights. A table that fails the check
 * stays in memory with a null id, which is the sign to test after constructing one from text or a
 * dictionary, as the constructors drop the returned result.
 */
#include "Game/Data/Rewards/RewardTable.h"

#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <cstdint>

ZELKOR_REGISTER_CLASS(Quenmoor::RewardTableEntry, "", "RewardTableEntry", "Game")
{
    using Quenmoor::RewardTableEntry;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(weight, Public);
    ZELKOR_FIELD(rewards, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardTable, "", "RewardTable", "Game")
{
    using Quenmoor::RewardTable;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(weights, Private).NotSerialized();
    ZELKOR_FIELD(weightSum, Private).NotSerialized();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardTierRule, "", "RewardTierRule", "Game")
{
    using Quenmoor::RewardTierRule;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(tier, Public);
    ZELKOR_FIELD(tableId, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

// ---- RewardTableEntry ------------------------------------------------------------

void RewardTableEntry::Ctor()
{
    Object::Ctor();
    weight = 0;
    rewards = RewardList::New();
}

void RewardTableEntry::Ctor(RewardList* entryRewards, int32_t entryWeight)
{
    Object::Ctor();
    // A null list becomes an empty one, because the table's check reads the list's count without
    // testing for null.
    rewards = entryRewards ? entryRewards : RewardList::New();
    weight = entryWeight;
}

bool RewardTableEntry::FromDictionary(JsonObject* dictionary)
{
    // Read whole and saturated: a file's number must not wrap negative.
    const int64_t read = JsonDict::GetLong(dictionary, WeightKey(), 0);
    // INT64_MIN has no positive counterpart, so it is mapped to INT64_MAX instead of being
    // negated. A weight of -5 becomes 5.
    const int64_t magnitude = read < 0 ? (read == INT64_MIN ? INT64_MAX : -read) : read;
    // The clamp comes before the narrowing: 3000000000 becomes 2147483647, where a plain cast
    // would give -1294967296.
    weight = static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
    // Without a rewards list in the dictionary the entry keeps the list it already has.
    if (Dravik::JsonList* list = JsonDict::GetList(dictionary, RewardsKey()))
        Dravik::GenericJson::FromJsonList(list, rewards);
    return true;
}

JsonObject* RewardTableEntry::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(WeightKey(), zelkor::Box(weight));
    dictionary->Add(RewardsKey(), Dravik::GenericJson::ToJsonList(rewards));
    return dictionary;
}

// ---- RewardTable -------------------------------------------------------------------

void RewardTable::Ctor()
{
    Object::Ctor();
    id = nullptr;
    title = nullptr;
    entries = EntryList::New();
    // Run on the empty list too, so a new table has an empty weights array and a sum of 0 rather
    // than unset fields.
    UpdateWeights();
}

void RewardTable::Ctor(String* text)
{
    // Sets the default fields first, so text that does not parse still leaves a usable empty
    // table.
    Ctor();
    LoadFromText(text);
}

void RewardTable::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

void RewardTable::Ctor(String* tableId, String* tableTitle, EntryList* tableEntries)
{
    // Tables made in code are not checked as read ones are: the id stays even when the list is
    // empty.
    Object::Ctor();
    id = tableId;
    title = tableTitle;
    entries = tableEntries ? tableEntries : EntryList::New();
    UpdateWeights();
}

void RewardTable::UpdateWeights()
{
    const int32_t count = entries ? entries->get_Count() : 0;
    weights = System::Array<int32_t>::New(count);
    // The sum is 64-bit because two weights of 2147483647 already exceed 32 bits. Weights of 3, -2
    // and 5 give the array 3, 0, 5 and the sum 8.
    weightSum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry keeps its slot with weight 0, so index i means the same entry in both
        // weights and entries.
        RewardTableEntry* entry = entries->get_Item(i);
        // Only a weight made in code can be negative; it counts as 0.
        (*weights)[i] = entry ? std::max(entry->weight, 0) : 0;
        weightSum += (*weights)[i];
    }
}

// True means only that the text was a JSON object. A table that was read but found invalid also
// gives true, with its id null.
bool RewardTable::LoadFromText(String* text)
{
    JsonObject* dictionary = JsonDict::ParseObject(text);
    if (!dictionary)
        return false;
    FromDictionary(dictionary);
    return true;
}

bool RewardTable::FromDictionary(JsonObject* dictionary)
{
    bool found = false;
    id = JsonDict::TryGetString(dictionary, IdKey(), found, nullptr);
    // A missing id is logged but does not make the table invalid; only the entries decide that.
    if (!found)
        DravikLog::LogError(LogTag(), ZSTR("A reward table has no id"));
    title = JsonDict::GetString(dictionary, TitleKey(), nullptr);
    // A fresh list, so reading into the same table twice does not add to the earlier entries.
    entries = EntryList::New();
    if (Dravik::JsonList* list = JsonDict::GetList(dictionary, EntriesKey()))
        Dravik::GenericJson::FromJsonList(list, entries);
    UpdateWeights();
    bool valid = true;
    if (entries->get_Count() == 0)
    {
        DravikLog::LogError(LogTag(), ZSTR("The reward table {0} has no entries"), id);
        valid = false;
    }
    else
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            if (entries->get_Item(i)->rewards->get_Count() == 0)
            {
                DravikLog::LogError(LogTag(), ZSTR("The entry {0} of a reward table has no rewards"), i);
                valid = false;
                break;
            }
    if (valid)
        return true;
    // Logged before the id is cleared, since the message names it.
    DravikLog::LogError(LogTag(), ZSTR("The reward table {0} is invalid"), id ? id : MissingIdText());
    id = nullptr;
    return false;
}

JsonObject* RewardTable::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), id);
    dictionary->Add(TitleKey(), title);
    dictionary->Add(EntriesKey(), Dravik::GenericJson::ToJsonList(entries));
    return dictionary;
}

// ---- RewardTierRule ----------------------------------------------------------------

String* RewardTierRule::TierKey()
{
    // Changing the stat totals' version key also changes where tier rules are read from and
    // written to.
    return StatTotals::VersionKey();
}

void RewardTierRule::Ctor()
{
    Object::Ctor();
    tier = 0;
    tableId = RewardManager::DefaultTableId();
}

void RewardTierRule::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

bool RewardTierRule::FromDictionary(JsonObject* dictionary)
{
    // Both fields are set on every read, so a missing key gives its default and not the value of
    // an earlier read.
    tier = JsonDict::GetInt(dictionary, TierKey(), 0);
    tableId = JsonDict::GetString(dictionary, TableKey(), RewardManager::DefaultTableId());
    return true;
}

JsonObject* RewardTierRule::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(TierKey(), zelkor::Box(tier));
    dictionary->Add(TableKey(), tableId);
    return dictionary;
}

} // namespace Quenmoor
