// The collision module's two roads, each beside its plain limit in one run.
// Planes: 10,000 particles against six planes beside a plain loop doing the
// test and the reflection over the same arrays (target at most 2x). World:
// 2,000 particles falling onto a box collider, all rays of the step in one
// batch, beside 2,000 single raycasts over the same segments (target: not
// slower, at most 1x).
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cstdarg>
#include <vector>

namespace
{
constexpr int kPlaneParticles = 10000;
constexpr int kWorldParticles = 2000;
constexpr float kDt = 0.02f;

// The same start for every run of both sides: a spread of positions and
// velocities, about a tenth of them within reach of a plane.
void FillParticles(ParticleStorage& storage, int n, float spread, float height)
{
    // The seed is a constant, so two calls with the same arguments fill two storages identically.
    // The benchmarks below rely on that for their start and storage pairs.
    storage.Resize(n);
    std::uint32_t seed = 12345;
    auto next = [&seed]
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator needs; a signed seed would
        // overflow here.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a
        // float holds 24 bits exactly, so nothing rounds up to 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < n; ++i)
    {
        storage.position[i] = Vector3f((next() - 0.5f) * spread, height + next() * 0.1f, (next() - 0.5f) * spread);
        // Downward speed lies between 5 and 6, so one step of 0.02 s covers 0.1 to 0.12 in height,
        // while the sideways drift is at most 0.01.
        storage.velocity[i] = Vector3f(next() - 0.5f, -5.0f - next(), next() - 0.5f);
        storage.stepVelocity[i] = Vector3f(0, 0, 0);
        storage.rotation[i] = 0.0f;
        storage.size[i] = 1.0f;
        storage.color[i] = ColorRGBA32(255, 255, 255, 255);
        storage.randomSeed[i] = std::uint32_t(i);
        storage.agePercent[i] = 10.0f;
        storage.inverseLifetime[i] = 0.1f;
    }
}

void SixPlanes(ParticleSystemState& state)
{
    // A box of half size 1 around the origin, normals inwards.
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Clearing first keeps the count at six if a state is passed in twice.
    state.collisionPlanes.clear();
    for (const Vector3f& n : normals)
        state.collisionPlanes.push_back(CollisionPlane{n, 1.0f});
}

// Runs body once per iteration on the same starting particles and reports only body's own time.
// The copies sit before the first clock reading, so they are not counted, and the benchmark must
// be registered with UseManualTime for SetIterationTime to take effect. Only positions, velocities
// and ages are put back; a body that changes another array carries that change into the next
// iteration. After the loop storage still holds the last run's result.
template <class Body> void TimeRestored(benchmark::State& state, ParticleStorage& storage, const ParticleStorage& start,
                                        Body body)
{
    for (auto _ : state)
    {
        storage.position = start.position;
        storage.velocity = start.velocity;
        storage.agePercent = start.agePercent;
        const auto begin = std::chrono::steady_clock::now();
        body();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        benchmark::DoNotOptimize(storage.velocity[0]);
    }
}

void Collision_SixPlanes(benchmark::State& state)
{
    ParticleStorage start, storage;
    FillParticles(start, kPlaneParticles, 2.0f, -0.95f);
    // Storage needs a full fill of its own, because TimeRestored copies just three of its arrays.
    FillParticles(storage, kPlaneParticles, 2.0f, -0.95f);
    CollisionModule module;
    module.enabled = true;
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState systemState;
    SixPlanes(systemState);
    // The planes reach the module through systemState; type keeps its default here, unlike in the
    // world benchmark.
    TimeRestored(state, storage, start, [&] { module.Update(settings, systemState, storage, 0, kDt); });
    state.counters["particles"] = storage.Count();
}
BENCHMARK(Collision_SixPlanes)->UseManualTime();

// The plain limit: the first plane within the radius reflects the particle.
void Collision_SixPlanesPlainLoop(benchmark::State& state)
{
    ParticleStorage start, storage;
    FillParticles(start, kPlaneParticles, 2.0f, -0.95f);
    FillParticles(storage, kPlaneParticles, 2.0f, -0.95f);
    ParticleSystemState systemState;
    SixPlanes(systemState);
    const float radius = 0.01f;
    TimeRestored(state, storage, start,
                 [&]
                 {
                     const int n = storage.Count();
                     for (int i = 0; i < n; ++i)
                         for (const CollisionPlane& plane : systemState.collisionPlanes)
                         {
                             // Signed distance to the plane, positive inside the box. For the
                             // normal (0, 1, 0), a particle at y = -0.95 gives -0.95 + 1 = 0.05. A
                             // particle already outside gives a negative value and so also passes
                             // the radius test.
                             const float d = Dot(plane.normal, storage.position[i]) + plane.distance;
                             if (d > radius)
                                 continue;
                             const Vector3f v = storage.velocity[i];
                             const float w = Dot(plane.normal, v);
                             // Motion parallel to the plane would divide by zero below. The
                             // particle is left as it is, and the remaining planes are not tried.
                             if (w == 0.0f)
                                 break;
                             // The point on the particle's straight path where it is exactly one
                             // radius from the plane. With normal (0, 1, 0), y = -1 and a vertical
                             // speed of -5, d is 0 and w is -5, so the time is -0.002 s and p lies
                             // at y = -0.99. The overshoot of -0.01 is mirrored to +0.01, which
                             // puts the particle at y = -0.98 with a speed of +5.
                             const Vector3f p = storage.position[i] + v * (-(d - radius) / w);
                             Vector3f r = storage.position[i] - p;
                             r = r - 2.0f * Dot(r, plane.normal) * plane.normal;
                             storage.position[i] = p + r;
                             storage.velocity[i] = v - 2.0f * w * plane.normal;
                             // The first plane that matches settles the particle, so it bounces at
                             // most once per step even in a corner.
                             break;
                         }
                 });
}
BENCHMARK(Collision_SixPlanesPlainLoop)->UseManualTime();

// Reads none of its arguments, so messages sent to this handler print nothing among the results.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Builds the physics scene both world benchmarks share. The static flag matters because the
// benchmark library may call a benchmark function several times while it looks for an iteration
// count, and the second benchmark calls this again.
void StartPhysicsOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    GC_INIT();
    SetConsoleHandler(&Quiet);
    BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                        ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
                        ClassOf<SphereCollider>(), ClassOf<Rigidbody>(&Rigidbody::InitializeClass)});
    auto* manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
    SetGameManager(kPhysicsManager, manager);
    manager->WakeAfterLoad(kAwakeFromLoader);
    auto* floor = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    floor->Reset();
    AddComponentToGameObject(*floor, kClassIDTransform);
    floor->WakeAfterLoad(kAwakeMadeInCode);
    floor->Activate();
    auto* box = static_cast<BoxCollider*>(AddComponentToGameObject(*floor, kClassIDBoxCollider));
    // With the object at y = -0.5 the top face lies at y = 0, and the box reaches 10 to each side.
    // The particles start within 8 of the centre, so their rays stay over it.
    box->SetSize(Vector3f(20, 1, 20));
    box->WakeAfterLoad(kAwakeMadeInCode);
    floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
    // The scene queries see the collider after one step.
    manager->FixedUpdate(0.02f);
}

