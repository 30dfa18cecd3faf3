#pragma once
// The render loops' sort of their entries: an introspective quicksort
// (median-of-three pivot) whose larger parts of at least 32 elements go to
// other jobs while floor(log2(n)) - 5 extra slots (at most 4) last; the
// depth budget starts at n and shrinks to three quarters per level, ranges
// past it are heap-sorted, ranges of 31 or fewer insertion-sorted. Waits
// for itself when destroyed, so no job outlives the data.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

template <class T, class Less> class ForkedSort
{
public:
    static constexpr int kMaxExtraJobs = 4;
    static constexpr int kInsertionSortLimit = 31;
    static constexpr int kMinSpawnedRange = 32;
    // Shorter ranges sort on the calling thread: no slot could be claimed.
    static constexpr int kInlineSortBelow = 64;

    explicit ForkedSort(Less less) : m_Less(std::move(less)) {}
    ~ForkedSort() { Wait(); }
    ForkedSort(const ForkedSort&) = delete;
    ForkedSort& operator=(const ForkedSort&) = delete;

    static int ExtraJobBudget(int count)
    {
        int log2 = 0;
        while (count > 1)
        {
            count >>= 1;
            ++log2;
        }
        return std::clamp(log2 - 5, 0, kMaxExtraJobs);
    }

    // On the job system when one exists, else at once.
    void Start(T* data, int count)
    {
        Wait();
        m_Data = data;
        m_UseJobs = JobQueueExists();
        m_JobBudget = m_UseJobs ? ExtraJobBudget(count) : 0;
        m_JobsClaimed.store(0, std::memory_order_relaxed);
        m_Root.sort = this;
        m_Root.first = 0;
        m_Root.last = count;
        m_Root.depthBudget = count;
        if (count < 2)
            return;
        if (!m_UseJobs || count < kInlineSortBelow)
        {
            RunRange(m_Root);
            return;
        }
        ScheduleJob(m_Root.fence, &RangeJob, &m_Root);
    }
    // The same with another order (the forward loop's differs per run).
    void Start(T* data, int count, Less less)
    {
        Wait();
        m_Less = std::move(less);
        Start(data, count);
    }
    void Wait() { SyncFence(m_Root.fence); }
    // Extra jobs the last sort started.
    int GetExtraJobsStarted() const { return std::min(m_JobsClaimed.load(std::memory_order_relaxed), m_JobBudget); }

private:
    struct Range
    {
        ForkedSort* sort;
        int first;
        int last;
        int depthBudget;
        JobFence fence;
    };
    struct Children
    {
        int slots[kMaxExtraJobs];
        int count = 0;
    };

    static void RangeJob(void* data, unsigned)
    {
        Range& range = *static_cast<Range*>(data);
        range.sort->RunRange(range);
    }

    void RunRange(Range& range)
    {
        Children children;
        SortRange(range.first, range.last, range.depthBudget, children);
        // The range's job ends after the jobs it started.
        for (int i = 0; i < children.count; ++i)
            SyncFence(m_Extra[children.slots[i]].fence);
    }

    void SortRange(int first, int last, int depthBudget, Children& children)
    {
        T* e = m_Data;
        while (last - first > kInsertionSortLimit)
        {
            if (depthBudget <= 0)
            {
                std::make_heap(e + first, e + last, m_Less);
                std::sort_heap(e + first, e + last, m_Less);
                return;
            }
            depthBudget = int(int64_t(depthBudget) * 3 / 4);
            const int mid = first + (last - 1 - first) / 2;
            if (m_Less(e[mid], e[first]))
                std::swap(e[mid], e[first]);
            if (m_Less(e[last - 1], e[first]))
                std::swap(e[last - 1], e[first]);
            if (m_Less(e[last - 1], e[mid]))
                std::swap(e[last - 1], e[mid]);
            const T pivot = e[mid];
            int i = first - 1;
            int j = last;
            for (;;)
            {
                do
                    ++i;
                while (m_Less(e[i], pivot));
                do
                    --j;
                while (m_Less(pivot, e[j]));
                if (i >= j)
                    break;
                std::swap(e[i], e[j]);
            }
            const int split = j + 1;
            int bigFirst = first, bigLast = split, smallFirst = split, smallLast = last;
            if (split - first < last - split)
            {
                std::swap(bigFirst, smallFirst);
                std::swap(bigLast, smallLast);
            }
            if (m_UseJobs && bigLast - bigFirst >= kMinSpawnedRange && children.count < kMaxExtraJobs)
            {
                // relaxed: the claim only hands out distinct slots; the
                // slot's data reaches the job through the scheduling.
                const int slot = m_JobsClaimed.fetch_add(1, std::memory_order_relaxed);
                if (slot < m_JobBudget)
                {
                    Range& extra = m_Extra[slot];
                    extra.sort = this;
                    extra.first = bigFirst;
                    extra.last = bigLast;
                    extra.depthBudget = depthBudget;
                    ScheduleJob(extra.fence, &RangeJob, &extra);
                    children.slots[children.count++] = slot;
                    first = smallFirst;
                    last = smallLast;
                    continue;
                }
            }
            SortRange(smallFirst, smallLast, depthBudget, children);
            first = bigFirst;
            last = bigLast;
        }
        for (int k = first + 1; k < last; ++k)
        {
            const T value = e[k];
            int m = k;
            for (; m > first && m_Less(value, e[m - 1]); --m)
                e[m] = e[m - 1];
            e[m] = value;
        }
    }

    Less m_Less;
    T* m_Data = nullptr;
    bool m_UseJobs = false;
    int m_JobBudget = 0;
    std::atomic<int> m_JobsClaimed{0};
    Range m_Root{};
    Range m_Extra[kMaxExtraJobs]{};
};
