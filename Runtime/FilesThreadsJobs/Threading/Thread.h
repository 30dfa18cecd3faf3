#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

struct timespec;

using ThreadID = pthread_t;

// The main thread's identifier: recorded when the program image loads and
// again by the player's start-up.
extern ThreadID MainThreadID;
bool CurrentThreadIsMainThread();

// Logical priorities; there is no 3.
enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// Every engine thread is started through a Thread, which registers it with
// the collector and attaches it to the memory manager for its lifetime.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);
    using NanosleepFunction = int (*)(const struct timespec* request, struct timespec* remaining);

    Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // processor is stored only; stackSize 0 takes the platform default.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    void SignalQuit();
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load() != 0; }
    bool IsQuitSignaled() const { return m_Quit.load() != 0; }

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // The full name is kept here; the system sees at most 15 bytes of it.
    // Not owned; set before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    static bool EqualsCurrentThreadID(ThreadID id) { return pthread_equal(id, pthread_self()) != 0; }

    // Test seam for Sleep; returns the previous function (nanosleep by default).
    static NanosleepFunction SetNanosleepFunction(NanosleepFunction function);

    // The scheduling priority a logical priority maps to.
    static int TargetSchedulingPriority(int priority, int defaultPriority, int minimum, int maximum);

private:
    static void* ThreadStart(void* argument);
    void ApplyPriority();

    pthread_t m_Handle;
    int m_DefaultPriority;
    int m_Processor;
    void* m_UserData;
    EntryFunction m_Entry;
    std::atomic<uint8_t> m_Running;
    std::atomic<uint8_t> m_Quit;
    int m_Priority;
    const char* m_Name;
    void* m_ExitValue;
};
