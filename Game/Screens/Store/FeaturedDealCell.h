#pragma once
// FeaturedDealCell: the large featured entry at the top of a store list: the
// current event's banner, two buttons with one action, the price with the
// currency icon or a price text, and the countdown of the event's slot-2
// window; the purchased look after the store's purchase-completed event.
#include "Game/Screens/Store/StoreItemCell.h"

namespace Quenmoor
{

class UIElement;

class FeaturedDealCell : public StoreItemCell
{
    ZELKOR_CLASS(FeaturedDealCell, StoreItemCell)

    // The event slot whose window the countdown shows.
    static constexpr int32_t kCountdownSlot = 2;
    // The price mode whose status text stands in for the price.
    static constexpr int32_t kStatusPriceMode = 4;

    void Ctor();

    void SetItem(StoreItemInfo* storeItem) override;
    void Clear() override;
    int32_t GetPrice() override;
    void ShowUnavailable() override;
    void UnsubscribeEvents() override;
    void Update();
    void RefreshTimer();
    void OnPurchaseCompleted(Transaction* transaction) override;

    static System::String* PurchasedFallback() { return ZSTR("Purchased"); }

    zelkor::EngineRef<UIElement> timerRoot;
    zelkor::EngineRef<UILabel> timerLabel;
    zelkor::EngineRef<UIPressButton> buyButton;
    zelkor::EngineRef<UIPressButton> secondButton;
    zelkor::EngineRef<UILabel> priceLabel;
    zelkor::EngineRef<UIAtlasSprite> currencyIcon;
    zelkor::EngineRef<UILabel> altPriceLabel;
    bool purchased;
    StoreItemEvent* currentOffer;
};

} // namespace Quenmoor
