// The job scheduler. Everything shared sits in pooled records addressed by
// 32-bit indices (LockFreeRecords.h); nothing takes a lock.
//
// A group record goes through these states, told apart by the version in
// its jobs word {first job, version} and by its count:
//
//   state       version      first job   count (bits 0-30)   fence F
//   free        even         0           0                   any: complete
//   scheduled   F - 2, even  the chain   jobs in the chain   pending
//   running     F - 1, odd   0           jobs not finished   pending
//   done        F, even      0           0                   complete
//
// - A fence made at version V is V + 2 (fence versions are even). It is
//   pending while the version is F - 2 or F - 1, complete for any other
//   value, which covers a record recycled and reused since.
// - Claiming a group is the one compare-and-swap {chain, F - 2} -> {0, F - 1};
//   only the winner pushes the rest of the chain onto the job stack.
//   Immediate and main-thread groups skip the scheduled state.
// - The fence completes at the moment the thread that finished the last job
//   (after the combine function) stores {0, F}. Reuse keeps the version, so
//   the next use's fence is F + 2.
// - Bit 31 of the count is the queue reference: set while the group queue or
//   the main-thread queue still holds the group's link. Whoever brings the
//   whole count to 0 (last job, or dropping the reference) recycles the
//   group; one dropping the reference first waits for an even version, so
//   the completion store is never lost to the next use.
// - A dequeue hands back another link record than the one enqueued; the
//   dequeuing thread stores it into the group as its link.
//
// Jobs leave the job stack in runs of one group (PopUpTo: one swap walks
// up to JobsPerTake records). A run is counted off its group in one step
// when the thread turns to anything but another job of that group, always
// before it waits, so a group never waits on counts its own waiter holds.
//
// Waiting is a loop, never a recursion: a thread keeps the jobs it owns and
// cannot run yet (their group's dependency is pending) on a private list
// linked through the records' next index, newest first. For the newest one
// it claims the dependency (or takes a job of it from the job stack), which
// becomes the newest; a job whose dependency is complete runs. So the
// deepest unclaimed predecessor runs first, and a chain of any length is
// waited on in constant stack.
//
// Idle workers: each polls a short while (counted in m_Spinning) before it
// sleeps. A scheduling thread publishes its work, then (full fence) reads
// the count and signals, in one step, as many sleepers as its jobs want
// beyond the spinners; a spinner leaves the count, then (full fence) looks
// for work once more before sleeping. One of the two always sees the other.
//
// Every memory order other than sequentially consistent says why.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"

#include "Runtime/FilesThreadsJobs/Threading/LockFreeRecords.h"
#include "Runtime/FilesThreadsJobs/Threading/SpinWait.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <linux/futex.h>
#include <new>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

struct JobRecord
{
    std::atomic<uint32_t> next{0};
    // Bit 31 marks a for-each job; the function never sees it.
    unsigned index = 0;
    // What finishing the job takes off its group's count: 1, or bit 31 + 1
    // for the first job run by the thread that dequeued the group's link.
    // Written and read only by the thread that owns the record.
    uint32_t decrement = 1;
    JobFunc function = nullptr;
    void* data = nullptr;
    // Atomic only because a walk over the job stack may read a record that
    // is being reused (relaxed everywhere: the stack's swaps order it).
    std::atomic<JobGroup*> group{nullptr};
};

// Stands for a group in the queues and the free list. A dequeue hands back
// another record than the one enqueued, so whoever dequeues stores the
// returned record into the group as its link.
struct JobGroupLink
{
    std::atomic<uint32_t> next{0};
    std::atomic<JobGroup*> payload{nullptr};
};

struct JobGroup
{
    // {first job, version}: see the table at the top.
    std::atomic<uint64_t> jobs{0};
    // Unfinished jobs in bits 0-30; bit 31 while a queue holds the link.
    std::atomic<uint32_t> count{0};
    uint32_t last = 0;
    JobCombineFunc combine = nullptr;
    void* combineData = nullptr;
    std::atomic<uint32_t> link{0};
    // Read by waiters holding a fence of an earlier use of the record.
    std::atomic<int> kind{kJobKindQueued};
    JobGroup* dependency = nullptr;
    uint32_t dependencyVersion = 0;
};

