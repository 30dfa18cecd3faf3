#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/Threading/SpinWait.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint64_t kSpinNanosecondsBeforeSleep = 200000;
// How long the idle thread watches the queue after the last request, and
// how long a command may sit queued before the watching thread takes it.
constexpr uint64_t kLingerNanoseconds = 100000;
constexpr uint64_t kLingerGraceNanoseconds = 5000;
// How long a spinning thread keeps its processor before it offers it to
// others: a request wakes the read thread on the requester's processor,
// where it would otherwise hold the requester (and its next requests) off.
constexpr uint64_t kYieldIntervalNanoseconds = 10000;

// Spins as a loop's body: pauses, and every kYieldIntervalNanoseconds gives
// the processor to whatever else waits for it here.
class PoliteSpin
{
public:
    PoliteSpin() : m_LastYield(GetCurrentTicks()) {}
    // Returns the current ticks when it read the clock, else 0.
    uint64_t Once()
    {
        YieldProcessor();
        if (++m_Spins % 16 != 0)
            return 0;
        const uint64_t now = GetCurrentTicks();
        if (TicksToNanoseconds(now - m_LastYield) > kYieldIntervalNanoseconds)
        {
            sched_yield();
            m_LastYield = GetCurrentTicks();
        }
        return now;
    }

private:
    uint64_t m_LastYield;
    unsigned m_Spins = 0;
};

// Serves reads before the player has created the manager (tools, tests):
// every request completes at once on the calling thread.
class ImmediateReadManager : public AsyncReadManager
{
public:
    void Request(AsyncReadCommand& command) override
    {
        // Nothing is cached here, so there is nothing to close.
        if (command.kind == AsyncReadCommand::kKindRead)
            ReadNow(command);
        else if (command.kind == AsyncReadCommand::kKindCloseFile ||
                 command.kind == AsyncReadCommand::kKindCloseAllFiles)
            command.status = AsyncReadCommand::kReadDone;
        else
            command.status = AsyncReadCommand::kReadFailed;
    }
    void WaitForRequest(AsyncReadCommand&) override {}
    void CloseCachedFile(const char*) override {}
};

ImmediateReadManager& ImmediateManager()
{
    static ImmediateReadManager manager;
    return manager;
}

std::atomic<AsyncReadManager*> s_Instance{nullptr};
std::atomic<AsyncReadManager*> s_Installed{nullptr};

void ZeroTail(AsyncReadCommand& command, uint64_t bytesRead)
{
    if (command.buffer != nullptr && bytesRead < command.size)
        std::memset(static_cast<uint8_t*>(command.buffer) + bytesRead, 0, size_t(command.size - bytesRead));
}
} // namespace

void AsyncReadManager::Create()
{
    if (s_Instance.load() != nullptr)
        return;
    AsyncReadManager* manager = ORVEX_NEW(kMemFile, AsyncReadManager);
    manager->Start();
    s_Instance.store(manager);
}

void AsyncReadManager::Destroy()
{
    AsyncReadManager* manager = s_Instance.exchange(nullptr);
    if (manager != nullptr)
        ORVEX_DELETE(kMemFile, manager);
}

AsyncReadManager* AsyncReadManager::GetInstance()
{
    return s_Instance.load();
}

// Allocates nothing: the stand-in manager lives in a static.
AsyncReadManager::AsyncReadManager()
    : m_Queue(kMemDynamicArray), m_QueueHead(0), m_Started(false), m_ThreadIdle(false), m_UseCounter(0),
      m_Helped(kMemDynamicArray)
{
}

AsyncReadManager::~AsyncReadManager()
{
    Stop();
}

void AsyncReadManager::Start()
{
    m_Queue.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&ThreadEntry, this);
    m_Started = true;
}

