/*
 * Gives a notice of something received its defaults and shows it as a one-button message popup
 * through the UI manager.
 */
#include "Game/Data/Queue/InboxItem.h"

#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::InboxItem, "", "InboxItem", "Game")
{
    using Quenmoor::InboxItem;
    b.Sealed();
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(amount, Public);
    ZELKOR_FIELD(isPremium, Public);
}

namespace Quenmoor
{

void InboxItem::Ctor()
{
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::Info;
    // Normal is the last category ShowNext looks at, and the global cooldown and the first-launch
    // hold both apply to it.
    category = PopupCategory::Normal;
    acceptLabel = okLabel();
    icon = System::String::Empty();
    amount = 0;
    isPremium = false;
}

void InboxItem::Show()
{
    if (ScreenManagerBase* ui = GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr)
        ui->ShowMessagePopup(title, message, acceptLabel, AcceptCallback(), true);
}

} // namespace Quenmoor
