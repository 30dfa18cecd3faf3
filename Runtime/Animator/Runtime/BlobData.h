#pragma once
// Block records: plain data whose internal references are self-relative
// offsets, so a block built in an arena can be read from data, copied as
// bytes and released at once. Widths follow the declarations of this
// 64-bit build (an OffsetPtr is its 32-bit offset, padding and a
// pointer-sized cached word).
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

namespace animrt
{
struct alignas(16) float4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "one vector register");

inline float4 MakeFloat4(float x, float y, float z, float w)
{
    float4 v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}

struct alignas(16) xform
{
    float4 t;
    float4 q = MakeFloat4(0, 0, 0, 1);
    float4 s = MakeFloat4(1, 1, 1, 1);
    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(xform) == 48 && alignof(xform) == 16, "three vectors");

// A typed pointer inside a block. The offset counts from the offset word
// itself; 0 is null. A target too far away for 32 bits (pieces from two
// unrelated heap regions) is kept by address under kFar: such a pointer does
// not survive a byte copy, but never points at the wrong place.
template <class T> class OffsetPtr
{
public:
    static constexpr int32_t kFar = INT32_MIN;

    OffsetPtr() = default;
    // Copying one pointer on its own would aim its offset elsewhere.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        if (m_Offset == kFar)
            return reinterpret_cast<T*>(m_Cached);
        return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(&m_Offset)) + m_Offset);
    }
    void Set(T* target)
    {
        m_Cached = reinterpret_cast<uintptr_t>(target);
        if (target == nullptr)
        {
            m_Offset = 0;
            return;
        }
        const intptr_t distance = reinterpret_cast<char*>(target) - reinterpret_cast<char*>(&m_Offset);
        m_Offset = (distance > INT32_MIN && distance <= INT32_MAX && distance != 0) ? int32_t(distance) : kFar;
    }
    bool IsNull() const { return m_Offset == 0; }
    int32_t GetOffset() const { return m_Offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

private:
    int32_t m_Offset = 0;
    uintptr_t m_Cached = 0;
};

// A fixed-capacity array inline in its record; stored with a count that is
// always the capacity.
template <class T, uint32_t N> struct staticvector
{
    T m_Data[N];
    static constexpr uint32_t kCapacity = N;
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Where block records come from. A read that cannot place a piece, or that
// meets data it refuses, notes the first reason here so the owner can drop
// the whole block instead of keeping a half-linked one.
class Allocator
{
public:
    virtual void* Allocate(uint32_t size, uint32_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
    virtual ~Allocator() = default;

    void NoteBlockError(const char* reason)
    {
        if (m_BlockError == nullptr)
            m_BlockError = reason;
    }
    const char* GetBlockError() const { return m_BlockError; }
    void ClearBlockError() { m_BlockError = nullptr; }

    // Allocate, served inline from the bump window when the allocator keeps
    // one (a block read places hundreds of small records; the virtual call
    // per record was most of the placing). Same pieces as Allocate.
    [[gnu::always_inline]] void* AllocatePiece(uint32_t size, uint32_t alignment)
    {
        if (m_WindowEnd != nullptr && alignment != 0 && (alignment & (alignment - 1)) == 0)
        {
            const uintptr_t aligned =
                (reinterpret_cast<uintptr_t>(m_WindowPosition) + alignment - 1) & ~uintptr_t(alignment - 1);
            const uintptr_t end = reinterpret_cast<uintptr_t>(m_WindowEnd);
            if (aligned <= end && end - aligned >= size)
            {
                m_WindowPosition = reinterpret_cast<uint8_t*>(aligned + size);
                return reinterpret_cast<void*>(aligned);
            }
        }
        return Allocate(size, alignment);
    }

    // count constructed Ts in one piece; null for 0 or when out of memory.
    template <class T> T* ConstructArray(uint32_t count, uint32_t alignment = alignof(T))
    {
        if (count == 0)
            return nullptr;
        const uint64_t bytes = uint64_t(count) * sizeof(T);
        if (bytes > UINT32_MAX)
            return nullptr;
        void* memory = AllocatePiece(uint32_t(bytes), alignment < alignof(T) ? uint32_t(alignof(T)) : alignment);
        if (memory == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
    template <class T> T* Construct() { return ConstructArray<T>(1); }

protected:
    // The free bytes of an arena's current chunk, [position, end); an end
    // of null keeps every piece on the virtual Allocate.
    uint8_t* m_WindowPosition = nullptr;
    uint8_t* m_WindowEnd = nullptr;

private:
    const char* m_BlockError = nullptr;
};

// Records created and destroyed one by one, under one memory label.
class KinetraAllocator : public Allocator
{
public:
    explicit KinetraAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemoryLabel m_Label;
};

// An arena of chunks for the constant blocks of an asset; pieces are never
// freed one by one.
class ChainedAllocator : public Allocator
{
public:
    static constexpr uint32_t kDefaultChunkSize = 4096;

    explicit ChainedAllocator(uint32_t defaultChunkSize = kDefaultChunkSize) : m_ChunkSize(defaultChunkSize) {}
    ~ChainedAllocator() override { Release(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void*) override {}
    // The next n bytes of allocations, alignment padding included, land in
    // one new chunk.
    void Reserve(uint32_t n);
    void Release();

    // Where the next piece goes; Rewind drops every piece placed after the
    // mark and the chunks appended since (a read that starts over).
    struct Mark
    {
        const void* tail;
        uint8_t* position;
    };
    Mark GetMark() const { return Mark{m_Tail, m_WindowPosition}; }
    void Rewind(const Mark& mark);

    // For tests and the benchmarks.
    size_t GetChunkCount() const;
    const uint8_t* GetTailBegin() const;

protected:
    // The engine allocation behind a chunk (a test may refuse it).
    virtual void* AllocateChunkMemory(size_t size);
    virtual void FreeChunkMemory(void* memory);

private:
    struct Chunk
    {
        Chunk* next;
        uint8_t* begin;
        size_t capacity;
    };
    static constexpr size_t kHeaderSize = (sizeof(Chunk) + 15) & ~size_t(15);
    bool AppendChunk(size_t capacity);

    Chunk* m_Head = nullptr;
    Chunk* m_Tail = nullptr;
    uint32_t m_ChunkSize;
};
} // namespace animrt
