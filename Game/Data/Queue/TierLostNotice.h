#pragma once
// TierLostNotice: the popup store's notice that rising thresholds took a
// reward tier from the player in a running event. Every notice has the
// same identifier, so the store keeps one, and the acknowledgement clears
// the event's tier-lost flag.
#include "Game/Data/Queue/QueuedPopupItem.h"

namespace Quenmoor
{

class EventDefinition;

class TierLostNotice final : public QueuedPopupItem
{
    ZELKOR_CLASS(TierLostNotice, QueuedPopupItem)

    static constexpr int32_t kInboxIdentifier = 8;
    static System::String* noticeTitle() { return ZSTR("Reward tier lost"); }
    static System::String* noticeFormat() { return ZSTR("Play {0} again to win your reward tier back."); }
    static System::String* okLabel() { return ZSTR("OK"); }

    void Ctor(EventDefinition* event);
    void Show() override;
    void OnAccept() override;
    // Adds a notice for the event to the registry's store; nothing without one.
    static void Post(EventDefinition* event);
    // Takes the notices out of the registry's store.
    static void RemoveFromInbox();
    static void Acknowledge(EventDefinition* event);

    EventDefinition* event;
};

} // namespace Quenmoor
