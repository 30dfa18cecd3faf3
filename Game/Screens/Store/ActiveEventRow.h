#pragma once
// Stand-in for the row behaviour of the list of running store events: it
// keeps the event it was given and its shown flag, and forgets both at
// Clear. It shows the event's title, and on its badge a "New" mark while
// the player has not seen the event and a "Sale" mark for an event that
// sets prices of its own.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ItemBadge;
class StoreItemEvent;
class UILabel;

class ActiveEventRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActiveEventRow, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Setup(StoreItemEvent* runningEvent);
    void Clear();

    StoreItemEvent* event;
    bool shown;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<ItemBadge> badge;
};

} // namespace Quenmoor
