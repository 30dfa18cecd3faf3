#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kOverflowBit = 1;
constexpr int kIndexShift = 1;
constexpr uint32_t kIndexMask = 0xFF;
constexpr int kDistanceShift = 9;
constexpr size_t kMaxDistance = (size_t(1) << (32 - kDistanceShift)) - 1;

// Block changes hold the mutex for a few hundred instructions: a thread
// that finds it taken spins a little before it sleeps, since a wait in the
// kernel costs far more than the change it waits for.
class BlockChangeLock
{
public:
    explicit BlockChangeLock(Mutex& mutex) : m_Mutex(mutex)
    {
        for (int i = 0; i < kSpins; ++i)
        {
            if (m_Mutex.TryLock())
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        m_Mutex.Lock();
    }
    ~BlockChangeLock()
    {
        m_Mutex.Unlock();
    }
    static constexpr int kSpins = 256;
    BlockChangeLock(const BlockChangeLock&) = delete;
    BlockChangeLock& operator=(const BlockChangeLock&) = delete;

private:
    Mutex& m_Mutex;
};

// The hold of a block change on a block's count (see ClaimIfDrained).
constexpr int64_t kClaim = 1;
// AcquireOrGiveUp: the current block changed under the caller.
constexpr int kCurrentChanged = -2;

inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maximumBlocks, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_BlockSize(blockSize),
      m_MaxBlocks(maximumBlocks < kMaxBlocks ? maximumBlocks : kMaxBlocks), m_BlocksCreated(0), m_CurrentBlock(-1),
      m_LiveOverflowAllocations(0)
{
    if (m_MaxBlocks < 0)
        m_MaxBlocks = 0;
    m_Blocks = static_cast<BlockRecord*>(
        std::aligned_alloc(alignof(BlockRecord), sizeof(BlockRecord) * size_t(m_MaxBlocks > 0 ? m_MaxBlocks : 1)));
    if (m_Blocks == nullptr)
        m_MaxBlocks = 0;
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) BlockRecord{nullptr, {0}, {0}, {0}};
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    ReturnAllThreadCaches();
    if (PassesThrough())
        PassThrough::Orphan(this);
    MutexAutoLock lock(m_Mutex);
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory, m_BlockSize);
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~BlockRecord();
    LowLevelAllocator::Free(m_Blocks);
}

ThreadCache* ThreadsafeLinearAllocator::MakeThreadCache()
{
    void* memory = std::aligned_alloc(alignof(Chunk), sizeof(Chunk));
    if (memory == nullptr)
        return nullptr;
    Chunk* chunk = new (memory) Chunk();
    chunk->block.store(-1, std::memory_order_relaxed);
    return chunk;
}

void ThreadsafeLinearAllocator::ReturnThreadCache(ThreadCache& cache)
{
    Chunk& chunk = static_cast<Chunk&>(cache);
    if (chunk.block.load(std::memory_order_relaxed) >= 0)
        GiveUpChunk(chunk, false);
}

// Claims a block no allocation holds and empties it: its count moves from 0
// to kClaim, which no other block change can then do, and stays there until
// Publish. The current block is left alone unless mayBeCurrent (it drained
// while current: only a block change that found nothing else resets it). A
// thread that read the block as current before it was replaced may still be
// about to reserve in it: the block is marked full before its count is
// checked a second time, so such a late reservation either counts (and the
// claim is given back) or fails, and never lands in space handed out again.
bool ThreadsafeLinearAllocator::ClaimIfDrained(int index, bool mayBeCurrent)
{
    BlockRecord& block = m_Blocks[index];
    for (;;)
    {
        int64_t expected = 0;
        if (block.liveAllocations.load(std::memory_order_relaxed) != 0 ||
            !block.liveAllocations.compare_exchange_strong(expected, kClaim))
            return false;
        // A block is published before its claim is given back: a claim taken
        // after that sees it current.
        if (!mayBeCurrent && m_CurrentBlock.load() == index)
        {
            block.liveAllocations.fetch_sub(kClaim);
            return false;
        }
        block.usedBytes.store(m_BlockSize + 1);
        if (block.liveAllocations.load() == kClaim)
        {
            block.unusedBytes.store(0);
            block.usedBytes.store(0);
            return true;
        }
        // A late reservation: it drained the block again if it failed
        // meanwhile (seeing the claim, it left the block to us).
        if (block.liveAllocations.fetch_sub(kClaim) != kClaim)
            return false;
    }
}

