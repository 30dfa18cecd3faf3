/*
 * Stores a profile's progress in events, turns it into JSON dictionaries and back, and reconciles
 * two copies of it. The list's lookups by id go through Find, so an id without a record gives null
 * or the caller's default instead of failing. Reading is lenient: an absent value is logged, a
 * fallback takes its place and the rest of the record still loads. Merge works in two passes,
 * first combining the records both lists have, then copying in open records that only the other
 * list has. Lookups hand out the stored record itself, so a change made through the result changes
 * the list's data.
 */
#include "Game/Data/Events/ItemRecord.h"

#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ItemRecord, "", "ItemRecord", "Game")
{
    using Quenmoor::ItemRecord;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(tierIndex, Public);
    ZELKOR_FIELD(coinsTotal, Public);
    ZELKOR_FIELD(currencyTotal, Public);
    ZELKOR_FIELD(runCount, Public);
    ZELKOR_FIELD(scoreTotal, Public);
    ZELKOR_FIELD(distanceTotal, Public);
    ZELKOR_FIELD(nextOfferTime, Public);
    ZELKOR_FIELD(flags, Public);
    ZELKOR_FIELD(requirement, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemRecordList, "", "ItemRecordList", "Game")
{
    using Quenmoor::ItemRecordList;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(records, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

void WarnMissing(String* key)
{
    DravikLog::LogWarning(ItemRecord::LogTag(), ZSTR("An item record has no {0}"), key);
}

// Reads one integer, warning when absent; `complete` goes false then.
int32_t ReadInt(JsonObject* dictionary, String* key, int32_t fallback, bool& complete)
{
    bool found = false;
    const int32_t result = JsonDict::TryGetInt(dictionary, key, found, fallback);
    if (!found)
    {
        WarnMissing(key);
        // The flag is only ever cleared here, so one variable can go through a whole series of
        // reads and still remember an early miss.
        complete = false;
    }
    return result;
}

// A date outside the date range is this record's bad value: it keeps its
// default and the rest of the record (and of the save) reads on.
void ReadTime(JsonObject* dictionary, String* key, DateTime& date)
{
    if (JsonDict::TryGetDateTime(dictionary, key, date, true))
        return;
    // Separates a value that is present but unreadable from an absent key, so the log names the
    // right cause. Neither case is passed back: a bad or missing date does not make FromDictionary
    // return false.
    if (dictionary && dictionary->ContainsKey(key))
        DravikLog::LogWarning(ItemRecord::LogTag(), ZSTR("An item record's {0} is no date; kept unset"), key);
    else
        WarnMissing(key);
}

} // namespace

// Gives every field a value. The other two constructors run this one first and then overwrite what
// they know, so a field added to the class needs its default here.
void ItemRecord::Ctor()
{
    Object::Ctor();
    id = -1;
    endTime = DateTime::MinValue();
    value = 0;
    tierIndex = -1;
    coinsTotal = currencyTotal = runCount = scoreTotal = 0;
    distanceTotal = 0.0f;
    nextOfferTime = DateTime::MinValue();
    flags = 0;
    requirement = zelkor::New<DeviceRequirement>();
}

void ItemRecord::Ctor(int64_t eventId, DateTime eventEnd, DeviceRequirement* eventRequirement)
{
    Ctor();
    id = eventId;
    endTime = eventEnd;
    // A null argument replaces the default requirement too, so a record built this way can hold
    // none. ToDictionary and FromDictionary both check for that.
    requirement = eventRequirement;
}

void ItemRecord::Ctor(ItemRecord* other)
{
    Ctor();
    if (!other)
        return;
    id = other->id;
    endTime = other->endTime;
    value = other->value;
    tierIndex = other->tierIndex;
    coinsTotal = other->coinsTotal;
    currencyTotal = other->currencyTotal;
    runCount = other->runCount;
    scoreTotal = other->scoreTotal;
    distanceTotal = other->distanceTotal;
    nextOfferTime = other->nextOfferTime;
    flags = other->flags;
    requirement = other->requirement;
}

void ItemRecord::SetFlag(int32_t bit, bool on)
{
    // Masking the bit number keeps the shift below the width of the integer. With kClaimed, 5, the
    // mask is 32: flags 2 become 34 when set and return to 2 when cleared. Bit 37 gives the same
    // mask as bit 5.
    const int32_t mask = 1 << (bit & 31);
    flags = on ? flags | mask : flags & ~mask;
}

// Returns false when the id, a number or the requirement was missing. The record is still filled
// as far as possible, so the result reports completeness and does not mean the record must be
// dropped.
bool ItemRecord::FromDictionary(JsonObject* dictionary)
{
    bool complete = true;
    bool found = false;
    id = JsonDict::TryGetLong(dictionary, IdKey(), found, -1);
    if (!found)
    {
        WarnMissing(IdKey());
        complete = false;
    }
    ReadTime(dictionary, EndTimeKey(), endTime);
    value = ReadInt(dictionary, ValueKey(), 0, complete);
    tierIndex = ReadInt(dictionary, TierKey(), -1, complete);
    // The run, distance, score, coin and currency totals fall back to -1, while a new record
    // starts them at 0. In Merge the larger value wins, so a total that was missing here gives way
    // to a real one: -1 against 300 becomes 300.
    runCount = ReadInt(dictionary, RunsKey(), -1, complete);
    distanceTotal = JsonDict::TryGetFloat(dictionary, DistanceKey(), found, -1.0f);
    if (!found)
    {
        WarnMissing(DistanceKey());
        complete = false;
    }
    scoreTotal = ReadInt(dictionary, ScoreKey(), -1, complete);
    coinsTotal = ReadInt(dictionary, CoinsKey(), -1, complete);
    currencyTotal = ReadInt(dictionary, CurrencyKey(), -1, complete);
    ReadTime(dictionary, NextOfferKey(), nextOfferTime);
    flags = ReadInt(dictionary, FlagsKey(), 0, complete);
    JsonObject* nested = nullptr;
    if (JsonDict::TryGetDictionary(dictionary, RequirementKey(), nested) && nested)
    {
        // The requirement is null here when the record was built with none. An existing one is
        // read into in place, so another record sharing it through the copy constructor sees the
        // new values as well.
        if (!requirement)
            requirement = zelkor::New<DeviceRequirement>();
        requirement->FromDictionary(nested);
    }
    else
    {
        WarnMissing(RequirementKey());
        complete = false;
    }
    return complete;
}

JsonObject* ItemRecord::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), zelkor::Box(id));
    // Dates are converted to universal time before they become epoch seconds, so the saved number
    // does not depend on the device's time zone.
    dictionary->Add(EndTimeKey(), zelkor::Box(JsonDict::ToEpochSeconds(endTime.ToUniversalTime())));
    dictionary->Add(ValueKey(), zelkor::Box(value));
    dictionary->Add(TierKey(), zelkor::Box(tierIndex));
    dictionary->Add(CoinsKey(), zelkor::Box(coinsTotal));
    dictionary->Add(CurrencyKey(), zelkor::Box(currencyTotal));
    dictionary->Add(ScoreKey(), zelkor::Box(scoreTotal));
    dictionary->Add(DistanceKey(), zelkor::Box(distanceTotal));
    dictionary->Add(RunsKey(), zelkor::Box(runCount));
    dictionary->Add(NextOfferKey(), zelkor::Box(JsonDict::ToEpochSeconds(nextOfferTime.ToUniversalTime())));
    dictionary->Add(FlagsKey(), zelkor::Box(flags));
    // A record without a requirement is written without the key. Reading that dictionary back logs
    // a warning and returns false, though the other values load.
    if (requirement)
        dictionary->Add(RequirementKey(), requirement->ToDictionary());
    return dictionary;
}

