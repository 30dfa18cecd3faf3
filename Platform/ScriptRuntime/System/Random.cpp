#include "Platform/ScriptRuntime/System/Random.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"

#include <ctime>
#include <limits>

using System::Random;

ZELKOR_REGISTER_CLASS(Random, "System", "Random", "mscorlib")
{
    b.Serializable();
    ZELKOR_FIELD(m_Inext, Private);
    ZELKOR_FIELD(m_Inextp, Private);
    ZELKOR_FIELD(m_SeedArray, Private);
    b.Constructor<int32_t>();
    ZELKOR_METHOD_OVERLOAD(Next, int32_t());
    ZELKOR_METHOD_OVERLOAD(Next, int32_t(int32_t));
    ZELKOR_METHOD_OVERLOAD(Next, int32_t(int32_t, int32_t));
    ZELKOR_METHOD(NextDouble);
}

namespace System
{
namespace
{
constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;
constexpr int32_t kLength = 56; // slot 0 is never used

int32_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t milliseconds = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<int32_t>(milliseconds & 0x7FFFFFFF);
}
} // namespace

void Random::Ctor()
{
    Ctor(MonotonicMilliseconds());
}

void Random::Ctor(int32_t seed)
{
    Object::Ctor();
    m_SeedArray = Array<int32_t>::New(kLength);
    int32_t* state = m_SeedArray->Data();
    const int32_t magnitude = seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - magnitude;
    state[55] = mj;
    int32_t mk = 1;
    // Spread the seed over the table in the order 21, 42, 8, ... (21 * i mod 55).
    for (int32_t i = 1; i < 55; ++i)
    {
        const int32_t slot = (21 * i) % 55;
        state[slot] = mk;
        mk = mj - mk;
        if (mk < 0)
            mk += kBig;
        mj = state[slot];
    }
    // Four warm-up rounds so nearby seeds give unrelated sequences.
    for (int32_t round = 1; round < 5; ++round)
    {
        for (int32_t i = 1; i < kLength; ++i)
        {
            state[i] -= state[1 + (i + 30) % 55];
            if (state[i] < 0)
                state[i] += kBig;
        }
    }
    m_Inext = 0;
    m_Inextp = 21;
}

int32_t Random::InternalSample()
{
    int32_t* state = m_SeedArray->Data();
    int32_t next = m_Inext + 1;
    if (next >= kLength)
        next = 1;
    int32_t nextp = m_Inextp + 1;
    if (nextp >= kLength)
        nextp = 1;
    int32_t value = state[next] - state[nextp];
    if (value == kBig)
        --value;
    if (value < 0)
        value += kBig;
    state[next] = value;
    m_Inext = next;
    m_Inextp = nextp;
    return value;
}

double Random::Sample()
{
    return InternalSample() * (1.0 / kBig);
}

double Random::SampleForLargeRange()
{
    // Two draws: 31 bits of magnitude and a sign, mapped onto [0, 1).
    int32_t value = InternalSample();
    if (InternalSample() % 2 == 0)
        value = -value;
    double result = value;
    result += kBig - 1;
    result /= 2.0 * kBig - 1;
    return result;
}

int32_t Random::Next()
{
    return InternalSample();
}

int32_t Random::Next(int32_t maxValue)
{
    if (maxValue < 0)
        zelkor::detail::RaiseArgumentOutOfRange("maxValue");
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t Random::Next(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        zelkor::detail::RaiseArgumentOutOfRange("minValue");
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= kBig)
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double Random::NextDouble()
{
    return Sample();
}

} // namespace System
