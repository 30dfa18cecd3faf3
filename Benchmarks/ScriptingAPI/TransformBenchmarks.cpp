// Transform.position read and written through the scripting API beside the
// same engine calls made directly, on a transform two levels down.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace scriptingapibench;

// Compares reading and writing one transform's position through its script object and on the
// engine object directly. The shared rig supplies both pointers before timing starts, so a loop
// holds just the call and, for writes, one addition. The writes move the rig's transform and don't
// put it back, so benchmarks that run later find it elsewhere.
void TransformPositionGet_Script(benchmark::State& state)
{
    OrvexEngine::Transform* script = EnsureRig().script;
    for (auto _ : state)
        benchmark::DoNotOptimize(script->get_position());
}
BENCHMARK(TransformPositionGet_Script);

void TransformPositionGet_Engine(benchmark::State& state)
{
    Transform* engine = EnsureRig().engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->GetPosition());
}
BENCHMARK(TransformPositionGet_Engine);

void TransformPositionSet_Script(benchmark::State& state)
{
    OrvexEngine::Transform* script = EnsureRig().script;
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.5f;
        script->set_position(OrvexEngine::Vector3(x, 1.0f, 2.0f));
    }
}
BENCHMARK(TransformPositionSet_Script);

void TransformPositionSet_Engine(benchmark::State& state)
{
    Transform* engine = EnsureRig().engine;
    float x = 0.0f;
    for (auto _ : state)
    {
        // Follows the same steps as the script loop, 0.5, 1.0, 1.5 and on, so both sides store the
        // same positions.
        x += 0.5f;
        engine->SetPosition(Vector3f(x, 1.0f, 2.0f));
    }
}
BENCHMARK(TransformPositionSet_Engine);
} // namespace