// Makes a claimed block current, then gives its claim back.
void ThreadsafeLinearAllocator::Publish(int index)
{
    m_CurrentBlock.store(index, std::memory_order_release);
    m_Blocks[index].liveAllocations.fetch_sub(kClaim);
}

// With the mutex held: an empty, claimed block to make current, not yet
// published; -1 when none is left. Drained blocks come first, those the calling
// thread's chunks were in most recently (their lines are still in its
// cache) before the others; then a new block; then the current block
// itself, when it drained while it was being given up.
int ThreadsafeLinearAllocator::AcquireBlock(int current, const Chunk* chunk)
{
    if (chunk != nullptr)
    {
        for (int k = chunk->recentCount - 1; k >= 0; --k)
        {
            const int index = chunk->recent[k];
            if (index != current && ClaimIfDrained(index, false))
                return index;
        }
    }
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (i != current && ClaimIfDrained(i, false))
            return i;
    }
    if (created < m_MaxBlocks)
    {
        unsigned char* memory = static_cast<unsigned char*>(LowLevelAllocator::Malloc(m_BlockSize));
        if (memory != nullptr)
        {
            m_Blocks[created].memory = memory;
            m_Blocks[created].usedBytes.store(0);
            m_Blocks[created].liveAllocations.store(kClaim);
            m_Blocks[created].unusedBytes.store(0);
            m_BlocksCreated.store(created + 1);
            return created;
        }
    }
    if (current >= 0 && ClaimIfDrained(current, true))
        return current;
    return -1;
}

// A drained block becomes current again when no block is. A thread taking
// one of its own drained blocks publishes it without the mutex: the block
// becomes current only if none did meanwhile.
void ThreadsafeLinearAllocator::AfterBlockDrained(int index)
{
    if (m_CurrentBlock.load() >= 0)
        return;
    BlockChangeLock lock(m_Mutex);
    if (m_CurrentBlock.load() >= 0 || !ClaimIfDrained(index, false))
        return;
    int none = -1;
    m_CurrentBlock.compare_exchange_strong(none, index);
    m_Blocks[index].liveAllocations.fetch_sub(kClaim);
}

// Gives the chunk's block back its unused credit. A chunk that still ends
// where the block's free space starts returns its tail; otherwise the tail
// stays unused until the block is recycled. When the block could not take
// the request (blockFull), the block counts as full, as a failed attempt
// leaves it.
void ThreadsafeLinearAllocator::GiveUpChunk(Chunk& chunk, bool blockFull)
{
    const int index = chunk.block.load(std::memory_order_relaxed);
    BlockRecord& block = m_Blocks[index];
    const size_t position = chunk.position.load(std::memory_order_relaxed);
    const size_t end = chunk.end.load(std::memory_order_relaxed);
    size_t expected = end;
    if (blockFull)
        block.usedBytes.compare_exchange_strong(expected, m_BlockSize + 1);
    else if (!block.usedBytes.compare_exchange_strong(expected, position))
        block.unusedBytes.fetch_add(end - position);
    const int64_t credit = kChunkCredit - chunk.count.load(std::memory_order_relaxed);
    chunk.block.store(-1, std::memory_order_relaxed);
    chunk.position.store(0, std::memory_order_relaxed);
    chunk.end.store(0, std::memory_order_relaxed);
    chunk.count.store(0, std::memory_order_relaxed);
    if (block.liveAllocations.fetch_sub(credit) == credit)
        AfterBlockDrained(index);
}

// No current block: the first blocks are created on demand; once every
// block exists, only a drained block becomes current again. False when none
// can be had.
bool ThreadsafeLinearAllocator::MakeFirstBlocks()
{
    if (m_BlocksCreated.load() >= m_MaxBlocks)
        return false;
    BlockChangeLock lock(m_Mutex);
    if (m_CurrentBlock.load() >= 0)
        return true;
    const int index = AcquireBlock(-1, nullptr);
    if (index < 0)
        return false;
    Publish(index);
    return true;
}

bool ThreadsafeLinearAllocator::Fits(size_t used, size_t needed) const
{
    return used <= m_BlockSize && m_BlockSize - used >= needed;
}

// current did not hold the request: make another block current, unless a
// racing thread did already. False (and no current block) when none is free.
bool ThreadsafeLinearAllocator::MoveOnFromFullBlock(int current, size_t needed)
{
    // Another thread moved on already: no need to queue for the mutex.
    if (m_CurrentBlock.load() != current)
        return true;
    BlockChangeLock lock(m_Mutex);
    // A block seen full before it was recycled may have room again.
    if (m_CurrentBlock.load() != current || Fits(m_Blocks[current].usedBytes.load(), needed))
        return true;
    const int index = AcquireOrGiveUp(current, nullptr);
    if (index == kCurrentChanged)
        return true;
    if (index < 0)
        return false;
    Publish(index);
    return true;
}

