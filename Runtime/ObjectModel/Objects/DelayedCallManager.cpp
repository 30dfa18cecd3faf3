/*
 * Keeps delayed calls sorted by due time and runs the due ones, one pass at a time. Schedule turns
 * a delay into an absolute time and queues a record; Update walks from the earliest record, while
 * the cancel functions take records out. Insert and Remove keep the per-object counts in step with
 * the queue. Remove also moves a running pass off a record that disappears, so callbacks may
 * schedule and cancel during the pass.
 */
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameClock.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

#include <iterator>
#include <unordered_map>
#include <limits>

namespace
{
constexpr size_t kNodePoolBubbleSize = 0x8000;

// Each pool serves one block size, fixed at its first request: the queue's
// node, then the count table's. The pools live until the process exits:
// managers come and go, their nodes always return here.
template <int Slot> MemoryPool* SlotPool(size_t nodeSize)
{
    static MemoryPool* pool = ORVEX_NEW(kMemPoolAlloc, MemoryPool, true, "mempoolalloc", nodeSize, kNodePoolBubbleSize);
    // Null tells the caller that this slot already serves another size.
    return pool->GetBlockSize() == nodeSize ? pool : nullptr;
}

MemoryPool* NodePool(size_t nodeSize)
{
    if (MemoryPool* pool = SlotPool<0>(nodeSize))
        return pool;
    // A third size finds both slots taken and gets null, which sends it to the general heap.
    return SlotPool<1>(nodeSize);
}

void DestroyDelayed(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}

// Passes are counted with wrap-around.
int NextTimeStamp(int timeStamp)
{
    // Goes through unsigned because signed overflow is undefined.
    return int(uint32_t(timeStamp) + 1u);
}
} // namespace

void* AllocateDelayedCallNode(size_t size)
{
    MemoryPool* pool = NodePool(size);
    void* node = pool != nullptr ? pool->Allocate() : ORVEX_MALLOC(kMemPoolAlloc, size);
    // A standard container expects its allocator never to return null.
    if (node == nullptr)
        AbortOnContainerOutOfMemory();
    return node;
}

