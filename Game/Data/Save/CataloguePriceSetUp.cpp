// The first price record of a catalogue object, set up from its content item
// and the offer row the command rows hold for it.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/CatalogueObjectSeams.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/System/Number.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;

namespace
{

String* missingImageFileMessage()
{
    return ZSTR("Catalogue object {0} ({1}) has no image file.");
}
String* unsafeImageFileMessage()
{
    return ZSTR("Catalogue object {0} ({1}) refuses the image file {2}: it is not one safe file name.");
}
String* badOfferPriceMessage()
{
    return ZSTR("Catalogue object {0} has an offer whose price {1} is no integer; the sale stays off.");
}

} // namespace

// Writes only the first price record, making the list and the record when they are absent; later
// records are left alone. Without an object or an item nothing changes.
void SaveData::ConfigureCataloguePrice(CatalogueObject* object, ContentItem* item)
{
    if (!OrvexEngine::Object::op_Implicit(object) || !item)
        return;
    object->itemFlag = item->enabled;
    if (!object->prices)
        object->prices = PriceInfo::PriceList::New();
    if (object->prices->Count() == 0)
        object->prices->Add(zelkor::New<PriceInfo>());
    // Index 0 exists here because an empty list was given a record just above.
    PriceInfo* first = (*object->prices)[0];
    first->currency = item->costCurrency;
    first->price = item->cost;

    String* id = System::Int32::ToString(object->catalogueId);
    // The offer is looked up by the catalogue id as text. Without an offer row, the sale and
    // availability fields keep the values they had.
    if (CatalogueOfferRow* offer = CatalogueOfferRows::FindOffer(id))
    {
        // The price text comes from downloaded rows: a bad one leaves the sale
        // off rather than failing the whole install.
        int32_t salePrice = 0;
        // A null price text counts as read and gives a sale price of 0. A text such as "12x" does
        // not parse, so it is logged.
        const bool priceRead = !offer->priceText || System::Int32::TryParse(offer->priceText, salePrice);
        if (!priceRead)
            DravikLog::LogError(saveLogTag(), badOfferPriceMessage(), id, offer->priceText);
        first->timed = offer->timed;
        // Mode 0 makes a sale and mode 1 a limited offer, so one row never sets both. A bad price
        // turns off only the sale: a mode 1 row with an unreadable price is still limited.
        first->onSale = priceRead && offer->mode == 0;
        first->saleCurrency = offer->currency;
        first->salePrice = salePrice;
        // The row's one start, countdown and end fill both the sale fields and the availability
        // fields below, whatever the mode.
        first->saleStart = offer->start;
        first->saleCountdown = offer->countdown;
        first->saleEnd = offer->end;
        first->limited = offer->mode == 1;
        first->availableFrom = offer->start;
        first->availableCountdown = offer->countdown;
        first->availableUntil = offer->end;
        first->extra = offer->extra;
    }

    object->imageFlag = static_cast<int32_t>(item->kind) == 1;
    // A refused name leaves imageName as it was, as does an empty one, which only gives a warning.
    if (!String::Equals(item->imageFile, String::Empty()))
    {
        // The image file becomes a path under the image cache's folder.
        if (item->imageFile && !Dravik::PathUtil::IsSafeRelativePath(item->imageFile, false))
            DravikLog::LogError(saveLogTag(), unsafeImageFileMessage(), id, object->displayName, item->imageFile);
        else
            object->imageName = item->imageFile;
    }
    else
        DravikLog::LogWarning(saveLogTag(), missingImageFileMessage(), id, object->displayName);
}

int32_t SaveData::CompareByVersion(Dravik::RemoteDataTable* a, Dravik::RemoteDataTable* b)
{
    Dravik::VersionNumber* left = a ? a->version : nullptr;
    Dravik::VersionNumber* right = b ? b->version : nullptr;
    if (left && right && left->IsLessThan(right))
        return -1;
    if (left && right && left->IsEqual(right))
        return 0;
    return 1;
}

} // namespace Quenmoor
