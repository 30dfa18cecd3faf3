// GetComponent<T> of an engine class through the scripting API (from the
// game object and from one of its components) beside the same engine
// search made directly.
//
// Figures (Release, shared 8-core machine under load, ratios from one run):
//   before: script 37-55 ns, engine 3.5 ns (10-16x): the metadata lock taken
//           by every Type::Of, the class-ID walk comparing names up the
//           parents, the checked cast of the type object.
//   after:  script 12.7-14.2 ns, engine 2.7-3.9 ns (3.6-4.8x): the type object
//           read from a static, the class ID from the class's engine word,
//           the cached script object taken directly. What is left is the
//           internal call, three calls into the runtime and the engine search
//           itself.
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
