#pragma once
// CatalogueItemCell: the row of an item that stands for a catalogue object
// (product kind CatalogItem): the object's own picture in place of the atlas
// icon, downloaded on demand with its progress, a subtitle layout, and a
// check of the object's prerequisite item before the purchase request.
#include "Game/Screens/Store/OfferItemCell.h"

namespace Quenmoor
{

class CatalogueObject;

class CatalogueItemCell : public OfferItemCell
{
    ZELKOR_CLASS(CatalogueItemCell, OfferItemCell)

    void Ctor();

    void SetItem(StoreItemInfo* storeItem) override;
    void Clear() override;
    void OnBuyPressed() override;
    void UnsubscribeEvents() override;
    void LoadCataloguePicture();
    void OnCataloguePictureLoaded(int32_t id);
    void OnCataloguePictureFailed(int32_t id, System::String* error);
    void OnCataloguePictureProgress(int32_t id, float fraction);
    void UnsubscribeCataloguePicture();

    static System::String* RequiredTitle() { return ZSTR("Not yet"); }
    static System::String* RequiredMessage() { return ZSTR("You need another item first."); }
    static System::String* RequiredNamePrefix() { return ZSTR(" Get this one first: "); }
    static System::String* RequiredButton() { return ZSTR("OK"); }

    zelkor::EngineRef<UILabel> subtitleLabel;
    zelkor::EngineRef<UILabel> singleLineTitleLabel;
    int32_t catalogueId;

private:
    CatalogueObject* FindObject();
};

} // namespace Quenmoor
