/*
 * Serves a request from a TLSF pool where possible and otherwise from a direct low-level block
 * with a header in front. Pools are created on demand and given back when their last block is
 * released, so the lists change on both paths. The private list helpers leave locking to their
 * callers, except AllocateLarge, which locks for itself and is called with the mutex released. In
 * pass-through mode the allocation, release and query methods hand over to PassThrough before they
 * look at any pool.
 */
#pragma once
// Definitions of DynamicHeapAllocator, for its instantiation in
// DynamicHeapAllocator.cpp and for tests over other low-level allocators.
#include "Runtime/ObjectModel/Memory/DynamicHeapAllocator.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocatorImpl.h"
#include "Runtime/ObjectModel/Memory/Tlsf.h"

#include <cstring>

namespace DynamicHeapDetail
{
// The direct-block header keeps the size in 31 bits.
constexpr size_t kMaxLargeSize = 0x7FFFFFFF;
// Five attempts mean four pauses, of 0.05, 0.1, 0.15 and 0.2 in Thread::Sleep's unit.
constexpr int kLargeAttempts = 5;

// Rounds to the alignment, then to a TLSF size-class boundary.
inline size_t RoundedRequest(size_t size, size_t alignment)
{
    // The mask works only for a power-of-two alignment.
    size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    // Each power of two is split into 32 steps. With alignment 16, 2000 is already aligned; its
    // highest bit is 10, the step is 32, and the result is 2016. The guard keeps the shift from
    // going negative and zero away from __builtin_clzll.
    if (rounded > 32)
    {
        const int highest = 63 - __builtin_clzll(rounded);
        const size_t step = size_t(1) << (highest - 5);
        rounded = (rounded + step - 1) & ~(step - 1);
    }
    return rounded;
}

// Scoped lock that may be skipped.
class OptionalLock
{
public:
    // A null m_Mutex records that locking was skipped, so the destructor makes the same choice as
    // the constructor.
    OptionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    ~OptionalLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* m_Mutex;
};
} // namespace DynamicHeapDetail

template <class LowLevel>
DynamicHeapAllocator<LowLevel>::DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking,
                                                     const char* name)
    : BaseAllocator(name), m_SplitSize(splitSize), m_UseLocking(useLocking), m_PoolSize(poolSize),
      m_LargeAllocations(nullptr)
{
    // An empty list is a head linked to itself; every walk ends on reaching the head again, so no
    // link is ever null.
    m_SmallPools.previous = m_SmallPools.next = &m_SmallPools;
    m_LargePools.previous = m_LargePools.next = &m_LargePools;
}

template <class LowLevel> DynamicHeapAllocator<LowLevel>::~DynamicHeapAllocator()
{
    if (PassesThrough())
        PassThrough::Orphan(this);
    MutexAutoLock lock(m_Mutex);
    for (PoolRecord* list : {&m_SmallPools, &m_LargePools})
    {
        while (list->next != list)
        {
            PoolRecord* pool = list->next;
            // Unlinking moves list->next on, which is what lets this loop end.
            Unlink(pool);
            // TLSF keeps its control data inside the pool memory, so it must be destroyed before
            // that memory is freed.
            tlsf_destroy(pool->tlsf);
            LowLevel::Free(pool->memory, pool->size);
            LowLevel::Free(pool, sizeof(PoolRecord));
        }
    }
}

// Used by the ownership and size queries: with m_UseLocking off, only the main thread skips the
// mutex.
template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::NeedsLock() const
{
    return m_UseLocking || !CurrentThreadIsMainThread();
}

template <class LowLevel> void DynamicHeapAllocator<LowLevel>::Unlink(PoolRecord* pool)
{
    // Joins the neighbours first, then links the record to itself so that it holds no stale
    // pointers into the list.
    pool->previous->next = pool->next;
    pool->next->previous = pool->previous;
    pool->previous = pool->next = pool;
}

template <class LowLevel> void DynamicHeapAllocator<LowLevel>::PushFront(PoolRecord& list, PoolRecord* pool)
{
    pool->next = list.next;
    pool->previous = &list;
    list.next->previous = pool;
    list.next = pool;
}

