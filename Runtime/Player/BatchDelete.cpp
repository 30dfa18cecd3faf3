#include "Runtime/Player/BatchDelete.h"

#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>

namespace
{
constexpr size_t kRingBufferSize = 0x80000;

struct BatchDeleteThread
{
    Thread thread;
    CommandStreamBuffer ring;
};

BatchDeleteThread* s_Thread = nullptr;
// The batch without the thread lives here: one batch at a time, main
// thread only.
Object* s_LocalSlots[kMaxDeleteBatchSize];
DeleteBatchListener s_Listener = nullptr;
void* s_ListenerData = nullptr;

// Reader side: a count word, then that many pointers; 0 ends the thread.
void* BatchDeleteThreadMain(void* userData)
{
    CommandStreamBuffer& ring = static_cast<BatchDeleteThread*>(userData)->ring;
    for (;;)
    {
        uint32_t count = 0;
        if (!ring.ReadValueType(count) || count == 0)
            break;
        Object* const* items = static_cast<Object* const*>(ring.ReserveRead(count * sizeof(Object*), alignof(Object*)));
        if (items == nullptr)
            break;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (items[i] != nullptr)
                DeleteObjectMemory(items[i]);
        }
        ring.ReadReleaseData();
    }
    return nullptr;
}
} // namespace

DeleteBatch BeginDeleteBatch(size_t objectCount)
{
    DeleteBatch batch;
    batch.capacity = uint32_t(std::min<size_t>(objectCount, kMaxDeleteBatchSize));
    if (batch.capacity == 0)
        return batch;
    if (s_Thread == nullptr)
    {
        batch.items = s_LocalSlots;
        return batch;
    }
    CommandStreamBuffer& ring = s_Thread->ring;
    ring.WriteValueType(batch.capacity);
    batch.items = static_cast<Object**>(ring.ReserveWrite(batch.capacity * sizeof(Object*), alignof(Object*)));
    return batch;
}

void AddToDeleteBatch(Object* object, DeleteBatch& batch)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManager())
            manager->DetachObjectFromFile(object->GetInstanceID(), true);
    }
    if (batch.count == batch.capacity)
    {
        CommitDeleteBatch(batch);
        batch = BeginDeleteBatch(kMaxDeleteBatchSize);
    }
    batch.items[batch.count++] = object;
}

