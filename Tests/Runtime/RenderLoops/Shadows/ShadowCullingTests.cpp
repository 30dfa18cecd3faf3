/*
 * Checks which shadow casters a light keeps, from the bounding planes up to a whole camera cull.
 * Most tests add casters, call PrepareCull to ready the shared cull context, then turn a light
 * into an active record with ActiveLight and compare the node indices that CullCasters leaves.
 * Casters added after PrepareCull belong to the next round, so it is called again whenever the
 * node list is rebuilt. The remaining tests call the plane builder or the per-node test directly,
 * or run the camera's own cull and look at the records it hands out.
 */
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Runtime/RenderLoops/Shadows/ShadowTestSupport.h"

#include <algorithm>
#include <mutex>

namespace
{
using shadowtest::ShadowTest;

// Expects unit normals, whose dot product is 1 only when they point the same way. A plane facing
// the opposite way gives -1 and does not match, so the kept side counts as well as the position.
bool SamePlane(const Plane& a, const Plane& b)
{
    return std::fabs(Dot(a.normal, b.normal) - 1.0f) < 1e-4f && std::fabs(a.distance - b.distance) < 1e-3f;
}

// The position of the plane in the array does not matter, and a count of 0 gives false.
bool Holds(const Plane* planes, int count, const Plane& plane)
{
    return std::any_of(planes, planes + count, [&](const Plane& p) { return SamePlane(p, plane); });
}

TEST_F(ShadowTest, CasterPlanesFollowWhereTheLightIs)
{
    PrepareCull();
    // These are the six camera planes the kept bits refer to. The local name hides the fixture's
    // camera object inside this test.
    const Plane* camera = context.shadowCullPlanes;
    struct Case
    {
        const char* what;
        int type;
        Vector3f position;
        Vector3f euler;
        // Total planes expected, kept ones plus those added: 0x1F keeps five and the far plane's
        // four edges make 9, while 0x20 keeps one and the same four edges make 5.
        int count;
        // Bits of the camera planes kept as they are.
        unsigned kept;
    };
    const Case cases[] = {
        // Shining back at the camera: the near plane and the four sides face
        // it; the far plane's edges close the volume.
        {"directional towards the camera", kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 180, 0), 9, 0x1Fu},
        // From behind the camera: only the far plane, and its edges.
        {"directional from behind", kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 5, 0x20u},
        {"point light inside the view", kLightPoint, Vector3f(0, 0, 10), Vector3f(0, 0, 0), 6, 0x3Fu},
    };
    for (const Case& c : cases)
    {
        Light* light = NewLight(c.type, c.position, c.euler);
        Matrix4x4f lightToWorld;
        objecttest::TransformOf(light->GetGameObject()).GetLocalToWorldMatrixNoScale(lightToWorld);
        Plane planes[kMaxShadowCasterPlanes];
        const int count = CalculateShadowCasterPlanes(false, camera, context.shadowClipToWorld, context.cameraPosition,
                                                      1.0f, context.shadowDistanceRatio, c.type, lightToWorld, planes);
        EXPECT_EQ(count, c.count) << c.what;
        // Both directions are checked: with 0x1F planes 0 to 4 must be found and plane 5 must be
        // absent, so a plane kept by mistake fails too.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Holds(planes, count, camera[i]), ((c.kept >> i) & 1u) != 0) << c.what << " plane " << i;
        DestroyObjectHighLevel(&light->GetGameObject());
    }
}

TEST_F(ShadowTest, CastersBetweenTheLightAndTheViewAreKept)
{
    // Light from behind the camera: what is behind the camera shadows the
    // view, what is beside it or beyond the shadow distance does not.
    const int behind = AddCaster(Vector3f(0, 0, -20));
    const int inView = AddCaster(Vector3f(0, 0, 10));
    // Beside the view, so neither light direction may keep it; its index appears in no expected
    // list.
    AddCaster(Vector3f(200, 0, 10));
    const int beyond = AddCaster(Vector3f(0, 0, 80));
    PrepareCull();
    Light* light = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    CameraLight active = ActiveLight(*light);
    EXPECT_EQ(Casters(CullCasters(active)), (std::vector<int>{behind, inView}));

    // Shining towards the camera: the caster behind it throws its shadow
    // away, the one beyond the shadow distance throws it into the view.
    DestroyObjectHighLevel(&light->GetGameObject());
    light = NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 180, 0));
    // The earlier record belongs to the destroyed light, so the new light needs its own.
    active = ActiveLight(*light);
    EXPECT_EQ(Casters(CullCasters(active)), (std::vector<int>{inView, beyond}));
}

