#pragma once
// Packs the items of many owners into batches of a fixed number of items, so
// that one job can work through one batch: each owner's items become ranges,
// a range never crosses a batch, and each range remembers its owner.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

struct JobBatchRange
{
    int startIndex;
    int count;
};

// A run of ranges: of one owner (the result) or of one batch (the table).
struct JobBatchRangeSpan
{
    int firstRange;
    int rangeCount;
};

struct JobBatchState
{
    explicit JobBatchState(int batchCapacity)
        : currentBatch(-1), usedInBatch(0), owner(0), capacity(batchCapacity < 1 ? 1 : batchCapacity)
    {
    }

    // -1 until the first batch opens.
    int currentBatch;
    int usedInBatch;
    // Counts the calls; recorded with every range.
    int owner;
    dynamic_array<JobBatchRangeSpan> batches;
    int capacity;
};

// Appends ranges covering count items (each item's index relative to this
// owner) to ranges, and their owner to owners.
void AllocateJobBatchRanges(JobBatchRangeSpan& result, JobBatchState& state, int count,
                            dynamic_array<JobBatchRange>& ranges, dynamic_array<int>& owners);
