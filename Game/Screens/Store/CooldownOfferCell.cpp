/*
 * Fills a store row from an item's current offer and runs a wait on it while the offer's limit is
 * reached. SetItem writes the texts and pictures, wires the button and calls StartCooldown if the
 * limit already holds. From then on Update calls RefreshCooldown about once a second until the
 * limit lifts and the button works again. The counting flag, tickTimer and statusColour carry the
 * wait between these methods. Filling also subscribes the row to the store's shared
 * ItemUsedCallback, which Clear and UnsubscribeEvents undo.
 */
#include "Game/Screens/Store/CooldownOfferCell.h"

#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CooldownOfferCell, "", "CooldownOfferCell", "Game")
{
    using Quenmoor::CooldownOfferCell;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(actionButton, Public);
    ZELKOR_FIELD(statusLabel, Public);
    ZELKOR_FIELD(onActivated, Private).NotSerialized();
    ZELKOR_FIELD(tickTimer, Private).NotSerialized();
    ZELKOR_FIELD(counting, Private).NotSerialized();
    ZELKOR_FIELD(statusColour, Private).NotSerialized();
    ZELKOR_METHOD(StartCooldown);
    ZELKOR_METHOD(RefreshCooldown);
    ZELKOR_METHOD(OnItemUsed);
    ZELKOR_METHOD(RaiseActivated);
}

