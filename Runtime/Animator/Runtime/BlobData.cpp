/*
 * Supplies memory for block records in two ways: one engine allocation per piece, or an arena that
 * bumps a position through linked chunks. The arena serves pieces from its last chunk only, and
 * its window is shared with the inline AllocatePiece, so whatever changes the tail must also reset
 * the window.
 */
#include "Runtime/Animator/Runtime/BlobData.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

namespace animrt
{
void* KinetraAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    // Zero size and zero alignment are raised to 1, so an empty request still asks for a real
    // byte.
    return AllocateMemory(size == 0 ? 1 : size, alignment == 0 ? 1 : alignment, m_Label, kAllocateOptionNone, __FILE__,
                          __LINE__);
}

void KinetraAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeMemory(pointer, m_Label);
}

void* ChainedAllocator::AllocateChunkMemory(size_t size)
{
    return AllocateMemory(size, 16, kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
}

void ChainedAllocator::FreeChunkMemory(void* memory)
{
    FreeMemory(memory, kMemAnimation);
}

bool ChainedAllocator::AppendChunk(size_t capacity)
{
    // Nothing is linked until the memory is there, so a failure leaves the arena as it was. On
    // success the old tail's free bytes are given up.
    void* memory = AllocateChunkMemory(kHeaderSize + capacity);
    if (memory == nullptr)
        return false;
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->next = nullptr;
    chunk->begin = static_cast<uint8_t*>(memory) + kHeaderSize;
    chunk->capacity = capacity;
    if (m_Tail != nullptr)
        m_Tail->next = chunk;
    else
        m_Head = chunk;
    m_Tail = chunk;
    m_WindowPosition = chunk->begin;
    m_WindowEnd = chunk->begin + capacity;
    return true;
}

void* ChainedAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    // The rounding mask below works only for powers of two.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // The fit is tested on the aligned address, so a reservation of exactly
    // the block's padded size holds the whole block.
    auto fits = [&](uintptr_t& aligned)
    {
        if (m_Tail == nullptr)
            return false;
        // Rounds up to the alignment: position 20 with alignment 16 becomes 32.
        aligned = (reinterpret_cast<uintptr_t>(m_WindowPosition) + alignment - 1) & ~uintptr_t(alignment - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Tail->begin) + m_Tail->capacity;
        return aligned <= end && end - aligned >= size;
    };
    uintptr_t aligned = 0;
    if (!fits(aligned))
    {
        // Counts the worst padding: 5000 bytes at alignment 16 need 5015, more than a default
        // chunk, and get a chunk of that size.
        const size_t needed = size_t(size) + alignment - 1;
        if (!AppendChunk(needed > m_ChunkSize ? needed : m_ChunkSize) || !fits(aligned))
            return nullptr;
    }
    m_WindowPosition = reinterpret_cast<uint8_t*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}

void ChainedAllocator::Reserve(uint32_t n)
{
    // A failed reservation only means the pieces take chunks as they come.
    if (n != 0)
        AppendChunk(n);
}

void ChainedAllocator::Release()
{
    Chunk* chunk = m_Head;
    while (chunk != nullptr)
    {
        // The link lives inside the memory about to be freed, so it is read first.
        Chunk* next = chunk->next;
        FreeChunkMemory(chunk);
        chunk = next;
    }
    m_Head = m_Tail = nullptr;
    m_WindowPosition = nullptr;
    m_WindowEnd = nullptr;
}

void ChainedAllocator::Rewind(const Mark& mark)
{
    // The marked chunk must still belong to the arena. A null tail marks an empty arena, so every
    // chunk goes.
    Chunk* keep = static_cast<Chunk*>(const_cast<void*>(mark.tail));
    Chunk* chunk = keep != nullptr ? keep->next : m_Head;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next;
        FreeChunkMemory(chunk);
        chunk = next;
    }
    if (keep == nullptr)
    {
        m_Head = m_Tail = nullptr;
        m_WindowPosition = m_WindowEnd = nullptr;
        return;
    }
    keep->next = nullptr;
    m_Tail = keep;
    m_WindowPosition = mark.position;
    // The mark holds no window end, so it is rebuilt from the kept chunk.
    m_WindowEnd = keep->begin + keep->capacity;
}

size_t ChainedAllocator::GetChunkCount() const
{
    size_t count = 0;
    for (const Chunk* chunk = m_Head; chunk != nullptr; chunk = chunk->next)
        ++count;
    return count;
}

const uint8_t* ChainedAllocator::GetTailBegin() const
{
    return m_Tail != nullptr ? m_Tail->begin : nullptr;
}
} // namespace animrt
