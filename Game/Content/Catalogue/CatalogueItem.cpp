/*
 * Holds a catalogue item's price tiers, answers whether its sale or availability period is
 * running, and fills tiers from rows of text fields. The time queries look at the first tier only,
 * through FirstPrice, and compare it with the current time on each call. ApplyPriceRow writes one
 * tier per row, while ParseDates and PricesToList go through the whole list. The list and its
 * entries may be null, and the methods here allow for both.
 */
#include "Game/Content/Catalogue/CatalogueItem.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueItem, "", "CatalogueItem", "Game")
{
    using Quenmoor::CatalogueItem;
    ZELKOR_FIELD(featureKey, Public);
    ZELKOR_FIELD(itemFlag, Public);
    ZELKOR_FIELD(prices, Public);
    ZELKOR_METHOD(IsOnSale);
    ZELKOR_METHOD(GetSaleTimeLeft);
    ZELKOR_METHOD(IsInAvailabilityWindow);
    ZELKOR_METHOD(GetAvailabilityTimeLeft);
    ZELKOR_METHOD(IsWithinAvailability);
    ZELKOR_METHOD(PricesToList);
    ZELKOR_METHOD(ParseDates);
    ZELKOR_METHOD(ApplyPriceRow);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonList;
using System::DateTime;
using System::String;
using System::TimeSpan;

String* CatalogueItem::catalogueItemTag()
{
    return ZSTR("CatalogueItem");
}

String* CatalogueItem::priceRowError()
{
    return ZSTR("priceRowError");
}

void CatalogueItem::Ctor()
{
    ZelkorBehaviour::Ctor();
    featureKey = String::Empty();
    itemFlag = true;
    prices = PriceInfo::PriceList::New();
}

// Null when there is no list, the list is empty or its first entry is null, so callers test the
// result.
PriceInfo* CatalogueItem::FirstPrice()
{
    return prices && prices->Count() > 0 ? (*prices)[0] : nullptr;
}

bool CatalogueItem::IsOnSale()
{
    PriceInfo* p = FirstPrice();
    return p && p->timed && p->onSale && PriceInfo::IsWithin(DateTime::get_Now(), p->saleStart, p->saleEnd);
}

// Zero means no running sale or, with onlyAfterCountdown, that the countdown has not begun. With
// countdown 10:00 and end 12:00, a call at 9:00 gives zero with the flag and three hours without
// it; at 11:00 both give one hour.
TimeSpan CatalogueItem::GetSaleTimeLeft(bool onlyAfterCountdown)
{
    if (!IsOnSale())
        return TimeSpan::FromTicks(0);
    // Not null here, because IsOnSale has just tested the same entry.
    PriceInfo* p = FirstPrice();
    const DateTime now = DateTime::get_Now();
    if (onlyAfterCountdown && now <= p->saleCountdown)
        return TimeSpan::FromTicks(0);
    return p->saleEnd - now;
}

bool CatalogueItem::IsInAvailabilityWindow()
{
    PriceInfo* p = FirstPrice();
    return p && p->timed && p->limited && PriceInfo::IsWithin(DateTime::get_Now(), p->availableFrom, p->availableUntil);
}

TimeSpan CatalogueItem::GetAvailabilityTimeLeft(bool onlyAfterCountdown)
{
    if (!IsInAvailabilityWindow())
        return TimeSpan::FromTicks(0);
    PriceInfo* p = FirstPrice();
    const DateTime now = DateTime::get_Now();
    if (onlyAfterCountdown && now <= p->availableCountdown)
        return TimeSpan::FromTicks(0);
    return p->availableUntil - now;
}

// Unlike IsInAvailabilityWindow, an item without a price or without a time limit counts as
// available.
bool CatalogueItem::IsWithinAvailability()
{
    PriceInfo* p = FirstPrice();
    if (!p || !p->timed || !p->limited)
        return true;
    return PriceInfo::IsWithin(DateTime::get_Now(), p->availableFrom, p->availableUntil);
}

JsonList* CatalogueItem::PricesToList()
{
    JsonList* list = JsonList::New();
    if (prices)
        for (PriceInfo* p : *prices)
            list->Add(p ? p->ToDictionary() : nullptr);
    return list;
}

void CatalogueItem::ParseDates()
{
    if (prices)
        for (PriceInfo* p : *prices)
            if (p)
                p->ParseDateTexts();
}

// Reads the tier from field 3, currency from 4 and price from 5, then the optional sale, limit and
// extra fields. The lambdas return false at the first problem and leave its text in error, which
// is logged once at the end.
void CatalogueItem::ApplyPriceRow(Row* row)
{
    String* error = nullptr;
    // Also covers a null row, so the first read fails cleanly and later code can use row directly.
    auto field = [&](int32_t index, String*& text)
    {
        if (!row || index >= row->Count())
        {
            error = String::Format(ZSTR("field {0} is missing"), index);
            return false;
        }
        text = (*row)[index];
        return true;
    };
    auto integer = [&](int32_t index, int32_t& value)
    {
        String* text = nullptr;
        if (!field(index, text))
            return false;
        int32_t parsed = 0;
        // A null text is no error and reads as 0; the boolean reader likewise takes it as false.
        if (text && !System::Int32::TryParse(text, parsed))
        {
            error = String::Format(ZSTR("field {0} is no integer: {1}"), index, text);
            return false;
        }
        value = parsed;
        return true;
    };
    auto boolean = [&](int32_t index, bool& value)
    {
        String* text = nullptr;
        if (!field(index, text))
            return false;
        bool parsed = false;
        if (text && !System::Boolean::TryParse(text, parsed))
        {
            error = String::Format(ZSTR("field {0} is no boolean: {1}"), index, text);
            return false;
        }
        value = parsed;
        return true;
    };
    auto date = [&](int32_t index, DateTime& value)
    {
        String* text = nullptr;
        if (!field(index, text))
            return false;
        // An unreadable date becomes MinValue and the row goes on; only a missing field stops it.
        if (!PriceInfo::TryParseDateText(text, value))
            value = DateTime::MinValue();
        return true;
    };
    auto apply = [&]()
    {
        int32_t tier = 0;
        if (!integer(3, tier))
            return false;
        const int32_t count = prices ? prices->Count() : 0;
        // A negative index, or one that would grow the list past all reason.
        if (tier < 0 || tier - count >= kMaxNewTiers)
        {
            error = String::Format(ZSTR("tier {0} is out of range"), tier);
            return false;
        }
        String* currencyText = nullptr;
        CurrencyKind currency = CurrencyKind::FirstCurrency;
        if (!field(4, currencyText))
            return false;
        if (!PriceInfo::TryParseCurrency(currencyText, currency))
        {
            error = String::Format(ZSTR("no currency is named {0}"), currencyText);
            return false;
        }
        int32_t price = 0;
        if (!integer(5, price))
            return false;
        // Tier, currency and price have all been read by now, so an error in them leaves the item
        // untouched. Later errors keep what was already written.
        if (!prices)
            prices = PriceInfo::PriceList::New();
        // Fills gaps with default records: with 2 tiers present, tier 4 adds records 2, 3 and 4.
        while (prices->Count() < tier + 1)
            prices->Add(zelkor::New<PriceInfo>());
        PriceInfo* record = (*prices)[tier];
        if (!record)
            (*prices)[tier] = record = zelkor::New<PriceInfo>();
        record->currency = currency;
        record->price = price;
        const int32_t n = row->Count();
        // Seven fields are enough when the flag in field 6 is false. When it is true, fields 7 to
        // 10 must exist too, or the row ends with an error.
        if (n >= 7)
        {
            if (!boolean(6, record->onSale))
                return false;
            if (record->onSale && (!integer(7, record->salePrice) || !date(8, record->saleStart) ||
                                   !date(9, record->saleCountdown) || !date(10, record->saleEnd)))
                return false;
        }
        // Same pattern for the limit: the flag is field 11 and its dates are 12 to 14. A shorter
        // row leaves the record's earlier limit as it was.
        if (n >= 12)
        {
            if (!boolean(11, record->limited))
                return false;
            if (record->limited && (!date(12, record->availableFrom) || !date(13, record->availableCountdown) ||
                                    !date(14, record->availableUntil)))
                return false;
        }
        if (n >= 16 && !integer(15, record->extra))
            return false;
        return true;
    };
    if (!apply())
        DravikLog::LogError(catalogueItemTag(), ZSTR("{0} {1}"), priceRowError(), error);
}

} // namespace Quenmoor
