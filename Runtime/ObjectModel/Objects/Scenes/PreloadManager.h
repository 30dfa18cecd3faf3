#pragma once
// The preload manager and its operations as far as the scene registry needs
// them, before the player's loading exists: there is no preload thread and
// no scene file is read. Queued operations run when the main thread waits
// for them: the loading step, then the main-thread finish, then the queue's
// reference is dropped. The player's preload manager, scene load and
// unused-asset collection replace this file and keep its interface.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <atomic>
#include <cstddef>

class SceneRecord;

// Reference-counted; created with one reference for its creator.
class AsyncOperation
{
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the operation (global delete) when the last reference goes.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    virtual bool IsDone() const = 0;

private:
    std::atomic<int> m_ReferenceCount{1};
};

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() const override { return m_Status.load(std::memory_order_acquire) == kDone; }
    void SetStatus(Status status) { m_Status.store(status, std::memory_order_release); }

    // The loading work; the main-thread finish after it.
    virtual void LoadOnPreloadThread() = 0;
    virtual void FinishOnMainThread() {}

private:
    std::atomic<int> m_Status{kQueued};
};

// Loads one scene into its record. Without scene files the finish only
// moves the record through the registry's loading stack, which marks it
// loaded.
class LoadSceneOperation : public PreloadManagerOperation
{
public:
    void SetScene(SceneRecord* scene) { m_Scene = scene; }
    SceneRecord* GetScene() const { return m_Scene; }
    void SetScenePath(const char* path) { m_ScenePath = path; }
    const EngineString& GetScenePath() const { return m_ScenePath; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetMode() const { return m_Mode; }
    void SetMustCompleteNextFrame(bool value) { m_MustCompleteNextFrame = value; }
    bool MustCompleteNextFrame() const { return m_MustCompleteNextFrame; }

    void LoadOnPreloadThread() override {}
    void FinishOnMainThread() override;

private:
    SceneRecord* m_Scene = nullptr;
    EngineString m_ScenePath;
    int m_Mode = 0;
    bool m_MustCompleteNextFrame = false;
};

// The collection of unused assets; it finds nothing to collect yet.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScriptReferences)
        : m_IncludeScriptReferences(includeScriptReferences)
    {
    }
    bool IncludesScriptReferences() const { return m_IncludeScriptReferences; }
    void LoadOnPreloadThread() override {}

private:
    bool m_IncludeScriptReferences;
};

class PreloadManager
{
public:
    // Takes a reference on the operation and appends it to the queue.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread: runs every queued operation, including those queued
    // meanwhile, in arrival order.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    size_t GetQueuedCount();

private:
    Mutex m_Mutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
};

// Created on first use with the global new.
PreloadManager& GetPreloadManager();

// Queues a new unused-asset collection and returns it with one reference
// for the caller.
UnloadUnusedAssetsOperation* UnloadUnusedAssets(bool includeScriptReferences);
