// AnimationCurve.Evaluate through its internal call beside the engine
// curve's own Evaluate, over the same keys and the same times.
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Animation/Animation.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{
constexpr int kKeys = 8;
constexpr int kTimes = 1000;

// The lambda initialises a function-local static, so the collector and the script runtime come up
// on the first call and later calls do nothing. It has to run before a script array or curve is
// allocated.
void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ScriptingAPIBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

std::vector<float> Times()
{
    std::vector<float> times;
    // Samples are 0.008 apart, from 0 to 7.992, while the last key sits at time 7. Index 875 lands
    // on that key, and the 124 samples after it measure evaluation past the end of the curve.
    for (int i = 0; i < kTimes; ++i)
        times.push_back(float(i) * float(kKeys) / float(kTimes));
    return times;
}

OrvexEngine::Keyframe KeyAt(int i)
{
    // Times are the key indices, so keys come in ascending order. The values cycle without being
    // monotonic: 0, 2, 4, 1, 3, 0, 2, 4 for the eight keys.
    return OrvexEngine::Keyframe(float(i), float((i * 7) % 5), 0.5f, -0.25f);
}

void AnimationCurveEvaluate_Script(benchmark::State& state)
{
    EnsureRuntime();
    auto* keys = System::Array<OrvexEngine::Keyframe>::New(kKeys);
    for (int i = 0; i < kKeys; ++i)
        (*keys)[i] = KeyAt(i);
    OrvexEngine::AnimationCurve* curve = zelkor::New<OrvexEngine::AnimationCurve>(keys);
    const std::vector<float> times = Times();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve->Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
    curve->Cleanup();
}
BENCHMARK(AnimationCurveEvaluate_Script);

void AnimationCurveEvaluate_Engine(benchmark::State& state)
{
    AnimationCurve curve;
    for (int i = 0; i < kKeys; ++i)
    {
        // Copying out of the script keyframe keeps KeyAt the single source of the keys, so a
        // change there reaches both curves.
        const OrvexEngine::Keyframe k = KeyAt(i);
        Keyframe key(k.m_Time, k.m_Value);
        key.inSlope = k.m_InTangent;
        key.outSlope = k.m_OutTangent;
        curve.AddKey(key);
    }
    const std::vector<float> times = Times();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK(AnimationCurveEvaluate_Engine);
} // namespace
