/*
 * Serves allocations by moving a top pointer through one block; a 16-byte header before each user
 * pointer links to the previous top and holds the size. What does not fit goes to the overflow
 * allocator, and its bytes are counted here so that EndOfFrame can enlarge the block once the
 * stack is empty. Release, resize and query calls first ask InBlock whether the stack itself holds
 * the pointer, and otherwise turn to the overflow allocator. When passing through, blocks come
 * from the PassThrough registry and the block size is just a budget.
 */
#include "Runtime/ObjectModel/Memory/StackAllocator.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

namespace
{
// Lowest bit of the size word; the size sits above it. A 100-byte block stores 200, and 201 once
// released.
constexpr uint32_t kFreedBit = 1;
// The size word keeps the size in 31 bits.
constexpr size_t kMaxStackBlockSize = 0x7FFFFFFF;
constexpr size_t kGrowthStep = 1024 * 1024;

// The alignment must be a power of two, because the mask clears the low bits: 116 at 16 gives 131
// & ~15 = 128.
inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

// A job block handed to this stack under the wrong label is released but
// was never counted here.
inline void SubtractClamped(uint64_t& counter, uint64_t amount)
{
    counter = amount < counter ? counter - amount : 0;
}

// Rounds up to a multiple of 16, so 1 becomes 16 and 32 stays 32.
inline size_t OverflowAlignment(size_t alignment)
{
    return (alignment + 15) & ~size_t(15);
}
} // namespace

// The size initialiser reads m_Block, so m_Block must stay declared before m_BlockSize. If the
// system gives no block the size is 0 and requests go to the overflow allocator.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<unsigned char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_Top(nullptr), m_OverflowBytesInUse(0), m_OverflowPeak(0)
{
    m_BytesReserved = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    if (PassesThrough())
        PassThrough::Orphan(this);
    LowLevelAllocator::Free(m_Block, m_BlockSize);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    if (PassesThrough())
    {
        // The charge copies what header and padding would take of a real block: 100 bytes at
        // alignment 16 cost 128. The test charge >= size turns away sums that wrapped.
        const size_t charge = AlignUp(size + AlignUp(kHeaderSize, alignment), alignment);
        if (size <= kMaxStackBlockSize && charge >= size && charge <= m_BlockSize - m_PassThroughUsed)
        {
            if (void* user = PassThrough::Allocate(this, size, alignment, kHeaderSize, charge))
            {
                m_PassThroughUsed += charge;
                // There is no header chain here; a non-null top tells IsEmpty, Resize and
                // EndOfFrame that blocks are live.
                m_Top = static_cast<unsigned char*>(user);
                return user;
            }
        }
        return AllocateOverflow(size, alignment);
    }
#endif
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t blockEnd = blockStart + m_BlockSize;
    // The free position is derived from the top block's size word, so changing that word moves it.
    const uintptr_t freePosition = m_Top == nullptr ? blockStart : reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top);
    const size_t header = AlignUp(kHeaderSize, alignment);
    const uintptr_t alignedFree = AlignUp(freePosition, alignment);

    // alignedFree < blockEnd has to be tested before the subtraction, which would wrap otherwise.
    // With the block at 0x1000 and alignment 16, a first 100-byte request returns 0x1010; the next
    // starts from 0x1074, aligns to 0x1080 and returns 0x1090.
    if (m_Block != nullptr && size <= kMaxStackBlockSize && alignedFree < blockEnd &&
        blockEnd - alignedFree >= AlignUp(size + header, alignment))
    {
        unsigned char* user = reinterpret_cast<unsigned char*>(alignedFree + header);
        Header* h = HeaderOf(user);
        h->previousTop = m_Top;
        h->sizeWord = uint32_t(size << 1);
        h->unused = 0;
        m_Top = user;
        RegisterAllocation(size, kHeaderSize, 0);
        return user;
    }

    return AllocateOverflow(size, alignment);
}

void* StackAllocator::AllocateOverflow(size_t size, size_t alignment)
{
    BaseAllocator* overflow = OverflowAllocator();
    void* pointer = overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(alignment)) : nullptr;
    // Counts the size the overflow allocator reports, not the size requested, because release
    // subtracts that same measure.
    if (pointer != nullptr)
        CountOverflow(overflow->BlockSize(pointer));
    return pointer;
}

void StackAllocator::CountOverflow(uint64_t bytes)
{
    m_OverflowBytesInUse += bytes;
    if (m_OverflowBytesInUse > m_OverflowPeak)
        m_OverflowPeak = m_OverflowBytesInUse;
}

// Releasing B out of A, B, C only marks it. Releasing C then drops C and B together and leaves A
// on top.
void StackAllocator::ReleaseInBlock(void* pointer)
{
    Header* header = HeaderOf(pointer);
    RegisterRelease(header->sizeWord >> 1, kHeaderSize, 0);
    header->sizeWord |= kFreedBit;
    if (pointer != m_Top)
        return;
    // Drop the top and every released block below it.
    while (m_Top != nullptr && (HeaderOf(m_Top)->sizeWord & kFreedBit) != 0)
        m_Top = HeaderOf(m_Top)->previousTop;
}

