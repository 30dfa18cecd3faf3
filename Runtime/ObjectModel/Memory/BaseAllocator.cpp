/*
 * Implements the shared allocator base, which numbers each instance and starts its statistics at
 * zero, and forwards the low-level calls to the C heap.
 */
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

#include <atomic>
#include <cstdlib>

namespace
{
// The first allocator gets 17.
std::atomic<int> s_NextAllocatorIdentifier{16};
} // namespace

// fetch_add returns the value before the increment, hence the + 1; being atomic, it keeps
// identifiers distinct across threads.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1) + 1), m_LiveAllocations(0), m_BytesInUse(0),
      m_BytesReserved(0), m_PeakBytesInUse(0), m_BookkeepingBytes(0)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::ReleaseIfOwned(void* pointer)
{
    if (!OwnsPointer(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

void* LowLevelAllocator::Malloc(size_t size)
{
    return std::malloc(size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    return std::calloc(count, size);
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size)
{
    return std::realloc(pointer, size);
}

// The size is ignored because std::free needs only the pointer.
void LowLevelAllocator::Free(void* pointer, size_t)
{
    std::free(pointer);
}
