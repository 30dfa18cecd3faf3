/*
 * Keeps offer rows in one static list and picks the best row for a key. The list is null until it
 * is assigned, and a lookup then finds nothing. FindOffer returns the row object from the list
 * itself, so a change made to it is seen by later lookups.
 */
#include "Game/Content/Catalogue/CatalogueObjectSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueOfferRow, "", "CatalogueOfferRow", "Game")
{
    using Quenmoor::CatalogueOfferRow;
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(priority, Public);
    ZELKOR_FIELD(timed, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(currency, Public);
    ZELKOR_FIELD(priceText, Public);
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(countdown, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(extra, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueOfferRows, "", "CatalogueOfferRows", "Game")
{
    using Quenmoor::CatalogueOfferRows;
    ZELKOR_STATIC_FIELD(rows, Public);
}

namespace Quenmoor
{

System::Collections::Generic::List<CatalogueOfferRow*>* CatalogueOfferRows::rows = nullptr;

void CatalogueOfferRow::Ctor()
{
    key = System::String::Empty();
    priority = 0;
    timed = false;
    mode = 0;
    currency = CurrencyKind{};
    priceText = nullptr;
    start = System::DateTime();
    countdown = System::DateTime();
    end = System::DateTime();
    extra = 0;
}

CatalogueOfferRow* CatalogueOfferRows::FindOffer(System::String* key)
{
    CatalogueOfferRow* best = nullptr;
    if (!rows || !key)
        return nullptr;
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        CatalogueOfferRow* row = (*rows)[i];
        // Keys match by text, case included. The strict comparison keeps the earlier row on a tie:
        // priorities 2, 5, 5 under one key give the second row. Null rows are skipped.
        if (row && System::String::Equals(row->key, key) && (!best || row->priority > best->priority))
            best = row;
    }
    return best;
}

void CatalogueOfferRows::ResetForTests()
{
    rows = nullptr;
}

} // namespace Quenmoor
