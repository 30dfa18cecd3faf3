#pragma once
// Destruction in batches: the main thread unregisters each object (under
// the object lock) and a "BatchDeleteObjects" thread runs the destructors
// and frees the memory. Without the thread (tools, most tests) a committed
// batch is deleted at once on the calling thread.
#include <cstddef>
#include <cstdint>

class Object;

constexpr uint32_t kMaxDeleteBatchSize = 256;

// Slots reserved in the thread's ring buffer (or a local block without the
// thread); capacity at most 256.
struct DeleteBatch
{
    uint32_t capacity = 0;
    uint32_t count = 0;
    Object** items = nullptr;
};

DeleteBatch BeginDeleteBatch(size_t objectCount);
// A persistent object is detached from its file first; a full batch is
// committed and a new one of 256 slots begun.
void AddToDeleteBatch(Object* object, DeleteBatch& batch);
void CommitDeleteBatch(DeleteBatch& batch);
// Objects of the IDs still alive (no loading), in batches of at most 256;
// persistent ones keep their place in their file. Both expect the objects
// in the ID map's own order, as the collector gathers them: their map
// buckets are then not fetched ahead (any order still works).
void DeleteObjectsByInstanceID(const int* instanceIDs, size_t count);
// The same for objects known to be alive, by address. mapBuckets, when
// given, holds for each object the ID map's bucket of its entry (as the
// map's live list names it): unregistering looks there first.
void DeleteObjects(Object* const* objects, size_t count, const uint32_t* mapBuckets = nullptr);

// Engine initialisation and clean-up. Stop waits until every committed
// batch is deleted.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Told of every committed batch (capacity, count), on the main thread.
using DeleteBatchListener = void (*)(void* userData, uint32_t capacity, uint32_t count);
void SetDeleteBatchListener(DeleteBatchListener listener, void* userData);
