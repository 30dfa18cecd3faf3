#pragma once
// Stand-ins for what the catalogue object asks of the game data manager (its
// image-request flag), for the command-row registry's offer rows its price
// set-up reads, and for the set entries that come with an object, until the
// manager's flag, the command rows and the set entries are built.
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/CurrencyKind.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CatalogueContentLookup final : public System::Object
{
    ZELKOR_CLASS(CatalogueContentLookup, System::Object)

    static bool imageRequestFlag;
    static void ResetForTests();
};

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

// A set entry of a catalogue object: a component with its placement set id.
class CatalogueSetEntry : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CatalogueSetEntry, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    int32_t placementSetId;
};

class CatalogueSetPlacement : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CatalogueSetPlacement, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    int32_t placementSetId;
};

} // namespace Quenmoor
