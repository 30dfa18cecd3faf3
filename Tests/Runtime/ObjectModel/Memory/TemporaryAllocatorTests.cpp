#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

// Outside a set-up engine the overflow labels reach the fallback allocator,
// which is all these tests need of the manager.

namespace
{
constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * 1024;
} // namespace

TEST(StackAllocator, ReleaseInAnyOrderEmptiesTheStack)
{
    StackAllocator stack(64 * KiB, "test");
    void* first = stack.Allocate(100, 16);
    void* second = stack.Allocate(200, 16);
    void* third = stack.Allocate(300, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(third) % 64, 0u);
    EXPECT_TRUE(stack.InBlock(first) && stack.InBlock(second) && stack.InBlock(third));
    EXPECT_EQ(stack.BytesInUse(), 600u);
    EXPECT_EQ(stack.BookkeepingBytes(), 3 * StackAllocator::kHeaderSize);

    stack.Deallocate(second);
    stack.Deallocate(third);
    EXPECT_FALSE(stack.IsEmpty());
    stack.Deallocate(first);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.BytesInUse(), 0u);
    EXPECT_EQ(stack.LiveAllocationCount(), 0u);
    // Space comes back: the next block starts where the first did.
    EXPECT_EQ(stack.Allocate(100, 16), first);
}

TEST(StackAllocator, OwnershipCoversTheBlockWhileInUse)
{
    StackAllocator stack(4 * KiB, "test");
    void* block = stack.Allocate(64, 16);
    EXPECT_TRUE(stack.OwnsPointer(block));
    EXPECT_TRUE(stack.OwnsPointer(static_cast<char*>(block) + 8));
    int local = 0;
    EXPECT_FALSE(stack.OwnsPointer(&local));
    stack.Deallocate(block);
    EXPECT_FALSE(stack.OwnsPointer(static_cast<char*>(block) + 8));
}

TEST(StackAllocator, OverflowGrowsTheBlockAtTheEndOfFrame)
{
    struct Case
    {
        size_t blockSize;
        size_t inStack;
        size_t overflow;
        size_t grownSize;
    };
    const Case cases[] = {
        {MiB, 900 * KiB, 300 * KiB, 2 * MiB},
        {64 * KiB, 60 * KiB, 10 * KiB, 128 * KiB},
        {MiB, 10 * KiB, 1536 * KiB, 3 * MiB},
    };
    for (const Case& c : cases)
    {
        StackAllocator stack(c.blockSize, "test");
        void* inside = stack.Allocate(c.inStack, 16);
        void* spilled = stack.Allocate(c.overflow, 16);
        ASSERT_NE(spilled, nullptr);
        EXPECT_FALSE(stack.InBlock(spilled));
        EXPECT_TRUE(stack.OwnsPointer(spilled));
        EXPECT_GE(stack.OverflowBytesInUse(), c.overflow);

        // Nothing grows while memory is held.
        stack.EndOfFrame(false);
        EXPECT_EQ(stack.GetBlockSize(), c.blockSize);

        stack.Deallocate(spilled);
        EXPECT_EQ(stack.OverflowBytesInUse(), 0u);
        stack.Deallocate(inside);
        stack.EndOfFrame(false);
        EXPECT_EQ(stack.GetBlockSize(), c.grownSize) << c.blockSize << " + " << c.overflow;
        EXPECT_EQ(stack.BytesReserved(), c.grownSize);
        EXPECT_EQ(stack.OverflowPeak(), 0u);
        // And stays so.
        stack.EndOfFrame(false);
        EXPECT_EQ(stack.GetBlockSize(), c.grownSize);
    }
}

