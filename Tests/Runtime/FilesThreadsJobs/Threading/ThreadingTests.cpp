/*
 * Runs gtest cases against the clock, sleep, thread, mutex and semaphore code. The sleep cases
 * swap in a fake nanosleep that records its requests in file-level globals, so they check the
 * requested times without waiting for them. The other cases hand a probe or a local argument
 * struct to an entry function on a second thread. The entry writes its findings there, and the
 * test reads the plain fields after WaitForExit, because the join is what orders those accesses.
 */
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <vector>

namespace
{
// Holds the requests in call order. SleepRecorder empties it, so index 0 is the first request of
// the current case.
std::vector<timespec> g_SleepRequests;
// Number of coming fake calls that fail with EINTR. Set it after building a SleepRecorder, whose
// constructor resets it to 0.
int g_InterruptionsLeft = 0;

// Simulates an interruption by reporting half of the requested nanoseconds as left and dropping
// whole seconds, so interrupted requests should stay below one second.
int RecordingNanosleep(const timespec* request, timespec* remaining)
{
    g_SleepRequests.push_back(*request);
    if (g_InterruptionsLeft > 0)
    {
        --g_InterruptionsLeft;
        remaining->tv_sec = 0;
        remaining->tv_nsec = request->tv_nsec / 2;
        // The real nanosleep reports an interruption as -1 together with errno, so the fake has to
        // set both.
        errno = EINTR;
        return -1;
    }
    return 0;
}

// Installs the fake for its own lifetime. Restoring in the destructor also covers a failed ASSERT,
// which returns from the test early.
struct SleepRecorder
{
    SleepRecorder()
    {
        g_SleepRequests.clear();
        g_InterruptionsLeft = 0;
        previous = Thread::SetNanosleepFunction(&RecordingNanosleep);
    }
    ~SleepRecorder() { Thread::SetNanosleepFunction(previous); }
    Thread::NanosleepFunction previous;
};
} // namespace

