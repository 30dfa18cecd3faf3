/*
 * Serves blocks from the system heap and keeps what it needs to answer ownership, size and release
 * requests. In OrvexDefaultAllocator, TakeRawBlock finds a raw block, WriteHeader puts padding and
 * header in front of the user pointer, and the registry records that pointer; release runs the
 * other way and ends in PutRawBlock. IphoneNewLabelAllocator writes no header and relies on the
 * registry and the heap's own block size. A block is registered before the caller sees it and
 * unregistered before its memory can be reused. When PassesThrough holds, both hand the work to
 * PassThrough instead.
 */
#pragma once
// Definitions of the system-heap allocators, for the instantiation in
// OrvexDefaultAllocator.cpp and for tests over other low-level allocators.
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocator.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace DefaultAllocatorDetail
{
// Lowest bit of the header; the size sits in the 31 bits above it. Size 100 with padding is stored
// as 100 * 2 + 1 = 201.
constexpr uint32_t kPaddedBit = 1;
constexpr unsigned char kPaddingFill = 0xAA;
constexpr size_t kHeaderSize = sizeof(uint32_t);
// Header and padding of a block at the default alignment, as accounted.
constexpr size_t kBlockBookkeeping = 16 + kHeaderSize - 1;

inline size_t EffectiveAlignment(size_t alignment)
{
    // Ownership is kept per 16-byte granule.
    return alignment < 16 ? 16 : alignment;
}

// Bytes to leave before the header so that the user pointer behind it is aligned. For a raw block
// at a multiple of 16 and alignment 16, afterHeader % 16 is 4, so the padding is 12 and the user
// pointer is raw + 16. The outer modulo turns a full alignment into 0.
inline size_t PaddingFor(const void* raw, size_t alignment)
{
    const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(raw) + kHeaderSize;
    return (alignment - afterHeader % alignment) % alignment;
}

// The four bytes just below the user pointer. Valid only for pointers that WriteHeader returned;
// below any other pointer lies foreign memory.
inline uint32_t& Header(const void* user)
{
    return *reinterpret_cast<uint32_t*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(user)) -
                                        kHeaderSize);
}

inline size_t HeaderSize(const void* user)
{
    return Header(user) >> 1;
}

inline size_t HeaderPadding(const void* user)
{
    const uint32_t header = Header(user);
    if ((header & kPaddedBit) == 0)
        return 0;
    // The word below the header exists only in padded blocks; without padding it would lie before
    // the raw block.
    return *reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(user) - 2 * kHeaderSize);
}

// Undoes the offset of WriteHeader. It reads the header, so it has to run before the raw block is
// reused.
inline unsigned char* RawBlock(const void* user)
{
    return const_cast<unsigned char*>(static_cast<const unsigned char*>(user)) - kHeaderSize - HeaderPadding(user);
}

// Writes the header (and the padding) into raw; returns the user pointer.
inline void* WriteHeader(void* raw, size_t size, size_t padding)
{
    unsigned char* bytes = static_cast<unsigned char*>(raw);
    unsigned char* user = bytes + padding + kHeaderSize;
    if (padding != 0)
    {
        // Raw blocks start at a multiple of 4 at least, so a padding that is not zero has room for
        // its own length word. Of 12 bytes, 8 are filled and the last 4 hold the number 12.
        std::memset(bytes, kPaddingFill, padding - kHeaderSize);
        *reinterpret_cast<uint32_t*>(bytes + padding - kHeaderSize) = uint32_t(padding);
    }
    Header(user) = uint32_t(size << 1) | (padding != 0 ? kPaddedBit : 0);
    return user;
}
} // namespace DefaultAllocatorDetail

template <class LowLevel> OrvexDefaultAllocator<LowLevel>::OrvexDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LowLevel> OrvexDefaultAllocator<LowLevel>::~OrvexDefaultAllocator()
{
    // Done here, while this class's ReturnThreadCache can still be reached; in a base destructor
    // the virtual call would no longer arrive at it.
    ReturnAllThreadCaches();
    if (PassesThrough())
        PassThrough::Orphan(this);
}

