/*
 * Carves fixed-size blocks out of large bubbles and keeps the free ones on a singly linked list
 * whose links live inside the blocks themselves. Allocate pops the head and calls AddBubble when
 * the list is empty; Deallocate pushes the block back, and bubbles return to the memory manager
 * through DeallocateAll, which the destructor also runs. Pools passed to Register belong to a
 * registry that the start-up table's clean-up pass deletes, so no one else may delete them.
 */
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>
#include <vector>

namespace
{
using PoolRegistry = std::vector<MemoryPool*, LabelledAllocator<MemoryPool*, kMemPoolAlloc, 16>>;

PoolRegistry* s_Registry;

void CreateRegistry(void*)
{
    // Keeps a registry that an early Register call already made; a new one would lose its pools.
    if (s_Registry == nullptr)
        s_Registry = ORVEX_NEW(kMemPoolAlloc, PoolRegistry);
}

void DestroyRegistry(void*)
{
    if (s_Registry == nullptr)
        return;
    for (MemoryPool* pool : *s_Registry)
        ORVEX_DELETE(kMemPoolAlloc, pool);
    ORVEX_DELETE(kMemPoolAlloc, s_Registry);
    s_Registry = nullptr;
}

StartupCallbackRegistration s_RegistryRegistration(&CreateRegistry, &DestroyRegistry, 0);

// Blocks sit at any multiple of the block size, so the link is copied bytewise.
void* NextOf(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
} // namespace

// Members initialise in declaration order, so the block size must stay declared before the two
// values derived from it. Block size 24 with bubble size 5000 gives 8192-byte bubbles of 341
// blocks, the last 8 bytes unused.
MemoryPool::MemoryPool(bool, const char*, size_t blockSize, size_t bubbleSize, MemoryLabel label, size_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize),
      // At least one block per bubble, or every request would take a bubble.
      m_BubbleSize(((bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize) + kBubbleGranularity - 1) /
                   kBubbleGranularity * kBubbleGranularity),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize), m_Bubbles(label), m_FreeHead(nullptr), m_MayGrow(true),
      m_Alignment(alignment), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void MemoryPool::Register(MemoryPool* pool)
{
    // A pool registered before the init pass still finds a registry.
    CreateRegistry(nullptr);
    if (s_Registry != nullptr)
        s_Registry->push_back(pool);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        LogError(
            Format("requested larger amount than block size! requested: %d, blocksize: %d", int(size), int(m_BlockSize))
                .c_str());
        return nullptr;
    }
    if (m_FreeHead == nullptr)
        AddBubble();
    void* block = m_FreeHead;
    if (block != nullptr)
        m_FreeHead = NextOf(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the first bytes of the released block.
    SetNext(block, m_FreeHead);
    m_FreeHead = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeMemory(bubble, m_Label);
    m_Bubbles.clear();
    m_FreeHead = nullptr;
}

void MemoryPool::AddBubble()
{
    // With growth off this returns without a log, and Allocate then gives null.
    if (!m_MayGrow || m_BlocksPerBubble == 0)
        return;
    char* bubble =
        static_cast<char*>(AllocateMemory(m_BubbleSize, m_Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        LogError("out of memory!");
        return;
    }
    m_Bubbles.push_back(bubble);
    for (size_t i = 0; i + 1 < m_BlocksPerBubble; ++i)
        SetNext(bubble + i * m_BlockSize, bubble + (i + 1) * m_BlockSize);
    // Blocks are linked in address order, and the last one continues into the old list.
    SetNext(bubble + (m_BlocksPerBubble - 1) * m_BlockSize, m_FreeHead);
    m_FreeHead = bubble;
}
