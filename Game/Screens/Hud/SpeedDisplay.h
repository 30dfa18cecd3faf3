#pragma once
// Stands in for the HUD object that shows the runner's speed. Journaled in
// RunnerPropsJournal() ("SpeedDisplay.ShowValue <speed>"), beside the runner's
// ride props.
#include "Game/Runner/RunnerSpeedDisplay.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class SpeedDisplay : public OrvexEngine::ZelkorBehaviour, public RunnerSpeedDisplay
{
    ZELKOR_CLASS(SpeedDisplay, OrvexEngine::ZelkorBehaviour)

    void ShowValue(float value) override;
};

} // namespace Quenmoor
