#pragma once
// Reads byte ranges of files on a thread of its own ("AsyncReadManager"), so
// the loading code can ask for data and carry on, or wait for it. Up to five
// files stay open between requests.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <string>

class File;

// Owned by the caller, who keeps it, its path text and its buffer alive and
// unchanged until it completes.
struct AsyncReadCommand
{
    enum Status
    {
        kReadDone = 0,
        kReadPending = 1, // queued or being handled
        kReadFailed = 2,
        kReadNeverQueued = 3,
    };
    enum Kind
    {
        kKindRead = 0,
        kKindCloseFile = 1, // close the cached file of this path
        kKindCloseAllFiles = 2,
    };

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    const char* fileName = nullptr;
    void* buffer = nullptr;
    // 64-bit both: files past 4 GiB are read at the right place.
    uint64_t size = 0;
    uint64_t offset = 0;
    // Written under the manager's mutex; callers may poll it.
    std::atomic<int> status{kReadNeverQueued};
    int kind = kKindRead;
    // Threads blocked on this command (guarded by the manager's mutex).
    int waiting = 0;
    Semaphore completion;
};

class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 5;

    // The one instance with its running thread; Destroy stops and frees it.
    static void Create();
    static void Destroy();
    // Null unless created.
    static AsyncReadManager* GetInstance();

    // No thread yet: Create starts it. Tests derive from this to hold
    // requests in their own hands.
    AsyncReadManager();
    virtual ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Any thread: the command becomes pending and joins the queue.
    virtual void Request(AsyncReadCommand& command);
    // Returns at once unless the command is pending; otherwise blocks until
    // the thread completes it.
    virtual void WaitForRequest(AsyncReadCommand& command);
    void WaitForCompletion(AsyncReadCommand& command) { WaitForRequest(command); }
    // Closes the cached file of the path (if any) and waits for that.
    virtual void CloseCachedFile(const char* path);

    // Reads the command's bytes at once on the calling thread: done when all
    // arrived, failed otherwise; bytes the file does not have are zero.
    static void ReadNow(AsyncReadCommand& command);

private:
    struct CachedFile
    {
        File* file = nullptr;
        std::string path;
        uint64_t stamp = 0;
    };

    static void* ThreadEntry(void* manager);
    void Start();
    void Stop();
    void RunThread();
    // True when a command waits for the thread; false when the queue stayed
    // idle (or the quit came) and the thread should sleep.
    bool Linger();
    void AcquireHandlerLock();
    void Handle(AsyncReadCommand& command);
    // A waiter whose command is still queued handles the queue up to it
    // itself, unless a batch is being handled: false then, or when the
    // command is no longer queued.
    bool HandleQueuedThrough(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, int status);
    File* GetCachedFile(const char* path);
    void CloseSlot(CachedFile& slot);
    // Under m_Mutex.
    size_t QueuedCount() const { return m_Queue.size() - m_QueueHead; }
    void ClearQueue();

    Mutex m_Mutex;
    // Queued commands are those from m_QueueHead on; waiters take theirs
    // from the front by moving the head.
    dynamic_array<AsyncReadCommand*> m_Queue;
    size_t m_QueueHead;
    Semaphore m_Requests;
    Thread m_Thread;
    bool m_Started;
    // The thread sleeps, or is about to, on m_Requests: the next request
    // signals it (guarded by m_Mutex).
    bool m_ThreadIdle;
    // Mirrors of the queue's size and of the requests made, read by the
    // lingering thread without the mutex.
    std::atomic<size_t> m_QueueSize{0};
    std::atomic<uint64_t> m_RequestCount{0};
    // Times a waiter took commands off the queue itself, and whether one is
    // handling them now: the lingering thread leaves the queue to waiters
    // that keep taking from it.
    std::atomic<uint64_t> m_TakenByWaiters{0};
    std::atomic<bool> m_WaiterHandling{false};
    // Held by whoever handles commands (the thread for a batch, or a waiter
    // for the queue up to its command) from taking them off the queue until
    // they are handled, so commands run one at a time in queue order. Taken
    // before m_Mutex.
    Mutex m_HandlerLock;
    // Guarded by m_HandlerLock.
    CachedFile m_Files[kCachedFileCount];
    uint64_t m_UseCounter;
    dynamic_array<AsyncReadCommand*> m_Helped;
};

// The manager reads go to: one installed with SetAsyncReadManager, else the
// created instance, else one that reads at once on the calling thread (until
// the player creates the instance at start-up).
AsyncReadManager& GetAsyncReadManager();
// Null restores the default.
void SetAsyncReadManager(AsyncReadManager* manager);
