/*
 * Objects read on the preload thread are handed to the main thread as instance IDs and integrated
 * there in slices of a millisecond budget. While a list loads, the tally's callback queues
 * animation clips, textures and meshes one by one; PushPendingIDs then queues what is still
 * pending. On the main thread IntegrateWithinBudget drains the queue through TryTakeLoadedObject.
 * One thread may push while one other drains, but FreeBlocks and the destructor touch both ends
 * and need both threads to be done with the queue.
 */
#include "Runtime/Player/LoadOperation.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int kClassIDTexture = 27;
constexpr int kClassIDMesh = 43;
constexpr int kClassIDAnimationClip = 74;
constexpr int kClassIDMaterial = 21;
constexpr int kClassIDSprite = 213;

uint64_t ElapsedMilliseconds(uint64_t startTicks)
{
    const uint64_t ms = TicksToNanoseconds(GetCurrentTicks() - startTicks) / 1000000u;
    return uint64_t(float(ms));
}
} // namespace

// Does not wait for the pending lock. When it is busy, the wish is recorded in m_PendingWanted and
// the result is false, so the caller must keep the ID and try again.
bool PersistentManager::TryTakeLoadedObject(int instanceID)
{
    if (!m_PendingLock.TryLock())
    {
        m_PendingWanted.store(true, std::memory_order_relaxed);
        return false;
    }
    m_PendingWanted.store(false, std::memory_order_relaxed);
    // Releases the pending lock; an ID not read yet or no longer pending
    // is skipped.
    TakeLoadedObject(instanceID);
    return true;
}

bool NeedsEarlyIntegration(int classID)
{
    return Object::IsDerivedFrom(classID, kClassIDAnimationClip) || Object::IsDerivedFrom(classID, kClassIDTexture) ||
           Object::IsDerivedFrom(classID, kClassIDMesh);
}

// LoadSceneOperation uses this wider test to choose what it integrates on the preload thread;
// PushEarlyIntegration keeps to the narrower one, even for scenes.
bool NeedsEarlyIntegrationInScene(int classID)
{
    return NeedsEarlyIntegration(classID) || Object::IsDerivedFrom(classID, kClassIDMaterial) ||
           Object::IsDerivedFrom(classID, kClassIDSprite);
}

IntegrationQueue::IntegrationQueue()
{
    m_Head = m_Tail = NewBlock(kFirstBlockSize);
    m_TotalCapacity.store(int64_t(kFirstBlockSize));
}

IntegrationQueue::~IntegrationQueue()
{
    FreeBlocks();
}

// size must be a power of two, because positions are masked with size - 1. Callers get a complete
// block or null.
IntegrationQueue::Block* IntegrationQueue::NewBlock(size_t size)
{
    void* memory = AllocateMemory(sizeof(Block), alignof(Block), kMemSerialization);
    uint8_t* buffer = static_cast<uint8_t*>(AllocateMemory(size, 16, kMemSerialization));
    if (memory == nullptr || buffer == nullptr)
    {
        FreeMemory(memory, kMemSerialization);
        FreeMemory(buffer, kMemSerialization);
        return nullptr;
    }
    Block* block = new (memory) Block();
    block->buffer = buffer;
    block->owned = true;
    block->size = size;
    return block;
}

void IntegrationQueue::DeleteBlock(Block* block)
{
    if (block->owned)
        FreeMemory(block->buffer, kMemSerialization);
    block->~Block();
    FreeMemory(block, kMemSerialization);
}

void IntegrationQueue::FreeBlocks()
{
    Block* block = m_Head;
    while (block != nullptr)
    {
        Block* next = block->next.load(std::memory_order_acquire);
        DeleteBlock(block);
        block = next;
    }
    // With null ends and a zero count, PushID returns at once, IntegrateFromQueue reports an empty
    // queue and a second FreeBlocks finds nothing.
    m_Head = m_Tail = nullptr;
    m_TotalCapacity.store(0);
    m_Count.store(0);
}

size_t IntegrationQueue::GetBlockCount() const
{
    size_t count = 0;
    for (Block* block = m_Head; block != nullptr; block = block->next.load(std::memory_order_acquire))
        ++count;
    return count;
}

