#pragma once
// Stand-in for the command-row registry's offer rows, which the catalogue
// price set-up reads, until the command rows are built.
#include "Game/Data/CurrencyKind.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

// An offer row of the command-row registry: a sale or a limited window for
// the catalogue object whose id is its key.
class CatalogueOfferRow final : public System::Object
{
    ZELKOR_CLASS(CatalogueOfferRow, System::Object)

    void Ctor();

    System::String* key;
    int32_t priority;
    bool timed;
    int32_t mode;
    CurrencyKind currency;
    System::String* priceText;
    System::DateTime start;
    System::DateTime countdown;
    System::DateTime end;
    int32_t extra;
};

class CatalogueOfferRows final : public System::Object
{
    ZELKOR_CLASS(CatalogueOfferRows, System::Object)

    // Of the rows with the key, the one with the highest priority (the first
    // of equals); null when none.
    static CatalogueOfferRow* FindOffer(System::String* key);
    static System::Collections::Generic::List<CatalogueOfferRow*>* rows;
    static void ResetForTests();
};

} // namespace Quenmoor
