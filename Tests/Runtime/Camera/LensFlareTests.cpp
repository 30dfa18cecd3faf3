/*
 * Tests how lens flares fade for a camera, how their images and quads are laid out, and how lights
 * register flares and halos. The first fixture swaps the occlusion raycast for a function that
 * logs its arguments and answers with a global flag, so a test can hide a flare at will and read
 * back the ray. Its tests add flares to the registry, call UpdateBrightness with a fixed time step
 * and read the value kept for the camera at the flare's index. The layout and quad tests call
 * plain functions and need no objects. The last fixture builds real lights and checks that their
 * setters create, refresh and remove records.
 */
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <cmath>
#include <vector>

using namespace cameratest;

namespace
{
struct RayCall
{
    Vector3f origin, direction;
    float distance;
    uint32_t mask;
};
// The raycast callback has no context argument, so its log and its answer have to be globals.
// SetUp resets both, as they outlive a single test.
std::vector<RayCall> g_Rays;
bool g_Hit = false;

// Returning true tells the registry that something blocks the flare, false that the way is clear.
bool RecordingRaycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask)
{
    g_Rays.push_back({origin, direction, distance, mask});
    return g_Hit;
}

class LensFlareTest : public CameraTest
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        std::vector<ExtraClass> classes = CameraTestClasses();
        classes.push_back(ClassOf<Flare>());
        // The registry is emptied by the cleanup registered with this class. Tests that expect the
        // first index to be 0 need a registry without leftovers.
        classes.push_back(ClassOf<FlareLayer>(nullptr, &CleanupLensFlareRegistry));
        BringUpObjectModel(classes);
        InitializeRenderManager();
        g_Rays.clear();
        g_Hit = false;
        SetFlareOcclusionRaycast(&RecordingRaycast);
        camera = NewCamera("camera");
    }
    void TearDown() override
    {
        // The hook is global as well. It is removed before the base teardown so that no later test
        // goes on logging into g_Rays.
        SetFlareOcclusionRaycast(nullptr);
        CameraTest::TearDown();
    }

    FlareLayer& AddFlareLayer(Camera& target)
    {
        return *static_cast<FlareLayer*>(AddComponentToGameObject(target.GetGameObject(), kClassIDFlareLayer));
    }
    // A point flare at the position, fading at one unit per second.
    int AddPointFlare(const Vector3f& position, bool directional = false)
    {
        LensFlareRegistry& registry = GetLensFlareRegistry();
        const int index = registry.AddFlare();
        // Strength and fade speed are both 1, so a step of 0.1 moves the brightness by 0.1. The
        // final 6 is the mask of ignored layers. For a directional flare the position argument
        // carries the light's direction instead.
        registry.UpdateFlare(index, nullptr, position, directional, 1.0f, ColorRGBAf(1, 1, 1, 1), 1.0f, 1u, 6u);
        return index;
    }
    // The index from AddFlare is also the index into the camera's brightness array. FindBrightness
    // gives null for a camera without an enabled flare layer, so call this only while there is
    // one.
    float Brightness(int index) const { return (*GetLensFlareRegistry().FindBrightness(*camera))[size_t(index)]; }

    Camera* camera = nullptr;
};
} // namespace

// The array exists just as long as the layer is enabled: null at first, one entry once the layer
// is added, null when it is disabled. Enabling again makes a zeroed array, so the 0.1 reached
// before is lost.
TEST_F(LensFlareTest, OnlyCamerasWithAnEnabledFlareLayerKeepBrightnesses)
{
    const int index = AddPointFlare(Vector3f(0, 0, 10));
    LensFlareRegistry& registry = GetLensFlareRegistry();
    EXPECT_EQ(registry.FindBrightness(*camera), nullptr);
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_TRUE(g_Rays.empty()) << "a camera without a flare layer tests no flare";

    FlareLayer& layer = AddFlareLayer(*camera);
    ASSERT_NE(registry.FindBrightness(*camera), nullptr);
    // The flare was added before the layer, so a joining camera must get entries for the records
    // that already exist.
    EXPECT_EQ(registry.FindBrightness(*camera)->size(), 1u);
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(index), 0.1f);

    layer.SetEnabled(false);
    EXPECT_EQ(registry.FindBrightness(*camera), nullptr);
    layer.SetEnabled(true);
    EXPECT_FLOAT_EQ(Brightness(index), 0.0f) << "a camera joining again starts dark";
}