// Blocks and wakes threads on one word: any number of them woken by one
// call into the kernel, where a semaphore needs a call per thread.
class WakeTokens
{
public:
    void Wait()
    {
        for (;;)
        {
            // acquire: the token's post comes with what was written before it.
            int tokens = m_Tokens.load(std::memory_order_acquire);
            while (tokens > 0)
            {
                if (m_Tokens.compare_exchange_weak(tokens, tokens - 1, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
                    return;
            }
            // Returns at once when a post came in between; interruptions by
            // the collector's signals only loop.
            Futex(FUTEX_WAIT_PRIVATE, 0);
        }
    }

    void Post(int count)
    {
        // release: pairs with the acquire in Wait.
        m_Tokens.fetch_add(count, std::memory_order_release);
        Futex(FUTEX_WAKE_PRIVATE, count);
    }

private:
    void Futex(int operation, int value)
    {
        static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel reads the word itself");
        syscall(SYS_futex, reinterpret_cast<int*>(&m_Tokens), operation, value, nullptr, nullptr, 0);
    }
    std::atomic<int> m_Tokens{0};
};

// Counts wake-ups: positive, pending ones (at most one per worker);
// negative, workers blocked on the tokens.
struct WorkerSemaphore
{
    explicit WorkerSemaphore(int workers) : count(0), ceiling(workers) {}

    // Up to wanted wake-ups in one step; the blocked workers among them are
    // woken by one call.
    void Signal(int wanted = 1)
    {
        if (wanted <= 0)
            return;
        // Work published before the signal must be seen by the woken worker.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // relaxed: the compare-and-swap below rereads the count.
        int current = count.load(std::memory_order_relaxed);
        for (;;)
        {
            if (current >= ceiling)
                return;
            const int next = std::min(ceiling, current + wanted);
            // acq_rel: orders this signal with the waits it pairs with; on
            // failure the count is only reread.
            if (count.compare_exchange_weak(current, next, std::memory_order_acq_rel, std::memory_order_relaxed))
            {
                if (current < 0)
                    tokens.Post(std::min(next, 0) - current);
                return;
            }
        }
    }

    void Wait()
    {
        // relaxed: the compare-and-swap below rereads the count.
        int current = count.load(std::memory_order_relaxed);
        for (;;)
        {
            if (current == INT_MIN + 1)
                return;
            // acq_rel: as in Signal; a thread that sees every worker blocked
            // (CheckInvariants) also sees what they wrote before.
            if (count.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            {
                if (current <= 0)
                    tokens.Wait();
                break;
            }
        }
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }

    std::atomic<int> count;
    int ceiling;
    WakeTokens tokens;
};

namespace
{
constexpr uint32_t kQueueReference = 0x80000000u;
constexpr uint32_t kPendingMask = 0x7FFFFFFFu;
constexpr unsigned kForEachIndexBit = 0x80000000u;
constexpr int kMaxWorkers = 128;
// Jobs one thread takes from the job stack in one swap, at most.
constexpr uint32_t kMaxJobsPerTake = 16;

// Records are never freed while the queue lives: finished ones go to the
// free lists. Created before the queue and destroyed after it.
struct JobRecordStore
{
    JobRecordStore() : jobs(kMemThread), links(kMemThread), groups(kMemThread), jobFreeList(jobs), groupFreeList(links)
    {
    }
    RecordPool<JobRecord> jobs;
    RecordPool<JobGroupLink> links;
    RecordPool<JobGroup> groups;
    LockFreeStack<JobRecord> jobFreeList;
    // Links, each owning the group it stands for.
    LockFreeStack<JobGroupLink> groupFreeList;
};

JobRecordStore* s_Records = nullptr;
std::atomic<JobQueue*> s_JobQueue{nullptr};

JobRecordStore& Records()
{
    return *s_Records;
}

JobQueue& Queue()
{
    // acquire: pairs with the release in CreateJobQueue (a fully built queue).
    JobQueue* queue = s_JobQueue.load(std::memory_order_acquire);
    // Work scheduled before CreateJobQueue or after DestroyJobQueue.
    ORVEX_ASSERT(queue != nullptr);
    return *queue;
}

uint32_t VersionOfGroup(const JobGroup* group)
{
    // acquire: a completion seen here brings the jobs' and the combine's writes.
    return LockFree::VersionOf(group->jobs.load(std::memory_order_acquire));
}

bool IsPendingVersion(uint32_t version, uint32_t fenceVersion)
{
    return version == fenceVersion - 2 || version == fenceVersion - 1;
}

uint32_t FirstJobOf(const JobGroup* group)
{
    // relaxed: read by the thread that built the group, before publication.
    return LockFree::IndexOf(group->jobs.load(std::memory_order_relaxed));
}

int KindOf(int flags)
{
    return flags & ~kJobFlagNoDefaultDependency;
}

// The dependency a new group records: the given fence, else the root group,
// else (with kJobFlagNoDefaultDependency) none.
JobFence ResolveDependency(const JobFence* dependency, int flags)
{
    if (dependency != nullptr && !dependency->IsEmpty() && dependency->m_HoldsList == 0)
        return *dependency;
    if (flags & kJobFlagNoDefaultDependency)
        return JobFence();
    return Queue().GetRootFence();
}

void SyncIfPending(JobFence& fence)
{
    if (fence.m_HoldsList == 0 && !IsFenceDone(fence))
        SyncFence(fence);
}

void PointFenceAt(JobFence& fence, JobGroup* group)
{
    fence.ClearWithoutSync();
    fence.m_Group = group;
    fence.m_Version = VersionOfGroup(group) + 2;
}
} // namespace

JobQueue::JobQueue(int workerCount, int startProcessor, int /*flags*/, const char* threadName)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount), m_QuitState(0), m_InFlight(0), m_Spinning(0), m_Threads(nullptr)
{
    JobRecordStore& records = Records();
    m_WorkerSemaphore = ORVEX_NEW(kMemThread, WorkerSemaphore, m_WorkerCount);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int usable = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : GetProcessorCount();
    // One at least: with a single core it polls between the scheduling
    // thread's time slices, cheaper than a wake-up per job.
    m_MaxSpinning = std::min(std::max(usable - 1, 1), m_WorkerCount);
    m_JobStack = ORVEX_NEW(kMemThread, LockFreeStack<JobRecord>, records.jobs);
    m_GroupQueue = ORVEX_NEW(kMemThread, LockFreeQueue<JobGroupLink>, records.links);
    m_MainThreadQueue = ORVEX_NEW(kMemThread, LockFreeQueue<JobGroupLink>, records.links);
    PointFenceAt(m_RootFence, CreateGroup(0, JobFence()));

    if (m_WorkerCount == 0)
        return;
    m_Threads = static_cast<Thread*>(AllocateMemory(sizeof(Thread) * size_t(m_WorkerCount), 16, kMemThread));
    for (int i = 0; i < m_WorkerCount; ++i)
        new (&m_Threads[i]) Thread();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        int processor = -1;
        if (startProcessor >= 0)
            processor = i < 32 - startProcessor ? int(1u << (startProcessor + i)) : 0;
        m_Threads[i].SetName(threadName);
        m_Threads[i].Run(&JobQueue::WorkerLoop, this, 0, processor);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(1);
}

void JobQueue::Shutdown(int quitState)
{
    int running = 0;
    if (!m_QuitState.compare_exchange_strong(running, quitState))
        return;
    m_WorkerSemaphore->Signal(m_WorkerCount);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].WaitForExit(true);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].~Thread();
    FreeMemory(m_Threads, kMemThread);
    m_Threads = nullptr;

    while (ProcessMainThreadQueue())
    {
    }
    // relaxed: the workers have been joined; only this thread is left.
    Records().groupFreeList.Push(m_RootFence.m_Group->link.load(std::memory_order_relaxed));
    m_RootFence.ClearWithoutSync();
    // The records themselves go with the free lists after the queue.
    ORVEX_DELETE(kMemThread, m_GroupQueue);
    ORVEX_DELETE(kMemThread, m_JobStack);
    ORVEX_DELETE(kMemThread, m_MainThreadQueue);
    ORVEX_DELETE(kMemThread, m_WorkerSemaphore);
    m_GroupQueue = nullptr;
    m_JobStack = nullptr;
    m_MainThreadQueue = nullptr;
    m_WorkerSemaphore = nullptr;
}

JobGroup* JobQueue::CreateGroup(int jobCount, const JobFence& dependency)
{
    JobRecordStore& records = Records();
    uint32_t link = records.groupFreeList.Pop();
    JobGroup* group;
    if (link != 0)
    {
        // relaxed: the free-list pop (acquire) brought the link's contents.
        group = records.links[link].payload.load(std::memory_order_relaxed);
    }
    else
    {
        link = records.links.Allocate();
        group = &records.groups[records.groups.Allocate()];
        // relaxed: the group is published later through a queue or a fence.
        records.links[link].payload.store(group, std::memory_order_relaxed);
    }
    // relaxed (here and below): the record is this thread's until it is
    // published by the release store of the jobs word or by a queue.
    group->link.store(link, std::memory_order_relaxed);
    records.links[link].next.store(0, std::memory_order_relaxed);
    group->dependency = dependency.m_Group;
    group->dependencyVersion = dependency.m_Version;
    group->combine = nullptr;
    group->combineData = nullptr;
    // A reused record must not keep the kind of its last use.
    group->kind.store(kJobKindQueued, std::memory_order_relaxed);

    const uint32_t version = VersionOfGroup(group);
    ORVEX_ASSERT((version & 1) == 0);
    uint32_t first = 0;
    uint32_t previous = 0;
    // Free records come in runs, one swap of the contended free list each.
    auto any = [](const JobRecord&, const JobRecord&) { return true; };
    for (int made = 0; made < jobCount;)
    {
        uint32_t runLast = 0;
        uint32_t taken = 0;
        uint32_t job = records.jobFreeList.PopUpTo(uint32_t(jobCount - made), runLast, taken, any);
        if (job == 0)
        {
            job = records.jobs.Allocate();
            runLast = job;
            taken = 1;
        }
        if (previous != 0)
            records.jobs[previous].next.store(job, std::memory_order_relaxed);
        else
            first = job;
        for (uint32_t i = 0;; ++i)
        {
            JobRecord& record = records.jobs[job];
            record.group.store(group, std::memory_order_relaxed);
            record.index = 0;
            if (i + 1 == taken)
                break;
            job = record.next.load(std::memory_order_relaxed);
        }
        ORVEX_ASSERT(job == runLast);
        previous = runLast;
        made += int(taken);
    }
    if (previous != 0)
        records.jobs[previous].next.store(0, std::memory_order_relaxed);
    group->count.store(jobCount > 0 ? uint32_t(jobCount) : 0, std::memory_order_relaxed);
    group->last = previous;
    // release: a waiter that claims the chain sees the records built above.
    group->jobs.store(LockFree::Pack(first, version), std::memory_order_release);
    return group;
}

