#pragma once
// Loads a list of objects on the preload thread and integrates them on the
// main thread in time slices. The thread hands instance IDs over through a
// single-producer, single-consumer byte queue of growing blocks; textures,
// meshes and clips are offered as soon as they are read.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Player/PreloadManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;
struct ProgressTally;

// Each position counts up without wrapping; the byte offset is the
// position masked by size - 1. Only atomic additions change positions and
// the count: the producer stores the ID before advancing the write
// position (release), the consumer reads it after loading that position
// (acquire). The producer links a new block before the tail moves to it;
// the consumer follows a link only once its block is drained.
class IntegrationQueue
{
public:
    static constexpr size_t kFirstBlockSize = 4096;

    IntegrationQueue();
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer.
    void PushID(int instanceID);
    // Consumer: integrates queued IDs until the budget is spent; true when
    // the queue is empty, false at once while the pending lock is busy.
    bool IntegrateFromQueue(int budgetMilliseconds);
    // Frees every block; the queue takes no more IDs.
    void FreeBlocks();

    size_t GetCount() const { return size_t(m_Count.load(std::memory_order_acquire)); }
    size_t GetTotalCapacity() const { return size_t(m_TotalCapacity.load(std::memory_order_acquire)); }
    size_t GetBlockCount() const;
    size_t GetHeadBlockSize() const { return m_Head != nullptr ? m_Head->size : 0; }

private:
    struct Block
    {
        uint8_t* buffer;
        bool owned;
        size_t size;
        std::atomic<uint64_t> readPosition{0};
        std::atomic<uint64_t> writePosition{0};
        std::atomic<Block*> next{nullptr};
    };
    static Block* NewBlock(size_t size);
    static void DeleteBlock(Block* block);

    int64_t m_Maximum = -1;
    std::atomic<int64_t> m_TotalCapacity{0};
    std::atomic<int64_t> m_Count{0};
    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
};

bool NeedsEarlyIntegration(int classID);
bool NeedsEarlyIntegrationInScene(int classID);

class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation() : m_InstanceIDs(kMemSerialization) {}

    dynamic_array<int>& GetInstanceIDs() { return m_InstanceIDs; }
    IntegrationQueue& GetIntegrationQueue() { return m_Queue; }

    void LoadOnPreloadThread() override;
    bool IntegrateWithinBudget(int budgetMilliseconds) override;
    void FinishOnMainThread() override;

    // The per-object callback of a load: the early classes go to the
    // queue at once (userData is the operation).
    static void PushEarlyIntegration(Object* object, void* operation);
    // Wakes a main thread of the operation's manager waiting for all
    // operations: there is something to integrate (or the pending lock it
    // asked for is free).
    static void NotifyIntegrationWork(void* operation);

protected:
    // Every object still pending goes to the queue.
    void PushPendingIDs();
    // The tally of this operation's loads: its progress at weight 0.9 of
    // total objects, the early-integration push, the integration's wake-up.
    void SetUpTally(ProgressTally& tally, float total);

    dynamic_array<int> m_InstanceIDs;
    IntegrationQueue m_Queue;
};