void ItemRecordList::Ctor()
{
    Object::Ctor();
    records = List<ItemRecord*>::New();
}

bool ItemRecordList::FromDictionary(JsonObject* dictionary)
{
    zelkor::NotNull(dictionary);
    // The list object is emptied and refilled, not replaced, so a pointer obtained from GetRecords
    // stays current after a load.
    records->Clear();
    Dravik::JsonList* list = nullptr;
    if (JsonDict::TryGetList(dictionary, RecordsKey(), list) && list)
        for (System::Object* element : *list)
            if (auto* object = zelkor::As<JsonObject>(element))
            {
                auto* record = zelkor::New<ItemRecord>();
                // The result is ignored on purpose of the loop: a record with missing values is
                // still added, and elements that are not JSON objects are skipped.
                record->FromDictionary(object);
                records->Add(record);
            }
    return true;
}

JsonObject* ItemRecordList::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    auto* list = Dravik::JsonList::New();
    for (ItemRecord* record : *records)
        if (record)
            list->Add(record->ToDictionary());
    dictionary->Add(RecordsKey(), list);
    return dictionary;
}

// Scans from the front, skipping null entries, and returns the first match. When an id is
// repeated, the later records are out of reach for every method that starts from this lookup.
ItemRecord* ItemRecordList::Find(int64_t id)
{
    for (ItemRecord* record : *records)
        if (record && record->id == id)
            return record;
    return nullptr;
}

// The end time and requirement are used only when a record has to be created. An existing record
// is returned unchanged, even if its own values differ from the arguments.
ItemRecord* ItemRecordList::GetOrAdd(int64_t id, DateTime endTime, DeviceRequirement* requirement)
{
    if (ItemRecord* found = Find(id))
        return found;
    auto* record = zelkor::New<ItemRecord>(id, endTime, requirement);
    records->Add(record);
    return record;
}

