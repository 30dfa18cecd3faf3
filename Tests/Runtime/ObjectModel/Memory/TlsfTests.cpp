/*
 * Checks the TLSF pool allocator: size limits, minimum block, alignment gaps, merging, realloc,
 * random traffic and the largest pool. Most tests build a Pool, allocate and free from it, then
 * read the blocks back with Walk and compare addresses, sizes and used flags with what the block
 * layout predicts. tlsf_check, expected to return 0, covers the allocator's own bookkeeping. A
 * handle points into memory the test owns, so that memory must outlive it.
 */
#include "Runtime/ObjectModel/Memory/Tlsf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct WalkedBlock
{
    void* pointer;
    size_t size;
    bool used;
};

// The lambda captures nothing and reaches the vector through the user argument. Blocks come in
// address order, which lets tests index neighbours.
std::vector<WalkedBlock> Walk(tlsf_t tlsf)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_pool(
        tlsf,
        [](void* pointer, size_t size, int used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back(WalkedBlock{pointer, size, used != 0});
        },
        &blocks);
    return blocks;
}

struct Pool
{
    explicit Pool(size_t bytes) : memory(bytes + 16), tlsf(tlsf_create(Aligned(), bytes)) {}
    void* Aligned()
    {
        // Rounds up to a multiple of 16: an address ending in 0x8 moves up by 8. At most 15 bytes
        // are skipped, so the 16 extra bytes in memory leave room for the full pool.
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(memory.data()) + 15) & ~uintptr_t(15));
    }
    // Must be declared before tlsf: members are initialized in this order, and creating the pool
    // needs the buffer's address.
    std::vector<unsigned char> memory;
    tlsf_t tlsf;
};
} // namespace

TEST(Tlsf, PoolSizeLimits)
{
    std::vector<unsigned char> memory(kTlsfMinimumPoolSize + 64);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create(memory.data(), 3207), nullptr);
    EXPECT_EQ(tlsf_create(memory.data(), 3206), nullptr);
    const std::string message = testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n"
                       "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n");

    tlsf_t tlsf = tlsf_create(memory.data(), 3208);
    ASSERT_NE(tlsf, nullptr);
    const auto blocks = Walk(tlsf);
    ASSERT_EQ(blocks.size(), 1u);
    // 3208 bytes less 3196 of bookkeeping leave one block of 12, the smallest size.
    EXPECT_EQ(blocks[0].size, 12u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(Tlsf, SmallRequestsTakeTheMinimumBlock)
{
    Pool pool(64 * 1024);
    void* one = tlsf_memalign(pool.tlsf, 4, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(tlsf_block_size(one), 12u);
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
    // Zero bytes and a request larger than the pool both give null, and the final check shows that
    // neither disturbed the pool.
    EXPECT_EQ(tlsf_memalign(pool.tlsf, 4, 0), nullptr);
    EXPECT_EQ(tlsf_memalign(pool.tlsf, 16, size_t(1) << 30), nullptr);
    tlsf_free(pool.tlsf, one);
    tlsf_free(pool.tlsf, nullptr);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);
}

TEST(Tlsf, AlignedBlocksReturnTheirGapToTheFreeLists)
{
    Pool pool(64 * 1024);
    // Size the first block so that the next one starts 32 bytes past a
    // 64-byte boundary: the block after it starts at first + size + 4.
    void* probe = tlsf_memalign(pool.tlsf, 4, 12);
    const uintptr_t start = reinterpret_cast<uintptr_t>(probe);
    tlsf_free(pool.tlsf, probe);
    // For start % 64 = 8 this gives 32 - 12 + 64 = 84, and 84 % 64 = 20; the next block then
    // starts at 8 + 20 + 4 = 32. Adding 64 before the last modulo undoes the unsigned wrap when
    // (start + 4) % 64 exceeds 32.
    size_t firstSize = (32 - (start + 4) % 64 + 64) % 64;
    // A size below 12 would be rounded up to the minimum block and shift the next one; another 64
    // keeps the remainder.
    if (firstSize < 12)
        firstSize += 64;
    void* first = tlsf_memalign(pool.tlsf, 4, firstSize);
    ASSERT_EQ((reinterpret_cast<uintptr_t>(first) + firstSize + 4) % 64, 32u);
    // The next multiple of 64 lies 32 bytes on, enough for a free block of 28 bytes and a 4-byte
    // header.
    void* aligned = tlsf_memalign(pool.tlsf, 64, 100);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    EXPECT_GE(tlsf_block_size(aligned), 100u);

    // The bytes skipped in front form a free block between the two.
    const auto blocks = Walk(pool.tlsf);
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].pointer, first);
    EXPECT_FALSE(blocks[1].used);
    EXPECT_EQ(blocks[2].pointer, aligned);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);

    // The gap serves a later small request.
    void* small = tlsf_memalign(pool.tlsf, 4, 8);
    EXPECT_EQ(small, blocks[1].pointer);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);
}

TEST(Tlsf, FreedNeighboursMerge)
{
    Pool pool(16 * 1024);
    void* a = tlsf_memalign(pool.tlsf, 4, 100);
    void* b = tlsf_memalign(pool.tlsf, 4, 100);
    void* c = tlsf_memalign(pool.tlsf, 4, 100);
    tlsf_free(pool.tlsf, a);
    tlsf_free(pool.tlsf, b);
    auto blocks = Walk(pool.tlsf);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].pointer, a);
    // Merging also gains the 4 header bytes of the absorbed block, 204 in total.
    EXPECT_EQ(blocks[0].size, 100u + 4 + 100);
    EXPECT_EQ(blocks[1].pointer, c);
    EXPECT_FALSE(blocks[2].used);

    tlsf_free(pool.tlsf, c);
    blocks = Walk(pool.tlsf);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);

    testing::internal::CaptureStdout();
    tlsf_walk_pool(pool.tlsf, nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(" free size: "), std::string::npos);
}

