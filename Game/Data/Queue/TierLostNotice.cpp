/*
 * Builds the notice for a lost reward tier and moves it through the registry's popup store. Post
 * wraps an event in a notice and adds it, Show hands the texts to the UI manager, and accepting
 * clears the tier-lost flag through EventRules. The notice keeps its event from construction so
 * that OnAccept knows which flag to clear.
 */
#include "Game/Data/Queue/TierLostNotice.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TierLostNotice, "", "TierLostNotice", "Game")
{
    using Quenmoor::TierLostNotice;
    b.Sealed();
    ZELKOR_FIELD(event, Public);
}

namespace Quenmoor
{

using System::String;

namespace
{
CategorizedItemStore* Store()
{
    return GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
}
} // namespace

void TierLostNotice::Ctor(EventDefinition* definition)
{
    QueuedPopupItem::Ctor();
    id = kInboxIdentifier;
    kind = PopupItemKind::Info;
    category = PopupCategory::Normal;
    event = definition;
    title = noticeTitle();
    // A missing event or display name becomes the empty string, so the format always receives a
    // string for its placeholder.
    String* name = definition && definition->displayName ? definition->displayName : String::Empty();
    message = String::Format(noticeFormat(), name);
    acceptLabel = okLabel();
}

void TierLostNotice::Show()
{
    // Without a UI manager nothing is shown, and the flag is left as it was.
    if (ScreenManagerBase* ui = GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr)
        ui->ShowMessagePopup(title, message, acceptLabel, AcceptCallback(), true);
}

void TierLostNotice::OnAccept()
{
    QueuedPopupItem::OnAccept();
    Acknowledge(event);
}

void TierLostNotice::Post(EventDefinition* definition)
{
    if (CategorizedItemStore* store = Store())
        store->AddItem(zelkor::New<TierLostNotice>(definition));
}

void TierLostNotice::RemoveFromInbox()
{
    // This removes by the shared identifier, whatever the event, and does not itself clear a
    // tier-lost flag; that is left to Acknowledge.
    if (CategorizedItemStore* store = Store())
        store->RemoveItemsWithId(kInboxIdentifier);
}

void TierLostNotice::Acknowledge(EventDefinition* definition)
{
    EventRules::ClearTierLost(definition);
}

} // namespace Quenmoor
