#include "Runtime/Player/LightmapSettings.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Instance IDs 100 + n resolve to texture ID n; anything else is missing.
bool Resolve(int instanceID, int& textureID, int& usageMode, int& colorSpace)
{
    if (instanceID < 100)
        return false;
    textureID = instanceID - 100;
    usageMode = 0;
    colorSpace = 0;
    return true;
}

struct TextureFixture : ::testing::Test
{
    void SetUp() override
    {
        GetTexture2DStandIn().resolve = &Resolve;
        GetTexture2DStandIn().blackTextureID = 77;
    }
    void TearDown() override
    {
        GetTexture2DStandIn() = Texture2DStandIn();
        SetLightmapColorSpaceInUse(0);
    }
};

void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}
}

using LightmapSettingsTest = TextureFixture;

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheColourSpace)
{
    LightmapSettings settings;
    ExpectVector(settings.GetRealtimeLightmapDecodeValues(), 5.0f, 0.45454547f, 0, 0);
    SetLightmapColorSpaceInUse(1);
    ExpectVector(settings.GetRealtimeLightmapDecodeValues(), 5.0f, 1.0f, 0, 0);
    ExpectVector(settings.GetBakedLightmapDecodeValues(), 1.0f, 0.01f, 0, 0);
}

TEST_F(LightmapSettingsTest, ReplacedLightmapsResolveToPairsAndOtherIndicesGetTheZeroPair)
{
    LightmapSettings settings;
    settings.m_Lightmaps.push_back(LightmapData{101, 102});
    settings.AssignSceneRanges(9);
    ASSERT_EQ(settings.lightmapSceneRanges.size(), 1u);

    dynamic_array<LightmapData> three;
    three.push_back(LightmapData{103, 0});
    three.push_back(LightmapData{5, 104}); // 5 does not resolve
    three.push_back(LightmapData{105, 106});
    settings.ReplaceLightmaps(three);
    EXPECT_EQ(settings.lightmapSceneRanges.size(), 0u);
    ASSERT_EQ(settings.lightmapTextureIDs.size(), 3u);
    EXPECT_EQ(settings.GetLightmapTextureIDs(0).lightmap, 3);
    EXPECT_EQ(settings.GetLightmapTextureIDs(0).indirect, 77);
    EXPECT_EQ(settings.GetLightmapTextureIDs(1).lightmap, 77);
    EXPECT_EQ(settings.GetLightmapTextureIDs(2).indirect, 6);
    for (std::uint16_t index : {std::uint16_t(3), std::uint16_t(0xFFFE), std::uint16_t(0xFFFF)})
    {
        EXPECT_EQ(settings.GetLightmapTextureIDs(index).lightmap, 0);
        EXPECT_EQ(settings.GetLightmapTextureIDs(index).indirect, 0);
    }
    // Its own array again changes nothing but the IDs' rebuild.
    settings.ReplaceLightmaps(settings.m_Lightmaps);
    EXPECT_EQ(settings.m_Lightmaps.size(), 3u);

    const int triples[6] = {1, 2, 3, 4, 5, 6};
    settings.SetRealtimeLightmapTextureIDs(triples, 2);
    EXPECT_EQ(settings.realtimeLightmapTextureIDs.size(), 6u);
    settings.SetRealtimeLightmapTextureIDs(triples, 0);
    EXPECT_EQ(settings.realtimeLightmapTextureIDs.size(), 0u);
}

TEST_F(LightmapSettingsTest, SceneRangesCoverTheWholeScene)
{
    LightmapSettings settings;
    settings.AssignSceneRanges(4);
    EXPECT_EQ(settings.lightmapSceneRanges.size(), 0u);
    EXPECT_EQ(settings.GetSceneMapping().systemSceneRanges.size(), 0u);
    for (int i = 0; i < 3; ++i)
        settings.m_Lightmaps.push_back(LightmapData{});
    settings.GetSceneMapping().m_Systems.resize_initialized(5);
    settings.AssignSceneRanges(4);
    ASSERT_EQ(settings.lightmapSceneRanges.size(), 1u);
    EXPECT_EQ(settings.lightmapSceneRanges[0].sceneHandle, 4);
    EXPECT_EQ(settings.lightmapSceneRanges[0].first, 0);
    EXPECT_EQ(settings.lightmapSceneRanges[0].count, 3);
    const auto& systems = settings.GetSceneMapping().systemSceneRanges;
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0].count, 5);
}

