#pragma once
// OfferSchedule: the offer schedule as the menus reach it, standing in for
// the registry's schedule, which the game does not have. A refresh asks the
// offer rules for the running offer, queues its popup the first time it is
// found (shown at once when the queue is free) and, while one runs or when
// it has gone, raises the change event, so the menus set their offer
// buttons; a refresh is due once the running offer is another than at the
// last one. Opening the current offer is the
// offer rules' offer screen. The calls are journaled
// (OfferScheduleJournal(): "OfferSchedule.Refresh",
// "OfferSchedule.RefreshIfDue", "OfferSchedule.RefreshUiState",
// "OfferSchedule.OpenCurrentOffer"). The mode chooser's entry
// (PlayModeEntry) is the real one, over the registry's mode object and the
// profile's records.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class OfferRecord;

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
    // The running offer at the last refresh, and the last one queued.
    static OfferRecord* lastOffer;
    static OfferRecord* queuedOffer;
    static void ResetForTests();
};

} // namespace Quenmoor
