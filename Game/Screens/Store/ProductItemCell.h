#pragma once
// ProductItemCell: the row of the store's second list, items without a timed
// event. It shows the product alone and turns to its purchased look for a
// product owned once, on the store's purchase-completed event or, for the
// store's special item, at once when it is owned already.
#include "Game/Screens/Store/StoreItemCell.h"

namespace Quenmoor
{

class ProductItemCell : public StoreItemCell
{
    ZELKOR_CLASS(ProductItemCell, StoreItemCell)

    void Ctor() { StoreItemCell::Ctor(); }

    void SetItem(StoreItemInfo* storeItem) override;
    void Clear() override;
    void ShowUnavailable() override;
    void UnsubscribeEvents() override;
    void OnPurchaseCompleted(Transaction* transaction) override;

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIPressButton> buyButton;
    zelkor::EngineRef<UILabel> priceLabel;
};

} // namespace Quenmoor
