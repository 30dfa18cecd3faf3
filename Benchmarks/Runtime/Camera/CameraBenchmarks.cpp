// N mesh renderers on a grid, about half of them inside the view:
//   Cull/N/workers    Camera::Cull over the renderer scene (culling jobs,
//                     visible records, visibility ageing) beside a plain
//                     loop testing the same bounds against the same six
//                     planes and keeping the indices; workers 0 runs on the
//                     calling thread only; workers 4 wants four cores
//                     (taskset -c 4-7), or the workers share one.
//   Register/N        RendererScene::AddRenderer of N renderers beside
//                     pushing their cached bounds into a vector.
//   MovingFrame/5000  a frame of the camera path (the scene's frame start
//                     and Camera::Cull) after every tenth renderer was
//                     moved, beside the same frame with none moving;
//                     with_moves_vs_still also times the moves themselves;
//                     the *_update_us counters time the frame start with
//                     the dirty-bounds update apart from the cull.
// engine_vs_reference is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

struct World
{
    explicit World(int count)
    {
        SetConsoleHandler(&QuietConsole);
        SetScreenViewSize(640, 480);
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<RenderTexture>(), ClassOf<Camera>(&Camera::InitializeClass), ClassOf<Mesh>(),
                            ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                            ClassOf<MeshFilter>(&MeshFilter::InitializeClass)});
        InitializeRenderManager();
        InstallRendererScene();
        mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}};
        mesh->SetVertices(positions, 3);
        GameObject* viewer = CreateGameObjectWithComponents("viewer", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(viewer->FindComponent(kClassIDCamera));
        // A grid in front of the camera and as wide again beside it.
        const int side = int(std::ceil(std::sqrt(double(count))));
        for (int i = 0; i < count; ++i)
        {
            GameObject* box = CreateGameObjectWithComponents("box", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            const float x = float(i % side) - float(side) * 0.75f;
            const float z = 1.0f + float(i / side) * 0.25f;
            box->GetTransform()->SetPosition(Vector3f(x * 1.5f, 0, z + float(side) * 0.5f));
            static_cast<MeshFilter*>(box->FindComponent(kClassIDMeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
            renderers.push_back(static_cast<MeshRenderer*>(box->FindComponent(kClassIDMeshRenderer)));
        }
        Renderer::ProcessPendingSceneRegistrations(true);
    }
    ~World()
    {
        UninstallRendererScene();
        CleanupRenderManager();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        SetScreenViewSize(640, 480);
    }
    GfxDeviceNull device;
    Mesh* mesh = nullptr;
    Camera* camera = nullptr;
    std::vector<MeshRenderer*> renderers;
};

void StartQueue(int workers)
{
    SetProcessorCountOverride(workers + 1);
    CreateJobQueue();
}

void StopQueue()
{
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

void Cull(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int workers = int(state.range(1));
    World world(count);
    if (workers > 0)
        StartQueue(workers);
    RendererScene& scene = GetRendererScene();
    CullingParameters planes;
    world.camera->ComputeCullSetup(planes);
    std::vector<AABB> bounds(scene.GetBounds(), scene.GetBounds() + scene.GetNodeCount());
    std::vector<int> kept(bounds.size());
    double engine = 0.0;
    double reference = 0.0;
    std::size_t visible = 0;
    std::size_t referenceVisible = 0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        {
            scene.BeginFrameVisibility();
            CameraCullOutput results;
            world.camera->Cull(results);
            visible = results.nodes.size();
            benchmark::DoNotOptimize(results.nodes.data());
        }
        const Clock::time_point b = Clock::now();
        int size = 0;
        for (int i = 0; i < int(bounds.size()); ++i)
            if (IntersectAABBPlanes(bounds[std::size_t(i)], planes.cullingPlanes, 6))
                kept[std::size_t(size++)] = i;
        benchmark::DoNotOptimize(kept.data());
        referenceVisible = std::size_t(size);
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
    }
    if (workers > 0)
        StopQueue();
    if (visible != referenceVisible)
        state.SkipWithError("the engine and the reference disagree on what is visible");
    state.counters["visible"] = double(visible);
    state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
    state.counters["loop_us"] = reference * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(Cull)
    ->Args({10000, 0})
    ->Args({10000, 4})
    ->Args({100000, 0})
    ->Args({100000, 4})
    ->Unit(benchmark::kMillisecond);

void Register(benchmark::State& state)
{
    const int count = int(state.range(0));
    World world(count);
    RendererScene& scene = GetRendererScene();
    double engine = 0.0;
    double reference = 0.0;
    // Both sides keep their arrays' room from one iteration to the next.
    std::vector<AABB> bounds;
    for (auto _ : state)
    {
        scene.Clear();
        bounds.clear();
        const Clock::time_point a = Clock::now();
        for (MeshRenderer* renderer : world.renderers)
            renderer->SetSceneHandle(scene.AddRenderer(*renderer));
        const Clock::time_point b = Clock::now();
        for (MeshRenderer* renderer : world.renderers)
            bounds.push_back(renderer->m_WorldAABB);
        benchmark::DoNotOptimize(bounds.data());
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
    }
    state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
    state.counters["vector_us"] = reference * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(Register)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void MovingFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    World world(count);
    RendererScene& scene = GetRendererScene();
    std::vector<Transform*> moving;
    std::vector<Vector3f> origins;
    for (std::size_t i = 0; i < world.renderers.size(); i += 10)
    {
        moving.push_back(world.renderers[i]->GetGameObjectPtr()->GetTransform());
        origins.push_back(moving.back()->GetPosition());
    }
    // The dirty-bounds update the cull would run first is run and timed
    // on its own just before it: the same work, split in two figures.
    double update = 0.0;
    auto frame = [&]()
    {
        const Clock::time_point start = Clock::now();
        scene.BeginFrameVisibility();
        scene.UpdateDirtyBounds();
        update += Seconds(start, Clock::now());
        CameraCullOutput results;
        world.camera->Cull(results);
        benchmark::DoNotOptimize(results.nodes.data());
        return results.nodes.size();
    };
    frame();
    double engine = 0.0;
    double reference = 0.0;
    double moves = 0.0;
    double movingUpdate = 0.0;
    double stillUpdate = 0.0;
    std::size_t visibleMoving = 0;
    std::size_t visibleStill = 0;
    int step = 0;
    for (auto _ : state)
    {
        // Back and forth by half a unit: the same renderers stay in view.
        const Vector3f offset(float(++step & 1) * 0.5f, 0, 0);
        const Clock::time_point a = Clock::now();
        for (std::size_t i = 0; i < moving.size(); ++i)
            moving[i]->SetPosition(origins[i] + offset);
        const Clock::time_point b = Clock::now();
        update = 0.0;
        visibleMoving = frame();
        movingUpdate += update;
        const Clock::time_point c = Clock::now();
        update = 0.0;
        visibleStill = frame();
        stillUpdate += update;
        const Clock::time_point d = Clock::now();
        moves += Seconds(a, b);
        engine += Seconds(b, c);
        reference += Seconds(c, d);
    }
    if (visibleMoving != visibleStill)
        state.SkipWithError("the moving and still frames see different renderer counts");
    state.counters["visible"] = double(visibleStill);
    state.counters["moving_frame_us"] = engine * 1e6 / double(state.iterations());
    state.counters["moves_us"] = moves * 1e6 / double(state.iterations());
    state.counters["still_frame_us"] = reference * 1e6 / double(state.iterations());
    // The frame start with the dirty-bounds update, in each frame.
    state.counters["moving_update_us"] = movingUpdate * 1e6 / double(state.iterations());
    state.counters["still_update_us"] = stillUpdate * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
    state.counters["with_moves_vs_still"] = (engine + moves) / reference;
}
BENCHMARK(MovingFrame)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
