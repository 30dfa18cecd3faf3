/*
 * Journals the busy indicator and region reload calls, and keeps the listeners that wait for a
 * region to load. No load takes place here: UnloadAndReload only subscribes its listener, which
 * hears nothing until RaiseLoaded is called.
 */
#include "Game/Seams/QualityLevelNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BusyIndicator, "", "BusyIndicator", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionReload, "", "RegionReload", "Game") {}

namespace Quenmoor
{

SeamJournal& QualityLevelJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

System::Event<void(int32_t, int32_t)> RegionReload::RegionEvent;

void BusyIndicator::Show(System::String*, System::String*, bool, bool)
{
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("BusyIndicator.Show");
}

void BusyIndicator::Hide(bool)
{
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("BusyIndicator.Hide");
}

void RegionReload::UnloadAndReload(Loaded* loaded)
{
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("RegionReload.UnloadAndReload");
    // The listener stays subscribed after the event is raised, so the caller must pass the same
    // one to RemoveListener when done.
    RegionEvent += loaded;
}

void RegionReload::ResetControllerParts()
{
    // The line carries the game controller's name and not this class's, so tests must look for
    // that text.
    if (SeamJournal::IsRecording())
        QualityLevelJournal().Record("GameController.ResetWorldParts");
}

void RegionReload::RemoveListener(Loaded* loaded)
{
    RegionEvent -= loaded;
}

void RegionReload::RaiseLoaded(int32_t region, int32_t mode)
{
    RegionEvent.Raise(region, mode);
}

} // namespace Quenmoor
