#pragma once
// LaunchDayTracker: the calendar days of the last 30 on which the game
// started (the save data's list, oldest first), recorded once a day with one
// analytics event, and the two texts made of them: the day numbers and a
// one-mark-a-day picture of the last 30 days.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

class LaunchDayTracker final : public System::Object
{
    ZELKOR_CLASS(LaunchDayTracker, System::Object)

    using DateList = System::Collections::Generic::List<System::DateTime>;

    static constexpr int32_t kDaysKept = 30;

    static System::String* LogTag();
    static System::String* AbsentMark();
    static System::String* Separator();
    static System::String* EventName();
    static System::String* NumbersKey();
    static System::String* PatternKey();
    // 2016-12-31: a launch on 2017-01-01 is day 1.
    static System::DateTime DayZero();

    // True when today was recorded already; otherwise today is added (at
    // most 30 kept) and the launch event sent. A null list is made.
    static bool RecordLaunchDay(DateList*& days);
    static System::String* DayNumbersText(DateList* days);
    // The days from 29 days ago to today, oldest first: the weekday's mark
    // for a launch, the absent mark otherwise.
    static System::String* PatternText(DateList* days);
    // 0 Sunday to 6 Saturday; the absent mark below 0; 7 or more is an
    // index failure.
    static System::String* GetDayMark(int32_t dayOfWeek);
    static System::String* GetProfilePattern();

    // The save's form of the list: each date as seconds since the Unix
    // epoch, as is. The reader drops entries that are no date (one error
    // line for all) and keeps the newest 30.
    static Dravik::JsonList* ToJsonList(DateList* days);
    static DateList* FromJsonList(Dravik::JsonList* list);

private:
    static bool Contains(DateList* days, System::DateTime day);
};

} // namespace Quenmoor
