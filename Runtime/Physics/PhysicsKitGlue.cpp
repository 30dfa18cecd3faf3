/*
 * Connects the kit's callbacks to engine services and drives one scene step to its end. A step
 * hands its completion task to the kit as the continuation of the simulation, and tasks the kit
 * submits become jobs on the job queue. When the last reference to the completion task goes, its
 * done flag is set and the waiting thread fetches the results. The callback objects and the two
 * completion tasks are function-level statics, built on first use and shared by their callers.
 */
#include "Runtime/Physics/PhysicsKitGlue.h"

#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <thread>

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return AllocateMemory(size, 16, kMemPhysics);
}

void NovodexAllocator::deallocate(void* ptr)
{
    FreeMemory(ptr, kMemPhysics);
}

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::ePERF_WARNING || code == physx::PxErrorCode::eDEBUG_WARNING)
        return;
    // Debug information is logged as such and then also as an error, like every other report.
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        LogPlain(message);
    LogMessage(message, 0, file ? file : "", line, kLogModeError);
}

namespace
{
void RunKitTask(void* data, unsigned)
{
    auto* task = static_cast<physx::PxBaseTask*>(data);
    task->run();
    // Must follow run: releasing a task drops its reference on its continuation, which is how
    // completion travels along the chain.
    task->release();
}
} // namespace

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    JobFence fence;
    ScheduleJobDepends(fence, &RunKitTask, &task, JobFence());
    // The kit follows completion through its task references, not the fence.
    fence.ClearWithoutSync();
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    return JobQueueExists() ? physx::PxU32(GetJobQueue()->GetWorkerCount()) : 0;
}

void CompletionTask::run()
{
    m_Done.store(true, std::memory_order_release);
}

void CompletionTask::addReference()
{
    if (mTm)
        mTm->addReference(*this);
    else
        ++mRefCount;
}

void CompletionTask::removeReference()
{
    if (mTm)
        mTm->decrReference(*this);
    else if (--mRefCount == 0)
    {
        run();
        release();
    }
}

void CompletionTask::release()
{
    if (auto* cont = dynamic_cast<physx::PxLightCpuTask*>(mCont))
        cont->removeReference();
}

NovodexAllocator& GetNovodexAllocator()
{
    static NovodexAllocator allocator;
    return allocator;
}

ErrorStream& GetErrorStream()
{
    static ErrorStream errors;
    return errors;
}

PhysxJobDispatcher& GetPhysxJobDispatcher()
{
    static PhysxJobDispatcher dispatcher;
    return dispatcher;
}

CompletionTask& GetMainSceneCompletionTask()
{
    static CompletionTask task;
    return task;
}

CompletionTask& GetClothSceneCompletionTask()
{
    static CompletionTask task;
    return task;
}

void SimulateSceneWithCompletion(physx::PxScene& scene, float dt, CompletionTask& task)
{
    task.mTm = scene.getTaskManager();
    // This one reference belongs to this function, so the task cannot complete before the
    // removeReference below gives it up.
    task.mRefCount = 1;
    task.mCont = nullptr;
    // Cleared before simulate, or the wait would see the previous step's true and end at once.
    task.m_Done.store(false, std::memory_order_relaxed);
    task.m_Scene = &scene;
    scene.simulate(dt, &task, nullptr, 0, true);
    task.removeReference();
    while (!task.IsDone())
    {
        // Running queued jobs here keeps the step moving even when no worker is free to take them.
        if (!JobQueueExists() || !ExecuteOneJobQueueJob())
            std::this_thread::yield();
    }
    scene.fetchResults(true);
}