// With the mutex held: AcquireBlock, or else no block is current. A block
// that drained while current was still set left its making current to
// whoever moved on from it: the blocks are looked at once more after the
// current index is cleared (from then on, a release that drains a block
// makes it current itself).
int ThreadsafeLinearAllocator::AcquireOrGiveUp(int current, const Chunk* chunk)
{
    const int index = AcquireBlock(current, chunk);
    if (index >= 0 || current < 0)
        return index;
    int expected = current;
    if (!m_CurrentBlock.compare_exchange_strong(expected, -1))
        return kCurrentChanged;
    return AcquireBlock(-1, chunk);
}

// Takes a chunk of the block (seen: its used bytes as last read) holding at
// least needed bytes, the first of which are reserved for the request.
bool ThreadsafeLinearAllocator::TakeChunk(Chunk& chunk, int index, size_t seen, size_t needed, unsigned char*& reserved,
                                          bool claimed)
{
    BlockRecord& block = m_Blocks[index];
    // The credit first: it keeps the block from being recycled under us.
    block.liveAllocations.fetch_add(kChunkCredit);
    size_t want = needed > kChunkSize ? needed : kChunkSize;
    // Near the block's end, take what is left rather than overshoot.
    if (seen <= m_BlockSize && m_BlockSize - seen < want)
        want = m_BlockSize - seen;
    const size_t start = block.usedBytes.fetch_add(want);
    if (!Fits(start, needed))
    {
        // The last to let go of a block that drained meanwhile makes it
        // current again if none is; a caller holding the block's claim
        // publishes it anyway.
        if (block.liveAllocations.fetch_sub(kChunkCredit) == kChunkCredit && !claimed)
            AfterBlockDrained(index);
        return false;
    }
    const size_t end = m_BlockSize - start >= want ? start + want : m_BlockSize;
    chunk.memory = block.memory;
    chunk.start = start;
    chunk.position.store(start + needed, std::memory_order_relaxed);
    chunk.end.store(end, std::memory_order_relaxed);
    chunk.count.store(1, std::memory_order_relaxed);
    chunk.block.store(index, std::memory_order_relaxed);
    NoteTaken(chunk, index);
    reserved = block.memory + start;
    return true;
}

// Moves index to the end of the chunk's recent blocks.
void ThreadsafeLinearAllocator::NoteTaken(Chunk& chunk, int index)
{
    int k = 0;
    while (k < chunk.recentCount && chunk.recent[k] != index)
        ++k;
    if (k == chunk.recentCount)
    {
        if (chunk.recentCount < kRecentBlocks)
            ++chunk.recentCount;
        else
            k = 0;
    }
    for (; k + 1 < chunk.recentCount; ++k)
        chunk.recent[k] = chunk.recent[k + 1];
    chunk.recent[chunk.recentCount - 1] = index;
}

// A thread moving on from a full block takes one of the drained blocks its
// chunks were in most recently without the mutex: a claim is one
// compare-and-swap, so the threads do not queue behind each other's block
// changes, and the block's lines are still in the thread's cache. A new block
// is made only under the mutex, after every block was looked at.
bool ThreadsafeLinearAllocator::ClaimRecentBlock(Chunk& chunk, size_t needed, unsigned char*& reserved)
{
    for (int k = chunk.recentCount - 1; k >= 0; --k)
    {
        const int index = chunk.recent[k];
        if (!ClaimIfDrained(index, false))
            continue;
        // A late reservation may have taken the block first: it is current
        // now all the same, and the caller looks at it again.
        const bool taken = TakeChunk(chunk, index, 0, needed, reserved, true);
        Publish(index);
        return taken;
    }
    return false;
}