// The sanitizer build's stack hands what fits to the system heap and the
// rest to the overflow allocator, as the others do.
TEST(StackAllocator, OverflowBlocksAreAlignedAndCountedWithTheirPeak)
{
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    const Case cases[] = {{5 * KiB, 1}, {6 * KiB, 8}, {7 * KiB + 3, 16}, {9 * KiB, 32}, {5 * KiB, 64}};
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    const bool modes[] = {false, true};
#else
    const bool modes[] = {false};
#endif
    for (const bool passThrough : modes)
    {
        StackAllocator stack(4 * KiB, "test");
#if defined(ORVEX_MEMORY_PASSTHROUGH)
        if (passThrough)
            stack.EnablePassThrough();
#endif
        std::vector<void*> spilled;
        uint64_t counted = 0;
        for (const Case& c : cases)
        {
            void* block = stack.Allocate(c.size, c.alignment);
            ASSERT_NE(block, nullptr) << c.size;
            EXPECT_FALSE(stack.InBlock(block)) << c.size;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::max<size_t>(c.alignment, 16), 0u) << c.alignment;
            EXPECT_GE(stack.BlockSize(block), c.size);
            counted += stack.BlockSize(block);
            EXPECT_EQ(stack.OverflowBytesInUse(), counted) << c.size << (passThrough ? " passing through" : "");
            EXPECT_EQ(stack.OverflowPeak(), counted) << c.size;
            spilled.push_back(block);
        }
        // Growing an overflow block moves the count by the difference.
        counted -= stack.BlockSize(spilled.back());
        spilled.back() = stack.Reallocate(spilled.back(), 20 * KiB, 64);
        ASSERT_NE(spilled.back(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(spilled.back()) % 64, 0u);
        counted += stack.BlockSize(spilled.back());
        EXPECT_EQ(stack.OverflowBytesInUse(), counted);
        EXPECT_EQ(stack.OverflowPeak(), counted);

        // Releases lower what is in use, never the peak.
        const uint64_t peak = counted;
        for (void* block : spilled)
        {
            counted -= stack.BlockSize(block);
            stack.Deallocate(block);
            EXPECT_EQ(stack.OverflowBytesInUse(), counted);
            EXPECT_EQ(stack.OverflowPeak(), peak);
        }
        void* again = stack.Allocate(5 * KiB, 16);
        EXPECT_EQ(stack.OverflowBytesInUse(), stack.BlockSize(again));
        EXPECT_EQ(stack.OverflowPeak(), peak);
        stack.Deallocate(again);
        EXPECT_EQ(stack.OverflowBytesInUse(), 0u);
        EXPECT_TRUE(stack.IsEmpty());

        // The end of frame grows the block past the peak; what spilled fits.
        stack.EndOfFrame(false);
        EXPECT_GE(stack.GetBlockSize(), 4 * KiB + peak);
        EXPECT_EQ(stack.BytesReserved(), stack.GetBlockSize());
        EXPECT_EQ(stack.OverflowPeak(), 0u);
        void* fits = stack.Allocate(20 * KiB, 64);
        EXPECT_TRUE(stack.InBlock(fits));
        EXPECT_EQ(stack.OverflowBytesInUse(), 0u);
        stack.Deallocate(fits);
        EXPECT_TRUE(stack.IsEmpty());
    }
}

TEST(StackAllocator, ReallocateInPlaceWherePossible)
{
    StackAllocator stack(8 * KiB, "test");
    unsigned char* lower = static_cast<unsigned char*>(stack.Allocate(100, 16));
    unsigned char* top = static_cast<unsigned char*>(stack.Allocate(100, 16));
    std::memset(lower, 1, 100);
    std::memset(top, 2, 100);

    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top) << "the top grows in place";
    EXPECT_EQ(stack.BytesInUse(), 1100u);
    EXPECT_EQ(stack.Reallocate(lower, 50, 16), lower) << "shrinking stays in place";

    unsigned char* moved = static_cast<unsigned char*>(stack.Reallocate(lower, 500, 16));
    EXPECT_NE(moved, lower);
    EXPECT_EQ(moved[49], 1);
    EXPECT_EQ(stack.BytesInUse(), 1500u);

    // Beyond the block the top moves to the overflow allocator.
    unsigned char* spilled = static_cast<unsigned char*>(stack.Reallocate(moved, 20 * KiB, 16));
    ASSERT_NE(spilled, nullptr);
    EXPECT_FALSE(stack.InBlock(spilled));
    EXPECT_EQ(spilled[49], 1);
    unsigned char* spilledAgain = static_cast<unsigned char*>(stack.Reallocate(spilled, 40 * KiB, 16));
    EXPECT_EQ(spilledAgain[49], 1);
    stack.Deallocate(spilledAgain);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.OverflowBytesInUse(), 0u);
}

