/*
 * Checks the set-up of light shadow maps: the map size, the cascade layout and split distances,
 * the matrices, which casters reach which cascade, and the cases that give no map. A test changes
 * the quality level, the device caps or the camera, has PrepareCull rebuild the culling context,
 * culls a light's casters through Shadowed and then reads the header that Begin builds. The order
 * matters, because Begin works from the context and the caster record that the earlier steps left
 * behind.
 */
#include "Tests/Runtime/RenderLoops/Shadows/ShadowTestSupport.h"

#include <cmath>

namespace
{
using shadowtest::HeaderRef;
using shadowtest::ShadowTest;

// Near and far planes of a perspective projection.
void PerspectiveRange(const Matrix4x4f& projection, float& nearPlane, float& farPlane)
{
    // With a = -(f + n) / (f - n) and b = -2fn / (f - n), b / (a - 1) gives n and b / (a + 1)
    // gives f. For n = 1 and f = 3, a is -2 and b is -3, so the results are -3 / -3 = 1 and -3 /
    // -1 = 3.
    const float a = projection.Get(2, 2);
    const float b = projection.Get(2, 3);
    nearPlane = b / (a - 1.0f);
    farPlane = b / (a + 1.0f);
}

bool Finite(const Matrix4x4f& m)
{
    for (float value : m.m_Data)
        if (!std::isfinite(value))
            return false;
    return true;
}

class ShadowMapTest : public ShadowTest
{
protected:
    // A directional light from above and a caster in view.
    void SetUp() override
    {
        // The base comes first, since it makes the material that AddCaster uses. PrepareCull comes
        // last, since it stores pointers into the node and bounds lists together with their count.
        ShadowTest::SetUp();
        AddCaster(Vector3f(0, 0, 10), 1.0f);
        PrepareCull();
    }
    // The casters are culled before this returns, so a range or resolution set on the light
    // afterwards reaches Begin but not the culling. rect is both the width and the height of the
    // light's screen rectangle, 1 being the whole view.
    CameraLight Shadowed(int type, const Vector3f& position, const Vector3f& euler, float rect = 1.0f)
    {
        CameraLight active = ActiveLight(*NewLight(type, position, euler), rect, rect);
        CullCasters(active);
        return active;
    }
};

TEST_F(ShadowMapTest, MapSizeByLightTypeResolutionAndScreenRect)
{
    struct Case
    {
        const char* what;
        int type;
        float rect;
        int resolution;
        bool noPixels;
        int width;
        int height;
    };
    // Resolution 0 is three steps under 3 and expects 4096 / 8 = 512. The smallest maps differ by
    // light type: 32 for a directional light with no pixels to cover, 16 for a spot or point light
    // with an empty screen rectangle.
    const Case cases[] = {
        // 800 x 3.8 = 3040 -> 4096.
        {"directional", kLightDirectional, 1.0f, 3, false, 4096, 4096},
        {"directional, low", kLightDirectional, 1.0f, 0, false, 512, 512},
        {"directional, no pixels", kLightDirectional, 1.0f, 3, true, 32, 32},
        // 2 x 800 x 0.5 = 800 -> 1024.
        {"spot", kLightSpot, 0.5f, 3, false, 1024, 1024},
        {"spot covering nothing", kLightSpot, 0.0f, 3, false, 16, 16},
        {"point covering nothing", kLightPoint, 0.0f, 3, false, 16, 16},
        // Scripts can store any resolution: clamped to 3 and to -1 (the
        // quality level's 3).
        {"resolution 9", kLightDirectional, 1.0f, 9, false, 4096, 4096},
        {"resolution -7", kLightDirectional, 1.0f, -7, false, 4096, 4096},
    };
    for (const Case& c : cases)
    {
        CameraLight active = Shadowed(c.type, Vector3f(0, 0, 5), Vector3f(0, 0, 0), c.rect);
        ShadowSettings settings = active.light->GetShadowSettings();
        settings.m_Resolution = c.resolution;
        active.light->SetShadowSettings(settings);
        active.light->SetRange(20.0f);
        // The context is prepared in SetUp and not again in this loop, so the zero pixel size has
        // to be undone after Begin or the later cases would see it too.
        const ShadowCullContext saved = context;
        if (c.noPixels)
            context.pixelWidth = context.pixelHeight = 0.0f;
        HeaderRef header(Begin(active));
        context = saved;
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
        EXPECT_EQ(header->cubeMap, c.type == kLightPoint) << c.what;
    }
}

TEST_F(ShadowMapTest, CascadesSplitTheMapAndTheShadowDistance)
{
    Level().shadowCascade2Split = 0.25f;
    struct Case
    {
        const char* what;
        int cascades;
        bool orthographic;
        bool screenSpace;
        int count;
        int height;
        int across;
        int down;
    };
    // Two cascades lie side by side in a 4096 x 2048 map and four in a 2 x 2 grid of a 4096 x 4096
    // one, so a cell is 2048 x 2048 either way. An orthographic camera or a device without
    // screen-space shadows gets one cascade over the whole map, though the level asks for four.
    const Case cases[] = {
        {"two", 2, false, true, 2, 2048, 2, 1},
        {"four", 4, false, true, 4, 4096, 2, 2},
        {"four, orthographic camera", 4, true, true, 1, 4096, 1, 1},
        {"four, no screen-space shadows", 4, false, false, 1, 4096, 1, 1},
    };
    for (const Case& c : cases)
    {
        Level().shadowCascades = c.cascades;
        GetGraphicsCaps().supportsScreenSpaceShadows = c.screenSpace;
        camera->SetOrthographic(c.orthographic);
        PrepareCull();
        CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(60, 0, 0));
        HeaderRef header(Begin(active));
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->cascadeCount, c.count) << c.what;
        EXPECT_EQ(header->width, 4096) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
        EXPECT_EQ(header->cascadesAcross, c.across) << c.what;
        EXPECT_EQ(header->cascadesDown, c.down) << c.what;
        // The distances rise through every slot, even past the count.
        const float* d = header->splitDistances;
        EXPECT_FLOAT_EQ(d[0], camera->GetNear()) << c.what;
        EXPECT_FLOAT_EQ(d[c.count], 50.0f) << c.what;
        // Each unused slot lies 1 percent beyond the one before: with two cascades, slot 2 is 50,
        // slot 3 is 50.5 and slot 4 is 51.005.
        for (int k = c.count + 1; k <= kMaxShadowCascades; ++k)
        {
            EXPECT_FLOAT_EQ(d[k], d[k - 1] * 1.01f) << c.what;
            EXPECT_FLOAT_EQ(header->splitFractions[k], header->splitFractions[k - 1] * 1.01f) << c.what;
        }
        if (c.count == 2)
        {
            EXPECT_FLOAT_EQ(d[1], camera->GetNear() + (50.0f - camera->GetNear()) * 0.25f);
        }
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_TRUE(header->cascades[i].enabled) << c.what << " " << i;
            EXPECT_TRUE(Finite(header->worldToShadow[i])) << c.what << " " << i;
        }
    }
}

