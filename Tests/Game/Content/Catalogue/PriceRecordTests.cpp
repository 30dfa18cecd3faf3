// Price tiers: the sale and availability windows at fixed clock times, the
// downloaded price rows, and the JSON form the save keeps.
#include "Game/Content/Catalogue/CatalogueItem.h"
#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Support/GameWorld.h"

#include <initializer_list>
#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::CatalogueItem;
using Quenmoor::CurrencyKind;
using Quenmoor::PriceInfo;
using System::DateTime;
using System::DateTimeKind;
using System::String;
using System::TimeSpan;

// The fake clock's UTC ticks. The lambda passed to SetClock needs no capture to read this, and it
// reads it at each call, so a test moves time by writing here, without installing the clock again.
int64_t s_NowTicks = 0;
// Local time runs two hours ahead of UTC, so conversions show.
constexpr int64_t kLocalOffset = 2 * TimeSpan::kTicksPerHour;

// Year and month are fixed at May 2026, so a June date has to be spelled out with DateTime::Make.
DateTime Local(int32_t day, int32_t hour, int32_t minute = 0)
{
    return DateTime::Make(2026, 5, day, hour, minute, 0, 0, DateTimeKind::Local);
}

// Gives each test a fresh item with no prices and a clock standing at noon on 10 May local time,
// which is 10:00 UTC.
class PriceRecordTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The ticks are static and still hold the previous test's last moment, so they are set
        // again here.
        SetNow(Local(10, 12));
        DateTime::SetClock([] { return s_NowTicks; }, [](int64_t) { return kLocalOffset; });
        item = fakehierarchy::Make("Item")->AddComponent<CatalogueItem>();
    }
    void TearDown() override
    {
        // The clock functions belong to DateTime, not to this fixture, and would outlive the test
        // if they were not withdrawn.
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // The clock's UTC ticks for a local moment.
    static void SetNow(DateTime local) { s_NowTicks = local.get_Ticks() - kLocalOffset; }
    // Takes ticks so that a test can step one tick past a boundary, finer than the minutes Local
    // can name.
    static void SetNowTicks(int64_t localTicks) { s_NowTicks = localTicks - kLocalOffset; }

    // The item's list holds the same record that is returned, so a test can go on changing it
    // through the pointer and the item sees the change.
    PriceInfo* AddPrice(int32_t price)
    {
        auto* p = zelkor::New<PriceInfo>();
        p->price = price;
        item->prices->Add(p);
        return p;
    }
    // Fields count from 0: 3 is the tier, 4 the currency, 5 the price, 6 the sale switch, 7 the
    // sale price, 8 to 10 the sale dates, 11 the limited switch, 12 to 14 the availability dates
    // and 15 the extra value. A null pointer becomes a null entry in the row.
    static CatalogueItem::Row* Row(std::initializer_list<const char*> fields)
    {
        auto* row = CatalogueItem::Row::New();
        for (const char* f : fields)
            row->Add(f ? String::New(f) : nullptr);
        return row;
    }
    // Relies on ErrorLines handing over just the lines logged since it was last asked: the bad-row
    // loop expects 1 after each row, not a running total of 1, 2, 3. Asking twice for the same row
    // would therefore give 0 the second time.
    int32_t RowErrors()
    {
        int32_t n = 0;
        for (const std::string& line : ErrorLines())
            n += line.find("priceRowError") != std::string::npos ? 1 : 0;
        return n;
    }

    CatalogueItem* item = nullptr;
};

// The two availability questions differ: with no price record nothing restricts the item, so it is
// available, yet it has no window to be in. The time left is zero and the list is empty, not null.
TEST_F(PriceRecordTest, AnItemWithoutPricesIsNeitherOnSaleNorInAWindowButAlwaysAvailable)
{
    EXPECT_FALSE(item->IsOnSale());
    EXPECT_FALSE(item->IsInAvailabilityWindow());
    EXPECT_TRUE(item->IsWithinAvailability());
    EXPECT_EQ(item->GetSaleTimeLeft(false).get_Ticks(), 0);
    EXPECT_EQ(item->GetAvailabilityTimeLeft(false).get_Ticks(), 0);
    EXPECT_EQ(item->PricesToList()->Count(), 0);
}