TEST(StackAllocator, ResizeOnlyWhileEmpty)
{
    StackAllocator stack(4 * KiB, "test");
    void* block = stack.Allocate(10, 16);
    EXPECT_FALSE(stack.Resize(256 * KiB));
    stack.Deallocate(block);
    EXPECT_TRUE(stack.Resize(256 * KiB));
    EXPECT_EQ(stack.GetBlockSize(), 256 * KiB);
    EXPECT_TRUE(stack.InBlock(stack.Allocate(200 * KiB, 16)));
}

TEST(TLSAllocator, ServesTheCallingThreadsStackOnly)
{
    // In a fresh process: the single instance is the test's own, not a
    // set-up engine's.
    RunInChildProcess(
        []
        {
            ConsoleCapture console;
            TLSAllocator tls("ALLOC_TEMP_THREAD");
            EXPECT_FALSE(tls.IsActive());
            EXPECT_EQ(tls.Allocate(10, 16), nullptr);

            void* memory = AllocateMemory(sizeof(StackAllocator), 16, kMemManager);
            tls.AttachThread(new (memory) StackAllocator(16 * KiB, "ALLOC_TEMP_THREAD"));
            EXPECT_TRUE(tls.IsActive());
            void* block = tls.Allocate(100, 16);
            EXPECT_TRUE(tls.OwnsPointer(block));
            EXPECT_EQ(tls.BlockSize(block), 100u);
            EXPECT_EQ(tls.BytesInUse(), 100u);
            EXPECT_EQ(tls.BytesReserved(), 16 * KiB);

            bool otherThreadSaw = true;
            std::thread other([&] { otherThreadSaw = tls.IsActive() || tls.OwnsPointer(block); });
            other.join();
            EXPECT_FALSE(otherThreadSaw);

            int local = 0;
            EXPECT_FALSE(tls.ReleaseIfOwned(&local));
            EXPECT_TRUE(tls.ReleaseIfOwned(block));
            EXPECT_EQ(tls.AttachedThreadCount(), 1);
            tls.DetachThread();
            EXPECT_FALSE(tls.IsActive());
            EXPECT_EQ(tls.AttachedThreadCount(), 0);

            // One instance only.
            EXPECT_EQ(console.Text(), "");
            {
                TLSAllocator second("second");
            }
            EXPECT_EQ(
                console.CountOf("Only one instance of the TLS allocator is allowed because of TLS implementation"), 1u);
        });
}

TEST(ThreadsafeLinearAllocator, RequestsAtTheBlockLimitOverflow)
{
    ThreadsafeLinearAllocator jobs(256 * KiB, 4, "ALLOC_TEMP_JOB");
    const size_t limit = 256 * KiB - 11 - 16;
    EXPECT_EQ(jobs.OverflowThreshold(16), limit);
    void* fits = jobs.Allocate(limit - 1, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(jobs.BlocksCreated(), 1);
    void* overflows = jobs.Allocate(limit, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(overflows) % 16, 0u);
    EXPECT_TRUE(jobs.OwnsPointer(fits));
    EXPECT_TRUE(jobs.OwnsPointer(overflows));
    EXPECT_EQ(jobs.BlockSize(overflows), limit);
    EXPECT_EQ(jobs.LiveAllocationCount(), 2u);
    jobs.Deallocate(overflows);
    jobs.Deallocate(fits);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
}

TEST(ThreadsafeLinearAllocator, ExhaustedBlocksOverflowUntilOneDrains)
{
    ThreadsafeLinearAllocator jobs(4 * KiB, 3, "test");
    std::vector<std::vector<void*>> perBlock(3);
    // Fill all three blocks.
    for (int block = 0; block < 3; ++block)
    {
        for (int i = 0; i < 3; ++i)
        {
            void* p = jobs.Allocate(1000, 16);
            ASSERT_EQ(jobs.CurrentBlockIndex(), block);
            perBlock[size_t(block)].push_back(p);
        }
    }
    void* spill = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 1);
    EXPECT_EQ(jobs.CurrentBlockIndex(), -1);
    EXPECT_EQ(jobs.BlocksCreated(), 3);
    void* spill2 = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 2);

    // Draining block 1 makes it current again.
    for (void* p : perBlock[1])
        jobs.Deallocate(p);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 1);
    void* reused = jobs.Allocate(1000, 16);
    EXPECT_EQ(reused, static_cast<char*>(perBlock[1][0]));
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 2);

    for (void* p : {spill, spill2, reused})
        jobs.Deallocate(p);
    for (int block : {0, 2})
        for (void* p : perBlock[size_t(block)])
            jobs.Deallocate(p);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
}

