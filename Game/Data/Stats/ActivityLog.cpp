/*
 * Logs when three kinds of event happen and how many seconds passed between them, in a form that
 * can be saved. ActivityLog routes an event to one of three EventIntervalLog objects and adds up
 * an amount for the first. An interval log keeps a count, the time of the last event and a bounded
 * list of intervals, newest first; recording and loading both rely on that order. Saving leaves
 * out default values and loading puts them back, so the two have to agree on the defaults.
 */
#include "Game/Data/Stats/ActivityLog.h"

#include "Game/Data/Store/PurchaseLimit.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::EventIntervalLog, "", "EventIntervalLog", "Game")
{
    using Quenmoor::EventIntervalLog;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(lastTime, Public);
    ZELKOR_FIELD(maxEntries, Public);
    ZELKOR_FIELD(intervals, Public);
    ZELKOR_METHOD(get_count);
    ZELKOR_METHOD(set_count);
    ZELKOR_METHOD(get_lastTime);
    ZELKOR_METHOD(set_lastTime);
    ZELKOR_METHOD(get_maxEntries);
    ZELKOR_METHOD(set_maxEntries);
    ZELKOR_METHOD(RecordNow);
    ZELKOR_METHOD(SecondsSince);
    ZELKOR_METHOD(SecondsSinceLast);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(SafeToInt);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActivityLog, "", "ActivityLog", "Game")
{
    using Quenmoor::ActivityLog;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(first, Public);
    ZELKOR_FIELD(total, Public);
    ZELKOR_FIELD(second, Public);
    ZELKOR_FIELD(third, Public);
    ZELKOR_METHOD(Record);
    ZELKOR_METHOD(RecordFirst);
    ZELKOR_METHOD(RecordSecond);
    ZELKOR_METHOD(RecordThird);
    ZELKOR_METHOD(GetFirstCount);
    ZELKOR_METHOD(GetSecondCount);
    ZELKOR_METHOD(GetThirdCount);
    ZELKOR_METHOD(SecondsSinceFirst);
    ZELKOR_METHOD(SecondsSinceSecond);
    ZELKOR_METHOD(SecondsSinceThird);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
}

namespace Quenmoor
{

using Dravik::DateTimeUtil;
using Dravik::DravikLog;
using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::DateTime;

namespace
{

// Only a number is a saved time; a text or an object under the key is none.
bool ReadTime(JsonObject* dictionary, System::String* key, DateTime& time)
{
    System::Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(key, value) || !value)
        return false;
    if (value->GetClass() != zelkor::ClassOf<int64_t>() && value->GetClass() != zelkor::ClassOf<double>())
        return false;
    return ReadStoreDate(dictionary, key, time, false);
}

} // namespace

void EventIntervalLog::Ctor()
{
    Object::Ctor();
    count = 0;
    lastTime = DateTime();
    maxEntries = kDefaultMaxEntries;
    intervals = IntervalList::New();
}

int32_t EventIntervalLog::SafeToInt(double seconds, int32_t fallback)
{
    const double rounded = std::nearbyint(seconds);
    // Written as a negated range so that NaN, which fails both comparisons, also ends in the
    // fallback. The cast below needs this check, as converting an out-of-range double to int32_t
    // is undefined.
    if (!(rounded >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<int32_t>::max())))
    {
        DravikLog::LogError(LogTag(), ZSTR("{0} seconds do not fit: {1}"), seconds,
                            ZSTR("Value was either too large or too small for an Int32."));
        return fallback;
    }
    return static_cast<int32_t>(rounded);
}

void EventIntervalLog::RecordNow()
{
    // One reading serves both the interval and lastTime, so no time is lost between consecutive
    // events.
    const DateTime now = DateTime::get_Now();
    ++count;
    // Stays 0 for the first event, which has nothing to be measured from.
    int32_t seconds = 0;
    // A clock set back since the last event counts as no time passed: an
    // interval is never negative, as the reader also holds.
    if (DateTimeUtil::IsSet(lastTime))
        seconds = std::max(0, SafeToInt((now - lastTime).get_TotalSeconds(), 0));
    if (intervals->get_Count() == 0)
    {
        intervals->Add(seconds);
    }
    else
    {
        // Shifts from the back so that no value is overwritten before it is copied. With
        // maxEntries 5 and intervals 30, 20 the loop starts at min(3, 1) = 1, grows the list to
        // 30, 20, 20, then makes it 30, 30, 20, and slot 0 takes the new value. A full list of 5
        // starts at 3, so the oldest value is dropped. With maxEntries 1 or less the loop does not
        // run and slot 0 is replaced.
        for (int32_t i = std::min(maxEntries - 2, intervals->get_Count() - 1); i >= 0; --i)
        {
            while (intervals->get_Count() <= i + 1)
                intervals->Add(0);
            (*intervals)[i + 1] = (*intervals)[i];
        }
        (*intervals)[0] = seconds;
    }
    lastTime = now;
}

