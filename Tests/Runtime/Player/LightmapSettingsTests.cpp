/*
 * Tests the lightmap settings manager: decode values, texture IDs, scene ranges, the stored layout
 * and its older versions, and also the renderer mapping and triangle weights. The fixture
 * registers a table of fake textures, then creates one manager whose public arrays the tests fill
 * directly. Such writes do not touch the derived state (texture IDs, scene ranges, renderer
 * lookup); that follows from calls such as ReplaceLightmaps, the wake callback or WakeAfterLoad,
 * so a test makes the call before it checks. Textures and device are registered by address and
 * have to be unregistered before they go out of scope.
 */
#include "Runtime/Player/LightmapSettings.h"

#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace playertest;

namespace
{
// The textures as the player sees them (the textures sit above the player;
// their own tests bind real 2D textures). Instance IDs 100 + n resolve to
// texture ID n, with usage mode n / 10 (so 120 is a usage-mode-2 texture) in
// sRGB; anything else is missing, and the black texture is ID 77.
struct TableTextures : PlayerTextures
{
    // An ID below 100 returns false and leaves the three outputs unwritten, so a caller cannot use
    // them after a failure. For 140 the texture ID is 40 and the usage mode 40 / 10 = 4.
    bool ResolveTexture2D(int instanceID, int& textureID, int& usageMode, int& colorSpace) override
    {
        if (instanceID < 100)
            return false;
        textureID = instanceID - 100;
        usageMode = textureID / 10;
        colorSpace = 1;
        return true;
    }
    int GetBlackTextureID() override { return 77; }
};

struct LinearDevice : PlayerGraphicsDevice
{
    bool AllowsLinearColorSpace() override { return true; }
};

struct TextureFixture : ManagerTest
{
    void SetUp() override
    {
        ManagerTest::SetUp();
        SetPlayerTextures(&textures, "test");
        settingsObject = &Create<LightmapSettings>(kLightmapSettings);
    }
    // The services point at a member of this fixture and at a test's local device, so both are
    // withdrawn before the base class shuts down. The device is cleared here as well because a
    // failing ASSERT leaves a test before its own clearing line.
    void TearDown() override
    {
        SetPlayerTextures(nullptr, nullptr);
        SetPlayerGraphicsDevice(nullptr, nullptr);
        ManagerTest::TearDown();
    }
    TableTextures textures;
    LightmapSettings* settingsObject = nullptr;
};

// Takes instance IDs, not texture IDs. The tests pass 0 for a texture that is not there, which the
// table refuses like any other ID below 100.
LightmapData Lightmap(int lightmap, int indirect)
{
    LightmapData data;
    data.m_Lightmap.SetInstanceID(lightmap);
    data.m_IndirectLightmap.SetInstanceID(indirect);
    return data;
}

// Compares exactly, without a tolerance, so the expected numbers have to be the very floats the
// code produces.
void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}
} // namespace

using LightmapSettingsTest = TextureFixture;

