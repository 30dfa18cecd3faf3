#pragma once
// The game's tuning values the run screens read: how many video
// resurrections a run allows and the pause and end-of-run interstitial
// intervals (below 0 off, 0 every time, N every Nth). Tests set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class GameTuningData final : public System::Object
{
    ZELKOR_CLASS(GameTuningData, System::Object)

    static int32_t maxVideoResurrections;
    static int32_t interstitialRunInterval;
    static int32_t pauseInterstitialInterval;
    static void ResetForTests();
};

} // namespace Quenmoor