TEST_F(ShadowTest, LocalLightsKeepOnlyCastersTheyReach)
{
    // The spot looks down from y = 5, so this caster lies on its axis. The next one is above the
    // light, and the last, 2 below it but 3 to the side, is outside the narrow cone.
    const int below = AddCaster(Vector3f(0, 0, 10));
    AddCaster(Vector3f(0, 10, 10));
    AddCaster(Vector3f(8, 4, 10));
    const int beside = AddCaster(Vector3f(3, 3, 10));
    PrepareCull();
    // A narrow spot above the first caster, looking down.
    Light* spot = NewLight(kLightSpot, Vector3f(0, 5, 10), Vector3f(90, 0, 0));
    spot->SetRange(20.0f);
    spot->SetSpotAngle(30.0f);
    CameraLight active = ActiveLight(*spot);
    EXPECT_EQ(Casters(CullCasters(active)), (std::vector<int>{below}));

    // A point light in view reaches what its sphere touches.
    Light* point = NewLight(kLightPoint, Vector3f(0, 3, 10));
    // From (0, 3, 10) the casters at distance 3 are within the range of 4; those at about 7 and 8
    // are not.
    point->SetRange(4.0f);
    active = ActiveLight(*point);
    EXPECT_EQ(Casters(CullCasters(active)), (std::vector<int>{below, beside}));
}

TEST_F(ShadowTest, CasterTestsOfRendererLayerAndDistance)
{
    Light* light = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    PrepareCull();
    pathtest::JournalRenderer& renderer = NewRenderer("r", {casterMaterial});
    SceneEntry node;
    node.renderer = &renderer;
    node.layer = 3;
    const AABB far(Vector3f(0, 0, 40), Vector3f(1, 1, 1));
    EXPECT_EQ(IsShadowCasterVisible(*light, context, node, far), 1) << "a layer distance of 0 never culls";

    // Changes go into copies so that context keeps its layer distance of 0 for the later checks.
    // The far box spans z 39 to 41, past the limit of 30, while the one around z = 20 stays within
    // it.
    ShadowCullContext spherical = context;
    spherical.layerCullSpherical = true;
    spherical.layerCullDistances[3] = 30.0f;
    EXPECT_EQ(IsShadowCasterVisible(*light, spherical, node, far), 0);
    EXPECT_EQ(IsShadowCasterVisible(*light, spherical, node, AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1))), 1);
    ShadowCullContext planar = context;
    planar.layerCullDistances[3] = 30.0f;
    EXPECT_EQ(IsShadowCasterVisible(*light, planar, node, far), 0);

    light->SetCullingMask(~(1u << 3));
    EXPECT_EQ(IsShadowCasterVisible(*light, context, node, far), 0) << "layer outside the light's mask";
    // Each condition is restored before the next is tried, so a 0 below has a single cause.
    light->SetCullingMask(~0u);
    renderer.m_CastShadows = 0;
    EXPECT_EQ(IsShadowCasterVisible(*light, context, node, far), 0);
    renderer.m_CastShadows = 1;

    // A baked light leaves lightmapped casters to the lightmaps, when there are any.
    light->SetActuallyLightmapped(true);
    renderer.m_LightmapIndex = 0;
    EXPECT_EQ(IsShadowCasterVisible(*light, context, node, far), 1) << "no lightmaps in use";
    auto* lightmaps = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
    SetGameManager(kLightmapSettings, lightmaps);
    // One entry is enough to put lightmaps in use, and the caster's index 0 now refers to it.
    lightmaps->m_Lightmaps.push_back(LightmapData());
    EXPECT_EQ(IsShadowCasterVisible(*light, context, node, far), 0);
    SetGameManager(kLightmapSettings, nullptr);
}

// Shared by all jobs of one cull, whose callbacks may run at the same time, hence the lock.
struct ChunkLog
{
    std::mutex mutex;
    std::vector<int> sizes;
};

// Notes how many nodes of its job passed and leaves the list alone, so logging does not change the
// result.
void LogChunk(const SceneEntry*, const AABB*, IndexList& list, void* data)
{
    ChunkLog& log = *static_cast<ChunkLog*>(data);
    std::lock_guard<std::mutex> lock(log.mutex);
    log.sizes.push_back(list.size);
}

