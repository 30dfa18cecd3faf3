// Shadows, each beside a plain loop over the same data:
//   CasterCulling   the shadow-caster culling of 10,000 scene nodes for a
//                   directional light on the calling thread (caster planes,
//                   the node, distance and caster tests, the packed list)
//                   beside a loop testing the same bounds against the same
//                   planes and keeping the indices.
// engine_vs_reference is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <deque>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr int kNodes = 10000;

// Gives each scene node a renderer to point at: one material, layer 0 and an empty Render, so the
// measured time holds no drawing work.
class CasterRenderer : public BaseRenderer
{
public:
    CasterRenderer() : BaseRenderer(kRendererMesh) {}
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

void CasterCulling(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                        ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
    {
        // A sun from above and ahead; a view at the origin down +z with the
        // shadow distance at 50 of its 1000.
        GameObject* gameObject = CreateGameObjectWithComponents("sun", "Transform", "Light", nullptr);
        gameObject->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(1.0f, 0.3f, 0.0f)));
        auto* light = static_cast<Light*>(gameObject->FindComponent(kClassIDLight));
        light->SetType(kLightDirectional);
        light->SetShadows(1);

        // The three arrays get their full size here and must not grow afterwards: the nodes keep
        // the addresses of renderers, and the cull lists further down keep the data pointers of
        // nodes and bounds.
        std::vector<CasterRenderer> renderers(kNodes);
        std::vector<SceneEntry> nodes(kNodes);
        std::vector<AABB> bounds(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            nodes[std::size_t(i)].renderer = &renderers[std::size_t(i)];
            // The multipliers scatter neighbouring indices over x from -40 to 39 and z from -10 to
            // 59, the same way in every run. Node 100 gets 3700 % 80 = 20, so x is -20, and 5300 %
            // 70 = 50, so z is 40.
            const float x = float((i * 37) % 80) - 40.0f;
            const float z = float((i * 53) % 70) - 10.0f;
            bounds[std::size_t(i)] = AABB(Vector3f(x, float(i % 9) - 4.0f, z), Vector3f(0.5f, 0.5f, 0.5f));
        }

        CameraCullOutput cull;
        cull.lists.nodes[kCullListDynamic] = nodes.data();
        cull.lists.bounds[kCullListDynamic] = bounds.data();
        cull.lists.counts[kCullListDynamic] = kNodes;
        ShadowCullContext context;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 4.0f / 3.0f, 0.3f, 1000.0f);
        Matrix4x4f view;
        // The projection looks down -z, so z is mirrored first to make the view face +z.
        view.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(projection, view, context.worldToClip);
        context.shadowWorldToClip = context.worldToClip;
        Matrix4x4f::InvertFull(context.worldToClip, context.shadowClipToWorld);
        ExtractProjectionPlanes(context.worldToClip, context.shadowCullPlanes);
        // Plane 5 is the far one, its normal pointing back at the viewer, so taking 950 off its
        // distance brings it from 1000 to 50. This has to follow the extraction, which fills the
        // planes from the full projection.
        context.shadowCullPlanes[5].distance -= 1000.0f - 50.0f;
        context.shadowDistance = 50.0f;
        context.cameraNear = 0.3f;
        context.cameraFar = 1000.0f;
        context.shadowDistanceRatio = 0.05f;
        context.lists = cull.lists;
        context.cullResults = &cull;
        CameraLight active;
        active.light = light;
        active.type = kLightDirectional;

        std::vector<int> kept(kNodes);
        double engine = 0.0, reference = 0.0;
        int engineKept = 0, referenceKept = 0;
        for (auto _ : state)
        {
            const Clock::time_point a = Clock::now();
            ShadowCullRecord record;
            ScheduleShadowCasterCulling(record, active, context);
            // The caster list and its size are read only once the fence is synced, as scheduling
            // alone does not promise finished results.
            SyncFence(record.fence);
            benchmark::DoNotOptimize(record.casters[kCullListDynamic].indices);
            engineKept = record.casters[kCullListDynamic].size;
            const Clock::time_point b = Clock::now();
            // The loop borrows the planes the culling worked out, so both sides test the same
            // volume, while the cost of deriving them falls on the engine's time alone.
            const Plane* planes = record.casterPlanes;
            const int planeCount = record.casterPlaneCount;
            int count = 0;
            for (int i = 0; i < kNodes; ++i)
            {
                const AABB& box = bounds[std::size_t(i)];
                bool inside = true;
                for (int p = 0; p < planeCount && inside; ++p)
                {
                    const Vector3f& n = planes[p].normal;
                    // The centre's signed distance plus the box's half-size along the normal;
                    // below zero, the whole box is outside. For normal (0, 0, -1) and distance 50,
                    // a box centred at z = 50 gives -50 + 50 + 0.5 and stays, one at z = 51 gives
                    // -0.5 and goes.
                    inside = n.x * box.m_Center.x + n.y * box.m_Center.y + n.z * box.m_Center.z + planes[p].distance +
                                 std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                                 std::fabs(n.z) * box.m_Extent.z >=
                             0.0f;
                }
                if (inside)
                    kept[std::size_t(count++)] = i;
            }
            benchmark::DoNotOptimize(kept.data());
            referenceKept = count;
            const Clock::time_point c = Clock::now();
            engine += Seconds(a, b);
            reference += Seconds(b, c);
        }
        // Counts from the last pass. They can differ, because the engine also applies its node,
        // distance and caster tests while the loop knows only the planes.
        state.counters["kept"] = double(engineKept);
        state.counters["reference_kept"] = double(referenceKept);
        state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
        state.counters["loop_us"] = reference * 1e6 / double(state.iterations());
        state.counters["engine_vs_reference"] = engine / reference;
    }
    // Runs after the inner scope has closed, so the renderers are destroyed while the object model
    // is still up.
    TearDownObjectModel();
    SetConsoleHandler(nullptr);
}
// The library's own time per iteration spans both sides together; the engine_us and loop_us
// counters separate them.
BENCHMARK(CasterCulling)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