// The smallest class whose capacity holds rawSize. For 100, h is 6 and step is 16, the index
// rounds up to (36 + 15) / 16 = 3, and the class is 4 + 0 + 3 - 1 = 6. The largest cached size,
// 32768, gives class 39, the last one.
template <class LowLevel> int OrvexDefaultAllocator<LowLevel>::SizeClassOf(size_t rawSize)
{
    if (rawSize <= 64)
        return rawSize <= 16 ? 0 : int((rawSize + 15) / 16) - 1;
    // 2^h < rawSize <= 2^(h+1), in four steps of 2^(h-2).
    const int h = 63 - __builtin_clzll(uint64_t(rawSize - 1));
    const size_t step = size_t(1) << (h - 2);
    const size_t index = (rawSize - (size_t(1) << h) + step - 1) / step;
    return 4 + (h - 6) * 4 + int(index) - 1;
}

// Inverse of SizeClassOf, giving the upper end of a class: class 6 holds 64 + 3 * 16 = 112 bytes,
// which is what a request for 100 receives.
template <class LowLevel> size_t OrvexDefaultAllocator<LowLevel>::SizeClassCapacity(int sizeClass)
{
    if (sizeClass < 4)
        return size_t(sizeClass + 1) * 16;
    const int h = 6 + (sizeClass - 4) / 4;
    return (size_t(1) << h) + size_t((sizeClass - 4) % 4 + 1) * (size_t(1) << (h - 2));
}

template <class LowLevel> size_t OrvexDefaultAllocator<LowLevel>::RawCapacity(size_t rawSize)
{
    return rawSize <= kMaxCachedRawSize ? SizeClassCapacity(SizeClassOf(rawSize)) : rawSize;
}

// The memory comes straight from calloc, so making a cache needs no allocator of the engine. Zeros
// mean empty lists and no refills yet.
template <class LowLevel> ThreadCache* OrvexDefaultAllocator<LowLevel>::MakeThreadCache()
{
    void* memory = std::calloc(1, sizeof(FreeBlocks));
    return memory != nullptr ? new (memory) FreeBlocks() : nullptr;
}

template <class LowLevel> void OrvexDefaultAllocator<LowLevel>::ReturnThreadCache(ThreadCache& cache)
{
    FreeBlocks& blocks = static_cast<FreeBlocks&>(cache);
    for (int c = 0; c < kSizeClasses; ++c)
    {
        while (void* raw = blocks.heads[c])
        {
            // The first word of a cached block links to the next one, so it is read before the
            // block is freed.
            blocks.heads[c] = *static_cast<void**>(raw);
            LowLevel::Free(raw);
        }
        blocks.counts[c] = 0;
        blocks.refills[c] = 0;
    }
    blocks.bytes = 0;
}

// A cached block comes first, then a refill for capacities up to kMaxRefilledCapacity, then a
// single system block. Without a thread cache the request still gets its full class capacity,
// because the block may enter a cache when it is released.
template <class LowLevel> void* OrvexDefaultAllocator<LowLevel>::TakeRawBlock(size_t rawSize)
{
    if (rawSize > kMaxCachedRawSize)
        return LowLevel::Malloc(rawSize);
    const int c = SizeClassOf(rawSize);
    if (FreeBlocks* blocks = static_cast<FreeBlocks*>(CallingThreadCache(m_Identifier)))
    {
        if (void* raw = blocks->heads[c])
        {
            blocks->heads[c] = *static_cast<void**>(raw);
            --blocks->counts[c];
            blocks->bytes -= SizeClassCapacity(c);
            return raw;
        }
        if (SizeClassCapacity(c) <= kMaxRefilledCapacity)
            return Refill(*blocks, c);
    }
    return LowLevel::Malloc(SizeClassCapacity(c));
}

