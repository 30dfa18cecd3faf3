/*
 * Journals region, run and camera requests and forwards them to the game controller when there is
 * one. For a region load it also links the region manager's events to its own Loaded and Progress
 * events, so listeners here never subscribe to the manager. The link is made when a load is
 * requested and removed when the manager reports the result, whether success or failure.
 */
#include "Game/Seams/RegionSelection.h"

#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionRequest, "", "RegionRequest", "Game")
{
    using Quenmoor::RegionRequest;
    ZELKOR_FIELD(regionKey, Public);
    ZELKOR_FIELD(afterLoadAction, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionSelection, "", "RegionSelection", "Game") {}

namespace Quenmoor
{

using System::String;

namespace
{

// The region manager's events, passed on while a requested load runs.
void OnManagerLoaded(bool success, int32_t);
void OnManagerProgress(float value)
{
    RegionSelection::RaiseProgress(value);
}

// Connects or disconnects the manager's two events; without a region manager it does nothing.
void Bridge(bool on)
{
    RegionManager* regions = GameRegistry::regionManager.Get();
    if (regions == nullptr)
        return;
    auto* loaded = System::Delegate<void(bool, int32_t)>::Bind(&OnManagerLoaded);
    auto* progress = System::Delegate<void(float)>::Bind(&OnManagerProgress);
    // Removing first keeps a single subscription when a second request comes before the first has
    // finished; otherwise each progress value would be raised twice. New delegates are bound on
    // every call, so removal relies on two delegates for the same function comparing equal.
    regions->RegionLoaded -= loaded;
    regions->LoadProgress -= progress;
    if (on)
    {
        regions->RegionLoaded += loaded;
        regions->LoadProgress += progress;
    }
}

void OnManagerLoaded(bool success, int32_t)
{
    // Unlinked before the listeners run, so a listener that requests another region from its
    // handler keeps the link that request makes.
    Bridge(false);
    RegionSelection::RaiseLoaded(success);
}

std::string Text(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

} // namespace

SeamJournal& RegionSelectionJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

System::Event<void(bool)> RegionSelection::Loaded;
System::Event<void(float)> RegionSelection::Progress;

void RegionRequest::Ctor(String* key, int32_t action)
{
    Object::Ctor();
    // A null key becomes the empty string, so a request built here never holds null.
    regionKey = key ? key : String::Empty();
    afterLoadAction = action;
}

void RegionSelection::SelectRegion(RegionRequest* request)
{
    if (!request)
        return;
    if (SeamJournal::IsRecording())
        RegionSelectionJournal().Record("GameController.SelectRegion " + Text(request->regionKey) + " " +
                                        std::to_string(request->afterLoadAction));
    QMGameRunner* runner = GameRegistry::gameController.Get();
    // Asking for the region already selected is journaled but starts no load, so no Loaded event
    // follows and a caller must not wait for one.
    if (runner == nullptr || String::Equals(runner->selectedRegionName, request->regionKey))
        return;
    // Linked before the request so that events raised during the call itself are also passed on.
    Bridge(true);
    runner->SelectRegion(request->regionKey, request->afterLoadAction);
}

void RegionSelection::BeginRun()
{
    RegionSelectionJournal().Record("GameController.BeginRun");
    if (QMGameRunner* runner = GameRegistry::gameController.Get())
        runner->BeginRun();
}

void RegionSelection::ResetCameraFade()
{
    RegionSelectionJournal().Record("CameraRig.ResetFade");
    // The journal says ResetFade, but what the rig receives is ShowBlack, and only when both the
    // runner and its rig exist.
    if (QMGameRunner* runner = GameRegistry::gameController.Get())
        if (CameraRig* rig = runner->GetRig())
            rig->ShowBlack();
}

void RegionSelection::NotifyRegionPlayed(String* regionKey)
{
    if (SeamJournal::IsRecording())
        RegionSelectionJournal().Record("ActiveEventService.NotifyRegionPlayed " + Text(regionKey));
}

void RegionSelection::AddListeners(LoadedHandler* loaded, ProgressHandler* progress)
{
    Loaded += loaded;
    Progress += progress;
}

void RegionSelection::RemoveListeners(LoadedHandler* loaded, ProgressHandler* progress)
{
    Loaded -= loaded;
    Progress -= progress;
}

void RegionSelection::ResetForTests()
{
    Loaded.Set(nullptr);
    Progress.Set(nullptr);
    RegionSelectionJournal().Clear();
}

} // namespace Quenmoor
