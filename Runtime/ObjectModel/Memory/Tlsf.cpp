/*
 * Serves allocations out of one caller-supplied buffer whose front holds the control: two bitmap
 * levels over a table of free-list heads, filed by block size. A request is rounded up, mapped to
 * a size class, matched to a free block through the bitmaps, cut to size and marked used. A
 * release marks the block free, merges it with free neighbours and files the result. A block's
 * class is computed from its size, so a filed block must leave its list before its size changes
 * and be filed again afterwards.
 */
#include "Runtime/ObjectModel/Memory/Tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kAlignSizeLog2 = 2;
constexpr uint32_t kAlignSize = 1u << kAlignSizeLog2;
constexpr uint32_t kSecondLevelLog2 = 5;
constexpr uint32_t kSecondLevelCount = 1u << kSecondLevelLog2;
// Sizes below 128 share row 0, and each power of two from 128 to 2^29 has a row of its own, which
// gives 30 - 7 + 1 = 24 rows of 32 classes.
constexpr uint32_t kFirstLevelMax = 30;
constexpr uint32_t kFirstLevelShift = kSecondLevelLog2 + kAlignSizeLog2;
constexpr uint32_t kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
constexpr uint32_t kSmallBlockSize = 1u << kFirstLevelShift;

// Block sizes are multiples of 4, so the two low bits of the size word are free to carry these
// flags.
constexpr uint32_t kFreeBit = 1u << 0;
constexpr uint32_t kPrevFreeBit = 1u << 1;

// A block header. The first field lies in the last word of the previous
// block and is valid only while that block is free; the two list links lie
// in the user area and are valid only while this block is free.
struct Block
{
    uint32_t prevPhysical;
    uint32_t size;
    uint32_t nextFree;
    uint32_t prevFree;
};
static_assert(sizeof(Block) == 16);

// A block costs one word, its size; the header's first word is borrowed from the tail of the block
// before it.
constexpr uint32_t kBlockOverhead = sizeof(uint32_t);
constexpr uint32_t kBlockStartOffset = offsetof(Block, size) + sizeof(uint32_t);
// 12 bytes: the two list links plus the word that the next header borrows, all of which a free
// block must be able to hold.
constexpr uint32_t kBlockSizeMin = sizeof(Block) - sizeof(uint32_t);
constexpr uint32_t kBlockSizeMax = 1u << kFirstLevelMax;
// The size words of the first block and of the zero-sized sentinel that ends the pool.
constexpr uint32_t kPoolOverhead = 2 * kBlockOverhead;
constexpr uint32_t kGapMinimum = sizeof(Block);

// Offset 0 of every pool is the control's null block, the list terminator.
constexpr uint32_t kNullOffset = 0;

// Lies at the very start of the pool, which is what makes the null block offset 0. A first-level
// bit is set exactly while its second-level word is non-zero, and a second-level bit exactly while
// its list has a head; the search trusts the bits and does not test the lists behind them.
struct Control
{
    Block nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    uint32_t heads[kFirstLevelCount][kSecondLevelCount];
};
static_assert(sizeof(Control) == kTlsfControlSize);
static_assert(kTlsfMinimumPoolSize == sizeof(Control) + kPoolOverhead + kBlockSizeMin);
static_assert(kTlsfMaximumPoolSize == sizeof(Control) + kPoolOverhead + kBlockSizeMax);

inline int FindFirstSet(uint32_t word)
{
    return word ? __builtin_ctz(word) : -1;
}

inline int FindLastSet(size_t word)
{
    return word ? int(sizeof(unsigned long long) * 8 - 1 - __builtin_clzll(word)) : -1;
}

inline size_t AlignUp(size_t x, size_t alignment)
{
    return (x + (alignment - 1)) & ~(alignment - 1);
}

inline size_t AlignDown(size_t x, size_t alignment)
{
    return x - (x & (alignment - 1));
}

inline uintptr_t AlignPointer(uintptr_t x, size_t alignment)
{
    return (x + (alignment - 1)) & ~uintptr_t(alignment - 1);
}