TEST(ThreadsafeLinearAllocator, ShrinkingKeepsThePointerAndReleaseMarksTheHeader)
{
    ThreadsafeLinearAllocator jobs(64 * KiB, 2, "test");
    unsigned char* block = static_cast<unsigned char*>(jobs.Allocate(500, 16));
    std::memset(block, 9, 500);
    EXPECT_EQ(jobs.Reallocate(block, 100, 16), block);
    EXPECT_EQ(jobs.BlockSize(block), 500u);
    unsigned char* grown = static_cast<unsigned char*>(jobs.Reallocate(block, 1000, 16));
    EXPECT_NE(grown, block);
    EXPECT_EQ(grown[499], 9);
    uint32_t marker;
    std::memcpy(&marker, block - 4, 4);
    EXPECT_EQ(marker, ThreadsafeLinearAllocator::kReleasedMarker);
    std::memcpy(&marker, grown - 4, 4);
    EXPECT_EQ(marker, ThreadsafeLinearAllocator::kLiveMarker);
    jobs.Deallocate(grown);
}

TEST(ThreadsafeLinearAllocator, ForeignBlocksAreNotOwnedEvenWhileOverflowIsLive)
{
    ThreadsafeLinearAllocator jobs(4 * KiB, 1, "test");
    void* spill = jobs.Allocate(8 * KiB, 16);
    ASSERT_EQ(jobs.LiveOverflowAllocations(), 1);
    void* foreign = AllocateMemory(64, 16, kMemTempOverflow);
    EXPECT_FALSE(jobs.OwnsPointer(foreign));
    EXPECT_FALSE(jobs.ReleaseIfOwned(foreign));
    EXPECT_TRUE(jobs.OwnsPointer(spill));
    FreeMemory(foreign, kMemTempOverflow);
    jobs.Deallocate(spill);
}