// The slow path of a thread with a chunk: grow the chunk in place, or give
// it up and take a new one from the current block, or from a block of its
// own when the current one is full.
bool ThreadsafeLinearAllocator::ReserveInChunk(Chunk& chunk, size_t needed, unsigned char*& reserved, int& blockIndex)
{
    const int held = chunk.block.load(std::memory_order_relaxed);
    if (held >= 0)
    {
        BlockRecord& block = m_Blocks[held];
        const size_t position = chunk.position.load(std::memory_order_relaxed);
        const size_t end = chunk.end.load(std::memory_order_relaxed);
        const bool fits = position + needed <= m_BlockSize;
        if (fits)
        {
            size_t grown = end + kChunkSize > position + needed ? end + kChunkSize : position + needed;
            if (grown > m_BlockSize)
                grown = m_BlockSize;
            size_t expected = end;
            if (block.usedBytes.compare_exchange_strong(expected, grown))
            {
                chunk.end.store(grown, std::memory_order_relaxed);
                chunk.position.store(position + needed, std::memory_order_relaxed);
                chunk.count.store(chunk.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                reserved = chunk.memory + position;
                blockIndex = held;
                return true;
            }
        }
        GiveUpChunk(chunk, !fits);
    }

    for (;;)
    {
        const int current = m_CurrentBlock.load();
        if (current >= 0)
        {
            // A block seen full is not touched: the atomics would only pull
            // its line away from the thread working in it.
            const size_t seen = m_Blocks[current].usedBytes.load(std::memory_order_relaxed);
            if (Fits(seen, needed) && TakeChunk(chunk, current, seen, needed, reserved, false))
            {
                blockIndex = current;
                return true;
            }
            // Another thread moved on already: no need to queue for the mutex.
            if (m_CurrentBlock.load() != current)
                continue;
            if (ClaimRecentBlock(chunk, needed, reserved))
            {
                blockIndex = chunk.block.load(std::memory_order_relaxed);
                return true;
            }
        }
        else if (m_BlocksCreated.load() >= m_MaxBlocks)
        {
            // Every block exists: only one draining makes one current again.
            return false;
        }
        BlockChangeLock lock(m_Mutex);
        if (m_CurrentBlock.load() != current)
            continue;
        // A block seen full before it was recycled may have room again.
        if (current >= 0 && Fits(m_Blocks[current].usedBytes.load(), needed))
            continue;
        const int index = AcquireOrGiveUp(current, &chunk);
        if (index == kCurrentChanged)
            continue;
        if (index < 0)
            return false;
        // The chunk is taken before the block is published, so that the
        // thread that chose the block gets it.
        const bool taken = TakeChunk(chunk, index, 0, needed, reserved, true);
        Publish(index);
        if (taken)
        {
            blockIndex = index;
            return true;
        }
    }
}

// The current block, making the first ones when there are none; -1 when
// they cannot be made.
int ThreadsafeLinearAllocator::CurrentOrFirstBlock()
{
    for (;;)
    {
        const int current = m_CurrentBlock.load();
        if (current >= 0)
            return current;
        if (!MakeFirstBlocks())
            return -1;
    }
}

// One atomic add per allocation, for threads without a chunk (their exit
// hooks have run).
bool ThreadsafeLinearAllocator::ReserveShared(size_t needed, unsigned char*& reserved, int& blockIndex)
{
    for (;;)
    {
        const int current = CurrentOrFirstBlock();
        if (current < 0)
            return false;
        BlockRecord& block = m_Blocks[current];
        block.liveAllocations.fetch_add(1);
        const size_t used = block.usedBytes.fetch_add(needed) + needed;
        if (used <= m_BlockSize)
        {
            reserved = block.memory + used - needed;
            blockIndex = current;
            return true;
        }
        if (block.liveAllocations.fetch_sub(1) == 1)
            AfterBlockDrained(current);
        if (!MoveOnFromFullBlock(current, needed))
            return false;
    }
}

// Writes the header in front of the user pointer: the size, then the
// placement word and the live marker in one store.
void* ThreadsafeLinearAllocator::Place(unsigned char* reserved, size_t size, size_t alignment, uint32_t placement)
{
    unsigned char* user =
        reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<uintptr_t>(reserved) + kHeaderSize, alignment));
    placement |= uint32_t(user - reserved) << kDistanceShift;
    const uint32_t size32 = uint32_t(size);
    std::memcpy(user - kHeaderSize, &size32, sizeof(size32));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t tail = uint64_t(placement) | (uint64_t(kLiveMarker) << 32);
    std::memcpy(user - 8, &tail, sizeof(tail));
#else
    std::memcpy(user - 8, &placement, sizeof(placement));
    std::memcpy(user - 4, &kLiveMarker, sizeof(kLiveMarker));