TEST_F(ShadowMapTest, FarCastersReachOnlyTheLastCascades)
{
    Level().shadowCascades = 4;
    nodes.clear();
    // Nodes and bounds are matched by index, so both are emptied together. This drops the caster
    // from SetUp and leaves just the two below, in a known order.
    bounds.clear();
    AddCaster(Vector3f(0, 0, 2), 0.2f);
    AddCaster(Vector3f(0, 0, 45), 0.5f);
    PrepareCull();
    for (int fit : {1, 0})
    {
        Level().shadowProjection = fit;
        CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(90, 0, 0));
        HeaderRef header(Begin(active));
        ASSERT_TRUE(header) << fit;
        ASSERT_EQ(header->cascadeCount, 4) << fit;
        ASSERT_EQ(header->casters.size(), 2u) << fit;
        EXPECT_EQ(header->cellWidth, header->width / 2) << fit;
        EXPECT_EQ(header->cellHeight, header->height / 2) << fit;
        EXPECT_NE(header->casters[0].cascadeMask & 1, 0) << fit;
        // Bit i of the mask stands for cascade i: 0x3 covers the first two cascades and 0x8 the
        // last. The light shines straight down across the view, so the caster at 45 of 50 units
        // must miss the former and reach the latter.
        EXPECT_EQ(header->casters[1].cascadeMask & 0x3, 0) << fit;
        EXPECT_NE(header->casters[1].cascadeMask & 0x8, 0) << fit;
    }
}

