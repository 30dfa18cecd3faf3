/*
 * Gives the processor count, preferring a positive override to the cached system answer.
 */
#include "Runtime/Platform/Platform.h"

#include <atomic>
#include <unistd.h>

namespace
{
// -1 means not queried yet. Threads racing on the first call may each query and store, which needs
// no lock as each store is complete in itself.
std::atomic<int> s_ProcessorCount{-1};
std::atomic<int> s_Override{0};
} // namespace

int GetProcessorCount()
{
    const int forced = s_Override.load(std::memory_order_relaxed);
    if (forced > 0)
        return forced;
    int count = s_ProcessorCount.load(std::memory_order_relaxed);
    if (count < 0)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        // A failed query still leaves a machine with the calling processor.
        count = online < 1 ? 1 : int(online);
        s_ProcessorCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

void SetProcessorCountOverride(int count)
{
    s_Override.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