void FreeDelayedCallNode(void* node, size_t size)
{
    // The size alone selects the pool, so it must be the one given at allocation.
    if (MemoryPool* pool = NodePool(size))
        pool->Deallocate(node);
    else
        ORVEX_FREE(kMemPoolAlloc, node);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallQueue.end()), m_TimeStamp(0)
{
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::MainThreadCleanup()
{
    // Runs while objects can still be looked up by the calls; the destructor makes no calls and
    // runs no clean-ups.
    ClearAll();
    Super::MainThreadCleanup();
}

void DelayedCallManager::Schedule(DelayedCallback call, int objectID, float delay, void* userData, float repeatRate,
                                  DelayedCallCleanup cleanup, int mode)
{
    // Starts at the largest value so that the earlier clock wins. With mode 3, a fixed clock of
    // 10.00 and a frame clock of 10.02, the base is 10.00, and a delay of 0.5 gives 10.50.
    double base = std::numeric_limits<double>::max();
    if ((mode & kModeFixedStep) != 0)
        base = GetGameClockHooks().fixedClockTime();
    if ((mode & kModeDynamicFrame) != 0 && GetGameClockHooks().frameClockTime() < base)
        base = GetGameClockHooks().frameClockTime();
    if ((mode & (kModeFixedStep | kModeDynamicFrame)) == 0)
        base = GetGameClockHooks().currentTime();

    DelayedCall record;
    record.time = base + double(delay);
    record.frame = (mode & kModeNotBeforeNextFrame) != 0 ? GetGameClockHooks().frameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = call;
    record.cleanup = cleanup;
    record.objectID = objectID;
    record.mode = mode;
    // Marks the current pass, so a call scheduled from a callback is passed over until the next
    // one.
    record.timeStamp = m_TimeStamp;
    Insert(record);
}

void DelayedCallManager::Insert(const DelayedCall& record)
{
    m_CallQueue.insert(record);
    ++m_QueuedPerObject[record.objectID];
    // A count that fell to 0 stays (a call that reschedules itself would
    // otherwise drop and remake its entry every time) until the table
    // outgrows the queue.
    if (m_QueuedPerObject.size() > 2 * m_CallQueue.size() + 64)
        std::erase_if(m_QueuedPerObject, [](const ObjectCounts::value_type& entry) { return entry.second == 0; });
}

void DelayedCallManager::Remove(CallQueue::iterator record)
{
    // Must come before the erase, which would leave the running pass with a dangling iterator.
    if (m_NextIterator == record)
        ++m_NextIterator;
    ObjectCounts::iterator counted = m_QueuedPerObject.find(record->objectID);
    ORVEX_ASSERT(counted != m_QueuedPerObject.end() && counted->second != 0);
    --counted->second;
    m_CallQueue.erase(record);
}

void DelayedCallManager::Update(int modeMask)
{
    const double now = GetGameClockHooks().currentTime();
    const int frameCount = GetGameClockHooks().frameCount();
    m_TimeStamp = NextTimeStamp(m_TimeStamp);

    CallQueue::iterator position = m_CallQueue.begin();
    // A call due exactly now still runs. The queue is sorted, so the first later record ends the
    // pass.
    while (position != m_CallQueue.end() && !(position->time > now))
    {
        m_NextIterator = std::next(position);
        // A copy: the callbacks may change the queue.
        DelayedCall record = *position;
        // Skipped records stay queued. A record of mode 3 runs under mask 2, since one shared bit
        // is enough; one scheduled with mode 8 in frame 100 waits for frame 101.
        if ((record.mode & modeMask) == 0 || record.timeStamp == m_TimeStamp || record.frame > frameCount)
        {
            position = m_NextIterator;
            continue;
        }
        Object* object = FindLiveObject(record.objectID);
        if (object == nullptr)
        {
            Remove(position);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        else if (record.repeat)
        {
            DelayedCall again = record;
            // Counts from the due time, not from now, so lateness does not add up: due at 10.0
            // with a rate of 0.5 and run at 10.1, the call is next due at 10.5.
            again.time += double(again.repeatRate);
            if ((again.mode & kModeNotBeforeNextFrame) != 0)
                again.frame = GetGameClockHooks().frameCount() + 1;
            // Queued before the call is made, so the callback can cancel its own repetition. The
            // clean-up is not run here, because the repetition still uses the data.
            Insert(again);
            Remove(position);
            record.call(object, record.userData);
        }
        else
        {
            // Taken out first, so a cancel from inside the callback cannot find this record and
            // clean up its data a second time.
            Remove(position);
            record.call(object, record.userData);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        // Read again from the member, which Remove may have advanced during the callbacks.
        position = m_NextIterator;
    }
    m_NextIterator = m_CallQueue.end();
}

// Clean-ups run once every match has left the queue, so a clean-up may
// change the queue itself.
template <class Predicate> void DelayedCallManager::CancelMatching(int objectID, Predicate matches)
{
    // The count lets an object without queued calls return without walking the queue.
    ObjectCounts::const_iterator counted = m_QueuedPerObject.find(objectID);
    const uint32_t count = counted != m_QueuedPerObject.end() ? counted->second : 0;
    if (count == 0)
        return;
    // The object's calls, newest first; most objects have one or two.
    CallQueue::iterator inlineOwn[8];
    dynamic_array<CallQueue::iterator> spilled(kMemTempAlloc);
    CallQueue::iterator* own = inlineOwn;
    if (count > std::size(inlineOwn))
    {
        spilled.resize_uninitialized(count);
        own = spilled.data();
    }
    uint32_t found = 0;
    for (CallQueue::iterator position = m_CallQueue.end(); found != count && position != m_CallQueue.begin();)
    {
        --position;
        if (position->objectID == objectID)
            own[found++] = position;
    }
    // Only the clean-ups are kept past the removal, in the order of removal;
    // most calls have none (a behaviour's lazy start).
    struct PendingCleanup
    {
        DelayedCallCleanup cleanup;
        void* userData;
    };
    PendingCleanup inlineCleanups[std::size(inlineOwn)];
    dynamic_array<PendingCleanup> spilledCleanups(kMemTempAlloc);
    PendingCleanup* cleanups = inlineCleanups;
    if (found > std::size(inlineCleanups))
    {
        spilledCleanups.resize_uninitialized(found);
        cleanups = spilledCleanups.data();
    }
    uint32_t pending = 0;
    // The array is newest first, so going backwards removes in queue order: with three calls,
    // indices 2, 1, 0.
    for (uint32_t i = found; i-- != 0;)
    {
        if (matches(*own[i]))
        {
            // Copied out first, as Remove frees the record. The other collected iterators stay
            // valid, because erasing from a multiset affects only the erased element.
            if (own[i]->cleanup != nullptr)
                cleanups[pending++] = PendingCleanup{own[i]->cleanup, own[i]->userData};
            Remove(own[i]);
        }
    }
    for (uint32_t i = 0; i < pending; ++i)
        cleanups[i].cleanup(cleanups[i].userData);
}

void DelayedCallManager::CancelCallDelayed(int objectID, DelayedCallback call, DelayedCallMatch match, void* matchData)
{
    CancelMatching(objectID, [&](const DelayedCall& record)
                   { return record.call == call && (match == nullptr || match(record.userData, matchData)); });
}

void DelayedCallManager::CancelCallDelayed2(int objectID, DelayedCallback call1, DelayedCallback call2)
{
    CancelMatching(objectID, [&](const DelayedCall& record) { return record.call == call1 || record.call == call2; });
}

bool DelayedCallManager::HasDelayedCall(int objectID, DelayedCallback call, DelayedCallMatch match,
                                        void* matchData) const
{
    ObjectCounts::const_iterator counted = m_QueuedPerObject.find(objectID);
    if (counted == m_QueuedPerObject.end() || counted->second == 0)
        return false;
    for (const DelayedCall& record : m_CallQueue)
    {
        if (record.objectID == objectID && record.call == call &&
            (match == nullptr || match(record.userData, matchData)))
            return true;
    }
    return false;
}

// The queue is taken out first, so the calls may schedule or cancel freely;
// what they schedule meanwhile is dropped with its clean-up only.
void DelayedCallManager::ClearAll()
{
    // Only the first round makes calls, so a call that schedules itself again is not called over
    // and over.
    bool makeCalls = true;
    while (!m_CallQueue.empty())
    {
        CallQueue clearing;
        clearing.swap(m_CallQueue);
        // The records taken out do not go through Remove, so their counts are dropped here.
        m_QueuedPerObject.clear();
        // Ends a pass that is running when a callback clears the queue; its old position now
        // belongs to the other container.
        m_NextIterator = m_CallQueue.end();
        for (const DelayedCall& record : clearing)
        {
            // Due times are ignored here: a marked call is made however far ahead it lies, and a
            // repeating one just once.
            if (makeCalls && (record.mode & kModeRunOnClear) != 0)
            {
                if (Object* object = FindLiveObject(record.objectID))
                    record.call(object, record.userData);
            }
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        makeCalls = false;
    }
    m_NextIterator = m_CallQueue.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    GameManager* manager = GetGameManager(kDelayedCallManager);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDDelayedCallManager)
               ? static_cast<DelayedCallManager*>(manager)
               : nullptr;
}

void DestroyObjectDelayed(Object* object, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        LogError("DestroyObjectDelayed: there is no DelayedCallManager; the object is not destroyed", object);
        return;
    }
    // Both clock modes make the earlier clock the base and let either kind of pass run the call;
    // the third makes ClearAll carry out destructions still waiting.
    manager->Schedule(&DestroyDelayed, object != nullptr ? object->GetInstanceID() : 0, delay, nullptr, 0.0f, nullptr,
                      kModeFixedStep | kModeDynamicFrame | kModeRunOnClear);
}
