#pragma once
// The job scheduler: short jobs run on "OrvexWorker" threads; the scheduling
// thread waits for them through a fence and helps run the jobs of the group
// it waits for. Nothing here takes a lock; see README.md for usage.
#include <atomic>
#include <cstdint>

class Thread;
struct JobGroup;
struct JobRecord;
struct JobGroupLink;
struct JobFenceList;
struct WorkerSemaphore;
template <class T> class LockFreeStack;
template <class T> class LockFreeQueue;

// A job receives its data and, in a for-each, its index (0 .. count - 1).
// Single and batch jobs get an index without meaning.
using JobFunc = void (*)(void* data, unsigned index);
// Runs once with the for-each's data after its last job.
using JobCombineFunc = void (*)(void* data);

// Flags of the scheduling calls: a kind, plus kJobFlagNoDefaultDependency.
enum JobKind
{
    // The group goes to the group queue; a worker or a waiter claims it.
    kJobKindQueued = 0,
    // The jobs go to the job stack at once, to be taken one by one.
    kJobKindImmediate = 1,
    // Runs on the main thread only (ExecuteMainThreadJobs, a main-thread
    // wait on its fence, shutdown); never wakes a worker.
    kJobKindMainThread = 4,
};
// Without a dependency fence the job depends on nothing at all, not on the
// queue's root group.
constexpr int kJobFlagNoDefaultDependency = 2;

// The caller's handle on scheduled work. Empty, pending (scheduled or
// running) or complete; a fence whose group has since been reused reads as
// complete.
class JobFence
{
public:
    JobFence() : m_Group(nullptr), m_Version(0), m_HoldsList(0) {}

    // Forgets the work without waiting for it.
    void ClearWithoutSync()
    {
        m_Group = nullptr;
        m_Version = 0;
        m_HoldsList = 0;
    }
    bool IsEmpty() const { return m_Group == nullptr; }

    // Set by the scheduler. Between BeginJobFenceList and EndJobFenceList
    // the group slot holds the fence list instead (m_HoldsList 1).
    JobGroup* m_Group;
    uint32_t m_Version;
    uint32_t m_HoldsList;
};

struct JobBatchEntry
{
    JobFunc function;
    void* data;
};

// Creation and shutdown (the player creates the queue at graphics start-up
// and destroys it at clean-up). min(processors - 1, 128) workers.
void CreateJobQueue();
void DestroyJobQueue();
bool JobQueueExists();
class JobQueue* GetJobQueue();

// Every scheduling call first syncs a pending fence, then points it at the
// new work. Without a dependency (an empty fence) the queue's root group is
// used, which never makes a job wait.
void ScheduleJob(JobFence& fence, JobFunc function, void* data, int flags = kJobKindQueued);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* data, const JobFence& dependency,
                        int flags = kJobKindQueued);
// One group of the pairs in array order; count 0 leaves the fence alone.
void ScheduleJobBatch(JobFence& fence, const JobBatchEntry* jobs, int count, int flags = kJobKindQueued);
void ScheduleJobBatchDepends(JobFence& fence, const JobBatchEntry* jobs, int count, const JobFence& dependency,
                             int flags = kJobKindQueued);
// count jobs sharing data with indices 0 .. count - 1; count 0 runs nothing
// (not even combine) and leaves the fence empty.
void ScheduleJobForEach(JobFence& fence, JobFunc function, void* data, int count, JobCombineFunc combine,
                        int flags = kJobKindQueued);
void ScheduleJobForEachDepends(JobFence& fence, JobFunc function, void* data, int count, const JobFence& dependency,
                               JobCombineFunc combine, int flags = kJobKindQueued);

// Waits for the fence's work, running jobs of its group meanwhile, then
// empties the fence. Harmless on an empty fence.
void SyncFence(JobFence& fence);
bool IsFenceDone(const JobFence& fence);

// One job from the job stack, else one group from the group queue; whether
// anything ran.
bool ExecuteOneJobQueueJob();
// At most one main-thread group; the player loop calls it once per frame.
bool ExecuteMainThreadJobs();

// Range splitting for for-each work: a job reads ranges[index].
struct BlockRange
{
    int startIndex;
    int rangeSize;
    int rangesTotal;
};
constexpr int kMaxBlockRanges = 16;

// 1 without workers, else min(2 * workers + 2, ceil(count / minimum), 16).
int ComputeJobCount(int count, int minimumPerJob);
// Splits count items into at most jobCount ranges of equal size (the last
// takes the rest); returns the number of ranges, 0 for no items.
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
// ranges must hold kMaxBlockRanges records.
int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int count, int minimumPerJob);
// Two ranges per thread that can run them (the workers and the waiting
// caller; one range without workers), fewer when a range would hold under
// minimumPerJob items: for work the caller waits for at once, where every
// extra job costs a take, and a thread that starts late (or is preempted)
// holds up the wait by one small share. ranges must hold kMaxBlockRanges
// records.
int ConfigureBlockRangesPerThread(BlockRange* ranges, int count, int minimumPerJob);

