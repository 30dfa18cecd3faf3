#pragma once
// StoreProduct: the lasting description of one thing the store sells; its
// events override its texts and prices while they run. The store's product
// list is saved in the indexed form (a count and one prefixed key each); a
// damaged list reads as null, never as a partial one.
#include "Game/Data/Store/StoreItemEvent.h"

namespace Quenmoor
{

class StoreProduct final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(StoreProduct, System::Object)

    using ProductList = System::Collections::Generic::List<StoreProduct*>;

    void Ctor();
    void Ctor(System::String* jsonText);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    bool IsVersionSupported() { return StoreItemEvent::VersionSupported(versionRange); }

    static Dravik::JsonObject* ListToIndexedDictionary(ProductList* list);
    static ProductList* ListFromIndexedDictionary(Dravik::JsonObject* dictionary);

    static System::String* SubtitleKey() { return ZSTR("productSubtitle"); }
    static System::String* PricesKey() { return ZSTR("productPrices"); }
    static System::String* FlagFKey() { return ZSTR("flagF"); }
    static System::String* FlagGKey() { return ZSTR("flagG"); }
    static System::String* CountKey() { return ZSTR("count"); }
    static System::String* ItemKeyPrefix() { return ZSTR("product"); }
    static System::String* LogTag() { return StoreKeys::LogTag(); }

    System::String* id;
    StoreProductKind kind;
    bool enabled;
    System::String* spriteName;
    System::String* spriteName2;
    bool flagF;
    System::String* title;
    System::String* subtitle;
    PaymentKind paymentKind;
    System::String* detailText;
    System::DateTime start;
    System::DateTime end;
    bool flagG;
    bool localTime;
    PriceMap* prices;
    bool oneTime;
    System::String* doneText;
    System::String* minVersionText;
    System::String* maxVersionText;
    Dravik::VersionRange* versionRange;
};

using StoreProductList = StoreProduct::ProductList;

} // namespace Quenmoor