TEST(Tlsf, ReallocGrowsInPlaceIntoAFollowingFreeBlock)
{
    Pool pool(16 * 1024);
    void* block = tlsf_memalign(pool.tlsf, 16, 64);
    void* after = tlsf_memalign(pool.tlsf, 4, 200);
    // Keeps the freed middle block from merging with the rest of the pool, so the growth has to
    // come from it: 64 + 4 + 200 = 268 bytes are available.
    void* last = tlsf_memalign(pool.tlsf, 4, 16);
    std::memset(block, 0x5A, 64);
    tlsf_free(pool.tlsf, after);
    void* grown = tlsf_realloc(pool.tlsf, block, 16, 200);
    EXPECT_EQ(grown, block);
    EXPECT_GE(tlsf_block_size(grown), 200u);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[63], 0x5A);

    // Shrinking stays in place too; a too-large request leaves the block.
    EXPECT_EQ(tlsf_realloc(pool.tlsf, grown, 16, 40), block);
    EXPECT_EQ(tlsf_realloc(pool.tlsf, grown, 16, size_t(1) << 31), nullptr);
    EXPECT_EQ(tlsf_block_size(grown), 40u);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);

    // A stricter alignment moves the block and keeps the contents.
    void* moved = tlsf_realloc(pool.tlsf, block, 256, 40);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 256, 0u);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[39], 0x5A);
    // A size of zero frees the block and returns null; the single block left at the end confirms
    // the free.
    EXPECT_EQ(tlsf_realloc(pool.tlsf, moved, 16, 0), nullptr);
    tlsf_free(pool.tlsf, last);
    EXPECT_EQ(Walk(pool.tlsf).size(), 1u);
}

TEST(Tlsf, RandomTrafficKeepsThePoolConsistent)
{
    Pool pool(1024 * 1024);
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 rng(1234);
    struct Live
    {
        unsigned char* pointer;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    const size_t alignments[] = {4, 16, 32, 64, 128};
    for (int step = 0; step < 4000; ++step)
    {
        // Two of three values allocate. That is about 2,700 requests averaging 1,500 bytes, some 4
        // MB for a 1 MB pool, so running out of room is part of the test.
        const int action = int(rng() % 3);
        if (action < 2 || live.empty())
        {
            const size_t size = 1 + rng() % 3000;
            const size_t alignment = alignments[rng() % 5];
            unsigned char* pointer = static_cast<unsigned char*>(tlsf_memalign(pool.tlsf, alignment, size));
            if (pointer == nullptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u);
            // The low 8 bits of step: step 300 fills with 44.
            const unsigned char fill = static_cast<unsigned char>(step);
            std::memset(pointer, fill, size);
            live.push_back(Live{pointer, size, fill});
        }
        else
        {
            const size_t index = rng() % live.size();
            Live entry = live[index];
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.pointer[i], entry.fill);
            if (rng() % 2)
            {
                tlsf_free(pool.tlsf, entry.pointer);
                live.erase(live.begin() + long(index));
            }
            else
            {
                const size_t size = 1 + rng() % 3000;
                unsigned char* moved = static_cast<unsigned char*>(tlsf_realloc(pool.tlsf, entry.pointer, 16, size));
                // A failed realloc leaves the old block valid, so its entry in live stays as it
                // is.
                if (moved == nullptr)
                    continue;
                ASSERT_EQ(reinterpret_cast<uintptr_t>(moved) % 16, 0u);
                const size_t kept = size < entry.size ? size : entry.size;
                for (size_t i = 0; i < kept; ++i)
                    ASSERT_EQ(moved[i], entry.fill);
                // Refills the whole new size, so the next check also covers bytes gained by
                // growing.
                std::memset(moved, entry.fill, size);
                live[index] = Live{moved, size, entry.fill};
            }
        }
        if (step % 100 == 0)
        {
            ASSERT_EQ(tlsf_check(pool.tlsf), 0) << step;
        }
    }
    for (const Live& entry : live)
        tlsf_free(pool.tlsf, entry.pointer);
    EXPECT_EQ(tlsf_check(pool.tlsf), 0);
    EXPECT_EQ(Walk(pool.tlsf).size(), 1u);
}

TEST(Tlsf, TheLargestPoolIsUsable)
{
    // The maximum pool's single block is exactly 2^30 bytes.
    // Untouched pages cost nothing; TLSF writes only headers.
    void* memory = std::malloc(kTlsfMaximumPoolSize);
    ASSERT_NE(memory, nullptr);
    tlsf_t tlsf = tlsf_create(memory, kTlsfMaximumPoolSize);
    ASSERT_NE(tlsf, nullptr);
    // The upper limit in the message, 1073745020, less the same 3196 bytes of bookkeeping gives
    // this size.
    EXPECT_EQ(Walk(tlsf)[0].size, size_t(1) << 30);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    void* big = tlsf_memalign(tlsf, 16, 512 * 1024 * 1024);
    ASSERT_NE(big, nullptr);
    tlsf_free(tlsf, big);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    std::free(memory);
}