void JobQueue::ScheduleGroup(JobFence& fence, JobGroup* group, int kind)
{
    fence.ClearWithoutSync();
    // relaxed: the group is still this thread's.
    const uint64_t word = group->jobs.load(std::memory_order_relaxed);
    const uint32_t first = LockFree::IndexOf(word);
    if (first == 0)
        return;
    const uint32_t version = LockFree::VersionOf(word);
    // The fence is made before publication: a worker may finish the group
    // at once and move its version on.
    fence.m_Group = group;
    fence.m_Version = version + 2;
    // relaxed: the count and kind travel with the publication below (the
    // stack push and the enqueue release them).
    const uint32_t jobCount = group->count.load(std::memory_order_relaxed) & kPendingMask;
    group->kind.store(kind, std::memory_order_relaxed);

    if (kind == kJobKindImmediate)
    {
        const uint32_t last = group->last;
        // release: a waiter reading the running state sees the group built.
        group->jobs.store(LockFree::Pack(0, version + 1), std::memory_order_release);
        m_JobStack->PushChain(first, last);
    }
    else
    {
        group->count.store(jobCount | kQueueReference, std::memory_order_relaxed);
        LockFreeQueue<JobGroupLink>& queue = kind == kJobKindMainThread ? *m_MainThreadQueue : *m_GroupQueue;
        queue.Enqueue(group->link.load(std::memory_order_relaxed));
    }
    if (kind != kJobKindMainThread)
        WakeWorkers(jobCount);
}

void JobQueue::ScheduleGroupChain(JobGroup* first, JobGroup* last)
{
    JobRecordStore& records = Records();
    uint32_t total = 0;
    // relaxed throughout: the groups and links are still this thread's; the
    // enqueue publishes them.
    for (JobGroup* group = first;;)
    {
        total += group->count.load(std::memory_order_relaxed) & kPendingMask;
        if (group == last)
            break;
        const uint32_t next =
            records.links[group->link.load(std::memory_order_relaxed)].next.load(std::memory_order_relaxed);
        group = records.links[next].payload.load(std::memory_order_relaxed);
    }
    m_GroupQueue->EnqueueChain(first->link.load(std::memory_order_relaxed), last->link.load(std::memory_order_relaxed));
    WakeWorkers(total);
}

// A wake-up costs the caller a system call whose price grows with the
// sleepers it wakes (5 to 40 us a call on a virtual machine, more than a
// job of a cull): at most one is woken here, none while a worker polls
// (it finds the work by itself), and each worker that finds more work than
// it takes wakes the next.
void JobQueue::WakeWorkers(uint32_t count)
{
    if (count == 0 || m_WorkerCount == 0)
        return;
    // The work is published before the spinners are read (pairs with the
    // fence in WorkerLoop before a spinner sleeps).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // relaxed: ordered by the fence above.
    const int spinning = m_Spinning.load(std::memory_order_relaxed);
    if (spinning == 0)
        m_WorkerSemaphore->Signal(1);
}

// Counts finished jobs of one group off it (their decrements summed) and
// gives their records, linked first .. last, back to the free list; the
// thread that brings the count of unfinished jobs to 0 completes the fence.
void JobQueue::CountOffJobs(JobGroup* group, uint32_t decrement, uint32_t first, uint32_t last)
{
    JobRecordStore& records = Records();
    // acq_rel: the last job's thread sees every other job's writes before it
    // runs the combine function and completes the fence.
    const uint32_t before = group->count.fetch_sub(decrement, std::memory_order_acq_rel);
    ORVEX_ASSERT((before & kPendingMask) >= (decrement & kPendingMask));
    ORVEX_ASSERT((decrement & kQueueReference) == 0 || (before & kQueueReference) != 0);
    const uint32_t remaining = before - decrement;
    if ((remaining & kPendingMask) == 0)
    {
        if (group->combine != nullptr)
            group->combine(group->combineData);
        // relaxed: nobody else changes a running group's link or jobs word.
        const uint32_t link = group->link.load(std::memory_order_relaxed);
        const uint64_t word = group->jobs.load(std::memory_order_relaxed);
        ORVEX_ASSERT(LockFree::IndexOf(word) == 0 && (LockFree::VersionOf(word) & 1) == 1);
        // The fence completes here. release: waiters that see it see the
        // jobs' and the combine's writes.
        group->jobs.store(LockFree::Pack(0, LockFree::VersionOf(word) + 1), std::memory_order_release);
        if (remaining == 0)
            records.groupFreeList.Push(link);
    }
    records.jobFreeList.PushChain(first, last);
}

// How many jobs of the group one thread takes in one swap: few enough that
// every thread still finds a share, so long jobs keep spreading, and
// enough that threads running short ones stop queueing on the stack's head.
uint32_t JobQueue::JobsPerTake(const JobGroup* group) const
{
    if (group == nullptr)
        return 1;
    // relaxed: a hint; a stale count only changes how many are taken.
    const uint32_t pending = group->count.load(std::memory_order_relaxed) & kPendingMask;
    const uint32_t share = pending / (2 * uint32_t(m_WorkerCount + 1));
    return std::clamp<uint32_t>(share, 1, kMaxJobsPerTake);
}

// Up to JobsPerTake jobs of one group from the top of the job stack, linked
// first .. last; 0 when the stack is empty. Each counts 1 off its group.
uint32_t JobQueue::TakeJobsFromStack(uint32_t& last)
{
    JobRecordStore& records = Records();
    const uint32_t head = m_JobStack->PeekHead();
    if (head == 0)
        return 0;
    // relaxed: the record may be stale; it only sizes the take.
    const uint32_t limit = JobsPerTake(records.jobs[head].group.load(std::memory_order_relaxed));
    auto sameGroup = [](const JobRecord& first, const JobRecord& record)
    { return record.group.load(std::memory_order_relaxed) == first.group.load(std::memory_order_relaxed); };
    uint32_t taken = 0;
    const uint32_t first = m_JobStack->PopUpTo(limit, last, taken, sameGroup);
    // relaxed: the records are this thread's now.
    for (uint32_t job = first, i = 0; i < taken; ++i, job = records.jobs[job].next.load(std::memory_order_relaxed))
        records.jobs[job].decrement = 1;
    return first;
}