#endif
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 4)
        alignment = 4;
    const size_t needed = size + alignment + kHeaderSize - 1;
    // The common case, a request that fits the calling thread's chunk, stays
    // free of calls and atomics; everything else is out of line.
    if (!PassesThrough() && size < m_BlockSize && needed < m_BlockSize && alignment <= kMaxDistance) [[likely]]
    {
        Chunk* chunk = static_cast<Chunk*>(CallingThreadCacheIfAny(m_Identifier));
        if (chunk != nullptr) [[likely]]
        {
            // Only this thread writes its chunk: plain loads and stores. A
            // thread without a chunk has position and end 0.
            const size_t position = chunk->position.load(std::memory_order_relaxed);
            if (chunk->end.load(std::memory_order_relaxed) - position >= needed) [[likely]]
            {
                chunk->position.store(position + needed, std::memory_order_relaxed);
                chunk->count.store(chunk->count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                const uint32_t index = uint32_t(chunk->block.load(std::memory_order_relaxed));
                return Place(chunk->memory + position, size, alignment, index << kIndexShift);
            }
        }
    }
    return AllocateSlow(size, alignment);
}

__attribute__((noinline)) void* ThreadsafeLinearAllocator::AllocateSlow(size_t size, size_t alignment)
{
    const size_t needed = size + alignment + kHeaderSize - 1;
    if (needed < size || alignment > kMaxDistance)
        return nullptr;
    if (PassesThrough())
    {
        if (needed < m_BlockSize)
            return PassThrough::Allocate(this, size, alignment);
        // Requests that no block could take still overflow: label 100's
        // allocator counts them, this one owns them (charge 1 marks them).
        BaseAllocator* overflowAllocator = GetMemoryManager().GetAllocator(kMemTempOverflow);
        void* overflow = PassThrough::Allocate(this, size, alignment, 0, 1, overflowAllocator);
        if (overflow == nullptr)
        {
            GetMemoryManager().ReportOutOfMemory(size, alignment, kMemTempOverflow, __LINE__, __FILE__);
            return nullptr;
        }
        m_LiveOverflowAllocations.fetch_add(1);
        return overflow;
    }

    unsigned char* reserved = nullptr;
    int blockIndex = -1;
    if (needed < m_BlockSize)
    {
        Chunk* chunk = static_cast<Chunk*>(CallingThreadCache(m_Identifier));
        if (chunk == nullptr)
            ReserveShared(needed, reserved, blockIndex);
        else
            ReserveInChunk(*chunk, needed, reserved, blockIndex);
    }
    if (reserved != nullptr)
        return Place(reserved, size, alignment, uint32_t(blockIndex) << kIndexShift);

    m_LiveOverflowAllocations.fetch_add(1);
    reserved = static_cast<unsigned char*>(AllocateMemory(needed, 16, kMemTempOverflow, 0, __FILE__, __LINE__));
    if (reserved == nullptr)
    {
        m_LiveOverflowAllocations.fetch_sub(1);
        return nullptr;
    }
    return Place(reserved, size, alignment, kOverflowBit);
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr || PassesThrough()) [[unlikely]]
    {
        DeallocateSlow(pointer);
        return;
    }
    Header* header = HeaderOf(pointer);
    const uint32_t placement = header->placement;
    header->marker = kReleasedMarker;
    if (placement & kOverflowBit) [[unlikely]]
    {
        DeallocateSlow(pointer);
        return;
    }
    const int index = int((placement >> kIndexShift) & kIndexMask);
    // The calling thread's own chunk: its count alone, settled when the
    // chunk is given up.
    Chunk* chunk = static_cast<Chunk*>(CallingThreadCacheIfAny(m_Identifier));
    if (chunk != nullptr && chunk->block.load(std::memory_order_relaxed) == index)
    {
        const size_t offset = size_t(static_cast<unsigned char*>(pointer) - chunk->memory);
        if (offset > chunk->start && offset < chunk->position.load(std::memory_order_relaxed))
        {
            chunk->count.store(chunk->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
            return;
        }
    }
    if (m_Blocks[index].liveAllocations.fetch_sub(1) == 1) [[unlikely]]
        AfterBlockDrained(index);
}

// Null, pass-through and overflow releases (the marker of an overflow
// allocation is already overwritten).
__attribute__((noinline)) void ThreadsafeLinearAllocator::DeallocateSlow(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (PassesThrough())
    {
        size_t overflow = 0;
        if (PassThrough::Release(this, pointer, &overflow) && overflow != 0)
            m_LiveOverflowAllocations.fetch_sub(1);
        return;
    }
    unsigned char* reserved = static_cast<unsigned char*>(pointer) - (HeaderOf(pointer)->placement >> kDistanceShift);
    FreeMemory(reserved, kMemTempOverflow);
    m_LiveOverflowAllocations.fetch_sub(1);
}

