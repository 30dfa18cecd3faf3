#pragma once
#include "Runtime/ObjectModel/Memory/AllocationBitmap.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadCaches.h"

// The system heap with a 4-byte size header before every block and an
// ownership bitmap, so ownership queries need no search. The bitmap and the
// statistics are locked per address stripe, not as a whole.
//
// Each thread keeps the system blocks it released, by size class, and serves
// its next requests of that class from them. A block is unregistered before
// it goes to the cache, so ownership, block sizes and statistics are those of
// the blocks handed out, as without the cache. Raw blocks up to the largest
// class are obtained at their class's capacity, so any cached block of a
// class fits every request of that class.
//
// A thread whose cache of a small class runs dry takes several raw blocks of
// that class from the system in a row and keeps all but the first, handing
// them out in address order: objects made one after another then lie close
// together in memory, as they would in a pool, and walks over them meet a
// regular stride. The refill grows with each refill of the class (1, 2, 4,
// up to kMaxRefillBlocks blocks and kMaxRefillBytes), within the cache's own
// limits, so a class used a few times costs no idle blocks.
template <class LowLevel> class OrvexDefaultAllocator : public BaseAllocator, private ThreadCacheOwner
{
public:
    // The header keeps the size in 31 bits.
    static constexpr size_t kMaxBlockSize = 0x7FFFFFFF;
    // Size classes of raw blocks: 16-byte steps to 64 bytes, then four per
    // power of two up to 32 KiB; larger raw blocks are never cached.
    static constexpr int kSizeClasses = 40;
    static constexpr size_t kMaxCachedRawSize = 32 * 1024;
    static constexpr int kMaxCachedPerClass = 256;
    static constexpr size_t kMaxCachedBytesPerThread = 4 * 1024 * 1024;
    static constexpr size_t kMaxRefilledCapacity = 1024;
    static constexpr int kMaxRefillBlocks = 256;
    static constexpr size_t kMaxRefillBytes = 64 * 1024;

    explicit OrvexDefaultAllocator(const char* name);
    ~OrvexDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;

    // Passing through, the base counters hold the statistics.
    size_t BytesInUse() const override
    {
        return PassesThrough() ? BaseAllocator::BytesInUse() : Statistics().bytesInUse;
    }
    size_t BytesReserved() const override
    {
        return PassesThrough() ? BaseAllocator::BytesInUse() : Statistics().bytesReserved;
    }
    size_t PeakBytesInUse() const override
    {
        return PassesThrough() ? BaseAllocator::PeakBytesInUse() : Statistics().peakBytesInUse;
    }
    size_t BookkeepingBytes() const override
    {
        return PassesThrough() ? BaseAllocator::BookkeepingBytes() : Statistics().bookkeepingBytes;
    }
    size_t LiveAllocationCount() const override
    {
        return PassesThrough() ? BaseAllocator::LiveAllocationCount() : Statistics().liveAllocations;
    }

    // Returns the calling thread's cached blocks to the system.
    void DetachThread() override { ReturnCallingThreadCache(m_Identifier); }

    static int SizeClassOf(size_t rawSize);
    static size_t SizeClassCapacity(int sizeClass);

private:
    struct FreeBlocks : ThreadCache
    {
        void* heads[kSizeClasses];
        int counts[kSizeClasses];
        // Blocks the next refill of each class takes from the system.
        int refills[kSizeClasses];
        size_t bytes;
    };
    ThreadCache* MakeThreadCache() override;
    void ReturnThreadCache(ThreadCache& cache) override;
    // A raw block of at least rawSize bytes, from the calling thread's cache
    // or the system; RawCapacity gives what to ask the system for.
    void* TakeRawBlock(size_t rawSize);
    // The first of a run of raw blocks of class c from the system; the rest
    // go to the (empty) cache of that class.
    static void* Refill(FreeBlocks& blocks, int c);
    static size_t RawCapacity(size_t rawSize);
    // Keeps a released raw block whose header said size, or frees it.
    void PutRawBlock(void* raw, size_t size);

    typename BlockRegistry<LowLevel>::Statistics Statistics() const
    {
        return const_cast<BlockRegistry<LowLevel>&>(m_Registry).Sum();
    }

    BlockRegistry<LowLevel> m_Registry;
};

// The system heap as it is, behind global new and delete. It remembers the
// blocks it handed out, so it never asks the system about foreign pointers.
// Its statistics stay zero, except when it passes through (PassThrough.h):
// then its blocks outlive it as orphans, like every other built-in
// allocator's, and a delete after the memory manager's tear-down frees them.
template <class LowLevel> class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;

private:
    BlockRegistry<LowLevel> m_Registry;
};

extern template class OrvexDefaultAllocator<LowLevelAllocator>;
extern template class IphoneNewLabelAllocator<LowLevelAllocator>;
