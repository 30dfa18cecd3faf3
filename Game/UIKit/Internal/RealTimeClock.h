#pragma once
// The kit's clock: time and frame delta that ignore the time scale, so
// interface motion goes on while the game is paused or slowed.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class RealTimeClock final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RealTimeClock, OrvexEngine::ZelkorBehaviour)

    static float get_now();
    static float get_frameDelta();
};

} // namespace Quenmoor
