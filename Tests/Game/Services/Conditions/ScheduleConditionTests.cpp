/*
 * Checks when a schedule condition holds, for each kind of window, and that it survives a trip
 * through JSON. Most tests build a condition with Window and pass it to Expect with pairs of a
 * moment and the wanted answer, so each row states one fact about the window. The last test puts a
 * fake clock and zone offset into DateTime, which all code in the process shares, and takes them
 * out again at its end.
 */
#include "Game/Services/Conditions/ScheduleCondition.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Boxed.h"

#include <gtest/gtest.h>

namespace
{

using Dravik::ConditionKind;
using Dravik::ScheduleCondition;
using System::DateTime;
using System::String;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::Make(y, mo, d, h, mi, s);
}

// The false is the floating flag, which only the JSON test varies. A bound of DateTime::MinValue()
// leaves that side of the window open.
ScheduleCondition* Window(ConditionKind kind, DateTime start, DateTime end)
{
    auto* condition = zelkor::New<ScheduleCondition>();
    condition->Ctor(kind, false, start, end);
    return condition;
}

constexpr int64_t kTwoHours = 2 * System::TimeSpan::kTicksPerHour;
// Kept at namespace scope so that the clock lambda can read it without a capture.
int64_t s_NowTicks = 0;

struct Case
{
    DateTime now;
    bool holds;
};

// A failed row does not stop the rows after it. The message ends in the ticks modulo 10 because
// whole seconds are multiples of 10,000,000 ticks: 17:00 prints "+0" and the moment one tick later
// prints "+1".
void Expect(ScheduleCondition* condition, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(condition->Evaluate(c.now), c.holds)
            << c.now.get_Year() << "-" << c.now.get_Month() << "-" << c.now.get_Day() << " " << c.now.get_Hour() << ":"
            << c.now.get_Minute() << " +" << c.now.get_Ticks() % 10;
}

TEST(ScheduleCondition, ADefaultConditionAndAnUnsetNowAlwaysHold)
{
    auto* open = zelkor::New<ScheduleCondition>();
    EXPECT_EQ(open->Kind, ConditionKind::AbsoluteWindow);
    Expect(open, {{At(1990, 1, 1), true}, {At(2030, 6, 15, 12), true}});
    ScheduleCondition* past = Window(ConditionKind::AbsoluteWindow, At(2001, 1, 1), At(2002, 1, 1));
    // MinValue as the current moment means that none is set, so it passes although it lies before
    // the 2001 start.
    Expect(past, {{DateTime::MinValue(), true}, {At(2003, 1, 1), false}, {At(2001, 6, 1), true}});
    // The cast makes a kind with no window rule of its own. Such a condition holds even in 2003,
    // after its end bound.
    ScheduleCondition* strange = Window(static_cast<ConditionKind>(9), At(2001, 1, 1), At(2002, 1, 1));
    Expect(strange, {{At(2003, 1, 1), true}});
    // Only one bound set: the other side is open.
    Expect(Window(ConditionKind::AbsoluteWindow, At(2020, 1, 1), DateTime::MinValue()),
           {{At(2019, 12, 31), false}, {At(2050, 1, 1), true}});
}

TEST(ScheduleCondition, ADailyWindowHoldsInclusivelyAndAReversedOneSpansMidnight)
{
    // Only the time of day of the bounds counts: dates from 2020 still decide about 2027. Both
    // ends belong to the window, to the exact tick.
    ScheduleCondition* day = Window(ConditionKind::DailyWindow, At(2020, 5, 1, 9), At(2020, 5, 1, 17));
    Expect(day, {{At(2027, 1, 3, 9), true},
                 {At(2027, 1, 3, 17), true},
                 {At(2027, 1, 3, 17).AddTicks(1), false},
                 {At(2027, 1, 3, 8, 59, 59), false},
                 {At(2027, 1, 3, 12), true}});
    // The start hour, 22, is later than the end hour, 2, so a moment needs to pass only one bound:
    // 23:00 is after the start, 01:00 is before the end, and 03:00 is neither.
    ScheduleCondition* night = Window(ConditionKind::DailyWindow, At(2020, 5, 1, 22), At(2020, 5, 2, 2));
    Expect(night, {{At(2027, 1, 3, 23), true},
                   {At(2027, 1, 3, 1), true},
                   {At(2027, 1, 3, 3), false},
                   {At(2027, 1, 3, 22), true},
                   {At(2027, 1, 3, 21, 59, 59), false}});
}

TEST(ScheduleCondition, AWeeklyWindowProjectsNowOntoTheBoundsWeek)
{
    // 21 December 2026 is a Monday, the 25th a Friday.
    ScheduleCondition* week = Window(ConditionKind::WeeklyWindow, At(2026, 12, 21, 10), At(2026, 12, 25, 18));
    // 6 January 2027 is a Wednesday, so 03:00 on it is judged as Wednesday 23 December 03:00,
    // between Monday 10:00 and Friday 18:00. The hours of the bounds matter only on the first and
    // last day.
    Expect(week, {{At(2027, 1, 6, 3), true},
                  {At(2027, 1, 4, 9, 59), false},
                  {At(2027, 1, 4, 10), true},
                  {At(2027, 1, 8, 18), true},
                  {At(2027, 1, 8, 18, 0, 1), false},
                  {At(2027, 1, 9, 12), false},
                  {At(2027, 1, 10, 12), false}});
    // A bound in the calendar's last week cannot take a later weekday.
    ScheduleCondition* edge = Window(ConditionKind::WeeklyWindow, At(9999, 12, 31), DateTime::MinValue());
    EXPECT_NO_THROW(edge->Evaluate(At(2027, 1, 8, 12)));
}