void AsyncReadManager::Stop()
{
    if (m_Started)
    {
        m_Thread.SignalQuit();
        // Whether idle or not: a busy thread finds the extra signal when it
        // next sleeps and sees the quit.
        m_Requests.Signal();
        m_Thread.WaitForExit(false);
        m_Started = false;
    }
    {
        MutexAutoLock handler(m_HandlerLock);
        for (CachedFile& slot : m_Files)
            CloseSlot(slot);
    }
    // What was queued after the thread's last batch will never be read; a
    // waiter must not block on it for ever.
    dynamic_array<AsyncReadCommand*> left(kMemDynamicArray);
    {
        MutexAutoLock lock(m_Mutex);
        // The stand-in manager goes at exit, when allocating may no longer work.
        if (QueuedCount() != 0)
            left.assign(m_Queue.begin() + m_QueueHead, m_Queue.end());
        ClearQueue();
    }
    for (AsyncReadCommand* command : left)
        Complete(*command, AsyncReadCommand::kReadFailed);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->RunThread();
    return nullptr;
}

void AsyncReadManager::RunThread()
{
    dynamic_array<AsyncReadCommand*> batch(kMemDynamicArray);
    batch.reserve(16);
    while (!m_Thread.IsQuitSignaled())
    {
        if (!Linger())
        {
            // Waiters may have handled what woke the thread: it then sleeps
            // again without taking the handler lock a waiter may be holding.
            bool sleep;
            {
                MutexAutoLock lock(m_Mutex);
                sleep = QueuedCount() == 0;
                m_ThreadIdle = sleep;
            }
            if (sleep)
            {
                m_Requests.WaitForSignal();
                continue;
            }
        }
        AcquireHandlerLock();
        {
            MutexAutoLock lock(m_Mutex);
            if (QueuedCount() == 0)
            {
                m_HandlerLock.Unlock();
                continue;
            }
            batch.assign(m_Queue.begin() + m_QueueHead, m_Queue.end());
            ClearQueue();
        }
        for (AsyncReadCommand* command : batch)
            Handle(*command);
        // Emptied, not freed: an allocation per batch here would contend
        // for the heap's lock with a loader producing objects meanwhile.
        batch.resize_uninitialized(0);
        m_HandlerLock.Unlock();
    }
}

void AsyncReadManager::AcquireHandlerLock()
{
    // A waiter holding the handler lock is reading a block: the thread
    // watches for it to let go rather than sleeping on the lock, so the
    // waiter's unlock has nobody to wake (a system call per block otherwise).
    // Only a slow read makes it sleep there. Tries are spaced out so that
    // the lock's cache line stays with the waiter while it reads.
    const uint64_t start = GetCurrentTicks();
    PoliteSpin spin;
    while (!m_HandlerLock.TryLock())
    {
        uint64_t now = 0;
        while (now == 0)
            now = spin.Once();
        if (TicksToNanoseconds(now - start) > kSpinNanosecondsBeforeSleep)
        {
            m_HandlerLock.Lock();
            return;
        }
    }
}