namespace
{
void PrefetchHeader(const Object* object)
{
    if (object == nullptr)
        return;
    __builtin_prefetch(object);
    __builtin_prefetch(reinterpret_cast<const char*>(object) + sizeof(Object) - 1);
}

// Where a batch's objects were copied from: the caller's array of all the
// objects it deletes (and of their map buckets), from the batch's first
// on, so fetching ahead runs on into the next batch.
struct BatchSource
{
    Object* const* objects;
    const uint32_t* mapBuckets;
    size_t count;
    bool first;
};

// Unregistering one object after another is mostly waiting on memory: the
// object's header (two cache lines where it straddles one) and the map
// bucket of its ID, so both are fetched ahead. Objects the collector hands
// over in the map's own order erase its buckets in order, which needs no
// help; reading their IDs early to fetch the buckets only costs there.
void UnregisterBatch(DeleteBatch& batch, bool inMapOrder, const BatchSource* source)
{
    ObjectCreationLock lock;
    IDToObjectMap* const globalMap = GetGlobalIDToObjectMap();
    const IDToObjectMap* map = inMapOrder ? nullptr : globalMap;
    const uint32_t* const mapBuckets = source != nullptr && globalMap != nullptr ? source->mapBuckets : nullptr;
    // The bucket needs the ID, so the header comes first, further ahead.
    // A bucket is a miss into a table of megabytes: 8 objects ahead it did
    // not land in time.
    constexpr uint32_t kHeaderDistance = 32;
    constexpr uint32_t kBucketDistance = 16;
    // In the map's order only the headers are fetched, and the live slots
    // when the buckets are known; from the caller's array, past the batch.
    constexpr uint32_t kMapOrderHeaderDistance = 8;
    constexpr size_t kSourceHeaderDistance = 32;
    if (source != nullptr)
    {
        const size_t count = source->count;
        if (source->first)
        {
            for (size_t i = 0; i < kSourceHeaderDistance && i < count; ++i)
                PrefetchHeader(source->objects[i]);
        }
        for (uint32_t i = 0; i < batch.count; ++i)
        {
            if (i + kSourceHeaderDistance < count)
                PrefetchHeader(source->objects[i + kSourceHeaderDistance]);
            // Known buckets come in bucket order, which the hardware
            // fetches ahead; the live slot each erase writes is anywhere.
            if (mapBuckets != nullptr && i + kBucketDistance < count)
                globalMap->PrefetchLiveSlotOfBucket(mapBuckets[i + kBucketDistance]);
            if (batch.items[i] == nullptr)
                continue;
            if (mapBuckets != nullptr)
                globalMap->HintNextErase(mapBuckets[i]);
            Object::PrepareForDestruction(batch.items[i]);
        }
    }
    else
    {
        const uint32_t headerDistance = map != nullptr ? kHeaderDistance : kMapOrderHeaderDistance;
        for (uint32_t i = 0; i < headerDistance && i < batch.count; ++i)
            PrefetchHeader(batch.items[i]);
        for (uint32_t i = 0; i < batch.count; ++i)
        {
            if (i + headerDistance < batch.count)
                PrefetchHeader(batch.items[i + headerDistance]);
            if (map != nullptr && i + kBucketDistance < batch.count && batch.items[i + kBucketDistance] != nullptr)
                PrefetchInstanceIDBucket(*map, batch.items[i + kBucketDistance]->GetInstanceID());
            if (batch.items[i] != nullptr)
                Object::PrepareForDestruction(batch.items[i]);
        }
    }
    for (uint32_t i = batch.count; i < batch.capacity; ++i)
        batch.items[i] = nullptr;
}

void CommitBatch(DeleteBatch& batch, bool inMapOrder, const BatchSource* source = nullptr)
{
    if (batch.capacity == 0 || batch.items == nullptr)
        return;
    UnregisterBatch(batch, inMapOrder, source);
    if (s_Listener != nullptr)
        s_Listener(s_ListenerData, batch.capacity, batch.count);
    if (s_Thread != nullptr)
    {
        s_Thread->ring.WriteSubmitData();
    }
    else
    {
        for (uint32_t i = 0; i < batch.count; ++i)
        {
            if (batch.items[i] != nullptr)
                DeleteObjectMemory(batch.items[i]);
        }
    }
    batch = DeleteBatch();
}
} // namespace

void CommitDeleteBatch(DeleteBatch& batch)
{
    CommitBatch(batch, false);
}

void DeleteObjectsByInstanceID(const int* instanceIDs, size_t count)
{
    while (count > 0)
    {
        DeleteBatch batch = BeginDeleteBatch(count);
        for (uint32_t i = 0; i < batch.capacity; ++i)
            batch.items[i] = FindLiveObject(instanceIDs[i]);
        batch.count = batch.capacity;
        const uint32_t done = batch.capacity;
        CommitBatch(batch, true);
        instanceIDs += done;
        count -= done;
    }
}

void DeleteObjects(Object* const* objects, size_t count, const uint32_t* mapBuckets)
{
    BatchSource source{objects, mapBuckets, count, true};
    while (source.count > 0)
    {
        DeleteBatch batch = BeginDeleteBatch(source.count);
        std::copy(source.objects, source.objects + batch.capacity, batch.items);
        batch.count = batch.capacity;
        const uint32_t done = batch.capacity;
        CommitBatch(batch, true, &source);
        source.objects += done;
        if (source.mapBuckets != nullptr)
            source.mapBuckets += done;
        source.count -= done;
        source.first = false;
    }
}

void StartBatchDeleteThread()
{
    if (s_Thread != nullptr)
        return;
    s_Thread = new BatchDeleteThread();
    s_Thread->ring.Create(CommandStreamBuffer::kModeThreaded, kRingBufferSize);
    s_Thread->thread.SetName("BatchDeleteObjects");
    s_Thread->thread.SetPriority(kBelowNormalPriority);
    s_Thread->thread.Run(&BatchDeleteThreadMain, s_Thread);
}

void StopBatchDeleteThread()
{
    if (s_Thread == nullptr)
        return;
    s_Thread->ring.WriteValueType(uint32_t(0));
    s_Thread->ring.WriteSubmitData();
    s_Thread->thread.WaitForExit(true);
    s_Thread->ring.Destroy();
    delete s_Thread;
    s_Thread = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_Thread != nullptr;
}

void SetDeleteBatchListener(DeleteBatchListener listener, void* userData)
{
    s_Listener = listener;
    s_ListenerData = userData;
}
