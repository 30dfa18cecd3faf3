#pragma once
// PriceInfo: one price tier of a catalogue item: the regular price, an
// optional sale between two dates and an optional availability window. Its
// JSON form is what the save keeps per catalogue object.
#include "Game/Data/CurrencyKind.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

class PriceInfo : public System::Object
{
    ZELKOR_CLASS(PriceInfo, System::Object)

    using String = System::String;
    using DateTime = System::DateTime;
    using PriceList = System::Collections::Generic::List<PriceInfo*>;

    void Ctor();

    // The sale price while now is inside the sale window and onSale is set;
    // timed is not consulted.
    int32_t GetCurrentPrice();
    // Each non-empty date text parsed into its date (an unreadable one gives
    // the minimum date).
    void ParseDateTexts();
    Dravik::JsonObject* ToDictionary();
    // Absent keys give their defaults, absent dates stay; never raises.
    void FromDictionary(Dravik::JsonObject* dictionary);
    // A record per element that is an object; null gives an empty list.
    static PriceList* ListFromJson(Dravik::JsonList* list);

    // The downloaded rows' and authored texts' date form, local time.
    static bool TryParseDateText(String* text, DateTime& date);
    // Case ignored; false when the text names no currency.
    static bool TryParseCurrency(String* text, CurrencyKind& currency);
    static bool IsWithin(DateTime now, DateTime from, DateTime until);

    bool timed;
    CurrencyKind currency;
    int32_t price;
    bool onSale;
    int32_t salePrice;
    CurrencyKind saleCurrency;
    bool utc;
    DateTime saleStart;
    DateTime saleCountdown;
    DateTime saleEnd;
    bool limited;
    DateTime availableFrom;
    DateTime availableCountdown;
    DateTime availableUntil;
    int32_t extra;
    String* saleStartText;
    String* saleCountdownText;
    String* saleEndText;
    String* availableFromText;
    String* availableCountdownText;
    String* availableUntilText;
};

} // namespace Quenmoor
