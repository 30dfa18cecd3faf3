/*
 * Registers the display together with its RunnerSpeedDisplay interface and, while the journal is
 * recording, writes down each speed it is given.
 */
#include "Game/Screens/Hud/SpeedDisplay.h"

#include "Game/Runner/RideProp.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SpeedDisplay, "", "SpeedDisplay", "Game")
{
    b.Implements<Quenmoor::RunnerSpeedDisplay>();
}

namespace Quenmoor
{

void SpeedDisplay::ShowValue(float value)
{
    if (SeamJournal::IsRecording())
        RunnerPropsJournal().Record("SpeedDisplay.ShowValue " + JournalNumber(value));
}

} // namespace Quenmoor
