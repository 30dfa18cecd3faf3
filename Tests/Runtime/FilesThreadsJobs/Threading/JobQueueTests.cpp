/*
 * Tests a job queue and what it is built on: the splitting of items into ranges, and the lock-free
 * stack and queue whose records are linked by number. Jobs are scheduled into fences and run by
 * workers or by a thread that waits on a fence; with no workers the waits do the work, which makes
 * the order of events predictable. Jobs note what they did in probes, often on the test's own
 * stack, so the fence has to be done before its probe goes away. The stress tests count runs and
 * order violations and then have the queue walk its own records for damage.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobBatchRanges.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Threading/LockFreeRecords.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

namespace
{
// Each test starts its own queue with a fixed number of workers.
class JobQueueTest : public ::testing::Test
{
protected:
    // One processor is left to the main thread, so the override is one more than the workers
    // wanted. It has to be set first, because the queue settles its number of workers when it is
    // created.
    void StartQueue(int workers)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
};

// What the jobs of a test did, in the order they did it.
struct Journal
{
    void Add(int value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(value);
    }
    std::vector<int> Entries()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<int> entries;
};

struct Step
{
    Journal* journal;
    int value;
    std::atomic<bool> ranOnMainThread{false};
};

void RecordStep(void* data, unsigned)
{
    Step* step = static_cast<Step*>(data);
    // Noted before the entry is added: whoever sees the entry in the journal can then rely on the
    // flag.
    step->ranOnMainThread = CurrentThreadIsMainThread();
    step->journal->Add(step->value);
}

struct ForEachProbe
{
    // Atomics can be neither copied nor moved, so the vector gets its final size here and cannot
    // grow later.
    explicit ForEachProbe(int count) : runs(size_t(count)) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> onMainThread{0};
    std::atomic<int> combines{0};
    std::atomic<bool> allRunAtCombine{false};
};

void CountRun(void* data, unsigned index)
{
    ForEachProbe* probe = static_cast<ForEachProbe*>(data);
    // Counts instead of setting a flag, so that a second run of the same index shows as 2.
    probe->runs[index].fetch_add(1);
    if (CurrentThreadIsMainThread())
        probe->onMainThread.fetch_add(1);
}

// Wants exactly 1 in each counter: a combine that comes too early finds a 0, a job run twice
// leaves a 2. The combine count is raised last, so whoever sees it at 1 can rely on
// allRunAtCombine.
void CountCombine(void* data)
{
    ForEachProbe* probe = static_cast<ForEachProbe*>(data);
    bool all = true;
    for (const std::atomic<int>& run : probe->runs)
        all = all && run.load() == 1;
    probe->allRunAtCombine = all;
    probe->combines.fetch_add(1);
}

// A sum alone can hide a fault, as one job lost and another run twice still add up;
// allRunAtCombine looks at each index.
int TotalRuns(const ForEachProbe& probe)
{
    int total = 0;
    for (const std::atomic<int>& run : probe.runs)
        total += run.load();
    return total;
}

// Unlike SyncFence it runs no jobs while it waits, so the work is left to the workers. With no
// workers it would not return.
void SpinUntilDone(const JobFence& fence)
{
    while (!IsFenceDone(fence))
        sched_yield();
}
} // namespace

TEST_F(JobQueueTest, WorkerCountIsOneFewerThanTheProcessorsAtMost128)
{
    const struct
    {
        int processors;
        int workers;
    } cases[] = {{1, 0}, {2, 1}, {8, 7}, {200, 128}};
    for (const auto& c : cases)
    {
        SetProcessorCountOverride(c.processors);
        CreateJobQueue();
        ASSERT_TRUE(JobQueueExists());
        // 200 processors would give 199 workers; the queue stops at 128.
        EXPECT_EQ(GetJobQueue()->GetWorkerCount(), c.workers) << c.processors;
        DestroyJobQueue();
        EXPECT_FALSE(JobQueueExists());
    }
}

namespace
{
struct NameProbe
{
    char name[32] = {};
};

void RecordThreadName(void* data, unsigned)
{
    pthread_getname_np(pthread_self(), static_cast<NameProbe*>(data)->name, sizeof(NameProbe::name));
}
} // namespace

TEST_F(JobQueueTest, WorkersAreOrvexWorkerThreads)
{
    StartQueue(2);
    NameProbe probe;
    JobFence fence;
    ScheduleJob(fence, &RecordThreadName, &probe);
    // Nobody waits, so a worker runs it.
    SpinUntilDone(fence);
    EXPECT_STREQ(probe.name, "OrvexWorker");
    SyncFence(fence);
}

TEST_F(JobQueueTest, ComputeJobCountFollowsTheWorkers)
{
    // 1000 items at 256 a job round up to 4 jobs, and 40 at 16 to 3. 100000 at 16 would make 6250,
    // held to 16. Without workers the 1000 items stay in one job, and no items make no job.
    const struct
    {
        int workers;
        int items;
        int minimum;
        int jobs;
    } cases[] = {
        {0, 1000, 256, 1}, {2, 1000, 256, 4}, {7, 100000, 16, 16}, {7, 40, 16, 3}, {2, 0, 16, 0},
    };
    for (const auto& c : cases)
    {
        StartQueue(c.workers);
        EXPECT_EQ(ComputeJobCount(c.items, c.minimum), c.jobs) << c.workers << " " << c.items << " " << c.minimum;
        DestroyJobQueue();
    }
}

TEST(BlockRanges, SplitIntoEqualRangesWithTheRestLast)
{
    // The range size is items over jobs rounded up: 10 over 4 gives 3, three times over, and the
    // last range keeps the 1 left. 5 items for 8 jobs give five ranges of 1 and no empty ones; no
    // items give none, even for 0 jobs.
    const struct
    {
        int items;
        int jobs;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {10, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {10, 3, {{0, 4}, {4, 4}, {8, 2}}},
        {5, 8, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {7, 1, {{0, 7}}},
        {0, 4, {}},
        {0, 0, {}},
    };
    for (const auto& c : cases)
    {
        BlockRange ranges[kMaxBlockRanges];
        const int count = ConfigureBlockRanges(ranges, c.items, c.jobs);
        ASSERT_EQ(size_t(count), c.ranges.size()) << c.items << " into " << c.jobs;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(ranges[i].startIndex, c.ranges[size_t(i)].first);
            EXPECT_EQ(ranges[i].rangeSize, c.ranges[size_t(i)].second);
            EXPECT_EQ(ranges[i].rangesTotal, count);
        }
    }
}

TEST_F(JobQueueTest, NoItemsMakeNoRangesWithOrWithoutWorkers)
{
    for (int workers : {0, 3})
    {
        StartQueue(workers);
        BlockRange ranges[kMaxBlockRanges];
        EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 0, 16), 0) << workers;
        // 33 over 16 rounds up to 3, so the ranges hold 11 each, less than the minimum passed in;
        // without workers all items stay in one.
        EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 33, 16), workers == 0 ? 1 : 3) << workers;
        DestroyJobQueue();
    }
}

TEST_F(JobQueueTest, WithoutWorkersTheWaitRunsTheWholeGroup)
{
    StartQueue(0);
    ForEachProbe probe(8);
    JobFence fence;
    ScheduleJobForEach(fence, &CountRun, &probe, 8, &CountCombine);
    // Scheduling by itself ran nothing; with no workers the jobs lie there until some thread
    // waits.
    EXPECT_FALSE(IsFenceDone(fence));
    EXPECT_EQ(TotalRuns(probe), 0);
    SyncFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(TotalRuns(probe), 8);
    EXPECT_EQ(probe.onMainThread.load(), 8);
    EXPECT_EQ(probe.combines.load(), 1);
    EXPECT_TRUE(probe.allRunAtCombine.load());
    // Once more: syncing an empty fence returns at once.
    SyncFence(fence);
    EXPECT_EQ(TotalRuns(probe), 8);
}

TEST_F(JobQueueTest, SchedulingIntoAPendingFenceFirstWaitsForTheOldWork)
{
    StartQueue(0);
    Journal journal;
    Step first{&journal, 1};
    Step second{&journal, 2};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &first);
    ScheduleJob(fence, &RecordStep, &second);
    // Without workers, step 1 can only have run inside the second ScheduleJob call, before step 2
    // was put into the fence.
    EXPECT_EQ(journal.Entries(), std::vector<int>({1}));
    SyncFence(fence);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2}));
}

TEST_F(JobQueueTest, EmptyBatchesAndForEachesRunNothing)
{
    StartQueue(0);
    Journal journal;
    Step pending{&journal, 1};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &pending);

    // A batch of none leaves the fence, and its pending work, as it was.
    const JobFence before = fence;
    ScheduleJobBatch(fence, nullptr, 0);
    EXPECT_EQ(fence.m_Group, before.m_Group);
    EXPECT_EQ(fence.m_Version, before.m_Version);
    EXPECT_TRUE(journal.Entries().empty());

    // A for-each of none waits for the old work, runs nothing, not even its
    // combine function, and leaves the fence empty.
    ForEachProbe probe(1);
    ScheduleJobForEach(fence, &CountRun, &probe, 0, &CountCombine);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1}));
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(probe.combines.load(), 0);
    EXPECT_EQ(TotalRuns(probe), 0);
}

TEST_F(JobQueueTest, AFenceOfAReusedGroupReadsAsComplete)
{
    StartQueue(0);
    Journal journal;
    Step a{&journal, 1};
    Step b{&journal, 2};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &a);
    // Copied before the wait, because SyncFence empties the fence it is given.
    const JobFence old = fence;
    SyncFence(fence);

    ScheduleJob(fence, &RecordStep, &b);
    // The finished group's record serves the new work.
    ASSERT_EQ(fence.m_Group, old.m_Group);
    EXPECT_FALSE(IsFenceDone(fence));
    // Both fences name the same group and differ in version alone, which is what keeps the
    // finished work apart from the new.
    EXPECT_TRUE(IsFenceDone(old));
    JobFence copy = old;
    // Has to return without running step 2, which belongs to the record's new use; a wait that
    // looked at the group alone would run it.
    SyncFence(copy);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1}));
    SyncFence(fence);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2}));
}

TEST_F(JobQueueTest, DependenciesRunFirstOfEveryKind)
{
    for (int workers : {0, 3})
    {
        StartQueue(workers);
        Journal journal;
        Step a{&journal, 1};
        Step b{&journal, 2};
        Step c{&journal, 3};
        ForEachProbe probe(16);
        JobFence fenceA;
        JobFence fenceB;
        JobFence fenceC;
        JobFence fenceD;
        ScheduleJob(fenceA, &RecordStep, &a, kJobKindImmediate);
        ScheduleJobDepends(fenceB, &RecordStep, &b, fenceA);
        const JobBatchEntry batch[] = {{&RecordStep, &c}};
        ScheduleJobBatchDepends(fenceC, batch, 1, fenceB, kJobKindImmediate);
        ScheduleJobForEachDepends(fenceD, &CountRun, &probe, 16, fenceC, &CountCombine);
        // One wait on the end of the chain has to bring about all that leads up to it: a, then b,
        // then c, then the 16 jobs and their combine.
        SyncFence(fenceD);
        // Finishing the last means every one it depended on finished first.
        EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2, 3})) << workers;
        EXPECT_EQ(TotalRuns(probe), 16);
        EXPECT_EQ(probe.combines.load(), 1);
        EXPECT_TRUE(IsFenceDone(fenceA) && IsFenceDone(fenceB) && IsFenceDone(fenceC));
        SyncFence(fenceA);
        SyncFence(fenceB);
        SyncFence(fenceC);
        DestroyJobQueue();
    }
}

TEST_F(JobQueueTest, NoDefaultDependencyFlagLeavesTheGroupIndependent)
{
    StartQueue(0);
    Journal journal;
    Step a{&journal, 1};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &a, kJobKindQueued | kJobFlagNoDefaultDependency);
    SyncFence(fence);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1}));
}

TEST_F(JobQueueTest, ACombineHasRunBeforeItsFenceCompletes)
{
    StartQueue(3);
    for (int round = 0; round < 200; ++round)
    {
        // The probe lies on this round's stack and is gone at its end, so a job or combine that
        // ran late would write into the next round's probe.
        ForEachProbe probe(24);
        JobFence fence;
        ScheduleJobForEach(fence, &CountRun, &probe, 24, &CountCombine, round % 2 ? kJobKindImmediate : kJobKindQueued);
        // Spins rather than syncs, so that the main thread looks at the probe the moment the fence
        // reads as done and a fence that completed ahead of its combine would be noticed.
        SpinUntilDone(fence);
        ASSERT_EQ(probe.combines.load(), 1) << round;
        ASSERT_TRUE(probe.allRunAtCombine.load()) << round;
        ASSERT_EQ(TotalRuns(probe), 24) << round;
        SyncFence(fence);
    }
}

TEST_F(JobQueueTest, MainThreadJobsRunOnlyOnTheMainThreadOneGroupAFrame)
{
    StartQueue(2);
    Journal journal;
    Step first{&journal, 1};
    Step second{&journal, 2};
    JobFence fenceFirst;
    JobFence fenceSecond;
    ScheduleJob(fenceFirst, &RecordStep, &first, kJobKindMainThread);
    ScheduleJob(fenceSecond, &RecordStep, &second, kJobKindMainThread);

    // One call takes one group, the oldest, so the second fence is still open after it.
    EXPECT_TRUE(ExecuteMainThreadJobs());
    EXPECT_EQ(journal.Entries(), std::vector<int>({1}));
    EXPECT_TRUE(first.ranOnMainThread.load());
    EXPECT_TRUE(IsFenceDone(fenceFirst));
    EXPECT_FALSE(IsFenceDone(fenceSecond));

    // Another thread waiting on a main-thread fence waits for the main
    // thread to run it.
    struct Waiter
    {
        JobFence fence;
        std::atomic<bool> done{false};
    } waiter;
    waiter.fence = fenceSecond;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Waiter* w = static_cast<Waiter*>(data);
            SyncFence(w->fence);
            w->done = true;
            return nullptr;
        },
        &waiter);
    // Joining the thread here instead would hang: it waits for step 2, and step 2 waits for this
    // thread to run it.
    while (!waiter.done.load())
    {
        ExecuteMainThreadJobs();
        sched_yield();
    }
    thread.WaitForExit();
    EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2}));
    EXPECT_TRUE(second.ranOnMainThread.load());
    EXPECT_FALSE(ExecuteMainThreadJobs());
    SyncFence(fenceFirst);
    SyncFence(fenceSecond);
}

TEST_F(JobQueueTest, AMainThreadGroupOfSeveralJobsRunsThemAll)
{
    StartQueue(1);
    ForEachProbe probe(3);
    JobFence fence;
    ScheduleJobForEach(fence, &CountRun, &probe, 3, &CountCombine, kJobKindMainThread);
    // One group a call does not mean one job a call: all three jobs and the combine are over when
    // it returns.
    EXPECT_TRUE(ExecuteMainThreadJobs());
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(probe.onMainThread.load(), 3);
    EXPECT_EQ(probe.combines.load(), 1);
    SyncFence(fence);
}

TEST_F(JobQueueTest, AJobThatDependsOnAMainThreadJobWaitsForTheMainThread)
{
    for (int workers : {0, 2})
    {
        StartQueue(workers);
        Journal journal;
        Step onMain{&journal, 1};
        Step after{&journal, 2};
        JobFence mainFence;
        JobFence fence;
        ScheduleJob(mainFence, &RecordStep, &onMain, kJobKindMainThread);
        ScheduleJobDepends(fence, &RecordStep, &after, mainFence);
        if (workers != 0)
        {
            // Workers may not take the main-thread job, so this thread has to keep calling until
            // it has run.
            while (!IsFenceDone(mainFence))
                ExecuteMainThreadJobs();
        }
        // Without workers the wait runs the dependent job, which runs the
        // main-thread job from here.
        SyncFence(fence);
        EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2})) << workers;
        EXPECT_TRUE(onMain.ranOnMainThread.load()) << workers;
        SyncFence(mainFence);
        DestroyJobQueue();
    }
}

TEST_F(JobQueueTest, ShutdownRunsPendingMainThreadJobs)
{
    StartQueue(1);
    Journal journal;
    Step step{&journal, 7};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &step, kJobKindMainThread);
    // Nobody waited and no frame ran the job, so the shutdown is the last chance for it, and it
    // has to run on this thread.
    DestroyJobQueue();
    EXPECT_EQ(journal.Entries(), std::vector<int>({7}));
    EXPECT_TRUE(step.ranOnMainThread.load());
}

TEST_F(JobQueueTest, StoppingWhenIdleFinishesTheQueuedWorkFirst)
{
    StartQueue(3);
    ForEachProbe probe(200);
    JobFence fence;
    ScheduleJobForEach(fence, &CountRun, &probe, 200, &CountCombine);
    GetJobQueue()->Shutdown(2);
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(TotalRuns(probe), 200);
    EXPECT_EQ(probe.onMainThread.load(), 0);
    EXPECT_EQ(probe.combines.load(), 1);
    fence.ClearWithoutSync();
}

TEST_F(JobQueueTest, ExecuteOneJobQueueJobRunsQueuedWork)
{
    StartQueue(0);
    EXPECT_FALSE(ExecuteOneJobQueueJob());
    ForEachProbe probe(3);
    JobFence fence;
    ScheduleJobForEach(fence, &CountRun, &probe, 3, &CountCombine);
    int steps = 0;
    // With no workers nothing else takes jobs, so the number of steps is exact. The combine is no
    // step of its own: three jobs and a combine make 3.
    while (ExecuteOneJobQueueJob())
        ++steps;
    // The group from the queue (its first job), then the other two.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(TotalRuns(probe), 3);
    SyncFence(fence);
}

TEST_F(JobQueueTest, BatchDispatcherKicksAtItsLimitAndOnDestruction)
{
    for (int workers : {0, 2})
    {
        StartQueue(workers);
        Journal journal;
        Step steps[5] = {{&journal, 0}, {&journal, 1}, {&journal, 2}, {&journal, 3}, {&journal, 4}};
        JobFence fences[5];
        {
            // -2: kick every worker-count jobs (at least 1).
            JobBatchDispatcher dispatcher(0, -2);
            // Every job but the first depends on the one before it, so the journal has to show 0
            // to 4 however the dispatcher cuts them into batches.
            for (int i = 0; i < 5; ++i)
                dispatcher.ScheduleJob(fences[i], &RecordStep, &steps[i], i > 0 ? fences[i - 1] : JobFence());
            // A fence of a job not yet handed over can be synced: the waiter
            // runs it, and what it depends on.
            SyncFence(fences[4]);
            EXPECT_EQ(journal.Entries(), std::vector<int>({0, 1, 2, 3, 4})) << workers;
        }
        JobFence late;
        Step lateStep{&journal, 9};
        {
            JobBatchDispatcher dispatcher;
            // The fence is filled in now, but the job may be handed over as late as the
            // dispatcher's destructor, which is why the wait comes after the scope.
            dispatcher.ScheduleJob(late, &RecordStep, &lateStep);
        }
        SyncFence(late);
        EXPECT_EQ(journal.Entries().back(), 9);
        for (JobFence& fence : fences)
            SyncFence(fence);
        DestroyJobQueue();
    }
}

TEST_F(JobQueueTest, AFenceListCoversEveryForEachScheduledIntoIt)
{
    for (int workers : {0, 3})
    {
        StartQueue(workers);
        std::vector<ForEachProbe*> probes;
        for (int i = 0; i < 4; ++i)
            probes.push_back(new ForEachProbe(10 + i));
        JobFence fence;
        // Room for two: the fences that do not fit are waited for at once.
        BeginJobFenceList(fence, 2);
        for (ForEachProbe* probe : probes)
            ScheduleJobForEachIntoList(fence, &CountRun, probe, int(probe->runs.size()), JobFence(), &CountCombine);
        // Closes the list, so that a single wait covers all four groups, whether their fences
        // fitted into the list or not.
        EndJobFenceList(fence);
        SyncFence(fence);
        for (ForEachProbe* probe : probes)
        {
            EXPECT_EQ(TotalRuns(*probe), int(probe->runs.size())) << workers;
            EXPECT_EQ(probe->combines.load(), 1);
            delete probe;
        }
        DestroyJobQueue();
    }
}

TEST(JobBatchRanges, ItemsOfManyOwnersFillBatchesInOrder)
{
    // Batches hold 8 items. The 5 of the first owner leave room for 3, so the next 7 are split
    // into 3 and 4, and the 20 of the last into 4, 8 and 8.
    JobBatchState state(8);
    dynamic_array<JobBatchRange> ranges;
    dynamic_array<int> owners;
    JobBatchRangeSpan result{};

    AllocateJobBatchRanges(result, state, 5, ranges, owners);
    EXPECT_EQ(result.firstRange, 0);
    EXPECT_EQ(result.rangeCount, 1);
    AllocateJobBatchRanges(result, state, 7, ranges, owners);
    EXPECT_EQ(result.firstRange, 1);
    EXPECT_EQ(result.rangeCount, 2);
    // An owner without items gets no range but still uses up number 2, so the next one is owner 3.
    AllocateJobBatchRanges(result, state, 0, ranges, owners);
    EXPECT_EQ(result.rangeCount, 0);
    AllocateJobBatchRanges(result, state, 20, ranges, owners);
    EXPECT_EQ(result.firstRange, 3);
    EXPECT_EQ(result.rangeCount, 3);

    // Start and count within the owner's own items, which is why the start goes back to 0 for each
    // new owner.
    const std::vector<std::pair<int, int>> expectedRanges = {{0, 5}, {0, 3}, {3, 4}, {0, 4}, {4, 8}, {12, 8}};
    const std::vector<int> expectedOwners = {0, 1, 1, 3, 3, 3};
    ASSERT_EQ(ranges.size(), expectedRanges.size());
    for (uint32_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expectedRanges[i].first) << i;
        EXPECT_EQ(ranges[i].count, expectedRanges[i].second) << i;
        EXPECT_EQ(owners[i], expectedOwners[i]) << i;
    }
    // Batches: {5 + 3}, {4 + 4}, {8}, {8}.
    const std::vector<std::pair<int, int>> expectedBatches = {{0, 2}, {2, 2}, {4, 1}, {5, 1}};
    ASSERT_EQ(state.batches.size(), expectedBatches.size());
    for (uint32_t i = 0; i < state.batches.size(); ++i)
    {
        EXPECT_EQ(state.batches[i].firstRange, expectedBatches[i].first) << i;
        EXPECT_EQ(state.batches[i].rangeCount, expectedBatches[i].second) << i;
    }
    EXPECT_EQ(state.owner, 4);
}

namespace
{
// Stress: rounds of for-each -> single job -> for-each with combine, each
// depending on the one before, the first on the previous round's last; a
// batch on the side. Every job counts itself and checks what it depends on.
constexpr int kMaxItems = 24;

// The arrays have room for kMaxItems, but a round uses just the first "items" slots. Jobs hold
// pointers into the round, so it must neither move nor be reset until its fences are done.
struct Round
{
    std::atomic<int> first[kMaxItems];
    std::atomic<int> middle;
    std::atomic<int> last[kMaxItems];
    std::atomic<int> side[2];
    std::atomic<int> combines;
    int items;
    // Read by the first jobs of this round, which ties the life of the previous round's memory to
    // this round's firstFence.
    const Round* previous;
    JobFence firstFence;
    JobFence middleFence;
    JobFence lastFence;
    JobFence sideFence;
};

struct Totals
{
    std::atomic<long> jobs{0};
    std::atomic<long> violations{0};
};
Totals g_Totals;

void CheckAllOnce(const std::atomic<int>* slots, int count)
{
    for (int i = 0; i < count; ++i)
        if (slots[i].load() != 1)
            g_Totals.violations.fetch_add(1);
}

// The dependency is on the previous round's last group with its combine, so the combine count has
// to be 1 by now. The first round has no previous one.
void FirstJob(void* data, unsigned index)
{
    Round* round = static_cast<Round*>(data);
    if (round->previous != nullptr && round->previous->combines.load() != 1)
        g_Totals.violations.fetch_add(1);
    round->first[index].fetch_add(1);
    g_Totals.jobs.fetch_add(1);
}

void MiddleJob(void* data, unsigned)
{
    Round* round = static_cast<Round*>(data);
    CheckAllOnce(round->first, round->items);
    round->middle.fetch_add(1);
    g_Totals.jobs.fetch_add(1);
}

void LastJob(void* data, unsigned index)
{
    Round* round = static_cast<Round*>(data);
    if (round->middle.load() != 1)
        g_Totals.violations.fetch_add(1);
    round->last[index].fetch_add(1);
    g_Totals.jobs.fetch_add(1);
}

void LastCombine(void* data)
{
    Round* round = static_cast<Round*>(data);
    CheckAllOnce(round->last, round->items);
    round->combines.fetch_add(1);
}

void SideJob(void* data, unsigned)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    g_Totals.jobs.fetch_add(1);
}

struct Producer
{
    unsigned seed;
    long jobBudget;
    long scheduled = 0;
    long checkedRounds = 0;
    long badRounds = 0;
};

void CheckRound(Producer& producer, Round& round)
{
    // All four waits come before the counters are read. The side batch depends on nothing and
    // nothing depends on it, so the wait on lastFence says nothing about it.
    SyncFence(round.lastFence);
    SyncFence(round.sideFence);
    SyncFence(round.firstFence);
    SyncFence(round.middleFence);
    bool good = round.middle.load() == 1 && round.combines.load() == 1 && round.side[0].load() == 1 &&
                round.side[1].load() == 1;
    for (int i = 0; i < round.items; ++i)
        good = good && round.first[i].load() == 1 && round.last[i].load() == 1;
    producer.badRounds += good ? 0 : 1;
    ++producer.checkedRounds;
}

void* RunProducer(void* data)
{
    Producer& producer = *static_cast<Producer*>(data);
    std::mt19937 random(producer.seed);
    // Two rounds in flight: a round's memory is reused once it is checked.
    Round rounds[2];
    bool used[2] = {false, false};
    for (int r = 0; producer.scheduled < producer.jobBudget; ++r)
    {
        // Round 2 takes rounds[0] again with rounds[1] as its previous one, so the two swap roles
        // at each step.
        Round& round = rounds[r % 2];
        Round& previous = rounds[(r + 1) % 2];
        // The previous round's first jobs read this memory until they ran.
        SyncFence(previous.firstFence);
        if (used[r % 2])
            CheckRound(producer, round);
        used[r % 2] = true;

        round.items = 1 + int(random() % kMaxItems);
        for (int i = 0; i < kMaxItems; ++i)
        {
            round.first[i] = 0;
            round.last[i] = 0;
        }
        round.middle = 0;
        round.side[0] = 0;
        round.side[1] = 0;
        round.combines = 0;
        round.previous = r > 0 ? &previous : nullptr;
        const int kind = random() % 3 == 0 ? kJobKindImmediate : kJobKindQueued;

        // The previous lastFence goes in as a dependency and is not waited for here, so the new
        // round is scheduled while the old one may still be running.
        ScheduleJobForEachDepends(round.firstFence, &FirstJob, &round, round.items,
                                  r > 0 ? previous.lastFence : JobFence(), nullptr, kind);
        ScheduleJobDepends(round.middleFence, &MiddleJob, &round, round.firstFence, kind);
        ScheduleJobForEachDepends(round.lastFence, &LastJob, &round, round.items, round.middleFence, &LastCombine);
        const JobBatchEntry side[] = {{&SideJob, &round.side[0]}, {&SideJob, &round.side[1]}};
        ScheduleJobBatch(round.sideFence, side, 2, kind);
        // One first and one last job per item, the middle job and two side jobs: 10 items make 23.
        // The combine is left out, as LastCombine does not add to the job total either.
        producer.scheduled += 2 * round.items + 3;

        // Wait on something now and then, in varying order.
        switch (random() % 4)
        {
        case 0:
            SyncFence(round.middleFence);
            break;
        case 1:
            SyncFence(round.sideFence);
            break;
        // Two of the four values end here, so about half of the rounds go on without a wait.
        default:
            break;
        }
    }
    // The loop checks a round when its memory comes up again, so the last two are still unchecked
    // here. Their jobs also point into this stack frame, so they have to be finished before the
    // return.
    for (int i = 0; i < 2; ++i)
        if (used[i])
            CheckRound(producer, rounds[i]);
    return nullptr;
}

void RunStress(int producers, long jobs)
{
    g_Totals.jobs = 0;
    g_Totals.violations = 0;
    std::vector<Producer> work(size_t(producers), Producer{0, 0});
    // The static_cast matters: threads(size_t(producers)) would be read as the declaration of a
    // function.
    std::vector<Thread> threads(static_cast<size_t>(producers));
    for (int p = 0; p < producers; ++p)
    {
        work[size_t(p)].seed = 1234u + unsigned(p);
        work[size_t(p)].jobBudget = jobs / producers;
        threads[size_t(p)].Run(&RunProducer, &work[size_t(p)]);
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    long scheduled = 0;
    for (const Producer& producer : work)
    {
        scheduled += producer.scheduled;
        EXPECT_EQ(producer.badRounds, 0);
        EXPECT_GT(producer.checkedRounds, 0);
    }
    EXPECT_EQ(g_Totals.violations.load(), 0);
    // Nothing lost, nothing run twice.
    EXPECT_EQ(g_Totals.jobs.load(), scheduled);
    // A producer stops once it has reached its share, and the division may cut a fraction of a job
    // off each share: 10 jobs for 4 producers make 2 each, and 8 is still within 10 - 4.
    EXPECT_GE(scheduled, jobs - producers);
    EXPECT_EQ(GetJobQueue()->CheckInvariants(), 0);
}
} // namespace

TEST_F(JobQueueTest, StressOfDependentJobsLosesAndDoublesNothing)
{
    StartQueue(4);
    RunStress(4, 100000);
}

TEST_F(JobQueueTest, StressWithoutWorkersRunsEverythingInTheWaits)
{
    // The main thread is stuck joining the producer, so the producer's own waits have to run the
    // 20000 jobs.
    StartQueue(0);
    RunStress(1, 20000);
}

namespace
{
struct StackRecord
{
    // The number of the next record in the pool; 0 stands for none, so records count from 1.
    std::atomic<uint32_t> next{0};
    std::atomic<int> holder{0};
};

struct QueueRecord
{
    std::atomic<uint32_t> next{0};
    std::atomic<uintptr_t> payload{0};
};
} // namespace

TEST(LockFreeRecords, StackKeepsEveryRecordExactlyOnceUnderContention)
{
    RecordPool<StackRecord> pool(kMemThread);
    LockFreeStack<StackRecord> stack(pool);
    // Four threads with two records each can hold all 8, so the stack can run empty and a pop may
    // return 0.
    constexpr int kRecords = 8;
    for (int i = 0; i < kRecords; ++i)
        stack.Push(pool.Allocate());

    std::atomic<long> doubleHolds{0};
    struct Context
    {
        RecordPool<StackRecord>* pool;
        LockFreeStack<StackRecord>* stack;
        std::atomic<long>* doubleHolds;
    } context{&pool, &stack, &doubleHolds};
    // A lambda without captures converts to the plain function pointer that Run takes, so what it
    // needs comes in through Context.
    auto worker = [](void* data) -> void*
    {
        Context& c = *static_cast<Context*>(data);
        for (int i = 0; i < 50000; ++i)
        {
            // Two at a time, given back in the other order: the stack's head
            // keeps changing back to records other threads saw before.
            const uint32_t held[2] = {c.stack->Pop(), c.stack->Pop()};
            for (uint32_t record : held)
            {
                // Two threads holding one record at once would be the ABA fault.
                if (record != 0 && (*c.pool)[record].holder.fetch_add(1) != 0)
                    c.doubleHolds->fetch_add(1);
            }
            // The holds are given up before the first push. In the other order another thread
            // could pop a record while its count is still 1 and report a fault that is none.
            for (uint32_t record : held)
                if (record != 0)
                    (*c.pool)[record].holder.fetch_sub(1);
            for (uint32_t record : held)
                if (record != 0)
                    c.stack->Push(record);
        }
        return nullptr;
    };
    Thread threads[4];
    for (Thread& thread : threads)
        thread.Run(worker, &context);
    for (Thread& thread : threads)
        thread.WaitForExit();

    EXPECT_EQ(doubleHolds.load(), 0);
    std::vector<int> seen(kRecords + 1, 0);
    // Bounded: a damaged list may have a cycle.
    uint32_t record = stack.PopAll();
    for (int steps = 0; record != 0 && steps <= kRecords; ++steps, record = pool[record].next.load())
        ++seen[record];
    // A walk cut off by the step limit stops at some record other than 0, so a cycle fails here.
    EXPECT_EQ(record, 0u);
    for (int i = 1; i <= kRecords; ++i)
        EXPECT_EQ(seen[size_t(i)], 1) << i;
    EXPECT_TRUE(stack.IsEmpty());
}

namespace
{
struct TaggedRecord
{
    std::atomic<uint32_t> next{0};
    std::atomic<int> tag{0};
    std::atomic<int> holder{0};
};

// Compares with the first record of the run, so a run is made of neighbours with equal tags.
bool SameTag(const TaggedRecord& first, const TaggedRecord& record)
{
    return record.tag.load() == first.tag.load();
}
} // namespace

TEST(LockFreeRecords, RunsComeOffTheStackWholeUpToTheLimitAndTheFirstRefusedRecord)
{
    RecordPool<TaggedRecord> pool(kMemThread);
    LockFreeStack<TaggedRecord> stack(pool);
    // Top of the stack last: tags 2 2 1 1 1 (top).
    std::vector<uint32_t> records;
    for (int tag : {2, 2, 1, 1, 1})
    {
        records.push_back(pool.Allocate());
        pool[records.back()].tag = tag;
        stack.Push(records.back());
    }
    struct Case
    {
        uint32_t limit;
        uint32_t first;
        uint32_t last;
        uint32_t taken;
    };
    // Limit 2 of three 1s; the last 1 alone (the 2s refused); both 2s with
    // room to spare; nothing from the empty stack.
    const Case cases[] = {
        {2, records[4], records[3], 2}, {8, records[2], records[2], 1}, {8, records[1], records[0], 2}, {8, 0, 0, 0}};
    // The cases share one stack, and each starts from what the one before has left.
    for (const Case& c : cases)
    {
        uint32_t last = 0;
        uint32_t taken = 0;
        EXPECT_EQ(stack.PopUpTo(c.limit, last, taken, &SameTag), c.first) << c.limit;
        if (c.first == 0)
            continue;
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(taken, c.taken);
        if (taken == 2)
        {
            EXPECT_EQ(pool[c.first].next.load(), c.last);
        }
    }
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(LockFreeRecords, RunsTakenAndPushedBackUnderContentionKeepEveryRecordOnce)
{
    RecordPool<TaggedRecord> pool(kMemThread);
    LockFreeStack<TaggedRecord> stack(pool);
    // Four threads may take up to four records each, 16 in all, so 12 can run out.
    constexpr int kRecords = 12;
    for (int i = 0; i < kRecords; ++i)
    {
        const uint32_t record = pool.Allocate();
        pool[record].tag = i % 3;
        stack.Push(record);
    }
    std::atomic<long> doubleHolds{0};
    std::atomic<long> refusedTaken{0};
    struct Context
    {
        RecordPool<TaggedRecord>* pool;
        LockFreeStack<TaggedRecord>* stack;
        std::atomic<long>* doubleHolds;
        std::atomic<long>* refusedTaken;
        int seed;
    };
    Context contexts[4];
    for (int i = 0; i < 4; ++i)
        contexts[i] = Context{&pool, &stack, &doubleHolds, &refusedTaken, i};
    auto worker = [](void* data) -> void*
    {
        Context& c = *static_cast<Context*>(data);
        std::mt19937 random(unsigned(c.seed));
        for (int i = 0; i < 30000; ++i)
        {
            // Tags change while records are held, so a walk over a stale
            // stack reads records that are being changed.
            const int wanted = int(random() % 3);
            auto accept = [wanted](const TaggedRecord&, const TaggedRecord& record)
            { return record.tag.load() == wanted; };
            uint32_t last = 0;
            uint32_t taken = 0;
            const uint32_t first = c.stack->PopUpTo(1 + random() % 4, last, taken, accept);
            if (first == 0)
                continue;
            std::vector<uint32_t> held;
            // Ends at last and not at 0, because what the last record links to is not part of the
            // run.
            for (uint32_t record = first;; record = (*c.pool)[record].next.load())
            {
                held.push_back(record);
                if (record == last)
                    break;
            }
            if (held.size() != taken)
                c.doubleHolds->fetch_add(1);
            for (size_t k = 0; k < held.size(); ++k)
            {
                TaggedRecord& record = (*c.pool)[held[k]];
                if (record.holder.fetch_add(1) != 0)
                    c.doubleHolds->fetch_add(1);
                if (k > 0 && record.tag.load() != wanted)
                    c.refusedTaken->fetch_add(1);
            }
            for (uint32_t record : held)
            {
                (*c.pool)[record].tag = int(random() % 3);
                (*c.pool)[record].holder.fetch_sub(1);
            }
            // Goes back as one piece, which needs the links from first to last intact; the loop
            // above changes tags and holds but leaves next alone.
            c.stack->PushChain(first, last);
        }
        return nullptr;
    };
    Thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i].Run(worker, &contexts[i]);
    for (Thread& thread : threads)
        thread.WaitForExit();

    EXPECT_EQ(doubleHolds.load(), 0);
    EXPECT_EQ(refusedTaken.load(), 0);
    std::vector<int> seen(kRecords + 1, 0);
    uint32_t record = stack.PopAll();
    for (int steps = 0; record != 0 && steps <= kRecords; ++steps, record = pool[record].next.load())
        ++seen[record];
    EXPECT_EQ(record, 0u);
    for (int i = 1; i <= kRecords; ++i)
        EXPECT_EQ(seen[size_t(i)], 1) << i;
}

TEST(LockFreeRecords, QueueDeliversEveryPayloadOnceAndInOrderPerProducer)
{
    RecordPool<QueueRecord> pool(kMemThread);
    LockFreeQueue<QueueRecord> queue(pool);
    LockFreeStack<QueueRecord> freeList(pool);
    constexpr int kProducers = 2;
    // 80000 payloads go through 256 records, so a record is used about 312 times over, and the
    // queue has to cope with numbers that come back.
    constexpr int kPerProducer = 40000;
    for (int i = 0; i < 256; ++i)
        freeList.Push(pool.Allocate());

    struct Context
    {
        RecordPool<QueueRecord>* pool;
        LockFreeQueue<QueueRecord>* queue;
        LockFreeStack<QueueRecord>* freeList;
        int producer;
        std::vector<uintptr_t> received;
        std::atomic<int>* producersDone;
    };
    std::atomic<int> producersDone{0};
    std::vector<Context> contexts;
    // Contexts 0 and 1 produce, 2 and 3 consume, marked by -1. The threads get pointers to them
    // later on, once the vector has stopped growing.
    for (int i = 0; i < 4; ++i)
        contexts.push_back(Context{&pool, &queue, &freeList, i < kProducers ? i : -1, {}, &producersDone});

    auto run = [](void* data) -> void*
    {
        Context& c = *static_cast<Context*>(data);
        if (c.producer >= 0)
        {
            for (int i = 0; i < kPerProducer; ++i)
            {
                uint32_t record;
                while ((record = c.freeList->Pop()) == 0)
                    sched_yield();
                (*c.pool)[record].payload.store((uintptr_t(c.producer) << 32) | uintptr_t(i));
                c.queue->Enqueue(record);
            }
            // Comes after the last Enqueue, so that a consumer that reads the full count knows
            // that nothing more will come.
            c.producersDone->fetch_add(1);
            return nullptr;
        }
        for (;;)
        {
            const uint32_t record = c.queue->Dequeue();
            if (record == 0)
            {
                // An empty queue proves nothing until the producers are done, and they may have
                // finished between the Dequeue above and this load. So one more Dequeue after it
                // decides.
                if (c.producersDone->load() == kProducers)
                {
                    // Everything enqueued has been linked by now.
                    const uint32_t last = c.queue->Dequeue();
                    if (last == 0)
                        return nullptr;
                    c.received.push_back((*c.pool)[last].payload.load());
                    c.freeList->Push(last);
                }
                sched_yield();
                continue;
            }
            // Read before the record goes back to the free list, where a producer may take it and
            // store a new payload.
            c.received.push_back((*c.pool)[record].payload.load());
            c.freeList->Push(record);
        }
    };
    Thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i].Run(run, &contexts[size_t(i)]);
    for (Thread& thread : threads)
        thread.WaitForExit();

    std::vector<int> seen(size_t(kProducers) * kPerProducer, 0);
    for (const Context& c : contexts)
    {
        // -1 lets index 0 pass. Gaps are fine, since the other consumer takes the items in
        // between; going backwards is not.
        int lastOf[kProducers] = {-1, -1};
        for (uintptr_t payload : c.received)
        {
            // Producer in the upper half, index in the lower: 0x100000005 is item 5 of producer 1
            // and counts in seen[40005].
            const int producer = int(payload >> 32);
            const int index = int(payload & 0xFFFFFFFFu);
            ASSERT_LT(producer, kProducers);
            // One consumer sees one producer's items in the order enqueued.
            EXPECT_GT(index, lastOf[producer]);
            lastOf[producer] = index;
            ++seen[size_t(producer) * kPerProducer + size_t(index)];
        }
    }
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], 1) << i;
}

namespace
{
// A chain of single jobs, each depending on the one before. Every job checks
// that exactly its predecessors have run, so a job run twice, early or not at
// all shows as a fault or a short count.
struct Chain
{
    struct Link
    {
        Chain* chain;
        int index;
    };

    // Jobs get pointers to the links, and the links point back to the chain, so both vectors have
    // their final size here and the chain must stay where it is.
    explicit Chain(int length) : links(size_t(length)), fences(size_t(length))
    {
        for (int i = 0; i < length; ++i)
            links[size_t(i)] = Link{this, i};
    }

    static void Run(void* data, unsigned)
    {
        const Link* link = static_cast<const Link*>(data);
        // Job 5 expects 5 and leaves 6. Run too early it finds less, run twice it finds 6 or more.
        if (link->chain->progress.load(std::memory_order_relaxed) != link->index)
            link->chain->faults.fetch_add(1, std::memory_order_relaxed);
        // Load and store need not be one step, nor ordered by themselves: the dependencies let one
        // job run at a time and hand its writes to the next.
        link->chain->progress.store(link->index + 1, std::memory_order_relaxed);
    }

    void Schedule()
    {
        for (size_t i = 0; i < links.size(); ++i)
            ScheduleJobDepends(fences[i], &Run, &links[i], i > 0 ? fences[i - 1] : JobFence());
        // Syncing empties the fences; the walk over the records checks these.
        scheduled = fences;
    }

    // The last fence first: its wait has to get through the whole chain.
    void Sync()
    {
        SyncFence(fences.back());
        for (JobFence& fence : fences)
            SyncFence(fence);
    }

    void ScheduleAndSync()
    {
        Schedule();
        Sync();
    }

    int Length() const { return int(links.size()); }

    std::vector<Link> links;
    std::vector<JobFence> fences;
    std::vector<JobFence> scheduled;
    std::atomic<int> progress{0};
    std::atomic<int> faults{0};
};

void* ScheduleAndSyncChain(void* data)
{
    static_cast<Chain*>(data)->ScheduleAndSync();
    return nullptr;
}

// Holds a worker until released, so that waiters find the chains unclaimed.
struct Blocker
{
    static void Run(void* data, unsigned)
    {
        Blocker* blocker = static_cast<Blocker*>(data);
        // Lets the test see that the worker is really held and not merely that the job was
        // scheduled.
        blocker->started.fetch_add(1);
        while (!blocker->release.load())
            sched_yield();
    }
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
};
} // namespace

TEST_F(JobQueueTest, LongChainsWaitedOnWhileTheWorkersAreBusyRunInOrder)
{
    constexpr int kWorkers = 3;
    StartQueue(kWorkers);
    Blocker blocker;
    // One fence each: scheduling into a fence with pending work waits for that work, and a blocker
    // does not end until it is released.
    JobFence blockerFences[kWorkers];
    for (JobFence& fence : blockerFences)
        ScheduleJob(fence, &Blocker::Run, &blocker);
    while (blocker.started.load() != kWorkers)
        sched_yield();

    constexpr int kProducers = 4;
    std::vector<Chain*> chains;
    Thread threads[kProducers];
    for (int i = 0; i < kProducers; ++i)
    {
        chains.push_back(new Chain(50000));
        threads[i].Run(&ScheduleAndSyncChain, chains.back());
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    // Comes after the chain threads are joined, so the 200000 links were run by the waiting
    // threads with no help from the workers.
    blocker.release = true;
    for (JobFence& fence : blockerFences)
        SyncFence(fence);
    std::vector<JobFence> scheduled;
    for (Chain* chain : chains)
    {
        EXPECT_EQ(chain->progress.load(), chain->Length());
        EXPECT_EQ(chain->faults.load(), 0);
        // Collected before the chain is deleted, as the walk at the end covers the fences of all
        // four.
        scheduled.insert(scheduled.end(), chain->scheduled.begin(), chain->scheduled.end());
        delete chain;
    }
    EXPECT_EQ(GetJobQueue()->CheckInvariants(scheduled.data(), int(scheduled.size())), 0);
}

TEST_F(JobQueueTest, AVeryLongChainWithoutWorkersRunsInOneWait)
{
    StartQueue(0);
    Chain chain(200000);
    // The wait on the last fence starts with none of the 200000 jobs run, and has to finish them
    // on this thread's stack.
    chain.ScheduleAndSync();
    EXPECT_EQ(chain.progress.load(), chain.Length());
    EXPECT_EQ(chain.faults.load(), 0);
    EXPECT_EQ(GetJobQueue()->CheckInvariants(chain.scheduled.data(), chain.Length()), 0);
}

TEST_F(JobQueueTest, AChainIsWaitedOnFromASmallStack)
{
    for (int workers : {0, 2})
    {
        StartQueue(workers);
        Chain chain(1000);
        Thread thread;
        // 128 KiB for 1000 links is about 131 bytes a link, so a wait that went one call deeper
        // per dependency would run out of stack.
        thread.Run(&ScheduleAndSyncChain, &chain, 128 * 1024);
        thread.WaitForExit();
        EXPECT_EQ(chain.progress.load(), chain.Length()) << workers;
        EXPECT_EQ(chain.faults.load(), 0) << workers;
        EXPECT_EQ(GetJobQueue()->CheckInvariants(chain.scheduled.data(), chain.Length()), 0) << workers;
        DestroyJobQueue();
    }
}

TEST_F(JobQueueTest, TheInvariantWalkAcceptsWorkInEveryStateAndFindsWhatIsBroken)
{
    StartQueue(0);
    JobQueue* queue = GetJobQueue();
    Journal journal;
    Step steps[2] = {{&journal, 1}, {&journal, 2}};
    ForEachProbe expanded(5);
    ForEachProbe scheduled(2);
    ForEachProbe immediate(3);
    // Queue: [expanded, waited]. The wait runs its own group, then expands
    // the queue's head: expanded is running with its jobs on the stack and
    // waited done with its link still queued.
    JobFence fences[5];
    ScheduleJobForEach(fences[0], &CountRun, &expanded, 5, nullptr);
    JobFence waited;
    ScheduleJob(waited, &RecordStep, &steps[0]);
    // SyncFence empties waited, so the copy keeps the group and version for the walk.
    fences[1] = waited;
    SyncFence(waited);
    ScheduleJobForEach(fences[2], &CountRun, &scheduled, 2, nullptr);
    ScheduleJobForEach(fences[3], &CountRun, &immediate, 3, nullptr, kJobKindImmediate);
    ScheduleJob(fences[4], &RecordStep, &steps[1], kJobKindMainThread);
    EXPECT_FALSE(IsFenceDone(fences[0]));
    EXPECT_TRUE(IsFenceDone(fences[1]));
    // Covers a running, a finished, a queued, an immediate and a main-thread group at once; none
    // of these states may count as damage.
    EXPECT_EQ(queue->CheckInvariants(fences, 5), 0);

    // A fence with an odd version, one naming no group.
    int notAGroup = 0;
    JobFence broken[2] = {fences[2], fences[2]};
    broken[0].m_Version += 1;
    // The address of a local variable is none of the queue's groups, and the walk has to notice
    // that before it reads anything through it.
    broken[1].m_Group = reinterpret_cast<JobGroup*>(&notAGroup);
    EXPECT_EQ(queue->CheckInvariants(broken, 2), 2);

    for (JobFence& fence : fences)
        SyncFence(fence);
    EXPECT_EQ(TotalRuns(expanded) + TotalRuns(scheduled) + TotalRuns(immediate), 10);
    EXPECT_EQ(journal.Entries(), std::vector<int>({1, 2}));
    EXPECT_EQ(queue->CheckInvariants(), 0);

    // A group built and never handed over holds its records for good.
    queue->CreateGroup(2, JobFence());
    EXPECT_GT(queue->CheckInvariants(), 0);
}

namespace
{
struct LargeRound
{
    explicit LargeRound(int count) : first(count), second(count) {}
    ForEachProbe first;
    ForEachProbe second;
    std::atomic<long> secondTooEarly{0};
};

// Every job of the second group checks that the whole first group ran.
void CountAfterFirst(void* data, unsigned index)
{
    LargeRound* round = static_cast<LargeRound*>(data);
    if (round->first.combines.load() != 1)
        round->secondTooEarly.fetch_add(1);
    // Passes the inner probe on, since CountRun expects a ForEachProbe and not a LargeRound.
    CountRun(&round->second, index);
}

void CombineSecond(void* data)
{
    CountCombine(&static_cast<LargeRound*>(data)->second);
}

void* ScheduleLargeRounds(void* data)
{
    int& failures = *static_cast<int*>(data);
    for (int r = 0; r < 40; ++r)
    {
        // Sizes around the share each thread takes at once, and kinds that
        // put both producers' jobs onto the stack interleaved.
        const int count = 200 + 97 * (r % 7);
        // The sizes run from 200 to 782 in steps of 97. Seven sizes against two kinds take 14
        // rounds to repeat, so 40 rounds try each pair at least twice.
        const int kind = r % 2 ? kJobKindImmediate : kJobKindQueued;
        LargeRound round(count);
        JobFence first;
        JobFence second;
        ScheduleJobForEach(first, &CountRun, &round.first, count, &CountCombine, kind);
        ScheduleJobForEachDepends(second, &CountAfterFirst, &round, count, first, &CombineSecond, kind);
        // The second group depends on the first, so this one wait is enough before the round on
        // the stack is read and dropped.
        SyncFence(second);
        if (TotalRuns(round.first) != count || !round.first.allRunAtCombine || TotalRuns(round.second) != count ||
            !round.second.allRunAtCombine || round.second.combines.load() != 1 || round.secondTooEarly.load() != 0)
            ++failures;
        SyncFence(first);
    }
    return nullptr;
}
} // namespace

TEST_F(JobQueueTest, LargeGroupsTakenInRunsRunEveryJobOnceAfterTheirDependency)
{
    StartQueue(4);
    int failures[2] = {0, 0};
    Thread producer;
    producer.Run(&ScheduleLargeRounds, &failures[1]);
    ScheduleLargeRounds(&failures[0]);
    producer.WaitForExit();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    EXPECT_EQ(GetJobQueue()->CheckInvariants(), 0);
}

TEST_F(JobQueueTest, WorkNobodyWaitsForRunsWhetherTheWorkersSpinOrSleep)
{
    StartQueue(3);
    for (int round = 0; round < 2000; ++round)
    {
        // Now and then every worker is asleep (the walk waits for that):
        // scheduling must wake one; otherwise one may still be spinning.
        if (round % 100 == 0)
        {
            ASSERT_EQ(GetJobQueue()->CheckInvariants(), 0) << round;
        }
        ForEachProbe probe(round % 3 == 0 ? 1 : 24);
        JobFence fence;
        ScheduleJobForEach(fence, &CountRun, &probe, int(probe.runs.size()), &CountCombine,
                           round % 2 ? kJobKindImmediate : kJobKindQueued);
        SpinUntilDone(fence);
        ASSERT_EQ(TotalRuns(probe), int(probe.runs.size())) << round;
        ASSERT_EQ(probe.onMainThread.load(), 0) << round;
        SyncFence(fence);
    }
}

TEST_F(JobQueueTest, RangesPerThreadGiveEachThreadTwoUnlessTooFewItems)
{
    // Two ranges for each thread, the waiting one included: 4 workers give 2 * 5 = 10. 600 items
    // at 256 need no more than 3, and the 42 for 20 workers are held to 16.
    const struct
    {
        int workers;
        int items;
        int minimum;
        int ranges;
    } cases[] = {
        {0, 10000, 256, 1}, {4, 10000, 256, 10}, {4, 600, 256, 3}, {20, 100000, 16, 16}, {4, 0, 256, 0},
    };
    for (const auto& c : cases)
    {
        StartQueue(c.workers);
        BlockRange ranges[kMaxBlockRanges];
        const int count = ConfigureBlockRangesPerThread(ranges, c.items, c.minimum);
        EXPECT_EQ(count, c.ranges) << c.workers << " " << c.items;
        int covered = 0;
        for (int i = 0; i < count; ++i)
        {
            // A range has to start where the one before ended, so together with the sum below
            // there is neither a gap nor an overlap.
            EXPECT_EQ(ranges[i].startIndex, covered);
            covered += ranges[i].rangeSize;
        }
        EXPECT_EQ(covered, c.items);
        DestroyJobQueue();
    }
}

namespace
{
// Each job waits until every job of its group has started.
struct Barrier
{
    static void Run(void* data, unsigned)
    {
        Barrier* barrier = static_cast<Barrier*>(data);
        barrier->started.fetch_add(1);
        // Ends once count jobs run at the same time, each on a thread of its own; a group with
        // fewer threads at work would stay here for good.
        while (barrier->started.load() < barrier->count)
            sched_yield();
    }
    int count;
    std::atomic<int> started{0};
};

void Release(void* data, unsigned)
{
    static_cast<std::atomic<bool>*>(data)->store(true);
}
} // namespace

TEST_F(JobQueueTest, AGroupOfAsManyJobsAsWorkersWakesEverySleepingWorker)
{
    constexpr int kWorkers = 3;
    StartQueue(kWorkers);
    for (int round = 0; round < 20; ++round)
    {
        // Every worker asleep (the walk waits for that); nobody but the
        // workers may run the jobs, which only end once all have started.
        ASSERT_EQ(GetJobQueue()->CheckInvariants(), 0) << round;
        Barrier barrier{kWorkers};
        JobFence fence;
        ScheduleJobForEach(fence, &Barrier::Run, &barrier, kWorkers, nullptr,
                           round % 2 ? kJobKindImmediate : kJobKindQueued);
        // A SyncFence could run one of the jobs on this thread and hide a worker that was not
        // woken.
        SpinUntilDone(fence);
        SyncFence(fence);
        EXPECT_EQ(barrier.started.load(), kWorkers);
    }
}

TEST_F(JobQueueTest, AWaiterWhoseGroupRunsElsewhereRunsOtherJobsMeanwhile)
{
    StartQueue(1);
    Blocker blocker;
    JobFence blocked;
    ScheduleJob(blocked, &Blocker::Run, &blocker);
    // The worker has to hold the blocker before the wait starts, or this thread might take it in
    // SyncFence and spin on a flag that nobody is left to set.
    while (blocker.started.load() != 1)
        sched_yield();
    // Only the waiter is free to run the job that ends the blocked one.
    JobFence release;
    ScheduleJob(release, &Release, &blocker.release, kJobKindImmediate);
    // A wait that simply slept would not return: the one worker spins on the flag, and the job
    // that sets it is still pending.
    SyncFence(blocked);
    EXPECT_TRUE(blocker.release.load());
    SyncFence(release);
    EXPECT_EQ(GetJobQueue()->CheckInvariants(), 0);
}
