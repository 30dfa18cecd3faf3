#pragma once
// Background loading on one thread, "OrvexPreload": operations are taken
// highest priority first and performed there, then integrated on the main
// thread within a per-frame budget and finished there. A synchronous load
// waits for everything instead.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Player/AsyncOperation.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class PreloadManager;

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() const override { return GetStatus() == kDone; }
    float GetProgress() override { return std::atomic_ref<float>(m_Progress).load(std::memory_order_acquire); }
    int GetPriority() const override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    int GetStatus() const { return m_Status.load(std::memory_order_acquire); }
    // The barrier publishes everything the thread wrote before the status.
    void SetStatus(int status) { m_Status.store(status, std::memory_order_seq_cst); }
    void SetProgress(float progress) { std::atomic_ref<float>(m_Progress).store(progress, std::memory_order_release); }

    // The manager whose queue took the operation; null before.
    PreloadManager* GetManager() const { return m_Manager; }

    virtual void LoadOnPreloadThread() = 0;
    // Main-thread work that may be spread over frames; true when finished.
    virtual bool IntegrateWithinBudget(int) { return true; }
    virtual void FinishOnMainThread() {}
    virtual bool MustCompleteNextFrame() { return false; }
    // False keeps the preload thread waiting until the main thread finished it.
    virtual bool CanRunAheadOfIntegration() { return true; }

protected:
    // Written by the preload thread (the load tallies write it in place),
    // read by the main thread.
    alignas(std::atomic_ref<float>::required_alignment) float m_Progress = 0.0f;

private:
    friend class PreloadManager;
    std::atomic<int> m_Status{kQueued};
    int m_Priority = 0;
    PreloadManager* m_Manager = nullptr;
};

// Closes unused serialized files on the preload thread, then collects the
// unused objects on the main thread; it cannot run ahead, so the next
// operation waits for its main-thread finish.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScriptReferences)
        : m_IncludeScriptReferences(includeScriptReferences)
    {
    }
    bool IncludesScriptReferences() const { return m_IncludeScriptReferences; }
    void LoadOnPreloadThread() override;
    void FinishOnMainThread() override;
    bool CanRunAheadOfIntegration() override { return false; }

private:
    bool m_IncludeScriptReferences;
};

class PreloadManager
{
public:
    // Large enough for deep transfers of 64-bit objects on the thread.
    static constexpr size_t kPreloadThreadStackSize = 512 * 1024;
    static constexpr size_t kPreloadThreadTempAllocatorSize = 256 * 1024;

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Retains the operation; the next main-thread step starts the thread.
    void AddToQueue(PreloadManagerOperation* operation);
    void UpdatePreloading();
    // Flag bit 0: stopping; bit 1: waiting for all.
    bool UpdatePreloadingSingleStep(int flags, int budgetMilliseconds);
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Headless runs on a virtual clock: each frame's update waits for the
    // thread to perform what is queued and integrates it whole, so a load
    // ends in the same frame however busy the machine is. Process-wide.
    static void SetCompleteWithinFrame(bool value);
    static bool GetCompleteWithinFrame();
    void StopThread();

    int GetPriority() const { return m_Thread.GetPriority(); }
    void SetPriority(int priority) { m_Thread.SetPriority(priority); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    size_t GetQueuedCount();
    size_t GetIntegratingCount();

    // The per-frame budget for a thread priority.
    static int IntegrationBudgetForPriority(int priority);

    // From any thread: there is new main-thread work (an operation
    // performed, objects ready for integration, the pending lock let go for
    // it); a main thread waiting for all operations steps again.
    void NotifyMainThreadWork();

private:
    static void* Run(void* userData);
    void ProcessSingleOperation();
    // The main thread's pause between waiting steps: until there is new
    // work for it (NotifyMainThreadWork since the given count).
    void WaitForPreloadThread(uint64_t workBefore);
    bool HeadIsPerformed();
    void CompleteWithinFrame();
    // An operation is on the thread, or queued with the thread free to take it.
    bool ThreadHasWork();

    Thread m_Thread;
    Semaphore m_QueueSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_Mutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationList;
    // Counts NotifyMainThreadWork; a notifier takes the mutex only while
    // the main thread waits (m_MainThreadWaiting), and the two sequentially
    // consistent flags make one of them see the other.
    std::mutex m_WorkMutex;
    std::condition_variable m_WorkCondition;
    std::atomic<uint64_t> m_WorkCount{0};
    std::atomic<bool> m_MainThreadWaiting{false};
};

// Created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerIfExists();
// Stops the thread, finishes or cancels all work and forgets the manager.
void DestroyPreloadManager();

// Queues a new unused-asset collection; the caller owns the creation
// reference.
UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeScriptReferences);