TEST(ThreadsafeLinearAllocator, FourThreadsNeverShareBytes)
{
    ThreadsafeLinearAllocator jobs(64 * KiB, 8, "test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&jobs, t]
            {
                std::mt19937 rng{unsigned(t) + 100};
                std::vector<std::pair<unsigned char*, size_t>> live;
                for (int i = 0; i < 4000; ++i)
                {
                    if (live.size() < 8 || rng() % 2)
                    {
                        const size_t size = 16 + rng() % 2048;
                        unsigned char* block = static_cast<unsigned char*>(jobs.Allocate(size, 16));
                        ASSERT_NE(block, nullptr);
                        std::memset(block, t + 1, size);
                        live.emplace_back(block, size);
                    }
                    else
                    {
                        const size_t index = rng() % live.size();
                        auto [block, size] = live[index];
                        ASSERT_TRUE(std::all_of(block, block + size, [t](unsigned char c) { return c == t + 1; }));
                        jobs.Deallocate(block);
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                for (auto& entry : live)
                    jobs.Deallocate(entry.first);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
}

TEST(ThreadsafeLinearAllocator, AThreadsChunkGoesBackWhenItDetachesOrEnds)
{
    // 1000-byte requests at alignment 16 take 1027 bytes; three fill a block.
    const size_t taken = 1000 + 16 + 11;
    ThreadsafeLinearAllocator jobs(4 * KiB, 1, "test");
    std::vector<void*> blocks;
    std::thread detaching(
        [&]
        {
            blocks.push_back(jobs.Allocate(1000, 16));
            jobs.DetachThread();
        });
    detaching.join();
    // The detached chunk's tail went back: the next thread continues right
    // behind, and the statistics count what was handed out.
    std::thread ending(
        [&]
        {
            blocks.push_back(jobs.Allocate(1000, 16));
            blocks.push_back(jobs.Allocate(1000, 16));
        });
    ending.join();
    ASSERT_EQ(jobs.LiveOverflowAllocations(), 0);
    // (User pointers move by the alignment rounding of each header.)
    for (size_t i = 1; i < 3; ++i)
        EXPECT_NEAR(double(static_cast<char*>(blocks[i]) - static_cast<char*>(blocks[i - 1])), double(taken), 16.0);
    EXPECT_EQ(jobs.LiveAllocationCount(), 3u);
    EXPECT_EQ(jobs.BytesInUse(), 3 * taken);

    // The block is full: this thread overflows. Once the ended threads'
    // blocks are released, the block drains and is current again, which it
    // could not be if an ended thread's chunk still pinned it.
    void* spill = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 1);
    EXPECT_EQ(jobs.CurrentBlockIndex(), -1);
    for (void* block : blocks)
        jobs.Deallocate(block);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 0);
    void* reused = jobs.Allocate(1000, 16);
    EXPECT_EQ(reused, blocks[0]);
    EXPECT_EQ(jobs.LiveAllocationCount(), 2u);
    jobs.Deallocate(spill);
    jobs.Deallocate(reused);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
}

TEST(ThreadsafeLinearAllocator, StatisticsSumTheLiveChunksOfEveryThread)
{
    // Blocks large enough that none fills: every byte taken is accounted.
    ThreadsafeLinearAllocator jobs(1 * MiB, 4, "test");
    constexpr int kThreads = 4;
    std::atomic<int> allocated{0};
    std::atomic<bool> release{false};
    std::atomic<size_t> expectedBytes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<void*> mine;
                for (int i = 0; i < 20; ++i)
                {
                    const size_t size = 8 + size_t(t * 131 + i * 17) % 900;
                    const size_t alignment = (i % 3 == 0) ? 64 : 16;
                    mine.push_back(jobs.Allocate(size, alignment));
                    expectedBytes.fetch_add(size + alignment + 11);
                }
                allocated.fetch_add(1);
                // The chunks stay held while the main thread reads the sums.
                while (!release.load())
                    std::this_thread::yield();
                for (void* block : mine)
                    jobs.Deallocate(block);
            });
    }
    while (allocated.load() != kThreads)
        std::this_thread::yield();
    EXPECT_EQ(jobs.LiveAllocationCount(), size_t(kThreads * 20));
    EXPECT_EQ(jobs.BytesInUse(), expectedBytes.load());
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    release.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
}

namespace
{
// One block handed from one thread to another.
struct BlockSlot
{
    std::atomic<unsigned char*> slot{nullptr};
};

// Nothing is live any more, in the blocks or in the overflow.
void ExpectEverythingReleased(const ThreadsafeLinearAllocator& jobs)
{
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
}
} // namespace

