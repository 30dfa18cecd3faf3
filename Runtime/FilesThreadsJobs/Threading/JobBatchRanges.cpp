/*
 * Cuts count items into ranges that fill batches of state.capacity, topping up the current batch
 * before opening another, and records the owner of each range at the same index.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobBatchRanges.h"

#include <algorithm>

void AllocateJobBatchRanges(JobBatchRangeSpan& result, JobBatchState& state, int count,
                            dynamic_array<JobBatchRange>& ranges, dynamic_array<int>& owners)
{
    result.firstRange = int(ranges.size());
    result.rangeCount = 0;
    int placed = 0;
    while (placed < count)
    {
        if (state.currentBatch < 0 || state.usedInBatch == state.capacity)
        {
            state.batches.push_back(JobBatchRangeSpan{int(ranges.size()), 0});
            state.currentBatch = int(state.batches.size()) - 1;
            state.usedInBatch = 0;
        }
        // With capacity 64, 50 used and count 100, the ranges are {0, 14}, {14, 64} and {78, 22}.
        // The capacity must be above 0, or take stays 0 and the loop never ends.
        const int take = std::min(state.capacity - state.usedInBatch, count - placed);
        ranges.push_back(JobBatchRange{placed, take});
        owners.push_back(state.owner);
        state.batches[uint32_t(state.currentBatch)].rangeCount += 1;
        state.usedInBatch += take;
        placed += take;
        ++result.rangeCount;
    }
    state.owner += 1;
}
