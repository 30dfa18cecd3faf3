/*
 * Tests which lights a camera's cull keeps, in what order, and what each record says about fade,
 * bounds and screen rectangle. The fixture sets up camera parameters by hand; a test then creates
 * lights, runs CullLights, which finds the active lights by itself, and inspects the resulting
 * set. Directional lights come first in it, then spot lights on screen, then point lights on
 * screen. The rectangle tests work out the projection again step by step and compare the floats
 * bit for bit, so the order of arithmetic in the helpers matters. The last tests cull one scene
 * with and without jobs and with wide lanes on and off, and expect the same results.
 */
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Maths/Frustum.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class LightCullingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
        // A camera at the origin looking down +z, 60 degrees, square.
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
        Matrix4x4f view;
        // The projection expects a view looking down -z. With the camera at the origin, flipping z
        // is the whole view matrix.
        view.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(projection, view, parameters.worldToClip);
        // The planes must come from the same matrix as the projection, or lights would be kept by
        // one view and given rectangles by another.
        ExtractProjectionPlanes(parameters.worldToClip, parameters.planes);
        parameters.planeCount = 6;
    }
    void TearDown() override { TearDownObjectModel(); }

    // The light becomes active last, with its settings in place. Activation also puts it at the
    // end of the list of lights, so creation order is the list order that tests rely on.
    static Light* NewLight(int type, const Vector3f& position, float intensity = 1.0f)
    {
        GameObject* gameObject = objecttest::NewGameObject("light", false);
        objecttest::TransformOf(*gameObject).SetPosition(position);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        light->SetType(type);
        light->SetIntensity(intensity);
        gameObject->Activate();
        return light;
    }

    // Records point to their lights, so a set is of use only while those lights exist.
    CameraLightSet Cull()
    {
        CameraLightSet set;
        CullLights(parameters, set);
        return set;
    }

    // A test may change these freely, since each test gets a fixture of its own.
    LightCullParameters parameters;
};

// Each row changes one thing on a point light that would otherwise be kept. IsLightValidForCamera
// and the whole cull must agree on it. For lights that are actually lightmapped, lightmapping 2
// and 4 drop the light and 1 keeps it.
TEST_F(LightCullingTest, DimMaskedBakedAndAreaLightsAreNeverActive)
{
    struct Case
    {
        const char* what;
        // A lambda that captures nothing converts to this plain function pointer, so the table can
        // hold the changes themselves.
        void (*set)(Light&);
        bool valid;
    };
    const Case cases[] = {
        {"plain", [](Light&) {}, true},
        {"intensity 0.0005", [](Light& l) { l.SetIntensity(0.0005f); }, false},
        {"mask 0", [](Light& l) { l.SetCullingMask(0); }, false},
        {"area", [](Light& l) { l.SetType(kLightArea); }, false},
        {"baked only", [](Light& l) { l.SetActuallyLightmapped(true), l.SetLightmapping(2); }, false},
        {"baked, real time", [](Light& l) { l.SetActuallyLightmapped(true), l.SetLightmapping(4); }, false},
        {"baked, still lit", [](Light& l) { l.SetActuallyLightmapped(true), l.SetLightmapping(1); }, true},
        {"point range 0", [](Light& l) { l.SetRange(0.0f); }, false},
    };
    for (const Case& c : cases)
    {
        Light* light = NewLight(kLightPoint, Vector3f(0, 0, 5));
        c.set(*light);
        EXPECT_EQ(IsLightValidForCamera(*light, 0xFFFFFFFFu), c.valid) << c.what;
        EXPECT_EQ(Cull().lights.size(), c.valid ? 1u : 0u) << c.what;
        // A light left alive would be counted in the next case's cull.
        DestroyObjectHighLevel(&light->GetGameObject());
    }
}