// Returns true on every path: a pointer the stack does not hold is passed to the overflow
// allocator unasked. Callers that need a real ownership answer must call OwnsPointer first.
bool StackAllocator::ReleaseIfOwned(void* pointer)
{
    if (pointer == nullptr)
        return true;
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    size_t charge = 0;
    if (PassesThrough() && PassThrough::Release(this, pointer, &charge))
    {
        m_PassThroughUsed -= charge;
        if (m_LiveAllocations == 0)
        {
            m_Top = nullptr;
            m_PassThroughUsed = 0;
        }
        return true;
    }
    if (!PassesThrough() && InBlock(pointer))
#else
    if (InBlock(pointer))
#endif
    {
        ReleaseInBlock(pointer);
        return true;
    }
    BaseAllocator* overflow = OverflowAllocator();
    if (overflow != nullptr)
    {
        // The size must be read before Deallocate, while the block still exists.
        SubtractClamped(m_OverflowBytesInUse, overflow->BlockSize(pointer));
        overflow->Deallocate(pointer);
    }
    return true;
}

void StackAllocator::Deallocate(void* pointer)
{
    ReleaseIfOwned(pointer);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (alignment == 0)
        alignment = 1;

    if (PassesThrough() && InBlock(pointer))
        return PassThrough::MoveBlock(*this, pointer, size, alignment);
    if (!InBlock(pointer))
    {
        BaseAllocator* overflow = OverflowAllocator();
        // Read before the call, since the old block may be gone after it.
        const size_t oldBytes = overflow->BlockSize(pointer);
        void* moved = overflow->Reallocate(pointer, size, OverflowAlignment(alignment));
        if (moved == nullptr)
            return nullptr;
        // Subtracting the old size before adding the new keeps the peak from counting both.
        SubtractClamped(m_OverflowBytesInUse, oldBytes);
        CountOverflow(overflow->BlockSize(moved));
        return moved;
    }

    const size_t oldSize = SizeOf(pointer);
    const bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    // The top block may grow in place because nothing lies above it. Any block may shrink in
    // place, but below the top the bytes given up stay unused until the stack unwinds past it.
    const bool roomAtTop = pointer == m_Top && size <= kMaxStackBlockSize &&
                           static_cast<unsigned char*>(pointer) + size <= m_Block + m_BlockSize;
    if (aligned && (size <= oldSize || roomAtTop))
    {
        HeaderOf(pointer)->sizeWord = uint32_t(size << 1);
        m_BytesInUse = m_BytesInUse - oldSize + size;
        if (m_BytesInUse > m_PeakBytesInUse)
            m_PeakBytesInUse = m_BytesInUse;
        return pointer;
    }

    // The new block may land above the old one or in the overflow allocator. The old one is
    // released only after the copy, so a failed request leaves it intact.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    ReleaseInBlock(pointer);
    return moved;
}

// Also true for blocks of the overflow allocator, so a caller may hand those to Deallocate here
// too. An empty stack claims no address inside its block.
bool StackAllocator::OwnsPointer(const void* pointer)
{
    if (PassesThrough() && InBlock(pointer))
        return true;
    if (pointer == m_Top && pointer != nullptr)
        return true;
    if (m_Top != nullptr && InBlock(pointer))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->OwnsPointer(pointer);
}

size_t StackAllocator::BlockSize(const void* pointer)
{
    if (InBlock(pointer))
        return PassesThrough() ? PassThrough::SizeOf(pointer) : SizeOf(pointer);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->BlockSize(pointer) : 0;
}

void StackAllocator::EndOfFrame(bool)
{
    // Growth waits until no block and no overflow is live, because the old block is thrown away
    // without copying. The peak is kept until then, so a later frame end can still act on it.
    if (m_Top != nullptr || m_OverflowBytesInUse != 0 || m_OverflowPeak == 0)
        return;
    const uint64_t wanted = uint64_t(m_BlockSize) + m_OverflowPeak;
    uint64_t size = 1;
    // Doubles up to 2 MB, then adds 1 MB at a time: 65536 plus a peak of 10000 gives 131072, while
    // 2.5 MB wanted gives 3 MB.
    while (size < wanted)
        size = size <= kGrowthStep ? size * 2 : size + kGrowthStep;
    if (!PassesThrough())
    {
        // Keep the old block when the system cannot give a larger one.
        void* block = LowLevelAllocator::Malloc(size_t(size));
        if (block == nullptr)
            return;
        LowLevelAllocator::Free(m_Block, m_BlockSize);
        m_Block = static_cast<unsigned char*>(block);
    }
    m_BlockSize = size_t(size);
    m_BytesReserved = m_BlockSize;
    m_OverflowBytesInUse = 0;
    m_OverflowPeak = 0;
}

bool StackAllocator::Resize(size_t size)
{
    if (m_Top != nullptr)
        return false;
    if (PassesThrough())
    {
        m_BlockSize = size;
        m_BytesReserved = m_BlockSize;
        return true;
    }
    void* block = LowLevelAllocator::Realloc(m_Block, size);
    // Null counts as success for size 0, which leaves a stack without a block.
    if (block == nullptr && size != 0)
        return false;
    m_Block = static_cast<unsigned char*>(block);
    m_BlockSize = m_Block != nullptr ? size : 0;
    m_BytesReserved = m_BlockSize;
    return true;
}

#if defined(ORVEX_MEMORY_PASSTHROUGH)
// Call this before anything is allocated: blocks already handed out lie in the memory freed here.
void StackAllocator::EnablePassThrough()
{
    BaseAllocator::EnablePassThrough();
    LowLevelAllocator::Free(m_Block, m_BlockSize);
    m_Block = nullptr;
}
#endif
