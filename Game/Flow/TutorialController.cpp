/*
 * Notes each ResetRun call in a journal shared through one accessor; the call changes nothing
 * else.
 */
#include "Game/Flow/TutorialController.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialController, "", "TutorialController", "Game") {}

namespace Quenmoor
{

SeamJournal& SettingsScreenJournal()
{
    // Built on the first call, so callers never meet it unconstructed.
    static SeamJournal s_Journal;
    return s_Journal;
}

void TutorialController::ResetRun()
{
    SettingsScreenJournal().Record("GameController.ResetRun");
}

} // namespace Quenmoor
