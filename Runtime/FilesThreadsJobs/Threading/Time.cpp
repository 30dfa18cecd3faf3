#include "Runtime/FilesThreadsJobs/Threading/Time.h"

#include <atomic>
#include <time.h>

namespace
{
// The monotonic clock counts nanoseconds, so one tick is one nanosecond.
constexpr uint64_t kTimebaseNumerator = 1;
constexpr uint64_t kTimebaseDenominator = 1;
constexpr double kSecondsPerTick = double(kTimebaseNumerator) * 1e-9 / double(kTimebaseDenominator);

std::atomic<uint64_t> s_StartTick{0};
std::atomic<TimeSinceStartupSource> s_Source{nullptr};
} // namespace

void SetTimeSinceStartupSource(TimeSinceStartupSource source)
{
    s_Source.store(source, std::memory_order_release);
}

uint64_t GetCurrentTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

double GetTimeSinceStartup()
{
    if (TimeSinceStartupSource source = s_Source.load(std::memory_order_acquire))
        return source();
    const uint64_t now = GetCurrentTicks();
    uint64_t start = s_StartTick.load(std::memory_order_acquire);
    if (start == 0)
    {
        // Concurrent first calls agree on one start tick.
        uint64_t expected = 0;
        start = s_StartTick.compare_exchange_strong(expected, now, std::memory_order_acq_rel) ? now : expected;
    }
    return double(int64_t(now - start)) * kSecondsPerTick;
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    return ticks * kTimebaseNumerator / kTimebaseDenominator;
}
