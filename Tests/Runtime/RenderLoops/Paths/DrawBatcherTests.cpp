/*
 * Checks, against a device that records what it is sent, that draws are batched and state is sent
 * no more often than needed. Instances and built-in values both wait inside DrawBatcher: instances
 * until a flush, values until the next draw or ApplyPendingParameters. The caches for spherical
 * harmonics, lightmap scale and reflection probes sit in front of it and drop values equal to the
 * last ones. The fixture's tests share one pattern: SetUp installs the shader pass context and the
 * global device they work on.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Tests/Runtime/RenderLoops/Paths/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace drawtest;

// Gives the property ID by which the device's sent values are looked up. The bare index from
// FindBuiltinVector addresses GetBuiltinParamValues().vectors instead; the two must not be mixed.
int VectorID(const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    return FastPropertyName::kBuiltinVectorBase + index;
}

class DrawBatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShaderKeywords();
        CreateShaderPassContext();
        InitializeFastPropertyNames(nullptr);
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The global pointer is cleared while the device member still exists, and the context goes
        // before the keyword table it was created after.
        SetGfxDevice(nullptr);
        DestroyShaderPassContext();
        CleanupShaderKeywords();
    }
    bool Keyword(const char* name) const
    {
        return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex(name));
    }

    PropertyKeepingDevice device;
};

TEST_F(DrawBatcherTest, QueuesBatchableInstancesAndHandsThemToTheirRenderer)
{
    DrawBatcher batcher(device, *GetShaderPassContext());
    CountingRenderer a, b, loner(false);
    // The loner is built as a renderer that cannot batch. The number given to NodeFor becomes the
    // x translation of the node's world matrix, which tells the draws apart.
    const VisibleNode nodeA = NodeFor(a, 1), nodeB = NodeFor(b, 2), nodeLoner = NodeFor(loner, 3);

    // One queued instance draws directly, never through the batching entry.
    batcher.Add(a, nodeA, 4, PositionOnly());
    EXPECT_TRUE(a.draws.empty()) << "queued, not drawn";
    batcher.Flush();
    EXPECT_EQ(a.draws, std::vector<int>{4});
    EXPECT_TRUE(a.batches.empty());
    ASSERT_EQ(device.worldMatrices.size(), 1u);
    EXPECT_EQ(device.worldMatrices[0].Get(0, 3), 1.0f);

    // Two go to the first renderer's batching entry.
    batcher.Add(a, nodeA, 0, PositionOnly());
    batcher.Add(b, nodeB, 0, PositionOnly());
    EXPECT_EQ(batcher.GetQueuedInstanceCount(), 2);
    batcher.Flush();
    // The first queued renderer gets the whole batch, so the 2 counts both instances and b draws
    // nothing itself.
    EXPECT_EQ(a.batches, std::vector<int>{2});
    EXPECT_EQ(a.batchAllowed, std::vector<bool>{true});
    EXPECT_FALSE(batcher.HasQueuedInstances());

    // A renderer that cannot batch flushes the queue and draws at once.
    batcher.Add(a, nodeA, 0, PositionOnly());
    batcher.Add(loner, nodeLoner, 7, PositionOnly());
    EXPECT_EQ(a.draws.size(), 2u) << "the queued one was flushed first";
    EXPECT_EQ(loner.draws, std::vector<int>{7});

    // Other channels or another renderer kind start a new batch.
    CountingRenderer sprite(true, kRendererSprite);
    // Each Add here pushes out the one before it: b differs from a in its channels, the sprite
    // from b in its renderer kind alone, and the closing Flush draws the sprite.
    VertexChannelBindings withColor = PositionOnly();
    withColor.Bind(2, 1);
    batcher.Add(a, nodeA, 0, PositionOnly());
    batcher.Add(b, nodeB, 0, withColor);
    EXPECT_EQ(a.draws.size(), 3u);
    batcher.Add(sprite, NodeFor(sprite), 0, withColor);
    EXPECT_EQ(b.draws.size(), 1u);
    batcher.Flush();
    EXPECT_EQ(sprite.draws.size(), 1u);

    // Drawing at once leaves the queue as it was.
    batcher.Add(a, nodeA, 0, PositionOnly());
    batcher.DrawImmediate(b, nodeB, 9, PositionOnly());
    EXPECT_EQ(b.draws.back(), 9);
    EXPECT_EQ(batcher.GetQueuedInstanceCount(), 1);
}

TEST_F(DrawBatcherTest, QueuedInstancesReachTheBatchingEntryEvenWhenDynamicBatchingIsOff)
{
    // The false switches dynamic batching off. Queueing goes on as before, and the flag reaches
    // the renderer's batching entry as batchAllowed.
    DrawBatcher batcher(device, *GetShaderPassContext(), false);
    CountingRenderer a, b;
    batcher.Add(a, NodeFor(a), 0, PositionOnly());
    batcher.Add(b, NodeFor(b), 0, PositionOnly());
    batcher.Flush();
    EXPECT_EQ(a.batches, std::vector<int>{2});
    EXPECT_EQ(a.batchAllowed, std::vector<bool>{false}) << "static batches only";
}

TEST_F(DrawBatcherTest, PendingBuiltinValuesReachTheActiveProgramsBeforeTheNextDraw)
{
    DrawBatcher batcher(device, *GetShaderPassContext());
    CountingRenderer renderer;
    ASSERT_TRUE(batcher.SetBuiltinVector("orvex_SHAr", Vector4f(1, 2, 3, 4)));
    ASSERT_TRUE(batcher.SetBuiltinVector("orvex_SHAr", Vector4f(5, 6, 7, 8)));
    EXPECT_FALSE(batcher.SetBuiltinVector("not a built-in", Vector4f()));
    EXPECT_TRUE(device.applied.empty());
    // No Flush follows: Add itself sends the pending values, though the instance is still only
    // queued.
    batcher.Add(renderer, NodeFor(renderer), 0, PositionOnly());
    ASSERT_EQ(device.applied.size(), 1u);
    EXPECT_EQ(device.applied[0].GetEntryCount(), 1) << "a re-sent value replaces the pending one";
    EXPECT_EQ(device.LastSentVector(VectorID("orvex_SHAr"))[0], 5.0f);
    batcher.Add(renderer, NodeFor(renderer), 0, PositionOnly());
    EXPECT_EQ(device.applied.size(), 1u) << "nothing pending, nothing sent";
}

TEST_F(DrawBatcherTest, LODFadeStateAndOddNegativeScale)
{
    ShaderPassContext& context = *GetShaderPassContext();
    // The sign picks the keyword: positive crossfade, negative percentage, zero neither. Each call
    // must also switch off the keyword the previous one set.
    SetLODFadeState(device, context, 0.5f);
    EXPECT_TRUE(Keyword("LOD_FADE_CROSSFADE"));
    EXPECT_FALSE(Keyword("LOD_FADE_PERCENTAGE"));
    SetLODFadeState(device, context, -0.25f);
    EXPECT_TRUE(Keyword("LOD_FADE_PERCENTAGE"));
    EXPECT_FALSE(Keyword("LOD_FADE_CROSSFADE"));
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kBuiltinVectorLODFade].x, 0.25f) << "the absolute value";
    SetLODFadeState(device, context, 0.0f);
    EXPECT_FALSE(Keyword("LOD_FADE_PERCENTAGE"));
    EXPECT_FALSE(Keyword("LOD_FADE_CROSSFADE"));

    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("orvex_WorldTransformParams", index));
    SetOddNegativeScaleVector(device, true);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[index].w, -1.0f);
    SetOddNegativeScaleVector(device, false);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[index].w, 1.0f);
}

TEST(DrawStateKeyTest, LODFadesBatchBySixteenthsWithinTheirSign)
{
    struct Case
    {
        float a, b;
        bool differ;
    };
    // Fades share a batch within one sixteenth: 0.50 and 0.55 both lie between 8/16 and 9/16, 0.57
    // is past 0.5625, and 0.9375 and 0.99 share the step from 15/16. Zero stands apart, or 0.01
    // would fall into its step. Below zero, -0.5 is the edge of a step, which -0.51 has crossed
    // but a difference of rounding size, -0.5000001, has not.
    const Case cases[] = {
        {0.50f, 0.55f, false}, {0.50f, 0.57f, true},    {-0.5f, 0.5f, true},
        {0.0f, 0.0f, false},   {0.0f, 0.01f, true},     {-0.5f, -0.5f, false},
        {-0.5f, -0.51f, true}, {0.9375f, 0.99f, false}, {-0.5f, -0.5000001f, false},
    };
    for (const Case& c : cases)
    {
        DrawStateKey a, b;
        // The fields other than the fade are equal in both keys, so the fade alone decides. 0x7FFF
        // leaves clear the top bit, 0x8000, that marks an odd negative scale.
        DrawStateKey::Fill(a, nullptr, nullptr, 0x7FFF, LightmapIndices{}, nullptr, c.a);
        DrawStateKey::Fill(b, nullptr, nullptr, 0x7FFF, LightmapIndices{}, nullptr, c.b);
        EXPECT_EQ(DrawStateKey::Differs(a, b), c.differ) << c.a << " " << c.b;
    }

    DrawStateKey a, b;
    DrawStateKey::Fill(a, nullptr, nullptr, 1, LightmapIndices{0, 0xFFFF}, nullptr, 0.0f);
    // b is copied from a afresh before each change, so each check sees one differing field.
    b = a;
    EXPECT_FALSE(DrawStateKey::Differs(a, b));
    b.lightmapIndices.staticIndex = 1;
    EXPECT_TRUE(DrawStateKey::Differs(a, b));
    b = a;
    b.subShaderWord = 1 | 0x8000;
    EXPECT_TRUE(DrawStateKey::Differs(a, b)) << "an odd negative scale draws apart";
    b = a;
    b.drawFlags = 1;
    EXPECT_TRUE(DrawStateKey::Differs(a, b));
}

TEST_F(DrawBatcherTest, EqualSphericalHarmonicsCauseNoFlush)
{
    DrawBatcher batcher(device, *GetShaderPassContext());
    SHCache cache;
    SHCache::Init(cache, batcher);
    float sh[kSHFloatCount];
    // Red gets 1 to 9, green 10 to 18 and blue 19 to 27, so each coefficient can be recognised in
    // the packed vectors.
    for (int i = 0; i < kSHFloatCount; ++i)
        sh[i] = float(i + 1);
    SHCache::Apply(cache, sh);

    CountingRenderer renderer;
    batcher.Add(renderer, NodeFor(renderer), 0, PositionOnly());
    SHCache::Apply(cache, sh);
    EXPECT_EQ(batcher.GetQueuedInstanceCount(), 1) << "the same values keep the batch";
    sh[26] = 0.5f;
    SHCache::Apply(cache, sh);
    EXPECT_FALSE(batcher.HasQueuedInstances()) << "a change flushes first";
    EXPECT_EQ(renderer.draws.size(), 1u);

    // The vectors programs read, from coefficients k0..k8 per channel.
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("orvex_SHAg", index));
    // The order is k3, k1, k2, k0 - k6; green has k0 = 10 and k6 = 16, so w is -6.
    EXPECT_EQ(values.vectors[index], Vector4f(13, 11, 12, 10 - 16));
    ASSERT_TRUE(FindBuiltinVector("orvex_SHBb", index));
    // Blue's k4 to k7 are 23 to 26, with k6 tripled to 75.
    EXPECT_EQ(values.vectors[index], Vector4f(23, 24, 3 * 25, 26));
    ASSERT_TRUE(FindBuiltinVector("orvex_SHC", index));
    // k8 of red, green and blue; blue shows the changed 0.5 in place of 27.
    EXPECT_EQ(values.vectors[index], Vector4f(9, 18, 0.5f, 1));
}

TEST_F(DrawBatcherTest, IdentityLightmapScaleOffsetIsSentOnce)
{
    DrawBatcher batcher(device, *GetShaderPassContext());
    LightmapSTCache cache;
    LightmapSTCache::Init(cache, batcher);
    // What Init set is sent and forgotten here, so the counts below start from zero.
    batcher.ApplyPendingParameters();
    device.applied.clear();

    CountingRenderer lightmapped, unlightmapped;
    lightmapped.m_LightmapIndex = 0;
    lightmapped.m_LightmapTilingOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    unlightmapped.m_LightmapIndex = 0xFFFE;

    const int st = VectorID("orvex_LightmapST");
    LightmapSTCache::Apply(cache, lightmapped, false);
    batcher.ApplyPendingParameters();
    ASSERT_EQ(device.applied.size(), 1u);
    EXPECT_EQ(device.LastSentVector(st)[0], 0.5f);

    LightmapSTCache::Apply(cache, lightmapped, true);
    batcher.ApplyPendingParameters();
    ASSERT_EQ(device.applied.size(), 2u) << "static-batched: identity";
    EXPECT_EQ(device.LastSentVector(st)[0], 1.0f);

    // The identity was set for another renderer's static batch; the cache compares values, not
    // renderers.
    LightmapSTCache::Apply(cache, unlightmapped, false);
    batcher.ApplyPendingParameters();
    EXPECT_EQ(device.applied.size(), 2u) << "identity already set";

    // The vertex-lit loop's matrix: scale on the diagonal, offset in the
    // translation column; identity without a lightmap.
    int matrix = -1;
    ASSERT_TRUE(FindBuiltinGlobalMatrix("orvex_LightmapMatrix", matrix));
    SetLightmapTextureMatrix(lightmapped, device, false);
    // A reference into the device's values, so the second call below shows through it without a
    // new lookup.
    const Matrix4x4f& m = device.GetBuiltinParamValues().matrices[matrix];
    EXPECT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_EQ(m.Get(0, 3), 0.25f);
    SetLightmapTextureMatrix(unlightmapped, device, false);
    EXPECT_TRUE(m.IsIdentity(0.0f));
}

TEST_F(DrawBatcherTest, ReflectionProbesAreSentOnlyWhenTheBlockChanges)
{
    DrawBatcher batcher(device, *GetShaderPassContext());
    ReflectionProbeCache cache;
    ReflectionProbeCache::Init(cache, batcher);
    batcher.ApplyPendingParameters();
    device.applied.clear();

    // Init has already put the zero block in place, so applying it again sends nothing.
    ReflectionProbeCache::Apply(cache, GetZeroReflectionProbeBlock());
    batcher.ApplyPendingParameters();
    EXPECT_TRUE(device.applied.empty());

    ReflectionProbeBlock block = GetZeroReflectionProbeBlock();
    block.probes[0].boxCenter = Vector3f(1, 2, 3);
    block.probes[0].boxExtents = Vector3f(1, 1, 1);
    block.blend0 = 0.75f;
    ReflectionProbeCache::Apply(cache, block);
    batcher.ApplyPendingParameters();
    ASSERT_EQ(device.applied.size(), 1u);
    const float* boxMin = device.LastSentVector(VectorID("orvex_SpecCube0_BoxMin"));
    ASSERT_NE(boxMin, nullptr);
    // Centre less extents, (1, 2, 3) - (1, 1, 1) = (0, 1, 2), with blend0 in w.
    EXPECT_EQ(Vector4f(boxMin[0], boxMin[1], boxMin[2], boxMin[3]), Vector4f(0, 1, 2, 0.75f));
    const float* boxMin1 = device.LastSentVector(VectorID("orvex_SpecCube1_BoxMin"));
    ASSERT_NE(boxMin1, nullptr);
    // The second probe's w is 1, not the remaining weight 1 - 0.75 = 0.25.
    EXPECT_EQ(boxMin1[3], 1.0f);
}
} // namespace
