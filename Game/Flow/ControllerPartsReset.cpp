/*
 * Writes one journal entry for a parts reset while recording is on, and otherwise does nothing;
 * the journal is created on its first use.
 */
#include "Game/Flow/ControllerPartsReset.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ControllerPartsReset, "", "ControllerPartsReset", "Game") {}

namespace Quenmoor
{

SeamJournal& QualityLevelJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ControllerPartsReset::Run()
{
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("GameController.ResetWorldParts");
}

} // namespace Quenmoor
