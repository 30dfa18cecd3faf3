#pragma once
// Node allocator for linked containers: every node type is served from a
// MemoryPool of its own ("mempoolalloc", 32 KiB bubbles, label 65), made on
// first use, registered with the pool registry and kept for the process.
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

namespace MemoryPoolAllocatorDetail
{
MemoryPool* CreatePool(std::size_t nodeSize);
// How many pools have been made so far (for tests).
int CreatedPoolCount();
} // namespace MemoryPoolAllocatorDetail

template <class T> class MemoryPoolAllocator
{
public:
    using value_type = T;

    MemoryPoolAllocator() = default;
    template <class U> MemoryPoolAllocator(const MemoryPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        // Containers of nodes take one at a time; anything else goes to the
        // heap under the same label.
        if (count != 1)
            return static_cast<T*>(AllocateMemory(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemPoolAlloc));
        return static_cast<T*>(Pool()->Allocate());
    }

    void deallocate(T* pointer, std::size_t count)
    {
        if (pointer == nullptr)
            return;
        if (count != 1)
            FreeMemory(pointer, kMemPoolAlloc);
        else
            Pool()->Deallocate(pointer);
    }

    // The pool of this node type, or null before its first node.
    static MemoryPool* ExistingPool() { return s_Pool.load(std::memory_order_acquire); }

    static MemoryPool* Pool()
    {
        // Once per node type, even when threads race for the first node.
        static std::once_flag once;
        std::call_once(once, []
                       { s_Pool.store(MemoryPoolAllocatorDetail::CreatePool(sizeof(T)), std::memory_order_release); });
        return s_Pool.load(std::memory_order_acquire);
    }

    template <class U> bool operator==(const MemoryPoolAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const MemoryPoolAllocator<U>&) const noexcept { return false; }

private:
    static inline std::atomic<MemoryPool*> s_Pool{nullptr};
};
