#pragma once
// InboxItem: a notice of something the player received (a gift, a pack
// part), queued in the popup store: its title and text, the icon of what
// arrived, the amount and whether it is the premium currency. It shows as a
// message with one button.
#include "Game/Data/Queue/QueuedPopupItem.h"

namespace Quenmoor
{

class InboxItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(InboxItem, QueuedPopupItem)

    void Ctor();
    void Show() override;
    static System::String* okLabel() { return ZSTR("OK"); }

    System::String* icon;
    int32_t amount;
    bool isPremium;
};

} // namespace Quenmoor