// Indexes are handles held by others, so a deletion must not shift the records behind it. With 0
// and 2 freed, the next three additions give 0, 2 and then 3.
TEST_F(LensFlareTest, DeletedRecordsKeepTheirSlotsAndTheLowestFreeOneIsReused)
{
    AddFlareLayer(*camera);
    LensFlareRegistry& registry = GetLensFlareRegistry();
    const int a = AddPointFlare(Vector3f(0, 0, 10));
    const int b = AddPointFlare(Vector3f(0, 0, 10));
    const int c = AddPointFlare(Vector3f(0, 0, 10));
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    registry.UpdateBrightness(*camera, 0.5f);
    registry.DeleteFlare(c);
    registry.DeleteFlare(a);
    ASSERT_EQ(registry.GetRecords().size(), 3u);
    EXPECT_FALSE(registry.GetRecords()[0].inUse);

    EXPECT_EQ(registry.AddFlare(), 0);
    EXPECT_TRUE(registry.GetRecords()[0].inUse);
    // Slot 0 had reached 0.5 before its deletion, so reuse has to clear it, while slot 1 stayed in
    // use and keeps its 0.5.
    EXPECT_FLOAT_EQ(Brightness(0), 0.0f) << "a reused slot starts dark";
    EXPECT_FLOAT_EQ(Brightness(1), 0.5f);
    EXPECT_EQ(registry.AddFlare(), 2);
    EXPECT_EQ(registry.AddFlare(), 3);
    EXPECT_EQ(registry.FindBrightness(*camera)->size(), 4u);
    // Fetched after the last AddFlare, because growing the records may move them.
    const FlareRecord& fresh = registry.GetRecords()[3];
    EXPECT_EQ(fresh.layerBit, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.ignoreLayers, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.fadeSpeed, 3.0f);
    EXPECT_EQ(fresh.brightness, 0.0f);

    // Handles below 0 or past the end are ignored, and the update with 99 must not add a record
    // either.
    registry.DeleteFlare(-1);
    registry.DeleteFlare(99);
    registry.UpdateFlare(99, nullptr, Vector3f(0, 0, 0), false, 1, ColorRGBAf(1, 1, 1, 1), 1, 1, 6);
    EXPECT_EQ(registry.GetRecords().size(), 4u);
}

// Fading in adds speed × time, here 0.1 a frame: six frames give 0.6 and ten more stop at 1.
// Fading out takes five times that, so 1 falls to 0.5, then 0, and the third hidden frame is held
// at 0.
TEST_F(LensFlareTest, AnOccludedFlareFadesOutFiveTimesFasterThanItFadesIn)
{
    AddFlareLayer(*camera);
    LensFlareRegistry& registry = GetLensFlareRegistry();
    const int index = AddPointFlare(Vector3f(0, 0, 10));
    for (int frame = 0; frame < 6; ++frame)
        registry.UpdateBrightness(*camera, 0.1f);
    // Six additions of 0.1f gather rounding errors, hence the tolerance; the clamped values below
    // need none.
    EXPECT_NEAR(Brightness(index), 0.6f, 1e-6f);
    for (int frame = 0; frame < 10; ++frame)
        registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(index), 1.0f) << "at most 1";

    g_Hit = true;
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_NEAR(Brightness(index), 0.5f, 1e-6f);
    registry.UpdateBrightness(*camera, 0.1f);
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(index), 0.0f) << "at least 0";

    ASSERT_FALSE(g_Rays.empty());
    const RayCall& ray = g_Rays.back();
    EXPECT_FLOAT_EQ(ray.distance, 10.0f);
    EXPECT_FLOAT_EQ(ray.direction.z, 1.0f);
    EXPECT_EQ(ray.mask, ~6u) << "every layer but the ignored ones";
}

