/*
 * Exercises the hash-keyed sets and the store that loads, commits, retains and unloads GI data.
 * The set tests work on hand-built keys, while the fixture's tests first write files under Dir()
 * and then load them by the same key. A load makes a record and notes its key as loaded since the
 * last commit; CommitLoaded moves such keys into the loaded sets, and the retain calls then cut
 * the store down to a wanted set. Comparing the kit's remaining blocks shows that unloading and
 * failed loads give their memory back.
 */
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GuidSet.h"
#include "Tests/Runtime/GI/GITestSupport.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <algorithm>

namespace
{
using KeySet = GuidSet<Hash128>;

// Repeated keys are handed to Insert as they come, so a test can see how the set itself deals with
// them.
KeySet SetOf(std::initializer_list<Hash128> keys)
{
    KeySet set;
    for (const Hash128& key : keys)
        set.Insert(key);
    return set;
}

// Keys that order differently by their first and their second word.
Hash128 Key(uint64_t first, uint64_t second)
{
    Hash128 key;
    key.hashData.u64[0] = first;
    key.hashData.u64[1] = second;
    return key;
}
} // namespace

TEST(GuidSet, OrderHashAndDiff)
{
    // By first word the order is a, b, c; by second word it would be b, c, a.
    const Hash128 a = Key(1, 9), b = Key(2, 0), c = Key(2, 5);
    KeySet never;
    EXPECT_EQ(never.GetHash(), Hash128()) << "a set that never changed hashes to zero";

    KeySet first = SetOf({a, b, c}), second = SetOf({c, a, b, a});
    // Neither insertion order nor the second a may count, so both sets must hash alike.
    EXPECT_EQ(first.GetHash(), second.GetHash());
    EXPECT_NE(first.GetHash(), Hash128());
    EXPECT_EQ(second.size(), 3u) << "the repeated key went with the sort";
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()));
    dynamic_array<Hash128> added, removed;
    EXPECT_EQ(KeySet::Diff(first, second, added, removed), 0u);
    EXPECT_TRUE(added.empty() && removed.empty());

    // Only c is wanted but not held, and only a is held but not wanted, so Diff returns 1 + 1 = 2.
    KeySet current = SetOf({b, a}), wanted = SetOf({c, b});
    EXPECT_EQ(KeySet::Diff(current, wanted, added, removed), 2u);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(added[0], c);
    EXPECT_EQ(removed[0], a);

    // The last entry takes a removed one's place; absent keys change nothing.
    KeySet shrinking = SetOf({a, b, c});
    const Hash128 before = shrinking.GetHash();
    shrinking.Remove(Key(7, 7));
    EXPECT_EQ(shrinking.GetHash(), before);
    shrinking.Remove(a);
    EXPECT_FALSE(shrinking.Contains(a));
    // With c moved into the slot of a, the entries are no longer in order; the hash must still
    // equal that of a set built afresh.
    EXPECT_EQ(shrinking.GetHash(), SetOf({c, b}).GetHash());
    shrinking.Clear();
    EXPECT_EQ(shrinking.size(), 0u);
    EXPECT_EQ(shrinking.GetHash(), Hash128());
}

TEST(GuidSet, PayloadEntriesGoToRemovedWhole)
{
    GuidSet<GuidSetValueEntry> current;
    current.Insert(GuidSetValueEntry{Key(3, 0), 30});
    current.Insert(GuidSetValueEntry{Key(1, 0), 10});
    KeySet wanted = SetOf({Key(1, 0)});
    dynamic_array<Hash128> added;
    dynamic_array<GuidSetValueEntry> removed;
    // Matching goes by key alone, since wanted has no values. Key 3 is dropped and arrives in
    // removed with its 30, so the caller still has the payload after the diff.
    EXPECT_EQ(GuidSet<GuidSetValueEntry>::Diff(current, wanted, added, removed), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].value, 30);
}

