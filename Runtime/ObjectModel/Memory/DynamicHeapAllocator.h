/*
 * Declares a heap that keeps its pools in two circular lists and its direct blocks in a singly
 * linked one. A pointer's owner is found by searching these lists, so releases, resizes and
 * ownership queries slow down as they grow. One mutex serves all three lists and the inherited
 * statistics.
 */
#pragma once
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

// A heap over TLSF pools taken from the low-level allocator, plus direct
// blocks for large requests. The fallback allocator is one, so the memory
// system can serve requests before anything else is set up.
template <class LowLevel> class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;
    bool Validate() override;

    size_t PoolCount() const;
    size_t LargeAllocationCount() const;

private:
    // Allocated apart from the pool's memory. The two list heads are records too, but only their
    // links are used.
    struct PoolRecord
    {
        PoolRecord* previous;
        PoolRecord* next;
        void* tlsf;
        unsigned char* memory;
        size_t size;
        size_t liveAllocations;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        size_t rawSize;
        // The rest of rawSize is counted as bookkeeping.
        size_t requestedSize;
    };

    bool NeedsLock() const;
    void* AllocateFromPools(size_t size, size_t rounded, size_t alignment);
    void* AllocateLarge(size_t size, size_t alignment);
    PoolRecord* CreatePool(PoolRecord& list, size_t size);
    PoolRecord* FindPool(const void* pointer) const;
    LargeAllocation* FindLarge(const void* pointer) const;
    void* AllocateInPool(PoolRecord* pool, size_t rounded, size_t alignment);
    static void Unlink(PoolRecord* pool);
    static void PushFront(PoolRecord& list, PoolRecord* pool);

    // Rounded requests below this use m_SmallPools, the others m_LargePools.
    size_t m_SplitSize;
    PoolRecord m_SmallPools;
    PoolRecord m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
