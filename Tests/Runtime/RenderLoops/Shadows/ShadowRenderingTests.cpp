// The shadow keywords and receiver values, and the caster drawing of the
// shadow maps over a device that draws nothing: the sort, the state changes
// and the LOD-fade batching.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/Shadows/ShadowMapRendering.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace
{
// The tests compare just these names, so a keyword missing from this list would go unnoticed.
const char* const kShadowKeywordNames[] = {"SHADOWS_OFF",    "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
                                           "SHADOWS_CUBE",   "SHADOWS_SOFT",          "SHADOWS_SPLIT_SPHERES",
                                           "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE"};

std::set<std::string> ShadowKeywordsOf(const ShaderKeywordSet& keywords)
{
    std::set<std::string> names;
    for (const char* name : kShadowKeywordNames)
        if (keywords.IsEnabled(GetShaderKeywordIndex(name)))
            names.insert(name);
    return names;
}

class ShadowRenderingTest : public pathtest::RenderPathTest
{
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        // The functions under test take no quality settings and find the level through the
        // installed manager. The level starts with soft shadows (2) and the stable fit (1), which
        // lets a test switch off one condition at a time.
        SetGameManager(kQualitySettings, quality);
        QualitySetting& level = quality->GetCurrentLevel();
        level.shadows = 2;
        level.shadowDistance = 50.0f;
        level.shadowProjection = 1;
    }
    void TearDown() override
    {
        SetGameManager(kQualitySettings, nullptr);
        ResetGraphicsCaps();
        RenderPathTest::TearDown();
    }
    QualitySetting& Level() { return quality->GetCurrentLevel(); }
    // Reads back what the code under test stored in the device's builtin values. The name must be
    // one that FindBuiltinVector knows, since its index is used directly.
    Vector4f BuiltinVector(const char* name)
    {
        int index = -1;
        FindBuiltinVector(name, index);
        return device.GetBuiltinParamValues().vectors[index];
    }

    QualitySettings* quality = nullptr;
};

