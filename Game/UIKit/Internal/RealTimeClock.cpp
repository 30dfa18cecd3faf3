/*
 * Passes on the engine's unscaled time and frame delta through static calls; it keeps no state, so
 * SpringPanel needs no instance.
 */
#include "Game/UIKit/Internal/RealTimeClock.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RealTimeClock, "", "RealTimeClock", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

float RealTimeClock::get_now()
{
    return OrvexEngine::Time::get_unscaledTime();
}

float RealTimeClock::get_frameDelta()
{
    return OrvexEngine::Time::get_unscaledDeltaTime();
}

} // namespace Quenmoor
