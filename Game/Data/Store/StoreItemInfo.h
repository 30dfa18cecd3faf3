#pragma once
// StoreItemInfo: one store entry, its product and its timed events. The
// current event is the enabled, eligible, running event with the highest id;
// choosing one with a duration the first time starts its countdown. Merging
// a refreshed event keeps the state the player built up on the old copy.
#include "Game/Data/Store/StoreProduct.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

using StoreItemEventList = System::Collections::Generic::List<StoreItemEvent*>;

class StoreItemInfo final : public System::Object
{
    ZELKOR_CLASS(StoreItemInfo, System::Object)

    void Ctor();
    void Ctor(StoreProduct* storeProduct);

    StoreItemEvent* GetCurrentEvent();
    // True only when the event was appended as a new one.
    bool AddEvent(StoreItemEvent* event);

    static bool IsEventActive(StoreItemEvent* event, int32_t slot);
    static bool IsEventShowing(StoreItemEvent* event, int32_t slot);
    static System::TimeSpan GetEventRemaining(StoreItemEvent* event, int32_t slot);

    bool IsCurrentActive(int32_t slot) { return IsEventActive(GetCurrentEvent(), slot); }
    bool IsCurrentShowing(int32_t slot) { return IsEventShowing(GetCurrentEvent(), slot); }
    System::TimeSpan GetCurrentRemaining(int32_t slot) { return GetEventRemaining(GetCurrentEvent(), slot); }
    bool IsCurrentActiveInSlot0() { return IsCurrentActive(0); }
    bool IsCurrentActiveInSlot1() { return IsCurrentActive(1); }
    bool IsCurrentActiveInSlot2() { return IsCurrentActive(2); }
    bool IsCurrentShowingInSlot0() { return IsCurrentShowing(0); }
    bool IsCurrentShowingInSlot1() { return IsCurrentShowing(1); }
    bool IsCurrentShowingInSlot2() { return IsCurrentShowing(2); }
    System::TimeSpan GetCurrentRemainingInSlot0() { return GetCurrentRemaining(0); }
    System::TimeSpan GetCurrentRemainingInSlot1() { return GetCurrentRemaining(1); }
    System::TimeSpan GetCurrentRemainingInSlot2() { return GetCurrentRemaining(2); }

    bool IsCurrentFlagESet();
    void MarkCurrentSeen();
    int32_t GetCatalogId();
    PriceMap* GetPrices();

    System::String* id;
    System::String* tag;
    StoreProduct* product;
    StoreItemEventList* events;
    bool storeFlag;
    int32_t priceLevel;
    System::Object* handler;
    // The redirected action a store list view gives the item, whose button
    // then runs another screen's operation: target and method name (none by
    // default).
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> actionTarget;
    System::String* actionName;
};

} // namespace Quenmoor
