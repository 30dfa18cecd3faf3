#pragma once
#include <cstddef>
#include <cstdint>

// The interface of every allocator behind the memory labels. Statistics are
// 64-bit; each allocator keeps them under its own locking discipline.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
    // Releases the block when this allocator owns it.
    virtual bool ReleaseIfOwned(void* pointer);
    virtual bool OwnsPointer(const void* pointer) = 0;
    virtual size_t BlockSize(const void* pointer) = 0;
    virtual bool IsActive() { return true; }
    virtual bool Validate() { return true; }

    virtual size_t BytesInUse() const { return m_BytesInUse; }
    virtual size_t BytesReserved() const { return m_BytesReserved; }
    virtual size_t PeakBytesInUse() const { return m_PeakBytesInUse; }
    virtual size_t BookkeepingBytes() const { return m_BookkeepingBytes; }
    virtual size_t LiveAllocationCount() const { return m_LiveAllocations; }

    virtual void AttachThread(BaseAllocator*) {}
    virtual void DetachThread() {}
    virtual void EndOfFrame(bool /*cleanup*/) {}

    const char* GetName() const { return m_Name; }
    int GetIdentifier() const { return m_Identifier; }

#if defined(ORVEX_MEMORY_PASSTHROUGH)
    // The memory manager turns this on for the allocators it sets up (see
    // PassThrough.h); the allocator then hands out system blocks only.
    virtual void EnablePassThrough()
    {
        m_PassThrough = true;
    }
    bool PassesThrough() const
    {
        return m_PassThrough;
    }
#else
    static constexpr bool PassesThrough()
    {
        return false;
    }
#endif

protected:
    friend class PassThroughAccounting;

    void RegisterAllocation(size_t bytes, size_t bookkeeping, size_t reserved)
    {
        ++m_LiveAllocations;
        m_BytesInUse += bytes;
        m_BookkeepingBytes += bookkeeping;
        m_BytesReserved += reserved;
        if (m_BytesInUse > m_PeakBytesInUse)
            m_PeakBytesInUse = m_BytesInUse;
    }
    void RegisterRelease(size_t bytes, size_t bookkeeping, size_t reserved)
    {
        --m_LiveAllocations;
        m_BytesInUse -= bytes;
        m_BookkeepingBytes -= bookkeeping;
        m_BytesReserved -= reserved;
    }

    const char* m_Name;
    int m_Identifier;
    size_t m_LiveAllocations;
    size_t m_BytesInUse;
    size_t m_BytesReserved;
    size_t m_PeakBytesInUse;
    size_t m_BookkeepingBytes;
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    bool m_PassThrough = false;
#endif
};

// The system heap.
struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer, size_t size = 0);
};
