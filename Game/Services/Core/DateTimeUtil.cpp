/*
 * Turns a time span into a short text in its largest fitting unit, and tells a real date from an
 * unset one by comparing it with a fixed early date.
 */
#include "Game/Services/Core/DateTimeUtil.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::DateTimeUtil, "Dravik", "DateTimeUtil", "Game")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(defaultDate, Public);
    ZELKOR_METHOD(IsSet);
    ZELKOR_METHOD(FormatDuration);
    ZELKOR_METHOD(FormatWithDuration);
}

namespace Dravik
{

System::DateTime DateTimeUtil::defaultDate = System::DateTime::FromTicks(
    System::DateTime::kUnixEpochTicks - 365 * System::TimeSpan::kTicksPerDay, System::DateTimeKind::Utc);

// Unix time 0 counts as set, being a year later than defaultDate; 0 ticks, or defaultDate itself,
// does not.
bool DateTimeUtil::IsSet(System::DateTime date)
{
    return date.get_Ticks() > defaultDate.get_Ticks();
}

System::String* DateTimeUtil::FormatDuration(System::TimeSpan span, System::String* dayText)
{
    if (span.get_TotalDays() >= 2.0)
        return System::String::Format(ZSTR("{0} {1}"), span.get_Days(), dayText);
    // The hours come from the total, since the hours part alone would lose a whole day below the
    // two-day limit: 26 h 5 min gives "26:05", and 47 h 59 min still gives "47:59".
    if (span.get_TotalHours() >= 1.0)
        return System::String::Format(ZSTR("{0}:{1:00}"), zelkor::FloatToInt<int32_t>(span.get_TotalHours()),
                                      span.get_Minutes());
    if (span.get_TotalMinutes() >= 1.0)
        return System::String::Format(ZSTR("{0}:{1:00}"), span.get_Minutes(), span.get_Seconds());
    return System::String::Format(ZSTR("{0}s"), span.get_Seconds());
}

System::String* DateTimeUtil::FormatWithDuration(System::TimeSpan span, System::Object* before, System::Object* after,
                                                 System::String* dayText)
{
    return System::String::Format(ZSTR("{0}{1}{2}"), before, FormatDuration(span, dayText), after);
}

} // namespace Dravik
