/*
 * Supplies random draws that repeat for a given seed. Both constructors store the seed and build
 * one System::Random from it; Value and the two Range overloads all advance that generator, so a
 * replay needs the same draws in the same order. AccelerationSeed and ClockSeed serve the
 * constructor that is given no seed. CompareGenerators stands apart: it touches no instance, but
 * it reseeds the engine's shared generator.
 */
#include "Game/Services/Core/SeededRandom.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Random.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Dravik::IRandomSource, "Dravik", "IRandomSource", "Game") {}

ZELKOR_REGISTER_CLASS(Dravik::SeededRandom, "Dravik", "SeededRandom", "Game")
{
    b.Implements<Dravik::IRandomSource>();
    ZELKOR_FIELD(seed, Public);
    ZELKOR_FIELD(generator, Public);
    b.Constructor<int32_t>();
    ZELKOR_METHOD(Value);
    ZELKOR_METHOD_OVERLOAD(Range, float(float, float));
    ZELKOR_METHOD_OVERLOAD(Range, int32_t(int32_t, int32_t));
    ZELKOR_METHOD(CompareGenerators);
}

namespace Dravik
{

void SeededRandom::Ctor()
{
    Object::Ctor();
    seed = AccelerationSeed(OrvexEngine::Input::get_acceleration().x);
    // Zero counts as no usable reading, so the clock steps in. The seed stays in its field, where
    // get_seed can read it and hand it to the other constructor for a replay.
    if (seed == 0)
        seed = ClockSeed();
    generator = zelkor::New<System::Random>(seed);
}

void SeededRandom::Ctor(int32_t value)
{
    Object::Ctor();
    seed = value;
    generator = zelkor::New<System::Random>(seed);
}

// A reading of 0.5 gives 1073741824. A reading of 1.0 scales to one more than an int32_t can hold
// and is clamped to 2147483647, which a plain cast would not guarantee.
int32_t SeededRandom::AccelerationSeed(float x)
{
    const float scaled = x * 2147483648.0f;
    return zelkor::FloatToInt<int32_t>(scaled);
}

int32_t SeededRandom::ClockSeed()
{
    System::String* ticks = System::Int64::ToString(System::DateTime::get_Now().get_Ticks());
    const int32_t length = ticks->get_Length();
    // The full tick count has too many digits for Int32::Parse, while eight digits reach at most
    // 99999999. Ticks ending in 00000042 give seed 42. A tick is 100 nanoseconds, so the seeds
    // come round again every ten seconds.
    if (length > 8)
        ticks = ticks->Substring(length - 8);
    return System::Int32::Parse(ticks);
}

float SeededRandom::Value()
{
    return static_cast<float>(generator->NextDouble());
}

// Takes one draw: with bounds 2 and 6, a Value of 0.25 gives 3. Bounds in reverse order are not
// rejected; the result then runs down from min.
float SeededRandom::Range(float min, float max)
{
    return min + Value() * (max - min);
}

int32_t SeededRandom::Range(int32_t min, int32_t max)
{
    // The same draw as min + Next(max - min), but a range wider than
    // Int32.MaxValue is drawn whole instead of wrapping to a negative bound.
    return generator->Next(min, max);
}

// This draw and the five after it exist because IRandomSource declares them pure virtual. They
// raise before touching the generator, so a caught failure does not shift the sequence.
OrvexEngine::Vector2 SeededRandom::InsideUnitCircle()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no draw inside the unit circle");
}

OrvexEngine::Vector3 SeededRandom::InsideUnitSphere()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no draw inside the unit sphere");
}

OrvexEngine::Vector3 SeededRandom::OnUnitSphere()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no draw on the unit sphere");
}

OrvexEngine::Quaternion SeededRandom::Rotation()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no rotation draw");
}

OrvexEngine::Quaternion SeededRandom::RotationUniform()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no uniform rotation draw");
}

OrvexEngine::Color SeededRandom::ColorHSV()
{
    zelkor::Raise<System::NotImplementedException>("SeededRandom has no colour draw");
}

// Runs five loops in turn on the calling thread, 50,000,000 draws in all, so the caller is held up
// until they finish.
void SeededRandom::CompareGenerators()
{
    constexpr int32_t kDraws = 10000000;
    const int32_t clockSeed = ClockSeed();
    // Both generators start from the same seed. This call also changes what other users of the
    // engine's static Random will draw afterwards.
    OrvexEngine::Random::set_seed(clockSeed);
    auto* platform = zelkor::New<System::Random>(clockSeed);
    // The sums keep the loops from being dropped; like the readings, unused.
    volatile double sink = 0.0;
    float start = OrvexEngine::Time::get_realtimeSinceStartup();
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + OrvexEngine::Random::get_value();
    float end = OrvexEngine::Time::get_realtimeSinceStartup();
    // The end of one loop serves as the start of the next, so the readings follow on without a
    // gap.
    start = end;
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + platform->NextDouble();
    end = OrvexEngine::Time::get_realtimeSinceStartup();
    start = end;
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + OrvexEngine::Random::Range(0, 10000);
    end = OrvexEngine::Time::get_realtimeSinceStartup();
    start = end;
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + platform->Next(0, 10000);
    end = OrvexEngine::Time::get_realtimeSinceStartup();
    start = end;
    for (int32_t i = 0; i < kDraws; ++i)
        sink = sink + platform->Next(10000);
    end = OrvexEngine::Time::get_realtimeSinceStartup();
    (void)start;
    (void)end;
}

} // namespace Dravik