bool AsyncReadManager::Linger()
{
    // Requests come in runs (a file read block after block): waking the
    // thread for each costs a system call in the requester, so the thread
    // watches the queue a while before it sleeps. While waiters keep taking
    // commands the queue is left to them (a run of queued blocks read on
    // the waiting thread costs what reading them there directly would);
    // once nobody has taken one for a moment, what is queued is the thread's.
    uint64_t lastActivity = GetCurrentTicks();
    uint64_t queuedSince = 0;
    uint64_t requests = m_RequestCount.load(std::memory_order_relaxed);
    uint64_t taken = m_TakenByWaiters.load(std::memory_order_relaxed);
    for (PoliteSpin spin;;)
    {
        const uint64_t now = spin.Once();
        if (now == 0)
            continue;
        if (m_Thread.IsQuitSignaled())
            return false;
        const uint64_t seen = m_RequestCount.load(std::memory_order_relaxed);
        if (seen != requests)
        {
            requests = seen;
            lastActivity = now;
        }
        const uint64_t seenTaken = m_TakenByWaiters.load(std::memory_order_relaxed);
        if (seenTaken != taken)
        {
            taken = seenTaken;
            lastActivity = now;
            queuedSince = now;
        }
        // A waiter in a slow read keeps the queue, but not the thread awake.
        else if (m_WaiterHandling.load(std::memory_order_relaxed))
            queuedSince = now;
        if (m_QueueSize.load(std::memory_order_acquire) != 0)
        {
            if (queuedSince == 0)
                queuedSince = now;
            else if (TicksToNanoseconds(now - queuedSince) > kLingerGraceNanoseconds)
                return true;
        }
        else
            queuedSince = 0;
        if (TicksToNanoseconds(now - lastActivity) > kLingerNanoseconds)
            return false;
    }
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    bool wake;
    {
        MutexAutoLock lock(m_Mutex);
        command.status.store(AsyncReadCommand::kReadPending, std::memory_order_relaxed);
        m_Queue.push_back(&command);
        m_QueueSize.store(QueuedCount(), std::memory_order_release);
        m_RequestCount.fetch_add(1, std::memory_order_relaxed);
        // One wake-up per sleep: a thread that is awake looks at the queue
        // again before it sleeps, so only the first request after it went
        // idle pays the system call.
        wake = m_ThreadIdle;
        m_ThreadIdle = false;
    }
    if (wake)
        m_Requests.Signal();
}

void AsyncReadManager::ClearQueue()
{
    // The queue keeps its memory (see RunThread).
    m_Queue.resize_uninitialized(0);
    m_QueueHead = 0;
    m_QueueSize.store(0, std::memory_order_relaxed);
}

bool AsyncReadManager::HandleQueuedThrough(AsyncReadCommand& command)
{
    if (!m_HandlerLock.TryLock())
        return false;
    {
        MutexAutoLock lock(m_Mutex);
        AsyncReadCommand** found = std::find(m_Queue.begin() + m_QueueHead, m_Queue.end(), &command);
        if (found == m_Queue.end())
        {
            m_HandlerLock.Unlock();
            return false;
        }
        m_Helped.assign(m_Queue.begin() + m_QueueHead, found + 1);
        // Taken from the front by moving the head: erasing would move what
        // stays queued, once per command of a long run.
        m_QueueHead = size_t(found + 1 - m_Queue.begin());
        if (QueuedCount() == 0)
            ClearQueue();
        m_QueueSize.store(QueuedCount(), std::memory_order_relaxed);
        m_TakenByWaiters.fetch_add(1, std::memory_order_relaxed);
        m_WaiterHandling.store(true, std::memory_order_relaxed);
    }
    for (AsyncReadCommand* queued : m_Helped)
        Handle(*queued);
    // Kept allocated, as the thread's batch.
    m_Helped.resize_uninitialized(0);
    m_WaiterHandling.store(false, std::memory_order_relaxed);
    m_HandlerLock.Unlock();
    return true;
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kReadPending)
        return;
    // Waking the thread and handing the read over costs more than the read
    // of a block from the page cache: a waiter that finds the thread idle
    // and its command still queued reads it (and what is queued before it)
    // itself.
    if (HandleQueuedThrough(command))
        return;
    // A block read from the page cache takes microseconds: watching the
    // status that long is cheaper than sleeping and being woken.
    const uint64_t start = GetCurrentTicks();
    for (PoliteSpin spin;;)
    {
        if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kReadPending)
            return;
        const uint64_t now = spin.Once();
        if (now != 0 && TicksToNanoseconds(now - start) > kSpinNanosecondsBeforeSleep)
            break;
    }
    {
        MutexAutoLock lock(m_Mutex);
        if (command.status.load(std::memory_order_relaxed) != AsyncReadCommand::kReadPending)
            return;
        ++command.waiting;
    }
    command.completion.WaitForSignal();
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadCommand command;
    command.fileName = path;
    command.kind = AsyncReadCommand::kKindCloseFile;
    Request(command);
    WaitForRequest(command);
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int status)
{
    MutexAutoLock lock(m_Mutex);
    // Once the status is stored a polling owner may free the command, so
    // nothing of it is read afterwards unless a waiter holds it alive.
    const int waiters = command.waiting;
    command.waiting = 0;
    // Release: the bytes read are visible to whoever sees the status.
    command.status.store(status, std::memory_order_release);
    for (int i = 0; i < waiters; ++i)
        command.completion.Signal();
}