namespace
{
class GIDataStoreTest : public GIFilesTest
{
protected:
    // Unloads before the base fixture tears down. m_Keys also holds systems that a test has
    // dropped already or that failed to load, so UnloadSystem is called for keys the store no
    // longer knows.
    void TearDown() override
    {
        for (const Hash128& key : m_Keys)
            m_Store.UnloadSystem(key);
        GIFilesTest::TearDown();
    }
    Hash128 WriteSystem(uint8_t first, int width = 4, int height = 4)
    {
        const Hash128 key = GIKey(first);
        // This is an EXPECT because a gtest ASSERT returns void and cannot stand in a function
        // that returns a key.
        EXPECT_TRUE(GIFileWriter::WriteSystemFiles(Dir(), key, width, height));
        m_Keys.push_back(key);
        return key;
    }

    GIDataStore m_Store;
    // Holds system keys only; a test that loads probe sets has to unload them itself.
    std::vector<Hash128> m_Keys;
};
} // namespace

TEST_F(GIDataStoreTest, SystemsLoadWholeOrNotAtAll)
{
    const Hash128 key = WriteSystem(0x40);
    ASSERT_TRUE(m_Store.LoadInputWorkspace(Dir(), key));
    ASSERT_TRUE(m_Store.LoadVisibility(Dir(), key));
    ASSERT_TRUE(m_Store.LoadAlbedoWorkspace(Dir(), key));
    // The core comes last here, and after it the record also has its normal texture and chart map,
    // which have no load call of their own.
    ASSERT_TRUE(m_Store.LoadSystemCore(Dir(), key));
    GISystemRecord* record = m_Store.FindSystem(key);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->inputWorkspace, nullptr);
    EXPECT_NE(record->visibility, nullptr);
    EXPECT_NE(record->albedoWorkspace, nullptr);
    EXPECT_NE(record->systemCore, nullptr);
    EXPECT_NE(record->normalTexture, nullptr);
    EXPECT_NE(record->chartMap, nullptr);
    EXPECT_TRUE(m_Store.GetSystemsLoadedSinceCommit().Contains(key));
    EXPECT_FALSE(m_Store.GetLoadedSystems().Contains(key));
    m_Store.CommitLoaded();
    EXPECT_TRUE(m_Store.GetLoadedSystems().Contains(key));
    EXPECT_TRUE(m_Store.GetSystemsLoadedSinceCommit().empty());

    // Without its chart map a system goes entirely, the pieces loaded before too.
    const Hash128 broken = WriteSystem(0x41);
    // The folder is named after the key's first byte, 0x41.
    std::filesystem::remove(Dir() + "/41/" + Hash128ToString(broken) + ".ecm");
    // Taken while the first system is still loaded, so its blocks are part of the baseline and
    // only the broken system's can make a difference.
    const int64_t before = KitBlocksLeft();
    ASSERT_TRUE(m_Store.LoadInputWorkspace(Dir(), broken));
    ASSERT_TRUE(m_Store.LoadVisibility(Dir(), broken));
    ASSERT_TRUE(m_Store.LoadAlbedoWorkspace(Dir(), broken));
    {
        MessageLog log;
        EXPECT_FALSE(m_Store.LoadSystemCore(Dir(), broken));
        EXPECT_TRUE(log.Contains("Failed opening GI file"));
    }
    EXPECT_EQ(m_Store.FindSystem(broken), nullptr);
    EXPECT_EQ(KitBlocksLeft(), before);
    EXPECT_FALSE(m_Store.GetSystemsLoadedSinceCommit().Contains(broken));
    EXPECT_EQ(m_Store.GetSystemRecordCount(), 1u);

    // A missing core stores nothing.
    MessageLog log;
    EXPECT_FALSE(m_Store.LoadSystemCore(Dir(), GIKey(0x99)));
    EXPECT_EQ(m_Store.FindSystem(GIKey(0x99)), nullptr);
}

