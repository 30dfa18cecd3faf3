// Blend-tree 1D weights beside a plain search-and-lerp over the same
// thresholds, and an idle state machine's evaluation beside evaluating its
// transition conditions on their own.
#include "AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/BlendTree.h"
#include "Runtime/Animator/Runtime/StateMachine.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
// Number of blend values computed per timed span, so that one clock reading covers many very short
// calls.
constexpr int kCalls = 10000;

// The reference: find the pair around v and split linearly between them.
// noipa: like the library call, it may not be specialised for n = 7.
__attribute__((noipa)) void SearchAndLerp(const float* t, uint32_t n, float* weights, float v)
{
    // Clearing first means that at most two weights end up non-zero, whichever branch follows.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0;
    // Values at or beyond an end give that end the full weight. Having both ends handled is also
    // what keeps the search below inside the array.
    if (v <= t[0])
    {
        weights[0] = 1;
        return;
    }
    if (v >= t[n - 1])
    {
        weights[n - 1] = 1;
        return;
    }
    uint32_t i = 0;
    // v is below the last threshold here, so the loop stops before i + 1 passes the end. For v =
    // 2.25 it stops at i = 3, between 2 and 3.
    while (t[i + 1] < v)
        ++i;
    // t[i] < v <= t[i + 1] holds, so the divisor is positive. For v = 2.25, f is 0.25 and the
    // weights are 0.75 and 0.25.
    const float f = (v - t[i]) / (t[i + 1] - t[i]);
    weights[i] = 1 - f;
    weights[i + 1] = f;
}

void BM_BlendTree1dWeights(benchmark::State& state)
{
    ChainedAllocator block;
    const std::vector<float> thresholds = {0, 0.5f, 1, 2, 3, 4.5f, 6};
    Blend1dDataConstant* data = ctltest::Build1d(thresholds, block);
    std::vector<float> values(kCalls);
    // Spreads the values evenly from -0.5 to just under 6.5, so both clamped ends and every
    // interval between 0 and 6 are exercised.
    for (int i = 0; i < kCalls; ++i)
        values[i] = -0.5f + 7.0f * float(i) / kCalls;
    float weights[7];
    double treeTime = 0, plainTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (float v : values)
        {
            BlendTree1dWeights(*data, weights, v);
            // Needed after each call, as the next one overwrites the same weights.
            benchmark::DoNotOptimize(weights);
        }
        const double seconds = Seconds(start);
        treeTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        for (float v : values)
        {
            SearchAndLerp(thresholds.data(), 7, weights, v);
            benchmark::DoNotOptimize(weights);
        }
        plainTime += Seconds(start);
    }
    state.counters["vs_plain"] = plainTime > 0 ? treeTime / plainTime : 0;
}
BENCHMARK(BM_BlendTree1dWeights)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Times 1000 frames of a machine that stays in its first state, then the same ten conditions
// tested directly. The ratio shows what the machine costs beyond its condition tests.
void BM_EvaluateStateMachineIdle(benchmark::State& state)
{
    using namespace ctltest;
    // Ten states; the current one has five transitions of two conditions
    // each. The first condition holds and the second does not, so every
    // condition is tested and nothing fires.
    Controller c;
    c.params = {{"speed", kFloatType, 1}, {"go", kBoolType, 0}};
    Machine m;
    for (int i = 0; i < 10; ++i)
    {
        State s = Named("S" + std::to_string(i));
        s.trees = {Leaf(uint32_t(i % 4))};
        m.states.push_back(s);
    }
    for (uint32_t t = 0; t < 5; ++t)
    {
        Transition transition;
        // Destinations are states 1 to 5, so a transition that fired would lead away from state 0.
        transition.destination = 1 + t;
        transition.conditions = {{3, "speed", 0.5f}, {1, "go", 0}};
        m.states[0].transitions.push_back(transition);
    }
    c.machines = {m};
    c.layers = {{}};
    ControllerRig rig(c);
    // One step runs before timing, so the work of the first frame is not measured.
    rig.Step(0.016f);

    // The conditions are copied out of the built constant and not rebuilt by hand, so the direct
    // loop evaluates the same data as the machine.
    std::vector<ConditionConstant> conditions;
    for (uint32_t t = 0; t < 5; ++t)
    {
        const TransitionConstant& transition =
            *GetState(*rig.constant->m_StateMachineArray[0], 0)->m_TransitionConstantArray[t];
        for (uint32_t k = 0; k < 2; ++k)
            conditions.push_back(*transition.m_ConditionConstantArray[k]);
    }
    // Both sides read the rig's own parameter values; speed stays 1 and go stays 0, so each frame
    // gives the same outcome.
    const ValueArrayConstant* constant = rig.constant->m_Values.Get();
    const ValueArray* values = rig.memory->m_Values.Get();

    constexpr int kFrames = 1000;
    double machineTime = 0, directTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f)
            rig.EvaluateMachine(0, 0.016f);
        const double seconds = Seconds(start);
        machineTime += seconds;
        state.SetIterationTime(seconds);
        // Tested after the clock is read. A machine in transition would no longer be idle and the
        // ratio would measure something else.
        if (rig.Memory().m_InTransition)
            state.SkipWithError("a transition fired");
        start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f)
        {
            // The count comes to 5, one per transition. Passing it on as a result keeps the
            // evaluations from being removed.
            int holding = 0;
            for (const ConditionConstant& condition : conditions)
                holding += EvaluateCondition(condition, constant, values) ? 1 : 0;
            benchmark::DoNotOptimize(holding);
        }
        directTime += Seconds(start);
    }
    state.counters["vs_conditions"] = directTime > 0 ? machineTime / directTime : 0;
}
BENCHMARK(BM_EvaluateStateMachineIdle)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