// Called only when the list of class c is empty. Successive refills of the 1024-byte class ask for
// 1, 2, 4 and so on up to 64 blocks, where kMaxRefillBytes stops the doubling; the 16-byte class
// stops at 256 blocks. If the system runs out midway, the blocks already obtained are used, and
// null is returned only when there was not even one.
template <class LowLevel> void* OrvexDefaultAllocator<LowLevel>::Refill(FreeBlocks& blocks, int c)
{
    const size_t capacity = SizeClassCapacity(c);
    int count = blocks.refills[c] < 1 ? 1 : blocks.refills[c];
    if (count < kMaxRefillBlocks && size_t(count) * 2 * capacity <= kMaxRefillBytes)
        blocks.refills[c] = count * 2;
    // The cache's own limits hold for the kept blocks.
    const size_t room = (kMaxCachedBytesPerThread - blocks.bytes) / capacity;
    // The first block goes to the caller and is not cached, so only count - 1 blocks have to fit.
    // The subtraction above cannot wrap, because bytes never exceeds the thread limit.
    if (size_t(count - 1) > room)
        count = int(room) + 1;
    if (count - 1 > kMaxCachedPerClass - blocks.counts[c])
        count = kMaxCachedPerClass - blocks.counts[c] + 1;

    void* run[kMaxRefillBlocks];
    int got = 0;
    while (got < count)
    {
        void* raw = LowLevel::Malloc(capacity);
        if (raw == nullptr)
            break;
        // In address order: insertion into the sorted run.
        int i = got++;
        for (; i > 0 && reinterpret_cast<uintptr_t>(run[i - 1]) > reinterpret_cast<uintptr_t>(raw); --i)
            run[i] = run[i - 1];
        run[i] = raw;
    }
    if (got == 0)
        return nullptr;
    // Pushed from the highest address down, so run[1] ends up at the head and is handed out next
    // after run[0].
    for (int i = got; i-- > 1;)
    {
        *static_cast<void**>(run[i]) = blocks.heads[c];
        blocks.heads[c] = run[i];
    }
    blocks.counts[c] += got - 1;
    blocks.bytes += size_t(got - 1) * capacity;
    return run[0];
}

// The class is derived from the header's size alone, so a block obtained for a larger alignment
// may land in a lower class than its real capacity. That wastes some room but never hands out a
// block that is too small. The counters use the class capacity, the same amount TakeRawBlock
// subtracts.
template <class LowLevel> void OrvexDefaultAllocator<LowLevel>::PutRawBlock(void* raw, size_t size)
{
    // Every raw block holds at least the capacity of this class (its
    // request had an alignment of 16 or more).
    const size_t rawSize = size + DefaultAllocatorDetail::kBlockBookkeeping;
    if (rawSize <= kMaxCachedRawSize)
    {
        const int c = SizeClassOf(rawSize);
        FreeBlocks* blocks = static_cast<FreeBlocks*>(CallingThreadCache(m_Identifier));
        if (blocks != nullptr && blocks->counts[c] < kMaxCachedPerClass &&
            blocks->bytes + SizeClassCapacity(c) <= kMaxCachedBytesPerThread)
        {
            *static_cast<void**>(raw) = blocks->heads[c];
            blocks->heads[c] = raw;
            ++blocks->counts[c];
            blocks->bytes += SizeClassCapacity(c);
            return;
        }
    }
    LowLevel::Free(raw);
}

template <class LowLevel> void* OrvexDefaultAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    using namespace DefaultAllocatorDetail;
    alignment = EffectiveAlignment(alignment);
    // A larger size would not fit the header's 31 bits.
    if (size > kMaxBlockSize || alignment > kMaxBlockSize)
        return nullptr;
    if (PassesThrough())
        return PassThrough::Allocate(this, size, alignment);
    // Worst case for header and padding together: size 100 at alignment 16 asks for 119 bytes,
    // which the class rounds up to 128.
    void* raw = TakeRawBlock(size + alignment + kHeaderSize - 1);
    if (raw == nullptr)
        return nullptr;
    void* user = WriteHeader(raw, size, PaddingFor(raw, alignment));
    // The bookkeeping is a fixed 19 bytes whatever the padding really is, so that release can
    // subtract the same amount without knowing the alignment.
    if (!m_Registry.Add(user, size, kBlockBookkeeping, size + kBlockBookkeeping))
    {
        LowLevel::Free(raw);
        return nullptr;
    }
    return user;
}

