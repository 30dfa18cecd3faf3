/*
 * Produces repeatable pseudo-random numbers from a seed with a subtractive generator, and wraps it
 * for integer and float ranges. The constructor of SubtractiveGenerator expands the seed into a
 * table, and Sample then walks two indices around that table, replacing one entry per draw. Next
 * and the integer Range scale such a sample, so every draw moves the shared state on and the order
 * of calls decides the results. RunBenchmark times this generator against the engine's own.
 */
#include "Game/Data/Random/RandomUtil.h"

#include "Game/Services/Core/SeededRandom.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SubtractiveGenerator, "", "SubtractiveGenerator", "Game")
{
    using Quenmoor::SubtractiveGenerator;
    b.Constructor<int32_t>();
    ZELKOR_FIELD(seedArray, Public);
    ZELKOR_FIELD(inext, Public);
    ZELKOR_FIELD(inextp, Public);
    ZELKOR_METHOD(Sample);
    ZELKOR_METHOD(Next);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RandomUtil, "", "RandomUtil", "Game")
{
    using Quenmoor::RandomUtil;
    b.Sealed();
    b.Constructor<int32_t>();
    ZELKOR_FIELD(seed, Public);
    ZELKOR_FIELD(random, Public);
    ZELKOR_METHOD(Seed);
    ZELKOR_METHOD(Value);
    ZELKOR_METHOD_OVERLOAD(Range, int32_t(int32_t, int32_t));
    ZELKOR_METHOD_OVERLOAD(Range, float(float, float));
    ZELKOR_METHOD(RunBenchmark);
}

namespace Quenmoor
{

namespace
{

// Wrapping 32-bit arithmetic, as the sequence is defined.
int32_t WrapSub(int32_t a, int32_t b)
{
    // Unsigned subtraction wraps by definition, while overflow of signed integers is undefined
    // behaviour in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t kDraws = 10000000;

} // namespace

void SubtractiveGenerator::Ctor(int32_t seed)
{
    Object::Ctor();
    // |Int32.MinValue| stays negative; the subtraction below wraps.
    const int32_t magnitude = seed < 0 ? WrapSub(0, seed) : seed;
    // Slots 1 to 55 form the ring that is drawn from; slot 0 only pads the array so that the
    // indices can start at 1.
    seedArray = System::Array<int32_t>::New(56);
    int32_t* state = seedArray->Data();
    int32_t mj = WrapSub(MSEED, magnitude);
    state[0] = 0;
    state[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        // Since 21 and 55 share no factor, this visits each slot from 1 to 54 exactly once in
        // scattered order: i = 1, 2, 3 gives 21, 42, 8. Slot 55 already holds the starting value.
        const int32_t ii = (21 * i) % 55;
        state[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0)
            mk += MBIG;
        mj = state[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            // Four passes mix the table so that nearby seeds drift apart. The partner lies 31
            // slots ahead on the ring: i = 1 uses slot 32, i = 24 uses slot 55, and i = 25 comes
            // round to slot 1.
            state[i] = WrapSub(state[i], state[1 + (i + 30) % 55]);
            if (state[i] < 0)
                state[i] += MBIG;
        }
    inext = 0;
    // The indices start one step early because Sample increments before it reads, so the first
    // draw uses slots 1 and 32. Both move together, which keeps the distance of 31; on draw 25
    // they stand at 25 and 1. Changing either start changes the whole sequence for a given seed.
    inextp = 31;
}

double SubtractiveGenerator::Sample()
{
    int32_t* state = seedArray->Data();
    if (++inext >= 56)
        inext = 1;
    if (++inextp >= 56)
        inextp = 1;
    int32_t r = state[inext] - state[inextp];
    if (r < 0)
        r += MBIG;
    // The result replaces the entry just read, so later draws build on earlier ones.
    state[inext] = r;
    return r * (1.0 / MBIG);
}

int32_t SubtractiveGenerator::Next(int32_t n)
{
    if (n < 0)
        zelkor::detail::RaiseArgumentOutOfRange("maxValue");
    // The cast drops the fraction: a sample of 0.75 with n = 10 gives 7. With n = 0 the result is
    // 0, yet a draw is still used up.
    return static_cast<int32_t>(Sample() * n);
}

void RandomUtil::Ctor()
{
    Object::Ctor();
    seed = -1;
    seed = Dravik::SeededRandom::AccelerationSeed(OrvexEngine::Input::get_acceleration().x);
    // A zero from the acceleration reading counts as no seed, and the clock supplies one instead.
    // The constructor that takes a value keeps zero as it is.
    if (seed == 0)
        seed = Dravik::SeededRandom::ClockSeed();
    random = zelkor::New<SubtractiveGenerator>(seed);
}

void RandomUtil::Ctor(int32_t value)
{
    Object::Ctor();
    seed = value;
    random = zelkor::New<SubtractiveGenerator>(seed);
}

float RandomUtil::Value()
{
    return static_cast<float>(random->NextDouble());
}

int32_t RandomUtil::Range(int32_t min, int32_t max)
{
    if (max < min)
        zelkor::detail::RaiseArgumentOutOfRange("max");
    // The span is taken in 64 bits because it may not fit in 32: from -2000000000 to 2000000000 it
    // is 4000000000, and a sample of 0.25 then gives -1000000000. Equal bounds return min.
    const int64_t span = static_cast<int64_t>(max) - min;
    if (span <= SubtractiveGenerator::MBIG)
        return static_cast<int32_t>(static_cast<int64_t>(min) + random->Next(static_cast<int32_t>(span)));
    // Wider than Int32.MaxValue: the 32-bit difference would turn negative
    // and fail, so the draw is scaled over the whole span instead.
    return static_cast<int32_t>(min + static_cast<int64_t>(random->Sample() * static_cast<double>(span)));
}

float RandomUtil::Range(float min, float max)
{
    // The bounds are not checked for order here, unlike in the integer overload: from 10 to 4, a
    // draw of 0.5 gives 7.
    const float span = max - min;
    const float scaled = span * static_cast<float>(random->NextDouble());
    return scaled + min;
}

float RandomUtil::InsideUnitCircleX()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no points inside the unit circle");
}

float RandomUtil::InsideUnitSphereX()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no points inside the unit sphere");
}

float RandomUtil::OnUnitSphereX()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no points on the unit sphere");
}