TEST(Time, TimeSinceStartupStartsNearZeroAndNeverGoesBack)
{
    const double first = GetTimeSinceStartup();
    EXPECT_GE(first, 0.0);
    double last = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetTimeSinceStartup();
        // Equality is allowed, as two reads can fall within the same clock step.
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST(Time, TicksAreNanoseconds)
{
    EXPECT_EQ(TicksToNanoseconds(0), 0u);
    // The value needs more than 32 bits, so a conversion that narrowed it would show.
    EXPECT_EQ(TicksToNanoseconds(1234567890123ull), 1234567890123ull);
    const uint64_t before = GetCurrentTicks();
    EXPECT_GE(GetCurrentTicks(), before);
}

TEST(ThreadSleep, RequestsWholeSecondsAndMicrosecondTruncatedNanoseconds)
{
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    };
    // 1.0000004 leaves 400 ns after the whole second, which truncates to 0, and 0.0000015 is 1500
    // ns, which truncates to 1000. A sleep of zero still makes one request.
    const Case cases[] = {
        {0.2, 0, 200000000}, {1.0000004, 1, 0}, {0.0000015, 0, 1000}, {2.5, 2, 500000000}, {0.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case empties the list, so the size check below counts this
        // case's requests alone.
        SleepRecorder recorder;
        Thread::Sleep(c.seconds);
        ASSERT_EQ(g_SleepRequests.size(), 1u) << c.seconds;
        EXPECT_EQ(g_SleepRequests[0].tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(g_SleepRequests[0].tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(ThreadSleep, LongSleepsNeverAskForNegativeNanoseconds)
{
    // In single precision this rounds up to the next whole second.
    SleepRecorder recorder;
    // Floats of this size are 1 apart, so a float would hold 10000001, and subtracting that from
    // the real time would leave about -0.4 s. A double keeps the .6.
    Thread::Sleep(10000000.6);
    ASSERT_EQ(g_SleepRequests.size(), 1u);
    EXPECT_EQ(g_SleepRequests[0].tv_sec, 10000000);
    EXPECT_EQ(g_SleepRequests[0].tv_nsec, 600000000);
}

TEST(ThreadSleep, InterruptedSleepContinuesWithTheRemainingTime)
{
    SleepRecorder recorder;
    // Two failures and then a success make three requests of 200, 100 and 50 ms. Each one after
    // the first must be the remainder reported by the call before it.
    g_InterruptionsLeft = 2;
    Thread::Sleep(0.2);
    ASSERT_EQ(g_SleepRequests.size(), 3u);
    EXPECT_EQ(g_SleepRequests[1].tv_nsec, 100000000);
    EXPECT_EQ(g_SleepRequests[2].tv_nsec, 50000000);
}

namespace
{
// Shared by a test and its entry, and has to outlive the thread. Tests set self before Run and
// read the results after the join, so only the counter is atomic.
struct ThreadProbe
{
    std::atomic<int> calls{0};
    char systemName[32] = {};
    // Starts as the opposite of what the test expects, so the check passes only if the entry
    // really wrote it.
    bool sawMainThread = true;
    bool quitSeen = false;
    Thread* self = nullptr;
    Semaphore release;
};

void* RecordingEntry(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    probe->calls.fetch_add(1);
    // Asks the system for the name instead of the Thread object, which keeps its own longer copy.
    pthread_getname_np(pthread_self(), probe->systemName, sizeof(probe->systemName));
    probe->sawMainThread = CurrentThreadIsMainThread();
    return reinterpret_cast<void*>(intptr_t(42));
}

// Stays blocked until the test signals release, which keeps the thread alive for as long as the
// test needs. A test using it must signal before it joins, or the join never ends.
void* WaitForQuitEntry(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    probe->release.WaitForSignal();
    probe->quitSeen = probe->self->IsQuitSignaled();
    return nullptr;
}

// The counter is raised after the self-join, so a count of 1 proves that the call returned instead
// of blocking.
void* JoinSelfEntry(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    probe->self->WaitForExit(false);
    probe->calls.fetch_add(1);
    return nullptr;
}
} // namespace

TEST(Thread, RunsItsEntryAndJoins)
{
    ThreadProbe probe;
    Thread thread;
    // Set before Run, so the entry already finds the name when it asks the system.
    thread.SetName("OrvexVeryLongWorkerThreadName");
    thread.Run(&RecordingEntry, &probe);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(probe.calls.load(), 1);
    EXPECT_FALSE(probe.sawMainThread);
    // The system keeps 15 bytes of the name; the thread keeps all of it.
    EXPECT_STREQ(probe.systemName, "OrvexVeryLongWo");
    EXPECT_STREQ(thread.GetName(), "OrvexVeryLongWorkerThreadName");
    EXPECT_TRUE(CurrentThreadIsMainThread());
}

TEST(Thread, WaitForExitRaisesQuitBeforeJoining)
{
    ThreadProbe probe;
    Thread thread;
    // Has to be set before Run, because the entry reads it from the other thread.
    probe.self = &thread;
    thread.Run(&WaitForQuitEntry, &probe, 128 * 1024);
    // The entry is still blocked on release here, so this check cannot race with the end of the
    // thread.
    EXPECT_TRUE(thread.IsRunning());
    // Comes before the release because the entry reads the quit flag just once, right after
    // waking.
    thread.SignalQuit();
    probe.release.Signal();
    thread.WaitForExit(true);
    EXPECT_TRUE(probe.quitSeen);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, WaitForExitOnAThreadNeverStartedOnlyClearsRunning)
{
    Thread thread;
    // There is no thread to join, so the call has to return at once, and the quit flag stays clear
    // although true is passed.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
}

TEST(Thread, JoiningItselfIsReportedAndReturns)
{
    ConsoleCapture console;
    ThreadProbe probe;
    Thread thread;
    thread.SetName("SelfJoiner");
    probe.self = &thread;
    thread.Run(&JoinSelfEntry, &probe);
    // This join, made from the main thread, must still work after the refused self-join and log no
    // error of its own.
    thread.WaitForExit();
    EXPECT_EQ(probe.calls.load(), 1);
    EXPECT_EQ(console.CountOf("***Thread 'SelfJoiner' tried to join itself!***"), 1u);
    EXPECT_EQ(console.CountOf("Error joining threads"), 0u);
}

TEST(Thread, AFailedStartIsReportedAndNotRunning)
{
    ConsoleCapture console;
    ThreadProbe probe;
    Thread thread;
    thread.SetName("Unstartable");
    // No system can map a stack of 2^46 bytes.
    thread.Run(&RecordingEntry, &probe, size_t(1) << 46);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(console.CountOf("Could not create thread 'Unstartable'"), 1u);
    // Waiting after a failed start must return too, and the count of 0 shows that the entry never
    // ran.
    thread.WaitForExit();
    EXPECT_EQ(probe.calls.load(), 0);
}

TEST(Thread, LogicalPrioritiesMapOntoThePolicyRange)
{
    struct Case
    {
        int priority;
        int expected;
    };
    // minimum 10, maximum 50, default captured at start 30.
    const Case cases[] = {
        {kHighPriority, 50}, {kNormalPriority, 30}, {kBelowNormalPriority, 20}, {kLowPriority, 10}, {3, 10}, {-7, 10}};
    // Below-normal lies halfway between the default and the minimum: (30 + 10) / 2 = 20. The
    // values 3 and -7 both end at the minimum.
    for (const Case& c : cases)
        EXPECT_EQ(Thread::TargetSchedulingPriority(c.priority, 30, 10, 50), c.expected) << c.priority;
    // Halfway rounds toward the minimum.
    EXPECT_EQ(Thread::TargetSchedulingPriority(kBelowNormalPriority, 15, 10, 50), 12);
}

TEST(Thread, PriorityChangesOnARunningThreadKeepItRunning)
{
    ThreadProbe probe;
    Thread thread;
    probe.self = &thread;
    thread.SetPriority(kBelowNormalPriority);
    // The entry waits on release, so the thread is certainly alive during both priority changes
    // that follow.
    thread.Run(&WaitForQuitEntry, &probe);
    thread.SetPriority(kHighPriority);
    thread.SetPriority(kNormalPriority);
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    probe.release.Signal();
    thread.WaitForExit();
}

TEST(Thread, EngineThreadsGetTheirOwnTemporaryStack)
{
    // The child process keeps the memory manager state set up here away from the other tests.
    RunInChildProcess(
        []
        {
            // Attaches the main thread first. Its stack is part of the total checked below and is
            // the one still attached at the end.
            GetMemoryManager().AttachThread(0);
            struct Result
            {
                bool hadStack = false;
                bool tempOwnedByStack = false;
                size_t stackSize = 0;
            } result;
            Thread thread;
            thread.Run(
                [](void* data) -> void*
                {
                    Result* r = static_cast<Result*>(data);
                    TLSAllocator* temp = GetMemoryManager().GetTempAllocator();
                    // Read before the first allocation, so an active stack must come from starting
                    // the thread and not from allocating.
                    r->hadStack = temp->IsActive();
                    void* block = AllocateMemory(100, 16, kMemTempAlloc);
                    r->tempOwnedByStack = temp->OwnsPointer(block);
                    // Read inside the worker while both stacks are attached: 1048576 + 65536 =
                    // 1114112 bytes.
                    r->stackSize = temp->BytesReserved();
                    // Freed on the thread that allocated it, before that thread's stack is
                    // detached at exit.
                    FreeMemory(block, kMemTempAlloc);
                    return nullptr;
                },
                &result);
            thread.WaitForExit();
            EXPECT_TRUE(result.hadStack);
            EXPECT_TRUE(result.tempOwnedByStack);
            // The main thread's 1 MiB and the worker's 64 KiB.
            EXPECT_EQ(result.stackSize, MemoryManager::kMainThreadStackSize + MemoryManager::kThreadStackSize);
            // Detached at exit: only the main thread's stack is left.
            EXPECT_EQ(GetMemoryManager().GetTempAllocator()->AttachedThreadCount(), 1);
        });
}

// The mutex counts its locks per owner, so the owning thread could always lock it again. A second
// thread therefore has to test whether it is free.
TEST(Mutex, LockedTwiceOnOneThreadDoesNotDeadlock)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    std::atomic<bool> otherGotIt{true};
    Thread other;
    struct Args
    {
        Mutex* mutex;
        std::atomic<bool>* result;
    } args{&mutex, &otherGotIt};
    auto tryLock = [](void* data) -> void*
    {
        Args* a = static_cast<Args*>(data);
        const bool locked = a->mutex->TryLock();
        // Unlocks only after a successful TryLock, since a thread may not release a mutex it does
        // not hold.
        if (locked)
            a->mutex->Unlock();
        a->result->store(locked);
        return nullptr;
    };
    other.Run(tryLock, &args);
    other.WaitForExit();
    EXPECT_FALSE(otherGotIt.load());

    mutex.Unlock();
    // The same Thread object can run again once WaitForExit has returned.
    other.Run(tryLock, &args);
    other.WaitForExit();
    EXPECT_FALSE(otherGotIt.load()) << "still held once";

    // The second Unlock matches the second Lock and takes the count from 1 to 0, so the other
    // thread can now get in.
    mutex.Unlock();
    other.Run(tryLock, &args);
    other.WaitForExit();
    EXPECT_TRUE(otherGotIt.load());
}

TEST(Mutex, AutoLockReleasesAtScopeEnd)
{
    Mutex mutex;
    {
        MutexAutoLock lock(mutex);
        // Nests a second guard on the same thread. The mutex comes free only if both destructors
        // release it.
        MutexAutoLock again(mutex);
    }
    std::atomic<bool> locked{false};
    Thread other;
    struct Args
    {
        Mutex* mutex;
        std::atomic<bool>* result;
    } args{&mutex, &locked};
    other.Run(
        [](void* data) -> void*
        {
            Args* a = static_cast<Args*>(data);
            a->result->store(a->mutex->TryLock());
            a->mutex->Unlock();
            return nullptr;
        },
        &args);
    other.WaitForExit();
    EXPECT_TRUE(locked.load());
}

TEST(Semaphore, CountsSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    // Both signals came before any wait and must be counted separately. If they merged into one,
    // the second wait would block forever.
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    // Re-creating starts from 0 again.
    semaphore.Signal();
    semaphore.Create();
    Semaphore other;
    struct Args
    {
        Semaphore* semaphore;
        Semaphore* done;
    } args{&semaphore, &other};
    Thread waiter;
    waiter.Run(
        [](void* data) -> void*
        {
            Args* a = static_cast<Args*>(data);
            a->semaphore->WaitForSignal();
            a->done->Signal();
            return nullptr;
        },
        &args);
    // The semaphore keeps the count, so this signal works whether it arrives before or after the
    // waiter starts to wait.
    semaphore.Signal();
    other.WaitForSignal();
    waiter.WaitForExit();
}

namespace
{
std::atomic<int> g_SignalsHandled{0};
// Runs as a signal handler, so it does no more than raise an atomic counter.
void CountSignal(int)
{
    g_SignalsHandled.fetch_add(1);
}
} // namespace

TEST(Semaphore, SignalInterruptionsDoNotEndAWait)
{
    struct sigaction action
    {
    };
    action.sa_handler = &CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: the wait sees EINTR
    struct sigaction previous
    {
    };
    // Signal actions are process-wide, so the old one is saved here and put back at the end.
    sigaction(SIGUSR2, &action, &previous);

    struct Shared
    {
        Semaphore semaphore;
        std::atomic<bool> waiting{false};
        std::atomic<bool> returned{false};
        pthread_t handle{};
    } shared;
    Thread waiter;
    waiter.Run(
        [](void* data) -> void*
        {
            Shared* s = static_cast<Shared*>(data);
            s->handle = pthread_self();
            // Stored after the handle, so a test that sees true can also read the handle.
            s->waiting.store(true);
            s->semaphore.WaitForSignal();
            s->returned.store(true);
            return nullptr;
        },
        &shared);
    while (!shared.waiting.load())
        sched_yield();

    g_SignalsHandled.store(0);
    for (int round = 0; round < 5; ++round)
    {
        const int before = g_SignalsHandled.load();
        pthread_kill(shared.handle, SIGUSR2);
        // Waits until this signal has been handled before sending the next, because pending
        // signals of the same kind do not queue and could merge.
        while (g_SignalsHandled.load() == before)
            sched_yield();
        EXPECT_FALSE(shared.returned.load());
    }
    // The first real signal to the semaphore, and so the first thing allowed to end the wait.
    shared.semaphore.Signal();
    waiter.WaitForExit();
    EXPECT_TRUE(shared.returned.load());
    sigaction(SIGUSR2, &previous, nullptr);
}
