// Clip sampling beside its physical limits: dense sampling of 300 curves
// beside a plain two-frame lerp over the same floats, and forward playback
// of a 10 s streamed clip of 100 curves at 60 steps per second beside the
// same curves evaluated as AnimationCurves.
#include "Benchmarks/Runtime/Animator/Runtime/AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
// f = 0 gives a and f = 1 gives b. Kept out of line so that each round makes a real call, as the
// engine side does.
__attribute__((noinline)) void PlainLerp(const float* a, const float* b, float f, float* out, int count)
{
    for (int j = 0; j < count; ++j)
        out[j] = a[j] + f * (b[j] - a[j]);
}

// The slopes set in the streamed benchmark are the derivative of this expression, so the two must
// be changed together.
float CurveValue(int curve, float t)
{
    return std::sin(0.7f * t + 0.13f * float(curve));
}

// Samples all 300 curves of a two-frame clip at 200 slightly different times per iteration, then
// does the same interpolation with PlainLerp over the source floats.
void BM_EvaluateDenseClip(benchmark::State& state)
{
    constexpr int kCurves = 300;
    ChainedAllocator allocator;
    muscletest::DenseCurves dense{kCurves, 2, 30.0f, 0.0f, {}};
    // Samples are laid out frame by frame: 300 values for time 0, then 300 for 1/30 s. The
    // reference relies on this when it takes the second frame at an offset of kCurves.
    for (int f = 0; f < 2; ++f)
        for (int j = 0; j < kCurves; ++j)
            dense.samples.push_back(CurveValue(j, f / 30.0f));
    const ClipMuscleConstant* constant = muscletest::MakeMuscleClip(allocator, {}, 0, dense, {});
    const DenseClip& clip = constant->m_Clip->m_DenseClip;
    std::vector<float> out(kCurves), plain(kCurves);
    constexpr int kRounds = 200;
    double engineTime = 0, referenceTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            // The times run from 0.01 to about 0.012 s, so every round stays between the two
            // frames while no round repeats the previous input.
            EvaluateDenseClip(clip, 0.01f + 1e-5f * float(round), out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        const double seconds = Seconds(start);
        engineTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            // Time multiplied by the frame rate gives the fraction between the frames: 0.01 s is
            // 0.3.
            const float f = (0.01f + 1e-5f * float(round)) * 30.0f;
            PlainLerp(dense.samples.data(), dense.samples.data() + kCurves, f, plain.data(), kCurves);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        }
        referenceTime += Seconds(start);
    }
    // One sample here means all 300 curves evaluated once, not a single curve.
    state.counters["ns_per_sample"] =
        state.iterations() > 0 ? engineTime * 1e9 / double(state.iterations() * kRounds) : 0;
    state.counters["vs_plain_lerp"] = referenceTime > 0 ? engineTime / referenceTime : 0;
}
BENCHMARK(BM_EvaluateDenseClip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Builds the same curves twice, as AnimationCurves and as a stream of cubic segments, then plays
// both from 0 to just under 10 s. The curves must be filled first, because the stream's
// coefficients are computed from their keys.
void BM_StreamedForwardPlayback(benchmark::State& state)
{
    constexpr int kCurves = 100;
    constexpr int kKeys = 301; // every 1/30 s over 10 s
    constexpr float kStep = 1.0f / 30.0f;
    ChainedAllocator allocator;
    std::vector<AnimationCurve> curves(kCurves);
    std::vector<uint32_t> stream;
    for (int j = 0; j < kCurves; ++j)
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = k * kStep;
            Keyframe key(t, CurveValue(j, t));
            key.inSlope = key.outSlope = 0.7f * std::cos(0.7f * t + 0.13f * float(j));
            curves[j].AddKey(key);
        }
    // The same segments as cubic keys, one frame per key time.
    for (int k = 0; k < kKeys; ++k)
    {
        const float t = k * kStep;
        // The stream holds 32-bit words, so a word is appended and then overwritten with the bits
        // of the float time. A frame is this time, a key count and five words per key, 502 words
        // for 100 curves.
        stream.push_back(0);
        std::memcpy(&stream.back(), &t, 4);
        stream.push_back(kCurves);
        for (int j = 0; j < kCurves; ++j)
        {
            const Keyframe& a = curves[j].GetKey(k);
            // The last key has no successor and is paired with itself, with dt = 1 to keep the
            // divisions defined. Playback stops at 599 / 60 = 9.98 s, before that frame's time.
            const Keyframe& b = curves[j].GetKey(k + 1 < kKeys ? k + 1 : k);
            const float dt = k + 1 < kKeys ? kStep : 1.0f;
            const float c2 = a.outSlope;
            // Turns the Hermite segment into c0*u^3 + c1*u^2 + c2*u + value, with u in seconds
            // since the key. Going from 0 to 1 in one second with flat slopes gives c1 = 3 and c0
            // = -2, which reaches 1 at u = 1.
            const float c1 = (3 * (b.value - a.value) / dt - 2 * a.outSlope - b.inSlope) / dt;
            const float c0 = (a.outSlope + b.inSlope - 2 * (b.value - a.value) / dt) / (dt * dt);
            const float words[5] = {0, c0, c1, c2, a.value};
            uint32_t bits[5];
            std::memcpy(bits, words, sizeof(bits));
            // The first word is the curve index as an integer, so it replaces the placeholder
            // float's bits.
            bits[0] = uint32_t(j);
            stream.insert(stream.end(), bits, bits + 5);
        }
    }
    // A closing frame without keys, at a time far beyond anything played.
    const float end = 1e30f;
    stream.push_back(0);
    std::memcpy(&stream.back(), &end, 4);
    stream.push_back(0);
    const ClipMuscleConstant* constant = muscletest::MakeMuscleClip(allocator, stream, kCurves, {}, {});
    const Clip& clip = *constant->m_Clip;
    // The memory is kept across iterations, so step 0 of each later iteration goes back from 9.98
    // s to 0, and that jump is inside the timed work.
    ClipMemory* memory = CreateClipMemory(clip, kCurves, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    std::vector<float> reference(kCurves);
    constexpr int kSteps = 600;
    double engineTime = 0, referenceTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step)
        {
            EvaluateClip(clip, step / 60.0f, *memory, *output);
            benchmark::DoNotOptimize(output->m_Values);
            benchmark::ClobberMemory();
        }
        const double seconds = Seconds(start);
        engineTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step)
        {
            for (int j = 0; j < kCurves; ++j)
                reference[j] = curves[j].Evaluate(step / 60.0f);
            benchmark::DoNotOptimize(reference.data());
            benchmark::ClobberMemory();
        }
        referenceTime += Seconds(start);
    }
    // Covers a whole run of 600 steps, so it is not divided by kSteps.
    state.counters["us_per_playback"] = state.iterations() > 0 ? engineTime * 1e6 / double(state.iterations()) : 0;
    state.counters["vs_animation_curves"] = referenceTime > 0 ? engineTime / referenceTime : 0;
}
BENCHMARK(BM_StreamedForwardPlayback)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