// The edge point is taken at the right border at depth 10. Trying 99% and 101% of its x keeps
// rounding from deciding which side a flare is on.
TEST_F(LensFlareTest, OnlyFlaresStrictlyInsideTheViewAndInFrontBeforeTheFarPlaneAreCandidates)
{
    AddFlareLayer(*camera);
    LensFlareRegistry& registry = GetLensFlareRegistry();
    // The camera at the origin looks down +z; find where the view's edge
    // is at depth 10 from a viewport point.
    const Vector3f edge = camera->ViewportToWorldPoint(Vector3f(1.0f, 0.5f, 10.0f));
    struct Case
    {
        Vector3f position;
        bool visible;
    } cases[] = {
        {Vector3f(0, 0, 10), true},
        {Vector3f(edge.x * 0.99f, 0, edge.z), true},
        {Vector3f(edge.x * 1.01f, 0, edge.z), false},
        {Vector3f(0, 0, -10), false},  // behind the camera
        {Vector3f(0, 0, 2000), false}, // past the far plane
    };
    for (const Case& c : cases)
    {
        const int index = AddPointFlare(c.position);
        // Cleared for each case, so the count below belongs to this flare alone.
        g_Rays.clear();
        registry.UpdateBrightness(*camera, 0.1f);
        EXPECT_EQ(Brightness(index) > 0.0f, c.visible) << c.position.x << "," << c.position.z;
        EXPECT_EQ(g_Rays.size(), c.visible ? 1u : 0u) << "only candidates cast a ray";
        // Without this, a visible flare would cast its ray again in the next case and spoil the
        // count.
        registry.DeleteFlare(index);
    }
    // Exactly on the border: the viewport x of the edge point is 1.
    EXPECT_NEAR(camera->WorldToViewportPoint(edge).x, 1.0f, 1e-4f);

    // Without physics nothing occludes.
    SetFlareOcclusionRaycast(nullptr);
    const int index = AddPointFlare(Vector3f(0, 0, 10));
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(index), 0.1f);
}

// A direction of (0, 0, -1) puts the flare towards +z, in front of the camera, and (0, 0, 1) puts
// it behind, where it stays dark.
TEST_F(LensFlareTest, ADirectionalFlareShowsOppositeItsLightsDirectionAndCastsAFarRay)
{
    AddFlareLayer(*camera);
    LensFlareRegistry& registry = GetLensFlareRegistry();
    // A light shining towards the camera (down -z) has its flare ahead.
    const int facing = AddPointFlare(Vector3f(0, 0, -1), true);
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(facing), 0.1f);
    ASSERT_EQ(g_Rays.size(), 1u);
    EXPECT_FLOAT_EQ(g_Rays[0].direction.z, 1.0f);
    // A directional flare has no position to measure to, so its ray gets a fixed length.
    EXPECT_FLOAT_EQ(g_Rays[0].distance, 10000.0f);
    registry.DeleteFlare(facing);

    const int behind = AddPointFlare(Vector3f(0, 0, 1), true);
    registry.UpdateBrightness(*camera, 0.1f);
    EXPECT_FLOAT_EQ(Brightness(behind), 0.0f);
}