int32_t EventIntervalLog::SecondsSince(DateTime time)
{
    // No event yet answers -1, as does a difference that does not fit. Unlike RecordNow this does
    // not clamp, so a time before lastTime can give a negative number.
    if (!DateTimeUtil::IsSet(lastTime))
        return -1;
    return SafeToInt((time - lastTime).get_TotalSeconds(), -1);
}

int32_t EventIntervalLog::SecondsSinceLast()
{
    return SecondsSince(DateTime::get_Now());
}

void EventIntervalLog::Reset()
{
    count = 0;
    maxEntries = kDefaultMaxEntries;
    lastTime = DateTime();
    intervals->Clear();
}

JsonObject* EventIntervalLog::ToDictionary()
{
    JsonObject* dictionary = zelkor::New<JsonObject>();
    // Fields at their defaults are left out, so an untouched log becomes an empty dictionary.
    if (count != 0)
        dictionary->Add(CountKey(), zelkor::Box(count));
    if (maxEntries != kDefaultMaxEntries)
        dictionary->Add(MaxKey(), zelkor::Box(maxEntries));
    if (DateTimeUtil::IsSet(lastTime))
        JsonDict::PutDateTime(TimeKey(), lastTime, dictionary, false);
    if (intervals->get_Count() > 0)
    {
        JsonList* list = zelkor::New<JsonList>(intervals->get_Count());
        for (int32_t seconds : *intervals)
            list->Add(zelkor::Box(seconds));
        dictionary->Add(IntervalsKey(), list);
    }
    return dictionary;
}

bool EventIntervalLog::FromDictionary(JsonObject* dictionary)
{
    // A save is clamped, not refused: no negative count or interval, and
    // only the newest intervals the log keeps.
    count = std::max(0, JsonDict::GetInt(dictionary, CountKey(), 0));
    // Read before the intervals, because it sets how many of them are kept.
    maxEntries = JsonDict::GetInt(dictionary, MaxKey(), kDefaultMaxEntries);
    lastTime = DateTime();
    if (!ReadTime(dictionary, TimeKey(), lastTime))
        lastTime = DateTime();
    intervals->Clear();
    JsonList* list = nullptr;
    if (JsonDict::TryGetList(dictionary, IntervalsKey(), list) && list)
    {
        // At least one interval is kept even for a limit of 0 or less, which matches RecordNow.
        // The list is newest first, so stopping early drops the oldest.
        const int32_t kept = std::max(1, maxEntries);
        for (System::Object* value : *list)
        {
            if (intervals->get_Count() >= kept)
                break;
            // Taken as 64 bits and clamped before it is narrowed: 3000000000 becomes 2147483647,
            // and -5 becomes 0.
            const int64_t seconds = JsonDict::ToLong(value);
            intervals->Add(static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int32_t>::max())));
        }
    }
    return true;
}

void ActivityLog::Ctor()
{
    Object::Ctor();
    first = zelkor::New<EventIntervalLog>();
    total = 0;
    second = zelkor::New<EventIntervalLog>();
    third = zelkor::New<EventIntervalLog>();
}

int32_t ActivityLog::Record(int32_t kind, int32_t amount)
{
    // Only kind 0 uses amount and answers the running total; kinds 1 and 2 log the event and
    // answer 0, and an unknown kind changes nothing. The count in first goes up by one per call
    // whatever the amount is.
    switch (kind)
    {
    case 0:
        first->RecordNow();
        total += amount;
        return total;
    case 1:
        second->RecordNow();
        return 0;
    case 2:
        third->RecordNow();
        return 0;
    default:
        return 0;
    }
}

JsonObject* ActivityLog::ToDictionary()
{
    JsonObject* dictionary = zelkor::New<JsonObject>();
    GenericJson::PutSerializable(FirstKey(), first, dictionary);
    if (total != 0)
        dictionary->Add(TotalKey(), zelkor::Box(total));
    GenericJson::PutSerializable(SecondKey(), second, dictionary);
    GenericJson::PutSerializable(ThirdKey(), third, dictionary);
    return dictionary;
}

bool ActivityLog::FromDictionary(JsonObject* dictionary)
{
    // All three are reset before the reads, so a log that cannot be read does not keep intervals
    // from before the load.
    EventIntervalLog* logs[] = {first, second, third};
    for (EventIntervalLog* log : logs)
        log->Reset();
    bool read = GenericJson::TryGetSerializable(dictionary, FirstKey(), first);
    // The call stands to the left of && so that it runs even when read is already false; one bad
    // log does not stop the next from loading.
    read = GenericJson::TryGetSerializable(dictionary, SecondKey(), second) && read;
    read = GenericJson::TryGetSerializable(dictionary, ThirdKey(), third) && read;
    total = JsonDict::GetInt(dictionary, TotalKey(), 0);
    return read;
}

} // namespace Quenmoor