TEST_F(LightmapSettingsTest, DecodeValuesFollowThePlayerSettingsColourSpace)
{
    LightmapSettings& settings = *settingsObject;
    // No player settings: the colour space in use is -1, not gamma.
    ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), -1);
    // The second number is the exponent. It is 1 here because the gamma exponent applies only when
    // the colour space in use is 0, and -1 is not 0.
    ExpectVector(settings.GetRealtimeLightmapDecodeValues(), 5.0f, 1.0f, 0, 0);
    ExpectVector(settings.GetBakedLightmapDecodeValues(), 1.0f, 0.01f, 0, 0);

    // Player settings in gamma (the device allows no linear space here).
    PlayerSettings& player = Create<PlayerSettings>(kPlayerSettings);
    // The setting asks for 1, but the colour space in use stays 0 until a registered device allows
    // linear. The realtime exponent then becomes 1 / 2.2, which is 0.45454547 as a float.
    player.m_ActiveColorSpace = 1;
    ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 0);
    ExpectVector(settings.GetRealtimeLightmapDecodeValues(), 5.0f, 0.45454547f, 0, 0);

    // The baked values are the textures' mapping for the first lightmap's
    // usage mode; its colour space counts only in linear rendering.
    const struct
    {
        // With the table above, 100, 110, 120 and 140 have usage modes 0, 1, 2 and 4. ID 5 does
        // not resolve and gets the same values as mode 0, which are also those of an empty
        // lightmap list.
        int instanceID;
        float x, y, z;
    } cases[] = {{100, 1.0f, 0.01f, 0},
                 {110, 2.0f, 0.01f, 0},
                 {120, 5.0f, 1.0f, 0},
                 {140, 2.0f, 0.01f, -1.0f},
                 {5, 1.0f, 0.01f, 0}};
    for (const auto& c : cases)
    {
        // Only the first lightmap decides the baked values, so without clearing, every round would
        // test the first case again.
        settings.m_Lightmaps.clear();
        settings.m_Lightmaps.push_back(Lightmap(c.instanceID, 0));
        SCOPED_TRACE(c.instanceID);
        ExpectVector(settings.GetBakedLightmapDecodeValues(), c.x, c.y, c.z, 0);
    }

    // Linear rendering once the device allows it: the sRGB lightmap decodes
    // linearly and the realtime exponent is 1.
    LinearDevice device;
    SetPlayerGraphicsDevice(&device, "test");
    ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
    settings.m_Lightmaps.clear();
    settings.m_Lightmaps.push_back(Lightmap(120, 0));
    // In linear rendering the mode 2 range is raised to the exponent: 5 to the power 2.2 is
    // 34.493244. In gamma the same lightmap gave 5 and 1.
    ExpectVector(settings.GetBakedLightmapDecodeValues(), 34.493244f, 2.2f, 0, 0);
    ExpectVector(settings.GetRealtimeLightmapDecodeValues(), 5.0f, 1.0f, 0, 0);
    // The device is a local variable, so its registration has to end before the test returns.
    SetPlayerGraphicsDevice(nullptr, nullptr);
}

TEST_F(LightmapSettingsTest, ReplacedLightmapsResolveToPairsAndOtherIndicesGetTheZeroPair)
{
    LightmapSettings& settings = *settingsObject;
    EXPECT_EQ(GetLightmapSettings(), &settings);
    settings.m_Lightmaps.push_back(Lightmap(101, 102));
    // Gives scene 9 a range over the one lightmap present, so that the replacement below has a
    // range to drop.
    settings.AssignSceneRanges(9);
    ASSERT_EQ(settings.lightmapSceneRanges.size(), 1u);

    dynamic_array<LightmapData> three;
    three.push_back(Lightmap(103, 0));
    three.push_back(Lightmap(5, 104)); // 5 does not resolve
    three.push_back(Lightmap(105, 106));
    settings.ReplaceLightmaps(three);
    EXPECT_EQ(settings.lightmapSceneRanges.size(), 0u);
    ASSERT_EQ(settings.lightmapTextureIDs.size(), 3u);
    // Instance ID 103 resolves to texture 3. The indirect ID 0 does not resolve and becomes the
    // black texture, 77, as does the unresolvable 5 in the next entry.
    EXPECT_EQ(settings.GetLightmapTextureIDs(0).lightmap, 3);
    EXPECT_EQ(settings.GetLightmapTextureIDs(0).indirect, 77);
    EXPECT_EQ(settings.GetLightmapTextureIDs(1).lightmap, 77);
    EXPECT_EQ(settings.GetLightmapTextureIDs(2).indirect, 6);
    // Index 3 is the first past the end, and the other two are the highest values the index type
    // holds. All of them give 0 and not 77: the black texture is for an entry whose texture is
    // missing, 0 for an index without an entry.
    for (std::uint16_t index : {std::uint16_t(3), std::uint16_t(0xFFFE), std::uint16_t(0xFFFF)})
    {
        EXPECT_EQ(settings.GetLightmapTextureIDs(index).lightmap, 0);
        EXPECT_EQ(settings.GetLightmapTextureIDs(index).indirect, 0);
    }
    // Its own array again changes nothing but the IDs' rebuild.
    settings.ReplaceLightmaps(settings.m_Lightmaps);
    // The argument was the manager's own array. Emptying the member before copying from the
    // argument would have left 0 entries here.
    EXPECT_EQ(settings.m_Lightmaps.size(), 3u);

    const int triples[6] = {1, 2, 3, 4, 5, 6};
    // The count is in groups of three IDs, so 2 stores 2 * 3 = 6 integers. A count of 0 empties
    // the array even though the pointer is valid.
    settings.SetRealtimeLightmapTextureIDs(triples, 2);
    EXPECT_EQ(settings.realtimeLightmapTextureIDs.size(), 6u);
    settings.SetRealtimeLightmapTextureIDs(triples, 0);
    EXPECT_EQ(settings.realtimeLightmapTextureIDs.size(), 0u);
}

