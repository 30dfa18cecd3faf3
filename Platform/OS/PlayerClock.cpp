/*
 * Derives the date from the run loop's virtual time plus an origin, the Unix ticks at virtual time
 * zero. The origin is fixed by OSClockSetStart or by the first read, and later reads only add the
 * elapsed virtual ticks. A mutex guards the origin and its started flag, while the pinned local
 * offset is a separate atomic. The instant parser also serves the environment's replacement for
 * the wall clock.
 */
#include "Platform/OS/PlayerClock.h"

#include "Platform/OS/RunLoop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace
{
struct ClockState
{
    std::mutex mutex;
    bool started = false;
    // Unix ticks at virtual time zero.
    int64_t originTicks = 0;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

// Means not pinned; far outside the -720 to 840 that the setter stores, so no pinned value can
// equal it.
constexpr int kNoOffset = 1 << 30;
std::atomic<int> g_OffsetMinutes{kNoOffset};

int64_t VirtualTicks()
{
    // Rounded, not truncated, so a time a hair below a whole tick does not lose one; 1.5 seconds
    // gives 15000000.
    return std::llround(RunLoop::GetVirtualTime() * double(kOSClockTicksPerSecond));
}

int64_t HostWallClockTicks()
{
    int64_t seconds = 0;
    // Unset, empty or unreadable text falls through to the real clock.
    if (const char* stand = std::getenv("ORVEX_HOST_TIME"); stand && *stand && OSClockParseInstant(stand, seconds))
        return seconds * kOSClockTicksPerSecond;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * kOSClockTicksPerSecond + now.tv_nsec / 100;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date.
int64_t DaysSinceEpoch(int year, int month, int day)
{
    int64_t days = 0;
    for (int y = 1970; y < year; ++y)
        days += IsLeap(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    // The day counts from 1, hence the minus one: 1 March 1970 is 31 + 28 + 1 - 1 = 59.
    return days + day - 1;
}

// `count` digits at `at`, or -1.
int Digits(const std::string& text, size_t at, size_t count)
{
    // Checked first so the loop never reads past the end of the text.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
} // namespace

bool OSClockParseInstant(const std::string& text, int64_t& unixSeconds)
{
    // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    // A failed Digits gives -1, which these ranges refuse too. The day's upper bound comes last
    // because DaysInMonth indexes its table by month, which must be 1 to 12 by then.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || day > DaysInMonth(year, month))
        return false;
    int64_t offset = 0;
    if (text.size() == 20 && text[19] == 'Z')
        offset = 0;
    else if (text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':')
    {
        const int hours = Digits(text, 20, 2), minutes = Digits(text, 23, 2);
        if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
            return false;
        offset = (text[19] == '-' ? -1 : 1) * (int64_t(hours) * 3600 + minutes * 60);
    }
    else
        return false;
    // Local time minus its offset is UTC: 10:00:00+01:00 takes off 3600 seconds and gives
    // 09:00:00Z.
    unixSeconds = DaysSinceEpoch(year, month, day) * 86400 + int64_t(hour) * 3600 + minute * 60 + second - offset;
    return true;
}

void OSClockSetStart(int64_t unixSeconds)
{
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Taking off the virtual time already elapsed makes the clock read the given instant now.
    // Pinning 1000 s at virtual time 2.5 puts the origin at 997.5 s, so virtual time 3 reads
    // 1000.5 s.
    state.originTicks = unixSeconds * kOSClockTicksPerSecond - VirtualTicks();
    state.started = true;
}

void OSClockReset()
{
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.started = false;
    // Leaves a pinned local offset behind no more than a pinned start; it touches only the atomic,
    // so holding the mutex is harmless.
    OSClockUnpinLocalOffset();
}

int64_t OSClockUnixTicks()
{
    ClockState& state = State();
    const int64_t elapsed = VirtualTicks();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.started)
    {
        // The wall clock now stands for the virtual time now.
        state.originTicks = HostWallClockTicks() - elapsed;
        state.started = true;
    }
    // Uses the same elapsed value as the origin above, so the first read returns exactly the wall
    // clock's ticks.
    return state.originTicks + elapsed;
}

double OSClockUnixSeconds()
{
    return double(OSClockUnixTicks()) / double(kOSClockTicksPerSecond);
}

int64_t OSClockLocalOffsetSeconds(int64_t unixSeconds)
{
    const int pinned = g_OffsetMinutes.load(std::memory_order_relaxed);
    if (pinned != kNoOffset)
        return int64_t(pinned) * 60;
    // The zone's offset is looked up for the instant asked about, so it can differ between summer
    // and winter dates.
    const time_t seconds = time_t(unixSeconds);
    tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return int64_t(local.tm_gmtoff);
}

void OSClockSetLocalOffsetMinutes(int minutes)
{
    // Out-of-range values are clamped, not refused: 900 becomes 840.
    g_OffsetMinutes.store(minutes < -720 ? -720 : (minutes > 840 ? 840 : minutes), std::memory_order_relaxed);
}

void OSClockUnpinLocalOffset()
{
    g_OffsetMinutes.store(kNoOffset, std::memory_order_relaxed);
}
