/*
 * Maps a store item to the behaviour and method name its button should run instead of its own
 * action. SetItemAction fills the map and the two getters read it, answering null when nothing is
 * set for the item.
 */
#include "Game/Seams/StoreCellNeeds.h"

#include "Game/Data/Store/StoreItemInfo.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItemAction, "", "StoreItemAction", "Game")
{
    using Quenmoor::StoreItemAction;
    b.Sealed();
    ZELKOR_FIELD(actionTarget, Public);
    ZELKOR_FIELD(actionName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreCellNeeds, "", "StoreCellNeeds", "Game")
{
    using Quenmoor::StoreCellNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(actions, Private);
}

namespace Quenmoor
{

StoreCellNeeds::ActionMap* StoreCellNeeds::actions = nullptr;

SeamJournal& StoreCellJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void StoreCellNeeds::GetMoreCurrency()
{
    StoreCellJournal().Record("StoreCellNeeds.GetMoreCurrency");
}

void StoreCellNeeds::SetItemAction(StoreItemInfo* item, OrvexEngine::ZelkorBehaviour* target, System::String* name)
{
    // A null item is dropped here, before it can become a key; the getters also test for null
    // before the lookup.
    if (!item)
        return;
    if (!actions)
        actions = ActionMap::New();
    auto* action = zelkor::New<StoreItemAction>();
    action->actionTarget = target;
    action->actionName = name;
    actions->Set(item, action);
}

OrvexEngine::ZelkorBehaviour* StoreCellNeeds::GetActionTarget(StoreItemInfo* item)
{
    StoreItemAction* action = nullptr;
    // The whole && chain is the condition of the ?:. Its order matters: the map is tested before
    // it is used, and TryGetValue fills action before action is read.
    return item && actions && actions->TryGetValue(item, action) && action ? action->actionTarget.Get() : nullptr;
}

System::String* StoreCellNeeds::GetActionName(StoreItemInfo* item)
{
    StoreItemAction* action = nullptr;
    return item && actions && actions->TryGetValue(item, action) && action ? action->actionName : nullptr;
}

void StoreCellNeeds::ResetForTests()
{
    // Dropping the map forgets every item's action at once; the next SetItemAction makes a new
    // one.
    actions = nullptr;
    StoreCellJournal().Clear();
}

} // namespace Quenmoor