TEST_F(LightmapSettingsTest, TheLoadedSceneGetsTheWholeOfItsLightmapsAndSystems)
{
    LightmapSettings& settings = *settingsObject;
    RegisterLightmapSceneCallbacks(nullptr);
    // With no lightmaps and no systems the callback adds no range at all, rather than one with a
    // count of 0.
    EngineCallbackLists::Get().objectsDidWake.Invoke(4, nullptr, kAwakeFromLoader);
    EXPECT_EQ(settings.lightmapSceneRanges.size(), 0u);
    EXPECT_EQ(settings.GetSceneMapping().systemSceneRanges.size(), 0u);
    for (int i = 0; i < 3; ++i)
        settings.m_Lightmaps.push_back(LightmapData{});
    // The two counts differ, 3 lightmaps and 5 systems, so a range built from the wrong array
    // would show.
    settings.GetSceneMapping().m_Systems.resize_initialized(5);
    EngineCallbackLists::Get().objectsDidWake.Invoke(4, nullptr, kAwakeFromLoader);
    UnregisterLightmapSceneCallbacks(nullptr);
    // The unregistering comes before this line because a failing ASSERT returns at once and would
    // leave the callbacks registered for later tests. The handle 4 passed to the callback comes
    // back as the range's scene.
    ASSERT_EQ(settings.lightmapSceneRanges.size(), 1u);
    EXPECT_EQ(settings.lightmapSceneRanges[0].sceneHandle, 4);
    EXPECT_EQ(settings.lightmapSceneRanges[0].first, 0);
    EXPECT_EQ(settings.lightmapSceneRanges[0].count, 3);
    const auto& systems = settings.GetSceneMapping().systemSceneRanges;
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0].count, 5);
}

