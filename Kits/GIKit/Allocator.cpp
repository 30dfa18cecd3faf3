/*
 * Serves aligned blocks out of malloc, each with a header directly below the address the caller
 * gets. Freeing and size queries step back one header from that address, so they accept only
 * pointers that AlignedAlloc returned. The counters are atomic, so threads may allocate and free
 * at once.
 */
#include "Kits/GIKit/GIKit.h"

#include <cstdlib>
#include <cstring>

namespace GIKit
{
namespace
{
// Stored just before every block.
struct BlockHeader
{
    void* base;
    std::size_t size;
    const char* description;
    std::uint64_t pad;
};
static_assert(sizeof(BlockHeader) % 16 == 0);

std::atomic<std::int64_t> g_Live{0};
std::atomic<int> g_FailAfter{-1};
std::atomic<const char*> g_LastDescription{""};

bool ShouldFail()
{
    int remaining = g_FailAfter.load();
    while (remaining >= 0)
    {
        // Zero is never decremented, so every later request fails until FailAllocationsAfter sets
        // a new count.
        if (remaining == 0)
            return true;
        // A failed exchange reloads remaining, so threads racing here each use up one success.
        if (g_FailAfter.compare_exchange_weak(remaining, remaining - 1))
            return false;
    }
    return false;
}
} // namespace

void* AlignedAlloc(std::size_t size, std::size_t alignment, const char* description, const char*, int)
{
    g_LastDescription.store(description != nullptr ? description : "");
    if (alignment < 16)
        alignment = 16;
    // ShouldFail stands last so that a request refused for its alignment or size does not use up a
    // success.
    if ((alignment & (alignment - 1)) != 0 || size > (std::size_t(1) << 40) || ShouldFail())
        return nullptr;
    void* base = std::malloc(size + alignment + sizeof(BlockHeader));
    if (base == nullptr)
        return nullptr;
    // Leaves room for the header, then rounds up. With a 32-byte header, base 0x1008 and alignment
    // 64 give 0x1040, and the header starts at 0x1020.
    std::uintptr_t user = (std::uintptr_t(base) + sizeof(BlockHeader) + alignment - 1) & ~std::uintptr_t(alignment - 1);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(user) - 1;
    header->base = base;
    header->size = size;
    header->description = description;
    g_Live.fetch_add(1);
    return reinterpret_cast<void*>(user);
}

void AlignedFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    g_Live.fetch_sub(1);
    std::free(header->base);
}

std::int64_t LiveAllocationCount()
{
    return g_Live.load();
}

std::size_t AllocationSize(const void* pointer)
{
    return pointer != nullptr ? (static_cast<const BlockHeader*>(pointer) - 1)->size : 0;
}

const char* LastAllocationDescription()
{
    return g_LastDescription.load();
}

void FailAllocationsAfter(int successes)
{
    g_FailAfter.store(successes);
}
} // namespace GIKit
