/*
 * Fills a store row from an item's current offer, with sale texts, price, picture and countdown.
 * SetItem stores the offer in currentOffer, leaves early if the offer is missing or the check
 * fails, then calls ShowPrice, wires the button and joins the purchase event. Update rewrites the
 * countdown from CountdownText on each call while an offer is set and not yet purchased.
 * OnPurchaseCompleted swaps the button for the purchased label on one-time offers, and Clear
 * undoes that before the row is used again.
 */
#include "Game/Screens/Store/OfferItemCell.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::OfferItemCell, "", "OfferItemCell", "Game")
{
    using Quenmoor::OfferItemCell;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(saleDescriptionLabel, Public);
    ZELKOR_FIELD(saleBadge, Public);
    ZELKOR_FIELD(buyButton, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_FIELD(timerLabel, Public);
    ZELKOR_FIELD(currencyIcon, Public);
    ZELKOR_FIELD(altPriceLabel, Public);
    ZELKOR_FIELD(purchasedLabel, Public);
    ZELKOR_FIELD(timerRoot, Public);
    ZELKOR_FIELD(normalColour, Public);
    ZELKOR_FIELD(reducedColour, Public);
    ZELKOR_FIELD(purchased, Private).NotSerialized();
    ZELKOR_FIELD(currencyIconGap, Public);
    ZELKOR_FIELD(currentOffer, Private).NotSerialized();
    ZELKOR_METHOD(OnPurchaseCompleted);
    ZELKOR_METHOD(UnsubscribePurchaseEvents);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;
using System::TimeSpan;

void OfferItemCell::Ctor()
{
    StoreItemCell::Ctor();
    normalColour = OrvexEngine::Color(0.22f, 0.188f, 0.114f, 1.0f);
    reducedColour = OrvexEngine::Color(0.557f, 0.525f, 0.467f, 1.0f);
    purchased = false;
    currencyIconGap = 3.0f;
    currentOffer = nullptr;
}

void OfferItemCell::SetItem(StoreItemInfo* storeItem)
{
    StoreItemCell::SetItem(storeItem);
    FillScope scope(this);
    currentOffer = CurrentOffer();
    if (!currentOffer)
    {
        // No definition is bad store data; no event is a row left bare.
        if (storeItem && !storeItem->product)
            CheckItem();
        return;
    }
    StoreProduct* product = storeItem->product;
    if (!CheckItem())
    {
        ShowUnavailable();
        return;
    }
    if (titleLabel)
        titleLabel->set_text(Either(currentOffer->title, product->title));
    SetShown(saleBadge.Get(), currentOffer->flagC);
    // This product text remains just for a sale, where it stands in the reduced colour beside the
    // event's own text. Without a sale the event's text replaces it below.
    if (descriptionLabel)
        descriptionLabel->set_text(product->detailText);
    if (currentOffer->flagC)
    {
        if (saleDescriptionLabel)
            saleDescriptionLabel->set_text(currentOffer->detailText);
        if (descriptionLabel)
            descriptionLabel->set_color(reducedColour);
    }
    else
    {
        if (descriptionLabel)
        {
            descriptionLabel->set_text(currentOffer->detailText);
            descriptionLabel->set_color(normalColour);
        }
        if (saleDescriptionLabel)
            saleDescriptionLabel->set_text(String::Empty());
    }
    if (buyButton)
    {
        // A reused row may still have its button switched off by ShowUnavailable, so a valid item
        // turns the button and its sprite on again.
        buyButton->set_enabled(true);
        if (UIAtlasSprite* sprite = buyButton->GetComponent<UIAtlasSprite>(); OrvexEngine::Object::op_Implicit(sprite))
            sprite->set_enabled(true);
    }
    ShowPrice();
    if (icon)
        icon->set_spriteName(Either(currentOffer->spriteName, product->spriteName));
    String* address = Either(currentOffer->spriteName2, product->spriteName2);
    if (!String::IsNullOrEmpty(address))
        LoadRemoteImage(address, currentOffer->flagB);
    OrvexEngine::ZelkorBehaviour* target = storeItem ? storeItem->actionTarget.Get() : nullptr;
    String* actionName = storeItem ? storeItem->actionName : nullptr;
    if (OrvexEngine::Object::op_Implicit(target) && !String::IsNullOrEmpty(actionName))
        WireTargetAction(buyButton.Get(), target, actionName, OfferAction::PurchaseDeclined);
    else
        WireOwnHandler(buyButton.Get(), BuyMethodName());
    // Joined only after the row is fully filled; the early returns above do not get this far.
    JoinPurchaseEvent();
}

void OfferItemCell::ShowPrice()
{
    // Reads item and product without a null test, so it may run only after CheckItem has passed,
    // as in SetItem.
    const PaymentKind kind = item->product->paymentKind;
    if (static_cast<uint32_t>(kind) < 2u)
    {
        if (priceLabel)
            priceLabel->set_text(PriceText());
        if (currencyIcon)
        {
            currencyIcon->set_spriteName(CurrencyIconName(kind == PaymentKind::CurrencyKind0));
            SetShown(currencyIcon.Get(), true);
            // Needs the price text set above, because the icon's place is worked out from the
            // measured width of that text.
            PlaceCurrencyIcon();
        }
        SetShown(priceLabel.Get(), true);
        SetShown(altPriceLabel.Get(), false);
        return;
    }
    SetShown(currencyIcon.Get(), false);
    SetShown(priceLabel.Get(), false);
    if (altPriceLabel)
    {
        altPriceLabel->set_text(PriceText());
        SetShown(altPriceLabel.Get(), true);
    }
}

void OfferItemCell::PlaceCurrencyIcon()
{
    // Half the text width plus the gap puts the icon just right of a centred price. Without a
    // price label the half width is 0 and just the gap remains.
    const float half = priceLabel ? priceLabel->get_measuredSize().x * 0.5f : 0.0f;
    const float left = half + currencyIconGap;
    const float right = left + static_cast<float>(currencyIcon->get_width());
    // Rounds halves up to whole offsets. A text 41 wide with gap 3 gives 20.5 + 3 = 23.5, so left
    // is 24; an icon 20 wide gives 43.5, so right is 44 and the width stays 20.
    const int32_t leftOffset = static_cast<int32_t>(std::floor(left + 0.5f));
    const int32_t rightOffset = static_cast<int32_t>(std::floor(right + 0.5f));
    EdgeAnchor* leftEdge = currencyIcon->leftEdge;
    EdgeAnchor* rightEdge = currencyIcon->rightEdge;
    // Nothing has moved, so the anchor refresh is skipped.
    if (leftEdge->fraction == 0.5f && rightEdge->fraction == 0.5f && leftEdge->offset == leftOffset &&
        rightEdge->offset == rightOffset)
        return;
    leftEdge->fraction = 0.5f;
    leftEdge->offset = leftOffset;
    rightEdge->fraction = 0.5f;
    rightEdge->offset = rightOffset;
    // The edges keep their targets, so they are not looked up again: only
    // the places moved.
    currencyIcon->anchorsPending = true;
    currencyIcon->RefreshAnchors();
}

void OfferItemCell::ShowUnavailable()
{
    StoreItemCell::ShowUnavailable();
    EnableButton(buyButton.Get(), false);
    if (priceLabel)
        priceLabel->set_text(String::Empty());
    SetShown(currencyIcon.Get(), false);
}

void OfferItemCell::Clear()
{
    // Left first, so a purchase that completes later cannot mark the emptied row as purchased.
    UnsubscribePurchaseEvents();
    SetShown(buyButton.Get(), true);
    if (purchasedLabel)
    {
        purchasedLabel->set_text(String::Empty());
        SetShown(purchasedLabel.Get(), false);
    }
    purchased = false;
    currentOffer = nullptr;
    StoreItemCell::Clear();
}

void OfferItemCell::UnsubscribePurchaseEvents()
{
    LeavePurchaseEvent();
}

// Returns null when there is no item or it is already purchased, and Update then leaves the label
// alone. An empty string is a real result and does clear the label.
String* OfferItemCell::CountdownText()
{
    if (!item || purchased)
        return nullptr;
    TimeSpan left = TimeSpan::FromTicks(0);
    if (item->IsCurrentShowing(1) || item->IsCurrentShowing(0))
    {
        const TimeSpan t1 = item->GetCurrentRemaining(1);
        const TimeSpan t0 = item->GetCurrentRemaining(0);
        // The longer time wins, and slot 0 wins a tie. With 2 h in slot 1 and 30 min in slot 0 the
        // result is 2 h; with nothing left in slot 1 it is 30 min.
        if (t1 > t0 && t1 > TimeSpan::FromTicks(0))
            left = t1;
        else if (t0 > TimeSpan::FromTicks(0))
            left = t0;
    }
    String* text = currentOffer ? currentOffer->buttonText : (timerLabel ? timerLabel->get_text() : nullptr);
    // With no time left, an offer that has not ended shows its text alone. One whose end has
    // passed goes on and gets a zero duration after its text.
    if (left <= TimeSpan::FromTicks(0))
    {
        const bool ended =
            currentOffer && Dravik::DateTimeUtil::IsSet(currentOffer->end) && currentOffer->end <= DateTime::get_Now();
        if (!ended)
            return Either(text, String::Empty());
    }
    String* shown = Either(text, String::Empty());
    // The separator is added only after some text, so a countdown without text does not begin with
    // it.
    if (shown->Length() > 0)
        shown = String::Concat(shown, CountdownSeparator());
    return String::Concat(shown, Dravik::DateTimeUtil::FormatDuration(left, DurationDayText()));
}

void OfferItemCell::Update()
{
    // Stops after a purchase too; otherwise the timer root hidden by OnPurchaseCompleted could be
    // shown again here.
    if (!item || purchased || !currentOffer)
        return;
    SetShown(timerRoot.Get(), item->IsCurrentActive(0));
    String* text = CountdownText();
    if (timerLabel && text)
        timerLabel->set_text(text);
}

void OfferItemCell::OnPurchaseCompleted(Transaction* transaction)
{
    // Ignores other products and offers that can be bought again, which keep their button.
    if (!IsSameProduct(transaction, item) || !currentOffer || !currentOffer->oneTime)
        return;
    purchased = true;
    // Hidden rather than disabled, because the purchased label takes over; Clear shows the button
    // again for the next item.
    SetShown(buyButton.Get(), false);
    SetShown(altPriceLabel.Get(), false);
    SetShown(timerRoot.Get(), false);
    if (purchasedLabel)
    {
        SetShown(purchasedLabel.Get(), true);
        purchasedLabel->set_text(Either(currentOffer->doneText, PurchasedFallback()));
    }
    // The sound comes last and is optional: without a sound manager the row still changes to its
    // purchased look.
    if (GameSoundManager* sound = GameSoundManager::GetInstance(); OrvexEngine::Object::op_Implicit(sound))
        sound->PlaySound(kPurchaseSound, 1.0f, 1.0f, nullptr);
}

} // namespace Quenmoor
