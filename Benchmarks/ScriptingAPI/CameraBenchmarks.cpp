// Level-of-detail selection over 10,000 groups beside a plain loop of the
// same distance tests, and Camera.WorldToScreenPoint through the scripting
// API beside the camera's own conversion.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Zelkor/LODGroupManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace scriptingapibench;

constexpr int kGroups = 10000;
constexpr int kLevels = 3;

// Groups on a 100 x 100 grid, three levels each, limits 10, 20, 40.
struct LODScene
{
    LODGroupManager manager;
    float limits[kLevels] = {10.0f, 20.0f, 40.0f};
};

LODScene& EnsureLODScene()
{
    // Built once and shared by both level-of-detail benchmarks, so they work on identical group
    // records. The scene is not freed.
    static LODScene* s_Scene = []
    {
        auto* scene = new LODScene;
        for (int i = 0; i < kGroups; ++i)
        {
            LODGroupRecord group;
            // The column is i % 100 and the row i / 100, half a unit apart, so the grid spans 0 to
            // 49.5 on x and z. Group 1234, for example, sits at x = 17, z = 6.
            group.referencePoint = Vector3f(float(i % 100) * 0.5f, 0.0f, float(i / 100) * 0.5f);
            group.levelCount = kLevels;
            for (int level = 0; level < kLevels; ++level)
                group.limits[level] = scene->limits[level];
            // The cull threshold is stored squared, unlike the level limits, which are plain
            // distances. Changing the last limit means changing this value with it.
            group.cullThreshold = 40.0f * 40.0f;
            scene->manager.AddLODGroup(group);
        }
        return scene;
    }();
    return *s_Scene;
}

LODCameraParameters LODCamera()
{
    LODCameraParameters camera;
    camera.position = Vector3f(25.0f, 2.0f, -5.0f);
    camera.fieldOfView = 60.0f;
    return camera;
}

void LOD_ComputeLODForCamera(benchmark::State& state)
{
    LODScene& scene = EnsureLODScene();
    const LODCameraParameters camera = LODCamera();
    // Every call recomputes: more than 1 ms of (virtual) real time apart,
    // across repetitions too.
    static double s_Time = 0.0;
    unsigned sum = 0;
    for (auto _ : state)
    {
        s_Time += 1.0;
        const double time = s_Time;
        const LODSelection selection = scene.manager.ComputeLODForCamera(camera, 1, 0.0f, time);
        sum += selection.masks[kGroups / 2];
        benchmark::DoNotOptimize(selection.masks);
    }
    benchmark::DoNotOptimize(sum);
}

// The same distance tests written out as one plain loop over the same
// group records, with the same results (a mask and a fade per group).
void LOD_PlainLoop(benchmark::State& state)
{
    LODScene& scene = EnsureLODScene();
    const LODCameraParameters camera = LODCamera();
    // The loop indexes from this address, which relies on the records lying contiguously. No group
    // may be added while the pointer is in use, since that could move them.
    const LODGroupRecord* groups = &scene.manager.GetLODGroup(0);
    const int count = scene.manager.GetLODGroupCount();
    std::vector<uint16_t> masks(static_cast<size_t>(count));
    std::vector<float> fades(static_cast<size_t>(count));
    unsigned sum = 0;
    for (auto _ : state)
    {
        // Distances are scaled by twice the tangent of half the field of view. At 60 degrees the
        // scale is about 1.155 and its square 1.333, so the limit of 10 is reached at a real
        // distance of about 8.66. Working with squares avoids a square root per group.
        const float scale = 2.0f * std::tan(camera.fieldOfView * 0.5f * (3.14159274f / 180.0f));
        const float scale2 = scale * scale;
        // Index 0 is skipped, so its mask and fade keep the zero the vectors were created with.
        for (int g = 1; g < count; ++g)
        {
            const LODGroupRecord& group = groups[g];
            const Vector3f d = group.referencePoint - camera.position;
            const float value = (d.x * d.x + d.y * d.y + d.z * d.z) * scale2;
            // The bit just above the last level stands for no level: with three levels it is 8,
            // while levels 0 to 2 give 1, 2 and 4. A scaled squared distance of 500 fails 100 and
            // 400 but passes 1600, giving mask 4. A value of exactly 1600 gets past the cull test,
            // yet fails the strict comparison and keeps 8.
            uint16_t mask = uint16_t(1u << group.levelCount);
            if (!(group.cullThreshold < value))
                for (int level = 0; level < group.levelCount; ++level)
                    if (value < group.limits[level] * group.limits[level])
                    {
                        mask = uint16_t(1u << level);
                        break;
                    }
            masks[size_t(g)] = mask;
            fades[size_t(g)] = 0.0f;
        }
        sum += masks[kGroups / 2];
        benchmark::DoNotOptimize(masks.data());
        benchmark::DoNotOptimize(fades.data());
    }
    benchmark::DoNotOptimize(sum);
}

struct CameraRig
{
    Camera* engine = nullptr;
    OrvexEngine::Camera* script = nullptr;
};

CameraRig& EnsureCamera()
{
    static CameraRig s_Camera = []
    {
        EnsureRig();
        // An existing render manager is kept. The check comes before the camera component is
        // added, so a manager is in place by then.
        if (GetRenderManagerPtr() == nullptr)
            InitializeRenderManager();
        GameObject* gameObject = MakeGameObject();
        gameObject->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, -10.0f));
        CameraRig rig;
        rig.engine = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        rig.script = static_cast<OrvexEngine::Camera*>(ToZelkor(GetOrCreateScriptObjectOf(rig.engine)));
        return rig;
    }();
    return s_Camera;
}

void Camera_WorldToScreenPoint_Script(benchmark::State& state)
{
    CameraRig& rig = EnsureCamera();
    OrvexEngine::Vector3 point(0.5f, 0.25f, 5.0f);
    for (auto _ : state)
    {
        // Floats near 5 are about 4.8e-7 apart, so this small step really changes z and each pass
        // converts a new point. The engine benchmark steps its point the same way.
        point.z += 1e-6f;
        benchmark::DoNotOptimize(rig.script->WorldToScreenPoint(point));
    }
}

void Camera_WorldToScreenPoint_Engine(benchmark::State& state)
{
    CameraRig& rig = EnsureCamera();
    Vector3f point(0.5f, 0.25f, 5.0f);
    for (auto _ : state)
    {
        point.z += 1e-6f;
        benchmark::DoNotOptimize(rig.engine->WorldToScreenPoint(point));
    }
}
} // namespace

BENCHMARK(LOD_ComputeLODForCamera);
BENCHMARK(LOD_PlainLoop);
BENCHMARK(Camera_WorldToScreenPoint_Script);
BENCHMARK(Camera_WorldToScreenPoint_Engine);
