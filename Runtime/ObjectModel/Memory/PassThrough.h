#pragma once
// The sanitizer build's allocation path. With ORVEX_MEMORY_PASSTHROUGH the
// allocators the memory manager sets up hand every block to the system heap
// as it is (no headers, pools or shared blocks), so the sanitizer sees each
// one: its bounds, its release and its leak. One registry remembers which
// allocator owns each live block, its size, and what the allocator charged
// for it, so routing, ownership queries and statistics keep working.
// Allocators built by hand (as the allocator tests do) keep their own
// algorithms.
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ORVEX_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

class BaseAllocator;

namespace PassThrough
{
#if defined(ORVEX_MEMORY_PASSTHROUGH)
#define ORVEX_PASSTHROUGH_FUNCTION
#define ORVEX_PASSTHROUGH_BODY(value) ;
#else
// Never called in other builds (the allocators test a constant false
// first); these stand-ins keep unoptimised builds linking.
#define ORVEX_PASSTHROUGH_FUNCTION inline
#define ORVEX_PASSTHROUGH_BODY(value)                                                                                  \
    {                                                                                                                  \
        return value;                                                                                                  \
    }
#endif

struct Block
{
    BaseAllocator* owner;
    // Whose statistics count the block: the owner's, except for the job
    // allocator's overflow, which label 100's allocator counts.
    BaseAllocator* accountedTo;
    size_t size;
    size_t bookkeeping;
    size_t charge;
};

// A block of size bytes at the alignment (at least 16), owned by owner and
// counted in the statistics of accountedTo (null: the owner's); null when the
// system has no memory.
ORVEX_PASSTHROUGH_FUNCTION void* Allocate(BaseAllocator*, size_t, size_t, size_t = 0, size_t = 0,
                                          BaseAllocator* = nullptr) ORVEX_PASSTHROUGH_BODY(nullptr)
    // Frees the block when owner owns it; charge (if given) receives what the
    // owner charged for it.
    ORVEX_PASSTHROUGH_FUNCTION bool Release(BaseAllocator*, void*, size_t* = nullptr)
        ORVEX_PASSTHROUGH_BODY(false) ORVEX_PASSTHROUGH_FUNCTION bool Owns(const BaseAllocator*, const void*)
            ORVEX_PASSTHROUGH_BODY(false) ORVEX_PASSTHROUGH_FUNCTION bool Find(const void*, Block&)
                ORVEX_PASSTHROUGH_BODY(false) ORVEX_PASSTHROUGH_FUNCTION size_t SizeOf(const void*)
                    ORVEX_PASSTHROUGH_BODY(0)
    // A new block from owner.Allocate, the smaller size copied, the old block
    // released through owner.Deallocate; null (the old block kept) on failure.
    ORVEX_PASSTHROUGH_FUNCTION void* MoveBlock(BaseAllocator&, void*, size_t, size_t) ORVEX_PASSTHROUGH_BODY(nullptr)
    // An allocator going away leaves its blocks where they are; they become
    // orphans, which ReleaseOrphan frees (the system heap still knows them).
    ORVEX_PASSTHROUGH_FUNCTION void Orphan(const BaseAllocator*) ORVEX_PASSTHROUGH_BODY() ORVEX_PASSTHROUGH_FUNCTION
    bool ReleaseOrphan(void*) ORVEX_PASSTHROUGH_BODY(false)
} // namespace PassThrough

#undef ORVEX_PASSTHROUGH_FUNCTION
#undef ORVEX_PASSTHROUGH_BODY
