/*
 * Checks a scene mapping, whose arrays of renderers, systems, atlases and terrain chunks refer to
 * each other by position. MakeMapping builds small mappings with predictable hashes, and the tests
 * query them, join them and take them apart again. Appending a mapping records a scene range and
 * must shift the positions inside the new part; removing a range must shift the remainder back.
 * ExpectSameRecords compares such a result with a mapping that never held the removed part. The
 * last tests cover the arithmetic of terrain chunks and of static batched renderers.
 */
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes a distinct hash from a small number, so an expected value can be written as that number.
// The fixed second word keeps even HashOf(0) from being all zero bits.
Hash128 HashOf(int n)
{
    Hash128 hash;
    hash.hashData.u64[0] = std::uint64_t(n);
    hash.hashData.u64[1] = 0xAB;
    return hash;
}

// A mapping of systems, each with the renderers listed for it, systems
// [first, first + perAtlas) sharing one atlas; hashes from base up.
EnlightenSceneMapping MakeMapping(const std::vector<std::vector<int>>& renderersBySystem, int base, int perAtlas = 1)
{
    EnlightenSceneMapping mapping;
    for (size_t s = 0; s < renderersBySystem.size(); ++s)
    {
        EnlightenSystemInformation system;
        // Read before this system's renderers are pushed, so it is the position of the first of
        // them. The renderers of one system lie side by side, and index and size together describe
        // them.
        system.rendererIndex = mapping.m_Renderers.size();
        system.rendererSize = std::uint32_t(renderersBySystem[s].size());
        // Integer division groups the systems: with perAtlas = 2, systems 0 and 1 get atlas 0 and
        // system 2 gets atlas 1.
        system.atlasIndex = int(s) / perAtlas;
        system.inputSystemHash = HashOf(base + int(s));
        // Input, radiosity and atlas hashes start at base, 1000 + base and 2000 + base, so with
        // the small numbers used here a hash of one kind cannot pass for another.
        system.radiositySystemHash = HashOf(1000 + base + int(s));
        mapping.m_Systems.push_back(system);
        for (int id : renderersBySystem[s])
        {
            EnlightenRendererInformation renderer;
            renderer.renderer.SetInstanceID(id);
            renderer.systemId = int(s);
            renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, float(s), 0.0f);
            mapping.m_Renderers.push_back(renderer);
        }
        // The atlas is pushed when the first system of its group comes by, which puts it at
        // position s / perAtlas, the same number stored in atlasIndex.
        if (s % size_t(perAtlas) == 0)
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 256;
            atlas.firstSystemId = int(s);
            atlas.atlasHash = HashOf(2000 + base + int(s));
            mapping.m_SystemAtlases.push_back(atlas);
        }
    }
    // The lookup stores positions in m_Renderers, so it is built once all records are in.
    mapping.RebuildRendererIndex();
    return mapping;
}

