#include "Game/Data/Store/StoreItemInfo.h"

#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Convert.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItemInfo, "", "StoreItemInfo", "Game")
{
    using Quenmoor::StoreItemInfo;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(tag, Public);
    ZELKOR_FIELD(product, Public);
    ZELKOR_FIELD(events, Public);
    ZELKOR_FIELD(storeFlag, Public);
    ZELKOR_FIELD(priceLevel, Public);
    ZELKOR_FIELD(handler, Public);
    ZELKOR_FIELD(actionTarget, Public);
    ZELKOR_FIELD(actionName, Public);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;
using System::TimeSpan;

void StoreItemInfo::Ctor()
{
    Object::Ctor();
    id = tag = nullptr;
    product = nullptr;
    events = StoreItemEventList::New();
    storeFlag = false;
    priceLevel = 0;
    handler = nullptr;
}

void StoreItemInfo::Ctor(StoreProduct* storeProduct)
{
    Ctor();
    product = storeProduct;
    id = storeProduct ? storeProduct->id : nullptr;
}

StoreItemEvent* StoreItemInfo::GetCurrentEvent()
{
    if (!product)
        return nullptr;
    StoreItemEvent* chosen = nullptr;
    // One clock read for the whole list; the cheap tests first (all must
    // pass, so their order changes nothing but the cost).
    DateTime now = DateTime::get_Now();
    for (StoreItemEvent* event : *events)
    {
        if (!event || !event->enabled || (chosen && event->eventId <= chosen->eventId))
            continue;
        int32_t slot = static_cast<int32_t>(event->slot);
        if (slot < 0 || slot > 2 || now < event->start || (Dravik::DateTimeUtil::IsSet(event->end) && now > event->end))
            continue;
        if (event->GetRequirementStatus() != 0 || !event->IsVersionSupported())
            continue;
        chosen = event;
    }
    if (!chosen || chosen->durationMinutes < 1 || chosen->started)
        return chosen;
    chosen->started = true;
    DateTime ends = DateTime::get_Now().AddMinutes(chosen->durationMinutes);
    if (!Dravik::DateTimeUtil::IsSet(chosen->end) || ends < chosen->end)
        chosen->end = ends;
    chosen->requirements = ItemRequirementList::New();
    GameRegistry::MarkSessionDirty();
    return chosen;
}

bool StoreItemInfo::AddEvent(StoreItemEvent* event)
{
    // An offer for the content unlock the player already holds would sell it twice.
    StoreController* store = GameRegistry::storeComponent.Get();
    if (store && String::Equals(event->productId, StoreController::ContentProductId()) && store->OwnsSpecialProduct())
        return false;
    if (event->IsExpired() || event->GetRequirementStatus() == 2)
        return false;
    for (int32_t i = 0; i < events->get_Count(); ++i)
    {
        StoreItemEvent* old = events->get_Item(i);
        if (!old || old->eventId != event->eventId)
            continue;
        if (!old->IsExpired())
        {
            event->started = old->started;
            if (old->started)
            {
                event->end = old->end;
                event->requirements = old->requirements;
            }
            event->announced = old->announced;
            event->seen = old->seen;
            int32_t shared = std::min(old->limits->get_Count(), event->limits->get_Count());
            for (int32_t k = 0; k < shared; ++k)
            {
                PurchaseLimit* from = old->limits->get_Item(k);
                PurchaseLimit* to = event->limits->get_Item(k);
                to->count = from->count;
                to->resetTime = DateTime::FromTicks(from->resetTime.get_Ticks(), to->resetTime.get_Kind());
            }
        }
        (*events)[i] = event;
        return false;
    }
    events->Add(event);
    return true;
}

bool StoreItemInfo::IsEventActive(StoreItemEvent* event, int32_t slot)
{
    if (!event || static_cast<int32_t>(event->slot) != slot || slot < 0 || slot > 2)
        return false;
    DateTime now = DateTime::get_Now();
    return now >= event->start && (!Dravik::DateTimeUtil::IsSet(event->end) || now <= event->end);
}

bool StoreItemInfo::IsEventShowing(StoreItemEvent* event, int32_t slot)
{
    if (!event || static_cast<int32_t>(event->slot) != slot)
        return false;
    DateTime now = DateTime::get_Now();
    return now >= event->showFrom && now <= event->end;
}

TimeSpan StoreItemInfo::GetEventRemaining(StoreItemEvent* event, int32_t slot)
{
    if (!event || static_cast<int32_t>(event->slot) != slot)
        return TimeSpan::FromTicks(0);
    DateTime now = DateTime::get_Now();
    return now <= event->end ? event->end - now : TimeSpan::FromTicks(0);
}

bool StoreItemInfo::IsCurrentFlagESet()
{
    StoreItemEvent* event = GetCurrentEvent();
    return event && event->flagE;
}

void StoreItemInfo::MarkCurrentSeen()
{
    StoreItemEvent* event = GetCurrentEvent();
    if (!event)
        return;
    event->seen = true;
    GameRegistry::MarkSessionDirty();
}

int32_t StoreItemInfo::GetCatalogId()
{
    if (!product || product->kind != StoreProductKind::CatalogItem)
        return -1;
    return System::Convert::ToInt32(id);
}

PriceMap* StoreItemInfo::GetPrices()
{
    if (!product)
        return nullptr;
    StoreItemEvent* event = GetCurrentEvent();
    if (event && event->prices && event->prices->get_Count() > 0)
        return event->prices;
    return product->prices;
}

} // namespace Quenmoor
