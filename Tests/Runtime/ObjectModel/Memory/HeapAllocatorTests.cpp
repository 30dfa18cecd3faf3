#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Memory/DynamicHeapAllocatorImpl.h"
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocatorImpl.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace
{
// A system heap that refuses requests of at least g_FailAtOrAbove bytes.
size_t g_FailAtOrAbove = SIZE_MAX;
// Counts refused requests as well as granted ones, so a test can tell how often the system was
// asked.
int g_MallocCalls = 0;

struct FailingLowLevelAllocator
{
    static void* Malloc(size_t size)
    {
        ++g_MallocCalls;
        return size >= g_FailAtOrAbove ? nullptr : std::malloc(size);
    }
    // Not subject to the limit, so memory requested through Calloc is still granted while Malloc
    // and Realloc refuse.
    static void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
    static void* Realloc(void* pointer, size_t size)
    {
        return size >= g_FailAtOrAbove ? nullptr : std::realloc(pointer, size);
    }
    static void Free(void* pointer, size_t = 0) { std::free(pointer); }
};

// Sets the limit and clears the call count for one block of code. The destructor lifts the limit
// altogether and does not bring back an earlier one, so scopes must not be nested. The count
// survives the scope.
struct FailureScope
{
    explicit FailureScope(size_t limit)
    {
        g_FailAtOrAbove = limit;
        g_MallocCalls = 0;
    }
    ~FailureScope() { g_FailAtOrAbove = SIZE_MAX; }
};

std::vector<timespec> g_Sleeps;
// Takes the place of nanosleep: it records the requested pause and reports a completed sleep, so
// the retry test runs without waiting.
int RecordSleep(const timespec* request, timespec*)
{
    g_Sleeps.push_back(*request);
    return 0;
}

using DefaultAllocator = OrvexDefaultAllocator<LowLevelAllocator>;
using NewLabelAllocator = IphoneNewLabelAllocator<LowLevelAllocator>;
using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
using FailingHeap = DynamicHeapAllocator<FailingLowLevelAllocator>;

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * 1024;
} // namespace

