// The animator's float writer over 1,000 bound floats on ten targets,
// beside direct stores of the same values to the same fields.
#include "Benchmarks/Runtime/Animation/AnimationBenchmarkSupport.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTargets = 10;
constexpr int kFloats = 1000;

// The entries of bounds hold raw pointers into fields, so fields must keep its size once Setup has
// run; a reallocation would leave them dangling.
struct Bound
{
    std::vector<float> fields = std::vector<float>(kFloats, 0.0f);
    std::vector<animation::BoundValue> bounds;
    // Two frames of values, alternated so every store is a change.
    std::vector<float> frames[2];
};

Bound& Setup()
{
    static Bound bound;
    if (!bound.bounds.empty())
        return bound;
    BringUpAnimationBenchmarks();
    std::vector<Transform*> targets;
    for (int t = 0; t < kTargets; ++t)
        targets.push_back(NewObject("target" + std::to_string(t), nullptr)->GetTransform());
    for (int i = 0; i < kFloats; ++i)
    {
        animation::BoundValue value;
        value.m_Field = &bound.fields[size_t(i)];
        value.m_Kind = animation::kBoundFloat;
        // Neighbouring floats share a target in runs of 100: i = 0 to 99 gives target 0, and i =
        // 999 gives 9990 / 1000 = 9.
        value.m_TargetObject = targets[size_t(i * kTargets / kFloats)];
        bound.bounds.push_back(value);
        bound.frames[0].push_back(float(i) * 0.5f);
        // Differs from the first frame by 1 in each float, so no store repeats the value already
        // there.
        bound.frames[1].push_back(float(i) * 0.5f + 1.0f);
    }
    return bound;
}

void WriteFloatValues_Bound(benchmark::State& state)
{
    Bound& bound = Setup();
    int frame = 0;
    for (auto _ : state)
    {
        animation::WriteFloatValues(bound.bounds.data(), kFloats, bound.frames[frame].data());
        frame ^= 1;
        // Makes the compiler treat the stored fields as read, so the stores of one iteration
        // cannot be merged with the next.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
}
BENCHMARK(WriteFloatValues_Bound);

// The lower bound for the bound writer: the same values reach the same fields with no look at a
// target or a kind.
void WriteFloatValues_Direct(benchmark::State& state)
{
    Bound& bound = Setup();
    int frame = 0;
    for (auto _ : state)
    {
        const float* values = bound.frames[frame].data();
        float* fields = bound.fields.data();
        for (int i = 0; i < kFloats; ++i)
            fields[i] = values[i];
        frame ^= 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
}
BENCHMARK(WriteFloatValues_Direct);
} // namespace