// Compares mainly the fields that hold positions in other arrays, since those are what appending
// and removing rewrite. Sizes are asserted first so the loops stay inside both arrays. A failed
// ASSERT leaves only this helper; the calling test goes on.
void ExpectSameRecords(const EnlightenSceneMapping& a, const EnlightenSceneMapping& b)
{
    ASSERT_EQ(a.m_Renderers.size(), b.m_Renderers.size());
    for (std::uint32_t i = 0; i < a.m_Renderers.size(); ++i)
    {
        EXPECT_EQ(a.m_Renderers[i].renderer.GetInstanceID(), b.m_Renderers[i].renderer.GetInstanceID()) << i;
        EXPECT_EQ(a.m_Renderers[i].systemId, b.m_Renderers[i].systemId) << i;
    }
    ASSERT_EQ(a.m_Systems.size(), b.m_Systems.size());
    for (std::uint32_t i = 0; i < a.m_Systems.size(); ++i)
    {
        EXPECT_EQ(a.m_Systems[i].rendererIndex, b.m_Systems[i].rendererIndex) << i;
        EXPECT_EQ(a.m_Systems[i].rendererSize, b.m_Systems[i].rendererSize) << i;
        EXPECT_EQ(a.m_Systems[i].atlasIndex, b.m_Systems[i].atlasIndex) << i;
        EXPECT_EQ(a.m_Systems[i].inputSystemHash, b.m_Systems[i].inputSystemHash) << i;
    }
    ASSERT_EQ(a.m_SystemAtlases.size(), b.m_SystemAtlases.size());
    for (std::uint32_t i = 0; i < a.m_SystemAtlases.size(); ++i)
        EXPECT_EQ(a.m_SystemAtlases[i].firstSystemId, b.m_SystemAtlases[i].firstSystemId) << i;
    ASSERT_EQ(a.m_TerrainChunks.size(), b.m_TerrainChunks.size());
    for (std::uint32_t i = 0; i < a.m_TerrainChunks.size(); ++i)
        EXPECT_EQ(a.m_TerrainChunks[i].firstSystemId, b.m_TerrainChunks[i].firstSystemId) << i;
    ASSERT_EQ(a.rendererLookup.size(), b.rendererLookup.size());
    for (std::uint32_t i = 0; i < a.rendererLookup.size(); ++i)
        EXPECT_EQ(a.rendererLookup[i].index, b.rendererLookup[i].index) << i;
}

// The least a concrete renderer needs. Only the static batch mesh ID matters: 0 counts as
// unbatched, any other value the test sets as batched.
class StaticBatchedRenderer : public BaseRenderer
{
public:
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    int GetStaticBatchMeshID() const override { return m_Batch; }
    void UpdateTransformInfo() override {}
    int m_Batch = 0;
};

constexpr int kSceneA = 101;
constexpr int kSceneB = 202;
} // namespace

TEST(EnlightenSceneMapping, QueriesByRendererSystemAndAtlas)
{
    // Systems 0 and 1 share the first atlas. System 2 has no renderers but still gets a record and
    // an atlas of its own.
    EnlightenSceneMapping mapping = MakeMapping({{10, 11}, {12}, {}}, 0, 2);
    EXPECT_EQ(mapping.GetRendererSystemHash(99), Hash128()) << "not in the mapping";
    EXPECT_EQ(mapping.GetRendererSystemHash(12), HashOf(1));
    ASSERT_NE(mapping.FindRenderer(11), nullptr);
    EXPECT_EQ(mapping.FindRenderer(11)->systemId, 0);
    // System 0 owns records 0 and 1, so system 1 begins at record 2.
    EXPECT_EQ(mapping.GetSystemRenderers(1), &mapping.m_Renderers[2]);
    EXPECT_EQ(mapping.GetSystemRendererCount(0), 2);
    // The indexes just before and just after the three systems give null and a count of 0.
    for (int outside : {-1, 3})
    {
        EXPECT_EQ(mapping.GetSystemRenderers(outside), nullptr);
        EXPECT_EQ(mapping.GetSystemRendererCount(outside), 0);
    }
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(2)), 2);
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(7)), -1);
    EXPECT_EQ(mapping.FindSystem(HashOf(7)), nullptr);
    EXPECT_EQ(mapping.GetSystemAtlas(nullptr), nullptr);
    EXPECT_EQ(mapping.FindSystemAtlas(HashOf(1)), &mapping.m_SystemAtlases[0]);
    EXPECT_EQ(mapping.FindSystemAtlas(HashOf(2)), &mapping.m_SystemAtlases[1]);
    dynamic_array<Hash128> hashes;
    // The array starts with one entry and ends with three, not four: collecting replaces what was
    // there. The last entry is system 2's radiosity hash, 1000 + 0 + 2.
    hashes.push_back(HashOf(5));
    mapping.CollectRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[2], HashOf(1002));
}