template <class LowLevel> bool OrvexDefaultAllocator<LowLevel>::ReleaseIfOwned(void* pointer)
{
    using namespace DefaultAllocatorDetail;
    if (pointer == nullptr)
        return false;
    if (PassesThrough())
        return PassThrough::Release(this, pointer);
    size_t size = 0;
    // The size is read inside the callback and not before the call, since a foreign pointer has no
    // header to read.
    const bool owned = m_Registry.Remove(pointer,
                                         [&size](const void* user, size_t& bytes, size_t& bookkeeping, size_t& reserved)
                                         {
                                             size = HeaderSize(user);
                                             bytes = size;
                                             bookkeeping = kBlockBookkeeping;
                                             reserved = bytes + kBlockBookkeeping;
                                         });
    // The header is still intact here; the cache link written by PutRawBlock may overwrite the
    // start of the raw block.
    if (owned)
        PutRawBlock(RawBlock(pointer), size);
    return owned;
}

template <class LowLevel> void OrvexDefaultAllocator<LowLevel>::Deallocate(void* pointer)
{
    ReleaseIfOwned(pointer);
}

// The pointer must be null or a live block of this allocator, because its header is read before
// the registry is asked. Size zero does not free; it leaves a block with no user bytes. When null
// is returned, the old block stays valid.
template <class LowLevel>
void* OrvexDefaultAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    using namespace DefaultAllocatorDetail;
    if (pointer == nullptr)
        return Allocate(size, alignment);
    alignment = EffectiveAlignment(alignment);
    if (size > kMaxBlockSize || alignment > kMaxBlockSize)
        return nullptr;
    if (PassesThrough())
        return PassThrough::Owns(this, pointer) ? PassThrough::MoveBlock(*this, pointer, size, alignment) : nullptr;

    const size_t oldSize = HeaderSize(pointer);
    const size_t oldPadding = HeaderPadding(pointer);
    const size_t kept = oldSize < size ? oldSize : size;
    // The kept bytes must survive the system reallocation at their old
    // offset, which may lie beyond the new alignment's padding.
    size_t rawSize = size + alignment + kHeaderSize - 1;
    // Example: a block of 100 bytes at alignment 64 may have 60 bytes of padding. Moved to
    // alignment 16 it would need 119 bytes, but its data ends at 60 + 4 + 100 = 164, so 164 is
    // requested and rounded up to 192.
    if (oldPadding + kHeaderSize + kept > rawSize)
        rawSize = oldPadding + kHeaderSize + kept;
    // Rounded as in TakeRawBlock, because PutRawBlock relies on the class capacity when this block
    // is released.
    rawSize = RawCapacity(rawSize);
    // Forget the block first: once the system has moved it, its old address
    // may be handed out to another thread at once.
    unsigned char* oldRaw = RawBlock(pointer);
    if (!m_Registry.Remove(pointer,
                           [oldSize](const void*, size_t& bytes, size_t& bookkeeping, size_t& reserved)
                           {
                               bytes = oldSize;
                               bookkeeping = kBlockBookkeeping;
                               reserved = oldSize + kBlockBookkeeping;
                           }))
        return nullptr;
    unsigned char* raw = static_cast<unsigned char*>(LowLevel::Realloc(oldRaw, rawSize));
    if (raw == nullptr)
    {
        // The old block is untouched; it is registered again.
        m_Registry.Add(pointer, oldSize, kBlockBookkeeping, oldSize + kBlockBookkeeping);
        return nullptr;
    }
    const size_t padding = PaddingFor(raw, alignment);
    // The new raw address may call for another padding. The data moves before the header is
    // written, since a longer padding would be filled over it; the two ranges may overlap.
    if (padding != oldPadding)
        std::memmove(raw + padding + kHeaderSize, raw + oldPadding + kHeaderSize, kept);
    void* user = WriteHeader(raw, size, padding);
    if (!m_Registry.Add(user, size, kBlockBookkeeping, size + kBlockBookkeeping))
    {
        // The old block is gone already; the data has nowhere to live.
        std::abort();
    }
    return user;
}

template <class LowLevel> bool OrvexDefaultAllocator<LowLevel>::OwnsPointer(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::Owns(this, pointer);
    return m_Registry.Contains(pointer);
}

// Outside pass-through the header is read unchecked, so the pointer must be a live block of this
// allocator.
template <class LowLevel> size_t OrvexDefaultAllocator<LowLevel>::BlockSize(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::SizeOf(pointer);
    return DefaultAllocatorDetail::HeaderSize(pointer);
}

