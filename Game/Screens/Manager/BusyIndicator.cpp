/*
 * Keeps one static shown flag and a raise count for the whole program; calls are not nested, so
 * one Hide clears the flag after several Shows.
 */
#include "Game/Screens/Manager/BusyIndicator.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BusyIndicator, "", "BusyIndicator", "Game") {}

namespace Quenmoor
{

void BusyIndicator::Show(System::String*, System::String*, bool, bool)
{
    shown = true;
    // Counts repeats too, even while already shown.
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

void BusyIndicator::ResetForTests()
{
    shown = false;
    shows = 0;
}

} // namespace Quenmoor
