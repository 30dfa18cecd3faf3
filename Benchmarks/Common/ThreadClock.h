#pragma once
// The calling thread's own processor time (page faults included): on a
// shared machine the time a thread waits for a processor is no cost of its
// work.
#include <chrono>
#include <cstdint>
#include <ctime>

struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

inline double ThreadCpuSeconds()
{
    return std::chrono::duration<double>(ThreadClock::now().time_since_epoch()).count();
}
