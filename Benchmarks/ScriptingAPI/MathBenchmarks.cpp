// The scripting API's maths value types beside the engine's own: vector
// arithmetic and quaternion rotation over a million values, and a
// quaternion Slerp through its internal call beside the engine function.
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Transforms/TransformMaths.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstdint>
#include <vector>

namespace
{
// Runs the same arithmetic on the script value types and on the engine's, so that a gap between
// paired timings comes from the types and calls rather than the data. The vector and rotation
// pairs draw a million points from one generator template and write to an array allocated before
// timing. The Slerp pair instead repeats one interpolation between two fixed rotations, and brings
// the script runtime up first.
constexpr int kCount = 1000000;

void EnsureRuntime()
{
    // A static initialiser runs once, so each benchmark that needs the runtime can ask for it
    // without starting it twice.
    static const bool s_Ready = []
    {
        GC_INIT();
        // Has to follow the collector's initialisation and come before a thread registers itself
        // explicitly.
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ScriptingAPIBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

// Deterministic inputs, the same bits for both sides.
template <class V> std::vector<V> Points()
{
    std::vector<V> points;
    points.reserve(kCount);
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From 12345 the
        // first new seed is 87628868.
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, which a float holds exactly, so the result lies in [-0.5,
        // 0.5). Seed 87628868 gives 342300 / 16777216 - 0.5, about -0.4796.
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    };
    for (int i = 0; i < kCount; ++i)
    {
        // Separate declarators are evaluated left to right. Calls to next() placed directly in the
        // constructor's arguments would have no fixed order, and the two sides could then get
        // different points.
        float x = next(), y = next(), z = next();
        points.push_back(V(x, y, z));
    }
    return points;
}

template <class V> void VectorArithmetic(benchmark::State& state)
{
    const std::vector<V> points = Points<V>();
    std::vector<V> out(kCount);
    const V offset(0.25f, -0.5f, 1.0f);
    for (auto _ : state)
    {
        // Works out to p / 6 + offset / 2 for each component: an x of -0.4796 gives about 0.045.
        for (int i = 0; i < kCount; ++i)
            out[i] = (points[i] + offset) * 0.5f - points[i] / 3.0f;
        // Exposing the buffer and then clobbering memory makes the stores count as observed, so
        // the compiler can't drop the loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void Vector3_Script(benchmark::State& state)
{
    VectorArithmetic<OrvexEngine::Vector3>(state);
}
BENCHMARK(Vector3_Script)->Unit(benchmark::kMillisecond);

void Vector3_Engine(benchmark::State& state)
{
    VectorArithmetic<Vector3f>(state);
}
BENCHMARK(Vector3_Engine)->Unit(benchmark::kMillisecond);

void QuaternionRotate_Script(benchmark::State& state)
{
    const std::vector<OrvexEngine::Vector3> points = Points<OrvexEngine::Vector3>();
    std::vector<OrvexEngine::Vector3> out(kCount);
    // The components are 1, 2, 3 and 4 over the square root of 30, which makes a unit quaternion.
    const OrvexEngine::Quaternion q(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = q * points[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QuaternionRotate_Script)->Unit(benchmark::kMillisecond);

void QuaternionRotate_Engine(benchmark::State& state)
{
    const std::vector<Vector3f> points = Points<Vector3f>();
    std::vector<Vector3f> out(kCount);
    const Quaternionf q(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = RotateVector(q, points[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QuaternionRotate_Engine)->Unit(benchmark::kMillisecond);

void QuaternionSlerp_InternalCall(benchmark::State& state)
{
    EnsureRuntime();
    OrvexEngine::Quaternion a(0, 0, 0, 1);
    OrvexEngine::Quaternion b(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    float t = 0.3f;
    for (auto _ : state)
    {
        // Marking the inputs as touched on every pass stops the compiler from folding them as
        // constants or working the result out once before the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(OrvexEngine::Quaternion::Slerp(a, b, t));
    }
}
BENCHMARK(QuaternionSlerp_InternalCall);

// With the runtime up as well, so both run under the same conditions.
void QuaternionSlerp_Engine(benchmark::State& state)
{
    EnsureRuntime();
    Quaternionf a(0, 0, 0, 1);
    Quaternionf b(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    float t = 0.3f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(QuaternionSlerp(a, b, t));
    }
}
BENCHMARK(QuaternionSlerp_Engine);
} // namespace
