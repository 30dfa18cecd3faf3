#pragma once
// Stand-in for what the store's offers ask of the store screens until they
// are built: their event analytics (journaled). Journal: StoreOfferJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class StoreItemEvent;

SeamJournal& StoreOfferJournal();

class StoreEventAnalytics final : public System::Object
{
    ZELKOR_CLASS(StoreEventAnalytics, System::Object)

    // "StoreEventAnalytics.LogAction eventId action" (-1 for no event).
    static void LogAction(StoreItemEvent* event, int32_t action);
};

} // namespace Quenmoor
