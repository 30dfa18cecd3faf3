#pragma once
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"

// A bump allocator over one block, released in last-in-first-out order
// (blocks released out of order are reclaimed once everything above them
// is released). Requests that do not fit spill into label 99 "TempJobAlloc";
// the next end of frame then grows the block. Used by one thread only.
class StackAllocator : public BaseAllocator
{
public:
    // Each block is preceded by the previous top and its size word.
    static constexpr size_t kHeaderSize = 16;

    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;
    void EndOfFrame(bool cleanup) override;
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    // The block goes; its size stays the capacity the stack accounts.
    void EnablePassThrough() override;
#endif

    // Replaces the block; refused (false) while the stack holds allocations.
    bool Resize(size_t size);

    bool IsEmpty() const
    {
        return m_Top == nullptr;
    }
    size_t GetBlockSize() const
    {
        return m_BlockSize;
    }
    uint64_t OverflowBytesInUse() const
    {
        return m_OverflowBytesInUse;
    }
    uint64_t OverflowPeak() const
    {
        return m_OverflowPeak;
    }
    bool InBlock(const void* pointer) const
    {
        // Passing through, the stack's own blocks are those it registered.
        if (PassesThrough())
            return PassThrough::Owns(this, pointer);
        const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
        return bytes >= m_Block && bytes < m_Block + m_BlockSize;
    }

private:
    struct Header
    {
        unsigned char* previousTop;
        uint32_t sizeWord;
        uint32_t unused;
    };
    static_assert(sizeof(Header) == kHeaderSize);

    static Header* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) -
                                         kHeaderSize);
    }
    static size_t SizeOf(const void* pointer)
    {
        return HeaderOf(pointer)->sizeWord >> 1;
    }
    BaseAllocator* OverflowAllocator() const;
    // What the block cannot hold goes to the overflow allocator, counted here.
    void* AllocateOverflow(size_t size, size_t alignment);
    void CountOverflow(uint64_t bytes);
    void ReleaseInBlock(void* pointer);

    unsigned char* m_Block;
    size_t m_BlockSize;
    unsigned char* m_Top;
    uint64_t m_OverflowBytesInUse;
    uint64_t m_OverflowPeak;
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    // What the live blocks would take of the block.
    size_t m_PassThroughUsed = 0;
#endif
};