template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::AllocateInPool(PoolRecord* pool, size_t rounded, size_t alignment)
{
    void* pointer = tlsf_memalign(pool->tlsf, alignment, rounded);
    if (pointer != nullptr)
    {
        ++pool->liveAllocations;
        // Counts the size TLSF really gave, which can exceed the request; ReleaseIfOwned subtracts
        // the same measure. Reserved stays 0 because CreatePool already counted the whole pool.
        RegisterAllocation(tlsf_block_size(pointer), 0, 0);
    }
    return pointer;
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::PoolRecord* DynamicHeapAllocator<LowLevel>::CreatePool(PoolRecord& list,
                                                                                                size_t size)
{
    // With a 1 MiB pool size and a 100 KiB block, failures lead to tries at 512 and 256 KiB; 128
    // KiB is not more than twice the block, so the halving stops there, or sooner at TLSF's
    // minimum.
    size_t request = m_PoolSize;
    void* memory = LowLevel::Malloc(request);
    // Halve the request while a pool could still hold the block and TLSF
    // could still manage it.
    while (memory == nullptr && request / 2 > 2 * size && request / 2 >= kTlsfMinimumPoolSize)
    {
        request /= 2;
        memory = LowLevel::Malloc(request);
    }
    if (memory == nullptr)
        return nullptr;
    void* tlsf =
        request >= kTlsfMinimumPoolSize && request <= kTlsfMaximumPoolSize ? tlsf_create(memory, request) : nullptr;
    if (tlsf == nullptr)
    {
        LowLevel::Free(memory, request);
        return nullptr;
    }
    // From here on a failure must also give back the pool memory, since no record exists yet to
    // own it.
    PoolRecord* pool = static_cast<PoolRecord*>(LowLevel::Calloc(1, sizeof(PoolRecord)));
    if (pool == nullptr)
    {
        LowLevel::Free(memory, request);
        return nullptr;
    }
    pool->tlsf = tlsf;
    pool->memory = static_cast<unsigned char*>(memory);
    pool->size = request;
    pool->liveAllocations = 0;
    // Adds the size actually obtained, which may be less than m_PoolSize; pool->size holds the
    // same number for the later subtraction.
    m_BytesReserved += request;
    PushFront(list, pool);
    return pool;
}

template <class LowLevel>
void* DynamicHeapAllocator<LowLevel>::AllocateFromPools(size_t size, size_t rounded, size_t alignment)
{
    // The list is picked by the rounded size, while the limits below compare the size as
    // requested.
    PoolRecord& list = rounded < m_SplitSize ? m_SmallPools : m_LargePools;
    PoolRecord* first = list.next;
    // The front pool is the cheap first try, open to any request smaller than a whole pool.
    if (size < m_PoolSize && first != &list)
    {
        if (void* pointer = AllocateInPool(first, rounded, alignment))
            return pointer;
    }
    // Large requests stop after that one try instead of searching on or creating a pool. With 1
    // MiB pools, a request of 256 KiB or more that the front pool cannot hold becomes a direct
    // block.
    if (size >= m_PoolSize / 4)
        return nullptr;

    // Every other pool, oldest first; the one that serves moves to the front.
    for (PoolRecord* pool = list.previous; pool != &list && pool != first; pool = pool->previous)
    {
        if (void* pointer = AllocateInPool(pool, rounded, alignment))
        {
            // At the front, this pool is the first one tried by the next request. Relinking in
            // mid-walk is fine because the function returns at once.
            Unlink(pool);
            PushFront(list, pool);
            return pointer;
        }
    }
    if (2 * size >= m_PoolSize)
        return nullptr;
    PoolRecord* pool = CreatePool(list, size);
    return pool != nullptr ? AllocateInPool(pool, rounded, alignment) : nullptr;
}

template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::AllocateLarge(size_t size, size_t alignment)
{
    using namespace DefaultAllocatorDetail;
    // Leaves room for the header and for up to alignment - 1 bytes of padding, wherever the raw
    // block starts. Allocate caps both size and alignment, so the 64-bit sum cannot overflow.
    const size_t rawSize = size + alignment + kHeaderSize - 1;
    void* raw = nullptr;
    for (int attempt = 1; attempt <= DynamicHeapDetail::kLargeAttempts; ++attempt)
    {
        raw = LowLevel::Malloc(rawSize);
        if (raw != nullptr)
            break;
        if (attempt < DynamicHeapDetail::kLargeAttempts)
        {
            PrintConsole("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                         "allocation %llu.\n",
                         attempt, static_cast<unsigned long long>(size));
            Thread::Sleep(0.05 * attempt);
        }
    }
    if (raw == nullptr)
    {
        PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                     static_cast<unsigned long long>(size));
        return nullptr;
    }
    // The record comes from the low-level allocator, not from this heap, so making it never
    // re-enters Allocate.
    LargeAllocation* record = static_cast<LargeAllocation*>(LowLevel::Calloc(1, sizeof(LargeAllocation)));
    if (record == nullptr)
    {
        LowLevel::Free(raw, rawSize);
        return nullptr;
    }
    void* user = WriteHeader(raw, size, PaddingFor(raw, alignment));
    record->raw = raw;
    record->user = user;
    record->rawSize = rawSize;
    record->requestedSize = size;

    // Locks whatever m_UseLocking says, and only now, after the slow system calls and pauses are
    // done.
    DynamicHeapDetail::OptionalLock lock(m_Mutex, true);
    record->next = m_LargeAllocations;
    m_LargeAllocations = record;
    // Bytes in use and reserved both grow by the requested size; header and padding count as
    // bookkeeping.
    RegisterAllocation(size, rawSize - size, size);
    return user;
}