// Requests round up to the block granule and the minimum block; 0 means
// the request cannot be served.
inline size_t AdjustRequest(size_t size, size_t alignment)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    // The size limit was checked first, so this addition cannot wrap. With alignment 4, a request
    // of 5 becomes 8 and is then raised to 12, while 101 becomes 104.
    const size_t aligned = AlignUp(size, alignment);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

// A view of the buffer that turns 32-bit offsets into blocks and back. Offsets count from the
// control, so the handle itself is the base, and the largest pool, a little over 2^30 bytes, still
// fits.
struct Pool
{
    explicit Pool(void* control) : base(static_cast<unsigned char*>(control)) {}

    Control& control() const { return *reinterpret_cast<Control*>(base); }
    Block* at(uint32_t offset) const { return reinterpret_cast<Block*>(base + offset); }
    uint32_t offsetOf(const Block* block) const
    {
        return uint32_t(reinterpret_cast<const unsigned char*>(block) - base);
    }
    bool isNull(const Block* block) const { return offsetOf(block) == kNullOffset; }

    unsigned char* base;
};

inline uint32_t BlockSize(const Block* block)
{
    return block->size & ~(kFreeBit | kPrevFreeBit);
}
// Keeps the flags already in the word. On memory that has not been a header before, those two bits
// are leftovers, and the caller has to set or clear both.
inline void SetBlockSize(Block* block, uint32_t size)
{
    block->size = size | (block->size & (kFreeBit | kPrevFreeBit));
}
// Size 0 marks the sentinel; real blocks hold at least 12 bytes, so the two cannot be confused.
inline bool IsLast(const Block* block)
{
    return BlockSize(block) == 0;
}
inline bool IsFree(const Block* block)
{
    return (block->size & kFreeBit) != 0;
}
inline void SetFree(Block* block)
{
    block->size |= kFreeBit;
}
inline void SetUsed(Block* block)
{
    block->size &= ~kFreeBit;
}
inline bool IsPrevFree(const Block* block)
{
    return (block->size & kPrevFreeBit) != 0;
}
inline void SetPrevFree(Block* block)
{
    block->size |= kPrevFreeBit;
}
inline void SetPrevUsed(Block* block)
{
    block->size &= ~kPrevFreeBit;
}

inline Block* BlockFromPointer(const void* pointer)
{
    return reinterpret_cast<Block*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) -
                                    kBlockStartOffset);
}

inline void* BlockToPointer(const Block* block)
{
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(block) + kBlockStartOffset);
}

inline Block* OffsetToBlock(const void* pointer, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) + offset);
}

// The next header starts one word before this block's user area ends. For a block at offset 1000
// with size 100, the user area is 1008 to 1107 and the next header is at 1104.
inline Block* NextPhysical(const Block* block)
{
    return OffsetToBlock(BlockToPointer(block), ptrdiff_t(BlockSize(block)) - ptrdiff_t(kBlockOverhead));
}

inline Block* PrevPhysical(const Pool& pool, const Block* block)
{
    return pool.at(block->prevPhysical);
}

// Writes into the last word of block's own user area. That is harmless while the block is free or
// has just grown, but would overwrite user data in a block that is in use and full.
inline Block* LinkNext(const Pool& pool, Block* block)
{
    Block* next = NextPhysical(block);
    next->prevPhysical = pool.offsetOf(block);
    return next;
}

// Updates the neighbour as well: its back link and previous-free flag are what let a later release
// of that neighbour find and absorb this block.
inline void MarkAsFree(const Pool& pool, Block* block)
{
    Block* next = LinkNext(pool, block);
    SetPrevFree(next);
    SetFree(block);
}

// Leaves the neighbour's back link stale, since that word now belongs to the user; clearing the
// neighbour's flag is what stops it from being read.
inline void MarkAsUsed(Block* block)
{
    Block* next = NextPhysical(block);
    SetPrevUsed(next);
    SetUsed(block);
}