template <class LowLevel>
IphoneNewLabelAllocator<LowLevel>::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LowLevel> IphoneNewLabelAllocator<LowLevel>::~IphoneNewLabelAllocator()
{
    if (PassesThrough())
        PassThrough::Orphan(this);
}

namespace DefaultAllocatorDetail
{
// The alignment must be a power of two, as posix_memalign demands. Its result goes back through
// std::free.
inline void* SystemAllocate(size_t size, size_t alignment)
{
    if (alignment <= 4)
        return std::malloc(size);
    void* pointer = nullptr;
    return posix_memalign(&pointer, alignment, size) == 0 ? pointer : nullptr;
}
} // namespace DefaultAllocatorDetail

template <class LowLevel> void* IphoneNewLabelAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    if (PassesThrough())
        return PassThrough::Allocate(this, size, DefaultAllocatorDetail::EffectiveAlignment(alignment));
    void* pointer = DefaultAllocatorDetail::SystemAllocate(size, DefaultAllocatorDetail::EffectiveAlignment(alignment));
    if (pointer == nullptr)
        return nullptr;
    // The zero sizes keep the statistics at zero. A block that cannot be registered is given back,
    // as no later release would recognise it.
    if (!m_Registry.Add(pointer, 0, 0, 0))
    {
        std::free(pointer);
        return nullptr;
    }
    return pointer;
}

namespace DefaultAllocatorDetail
{
// The new allocator keeps no statistics.
inline void NoSizes(const void*, size_t&, size_t&, size_t&) {}
} // namespace DefaultAllocatorDetail

template <class LowLevel>
void* IphoneNewLabelAllocator<LowLevel>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    alignment = DefaultAllocatorDetail::EffectiveAlignment(alignment);
    if (PassesThrough())
    {
        // Null is handled first, because Owns is false for it and the call would fail instead of
        // allocating.
        if (pointer == nullptr)
            return Allocate(size, alignment);
        return PassThrough::Owns(this, pointer) ? PassThrough::MoveBlock(*this, pointer, size, alignment) : nullptr;
    }
    // The new block is made and registered before the old one is touched, so a failure leaves the
    // old block usable.
    void* moved = DefaultAllocatorDetail::SystemAllocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    if (!m_Registry.Add(moved, 0, 0, 0))
    {
        std::free(moved);
        return nullptr;
    }
    if (pointer != nullptr)
    {
        // The requested size is not recorded, so the heap's usable size bounds the copy; it may
        // exceed what was asked for.
        const size_t oldSize = malloc_usable_size(pointer);
        std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
        // Unregistered before the free: afterwards another thread may receive and register the
        // same address.
        m_Registry.Remove(pointer, &DefaultAllocatorDetail::NoSizes);
        std::free(pointer);
    }
    return moved;
}

template <class LowLevel> bool IphoneNewLabelAllocator<LowLevel>::ReleaseIfOwned(void* pointer)
{
    if (pointer != nullptr && PassesThrough())
        return PassThrough::Release(this, pointer);
    if (pointer == nullptr || !m_Registry.Remove(pointer, &DefaultAllocatorDetail::NoSizes))
        return false;
    std::free(pointer);
    return true;
}

template <class LowLevel> void IphoneNewLabelAllocator<LowLevel>::Deallocate(void* pointer)
{
    ReleaseIfOwned(pointer);
}

template <class LowLevel> bool IphoneNewLabelAllocator<LowLevel>::OwnsPointer(const void* pointer)
{
    if (PassesThrough())
        return PassThrough::Owns(this, pointer);
    return pointer != nullptr && m_Registry.Contains(pointer);
}

// Foreign pointers and null give 0. Passing through, the result is the requested size, otherwise
// the usable size, which may be larger.
template <class LowLevel> size_t IphoneNewLabelAllocator<LowLevel>::BlockSize(const void* pointer)
{
    if (PassesThrough())
        return OwnsPointer(pointer) ? PassThrough::SizeOf(pointer) : 0;
    return OwnsPointer(pointer) ? malloc_usable_size(const_cast<void*>(pointer)) : 0;
}