void IntegrationQueue::PushID(int instanceID)
{
    Block* tail = m_Tail;
    if (tail == nullptr)
        return;
    const uint64_t write = tail->writePosition.load(std::memory_order_relaxed);
    const uint64_t read = tail->readPosition.load(std::memory_order_acquire);
    const uint64_t mask = tail->size - 1;
    // Limited by the distance to the physical end and by the unread bytes. With size 4096, write
    // 4100 and read 8, the offset is 4, so 4092 bytes lie before the end but only 4 are free: room
    // for one ID. Positions move in steps of four, so an ID never straddles the end.
    const uint64_t roomInBlock = std::min<uint64_t>(tail->size - (write & mask), tail->size - (write - read));
    // A maximum of -1 sets no limit: -1 minus the count becomes a huge unsigned value, and the
    // minimum leaves sizeof(int).
    const uint64_t roomUnderMaximum =
        std::min<uint64_t>(uint64_t(m_Maximum - m_Count.load(std::memory_order_acquire)), sizeof(int));
    if (std::min(roomInBlock, roomUnderMaximum) == sizeof(int))
    {
        std::memcpy(tail->buffer + (write & mask), &instanceID, sizeof(int));
        // Release: the ID is visible before the position that covers it.
        tail->writePosition.fetch_add(sizeof(int), std::memory_order_release);
        m_Count.fetch_add(sizeof(int), std::memory_order_acq_rel);
    }
    // A block that is full after this push gets its successor now, so the next push finds room. If
    // the consumer has freed space meanwhile, the block is reused as a ring.
    const uint64_t newWrite = tail->writePosition.load(std::memory_order_relaxed);
    if (newWrite == tail->readPosition.load(std::memory_order_acquire) + tail->size &&
        m_Count.load(std::memory_order_acquire) != m_Maximum)
    {
        // Smallest power of two not below the total capacity. With nothing drained, the first
        // block fills after 1024 IDs and the sizes run 4096, 4096, 8192, 16384.
        size_t size = 1;
        const size_t capacity = size_t(m_TotalCapacity.load(std::memory_order_acquire));
        while (size < capacity)
            size <<= 1;
        Block* block = NewBlock(size);
        if (block == nullptr)
            return;
        // Release: the block is complete before the consumer can follow the link.
        tail->next.store(block, std::memory_order_release);
        m_Tail = block;
        m_TotalCapacity.fetch_add(int64_t(size), std::memory_order_acq_rel);
    }
}

bool IntegrationQueue::IntegrateFromQueue(int budgetMilliseconds)
{
    if (m_Count.load(std::memory_order_acquire) == 0)
        return true;
    PersistentManager* persistent = GetPersistentManager();
    const uint64_t start = GetCurrentTicks();
    for (;;)
    {
        // Checked before each ID, so one slow object can overrun the budget. A budget of zero or
        // less takes nothing from the queue.
        if (budgetMilliseconds <= 0 || ElapsedMilliseconds(start) >= uint64_t(budgetMilliseconds))
            break;
        Block* head = m_Head;
        if (head == nullptr)
            break;
        const uint64_t read = head->readPosition.load(std::memory_order_relaxed);
        // Acquire: the IDs below the write position are complete.
        const uint64_t write = head->writePosition.load(std::memory_order_acquire);
        const uint64_t mask = head->size - 1;
        const uint64_t readable = std::min<uint64_t>(head->size - (read & mask), write - read);
        if (readable < sizeof(int))
            break;
        int instanceID;
        std::memcpy(&instanceID, head->buffer + (read & mask), sizeof(int));
        // The read position has not moved yet, so the same ID comes first on the next call.
        if (persistent != nullptr && !persistent->TryTakeLoadedObject(instanceID))
            return false;
        head->readPosition.fetch_add(sizeof(int), std::memory_order_release);
        m_Count.fetch_sub(sizeof(int), std::memory_order_acq_rel);
        // The link must be loaded before the positions are compared. The producer sets it after
        // its last write to this block, so once it is visible the write position is final and
        // equality means drained for good.
        Block* next = head->next.load(std::memory_order_acquire);
        if (next != nullptr &&
            head->readPosition.load(std::memory_order_relaxed) == head->writePosition.load(std::memory_order_acquire))
        {
            m_TotalCapacity.fetch_sub(int64_t(head->size), std::memory_order_acq_rel);
            m_Head = next;
            DeleteBlock(head);
        }
    }
    return m_Count.load(std::memory_order_acquire) == 0;
}

void LoadOperation::PushEarlyIntegration(Object* object, void* operation)
{
    if (object != nullptr && NeedsEarlyIntegration(object->GetClassID()))
    {
        static_cast<LoadOperation*>(operation)->m_Queue.PushID(object->GetInstanceID());
        NotifyIntegrationWork(operation);
    }
}

void LoadOperation::NotifyIntegrationWork(void* operation)
{
    if (PreloadManager* manager = static_cast<LoadOperation*>(operation)->GetManager())
        manager->NotifyMainThreadWork();
}

void LoadOperation::PushPendingIDs()
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return;
    dynamic_array<int> pending(kMemSerialization);
    persistent->PushPendingIDs(pending);
    // An ID that PushEarlyIntegration queued can be queued again here while it is still pending;
    // the later entry is then skipped when taken.
    for (int instanceID : pending)
        m_Queue.PushID(instanceID);
    if (!pending.empty())
        NotifyIntegrationWork(this);
}

void LoadOperation::SetUpTally(ProgressTally& tally, float total)
{
    tally.progress = &m_Progress;
    tally.weight = 0.9f;
    tally.total = total;
    tally.callbacks.push_back({&LoadOperation::PushEarlyIntegration, this});
    tally.released = &LoadOperation::NotifyIntegrationWork;
    tally.releasedUserData = this;
}

void LoadOperation::LoadOnPreloadThread()
{
    ProgressTally tally;
    SetUpTally(tally, float(m_InstanceIDs.size()));
    if (PersistentManager* persistent = GetPersistentManager())
    {
        persistent->Lock();
        persistent->LoadObjectList(m_InstanceIDs.data(), m_InstanceIDs.size(), tally);
        PushPendingIDs();
        persistent->Unlock();
    }
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateWithinBudget(int budgetMilliseconds)
{
    // No procedural-texture system here: nothing else to wait for.
    return m_Queue.IntegrateFromQueue(budgetMilliseconds);
}

void LoadOperation::FinishOnMainThread()
{
    m_Queue.FreeBlocks();
}