TEST(ThreadsafeLinearAllocator, BlocksReleasedByOtherThreadsAreRecycled)
{
    // Producers allocate, consumers release what they are handed; blocks
    // must keep draining and coming back, never running out for good.
    ThreadsafeLinearAllocator jobs(64 * KiB, 4, "test");
    constexpr int kPairs = 2;
    constexpr int kRounds = 3000;
    std::vector<BlockSlot> handoffs(kPairs);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPairs; ++p)
    {
        threads.emplace_back(
            [&jobs, &handoffs, p]
            {
                std::mt19937 rng{unsigned(p) + 7};
                for (int i = 0; i < kRounds; ++i)
                {
                    const size_t size = 64 + rng() % 3000;
                    unsigned char* block = static_cast<unsigned char*>(jobs.Allocate(size, 16));
                    ASSERT_NE(block, nullptr);
                    std::memset(block, p + 1, size);
                    block[0] = static_cast<unsigned char>(size & 0xFF);
                    unsigned char* expected = nullptr;
                    while (!handoffs[size_t(p)].slot.compare_exchange_weak(expected, block))
                    {
                        expected = nullptr;
                        std::this_thread::yield();
                    }
                }
            });
        threads.emplace_back(
            [&jobs, &handoffs, p]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    unsigned char* block = nullptr;
                    while ((block = handoffs[size_t(p)].slot.exchange(nullptr)) == nullptr)
                        std::this_thread::yield();
                    const size_t size = jobs.BlockSize(block);
                    ASSERT_EQ(block[0], static_cast<unsigned char>(size & 0xFF));
                    ASSERT_EQ(block[size - 1], p + 1);
                    jobs.Deallocate(block);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ExpectEverythingReleased(jobs);
    // Every block drained: a new request finds one.
    void* after = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    jobs.Deallocate(after);
}

TEST(ThreadsafeLinearAllocator, OwnAndForeignReleasesInAHeldChunkSettleWhenItIsGivenUp)
{
    // Three 1000-byte requests fill the 4 KiB block, all in this thread's
    // chunk. One is released here (the chunk's own count), one by another
    // thread (the block's count), one after the chunk is given up.
    const size_t taken = 1000 + 16 + 11;
    ThreadsafeLinearAllocator jobs(4 * KiB, 1, "test");
    void* own = jobs.Allocate(1000, 16);
    void* foreign = jobs.Allocate(1000, 16);
    void* last = jobs.Allocate(1000, 16);
    ASSERT_EQ(jobs.LiveOverflowAllocations(), 0);
    jobs.Deallocate(own);
    std::thread([&] { jobs.Deallocate(foreign); }).join();
    EXPECT_EQ(jobs.LiveAllocationCount(), 1u);
    EXPECT_EQ(jobs.BytesInUse(), 3 * taken);

    // The full block gives the chunk up: the request overflows and the one
    // live allocation still holds the block.
    void* spill = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 1);
    EXPECT_EQ(jobs.CurrentBlockIndex(), -1);
    EXPECT_EQ(jobs.LiveAllocationCount(), 2u);
    jobs.Deallocate(last);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 0);
    void* reused = jobs.Allocate(1000, 16);
    EXPECT_EQ(reused, own);
    jobs.Deallocate(reused);
    jobs.Deallocate(spill);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
}

TEST(ThreadsafeLinearAllocator, AHeldChunkKeepsItsBlockFromBeingRecycled)
{
    // Another thread's chunk sits in block 0 with nothing live in it; the
    // block must not be handed out again until that chunk is given up.
    ThreadsafeLinearAllocator jobs(1 * MiB, 2, "test");
    std::atomic<int> step{0};
    std::thread holder(
        [&]
        {
            jobs.Deallocate(jobs.Allocate(100, 16));
            step.store(1);
            while (step.load() != 2)
                std::this_thread::yield();
        });
    while (step.load() != 1)
        std::this_thread::yield();
    // Two large requests fit behind that chunk in block 0 and are released
    // at once; three more fill block 1.
    std::vector<void*> large;
    for (int i = 0; i < 5; ++i)
    {
        large.push_back(jobs.Allocate(300 * KiB, 16));
        EXPECT_EQ(jobs.LiveOverflowAllocations(), 0) << i;
        if (i < 2)
            jobs.Deallocate(large.back());
    }
    EXPECT_EQ(jobs.BlocksCreated(), 2);
    // Block 1 is full and block 0 is pinned by the held chunk: overflow.
    void* spill = jobs.Allocate(300 * KiB, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 1);
    EXPECT_EQ(jobs.CurrentBlockIndex(), -1);
    step.store(2);
    holder.join();
    // The ended thread gave its chunk up: block 0 drained and is current.
    EXPECT_EQ(jobs.CurrentBlockIndex(), 0);
    for (size_t i = 2; i < large.size(); ++i)
        jobs.Deallocate(large[i]);
    jobs.Deallocate(spill);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
}