// Follows nine lights through moves, edits and deactivation. After each step every record must
// hold its light's present values, so anything remembered between culls has to be refreshed.
TEST_F(LightCullingTest, ChangesToListedLightsReachTheNextCull)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 9; ++i)
        lights.push_back(NewLight(kLightPoint, Vector3f(float(i) - 4.0f, 0, 20)));
    // The records, in order, each as its light stands now.
    auto expect = [&](const char* step, std::initializer_list<int> kept)
    {
        const CameraLightSet set = Cull();
        // ASSERT leaves just the lambda, which is enough to keep the loop from reading past a set
        // that is too short.
        ASSERT_EQ(set.lights.size(), kept.size()) << step;
        std::size_t k = 0;
        for (int index : kept)
        {
            const CameraLight& record = set.lights[k++];
            const Light& light = *lights[std::size_t(index)];
            EXPECT_EQ(record.light, &light) << step << " " << index;
            // Compared exactly, since the record should carry the light's own values. The sphere
            // is the position in its first three floats and the range in the fourth.
            EXPECT_EQ(Vector3f(record.sphere[0], record.sphere[1], record.sphere[2]), light.GetWorldPosition())
                << step << " " << index;
            EXPECT_EQ(record.sphere[3], light.GetRange()) << step << " " << index;
            EXPECT_EQ(record.luminance, GetLightLuminance(light)) << step << " " << index;
            EXPECT_EQ(record.renderMode, light.GetRenderMode()) << step << " " << index;
            EXPECT_EQ(record.cullingMask, light.GetCullingMask()) << step << " " << index;
            EXPECT_EQ(record.bakeState, GetLightBakeState(light)) << step << " " << index;
        }
    };
    expect("at first", {0, 1, 2, 3, 4, 5, 6, 7, 8});

    // Light 2 goes behind the camera and light 6 becomes too dim, so both drop out. The other
    // edits alter the records but keep the lights; light 8 is lightmapped in the mode that stays
    // lit.
    objecttest::TransformOf(lights[2]->GetGameObject()).SetPosition(Vector3f(0, 0, -50));
    lights[3]->SetColor(ColorRGBAf(0.2f, 0.5f, 1.0f, 1.0f));
    lights[4]->SetRenderMode(kLightRenderModeImportant);
    lights[5]->SetRange(3.5f);
    lights[6]->SetIntensity(0.0005f);
    lights[7]->SetCullingMask(0xFFu);
    lights[8]->SetActuallyLightmapped(true);
    lights[8]->SetLightmapping(1);
    expect("changed", {0, 1, 3, 4, 5, 7, 8});

    // A light leaving the front of the list moves every other one's slot.
    lights[0]->GetGameObject().Deactivate(kDeactivateGameObject);
    // Lights 6 and 2 were culled but stayed in the list, so they return in their old places. Light
    // 0 left the list on deactivation and comes back at its end.
    lights[6]->SetIntensity(1.0f);
    objecttest::TransformOf(lights[2]->GetGameObject()).SetPosition(Vector3f(-2, 1, 20));
    expect("one gone", {1, 2, 3, 4, 5, 6, 7, 8});
    lights[0]->GetGameObject().Activate();
    expect("back at the end", {1, 2, 3, 4, 5, 6, 7, 8, 0});

    // Light 7's mask was set to 0xFF above, and 0xFF & 0x100 is 0. The others still share a layer
    // with the camera.
    parameters.cullingMask = 0x100u;
    expect("off light 7's layers", {1, 2, 3, 4, 5, 6, 8, 0});
    // A change of type must move the light to the directional group at the front, ahead of lights
    // that come earlier in the list.
    lights[4]->SetType(kLightDirectional);
    ASSERT_EQ(Cull().directionalCount, 1);
    EXPECT_EQ(Cull().lights[0].light, lights[4]);
}

