#pragma once
// RandomUtil: the run's one random source. Every track, pick-up and content
// choice draws from it, so a logged seed replays the run's choices.
//
//   auto* random = zelkor::New<Quenmoor::RandomUtil>(seed);
//   int32_t lane = random->Range(0, 3);   // 0, 1 or 2
#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
}

namespace Quenmoor
{

// The subtractive generator (lags 55 and 24). Seeding differs from the
// runtime's System::Random in one value only: the most negative seed keeps
// its sign instead of being folded onto Int32.MaxValue.
class SubtractiveGenerator : public System::Object
{
    ZELKOR_CLASS(SubtractiveGenerator, System::Object)

    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    void Ctor(int32_t seed);

    // [0, 1).
    virtual double Sample();
    double NextDouble() { return Sample(); }
    // [0, n); 0 for 0. ArgumentOutOfRangeException for a negative n, before
    // any state changes.
    virtual int32_t Next(int32_t n);

    // 56 entries; entry 0 is never used.
    System::Array<int32_t>* seedArray;
    int32_t inext;
    int32_t inextp;
};

class RandomUtil final : public System::Object
{
    ZELKOR_CLASS(RandomUtil, System::Object)

    // Seeded from the accelerometer's x, or from the clock when that gives 0.
    void Ctor();
    void Ctor(int32_t seed);

    int32_t Seed() const { return seed; }

    // NextDouble narrowed to float: [0, 1], where 1 comes from draws within
    // half a float step below 1. Clamp before indexing with it.
    float Value();
    // [min, max); min when equal (one draw is still taken).
    // ArgumentOutOfRangeException with the state unchanged when max < min.
    int32_t Range(int32_t min, int32_t max);
    // (max - min) * draw + min in single precision; reversed bounds draw
    // between them.
    float Range(float min, float max);
    int32_t RandomRange(int32_t min, int32_t max) { return Range(min, max); }
    float RandomRange(float min, float max) { return Range(min, max); }

    // Shape draws of the engine's random interface that this source does
    // not offer: each raises NotImplementedException.
    float InsideUnitCircleX();
    float InsideUnitSphereX();
    float OnUnitSphereX();
    float RotationW();
    float RotationUniformW();
    float ColorHSVHue();

    // Times the engine's generator against this one, five loops of
    // 10,000,000 draws, and logs each loop's seconds.
    static void RunBenchmark();

    int32_t seed;
    SubtractiveGenerator* random;
};

} // namespace Quenmoor
