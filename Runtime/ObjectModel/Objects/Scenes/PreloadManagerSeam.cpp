// Minimal preload manager; the player's preload thread and loaders replace
// this file.
#include "Runtime/ObjectModel/Objects/Scenes/PreloadManager.h"

#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"

// fetch_sub gives the count before the subtraction, so 1 means this was the last reference, while
// 2 leaves one holder. The acquire-release order lets the deleting thread see what other holders
// wrote before they let go.
void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// The push puts the scene at the end of the loading list, which is where FinishLoadingScene takes
// its record from, so the pair marks this very scene as loaded.
void LoadSceneOperation::FinishOnMainThread()
{
    SceneRegistry* registry = GetSceneRegistry();
    if (registry == nullptr || m_Scene == nullptr)
        return;
    registry->PushLoadingScene(m_Scene);
    registry->FinishLoadingScene();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    MutexAutoLock lock(m_Mutex);
    // The queue's own reference, given back by WaitForAllAsyncOperationsToComplete after the
    // operation has finished.
    operation->Retain();
    m_Queue.push_back(operation);
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    for (;;)
    {
        PreloadManagerOperation* operation;
        {
            // Held only while the oldest operation is taken out. The operation runs unlocked, so
            // it can queue another through AddToQueue, and this loop then runs that one too.
            MutexAutoLock lock(m_Mutex);
            if (m_Queue.empty())
                return;
            operation = m_Queue[0];
            m_Queue.erase(m_Queue.begin());
        }
        operation->LoadOnPreloadThread();
        operation->SetStatus(PreloadManagerOperation::kPerformed);
        operation->FinishOnMainThread();
        operation->SetStatus(PreloadManagerOperation::kDone);
        operation->Release();
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    return GetQueuedCount() != 0;
}

size_t PreloadManager::GetQueuedCount()
{
    MutexAutoLock lock(m_Mutex);
    return m_Queue.size();
}

PreloadManager& GetPreloadManager()
{
    static PreloadManager* manager = new PreloadManager();
    return *manager;
}

UnloadUnusedAssetsOperation* UnloadUnusedAssets(bool includeScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(includeScriptReferences);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