// One directional light is picked as main and placed first; the rest follow in list order,
// whatever their brightness. That is why the light of intensity 4 ends up last.
TEST_F(LightCullingTest, TheBrightestDirectionalLightThatMayBeMainComesFirst)
{
    Light* first = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    Light* second = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    CameraLightSet set = Cull();
    ASSERT_EQ(set.directionalCount, 2);
    EXPECT_TRUE(set.hasMainLight);
    EXPECT_EQ(set.lights[0].light, first) << "ties keep the earlier light";

    Light* bright = NewLight(kLightDirectional, Vector3f(0, 0, 0), 4.0f);
    bright->SetRenderMode(kLightRenderModeNotImportant);
    EXPECT_EQ(Cull().lights[0].light, first) << "render mode 2 is never main";

    // Shadows weigh 16 times: 0.3 × 16 beats 4.
    Light* shadowed = NewLight(kLightDirectional, Vector3f(0, 0, 0), 0.3f);
    // The weight becomes 0.3 × 16 = 4.8, which also beats the two plain lights of intensity 1.
    shadowed->SetShadows(1);
    set = Cull();
    EXPECT_EQ(set.lights[0].light, shadowed);
    EXPECT_TRUE(set.directionalShadows);
    EXPECT_EQ(GetMainLight(true), shadowed);
    EXPECT_EQ(set.lights[1].light, first) << "the others in list order";
    EXPECT_EQ(set.lights[2].light, second);
    EXPECT_EQ(set.lights[3].light, bright);
    // A directional light reaches everywhere, so it gets the full screen width and infinite
    // bounds.
    EXPECT_EQ(set.lights[0].screenRect.width, 1.0f);
    EXPECT_TRUE(std::isinf(set.lights[0].bounds.m_Extent.x));
}

// A sphere crossing the plane has fade 1. Between one and two ranges outside, the fade falls from
// 1 to 0, and at two ranges the light is gone. At 1.5 ranges it is 2 - 1.5 = 0.5.
TEST_F(LightCullingTest, LightsJustOutsideTheViewFadeAndFartherOnesAreDropped)
{
    // The left plane's inward normal; step out from a point on the view axis.
    const Plane& left = parameters.planes[0];
    const Vector3f inside(0, 0, 50);
    const float toPlane = left.GetDistanceToPoint(inside);
    // The point has to be inside, or stepping against the normal would not cross the plane by the
    // intended distance.
    ASSERT_GT(toPlane, 0.0f);
    struct Case
    {
        float rangesOutside;
        bool kept;
        float fade;
    };
    const Case cases[] = {{1.5f, true, 0.5f}, {2.0f, false, 0.0f}, {2.5f, false, 0.0f}, {0.5f, true, 1.0f}};
    for (const Case& c : cases)
    {
        // Going back by toPlane lands on the plane, and the rest goes beyond it in units of the
        // range, 2. For 1.5 ranges the light stands 3 units outside.
        const Vector3f position = inside - left.normal * (toPlane + c.rangesOutside * 2.0f);
        Light* light = NewLight(kLightPoint, position);
        light->SetRange(2.0f);
        const CameraLightSet set = Cull();
        ASSERT_EQ(set.lights.size(), c.kept ? 1u : 0u) << c.rangesOutside;
        if (c.kept)
        {
            EXPECT_NEAR(set.lights[0].fade, c.fade, 1e-4f) << c.rangesOutside;
            EXPECT_EQ(set.lights[0].offScreen, c.fade < 1.0f) << c.rangesOutside;
        }
        DestroyObjectHighLevel(&light->GetGameObject());
    }
}