TEST_F(ShadowTest, CasterJobsSplitLargeListsAndPackTheSurvivors)
{
    // Fixing the processor count before the queue is created keeps the expected chunk sizes
    // independent of the machine.
    SetProcessorCountOverride(2);
    CreateJobQueue();
    Light* light = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    struct Case
    {
        int count;
        std::vector<int> chunks;
    };
    // Every caster here is in view, so the sizes logged are whole job ranges: 3332 + 3334 + 3334 =
    // 10000, while 4000 nodes stay in one job.
    const Case cases[] = {{10000, {3332, 3334, 3334}}, {4000, {4000}}};
    for (const Case& c : cases)
    {
        // Nodes and bounds are parallel arrays and are emptied together, so indices start at 0
        // again for each case.
        nodes.clear();
        bounds.clear();
        for (int i = 0; i < c.count; ++i)
            AddCaster(Vector3f(float(i % 7) - 3.0f, 0, 10));
        PrepareCull();
        ChunkLog log;
        cull->parameters.cullingCallback = &LogChunk;
        cull->parameters.cullingCallbackUserData = &log;
        CameraLight active = ActiveLight(*light);
        const std::vector<int> kept = Casters(CullCasters(active));
        // Jobs finish in any order, so the sizes are sorted to match the ascending lists above.
        std::sort(log.sizes.begin(), log.sizes.end());
        EXPECT_EQ(log.sizes, c.chunks) << c.count;
        // Stops here on a wrong size, before the loop indexes kept.
        ASSERT_EQ(int(kept.size()), c.count);
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(kept[std::size_t(i)], i);
    }
    // Only some survive: still one packed list in node order.
    nodes.clear();
    bounds.clear();
    std::vector<int> expected;
    for (int i = 0; i < 9000; ++i)
    {
        // Nodes 0, 3, 6 and so on lie far to the side, leaving 1, 2, 4, 5 and so on, 6000 of 9000.
        // The comparison below covers order as well as content.
        AddCaster(Vector3f(i % 3 == 0 ? 500.0f : 0.0f, 0, 10));
        if (i % 3 != 0)
            expected.push_back(i);
    }
    PrepareCull();
    CameraLight active = ActiveLight(*light);
    EXPECT_EQ(Casters(CullCasters(active)), expected);
    records.clear();
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

TEST_F(ShadowTest, TheCameraCullGivesShadowedLightsTheirRecords)
{
    RegisterShadowsModule();
    Light* shadowed = NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(30, 0, 0));
    Light* plain = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    plain->SetShadows(0);
    Light* point = NewLight(kLightPoint, Vector3f(0, 0, 10));
    point->SetRange(5.0f);
    auto recordOf = [](const CameraCullOutput& results, const Light* light) -> const void*
    {
        for (const CameraLight& active : results.activeLights.lights)
            if (active.light == light)
                return active.shadowData;
        // A non-null marker for a light that is not in the active list, so that it cannot pass for
        // an active light without a record.
        return reinterpret_cast<const void*>(1);
    };
    {
        CameraCullOutput results;
        camera->Cull(results);
        // Asserted, since the next line dereferences the context.
        ASSERT_NE(GetShadowCullContext(results), nullptr);
        EXPECT_EQ(GetShadowCullContext(results)->camera, camera);
        EXPECT_NE(recordOf(results, shadowed), nullptr);
        EXPECT_EQ(recordOf(results, plain), nullptr);
        EXPECT_NE(recordOf(results, point), nullptr);
    }
    // Without quality shadows only directional lights are culled for.
    Level().shadows = 0;
    {
        CameraCullOutput results;
        camera->Cull(results);
        EXPECT_NE(recordOf(results, shadowed), nullptr);
        EXPECT_EQ(recordOf(results, point), nullptr);
    }
    // The vertex-lit path draws no shadows, so culls for none.
    camera->SetRenderingPath(0);
    {
        CameraCullOutput results;
        camera->Cull(results);
        EXPECT_EQ(GetShadowCullContext(results), nullptr);
        // Null rather than the marker: the light is still active and merely has no record.
        EXPECT_EQ(recordOf(results, shadowed), nullptr);
    }
    // Empty hooks keep camera culls after this test from going through the shadow hooks.
    SetCameraShadowCullingHooks(CameraShadowCullingHooks());
}
} // namespace
