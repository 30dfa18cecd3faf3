// DateTime and TimeSpan: calendar arithmetic on ticks and invariant text.
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

namespace System
{

namespace
{

constexpr int64_t kTicksPerMillisecond = TimeSpan::kTicksPerMillisecond;
constexpr int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
// Largest count of milliseconds whose product with kTicksPerMillisecond still fits int64_t.
// Milliseconds checks against it, so its callers can multiply without overflow.
constexpr double kMaxMilliseconds = static_cast<double>(INT64_MAX / kTicksPerMillisecond);
// Selects the low 62 bits, which hold the ticks. The two bits above them hold the kind.
constexpr int64_t kTickMask = 0x3FFFFFFFFFFFFFFFll;
// Row 1 is for leap years. Entry month - 1 is the number of days before that month, and the
// thirteenth entry is the length of the year, so days[month] - days[month - 1] also works for
// December.
constexpr int32_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Indexed by the numeric value of DayOfWeek, so the order must start at Sunday = 0.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int64_t SystemUtcTicks()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return DateTime::kUnixEpochTicks + static_cast<int64_t>(now.tv_sec) * TimeSpan::kTicksPerSecond + now.tv_nsec / 100;
}

// Offset of local time from UTC, in ticks, at the given UTC instant; positive east of Greenwich
// and including daylight saving. If the instant can't be converted, the offset is 0.
int64_t SystemLocalOffset(int64_t utcTicks)
{
    time_t seconds = static_cast<time_t>((utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
    tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

// Replaceable sources of time, shared by the whole process. They are never null, because SetClock
// puts the system functions back in place of a null pointer. The offset function expects UTC
// ticks, not local ones.
std::atomic<int64_t (*)()> g_Clock{&SystemUtcTicks};
std::atomic<int64_t (*)(int64_t)> g_LocalOffset{&SystemLocalOffset};

int64_t LocalOffset(int64_t utcTicks)
{
    return g_LocalOffset.load(std::memory_order_acquire)(utcTicks);
}

[[noreturn]] void OutOfRange(const char* name)
{
    zelkor::detail::RaiseArgumentOutOfRange(name);
}

// Days since 0001-01-01, which is day 0. The year must be 1 to 9999, or IsLeapYear raises, and the
// month must already be checked because it indexes the table. For 2000-03-01, y is 1999: 729635 +
// 499 - 19 + 4 + 60 + 1 - 1 = 730179.
int64_t DaysFromDate(int32_t year, int32_t month, int32_t day)
{
    int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[DateTime::IsLeapYear(year)][month - 1] + day - 1;
}

// Calendar fields that DateFromTicks gets from a single pass, for callers that need more than one
// of them.
struct Date
{
    int32_t m_Year;
    int32_t m_Month;
    int32_t m_Day;
    int32_t m_DayOfYear; // from 1
};

// Inverse of DaysFromDate: peels off cycles of 400, 100, 4 and 1 years, leaving n as the
// zero-based day within the year. The time of day is dropped by the first division.
Date DateFromTicks(int64_t ticks)
{
    int64_t n = ticks / kTicksPerDay;
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    // The last day of a 400-year cycle would divide to 4, one century too many, so the quotient
    // stops at 3. For 2000-12-31, n is 146096 here and 146096 / 36524 is 4; with the cap the year
    // comes out as 2000 instead of 2001.
    int64_t y100 = std::min<int64_t>(n / 36524, 3);
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    // The same cap for the last day of a leap year that ends a 4-year cycle: 1460 / 365 is 4, but
    // that day still belongs to the fourth year.
    int64_t y1 = std::min<int64_t>(n / 365, 3);
    n -= y1 * 365;
    Date date{};
    date.m_Year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    date.m_DayOfYear = static_cast<int32_t>(n) + 1;
    const int32_t* days = kDaysBeforeMonth[DateTime::IsLeapYear(date.m_Year)];
    int32_t month = 1;
    // n is below the year's length in the last table entry, so the loop stops by month 12. In a
    // common year n = 59 passes 31 and 59 and stops at 90: month 3, day 59 - 59 + 1 = 1.
    while (days[month] <= n)
        ++month;
    date.m_Month = month;
    date.m_Day = static_cast<int32_t>(n) - days[month - 1] + 1;
    return date;
}

// Packs ticks and kind into one word. The range check has to come first, since the OR needs the
// top two bits of the ticks to be clear.
DateTime WithTicks(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        OutOfRange("ticks");
    return DateTime{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

// Whole milliseconds of value x scale, rounded half away from zero.
int64_t Milliseconds(double value, double scale, bool overflowIsRange)
{
    // NaN must be caught before the range test: its comparisons are false, so it would get through
    // to the integer cast.
    if (std::isnan(value))
        zelkor::Raise<ArgumentException>("The value is not a number");
    // The cast below truncates toward zero, so adding half with the value's sign gives the
    // rounding: 1.5 becomes 2.0 and then 2, -1.5 becomes -2. Infinities fail the range test that
    // follows.
    double milliseconds = value * scale + (value >= 0 ? 0.5 : -0.5);
    if (milliseconds > kMaxMilliseconds || milliseconds < -kMaxMilliseconds)
    {
        // The DateTime Add methods pass true and report an argument out of range; the TimeSpan
        // From methods pass false and report an overflow.
        if (overflowIsRange)
            OutOfRange("value");
        zelkor::Raise<OverflowException>("The time span is too long");
    }
    return static_cast<int64_t>(milliseconds);
}

// Appends the magnitude with at least the given number of digits. The sign is dropped, so callers
// write it themselves, and longer numbers are not cut: with 2 digits, 7 gives "07" and 123 gives
// "123".
void Pad(std::string& out, int64_t value, int32_t digits)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int32_t>(text.size()) < digits)
        text.insert(0, static_cast<size_t>(digits - text.size()), '0');
    out += text;
}

// Length of the run of the same character at format[i].
int32_t Run(const std::string& format, size_t i)
{
    size_t j = i;
    while (j < format.size() && format[j] == format[i])
        ++j;
    return static_cast<int32_t>(j - i);
}

// Appends a quoted literal or an escaped character; returns the next index.
size_t Literal(const std::string& format, size_t i, std::string& out)
{
    char c = format[i];
    if (c == '\\')
    {
        if (i + 1 >= format.size())
            zelkor::detail::RaiseFormat("The format ends with an escape");
        out.push_back(format[i + 1]);
        return i + 2;
    }
    // A quoted part ends at the same quote character that opened it, so the other kind of quote
    // can stand inside, and a backslash in it is plain text. For 'T'HH starting at 0, this appends
    // T and returns 3.
    size_t end = format.find(c, i + 1);
    if (end == std::string::npos)
        zelkor::detail::RaiseFormat("A quoted part of the format is not closed");
    out.append(format, i + 1, end - i - 1);
    return end + 1;
}

// Fraction of a second as text, cut and not rounded: 1234567 ticks at 3 digits give "123". Padding
// to 7 first keeps leading zeros, so 500000 ticks give "0500000", or "05" when trimmed. A trimmed
// zero gives empty text. Callers keep digits at 7 or less, because a larger resize would append
// null characters.
std::string Fraction(int64_t ticksInSecond, int32_t digits, bool trim)
{
    std::string all;
    Pad(all, ticksInSecond, 7);
    all.resize(static_cast<size_t>(digits));
    if (trim)
        while (!all.empty() && all.back() == '0')
            all.pop_back();
    return all;
}

// Form 1 writes hours without padding, form 2 pads them to two digits and form 3 adds minutes. An
// offset of -210 minutes gives "-3", "-03" and "-03:30".
std::string OffsetText(int64_t offsetTicks, int32_t form)
{
    std::string out = offsetTicks < 0 ? "-" : "+";
    int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::kTicksPerMinute;
    Pad(out, minutes / 60, form == 1 ? 1 : 2);
    if (form == 3)
    {
        out.push_back(':');
        Pad(out, minutes % 60, 2);
    }
    return out;
}

// Turns a one-letter standard format into its custom pattern and raises on an unknown letter. Text
// of another length is already a custom pattern and comes back unchanged.
std::string ExpandStandard(const std::string& format)
{
    if (format.size() != 1)
        return format;
    switch (format[0])
    {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm':
        return "MMMM dd";
    case 'y':
    case 'Y':
        return "yyyy MMMM";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
        // The Z here, like the GMT below, is literal text; formatting does not convert the value
        // to UTC.
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'R':
    case 'r':
        // GMT has to be quoted, or its M would be read as a month number.
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    default:
        zelkor::detail::RaiseFormat("The date format is not known");
    }
}

std::string FormatDate(const DateTime& value, const std::string& pattern)
{
    // "%K" is the custom specifier K alone; a lone letter is a standard format.
    std::string format = pattern.size() == 2 && pattern[0] == '%' ? pattern.substr(1) : ExpandStandard(pattern);
    Date date = DateFromTicks(value.get_Ticks());
    int64_t ticks = value.get_Ticks();
    std::string out;
    size_t i = 0;
    while (i < format.size())
    {
        char c = format[i];
        int32_t n = Run(format, i);
        switch (c)
        {
        case 'y':
            // One or two letters give the year within its century: 2005 is "5" for y and "05" for
            // yy. Longer runs pad the full year.
            if (n <= 2)
                Pad(out, date.m_Year % 100, n);
            else
                Pad(out, date.m_Year, n);
            break;
        case 'M':
            if (n >= 4)
                out += kMonthNames[date.m_Month - 1];
            else if (n == 3)
                out += std::string(kMonthNames[date.m_Month - 1], 3);
            else
                Pad(out, date.m_Month, n);
            break;
        case 'd':
            if (n >= 4)
                out += kDayNames[static_cast<int32_t>(value.get_DayOfWeek())];
            else if (n == 3)
                out += std::string(kDayNames[static_cast<int32_t>(value.get_DayOfWeek())], 3);
            else
                Pad(out, date.m_Day, n);
            break;
        case 'H':
            Pad(out, value.get_Hour(), std::min(n, 2));
            break;
        case 'h':
            // Maps 0 to 23 onto the 12-hour clock without a zero hour: 0 gives 12, 12 gives 12 and
            // 13 gives 1.
            Pad(out, (value.get_Hour() + 11) % 12 + 1, std::min(n, 2));
            break;
        case 'm':
            Pad(out, value.get_Minute(), std::min(n, 2));
            break;
        case 's':
            Pad(out, value.get_Second(), std::min(n, 2));
            break;
        case 'f':
        case 'F':
            if (n > 7)
                zelkor::detail::RaiseFormat("Too many fraction digits in the date format");
            out += Fraction(ticks % TimeSpan::kTicksPerSecond, n, c == 'F');
            break;
        case 't':
            out += value.get_Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
            break;
        case 'K':
            // An unspecified kind writes nothing. For local values the offset is looked up twice
            // because the lookup wants UTC: the inner call estimates the UTC instant, the outer
            // one takes the offset there.
            if (value.get_Kind() == DateTimeKind::Utc)
                out += "Z";
            else if (value.get_Kind() == DateTimeKind::Local)
                out += OffsetText(LocalOffset(ticks - LocalOffset(ticks)), 3);
            // Consumes one K at a time, so a run of them repeats the text.
            n = 1;
            break;
        case 'z':
            // Unlike K, an unspecified kind is shown with the local offset, and UTC as a zero
            // offset.
            out += OffsetText(value.get_Kind() == DateTimeKind::Utc ? 0 : LocalOffset(ticks - LocalOffset(ticks)),
                              std::min(n, 3));
            break;
        case '\'':
        case '"':
        case '\\':
            // Literal returns the next index itself, so continue must skip the step by n below,
            // where n counts only repeated quote characters.
            i = Literal(format, i, out);
            continue;
        default:
            // Other characters, such as separators, are copied as they stand.
            out.append(static_cast<size_t>(n), c);
            break;
        }
        i += static_cast<size_t>(n);
    }
    return out;
}

} // namespace

// ---- TimeSpan ----------------------------------------------------------------

TimeSpan TimeSpan::FromDays(double value)
{
    // Like the other From methods, this keeps whole milliseconds only. The product can't overflow,
    // because Milliseconds has already bounded its result.
    return {Milliseconds(value, 86400000.0, false) * kTicksPerMillisecond};
}

TimeSpan TimeSpan::FromHours(double value)
{
    return {Milliseconds(value, 3600000.0, false) * kTicksPerMillisecond};
}

TimeSpan TimeSpan::FromMinutes(double value)
{
    return {Milliseconds(value, 60000.0, false) * kTicksPerMillisecond};
}

TimeSpan TimeSpan::FromSeconds(double value)
{
    return {Milliseconds(value, 1000.0, false) * kTicksPerMillisecond};
}

// Parts of a millisecond are rounded too: 0.4 gives a zero span and 0.5 gives one millisecond.
TimeSpan TimeSpan::FromMilliseconds(double value)
{
    return {Milliseconds(value, 1.0, false) * kTicksPerMillisecond};
}

// The parts are summed as they are, with no limits of their own: 25 hours is a day and an hour,
// and negative parts subtract. Only the total has to fit.
TimeSpan TimeSpan::Make(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds)
{
    // A large int32_t count of days goes far beyond 64 bits once turned into ticks, so the sum is
    // done in 128 bits and checked before narrowing.
    __int128 total = ((static_cast<__int128>(days) * 86400 + static_cast<__int128>(hours) * 3600 +
                       static_cast<__int128>(minutes) * 60 + seconds) *
                          1000 +
                      milliseconds) *
                     kTicksPerMillisecond;
    if (total > INT64_MAX || total < INT64_MIN)
        OutOfRange("milliseconds");
    return {static_cast<int64_t>(total)};
}

double TimeSpan::get_TotalMilliseconds() const
{
    double milliseconds = static_cast<double>(m_Ticks) / kTicksPerMillisecond;
    // The largest tick counts divide to slightly more than kMaxMilliseconds, so the result is held
    // to that limit on both sides.
    return std::clamp(milliseconds, -kMaxMilliseconds, kMaxMilliseconds);
}

String* TimeSpan::ToString() const
{
    return ToString(nullptr);
}

String* TimeSpan::ToString(String* format) const
{
    std::string pattern = format ? format->ToUtf8() : "c";
    int64_t ticks = m_Ticks;
    // Negating as unsigned also works for INT64_MIN, whose magnitude has no int64_t form.
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    int64_t days = static_cast<int64_t>(magnitude / kTicksPerDay);
    int64_t rest = static_cast<int64_t>(magnitude % kTicksPerDay);
    int64_t hours = rest / kTicksPerHour;
    int64_t minutes = rest / kTicksPerMinute % 60;
    int64_t seconds = rest / kTicksPerSecond % 60;
    int64_t fraction = rest % kTicksPerSecond;
    std::string out;
    // Minus one and a half days gives "-1.12:00:00" for c, "-1:12:00:00" for g and
    // "-1:12:00:00.0000000" for G. The letters t and T act as c.
    if (pattern == "c" || pattern == "t" || pattern == "T" || pattern == "g" || pattern == "G")
    {
        bool general = pattern == "g" || pattern == "G";
        if (ticks < 0)
            out += "-";
        if (days || pattern == "G")
        {
            out += std::to_string(days);
            out += general ? ":" : ".";
        }
        Pad(out, hours, pattern == "g" ? 1 : 2);
        out += ":";
        Pad(out, minutes, 2);
        out += ":";
        Pad(out, seconds, 2);
        // Only g trims the fraction: half a second is "0:00:00.5" in g but "00:00:00.5000000" in
        // c.
        if (fraction || pattern == "G")
            out += "." + Fraction(fraction, 7, pattern == "g");
        return String::New(std::string_view(out));
    }
    size_t i = 0;
    // Custom patterns work on the magnitude, so a negative span prints without a sign here.
    while (i < pattern.size())
    {
        char c = pattern[i];
        int32_t n = Run(pattern, i);
        switch (c)
        {
        case 'd':
            // Days have no upper limit of two digits, so the run length is used uncapped as the
            // minimum width.
            Pad(out, days, n);
            break;
        case 'h':
            Pad(out, hours, std::min(n, 2));
            break;
        case 'm':
            Pad(out, minutes, std::min(n, 2));
            break;
        case 's':
            Pad(out, seconds, std::min(n, 2));
            break;
        case 'f':
        case 'F':
            if (n > 7)
                zelkor::detail::RaiseFormat("Too many fraction digits in the time format");
            out += Fraction(fraction, n, c == 'F');
            break;
        case '\'':
        case '"':
        case '\\':
            i = Literal(pattern, i, out);
            continue;
        default:
            // Stricter than FormatDate, which copies unknown characters: a colon must be written
            // as ':' in quotes or after a backslash.
            zelkor::detail::RaiseFormat("A time format character needs quotes or an escape");
        }
        i += static_cast<size_t>(n);
    }
    return String::New(std::string_view(out));
}

// ---- DateTime ----------------------------------------------------------------

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    return WithTicks(ticks, kind);
}

DateTime DateTime::Make(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
{
    return Make(year, month, day, 0, 0, 0, 0, kind);
}

DateTime DateTime::Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                        int32_t millisecond, DateTimeKind kind)
{
    // Year and month are checked before the day, since the day's limit depends on both.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        OutOfRange("year");
    if (day < 1 || day > DaysInMonth(year, month))
        OutOfRange("day");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        OutOfRange("second");
    if (millisecond < 0 || millisecond > 999)
        OutOfRange("millisecond");
    int64_t ticks = DaysFromDate(year, month, day) * kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                    minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                    millisecond * kTicksPerMillisecond;
    return WithTicks(ticks, kind);
}

// Replaces the clock and the offset lookup for the whole process; a null argument restores the
// system one. The clock must return UTC ticks counted from 0001-01-01, and the offset function
// takes UTC ticks.
void DateTime::SetClock(int64_t (*utcTicks)(), int64_t (*localOffsetTicks)(int64_t))
{
    g_Clock.store(utcTicks ? utcTicks : &SystemUtcTicks, std::memory_order_release);
    g_LocalOffset.store(localOffsetTicks ? localOffsetTicks : &SystemLocalOffset, std::memory_order_release);
}

DateTime DateTime::get_UtcNow()
{
    return WithTicks(g_Clock.load(std::memory_order_acquire)(), DateTimeKind::Utc);
}

DateTime DateTime::get_Now()
{
    // The clock is read once, so the time and the offset belong to the same instant.
    int64_t utc = g_Clock.load(std::memory_order_acquire)();
    return WithTicks(utc + LocalOffset(utc), DateTimeKind::Local);
}

DateTime DateTime::get_Today()
{
    DateTime now = get_Now();
    return WithTicks(now.get_Ticks() - now.get_Ticks() % kTicksPerDay, DateTimeKind::Local);
}

// Raises outside years 1 to 9999, which also guards the callers that use the result as a table
// row. 2000 is a leap year, 1900 is not.
bool DateTime::IsLeapYear(int32_t year)
{
    if (year < 1 || year > 9999)
        OutOfRange("year");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12)
        OutOfRange("month");
    const int32_t* days = kDaysBeforeMonth[IsLeapYear(year)];
    return days[month] - days[month - 1];
}

// Compares ticks only. A UTC and a local value with the same ticks are equal, even if they are
// different instants.
int32_t DateTime::Compare(DateTime a, DateTime b)
{
    return a.get_Ticks() < b.get_Ticks() ? -1 : (a.get_Ticks() > b.get_Ticks() ? 1 : 0);
}

// Each calendar getter repeats the whole split of the ticks, so code that needs several fields
// does better with one DateFromTicks.
int32_t DateTime::get_Year() const
{
    return DateFromTicks(get_Ticks()).m_Year;
}

int32_t DateTime::get_Month() const
{
    return DateFromTicks(get_Ticks()).m_Month;
}

int32_t DateTime::get_Day() const
{
    return DateFromTicks(get_Ticks()).m_Day;
}

int32_t DateTime::get_DayOfYear() const
{
    return DateFromTicks(get_Ticks()).m_DayOfYear;
}

DayOfWeek DateTime::get_DayOfWeek() const
{
    return static_cast<DayOfWeek>((get_Ticks() / kTicksPerDay + 1) % 7); // 0001-01-01 was a Monday
}

int32_t DateTime::get_Hour() const
{
    return static_cast<int32_t>(get_Ticks() / TimeSpan::kTicksPerHour % 24);
}

int32_t DateTime::get_Minute() const
{
    return static_cast<int32_t>(get_Ticks() / TimeSpan::kTicksPerMinute % 60);
}

int32_t DateTime::get_Second() const
{
    return static_cast<int32_t>(get_Ticks() / TimeSpan::kTicksPerSecond % 60);
}

int32_t DateTime::get_Millisecond() const
{
    return static_cast<int32_t>(get_Ticks() / kTicksPerMillisecond % 1000);
}

DateTime DateTime::get_Date() const
{
    return WithTicks(get_Ticks() - get_Ticks() % kTicksPerDay, get_Kind());
}

TimeSpan DateTime::get_TimeOfDay() const
{
    return {get_Ticks() % kTicksPerDay};
}

DateTime DateTime::AddTicks(int64_t ticks) const
{
    int64_t current = get_Ticks();
    // Written as subtractions from the limits, because current + ticks could overflow before it
    // was tested.
    if (ticks > kMaxTicks - current || ticks < -current)
        OutOfRange("value");
    return WithTicks(current + ticks, get_Kind());
}

DateTime DateTime::AddMilliseconds(double value) const
{
    return AddTicks(Milliseconds(value, 1.0, true) * kTicksPerMillisecond);
}

// The amount is rounded to whole milliseconds before it is added, so AddSeconds(0.0004) changes
// nothing.
DateTime DateTime::AddSeconds(double value) const
{
    return AddTicks(Milliseconds(value, 1000.0, true) * kTicksPerMillisecond);
}

DateTime DateTime::AddMinutes(double value) const
{
    return AddTicks(Milliseconds(value, 60000.0, true) * kTicksPerMillisecond);
}

DateTime DateTime::AddHours(double value) const
{
    return AddTicks(Milliseconds(value, 3600000.0, true) * kTicksPerMillisecond);
}

DateTime DateTime::AddDays(double value) const
{
    return AddTicks(Milliseconds(value, 86400000.0, true) * kTicksPerMillisecond);
}

DateTime DateTime::AddMonths(int32_t months) const
{
    // 120000 months are 10000 years, enough to span the whole calendar from either end.
    if (months < -120000 || months > 120000)
        OutOfRange("months");
    Date date = DateFromTicks(get_Ticks());
    // Zero-based month counted from January of the starting year; it can be negative or above 11.
    int64_t index = static_cast<int64_t>(date.m_Month) - 1 + months;
    // C++ division truncates toward zero, so negative indexes are shifted to round down. January
    // 2024 minus one month has index -1: (-1 - 11) / 12 is -1, giving 2023, and 12 + 0 gives
    // December.
    int64_t year = date.m_Year + (index >= 0 ? index / 12 : (index - 11) / 12);
    int32_t month = static_cast<int32_t>(index >= 0 ? index % 12 + 1 : 12 + (index + 1) % 12);
    if (year < 1 || year > 9999)
        OutOfRange("months");
    // A day the target month lacks becomes its last day: 2024-03-31 minus one month is 2024-02-29.
    int32_t day = std::min(date.m_Day, DaysInMonth(static_cast<int32_t>(year), month));
    return WithTicks(DaysFromDate(static_cast<int32_t>(year), month, day) * kTicksPerDay + get_Ticks() % kTicksPerDay,
                     get_Kind());
}

DateTime DateTime::AddYears(int32_t years) const
{
    if (years < -10000 || years > 10000)
        OutOfRange("years");
    // The limit above keeps the product within what AddMonths accepts. February 29 moves to
    // February 28 in a common year.
    return AddMonths(years * 12);
}

// An unspecified kind is taken as local time.
DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    int64_t local = get_Ticks();
    // The inner lookup treats local ticks as UTC and may fall on the wrong side of a clock change;
    // the outer one corrects it. If +2 hours becomes +1 at 01:00 UTC, local 01:30 first gives
    // 00:30 UTC, where the offset is +2, so the result is 23:30 the day before.
    int64_t utc = local - LocalOffset(local - LocalOffset(local));
    // Near either end of the calendar the offset can push the value out of range, so it is held at
    // the limit instead of raising.
    return WithTicks(std::clamp<int64_t>(utc, 0, kMaxTicks), DateTimeKind::Utc);
}