TEST_F(LightCullingTest, LocalLightsInViewGetScreenRectanglesInTypeOrder)
{
    Light* point = NewLight(kLightPoint, Vector3f(0, 0, 20));
    point->SetRange(2.0f);
    Light* spot = NewLight(kLightSpot, Vector3f(0, 0, 10));
    Light* around = NewLight(kLightPoint, Vector3f(0, 0, 0));
    std::vector<Light*> many;
    // Enough lights for several culling jobs.
    for (int i = 0; i < 40; ++i)
        many.push_back(NewLight(kLightPoint, Vector3f(float(i % 5) - 2.0f, 0, 30.0f + float(i))));
    const CameraLightSet set = Cull();
    ASSERT_EQ(set.onScreenSpotCount, 1);
    // The 40 lights of the loop, plus the one at depth 20 and the one around the camera.
    EXPECT_EQ(set.onScreenPointCount, 42);
    EXPECT_EQ(set.lights[0].light, spot) << "spot lights before point lights";
    EXPECT_EQ(set.lights[1].light, point);
    EXPECT_EQ(set.lights[2].light, around);
    // The light is on the view axis, so its rectangle is centred at 0.5. The box's near face is at
    // depth 18 with half width 2, which makes the rectangle about 0.19 wide.
    const Rectf& rect = set.lights[1].screenRect;
    EXPECT_NEAR(rect.x + rect.width * 0.5f, 0.5f, 1e-3f);
    EXPECT_GT(rect.width, 0.0f);
    EXPECT_LT(rect.width, 0.5f);
    // The camera inside the light: it reaches the near plane and covers the view.
    EXPECT_TRUE(set.lights[2].intersectsNear);
    EXPECT_NEAR(set.lights[2].screenRect.width, 1.0f, 1e-4f);
    EXPECT_NEAR(set.lights[2].screenRect.height, 1.0f, 1e-4f);
    EXPECT_FALSE(set.lights[1].intersectsNear);
    EXPECT_FLOAT_EQ(set.lights[1].sphere[3], 2.0f);
}
// The range box's eight corners each transformed and divided, or its six
// faces clipped just beyond the near plane where it crosses it.
Rectf RangeBoxRectangle(const LightCullParameters& parameters, const Vector3f& centre, float range)
{
    Vector3f corners[8];
    GetAABBCorners(AABB(centre, Vector3f(range, range, range)), corners);
    const Vector3f& forward = parameters.forward;
    // How far the near plane lies from the world origin along the view direction.
    const float along = Dot(forward, parameters.position + forward * parameters.nearDistance);
    // The clip plane sits slightly beyond the near plane, by an amount that grows with the sizes
    // involved: range 2 and along 0.5 give 0.00025. A corner exactly on the near plane therefore
    // counts as behind. The expression is written out again in the spot light test, and both must
    // round as the tested code does.
    const Plane clip(forward, -along - 0.0001f * (range + std::fabs(along)));
    bool inFront = true;
    for (const Vector3f& v : corners)
        inFront = inFront && clip.GetDistanceToPoint(v) >= 0.0f;
    MinMaxAABB bounds;
    bounds.Init();
    const Matrix4x4f& m = parameters.worldToClip;
    if (inFront)
    {
        for (const Vector3f& v : corners)
        {
            const Vector3f p = m.MultiplyPoint3(v);
            // The fourth row of the column-major matrix gives w, which MultiplyPoint3 leaves out.
            const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
            bounds.Encapsulate(std::fabs(w) > 1e-7f ? Vector3f(p.x / w, p.y / w, p.z / w) : Vector3f(0, 0, 0));
        }
        // Cuts the box at the view's edges. The bounds from the clipping branch below are used as
        // they come.
        bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
        bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
        bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
        bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
    }
    else
    {
        // Each row goes round a face: neighbouring indices differ in one bit, as in 0, 2, 3, 1.
        // Going across the face instead would give the clipper a crossed polygon.
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        // Six polygons of four vertices packed one after another; the counts tell the clipper
        // where each ends.
        Vector3f vertices[24];
        std::uint8_t counts[6];
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                vertices[4 * f + k] = corners[faces[f][k]];
            counts[f] = 4;
        }
        ProjectClippedPolygonsBounds(vertices, counts, 6, clip, m, bounds);
    }
    // Extent on one axis is enough. A box right of the view, from x = 1.2 and clamped to 1, fails
    // in x but may pass in y, and then comes back with width -0.1. Callers that want a visible
    // rectangle must test both sides.
    if (!(bounds.m_Max.x > bounds.m_Min.x || bounds.m_Max.y > bounds.m_Min.y))
        return Rectf(0, 0, 0, 0);
    // Maps -1..1 to 0..1: bounds from -0.2 to 0.2 give x = 0.4 and width 0.2.
    return Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                 (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
}

// The parameters of a camera turned away from the axes, at (3, -2, 7).
LightCullParameters TurnedCamera(const LightCullParameters& base)
{
    // The copy keeps the plane count and culling mask. Matrix, planes, position, forward and near
    // distance must change together, since the clip plane is built from the last three and the
    // projection from the matrix.
    LightCullParameters turned = base;
    Matrix4x4f projection;
    projection.SetPerspective(50.0f, 1.6f, 0.5f, 300.0f);
    Matrix4x4f view;
    view.SetTRS(Vector3f(3, -2, 7), Quaternionf(0.1f, 0.3f, -0.05f, 0.948f), Vector3f(1, 1, 1));
    Matrix4x4f worldToView;
    Matrix4x4f::InvertAffine(view, worldToView);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f flipped;
    // The flip comes after the move into view space, so it is the left factor. The other way round
    // it would mirror the world instead.
    MultiplyMatrices4x4(flip, worldToView, flipped);
    MultiplyMatrices4x4(projection, flipped, turned.worldToClip);
    ExtractProjectionPlanes(turned.worldToClip, turned.planes);
    turned.position = Vector3f(3, -2, 7);
    turned.forward = view.MultiplyVector3(Vector3f(0, 0, 1));
    turned.nearDistance = 0.5f;
    return turned;
}

