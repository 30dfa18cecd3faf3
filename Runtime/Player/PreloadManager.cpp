/*
 * Moves load operations between a preload thread and the main thread through two lists guarded by
 * one mutex. AddToQueue puts an operation in m_Queue. The thread moves it to m_IntegrationList,
 * loads it and marks it kPerformed, and main-thread steps then integrate, finish and release the
 * head of that list. Two semaphores pace the thread, one for queued work and one for operations
 * that must finish before it goes on, while a counter with a condition variable wakes a waiting
 * main thread. StopThread must run before the manager goes away, which the destructor ensures.
 */
#include "Runtime/Player/PreloadManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/ProceduralLoadingWaits.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <climits>

// 64-bit transfers nest deeper frames than the original 128 KiB allowed.
static_assert(PreloadManager::kPreloadThreadStackSize >= 512 * 1024);

namespace
{
PreloadManager* s_PreloadManager = nullptr;
}

void UnloadUnusedAssetsOperation::LoadOnPreloadThread()
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->CloseUnusedFiles();
}

void UnloadUnusedAssetsOperation::FinishOnMainThread()
{
    // Runs while the preload thread is held, because this operation cannot run ahead, so no later
    // operation is loading during the collection.
    CollectUnusedAssets(m_IncludeScriptReferences);
    SetProgress(1.0f);
}

PreloadManager::PreloadManager()
{
    m_Thread.SetName("OrvexPreload");
    // This priority also selects the main thread's integration budget, since UpdatePreloading
    // passes GetPriority to IntegrationBudgetForPriority.
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    StopThread();
}

// Returns milliseconds per frame. An unlisted value such as 3 falls to the default and gets the
// same 4 ms as priority 1.
int PreloadManager::IntegrationBudgetForPriority(int priority)
{
    switch (priority)
    {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 10;
    case 4:
        return 50;
    default:
        return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    MutexAutoLock lock(m_Mutex);
    // This is the manager's own reference, dropped after the main-thread finish or when StopThread
    // cancels the operation.
    operation->Retain();
    operation->m_Manager = this;
    m_Queue.push_back(operation);
    m_QueueSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    // One lock covers both lists, and ProcessSingleOperation moves an operation between them under
    // the same lock, so an operation in transit is never missed.
    MutexAutoLock lock(m_Mutex);
    return !m_Queue.empty() || !m_IntegrationList.empty();
}

size_t PreloadManager::GetQueuedCount()
{
    MutexAutoLock lock(m_Mutex);
    return m_Queue.size();
}

size_t PreloadManager::GetIntegratingCount()
{
    MutexAutoLock lock(m_Mutex);
    return m_IntegrationList.size();
}

namespace
{
std::atomic<bool> s_CompleteWithinFrame{false};
} // namespace

void PreloadManager::SetCompleteWithinFrame(bool value)
{
    s_CompleteWithinFrame.store(value);
}

bool PreloadManager::GetCompleteWithinFrame()
{
    return s_CompleteWithinFrame.load();
}

bool PreloadManager::ThreadHasWork()
{
    MutexAutoLock lock(m_Mutex);
    bool blocked = false;
    for (PreloadManagerOperation* operation : m_IntegrationList)
    {
        // A kQueued entry in the integration list is the one the thread is loading now, since it
        // is listed before its load starts.
        if (operation->GetStatus() == PreloadManagerOperation::kQueued)
            return true;
        // Performed but not able to run ahead: the thread waits for its finish.
        blocked |= !operation->CanRunAheadOfIntegration();
    }
    return !m_Queue.empty() && !blocked;
}

// Like waiting for everything, but an operation held back by its scene
// activation stays held, and the wait ends when only such work is left.
void PreloadManager::CompleteWithinFrame()
{
    for (;;)
    {
        // The count is read before looking for work. If the thread reports in between, the count
        // has already changed and the wait below returns at once.
        const uint64_t workBefore = m_WorkCount.load(std::memory_order_seq_cst);
        const bool threadBusy = ThreadHasWork();
        if (UpdatePreloadingSingleStep(0, INT_MAX))
            continue;
        // The thread was idle before the step and the step finished nothing, so waiting could
        // bring no news.
        if (!threadBusy)
            return;
        WaitForPreloadThread(workBefore);
    }
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        MutexAutoLock lock(m_Mutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete |= operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationList)
            mustComplete |= operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    if (GetCompleteWithinFrame())
    {
        CompleteWithinFrame();
        return;
    }
    const int budget = IntegrationBudgetForPriority(GetPriority());
    const uint64_t start = GetCurrentTicks();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        const uint64_t elapsedMs = TicksToNanoseconds(GetCurrentTicks() - start) / 1000000u;
        // Elapsed time is cut to whole milliseconds. With a budget of 10, a step ending at 4.7 ms
        // leaves 6 for the next one, and one ending at 10 ms leaves 0 and ends the loop.
        remaining = budget - int(float(elapsedMs));
        if (remaining < 1)
            break;
    }
}