TEST(EnlightenSceneMapping, RepeatedRenderersKeepTheirOrder)
{
    // Renderer 30 is listed under both systems, giving records 0 and 2, with renderer 5 at record
    // 1 between them.
    EnlightenSceneMapping mapping = MakeMapping({{30, 5}, {30}}, 0);
    ASSERT_EQ(mapping.rendererLookup.size(), 3u);
    // The lookup is ordered by instance ID, so 5 comes first. The two entries for 30 keep their
    // record order, 0 before 2, and FindRenderer returns the earlier one.
    EXPECT_EQ(mapping.rendererLookup[0].rendererInstanceID, 5);
    EXPECT_EQ(mapping.rendererLookup[1].index, 0);
    EXPECT_EQ(mapping.rendererLookup[2].index, 2);
    EXPECT_EQ(mapping.FindRenderer(30), &mapping.m_Renderers[0]);
}

TEST(EnlightenSceneMapping, AppendingShiftsEveryIndexOfTheNewPart)
{
    // This part has 3 renderers, 2 systems and 1 atlas. Those three counts are the shifts the
    // second part must receive.
    const EnlightenSceneMapping a = MakeMapping({{10, 11}, {12}}, 0, 2);
    EnlightenSceneMapping b = MakeMapping({{20}, {21}, {22, 23}}, 50);
    // The chunks begin at the second mapping's own system 1 and are 2 by 1, covering its systems 1
    // and 2.
    b.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 2, 1});

    EnlightenSceneMapping mapping;
    mapping.AppendMapping(kSceneA, a);
    ASSERT_EQ(mapping.systemSceneRanges.size(), 1u);
    EXPECT_EQ(mapping.systemSceneRanges[0].sceneHandle, kSceneA);
    EXPECT_EQ(mapping.systemSceneRanges[0].first, 0);
    EXPECT_EQ(mapping.systemSceneRanges[0].count, 2);
    // Appending to an empty mapping shifts by zero, so the records come out unchanged.
    ExpectSameRecords(mapping, a);

    mapping.AppendMapping(kSceneB, b);
    ASSERT_EQ(mapping.systemSceneRanges.size(), 2u);
    EXPECT_EQ(mapping.systemSceneRanges[1].first, 2);
    EXPECT_EQ(mapping.systemSceneRanges[1].count, 3);
    EXPECT_EQ(mapping.FindSceneRange(kSceneB), 1);
    EXPECT_EQ(mapping.FindSceneRange(7), -1);
    ASSERT_EQ(mapping.m_Renderers.size(), 7u);
    // Record 3 is the first of the second part: its system 0 became 0 + 2. Its last system, now 4,
    // starts at renderer 2 + 3 = 5 and uses atlas 2 + 1 = 3. Its terrain moved from system 1 to 3.
    EXPECT_EQ(mapping.m_Renderers[3].systemId, 2);
    EXPECT_EQ(mapping.m_Renderers[6].systemId, 4);
    EXPECT_EQ(mapping.m_Systems[4].rendererIndex, 5u);
    EXPECT_EQ(mapping.m_Systems[4].atlasIndex, 3);
    EXPECT_EQ(mapping.m_SystemAtlases[1].firstSystemId, 2);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 3);
    // Hashes are not shifted: renderer 23 sits in the second part's system 2 and still gives 50 +
    // 2.
    EXPECT_EQ(mapping.GetRendererSystemHash(23), HashOf(52));

    // A mapping appended to itself doubles.
    mapping.AppendMapping(kSceneA, mapping);
    EXPECT_EQ(mapping.m_Systems.size(), 10u);
    EXPECT_EQ(mapping.m_Renderers[13].systemId, 9);
}