TEST_F(LightCullingTest, APointLightsRectangleIsItsRangeBoxProjectedBitForBit)
{
    // A turned, moved camera as well as the plain one, so that every entry
    // of the clip matrix counts.
    LightCullParameters turned = TurnedCamera(parameters);
    // One light is moved through all the cases, so each call must use its present position and
    // range.
    Light* light = NewLight(kLightPoint, Vector3f(0, 0, 0));
    int crossing = 0, compared = 0;
    // The multipliers and prime moduli spread the positions without randomness, so a failing index
    // can be repeated. No position recurs within the 400 steps.
    for (const LightCullParameters* camera : {&parameters, &turned})
        for (int i = 0; i < 400; ++i)
        {
            // Ahead, beside, behind and around the camera, some boxes
            // through the near plane.
            const Vector3f position(float((i * 37) % 41) * 0.7f - 14.0f, float((i * 11) % 13) * 0.9f - 6.0f,
                                    float((i * 53) % 61) * 0.45f - 6.0f);
            const float range = 0.25f + float(i % 9) * 0.8f;
            objecttest::TransformOf(light->GetGameObject()).SetPosition(position);
            light->SetRange(range);
            const Vector3f& centre = light->GetWorldPosition();
            // The 9s show up if the function leaves the rectangle unwritten. It has to write zeros
            // even when it returns false.
            Rectf rect(9, 9, 9, 9);
            const bool valid = CalculateLightScreenBounds(*camera, *light, light->GetWorldToLightMatrix(), rect);
            const Rectf expected = RangeBoxRectangle(*camera, centre, range);
            EXPECT_EQ(valid, expected.width != 0.0f || expected.height != 0.0f) << i;
            EXPECT_EQ(std::memcmp(&rect, &expected, sizeof(Rectf)), 0)
                << i << ": " << rect.x << " " << rect.y << " " << rect.width << " " << rect.height << " against "
                << expected.x << " " << expected.y << " " << expected.width << " " << expected.height;
            const float depth = Dot(camera->forward, centre - camera->position);
            // Adds 1 for a box that spans the near distance. A box reaches at least its range in
            // any direction, so those counted do cross. The check after the loop makes sure the
            // clipping branch was really tried.
            crossing += depth - range < camera->nearDistance && depth + range > camera->nearDistance;
            ++compared;
        }
    EXPECT_GT(crossing, 20) << "boxes through the near plane";
    EXPECT_EQ(compared, 800);
}
TEST_F(LightCullingTest, ASpotLightsRectangleThroughTheNearPlaneIsItsClippedPyramidBitForBit)
{
    // Spot lights turned every way around the near plane: their pyramids
    // cut by the clip plane, face by face, then projected.
    Light* light = NewLight(kLightSpot, Vector3f(0, 0, 0));
    int crossing = 0;
    for (int i = 0; i < 300; ++i)
    {
        const Vector3f position(float((i * 37) % 41) * 0.3f - 6.0f, float((i * 11) % 13) * 0.4f - 2.5f,
                                float((i * 53) % 61) * 0.1f - 2.0f);
        const float range = 0.5f + float(i % 7) * 0.9f;
        const float yaw = float(i) * 0.7f, pitch = float(i % 5) * 0.4f - 0.8f;
        // Yaw about y is applied after pitch about x, each from the sine and cosine of half its
        // angle. The pitch runs from -0.8 to 0.8 radians.
        const Quaternionf turn = Quaternionf(0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f)) *
                                 Quaternionf(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f));
        objecttest::TransformOf(light->GetGameObject()).SetPosition(position);
        objecttest::TransformOf(light->GetGameObject()).SetRotation(turn);
        light->SetRange(range);
        // Angles from 20 to 145 degrees, for narrow and very wide pyramids.
        light->SetSpotAngle(20.0f + float(i % 6) * 25.0f);
        Matrix4x4f lightToWorld;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(light->GetWorldToLightMatrix(), lightToWorld));
        Vector3f p[5];
        GetSpotLightPyramidPoints(range, light->GetCotanHalfSpotAngle(), lightToWorld, p);
        const float along = Dot(parameters.forward, parameters.position + parameters.forward * parameters.nearDistance);
        const Plane clip(parameters.forward, -along - 0.0001f * (range + std::fabs(along)));
        bool inFront = true;
        for (const Vector3f& v : p)
            inFront = inFront && clip.GetDistanceToPoint(v) >= 0.0f;
        // Pyramids wholly in front need no clipping and are left out here.
        if (inFront)
            continue;
        ++crossing;
        // Point 0 is the tip and 1 to 4 are the base corners. The base comes first, then the four
        // sides, 4 + 4 × 3 = 16 vertices to match the counts. Another order could round the cuts
        // differently and break the exact comparison.
        const Vector3f vertices[] = {p[1], p[2], p[3], p[4], p[0], p[1], p[2], p[0],
                                     p[2], p[3], p[0], p[3], p[4], p[0], p[4], p[1]};
        const std::uint8_t counts[] = {4, 3, 3, 3, 3};
        MinMaxAABB bounds;
        bounds.Init();
        ProjectClippedPolygonsBounds(vertices, counts, 5, clip, parameters.worldToClip, bounds);
        Rectf expected(0, 0, 0, 0);
        if (bounds.m_Max.x > bounds.m_Min.x || bounds.m_Max.y > bounds.m_Min.y)
            expected = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                             (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
        Rectf rect(9, 9, 9, 9);
        // For a spot light the matrix passed is light to world, the same one that placed the
        // pyramid above.
        CalculateLightScreenBounds(parameters, *light, lightToWorld, rect);
        EXPECT_EQ(std::memcmp(&rect, &expected, sizeof(Rectf)), 0)
            << i << ": " << rect.x << " " << rect.y << " " << rect.width << " " << rect.height << " against "
            << expected.x << " " << expected.y << " " << expected.width << " " << expected.height;
    }
    EXPECT_GT(crossing, 60) << "pyramids through the near plane";
}