int32_t ItemRecordList::GetValue(int64_t id, int32_t defaultValue)
{
    ItemRecord* record = Find(id);
    return record ? record->value : defaultValue;
}

// Never creates a record. A null result tells the caller that the id is unknown and nothing was
// changed.
ItemRecord* ItemRecordList::SetTierIndex(int64_t id, int32_t value)
{
    ItemRecord* record = Find(id);
    if (record)
        record->tierIndex = value;
    return record;
}

int32_t ItemRecordList::GetTierIndex(int64_t id, int32_t defaultValue)
{
    ItemRecord* record = Find(id);
    return record ? record->tierIndex : defaultValue;
}

// The default answers only for an id without a record. A record that exists and is not claimed
// gives false even when the default is true.
bool ItemRecordList::IsClaimed(int64_t id, bool defaultValue)
{
    ItemRecord* record = Find(id);
    return record ? record->IsClaimed() : defaultValue;
}

ItemRecord* ItemRecordList::SetTierLost(int64_t id, bool on)
{
    ItemRecord* record = Find(id);
    if (record)
        record->SetTierLost(on);
    return record;
}

ItemRecord* ItemRecordList::SetDiscarded(int64_t id, bool on)
{
    ItemRecord* record = Find(id);
    if (record)
        record->SetDiscarded(on);
    return record;
}

// Takes out one record at most, so a repeated id is still found afterwards through its next
// record.
void ItemRecordList::Remove(int64_t id)
{
    if (ItemRecord* record = Find(id))
        records->Remove(record);
}

// Hands out the live list both ways, not a copy. Adding or removing through it changes this
// object.
List<ItemRecord*>* ItemRecordList::GetRecords(List<ItemRecord*>*& out)
{
    out = records;
    return records;
}

namespace
{

// Decides whether a merge leaves the requirement alone. Having only one side settles it for that
// side. If either minimum version is missing or invalid the two cannot be compared, and the own
// one stays. Otherwise it stays only when its minimum is greater than the other's.
bool KeepsOwnRequirement(DeviceRequirement* mine, DeviceRequirement* theirs)
{
    if (!theirs)
        return true;
    if (!mine)
        return false;
    Dravik::VersionNumber* a = mine->AppVersions ? mine->AppVersions->minimum : nullptr;
    Dravik::VersionNumber* b = theirs->AppVersions ? theirs->AppVersions->minimum : nullptr;
    if (!a || !b || !a->IsValid() || !b->IsValid())
        return true;
    return a->IsGreaterThan(b);
}

} // namespace

bool ItemRecordList::Merge(ItemRecordList* into, ItemRecordList* from)
{
    if (!into || !from)
        return false;
    // A list merged with itself stays as it is, repeated ids included.
    if (into == from)
        return true;
    // Only these bits travel from the other copy; the participated and discarded bits keep the
    // value they have in the target. The mask is 2 + 4 + 16 + 32 = 54. Target flags 2 and source
    // flags 40 (participated and claimed) give 40 & 54 = 32, so the result is 34.
    constexpr int32_t kOrMask = (1 << ItemRecord::kSeen) | (1 << ItemRecord::kUiMark) | (1 << ItemRecord::kTierLost) |
                                (1 << ItemRecord::kClaimed);
    for (ItemRecord* a : *into->records)
    {
        if (!a)
            continue;
        ItemRecord* b = from->Find(a->id);
        if (!b)
            continue;
        // Progress is combined by taking the larger value, not the sum. Both copies may contain
        // the same runs, and adding would count those twice; this way a repeated merge also
        // changes nothing more. The end time and next offer time stay the target's own.
        a->value = std::max(a->value, b->value);
        a->tierIndex = std::max(a->tierIndex, b->tierIndex);
        a->coinsTotal = std::max(a->coinsTotal, b->coinsTotal);
        a->currencyTotal = std::max(a->currencyTotal, b->currencyTotal);
        a->scoreTotal = std::max(a->scoreTotal, b->scoreTotal);
        a->runCount = std::max(a->runCount, b->runCount);
        a->distanceTotal = std::max(a->distanceTotal, b->distanceTotal);
        a->flags |= b->flags & kOrMask;
        if (!KeepsOwnRequirement(a->requirement, b->requirement))
            a->requirement = b->requirement;
    }
    // Records found only in the source are copied unless already claimed. Contains looks at the
    // growing target, so an id repeated in the source is added once. Each copy is a new record,
    // but its requirement object is shared with the source.
    for (ItemRecord* b : *from->records)
        if (b && !b->IsClaimed() && !into->Contains(b->id))
            into->records->Add(zelkor::New<ItemRecord>(b));
    return true;
}

} // namespace Quenmoor