// Collects single jobs and hands them to the queue in one step (at the
// limit, on KickJobs, and on destruction).
class JobBatchDispatcher
{
public:
    // jobLimit: -1 unlimited, -2 the worker count (at least 1).
    explicit JobBatchDispatcher(int flags = 0, int jobLimit = -1);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void ScheduleJob(JobFence& fence, JobFunc function, void* data, const JobFence& dependency = JobFence());
    void KickJobs();

private:
    JobGroup* m_First;
    JobGroup* m_Last;
    JobFence m_DefaultDependency;
    int m_JobLimit;
    int m_Count;
};

// One fence for many for-each groups: begin, schedule into the list, end,
// then sync the one fence.
void BeginJobFenceList(JobFence& fence, int capacity);
void ScheduleJobForEachIntoList(JobFence& fence, JobFunc function, void* data, int count, const JobFence& dependency,
                                JobCombineFunc combine, int flags = kJobKindQueued);
void EndJobFenceList(JobFence& fence, int flags = kJobKindQueued);

class JobQueue
{
public:
    // The creation flags change nothing: whether a job has the default
    // dependency is decided by the flags of each scheduling call.
    JobQueue(int workerCount, int startProcessor, int flags, const char* threadName);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    int GetWorkerCount() const { return m_WorkerCount; }
    // 1 stops the workers at once, 2 when they run out of work.
    void Shutdown(int quitState);

    // What the scheduling calls are made of.
    JobGroup* CreateGroup(int jobCount, const JobFence& dependency);
    void ScheduleGroup(JobFence& fence, JobGroup* group, int kind);
    void ScheduleGroupChain(JobGroup* first, JobGroup* last);
    void WaitForGroup(JobGroup* group, uint32_t fenceVersion, bool mainThreadHelp);
    bool ProcessJobStack();
    bool ProcessGroupQueue();
    bool ProcessMainThreadQueue();
    const JobFence& GetRootFence() const { return m_RootFence; }

    // For tests: waits until every worker sleeps, then walks every job
    // record, group and link and the given fences and prints each broken
    // invariant to stderr; returns how many it found. Only while no other
    // thread schedules, waits or runs jobs and no JobBatchDispatcher holds
    // jobs it has not handed over.
    int CheckInvariants(const JobFence* fences = nullptr, int fenceCount = 0) const;

private:
    static void* WorkerLoop(void* queue);
    void RunJobs(uint32_t first, uint32_t last, JobGroup* target, uint32_t targetFence, bool mainThreadHelp);
    void CountOffJobs(JobGroup* group, uint32_t decrement, uint32_t first, uint32_t last);
    uint32_t JobsPerTake(const JobGroup* group) const;
    uint32_t TakeJobsFromStack(uint32_t& last);
    uint32_t ClaimGroup(JobGroup* group, uint32_t firstJob, uint32_t version, uint32_t& last);
    void DropQueueReference(JobGroup* group);
    uint32_t TakeJobOfGroup(JobGroup* group, uint32_t fenceVersion, uint32_t& last);
    uint32_t DequeueMainThreadGroup(uint32_t& last);
    void ExpandOneQueuedGroup();
    void WakeWorkers(uint32_t count);
    // A worker thread's own view of its idling.
    struct WorkerState
    {
        bool spinning = false;
        // Idle since its last job: finding work again may wake another.
        bool idle = true;
    };
    // ownJobsQueued: how many of the jobs this worker is about to run are
    // still in the queues (0 when it has taken them already).
    void TookJob(WorkerState* worker, int ownJobsQueued);
    bool HasWork() const;
    int CountJobsUpTo(int limit) const;
    bool RunFromJobStack(WorkerState* worker);
    bool RunFromGroupQueue(WorkerState* worker);

    // How long an idle worker polls before it sleeps, and the processor
    // pauses between its polls. About twice what sleeping costs: a sleeper
    // starts 50 to 90 us after it is woken on a virtual machine's idle
    // core, and the call that wakes it takes the scheduling thread 5 to
    // 40 us; polling for less gives up more than it saves.
    static constexpr uint64_t kSpinNanoseconds = 200000;
    static constexpr int kPausesPerPoll = 16;

    int m_WorkerCount;
    std::atomic<int> m_QuitState;
    std::atomic<int> m_InFlight;
    // The idle workers polling for work before they sleep (briefly one more
    // than m_MaxSpinning, which leaves at once).
    std::atomic<int> m_Spinning;
    // The cores beside the scheduling thread (at least 1, at most the
    // workers): the most workers that poll, or that one schedule wakes.
    int m_MaxSpinning = 0;
    WorkerSemaphore* m_WorkerSemaphore;
    LockFreeStack<JobRecord>* m_JobStack;
    LockFreeQueue<JobGroupLink>* m_GroupQueue;
    LockFreeQueue<JobGroupLink>* m_MainThreadQueue;
    JobFence m_RootFence;
    Thread* m_Threads;
};
