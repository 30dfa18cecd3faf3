#include "Game/Data/Catalogue/ContentCatalogEntry.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/SystemInfo.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentAvailability, "", "ContentAvailability", "Game")
{
    using Quenmoor::ContentAvailability;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(available, Public);
    ZELKOR_FIELD(flagB, Public);
    ZELKOR_FIELD(limited, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(datesUtc, Public);
    ZELKOR_FIELD(limitedUntil, Public);
    ZELKOR_FIELD(limitedFrom, Public);
    ZELKOR_FIELD(minimumMemory, Public);
    ZELKOR_FIELD(windowAStart, Public);
    ZELKOR_FIELD(windowALate, Public);
    ZELKOR_FIELD(windowAEnd, Public);
    ZELKOR_FIELD(windowBStart, Public);
    ZELKOR_FIELD(windowBLate, Public);
    ZELKOR_FIELD(windowBEnd, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentCatalogEntry, "", "ContentCatalogEntry", "Game")
{
    using Quenmoor::ContentCatalogEntry;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(availability, Public);
    ZELKOR_FIELD(item, Public);
    ZELKOR_FIELD(cachedDisplayName, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(owned, Public);
    ZELKOR_FIELD(flagB, Public);
    ZELKOR_FIELD(datesUtc, Public);
    ZELKOR_FIELD(saleStart, Public);
    ZELKOR_FIELD(saleEnd, Public);
    ZELKOR_FIELD(salePrice, Public);
    ZELKOR_FIELD(saleCurrency, Public);
    ZELKOR_FIELD(regionName, Public);
    ZELKOR_FIELD(done, Public);
    ZELKOR_FIELD(forced, Public);
    ZELKOR_FIELD(unusable, Public);
    ZELKOR_FIELD(descriptor, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

namespace
{

String* LogTag()
{
    return ZSTR("Catalogue");
}

// The seconds of DateTime::MinValue: how a date that is not set is saved
// where the form always holds it.
constexpr double kUnsetSeconds = -62135596800.0;
// A day inside either end of the date range, so that the local conversion of
// a read date stays in range.
constexpr double kFirstSeconds = kUnsetSeconds + 86400.0;
constexpr double kLastSeconds = 253402300799.0 - 86400.0;

// Not set when absent or out of range (an outside number must not raise).
DateTime ReadDate(JsonObject* dictionary, String* key, bool utc)
{
    System::Object* value = nullptr;
    if (!dictionary->TryGetValue(key, value))
        return DateTime::MinValue();
    const double seconds = JsonDict::ToDouble(value);
    if (!(seconds >= kFirstSeconds && seconds <= kLastSeconds))
    {
        if (seconds != kUnsetSeconds)
            Dravik::DravikLog::LogError(LogTag(), ZSTR("The date {0} is out of range"), key);
        return DateTime::MinValue();
    }
    DateTime date;
    JsonDict::TryGetDateTime(dictionary, key, date, utc);
    return date;
}

bool IsAtEpoch(DateTime date, bool utc)
{
    return (utc ? date : date.ToUniversalTime()).get_Ticks() == DateTime::kUnixEpochTicks;
}

void WriteDate(JsonObject* dictionary, String* key, DateTime date, bool utc, bool skipEpoch)
{
    if (!ContentAvailability::IsSet(date) || (skipEpoch && IsAtEpoch(date, utc)))
        return;
    JsonDict::PutDateTime(key, date, dictionary, utc);
}

DateTime ScheduleDate(int64_t seconds)
{
    if (seconds < static_cast<int64_t>(kFirstSeconds) || seconds > static_cast<int64_t>(kLastSeconds))
        return DateTime::MinValue();
    return JsonDict::FromEpochSeconds(seconds);
}

bool Within(DateTime start, DateTime end, DateTime t)
{
    return ContentAvailability::IsSet(start) && ContentAvailability::IsSet(end) && start <= t && t < end;
}

String* AvailableKey()
{
    return ZSTR("available");
}
String* FlagBKey()
{
    return ZSTR("flagB");
}
String* LimitedKey()
{
    return ZSTR("limited");
}
String* TextKey()
{
    return ZSTR("text");
}
String* DatesUtcKey()
{
    return ZSTR("datesUtc");
}
String* LimitedUntilKey()
{
    return ZSTR("limitedUntil");
}
String* LimitedFromKey()
{
    return ZSTR("limitedFrom");
}
String* MinimumMemoryKey()
{
    return ZSTR("minimumMemory");
}
String* WindowAStartKey()
{
    return ZSTR("windowAStart");
}
String* WindowALateKey()
{
    return ZSTR("windowALate");
}
String* WindowAEndKey()
{
    return ZSTR("windowAEnd");
}
String* WindowBStartKey()
{
    return ZSTR("windowBStart");
}
String* WindowBLateKey()
{
    return ZSTR("windowBLate");
}
String* WindowBEndKey()
{
    return ZSTR("windowBEnd");
}
String* TitleKey()
{
    return ZSTR("title");
}
String* NameKey()
{
    return ZSTR("name");
}
String* OwnedKey()
{
    return ZSTR("owned");
}
String* SaleStartKey()
{
    return ZSTR("saleStart");
}
String* SaleEndKey()
{
    return ZSTR("saleEnd");
}
String* SalePriceKey()
{
    return ZSTR("salePrice");
}
String* SaleCurrencyKey()
{
    return ZSTR("saleCurrency");
}

} // namespace

// ---- ContentAvailability ---------------------------------------------------------

void ContentAvailability::Ctor()
{
    Object::Ctor();
    available = true;
    flagB = false;
    limited = false;
    text = String::Empty();
    datesUtc = false;
    limitedUntil = limitedFrom = DateTime::MinValue();
    minimumMemory = kNoMinimumMemory;
    windowAStart = windowALate = windowAEnd = DateTime::MinValue();
    windowBStart = windowBLate = windowBEnd = DateTime::MinValue();
    title = DefaultTitle();
}

void ContentAvailability::Ctor(String* json)
{
    Ctor();
    FromJson(json);
}

void ContentAvailability::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

bool ContentAvailability::FromDictionary(JsonObject* dictionary)
{
    available = JsonDict::GetBool(dictionary, AvailableKey(), true);
    flagB = JsonDict::GetBool(dictionary, FlagBKey(), false);
    minimumMemory = JsonDict::GetInt(dictionary, MinimumMemoryKey(), kNoMinimumMemory);
    limited = JsonDict::GetBool(dictionary, LimitedKey(), false);
    text = JsonDict::GetString(dictionary, TextKey(), String::Empty());
    datesUtc = JsonDict::GetBool(dictionary, DatesUtcKey(), false);
    limitedUntil = ReadDate(dictionary, LimitedUntilKey(), datesUtc);
    limitedFrom = ReadDate(dictionary, LimitedFromKey(), datesUtc);
    windowAStart = ReadDate(dictionary, WindowAStartKey(), datesUtc);
    windowALate = ReadDate(dictionary, WindowALateKey(), datesUtc);
    windowAEnd = ReadDate(dictionary, WindowAEndKey(), datesUtc);
    windowBStart = ReadDate(dictionary, WindowBStartKey(), datesUtc);
    windowBLate = ReadDate(dictionary, WindowBLateKey(), datesUtc);
    windowBEnd = ReadDate(dictionary, WindowBEndKey(), datesUtc);
    title = JsonDict::GetString(dictionary, TitleKey(), DefaultTitle());
    return true;
}

JsonObject* ContentAvailability::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (!available)
        dictionary->Add(AvailableKey(), zelkor::Box(false));
    if (flagB)
        dictionary->Add(FlagBKey(), zelkor::Box(true));
    if (limited)
        dictionary->Add(LimitedKey(), zelkor::Box(true));
    if (datesUtc)
        dictionary->Add(DatesUtcKey(), zelkor::Box(true));
    if (!String::Equals(title, DefaultTitle()))
        dictionary->Add(TitleKey(), title);
    if (minimumMemory != kNoMinimumMemory)
        dictionary->Add(MinimumMemoryKey(), zelkor::Box(minimumMemory));
    if (!String::IsNullOrEmpty(text))
        dictionary->Add(TextKey(), text);
    WriteDate(dictionary, LimitedUntilKey(), limitedUntil, datesUtc, true);
    WriteDate(dictionary, LimitedFromKey(), limitedFrom, datesUtc, true);
    WriteDate(dictionary, WindowAStartKey(), windowAStart, datesUtc, true);
    WriteDate(dictionary, WindowALateKey(), windowALate, datesUtc, true);
    WriteDate(dictionary, WindowAEndKey(), windowAEnd, datesUtc, true);
    WriteDate(dictionary, WindowBStartKey(), windowBStart, datesUtc, false);
    WriteDate(dictionary, WindowBLateKey(), windowBLate, datesUtc, false);
    WriteDate(dictionary, WindowBEndKey(), windowBEnd, datesUtc, false);
    return dictionary;
}

bool ContentAvailability::FromJson(String* json)
{
    JsonObject* dictionary = JsonDict::ParseObject(json);
    if (!dictionary)
        return false;
    return FromDictionary(dictionary);
}

String* ContentAvailability::ToJson()
{
    return Dravik::Json::Serialize(ToDictionary(), false);
}

bool ContentAvailability::IsLimitedNow()
{
    return limited && (!IsSet(limitedUntil) || DateTime::get_Now() <= limitedUntil);
}

bool ContentAvailability::IsInLimitedPeriod()
{
    const DateTime now = DateTime::get_Now();
    return IsLimitedNow() && IsSet(limitedFrom) && limitedFrom <= now && IsSet(limitedUntil) && now < limitedUntil;
}

// ---- ContentCatalogEntry ---------------------------------------------------------

void ContentCatalogEntry::Ctor()
{
    Object::Ctor();
    availability = nullptr;
    item = nullptr;
    cachedDisplayName = String::Empty();
    name = DefaultName();
    owned = false;
    flagB = false;
    datesUtc = false;
    saleStart = saleEnd = DateTime::MinValue();
    salePrice = kNoSalePrice;
    saleCurrency = CurrencyKind::Free;
    regionName = nullptr;
    done = false;
    forced = false;
    unusable = false;
    descriptor = nullptr;
}

void ContentCatalogEntry::Ctor(CatalogDataItem* dataItem, int32_t)
{
    Ctor();
    item = dataItem;
    name = dataItem ? dataItem->GetKeyName() : DefaultName();
}

void ContentCatalogEntry::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

bool ContentCatalogEntry::FromDictionary(JsonObject* dictionary)
{
    JsonObject* nested = nullptr;
    item = JsonDict::TryGetDictionary(dictionary, ItemKey(), nested) ? zelkor::New<CatalogDataItem>(nested) : nullptr;
    nested = nullptr;
    JsonDict::TryGetDictionary(dictionary, AvailabilityKey(), nested);
    availability = zelkor::New<ContentAvailability>(nested);
    name = JsonDict::GetString(dictionary, NameKey(), DefaultName());
    owned = JsonDict::GetBool(dictionary, OwnedKey(), false);
    flagB = JsonDict::GetBool(dictionary, FlagBKey(), false);
    datesUtc = JsonDict::GetBool(dictionary, DatesUtcKey(), false);
    saleStart = ReadDate(dictionary, SaleStartKey(), datesUtc);
    saleEnd = ReadDate(dictionary, SaleEndKey(), datesUtc);
    salePrice = JsonDict::GetInt(dictionary, SalePriceKey(), kNoSalePrice);
    saleCurrency = Dravik::GenericJson::GetEnum(dictionary, SaleCurrencyKey(), CurrencyKind::Free);
    return true;
}

JsonObject* ContentCatalogEntry::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (availability)
        dictionary->Add(AvailabilityKey(), availability->ToDictionary());
    if (item)
        dictionary->Add(ItemKey(), item->ToDictionary());
    dictionary->Add(NameKey(), name ? name : DefaultName());
    dictionary->Add(OwnedKey(), zelkor::Box(owned));
    dictionary->Add(FlagBKey(), zelkor::Box(flagB));
    dictionary->Add(DatesUtcKey(), zelkor::Box(datesUtc));
    // Always present; a sale date that is not set keeps the seconds of the
    // first date, which read back as not set.
    for (auto [key, date] : {std::pair{SaleStartKey(), saleStart}, std::pair{SaleEndKey(), saleEnd}})
        if (ContentAvailability::IsSet(date))
            JsonDict::PutDateTime(key, date, dictionary, datesUtc);
        else
            dictionary->Add(key, zelkor::Box(kUnsetSeconds));
    dictionary->Add(SalePriceKey(), zelkor::Box(salePrice));
    dictionary->Add(SaleCurrencyKey(), zelkor::Box(saleCurrency));
    return dictionary;
}

String* ContentCatalogEntry::GetName()
{
    if (!item)
        return String::Empty();
    cachedDisplayName = item->GetDisplayName();
    return cachedDisplayName ? cachedDisplayName : String::Empty();
}

bool ContentCatalogEntry::IsInWindowA(DateTime t)
{
    return availability && Within(availability->windowAStart, availability->windowAEnd, t);
}

bool ContentCatalogEntry::IsInWindowALate(DateTime t)
{
    return availability && Within(availability->windowALate, availability->windowAEnd, t);
}

bool ContentCatalogEntry::IsInWindowB(DateTime t)
{
    return availability && Within(availability->windowBStart, availability->windowBEnd, t);
}

bool ContentCatalogEntry::IsInWindowBLate(DateTime t)
{
    return availability && Within(availability->windowBLate, availability->windowBEnd, t);
}

bool ContentCatalogEntry::IsInWindowANow()
{
    return IsInWindowA(DateTime::get_Now());
}
bool ContentCatalogEntry::IsInWindowALateNow()
{
    return IsInWindowALate(DateTime::get_Now());
}
bool ContentCatalogEntry::IsInWindowBNow()
{
    return IsInWindowB(DateTime::get_Now());
}
bool ContentCatalogEntry::IsInWindowBLateNow()
{
    return IsInWindowBLate(DateTime::get_Now());
}

bool ContentCatalogEntry::HasWindowB()
{
    return availability && ContentAvailability::IsSet(availability->windowBStart) &&
           ContentAvailability::IsSet(availability->windowBEnd);
}

bool ContentCatalogEntry::IsOfferedAt(DateTime t)
{
    if (owned || IsInWindowANow())
        return true;
    if (!availability)
        return false;
    return HasWindowB() ? IsInWindowB(t) : availability->available;
}

bool ContentCatalogEntry::IsOfferedNow()
{
    return IsOfferedAt(DateTime::get_Now());
}

bool ContentCatalogEntry::IsOwnedOrInWindowA()
{
    return owned || IsInWindowANow();
}

bool ContentCatalogEntry::IsOnSale()
{
    const DateTime now = DateTime::get_Now();
    return ContentAvailability::IsSet(saleStart) && ContentAvailability::IsSet(saleEnd) && saleStart <= now &&
           now <= saleEnd;
}

bool ContentCatalogEntry::MeetsMemory()
{
    if (!availability)
        return false;
    return availability->minimumMemory == ContentAvailability::kNoMinimumMemory ||
           OrvexEngine::SystemInfo::get_systemMemorySize() >= availability->minimumMemory;
}

void ContentCatalogEntry::SetAvailable(bool value)
{
    if (!availability)
        availability = zelkor::New<ContentAvailability>();
    availability->available = value;
}

void ContentCatalogEntry::SetSchedule(int64_t startSeconds, int64_t endSeconds)
{
    if (!availability)
        availability = zelkor::New<ContentAvailability>();
    availability->windowAStart = ScheduleDate(startSeconds);
    availability->windowAEnd = ScheduleDate(endSeconds);
}

bool ContentCatalogEntry::PassesContentCheck()
{
    return descriptor && descriptor->IsIncluded() && RegionContentDescriptor::IsLoadable(descriptor->LoadMode);
}

} // namespace Quenmoor