template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    // Sixteen is the smallest alignment handed out; smaller values, including 0, are raised to it.
    if (alignment < 16)
        alignment = 16;
    // The limit holds for every request, before pools or pass-through are considered, and
    // exceeding it gives null.
    if (size > DynamicHeapDetail::kMaxLargeSize || alignment > DynamicHeapDetail::kMaxLargeSize)
        return nullptr;
    if (PassesThrough())
        return PassThrough::Allocate(this, size, alignment);
    const size_t rounded = DynamicHeapDetail::RoundedRequest(size, alignment);
    {
        // The scope ends before AllocateLarge, which takes the same mutex itself.
        DynamicHeapDetail::OptionalLock lock(m_Mutex, m_UseLocking);
        if (void* pointer = AllocateFromPools(size, rounded, alignment))
            return pointer;
    }
    // Direct blocks retry with pauses; nobody waits on the lock meanwhile.
    return AllocateLarge(size, alignment);
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::PoolRecord* DynamicHeapAllocator<LowLevel>::FindPool(const void* pointer) const
{
    const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
    for (const PoolRecord* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolRecord* pool = list->next; pool != list; pool = pool->next)
        {
            // Accepts any address inside the pool, not just the start of a block; the end is
            // exclusive.
            if (bytes >= pool->memory && bytes < pool->memory + pool->size)
                return pool;
        }
    }
    return nullptr;
}

template <class LowLevel>
typename DynamicHeapAllocator<LowLevel>::LargeAllocation*
DynamicHeapAllocator<LowLevel>::FindLarge(const void* pointer) const
{
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; record = record->next)
    {
        // Only the exact address handed out matches, so a pointer into the middle of a direct
        // block is not found.
        if (record->user == pointer)
            return record;
    }
    return nullptr;
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::ReleaseIfOwned(void* pointer)
{
    // Null counts as released, so callers trying several allocators in turn stop here.
    if (pointer == nullptr)
        return true;
    if (PassesThrough())
        return PassThrough::Release(this, pointer);
    void* rawToFree = nullptr;
    LargeAllocation* recordToFree = nullptr;
    {
        DynamicHeapDetail::OptionalLock lock(m_Mutex, m_UseLocking);
        if (PoolRecord* pool = FindPool(pointer))
        {
            // The size must be read before tlsf_free, after which the block may be merged with its
            // free neighbours.
            RegisterRelease(tlsf_block_size(pointer), 0, 0);
            --pool->liveAllocations;
            tlsf_free(pool->tlsf, pointer);
            // An empty pool is returned at once, even when it is the only one in its list; a later
            // request then creates a new pool.
            if (pool->liveAllocations == 0)
            {
                Unlink(pool);
                tlsf_destroy(pool->tlsf);
                m_BytesReserved -= pool->size;
                LowLevel::Free(pool->memory, pool->size);
                LowLevel::Free(pool, sizeof(PoolRecord));
            }
            return true;
        }
        // Following the address of each link lets the first record and a later one be removed by
        // the same assignment.
        LargeAllocation** link = &m_LargeAllocations;
        while (*link != nullptr && (*link)->user != pointer)
            link = &(*link)->next;
        if (*link == nullptr)
            return false;
        recordToFree = *link;
        *link = recordToFree->next;
        // Takes back what AllocateLarge registered, using the record instead of the block's
        // header; the reserved part follows on the next line.
        RegisterRelease(recordToFree->requestedSize, recordToFree->rawSize - recordToFree->requestedSize, 0);
        m_BytesReserved -= recordToFree->requestedSize;
        rawToFree = recordToFree->raw;
    }
    // The record is already off the list, so no search can reach it and the mutex need not be
    // held. The raw block goes first because its size is read from the record.
    LowLevel::Free(rawToFree, recordToFree->rawSize);
    LowLevel::Free(recordToFree, sizeof(LargeAllocation));
    return true;
}

