// 10,000 rays through Physics.Raycast beside the same rays cast through the
// engine's raycast interface, on one scene of boxes.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace scriptingapibench;

// Casts a fixed batch of rays one at a time along both paths and reports the hits per pass, so the
// two results can be compared as well as the times. The scene is built on first use: the boxes
// stay in the physics world, while the ray origins and their shared direction are returned for
// both benchmarks to read. One iteration is a whole batch, so the time shown is for 10,000 rays.
constexpr int kRays = 10000;

struct RayScene
{
    std::vector<Vector3f> origins;
    Vector3f direction{0.0f, 0.0f, 1.0f};
};

// A 10 x 10 wall of boxes at z = 10, and rays from a grid in front of it,
// about half of them hitting.
const RayScene& EnsureRayScene()
{
    static const RayScene s_Scene = []
    {
        EnsureRig();
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
            {
                // The box is moved before its collider is added and woken, so the collider starts
                // out at its final place.
                GameObject* box = MakeGameObject();
                box->GetTransform()->SetPosition(Vector3f(float(x) * 1.5f, float(y) * 1.5f, 10.0f));
                AddComponentToGameObject(*box, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
            }
        RayScene scene;
        // Rays fill a 100 by 100 grid at a spacing of 0.15. Ray 250 starts at (7.5, 0.3, 0), in
        // line with the box column at x = 7.5.
        for (int i = 0; i < kRays; ++i)
            scene.origins.push_back(Vector3f(float(i % 100) * 0.15f, float(i / 100) * 0.15f, 0.0f));
        return scene;
    }();
    return s_Scene;
}

void PhysicsRaycast_Script(benchmark::State& state)
{
    const RayScene& scene = EnsureRayScene();
    const OrvexEngine::Vector3 direction(scene.direction.x, scene.direction.y, scene.direction.z);
    int hits = 0;
    for (auto _ : state)
    {
        // The script call's mask of -1 has the same bits as the engine side's 0xFFFFFFFF, so both
        // rays test the same layers.
        for (const Vector3f& o : scene.origins)
        {
            OrvexEngine::RaycastHit hit;
            hits += OrvexEngine::Physics::Raycast(OrvexEngine::Vector3(o.x, o.y, o.z), direction, hit, 100.0f, -1);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(PhysicsRaycast_Script);

void PhysicsRaycast_Engine(benchmark::State& state)
{
    const RayScene& scene = EnsureRayScene();
    IRaycast* raycast = GetPhysicsRaycast();
    int hits = 0;
    for (auto _ : state)
    {
        for (const Vector3f& o : scene.origins)
        {
            RaycastHit hit;
            hits += raycast->Raycast(o, scene.direction, 100.0f, hit, 0xFFFFFFFFu, 0);
        }
        benchmark::DoNotOptimize(hits);
    }
    // The count grows over all iterations, so dividing by them gives a figure that doesn't depend
    // on how long the benchmark ran.
    state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(PhysicsRaycast_Engine);
} // namespace
