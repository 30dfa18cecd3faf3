#pragma once
// OrvexEngine.Time: the engine's frame clock as scripts read it, in seconds
// as 32-bit floats. Every member asks the engine.
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace OrvexEngine
{

class Time final : public System::Object
{
    ZELKOR_CLASS(Time, System::Object)

    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // Values outside 0 to 100 are refused (logged) by the engine.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    // Read from the platform clock at the call.
    static float get_realtimeSinceStartup();
};

} // namespace OrvexEngine