TEST_F(GIDataStoreTest, RetainKeepsOnlyTheWantedSystems)
{
    const Hash128 a = WriteSystem(0x01), b = WriteSystem(0x02);
    ASSERT_TRUE(m_Store.LoadSystemCore(Dir(), a));
    ASSERT_TRUE(m_Store.LoadSystemCore(Dir(), b));
    m_Store.CommitLoaded();

    // The same two keys in the other order must not unload anything.
    KeySet same = SetOf({b, a});
    m_Store.RetainSystems(same);
    EXPECT_NE(m_Store.FindSystem(a), nullptr);
    EXPECT_NE(m_Store.FindSystem(b), nullptr);

    KeySet onlyB = SetOf({b});
    m_Store.RetainSystems(onlyB);
    EXPECT_EQ(m_Store.FindSystem(a), nullptr);
    EXPECT_NE(m_Store.FindSystem(b), nullptr);

    // An empty wanted set means that nothing is kept, not that there is nothing to do.
    KeySet none;
    m_Store.RetainSystems(none);
    EXPECT_EQ(m_Store.GetSystemRecordCount(), 0u);
    EXPECT_TRUE(m_Store.GetLoadedSystems().empty());
    EXPECT_EQ(KitBlocksLeft(), 0);
}

TEST_F(GIDataStoreTest, AlbedoAndEmissionBuffersAreMadeOnceFromTheOutputSize)
{
    const Hash128 key = WriteSystem(0x50, 64, 32);
    ASSERT_TRUE(m_Store.LoadSystemCore(Dir(), key));
    GISystemRecord& record = *m_Store.FindSystem(key);
    int width = 0, height = 0;
    ASSERT_TRUE(GIDataStore::GetOutputSize(record, width, height));
    EXPECT_EQ(width * height, 2048);
    uint8_t* albedo = m_Store.GetAlbedoBuffer(record);
    ASSERT_NE(albedo, nullptr);
    // 64 x 32 is 2048 texels, at 4 bytes each 8192 bytes.
    EXPECT_EQ(GIKit::AllocationSize(albedo), 8192u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(albedo) % 16, 0u);
    EXPECT_TRUE(std::all_of(albedo, albedo + 8192, [](uint8_t v) { return v == 0; }));
    // Read from the field, because GetEmissionBuffer could make the buffer itself and hide that
    // the albedo call had already done so.
    uint8_t* emission = record.emissionBuffer;
    ASSERT_NE(emission, nullptr) << "both are made together";
    EXPECT_EQ(m_Store.GetEmissionBuffer(record), emission);
    EXPECT_EQ(m_Store.GetAlbedoBuffer(record), albedo);

    // A record with nothing loaded has no output size, so no buffer can be sized and the getter
    // returns null.
    GISystemRecord empty;
    EXPECT_EQ(m_Store.GetAlbedoBuffer(empty), nullptr);
    EXPECT_FALSE(GIDataStore::GetOutputSize(empty, width, height));
}

TEST_F(GIDataStoreTest, ProbeSetsLoadCommitAndRetain)
{
    const Hash128 a = GIKey(0x61), b = GIKey(0x62);
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(Dir(), a));
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(Dir(), b));
    ASSERT_TRUE(m_Store.LoadProbeSet(Dir(), a));
    ASSERT_TRUE(m_Store.LoadProbeSet(Dir(), b));
    EXPECT_NE(m_Store.FindProbeSet(a), nullptr);
    // One commit covers systems and probe sets alike.
    m_Store.CommitLoaded();
    EXPECT_EQ(m_Store.GetLoadedProbeSets().size(), 2u);
    KeySet onlyA = SetOf({a});
    m_Store.RetainProbeSets(onlyA);
    EXPECT_EQ(m_Store.FindProbeSet(b), nullptr);
    // TearDown does not know probe sets, so the last one goes here, before the block count is
    // checked.
    m_Store.UnloadProbeSet(a);
    EXPECT_EQ(m_Store.GetProbeSetCount(), 0u);
    EXPECT_EQ(KitBlocksLeft(), 0);
}