// An unspecified kind is taken as UTC here, the opposite of ToUniversalTime.
DateTime DateTime::ToLocalTime() const
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    int64_t utc = get_Ticks();
    return WithTicks(std::clamp<int64_t>(utc + LocalOffset(utc), 0, kMaxTicks), DateTimeKind::Local);
}

// Changes the label only; the ticks stay the same and no offset is applied.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind)
{
    return WithTicks(value.get_Ticks(), kind);
}

// Local values are stored as UTC ticks with the top bit set, so that reading them under another
// offset keeps the instant. Other kinds store their word unchanged.
int64_t DateTime::ToBinary() const
{
    if (get_Kind() != DateTimeKind::Local)
        return static_cast<int64_t>(m_Data);
    return static_cast<int64_t>(static_cast<uint64_t>(ToUniversalTime().get_Ticks()) | (uint64_t{2} << 62));
}

DateTime DateTime::FromBinary(int64_t data)
{
    auto bits = static_cast<uint64_t>(data);
    int64_t ticks = static_cast<int64_t>(bits & kTickMask);
    uint64_t kind = bits >> 62;
    // The mask has removed the top bits, so ticks can't be negative and only the upper limit needs
    // a test.
    if (ticks > kMaxTicks)
        zelkor::Raise<ArgumentException>("The binary date is out of range");
    // With the top bit set the ticks are UTC, and they are converted with the offset in force
    // where they are read.
    if (kind >= 2)
        return WithTicks(ticks, DateTimeKind::Utc).ToLocalTime();
    return WithTicks(ticks, static_cast<DateTimeKind>(kind));
}

// Leaves out the kind, so values that Compare finds equal also have equal hashes.
int32_t DateTime::GetHashCode() const
{
    int64_t ticks = get_Ticks();
    return static_cast<int32_t>(ticks) ^ static_cast<int32_t>(ticks >> 32);
}

String* DateTime::ToString() const
{
    return ToString(nullptr);
}

String* DateTime::ToString(String* format) const
{
    // A null or empty format means G. The null test must come before Length is called.
    std::string pattern = format && format->Length() ? format->ToUtf8() : "G";
    return String::New(std::string_view(FormatDate(*this, pattern)));
}

} // namespace System