TEST(ThreadsafeLinearAllocator, StatisticsStayExactWithOwnAndForeignReleases)
{
    ThreadsafeLinearAllocator jobs(1 * MiB, 4, "test");
    constexpr int kThreads = 4;
    std::atomic<int> allocated{0};
    std::atomic<bool> release{false};
    std::atomic<size_t> expectedBytes{0};
    std::vector<std::vector<void*>> handedOver(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<void*> mine;
                for (int i = 0; i < 24; ++i)
                {
                    const size_t size = 8 + size_t(t * 97 + i * 29) % 1500;
                    mine.push_back(jobs.Allocate(size, 16));
                    expectedBytes.fetch_add(size + 16 + 11);
                }
                // A third released here, a third by the main thread, a third
                // kept until the end.
                for (int i = 0; i < 8; ++i)
                    jobs.Deallocate(mine[size_t(i * 3)]);
                for (int i = 0; i < 8; ++i)
                    handedOver[size_t(t)].push_back(mine[size_t(i * 3 + 1)]);
                allocated.fetch_add(1);
                while (!release.load())
                    std::this_thread::yield();
                for (int i = 0; i < 8; ++i)
                    jobs.Deallocate(mine[size_t(i * 3 + 2)]);
            });
    }
    while (allocated.load() != kThreads)
        std::this_thread::yield();
    EXPECT_EQ(jobs.LiveAllocationCount(), size_t(kThreads * 16));
    for (std::vector<void*>& blocks : handedOver)
        for (void* block : blocks)
            jobs.Deallocate(block);
    EXPECT_EQ(jobs.LiveAllocationCount(), size_t(kThreads * 8));
    // Releases do not give bytes back before the block drains.
    EXPECT_EQ(jobs.BytesInUse(), expectedBytes.load());
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    release.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
    EXPECT_EQ(jobs.BytesInUse(), 0u);
    // Every block drained once the threads' chunks went back.
    const int created = jobs.BlocksCreated();
    void* after = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(jobs.BlocksCreated(), created);
    jobs.Deallocate(after);
}

TEST(ThreadsafeLinearAllocator, ABlockThatDrainsWhileCurrentIsReusedWhenItsRestIsTooSmall)
{
    // One block: three 1000-byte requests, all released, leave 1015 bytes
    // at its end. A request that needs more must reuse the drained block,
    // not overflow for good with nothing left to drain.
    ThreadsafeLinearAllocator jobs(4 * KiB, 1, "test");
    void* first = jobs.Allocate(1000, 16);
    for (void* block : {first, jobs.Allocate(1000, 16), jobs.Allocate(1000, 16)})
        jobs.Deallocate(block);
    void* reused = jobs.Allocate(2000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 0);
    EXPECT_EQ(jobs.BytesInUse(), 2000 + 16 + 11u);
    jobs.Deallocate(reused);
    EXPECT_EQ(jobs.LiveAllocationCount(), 0u);
}

TEST(ThreadsafeLinearAllocator, MovingOnTakesADrainedBlockButNeverResetsTheCurrentOne)
{
    // 1000-byte requests take 1027 bytes: block 0 drains while current with
    // 1015 bytes left at its end.
    ThreadsafeLinearAllocator jobs(4 * KiB, 3, "test");
    std::vector<void*> first;
    for (int i = 0; i < 3; ++i)
        first.push_back(jobs.Allocate(1000, 16));
    for (void* block : first)
        jobs.Deallocate(block);
    // A request its rest cannot take: the drained current block stays as it
    // is and a new block is made.
    void* large = jobs.Allocate(2000, 16);
    EXPECT_EQ(jobs.BlocksCreated(), 2);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 1);
    EXPECT_EQ(jobs.BytesInUse(), 2027u);
    // Block 1 fills up; moving on takes the drained block 0, no third block.
    void* small = jobs.Allocate(1000, 16);
    void* moved = jobs.Allocate(1500, 16);
    EXPECT_EQ(moved, first[0]);
    EXPECT_EQ(jobs.BlocksCreated(), 2);
    EXPECT_EQ(jobs.CurrentBlockIndex(), 0);
    // Block 1, given up full, counts whole.
    EXPECT_EQ(jobs.BytesInUse(), 4 * KiB + 1527u);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    for (void* block : {large, small, moved})
        jobs.Deallocate(block);
    ExpectEverythingReleased(jobs);
}

