/*
 * Fills a store row from its product alone and keeps it in step with purchases. SetItem validates
 * the item, writes the labels and picture, wires the buy button and joins the shared purchase
 * event; Clear leaves that event and undoes the purchased look so the row can be reused.
 */
#include "Game/Screens/Store/ProductItemCell.h"

#include "Game/Services/Store/StoreManager.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ProductItemCell, "", "ProductItemCell", "Game")
{
    using Quenmoor::ProductItemCell;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(buyButton, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_METHOD(OnPurchaseCompleted);
}

namespace Quenmoor
{

using System::String;

void ProductItemCell::SetItem(StoreItemInfo* storeItem)
{
    StoreItemCell::SetItem(storeItem);
    FillScope scope(this);
    // CheckItem reads the item stored by the base SetItem, so that call comes first. Past this
    // check the product is known to exist, which is why it is used unguarded below.
    if (!CheckItem())
    {
        ShowUnavailable();
        return;
    }
    StoreProduct* product = storeItem->product;
    if (titleLabel)
        titleLabel->set_text(product->title);
    if (descriptionLabel)
        descriptionLabel->set_text(product->detailText);
    if (priceLabel)
        priceLabel->set_text(PriceText());
    if (icon)
        icon->set_spriteName(product->spriteName);
    // Comes after the icon's sprite is set: loading hides the icon, and a failed load shows it
    // again with this product's sprite.
    if (!String::IsNullOrEmpty(product->spriteName2))
        LoadRemoteImage(product->spriteName2, product->flagF);
    // Wiring enables the button, so it has to precede ShowPurchased, which disables it.
    WireOwnHandler(buyButton.Get(), BuyMethodName());
    StoreController* store = Store();
    if (String::Equals(storeItem->id, StoreController::SpecialProductId()) && store && store->OwnsSpecialProduct())
        ShowPurchased(buyButton.Get(), priceLabel.Get(), product->doneText, true);
    JoinPurchaseEvent();
}

void ProductItemCell::OnPurchaseCompleted(Transaction* transaction)
{
    // A product that is not bought once keeps its price and its working button.
    if (IsSameProduct(transaction, item) && item->product && item->product->oneTime)
        ShowPurchased(buyButton.Get(), priceLabel.Get(), item->product->doneText, true);
}

void ProductItemCell::ShowUnavailable()
{
    EnableButton(buyButton.Get(), false);
    if (priceLabel)
        priceLabel->set_text(String::Empty());
}

void ProductItemCell::UnsubscribeEvents()
{
    LeavePurchaseEvent();
}

void ProductItemCell::Clear()
{
    UnsubscribeEvents();
    if (buyButton)
    {
        // Brings back the button and sprite that ShowPurchased hid. The base Clear then disables a
        // wired button again until the next SetItem wires it.
        buyButton->set_enabled(true);
        if (UIAtlasSprite* sprite = buyButton->GetComponent<UIAtlasSprite>(); OrvexEngine::Object::op_Implicit(sprite))
            sprite->set_enabled(true);
    }
    StoreItemCell::Clear();
}

} // namespace Quenmoor
