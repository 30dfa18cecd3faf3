// System.DateTime and System.TimeSpan: 100-nanosecond ticks. A DateTime
// counts from 0001-01-01 00:00 and keeps its kind (unspecified, UTC, local)
// in the two top bits, as its binary form does. The clock and the local time
// offset are injectable (tests, replays).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace System
{

struct TimeSpan
{
    static constexpr int64_t kTicksPerMillisecond = 10000;
    static constexpr int64_t kTicksPerSecond = kTicksPerMillisecond * 1000;
    static constexpr int64_t kTicksPerMinute = kTicksPerSecond * 60;
    static constexpr int64_t kTicksPerHour = kTicksPerMinute * 60;
    static constexpr int64_t kTicksPerDay = kTicksPerHour * 24;

    int64_t m_Ticks;

    static TimeSpan FromTicks(int64_t ticks) { return {ticks}; }
    // Rounded to the nearest millisecond, as the script side does;
    // OverflowException outside the range of ticks.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan Make(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    int64_t get_Ticks() const { return m_Ticks; }
    int32_t get_Days() const { return static_cast<int32_t>(m_Ticks / kTicksPerDay); }
    int32_t get_Hours() const { return static_cast<int32_t>(m_Ticks / kTicksPerHour % 24); }
    int32_t get_Minutes() const { return static_cast<int32_t>(m_Ticks / kTicksPerMinute % 60); }
    int32_t get_Seconds() const { return static_cast<int32_t>(m_Ticks / kTicksPerSecond % 60); }
    int32_t get_Milliseconds() const { return static_cast<int32_t>(m_Ticks / kTicksPerMillisecond % 1000); }
    double get_TotalDays() const { return static_cast<double>(m_Ticks) / kTicksPerDay; }
    double get_TotalHours() const { return static_cast<double>(m_Ticks) / kTicksPerHour; }
    double get_TotalMinutes() const { return static_cast<double>(m_Ticks) / kTicksPerMinute; }
    double get_TotalSeconds() const { return static_cast<double>(m_Ticks) / kTicksPerSecond; }
    double get_TotalMilliseconds() const;

    TimeSpan Add(TimeSpan other) const { return {m_Ticks + other.m_Ticks}; }
    TimeSpan Subtract(TimeSpan other) const { return {m_Ticks - other.m_Ticks}; }
    TimeSpan Negate() const { return {-m_Ticks}; }
    TimeSpan Duration() const { return {m_Ticks < 0 ? -m_Ticks : m_Ticks}; }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
    friend TimeSpan operator-(TimeSpan a) { return a.Negate(); }
    friend auto operator<=>(TimeSpan a, TimeSpan b) { return a.m_Ticks <=> b.m_Ticks; }
    friend bool operator==(TimeSpan a, TimeSpan b) { return a.m_Ticks == b.m_Ticks; }
    bool Equals(const TimeSpan& other) const { return m_Ticks == other.m_Ticks; }
    int32_t GetHashCode() const { return static_cast<int32_t>(m_Ticks) ^ static_cast<int32_t>(m_Ticks >> 32); }

    // "[-][d.]hh:mm:ss[.fffffff]"
    String* ToString() const;
    String* ToString(String* format) const;
};

enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek : int32_t
{
    Sunday,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
};

struct DateTime
{
    static constexpr int64_t kMaxTicks = 3652059 * TimeSpan::kTicksPerDay - 1; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    uint64_t m_Data; // ticks in bits 0-61, kind in bits 62-63

    // ArgumentOutOfRangeException for ticks outside [0, kMaxTicks] or a date
    // that does not exist.
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime Make(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                         int32_t millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime MinValue() { return {0}; }
    static DateTime MaxValue() { return {static_cast<uint64_t>(kMaxTicks)}; }

    static DateTime get_UtcNow();
    static DateTime get_Now();
    static DateTime get_Today();
    // The clock gives UTC ticks; the offset gives local minus UTC ticks for a
    // UTC instant. Null restores the system's.
    static void SetClock(int64_t (*utcTicks)(), int64_t (*localOffsetTicks)(int64_t utcTicks));

    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);
    static int32_t Compare(DateTime a, DateTime b);

    int64_t get_Ticks() const { return static_cast<int64_t>(m_Data & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(m_Data >> 62); }
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_DayOfYear() const;
    DayOfWeek get_DayOfWeek() const;
    int32_t get_Hour() const;
    int32_t get_Minute() const;
    int32_t get_Second() const;
    int32_t get_Millisecond() const;
    DateTime get_Date() const;
    TimeSpan get_TimeOfDay() const;

    DateTime Add(TimeSpan value) const { return AddTicks(value.m_Ticks); }
    DateTime AddTicks(int64_t ticks) const; // ArgumentOutOfRangeException off the range
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    DateTime AddMonths(int32_t months) const; // the day is clamped to the month's length
    DateTime AddYears(int32_t years) const;
    TimeSpan Subtract(DateTime other) const { return {get_Ticks() - other.get_Ticks()}; }
    DateTime Subtract(TimeSpan value) const { return AddTicks(-value.m_Ticks); }

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);
    // The 64-bit binary form: local dates are stored as their UTC instant.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t data);

    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    // Comparisons look at the ticks only (not the kind).
    friend auto operator<=>(DateTime a, DateTime b) { return a.get_Ticks() <=> b.get_Ticks(); }
    friend bool operator==(DateTime a, DateTime b) { return a.get_Ticks() == b.get_Ticks(); }
    bool Equals(const DateTime& other) const { return get_Ticks() == other.get_Ticks(); }
    int32_t GetHashCode() const;

    // Invariant text: "MM/dd/yyyy HH:mm:ss" by default; custom formats know
    // yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff tt, quoted literals
    // and backslash escapes, and the standard forms "o", "s", "u", "d", "t".
    String* ToString() const;
    String* ToString(String* format) const;
};

} // namespace System

ZELKOR_VALUE_TYPE(System::TimeSpan);
ZELKOR_VALUE_TYPE(System::DateTime);
ZELKOR_ENUM(System::DateTimeKind);
ZELKOR_ENUM(System::DayOfWeek);
