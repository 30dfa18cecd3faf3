#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"

#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kOverflowBit = 1;
constexpr int kIndexShift = 1;
constexpr uint32_t kIndexMask = 0xFF;
constexpr int kDistanceShift = 9;
constexpr size_t kMaxDistance = (size_t(1) << (32 - kDistanceShift)) - 1;

inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maximumBlocks, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_CurrentBlock(-1), m_BlocksCreated(0), m_LiveOverflowAllocations(0),
      m_BlockSize(blockSize), m_MaxBlocks(maximumBlocks < kMaxBlocks ? maximumBlocks : kMaxBlocks)
{
    if (m_MaxBlocks < 0)
        m_MaxBlocks = 0;
    m_Blocks = static_cast<BlockRecord*>(LowLevelAllocator::Malloc(sizeof(BlockRecord) * size_t(m_MaxBlocks)));
    if (m_Blocks == nullptr)
        m_MaxBlocks = 0;
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) BlockRecord{nullptr, {0}, {0}};
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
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

// With the mutex held: makes a drained block or a new one current.
bool ThreadsafeLinearAllocator::AcquireBlock(int current)
{
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (i != current && m_Blocks[i].liveAllocations.load() == 0)
        {
            m_Blocks[i].usedBytes.store(0);
            m_CurrentBlock.store(i);
            return true;
        }
    }
    if (created >= m_MaxBlocks)
        return false;
    unsigned char* memory = static_cast<unsigned char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    m_Blocks[created].memory = memory;
    m_Blocks[created].usedBytes.store(0);
    m_Blocks[created].liveAllocations.store(0);
    m_BlocksCreated.store(created + 1);
    m_CurrentBlock.store(created);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 4)
        alignment = 4;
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
        for (;;)
        {
            const int current = m_CurrentBlock.load();
            if (current < 0)
            {
                // The first blocks are created on demand; once every block
                // exists, only a drained block becomes current again.
                if (m_BlocksCreated.load() >= m_MaxBlocks)
                    break;
                MutexAutoLock lock(m_Mutex);
                if (m_CurrentBlock.load() < 0 && !AcquireBlock(-1))
                    break;
                continue;
            }
            BlockRecord& block = m_Blocks[current];
            block.liveAllocations.fetch_add(1);
            const size_t used = block.usedBytes.fetch_add(needed) + needed;
            if (used <= m_BlockSize)
            {
                reserved = block.memory + used - needed;
                blockIndex = current;
                break;
            }
            block.liveAllocations.fetch_sub(1);
            MutexAutoLock lock(m_Mutex);
            if (m_CurrentBlock.load() == current && !AcquireBlock(current))
            {
                int expected = current;
                m_CurrentBlock.compare_exchange_strong(expected, -1);
                break;
            }
        }
    }

    if (reserved == nullptr)
    {
        m_LiveOverflowAllocations.fetch_add(1);
        reserved = static_cast<unsigned char*>(AllocateMemory(needed, 16, kMemTempOverflow, 0, __FILE__, __LINE__));
        if (reserved == nullptr)
        {
            m_LiveOverflowAllocations.fetch_sub(1);
            return nullptr;
        }
    }

    unsigned char* user =
        reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<uintptr_t>(reserved) + kHeaderSize, alignment));
    Header* header = HeaderOf(user);
    header->size = uint32_t(size);
    const uint32_t distance = uint32_t(user - reserved) << kDistanceShift;
    header->placement = blockIndex < 0 ? (distance | kOverflowBit) : (distance | (uint32_t(blockIndex) << kIndexShift));
    header->marker = kLiveMarker;
    return user;
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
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
    Header* header = HeaderOf(pointer);
    header->marker = kReleasedMarker;
    if (header->placement & kOverflowBit)
    {
        unsigned char* reserved = static_cast<unsigned char*>(pointer) - (header->placement >> kDistanceShift);
        FreeMemory(reserved, kMemTempOverflow);
        m_LiveOverflowAllocations.fetch_sub(1);
        return;
    }
    const int index = int((header->placement >> kIndexShift) & kIndexMask);
    if (m_Blocks[index].liveAllocations.fetch_sub(1) == 1 && m_CurrentBlock.load() < 0)
    {
        MutexAutoLock lock(m_Mutex);
        if (m_CurrentBlock.load() < 0 && m_Blocks[index].liveAllocations.load() == 0)
        {
            m_Blocks[index].usedBytes.store(0);
            m_CurrentBlock.store(index);
        }
    }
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

size_t ThreadsafeLinearAllocator::BytesInUse() const
{
    if (PassesThrough())
        return BaseAllocator::BytesInUse();
    size_t sum = 0;
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (m_Blocks[i].liveAllocations.load() > 0)
        {
            const size_t used = m_Blocks[i].usedBytes.load();
            sum += used < m_BlockSize ? used : m_BlockSize;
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
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
        count += size_t(m_Blocks[i].liveAllocations.load());
    return count;
}
