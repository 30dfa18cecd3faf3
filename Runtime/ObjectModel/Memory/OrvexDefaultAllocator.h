#pragma once
#include "Runtime/ObjectModel/Memory/AllocationBitmap.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

// The system heap with a 4-byte size header before every block and an
// ownership bitmap, so ownership queries need no search. The bitmap and the
// statistics are locked per address stripe, not as a whole.
template <class LowLevel> class OrvexDefaultAllocator : public BaseAllocator
{
public:
    // The header keeps the size in 31 bits.
    static constexpr size_t kMaxBlockSize = 0x7FFFFFFF;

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

private:
    typename BlockRegistry<LowLevel>::Statistics Statistics() const
    {
        return const_cast<BlockRegistry<LowLevel>&>(m_Registry).Sum();
    }

    BlockRegistry<LowLevel> m_Registry;
};

// The system heap as it is, behind global new and delete. It remembers the
// blocks it handed out, so it never asks the system about foreign pointers.
// Its statistics stay zero.
template <class LowLevel> class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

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
