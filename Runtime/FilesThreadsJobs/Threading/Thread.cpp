// The collector's header redirects pthread_create and pthread_join, so every
// engine thread is known to it.
#include <gc/gc.h>

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <time.h>

// Set during static initialization, so it names the thread that runs this file's initializers.
ThreadID MainThreadID = pthread_self();

bool CurrentThreadIsMainThread()
{
    return pthread_equal(MainThreadID, pthread_self()) != 0;
}

namespace
{
// Sleep loads this once per call, so a swap affects later sleeps and not one already under way.
std::atomic<Thread::NanosleepFunction> s_Nanosleep{&nanosleep};

// The Thread running on this thread: the handle may not be stored yet when
// a new thread asks whether it is joining itself.
thread_local const Thread* t_CurrentThread = nullptr;

// Linux keeps 15 bytes of a thread name plus the terminator.
constexpr size_t kMaxSystemThreadName = 15;
} // namespace

Thread::Thread()
    : m_Handle(0), m_DefaultPriority(0), m_Processor(0), m_UserData(nullptr), m_Entry(nullptr), m_Running(0), m_Quit(0),
      m_Priority(kNormalPriority), m_Name(nullptr), m_ExitValue(nullptr)
{
}

void* Thread::ThreadStart(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // Set before the entry function runs, so WaitForExit recognises a self-join even while Run has
    // yet to store m_Handle.
    t_CurrentThread = thread;
    GetMemoryManager().AttachThread(0);
    if (thread->m_Name != nullptr)
    {
        // strncpy writes no terminator when the name fills all 15 bytes, and the system refuses
        // longer names, hence the cut and the explicit zero.
        char systemName[kMaxSystemThreadName + 1];
        std::strncpy(systemName, thread->m_Name, kMaxSystemThreadName);
        systemName[kMaxSystemThreadName] = '\0';
        pthread_setname_np(pthread_self(), systemName);
    }
    void* result = thread->m_Entry(thread->m_UserData);
    // Zero here means the entry function has returned, not that the thread is gone: m_Handle stays
    // set until WaitForExit joins it.
    thread->m_Running.store(0);
    GetMemoryManager().DetachThread();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    // All of this is stored before pthread_create, because the new thread may read m_Entry and
    // m_UserData before that call returns here.
    m_Quit.store(0);
    m_UserData = userData;
    m_Entry = entry;
    m_Running.store(1);
    m_DefaultPriority = 0;
    m_Processor = processor;

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    int result = 0;
    // A size of 0 keeps the system's default stack. A refused size skips creation and ends in the
    // same failure branch as a failed create.
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        usedAttributes = &attributes;
        result = pthread_attr_setstacksize(&attributes, stackSize);
    }
    pthread_t handle = 0;
    if (result == 0)
        result = pthread_create(&handle, usedAttributes, &Thread::ThreadStart, this);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(usedAttributes);

    if (result != 0)
    {
        // The thread never runs: it must not look as if it did.
        m_Running.store(0);
        m_Handle = 0;
        char message[256];
        std::snprintf(message, sizeof(message), "Could not create thread '%s': error %d", m_Name ? m_Name : "", result);
        LogError(message);
        return;
    }
    m_Handle = handle;

    // The priority the thread starts with becomes the meaning of kNormalPriority. A SetPriority
    // made before Run was only recorded, so it is applied now that a handle exists.
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Handle, &policy, &parameters) == 0)
        m_DefaultPriority = parameters.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void Thread::SignalQuit()
{
    m_Quit.store(1);
}

// Quitting is only a request that the entry function has to notice; the join blocks until it
// returns. On a self-join the quit flag may already be raised, but the handle is kept so another
// thread can still join.
void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() != 0 && signalQuit)
        m_Quit.store(1);

    if (t_CurrentThread == this || (m_Handle != 0 && pthread_equal(m_Handle, pthread_self())))
    {
        char message[256];
        std::snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
        LogError(message);
        return;
    }
    if (m_Handle != 0)
    {
        const int result = pthread_join(m_Handle, &m_ExitValue);
        if (result != 0)
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Error joining threads: %d", result);
            LogError(message);
        }
        // A handle may be joined only once; clearing it makes a second call skip the join.
        m_Handle = 0;
    }
    m_Running.store(0);
}

// With a range of 1 to 99 and a default of 51, below normal gives 1 + 50 / 2 = 26. Unlisted values
// get the minimum.
int Thread::TargetSchedulingPriority(int priority, int defaultPriority, int minimum, int maximum)
{
    switch (priority)
    {
    case kHighPriority:
        return maximum;
    case kNormalPriority:
        return defaultPriority;
    case kBelowNormalPriority:
        return minimum + (defaultPriority - minimum) / 2;
    default:
        return minimum;
    }
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Handle, &policy, &parameters) != 0)
        return;
    const int target = TargetSchedulingPriority(m_Priority, m_DefaultPriority, sched_get_priority_min(policy),
                                                sched_get_priority_max(policy));
    if (target != parameters.sched_priority)
    {
        parameters.sched_priority = target;
        pthread_setschedparam(m_Handle, policy, &parameters);
    }
}

void Thread::SetPriority(int priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_Running.load() != 0 && m_Handle != 0)
        ApplyPriority();
}

// Returns the function that was in use, so a caller can put it back; null selects the system's
// nanosleep.
Thread::NanosleepFunction Thread::SetNanosleepFunction(NanosleepFunction function)
{
    return s_Nanosleep.exchange(function != nullptr ? function : &nanosleep);
}

void Thread::Sleep(double seconds)
{
    float s = float(seconds);
    if (s < 0.0f)
        s -= 0.99999994f;
    int whole = int(s);
    // The fraction is cut to whole microseconds: 1.25 gives 1 second and 250000000 nanoseconds.
    long nanoseconds = long(int((seconds - whole) * 1e6)) * 1000;
    // Single-precision rounding can carry the whole part past the value.
    if (nanoseconds < 0 && whole > 0)
    {
        // For example, 99.9999975 rounds to 100 as a float, leaving -2000 nanoseconds; borrowing a
        // second gives 99 and 999998000, which nanosleep accepts.
        whole -= 1;
        nanoseconds += 1000000000L;
    }
    timespec request{whole, nanoseconds};
    timespec remaining{0, 0};
    const NanosleepFunction sleep = s_Nanosleep.load();
    // The collector interrupts sleeping threads; sleep out the rest.
    while (sleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