TEST_F(LightCullingTest, CulledPointLightsCarryTheirRangeBoxRectanglesBitForBit)
{
    // The cull bounds its point lights several at a time; each must still
    // carry its own box's rectangle, whatever its neighbours in the list.
    LightCullParameters turned = TurnedCamera(parameters);
    std::vector<Light*> lights;
    // An odd count, spot lights between the point lights, some boxes
    // through the near plane.
    for (int i = 0; i < 403; ++i)
    {
        // Of the 403 lights 58 are spot lights, which leaves 345 point lights, one more than a
        // multiple of eight.
        Light* light = NewLight(i % 7 == 3 ? kLightSpot : kLightPoint,
                                Vector3f(float((i * 37) % 41) * 0.7f - 14.0f, float((i * 11) % 13) * 0.9f - 6.0f,
                                         float((i * 53) % 61) * 0.45f - 6.0f));
        light->SetRange(0.25f + float(i % 9) * 0.8f);
        lights.push_back(light);
    }
    for (const LightCullParameters* camera : {&parameters, &turned})
    {
        CameraLightSet set;
        CullLights(*camera, set);
        int expectedOnScreen = 0;
        for (Light* light : lights)
        {
            if (light->GetType() != kLightPoint)
                continue;
            // Ends as the greatest distance beyond any one plane, or 0 for a centre inside them
            // all.
            float outside = 0.0f;
            for (const Plane& plane : camera->planes)
                outside = std::max(outside, -plane.GetDistanceToPoint(light->GetWorldPosition()));
            const Rectf expected = RangeBoxRectangle(*camera, light->GetWorldPosition(), light->GetRange());
            // A point light counts as on screen when its sphere crosses into the view and both
            // sides of its rectangle exceed 1e-5. That also rules out rectangles with a negative
            // side.
            expectedOnScreen += outside < light->GetRange() && expected.width > 1e-5f && expected.height > 1e-5f;
        }
        ASSERT_GT(expectedOnScreen, 40);
        EXPECT_EQ(set.onScreenPointCount, expectedOnScreen);
        // Point lights on screen start after the directional lights and the spot lights on screen.
        const int first = set.directionalCount + set.onScreenSpotCount;
        for (int i = first; i < first + set.onScreenPointCount; ++i)
        {
            const CameraLight& record = set.lights[std::size_t(i)];
            // The expected rectangle is built from the record's own light, because culling removes
            // lights and positions in the two lists no longer match.
            const Rectf expected =
                RangeBoxRectangle(*camera, record.light->GetWorldPosition(), record.light->GetRange());
            EXPECT_EQ(std::memcmp(&record.screenRect, &expected, sizeof(Rectf)), 0)
                << i << ": " << record.screenRect.x << " " << record.screenRect.y << " " << record.screenRect.width
                << " " << record.screenRect.height << " against " << expected.x << " " << expected.y << " "
                << expected.width << " " << expected.height;
        }
    }
}
TEST_F(LightCullingTest, JobsCullAsTheCallingThreadDoes)
{
    for (int i = 0; i < 70; ++i)
    {
        Light* light =
            NewLight(i % 3 == 0 ? kLightSpot : kLightPoint,
                     Vector3f(float(i % 9) * 4.0f - 16.0f, float(i % 4) - 2.0f, float(i % 11) * 3.0f - 5.0f));
        light->SetRange(1.0f + float(i % 5));
    }
    // Taken before a job queue exists, so this is the result of the calling thread alone.
    const CameraLightSet alone = Cull();
    // Set before the queue is created, so that it is sized for four processors whatever the
    // machine has.
    SetProcessorCountOverride(4);
    CreateJobQueue();
    const CameraLightSet jobs = Cull();
    // The queue and the override are global. They are undone before the first ASSERT, which could
    // leave the test early.
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    ASSERT_EQ(jobs.lights.size(), alone.lights.size());
    EXPECT_EQ(jobs.onScreenSpotCount, alone.onScreenSpotCount);
    EXPECT_EQ(jobs.offScreenPointCount, alone.offScreenPointCount);
    for (std::size_t i = 0; i < alone.lights.size(); ++i)
    {
        EXPECT_EQ(jobs.lights[i].light, alone.lights[i].light) << i;
        EXPECT_EQ(jobs.lights[i].fade, alone.lights[i].fade) << i;
        EXPECT_EQ(jobs.lights[i].screenRect.width, alone.lights[i].screenRect.width) << i;
    }
    // Without lights off screen, the comparison would say nothing about fading ones.
    EXPECT_GT(alone.offScreenPointCount + alone.offScreenSpotCount, 0) << "some near misses";
}

