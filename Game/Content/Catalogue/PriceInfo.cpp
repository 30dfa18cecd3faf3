#include "Game/Content/Catalogue/PriceInfo.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::PriceInfo, "", "PriceInfo", "Game")
{
    using Quenmoor::PriceInfo;
    ZELKOR_FIELD(timed, Public);
    ZELKOR_FIELD(currency, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(onSale, Public);
    ZELKOR_FIELD(salePrice, Public);
    ZELKOR_FIELD(saleCurrency, Public);
    ZELKOR_FIELD(utc, Public);
    ZELKOR_FIELD(saleStart, Public).NotSerialized();
    ZELKOR_FIELD(saleCountdown, Public).NotSerialized();
    ZELKOR_FIELD(saleEnd, Public).NotSerialized();
    ZELKOR_FIELD(limited, Public);
    ZELKOR_FIELD(availableFrom, Public).NotSerialized();
    ZELKOR_FIELD(availableCountdown, Public).NotSerialized();
    ZELKOR_FIELD(availableUntil, Public).NotSerialized();
    ZELKOR_FIELD(extra, Public);
    ZELKOR_FIELD(saleStartText, Public);
    ZELKOR_FIELD(saleCountdownText, Public);
    ZELKOR_FIELD(saleEndText, Public);
    ZELKOR_FIELD(availableFromText, Public);
    ZELKOR_FIELD(availableCountdownText, Public);
    ZELKOR_FIELD(availableUntilText, Public);
    ZELKOR_METHOD(GetCurrentPrice);
    ZELKOR_METHOD(ParseDateTexts);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

namespace
{

// A date as seconds since the epoch: in the record's own time base when utc
// is set, else converted to UTC first, so a read gives the same moment back.
void PutDate(JsonObject* dictionary, const char16_t* key, DateTime date, bool utc)
{
    JsonDict::PutDateTime(String::FromUtf16(key), date, dictionary, utc);
}

// Absent: unchanged. A value that is no number of seconds, or one off the
// date range, reads as the minimum date rather than raising.
void GetDate(JsonObject* dictionary, const char16_t* key, DateTime& date, bool utc)
{
    System::Object* value = nullptr;
    if (!dictionary->TryGetValue(String::FromUtf16(key), value))
        return;
    const double seconds = JsonDict::ToDouble(value);
    constexpr double kTicksPerSecond = static_cast<double>(System::TimeSpan::kTicksPerSecond);
    const double low = -static_cast<double>(DateTime::kUnixEpochTicks) / kTicksPerSecond;
    const double high = static_cast<double>(DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / kTicksPerSecond;
    if (!std::isfinite(seconds) || seconds < low || seconds > high)
    {
        date = DateTime::MinValue();
        return;
    }
    int64_t ticks = std::llround(seconds * kTicksPerSecond);
    ticks = std::clamp<int64_t>(ticks, -DateTime::kUnixEpochTicks, DateTime::kMaxTicks - DateTime::kUnixEpochTicks);
    DateTime read = JsonDict::Epoch().AddTicks(ticks);
    date = utc ? read : read.ToLocalTime();
}

void ParseInto(String* text, DateTime& date)
{
    if (String::IsNullOrEmpty(text))
        return;
    if (!PriceInfo::TryParseDateText(text, date))
        date = DateTime::MinValue();
}

} // namespace

void PriceInfo::Ctor()
{
    Object::Ctor();
    saleStart = DateTime::MinValue();
    saleCountdown = DateTime::MinValue();
    saleEnd = DateTime::MinValue();
    availableFrom = DateTime::MinValue();
    availableCountdown = DateTime::MinValue();
    availableUntil = DateTime::MinValue();
    saleStartText = String::Empty();
    saleCountdownText = String::Empty();
    saleEndText = String::Empty();
    availableFromText = String::Empty();
    availableCountdownText = String::Empty();
    availableUntilText = String::Empty();
}

bool PriceInfo::IsWithin(DateTime now, DateTime from, DateTime until)
{
    return now >= from && now <= until;
}

int32_t PriceInfo::GetCurrentPrice()
{
    if (onSale && IsWithin(DateTime::get_Now(), saleStart, saleEnd))
        return salePrice;
    return price;
}

bool PriceInfo::TryParseDateText(String* text, DateTime& date)
{
    // The game's data rows write dates one way everywhere.
    return ChallengeSchedule::TryParseDate(text, date);
}

bool PriceInfo::TryParseCurrency(String* text, CurrencyKind& result)
{
    return TryParseCurrencyKind(text, result);
}

void PriceInfo::ParseDateTexts()
{
    ParseInto(saleStartText, saleStart);
    ParseInto(saleCountdownText, saleCountdown);
    ParseInto(saleEndText, saleEnd);
    ParseInto(availableFromText, availableFrom);
    ParseInto(availableCountdownText, availableCountdown);
    ParseInto(availableUntilText, availableUntil);
}

JsonObject* PriceInfo::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    d->Set(ZSTR("timed"), zelkor::Box(timed));
    d->Set(ZSTR("priceCurrency"), zelkor::Box(currency));
    d->Set(ZSTR("number"), zelkor::Box(price));
    d->Set(ZSTR("ios"), zelkor::Box(onSale));
    d->Set(ZSTR("salePrice"), zelkor::Box(salePrice));
    d->Set(ZSTR("saleCurrency"), zelkor::Box(saleCurrency));
    PutDate(d, u"saleStart", saleStart, utc);
    PutDate(d, u"saleCountdown", saleCountdown, utc);
    PutDate(d, u"saleEnd", saleEnd, utc);
    d->Set(ZSTR("limited"), zelkor::Box(limited));
    d->Set(ZSTR("utc"), zelkor::Box(utc));
    PutDate(d, u"availableFrom", availableFrom, utc);
    PutDate(d, u"availableCountdown", availableCountdown, utc);
    PutDate(d, u"availableUntil", availableUntil, utc);
    d->Set(ZSTR("extra"), zelkor::Box(extra));
    return d;
}

void PriceInfo::FromDictionary(JsonObject* d)
{
    if (!d)
        return;
    utc = JsonDict::GetBool(d, ZSTR("utc"), false);
    timed = JsonDict::GetBool(d, ZSTR("timed"), false);
    currency = GenericJson::GetEnum(d, ZSTR("priceCurrency"), CurrencyKind::FirstCurrency);
    price = JsonDict::GetInt(d, ZSTR("number"), 0);
    onSale = JsonDict::GetBool(d, ZSTR("ios"), false);
    salePrice = JsonDict::GetInt(d, ZSTR("salePrice"), 0);
    saleCurrency = GenericJson::GetEnum(d, ZSTR("saleCurrency"), CurrencyKind::FirstCurrency);
    GetDate(d, u"saleStart", saleStart, utc);
    GetDate(d, u"saleCountdown", saleCountdown, utc);
    GetDate(d, u"saleEnd", saleEnd, utc);
    limited = JsonDict::GetBool(d, ZSTR("limited"), false);
    GetDate(d, u"availableFrom", availableFrom, utc);
    GetDate(d, u"availableCountdown", availableCountdown, utc);
    GetDate(d, u"availableUntil", availableUntil, utc);
    extra = JsonDict::GetInt(d, ZSTR("extra"), 0);
}

PriceInfo::PriceList* PriceInfo::ListFromJson(JsonList* list)
{
    PriceList* result = PriceList::New();
    if (!list)
        return result;
    for (System::Object* element : *list)
    {
        auto* dictionary = zelkor::As<JsonObject>(element);
        if (!dictionary)
            continue;
        PriceInfo* record = zelkor::New<PriceInfo>();
        record->FromDictionary(dictionary);
        result->Add(record);
    }
    return result;
}

} // namespace Quenmoor