namespace Quenmoor
{

using System::String;
using ItemCallback = StoreController::ItemCallback;

void CooldownOfferCell::Ctor()
{
    StoreItemCell::Ctor();
    onActivated = nullptr;
    tickTimer = 0.0f;
    counting = false;
    // Clear writes this colour to the status label even if no fill has stored one, so it needs a
    // usable start value: opaque white.
    statusColour = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

String* CooldownOfferCell::StatusText(StoreItemEvent* offer)
{
    return Either(offer->buttonText, PriceText());
}

void CooldownOfferCell::SetItem(StoreItemInfo* storeItem)
{
    StoreItemCell::SetItem(storeItem);
    FillScope scope(this);
    StoreItemEvent* offer = CurrentOffer();
    // Without an offer, CheckItem runs only for an item that lacks a product, and its result is
    // not used. The row gets no texts, handler or subscription on this path.
    if (!offer)
    {
        if (storeItem && !storeItem->product)
            CheckItem();
        return;
    }
    if (!CheckItem())
    {
        EnableButton(actionButton.Get(), false);
        return;
    }
    StoreProduct* product = storeItem->product;
    if (titleLabel)
        titleLabel->set_text(Either(offer->title, product->title));
    if (descriptionLabel)
        descriptionLabel->set_text(Either(offer->detailText, product->detailText));
    if (statusLabel)
    {
        statusLabel->set_text(StatusText(offer));
        statusColour = statusLabel->get_color();
    }
    if (icon)
        icon->set_spriteName(Either(offer->spriteName, product->spriteName));
    String* address = Either(offer->spriteName2, product->spriteName2);
    if (!String::IsNullOrEmpty(address))
        LoadRemoteImage(address, offer->flagB);
    OrvexEngine::ZelkorBehaviour* target = storeItem ? storeItem->actionTarget.Get() : nullptr;
    String* actionName = storeItem ? storeItem->actionName : nullptr;
    if (OrvexEngine::Object::op_Implicit(target) && !String::IsNullOrEmpty(actionName))
    {
        // Three cases pass OfferAction::Shown instead of PurchaseConfirmed: an announceTitle of
        // "video", one of "free", and an action that has the same name as the row's own default.
        const bool silent = String::Equals(offer->announceTitle, SilentKindA()) ||
                            String::Equals(offer->announceTitle, SilentKindB()) ||
                            String::Equals(actionName, DefaultActionName());
        WireTargetAction(actionButton.Get(), target, actionName,
                         silent ? OfferAction::Shown : OfferAction::PurchaseConfirmed);
    }
    else
        WireOwnHandler(actionButton.Get(), DefaultActionName());
    // Comes after the status text and colour are handled above, because StartCooldown replaces
    // that text with the limit text; the other order would show the price during the wait.
    if (offer->IsLimitReached())
        StartCooldown();
    // Once: a row filled again by the notice is still subscribed one time.
    StoreController::ItemUsedCallback =
        ItemCallback::Remove(StoreController::ItemUsedCallback, ItemCallback::Bind<&CooldownOfferCell::SetItem>(this));
    StoreController::ItemUsedCallback =
        ItemCallback::Combine(StoreController::ItemUsedCallback, ItemCallback::Bind<&CooldownOfferCell::SetItem>(this));
}

bool CooldownOfferCell::IsListed()
{
    return item && item->IsCurrentFlagESet();
}

void CooldownOfferCell::TintPictures(OrvexEngine::Color colour)
{
    if (icon)
        icon->set_color(colour);
    if (remoteImage)
        remoteImage->set_color(colour);
}

void CooldownOfferCell::SetButtonSprite(bool enabled)
{
    if (!actionButton)
        return;
    if (UIAtlasSprite* sprite = actionButton->GetComponent<UIAtlasSprite>(); OrvexEngine::Object::op_Implicit(sprite))
        sprite->set_enabled(enabled);
}

void CooldownOfferCell::StartCooldown()
{
    StoreItemEvent* offer = CurrentOffer();
    if (!offer)
        return;
    EnableButton(actionButton.Get(), false);
    if (compactStyle)
    {
        if (actionButton)
            TintPictures(actionButton->inactiveTint);
    }
    else
        SetButtonSprite(false);
    if (statusLabel)
    {
        // Read before the amber goes on, since RefreshCooldown and Clear put this saved colour
        // back.
        statusColour = statusLabel->get_color();
        statusLabel->set_color(kCoolingColour);
        statusLabel->set_text(offer->GetLimitText(compactStyle ? 1 : 0));
    }
    counting = true;
    // Zeroed so the first refresh comes a full interval after the start; the limit text written
    // above covers the time until then.
    tickTimer = 0.0f;
}

void CooldownOfferCell::RefreshCooldown()
{
    StoreItemEvent* offer = CurrentOffer();
    if (!offer)
        return;
    // While the limit holds, only the text changes. The counting flag stays true, so Update keeps
    // calling.
    if (offer->IsLimitReached())
    {
        if (statusLabel)
            statusLabel->set_text(offer->GetLimitText(compactStyle ? 1 : 0));
        return;
    }
    // The first refresh that finds the limit lifted ends the wait and undoes what StartCooldown
    // did to the label, button and pictures. The button can therefore come back up to about a
    // second after the limit lifts.
    counting = false;
    if (statusLabel)
    {
        statusLabel->set_text(StatusText(offer));
        statusLabel->set_color(statusColour);
    }
    EnableButton(actionButton.Get(), true);
    if (compactStyle)
    {
        if (actionButton)
            TintPictures(actionButton->get_restColor());
    }
    else
        SetButtonSprite(true);
}

void CooldownOfferCell::Update()
{
    if (!counting)
        return;
    tickTimer += OrvexEngine::Time::get_unscaledDeltaTime();
    // The excess is dropped, not carried over: with frames of 0.4 s the timer reads 0.4, 0.8, 1.2,
    // refreshes at 1.2 and starts again from 0.
    if (tickTimer > kRefreshSeconds)
    {
        tickTimer = 0.0f;
        RefreshCooldown();
    }
}

void CooldownOfferCell::OnItemUsed(StoreItemInfo* usedItem)
{
    if (usedItem && item && String::Equals(usedItem->id, item->id))
    {
        StoreItemEvent* offer = CurrentOffer();
        if (offer && offer->RegisterLimitedPurchase() == 1)
            StartCooldown();
        if (offer && offer->oneTime)
            ShowPurchased(actionButton.Get(), statusLabel.Get(), offer->doneText, true);
    }
    // Outside the id test above, so the session is marked dirty for a null item or another row's
    // item too.
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

// SetItem wires the button to this method by the name DefaultActionName returns, so a rename has
// to change both.
void CooldownOfferCell::RaiseActivated()
{
    if (onActivated)
        onActivated->Invoke();
}

void CooldownOfferCell::UnsubscribeEvents()
{
    StoreController::ItemUsedCallback =
        ItemCallback::Remove(StoreController::ItemUsedCallback, ItemCallback::Bind<&CooldownOfferCell::SetItem>(this));
}

void CooldownOfferCell::Clear()
{
    // Unsubscribed first, so a later notice cannot fill the row again once it has been emptied.
    UnsubscribeEvents();
    EnableButton(actionButton.Get(), true);
    SetButtonSprite(true);
    if (statusLabel)
    {
        statusLabel->set_text(String::Empty());
        statusLabel->set_color(statusColour);
    }
    counting = false;
    StoreItemCell::Clear();
}

} // namespace Quenmoor
