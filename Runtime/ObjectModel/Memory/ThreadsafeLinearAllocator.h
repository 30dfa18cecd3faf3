#pragma once
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadCaches.h"

#include <atomic>

// Lock-free linear allocation for job temporaries: each thread takes a chunk
// of the current block with one atomic add and bumps inside it with plain
// stores; a block is recycled once all its allocations are released.
// Requests that no block can take spill into label 100 "TempOverflow".
//
// A chunk pins its block: taking it adds kChunkCredit to the block's live
// count in advance, allocations in it are counted by the thread alone, and
// giving the chunk up subtracts the credit left unused. The owning thread's
// releases of allocations in its chunk only lower that count; other
// releases decrement the block's count as before, so it reaches 0 exactly
// when no chunk is held and every allocation is released.
//
// A chunk is the rest of the current block: threads then allocate, and
// mostly release, in blocks of their own, and the hot count of a block is
// written by one core instead of bouncing between all of them. A thread
// that needs a new block takes its chunk before the block is published as
// current and prefers the drained blocks it was in most recently, whose
// lines its cache still holds. A block change claims a drained block with
// one compare-and-swap on its count, so those blocks are taken without the
// mutex; the mutex orders the changes that look at every block, make a new
// one or find none.
class ThreadsafeLinearAllocator : public BaseAllocator, private ThreadCacheOwner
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

    // Gives up the calling thread's chunk.
    void DetachThread() override { ReturnCallingThreadCache(m_Identifier); }

    size_t BytesInUse() const override;
    size_t BytesReserved() const override;
    size_t LiveAllocationCount() const override;

    int CurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int BlocksCreated() const { return m_BlocksCreated.load(); }
    int LiveOverflowAllocations() const { return m_LiveOverflowAllocations.load(); }
    // The smallest request at the given alignment that no block can take.
    size_t OverflowThreshold(size_t alignment) const { return m_BlockSize - (kHeaderSize - 1) - alignment; }
    // A thread's chunk: the most it takes from a block at a time.
    static constexpr size_t kChunkSize = 256 * 1024;

private:
    static constexpr int64_t kChunkCredit = int64_t(1) << 32;
    static constexpr int kRecentBlocks = 16;

    struct BlockRecord
    {
        unsigned char* memory;
        std::atomic<size_t> usedBytes;
        // Bytes of chunks given up unused while other chunks followed them.
        std::atomic<size_t> unusedBytes;
        // Written on every release into the block, while threads moving on
        // read the current block's used bytes: a line of its own, and one
        // record per two lines, so that neither pulls the other's line away.
        alignas(64) std::atomic<int64_t> liveAllocations;
    };
    static_assert(sizeof(BlockRecord) == 128);
    // A thread's chunk [start, end) of block, bumped up to position, holding
    // count allocations not yet released by the thread. The atomics are read
    // for the statistics; only the owning thread writes. Written on every
    // request: on cache lines no other thread's chunk shares.
    struct alignas(64) Chunk : ThreadCache
    {
        std::atomic<int> block;
        std::atomic<size_t> position;
        std::atomic<size_t> end;
        std::atomic<int64_t> count;
        unsigned char* memory; // the block's memory, owner only
        size_t start;          // owner only
        // The blocks this thread's chunks were in, least recent first
        // (owner only).
        int recent[kRecentBlocks];
        int recentCount;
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
    static void* Place(unsigned char* reserved, size_t size, size_t alignment, uint32_t placement);
    void* AllocateSlow(size_t size, size_t alignment);
    void DeallocateSlow(void* pointer);
    bool ClaimIfDrained(int index, bool mayBeCurrent);
    void Publish(int index);
    bool ClaimRecentBlock(Chunk& chunk, size_t needed, unsigned char*& reserved);
    int AcquireBlock(int current, const Chunk* chunk);
    int AcquireOrGiveUp(int current, const Chunk* chunk);
    bool Fits(size_t used, size_t needed) const;
    bool TakeChunk(Chunk& chunk, int index, size_t seen, size_t needed, unsigned char*& reserved, bool claimed);
    static void NoteTaken(Chunk& chunk, int index);
    bool MakeFirstBlocks();
    int CurrentOrFirstBlock();
    bool MoveOnFromFullBlock(int current, size_t needed);
    bool ReserveInChunk(Chunk& chunk, size_t needed, unsigned char*& reserved, int& blockIndex);
    bool ReserveShared(size_t needed, unsigned char*& reserved, int& blockIndex);
    void GiveUpChunk(Chunk& chunk, bool blockFull);
    void AfterBlockDrained(int index);
    // Per block: the credit the threads' chunks hold and their unused tails.
    void HeldInChunks(int64_t credit[], size_t unused[]) const;

    ThreadCache* MakeThreadCache() override;
    void ReturnThreadCache(ThreadCache& cache) override;
    int BlockContaining(const void* pointer) const;
    bool IsOwnOverflowAllocation(const void* pointer) const;

    BlockRecord* m_Blocks;
    size_t m_BlockSize;
    int m_MaxBlocks;
    std::atomic<int> m_BlocksCreated;
    // Written while other threads read the fields above on every request:
    // each on a cache line of its own.
    alignas(64) std::atomic<int> m_CurrentBlock;
    alignas(64) std::atomic<int> m_LiveOverflowAllocations;
    alignas(64) Mutex m_Mutex;
};