TEST(ThreadsafeLinearAllocator, AnIdleThreadsOlderBlocksAreReusedOnceOthersReleaseThem)
{
    // A thread fills block 0 and moves on to block 1, then waits. Once
    // another thread releases everything in block 0, that block is free
    // for the next thread needing one, however long the first one idles.
    ThreadsafeLinearAllocator jobs(4 * KiB, 2, "test");
    std::vector<void*> older;
    std::atomic<int> step{0};
    std::thread idle(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                older.push_back(jobs.Allocate(1000, 16));
            jobs.Allocate(1000, 16); // block 1, kept until the end
            step.store(1);
            while (step.load() != 2)
                std::this_thread::yield();
        });
    while (step.load() != 1)
        std::this_thread::yield();
    ASSERT_EQ(jobs.BlocksCreated(), 2);
    for (void* block : older)
        jobs.Deallocate(block);
    void* reused = jobs.Allocate(1000, 16);
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    EXPECT_EQ(reused, older[0]);
    jobs.Deallocate(reused);
    step.store(2);
    idle.join();
    EXPECT_EQ(jobs.LiveAllocationCount(), 1u);
}

namespace
{
void StressTinyBlocks(int blockCount)
{
    ThreadsafeLinearAllocator jobs(2 * KiB, blockCount, "test");
    constexpr int kThreads = 4;
    constexpr int kRounds = 6000;
    std::vector<BlockSlot> mailboxes(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                const auto check = [](unsigned char* block, size_t size, unsigned char mark)
                { return std::all_of(block, block + size, [mark](unsigned char c) { return c == mark; }); };
                const auto release = [&](unsigned char* block)
                {
                    const size_t size = jobs.BlockSize(block);
                    EXPECT_TRUE(check(block, size, static_cast<unsigned char>(size % 251 + 1)));
                    jobs.Deallocate(block);
                };
                std::mt19937 rng{unsigned(t) + 31};
                std::vector<unsigned char*> live;
                for (int i = 0; i < kRounds; ++i)
                {
                    if (unsigned char* handed = mailboxes[size_t(t)].slot.exchange(nullptr))
                        release(handed);
                    if (live.size() < 6 || rng() % 2)
                    {
                        const size_t size = 16 + rng() % 600;
                        unsigned char* block = static_cast<unsigned char*>(jobs.Allocate(size, 16));
                        ASSERT_NE(block, nullptr);
                        std::memset(block, int(size % 251 + 1), size);
                        live.push_back(block);
                        continue;
                    }
                    const size_t index = rng() % live.size();
                    unsigned char* block = live[index];
                    live[index] = live.back();
                    live.pop_back();
                    unsigned char* expected = nullptr;
                    if (rng() % 3 != 0 ||
                        !mailboxes[size_t((t + 1) % kThreads)].slot.compare_exchange_strong(expected, block))
                        release(block);
                }
                for (unsigned char* block : live)
                    release(block);
                finished.fetch_add(1);
                // Collect what the previous thread hands over until all are done.
                while (finished.load() != kThreads || mailboxes[size_t(t)].slot.load() != nullptr)
                {
                    if (unsigned char* handed = mailboxes[size_t(t)].slot.exchange(nullptr))
                        release(handed);
                    std::this_thread::yield();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ExpectEverythingReleased(jobs);
    // Every block drained: as many requests as there are blocks find room.
    std::vector<void*> after;
    for (int i = 0; i < jobs.BlocksCreated(); ++i)
        after.push_back(jobs.Allocate(1500, 16));
    EXPECT_EQ(jobs.LiveOverflowAllocations(), 0);
    for (void* block : after)
        jobs.Deallocate(block);
}
} // namespace

TEST(ThreadsafeLinearAllocator, TinyBlocksRecycledUnderFourThreadsNeverShareBytes)
{
    // Blocks of 2 KiB change hands every few requests: block choice,
    // recycling and overflow run concurrently all the time. Every thread
    // releases some of its blocks itself and hands the others to the next
    // thread; no byte may be handed out twice, and in the end every block
    // drains and is found again. With two blocks for four threads, most
    // block changes find none free and every drained block is contended.
    for (const int blockCount : {6, 2})
    {
        SCOPED_TRACE(blockCount);
        StressTinyBlocks(blockCount);
    }
}
