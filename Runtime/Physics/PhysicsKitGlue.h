#pragma once
// The physics kit's process-wide callbacks: its memory goes through the
// engine's allocator, its reports to the engine log, its tasks to the job
// queue, and a scene step signals its end through a completion task.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <atomic>

class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

class ErrorStream : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

class CompletionTask : public physx::PxLightCpuTask
{
public:
    void run() override;
    const char* getName() const override { return "Completion Task"; }
    void addReference() override;
    void removeReference() override;
    int32_t getReference() const override { return mRefCount; }
    void release() override;
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

    // Written by whichever thread finishes the step (release), read by the
    // waiting main thread (acquire), so the step's results are visible.
    std::atomic<bool> m_Done{false};
    physx::PxScene* m_Scene = nullptr;
};

NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetErrorStream();
PhysxJobDispatcher& GetPhysxJobDispatcher();
CompletionTask& GetMainSceneCompletionTask();
CompletionTask& GetClothSceneCompletionTask();

// One step of scene: simulate with task as completion, run pending jobs
// while waiting for it, then fetch the results.
void SimulateSceneWithCompletion(physx::PxScene& scene, float dt, CompletionTask& task);
