#pragma once
// ScheduleCondition: a date-time window of the game's data (offers, events,
// placements) repeating daily, weekly, monthly or yearly, or absolute. Both
// bounds are inclusive and an unset bound is open. Floating windows keep
// their dates as wall-clock values; the others store UTC seconds and read
// them back as local time.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Dravik
{

enum class ConditionKind : int32_t
{
    DailyWindow = 0,
    WeeklyWindow = 1,
    MonthlyWindow = 2,
    YearlyWindow = 3,
    AbsoluteWindow = 4,
};

// The JSON object of a downloaded text, or null for a missing, empty or
// unreadable text and for any other kind of value (the reader raises on them).
JsonObject* ParseObjectOrNull(System::String* text);
// Reads the text's object into the record; false, the record untouched,
// when there is none.
bool ReadJsonInto(IJsonSerializable* record, System::String* text);

class ScheduleCondition final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(ScheduleCondition, System::Object)

    using DateTime = System::DateTime;

    void Ctor();
    void Ctor(ConditionKind kind, bool floating, DateTime start, DateTime end);
    // An empty or unreadable text leaves the defaults.
    void Ctor(System::String* json);

    static System::String* GetName();
    static System::String* KindKey();
    static System::String* FloatingKey();
    static System::String* StartKey();
    static System::String* EndKey();

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    // True for an unset now and for a kind out of range.
    bool Evaluate(DateTime now);

    // A date under the key, read as PutDateTime wrote it; anything that is
    // no number, or lies off the calendar, is unset.
    static DateTime ReadDate(JsonObject* dictionary, System::String* key, bool floating);

    ConditionKind Kind;
    bool Floating;
    DateTime Start;
    DateTime End;

private:
    bool StartHolds(DateTime now);
    bool EndHolds(DateTime now);
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::ConditionKind);