template <class LowLevel> void DynamicHeapAllocator<LowLevel>::Deallocate(void* pointer)
{
    // The result is dropped, so a pointer this heap does not own is ignored silently.
    ReleaseIfOwned(pointer);
}

// Null acts as an allocation and size 0 as a release returning null. When growing or moving fails,
// null is returned and the old block stays valid.
template <class LowLevel> void* DynamicHeapAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    if (alignment < 16)
        alignment = 16;
    if (PassesThrough())
        return PassThrough::Owns(this, pointer) ? PassThrough::MoveBlock(*this, pointer, size, alignment) : nullptr;
    size_t oldSize = 0;
    {
        DynamicHeapDetail::OptionalLock lock(m_Mutex, m_UseLocking);
        if (PoolRecord* pool = FindPool(pointer))
        {
            oldSize = tlsf_block_size(pointer);
            const size_t rounded = (size + alignment - 1) & ~(alignment - 1);
            // TLSF may extend the block or move it within the same pool, so the pool's live count
            // does not change. If that fails, control falls through to the copy below.
            if (void* moved = tlsf_realloc(pool->tlsf, pointer, alignment, rounded))
            {
                // The old size is taken off before the new one is added, so the peak never counts
                // both.
                m_BytesInUse -= oldSize;
                m_BytesInUse += tlsf_block_size(moved);
                if (m_BytesInUse > m_PeakBytesInUse)
                    m_PeakBytesInUse = m_BytesInUse;
                return moved;
            }
        }
        else if (LargeAllocation* record = FindLarge(pointer))
        {
            // Direct blocks are never resized in place; a new block is allocated and the contents
            // copied.
            oldSize = record->requestedSize;
        }
        else
        {
            return nullptr;
        }
    }
    // The mutex has been released by now, since Allocate and ReleaseIfOwned each take it on their
    // own.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller size: growing from 64 to 100 bytes moves 64, shrinking to 40 moves 40.
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    ReleaseIfOwned(pointer);
    return moved;
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::OwnsPointer(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::Owns(this, pointer);
    DynamicHeapDetail::OptionalLock lock(m_Mutex, NeedsLock());
    // The pool search also matches interior addresses, while the direct search needs the exact
    // user pointer.
    return FindPool(pointer) != nullptr || FindLarge(pointer) != nullptr;
}

template <class LowLevel> size_t DynamicHeapAllocator<LowLevel>::BlockSize(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::SizeOf(pointer);
    DynamicHeapDetail::OptionalLock lock(m_Mutex, NeedsLock());
    // Pool blocks report TLSF's size, which may be larger than requested. Anything else is taken
    // to be a direct block and its header is read, so the pointer must belong to this heap.
    if (FindPool(pointer) != nullptr)
        return tlsf_block_size(pointer);
    return DefaultAllocatorDetail::HeaderSize(pointer);
}

template <class LowLevel> bool DynamicHeapAllocator<LowLevel>::Validate()
{
    MutexAutoLock lock(m_Mutex);
    for (const PoolRecord* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolRecord* pool = list->next; pool != list; pool = pool->next)
        {
            tlsf_check(pool->tlsf);
            tlsf_walk_pool(
                pool->tlsf, [](void*, size_t, int, void*) {}, nullptr);
        }
    }
    return true;
}

template <class LowLevel> size_t DynamicHeapAllocator<LowLevel>::PoolCount() const
{
    // The mutex is mutable so that const queries can lock it, here regardless of m_UseLocking.
    MutexAutoLock lock(m_Mutex);
    size_t count = 0;
    for (const PoolRecord* list : {&m_SmallPools, &m_LargePools})
        for (PoolRecord* pool = list->next; pool != list; pool = pool->next)
            ++count;
    return count;
}

template <class LowLevel> size_t DynamicHeapAllocator<LowLevel>::LargeAllocationCount() const
{
    MutexAutoLock lock(m_Mutex);
    size_t count = 0;
    // Blocks served from pools have no record here and are not counted.
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; record = record->next)
        ++count;
    return count;
}
