#pragma once
// The offer-like queued items: a timed store offer (with the catalogue
// object's picture when it has one), an unlock shown with its prefab, and
// the current special and limited offers. The last three share id 0, so
// queuing one replaces whichever of them waits. Accepting any of them opens
// the offer screen; declining only answers.
#include "Game/Data/Queue/QueuedPopupItem.h"

namespace Quenmoor
{

class OfferRecord;

class TimedOfferPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(TimedOfferPopupItem, QueuedPopupItem)

    static constexpr int32_t kId = -3;
    // The mode whose catalogue object brings a picture.
    static constexpr int32_t kPictureMode = 1;
    static constexpr int32_t kDefaultMode = 5;
    static System::String* screenName();
    static System::String* contextKey();
    // Value 1 of the offer screen's tab enumeration.
    static constexpr int32_t kContextValue = 1;

    void Ctor();
    // A store event's announcement: its texts, its id, and its product as
    // the catalogue number and mode (1: a catalogue item, with its picture).
    static TimedOfferPopupItem* ForStoreEvent(System::String* title, System::String* text, int32_t eventId,
                                              System::String* productId, int32_t productKind);
    static System::String* storeEventAcceptLabel() { return ZSTR("Show me"); }
    static System::String* storeEventDeclineLabel() { return ZSTR("Not now"); }
    void Show() override;
    void OnAccept() override;

    int32_t eventValue;
    System::String* offerItemText;
    int32_t offerMode;
};

class UnlockPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(UnlockPopupItem, QueuedPopupItem)

    // The record flag that marks the unlock as shown already.
    static constexpr int32_t kShownFlag = 5;
    static System::String* defaultFormat();
    static System::String* defaultName();
    static System::String* fixedTitle();
    static System::String* fixedAcceptLabel();
    static System::String* secondText();
    static System::String* prefabPath();

    void Ctor();
    void Ctor(OfferRecord* source);
    bool CanShow() override;
    void Show() override;
    void OnAccept() override;

    System::String* messageFormat;
    System::String* unlockText;
    int32_t recordKeyA;
    int32_t recordKeyB;
    OrvexEngine::Object* loadedPrefab;
};

class OfferPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(OfferPopupItem, QueuedPopupItem)

    void Ctor(OfferRecord* offer);
    bool CanShow() override;
    void Show() override;
    void OnAccept() override;
    // Outside the queue: one button, no callback.
    static void ShowNow(OfferRecord* offer);
    // The class-wide texts back at their literals (once, and for tests).
    static void ResetTexts();

    OfferRecord* subject;
    static System::String* sharedTitle;
    static System::String* sharedMessage;
    static System::String* firstLabel;
    static System::String* secondLabel;
};

class LimitedOfferPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(LimitedOfferPopupItem, QueuedPopupItem)

    void Ctor(OfferRecord* offer);
    bool CanShow() override;
    void Show() override;
    void OnAccept() override;
    static void ResetTexts();

    OfferRecord* subject;
    static System::String* sharedTitle;
    static System::String* sharedMessage;
    static System::String* firstLabel;
    static System::String* secondLabel;
};

} // namespace Quenmoor
