/*
 * Runs batches of GI solver tasks on a fixed set of threads, one task per thread. Start makes a
 * Thread and a WorkerRecord for each index; Run puts a task into each record, signals its start
 * semaphore and then waits on the done semaphores, so the batch is over when it returns. The task
 * pointer has no lock: the semaphores hand it over, which holds only while one caller at a time
 * uses Run, and not alongside Start or Stop.
 */
#include "Runtime/GI/GIWorkerThreadGroup.h"

#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

struct GIWorkerThreadGroup::WorkerRecord
{
    Thread* thread = nullptr;
    GIKit::ThreadGroupTask* task = nullptr;
    Semaphore start;
    Semaphore done;
};

namespace
{
// One below the engine's default.
constexpr int kWorkerPriority = kBelowNormalPriority;

// Steps until no work is left or the limiter says stop.
void RunTask(const GIKit::ThreadGroupTask& task)
{
    // The step comes before the limiter's test, so one step runs even when the limiter already
    // says stop.
    while (GIKit::WorkerStep(task.workerObject, task.threadIndex) &&
           (task.limiter == nullptr || !task.limiter->ShouldStop()))
    {
    }
}
} // namespace

GIWorkerThreadGroup* CreateGIWorkerThreadGroup(int threadCount)
{
    return ORVEX_NEW(kMemGI, GIWorkerThreadGroup, threadCount);
}

GIWorkerThreadGroup::GIWorkerThreadGroup(int threadCount) : m_ThreadCount(threadCount)
{
}

void GIWorkerThreadGroup::Release()
{
    GIWorkerThreadGroup* self = this;
    ORVEX_DELETE(kMemGI, self);
}

GIWorkerThreadGroup::~GIWorkerThreadGroup()
{
    Stop();
    m_Threads.clear();
    m_Records.clear();
}

void GIWorkerThreadGroup::Start()
{
    // Makes a second Start a restart: the old threads are joined before their slots are filled
    // again.
    Stop();
    const int count = m_ThreadCount > 0 ? m_ThreadCount : 0;
    m_Threads.resize_initialized(dynamic_array<Thread*>::size_type(count), nullptr);
    m_Records.resize_initialized(dynamic_array<WorkerRecord*>::size_type(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        m_Threads[i] = ORVEX_NEW(kMemGI, Thread);
        m_Records[i] = ORVEX_NEW(kMemGI, WorkerRecord);
    }
    PrintConsole("Setting up %d worker threads for GI.\n", count);
    for (int i = 0; i < count; ++i)
    {
        WorkerRecord& record = *m_Records[i];
        record.task = nullptr;
        record.thread = m_Threads[i];
        record.start.Destroy();
        record.start.Create();
        record.thread->SetName("GIWorker");
        // Set before the start, which applies it: the thread's own call would
        // race with the rest of Run on the Thread's fields.
        record.thread->SetPriority(kWorkerPriority);
        record.thread->Run(&WorkerEntry, &record, 0, -1);
    }
}

void* GIWorkerThreadGroup::WorkerEntry(void* userData)
{
    WorkerRecord& record = *static_cast<WorkerRecord*>(userData);
    Thread& thread = *record.thread;
    PrintConsole("  Thread -> id: %lx -> priority: %d \n", (unsigned long)Thread::GetCurrentThreadID(),
                 thread.GetPriority());
    while (!thread.IsQuitSignaled())
    {
        record.start.WaitForSignal();
        // Stop wakes the worker through the same semaphore, so the flag is tested again before a
        // task is looked at.
        if (thread.IsQuitSignaled())
            break;
        if (record.task != nullptr)
            RunTask(*record.task);
        record.task = nullptr;
        // Surplus start signals are dropped: one signal per batch.
        record.start.Destroy();
        record.start.Create();
        // Signalled last: once Run wakes, the caller may post the next batch, and resetting start
        // after that could lose its signal.
        record.done.Signal();
    }
    return nullptr;
}

void GIWorkerThreadGroup::Run(GIKit::ThreadGroupTask* entries)
{
    // Entry i goes to thread i, so entries needs one element per record and must stay valid until
    // Run returns.
    const int count = int(m_Records.size()) < m_ThreadCount ? int(m_Records.size()) : m_ThreadCount;
    for (int i = 0; i < count; ++i)
    {
        WorkerRecord* record = m_Records[i];
        if (record == nullptr)
            continue;
        record->task = &entries[i];
        // Reset before start is signalled; the other way round, a quick worker's done signal could
        // be wiped and the wait below would hang.
        record->done.Destroy();
        record->done.Create();
        record->start.Signal();
    }
    for (int i = 0; i < count; ++i)
        if (m_Records[i] != nullptr)
            m_Records[i]->done.WaitForSignal();
}

void GIWorkerThreadGroup::Stop()
{
    for (Thread*& thread : m_Threads)
    {
        if (thread == nullptr)
            continue;
        // The flag goes up before the wake-up, else a worker could wake, see no flag and sleep
        // again while the join waits for it.
        thread->SignalQuit();
        const std::size_t index = std::size_t(&thread - m_Threads.begin());
        if (index < m_Records.size() && m_Records[index] != nullptr)
            m_Records[index]->start.Signal();
        thread->WaitForExit(true);
    }
    for (Thread*& thread : m_Threads)
    {
        ORVEX_DELETE(kMemGI, thread);
        thread = nullptr;
    }
    // Freed only after the joins, as a worker uses its record until it leaves its loop.
    for (WorkerRecord*& record : m_Records)
    {
        ORVEX_DELETE(kMemGI, record);
        record = nullptr;
    }
}
