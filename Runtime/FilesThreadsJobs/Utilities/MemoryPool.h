#pragma once
// Fixed-size blocks handed out from large chunks ("bubbles") taken from the
// memory manager, with the free list threaded through the free blocks.
// Release and reuse are a pointer push and pop, last in first out. No lock:
// one owner uses a pool from one thread at a time.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <cstddef>

class MemoryPool
{
public:
    static constexpr size_t kBubbleGranularity = 4096;
    // A free block holds the pointer to the next one.
    static constexpr size_t kMinBlockSize = sizeof(void*);

    // The thread-check flag and the name are accepted for callers' clarity
    // and not kept. Allocates nothing.
    MemoryPool(bool threadCheck, const char* name, size_t blockSize, size_t bubbleSize,
               MemoryLabel label = kMemPoolAlloc, size_t alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Hands the pool to the process-wide registry, which destroys it (label
    // 65 "PoolAlloc") at the start-up table's clean-up pass.
    static void Register(MemoryPool* pool);

    // Null, after a logged error, for a size above the block size or when no
    // bubble can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    void Deallocate(void* block);
    // Frees every bubble; blocks still in use become invalid.
    void DeallocateAll();

    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }
    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBubbleSize() const { return m_BubbleSize; }
    size_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AddBubble();

    size_t m_BlockSize;
    size_t m_BubbleSize;
    size_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeHead;
    bool m_MayGrow;
    size_t m_Alignment;
    MemoryLabel m_Label;
};