TEST(ScheduleCondition, AMonthlyWindowFailsOnDaysItsStartMonthLacks)
{
    ScheduleCondition* last = Window(ConditionKind::MonthlyWindow, At(2026, 12, 31), DateTime::MinValue());
    Expect(last, {{At(2027, 1, 31, 8), true}, {At(2027, 1, 30, 23), false}, {At(2027, 3, 31), true}});
    // The day and time of the moment are moved into February 2026: 20 March 12:00 becomes 20
    // February 12:00, which is exactly the end and still holds.
    ScheduleCondition* february = Window(ConditionKind::MonthlyWindow, At(2026, 2, 10), At(2026, 2, 20, 12));
    Expect(february, {{At(2027, 3, 15), true},
                      {At(2027, 3, 9), false},
                      {At(2027, 3, 20, 12), true},
                      {At(2027, 3, 21), false},
                      {At(2027, 3, 29), false},
                      {At(2027, 3, 31), false}});
    // With the end open, the 29th can fail only because February 2026 has 28 days.
    Expect(Window(ConditionKind::MonthlyWindow, At(2026, 2, 1), DateTime::MinValue()),
           {{At(2027, 1, 29), false}, {At(2027, 1, 28), true}});
}

TEST(ScheduleCondition, AYearlyWindowHoldsEachYearAndALeapDayMissesACommonYear)
{
    ScheduleCondition* spring = Window(ConditionKind::YearlyWindow, At(2026, 3, 20), At(2026, 4, 30, 23, 59, 59));
    Expect(spring, {{At(2031, 4, 5), true},
                    {At(2031, 4, 30, 23, 59, 59), true},
                    {At(2031, 3, 19, 23, 59, 59), false},
                    {At(2031, 5, 1), false},
                    {At(2031, 3, 20), true}});
    // 2027 has no 29 February, so that day fails although the window has no end, while the 28th
    // holds.
    ScheduleCondition* year = Window(ConditionKind::YearlyWindow, At(2027, 1, 1), DateTime::MinValue());
    Expect(year, {{At(2028, 2, 29, 12), false}, {At(2028, 2, 28, 12), true}});
}

TEST(ScheduleCondition, JsonRoundTripsKindFlagAndDatesAndBadInputLeavesDefaults)
{
    // UTC+2: a non-floating date travels as UTC seconds and comes back local.
    s_NowTicks = At(2026, 1, 1).get_Ticks();
    // Neither lambda captures anything. The offset ignores its argument, so it is two hours on
    // every date.
    DateTime::SetClock([] { return s_NowTicks; }, [](int64_t) { return kTwoHours; });
    for (bool floating : {false, true})
    {
        auto* written = zelkor::New<ScheduleCondition>();
        written->Ctor(ConditionKind::WeeklyWindow, floating, At(2026, 12, 21, 10), At(2026, 12, 25, 18));
        Dravik::JsonObject* json = written->ToJson();
        const double seconds = zelkor::Unbox<double>(json->Get(ScheduleCondition::StartKey()));
        // A tick is 100 nanoseconds, hence 1e7 to the second. With the flag off, 10:00 local is
        // written as 08:00 UTC, 7200 seconds less.
        const double asIs = (At(2026, 12, 21, 10).get_Ticks() - DateTime::kUnixEpochTicks) / 1e7;
        EXPECT_EQ(seconds, floating ? asIs : asIs - 7200.0);
        auto* read = zelkor::New<ScheduleCondition>(Dravik::Json::Serialize(json, false));
        EXPECT_EQ(read->Kind, ConditionKind::WeeklyWindow);
        EXPECT_EQ(read->Floating, floating);
        EXPECT_EQ(read->Start.get_Ticks(), written->Start.get_Ticks());
        EXPECT_EQ(read->End.get_Ticks(), written->End.get_Ticks());
    }
    DateTime::SetClock(nullptr, nullptr);

    // Text that is not an object, and members of the wrong type, with an unknown kind or with a
    // date out of range, each fall back to the default without spoiling the rest.
    const char* defaults[] = {"", "not json", "[1,2]", "{\"k\": 17, \"s\": \"soon\", \"e\": 1e300}",
                              "{\"k\": \"Hourly\", \"i\": 3, \"s\": -1e20}"};
    for (const char* text : defaults)
    {
        auto* read = zelkor::New<ScheduleCondition>(String::New(text));
        EXPECT_EQ(read->Kind, ConditionKind::AbsoluteWindow) << text;
        EXPECT_FALSE(read->Floating) << text;
        EXPECT_EQ(read->Start.get_Ticks(), DateTime::MinValue().get_Ticks()) << text;
        EXPECT_EQ(read->End.get_Ticks(), DateTime::MinValue().get_Ticks()) << text;
    }
    // The kind is read from a name or a number. Neither result is the default AbsoluteWindow, so
    // both prove that the member was read.
    EXPECT_EQ(zelkor::New<ScheduleCondition>(String::New("{\"k\": \"MonthlyWindow\"}"))->Kind,
              ConditionKind::MonthlyWindow);
    EXPECT_EQ(zelkor::New<ScheduleCondition>(String::New("{\"k\": 0}"))->Kind, ConditionKind::DailyWindow);
}

} // namespace