TEST_F(ShadowMapTest, RefusalsGiveNoHeader)
{
    CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(60, 0, 0));
    EXPECT_EQ(Begin(active, MinMaxAABB::empty), nullptr) << "no receivers";

    CameraLight point = Shadowed(kLightPoint, Vector3f(0, 0, 5), Vector3f(0, 0, 0));
    GetGraphicsCaps().supportsShadowRenderTextures = 0;
    EXPECT_EQ(Begin(point), nullptr) << "no shadow render textures";
    // Put back so that the next refusal has the missing ARGB32 format, entry 0 of the table, as
    // its one cause.
    GetGraphicsCaps().supportsShadowRenderTextures = 1;
    GetGraphicsCaps().cubeShadowsUseARGB32 = 1;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = 0;
    EXPECT_EQ(Begin(point), nullptr) << "ARGB32 cube shadows without ARGB32";

    // No casters in the list.
    nodes.clear();
    bounds.clear();
    PrepareCull();
    CameraLight empty = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(60, 0, 0));
    EXPECT_EQ(Begin(empty), nullptr);
}

TEST_F(ShadowMapTest, LowMemoryHalvesTheMapUntilNothingIsLeft)
{
    GetGraphicsCaps().hasNativeShadowMap = 0;
    CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(60, 0, 0));
    const int64_t full = CalculateRenderTextureMemorySize(4096, 4096, 1, 2, kShadowFormatDepth, 1, 1, false);
    // A budget of 30 percent of what is left: room for a quarter of the map.
    GetGraphicsCaps().videoMemoryMB = float(full / 1024) / 1024.0f / 0.3f * 0.3f;
    {
        HeaderRef header(Begin(active));
        ASSERT_TRUE(header);
        EXPECT_LT(header->width, 4096);
        EXPECT_EQ(header->width, header->height);
        EXPECT_LT(CalculateRenderTextureMemorySize(header->width, header->height, 1, 2, header->format, 1, 1, false) /
                      1024,
                  int64_t(int64_t(GetGraphicsCaps().videoMemoryMB * 1024.0f) * 0.3));
    }
    GetGraphicsCaps().videoMemoryMB = 0.0f;
    EXPECT_EQ(Begin(active), nullptr) << "a map that shrinks to 4 texels";
}

TEST_F(ShadowMapTest, PointLightFacesSpanTheRange)
{
    struct Case
    {
        float range;
        float nearPlane;
        float farPlane;
    };
    // The far plane is 1.01 times the range: 0.505 for 0.5 and 10.1 for 10. The near plane is a
    // hundredth of the short range, 0.005, but stays at 0.01 for the range of 10, where a
    // hundredth would be 0.1.
    for (const Case& c : {Case{0.5f, 0.005f, 0.505f}, Case{10.0f, 0.01f, 10.1f}})
    {
        // The light sits 0.2 units from the caster's centre and so inside its box, which keeps the
        // caster in reach even at a range of 0.5.
        CameraLight active = Shadowed(kLightPoint, Vector3f(0, 0, 10.2f), Vector3f(0, 0, 0));
        active.light->SetRange(c.range);
        HeaderRef header(Begin(active));
        ASSERT_TRUE(header) << c.range;
        ASSERT_FALSE(header->casters.empty());
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        PerspectiveRange(header->faceProjections[0], nearPlane, farPlane);
        EXPECT_NEAR(nearPlane, c.nearPlane, c.nearPlane * 1e-3f) << c.range;
        EXPECT_NEAR(farPlane, c.farPlane, c.farPlane * 1e-3f) << c.range;
        // Face 0 looks along +X: a point there lands in the middle of it.
        const Vector3f ahead = header->faceViews[0].MultiplyPoint3(Vector3f(1, 0, 10.2f));
        EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
        EXPECT_LT(ahead.z, 0.0f);
        EXPECT_FLOAT_EQ(header->faceDirections[3].y, -1.0f);
    }
}

TEST_F(ShadowMapTest, SpotLightMapsItsAxisToTheMapCentre)
{
    CameraLight active = Shadowed(kLightSpot, Vector3f(0, 6, 10), Vector3f(90, 0, 0), 0.5f);
    active.light->SetRange(20.0f);
    HeaderRef header(Begin(active));
    ASSERT_TRUE(header);
    ASSERT_EQ(header->casters.size(), 1u);
    EXPECT_EQ(header->casterDraws.size(), 1u) << "one material slot with a shadow-caster pass";
    // Straight below the light, on its axis.
    const Matrix4x4f& m = header->worldToShadow[0];
    const Vector3f p(0, 0, 10);
    // MultiplyPoint3 leaves out the perspective divide, so w is taken from the matrix's fourth row
    // and applied by hand. The matrix maps straight to texture space, where the centre is 0.5 and
    // not 0.
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    const Vector3f uv = m.MultiplyPoint3(p) * (1.0f / w);
    EXPECT_NEAR(uv.x, 0.5f, 1e-4f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-4f);
    EXPECT_GT(uv.z, 0.0f);
    EXPECT_LT(uv.z, 1.0f);
}

