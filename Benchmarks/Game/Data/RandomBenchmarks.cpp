// 10,000,000 integer draws over [0, 10000) from the run's random source
// beside the runtime's subtractive generator's Next(10000) (target: within
// 1.2x) and beside the engine's global integer range (reported).
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Random.h"
#include "ScriptingAPI/Core/Random.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

// Each pass makes this many draws and the item count is scaled by it, so the reported rate is per
// draw.
constexpr int32_t kDraws = 10000000;

void BM_RandomUtilRange(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    // The seed is fixed, so repeated runs time the same sequence of draws.
    zelkor::Handle<Quenmoor::RandomUtil> random(zelkor::New<Quenmoor::RandomUtil>(12345));
    for (auto _ : state)
    {
        // The sum needs 64 bits: ten million draws of up to 9,999 can reach 99,990,000,000, far
        // beyond an int32_t. Handing it to DoNotOptimize keeps the compiler from dropping the
        // loop.
        int64_t sum = 0;
        for (int32_t i = 0; i < kDraws; ++i)
            sum += random->Range(0, 10000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// One iteration is forced, so the library does not repeat a pass that is already ten million draws
// long.
BENCHMARK(BM_RandomUtilRange)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SystemRandomNext(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    zelkor::Handle<System::Random> random(zelkor::New<System::Random>(12345));
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t i = 0; i < kDraws; ++i)
            sum += random->Next(10000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_SystemRandomNext)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineRandomRange(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    // This generator is global state rather than an object of its own, so the seed set here stays
    // in force for whatever draws from it later in the process.
    OrvexEngine::Random::set_seed(12345);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t i = 0; i < kDraws; ++i)
            sum += OrvexEngine::Random::Range(0, 10000);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_EngineRandomRange)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
