#pragma once
// Stands in for what the quality level selector and the quality settings
// screen ask of neighbours the tree does not have: the busy indicator, and
// the game controller's world reset and region unload and reload with its
// loaded event. Journaled (QualityLevelJournal()); tests raise the loaded
// event.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& QualityLevelJournal();

class BusyIndicator final : public System::Object
{
    ZELKOR_CLASS(BusyIndicator, System::Object)

    static void Show(System::String* title, System::String* message, bool modal, bool cancellable);
    static void Hide(bool immediately);
};

class RegionReload final : public System::Object
{
    ZELKOR_CLASS(RegionReload, System::Object)

    using Loaded = System::Delegate<void(int32_t, int32_t)>;

    // Unloads the current region and its unused assets, then loads the local
    // profile's region again (mode 3); loaded hears the region event.
    static void UnloadAndReload(Loaded* loaded);
    // The game controller's reset of the runner's two world components,
    // which the quality screen runs before the unload.
    static void ResetControllerParts();
    static void RemoveListener(Loaded* loaded);
    static void RaiseLoaded(int32_t region, int32_t mode);

    static System::Event<void(int32_t, int32_t)> RegionEvent;
    static void ResetForTests() { RegionEvent.Set(nullptr); }
};

} // namespace Quenmoor