void Collision_WorldBatch(benchmark::State& state)
{
    StartPhysicsOnce();
    ParticleStorage start, storage;
    // End heights run from -0.02 to 0.08. A step covers at least 0.1 downwards, so each segment
    // begins at 0.08 or higher, above the floor, and about a fifth of them, some 400, end below y
    // = 0.
    FillParticles(start, kWorldParticles, 16.0f, -0.02f);
    FillParticles(storage, kWorldParticles, 16.0f, -0.02f);
    CollisionModule module;
    module.enabled = true;
    module.type = 1;
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState systemState;
    int bounced = 0;
    TimeRestored(state, storage, start, [&] { module.Update(settings, systemState, storage, 0, kDt); });
    // Each particle starts with a vertical speed of -5 or lower, so a positive one means the last
    // run turned it round.
    for (int i = 0; i < storage.Count(); ++i)
        bounced += storage.velocity[i].y > 0.0f ? 1 : 0;
    state.counters["bounced"] = bounced;
}
BENCHMARK(Collision_WorldBatch)->UseManualTime();

// The limit: one raycast per particle over the same segments.
void Collision_WorldSingleRaycasts(benchmark::State& state)
{
    StartPhysicsOnce();
    ParticleStorage start, storage;
    FillParticles(start, kWorldParticles, 16.0f, -0.02f);
    FillParticles(storage, kWorldParticles, 16.0f, -0.02f);
    IRaycast* raycast = GetPhysicsRaycast();
    int hits = 0;
    TimeRestored(state, storage, start,
                 [&]
                 {
                     // Reset inside the body, so the counter shows one pass and not the sum over
                     // the iterations.
                     hits = 0;
                     for (int i = 0; i < storage.Count(); ++i)
                     {
                         const Vector3f step = storage.velocity[i] * kDt;
                         // The stored position is the end of the step; going back by one step
                         // gives the start of the segment.
                         const Vector3f q = storage.position[i] - step;
                         // At least 5 * 0.02 = 0.1 long, so the division that normalises the
                         // direction never meets zero.
                         const float length = Magnitude(step);
                         RaycastHit hit{};
                         if (raycast->Raycast(q, step / length, length, hit, 0xFFFFFFFFu, 0))
                             ++hits;
                     }
                 });
    state.counters["bounced"] = hits;
}
BENCHMARK(Collision_WorldSingleRaycasts)->UseManualTime();
} // namespace
