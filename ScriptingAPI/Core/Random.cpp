/*
 * Forwards seeding and drawing to the engine's generator. The sequence is shared, so a draw or a
 * new seed anywhere affects later draws everywhere.
 */
#include "ScriptingAPI/Core/Random.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Random, "OrvexEngine", "Random", "OrvexEngine")
{
    ZELKOR_METHOD(set_seed);
    // Both overloads are registered as Range and told apart by their parameter types, so each cast
    // selects one.
    b.Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range");
    ZELKOR_METHOD(RandomRangeInt);
    ZELKOR_METHOD(get_value);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

void Random::set_seed(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.Random::set_seed", kStaticCall);
    s_Call(value);
}

float Random::Range(float min, float max)
{
    static InternalCall<float(float, float)> s_Call("OrvexEngine.Random::Range", kStaticCall);
    return s_Call(min, max);
}

// The integer Range forwards here. Bounds 0 and 3 can give 0, 1 or 2.
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static InternalCall<int32_t(int32_t, int32_t)> s_Call("OrvexEngine.Random::RandomRangeInt", kStaticCall);
    return s_Call(min, max);
}

float Random::get_value()
{
    static InternalCall<float()> s_Call("OrvexEngine.Random::get_value", kStaticCall);
    return s_Call();
}

} // namespace OrvexEngine
