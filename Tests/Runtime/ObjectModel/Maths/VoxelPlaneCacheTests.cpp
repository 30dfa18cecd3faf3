/*
 * Checks a cache that maps a position and a movement direction to a plane and two integers, and
 * the 128-bit hash functions used for raw bytes. The cache tests insert and look up with the same
 * cell size, since the key is computed from position, direction and size together. The hash tests
 * compare fixed results, repeated runs and running hashes fed piece by piece.
 */
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Maths/SpookyHash.h"
#include "Runtime/ObjectModel/Maths/VoxelPlaneCache.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VoxelPlaneCache, CellsAreFourTimesTallerAndDirectionsSplitEntries)
{
    VoxelPlaneCache cache;
    EXPECT_EQ(cache.bucket_count(), 32u);
    const float s = 0.5f;
    Plane plane;
    int v1 = 7, v2 = 8;
    // A failed lookup must leave the outputs as they were, which is why v1 starts at a value of
    // its own.
    EXPECT_FALSE(cache.Find(Vector3f(3, 3, 3), Vector3f(1, 0, 0), plane, v1, v2, s));
    EXPECT_EQ(v1, 7);

    const Vector3f right(1, 0.2f, 0), alsoRight(2, -1, 1.5f), left(-1, 0, 0);
    // With s = 0.5 this is (5.55, 0.05, 5.25). In x that is 11.1 cells, so cell 11. Cells are 4 *
    // s = 2 high, so a y of 1.95 still lies in cell 0.
    const Vector3f base(1.1f * s + 10 * s, 0.1f * s, 10.5f * s);
    ASSERT_TRUE(cache.Insert(base, right, Plane(0, 1, 0, 2), 1, 2, s));
    ASSERT_TRUE(cache.Find(Vector3f(base.x, 3.9f * s, base.z), alsoRight, plane, v1, v2, s));
    EXPECT_EQ(plane.distance, 2.0f);
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 2);
    EXPECT_FALSE(cache.Find(base, left, plane, v1, v2, s));
    // x is now 5.45, or 10.9 cells, which falls into cell 10 and misses the entry in cell 11.
    EXPECT_FALSE(cache.Find(Vector3f(0.9f * s + 10 * s, base.y, base.z), right, plane, v1, v2, s));

    ASSERT_TRUE(cache.Insert(base, left, Plane(1, 0, 0, 3), 3, 4, s));
    // Inserting under an existing key replaces the entry, so the size stays at 2 and the lookup
    // returns 5.
    ASSERT_TRUE(cache.Insert(base, right, Plane(0, 0, 1, 5), 5, 6, s));
    EXPECT_EQ(cache.size(), 2u);
    ASSERT_TRUE(cache.Find(base, right, plane, v1, v2, s));
    EXPECT_EQ(v1, 5);
}

TEST(VoxelPlaneCache, KeysEqualToTheMarkersAreNotCached)
{
    VoxelPlaneCache cache;
    // Cell (0, 0, 0) moving along +x hashes to the deleted marker.
    EXPECT_EQ(VoxelPlaneCache::ComputeKey(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), 1.0f),
              VoxelPlaneCache::CellKey(0, 0, 0));
    Plane plane(0, 1, 0, 0);
    int v1 = 0, v2 = 0;
    EXPECT_FALSE(cache.Insert(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), plane, 1, 1, 1.0f));
    EXPECT_FALSE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), plane, v1, v2, 1.0f));
    // Saturated coordinates reach the empty marker's cell.
    EXPECT_FALSE(cache.Insert(Vector3f(1e30f, 1e30f, 1e30f), Vector3f(1, 0, 0), plane, 1, 1, 1.0f));
    // The same cell moving along -x is an ordinary key.
    EXPECT_TRUE(cache.Insert(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-1, 0, 0), plane, 1, 1, 1.0f));
    // Far more entries than the 32 initial buckets, so the table has to grow while keeping them.
    // The refused inserts above add nothing: 1 + 200 = 201.
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(cache.Insert(Vector3f(float(i), 0, 0), Vector3f(0, 0, -1), plane, i, i, 1.0f));
    EXPECT_EQ(cache.size(), 201u);
}

TEST(SpookyHash, MatchesTheReferenceValues)
{
    // Bytes i + 128, seeds 0, low 32 bits of the first word; 0 and 1 are the
    // algorithm's published values, the others pin the block path.
    unsigned char bytes[512];
    for (int i = 0; i < 512; ++i)
        bytes[i] = (unsigned char)(i + 128);
    const struct
    {
        size_t length;
        std::uint32_t expected;
    } cases[] = {{0, 0x6bf50919u}, {1, 0x70de1d26u}, {191, 0xe13d9e19u}, {192, 0x77e012bdu}, {511, 0xcc1c8250u}};
    for (const auto& c : cases)
    {
        // Both words carry the seeds in and the hash out, so they are set again for each case.
        std::uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(bytes, c.length, h1, h2);
        EXPECT_EQ(std::uint32_t(h1), c.expected) << c.length;
    }
}

TEST(SpookyHash, RunningHashIsStableAndCoversBothPaths)
{
    std::vector<unsigned char> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (unsigned char)(i * 7 + 3);

    // The lengths sit on both sides of the places where the algorithm changes its handling: 16 and
    // 32 bytes for short input, 192 for the switch to the long path, and 288 for a whole number of
    // 96-byte blocks.
    for (size_t length : {0u, 1u, 15u, 16u, 31u, 32u, 191u, 192u, 193u, 287u, 288u, 1000u})
    {
        std::uint64_t a1 = 1, a2 = 2, b1 = 1, b2 = 2;
        SpookyHash::Hash128(bytes.data(), length, a1, a2);
        SpookyHash::Hash128(bytes.data(), length, b1, b2);
        EXPECT_EQ(a1, b1) << length;
        EXPECT_EQ(a2, b2) << length;
        // Every byte counts: flipping the last one changes the hash.
        if (length > 0)
        {
            // The copy is cut to exactly the hashed length, so the flipped byte is the last one
            // that goes into the hash.
            std::vector<unsigned char> changed(bytes.begin(), bytes.begin() + long(length));
            changed.back() ^= 1;
            std::uint64_t c1 = 1, c2 = 2;
            SpookyHash::Hash128(changed.data(), length, c1, c2);
            EXPECT_FALSE(c1 == a1 && c2 == a2) << length;
        }
    }

    std::uint64_t s1 = 0, s2 = 0, t1 = 0, t2 = 0;
    SpookyHash::Hash128(bytes.data(), 191, s1, s2);
    SpookyHash::Hash128(bytes.data(), 192, t1, t2);
    EXPECT_NE(s1, t1);

    // Both start from the same default state and take the same values in the same order, so they
    // must agree until one gets a further value.
    Hash128 running, again;
    const int values[] = {1, 2, 3};
    for (int v : values)
        HashBytesInto(&v, sizeof v, running);
    for (int v : values)
        HashBytesInto(&v, sizeof v, again);
    EXPECT_EQ(running, again);
    HashBytesInto(&values[0], sizeof values[0], again);
    EXPECT_NE(running, again);
}
