/*
 * Decides whether a moment lies inside a date window and converts such windows to and from JSON
 * objects. Evaluate settles the open cases and the overnight daily window, then leaves each set
 * bound to StartHolds or EndHolds. For weekly, monthly and yearly windows these move now close to
 * the bound's own date and compare ticks there, so one stored date serves every repetition. The
 * text-reading helpers here also serve the text constructors of the targeting records.
 */
#include "Game/Services/Conditions/ScheduleCondition.h"

#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Dravik::ConditionKind, "Dravik", "ConditionKind", "Game")
{
    b.Value("DailyWindow", Dravik::ConditionKind::DailyWindow);
    b.Value("WeeklyWindow", Dravik::ConditionKind::WeeklyWindow);
    b.Value("MonthlyWindow", Dravik::ConditionKind::MonthlyWindow);
    b.Value("YearlyWindow", Dravik::ConditionKind::YearlyWindow);
    b.Value("AbsoluteWindow", Dravik::ConditionKind::AbsoluteWindow);
}

ZELKOR_REGISTER_CLASS(Dravik::ScheduleCondition, "Dravik", "ScheduleCondition", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    b.Constructor<System::String*>();
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_FIELD(Floating, Public);
    ZELKOR_FIELD(Start, Public);
    ZELKOR_FIELD(End, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(Evaluate);
}

namespace Dravik
{

using System::DateTime;
using System::String;
using System::TimeSpan;

namespace
{

// Compares the exact class, so Unbox is called only for the type the value was boxed as.
template <class T> bool IsKind(System::Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

int32_t DayOfWeek(DateTime date)
{
    return static_cast<int32_t>(date.get_DayOfWeek());
}

// The date again from its calendar fields, fractions of a second dropped.
DateTime Rebuilt(DateTime date)
{
    return DateTime::Make(date.get_Year(), date.get_Month(), date.get_Day(), date.get_Hour(), date.get_Minute(),
                          date.get_Second());
}

// now's time of day on bound's date, moved to now's day of the week.
// False when that leaves the calendar (a bound in the last days of 9999).
bool ProjectWeekly(DateTime now, DateTime bound, int64_t& ticks)
{
    const DateTime sameDay = DateTime::Make(bound.get_Year(), bound.get_Month(), bound.get_Day(), now.get_Hour(),
                                            now.get_Minute(), now.get_Second());
    // A bound on Monday the 5th and now on Wednesday at 10:00 give (3 - 1) days, so the 7th at
    // 10:00. The difference is widened before the multiplication because a day's ticks do not fit
    // 32 bits. StartHolds only shifts forward and EndHolds only backward, as each compares the
    // weekdays first.
    ticks = sameDay.get_Ticks() + static_cast<int64_t>(DayOfWeek(now) - DayOfWeek(bound)) * TimeSpan::kTicksPerDay;
    return ticks >= 0 && ticks <= DateTime::kMaxTicks;
}

// now's day and time in bound's month (monthly) or bound's year (yearly);
// false when that day does not exist there.
bool ProjectInto(DateTime now, int32_t year, int32_t month, int64_t& ticks)
{
    // Tested before the date is built, because the 31st has no date in a 30-day month.
    if (now.get_Day() > DateTime::DaysInMonth(year, month))
        return false;
    ticks = DateTime::Make(year, month, now.get_Day(), now.get_Hour(), now.get_Minute(), now.get_Second()).get_Ticks();
    return true;
}

int64_t TimeOfDay(DateTime date)
{
    // Tick 0 is a midnight, so the remainder is the time since midnight, fractions of a second
    // included.
    return date.get_Ticks() % TimeSpan::kTicksPerDay;
}

} // namespace

JsonObject* ParseObjectOrNull(String* text)
{
    if (String::IsNullOrEmpty(text))
        return nullptr;
    // Only the runtime's own exceptions count as unreadable text; any other C++ exception goes on
    // to the caller.
    try
    {
        return zelkor::As<JsonObject>(Json::Parse(text));
    }
    catch (const zelkor::ScriptException&)
    {
        return nullptr;
    }
}

bool ReadJsonInto(IJsonSerializable* record, String* text)
{
    JsonObject* dictionary = ParseObjectOrNull(text);
    return dictionary && record->FromDictionary(dictionary);
}

void ScheduleCondition::Ctor()
{
    Kind = ConditionKind::AbsoluteWindow;
    Floating = false;
    Start = DateTime::MinValue();
    End = DateTime::MinValue();
}

void ScheduleCondition::Ctor(ConditionKind kind, bool floating, DateTime start, DateTime end)
{
    Kind = kind;
    Floating = floating;
    Start = start;
    End = end;
}

void ScheduleCondition::Ctor(String* json)
{
    // Has to come first, since ReadJsonInto leaves the fields alone when the text holds no object.
    Ctor();
    ReadJsonInto(this, json);
}

String* ScheduleCondition::GetName()
{
    return ZSTR("ScheduleCondition");
}
String* ScheduleCondition::KindKey()
{
    return ZSTR("k");
}
// The locale filter's include list shares this key.
String* ScheduleCondition::FloatingKey()
{
    return ZSTR("i");
}
String* ScheduleCondition::StartKey()
{
    return ZSTR("s");
}
String* ScheduleCondition::EndKey()
{
    return ZSTR("e");
}

// The number is unboxed only to check its range; the date itself comes from JsonDict, which looks
// up the same key again.
DateTime ScheduleCondition::ReadDate(JsonObject* dictionary, String* key, bool floating)
{
    System::Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(key, value))
        return DateTime::MinValue();
    double seconds = 0.0;
    if (IsKind<int64_t>(value))
        seconds = static_cast<double>(zelkor::Unbox<int64_t>(value));
    else if (IsKind<double>(value))
        seconds = zelkor::Unbox<double>(value);
    else
        return DateTime::MinValue();
    // A day's margin on both sides keeps the local-time conversion on the calendar.
    const double epochSeconds = static_cast<double>(DateTime::kUnixEpochTicks / TimeSpan::kTicksPerSecond);
    const double maxSeconds = static_cast<double>(DateTime::kMaxTicks / TimeSpan::kTicksPerSecond);
    // NaN would slip through both comparisons, hence the isfinite test. On a calendar of years 1
    // to 9999 the accepted seconds run from -62135510400 to 253402214399.
    if (!std::isfinite(seconds) || seconds < -epochSeconds + 86400.0 || seconds > maxSeconds - epochSeconds - 86400.0)
        return DateTime::MinValue();
    DateTime date;
    JsonDict::TryGetDateTime(dictionary, key, date, floating);
    return date;
}

bool ScheduleCondition::FromDictionary(JsonObject* dictionary)
{
    // Written as a number; a member name reads as well.
    System::Object* kind = nullptr;
    Kind = ConditionKind::AbsoluteWindow;
    if (dictionary->TryGetValue(KindKey(), kind))
    {
        if (IsKind<int64_t>(kind))
        {
            // The range is checked on all 64 bits before the cast: 4294967296 cut to 32 bits would
            // read as 0, a daily window. Numbers outside 0 to 4 keep the absolute kind set above.
            const int64_t number = zelkor::Unbox<int64_t>(kind);
            if (number >= 0 && number <= static_cast<int64_t>(ConditionKind::AbsoluteWindow))
                Kind = static_cast<ConditionKind>(number);
        }
        else
            Kind = GenericJson::GetEnum<ConditionKind>(dictionary, KindKey(), ConditionKind::AbsoluteWindow);
    }
    System::Object* floating = nullptr;
    // Read before the dates, because ReadDate needs the flag to interpret them.
    Floating = dictionary->TryGetValue(FloatingKey(), floating) && JsonDict::ToBool(floating, false);
    Start = ReadDate(dictionary, StartKey(), Floating);
    End = ReadDate(dictionary, EndKey(), Floating);
    return true;
}

JsonObject* ScheduleCondition::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // Boxed as 64 bits, the integer type FromDictionary tests for.
    dictionary->Set(KindKey(), zelkor::Box(static_cast<int64_t>(Kind)));
    dictionary->Set(FloatingKey(), zelkor::Box(Floating));
    JsonDict::PutDateTime(StartKey(), Start, dictionary, Floating);
    JsonDict::PutDateTime(EndKey(), End, dictionary, Floating);
    return dictionary;
}

bool ScheduleCondition::StartHolds(DateTime now)
{
    int64_t projected = 0;
    switch (Kind)
    {
    case ConditionKind::DailyWindow:
        return TimeOfDay(Start) <= TimeOfDay(now);
    case ConditionKind::WeeklyWindow:
        // The projection drops fractions of a second, so Start has to drop them too; otherwise a
        // start at 09:00:00.5 would refuse a now of 09:00:00.7, which projects to 09:00:00. On a
        // later weekday than Start's the time of day no longer matters.
        return DayOfWeek(now) >= DayOfWeek(Start) && ProjectWeekly(now, Start, projected) &&
               Rebuilt(Start).get_Ticks() <= projected;
    case ConditionKind::MonthlyWindow:
        return now.get_Day() >= Start.get_Day() && ProjectInto(now, Start.get_Year(), Start.get_Month(), projected) &&
               Rebuilt(Start).get_Ticks() <= projected;
    case ConditionKind::YearlyWindow:
        // Only the year is taken from Start, so month, day and time are compared: with a start on
        // 10 June, 5 July holds and 5 June does not.
        return ProjectInto(now, Start.get_Year(), now.get_Month(), projected) &&
               Rebuilt(Start).get_Ticks() <= projected;
    case ConditionKind::AbsoluteWindow:
        return Start.get_Ticks() <= now.get_Ticks();
    }
    return true;
}

bool ScheduleCondition::EndHolds(DateTime now)
{
    int64_t projected = 0;
    switch (Kind)
    {
    case ConditionKind::DailyWindow:
        return TimeOfDay(now) <= TimeOfDay(End);
    case ConditionKind::WeeklyWindow:
        // With fractions dropped on both sides, an end at 17:00:00 still holds at 17:00:00.9.
        return DayOfWeek(End) >= DayOfWeek(now) && ProjectWeekly(now, End, projected) &&
               Rebuilt(End).get_Ticks() >= projected;
    case ConditionKind::MonthlyWindow:
        return End.get_Day() >= now.get_Day() && ProjectInto(now, End.get_Year(), End.get_Month(), projected) &&
               Rebuilt(End).get_Ticks() >= projected;
    case ConditionKind::YearlyWindow:
        return ProjectInto(now, End.get_Year(), now.get_Month(), projected) && Rebuilt(End).get_Ticks() >= projected;
    case ConditionKind::AbsoluteWindow:
        return now.get_Ticks() <= End.get_Ticks();
    }
    return true;
}

// A daily window from 22:00 to 02:00 needs only one bound to hold: 23:00 passes the start, 01:00
// passes the end and 12:00 passes neither. Every other window needs all its set bounds to hold.
bool ScheduleCondition::Evaluate(DateTime now)
{
    if (!DateTimeUtil::IsSet(now))
        return true;
    if (static_cast<int32_t>(Kind) < 0 || Kind > ConditionKind::AbsoluteWindow)
        return true;
    const bool startSet = DateTimeUtil::IsSet(Start);
    const bool endSet = DateTimeUtil::IsSet(End);
    // A daily window ending before it starts runs past midnight.
    if (Kind == ConditionKind::DailyWindow && startSet && endSet && TimeOfDay(End) < TimeOfDay(Start))
        return StartHolds(now) || EndHolds(now);
    const bool startOk = !startSet || StartHolds(now);
    return startOk && (!endSet || EndHolds(now));
}

} // namespace Dravik