// The group's first jobs (up to JobsPerTake, through last), the rest pushed
// onto the job stack; 0 when another thread had claimed it (or it has moved
// on). Each job taken counts 1 off the group.
uint32_t JobQueue::ClaimGroup(JobGroup* group, uint32_t firstJob, uint32_t version, uint32_t& last)
{
    uint64_t expected = LockFree::Pack(firstJob, version);
    // acq_rel: the winner sees the chain built before publication and
    // publishes the running state; acquire on failure as the state is reread.
    if (!group->jobs.compare_exchange_strong(expected, LockFree::Pack(0, version + 1), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
        return 0;
    JobRecordStore& records = Records();
    const uint32_t limit = JobsPerTake(group);
    last = firstJob;
    records.jobs[firstJob].decrement = 1;
    // relaxed: the claim above brought the chain.
    for (uint32_t i = 1; i < limit && last != group->last; ++i)
    {
        last = records.jobs[last].next.load(std::memory_order_relaxed);
        records.jobs[last].decrement = 1;
    }
    if (last != group->last)
        m_JobStack->PushChain(records.jobs[last].next.load(std::memory_order_relaxed), group->last);
    return firstJob;
}

void JobQueue::DropQueueReference(JobGroup* group)
{
    // acq_rel: the thread that brings the count to 0 sees the other side's
    // last writes before it recycles the record.
    const uint32_t remaining = group->count.fetch_add(kQueueReference, std::memory_order_acq_rel) + kQueueReference;
    if (remaining != 0)
        return;
    // The thread that ran the last job may not have stored the completion
    // yet; reusing the record before then would lose it.
    SpinWait spin;
    while (VersionOfGroup(group) & 1)
        spin.Once();
    // relaxed: the dequeuing thread stored the link itself.
    Records().groupFreeList.Push(group->link.load(std::memory_order_relaxed));
}

uint32_t JobQueue::TakeJobOfGroup(JobGroup* group, uint32_t fenceVersion, uint32_t& last)
{
    JobRecordStore& records = Records();
    uint32_t asideFirst = 0;
    uint32_t asideLast = 0;
    uint32_t asideCount = 0;
    uint32_t found = 0;
    for (;;)
    {
        uint32_t runLast = 0;
        const uint32_t job = TakeJobsFromStack(runLast);
        if (job == 0)
            break;
        // relaxed: the records are this thread's now.
        if (records.jobs[job].group.load(std::memory_order_relaxed) == group &&
            VersionOfGroup(group) == fenceVersion - 1)
        {
            found = job;
            last = runLast;
            break;
        }
        // relaxed: the records set aside are this thread's until pushed back.
        records.jobs[runLast].next.store(asideFirst, std::memory_order_relaxed);
        if (asideFirst == 0)
            asideLast = runLast;
        asideFirst = job;
        for (uint32_t aside = job;; aside = records.jobs[aside].next.load(std::memory_order_relaxed))
        {
            ++asideCount;
            if (aside == runLast)
                break;
        }
    }
    if (asideCount != 0)
    {
        m_JobStack->PushChain(asideFirst, asideLast);
        WakeWorkers(asideCount);
    }
    return found;
}

// The first job of the main-thread queue's head group (and through last its
// last job), the jobs in order; 0 when the queue is empty.
uint32_t JobQueue::DequeueMainThreadGroup(uint32_t& last)
{
    const uint32_t link = m_MainThreadQueue->Dequeue();
    if (link == 0)
        return 0;
    JobRecordStore& records = Records();
    // relaxed: the dequeue (acquire) brought the link's payload.
    JobGroup* group = records.links[link].payload.load(std::memory_order_relaxed);
    group->link.store(link, std::memory_order_relaxed);
    // acquire: the chain built by the scheduling thread.
    const uint64_t word = group->jobs.load(std::memory_order_acquire);
    const uint32_t version = LockFree::VersionOf(word);
    const uint32_t first = LockFree::IndexOf(word);
    // Only the main thread ever takes these: no other thread claims them.
    ORVEX_ASSERT(first != 0 && (version & 1) == 0);
    // release: waiters that read the running state see this thread's link.
    group->jobs.store(LockFree::Pack(0, version + 1), std::memory_order_release);
    // Every job of the group, in order: a group of several main-thread jobs
    // would otherwise never complete. The first drops the queue reference.
    for (uint32_t job = first; job != 0; job = records.jobs[job].next.load(std::memory_order_relaxed))
        records.jobs[job].decrement = job == first ? kQueueReference + 1 : 1;
    last = group->last;
    return first;
}

// The one place jobs run. first .. last (linked, may be 0) are jobs this
// thread owns; they and every predecessor they wait for run here, deepest
// first. With a target, returns once the target's fence is complete as well.
void JobQueue::RunJobs(uint32_t first, uint32_t last, JobGroup* target, uint32_t targetFence, bool mainThreadHelp)
{
    JobRecordStore& records = Records();
    // The jobs this thread owns and cannot run yet, newest first, linked
    // through next (relaxed: the list is private to this thread).
    uint32_t owned = first;
    if (last != 0)
        records.jobs[last].next.store(0, std::memory_order_relaxed);
    // Jobs of one group run back to back are counted off it together:
    // their summed decrement and their finished records, newest first.
    JobGroup* counted = nullptr;
    uint32_t countedDecrement = 0;
    uint32_t finishedFirst = 0;
    uint32_t finishedLast = 0;
    SpinWait spin;
    for (;;)
    {
        // Before anything but another job of the same group: this thread
        // may be about to wait for the very group it holds counts of.
        // relaxed (owned records): this thread's.
        if (counted != nullptr && (owned == 0 || records.jobs[owned].group.load(std::memory_order_relaxed) != counted))
        {
            CountOffJobs(counted, countedDecrement, finishedFirst, finishedLast);
            counted = nullptr;
            countedDecrement = 0;
            finishedFirst = 0;
        }
        JobGroup* waitGroup;
        uint32_t waitFence;
        if (owned != 0)
        {
            // The group of an owned job cannot complete, so its dependency
            // fields stay those of this use.
            JobGroup* group = records.jobs[owned].group.load(std::memory_order_relaxed);
            waitGroup = group->dependency;
            waitFence = group->dependencyVersion;
            if (waitGroup == nullptr || waitGroup == m_RootFence.m_Group ||
                !IsPendingVersion(VersionOfGroup(waitGroup), waitFence))
            {
                const uint32_t job = owned;
                JobRecord& record = records.jobs[job];
                owned = record.next.load(std::memory_order_relaxed);
                record.function(record.data, record.index & ~kForEachIndexBit);
                counted = group;
                countedDecrement += record.decrement;
                record.next.store(finishedFirst, std::memory_order_relaxed);
                if (finishedFirst == 0)
                    finishedLast = job;
                finishedFirst = job;
                spin.Reset();
                continue;
            }
        }
        else
        {
            if (target == nullptr || !IsPendingVersion(VersionOfGroup(target), targetFence))
                return;
            waitGroup = target;
            waitFence = targetFence;
        }

        // waitGroup is pending: own one of its jobs (or, on the main thread,
        // the next main-thread group), else wait for the threads running it.
        uint32_t found = 0;
        uint32_t foundLast = 0;
        // relaxed: a hint only; the claim below checks the version itself.
        if (waitGroup->kind.load(std::memory_order_relaxed) == kJobKindMainThread)
        {
            if (CurrentThreadIsMainThread())
                found = DequeueMainThreadGroup(foundLast);
        }
        else
        {
            // acquire: the chain of a scheduled group.
            const uint64_t word = waitGroup->jobs.load(std::memory_order_acquire);
            if (LockFree::VersionOf(word) == waitFence - 2 && LockFree::IndexOf(word) != 0)
                found = ClaimGroup(waitGroup, LockFree::IndexOf(word), waitFence - 2, foundLast);
            if (found == 0 && mainThreadHelp && owned == 0 && CurrentThreadIsMainThread())
                found = DequeueMainThreadGroup(foundLast);
            if (found == 0)
                found = TakeJobOfGroup(waitGroup, waitFence, foundLast);
            // The group's last jobs run elsewhere: rather than idle until
            // they end, a thread that holds no job of its own runs one of
            // another group (what it might wait for is all running, so its
            // wait ends no later than that job).
            if (found == 0 && owned == 0)
                found = TakeJobsFromStack(foundLast);
        }
        if (found == 0)
        {
            // The remaining jobs run elsewhere.
            spin.Once();
            continue;
        }
        if (foundLast == 0)
            foundLast = found;
        records.jobs[foundLast].next.store(owned, std::memory_order_relaxed);
        owned = found;
        spin.Reset();
    }
}

void JobQueue::ExpandOneQueuedGroup()
{
    const uint32_t link = m_GroupQueue->Dequeue();
    if (link == 0)
        return;
    // relaxed: the dequeue (acquire) brought the payload; this thread owns
    // the link now.
    JobGroup* group = Records().links[link].payload.load(std::memory_order_relaxed);
    group->link.store(link, std::memory_order_relaxed);
    // acquire: the chain built by the scheduling thread.
    uint64_t word = group->jobs.load(std::memory_order_acquire);
    // acq_rel as in ClaimGroup.
    if (LockFree::IndexOf(word) != 0 &&
        group->jobs.compare_exchange_strong(word, LockFree::Pack(0, LockFree::VersionOf(word) + 1),
                                            std::memory_order_acq_rel, std::memory_order_acquire))
        m_JobStack->PushChain(LockFree::IndexOf(word), group->last);
    DropQueueReference(group);
}

void JobQueue::WaitForGroup(JobGroup* group, uint32_t fenceVersion, bool mainThreadHelp)
{
    if (group == nullptr)
        return;
    RunJobs(0, 0, group, fenceVersion, mainThreadHelp);
    // Without workers nobody else drains the group queue: one link per wait
    // keeps queued groups reachable for later waits and recycles done ones.
    if (m_WorkerCount == 0)
        ExpandOneQueuedGroup();
}

bool JobQueue::ProcessJobStack()
{
    return RunFromJobStack(nullptr);
}

bool JobQueue::ProcessGroupQueue()
{
    return RunFromGroupQueue(nullptr);
}

bool JobQueue::HasWork() const
{
    return !m_JobStack->IsEmpty() || !m_GroupQueue->IsEmpty();
}

// A hint, from records other threads may be changing: how many jobs, up to
// limit, the job stack and the group queue hold between them. Links of
// groups claimed already are no work.
int JobQueue::CountJobsUpTo(int limit) const
{
    JobRecordStore& records = Records();
    int found = 0;
    // relaxed throughout: a stale answer costs one wake-up too many or too
    // few, which the next worker to look corrects.
    for (uint32_t job = m_JobStack->PeekHead(); job != 0 && found < limit;
         job = records.jobs[job].next.load(std::memory_order_relaxed))
        ++found;
    uint32_t link = m_GroupQueue->PeekDummy();
    for (int steps = 0; found < limit && steps < 4; ++steps)
    {
        link = records.links[link].next.load(std::memory_order_relaxed);
        if (link == 0)
            break;
        const JobGroup* group = records.links[link].payload.load(std::memory_order_relaxed);
        if (group != nullptr && LockFree::IndexOf(group->jobs.load(std::memory_order_relaxed)) != 0)
            found += int(group->count.load(std::memory_order_relaxed) & kPendingMask);
    }
    return std::min(found, limit);
}

// A worker that has a job to run is no longer idle and no longer spins.
// Null off the workers.
void JobQueue::TookJob(WorkerState* worker, int ownJobsQueued)
{
    if (worker == nullptr)
        return;
    const bool wasIdle = worker->idle;
    worker->idle = false;
    if (!worker->spinning)
    {
        // An idle worker that counted no work and then found a job looked
        // while another thread was between claiming a group and pushing its
        // other jobs: nobody passed those on, so it looks again now. Without
        // it a sleeper could stay asleep beside that work.
        if (wasIdle && ownJobsQueued == 0)
        {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (CountJobsUpTo(1) > 0)
                WakeWorkers(1);
        }
        return;
    }
    m_Spinning.fetch_sub(1);
    worker->spinning = false;
    // A thread that scheduled while this worker was counted spinning left
    // one job to it, and it is about to be busy: look again now it is off
    // the count (pairs with the fence in WakeWorkers). Either this sees that
    // work, or the scheduling thread saw one spinner fewer and signalled;
    // without it, work scheduled just before a long job could wait for that
    // job to end.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (CountJobsUpTo(ownJobsQueued + 1) > ownJobsQueued)
        WakeWorkers(1);
}

bool JobQueue::RunFromJobStack(WorkerState* worker)
{
    uint32_t last = 0;
    const uint32_t job = TakeJobsFromStack(last);
    if (job == 0)
        return false;
    TookJob(worker, 0);
    RunJobs(job, last, nullptr, 0, false);
    return true;
}

bool JobQueue::RunFromGroupQueue(WorkerState* worker)
{
    // Idle workers poll here: an empty queue costs them no write to the
    // shared in-flight count.
    if (m_GroupQueue->IsEmpty())
        return false;
    // acq_rel: idle workers that read 0 see that no dequeue is under way.
    m_InFlight.fetch_add(1, std::memory_order_acq_rel);
    const uint32_t link = m_GroupQueue->Dequeue();
    uint32_t job = 0;
    uint32_t last = 0;
    if (link != 0)
    {
        // relaxed: the dequeue (acquire) brought the payload.
        JobGroup* group = Records().links[link].payload.load(std::memory_order_relaxed);
        group->link.store(link, std::memory_order_relaxed);
        // acquire: the chain built by the scheduling thread.
        const uint64_t word = group->jobs.load(std::memory_order_acquire);
        if (LockFree::IndexOf(word) != 0)
            job = ClaimGroup(group, LockFree::IndexOf(word), LockFree::VersionOf(word), last);
        if (job != 0)
            Records().jobs[job].decrement = kQueueReference + 1;
        else
            DropQueueReference(group);
    }
    // The group's other jobs are on the stack now: idle workers may go back
    // to sleep while this one runs its first ones. acq_rel: as above.
    m_InFlight.fetch_sub(1, std::memory_order_acq_rel);
    if (job != 0)
    {
        TookJob(worker, 0);
        RunJobs(job, last, nullptr, 0, false);
    }
    return link != 0;
}

bool JobQueue::ProcessMainThreadQueue()
{
    uint32_t last = 0;
    const uint32_t first = DequeueMainThreadGroup(last);
    if (first == 0)
        return false;
    RunJobs(first, last, nullptr, 0, false);
    return true;
}

// Each worker: run work while there is some; when there is none, poll a
// short while before sleeping, so that the next work of the same frame
// costs nobody a wake-up. Between polls the spinner gives its processor
// away: with more threads than cores it may share one with the thread that
// is about to schedule.
void* JobQueue::WorkerLoop(void* data)
{
    JobQueue* queue = static_cast<JobQueue*>(data);
    SpinWait spin;
    WorkerState worker;
    uint64_t spinStart = 0;
    // acquire: Shutdown's state change comes with its signals.
    while (queue->m_QuitState.load(std::memory_order_acquire) != 1)
    {
        // A worker that was idle (spinning, or just woken) and sees more
        // work than the job it is about to take wakes the next one: the
        // scheduling thread counted every spinner as taking a job, and a
        // spinner may take another's.
        if (worker.idle)
        {
            const bool wasSpinning = worker.spinning;
            const int jobs = queue->CountJobsUpTo(2);
            // A spinner counts again once it is off the count.
            if (jobs > 0)
                queue->TookJob(&worker, 1);
            if (jobs > 1 && !wasSpinning)
                queue->WakeWorkers(1);
        }
        if (queue->RunFromJobStack(&worker) || queue->RunFromGroupQueue(&worker))
        {
            spin.Reset();
            continue;
        }
        worker.idle = true;
        int idle = 0;
        if (!queue->m_InFlight.compare_exchange_strong(idle, 0))
        {
            // Another thread is between dequeuing a group and pushing its
            // jobs: there may be work in a moment.
            spin.Once();
            continue;
        }
        if (queue->m_QuitState.load(std::memory_order_acquire) == 2)
            break;
        if (!worker.spinning)
        {
            // No more spinners than the cores beside the scheduling thread:
            // one more would take that thread's time.
            // relaxed: a bound only, the fence below orders the count.
            if (queue->m_Spinning.fetch_add(1, std::memory_order_relaxed) < queue->m_MaxSpinning)
                spinStart = GetCurrentTicks();
            else
                spinStart = 0;
            worker.spinning = true;
        }
        if (spinStart != 0 && TicksToNanoseconds(GetCurrentTicks() - spinStart) < kSpinNanoseconds)
        {
            for (int pause = 0; pause < kPausesPerPoll; ++pause)
                YieldProcessor();
            sched_yield();
            continue;
        }
        queue->m_Spinning.fetch_sub(1);
        worker.spinning = false;
        // Pairs with the fence in WakeWorkers: work scheduled before this
        // point is seen here, work scheduled after it counts one spinner
        // fewer and signals.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!queue->HasWork())
            queue->m_WorkerSemaphore->Wait();
        spin.Reset();
    }
    if (worker.spinning)
        queue->m_Spinning.fetch_sub(1);
    return nullptr;
}

namespace
{
void ReportFault(int& faults, const char* format, ...) __attribute__((format(printf, 2, 3)));

void ReportFault(int& faults, const char* format, ...)
{
    ++faults;
    std::fputs("JobQueue invariant broken: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

// Where a walk found a record.
enum RecordPlace : uint8_t
{
    kPlaceUnseen,
    kPlaceFreeList,
    kPlaceJobStack,
    kPlaceChain,
    kPlaceQueue,
    kPlaceGroup,
};

const char* PlaceName(uint8_t place)
{
    static const char* const names[] = {"nowhere",         "a free list", "the job stack",
                                        "a group's chain", "a queue",     "a group"};
    return names[place];
}

struct GroupSeen
{
    bool free = false;
    int queued = 0;
    uint32_t stacked = 0;
};
} // namespace

int JobQueue::CheckInvariants(const JobFence* fences, int fenceCount) const
{
    int faults = 0;
    if (m_JobStack == nullptr)
    {
        ReportFault(faults, "the queue has been shut down");
        return faults;
    }
    // A sleeping worker touches no record; the acquire pairs with the
    // workers' last compare-and-swap in WorkerSemaphore::Wait.
    if (m_WorkerCount > 0)
    {
        while (m_WorkerSemaphore->count.load(std::memory_order_acquire) != -m_WorkerCount)
            sched_yield();
    }
    // acquire (here and below): the walk reads what other threads wrote
    // before they went idle.
    if (m_InFlight.load(std::memory_order_acquire) != 0)
        ReportFault(faults, "%d threads counted inside a group-queue dequeue", m_InFlight.load());

    JobRecordStore& records = Records();
    const uint32_t jobCount = records.jobs.AllocatedCount();
    const uint32_t linkCount = records.links.AllocatedCount();
    const uint32_t groupCount = records.groups.AllocatedCount();
    std::vector<uint8_t> jobPlace(size_t(jobCount) + 1, kPlaceUnseen);
    std::vector<uint8_t> linkPlace(size_t(linkCount) + 1, kPlaceUnseen);
    std::vector<GroupSeen> seen(size_t(groupCount) + 1);

    // false when the record cannot be followed any further.
    auto mark = [&](std::vector<uint8_t>& places, uint32_t index, uint8_t place, const char* what)
    {
        if (index == 0 || index >= places.size())
        {
            ReportFault(faults, "%s record %u in %s was never allocated", what, index, PlaceName(place));
            return false;
        }
        if (places[index] != kPlaceUnseen)
        {
            ReportFault(faults, "%s record %u is in %s and in %s", what, index, PlaceName(places[index]),
                        PlaceName(place));
            return false;
        }
        places[index] = place;
        return true;
    };
    auto indexOf = [&](const JobGroup* group, const char* where, uint32_t record) -> uint32_t
    {
        const uint32_t index = records.groups.IndexOf(group);
        if (index == 0)
            ReportFault(faults, "%s %u names no group record", where, record);
        return index;
    };

    for (uint32_t job = records.jobFreeList.PeekHead(); job != 0;
         job = records.jobs[job].next.load(std::memory_order_acquire))
    {
        if (!mark(jobPlace, job, kPlaceFreeList, "job"))
            break;
    }
    for (uint32_t job = m_JobStack->PeekHead(); job != 0; job = records.jobs[job].next.load(std::memory_order_acquire))
    {
        if (!mark(jobPlace, job, kPlaceJobStack, "job"))
            break;
        if (const uint32_t group =
                indexOf(records.jobs[job].group.load(std::memory_order_acquire), "job on the stack", job))
            ++seen[group].stacked;
    }
    for (uint32_t link = records.groupFreeList.PeekHead(); link != 0;
         link = records.links[link].next.load(std::memory_order_acquire))
    {
        if (!mark(linkPlace, link, kPlaceFreeList, "link"))
            break;
        const JobGroup* group = records.links[link].payload.load(std::memory_order_acquire);
        const uint32_t index = indexOf(group, "free link", link);
        if (index == 0)
            continue;
        if (seen[index].free)
            ReportFault(faults, "group %u is on the free list twice", index);
        seen[index].free = true;
        if (group->link.load(std::memory_order_acquire) != link)
            ReportFault(faults, "free group %u does not own its link %u", index, link);
    }
    for (const LockFreeQueue<JobGroupLink>* queue : {m_GroupQueue, m_MainThreadQueue})
    {
        uint32_t link = queue->PeekDummy();
        if (!mark(linkPlace, link, kPlaceQueue, "queue dummy link"))
            continue;
        while ((link = records.links[link].next.load(std::memory_order_acquire)) != 0)
        {
            if (!mark(linkPlace, link, kPlaceQueue, "queued link"))
                break;
            const JobGroup* group = records.links[link].payload.load(std::memory_order_acquire);
            if (const uint32_t index = indexOf(group, "queued link", link))
            {
                ++seen[index].queued;
                if (group->link.load(std::memory_order_acquire) != link)
                    ReportFault(faults, "queued group %u is not the owner of its link %u", index, link);
            }
        }
    }

    for (uint32_t index = 1; index <= groupCount; ++index)
    {
        const JobGroup& group = records.groups[index];
        const uint64_t word = group.jobs.load(std::memory_order_acquire);
        const uint32_t first = LockFree::IndexOf(word);
        const uint32_t version = LockFree::VersionOf(word);
        const uint32_t count = group.count.load(std::memory_order_acquire);
        const uint32_t pending = count & kPendingMask;
        const bool queueReference = (count & kQueueReference) != 0;
        const GroupSeen& where = seen[index];
        if (where.free)
        {
            if ((version & 1) != 0 || first != 0 || count != 0 || where.queued != 0 || where.stacked != 0)
                ReportFault(faults, "free group %u: version %u, first job %u, count %#x, %d queued, %u stacked", index,
                            version, first, count, where.queued, where.stacked);
            continue;
        }
        // A live group not in a queue holds its link itself.
        if (where.queued == 0)
            mark(linkPlace, group.link.load(std::memory_order_acquire), kPlaceGroup, "group link");
        if (&group == m_RootFence.m_Group)
        {
            if (version != m_RootFence.m_Version - 2 || first != 0 || count != 0 || where.queued != 0 ||
                where.stacked != 0)
                ReportFault(faults, "the root group has version %u, first job %u, count %#x", version, first, count);
            continue;
        }
        if (where.queued > 1 || queueReference != (where.queued == 1))
            ReportFault(faults, "group %u: queue reference %d, in %d queues", index, int(queueReference), where.queued);
        if (first != 0)
        {
            // Scheduled: the chain is still the group's, in a queue.
            uint32_t length = 0;
            uint32_t last = 0;
            for (uint32_t job = first; job != 0; job = records.jobs[job].next.load(std::memory_order_acquire))
            {
                if (!mark(jobPlace, job, kPlaceChain, "job"))
                    break;
                if (records.jobs[job].group.load(std::memory_order_acquire) != &group)
                    ReportFault(faults, "job %u in the chain of group %u belongs to another group", job, index);
                ++length;
                last = job;
            }
            if ((version & 1) != 0 || length != pending || last != group.last || where.stacked != 0 ||
                where.queued != 1)
                ReportFault(faults,
                            "scheduled group %u: version %u, %u jobs in the chain for count %u, last %u for %u, "
                            "%u stacked, %d queued",
                            index, version, length, pending, last, group.last, where.stacked, where.queued);
        }
        else if ((version & 1) != 0)
        {
            // Running, with nobody running a job now: every unfinished job
            // waits on the stack.
            if (pending == 0 || where.stacked != pending)
                ReportFault(faults, "running group %u has %u unfinished jobs and %u on the job stack", index, pending,
                            where.stacked);
        }
        else if (pending != 0 || where.stacked != 0 || !queueReference)
        {
            // Done: only a queue's reference may keep it from the free list.
            ReportFault(faults, "done group %u: count %#x, %u stacked, %d queued", index, count, where.stacked,
                        where.queued);
        }
    }
    for (uint32_t job = 1; job <= jobCount; ++job)
        if (jobPlace[job] == kPlaceUnseen)
            ReportFault(faults, "job record %u is lost", job);
    for (uint32_t link = 1; link <= linkCount; ++link)
        if (linkPlace[link] == kPlaceUnseen)
            ReportFault(faults, "link record %u is lost", link);

    for (int i = 0; i < fenceCount; ++i)
    {
        const JobFence& fence = fences[i];
        if (fence.IsEmpty() || fence.m_HoldsList != 0)
            continue;
        const uint32_t index = indexOf(fence.m_Group, "fence", uint32_t(i));
        if (index == 0)
            continue;
        if ((fence.m_Version & 1) != 0)
            ReportFault(faults, "fence %d has the odd version %u", i, fence.m_Version);
        if (IsPendingVersion(VersionOfGroup(fence.m_Group), fence.m_Version) && seen[index].free)
            ReportFault(faults, "fence %d is pending on free group %u", i, index);
    }
    return faults;
}

void CreateJobQueue()
{
    // acquire/release on the singleton (here and below): whoever sees the
    // pointer sees the queue built.
    if (s_JobQueue.load(std::memory_order_acquire) != nullptr)
        return;
    s_Records = ORVEX_NEW(kMemThread, JobRecordStore);
    const int workers = std::clamp(GetProcessorCount() - 1, 0, kMaxWorkers);
    JobQueue* queue = ORVEX_NEW(kMemThread, JobQueue, workers, -1, 3, "OrvexWorker");
    s_JobQueue.store(queue, std::memory_order_release);
}

void DestroyJobQueue()
{
    JobQueue* queue = s_JobQueue.load(std::memory_order_acquire);
    if (queue == nullptr)
        return;
    queue->Shutdown(1);
    ORVEX_DELETE(kMemThread, queue);
    s_JobQueue.store(nullptr, std::memory_order_release);
    ORVEX_DELETE(kMemThread, s_Records);
    s_Records = nullptr;
}

bool JobQueueExists()
{
    return s_JobQueue.load(std::memory_order_acquire) != nullptr;
}

JobQueue* GetJobQueue()
{
    return s_JobQueue.load(std::memory_order_acquire);
}

namespace
{
void ScheduleBatch(JobFence& fence, const JobBatchEntry* jobs, int count, const JobFence* dependency, int flags)
{
    if (count <= 0)
        return;
    ORVEX_ASSERT(jobs != nullptr);
    SyncIfPending(fence);
    JobQueue& queue = Queue();
    JobGroup* group = queue.CreateGroup(count, ResolveDependency(dependency, flags));
    JobRecordStore& records = Records();
    int i = 0;
    // relaxed: the group is this thread's until ScheduleGroup publishes it.
    for (uint32_t job = FirstJobOf(group); job != 0; job = records.jobs[job].next.load(std::memory_order_relaxed))
    {
        // Workers call it without a check.
        ORVEX_ASSERT(jobs[i].function != nullptr);
        records.jobs[job].function = jobs[i].function;
        records.jobs[job].data = jobs[i].data;
        ++i;
    }
    queue.ScheduleGroup(fence, group, KindOf(flags));
}

void ScheduleForEach(JobFence& fence, JobFunc function, void* data, int count, const JobFence* dependency,
                     JobCombineFunc combine, int flags)
{
    SyncIfPending(fence);
    fence.ClearWithoutSync();
    if (count <= 0)
        return;
    ORVEX_ASSERT(function != nullptr);
    JobQueue& queue = Queue();
    JobGroup* group = queue.CreateGroup(count, ResolveDependency(dependency, flags));
    JobRecordStore& records = Records();
    unsigned index = 0;
    // relaxed: the group is this thread's until ScheduleGroup publishes it.
    for (uint32_t job = FirstJobOf(group); job != 0; job = records.jobs[job].next.load(std::memory_order_relaxed))
    {
        records.jobs[job].function = function;
        records.jobs[job].data = data;
        records.jobs[job].index = index++ | kForEachIndexBit;
    }
    group->combine = combine;
    group->combineData = data;
    queue.ScheduleGroup(fence, group, KindOf(flags));
}
} // namespace

void ScheduleJob(JobFence& fence, JobFunc function, void* data, int flags)
{
    const JobBatchEntry job{function, data};
    ScheduleBatch(fence, &job, 1, nullptr, flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* data, const JobFence& dependency, int flags)
{
    const JobBatchEntry job{function, data};
    ScheduleBatch(fence, &job, 1, &dependency, flags);
}

void ScheduleJobBatch(JobFence& fence, const JobBatchEntry* jobs, int count, int flags)
{
    ScheduleBatch(fence, jobs, count, nullptr, flags);
}

void ScheduleJobBatchDepends(JobFence& fence, const JobBatchEntry* jobs, int count, const JobFence& dependency,
                             int flags)
{
    ScheduleBatch(fence, jobs, count, &dependency, flags);
}

void ScheduleJobForEach(JobFence& fence, JobFunc function, void* data, int count, JobCombineFunc combine, int flags)
{
    ScheduleForEach(fence, function, data, count, nullptr, combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobFunc function, void* data, int count, const JobFence& dependency,
                               JobCombineFunc combine, int flags)
{
    ScheduleForEach(fence, function, data, count, &dependency, combine, flags);
}

void SyncFence(JobFence& fence)
{
    // An open fence list is ended, not synced.
    if (fence.m_HoldsList != 0)
        return;
    if (fence.m_Group != nullptr)
        Queue().WaitForGroup(fence.m_Group, fence.m_Version, false);
    fence.ClearWithoutSync();
}

bool IsFenceDone(const JobFence& fence)
{
    if (fence.m_HoldsList != 0)
        return false;
    return fence.m_Group == nullptr || !IsPendingVersion(VersionOfGroup(fence.m_Group), fence.m_Version);
}

bool ExecuteOneJobQueueJob()
{
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
        return false;
    return queue->ProcessJobStack() || queue->ProcessGroupQueue();
}

bool ExecuteMainThreadJobs()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->ProcessMainThreadQueue();
}

int ComputeJobCount(int count, int minimumPerJob)
{
    const JobQueue* queue = GetJobQueue();
    const int workers = queue != nullptr ? queue->GetWorkerCount() : 0;
    if (workers == 0)
        return 1;
    const int64_t minimum = minimumPerJob < 1 ? 1 : minimumPerJob;
    const int64_t byItems = (int64_t(count) + minimum - 1) / minimum;
    return int(std::max<int64_t>(0, std::min({int64_t(2 * workers + 2), byItems, int64_t(kMaxBlockRanges)})));
}

int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount)
{
    // No items make no ranges (the split below would divide by zero).
    if (count <= 0)
        return 0;
    const int64_t jobs = jobCount < 1 ? 1 : jobCount;
    const int size = int((int64_t(count) + jobs - 1) / jobs);
    const int rangeCount = int((unsigned(count) - 1u + unsigned(size)) / unsigned(size));
    for (int i = 0; i < rangeCount; ++i)
    {
        ranges[i].startIndex = i * size;
        ranges[i].rangeSize = i == rangeCount - 1 ? count - i * size : size;
        ranges[i].rangesTotal = rangeCount;
    }
    return rangeCount;
}

int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int count, int minimumPerJob)
{
    return ConfigureBlockRanges(ranges, count, ComputeJobCount(count, minimumPerJob));
}

int ConfigureBlockRangesPerThread(BlockRange* ranges, int count, int minimumPerJob)
{
    const JobQueue* queue = GetJobQueue();
    const int workers = queue != nullptr ? queue->GetWorkerCount() : 0;
    const int64_t shares = workers == 0 ? 1 : 2 * (int64_t(workers) + 1);
    const int64_t minimum = minimumPerJob < 1 ? 1 : minimumPerJob;
    const int64_t byItems = (int64_t(count) + minimum - 1) / minimum;
    const int64_t jobs = std::clamp<int64_t>(std::min(shares, byItems), 1, kMaxBlockRanges);
    return ConfigureBlockRanges(ranges, count, int(jobs));
}

JobBatchDispatcher::JobBatchDispatcher(int flags, int jobLimit)
    : m_First(nullptr), m_Last(nullptr), m_JobLimit(jobLimit), m_Count(0)
{
    if ((flags & kJobFlagNoDefaultDependency) == 0)
        m_DefaultDependency = Queue().GetRootFence();
    if (m_JobLimit == -2)
        m_JobLimit = std::max(1, Queue().GetWorkerCount());
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* data, const JobFence& dependency)
{
    ORVEX_ASSERT(function != nullptr);
    SyncIfPending(fence);
    const bool given = !dependency.IsEmpty() && dependency.m_HoldsList == 0;
    JobGroup* group = Queue().CreateGroup(1, given ? dependency : m_DefaultDependency);
    JobRecordStore& records = Records();
    JobRecord& job = records.jobs[FirstJobOf(group)];
    job.function = function;
    job.data = data;
    // The queue reference is taken now: the link joins the batch's chain.
    // relaxed: the chain is this thread's until KickJobs enqueues it.
    group->count.store(1 | kQueueReference, std::memory_order_relaxed);
    if (m_Last != nullptr)
        records.links[m_Last->link.load(std::memory_order_relaxed)].next.store(
            group->link.load(std::memory_order_relaxed), std::memory_order_relaxed);
    else
        m_First = group;
    m_Last = group;
    PointFenceAt(fence, group);
    ++m_Count;
    if (m_JobLimit > 0 && m_Count >= m_JobLimit)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_First != nullptr && m_Count > 0)
        Queue().ScheduleGroupChain(m_First, m_Last);
    m_First = nullptr;
    m_Last = nullptr;
    m_Count = 0;
}

struct alignas(16) JobFenceList
{
    int capacity;
    int count;
    bool closed;
    JobFence* Fences() { return reinterpret_cast<JobFence*>(this + 1); }
};
static_assert(sizeof(JobFenceList) % alignof(JobFence) == 0, "the fences follow the list header");

namespace
{
void SyncFenceListJob(void* data, unsigned)
{
    JobFenceList* list = static_cast<JobFenceList*>(data);
    for (int i = 0; i < list->count; ++i)
        SyncFence(list->Fences()[i]);
    FreeMemory(list, kMemTempJobAlloc);
}

JobFenceList* ListOf(const JobFence& fence)
{
    return fence.m_HoldsList != 0 ? reinterpret_cast<JobFenceList*>(fence.m_Group) : nullptr;
}
} // namespace

void BeginJobFenceList(JobFence& fence, int capacity)
{
    SyncIfPending(fence);
    fence.ClearWithoutSync();
    if (capacity < 0)
        capacity = 0;
    void* memory = AllocateMemory(sizeof(JobFenceList) + size_t(capacity) * sizeof(JobFence), 16, kMemTempJobAlloc);
    if (memory == nullptr)
        return;
    JobFenceList* list = new (memory) JobFenceList{capacity, 0, false};
    for (int i = 0; i < capacity; ++i)
        new (&list->Fences()[i]) JobFence();
    fence.m_Group = reinterpret_cast<JobGroup*>(list);
    fence.m_HoldsList = 1;
}

void ScheduleJobForEachIntoList(JobFence& fence, JobFunc function, void* data, int count, const JobFence& dependency,
                                JobCombineFunc combine, int flags)
{
    JobFence scheduled;
    ScheduleJobForEachDepends(scheduled, function, data, count, dependency, combine, flags);
    if (scheduled.IsEmpty())
        return;
    JobFenceList* list = ListOf(fence);
    if (list != nullptr && list->count < list->capacity)
    {
        list->Fences()[list->count++] = scheduled;
        return;
    }
    // A full (or missing) list cannot carry the fence: wait for the work
    // now instead of losing track of it.
    SyncFence(scheduled);
}

void EndJobFenceList(JobFence& fence, int flags)
{
    JobFenceList* list = ListOf(fence);
    if (list == nullptr)
        return;
    fence.ClearWithoutSync();
    list->closed = true;
    ScheduleJob(fence, &SyncFenceListJob, list, flags);
}
