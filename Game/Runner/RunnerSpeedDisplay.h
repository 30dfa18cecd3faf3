#pragma once
// What the runner hands its speed to (RunnerController::ShowSpeedOn): a HUD
// object above the run implements it.
#include "Platform/ScriptRuntime/Core/Object.h"

namespace Quenmoor
{

class RunnerSpeedDisplay : public zelkor::Interface
{
    ZELKOR_INTERFACE(RunnerSpeedDisplay)

    virtual void ShowValue(float value) = 0;
};

} // namespace Quenmoor
