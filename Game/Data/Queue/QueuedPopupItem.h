#pragma once
// QueuedPopupItem: one popup waiting in the popup queue store, with its
// texts, identity, kind and category. The store decides when it shows; the
// item decides how, and what its two answers do. Every answer is logged as
// one analytics event before the item's own work. The built-in items below
// are made by the rules, offer and profile code; the server-described one is
// ServerMessageItem.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

enum class PopupItemKind : int32_t
{
    None = 0,
    ServerMessage = 1,
    Info = 2,
    ScreenPrompt = 3,
    ScreenPromptAlt = 4,
    FlaggedPrompt = 5,
    TimedOffer = 6,
    Unlock = 7,
    Offer = 8,
    LimitedOffer = 9,
    NamedList = 10,
};

// Declaration order is the store's priority order; 0 shows at once.
enum class PopupCategory : int32_t
{
    Immediate = 0,
    Priority = 1,
    Normal = 2,
};

class QueuedPopupItem : public System::Object
{
    ZELKOR_CLASS(QueuedPopupItem, System::Object)

    using Callback = ScreenBase::Callback;
    using Parameters = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    void Ctor();

    virtual bool CanShow() { return true; }
    virtual bool IsExpired() { return false; }
    virtual bool IsObsolete() { return false; }
    virtual void OnAccept();
    virtual void OnDecline();
    virtual void Show() {}
    // The text the item shows under its title.
    virtual System::String* DisplayText() { return message; }

    // The analytics event every answer logs, and its parameters.
    static System::String* answerEventName();
    static System::String* titleParameter();
    static System::String* idParameter();
    static System::String* kindParameter();
    static System::String* outcomeParameter();
    static System::String* acceptedOutcome();
    static System::String* declinedOutcome();

    int32_t id;
    System::String* title;
    System::String* message;
    System::String* acceptLabel;
    System::String* declineLabel;
    PopupItemKind kind;
    PopupCategory category;

protected:
    // The no-argument callbacks the popups' buttons run.
    Callback* AcceptCallback();
    Callback* DeclineCallback();
    // The two-button popup with declining first and accepting second.
    void ShowDeclineFirstChoice();

private:
    void Answer(System::String* outcome);
};

// A plain message with one button; the payload is the creator's.
class InfoPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(InfoPopupItem, QueuedPopupItem)

    void Ctor();
    void Show() override;

    int32_t payloadValue;
    System::Object* payloadObject;
};

// Two buttons, accepting first; accepting opens the named list screen.
class NamedListPopupItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(NamedListPopupItem, QueuedPopupItem)

    static constexpr int32_t kId = -7;
    static System::String* screenName();
    static System::String* contextKey();
    // Value 1 of the list screen's section enumeration.
    static constexpr int32_t kContextValue = 1;

    void Ctor();
    void Show() override;
    void OnAccept() override;
};

// Two buttons, declining first; accepting opens the offer screen on a section.
class ScreenPromptItem : public QueuedPopupItem
{
    ZELKOR_CLASS(ScreenPromptItem, QueuedPopupItem)

    static constexpr int32_t kId = -6;
    static System::String* offerScreenName();
    static System::String* sectionKey();
    static System::String* firstSection();
    static System::String* secondSection();

    void Ctor();
    void Show() override;
    void OnAccept() override;

protected:
    virtual System::String* Section() { return firstSection(); }
};

class ScreenPromptAltItem final : public ScreenPromptItem
{
    ZELKOR_CLASS(ScreenPromptAltItem, ScreenPromptItem)

    static constexpr int32_t kId = -4;

    void Ctor();

protected:
    System::String* Section() override { return secondSection(); }
};

// Records in the save data that it was shown; accepting opens its screen.
class FlaggedPromptItem final : public QueuedPopupItem
{
    ZELKOR_CLASS(FlaggedPromptItem, QueuedPopupItem)

    static constexpr int32_t kId = -5;
    static System::String* screenName();

    void Ctor();
    void Show() override;
    void OnAccept() override;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PopupItemKind);
ZELKOR_ENUM(Quenmoor::PopupCategory);
