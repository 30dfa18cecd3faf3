#pragma once
// EventIntervalLog: how often one kind of event happened and the seconds
// between its latest occurrences, newest first. ActivityLog: the profile's
// three such logs (purchases with the running total of their amounts, and
// two further kinds). Both are saved with the profile; what a save holds is
// clamped on reading (no negative count or interval, no more intervals than
// the log keeps), so a damaged save loses nothing else.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class EventIntervalLog final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventIntervalLog, System::Object)

    using IntervalList = System::Collections::Generic::List<int32_t>;

    static constexpr int32_t kDefaultMaxEntries = 10;

    void Ctor();

    int32_t get_count() { return count; }
    void set_count(int32_t value) { count = value; }
    System::DateTime get_lastTime() { return lastTime; }
    void set_lastTime(System::DateTime value) { lastTime = value; }
    int32_t get_maxEntries() { return maxEntries; }
    void set_maxEntries(int32_t value) { maxEntries = value; }

    void RecordNow();
    // -1 when no event was recorded.
    int32_t SecondsSince(System::DateTime time);
    int32_t SecondsSinceLast();
    void Reset();
    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;

    // Rounded to the nearest, ties to even; fallback (with an error line)
    // when the value does not fit.
    static int32_t SafeToInt(double seconds, int32_t fallback);

    static System::String* CountKey() { return ZSTR("count"); }
    static System::String* MaxKey() { return ZSTR("max"); }
    static System::String* TimeKey() { return ZSTR("time"); }
    static System::String* IntervalsKey() { return ZSTR("intervals"); }
    static System::String* LogTag() { return ZSTR("ActivityLog"); }

    int32_t count;
    System::DateTime lastTime;
    int32_t maxEntries;
    IntervalList* intervals;
};

class ActivityLog final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ActivityLog, System::Object)

    void Ctor();

    // Kind 0 records the first log and adds the amount (the new total is
    // the answer); 1 and 2 the other two; any other kind nothing (0).
    int32_t Record(int32_t kind, int32_t amount);
    int32_t RecordFirst(int32_t amount) { return Record(0, amount); }
    void RecordSecond() { Record(1, 0); }
    void RecordThird() { Record(2, 0); }
    int32_t GetFirstCount() { return first->count; }
    int32_t GetSecondCount() { return second->count; }
    int32_t GetThirdCount() { return third->count; }
    int32_t SecondsSinceFirst() { return first->SecondsSinceLast(); }
    int32_t SecondsSinceSecond() { return second->SecondsSinceLast(); }
    int32_t SecondsSinceThird() { return third->SecondsSinceLast(); }

    Dravik::JsonObject* ToDictionary() override;
    // True only when all three logs were read.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;

    static System::String* FirstKey() { return ZSTR("first"); }
    static System::String* TotalKey() { return ZSTR("total"); }
    static System::String* SecondKey() { return ZSTR("second"); }
    static System::String* ThirdKey() { return ZSTR("third"); }

    EventIntervalLog* first;
    int32_t total;
    EventIntervalLog* second;
    EventIntervalLog* third;
};

} // namespace Quenmoor