TEST_F(ShadowMapTest, CastersOutsideTheViewKeepTheDefaultProjection)
{
    // Light from behind the camera: the caster behind it casts into the view
    // but is not in it, so no cascade has anything to fit.
    nodes.clear();
    bounds.clear();
    AddCaster(Vector3f(0, 0, -20));
    PrepareCull();
    CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    HeaderRef header(Begin(active));
    // The caster still counts, so a header is made; it is just the fit of the cascade that is left
    // out.
    ASSERT_TRUE(header);
    ASSERT_EQ(header->casters.size(), 1u);
    const ShadowCascadeInfo& cascade = header->cascades[0];
    EXPECT_FALSE(cascade.enabled);
    Matrix4x4f expected;
    expected.SetOrthographic(-1, 1, -1, 1, 0.1f, 10.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(cascade.projection.m_Data[i], expected.m_Data[i]);
    EXPECT_TRUE(cascade.lightCameraToWorld.IsIdentity(0.0f));
}

TEST_F(ShadowMapTest, ASmallCameraMoveKeepsTheSnappedLightCamera)
{
    Light* light = NewLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(50, 20, 0));
    Transform& cameraTransform = objecttest::TransformOf(camera->GetGameObject());
    // ASSERT macros return from the function they stand in, so the lambda returns void and hands
    // its result out by reference. It repeats the whole chain, since the camera's position enters
    // at PrepareCull.
    auto lightCamera = [&](ShadowCascadeInfo& out)
    {
        PrepareCull();
        CameraLight active = ActiveLight(*light);
        CullCasters(active);
        HeaderRef header(Begin(active));
        ASSERT_TRUE(header);
        out = header->cascades[0];
        ASSERT_TRUE(out.enabled);
    };
    ShadowCascadeInfo before;
    lightCamera(before);
    const Vector3f right = before.lightCameraToWorld.GetAxis(0);
    const float texel = before.texelSizeX;
    ASSERT_GT(texel, 0.0f);
    // Stay inside the texel the centre is in.
    const double onRight = Dot(before.splitSphereCenter, right);
    // This is the fraction of a texel measured from the edge nearer to zero. Below a half, the
    // step goes 0.3 texels away from zero, otherwise 0.3 towards it: 7.2 texels becomes 7.5, and
    // -7.2 becomes -7.5, because the last factor turns the step round for negative positions. Both
    // stay between the same two edges.
    const double inTexel = std::fabs(std::fmod(onRight, double(texel))) / texel;
    const float step = (inTexel < 0.5 ? 0.3f : -0.3f) * texel * (onRight < 0.0 ? -1.0f : 1.0f);
    cameraTransform.SetPosition(right * step);
    ShadowCascadeInfo after;
    lightCamera(after);
    const Vector3f moved = after.lightCameraToWorld.GetPosition() - before.lightCameraToWorld.GetPosition();
    EXPECT_LT(std::sqrt(Dot(moved, moved)), texel * 1e-2f);

    // A move of several texels does move it, in whole texels.
    cameraTransform.SetPosition(right * (step + 3.0f * texel));
    lightCamera(after);
    const float shift = Dot(after.lightCameraToWorld.GetPosition() - before.lightCameraToWorld.GetPosition(), right);
    EXPECT_NEAR(std::fabs(shift), 3.0f * texel, texel * 1e-2f);
}

TEST_F(ShadowMapTest, ACameraWithoutAFarCornerFitsLikeCloseFit)
{
    // The far clip corner at w = 1e-8: no stable-fit sphere.
    camera->SetFar(1.0e8f);
    Level().shadowDistance = 1.0e9f;
    PrepareCull();
    CameraLight active = Shadowed(kLightDirectional, Vector3f(0, 10, 0), Vector3f(60, 0, 0));
    HeaderRef header(Begin(active));
    ASSERT_TRUE(header);
    // Goes through every slot and not just those within the cascade count, so unused ones must be
    // finite too.
    for (const ShadowCascadeInfo& cascade : header->cascades)
    {
        EXPECT_TRUE(std::isfinite(cascade.splitFar));
        EXPECT_TRUE(std::isfinite(cascade.texelSizeX));
        EXPECT_TRUE(Finite(cascade.projection));
    }
    for (const Matrix4x4f& m : header->worldToShadow)
        EXPECT_TRUE(Finite(m));
}
} // namespace
