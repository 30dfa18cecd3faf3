#pragma once
// Stand-ins for what the store rows need of the store records and the store
// controller that they do not have yet: the controller's get-more-currency
// operation (journaled: "StoreCellNeeds.GetMoreCurrency") and an item's
// redirected action, the target behaviour and method name the store list
// views give an item whose button runs another screen's operation (kept per
// item here; none by default). Journal: StoreCellJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class StoreItemInfo;

SeamJournal& StoreCellJournal();

// One item's redirected action.
class StoreItemAction final : public System::Object
{
    ZELKOR_CLASS(StoreItemAction, System::Object)

    void Ctor() { Object::Ctor(); }

    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> actionTarget;
    System::String* actionName;
};

class StoreCellNeeds final : public System::Object
{
    ZELKOR_CLASS(StoreCellNeeds, System::Object)

    using ActionMap = System::Collections::Generic::Dictionary<StoreItemInfo*, StoreItemAction*>;

    static void GetMoreCurrency();
    static void SetItemAction(StoreItemInfo* item, OrvexEngine::ZelkorBehaviour* target, System::String* name);
    // Null without one.
    static OrvexEngine::ZelkorBehaviour* GetActionTarget(StoreItemInfo* item);
    static System::String* GetActionName(StoreItemInfo* item);
    static void ResetForTests();

    static ActionMap* actions;
};

} // namespace Quenmoor
