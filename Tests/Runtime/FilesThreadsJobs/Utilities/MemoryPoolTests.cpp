/*
 * Checks a pool that cuts fixed-size blocks out of larger bubbles: how sizes are rounded, in which
 * order blocks are handed out and reused, when it grows and when it answers null. Most pools are
 * local to their test. The registered one is allocated separately and destroyed by the clean-up
 * pass, in a child process.
 */
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

TEST(MemoryPool, SizesAreRoundedAsDeclared)
{
    struct Case
    {
        size_t blockSize, bubbleSize, expectedBlock, expectedBubble, expectedBlocks;
    };
    // 4096 / 12 gives 341 whole blocks with 4 bytes left over. A bubble size of 5000 rounds up to
    // 8192, and 0 becomes 4096.
    const Case cases[] = {
        {12, 4096, 12, 4096, 341},
        {12, 5000, 12, 8192, 682},
        // A free block must hold a pointer.
        {2, 4096, MemoryPool::kMinBlockSize, 4096, 4096 / MemoryPool::kMinBlockSize},
        {64, 32768, 64, 32768, 512},
        // A bubble always holds at least one block.
        {6000, 4096, 6000, 8192, 1},
        {16, 0, 16, 4096, 256},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(false, "sizes", c.blockSize, c.bubbleSize, kMemPoolAlloc, 16);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock) << c.blockSize;
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubble) << c.bubbleSize;
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBlocks) << c.blockSize;
        // Construction allocates no bubble; the first Allocate does.
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(MemoryPool, HandsOutBlocksInAddressOrderAndReusesTheLastReleased)
{
    MemoryPool pool(true, "EventManager", 12, 4096, kMemPoolAlloc, 16);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate(12));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_EQ(second, first + 12);

    pool.Deallocate(first);
    pool.Deallocate(nullptr);
    // The released block is the next one handed out, and the null release in between must not
    // change that.
    EXPECT_EQ(pool.Allocate(), first);

    // Using a block never disturbs the others; a full bubble brings the next.
    std::set<char*> blocks{first, second};
    std::memset(first, 0xAB, 12);
    std::memset(second, 0xCD, 12);
    // Two blocks are already out, so with 341 to a bubble the loop takes 340 more. That makes 342,
    // one more than the first bubble holds.
    for (size_t i = 2; i < pool.GetBlocksPerBubble() + 1; ++i)
    {
        char* block = static_cast<char*>(pool.Allocate());
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x11, 12);
        // The insert fails if the pool hands out a block that is still in use.
        EXPECT_TRUE(blocks.insert(block).second);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(first[11], char(0xAB));
    EXPECT_EQ(second[0], char(0xCD));

    // Ends the life of every block at once; the pool stays usable and grows again on demand.
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
}

TEST(MemoryPool, OversizedRequestsAndAStoppedPoolAnswerNull)
{
    MemoryPool pool(false, "EventManager", 12, 4096, kMemPoolAlloc, 16);
    {
        ConsoleCapture console;
        EXPECT_EQ(pool.Allocate(13), nullptr);
        EXPECT_EQ(console.CountOf("requested larger amount than block size! requested: 13, blocksize: 12\n"), 1u);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 0u);

    // The pool has no bubble yet, so without growth it has nothing to hand out.
    pool.SetMayGrow(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
    pool.SetMayGrow(true);
    EXPECT_NE(pool.Allocate(), nullptr);
}

TEST(MemoryPool, RegisteredPoolsAreDestroyedByTheCleanupPass)
{
    RunInChildProcess(
        []
        {
            RunStartupInitPass();
            BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemPoolAlloc);
            // Read after the start-up pass, so it already includes the registry, and use can end
            // below it.
            const size_t before = allocator->BytesInUse();
            MemoryPool* pool =
                ORVEX_NEW(kMemPoolAlloc, MemoryPool, false, "mempoolalloc", 48, 32768, kMemPoolAlloc, 16);
            ASSERT_NE(pool->Allocate(), nullptr);
            // From here on the registry owns the pool, so the test must not delete it.
            MemoryPool::Register(pool);
            EXPECT_GE(allocator->BytesInUse(), before + 32768);

            RunStartupCleanupPass();
            // The pool, its bubble and the registry itself are gone.
            EXPECT_LT(allocator->BytesInUse(), before);
        });
}