TEST(EnlightenSceneMapping, RemovingARangeTakesItsRecordsAndShiftsTheRest)
{
    const EnlightenSceneMapping a = MakeMapping({{10, 11}, {12}}, 0, 2);
    EnlightenSceneMapping b = MakeMapping({{20}, {21}, {22, 23}}, 50);
    b.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 2, 1});
    // The second mapping appended to nothing is the result expected once the first range has been
    // removed from in front of it.
    EnlightenSceneMapping alone;
    alone.AppendMapping(kSceneB, b);

    {
        EnlightenSceneMapping mapping;
        mapping.AppendMapping(kSceneA, a);
        mapping.AppendMapping(kSceneB, b);
        // The last range goes, so no atlas behind it has to move; -1 with a delta of 0 says so.
        const EnlightenSceneMapping::AtlasShift shift = mapping.RemoveSceneRange(1);
        EXPECT_EQ(shift.firstAtlas, -1);
        EXPECT_EQ(shift.delta, 0);
        ExpectSameRecords(mapping, a);
        ASSERT_EQ(mapping.systemSceneRanges.size(), 1u);
        EXPECT_EQ(mapping.GetRendererSystemHash(21), Hash128());
    }
    {
        EnlightenSceneMapping mapping;
        mapping.AppendMapping(kSceneA, a);
        mapping.AppendMapping(kSceneB, b);
        const EnlightenSceneMapping::AtlasShift shift = mapping.RemoveSceneRange(0);
        // The first range had one atlas: what followed it at 1 moves by -1.
        EXPECT_EQ(shift.firstAtlas, 1);
        EXPECT_EQ(shift.delta, -1);
        // Every position in the remaining part has to come back down, by 3 renderers, 2 systems
        // and 1 atlas, to match a mapping that never had the first scene.
        ExpectSameRecords(mapping, alone);
        ASSERT_EQ(mapping.systemSceneRanges.size(), 1u);
        EXPECT_EQ(mapping.systemSceneRanges[0].sceneHandle, kSceneB);
        EXPECT_EQ(mapping.systemSceneRanges[0].first, 0);
        EXPECT_EQ(mapping.GetRendererSystemHash(22), HashOf(52));
        // Taking the only range left empties the mapping, and again no atlas remains to shift.
        EXPECT_EQ(mapping.RemoveSceneRange(0).firstAtlas, -1);
        EXPECT_TRUE(mapping.m_Systems.empty());
        EXPECT_TRUE(mapping.m_TerrainChunks.empty()) << "a terrain inside the range goes with it";
        EXPECT_TRUE(mapping.rendererLookup.empty());
    }
}

TEST(EnlightenSceneMapping, RangesThatDoNotFitAreRefused)
{
    EnlightenSceneMapping mapping;
    mapping.AppendMapping(kSceneA, MakeMapping({{1}, {2}}, 0));
    // Adding a range does not check it against the mapping. This one claims systems 1 to 5 where
    // only 0 and 1 exist; the next is empty and starts at the end.
    EnlightenSceneMapping::AddSceneRange(kSceneB, 1, 5, mapping.systemSceneRanges);
    EnlightenSceneMapping::AddSceneRange(kSceneB, 2, 0, mapping.systemSceneRanges);
    MessageLog log;
    // The range that does not fit is refused with a message, and the refusal changes nothing: both
    // systems and all three ranges remain.
    EXPECT_EQ(mapping.RemoveSceneRange(1).firstAtlas, -1);
    EXPECT_TRUE(log.Contains("does not match the scene mapping"));
    EXPECT_EQ(mapping.m_Systems.size(), 2u);
    EXPECT_EQ(mapping.systemSceneRanges.size(), 3u);
    // An index past the last range also returns -1 for the atlas.
    EXPECT_EQ(mapping.RemoveSceneRange(9).firstAtlas, -1);
    // A range without systems goes alone.
    EXPECT_EQ(mapping.RemoveSceneRange(2).firstAtlas, -1);
    EXPECT_EQ(mapping.systemSceneRanges.size(), 2u);
    EXPECT_EQ(mapping.m_Systems.size(), 2u);

    // All ranges are replaced by a single one covering the mapping's two systems. An empty mapping
    // gets no range at all.
    mapping.ResetSceneRanges(kSceneB);
    ASSERT_EQ(mapping.systemSceneRanges.size(), 1u);
    EXPECT_EQ(mapping.systemSceneRanges[0].count, 2);
    EnlightenSceneMapping empty;
    empty.ResetSceneRanges(kSceneB);
    EXPECT_TRUE(empty.systemSceneRanges.empty());
}

