#include "Game/Data/Store/StoreProduct.h"

#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StoreProduct, "", "StoreProduct", "Game")
{
    using Quenmoor::StoreProduct;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(spriteName2, Public);
    ZELKOR_FIELD(flagF, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(paymentKind, Public);
    ZELKOR_FIELD(detailText, Public);
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(flagG, Public);
    ZELKOR_FIELD(localTime, Public);
    ZELKOR_FIELD(prices, Public);
    ZELKOR_FIELD(oneTime, Public);
    ZELKOR_FIELD(doneText, Public);
    ZELKOR_FIELD(minVersionText, Public);
    ZELKOR_FIELD(maxVersionText, Public);
    ZELKOR_FIELD(versionRange, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

void StoreProduct::Ctor()
{
    Object::Ctor();
    id = String::Empty();
    kind = StoreProductKind::Kind0;
    enabled = flagF = flagG = localTime = oneTime = false;
    spriteName = spriteName2 = title = subtitle = detailText = String::Empty();
    paymentKind = PaymentKind::StorePurchase;
    start = end = DateTime::MinValue();
    prices = PriceMap::New();
    doneText = String::Empty();
    minVersionText = StoreKeys::DefaultMinVersion();
    maxVersionText = String::Empty();
    versionRange = zelkor::New<Dravik::VersionRange>();
}

void StoreProduct::Ctor(String* jsonText)
{
    Ctor();
    Dravik::Json::DeserializeInto(this, jsonText);
}

bool StoreProduct::FromDictionary(JsonObject* dictionary)
{
    bool found = false;
    String* empty = String::Empty();
    id = JsonDict::GetString(dictionary, StoreKeys::ProductId(), empty);
    kind = GenericJson::TryGetEnum(dictionary, StoreKeys::ProductKind(), found, StoreProductKind::None);
    enabled = JsonDict::GetBool(dictionary, StoreKeys::Enabled(), false);
    paymentKind = GenericJson::TryGetEnum(dictionary, StoreKeys::PaymentKind(), found, PaymentKind::StorePurchase);
    spriteName = JsonDict::GetString(dictionary, StoreKeys::SpriteName(), empty);
    spriteName2 = JsonDict::GetString(dictionary, StoreKeys::SpriteName2(), empty);
    flagF = JsonDict::GetBool(dictionary, FlagFKey(), false);
    title = JsonDict::GetString(dictionary, StoreKeys::Title(), empty);
    subtitle = JsonDict::GetString(dictionary, SubtitleKey(), empty);
    prices = StoreItemEvent::ReadPrices(dictionary, PricesKey());
    detailText = JsonDict::GetString(dictionary, StoreKeys::DetailText(), empty);
    oneTime = JsonDict::GetBool(dictionary, StoreKeys::OneTime(), false);
    doneText = JsonDict::GetString(dictionary, StoreKeys::DoneText(), StoreKeys::DefaultDoneText());
    localTime = JsonDict::GetBool(dictionary, StoreKeys::LocalTime(), false);
    StoreItemEvent::ReadDate(dictionary, StoreKeys::Start(), start, localTime);
    StoreItemEvent::ReadDate(dictionary, StoreKeys::End(), end, localTime);
    flagG = JsonDict::GetBool(dictionary, FlagGKey(), false);
    minVersionText = JsonDict::GetString(dictionary, StoreKeys::MinVersion(), StoreKeys::DefaultMinVersion());
    maxVersionText = JsonDict::GetString(dictionary, StoreKeys::MaxVersion(), empty);
    versionRange = zelkor::New<Dravik::VersionRange>();
    versionRange->minimum->Parse(minVersionText);
    versionRange->maximum->Parse(maxVersionText);
    return true;
}

JsonObject* StoreProduct::ToDictionary()
{
    JsonObject* d = zelkor::New<JsonObject>();
    auto putText = [d](String* key, String* value)
    {
        if (!String::IsNullOrEmpty(value))
            d->Add(key, value);
    };
    auto putFlag = [d](String* key, bool value)
    {
        if (value)
            d->Add(key, zelkor::Box(true));
    };
    d->Add(StoreKeys::ProductId(), id);
    d->Add(StoreKeys::ProductKind(), zelkor::Box(kind));
    d->Add(StoreKeys::Enabled(), zelkor::Box(enabled));
    d->Add(StoreKeys::PaymentKind(), zelkor::Box(paymentKind));
    StoreItemEvent::WritePrices(d, PricesKey(), prices);
    putText(StoreKeys::SpriteName(), spriteName);
    putText(StoreKeys::SpriteName2(), spriteName2);
    putFlag(FlagFKey(), flagF);
    putText(StoreKeys::Title(), title);
    putText(SubtitleKey(), subtitle);
    putText(StoreKeys::DetailText(), detailText);
    putFlag(StoreKeys::OneTime(), oneTime);
    putText(StoreKeys::DoneText(), doneText);
    putFlag(StoreKeys::LocalTime(), localTime);
    putFlag(FlagGKey(), flagG);
    StoreItemEvent::WriteDate(d, StoreKeys::Start(), start, localTime);
    StoreItemEvent::WriteDate(d, StoreKeys::End(), end, localTime);
    if (minVersionText)
        d->Add(StoreKeys::MinVersion(), minVersionText);
    if (maxVersionText)
        d->Add(StoreKeys::MaxVersion(), maxVersionText);
    return d;
}

JsonObject* StoreProduct::ListToIndexedDictionary(ProductList* list)
{
    JsonObject* d = zelkor::New<JsonObject>();
    int32_t count = list ? list->get_Count() : 0;
    d->Add(CountKey(), zelkor::Box(count));
    for (int32_t i = 0; i < count; ++i)
        d->Add(String::Concat(ItemKeyPrefix(), i), list->get_Item(i)->ToDictionary());
    return d;
}

StoreProduct::ProductList* StoreProduct::ListFromIndexedDictionary(JsonObject* dictionary)
{
    int32_t count = JsonDict::GetInt(dictionary, CountKey(), 0);
    // A count the entries cannot back is damage too: no room made for it.
    if (count < 0 || count > dictionary->get_Count())
        return nullptr;
    ProductList* list = ProductList::New();
    for (int32_t i = 0; i < count; ++i)
    {
        JsonObject* entry = nullptr;
        if (!JsonDict::TryGetDictionary(dictionary, String::Concat(ItemKeyPrefix(), i), entry) || !entry)
            return nullptr;
        StoreProduct* product = zelkor::New<StoreProduct>();
        product->FromDictionary(entry);
        list->Add(product);
    }
    return list;
}

} // namespace Quenmoor
