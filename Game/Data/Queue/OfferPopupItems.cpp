/*
 * Builds and shows four kinds of queued popup: a timed store offer, the rewards of an ended event,
 * a special offer and a limited offer. The popup queue asks CanShow and then calls Show, which
 * hands the texts and callbacks to the UI manager; OnAccept runs the base class's answer first and
 * then opens a screen or the claim popup. The special and limited offers keep their texts in
 * statics, so a title set by one Show carries over to later items of the same type. Without a UI
 * manager no popup appears.
 */
#include "Game/Data/Queue/OfferPopupItems.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TimedOfferPopupItem, "", "TimedOfferPopupItem", "Game")
{
    using Quenmoor::TimedOfferPopupItem;
    b.Sealed();
    ZELKOR_FIELD(eventValue, Public);
    ZELKOR_FIELD(offerItemText, Public);
    ZELKOR_FIELD(offerMode, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UnlockPopupItem, "", "UnlockPopupItem", "Game")
{
    using Quenmoor::UnlockPopupItem;
    b.Sealed();
    ZELKOR_FIELD(messageFormat, Public);
    ZELKOR_FIELD(unlockText, Public);
    ZELKOR_FIELD(recordKeyA, Public);
    ZELKOR_FIELD(recordKeyB, Public);
    ZELKOR_FIELD(loadedPrefab, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::OfferPopupItem, "", "OfferPopupItem", "Game")
{
    using Quenmoor::OfferPopupItem;
    b.Sealed();
    ZELKOR_FIELD(subject, Public);
    ZELKOR_STATIC_FIELD(sharedTitle, Public);
    ZELKOR_STATIC_FIELD(sharedMessage, Public);
    ZELKOR_STATIC_FIELD(firstLabel, Public);
    ZELKOR_STATIC_FIELD(secondLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LimitedOfferPopupItem, "", "LimitedOfferPopupItem", "Game")
{
    using Quenmoor::LimitedOfferPopupItem;
    b.Sealed();
    ZELKOR_FIELD(subject, Public);
    ZELKOR_STATIC_FIELD(sharedTitle, Public);
    ZELKOR_STATIC_FIELD(sharedMessage, Public);
    ZELKOR_STATIC_FIELD(firstLabel, Public);
    ZELKOR_STATIC_FIELD(secondLabel, Public);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;

namespace
{
ScreenManagerBase* UI()
{
    return GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr;
}

String* DeclineLabelLiteral()
{
    return ZSTR("Not now");
}
String* AcceptLabelLiteral()
{
    return ZSTR("Show me");
}
String* OfferNameLiteral()
{
    return ZSTR("Special offer");
}
} // namespace

// ---- Timed store offer ----------------------------------------------------

String* TimedOfferPopupItem::screenName()
{
    return ZSTR("Store");
}
String* TimedOfferPopupItem::contextKey()
{
    return ZSTR("tab");
}

void TimedOfferPopupItem::Ctor()
{
    QueuedPopupItem::Ctor();
    id = kId;
    kind = PopupItemKind::TimedOffer;
    eventValue = 0;
    offerItemText = String::Empty();
    offerMode = kDefaultMode;
}

// Null texts become empty ones, so Show can pass them on as they are. The event's id is kept for
// MarkOfferShown, and productKind decides in Show whether productId is read as a catalogue number.
TimedOfferPopupItem* TimedOfferPopupItem::ForStoreEvent(String* title, String* text, int32_t eventId, String* productId,
                                                        int32_t productKind)
{
    auto* item = zelkor::New<TimedOfferPopupItem>();
    item->title = title ? title : String::Empty();
    item->message = text ? text : String::Empty();
    item->acceptLabel = storeEventAcceptLabel();
    item->declineLabel = storeEventDeclineLabel();
    item->eventValue = eventId;
    item->offerItemText = productId ? productId : String::Empty();
    item->offerMode = productKind;
    return item;
}

void TimedOfferPopupItem::Show()
{
    // The mark is made before the UI is looked up, so it does not depend on which popup follows.
    if (StoreController* store = GameRegistry::storeComponent ? GameRegistry::storeComponent.Get() : nullptr)
        store->MarkOfferShown(eventValue);
    ScreenManagerBase* ui = UI();
    if (!ui)
        return;
    // A picture needs picture mode, a numeric product text, a catalogue object of that number and
    // an image path. The text 42 looks up object 42, while pack_a fails to parse; every miss falls
    // through to the plain choice popup at the end.
    int32_t number = 0;
    // The number comes from a store event: a text that is no number has no picture.
    if (offerMode == kPictureMode && offerItemText && System::Int32::TryParse(offerItemText, number))
    {
        CatalogueObject* object = GameDataManager::FindCatalogObject(number);
        if (String* picture = object ? object->GetImagePath() : nullptr)
        {
            ui->ShowRemotePictureChoicePopup(title, picture, !object->imageFlag, message, String::Empty(), declineLabel,
                                             DeclineCallback(), acceptLabel, AcceptCallback(), true, 0);
            return;
        }
    }
    ShowDeclineFirstChoice();
}

void TimedOfferPopupItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    if (ScreenManagerBase* ui = UI())
    {
        Dravik::JsonObject* context = Dravik::JsonObject::New();
        context->Add(contextKey(), zelkor::Box(kContextValue));
        ui->OpenScreen(screenName(), context);
    }
}

// ---- Unlock -----------------------------------------------------------------

String* UnlockPopupItem::defaultFormat()
{
    return ZSTR("{0} is over: your rewards are waiting.");
}
String* UnlockPopupItem::defaultName()
{
    return ZSTR("The event");
}
String* UnlockPopupItem::fixedTitle()
{
    return ZSTR("Rewards to claim");
}
String* UnlockPopupItem::fixedAcceptLabel()
{
    return ZSTR("Claim");
}
String* UnlockPopupItem::secondText()
{
    return ZSTR("Claim them before they are gone.");
}
String* UnlockPopupItem::prefabPath()
{
    return ZSTR("UI/UnlockPreview");
}

void UnlockPopupItem::Ctor()
{
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::Unlock;
    category = PopupCategory::Immediate;
    messageFormat = defaultFormat();
    unlockText = String::Empty();
    recordKeyA = -1;
    recordKeyB = -1;
    loadedPrefab = nullptr;
}

// The plain Ctor must come first: it sets messageFormat, which Format reads below, and run later
// it would wipe the fields filled here. No record, or one without a name, gives "The event is
// over: your rewards are waiting."
void UnlockPopupItem::Ctor(OfferRecord* source)
{
    Ctor();
    title = fixedTitle();
    acceptLabel = fixedAcceptLabel();
    String* name = source ? source->displayName : nullptr;
    if (source)
    {
        recordKeyA = source->keyA;
        recordKeyB = source->keyB;
    }
    unlockText = String::Format(messageFormat, String::IsNullOrEmpty(name) ? defaultName() : name);
}

// The record is looked up by its two keys each time the queue asks, so the answer follows its
// current state. With no record, or one that carries kShownFlag, the item is passed over and stays
// queued.
bool UnlockPopupItem::CanShow()
{
    ItemRecord* record = OfferRules::RecordFor(GameDataManager::GetLocalProfile(), recordKeyA, recordKeyB, false);
    return record && !record->HasFlag(kShownFlag);
}

void UnlockPopupItem::Show()
{
    loadedPrefab = OrvexEngine::Resources::Load(prefabPath(), System::Type::Of<OrvexEngine::Object>());
    // A prefab that fails to load ends here, before the UI is asked to show a popup without its
    // picture.
    if (!OrvexEngine::Object::op_Implicit(loadedPrefab))
        return;
    if (ScreenManagerBase* ui = UI())
        ui->ShowPrefabPicturePopup(title, zelkor::As<OrvexEngine::GameObject>(loadedPrefab), unlockText, secondText(),
                                   acceptLabel, AcceptCallback());
}

void UnlockPopupItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    // The queue's unlock is the notice of an ended event's rewards: its
    // answer is their claim; a record of no claimable event leads to the
    // offers.
    if (!EventRules::ShowClaimPopupFor(OfferRules::RecordId(recordKeyA, recordKeyB)))
        OfferRules::OpenOfferScreen(nullptr);
}

// ---- Special offer ----------------------------------------------------------

String* OfferPopupItem::sharedTitle = nullptr;
String* OfferPopupItem::sharedMessage = nullptr;
String* OfferPopupItem::firstLabel = nullptr;
String* OfferPopupItem::secondLabel = nullptr;

// Fills the texts shared by all items of this type. The constructor and ShowNow call it only while
// sharedTitle is null, so a title that Show has set is kept.
void OfferPopupItem::ResetTexts()
{
    sharedTitle = OfferNameLiteral();
    sharedMessage = ZSTR("A special offer is waiting for you in the store.");
    firstLabel = DeclineLabelLiteral();
    secondLabel = AcceptLabelLiteral();
}

void OfferPopupItem::Ctor(OfferRecord* offer)
{
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::Offer;
    subject = offer;
    if (!sharedTitle)
        ResetTexts();
}

// Asked again each time the queue reaches the item, so an offer that is not due simply waits its
// turn.
bool OfferPopupItem::CanShow()
{
    return OfferRules::IsOfferDue(subject);
}

void OfferPopupItem::Show()
{
    OfferRules::PrepareSubject(subject);
    // While an offer runs, its name replaces the shared title and stays there for later items, and
    // for ShowNow's message, until the title is set again.
    if (OfferRules::hasService && OfferRules::RunningOffer())
        sharedTitle = OfferRules::CurrentOfferName();
    if (ScreenManagerBase* ui = UI())
        ui->ShowChoicePopup(sharedTitle, sharedMessage, firstLabel, DeclineCallback(), secondLabel, AcceptCallback(),
                            true);
}

void OfferPopupItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    OfferRules::OpenOfferScreen(nullptr);
}

// Shows the offer at once, outside the queue: no CanShow, no cooldown and no accept step. It may
// run before any item was constructed, hence its own check of the texts. The one button carries
// the decline label and has no callback.
void OfferPopupItem::ShowNow(OfferRecord* offer)
{
    if (!sharedTitle)
        ResetTexts();
    OfferRules::PrepareSubject(offer);
    if (ScreenManagerBase* ui = UI())
        ui->ShowMessagePopup(sharedTitle, sharedMessage, firstLabel, nullptr, true);
}

// ---- Limited offer ----------------------------------------------------------

String* LimitedOfferPopupItem::sharedTitle = nullptr;
String* LimitedOfferPopupItem::sharedMessage = nullptr;
String* LimitedOfferPopupItem::firstLabel = nullptr;
String* LimitedOfferPopupItem::secondLabel = nullptr;

// The message starts empty because Show builds it from the offer's record.
void LimitedOfferPopupItem::ResetTexts()
{
    sharedTitle = OfferNameLiteral();
    sharedMessage = String::Empty();
    firstLabel = DeclineLabelLiteral();
    secondLabel = AcceptLabelLiteral();
}

void LimitedOfferPopupItem::Ctor(OfferRecord* offer)
{
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::LimitedOffer;
    subject = offer;
    if (!sharedTitle)
        ResetTexts();
}

// The conditions are tested when the queue asks, not when the item is added, so an offer can stop
// being showable while it waits.
bool LimitedOfferPopupItem::CanShow()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!subject || !profile || !OfferRules::HasServiceFor(subject))
        return false;
    // A player of the event is done with its offer.
    ItemRecord* record = OfferRules::RecordFor(profile, subject->keyA, subject->keyB, false);
    if (record && record->HasParticipated())
        return false;
    // The offer ends exactly at its date: with a date of 12:00, a counting time of 11:59 passes
    // and 12:00 does not.
    return OfferRules::CountingTime(subject) < subject->date;
}

void LimitedOfferPopupItem::Show()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Without a subject, a profile or the service, the popup uses the shared texts as they were
    // last set.
    if (subject && profile && OfferRules::HasServiceFor(subject))
    {
        // This call passes true and writes to the record directly, whereas CanShow passes false
        // and has to allow for a null result.
        ItemRecord* record = OfferRules::RecordFor(profile, subject->keyA, subject->keyB, true);
        // Counted from the same CountingTime that CanShow compares with the date: a duration of
        // 3600 seconds at 10:00 gives 11:00.
        record->nextOfferTime = OfferRules::CountingTime(subject).AddSeconds(subject->durationSeconds);
        sharedTitle = subject->displayName;
        sharedMessage = OfferRules::BuildOfferText(subject);
    }
    if (ScreenManagerBase* ui = UI())
        ui->ShowChoicePopup(sharedTitle, sharedMessage, firstLabel, DeclineCallback(), secondLabel, AcceptCallback(),
                            true);
}

void LimitedOfferPopupItem::OnAccept()
{
    QueuedPopupItem::OnAccept();
    OfferRules::OpenOfferScreen(nullptr);
}

} // namespace Quenmoor
