/*
 * Gives the popups their starting state, shows them and carries out the player's answer. Show
 * hands the UI manager callbacks that end in the virtual OnAccept or OnDecline; the base versions
 * log the answer and release the store's current item, and the accept overrides here call the base
 * first, then open a screen. The store and the UI manager are looked up in GameRegistry at the
 * moment of use, and either may be missing.
 */
#include "Game/Data/Queue/QueuedPopupItem.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::PopupItemKind, "", "PopupItemKind", "Game")
{
    using K = Quenmoor::PopupItemKind;
    b.Value("None", K::None);
    b.Value("ServerMessage", K::ServerMessage);
    b.Value("Info", K::Info);
    b.Value("ScreenPrompt", K::ScreenPrompt);
    b.Value("ScreenPromptAlt", K::ScreenPromptAlt);
    b.Value("FlaggedPrompt", K::FlaggedPrompt);
    b.Value("TimedOffer", K::TimedOffer);
    b.Value("Unlock", K::Unlock);
    b.Value("Offer", K::Offer);
    b.Value("LimitedOffer", K::LimitedOffer);
    b.Value("NamedList", K::NamedList);
}

ZELKOR_REGISTER_ENUM(Quenmoor::PopupCategory, "", "PopupCategory", "Game")
{
    using C = Quenmoor::PopupCategory;
    b.Value("Immediate", C::Immediate);
    b.Value("Priority", C::Priority);
    b.Value("Normal", C::Normal);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QueuedPopupItem, "", "QueuedPopupItem", "Game")
{
    using Quenmoor::QueuedPopupItem;
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(message, Public);
    ZELKOR_FIELD(acceptLabel, Public);
    ZELKOR_FIELD(declineLabel, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(category, Public);
    ZELKOR_METHOD(CanShow);
    ZELKOR_METHOD(IsExpired);
    ZELKOR_METHOD(IsObsolete);
    ZELKOR_METHOD(OnAccept);
    ZELKOR_METHOD(OnDecline);
    ZELKOR_METHOD(Show);
}

ZELKOR_REGISTER_CLASS(Quenmoor::InfoPopupItem, "", "InfoPopupItem", "Game")
{
    using Quenmoor::InfoPopupItem;
    b.Sealed();
    ZELKOR_FIELD(payloadValue, Public);
    ZELKOR_FIELD(payloadObject, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::NamedListPopupItem, "", "NamedListPopupItem", "Game")
{
    b.Sealed();
}

// Not sealed, unlike the other concrete items registered here, because ScreenPromptAltItem derives
// from it.
ZELKOR_REGISTER_CLASS(Quenmoor::ScreenPromptItem, "", "ScreenPromptItem", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenPromptAltItem, "", "ScreenPromptAltItem", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::FlaggedPromptItem, "", "FlaggedPromptItem", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using System::String;

namespace
{
// Null while no UI manager is registered; the callers here test for that and then show or open
// nothing.
ScreenManagerBase* UI()
{
    return GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr;
}

void OpenScreenWith(String* screen, String* key, System::Object* value)
{
    ScreenManagerBase* ui = UI();
    if (!ui)
        return;
    Dravik::JsonObject* context = nullptr;
    // A null key means the screen opens with a null context, and value is ignored. With a key the
    // context holds that one entry, such as section: 1 for the named list.
    if (key)
    {
        context = Dravik::JsonObject::New();
        context->Add(key, value);
    }
    ui->OpenScreen(screen, context);
}
} // namespace

// ---- Base -----------------------------------------------------------------

void QueuedPopupItem::Ctor()
{
    // Subclass constructors call this before setting their own values, since it resets id, kind
    // and category. Texts start empty, not null.
    Object::Ctor();
    id = 0;
    title = String::Empty();
    message = String::Empty();
    acceptLabel = String::Empty();
    declineLabel = String::Empty();
    kind = PopupItemKind::None;
    category = PopupCategory::Normal;
}

String* QueuedPopupItem::answerEventName()
{
    return ZSTR("PopupAnswered");
}
String* QueuedPopupItem::titleParameter()
{
    return ZSTR("title");
}
String* QueuedPopupItem::idParameter()
{
    return ZSTR("id");
}
String* QueuedPopupItem::kindParameter()
{
    return ZSTR("kind");
}
String* QueuedPopupItem::outcomeParameter()
{
    return ZSTR("outcome");
}
String* QueuedPopupItem::acceptedOutcome()
{
    return ZSTR("accepted");
}
String* QueuedPopupItem::declinedOutcome()
{
    return ZSTR("declined");
}

void QueuedPopupItem::OnAccept()
{
    Answer(acceptedOutcome());
}

void QueuedPopupItem::OnDecline()
{
    Answer(declinedOutcome());
}

void QueuedPopupItem::Answer(String* outcome)
{
    auto* parameters = zelkor::New<Parameters>();
    // The log entry is written before the store is looked up, so an answer is recorded even when
    // there is no store. The id is sent as text, for example "-7" for the named list.
    parameters->Add(titleParameter(), title ? title : String::Empty());
    parameters->Add(idParameter(), String::New(std::to_string(id)));
    parameters->Add(kindParameter(), zelkor::Box(kind)->ToString());
    parameters->Add(outcomeParameter(), outcome);
    GameAnalytics::LogEvent(answerEventName(), parameters, 0);

    CategorizedItemStore* store = GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
    if (!store)
        return;
    // The answered item must leave the current slot before the next one is requested. Only an
    // Immediate item asks for a successor here, and only while the store's chainImmediate is set;
    // after a Priority or Normal item this method requests nothing.
    store->ClearCurrentItem();
    if (category == PopupCategory::Immediate && store->chainImmediate)
        store->RequestImmediateShow();
}

QueuedPopupItem::Callback* QueuedPopupItem::AcceptCallback()
{
    // The callback holds a plain pointer, so the item has to stay alive until the button is
    // pressed. The call is virtual, so the subclass's own answer runs.
    QueuedPopupItem* self = this;
    return Callback::Create([self] { self->OnAccept(); });
}

QueuedPopupItem::Callback* QueuedPopupItem::DeclineCallback()
{
    QueuedPopupItem* self = this;
    return Callback::Create([self] { self->OnDecline(); });
}

// Label and callback travel as pairs, so swapping the button order means moving both.
// NamedListPopupItem passes the accepting pair first instead.
void QueuedPopupItem::ShowDeclineFirstChoice()
{
    if (ScreenManagerBase* ui = UI())
        ui->ShowChoicePopup(title, message, declineLabel, DeclineCallback(), acceptLabel, AcceptCallback(), true);
}

// ---- Built-in items -------------------------------------------------------

void InfoPopupItem::Ctor()
{
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::Info;
    category = PopupCategory::Immediate;
    payloadValue = 0;
    payloadObject = nullptr;
}

void InfoPopupItem::Show()
{
    // The single button is wired to accepting, so this popup gives the player no way to decline.
    if (ScreenManagerBase* ui = UI())
        ui->ShowMessagePopup(title, message, acceptLabel, AcceptCallback(), true);
}

String* NamedListPopupItem::screenName()
{
    return ZSTR("NamedList");
}
String* NamedListPopupItem::contextKey()
{
    return ZSTR("section");
}

void NamedListPopupItem::Ctor()
{
    QueuedPopupItem::Ctor();
    id = kId;
    kind = PopupItemKind::NamedList;
    category = PopupCategory::Priority;
}

void NamedListPopupItem::Show()
{
    if (ScreenManagerBase* ui = UI())
        ui->ShowChoicePopup(title, message, acceptLabel, AcceptCallback(), declineLabel, DeclineCallback(), true);
}

void NamedListPopupItem::OnAccept()
{
    // The answer is logged and the current item cleared before the new screen opens.
    QueuedPopupItem::OnAccept();
    OpenScreenWith(screenName(), contextKey(), zelkor::Box(kContextValue));
}

String* ScreenPromptItem::offerScreenName()
{
    return ZSTR("Offers");
}
String* ScreenPromptItem::sectionKey()
{
    return ZSTR("section");
}
String* ScreenPromptItem::firstSection()
{
    return ZSTR("featured");
}
String* ScreenPromptItem::secondSection()
{
    return ZSTR("bundles");
}

void ScreenPromptItem::Ctor()
{
    QueuedPopupItem::Ctor();
    id = kId;
    kind = PopupItemKind::ScreenPrompt;
}

void ScreenPromptItem::Show()
{
    ShowDeclineFirstChoice();
}

void ScreenPromptItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    // Section is virtual: this class opens the offer screen on "featured", ScreenPromptAltItem on
    // "bundles", with no other difference in the accept path.
    OpenScreenWith(offerScreenName(), sectionKey(), Section());
}

void ScreenPromptAltItem::Ctor()
{
    // The parent constructor has just set id -6 and its own kind, so both are overwritten
    // afterwards; kId here is this class's -4.
    ScreenPromptItem::Ctor();
    id = kId;
    kind = PopupItemKind::ScreenPromptAlt;
}

String* FlaggedPromptItem::screenName()
{
    return ZSTR("Characters");
}

void FlaggedPromptItem::Ctor()
{
    QueuedPopupItem::Ctor();
    id = kId;
    kind = PopupItemKind::FlaggedPrompt;
}

void FlaggedPromptItem::Show()
{
    // The flag is set on showing, not on answering, so declining leaves it set too. Without save
    // data the popup is still requested.
    if (SaveData* save = GameDataManager::GetSaveData())
        save->promptFlagA = true;
    ShowDeclineFirstChoice();
}

void FlaggedPromptItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    OpenScreenWith(screenName(), nullptr, nullptr);
}

} // namespace Quenmoor
