#pragma once
// OfferItemCell: the standard store row. Title, description (muted while
// the item's current event is on sale), a sale badge, the price with the
// currency's icon right after its text, a buy button, a countdown for timed
// events and the purchased look after the store's purchase-completed event.
#include "Game/Screens/Store/StoreItemCell.h"

#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class UIElement;

class OfferItemCell : public StoreItemCell
{
    ZELKOR_CLASS(OfferItemCell, StoreItemCell)

    static constexpr int32_t kPurchaseSound = 6;

    void Ctor();

    void SetItem(StoreItemInfo* storeItem) override;
    void Clear() override;
    void Update();
    void OnPurchaseCompleted(Transaction* transaction) override;
    void UnsubscribePurchaseEvents();
    void UnsubscribeEvents() override { UnsubscribePurchaseEvents(); }
    void ShowUnavailable() override;
    // The countdown's text now; null when the row shows none.
    System::String* CountdownText();

    static System::String* CountdownSeparator() { return ZSTR(" "); }
    static System::String* PurchasedFallback() { return ZSTR("Purchased"); }

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UILabel> saleDescriptionLabel;
    zelkor::EngineRef<UIElement> saleBadge;
    zelkor::EngineRef<UIPressButton> buyButton;
    zelkor::EngineRef<UILabel> priceLabel;
    zelkor::EngineRef<UILabel> timerLabel;
    zelkor::EngineRef<UIAtlasSprite> currencyIcon;
    zelkor::EngineRef<UILabel> altPriceLabel;
    zelkor::EngineRef<UILabel> purchasedLabel;
    zelkor::EngineRef<UIElement> timerRoot;
    OrvexEngine::Color normalColour;
    OrvexEngine::Color reducedColour;
    bool purchased;
    float currencyIconGap;
    StoreItemEvent* currentOffer;

protected:
    void ShowPrice();
    void PlaceCurrencyIcon();
};

} // namespace Quenmoor
