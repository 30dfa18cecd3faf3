#include "Game/Seams/StoreOfferSupport.h"

#include "Game/Data/Store/StoreItemEvent.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::StoreEventAnalytics, "", "StoreEventAnalytics", "Game")
{
    using Quenmoor::StoreEventAnalytics;
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& StoreOfferJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void StoreEventAnalytics::LogAction(StoreItemEvent* event, int32_t action)
{
    StoreOfferJournal().Record("StoreEventAnalytics.LogAction " + std::to_string(event ? event->eventId : -1) + " " +
                               std::to_string(action));
}

} // namespace Quenmoor
