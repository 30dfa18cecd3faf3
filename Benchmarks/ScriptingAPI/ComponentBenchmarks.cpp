// GetComponent<T> of an engine class through the scripting API (from the
// game object and from one of its components) beside the same engine
// search made directly.
//
// Figures (Release; CPU time; the ratio of each run is what counts):
//   quiet machine, main before: script 18.1 / 17.8 ns, engine 4.21 ns (4.3x).
//   shared machine (load 17-22), before and after built from one tree, run
//   back to back, 8 repetitions: before 12.4-17.4 ns against 2.6-2.9 ns
//   (4.6-6.4x); after 5.0-5.5 ns against 2.8-2.9 ns (min 1.8x, median
//   1.8-1.9x); noisier runs 9.1-9.2 ns against 4.4 ns (2.1x).
// Where the 14 ns went (perf record/annotate): nine calls per lookup, seven
// of them beyond the engine's FindComponent and IsDerivedFrom, each across a
// translation-unit or library boundary: the binding into GetComponentFastPath,
// zelkor_class_from_system_type, GetScriptingManagerPtr,
// zelkor_class_get_engine_word, and for the checked cast
// Transform::ZelkorStaticClass and IsInstance; plus five saved registers in
// the binding. No exception frames are set up (table-driven unwinding) and
// the arguments go through in registers.
// Now the internal call is the only call besides the engine's search: the
// type object's class, the manager and the kept class-ID answer are read in
// place, anything not kept yet goes out of line (one saved register), and
// the cast compares the class with the type object's before any call. The
// own-class test is kept in the class's engine word beside the class ID and
// the generation, so the binding reads one word instead of the class-ID
// table (about 12 fewer instructions per lookup by callgrind: 102 to 90 for
// the binding with the engine's search, which alone is 48).
// Later figures, a shared machine (load 6-12), 5 runs of 3 repetitions each,
// medians of the runs' ratios: before, pinned 2.01x (game object) and 1.80x
// (component), unpinned 2.03x and 1.84x; after, pinned 1.69x and 1.69x,
// unpinned 1.49x and 1.69x (single runs ranged 1.1x-3.0x with the noise).
// What is left is the protocol itself: the indirect call, the result cell,
// the null/destroyed and type-object checks, one word for the generation and
// own class, and the checked cast.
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
