/*
 * Registers the clock class and forwards each of its properties to the engine by name. No time
 * value is stored on the script side, so two reads in one method are two separate engine calls.
 */
#include "ScriptingAPI/Core/Time.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Time, "OrvexEngine", "Time", "OrvexEngine")
{
    ZELKOR_METHOD(get_time);
    ZELKOR_METHOD(get_deltaTime);
    ZELKOR_METHOD(get_unscaledTime);
    ZELKOR_METHOD(get_unscaledDeltaTime);
    ZELKOR_METHOD(get_fixedDeltaTime);
    ZELKOR_METHOD(get_smoothDeltaTime);
    // The one property here with a setter; the others are read-only to scripts.
    ZELKOR_METHOD(get_timeScale);
    ZELKOR_METHOD(set_timeScale);
    ZELKOR_METHOD(get_frameCount);
    ZELKOR_METHOD(get_realtimeSinceStartup);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

float Time::get_time()
{
    // A function-local static: it is constructed on the first call, exactly once even if threads
    // race to it, and later calls reuse it. The other methods follow the same pattern, each with
    // its own object and name.
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_time", kStaticCall);
    return s_Call();
}

float Time::get_deltaTime()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_deltaTime", kStaticCall);
    return s_Call();
}

float Time::get_unscaledTime()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_unscaledTime", kStaticCall);
    return s_Call();
}

float Time::get_unscaledDeltaTime()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_unscaledDeltaTime", kStaticCall);
    return s_Call();
}

float Time::get_fixedDeltaTime()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_fixedDeltaTime", kStaticCall);
    return s_Call();
}

float Time::get_smoothDeltaTime()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_smoothDeltaTime", kStaticCall);
    return s_Call();
}

float Time::get_timeScale()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_timeScale", kStaticCall);
    return s_Call();
}

void Time::set_timeScale(float value)
{
    // The value is passed on without clamping, because the range check belongs to the engine.
    static InternalCall<void(float)> s_Call("OrvexEngine.Time::set_timeScale", kStaticCall);
    s_Call(value);
}

int32_t Time::get_frameCount()
{
    // The signature uses int32_t, unlike the float clocks, since this is a count.
    static InternalCall<int32_t()> s_Call("OrvexEngine.Time::get_frameCount", kStaticCall);
    return s_Call();
}

float Time::get_realtimeSinceStartup()
{
    static InternalCall<float()> s_Call("OrvexEngine.Time::get_realtimeSinceStartup", kStaticCall);
    return s_Call();
}

} // namespace OrvexEngine
