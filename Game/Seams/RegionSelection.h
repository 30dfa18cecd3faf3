#pragma once
// Stands in for what the region card asks of the game flow that the tree
// does not have in that shape: a region request (key and after-load action)
// handed to the game controller, the region loader's loaded and progress
// listeners, the run start, the camera fade reset and the active-event
// service's region-played notice. Journaled (RegionSelectionJournal());
// with a live game controller the request, the run and the fade reach it.
// Tests raise the loaded and progress events.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& RegionSelectionJournal();

class RegionRequest final : public System::Object
{
    ZELKOR_CLASS(RegionRequest, System::Object)

    void Ctor(System::String* key, int32_t action);

    System::String* regionKey;
    int32_t afterLoadAction;
};

class RegionSelection final : public System::Object
{
    ZELKOR_CLASS(RegionSelection, System::Object)

    using LoadedHandler = System::Delegate<void(bool)>;
    using ProgressHandler = System::Delegate<void(float)>;

    // Loads the request's region when it differs from the current one.
    static void SelectRegion(RegionRequest* request);
    static void BeginRun();
    static void ResetCameraFade();
    static void NotifyRegionPlayed(System::String* regionKey);

    static void AddListeners(LoadedHandler* loaded, ProgressHandler* progress);
    static void RemoveListeners(LoadedHandler* loaded, ProgressHandler* progress);
    static void RaiseLoaded(bool success) { Loaded.Raise(success); }
    static void RaiseProgress(float value) { Progress.Raise(value); }

    static System::Event<void(bool)> Loaded;
    static System::Event<void(float)> Progress;
    static void ResetForTests();
};

} // namespace Quenmoor