TEST_F(LightmapSettingsTest, StreamLayoutRoundTripsAndWakingResolvesTheTextures)
{
    LightmapSettings& settings = *settingsObject;
    EnlightenSceneMapping& mapping = settings.GetSceneMapping();
    mapping.m_Systems.resize_initialized(1);
    mapping.m_SystemAtlases.resize_initialized(1);
    mapping.m_TerrainChunks.resize_initialized(1);
    // The same renderer goes in twice. The lookup still has 2 entries after the read, so it holds
    // one per renderer and does not merge equal ones. The odd byte in the hash shows that the hash
    // itself is carried over.
    EnlightenRendererInformation renderer;
    renderer.instanceHash.hashData.bytes[3] = 9;
    mapping.m_Renderers.push_back(renderer);
    mapping.m_Renderers.push_back(renderer);
    // Matches the two renderers pushed above, so the system's range stays within the renderer
    // array and the mapping survives waking.
    mapping.m_Systems[0].rendererSize = 2;
    mapping.m_Systems[0].atlasOffsetY = 17;
    settings.m_Lightmaps.push_back(Lightmap(0, 0));
    settings.m_LightmapsMode = 2;
    settings.m_GISettings.m_AlbedoBoost = 3.0f;
    settings.m_RuntimeCPUUsage = 50;

    Bytes bytes = WriteEntry(settings);
    // Counts, then 48 per renderer, 52 per system, 24 per atlas, 12 per
    // chunk; the probe reference, the lightmap pair, mode, GI settings, CPU.
    EXPECT_EQ(bytes.size(), size_t(4 + 2 * 48 + 4 + 52 + 4 + 24 + 4 + 12 + 12 + 4 + 24 + 4 + 24 + 4));

    {
        LightmapSettings& copy = *static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
        // The read has to consume exactly what was written, 272 bytes in all. A field missing on
        // one side would shift everything after it.
        ASSERT_EQ(ReadEntry(copy, bytes), bytes.size());
        // Reading fills only the stored fields. Waking then builds the renderer lookup and
        // resolves the textures, so the checks on both have to come after it.
        copy.WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(copy.GetSceneMapping().m_Renderers.size(), 2u);
        EXPECT_EQ(copy.GetSceneMapping().m_Renderers[1].instanceHash.hashData.bytes[3], 9);
        EXPECT_EQ(copy.GetSceneMapping().m_Systems[0].atlasOffsetY, 17);
        EXPECT_EQ(copy.GetSceneMapping().rendererLookup.size(), 2u) << "the lookup is rebuilt after the read";
        EXPECT_EQ(copy.m_LightmapsMode, 2);
        EXPECT_EQ(copy.m_GISettings.m_AlbedoBoost, 3.0f);
        EXPECT_EQ(copy.m_RuntimeCPUUsage, 50);
        ASSERT_EQ(copy.lightmapTextureIDs.size(), 1u);
        EXPECT_EQ(copy.GetLightmapTextureIDs(0).lightmap, 77) << "a missing lightmap binds the black texture";
        // The copy was made directly and never handed to the fixture, so the test destroys it
        // itself.
        DestroyOneObject(&copy);
    }
}

TEST_F(LightmapSettingsTest, TypeTreeNamesTheStoredLayout)
{
    const std::vector<std::string> tree = TreeOf(*settingsObject);
    ASSERT_FALSE(tree.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The root line
    // carries the stored version, 5.
    EXPECT_EQ(tree[0].rfind("0 Base LightmapSettings", 0), 0u) << tree[0];
    EXPECT_NE(tree[0].find(" v5"), std::string::npos);
    std::vector<std::string> topLevel;
    bool giVersion2 = false;
    for (const std::string& line : tree)
    {
        // The leading number is the depth, so only the direct fields of the settings are gathered.
        if (line.rfind("1 ", 0) != 0)
            continue;
        // Cuts the name and type out of a line. In one starting "1 m_LightmapsMode int 4", the
        // name ends at 17 and the type at 21, so substr(2, 19) gives "m_LightmapsMode int".
        const size_t nameEnd = line.find(' ', 2);
        topLevel.push_back(line.substr(2, line.find(' ', nameEnd + 1) - 2));
        giVersion2 =
            giVersion2 || (topLevel.back() == "m_GISettings GISettings" && line.find(" v2") != std::string::npos);
    }
    const std::vector<std::string> expected = {"m_EnlightenSceneMapping EnlightenSceneMapping",
                                               "m_LightProbes PPtr<LightProbes>",
                                               "m_Lightmaps vector",
                                               "m_LightmapsMode int",
                                               "m_GISettings GISettings",
                                               "m_RuntimeCPUUsage int"};
    // Comparing whole vectors checks the order of the fields too, which the stored bytes depend
    // on.
    EXPECT_EQ(topLevel, expected);
    EXPECT_TRUE(giVersion2);
    // The lightmap pair names the texture class, whose header the player
    // does not see.
    for (const char* line : {"3 data LightmapData 24 0x0 v1", "4 m_Lightmap PPtr<Texture2D> 12 0x0 v1",
                             "4 m_IndirectLightmap PPtr<Texture2D> 12 0x0 v1", "5 m_PathID SInt64 8 0x1 v1"})
        EXPECT_NE(std::find(tree.begin(), tree.end(), line), tree.end()) << line;
}

// Older stored layouts: settings before the realtime GI switches, and GI
// settings that only said whether the environment lighting is dynamic.
struct OldGISettings
{
    float m_BounceScale = 2.0f;
    bool m_DynamicEnv = false;
    // Returns the current type's name, so that data written from this struct is taken for an older
    // version of it.
    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_BounceScale);
        TRANSFER(m_DynamicEnv);
        // The bool takes one byte, so the stream is padded before whatever follows.
        transfer.Align();
    }
};