TEST(OrvexDefaultAllocator, HeaderHoldsSizeAndPadding)
{
    DefaultAllocator allocator("test");
    for (size_t alignment : {16, 64, 256})
    {
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(100, alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
        uint32_t header;
        // The four bytes before the block hold the size shifted left by one, with the lowest bit
        // telling whether padding precedes the header. A size of 100 reads as 200 without padding
        // and as 201 with it.
        std::memcpy(&header, block - 4, 4);
        EXPECT_EQ(header >> 1, 100u);
        if (header & 1)
        {
            uint32_t padding;
            std::memcpy(&padding, block - 8, 4);
            EXPECT_GE(padding, 4u);
            EXPECT_LT(padding, alignment);
            // The padding length includes the four bytes that store it, and the rest is filled
            // with 0xAA. If the system block starts on a multiple of 64 and the alignment is 64,
            // the padding is 60: 56 filler bytes, the length, the header, then the block at offset
            // 64.
            unsigned char* raw = block - 4 - padding;
            for (uint32_t i = 0; i + 4 < padding; ++i)
                EXPECT_EQ(raw[i], 0xAA);
        }
        EXPECT_EQ(allocator.BlockSize(block), 100u);
        allocator.Deallocate(block);
    }
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
}

TEST(OrvexDefaultAllocator, TracksOwnershipAndStatistics)
{
    DefaultAllocator allocator("test");
    const size_t bitmapOnly = allocator.BookkeepingBytes();
    void* a = allocator.Allocate(1000, 16);
    void* b = allocator.Allocate(24, 16);
    EXPECT_TRUE(allocator.OwnsPointer(a));
    EXPECT_TRUE(allocator.OwnsPointer(b));
    // Only the exact address that was handed out counts as owned, not one inside the block.
    EXPECT_FALSE(allocator.OwnsPointer(static_cast<char*>(a) + 16));
    int local = 0;
    EXPECT_FALSE(allocator.OwnsPointer(&local));
    void* foreign = std::malloc(64);
    EXPECT_FALSE(allocator.OwnsPointer(foreign));
    EXPECT_FALSE(allocator.ReleaseIfOwned(foreign));
    std::free(foreign);

    EXPECT_EQ(allocator.LiveAllocationCount(), 2u);
    EXPECT_EQ(allocator.BytesInUse(), 1024u);
    EXPECT_EQ(allocator.PeakBytesInUse(), 1024u);
    // The reserved figure adds 19 bytes for each live block: 1000 + 24 + 38 = 1062. The surcharge
    // does not depend on the alignment, as a later test shows with 32.
    EXPECT_EQ(allocator.BytesReserved(), 1024u + 2 * 19);
    EXPECT_TRUE(allocator.ReleaseIfOwned(a));
    // Only the address is looked up here; the released memory is not read.
    EXPECT_FALSE(allocator.OwnsPointer(a));
    EXPECT_EQ(allocator.BytesInUse(), 24u);
    // The peak stays at the highest sum reached and does not follow releases down.
    EXPECT_EQ(allocator.PeakBytesInUse(), 1024u);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
    EXPECT_GE(allocator.BookkeepingBytes(), bitmapOnly);
}

TEST(OrvexDefaultAllocator, BlocksOfOneRegionShareALeafThatGoesWithTheLast)
{
    DefaultAllocator allocator("test");
    // Find two live blocks within one 8 KiB region.
    std::vector<void*> blocks;
    void* first = nullptr;
    void* second = nullptr;
    for (int i = 0; i < 64 && second == nullptr; ++i)
    {
        void* block = allocator.Allocate(32, 16);
        for (void* other : blocks)
        {
            // Shifting by 13 divides the address by 8192, so equal results mean the same 8 KiB
            // region. The outer loop stops at the first such pair, so no third block lies in that
            // region.
            if ((reinterpret_cast<uintptr_t>(other) >> 13) == (reinterpret_cast<uintptr_t>(block) >> 13))
            {
                first = other;
                second = block;
                break;
            }
        }
        blocks.push_back(block);
    }
    ASSERT_NE(second, nullptr);
    // With the other blocks gone, each later drop in the bookkeeping figure comes from the two
    // that remain.
    for (void* block : blocks)
        if (block != first && block != second)
            allocator.Deallocate(block);
    const size_t withLeaf = allocator.BookkeepingBytes();
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.BookkeepingBytes(), withLeaf - 19) << "the leaf still marks the second block";
    EXPECT_TRUE(allocator.OwnsPointer(second));
    allocator.Deallocate(second);
    // Each live block accounts for 19 bytes and the leaf for 68. The second release gives back
    // both, so the total falls by 106 from the starting figure.
    EXPECT_EQ(allocator.BookkeepingBytes(), withLeaf - 2 * 19 - 68);
}

TEST(OrvexDefaultAllocator, RefusesTwoGibibytesAndMore)
{
    // The limit is off here; the scope only sets the call count to zero.
    FailureScope scope(SIZE_MAX);
    OrvexDefaultAllocator<FailingLowLevelAllocator> allocator("test");
    // The header has 31 bits for the size, so 2 GiB, which is 2 to the power of 31, is the first
    // size that does not fit.
    EXPECT_EQ(allocator.Allocate(size_t(2) * 1024 * MiB, 16), nullptr);
    // Adding the overhead to this size would wrap round to a tiny number, so it has to be refused
    // before the sum is used. The call count shows that the system was not asked.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(g_MallocCalls, 0);
}

TEST(OrvexDefaultAllocator, ReallocateKeepsContentsAcrossAlignments)
{
    DefaultAllocator allocator("test");
    unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(200, 256));
    for (int i = 0; i < 200; ++i)
        block[i] = static_cast<unsigned char>(i);
    // The step from alignment 256 to 16 can change the padding in front of the block. The contents
    // must then be found at their new offset, not merely carried along with the system block.
    unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(block, 5000, 16));
    ASSERT_NE(moved, nullptr);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(moved[i], static_cast<unsigned char>(i));
    // Shrinking keeps only the first 100 bytes, and the books must show one block of 100 bytes,
    // not the sum of the sizes it has had.
    moved = static_cast<unsigned char*>(allocator.Reallocate(moved, 100, 128));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 128, 0u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], static_cast<unsigned char>(i));
    EXPECT_EQ(allocator.BlockSize(moved), 100u);
    EXPECT_EQ(allocator.LiveAllocationCount(), 1u);
    EXPECT_EQ(allocator.BytesInUse(), 100u);
    allocator.Deallocate(moved);
}

