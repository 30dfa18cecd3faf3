/*
 * Keeps the list of launch days up to date and turns it into texts and into its saved form.
 * FromJsonList reads the list from a save, RecordLaunchDay sorts and trims it, puts today in and
 * sends the event with both texts, and ToJsonList gives the form to write back. The list belongs
 * to the caller or the save data, so the methods are static and share only constants. Days are
 * compared as exact DateTime values, so an entry must carry no time of day.
 */
#include "Game/Data/Stats/LaunchDayTracker.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::LaunchDayTracker, "", "LaunchDayTracker", "Game")
{
    using Quenmoor::LaunchDayTracker;
    b.Sealed();
    ZELKOR_METHOD(DayNumbersText);
    ZELKOR_METHOD(PatternText);
    ZELKOR_METHOD(GetDayMark);
    ZELKOR_METHOD(GetProfilePattern);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;
using System::TimeSpan;

namespace
{

// Indexed by day of the week from Sunday. R for Thursday and A for Saturday differ from the T and
// S of Tuesday and Sunday, so a mark names one day.
const char* const kDayMarks[7] = {"S", "M", "T", "W", "R", "F", "A"};

// The ticks a save date may hold: whole days the calendar can still step
// 30 days back and forward from.
constexpr int64_t kFirstTicks = 31 * TimeSpan::kTicksPerDay;
constexpr int64_t kLastTicks = DateTime::kMaxTicks - 31 * TimeSpan::kTicksPerDay;

} // namespace

String* LaunchDayTracker::LogTag()
{
    return ZSTR("LaunchDays");
}

String* LaunchDayTracker::AbsentMark()
{
    return ZSTR("-");
}

String* LaunchDayTracker::Separator()
{
    return ZSTR(",");
}

String* LaunchDayTracker::EventName()
{
    return ZSTR("DailyLaunch");
}

String* LaunchDayTracker::NumbersKey()
{
    return ZSTR("days");
}

String* LaunchDayTracker::PatternKey()
{
    return ZSTR("pattern");
}

DateTime LaunchDayTracker::DayZero()
{
    return DateTime::Make(2016, 12, 31);
}

// Exact comparison: a day stored with a time of day would not match the midnight value that
// get_Today gives.
bool LaunchDayTracker::Contains(DateList* days, DateTime day)
{
    for (int32_t i = 0; i < days->get_Count(); ++i)
        if ((*days)[i] == day)
            return true;
    return false;
}

bool LaunchDayTracker::RecordLaunchDay(DateList*& days)
{
    if (!days)
        days = DateList::New();
    // Oldest first, as the trimming below assumes: a saved list may come in
    // any order (one with today before an older day kept it so for good).
    days->Sort([](const DateTime& a, const DateTime& b)
               { return a.get_Ticks() < b.get_Ticks()   ? -1
                        : a.get_Ticks() > b.get_Ticks() ? 1
                                                        : 0; });
    const DateTime today = DateTime::get_Today();
    if (Contains(days, today))
        return true;
    // Makes room before today goes in: with 30 days held one is removed, with 33 held four, so 29
    // remain and today makes 30.
    const int32_t count = days->get_Count();
    if (count >= kDaysKept)
        days->RemoveRange(0, count - kDaysKept + 1);
    // In its place: a day saved while the clock ran ahead stays after it.
    int32_t at = days->get_Count();
    while (at > 0 && (*days)[at - 1].get_Ticks() > today.get_Ticks())
        --at;
    days->Insert(at, today);
    // Reached only when today was not in the list yet. The insertion comes first so that both
    // texts already include today.
    auto* parameters = System::Collections::Generic::Dictionary<String*, String*>::New();
    parameters->set_Item(NumbersKey(), DayNumbersText(days));
    parameters->set_Item(PatternKey(), PatternText(days));
    GameAnalytics::LogEvent(EventName(), parameters);
    return true;
}

// Whole days since DayZero, in list order: 2017-01-01 and 2017-02-01 give "1,32". An empty list
// gives an empty text.
String* LaunchDayTracker::DayNumbersText(DateList* days)
{
    zelkor::NotNull(days);
    std::string text;
    const DateTime zero = DayZero();
    for (int32_t i = 0; i < days->get_Count(); ++i)
    {
        if (i > 0)
            text += Separator()->ToUtf8();
        text += std::to_string(((*days)[i] - zero).get_Days());
    }
    return String::New(text);
}

String* LaunchDayTracker::PatternText(DateList* days)
{
    zelkor::NotNull(days);
    std::string text;
    // Starts one day early because the loop steps before it looks. On 30 January this is 31
    // December, the first day looked at is 1 January and the last is 30 January itself.
    DateTime day = DateTime::get_Today().AddDays(-kDaysKept);
    for (int32_t i = 0; i < kDaysKept; ++i)
    {
        day = day.AddDays(1);
        String* mark = Contains(days, day) ? GetDayMark(static_cast<int32_t>(day.get_DayOfWeek())) : AbsentMark();
        text += mark->ToUtf8();
    }
    return String::New(text);
}

String* LaunchDayTracker::GetDayMark(int32_t dayOfWeek)
{
    if (dayOfWeek < 0)
        return AbsentMark();
    if (dayOfWeek >= 7)
        zelkor::Raise(zelkor::New<System::IndexOutOfRangeException>());
    return String::New(kDayMarks[dayOfWeek]);
}

String* LaunchDayTracker::GetProfilePattern()
{
    // A save without a list gets an empty one, which stays in the save data; the pattern is then
    // 30 absent marks.
    SaveData* save = zelkor::NotNull(GameDataManager::GetSaveData());
    if (!save->launchDates)
        save->launchDates = DateList::New();
    return PatternText(save->launchDates);
}

// A null list gives an empty JSON list, as the loop condition tests the pointer before each count.
Dravik::JsonList* LaunchDayTracker::ToJsonList(DateList* days)
{
    auto* list = Dravik::JsonList::New();
    for (int32_t i = 0; days && i < days->get_Count(); ++i)
        list->Add(zelkor::Box(Dravik::JsonDict::ToUnixSecondsAsIs((*days)[i])));
    return list;
}

LaunchDayTracker::DateList* LaunchDayTracker::FromJsonList(Dravik::JsonList* list)
{
    DateList* days = DateList::New();
    int32_t dropped = 0;
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
    {
        System::Object* value = (*list)[i];
        const bool number = value && (value->GetClass() == zelkor::ClassOf<double>() ||
                                      value->GetClass() == zelkor::ClassOf<int64_t>() ||
                                      value->GetClass() == zelkor::ClassOf<int32_t>());
        // A null, a text or any other non-number becomes NAN, so the finite test below drops it
        // together with NaN and infinite numbers.
        const double seconds = number ? Dravik::JsonDict::ToDouble(value) : NAN;
        const double ticks = seconds * TimeSpan::kTicksPerSecond + static_cast<double>(DateTime::kUnixEpochTicks);
        // The range is tested while the value is still a double, because converting one that does
        // not fit int64_t is undefined.
        if (!std::isfinite(ticks) || ticks < static_cast<double>(kFirstTicks) ||
            ticks > static_cast<double>(kLastTicks))
        {
            ++dropped;
            continue;
        }
        // Cutting the time of day keeps the entry comparable with get_Today: 1483272000, noon on
        // 2017-01-01, becomes that day's midnight.
        days->Add(DateTime::FromTicks(static_cast<int64_t>(ticks)).get_Date());
    }
    if (dropped > 0)
        Dravik::DravikLog::LogError(LogTag(), ZSTR("{0} saved launch dates are no dates; dropped"), dropped);
    if (days->get_Count() > kDaysKept)
        days->RemoveRange(0, days->get_Count() - kDaysKept);
    return days;
}

} // namespace Quenmoor
