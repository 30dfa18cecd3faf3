/*
 * Fills the featured store row from an item's current offer and keeps its countdown up to date.
 * SetItem stores the offer in currentOffer, picks one of two price layouts, gives both buttons the
 * same action, and joins the purchase event last. Update then refreshes the timer on each call
 * until OnPurchaseCompleted sets purchased for a one-time offer. Clear leaves the event and resets
 * both fields, so the row can be filled with another item.
 */
#include "Game/Screens/Store/FeaturedDealCell.h"

#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::FeaturedDealCell, "", "FeaturedDealCell", "Game")
{
    using Quenmoor::FeaturedDealCell;
    ZELKOR_FIELD(timerRoot, Public);
    ZELKOR_FIELD(timerLabel, Public);
    ZELKOR_FIELD(buyButton, Public);
    ZELKOR_FIELD(secondButton, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_FIELD(currencyIcon, Public);
    ZELKOR_FIELD(altPriceLabel, Public);
    ZELKOR_FIELD(purchased, Private).NotSerialized();
    ZELKOR_FIELD(currentOffer, Private).NotSerialized();
    ZELKOR_METHOD(RefreshTimer);
    ZELKOR_METHOD(OnPurchaseCompleted);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;
using System::TimeSpan;

void FeaturedDealCell::Ctor()
{
    StoreItemCell::Ctor();
    purchased = false;
    currentOffer = nullptr;
}

void FeaturedDealCell::SetItem(StoreItemInfo* storeItem)
{
    StoreItemCell::SetItem(storeItem);
    FillScope scope(this);
    purchased = false;
    SetShown(loadingBar.Get(), false);
    // Kept for the timer, price and purchase methods, which treat null as a row without an offer.
    // It is read after the base SetItem and before the early returns, so an old offer does not
    // survive a new fill.
    currentOffer = CurrentOffer();
    if (!currentOffer)
    {
        if (storeItem && !storeItem->product)
            CheckItem();
        return;
    }
    if (!CheckItem())
    {
        ShowUnavailable();
        return;
    }
    StoreProduct* product = storeItem->product;
    LoadRemoteImage(currentOffer->text3, currentOffer->flagB);
    const PaymentKind kind = product->paymentKind;
    // The unsigned cast turns a negative kind into a huge number, so just kinds 0 and 1 reach the
    // currency icon layout and the rest use the price text.
    if (static_cast<uint32_t>(kind) >= 2u)
    {
        SetShown(currencyIcon.Get(), false);
        SetShown(priceLabel.Get(), false);
        if (altPriceLabel)
        {
            // Both conditions must hold: slot 4 with button text shows that text, while slot 4
            // with empty button text, or another slot, shows PriceText.
            const bool statusPrice = static_cast<int32_t>(currentOffer->slot) == kStatusPriceMode &&
                                     !String::IsNullOrEmpty(currentOffer->buttonText);
            altPriceLabel->set_text(statusPrice ? currentOffer->buttonText : PriceText());
            SetShown(altPriceLabel.Get(), true);
        }
    }
    else
    {
        if (currencyIcon)
        {
            currencyIcon->set_spriteName(CurrencyIconName(kind == PaymentKind::CurrencyKind0));
            SetShown(currencyIcon.Get(), true);
        }
        if (priceLabel)
        {
            priceLabel->set_text(PriceText());
            SetShown(priceLabel.Get(), true);
        }
        SetShown(altPriceLabel.Get(), false);
    }
    OrvexEngine::ZelkorBehaviour* target = storeItem ? storeItem->actionTarget.Get() : nullptr;
    String* actionName = storeItem ? storeItem->actionName : nullptr;
    if (OrvexEngine::Object::op_Implicit(target) && !String::IsNullOrEmpty(actionName))
    {
        WireTargetAction(secondButton.Get(), target, actionName, OfferAction::PurchaseDeclined);
        WireTargetAction(buyButton.Get(), target, actionName, OfferAction::PurchaseDeclined);
    }
    else
    {
        WireOwnHandler(secondButton.Get(), BuyMethodName());
        WireOwnHandler(buyButton.Get(), BuyMethodName());
    }
    // Called here so the timer is right at once and does not show the previous item's time until
    // the next Update.
    RefreshTimer();
    JoinPurchaseEvent();
}

int32_t FeaturedDealCell::GetPrice()
{
    // Without an event the row sells nothing: no price, never a free one.
    return currentOffer ? StoreItemCell::GetPrice() : kNoPrice;
}

void FeaturedDealCell::ShowUnavailable()
{
    EnableButton(buyButton.Get(), false);
    EnableButton(secondButton.Get(), false);
    if (priceLabel)
        priceLabel->set_text(String::Empty());
    SetShown(currencyIcon.Get(), false);
}

void FeaturedDealCell::Update()
{
    // A completed purchase hides the timer; without this test the next refresh could show it
    // again.
    if (!purchased)
        RefreshTimer();
}

void FeaturedDealCell::RefreshTimer()
{
    if (!item || !currentOffer)
        return;
    // Stays zero unless the countdown slot is showing, so the label and the visibility test below
    // always have a value.
    TimeSpan left = TimeSpan::FromTicks(0);
    if (item->IsCurrentShowing(kCountdownSlot))
        left = item->GetCurrentRemaining(kCountdownSlot);
    if (timerLabel)
        timerLabel->set_text(Dravik::DateTimeUtil::FormatDuration(left, DurationDayText()));
    // An end time that is not set does not count as ended. With 90 s left the timer shows; with
    // nothing left and no end set it hides; with the end passed it shows a zero duration.
    const bool ended = Dravik::DateTimeUtil::IsSet(currentOffer->end) && currentOffer->end <= DateTime::get_Now();
    const bool shown = left > TimeSpan::FromTicks(0) || ended;
    SetShown(timerRoot.Get(), shown);
    SetShown(timerLabel.Get(), shown);
}

void FeaturedDealCell::OnPurchaseCompleted(Transaction* transaction)
{
    // Offers that are not one-time stay on sale, so their purchase leaves the row as it is.
    if (!IsSameProduct(transaction, item) || !currentOffer || !currentOffer->oneTime)
        return;
    purchased = true;
    if (buyButton)
        buyButton->set_enabled(false);
    SetShown(secondButton.Get(), false);
    SetShown(timerRoot.Get(), false);
    SetShown(timerLabel.Get(), false);
    if (altPriceLabel)
    {
        SetShown(altPriceLabel.Get(), true);
        altPriceLabel->set_text(Either(currentOffer->doneText, PurchasedFallback()));
    }
}

void FeaturedDealCell::UnsubscribeEvents()
{
    LeavePurchaseEvent();
}

void FeaturedDealCell::Clear()
{
    UnsubscribeEvents();
    // Undoes what OnPurchaseCompleted did to the buttons; otherwise the next item would start with
    // one hidden and the other disabled.
    SetShown(secondButton.Get(), true);
    SetShown(timerRoot.Get(), false);
    SetShown(timerLabel.Get(), false);
    SetShown(loadingBar.Get(), false);
    if (buyButton)
        buyButton->set_enabled(true);
    if (secondButton)
        secondButton->set_enabled(true);
    if (priceLabel)
        priceLabel->set_text(String::Empty());
    purchased = false;
    currentOffer = nullptr;
    StoreItemCell::Clear();
}

} // namespace Quenmoor
