#pragma once
// Stand-ins for what the store's offers ask of the screens until they are
// built: the UI manager's two-button choice popup (journaled, its two
// actions kept so tests can press them) and the message centre's
// categorised item store that store events are announced in (journaled,
// answers 1). Journal: StoreOfferJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class StoreItemEvent;

SeamJournal& StoreOfferJournal();

class StoreOfferPopups final : public System::Object
{
    ZELKOR_CLASS(StoreOfferPopups, System::Object)

    using Action = System::Delegate<void()>;

    // "StoreOfferPopups.ShowChoicePopup title|message|first|second".
    static void ShowChoicePopup(System::String* title, System::String* message, System::String* firstLabel,
                                Action* firstAction, System::String* secondLabel, Action* secondAction);

    static Action* firstAction;
    static Action* secondAction;
    static void ResetForTests()
    {
        firstAction = nullptr;
        secondAction = nullptr;
    }
};

class StoreMessageCentre final : public System::Object
{
    ZELKOR_CLASS(StoreMessageCentre, System::Object)

    // "StoreMessageCentre.AddItem eventId productId kind title|text"; 1.
    static int32_t AddItem(System::String* title, System::String* text, int32_t eventId, System::String* productId,
                           int32_t productKind);
};

} // namespace Quenmoor