TEST(LensFlareImages, EachLayoutPlacesImagesInItsCellsInsetByHalfATexel)
{
    // The half texel differs in x and y so that mixing up the two axes would show.
    const Vector2f h(0.01f, 0.02f);
    struct Case
    {
        int layout, image;
        FlareImageRect want;
    } cases[] = {
        {0, 0, {0.01f, 0.02f, 0.99f, 0.48f}},
        {0, 1, {0.01f, 0.52f, 0.49f, 0.73f}},
        {0, 4, {0.51f, 0.77f, 0.99f, 0.98f}},
        // The large images of layout 1 keep their left and top edges.
        {1, 0, {0.0f, 0.0f, 0.99f, 0.48f}},
        {1, 2, {0.0f, 0.75f, 0.49f, 0.98f}},
        {1, 3, {0.51f, 0.52f, 0.74f, 0.605f}},
        {1, 6, {0.76f, 0.645f, 0.99f, 0.73f}},
        // Layout 3: two by two.
        {3, 3, {0.51f, 0.52f, 0.99f, 0.98f}},
        // Outside data: layouts below 2 but not 0 or 1, negative images.
        {-7, 2, {0.01f, 2.02f, 0.99f, 2.98f}},
        {0, -3, {0.01f, 0.02f, 0.99f, 0.48f}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, h);
        EXPECT_NEAR(r.x0, c.want.x0, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.y0, c.want.y0, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.x1, c.want.x1, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.y1, c.want.y1, 1e-6f) << c.layout << "/" << c.image;
    }
}