// One struct serves versions 1, 3 and 4, because only the version number written with the data
// differs.
template <int Version> struct OldLightmapSettings
{
    // Differs from the reset value 1, so the test can tell a kept mode from a replaced one.
    int m_LightmapsMode = 3;
    OldGISettings m_GISettings;
    static const char* GetTypeString() { return "LightmapSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(Version);
        TRANSFER(m_LightmapsMode);
        TRANSFER(m_GISettings);
    }
};

TEST_F(LightmapSettingsTest, OlderStoredVersionsConvert)
{
    LightmapSettings& settings = *settingsObject;
    OldLightmapSettings<3> version3;
    // Version 3 data does not keep its mode: the stored 3 becomes 1. Realtime lightmaps are
    // switched on, and a false m_DynamicEnv becomes lighting mode 1.
    convertingtest::ConvertIntoObject(version3, settings);
    EXPECT_EQ(settings.m_LightmapsMode, 1);
    EXPECT_EQ(settings.m_GISettings.m_BounceScale, 2.0f);
    EXPECT_TRUE(settings.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(settings.m_GISettings.m_EnvironmentLightingMode, 1u) << "m_DynamicEnv false";

    OldLightmapSettings<1> version1;
    // The opposite flag gives lighting mode 0. For version 1 the baked lightmaps come out on and
    // the realtime ones off, although the stored data has neither switch.
    version1.m_GISettings.m_DynamicEnv = true;
    convertingtest::ConvertIntoObject(version1, settings);
    EXPECT_TRUE(settings.m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(settings.m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(settings.m_GISettings.m_EnvironmentLightingMode, 0u);

    OldLightmapSettings<4> version4;
    // Set to 0 first, so that a 3 afterwards can only have come from the data.
    settings.m_LightmapsMode = 0;
    convertingtest::ConvertIntoObject(version4, settings);
    EXPECT_EQ(settings.m_LightmapsMode, 3) << "version 4 keeps its mode";

    // Moves the fields away from their defaults, so the checks after Reset cannot pass by
    // accident.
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
    r.renderer.SetInstanceID(42);
    mapping.m_Renderers.push_back(r);
    r.renderer.SetInstanceID(7);
    mapping.m_Renderers.push_back(r);
    mapping.m_Systems[0].rendererSize = 2;
    ASSERT_TRUE(mapping.ValidateAndRebuildLookup());
    // The lookup goes from a renderer's instance ID to its index in m_Renderers: 42 was pushed
    // first and is 0, 7 is 1. An unknown ID gives -1.
    EXPECT_EQ(mapping.FindRendererIndex(7), 1);
    EXPECT_EQ(mapping.FindRendererIndex(42), 0);
    EXPECT_EQ(mapping.FindRendererIndex(8), -1);

    // There is one system, so index 1 is the first outside the array. One bad renderer empties the
    // whole mapping, systems included, and logs a single message.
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
    // Each triangle can be measured only in the right projection: the first lies in the plane x =
    // 0, and dropping y or z would flatten it to a line. The third is tilted, with edge cross
    // product (0, -0.25, 1), so z is still the largest.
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
        // The centroid weighs each corner by a third. Dividing by 3 rounds, hence the tolerance
        // here where the corners are compared exactly.
        const Vector3f w = TriangleBarycentrics(t[0], t[1], t[2], centroid);
        EXPECT_NEAR(w.x, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(w.y, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(w.z, 1.0f / 3, 1e-6f);
    }
}
