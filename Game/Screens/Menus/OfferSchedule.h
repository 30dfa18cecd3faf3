#pragma once
// OfferSchedule: the offer schedule as the menus reach it. Its change event,
// its refreshes and the opening of the current offer stand in for the
// registry's schedule, which the game does not have: tests raise the event,
// the calls are journaled (OfferScheduleJournal(): "OfferSchedule.Refresh",
// "OfferSchedule.RefreshIfDue", "OfferSchedule.RefreshUiState",
// "OfferSchedule.OpenCurrentOffer"). The mode
// chooser's entry (PlayModeEntry) is the real one, over the registry's mode
// object and the profile's records.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& OfferScheduleJournal();

class OfferSchedule final : public System::Object
{
    ZELKOR_CLASS(OfferSchedule, System::Object)

    using Handler = System::Delegate<void()>;

    static void AddChanged(Handler* handler) { changed += handler; }
    static void RemoveChanged(Handler* handler) { changed -= handler; }
    static void RaiseChanged() { changed.Raise(); }
    static void Refresh();
    static void RefreshIfDue();
    // The UI manager's offer state from the current offer.
    static void RefreshUiState();
    static void OpenCurrentOffer(System::String* source);

    // Starts the mode's current entry when the profile's record of it allows
    // (record flag 8), else opens the current offer; nothing without the
    // mode object.
    static void PlayModeEntry();

    static System::Event<void()> changed;
    static void ResetForTests();
};

} // namespace Quenmoor
