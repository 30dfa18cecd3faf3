#pragma once
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

#include <atomic>

// Lock-free linear allocation for job temporaries: threads bump the current
// block with atomic adds; a block is recycled once all its allocations are
// released. Requests that no block can take spill into label 100
// "TempOverflow".
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    static constexpr size_t kHeaderSize = 12;
    static constexpr uint32_t kLiveMarker = 0xCACEF00D;
    static constexpr uint32_t kReleasedMarker = 0xCDCDCDCD;
    // The header's block index has 8 bits.
    static constexpr int kMaxBlocks = 256;

    ThreadsafeLinearAllocator(size_t blockSize, int maximumBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;

    size_t BytesInUse() const override;
    size_t BytesReserved() const override;
    size_t LiveAllocationCount() const override;

    int CurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int BlocksCreated() const { return m_BlocksCreated.load(); }
    int LiveOverflowAllocations() const { return m_LiveOverflowAllocations.load(); }
    // The smallest request at the given alignment that no block can take.
    size_t OverflowThreshold(size_t alignment) const { return m_BlockSize - (kHeaderSize - 1) - alignment; }

private:
    struct BlockRecord
    {
        unsigned char* memory;
        std::atomic<size_t> usedBytes;
        std::atomic<int> liveAllocations;
    };
    struct Header
    {
        uint32_t size;
        uint32_t placement;
        uint32_t marker;
    };
    static_assert(sizeof(Header) == kHeaderSize);

    static Header* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) -
                                         kHeaderSize);
    }
    bool AcquireBlock(int current);
    int BlockContaining(const void* pointer) const;
    bool IsOwnOverflowAllocation(const void* pointer) const;

    BlockRecord* m_Blocks;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_BlocksCreated;
    std::atomic<int> m_LiveOverflowAllocations;
    size_t m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Mutex;
};