// Finds the class a block of this size is filed in. Below 128 the classes are 4 bytes wide, so 100
// gives row 0, class 25. Above that the top bit picks the row and the next five bits the class:
// 1000 has top bit 9, so row 9 - 6 = 3, and 1000 >> 4 = 62, less the leading 32, is class 30,
// which covers 992 to 1007.
void MappingInsert(size_t size, int* firstLevel, int* secondLevel)
{
    if (size >= kBlockSizeMax)
    {
        // A block of the largest pool would fall one class past the table;
        // it is filed in the top class, where every search finds it big enough.
        *firstLevel = int(kFirstLevelCount) - 1;
        *secondLevel = int(kSecondLevelCount) - 1;
    }
    else if (size < kSmallBlockSize)
    {
        *firstLevel = 0;
        *secondLevel = int(size) / int(kSmallBlockSize / kSecondLevelCount);
    }
    else
    {
        const int fl = FindLastSet(size);
        *secondLevel = int(size >> (fl - int(kSecondLevelLog2))) ^ int(kSecondLevelCount);
        *firstLevel = fl - int(kFirstLevelShift - 1);
    }
}

// Rounds up to the next class boundary so that any block of the class found
// is large enough.
void MappingSearch(size_t size, int* firstLevel, int* secondLevel)
{
    // For 1000 this adds 15 and searches from 1015, which is class 31 of row 3, starting at 1008.
    // Class 30 is passed over because it may hold a block of 992 bytes. Below 64 nothing is added,
    // as the classes are already exact.
    if (size >= kSecondLevelCount)
        size += (size_t(1) << (FindLastSet(size) - int(kSecondLevelLog2))) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

// Finds the first non-empty class at or above the one given, using two bit scans and no list walk.
// The class found is written back, because the caller needs it to unlink the block.
Block* SearchSuitableBlock(const Pool& pool, int* firstLevel, int* secondLevel)
{
    Control& control = pool.control();
    int fl = *firstLevel;
    if (fl >= int(kFirstLevelCount))
        return nullptr;
    uint32_t secondMap = control.secondLevelBitmap[fl] & (~0u << *secondLevel);
    if (secondMap == 0)
    {
        // The rest of this row is empty, so look at higher rows, where the lowest class present
        // will do. The test keeps the shift below the width of the word.
        const uint32_t firstMap = fl + 1 < 32 ? control.firstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (firstMap == 0)
            return nullptr;
        fl = FindFirstSet(firstMap);
        *firstLevel = fl;
        secondMap = control.secondLevelBitmap[fl];
    }
    const int sl = FindFirstSet(secondMap);
    *secondLevel = sl;
    return pool.at(control.heads[fl][sl]);
}

// The class must be the one the block is filed in: the head comparison and the bitmap updates work
// on that list alone.
void RemoveFreeBlock(const Pool& pool, Block* block, int fl, int sl)
{
    Control& control = pool.control();
    Block* prev = pool.at(block->prevFree);
    Block* next = pool.at(block->nextFree);
    // At either end of the list the neighbour is the null block, which takes the write, so no
    // branch is needed.
    next->prevFree = block->prevFree;
    prev->nextFree = block->nextFree;
    if (control.heads[fl][sl] == pool.offsetOf(block))
    {
        control.heads[fl][sl] = block->nextFree;
        if (pool.isNull(next))
        {
            control.secondLevelBitmap[fl] &= ~(1u << sl);
            if (control.secondLevelBitmap[fl] == 0)
                control.firstLevelBitmap &= ~(1u << fl);
        }
    }
}

// Pushes the block at the front of its list. For an empty list, current is the null block and its
// back link is simply overwritten.
void InsertFreeBlock(const Pool& pool, Block* block, int fl, int sl)
{
    Control& control = pool.control();
    Block* current = pool.at(control.heads[fl][sl]);
    block->nextFree = control.heads[fl][sl];
    block->prevFree = kNullOffset;
    current->prevFree = pool.offsetOf(block);
    control.heads[fl][sl] = pool.offsetOf(block);
    control.firstLevelBitmap |= 1u << fl;
    control.secondLevelBitmap[fl] |= 1u << sl;
}

void BlockRemove(const Pool& pool, Block* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(pool, block, fl, sl);
}

void BlockInsert(const Pool& pool, Block* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(pool, block, fl, sl);
}

// The remainder needs its own size word and at least 12 bytes. Cutting to 100 takes a block of 116
// or more; at 116 the remainder is exactly 12.
bool CanSplit(const Block* block, size_t size)
{
    return BlockSize(block) >= sizeof(Block) + size;
}

// Cuts block to size bytes and returns the remainder as a new free block.
Block* Split(const Pool& pool, Block* block, size_t size)
{
    Block* remaining = OffsetToBlock(BlockToPointer(block), ptrdiff_t(size) - ptrdiff_t(kBlockOverhead));
    // Cutting 128 to 100 leaves 128 - 104 = 24 bytes, one word having gone to the new header. This
    // must be computed before block's own size is changed below.
    const uint32_t remainingSize = BlockSize(block) - uint32_t(size + kBlockOverhead);
    SetBlockSize(remaining, remainingSize);
    SetBlockSize(block, uint32_t(size));
    // The remainder's size word lies in old user memory. This sets its free flag, but its
    // previous-free flag is undefined until the caller settles it.
    MarkAsFree(pool, remaining);
    return remaining;
}

// Joins two adjacent blocks and gains the second one's size word: 100 and 40 become 144. The flags
// of prev are kept, so the result is free or used as prev was.
Block* Absorb(const Pool& pool, Block* prev, Block* block)
{
    SetBlockSize(prev, BlockSize(prev) + BlockSize(block) + kBlockOverhead);
    LinkNext(pool, prev);
    return prev;
}

// The flag has to be tested first, since the back link is user data while the previous block is in
// use.
Block* MergePrev(const Pool& pool, Block* block)
{
    if (IsPrevFree(block))
    {
        Block* prev = PrevPhysical(pool, block);
        BlockRemove(pool, prev);
        block = Absorb(pool, prev, block);
    }
    return block;
}

// The sentinel is marked used, so a merge stops at the end of the pool. The block itself may be
// free or in use; tlsf_realloc grows a used block this way.
Block* MergeNext(const Pool& pool, Block* block)
{
    Block* next = NextPhysical(block);
    if (IsFree(next))
    {
        BlockRemove(pool, next);
        block = Absorb(pool, block, next);
    }
    return block;
}

// Expects a free block already taken off its list. The remainder needs no merge with what follows,
// because two free blocks never stay adjacent.
void TrimFree(const Pool& pool, Block* block, size_t size)
{
    if (CanSplit(block, size))
    {
        Block* remaining = Split(pool, block, size);
        LinkNext(pool, block);
        SetPrevFree(remaining);
        BlockInsert(pool, remaining);
    }
}

void TrimUsed(const Pool& pool, Block* block, size_t size)
{
    if (CanSplit(block, size))
    {
        Block* remaining = Split(pool, block, size);
        // Here the block stays in use, so what follows it may well be free; without the merge, two
        // free blocks would lie side by side.
        SetPrevUsed(remaining);
        remaining = MergeNext(pool, remaining);
        BlockInsert(pool, remaining);
    }
}

Block* TrimFreeLeading(const Pool& pool, Block* block, size_t size)
{
    Block* remaining = block;
    if (CanSplit(block, size))
    {
        // Cuts so that the remainder's user area starts exactly size bytes after the old one: a
        // gap of 20 leaves a 16-byte free block in front, and the remaining 4 bytes are the new
        // size word.
        remaining = Split(pool, block, size - kBlockOverhead);
        SetPrevFree(remaining);
        LinkNext(pool, block);
        BlockInsert(pool, block);
    }
    return remaining;
}

// Takes the block off its list as well, so the caller must either use it or file it again. Size 0,
// which stands for a refused request, finds nothing.
Block* LocateFree(const Pool& pool, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    Block* block = SearchSuitableBlock(pool, &fl, &sl);
    if (block == nullptr || pool.isNull(block))
        return nullptr;
    RemoveFreeBlock(pool, block, fl, sl);
    return block;
}

void* PrepareUsed(const Pool& pool, Block* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // Trim while the block still counts as free, because the remainder is given a previous-free
    // flag here; MarkAsUsed then clears it.
    TrimFree(pool, block, size);
    MarkAsUsed(block);
    return BlockToPointer(block);
}

void PrintBlock(void* pointer, size_t size, int used, void*)
{
    std::printf("\t%p %s size: %x (%p)\n", pointer, used ? "used" : "free", unsigned(size),
                static_cast<void*>(BlockFromPointer(pointer)));
}
} // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    // Trailing bytes that do not fill a word are dropped: 3211 becomes 3208, the smallest pool,
    // with a single block of 12 bytes.
    const size_t usable = AlignDown(bytes, kAlignSize);
    if (memory == nullptr || usable < kTlsfMinimumPoolSize || usable > kTlsfMaximumPoolSize)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n", unsigned(kTlsfMinimumPoolSize),
                    unsigned(kTlsfMaximumPoolSize));
        return nullptr;
    }
    if ((reinterpret_cast<uintptr_t>(memory) & (kAlignSize - 1)) != 0)
        return nullptr;

    Control& control = *static_cast<Control*>(memory);
    Pool pool(memory);
    control.nullBlock.prevPhysical = kNullOffset;
    control.nullBlock.size = 0;
    control.nullBlock.nextFree = kNullOffset;
    control.nullBlock.prevFree = kNullOffset;
    control.firstLevelBitmap = 0;
    for (uint32_t fl = 0; fl < kFirstLevelCount; ++fl)
    {
        control.secondLevelBitmap[fl] = 0;
        for (uint32_t sl = 0; sl < kSecondLevelCount; ++sl)
            control.heads[fl][sl] = kNullOffset;
    }

    // The pool's first header starts one word early: its previous-block
    // field overlaps the control and is never used.
    const size_t poolBytes = usable - sizeof(Control) - kPoolOverhead;
    Block* block = OffsetToBlock(static_cast<unsigned char*>(memory) + sizeof(Control), -ptrdiff_t(kBlockOverhead));
    block->size = uint32_t(poolBytes);
    SetFree(block);
    // Nothing lies before the first block, so its flag must stay clear, or a release would try to
    // merge with the control.
    SetPrevUsed(block);
    BlockInsert(pool, block);

    // The sentinel closes the chain. Being marked used it is never merged, and its previous-free
    // flag reflects the one free block that fills the new pool.
    Block* sentinel = LinkNext(pool, block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return memory;
}