// Returns true only when an operation was finished, so callers loop on it. Only the head of the
// list is considered, so operations finish in the order the thread took them and a held head
// delays those behind it.
bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMilliseconds)
{
    const bool stopping = (flags & 1) != 0;
    const bool waitingForAll = (flags & 2) != 0;
    // The thread starts on demand, from the first step that finds queued work. A stopping step
    // must not start it again.
    if (!m_Thread.IsRunning() && !stopping)
    {
        bool hasWork;
        {
            MutexAutoLock lock(m_Mutex);
            hasWork = !m_Queue.empty();
        }
        if (hasWork)
            m_Thread.Run(&PreloadManager::Run, this, kPreloadThreadStackSize, 1);
    }
    CallPlayerStep(PlayerStep::kTextureUploads);
    if (ProceduralWorkPending() && GetProceduralLoadingHooks().update != nullptr)
        GetProceduralLoadingHooks().update(stopping);

    PreloadManagerOperation* operation;
    {
        MutexAutoLock lock(m_Mutex);
        if (m_IntegrationList.empty())
            return false;
        operation = m_IntegrationList[0];
    }
    // Read before integrating, which may run while the thread is still loading. An operation
    // performed during the call below is finished by a later step, after one more integration call
    // that sees all its loaded data.
    const int status = operation->GetStatus();
    if (operation->IntegrateWithinBudget(budgetMilliseconds))
    {
        const bool allowActivation = operation->GetAllowSceneActivation();
        // Held scene activation blocks the finish in ordinary steps; stopping and waiting for all
        // override it.
        if (status == PreloadManagerOperation::kPerformed && (stopping || allowActivation || waitingForAll))
        {
            {
                MutexAutoLock lock(m_Mutex);
                // Removed before finishing, so code run by the finish or the callback no longer
                // finds it in the list. The manager's reference keeps it alive until Release.
                m_IntegrationList.erase(m_IntegrationList.begin());
            }
            operation->FinishOnMainThread();
            if (!operation->CanRunAheadOfIntegration())
                m_IntegrationSemaphore.Signal();
            operation->SetStatus(PreloadManagerOperation::kDone);
            operation->InvokeCompletionCallback();
            operation->Release();
            return true;
        }
    }
    return false;
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int priority = GetPriority();
    // The raised priority lasts for the wait only; the saved one is restored below because it also
    // sets the frame budget.
    SetPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        const uint64_t workBefore = m_WorkCount.load(std::memory_order_seq_cst);
        // A step that did nothing while the thread still works waits for
        // the thread's next news instead of polling.
        if (!UpdatePreloadingSingleStep(2, INT_MAX) && !HeadIsPerformed())
            WaitForPreloadThread(workBefore);
    }
    SetPriority(priority);
}

// Tells a waiting loop to step again instead of sleeping: a performed head needs more main-thread
// integration, and the thread may have nothing further to report.
bool PreloadManager::HeadIsPerformed()
{
    MutexAutoLock lock(m_Mutex);
    return !m_IntegrationList.empty() && m_IntegrationList[0]->GetStatus() == PreloadManagerOperation::kPerformed;
}