TEST(LightmapSettings, OlderStoredVersionsConvert)
{
    LightmapSettings settings;
    settings.m_LightmapsMode = 2;
    settings.ConvertStoredVersion(3, 2, false, false);
    EXPECT_EQ(settings.m_LightmapsMode, 1);
    EXPECT_TRUE(settings.m_GISettings.m_EnableRealtimeLightmaps);

    settings.ConvertStoredVersion(1, 1, true, false);
    EXPECT_TRUE(settings.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(settings.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(settings.m_GISettings.m_EnvironmentLightingMode, 1u);
    settings.ConvertStoredVersion(5, 1, false, false);
    EXPECT_EQ(settings.m_GISettings.m_EnvironmentLightingMode, 0u);

    settings.m_LightmapsMode = 3;
    settings.m_RuntimeCPUUsage = 50;
    settings.m_GISettings.m_AlbedoBoost = 2.0f;
    settings.Reset();
    EXPECT_EQ(settings.m_LightmapsMode, 1);
    EXPECT_EQ(settings.m_RuntimeCPUUsage, 25);
    EXPECT_EQ(settings.m_GISettings.m_AlbedoBoost, 1.0f);
}

TEST(LightmapSettings, MappingIndicesOutsideTheirArraysDropTheMapping)
{
    EnlightenSceneMapping mapping;
    mapping.m_Systems.resize_initialized(1);
    mapping.m_SystemAtlases.resize_initialized(1);
    EnlightenRendererInformation r;
    r.renderer = 42;
    mapping.m_Renderers.push_back(r);
    r.renderer = 7;
    mapping.m_Renderers.push_back(r);
    mapping.m_Systems[0].rendererSize = 2;
    ASSERT_TRUE(mapping.ValidateAndRebuildLookup());
    EXPECT_EQ(mapping.FindRendererIndex(7), 1);
    EXPECT_EQ(mapping.FindRendererIndex(42), 0);
    EXPECT_EQ(mapping.FindRendererIndex(8), -1);

    mapping.m_Renderers[1].systemId = 1;
    ConsoleCapture console;
    EXPECT_FALSE(mapping.ValidateAndRebuildLookup());
    EXPECT_EQ(console.CountOf("scene mapping"), 1u);
    EXPECT_EQ(mapping.m_Renderers.size(), 0u);
    EXPECT_EQ(mapping.m_Systems.size(), 0u);
}

TEST(TriangleBarycentrics, CornersAndCentroidForEveryDroppedAxis)
{
    // Normals along x, y and z pick each projection in turn.
    const Vector3f triangles[3][3] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.25f}},
    };
    for (const auto& t : triangles)
    {
        const Vector3f at[3] = {TriangleBarycentrics(t[0], t[1], t[2], t[0]),
                                TriangleBarycentrics(t[0], t[1], t[2], t[1]),
                                TriangleBarycentrics(t[0], t[1], t[2], t[2])};
        EXPECT_TRUE(at[0] == Vector3f(1, 0, 0));
        EXPECT_TRUE(at[1] == Vector3f(0, 1, 0));
        EXPECT_TRUE(at[2] == Vector3f(0, 0, 1));
        const Vector3f centroid((t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                (t[0].z + t[1].z + t[2].z) / 3);
        const Vector3f w = TriangleBarycentrics(t[0], t[1], t[2], centroid);
        EXPECT_NEAR(w.x, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(w.y, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(w.z, 1.0f / 3, 1e-6f);
    }
}
