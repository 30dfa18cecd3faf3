#pragma once
// DateTimeUtil: whether a date was ever set, and short countdown texts.
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class DateTimeUtil final : public System::Object
{
    ZELKOR_CLASS(DateTimeUtil, System::Object)

    // Later than defaultDate, by ticks alone (the kind is ignored).
    static bool IsSet(System::DateTime date);
    // Days (with dayText) from two days on, else hours and minutes from one
    // hour on, else minutes and seconds from one minute on, else seconds.
    static System::String* FormatDuration(System::TimeSpan span, System::String* dayText);
    static System::String* FormatWithDuration(System::TimeSpan span, System::Object* before, System::Object* after,
                                              System::String* dayText);

    // One year before the typed dictionary's epoch: 1969-01-01 00:00:00 UTC.
    static System::DateTime defaultDate;
};

} // namespace Dravik