TEST_F(ShadowRenderingTest, LightShadowKeywordsFollowTheLightTheFitAndTheDevice)
{
    struct Case
    {
        const char* what;
        int lightType, shadowType;
        bool screenSpace, softAllowed;
        int projection;
        bool native, screenSpaceDevice;
        std::set<std::string> expected;
    };
    // Light type 0 is a spot, 1 a directional and 2 a point light; shadow type 1 is hard and 2
    // soft. SHADOWS_SOFT needs both shadow type 2 and softAllowed. A point light gets SHADOWS_CUBE
    // and no SHADOWS_NATIVE even on a native device, and SHADOWS_SPLIT_SPHERES comes with the
    // stable fit of a directional light in screen space.
    const Case cases[] = {
        {"soft point light", 2, 2, false, true, 1, false, false, {"SHADOWS_CUBE", "SHADOWS_SOFT"}},
        {"soft point light, soft not allowed", 2, 2, false, false, 1, true, false, {"SHADOWS_CUBE"}},
        {"soft spot light", 0, 2, false, true, 1, false, false, {"SHADOWS_DEPTH", "SHADOWS_SOFT"}},
        {"soft spot light on a native map",
         0,
         2,
         false,
         true,
         1,
         true,
         false,
         {"SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SOFT"}},
        {"stable-fit directional in screen space",
         1,
         1,
         true,
         true,
         1,
         false,
         true,
         {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES"}},
        {"soft stable-fit directional in screen space",
         1,
         2,
         true,
         true,
         1,
         false,
         true,
         {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES", "SHADOWS_SOFT"}},
        {"close-fit directional on a native map",
         1,
         1,
         false,
         false,
         0,
         true,
         false,
         {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}},
        {"directional sampling the map directly",
         1,
         1,
         true,
         false,
         0,
         true,
         false,
         {"SHADOWS_SCREEN", "SHADOWS_NATIVE"}},
        {"spot light without native maps", 0, 1, false, true, 1, false, false, {"SHADOWS_DEPTH"}},
    };
    for (const Case& c : cases)
    {
        Level().shadowProjection = c.projection;
        GetGraphicsCaps().hasNativeShadowMap = c.native;
        GetGraphicsCaps().supportsScreenSpaceShadows = c.screenSpaceDevice;
        ShaderKeywordSet keywords;
        // The set starts with the off keyword and the cascade bit on. The first must be gone after
        // SetLightShadowKeywords, as no expected set holds it, and the second must still be there.
        SetShadowsOffKeyword(keywords);
        keywords.Enable(GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE"));
        SetLightShadowKeywords(keywords, c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        std::set<std::string> expected = c.expected;
        // Only the cascade receivers' own setter touches the cascade bit.
        expected.insert("SHADOWS_SINGLE_CASCADE");
        EXPECT_EQ(ShadowKeywordsOf(keywords), expected) << c.what;
    }
    ShaderKeywordSet keywords;
    SetLightShadowKeywords(keywords, 1, 2, true, true);
    // The other way round: turning shadows off has to clear the keywords the light has set.
    SetShadowsOffKeyword(keywords);
    EXPECT_EQ(ShadowKeywordsOf(keywords), std::set<std::string>{"SHADOWS_OFF"});
}

TEST_F(ShadowRenderingTest, SoftShadowsNeedQualityTwoADistanceAndTheDevice)
{
    EXPECT_TRUE(SoftShadowsEnabled());
    // One condition is broken at a time and the earlier ones are put back, so that a false result
    // has a single cause.
    Level().shadows = 1;
    EXPECT_FALSE(SoftShadowsEnabled()) << "hard shadows only";
    Level().shadows = 2;
    Level().shadowDistance = 0.0f;
    EXPECT_FALSE(SoftShadowsEnabled()) << "no shadow distance";
    Level().shadowDistance = 50.0f;
    GetGraphicsCaps().disableSoftShadows = 1;
    EXPECT_FALSE(SoftShadowsEnabled());
}

TEST_F(ShadowRenderingTest, TheSphereFactorShrinksWithTheFieldOfView)
{
    camera->SetFov(60.0f);
    // The factor is 0.4 x (1 - fov / 180), at 60 degrees 0.4 x 2 / 3 = 0.2667. At 200 degrees the
    // bracket is negative and the result stops at 0. An orthographic camera gets the full 0.4
    // although its field of view is still 200.
    EXPECT_NEAR(ShadowSphereFactor(*camera), 0.4f * (1.0f - 1.0f / 3.0f), 1e-6f);
    EXPECT_NEAR(ShadowSphereFactor(*camera), 0.2667f, 1e-4f);
    camera->SetFov(200.0f);
    EXPECT_EQ(ShadowSphereFactor(*camera), 0.0f);
    camera->SetOrthographic(true);
    EXPECT_EQ(ShadowSphereFactor(*camera), 0.4f);
}

TEST_F(ShadowRenderingTest, LightShadowDataHoldsTheStrengthAndTheFade)
{
    camera->SetFar(100.0f);
    Vector4f data;
    CalculateLightShadowData(*camera, 0.75f, 50.0f, 0.0f, data);
    // x is 1 - strength. With a last argument of 0, y becomes infinite, and z = 0 with w = 1 makes
    // distance * z + w equal 1 at any distance, which is fully faded.
    EXPECT_FLOAT_EQ(data.x, 0.25f);
    EXPECT_EQ(data.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(data.z, 0.0f);
    EXPECT_EQ(data.w, 1.0f);

    CalculateLightShadowData(*camera, 1.0f, 50.0f, 50.0f, data);
    EXPECT_EQ(data.x, 0.0f);
    // y is the far plane over the last argument, 100 / 50 = 2. The fade takes the last fifth of
    // the distance, from 40 to 50, so z is 1 / 10 and w is -40 / 10 = -4.
    EXPECT_FLOAT_EQ(data.y, 2.0f);
    EXPECT_FLOAT_EQ(data.z, 0.1f);
    // distance * z + w: 0 at 40, 1 at 50.
    EXPECT_NEAR(40.0f * data.z + data.w, 0.0f, 1e-5f);
    EXPECT_NEAR(50.0f * data.z + data.w, 1.0f, 1e-5f);
}

TEST_F(ShadowRenderingTest, TheFadeSphereFollowsTheStableFit)
{
    camera->SetFov(60.0f);
    camera->SetFar(100.0f);
    Vector4f centreAndType;
    float distance = 0.0f, radius = 0.0f;
    CalculateShadowFadeParams(*camera, centreAndType, distance, radius);
    const float k = ShadowSphereFactor(*camera);
    EXPECT_EQ(distance, 50.0f);
    // The sphere still ends at the shadow distance: with k = 0.2667 its centre lies 13.33 out
    // along the view and its radius is 36.67, together 50. The close fit puts the centre at the
    // camera with the full radius of 50, and w tells the two kinds apart.
    EXPECT_FLOAT_EQ(radius, (1.0f - k) * 50.0f);
    EXPECT_EQ(centreAndType.w, 1.0f);
    EXPECT_NEAR(centreAndType.z, k * 50.0f, 1e-4f) << "out along the view";

    Level().shadowProjection = 0;
    CalculateShadowFadeParams(*camera, centreAndType, distance, radius);
    EXPECT_EQ(radius, 50.0f);
    EXPECT_EQ(centreAndType.w, 0.0f);
    EXPECT_EQ(centreAndType.z, 0.0f) << "the camera position";
}

TEST_F(ShadowRenderingTest, CascadedReceiverValuesHoldSplitsSpheresAndScales)
{
    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; ++i)
    {
        matrices[i].SetIdentity();
        // The x scales are 1, 1/2, 1/4 and 1/8. The cascade scales expected below are the first
        // scale over the cascade's own, so the last one is 1 / 0.125 = 8.
        matrices[i].Get(0, 0) = 1.0f / float(1 << i);
    }
    // Four cascades need five borders: cascade i runs from splits[i] to splits[i + 1], so the near
    // vector starts at 0.3 and the far vector at 5.
    const float splits[5] = {0.3f, 5.0f, 15.0f, 30.0f, 50.0f};
    const Vector4f spheres[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    ShaderKeywordSet keywords;
    SetCascadedShadowReceiverParams(device, matrices, 4, splits, spheres, keywords);
    const Vector4f nearSplits = BuiltinVector("_LightSplitsNear");
    const Vector4f farSplits = BuiltinVector("_LightSplitsFar");
    EXPECT_EQ(nearSplits.x, 0.3f);
    EXPECT_EQ(nearSplits.w, 30.0f);
    EXPECT_EQ(farSplits.x, 5.0f);
    EXPECT_EQ(farSplits.w, 50.0f);
    EXPECT_EQ(BuiltinVector("orvex_ShadowSplitSpheres2").y, 10.0f);
    // The w of a sphere is passed in as a squared radius already and arrives unchanged.
    const Vector4f radii = BuiltinVector("orvex_ShadowSplitSqRadii");
    EXPECT_EQ(radii.x, 4.0f);
    EXPECT_EQ(radii.w, 16.0f);
    const Vector4f scales = BuiltinVector("orvex_ShadowCascadeScales");
    EXPECT_EQ(scales.x, 1.0f);
    EXPECT_NEAR(scales.y, 2.0f, 1e-4f);
    EXPECT_NEAR(scales.w, 8.0f, 1e-3f);
    EXPECT_FALSE(keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE")));
    // The same arrays with a count of 1: the keyword follows the count and not the data.
    SetCascadedShadowReceiverParams(device, matrices, 1, splits, spheres, keywords);
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE")));
}

TEST(ShadowLODFade, CastersChangeStateBySignAndSixteenth)
{
    struct Case
    {
        float a, b;
        bool differs;
    };
    // A positive fade falls into the sixteenth given by the whole part of fade * 16: 0.20 gives
    // 3.2 and 0.24 gives 3.84, both 3, while 0.26 gives 4.16. 0.0625 is exactly 1 / 16 and starts
    // the next one. Opposite signs differ at the same size, but 0 and -0 do not, and a tiny error
    // as in -0.5000005 is no change.
    const Case cases[] = {
        {0.20f, 0.24f, false}, {0.20f, 0.26f, true},        {0.0f, 0.0624f, false}, {0.0f, 0.0625f, true},
        {-0.5f, 0.5f, true},   {-0.5f, -0.5000005f, false}, {-0.5f, -0.51f, true},  {0.0f, -0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadowLODFadeDiffers(c.a, c.b), c.differs) << c.a << " and " << c.b;
}

class ShadowCasterDrawTest : public ShadowRenderingTest
{
protected:
    // A caster of the renderer with one draw of its material's caster pass.
    void AddCaster(pathtest::JournalRenderer& renderer, Material* material, const Vector3f& centre, float lodFade,
                   int cascadeMask = 1)
    {
        // The caster's pointer to these bounds is left for Draw to set, because a growing vector
        // moves its elements. The other lists are referred to by index, which growth does not
        // disturb.
        bounds.push_back(AABB(centre, Vector3f(0.5f, 0.5f, 0.5f)));
        ShadowCasterEntry entry;
        entry.renderer = &renderer;
        entry.materialCount = 1;
        entries.push_back(entry);
        ShadowCasterDraw draw;
        draw.shader = material->GetShader();
        draw.material = material;
        draws.push_back(draw);
        ShadowCaster caster;
        caster.lodFade = lodFade;
        caster.entryIndex = int(entries.size()) - 1;
        caster.cascadeMask = cascadeMask;
        // The draws of a caster are the half-open range from firstDraw to endDraw, here a single
        // one.
        caster.firstDraw = int(draws.size()) - 1;
        caster.endDraw = int(draws.size());
        casters.push_back(caster);
    }
    void Draw(int cascade = 0)
    {
        // The bounds vector is final now: point the casters at it.
        for (size_t i = 0; i < casters.size(); ++i)
            casters[i].worldBounds = &bounds[i];
        // With an identity matrix a caster's world z is its clip depth, so the tests choose the
        // sorting depth through the centre's z, kept within 0 to 1.
        context.shadowWorldToClip.SetIdentity();
        RenderShadowCasters(cascade, context, *GetDefaultPassStateContext(), casters.data(), int(casters.size()),
                            draws.data(), entries.data());
    }
    Material* CasterMaterial(const char* name)
    {
        return NewMaterial(pathtest::ShaderWithPasses(name, {"ShadowCaster"}));
    }

    ShadowCullContext context;
    std::vector<AABB> bounds;
    std::vector<ShadowCasterEntry> entries;
    std::vector<ShadowCasterDraw> draws;
    std::vector<ShadowCaster> casters;
};

TEST_F(ShadowCasterDrawTest, CastersInOneLODFadeSixteenthShareABatch)
{
    Material* material = CasterMaterial("Caster");
    pathtest::JournalRenderer& a = NewRenderer("a", {material});
    pathtest::JournalRenderer& b = NewRenderer("b", {material});
    AddCaster(a, material, Vector3f(0, 0, 0.2f), 0.20f);
    AddCaster(b, material, Vector3f(0, 0, 0.3f), 0.24f);
    Draw();
    // A star marks a renderer drawn as part of a batch, and the batch size is recorded on the
    // first renderer. 0.20 and 0.24 both lie in sixteenth 3.
    EXPECT_EQ(journal, (pathtest::Journal{"a*", "b*"}));
    EXPECT_EQ(a.batches, std::vector<int>{2});

    // The journal and the batch list keep growing across draws, so both are emptied before the
    // second one.
    journal.clear();
    a.batches.clear();
    casters[1].lodFade = 0.26f;
    Draw();
    EXPECT_EQ(journal, (pathtest::Journal{"a", "b"})) << "a new sixteenth flushes the batch";
    EXPECT_TRUE(a.batches.empty());
}

TEST_F(ShadowCasterDrawTest, OnlyTheCascadesCastersDrawNearestFirstTwoSidedLast)
{
    // Two materials of the same render state: the sort keeps them apart
    // only by depth, and each change of material starts a new batch.
    Material* first = CasterMaterial("First");
    Material* second = CasterMaterial("Second");
    pathtest::JournalRenderer& far = NewRenderer("far", {first});
    pathtest::JournalRenderer& near = NewRenderer("near", {first});
    pathtest::JournalRenderer& other = NewRenderer("other", {second});
    pathtest::JournalRenderer& twoSided = NewRenderer("twoSided", {first});
    pathtest::JournalRenderer& elsewhere = NewRenderer("elsewhere", {first});
    twoSided.m_CastShadows = 2;
    // The nearest caster and the first one added, so its last place in the journal can come only
    // from being two-sided.
    AddCaster(twoSided, first, Vector3f(0, 0, 0.1f), 0.0f);
    AddCaster(far, first, Vector3f(0, 0, 0.9f), 0.0f);
    AddCaster(other, second, Vector3f(0, 0, 0.5f), 0.0f);
    AddCaster(near, first, Vector3f(0, 0, 0.2f), 0.0f);
    // Mask 2 is the bit of cascade 1 alone.
    AddCaster(elsewhere, first, Vector3f(0, 0, 0.3f), 0.0f, 2);
    // near and far share a material, but other lies between them in depth, so no batch forms and
    // no name carries a star.
    Draw(0);
    // The two-sided caster shares far's material but not its culling: a
    // batch of its own, drawn unculled.
    EXPECT_EQ(journal, (pathtest::Journal{"near", "other", "far", "twoSided"}));
    journal.clear();
    Draw(1);
    EXPECT_EQ(journal, pathtest::Journal{"elsewhere"}) << "only the casters reaching cascade 1";
}

TEST_F(ShadowCasterDrawTest, MaterialsTheCasterPassCannotTellApartShareABatch)
{
    // One shader: a colour the caster pass never reads leaves the caster's
    // values alike, a keyword picks other caster values.
    Material* plain = CasterMaterial("Caster");
    Material* tinted = Material::CreateMaterial(plain->GetShader(), 0);
    tinted->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    Material* keyed = Material::CreateMaterial(plain->GetShader(), 0);
    keyed->EnableKeyword("CASTER_VARIANT");
    pathtest::JournalRenderer& a = NewRenderer("a", {plain});
    pathtest::JournalRenderer& b = NewRenderer("b", {tinted});
    pathtest::JournalRenderer& c = NewRenderer("c", {keyed});
    pathtest::JournalRenderer& d = NewRenderer("d", {plain});
    AddCaster(a, plain, Vector3f(0, 0, 0.2f), 0.0f);
    AddCaster(b, tinted, Vector3f(0, 0, 0.3f), 0.0f);
    AddCaster(c, keyed, Vector3f(0, 0, 0.4f), 0.0f);
    // The same material as a, but c comes between them in depth, so d cannot join the first batch.
    AddCaster(d, plain, Vector3f(0, 0, 0.5f), 0.0f);
    Draw();
    EXPECT_EQ(journal, (pathtest::Journal{"a*", "b*", "c", "d"}));
    EXPECT_EQ(a.batches, std::vector<int>{2});
}

TEST_F(ShadowCasterDrawTest, LongDrawListsSortOffTheStack)
{
    Material* material = CasterMaterial("Caster");
    // Ten records more than the stack buffer holds, which forces the sort to use other storage.
    const int count = kShadowSortStackBytes / int(sizeof(ShadowCasterSortRecord)) + 10;
    for (int i = 0; i < count; ++i)
    {
        pathtest::JournalRenderer& renderer = NewRenderer(std::to_string(i), {material});
        // The depths fall from 1 at i = 0 to 1 / count at the last caster, so they are added
        // farthest first and the sort has to reverse them.
        AddCaster(renderer, material, Vector3f(0, 0, 1.0f - float(i) / float(count)), 0.0f);
    }
    // BuildShadowCasterSortRecords is called directly here, so the bounds pointers and the matrix
    // that Draw would set have to be set first.
    for (size_t i = 0; i < casters.size(); ++i)
        casters[i].worldBounds = &bounds[i];
    context.shadowWorldToClip.SetIdentity();
    std::vector<ShadowCasterSortRecord> records(static_cast<size_t>(count));
    int made = 0;
    BuildShadowCasterSortRecords(0, context, casters.data(), count, draws.data(), entries.data(), records.data(), made);
    ASSERT_EQ(made, count);
    for (int i = 1; i < made; ++i)
        EXPECT_LE(records[size_t(i - 1)].keyA, records[size_t(i)].keyA);
    EXPECT_EQ(records.front().casterIndex, count - 1) << "the nearest first";
    Draw();
    EXPECT_EQ(int(journal.size()), count);
    // The casters share one material and one fade, hence the star of a batch on the nearest.
    EXPECT_EQ(journal.front(), std::to_string(count - 1) + "*");
}
} // namespace
