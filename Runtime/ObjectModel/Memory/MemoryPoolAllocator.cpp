/*
 * Builds the registered pool behind one node type and counts the pools made.
 */
#include "Runtime/ObjectModel/Memory/MemoryPoolAllocator.h"

namespace
{
std::atomic<int> g_CreatedPools{0};
}

MemoryPool* MemoryPoolAllocatorDetail::CreatePool(std::size_t nodeSize)
{
    void* memory = AllocateMemory(sizeof(MemoryPool), 16, kMemPoolAlloc);
    // The pool object itself is allocated under the label it is given.
    MemoryPool* pool = new (memory) MemoryPool(true, "mempoolalloc", nodeSize, 32 * 1024, kMemPoolAlloc, 16);
    MemoryPool::Register(pool);
    g_CreatedPools.fetch_add(1);
    return pool;
}

int MemoryPoolAllocatorDetail::CreatedPoolCount()
{
    return g_CreatedPools.load();
}