TEST(EnlightenSceneMapping, TerrainChunksAndTheirScaleOffsets)
{
    // A 4 x 2 terrain: eight chunk systems, the terrain renderer first in
    // the first, then a mesh renderer's system.
    std::vector<std::vector<int>> systems(8, std::vector<int>{});
    // Renderer 40 is the terrain, listed in chunks 0 and 5. Renderer 41 is in system 8, the first
    // system behind the chunks.
    systems[0] = {40};
    systems[5] = {40};
    systems.push_back({41});
    EnlightenSceneMapping mapping = MakeMapping(systems, 0);
    // First system 0, 4 chunks across and 2 down, so the terrain owns systems 0 to 7.
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 4, 2});

    Vector4f st(0, 0, 0, 0);
    // System 5 is column 5 % 4 = 1 and row 5 / 4 = 1. The scale is 1/4 by 1/2, and one step of
    // each gives the offset 0.25, 0.5.
    ASSERT_TRUE(mapping.GetTerrainChunkUVST(40, HashOf(5), st));
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.5f);
    EXPECT_FLOAT_EQ(st.z, 0.25f);
    EXPECT_FLOAT_EQ(st.w, 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(40, HashOf(8), st)) << "not one of the terrain's chunks";
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(41, HashOf(5), st));

    int first = -1, x = 0, y = 0;
    ASSERT_TRUE(mapping.GetTerrainChunks(40, first, x, y));
    EXPECT_EQ(first, 0);
    // Folds both counts into one number, 4 * 10 + 2, so swapped counts would fail as 24.
    EXPECT_EQ(x * 10 + y, 42);
    EXPECT_FALSE(mapping.GetTerrainChunks(41, first, x, y));
    // The counts are found only by the hash of the terrain's first system; chunk 5 belongs to the
    // same terrain but gives false.
    ASSERT_TRUE(mapping.GetTerrainChunkCounts(HashOf(0), x, y));
    EXPECT_EQ(x * 10 + y, 42);
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(5), x, y));
}

TEST(EnlightenSceneMapping, StaticBatchedRenderersUndoTheirOwnScaleOffset)
{
    EnlightenRendererInformation entry;
    entry.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 0.75f);
    StaticBatchedRenderer renderer;
    // Scale 2, 0.5 and offset 1, 0.25: the renderer's own transform, which must matter only once
    // it is batched.
    renderer.m_LightmapTilingOffset = Vector4f(2.0f, 0.5f, 1.0f, 0.25f);

    // With batch ID 0, or with no renderer at all, the entry's scale and offset come back
    // unchanged.
    const Vector4f unbatched = EnlightenSceneMapping::ComputeDynamicLightmapST(&renderer, entry);
    EXPECT_EQ(unbatched.x, 0.5f);
    EXPECT_EQ(unbatched.w, 0.75f);
    EXPECT_EQ(EnlightenSceneMapping::ComputeDynamicLightmapST(nullptr, entry).y, 0.25f);

    renderer.m_Batch = 7;
    const Vector4f batched = EnlightenSceneMapping::ComputeDynamicLightmapST(&renderer, entry);
    // The renderer's transform is inverted before the entry's is applied. The scales become 0.5 /
    // 2 = 0.25 and 0.25 / 0.5 = 0.5. The new scale times the renderer's offset is then taken from
    // the entry's offset: 0.125 - 0.25 * 1 = -0.125 and 0.75 - 0.5 * 0.25 = 0.625.
    EXPECT_FLOAT_EQ(batched.x, 0.25f);
    EXPECT_FLOAT_EQ(batched.y, 0.5f);
    EXPECT_FLOAT_EQ(batched.z, 0.125f - 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(batched.w, 0.75f - 0.5f * 0.25f);
}
