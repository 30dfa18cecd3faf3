/*
 * Feeds hand-built cull results through the render loop and checks which objects draw, in what
 * order and with how many passes set; then tests the ordering of pass entries on plain records.
 * Tests of the first fixture add renderers to a cull output and dispatch it. They then read the
 * journal the renderers write, or the entry list that OpaqueEntries rebuilds from the objects the
 * dispatch left in the loop. The second fixture calls the comparison functions and the sort
 * directly, so its tests need neither a dispatch nor a renderer.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/ForwardRenderLoop.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace pathtest;

namespace
{
class ForwardRenderLoopTest : public RenderPathTest
{
protected:
    void TearDown() override
    {
        // Drops the settings one test installs before the base teardown runs, so the next test
        // starts without them.
        SetGameManager(kQualitySettings, nullptr);
        RenderPathTest::TearDown();
    }
    // The forward loop once more over the last dispatch's opaque list: its
    // pass entries in draw order.
    std::vector<ForwardPassEntry> OpaqueEntries()
    {
        // Works on m_OpaqueObjects as the last Dispatch filled it, so a Dispatch has to come
        // first.
        ForwardRender(Loop(), Loop().m_OpaqueObjects, true, false, nullptr, false);
        const dynamic_array<ForwardPassEntry>& entries = Loop().GetForwardScratch().entries;
        // A copy, because the scratch list belongs to the loop and a later run of it would change
        // what a reference sees.
        return std::vector<ForwardPassEntry>(entries.begin(), entries.end());
    }
};

TEST_F(ForwardRenderLoopTest, ObjectWithoutMainOrFallbackSubShaderDrawsNothing)
{
    Material* casterOnly = NewMaterial(ShaderWithPasses("Test/CasterOnly", {"ShadowCaster", "Meta"}));
    Material* lit = NewForwardMaterial("Test/Lit");
    CameraCullOutput cull;
    AddVisible(cull, NewRenderer("caster", {casterOnly}), Vector3f(0, 0, 3));
    AddVisible(cull, NewRenderer("lit", {lit}), Vector3f(0, 0, 4));
    Dispatch(cull);
    // Compared before OpaqueEntries is called, since that runs the forward loop a second time.
    EXPECT_EQ(journal, std::vector<std::string>{"lit"});

    const std::vector<ForwardPassEntry> entries = OpaqueEntries();
    // The caster still holds slot 0 of the opaque list but contributes no entry: two records, one
    // entry. objectIndex therefore points into the object list and need not equal the entry's own
    // position.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Loop().m_OpaqueObjects[uint32_t(entries[0].objectIndex)].material, lit);
    EXPECT_EQ(Loop().m_OpaqueObjects[0].subShaderIndex, kSubShaderNotChosen) << "nothing chosen for it";
    EXPECT_EQ(Loop().m_OpaqueObjects[1].subShaderIndex, 0);
}

TEST_F(ForwardRenderLoopTest, PassesFollowTheSubShaderKindLightmapAndQuality)
{
    // One ForwardBase pass that asks for an option, so whether it joins depends on the quality
    // settings alone.
    const std::string veg = "Shader \"Test/Vegetation\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" "
                            "\"RequireOptions\" = \"SoftVegetation\" } Program \"vp\" { SubProgram { \"!!GLES3\" } } "
                            "Program \"fp\" { SubProgram { \"!!GLES3\" } } } } }";
    // The expected numbers are pass types: 0 for a pass given as nullptr, 1 for Vertex, 2 for
    // VertexLM and 4 for ForwardBase. An empty list means the object gets no entry at all.
    struct Case
    {
        std::string shader;
        bool lightmapped;
        std::vector<int> passTypes;
    } cases[] = {
        // No pixel lights: the add pass never joins.
        {ShaderWithPasses("Test/BaseAdd", {"ForwardBase", "ForwardAdd"}), false, {4}},
        {ShaderWithPasses("Test/AlwaysBase", {nullptr, "ForwardBase"}), false, {0, 4}},
        {ShaderWithPasses("Test/Other", {"Meta", "ShadowCaster", "ForwardBase"}), false, {4}},
        // Vertex-lit fallback subshaders by lightmap.
        {ShaderWithPasses("Test/Vertex", {"Vertex", "VertexLM"}), false, {1}},
        {ShaderWithPasses("Test/VertexLM", {"Vertex", "VertexLM"}), true, {2}},
        // No quality level allows soft vegetation.
        {veg, false, {}},
    };
    for (const Case& c : cases)
    {
        JournalRenderer& renderer = NewRenderer("r", {NewMaterial(c.shader)});
        // Index 0 is a real lightmap; 0xFFFF marks an object without one. This alone separates the
        // two cases that share the Vertex and VertexLM passes.
        renderer.m_LightmapIndex = c.lightmapped ? 0 : 0xFFFF;
        CameraCullOutput cull;
        AddVisible(cull, renderer, Vector3f(0, 0, 4));
        Dispatch(cull);
        const std::vector<ForwardPassEntry> entries = OpaqueEntries();
        std::vector<int> types;
        for (const ForwardPassEntry& entry : entries)
            types.push_back(entry.GetPassType());
        EXPECT_EQ(types, c.passTypes) << c.shader;
        // The first-pass flag sits on entry 0 only, while the multi-pass flag sits on every entry
        // of an object with more than one. For types {0, 4}, entry 0 carries both flags and entry
        // 1 only the second.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ((entries[i].passFlags & kPassFlagFirstPass) != 0, i == 0) << c.shader;
            EXPECT_EQ((entries[i].passFlags & kPassFlagMultiPass) != 0, entries.size() > 1) << c.shader;
        }
    }

    // The same shader text that gave no entries in the loop gives one as soon as the current level
    // allows soft vegetation.
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    quality->GetCurrentLevel().softVegetation = true;
    CameraCullOutput cull;
    AddVisible(cull, NewRenderer("veg", {NewMaterial(veg)}), Vector3f(0, 0, 4));
    Dispatch(cull);
    EXPECT_EQ(OpaqueEntries().size(), 1u);
}

TEST_F(ForwardRenderLoopTest, IdenticalObjectsInARowShareABatchUntilTheLODFadeSixteenthDiffers)
{
    Material* material = NewForwardMaterial("Test/Lit");
    struct Case
    {
        // Fades compare by whole sixteenths: 0.50 * 16 = 8 and 0.55 * 16 = 8.8 both count as 8 and
        // batch, but 0.57 * 16 = 9.12 counts as 9 and splits. The sign matters too, so -0.5 and
        // 0.5 stay apart.
        float fadeA, fadeB;
        bool batched;
    } cases[] = {
        {0.0f, 0.0f, true},
        {0.50f, 0.55f, true},
        {0.50f, 0.57f, false},
        {-0.5f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        // The journal and the device's pass counter run on across cases, so both are reset before
        // each dispatch.
        journal.clear();
        JournalRenderer& a = NewRenderer("a", {material});
        JournalRenderer& b = NewRenderer("b", {material});
        CameraCullOutput cull;
        AddVisible(cull, a, Vector3f(0, 0, 4), c.fadeA);
        AddVisible(cull, b, Vector3f(0, 0, 5), c.fadeB);
        device.passesApplied = 0;
        Dispatch(cull);
        if (c.batched)
        {
            // The renderer that leads the batch records its size, here 2, and the star in the
            // journal marks an object drawn as part of a batch.
            EXPECT_EQ(a.batches, std::vector<int>{2}) << c.fadeA << " " << c.fadeB;
            EXPECT_EQ(journal, (std::vector<std::string>{"a*", "b*"}));
            EXPECT_EQ(device.passesApplied, 1) << "the pass is set once for both";
        }
        else
        {
            EXPECT_TRUE(a.batches.empty()) << c.fadeA << " " << c.fadeB;
            EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
            EXPECT_EQ(device.passesApplied, 2);
        }
    }
}

TEST_F(ForwardRenderLoopTest, MultiPassObjectsDrawPassByPassWithoutBatching)
{
    // Apart from the second pass this is the setup that batches in the test above: same material,
    // equal fades, neighbours in depth.
    Material* material = NewMaterial(ShaderWithPasses("Test/TwoPasses", {nullptr, "ForwardBase"}));
    JournalRenderer& a = NewRenderer("a", {material});
    JournalRenderer& b = NewRenderer("b", {material});
    CameraCullOutput cull;
    AddVisible(cull, a, Vector3f(0, 0, 4));
    AddVisible(cull, b, Vector3f(0, 0, 5));
    Dispatch(cull);
    // First passes of all objects first, each drawn on its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_TRUE(a.batches.empty());
    EXPECT_TRUE(b.batches.empty());
}

TEST_F(ForwardRenderLoopTest, OpaqueObjectsGroupByMaterialBeforeDistance)
{
    Material* first = NewForwardMaterial("Test/First");
    Material* second = NewForwardMaterial("Test/Second");
    CameraCullOutput cull;
    // Depths 2, 3, 4 and 5 alternate the two materials, so sorting by distance alone would give a,
    // b, c, d with no equal neighbours. The stars below show that grouping is what lets each pair
    // batch.
    AddVisible(cull, NewRenderer("a", {first}), Vector3f(0, 0, 2));
    AddVisible(cull, NewRenderer("b", {second}), Vector3f(0, 0, 3));
    AddVisible(cull, NewRenderer("c", {first}), Vector3f(0, 0, 4));
    AddVisible(cull, NewRenderer("d", {second}), Vector3f(0, 0, 5));
    Dispatch(cull);
    // Shader identities decide which group goes first; within one, the
    // nearer first.
    const bool firstLeads = first->GetShader()->GetInstanceID() < second->GetShader()->GetInstanceID();
    EXPECT_EQ(journal, firstLeads ? (std::vector<std::string>{"a*", "c*", "b*", "d*"})
                                  : (std::vector<std::string>{"b*", "d*", "a*", "c*"}));
}

// --- The entry sort

class ForwardEntrySortTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Only the job test creates a queue; the other tests here have none to destroy.
        if (JobQueueExists())
            DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
    // Objects with few distinct values per key, so that most keys tie and
    // the later ones decide; one or two passes each.
    void MakeEntries(int objectCount, uint32_t seed)
    {
        // A fixed seed gives the same objects on each run, so a failing count can be repeated.
        std::mt19937 random(seed);
        const auto pick = [&](int values) { return int(random() % uint32_t(values)); };
        objects.clear();
        entries.clear();
        for (int i = 0; i < objectCount; ++i)
        {
            RenderObjectRecord ro{};
            ro.queueIndex = int16_t(2000 + pick(2) * 450);
            ro.layeringData = 0x80008000u + uint32_t(pick(2));
            ro.lightmapIndices = LightmapIndices{uint16_t(pick(3)), 0xFFFF};
            ro.staticBatchIndex = pick(3);
            ro.distance = -float(pick(40));
            ro.canvasSortIndex = uint16_t(pick(2));
            ro.sourceMaterialIndex = uint16_t(pick(2));
            objects.push_back(ro);
            const int passes = 1 + pick(2);
            for (int p = 0; p < passes; ++p)
                entries.push_back(ForwardPassEntry{nullptr, i, uint32_t(p) | (p == 0 ? kPassFlagFirstPass : 0u)});
        }
        // Shuffled so that the sort doesn't start from entries already grouped by object and pass.
        std::shuffle(entries.begin(), entries.end(), random);
    }
    // Object index and pass flags together identify an entry, so equal lists of pairs mean the
    // same order, even among entries whose keys tie.
    static std::vector<std::pair<int, uint32_t>> Order(const std::vector<ForwardPassEntry>& list)
    {
        std::vector<std::pair<int, uint32_t>> order;
        for (const ForwardPassEntry& entry : list)
            order.emplace_back(entry.objectIndex, entry.passFlags);
        return order;
    }

    std::vector<RenderObjectRecord> objects;
    std::vector<ForwardPassEntry> entries;
};

TEST_F(ForwardEntrySortTest, BudgetOfExtraJobsGrowsWithTheLogOfTheCount)
{
    // The cases fit the whole part of log2(count) minus 5, held between 0 and 4: 127 gives 6 - 5 =
    // 1, 1000 gives 9 - 5 = 4, and 1 << 20 would give 15 but stays at 4.
    const std::pair<int, int> cases[] = {{0, 0},   {31, 0},  {63, 0},   {64, 1},
                                         {127, 1}, {128, 2}, {1000, 4}, {1 << 20, 4}};
    for (const auto& [count, budget] : cases)
        EXPECT_EQ(ForwardEntrySort::ExtraJobBudget(count), budget) << count;
}

TEST_F(ForwardEntrySortTest, JobsSortToTheSameOrderAsOneThread)
{
    // Set before the queue is created, so that it starts under the same processor count on any
    // machine.
    SetProcessorCountOverride(5);
    CreateJobQueue();
    for (const bool opaque : {true, false})
        for (const bool buckets : {false, true})
            for (const int count : {10, 40, 700, 5000})
            {
                MakeEntries(count, uint32_t(count) + (opaque ? 1u : 0u));
                RenderObjectSortContext context;
                // Borrows the vector's storage, which MakeEntries refills each round, so the
                // context is built after it.
                context.objects = objects.data();
                context.distanceBuckets = buckets;
                std::vector<ForwardPassEntry> expected = entries;
                // std::sort keeps no order among equals, so matching it exactly also requires the
                // comparison to tell any two entries apart.
                std::sort(expected.begin(), expected.end(),
                          [&](const ForwardPassEntry& a, const ForwardPassEntry& b) {
                              return opaque ? ForwardOpaqueLess(a, b, context) : ForwardTransparentLess(a, b, context);
                          });

                ForwardEntrySort sort;
                // Sorts in place through a raw pointer: the entries must be neither read nor
                // resized until Wait returns.
                sort.Start(entries.data(), int(entries.size()), context, opaque);
                sort.Wait();
                EXPECT_EQ(Order(entries), Order(expected)) << count << " " << opaque << " " << buckets;
                EXPECT_LE(sort.GetExtraJobsStarted(), ForwardEntrySort::ExtraJobBudget(int(entries.size())));
                // 700 objects make at least 700 entries, well past the 64 where the budget leaves
                // zero. 40 objects make 40 to 80 and may fall on either side, so no minimum is
                // asked there.
                if (count >= 700)
                {
                    EXPECT_GE(sort.GetExtraJobsStarted(), 1) << count;
                }
            }
}

TEST_F(ForwardEntrySortTest, OpaqueAndTransparentOrdersRankTheirKeys)
{
    // Zeroed records tie on every key, so only the fields set below decide the order.
    objects.assign(4, RenderObjectRecord{});
    // Transparent: the farther (smaller distance) first, then canvas order.
    objects[0].distance = -9.0f;
    objects[1].distance = -1.0f;
    objects[2].distance = -4.0f;
    objects[2].canvasSortIndex = 2;
    objects[3].distance = -4.0f;
    objects[3].canvasSortIndex = 1;
    RenderObjectSortContext context;
    context.objects = objects.data();
    std::vector<ForwardPassEntry> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(ForwardPassEntry{nullptr, i, kPassFlagFirstPass});
    std::vector<ForwardPassEntry> transparent = list;
    std::sort(transparent.begin(), transparent.end(),
              [&](const ForwardPassEntry& a, const ForwardPassEntry& b)
              { return ForwardTransparentLess(a, b, context); });
    // Distance puts 0 (-9) first and 1 (-1) last; 2 and 3 tie at -4, and canvas index 1 before 2
    // puts object 3 ahead.
    EXPECT_EQ(Order(transparent),
              (std::vector<std::pair<int, uint32_t>>{
                  {0, kPassFlagFirstPass}, {3, kPassFlagFirstPass}, {2, kPassFlagFirstPass}, {1, kPassFlagFirstPass}}));

    // Opaque: first passes before later ones, statically batched meshes
    // (larger identities) first, then the nearer.
    list[1].passFlags = 1;
    // Written in place, so the pointer held by the context stays valid.
    objects[2].staticBatchIndex = 7;
    std::vector<ForwardPassEntry> opaque = list;
    std::sort(opaque.begin(), opaque.end(),
              [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return ForwardOpaqueLess(a, b, context); });
    // Object 1 is the nearest yet comes last, because its entry is no first pass. Object 2 leads
    // by its batch identity 7, then 3 at -4 goes before 0 at -9.
    EXPECT_EQ(Order(opaque), (std::vector<std::pair<int, uint32_t>>{
                                 {2, kPassFlagFirstPass}, {3, kPassFlagFirstPass}, {0, kPassFlagFirstPass}, {1, 1}}));
}
} // namespace