// With position 0.5 the centre is half the view position, (2, 1). The scale s is negative because
// the view looks down -z, so corner 0, at centre - s, lies at (3, 2).
TEST(LensFlareElements, TheQuadSitsAlongTheAxisScaledByDepthWithItsColourFaded)
{
    FlareElement element;
    element.m_Position = 0.5f;
    element.m_Size = 10.0f;
    element.m_Color = ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f);
    element.m_UseLightColor = true;
    element.m_Fade = true;
    const Vector3f view(4.0f, 2.0f, -10.0f);
    const FlareImageRect rect{0.0f, 0.0f, 1.0f, 0.5f};
    FlareVertex v[4];
    WriteFlareElementQuad(element, view, Vector2f(1, 0), 0.25f, ColorRGBAf(1.0f, 1.0f, 0.0f, 1.0f), rect, 0.0f, false,
                          false, v);
    // s = 10 × -10 × 0.01 = -1; centre halfway to the view axis.
    EXPECT_FLOAT_EQ(v[0].position.x, 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(v[0].position.y, 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(v[1].position.x, 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(v[1].position.y, 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(v[2].position.x, 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(v[2].position.y, 1.0f - 1.0f);
    EXPECT_FLOAT_EQ(v[3].position.z, -10.0f);
    // The rectangle's y counts from the top while v counts from the bottom: y0 = 0 becomes v = 1
    // and y1 = 0.5 becomes v = 0.5.
    EXPECT_FLOAT_EQ(v[0].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(v[0].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.5f);
    // Fade 0.25 to gamma is about 0.537; blue is taken away by the light.
    const int faded = int(std::lround(255.0f * (1.055f * std::pow(0.25f, 1.0f / 2.4f) - 0.055f)));
    // The faded value is 137 of 255. Green halves it to about 68, and the tolerance of 1 covers
    // the order of rounding.
    EXPECT_NEAR(v[0].color.r, faded, 1);
    EXPECT_NEAR(v[0].color.g, faded / 2, 1);
    EXPECT_EQ(v[0].color.b, 0);

    // Zoom scales by the intensity; rotation turns the quad onto the axis.
    element.m_Zoom = true;
    element.m_Rotate = true;
    element.m_Position = 0.0f;
    WriteFlareElementQuad(element, view, Vector2f(0, 1), 0.5f, ColorRGBAf(1, 1, 1, 1), rect, 0.0f, false, false, v);
    // s = -0.5; (p, q) = 1.4 s (0, 1) = (0, -0.7).
    EXPECT_FLOAT_EQ(v[0].position.x, 4.0f);
    EXPECT_FLOAT_EQ(v[0].position.y, 2.0f + 0.7f);
    // Corner 0 lies on the axis and corner 1 a quarter turn further, so the rotated quad stands on
    // its corner.
    EXPECT_FLOAT_EQ(v[1].position.x, 4.0f - 0.7f);

    // Thick fog hides a fading element.
    WriteFlareElementQuad(element, view, Vector2f(1, 0), 1.0f, ColorRGBAf(1, 1, 1, 1), rect, 1.0f, true, false, v);
    // The intensity is 1 here, so the black comes from the fog alone, and alpha goes with the
    // colour.
    EXPECT_EQ(v[0].color.r, 0);
    EXPECT_EQ(v[0].color.a, 0);
}

namespace
{
class LightAttachmentTest : public CameraTest
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        std::vector<ExtraClass> classes = CameraTestClasses();
        for (ExtraClass extra : {ClassOf<Texture2D>(), ClassOf<Cubemap>(), ClassOf<PlayerSettings>(),
                                 ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass), ClassOf<Flare>(),
                                 ClassOf<FlareLayer>(&InitializeLensFlares, &CleanupLensFlareRegistry)})
            classes.push_back(extra);
        BringUpObjectModel(classes);
        InitializeRenderManager();
    }

    // The object is made inactive and activated last, so the layer and the defaults from Reset are
    // in place when the light becomes active.
    static Light* NewLight(const char* name, int layer)
    {
        GameObject* gameObject = objecttest::NewGameObject(name, false);
        gameObject->SetLayer(layer);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        gameObject->Activate();
        return light;
    }
};
} // namespace

TEST_F(LightAttachmentTest, ALightWithAFlareKeepsARecordWhileActiveAndEnabled)
{
    // The light refers to its flare by instance ID, so the flare must be a real object that has
    // one.
    auto* flare = static_cast<Flare*>(Produce(kClassIDFlare, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Light* light = NewLight("light", 3);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    light->SetIntensity(2.0f);
    objecttest::TransformOf(light->GetGameObject()).SetPosition(Vector3f(1, 2, 3));
    light->SetFlareInstanceID(flare->GetInstanceID());
    ASSERT_EQ(light->GetFlareHandle(), 0);
    const FlareRecord& record = GetLensFlareRegistry().GetRecords()[0];
    EXPECT_TRUE(record.inUse);
    EXPECT_EQ(record.flare.GetInstanceID(), flare->GetInstanceID());
    EXPECT_FLOAT_EQ(record.position.z, 3.0f);
    EXPECT_FALSE(record.directional);
    // Colour times intensity: 0.5 × 2 = 1.
    EXPECT_FLOAT_EQ(record.color.g, 1.0f);
    EXPECT_FLOAT_EQ(record.brightness, 1.0f) << "the render settings' default strength";
    EXPECT_EQ(record.layerBit, 1u << 3);
    EXPECT_EQ(record.ignoreLayers, 6u);

    // The change rewrites the same slot. Its position now holds a direction, so z goes from 3 to
    // the 1 of an unrotated light's forward axis.
    light->SetType(kLightDirectional);
    EXPECT_TRUE(GetLensFlareRegistry().GetRecords()[0].directional);
    EXPECT_FLOAT_EQ(GetLensFlareRegistry().GetRecords()[0].position.z, 1.0f) << "its forward direction";

    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_FALSE(GetLensFlareRegistry().GetRecords()[0].inUse);
}

TEST_F(LightAttachmentTest, ALightDrawingAHaloKeepsOneSizedByItsRange)
{
    Light* light = NewLight("light", 4);
    HaloManager& halos = *GetHaloManagerPtr();
    EXPECT_TRUE(halos.GetRecords().empty());
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    ASSERT_EQ(halos.GetRecords().size(), 1u);
    EXPECT_EQ(light->GetHaloHandle(), halos.GetRecords()[0].handle);
    // This reference is good only until the halo is removed below.
    const HaloRecord& halo = halos.GetRecords()[0];
    EXPECT_FLOAT_EQ(halo.size, 0.5f * 4.0f) << "halo strength 0.5 × range";
    // White × intensity 1 × strength 0.5 to gamma (≈ 0.735).
    EXPECT_EQ(halo.color.r, 188);
    EXPECT_EQ(halo.layerBit, 1u << 4);

    light->SetDrawHalo(false);
    // No halo is handle 0, whereas no flare is handle -1.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_TRUE(halos.GetRecords().empty());
    light->SetDrawHalo(true);
    DestroyObjectHighLevel(&light->GetGameObject());
    EXPECT_TRUE(halos.GetRecords().empty()) << "a light that goes takes its halo";
}
