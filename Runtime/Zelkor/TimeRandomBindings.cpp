/*
 * Lets scripts read the engine's clock and draw random numbers, and estimates how long a download
 * still needs. The time getters forward to the engine, narrowing doubles to float. The random
 * calls share a single generator, so each draw or reseeding by one script changes what the next
 * caller gets.
 */
#include "Runtime/Zelkor/TimeRandomBindings.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <bit>

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;
// The float nearest to 1 / 8388607, so a draw of all 23 bits set gives 1.
const float kInverse23Bits = std::bit_cast<float>(0x34000001u);

RandomState g_ScriptRandom = []
{
    RandomState state{};
    state.Seed(0);
    return state;
}();
} // namespace

// Each word follows from the one before. Seed 0 gives x = 0, y = 1 and z = 1812433254; the + 1
// ensures the state is never all zero, which xorshift could not leave again.
void RandomState::Seed(uint32_t seed)
{
    x = seed;
    y = kSeedMultiplier * x + 1u;
    z = kSeedMultiplier * y + 1u;
    w = kSeedMultiplier * z + 1u;
}

// The shift terms must be taken from x before the words move down one place, because that step
// overwrites it.
uint32_t RandomState::Next()
{
    uint32_t t = x ^ (x << 11);
    t ^= t >> 8;
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t;
    return w;
}

// 23 bits fit a float's mantissa, so the conversion is exact.
float RandomState::NextFloat()
{
    return static_cast<float>(Next() & 0x7FFFFFu) * kInverse23Bits;
}

// The weights run opposite to the usual order: t = 1 gives min and t = 0 gives max. Range(2, 4)
// with t = 0.25 gives 0.5 + 3 = 3.5.
float RandomState::Range(float min, float max)
{
    const float t = NextFloat();
    return t * min + (1.0f - t) * max;
}

// Widths are computed unsigned, since INT_MAX - INT_MIN would overflow an int. RangeInt(-2, 3) has
// width 5, so a draw of 7 gives -2 + 2 = 0; RangeInt(5, 2) counts down and gives 5, 4 or 3.
int32_t RandomState::RangeInt(int32_t min, int32_t max)
{
    const uint32_t umin = static_cast<uint32_t>(min);
    const uint32_t umax = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(umin + Next() % (umax - umin));
    if (min > max)
        return static_cast<int32_t>(umin - Next() % (umin - umax));
    return min;
}

RandomState& GetScriptRandomState()
{
    return g_ScriptRandom;
}

// Float steps coarsen as time grows: beyond 131072 seconds, about 36 hours, neighbouring values
// lie 1/64 s apart.
float Time_Get_Custom_PropTime()
{
    return static_cast<float>(GetCurTime());
}

float Time_Get_Custom_PropDeltaTime()
{
    return GetDeltaTime();
}

float Time_Get_Custom_PropUnscaledTime()
{
    return static_cast<float>(GetUnscaledTime());
}

float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return static_cast<float>(GetUnscaledDeltaTime());
}

float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetFixedDeltaTime();
}

float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetSmoothDeltaTime();
}

float Time_Get_Custom_PropTimeScale()
{
    return GetTimeScale();
}

// Without a time manager the value is dropped silently.
void Time_Set_Custom_PropTimeScale(float value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(value);
}

int32_t Time_Get_Custom_PropFrameCount()
{
    return GetFrameCount();
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    TimeManager* time = GetTimeManager();
    return time ? static_cast<float>(time->SecondsSinceStart()) : 0.0f;
}

// The cast keeps the bits, so -1 seeds with 4294967295.
void Random_Set_Custom_PropSeed(int32_t seed)
{
    g_ScriptRandom.Seed(static_cast<uint32_t>(seed));
}

float Random_CUSTOM_Range(float min, float max)
{
    return g_ScriptRandom.Range(min, max);
}

int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    return g_ScriptRandom.RangeInt(min, max);
}

float Random_Get_Custom_PropValue()
{
    return g_ScriptRandom.NextFloat();
}

// Divides the missing bytes by the average rate since the start: 300 of 1000 bytes in 3 s is 100
// per second, which leaves 7 s.
double EstimateRemainingDownloadTime(uint64_t bytesReceived, uint64_t bytesExpected, double startTime)
{
    double elapsed = GetTimeSinceStartup() - startTime;
    // Written as a negated comparison so that a NaN elapsed time also becomes 0.1.
    if (!(elapsed >= 0.1))
        elapsed = 0.1;
    const double rate = static_cast<double>(bytesReceived) / elapsed;
    // The guard keeps the unsigned subtraction from wrapping when more bytes arrived than
    // expected.
    const double remaining = bytesExpected > bytesReceived ? static_cast<double>(bytesExpected - bytesReceived) : 0.0;
    return remaining / rate;
}

void RegisterTimeRandomBindings()
{
    RegisterInternalCall("OrvexEngine.Time::get_time", &Time_Get_Custom_PropTime);
    RegisterInternalCall("OrvexEngine.Time::get_deltaTime", &Time_Get_Custom_PropDeltaTime);
    RegisterInternalCall("OrvexEngine.Time::get_unscaledTime", &Time_Get_Custom_PropUnscaledTime);
    RegisterInternalCall("OrvexEngine.Time::get_unscaledDeltaTime", &Time_Get_Custom_PropUnscaledDeltaTime);
    RegisterInternalCall("OrvexEngine.Time::get_fixedDeltaTime", &Time_Get_Custom_PropFixedDeltaTime);
    RegisterInternalCall("OrvexEngine.Time::get_smoothDeltaTime", &Time_Get_Custom_PropSmoothDeltaTime);
    RegisterInternalCall("OrvexEngine.Time::get_timeScale", &Time_Get_Custom_PropTimeScale);
    RegisterInternalCall("OrvexEngine.Time::set_timeScale", &Time_Set_Custom_PropTimeScale);
    RegisterInternalCall("OrvexEngine.Time::get_frameCount", &Time_Get_Custom_PropFrameCount);
    RegisterInternalCall("OrvexEngine.Time::get_realtimeSinceStartup", &Time_Get_Custom_PropRealtimeSinceStartup);
    RegisterInternalCall("OrvexEngine.Random::set_seed", &Random_Set_Custom_PropSeed);
    RegisterInternalCall("OrvexEngine.Random::Range", &Random_CUSTOM_Range);
    RegisterInternalCall("OrvexEngine.Random::RandomRangeInt", &Random_CUSTOM_RandomRangeInt);
    RegisterInternalCall("OrvexEngine.Random::get_value", &Random_Get_Custom_PropValue);
}