void tlsf_destroy(tlsf_t) {}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    const Pool pool(tlsf);
    const size_t adjust = AdjustRequest(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    size_t searchSize = adjust;
    if (alignment > kAlignSize)
    {
        if ((alignment & (alignment - 1)) != 0 || alignment >= kBlockSizeMax)
            return nullptr;
        // Asks for enough to move the start forward and still keep adjust bytes: 100 bytes aligned
        // to 64 search for 100 + 64 + 16 = 180, rounded up to 192. If the sum is too large this
        // gives 0 and the search fails.
        searchSize = AdjustRequest(adjust + alignment + kGapMinimum, alignment);
    }
    Block* block = LocateFree(pool, searchSize);
    if (block == nullptr)
        return nullptr;

    const uintptr_t pointer = reinterpret_cast<uintptr_t>(BlockToPointer(block));
    uintptr_t aligned = AlignPointer(pointer, alignment);
    size_t gap = aligned - pointer;
    // A gap must hold a free block of its own.
    if (gap != 0 && gap < kGapMinimum)
    {
        // Moves on to a later aligned address. For a pointer at 0x1004 and alignment 8, the gap to
        // 0x1008 is only 4, so 12 more bytes are added and rounded up to 0x1018, a gap of 20.
        const size_t remain = kGapMinimum - gap;
        const size_t offset = remain > alignment ? remain : alignment;
        aligned = AlignPointer(aligned + offset, alignment);
        gap = aligned - pointer;
    }
    if (gap != 0)
        block = TrimFreeLeading(pool, block, gap);
    return PrepareUsed(pool, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    const Pool pool(tlsf);
    Block* block = BlockFromPointer(pointer);
    // The block is filed last, once both merges have fixed its final size and therefore its class.
    MarkAsFree(pool, block);
    block = MergePrev(pool, block);
    block = MergeNext(pool, block);
    BlockInsert(pool, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
    if (pointer != nullptr && size == 0)
    {
        tlsf_free(tlsf, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_memalign(tlsf, alignment, size);

    const Pool pool(tlsf);
    const size_t adjust = AdjustRequest(size, kAlignSize);
    // Too large for any block: the old block stays as it is.
    if (adjust == 0)
        return nullptr;

    Block* block = BlockFromPointer(pointer);
    Block* next = NextPhysical(block);
    const size_t current = BlockSize(block);
    // What the two blocks hold once joined, including the reclaimed size word. It only matters if
    // the next block is free, which is tested below.
    const size_t combined = current + BlockSize(next) + kBlockOverhead;
    const bool aligned = alignment <= kAlignSize || (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;

    // Stays in place when shrinking or when the free block behind makes enough room. A pointer
    // that misses the requested alignment is moved even if its size would do.
    if (aligned && (adjust <= current || (IsFree(next) && adjust <= combined)))
    {
        if (adjust > current)
        {
            MergeNext(pool, block);
            // The block behind the absorbed one still says its predecessor is free. Unless that is
            // cleared, releasing it would merge it into this live block.
            MarkAsUsed(block);
        }
        TrimUsed(pool, block, adjust);
        return pointer;
    }

    void* moved = tlsf_memalign(tlsf, alignment, size);
    if (moved != nullptr)
    {
        // Copy before the release, which writes list links into the old user area. If no new block
        // was found, the old one is left untouched.
        std::memcpy(moved, pointer, current < size ? current : size);
        tlsf_free(tlsf, pointer);
    }
    return moved;
}

size_t tlsf_block_size(const void* pointer)
{
    // The usable size, which can exceed the request through rounding or a remainder too small to
    // split off.
    return pointer != nullptr ? BlockSize(BlockFromPointer(pointer)) : 0;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = &PrintBlock;
    Block* block = OffsetToBlock(static_cast<unsigned char*>(tlsf) + sizeof(Control), -ptrdiff_t(kBlockOverhead));
    while (block != nullptr && !IsLast(block))
    {
        walker(BlockToPointer(block), BlockSize(block), !IsFree(block), user);
        // Reads the block's size after the walker has returned, so a walker that allocates or
        // releases in this pool would change the chain under the walk.
        block = NextPhysical(block);
    }
}

int tlsf_check(tlsf_t tlsf)
{
    const Pool pool(tlsf);
    const Control& control = pool.control();
    int status = 0;
    // Counts failed conditions, not bad blocks: one damaged block can lower the status several
    // times.
    auto expect = [&status](bool condition)
    {
        if (!condition)
            --status;
    };

    // Physical walk: flags agree with the neighbours.
    Block* block = OffsetToBlock(static_cast<unsigned char*>(tlsf) + sizeof(Control), -ptrdiff_t(kBlockOverhead));
    bool prevFree = false;
    while (!IsLast(block))
    {
        expect(IsPrevFree(block) == prevFree);
        if (prevFree)
            expect(pool.at(block->prevPhysical) != block && NextPhysical(pool.at(block->prevPhysical)) == block);
        prevFree = IsFree(block);
        block = NextPhysical(block);
    }
    expect(IsPrevFree(block) == prevFree);

    // Free lists: bitmaps, membership and classes.
    for (uint32_t fl = 0; fl < kFirstLevelCount; ++fl)
    {
        expect(((control.firstLevelBitmap >> fl) & 1u) == (control.secondLevelBitmap[fl] != 0 ? 1u : 0u));
        for (uint32_t sl = 0; sl < kSecondLevelCount; ++sl)
        {
            const bool firstBit = (control.firstLevelBitmap & (1u << fl)) != 0;
            const bool secondBit = (control.secondLevelBitmap[fl] & (1u << sl)) != 0;
            const uint32_t head = control.heads[fl][sl];
            expect(firstBit || !secondBit);
            if (!secondBit)
            {
                expect(head == kNullOffset);
                continue;
            }
            expect(head != kNullOffset);
            for (uint32_t offset = head; offset != kNullOffset; offset = pool.at(offset)->nextFree)
            {
                const Block* listed = pool.at(offset);
                expect(IsFree(listed));
                // Together with the next line this checks that merging is complete, so that a
                // listed block has no free neighbour on either side.
                expect(!IsPrevFree(listed));
                expect(!IsFree(NextPhysical(listed)));
                expect(IsPrevFree(NextPhysical(listed)));
                expect(BlockSize(listed) >= kBlockSizeMin);
                int listedFl, listedSl;
                MappingInsert(BlockSize(listed), &listedFl, &listedSl);
                expect(listedFl == int(fl) && listedSl == int(sl));
            }
        }
    }
    return status;
}