void AsyncReadManager::Handle(AsyncReadCommand& command)
{
    switch (command.kind)
    {
    case AsyncReadCommand::kKindRead:
    {
        File* file = GetCachedFile(command.fileName != nullptr ? command.fileName : "");
        if (file == nullptr)
        {
            ZeroTail(command, 0);
            Complete(command, AsyncReadCommand::kReadFailed);
            return;
        }
        const uint64_t bytesRead = command.size != 0 ? file->ReadAt(command.offset, command.buffer, command.size) : 0;
        // A short read leaves the file open: the next range may well exist.
        if (bytesRead == command.size)
        {
            Complete(command, AsyncReadCommand::kReadDone);
            return;
        }
        ZeroTail(command, bytesRead);
        Complete(command, AsyncReadCommand::kReadFailed);
        return;
    }
    case AsyncReadCommand::kKindCloseFile:
        for (CachedFile& slot : m_Files)
        {
            if (command.fileName != nullptr && !slot.path.empty() && slot.path == command.fileName)
                CloseSlot(slot);
        }
        Complete(command, AsyncReadCommand::kReadDone);
        return;
    case AsyncReadCommand::kKindCloseAllFiles:
        for (CachedFile& slot : m_Files)
            CloseSlot(slot);
        Complete(command, AsyncReadCommand::kReadDone);
        return;
    default:
        Complete(command, AsyncReadCommand::kReadFailed);
        return;
    }
}

File* AsyncReadManager::GetCachedFile(const char* path)
{
    ++m_UseCounter;
    for (CachedFile& slot : m_Files)
    {
        if (slot.file != nullptr && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return slot.file;
        }
    }
    // The least recently used slot; the lowest-numbered among equals.
    CachedFile* chosen = &m_Files[0];
    for (CachedFile& slot : m_Files)
    {
        if (slot.stamp < chosen->stamp)
            chosen = &slot;
    }
    CloseSlot(*chosen);
    chosen->file = ORVEX_NEW(kMemFile, File);
    if (chosen->file == nullptr || !chosen->file->Open(path, kFileRead))
    {
        CloseSlot(*chosen);
        const std::string message = Format("Could not open file %s for read", path);
        LogError(message.c_str());
        return nullptr;
    }
    chosen->stamp = m_UseCounter;
    chosen->path = path;
    return chosen->file;
}

void AsyncReadManager::CloseSlot(CachedFile& slot)
{
    if (slot.file != nullptr)
    {
        slot.file->Close();
        ORVEX_DELETE(kMemFile, slot.file);
    }
    slot.file = nullptr;
    slot.path.clear();
    slot.stamp = 0;
}

void AsyncReadManager::ReadNow(AsyncReadCommand& command)
{
    uint64_t bytesRead = 0;
    FileAccessor file;
    if (command.fileName != nullptr && command.size != 0 && file.Open(command.fileName, kFileRead))
    {
        // A short read is what the file gives, with or without an error.
        file.ReadAt(command.offset, command.size, command.buffer, &bytesRead);
        if (bytesRead > command.size)
            bytesRead = 0;
        file.Close();
    }
    ZeroTail(command, bytesRead);
    command.status = bytesRead == command.size ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed;
}

AsyncReadManager& GetAsyncReadManager()
{
    if (AsyncReadManager* installed = s_Installed.load(std::memory_order_acquire))
        return *installed;
    if (AsyncReadManager* instance = s_Instance.load(std::memory_order_acquire))
        return *instance;
    return ImmediateManager();
}

void SetAsyncReadManager(AsyncReadManager* manager)
{
    s_Installed.store(manager, std::memory_order_release);
}