float RandomUtil::RotationW()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no rotations");
}

float RandomUtil::RotationUniformW()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no uniform rotations");
}

float RandomUtil::ColorHSVHue()
{
    zelkor::Raise<System::NotImplementedException>("RandomUtil draws no colours");
}

void RandomUtil::RunBenchmark()
{
    const int32_t clockSeed = Dravik::SeededRandom::ClockSeed();
    OrvexEngine::Random::set_seed(clockSeed);
    // A separate generator keeps the benchmark from advancing the sequence in random. The engine's
    // generator is reseeded above and is not restored afterwards.
    auto* inner = zelkor::New<SubtractiveGenerator>(clockSeed);
    OrvexEngine::Debug::Log(ZSTR("Random benchmark starts"));
    auto report = [](const char* label, float seconds)
    { OrvexEngine::Debug::Log(System::String::Concat(label, kDraws, " draws took ", seconds, " s")); };
    // Writing each draw to a volatile keeps the compiler from removing the loops, whose results
    // are otherwise unused.
    volatile double sink = 0;
    float start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + OrvexEngine::Random::get_value();
    report("Engine value: ", OrvexEngine::Time::get_realtimeSinceStartup() - start);
    start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + inner->NextDouble();
    report("Subtractive value: ", OrvexEngine::Time::get_realtimeSinceStartup() - start);
    start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + OrvexEngine::Random::Range(0, 10000);
    report("Engine range: ", OrvexEngine::Time::get_realtimeSinceStartup() - start);
    start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
    {
        // The two-bound draw: min plus the span times a sample.
        const uint32_t span = 10000u;
        sink = sink + (span <= 1 ? 0 : static_cast<int32_t>(span * inner->Sample()));
    }
    report("Subtractive range: ", OrvexEngine::Time::get_realtimeSinceStartup() - start);
    start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + inner->Next(10000);
    // This second line with the same label times the one-bound Next, including its check for a
    // negative bound; the line before it timed the scaling written out in the loop.
    report("Subtractive range: ", OrvexEngine::Time::get_realtimeSinceStartup() - start);
    (void)sink;
}

} // namespace Quenmoor
