/*
 * Checks calendar fields, arithmetic, text formats and the current time of DateTime, together with
 * TimeSpan. The first three tests work on fixed dates, and the last replaces the clock with two
 * plain functions. The UTC hook reads a global tick count, which is set before the clock is
 * installed. The shared fixture clears both hooks after each test.
 */
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

namespace
{

using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

std::string U(System::String* s)
{
    return s->ToUtf8();
}

// The hook is a bare function pointer with no state of its own, so the time it reports is kept
// here.
int64_t g_UtcTicks;
int64_t FixedClock()
{
    return g_UtcTicks;
}
// The offset from UTC to local time, in ticks. It ignores its argument, so the same offset holds
// for all dates.
int64_t TwoHoursAhead(int64_t)
{
    return 2 * TimeSpan::kTicksPerHour;
}

class Dates : public ::testing::Test
{
protected:
    // Runs even when a test has failed, so the fixed clock cannot reach the tests that follow.
    void TearDown() override { DateTime::SetClock(nullptr, nullptr); }
};

TEST_F(Dates, CalendarFromTicks)
{
    DateTime epoch = DateTime::Make(1970, 1, 1, DateTimeKind::Utc);
    EXPECT_EQ(epoch.get_Ticks(), DateTime::kUnixEpochTicks);
    // A leap day whose time parts all differ, so that swapped fields would show.
    DateTime d = DateTime::Make(2004, 2, 29, 13, 45, 30, 250);
    EXPECT_EQ(d.get_Year(), 2004);
    EXPECT_EQ(d.get_Month(), 2);
    EXPECT_EQ(d.get_Day(), 29);
    EXPECT_EQ(d.get_Hour(), 13);
    EXPECT_EQ(d.get_Minute(), 45);
    EXPECT_EQ(d.get_Second(), 30);
    EXPECT_EQ(d.get_Millisecond(), 250);
    // 31 days of January plus 29 of February.
    EXPECT_EQ(d.get_DayOfYear(), 60);
    EXPECT_EQ(DateTime::Make(2000, 1, 1).get_DayOfWeek(), System::DayOfWeek::Saturday);
    EXPECT_EQ(DateTime::Make(1, 1, 1).get_DayOfWeek(), System::DayOfWeek::Monday);
    EXPECT_EQ(DateTime::MaxValue().get_Year(), 9999);
    EXPECT_EQ(DateTime::MaxValue().get_Day(), 31);
    // 2000 is divisible by 400 and is a leap year; 1900 is divisible by 100 but not by 400 and is
    // not.
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_EQ(DateTime::DaysInMonth(2001, 2), 28);
    EXPECT_EQ(d.get_Date(), DateTime::Make(2004, 2, 29));
    EXPECT_EQ(d.get_TimeOfDay().get_Hours(), 13);
}

TEST_F(Dates, ArithmeticAndRanges)
{
    DateTime d = DateTime::Make(2004, 1, 31);
    EXPECT_EQ(d.AddMonths(1), DateTime::Make(2004, 2, 29)); // clamped to the month
    // Going back two months crosses the year, and day 31 is clamped to 30 because November is
    // shorter.
    EXPECT_EQ(d.AddMonths(-2), DateTime::Make(2003, 11, 30));
    EXPECT_EQ(DateTime::Make(2004, 2, 29).AddYears(1), DateTime::Make(2005, 2, 28));
    EXPECT_EQ(d.AddDays(1.5), DateTime::Make(2004, 2, 1, 12, 0, 0));
    EXPECT_EQ(d.AddSeconds(0.0004), d); // rounded to whole milliseconds
    // Half a millisecond rounds up to 1, not to the even 0 as Convert would do.
    EXPECT_EQ(d.AddSeconds(0.0005).get_Millisecond(), 1);
    TimeSpan span = DateTime::Make(2004, 3, 1) - d;
    // One day to 1 February plus the 29 days of that leap month.
    EXPECT_EQ(span.get_Days(), 30);
    EXPECT_DOUBLE_EQ(span.get_TotalHours(), 720.0);
    EXPECT_EQ((d + TimeSpan::FromHours(25)).get_Day(), 1);
    EXPECT_LT(d, d.AddTicks(1));
    EXPECT_EQ(DateTime::Compare(d, d.AddTicks(-1)), 1);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::MinValue().AddDays(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::Make(2001, 2, 29), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::Make(0, 1, 1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::FromTicks(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // An oversized span is an overflow, whereas a date outside its range is an argument error.
    EXPECT_THROW(TimeSpan::FromDays(1e300), zelkor::Thrown<System::OverflowException>);
    EXPECT_EQ(TimeSpan::Make(1, 2, 3, 4, 500).get_Ticks(),
              TimeSpan::kTicksPerDay + 2 * TimeSpan::kTicksPerHour + 3 * TimeSpan::kTicksPerMinute +
                  4 * TimeSpan::kTicksPerSecond + 500 * TimeSpan::kTicksPerMillisecond);
}

TEST_F(Dates, InvariantText)
{
    DateTime d = DateTime::Make(2003, 1, 2, 4, 5, 6, 78, DateTimeKind::Utc);
    // The invariant form puts the month first, so this is 2 January.
    EXPECT_EQ(U(d.ToString()), "01/02/2003 04:05:06");
    EXPECT_EQ(U(d.ToString(ZSTR("yyyy-MM-ddTHH:mm:ss.fff"))), "2003-01-02T04:05:06.078");
    EXPECT_EQ(U(d.ToString(ZSTR("o"))), "2003-01-02T04:05:06.0780000Z");
    EXPECT_EQ(U(d.ToString(ZSTR("dddd, d MMMM yy h:mm tt"))), "Thursday, 2 January 03 4:05 AM");
    // Quoted text and a character after a backslash are copied as they are; the bare d between
    // them is the day.
    EXPECT_EQ(U(d.ToString(ZSTR("'day' d \\d"))), "day 2 d");
    EXPECT_EQ(U(d.ToString(ZSTR("ss.FFF"))), "06.078");
    // 78 + 422 is 500 milliseconds, and FFF drops trailing zeros, leaving .5. The line above keeps
    // .078 because it ends in a nonzero digit.
    EXPECT_EQ(U(d.AddMilliseconds(422).ToString(ZSTR("ss.FFF"))), "06.5");
    EXPECT_THROW(d.ToString(ZSTR("Q")), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(U(TimeSpan::Make(1, 2, 3, 4, 500).ToString()), "1.02:03:04.5000000");
    EXPECT_EQ(U(TimeSpan::FromMinutes(-90).ToString()), "-01:30:00");
    // Span patterns need their separators escaped; the plain colon in the next line is a format
    // error.
    EXPECT_EQ(U(TimeSpan::FromSeconds(75.25).ToString(ZSTR("m\\:ss\\.ff"))), "1:15.25");
    EXPECT_THROW(TimeSpan::FromSeconds(1).ToString(ZSTR("m:ss")), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(U(System::String::Format(ZSTR("{0:yyyy}"), d)), "2003");
}

TEST_F(Dates, InjectedClockAndLocalTime)
{
    // 22:00 plus the two-hour offset crosses midnight, so the local date is 2 June. Taking today's
    // date from UTC by mistake would give 1 June.
    g_UtcTicks = DateTime::Make(2020, 6, 1, 22, 0, 0).get_Ticks();
    DateTime::SetClock(&FixedClock, &TwoHoursAhead);
    DateTime utc = DateTime::get_UtcNow();
    EXPECT_EQ(utc.get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.get_Hour(), 22);
    DateTime local = DateTime::get_Now();
    EXPECT_EQ(local.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.get_Day(), 2);
    EXPECT_EQ(local.get_Hour(), 0);
    EXPECT_EQ(DateTime::get_Today(), DateTime::Make(2020, 6, 2));
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(utc.ToLocalTime(), local);
    // The percent sign marks a single letter as a custom pattern instead of the name of a standard
    // format.
    EXPECT_EQ(U(local.ToString(ZSTR("%K"))), "+02:00");
    EXPECT_EQ(U(utc.ToString(ZSTR("%K"))), "Z");

    // The binary form keeps local dates as their UTC instant.
    int64_t binary = local.ToBinary();
    // The top two bits hold the kind, 2 for local, and the other 62 the ticks. The cast to
    // unsigned matters because the top bit is set, and a signed shift would copy it downwards.
    EXPECT_EQ(static_cast<uint64_t>(binary) >> 62, 2u);
    EXPECT_EQ(static_cast<int64_t>(static_cast<uint64_t>(binary) & 0x3FFFFFFFFFFFFFFFull), utc.get_Ticks());
    // Reading the value back applies the local offset again, so the hooks must still be installed
    // at this point.
    EXPECT_EQ(DateTime::FromBinary(binary), local);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).get_Kind(), DateTimeKind::Utc);
    EXPECT_THROW(DateTime::FromBinary(DateTime::kMaxTicks + 1), zelkor::Thrown<System::ArgumentException>);
}

} // namespace