TEST_F(PriceRecordTest, SaleWindowsAnswerAtFixedClockTimes)
{
    PriceInfo* p = AddPrice(100);
    // The sale runs from 9 May 00:00 to 12 May 00:00, and its countdown begins on 11 May 00:00.
    p->onSale = true;
    p->salePrice = 60;
    p->saleStart = Local(9, 0);
    p->saleCountdown = Local(11, 0);
    p->saleEnd = Local(12, 0);

    // Both ends of the window belong to the sale; it is over one tick after the end. The untimed
    // row charges the sale price of 60 although IsOnSale is false, because IsOnSale also asks for
    // a timed record.
    struct Case
    {
        const char* what;
        bool timed;
        int64_t nowTicks;
        int32_t charged;
        bool onSale;
    } cases[] = {
        {"untimed, inside", false, Local(10, 12).get_Ticks(), 60, false},
        {"before the start", true, Local(8, 23).get_Ticks(), 100, false},
        {"at the start", true, Local(9, 0).get_Ticks(), 60, true},
        {"at the end", true, Local(12, 0).get_Ticks(), 60, true},
        {"one tick after the end", true, Local(12, 0).get_Ticks() + 1, 100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        p->timed = c.timed;
        SetNowTicks(c.nowTicks);
        EXPECT_EQ(p->GetCurrentPrice(), c.charged);
        EXPECT_EQ(item->IsOnSale(), c.onSale);
    }

    // The countdown checks need a timed record whatever the last row of the table left in p.
    p->timed = true;
    SetNow(Local(11, 0));
    // Passing true asks for the countdown, which is still 0 at the exact moment it begins; passing
    // false gives the full 24 hours to the end. One tick later both count, so true gives
    // 864,000,000,000 - 1 ticks.
    EXPECT_EQ(item->GetSaleTimeLeft(true).get_Ticks(), 0);
    EXPECT_EQ(item->GetSaleTimeLeft(false), Local(12, 0) - Local(11, 0));
    SetNowTicks(Local(11, 0).get_Ticks() + 1);
    EXPECT_EQ(item->GetSaleTimeLeft(true).get_Ticks(), (Local(12, 0) - Local(11, 0)).get_Ticks() - 1);
}

TEST_F(PriceRecordTest, AvailabilityWindowsCountOnlyWhenTimedAndLimited)
{
    PriceInfo* p = AddPrice(5);
    p->limited = true;
    p->availableFrom = Local(9, 0);
    p->availableCountdown = Local(10, 0);
    p->availableUntil = Local(11, 0);
    // limited is set but timed is not, so the dates are ignored: the item is available and counts
    // as outside any window.
    EXPECT_TRUE(item->IsWithinAvailability());
    EXPECT_FALSE(item->IsInAvailabilityWindow());
    p->timed = true;
    // One day before availableFrom, the now timed limits shut the item out.
    SetNow(Local(8, 0));
    EXPECT_FALSE(item->IsWithinAvailability());
    SetNow(Local(10, 0));
    EXPECT_TRUE(item->IsInAvailabilityWindow());
    // 10 May 00:00 is the countdown's first moment, so as with sales the countdown answer is 0
    // while the plain one is the 24 hours left until 11 May.
    EXPECT_EQ(item->GetAvailabilityTimeLeft(true).get_Ticks(), 0);
    EXPECT_EQ(item->GetAvailabilityTimeLeft(false), TimeSpan::FromHours(24));
    SetNowTicks(Local(11, 0).get_Ticks() + 1);
    EXPECT_FALSE(item->IsWithinAvailability());
    EXPECT_FALSE(item->IsInAvailabilityWindow());
}

TEST_F(PriceRecordTest, PriceRowsPatchTheirTierAndLeaveWhatTheyDoNotCarry)
{
    // These values are set beforehand so that a row which wrongly wrote them would show.
    PriceInfo* first = AddPrice(1);
    first->timed = true;
    first->saleCurrency = CurrencyKind::Free;
    first->salePrice = 33;
    first->saleEnd = Local(20, 0);

    // Tier 2 on a one-record item creates records 1 and 2 and fills 2.
    item->ApplyPriceRow(Row({"a", "b", "c", "2", "secondCurrency", "250"}));
    // Index 2 needs three records. Record 1 exists just to fill the gap and keeps a price of 0.
    ASSERT_EQ(item->prices->Count(), 3);
    EXPECT_EQ((*item->prices)[1]->price, 0);
    EXPECT_EQ((*item->prices)[2]->currency, CurrencyKind::SecondCurrency);
    EXPECT_EQ((*item->prices)[2]->price, 250);

    // Field 6 false leaves the sale values; timed and saleCurrency are never touched.
    item->ApplyPriceRow(Row({"a", "b", "c", "0", "FIRSTCURRENCY", "40", "false", "99", "bad", "bad", "bad"}));
    // The price is written even though the sale part is skipped. Had the \"bad\" dates been read,
    // saleEnd would now be the minimum date instead of 20 May.
    EXPECT_EQ(first->price, 40);
    EXPECT_FALSE(first->onSale);
    EXPECT_EQ(first->salePrice, 33);
    EXPECT_EQ(first->saleEnd, Local(20, 0));
    EXPECT_TRUE(first->timed);
    EXPECT_EQ(first->saleCurrency, CurrencyKind::Free);

    // A full row; an unreadable date is the minimum date, no error.
    item->ApplyPriceRow(Row({"a", "b", "c", "0", "Store", "7", "True", "5", "2026-05-01 10:00", "x", "2026-05-03 10:30",
                             "true", "2026-06-01 00:00", "", "2026-06-02 00:00", "-4"}));
    EXPECT_EQ(first->currency, CurrencyKind::Store);
    // \"True\" and \"true\" are both accepted as switches.
    EXPECT_TRUE(first->onSale);
    EXPECT_EQ(first->salePrice, 5);
    EXPECT_EQ(first->saleStart, Local(1, 10));
    EXPECT_EQ(first->saleCountdown, DateTime::MinValue());
    EXPECT_EQ(first->saleEnd, Local(3, 10, 30));
    EXPECT_TRUE(first->limited);
    EXPECT_EQ(first->availableUntil, DateTime::Make(2026, 6, 2, 0, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(first->extra, -4);
    EXPECT_TRUE(first->timed);
    EXPECT_EQ(first->saleCurrency, CurrencyKind::Free);
    // This is the first time the test asks for errors, so the count covers the three rows
    // together.
    EXPECT_EQ(RowErrors(), 0);
}

// Whatever is wrong with a row, ApplyPriceRow returns normally and logs one priceRowError line.
TEST_F(PriceRecordTest, ABadPriceRowStopsWithOneLoggedErrorAndNeverRaises)
{
    PriceInfo* first = AddPrice(10);
    struct Case
    {
        const char* what;
        CatalogueItem::Row* row;
    } cases[] = {
        {"unknown currency", Row({"a", "b", "c", "0", "rubies", "40"})},
        {"negative tier", Row({"a", "b", "c", "-1", "FirstCurrency", "40"})},
        {"tier far past the list", Row({"a", "b", "c", "2000000000", "FirstCurrency", "40"})},
        {"no integer tier", Row({"a", "b", "c", "x", "FirstCurrency", "40"})},
        {"price missing", Row({"a", "b", "c", "0", "FirstCurrency"})},
        {"a name no member has", Row({"a", "b", "c", "0", "Coins", "40"})},
        {"price no integer", Row({"a", "b", "c", "0", "FirstCurrency", "4.5"})},
    };
    // The cases share one item, so each row has to leave it as the next one expects it: one
    // record, priced 10. The count check matters most for the tier cases, since filling the list
    // up to index 2000000000 would create two billion records.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        item->ApplyPriceRow(c.row);
        EXPECT_EQ(RowErrors(), 1);
        EXPECT_EQ(item->prices->Count(), 1);
        EXPECT_EQ(first->price, 10);
        EXPECT_EQ(first->currency, CurrencyKind::FirstCurrency);
    }
    // What a row set before its error stays.
    item->ApplyPriceRow(Row({"a", "b", "c", "0", "SecondCurrency", "12", "maybe"}));
    // Fields are applied in order, so the currency and the price of 12 are already stored when
    // \"maybe\" fails as a switch.
    EXPECT_EQ(RowErrors(), 1);
    EXPECT_EQ(first->price, 12);
    EXPECT_EQ(first->currency, CurrencyKind::SecondCurrency);
    EXPECT_FALSE(first->onSale);
    // The member's name in any letter case.
    item->ApplyPriceRow(Row({"a", "b", "c", "0", "secondcurrency", "14"}));
    // A row may end after its price; that is no error.
    EXPECT_EQ(first->price, 14);
    EXPECT_EQ(first->currency, CurrencyKind::SecondCurrency);
    item->ApplyPriceRow(Row({"a", "b", "c", "0", "FIRSTCURRENCY", "15"}));
    EXPECT_EQ(first->currency, CurrencyKind::FirstCurrency);
    EXPECT_EQ(RowErrors(), 0);
    // A tier within the bound past the list is still taken.
    item->ApplyPriceRow(Row({"a", "b", "c", "8", "FirstCurrency", "3"}));
    // Tier 8 on a list of one adds records 1 to 8, which makes 9.
    EXPECT_EQ(item->prices->Count(), 9);
    EXPECT_EQ(RowErrors(), 0);
}

TEST_F(PriceRecordTest, ARecordWrittenAndReadBackKeepsAllItsValues)
{
    // Both kinds are needed because local time here is two hours off UTC: a date read back as the
    // wrong kind would differ by those hours.
    for (bool utc : {false, true})
    {
        SCOPED_TRACE(utc ? "utc" : "local");
        auto* p = zelkor::New<PriceInfo>();
        p->timed = true;
        p->currency = CurrencyKind::SecondCurrency;
        p->price = 120;
        p->onSale = true;
        p->salePrice = 80;
        // The fields hold values that differ from one another, such as price 120 against sale
        // price 80, so two swapped keys or a dropped one would be noticed.
        p->saleCurrency = CurrencyKind::Action;
        p->utc = utc;
        // The kind of the dates follows the record's utc flag, and the flag has to survive the
        // trip as well.
        const DateTimeKind kind = utc ? DateTimeKind::Utc : DateTimeKind::Local;
        p->saleStart = DateTime::Make(2026, 1, 2, 3, 4, 5, 0, kind);
        p->saleCountdown = DateTime::Make(2026, 1, 3, 3, 4, 5, 0, kind);
        p->saleEnd = DateTime::Make(2026, 1, 4, 3, 4, 5, 0, kind);
        p->limited = true;
        p->availableFrom = DateTime::Make(2025, 12, 1, 0, 0, 0, 0, kind);
        p->availableCountdown = DateTime::Make(2025, 12, 2, 0, 0, 0, 0, kind);
        p->availableUntil = DateTime::Make(2026, 2, 1, 23, 59, 59, 0, kind);
        p->extra = -9;

        // Through the text the save writes, as a load reads it.
        JsonList* list = JsonList::New();
        list->Add(p->ToDictionary());
        JsonList* read = Json::DeserializeList(Json::Serialize(list, false));
        PriceInfo::PriceList* back = PriceInfo::ListFromJson(read);
        ASSERT_EQ(back->Count(), 1);
        PriceInfo* q = (*back)[0];
        EXPECT_TRUE(q->timed);
        EXPECT_EQ(q->currency, CurrencyKind::SecondCurrency);
        EXPECT_EQ(q->price, 120);
        EXPECT_TRUE(q->onSale);
        EXPECT_EQ(q->salePrice, 80);
        EXPECT_EQ(q->saleCurrency, CurrencyKind::Action);
        EXPECT_EQ(q->utc, utc);
        EXPECT_EQ(q->saleStart, p->saleStart);
        EXPECT_EQ(q->saleCountdown, p->saleCountdown);
        EXPECT_EQ(q->saleEnd, p->saleEnd);
        EXPECT_TRUE(q->limited);
        EXPECT_EQ(q->availableFrom, p->availableFrom);
        EXPECT_EQ(q->availableCountdown, p->availableCountdown);
        EXPECT_EQ(q->availableUntil, p->availableUntil);
        EXPECT_EQ(q->extra, -9);
    }
}

TEST_F(PriceRecordTest, ReadingWithoutDatesKeepsTheRecordsDatesAndListsSkipNonObjects)
{
    auto* p = zelkor::New<PriceInfo>();
    p->saleEnd = Local(3, 4);
    p->availableFrom = Local(5, 6);
    // The object has no date keys, so both dates stay as set above, while the price and currency
    // it does carry are overwritten.
    p->FromDictionary(Json::DeserializeDictionary(ZSTR(R"({"number":7,"priceCurrency":"SecondCurrency"})")));
    EXPECT_EQ(p->price, 7);
    EXPECT_EQ(p->currency, CurrencyKind::SecondCurrency);
    EXPECT_EQ(p->saleEnd, Local(3, 4));
    EXPECT_EQ(p->availableFrom, Local(5, 6));

    // Bad values give defaults; a date off the range is the minimum date.
    JsonObject* bad =
        Json::DeserializeDictionary(ZSTR(R"({"number":"x","priceCurrency":"gold","availableFrom":"soon","timed":3})"));
    // 1e300 does not fit in a 64-bit tick count, so the reader has to test the range before it
    // converts the number.
    bad->Set(ZSTR("saleEnd"), zelkor::Box(1e300));
    p->FromDictionary(bad);
    // The earlier read left 7 and SecondCurrency here. A key that is present with a bad value
    // resets the field; it does not keep the old value.
    EXPECT_EQ(p->price, 0);
    EXPECT_EQ(p->currency, CurrencyKind::FirstCurrency);
    EXPECT_EQ(p->saleEnd, DateTime::MinValue());
    EXPECT_FALSE(p->timed);
    // Another kind of value is 0 seconds.
    EXPECT_EQ(p->availableFrom, DateTime::FromTicks(DateTime::kUnixEpochTicks, DateTimeKind::Utc).ToLocalTime());

    EXPECT_EQ(PriceInfo::ListFromJson(nullptr)->Count(), 0);
    // Of six entries two are objects, at positions 1 and 5. They come back in order as 0 and 1, so
    // positions in the result do not match those in the JSON.
    JsonList* mixed = Json::DeserializeList(ZSTR(R"([1,{"number":2},"x",null,[],{"number":3}])"));
    PriceInfo::PriceList* list = PriceInfo::ListFromJson(mixed);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[0]->price, 2);
    EXPECT_EQ((*list)[1]->price, 3);
}

TEST_F(PriceRecordTest, DateTextsBecomeDatesAndEmptyOnesLeaveTheirDates)
{
    PriceInfo* p = AddPrice(1);
    p->saleEnd = Local(7, 7);
    p->saleStartText = ZSTR("2026-05-02 08:15");
    p->availableUntilText = ZSTR("tomorrow");
    // Texts are read as local time. saleEnd has no text and keeps 7 May, whereas \"tomorrow\"
    // cannot be read and gives the minimum date.
    item->ParseDates();
    EXPECT_EQ(p->saleStart, Local(2, 8, 15));
    EXPECT_EQ(p->saleEnd, Local(7, 7));
    EXPECT_EQ(p->availableUntil, DateTime::MinValue());
}

} // namespace
