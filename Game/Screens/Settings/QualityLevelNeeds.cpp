/*
 * Replaces the real work with static state and journal entries, which are written only while
 * recording is on.
 */
#include "Game/Screens/Settings/QualityLevelNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BusyIndicator, "", "BusyIndicator", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ControllerPartsReset, "", "ControllerPartsReset", "Game") {}

namespace Quenmoor
{

SeamJournal& QualityLevelJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void BusyIndicator::Show(System::String*, System::String*, bool, bool)
{
    shown = true;
    // Counts calls, not transitions: Show, Show, Hide leaves shows at 2 and shown false.
    ++shows;
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("BusyIndicator.Show");
}

void BusyIndicator::Hide(bool)
{
    shown = false;
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("BusyIndicator.Hide");
}

// Resets the two counters only; entries already in the journal stay.
void BusyIndicator::ResetForTests()
{
    shown = false;
    shows = 0;
}

void ControllerPartsReset::Run()
{
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("GameController.ResetWorldParts");
}

} // namespace Quenmoor