// Every field of two records alike, floats bit for bit.
void ExpectSameRecords(const CameraLightSet& a, const CameraLightSet& b, const char* what)
{
    // Stops here on different sizes, since the loop indexes both sets by the first one's length.
    ASSERT_EQ(a.lights.size(), b.lights.size()) << what;
    EXPECT_EQ(a.directionalCount, b.directionalCount) << what;
    EXPECT_EQ(a.onScreenSpotCount, b.onScreenSpotCount) << what;
    EXPECT_EQ(a.onScreenPointCount, b.onScreenPointCount) << what;
    EXPECT_EQ(a.offScreenSpotCount, b.offScreenSpotCount) << what;
    EXPECT_EQ(a.offScreenPointCount, b.offScreenPointCount) << what;
    for (std::size_t i = 0; i < a.lights.size(); ++i)
    {
        const CameraLight& x = a.lights[i];
        const CameraLight& y = b.lights[i];
        EXPECT_EQ(x.light, y.light) << what << " " << i;
        EXPECT_EQ(x.shadowData, y.shadowData) << what << " " << i;
        EXPECT_EQ(x.shadowsPossible, y.shadowsPossible) << what << " " << i;
        EXPECT_EQ(x.onScreen, y.onScreen) << what << " " << i;
        EXPECT_EQ(x.offScreen, y.offScreen) << what << " " << i;
        EXPECT_EQ(x.bakeState, y.bakeState) << what << " " << i;
        EXPECT_EQ(x.cullingMask, y.cullingMask) << what << " " << i;
        EXPECT_EQ(x.intersectsNear, y.intersectsNear) << what << " " << i;
        EXPECT_EQ(x.intersectsFar, y.intersectsFar) << what << " " << i;
        // Comparing bytes tells 0 from -0, which == would accept as equal.
        EXPECT_EQ(std::memcmp(&x.bounds, &y.bounds, sizeof(AABB)), 0) << what << " " << i;
        EXPECT_EQ(std::memcmp(&x.screenRect, &y.screenRect, sizeof(Rectf)), 0) << what << " " << i;
        EXPECT_EQ(x.hasCookie, y.hasCookie) << what << " " << i;
        EXPECT_EQ(x.renderMode, y.renderMode) << what << " " << i;
        EXPECT_EQ(x.type, y.type) << what << " " << i;
        EXPECT_EQ(x.passValue, y.passValue) << what << " " << i;
        EXPECT_EQ(std::memcmp(x.sphere, y.sphere, sizeof(x.sphere)), 0) << what << " " << i;
        EXPECT_EQ(std::memcmp(&x.luminance, &y.luminance, sizeof(float)), 0) << what << " " << i;
        EXPECT_EQ(std::memcmp(&x.fade, &y.fade, sizeof(float)), 0) << what << " " << i;
    }
}

