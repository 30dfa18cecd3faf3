#include "Runtime/FilesThreadsJobs/Threading/MainThreadReleaseQueue.h"

#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <utility>

namespace
{
struct ReleaseQueueState
{
    Mutex mutex;
    dynamic_array<ThreadSharedObject*> queued{kMemThread};
};

ReleaseQueueState& State()
{
    static ReleaseQueueState state;
    return state;
}

// Takes the queue as it stands and releases it outside the lock: a release
// may queue again (or take other locks) without waiting on this one.
// Answers whether anything was released.
bool ReleaseBatch()
{
    ReleaseQueueState& state = State();
    dynamic_array<ThreadSharedObject*> batch(kMemThread);
    {
        MutexAutoLock lock(state.mutex);
        // The batch takes the storage too: an idle queue holds none.
        batch = std::move(state.queued);
    }
    for (ThreadSharedObject* object : batch)
        object->Release();
    return !batch.empty();
}
} // namespace

void MainThreadReleaseQueue::Queue(ThreadSharedObject* object)
{
    if (object == nullptr)
        return;
    ReleaseQueueState& state = State();
    MutexAutoLock lock(state.mutex);
    state.queued.push_back(object);
}

void MainThreadReleaseQueue::ReleaseQueued()
{
    ReleaseBatch();
}

void MainThreadReleaseQueue::ReleaseAll()
{
    while (ReleaseBatch())
    {
    }
}