TEST(OrvexDefaultAllocator, FailedReallocationKeepsTheOldBlock)
{
    OrvexDefaultAllocator<FailingLowLevelAllocator> allocator("test");
    void* block = allocator.Allocate(64, 16);
    std::memset(block, 7, 64);
    {
        FailureScope scope(4096);
        // The limit of 4096 refuses the 8192 bytes. As with realloc, a null result means that the
        // caller still owns the old block and has to release it.
        EXPECT_EQ(allocator.Reallocate(block, 8192, 16), nullptr);
    }
    EXPECT_TRUE(allocator.OwnsPointer(block));
    EXPECT_EQ(static_cast<unsigned char*>(block)[63], 7);
    allocator.Deallocate(block);
}

TEST(OrvexDefaultAllocator, ConcurrentUseKeepsItsBooks)
{
    DefaultAllocator allocator("test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&allocator, t]
            {
                // Seeding with the thread number gives each thread its own sequence, the same in
                // every run.
                std::mt19937 rng{unsigned(t)};
                std::vector<void*> live;
                for (int i = 0; i < 5000; ++i)
                {
                    if (live.empty() || rng() % 2)
                        live.push_back(allocator.Allocate(16 + rng() % 4096, 16));
                    else
                    {
                        const size_t index = rng() % live.size();
                        // Each thread releases only blocks it allocated itself, so the lookup has
                        // to succeed however the other threads change the shared books.
                        ASSERT_TRUE(allocator.ReleaseIfOwned(live[index]));
                        // Fills the gap with the last entry, which removes one at constant cost
                        // because order does not matter.
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                for (void* block : live)
                    allocator.Deallocate(block);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
}

TEST(IphoneNewLabelAllocator, OwnsOnlyWhatItHandedOut)
{
    NewLabelAllocator allocator("IOS new_delete");
    void* block = allocator.Allocate(40, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allocator.OwnsPointer(block));
    // This allocator may report more than was asked for, so only a lower bound is checked. For a
    // block it does not own the size is 0.
    EXPECT_GE(allocator.BlockSize(block), 40u);
    void* foreign = std::malloc(40);
    EXPECT_FALSE(allocator.OwnsPointer(foreign));
    EXPECT_EQ(allocator.BlockSize(foreign), 0u);
    EXPECT_FALSE(allocator.ReleaseIfOwned(foreign));
    std::free(foreign);

    void* aligned = allocator.Allocate(10, 128);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
    std::memset(block, 3, 40);
    void* moved = allocator.Reallocate(block, 4000, 16);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[39], 3);
    // The system may grow a block in place, and then the old address is rightly still owned. Only
    // when the block has moved must the old address be unknown.
    EXPECT_FALSE(allocator.OwnsPointer(block) && block != moved);
    EXPECT_TRUE(allocator.ReleaseIfOwned(moved));
    EXPECT_TRUE(allocator.ReleaseIfOwned(aligned));
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
}

TEST(DynamicHeapAllocator, SmallRequestsUsePoolsThatGoWithTheirLastBlock)
{
    FallbackHeap heap(MiB, 0, true, "ALLOC_FALLBACK");
    // 100 KiB is below a quarter of the 1 MiB pool size, so it opens a pool, and the 50 bytes then
    // go into the same one.
    void* a = heap.Allocate(100 * KiB, 16);
    void* b = heap.Allocate(50, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(heap.PoolCount(), 1u);
    EXPECT_EQ(heap.LargeAllocationCount(), 0u);
    EXPECT_EQ(heap.BytesReserved(), MiB);
    EXPECT_TRUE(heap.OwnsPointer(a));
    // Compared with the reported block sizes, not with the requested ones, because the pool may
    // round a request up.
    EXPECT_EQ(heap.BytesInUse(), heap.BlockSize(a) + heap.BlockSize(b));
    EXPECT_EQ(heap.LiveAllocationCount(), 2u);
    EXPECT_TRUE(heap.ReleaseIfOwned(a));
    // The pool has to stay while one block still lives in it.
    EXPECT_EQ(heap.PoolCount(), 1u);
    EXPECT_TRUE(heap.ReleaseIfOwned(b));
    EXPECT_EQ(heap.PoolCount(), 0u);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_FALSE(heap.OwnsPointer(a));
    EXPECT_TRUE(heap.Validate());
}

TEST(DynamicHeapAllocator, LargeRequestsBecomeDirectBlocks)
{
    FallbackHeap heap(MiB, 0, true, "ALLOC_FALLBACK");
    // Pools are searched and created only below a quarter of the pool size.
    void* quarter = heap.Allocate(256 * KiB, 16);
    EXPECT_EQ(heap.PoolCount(), 0u);
    EXPECT_EQ(heap.LargeAllocationCount(), 1u);

    void* small = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.PoolCount(), 1u);
    // 600 KiB is tried in the first pool only; it fits there.
    void* medium = heap.Allocate(600 * KiB, 16);
    EXPECT_EQ(heap.LargeAllocationCount(), 1u);
    // A second one does not fit the first pool and becomes a direct block.
    void* medium2 = heap.Allocate(600 * KiB, 16);
    EXPECT_EQ(heap.PoolCount(), 1u);
    EXPECT_EQ(heap.LargeAllocationCount(), 2u);
    EXPECT_EQ(heap.BlockSize(medium2), 600 * KiB);
    EXPECT_TRUE(heap.OwnsPointer(medium2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(medium2) % 16, 0u);

    std::memset(quarter, 1, 256 * KiB);
    // At 1000 bytes the block belongs in a pool, so the contents move there and the direct block
    // is released. The direct count falls from 2 to 1.
    void* moved = heap.Reallocate(quarter, 1000, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[999], 1);
    EXPECT_EQ(heap.LargeAllocationCount(), 1u);

    for (void* block : {moved, small, medium, medium2})
        EXPECT_TRUE(heap.ReleaseIfOwned(block));
    EXPECT_EQ(heap.LiveAllocationCount(), 0u);
    EXPECT_EQ(heap.BytesInUse(), 0u);
    EXPECT_EQ(heap.BytesReserved(), 0u);
    EXPECT_EQ(heap.Allocate(size_t(3) * 1024 * MiB, 16), nullptr);
}

TEST(DynamicHeapAllocator, FailedLargeBlocksAreProbedWithGrowingPauses)
{
    ConsoleCapture console;
    g_Sleeps.clear();
    Thread::NanosleepFunction previous = Thread::SetNanosleepFunction(&RecordSleep);
    {
        // Declared before the heap, so the heap is destroyed first and the limit holds for its
        // whole life.
        FailureScope scope(MiB);
        FailingHeap heap(MiB, 0, true, "ALLOC_FALLBACK");
        EXPECT_EQ(heap.Allocate(2 * MiB, 16), nullptr);
        // One call to the system for each of the four failed probes and one for the final attempt.
        // There are four pauses, because none follows the last failure.
        EXPECT_EQ(g_MallocCalls, 5);
    }
    Thread::SetNanosleepFunction(previous);

    const std::string expected = "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large "
                                 "allocation 2097152.\n"
                                 "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large "
                                 "allocation 2097152.\n"
                                 "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large "
                                 "allocation 2097152.\n"
                                 "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large "
                                 "allocation 2097152.\n"
                                 "DynamicHeapAllocator out of memory - Could not get memory for large allocation "
                                 "2097152!\n";
    EXPECT_EQ(console.Text(), expected);
    ASSERT_EQ(g_Sleeps.size(), 4u);
    // The pause grows by 50 ms with each probe: 50, 100, 150 and 200 ms in nanoseconds.
    const long pauses[] = {50000000, 100000000, 150000000, 200000000};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g_Sleeps[size_t(i)].tv_sec, 0);
        // The tolerance of one microsecond allows for rounding when the pause is converted.
        EXPECT_NEAR(double(g_Sleeps[size_t(i)].tv_nsec), double(pauses[i]), 1000.0);
    }
}

TEST(DynamicHeapAllocator, PoolsTooSmallForTlsfAreNeverUsed)
{
    ConsoleCapture console;
    // Halving 1 MiB reaches 4096, which this limit still refuses. The next size, 2048, would get
    // past the limit but is too small to serve as a pool.
    FailureScope scope(3000);
    FailingHeap heap(MiB, 0, true, "test");
    // Halving stops above twice the request and at the TLSF minimum; the
    // request then becomes a direct block.
    void* block = heap.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.PoolCount(), 0u);
    EXPECT_EQ(heap.LargeAllocationCount(), 1u);
    // Failed attempts to get a pool print nothing; the request was served in the end.
    EXPECT_EQ(console.Text(), "");
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, HalvedPoolsServeWhenTheSystemIsShort)
{
    // 1 MiB and 512 KiB are refused, and 256 KiB is the first half that gets through.
    FailureScope scope(300 * KiB);
    FailingHeap heap(MiB, 0, true, "test");
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.PoolCount(), 1u);
    EXPECT_EQ(heap.BytesReserved(), 256 * KiB);
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, ConcurrentTrafficBalances)
{
    FallbackHeap heap(MiB, 0, true, "test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&heap, t]
            {
                std::mt19937 rng{unsigned(t) + 10};
                std::vector<std::pair<unsigned char*, size_t>> live;
                for (int i = 0; i < 3000; ++i)
                {
                    if (live.empty() || rng() % 3 != 0)
                    {
                        const size_t size = 16 + rng() % 4096;
                        unsigned char* block = static_cast<unsigned char*>(heap.Allocate(size, 16));
                        // Each thread fills its blocks with its own number, so overlapping blocks
                        // show up as a foreign value when they are checked before release.
                        std::memset(block, t + 1, size);
                        live.emplace_back(block, size);
                    }
                    else
                    {
                        const size_t index = rng() % live.size();
                        // Checking every 97th byte samples the whole block without reading all of
                        // it.
                        for (size_t k = 0; k < live[index].second; k += 97)
                            ASSERT_EQ(live[index].first[k], t + 1);
                        heap.Deallocate(live[index].first);
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                for (auto& entry : live)
                    heap.Deallocate(entry.first);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.LiveAllocationCount(), 0u);
    EXPECT_EQ(heap.BytesInUse(), 0u);
    // Blocks of several threads share pools, so the count reaches zero only if each release was
    // credited to the right pool.
    EXPECT_EQ(heap.PoolCount(), 0u);
}

namespace
{
// The system heap, counting the blocks it holds for callers. The registry's
// tables come from Calloc and go back with their size: not counted.
std::atomic<int> g_SystemBlocks{0};
struct CountingLowLevelAllocator
{
    static void* Malloc(size_t size)
    {
        g_SystemBlocks.fetch_add(1);
        return std::malloc(size);
    }
    static void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
    // One system block replaces another here, so the count stays as it is.
    static void* Realloc(void* pointer, size_t size) { return std::realloc(pointer, size); }
    static void Free(void* pointer, size_t size = 0)
    {
        // A size is passed only when tables are returned. Those were not counted when taken, so
        // they must not be subtracted.
        if (pointer != nullptr && size == 0)
            g_SystemBlocks.fetch_sub(1);
        std::free(pointer);
    }
};
using CountingAllocator = OrvexDefaultAllocator<CountingLowLevelAllocator>;
} // namespace

TEST(OrvexDefaultAllocator, ReleasedBlocksServeTheThreadsNextRequestsAsNewOnes)
{
    // The count is shared by the tests that use this allocator, so each one that checks it starts
    // from zero.
    g_SystemBlocks.store(0);
    CountingAllocator allocator("test");
    void* first = allocator.Allocate(100, 16);
    allocator.Deallocate(first);
    // Kept by the thread, but no longer the allocator's.
    EXPECT_EQ(g_SystemBlocks.load(), 1);
    EXPECT_FALSE(allocator.OwnsPointer(first));
    // A second release of a cached block has to be turned down, or the same block could be handed
    // out twice.
    EXPECT_FALSE(allocator.ReleaseIfOwned(first));
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.BytesReserved(), 0u);

    // A request of the same class, at another alignment, takes it back with
    // a header of its own.
    unsigned char* again = static_cast<unsigned char*>(allocator.Allocate(90, 32));
    EXPECT_EQ(g_SystemBlocks.load(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % 32, 0u);
    EXPECT_EQ(allocator.BlockSize(again), 90u);
    EXPECT_TRUE(allocator.OwnsPointer(again));
    EXPECT_EQ(allocator.BytesInUse(), 90u);
    // The figures come from the new request: 90 + 19 = 109, with nothing left over from the
    // earlier 100 bytes.
    EXPECT_EQ(allocator.BytesReserved(), 90u + 19);
    std::memset(again, 1, 90);
    // Growing within the class keeps the contents.
    unsigned char* grown = static_cast<unsigned char*>(allocator.Reallocate(again, 3000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[89], 1);
    EXPECT_EQ(allocator.BytesInUse(), 3000u);
    allocator.Deallocate(grown);
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
}

TEST(OrvexDefaultAllocator, CachedBlocksGoBackAtThreadExitAndTeardown)
{
    g_SystemBlocks.store(0);
    {
        CountingAllocator allocator("test");
        std::thread worker(
            [&]
            {
                std::vector<void*> blocks;
                for (size_t size : {16u, 100u, 1000u, 4000u, 20000u, 100000u})
                    blocks.push_back(allocator.Allocate(size, 16));
                for (void* block : blocks)
                    allocator.Deallocate(block);
                // Six sizes took one system block each. The block of 100000 bytes goes straight
                // back on release and the other five stay in the cache.
                EXPECT_EQ(g_SystemBlocks.load(), 5) << "all but the largest block are kept";
            });
        worker.join();
        // Thread exit returns the cache, so this may be checked only after the join.
        EXPECT_EQ(g_SystemBlocks.load(), 0);

        // An engine thread's detach returns its cache too.
        std::thread detaching(
            [&]
            {
                allocator.Deallocate(allocator.Allocate(500, 16));
                EXPECT_EQ(g_SystemBlocks.load(), 1);
                // Returns the cache while the thread is still running, without waiting for its
                // exit.
                allocator.DetachThread();
                EXPECT_EQ(g_SystemBlocks.load(), 0);
            });
        detaching.join();

        // This thread's cache outlives the loop; the teardown takes it.
        for (int i = 0; i < 10; ++i)
            allocator.Deallocate(allocator.Allocate(64 + size_t(i) * 300, 16));
        // Checked while the allocator is alive; the closing brace below destroys it and must bring
        // the count to zero.
        EXPECT_GT(g_SystemBlocks.load(), 0);
    }
    EXPECT_EQ(g_SystemBlocks.load(), 0);
}

TEST(OrvexDefaultAllocator, BlocksReleasedOnOtherThreadsKeepTheBooks)
{
    CountingAllocator allocator("test");
    constexpr int kRounds = 4000;
    // A slot for one block: null means empty. The producer fills it only when it is empty and the
    // consumer takes the block and empties it in one step, so each block is received exactly once.
    std::atomic<unsigned char*> handoff{nullptr};
    std::atomic<size_t> expectedLive{0};
    std::thread producer(
        [&]
        {
            std::mt19937 rng{3};
            for (int i = 0; i < kRounds; ++i)
            {
                const size_t size = 16 + rng() % 5000;
                unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(allocator.BlockSize(block), size);
                std::memset(block, 0x5A, size);
                unsigned char* expected = nullptr;
                while (!handoff.compare_exchange_weak(expected, block))
                {
                    // A failed exchange writes the slot's present content into expected. Without
                    // this reset the next attempt would match the waiting block and overwrite it,
                    // and that block would be lost.
                    expected = nullptr;
                    std::this_thread::yield();
                }
            }
        });
    std::thread consumer(
        [&]
        {
            std::vector<void*> kept;
            for (int i = 0; i < kRounds; ++i)
            {
                unsigned char* block = nullptr;
                while ((block = handoff.exchange(nullptr)) == nullptr)
                    std::this_thread::yield();
                const size_t size = allocator.BlockSize(block);
                // The size comes from a header written by the other thread, and the last byte
                // shows that the contents arrived with it.
                ASSERT_EQ(block[size - 1], 0x5A);
                // Every third block stays live; the rest are released here
                // and reused by this thread's own requests.
                if (i % 3 == 0)
                {
                    kept.push_back(block);
                    expectedLive.fetch_add(size);
                }
                else
                {
                    ASSERT_TRUE(allocator.ReleaseIfOwned(block));
                    void* own = allocator.Allocate(size, 16);
                    ASSERT_TRUE(allocator.OwnsPointer(own));
                    allocator.Deallocate(own);
                }
            }
            // All 4000 blocks have been received by now, so the producer allocates no more and the
            // figures hold still. The kept ones are rounds 0, 3, 6 and so on up to 3999, which
            // makes 1334.
            EXPECT_EQ(allocator.LiveAllocationCount(), kept.size());
            EXPECT_EQ(allocator.BytesInUse(), expectedLive.load());
            for (void* block : kept)
                allocator.Deallocate(block);
        });
    producer.join();
    consumer.join();
    EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
}

// A class that runs dry takes a run of system blocks, longer with each
// refill up to 256 blocks and 64 KiB, and hands the run out in address
// order. Classes above 1 KiB take one block at a time. The books hold only
// the blocks handed out; the rest of a run goes back at detach.
TEST(OrvexDefaultAllocator, RefillRunsGrowWithinTheirLimitsAndComeOutInAddressOrder)
{
    struct Case
    {
        size_t size;
        std::vector<int> runs; // system blocks taken by the first refills
    };
    // With the 19 bytes of overhead, 200 becomes 219 and falls into class 224. There 256 blocks
    // take 57344 bytes, so the block count is the limit. In class 1024 the 64 KiB are reached
    // first, at 64 blocks.
    const Case cases[] = {
        {200, {1, 2, 4, 8, 16, 32, 64, 128, 256, 256}}, // class 224
        {1000, {1, 2, 4, 8, 16, 32, 64, 64}},           // class 1024
        {1500, {1, 1, 1}},                              // class 1536: never more than one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        g_SystemBlocks.store(0);
        CountingAllocator allocator("test");
        std::vector<int> runs;
        std::vector<uintptr_t> run;
        std::vector<void*> blocks;
        bool ascending = true;
        // Goes on until the expected number of refills has been seen and the last run is used up,
        // that is, until the system blocks equal the blocks handed out. No idle block is left
        // then. For size 200 this takes 767 blocks.
        for (int i = 0; runs.size() < c.runs.size() || g_SystemBlocks.load() > int(blocks.size()); ++i)
        {
            const int before = g_SystemBlocks.load();
            void* block = allocator.Allocate(c.size, 16);
            ASSERT_NE(block, nullptr);
            // A request served from the cache leaves the count unchanged, so a difference marks a
            // refill and gives its length.
            const int taken = g_SystemBlocks.load() - before;
            if (taken > 0)
            {
                runs.push_back(taken);
                // Order is promised only within a run, so the comparison starts afresh with each
                // refill.
                run.clear();
            }
            else if (!run.empty() && reinterpret_cast<uintptr_t>(block) < run.back())
            {
                ascending = false;
            }
            run.push_back(reinterpret_cast<uintptr_t>(block));
            blocks.push_back(block);
        }
        runs.resize(c.runs.size());
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(ascending);
        EXPECT_EQ(allocator.LiveAllocationCount(), blocks.size());
        EXPECT_EQ(allocator.BytesInUse(), blocks.size() * c.size);
        EXPECT_EQ(allocator.BytesReserved(), blocks.size() * (c.size + 19));

        // Part of a run left idle at detach goes back too.
        allocator.Deallocate(allocator.Allocate(c.size, 16));
        for (void* block : blocks)
            allocator.Deallocate(block);
        EXPECT_EQ(allocator.LiveAllocationCount(), 0u);
        allocator.DetachThread();
        EXPECT_EQ(g_SystemBlocks.load(), 0);
    }
}

// A thread whose cache holds its byte limit keeps nothing of a refill.
TEST(OrvexDefaultAllocator, ARefillKeepsNoBlockBeyondTheThreadsByteLimit)
{
    g_SystemBlocks.store(0);
    CountingAllocator allocator("test");
    // A thread of its own starts with an empty cache, so the byte limit is reached by exactly the
    // blocks below, and its exit returns them all.
    std::thread worker(
        [&]
        {
            // 256 blocks of the 16 KiB class: the 4 MiB the cache may hold.
            std::vector<void*> large;
            for (int i = 0; i < 256; ++i)
                large.push_back(allocator.Allocate(16000, 16));
            for (void* block : large)
                allocator.Deallocate(block);
            // The full 256 * 16 KiB = 4 MiB are kept, so the cache is exactly at its limit.
            EXPECT_EQ(g_SystemBlocks.load(), 256);
            std::vector<void*> small;
            for (int i = 0; i < 100; ++i)
            {
                small.push_back(allocator.Allocate(200, 16));
                // Refills would normally grow to 2, 4 and 8 blocks. With no room left in the
                // cache, each request takes just the one block it hands out.
                EXPECT_EQ(g_SystemBlocks.load(), 256 + i + 1);
            }
            for (void* block : small)
                allocator.Deallocate(block);
        });
    worker.join();
    EXPECT_EQ(g_SystemBlocks.load(), 0);
}