void PreloadManager::WaitForPreloadThread(uint64_t workBefore)
{
    std::unique_lock<std::mutex> lock(m_WorkMutex);
    m_MainThreadWaiting.store(true, std::memory_order_seq_cst);
    // Comparing counts handles early news and spurious wakes: if workBefore is 7 and the count is
    // already 8, the wait does not sleep.
    m_WorkCondition.wait(lock, [&] { return m_WorkCount.load(std::memory_order_seq_cst) != workBefore; });
    m_MainThreadWaiting.store(false, std::memory_order_relaxed);
}

void PreloadManager::NotifyMainThreadWork()
{
    m_WorkCount.fetch_add(1, std::memory_order_seq_cst);
    // Seq-cst against the waiter's flag store and count load: either it sees
    // the new count before it sleeps or this sees it waiting.
    if (m_MainThreadWaiting.load(std::memory_order_seq_cst))
    {
        // Taking the mutex keeps the notification from falling between the waiter's check of the
        // count and its sleep.
        std::lock_guard<std::mutex> lock(m_WorkMutex);
        m_WorkCondition.notify_all();
    }
}

void* PreloadManager::Run(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    // The engine thread attached this thread with the default block.
    GetMemoryManager().ResizeThreadStack(kPreloadThreadTempAllocatorSize);
    for (;;)
    {
        manager.m_QueueSemaphore.WaitForSignal();
        EngineCallbackLists::Get().preloadThreadWake.Invoke();
        // Tested before taking work, so operations still queued at quit stay in m_Queue for
        // StopThread to cancel.
        if (manager.m_Thread.IsQuitSignaled())
            break;
        manager.ProcessSingleOperation();
        GetMemoryManager().ThreadEndOfFrame();
    }
    return nullptr;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        MutexAutoLock lock(m_Mutex);
        if (m_Queue.empty())
            return;
        size_t chosen = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
        {
            // The strict comparison keeps the earliest of equals: priorities 1, 3, 3 choose index
            // 1.
            if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
                chosen = i;
        }
        operation = m_Queue[chosen];
        m_Queue.erase(m_Queue.begin() + chosen);
        m_IntegrationList.push_back(operation);
    }
    operation->LoadOnPreloadThread();
    // Asked before the status is published, because afterwards the main thread may finish and
    // release the operation at once.
    const bool runAhead = operation->CanRunAheadOfIntegration();
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    NotifyMainThreadWork();
    if (!runAhead)
        m_IntegrationSemaphore.WaitForSignal();
}

void PreloadManager::StopThread()
{
    // Quit is set before the signal, so a thread woken from an empty queue sees it and leaves.
    m_Thread.SignalQuit();
    m_QueueSemaphore.Signal();
    for (;;)
    {
        bool integrating;
        {
            MutexAutoLock lock(m_Mutex);
            integrating = !m_IntegrationList.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        // Stepping continues while the thread winds down, since it may be waiting for the
        // main-thread finish of its current operation.
        UpdatePreloadingSingleStep(1, INT_MAX);
        Thread::Sleep(double(0.01f));
    }
    m_Thread.WaitForExit(false);
    // Recreating the semaphore discards signals left by operations that were never taken.
    m_QueueSemaphore.Destroy();
    m_QueueSemaphore.Create();
    MutexAutoLock lock(m_Mutex);
    for (PreloadManagerOperation* operation : m_Queue)
    {
        // These operations were never loaded, so they are released without a main-thread finish.
        operation->CancelCompletionCallback(1);
        operation->Release();
    }
    m_Queue.clear();
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerIfExists()
{
    return s_PreloadManager;
}

void DestroyPreloadManager()
{
    // The pointer is cleared only after the destructor returns, so work finished during the stop
    // still reaches this manager through GetPreloadManager.
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(includeScriptReferences);
    // The queue holds its own reference, so the returned pointer stays valid after the operation
    // finishes, until the caller releases it.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
