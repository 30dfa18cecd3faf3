// GetComponent<T> of an engine class through the scripting API (from the
// game object and from one of its components) beside the same engine
// search made directly.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace scriptingapibench;

void GameObjectGetComponent_Script(benchmark::State& state)
{
    OrvexEngine::GameObject* script = EnsureRig().scriptGameObject;
    for (auto _ : state)
        benchmark::DoNotOptimize(script->GetComponent<OrvexEngine::Transform>());
}
BENCHMARK(GameObjectGetComponent_Script);

void ComponentGetComponent_Script(benchmark::State& state)
{
    OrvexEngine::Transform* script = EnsureRig().script;
    for (auto _ : state)
        benchmark::DoNotOptimize(script->GetComponent<OrvexEngine::Transform>());
}
BENCHMARK(ComponentGetComponent_Script);

void GetComponent_Engine(benchmark::State& state)
{
    GameObject* engine = EnsureRig().engineGameObject;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->FindComponent(kClassIDTransform));
}
BENCHMARK(GetComponent_Engine);
} // namespace