TEST_F(LightCullingTest, EightLaneAndFourLaneCullsMakeTheSameRecords)
{
    // A turned camera too, so that every plane and clip entry counts.
    LightCullParameters turned = TurnedCamera(parameters);
    // An odd count (the last group runs past the arrays' length), spot
    // lights, masked and dim ones among the point lights, boxes through the
    // near plane, near misses.
    for (int i = 0; i < 403; ++i)
    {
        Light* light = NewLight(i % 7 == 3 ? kLightSpot : kLightPoint,
                                Vector3f(float((i * 37) % 41) * 0.9f - 18.0f, float((i * 11) % 13) * 0.9f - 6.0f,
                                         float((i * 53) % 61) * 0.6f - 8.0f),
                                i % 29 == 5 ? 0.0005f : 1.0f);
        light->SetRange(0.25f + float(i % 9) * 0.8f);
        if (i % 31 == 7)
            light->SetCullingMask(0);
    }
    // Boxes through the near plane with a face on the view axis: corners
    // that project to zeros of either sign.
    for (int i = 0; i < 12; ++i)
    {
        const float range = 0.5f + float(i % 4) * 0.75f;
        // A centre one range from the axis puts a box face at exactly 0: range 0.5 at x = 0.5
        // spans 0 to 1. Odd steps use the other side, which turns the sign round.
        const float side = i % 2 == 0 ? range : -range;
        Light* light =
            NewLight(kLightPoint, Vector3f(i % 3 == 2 ? 0.25f : side, i % 3 == 0 ? 0.5f : side, 0.1f * float(i % 5)));
        light->SetRange(range);
    }
    for (const LightCullParameters* camera : {&parameters, &turned})
        for (const bool jobs : {false, true})
        {
            if (jobs)
            {
                SetProcessorCountOverride(4);
                CreateJobQueue();
            }
            CameraLightSet wide, four;
            CullLights(*camera, wide);
            // The switch is global, so it is turned back on right after the second cull; otherwise
            // the next round would compare four lanes with four.
            AllowWideLightCullingLanes(false);
            CullLights(*camera, four);
            AllowWideLightCullingLanes(true);
            if (jobs)
            {
                DestroyJobQueue();
                SetProcessorCountOverride(0);
            }
            // Makes sure there are enough records of each kind for the comparison to mean
            // something.
            ASSERT_GT(four.onScreenPointCount, 40);
            ASSERT_GT(four.onScreenSpotCount + four.offScreenPointCount, 10);
            ExpectSameRecords(wide, four, jobs ? "jobs" : "alone");
        }
}
} // namespace