bool ThreadsafeLinearAllocator::ReleaseIfOwned(void* pointer)
{
    if (!OwnsPointer(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (PassesThrough())
        return OwnsPointer(pointer) ? PassThrough::MoveBlock(*this, pointer, size, alignment) : nullptr;
    const size_t oldSize = HeaderOf(pointer)->size;
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0)
        return pointer;
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    Deallocate(pointer);
    return moved;
}

int ThreadsafeLinearAllocator::BlockContaining(const void* pointer) const
{
    const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (bytes >= m_Blocks[i].memory && bytes < m_Blocks[i].memory + m_BlockSize)
            return i;
    }
    return -1;
}

// An overflow block is a label-100 block with this allocator's header at
// its recorded distance; both must hold, or a foreign block would pass.
bool ThreadsafeLinearAllocator::IsOwnOverflowAllocation(const void* pointer) const
{
    if (m_LiveOverflowAllocations.load() == 0 || pointer == nullptr)
        return false;
    const Header* header = HeaderOf(pointer);
#if defined(ORVEX_ADDRESS_SANITIZER)
    // The bytes in front of a foreign block need not be readable: a system
    // block's are the sanitizer's guard zone. Ours always are.
    if (__asan_region_is_poisoned(const_cast<Header*>(header), sizeof(Header)) != nullptr)
        return false;
#endif
    if (header->marker != kLiveMarker || (header->placement & kOverflowBit) == 0)
        return false;
    const unsigned char* reserved = static_cast<const unsigned char*>(pointer) - (header->placement >> kDistanceShift);
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    return overflow != nullptr && overflow->OwnsPointer(reserved);
}

bool ThreadsafeLinearAllocator::OwnsPointer(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::Owns(this, pointer);
    return BlockContaining(pointer) >= 0 || IsOwnOverflowAllocation(pointer);
}

size_t ThreadsafeLinearAllocator::BlockSize(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::SizeOf(pointer);
    return HeaderOf(pointer)->size;
}

void ThreadsafeLinearAllocator::HeldInChunks(int64_t credit[], size_t unused[]) const
{
    for (int i = 0; i < kMaxBlocks; ++i)
    {
        credit[i] = 0;
        unused[i] = 0;
    }
    ForEachThreadCache(
        [&](const ThreadCache& cache)
        {
            const Chunk& chunk = static_cast<const Chunk&>(cache);
            const int block = chunk.block.load(std::memory_order_relaxed);
            if (block < 0)
                return;
            credit[block] += kChunkCredit - chunk.count.load(std::memory_order_relaxed);
            unused[block] += chunk.end.load(std::memory_order_relaxed) - chunk.position.load(std::memory_order_relaxed);
        });
}

// The statistics read the threads' chunks: a block's live allocations are
// its count less the credit its chunks hold, its bytes in use what was taken
// from it less the chunk tails nobody allocated from.
size_t ThreadsafeLinearAllocator::BytesInUse() const
{
    if (PassesThrough())
        return BaseAllocator::BytesInUse();
    int64_t credit[kMaxBlocks];
    size_t unused[kMaxBlocks];
    HeldInChunks(credit, unused);
    size_t sum = 0;
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (m_Blocks[i].liveAllocations.load() - credit[i] > 0)
        {
            const size_t used = m_Blocks[i].usedBytes.load();
            const size_t taken = (used < m_BlockSize ? used : m_BlockSize);
            const size_t idle = m_Blocks[i].unusedBytes.load() + unused[i];
            sum += taken > idle ? taken - idle : 0;
        }
    }
    return sum;
}

size_t ThreadsafeLinearAllocator::BytesReserved() const
{
    if (PassesThrough())
        return BaseAllocator::BytesInUse();
    return size_t(m_BlocksCreated.load()) * m_BlockSize;
}

size_t ThreadsafeLinearAllocator::LiveAllocationCount() const
{
    size_t count = size_t(m_LiveOverflowAllocations.load());
    if (PassesThrough())
        return count + BaseAllocator::LiveAllocationCount();
    int64_t credit[kMaxBlocks];
    size_t unused[kMaxBlocks];
    HeldInChunks(credit, unused);
    int64_t live = 0;
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
        live += m_Blocks[i].liveAllocations.load() - credit[i];
    return count + size_t(live > 0 ? live : 0);
}
