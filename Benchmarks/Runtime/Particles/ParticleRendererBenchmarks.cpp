// Building 10,000 billboard quads into memory beside a plain loop writing
// the same four vertices per particle (camera axes, no rotation, no size
// clamp): target at most 1.5x. Sorting 10,000 particles by distance (sort
// mode 1, the storage permuted in place) beside std::sort of their
// distances with index swaps over the same arrays: at most 1.5x.
#include "Runtime/Particles/ParticleQuadBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
constexpr int kParticles = 10000;

// Uses no random numbers, so each call returns the same particles, and a benchmark and its
// reference get equal input.
ParticleStorage MakeParticles()
{
    ParticleStorage storage;
    AddParticles(storage, kParticles, kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        const float a = float(i) * 0.37f;
        // Depths run from -10 to -19.6 and repeat every 97 particles, so about 103 particles share
        // each depth. Sorting therefore meets many equal keys, and the order among those is not
        // fixed.
        storage.position[i] = Vector3f(std::sin(a) * 5.0f, std::cos(a * 1.3f) * 3.0f, -10.0f - float(i % 97) * 0.1f);
        storage.velocity[i] = storage.stepVelocity[i] = Vector3f(0, 0, 0);
        // No rotation, since the plain reference loop does not apply one.
        storage.rotation[i] = 0.0f;
        storage.size[i] = 0.2f;
        storage.color[i] = ColorRGBA32(255, 200, 100, 255);
        storage.agePercent[i] = float(i % 100);
        storage.randomSeed[i] = std::uint32_t(i);
    }
    return storage;
}

const ParticleCameraValues& Camera()
{
    // Built on the first call and then shared, so each benchmark sees the same view.
    static const ParticleCameraValues camera =
        ParticleCameraValues::LookingAlong(Vector3f(0, 0, 0), Vector3f(0, 0, -1), 60.0f, 16.0f / 9.0f, 0.3f);
    return camera;
}

void Particles_BuildBillboardQuads(benchmark::State& state)
{
    ParticleStorage storage = MakeParticles();
    std::vector<ParticleQuadVertex> out(kParticles * 4);
    ParticleQuadSource source;
    // Only a pointer is stored; storage has to stay alive and in place while the source is used.
    source.storage = &storage;
    ParticleQuadSettings settings;
    settings.maxParticleSize = 100.0f; // nothing clamps: the same work as the reference
    for (auto _ : state)
    {
        BuildParticleQuads(source, 0, kParticles, Camera(), settings, out.data());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the vertices as read by someone, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_BuildBillboardQuads);

void Particles_PlainQuadReference(benchmark::State& state)
{
    ParticleStorage storage = MakeParticles();
    std::vector<ParticleQuadVertex> out(kParticles * 4);
    const ParticleCameraValues& camera = Camera();
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            const Vector3f P = storage.position[i];
            const float h = storage.size[i] * 0.5f;
            const Vector3f R = camera.right * h;
            const Vector3f U = camera.up * h;
            // Runs from top left through top right and bottom right to bottom left. The texture
            // coordinates below follow the same order, since one index k picks from both arrays.
            const Vector3f corners[4] = {P - R + U, P + R + U, P + R - U, P - R - U};
            const Vector2f uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k)
            {
                // Four vertices in a row per particle: particle 3 fills entries 12 to 15.
                ParticleQuadVertex& v = out[size_t(i) * 4 + size_t(k)];
                v.position = corners[k];
                v.normal = camera.backward;
                v.color = storage.color[i];
                v.uv = uvs[k];
                v.uvNext = Vector4f(0, 0, 0, 0);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_PlainQuadReference);

void Particles_SortByDistance(benchmark::State& state)
{
    const ParticleStorage original = MakeParticles();
    ParticleStorage storage;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The sort reorders the storage itself, so without a fresh copy the later iterations would
        // sort data already in order. The copy is not timed.
        storage = original;
        state.ResumeTiming();
        SortParticles(storage, 1, Camera().position, Camera().backward);
        benchmark::DoNotOptimize(storage.position.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_SortByDistance);

void Particles_StdSortReference(benchmark::State& state)
{
    const ParticleStorage original = MakeParticles();
    ParticleStorage storage;
    // Both arrays are allocated once, outside the loop, so the timing holds no allocation for
    // them.
    std::vector<float> distances(kParticles);
    std::vector<int> order(kParticles);
    for (auto _ : state)
    {
        state.PauseTiming();
        storage = original;
        state.ResumeTiming();
        const Vector3f camera = Camera().position;
        const Vector3f backward = Camera().backward;
        // Measured against the viewing direction, so a particle in front of the camera gets a
        // negative value: depth -19.6 sorts before -10, and the furthest comes first.
        for (int i = 0; i < kParticles; ++i)
            distances[size_t(i)] = Dot(storage.position[i] - camera, backward);
        // The previous iteration left the indices shuffled, so they are numbered again.
        std::iota(order.begin(), order.end(), 0);
        // Only indices move. The distances stay in the particles' original order, which is what
        // the comparison looks up.
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return distances[size_t(a)] < distances[size_t(b)]; });
        // The same in-place permutation by swaps of every array.
        ApplyParticleOrder(order.data(), kParticles, [&](int a, int b) { storage.Swap(a, b); });
        benchmark::DoNotOptimize(storage.position.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_StdSortReference);
} // namespace
