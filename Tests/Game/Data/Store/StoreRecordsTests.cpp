// The store's records: requirements on the player, purchase limits on their
// clock, timed events with their JSON form and limits, products with their
// indexed list, and the item's choice of its current event.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include <set>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using namespace Quenmoor;
using System::DateTime;
using System::String;
using System::TimeSpan;

// Gives every test a fresh player profile, data manager and clock, all installed in global
// statics. The records take the player and the time from there and not from arguments, so a test
// changes the profile or moves the clock and then asks the same record again. Nothing moves the
// clock by itself, which lets the tests compare times for exact equality. The helpers build an
// event that is eligible by default and an item around it, and a test then spoils one property at
// a time.
class StoreRecordsTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        fixedclock::Ticks() = DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
        fixedclock::Install();
        profile = zelkor::New<PlayerProfile>();
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // SetStat goes straight through profile->stats, so a profile that arrives without totals
        // has to get them here.
        if (!profile->stats)
            profile->stats = zelkor::New<StatTotals>();
        GameDataManager::localProfile = profile;
        GameDataManager::instance = zelkor::New<GameDataManager>();
        // 2.0.0 lies between the two maximum versions the round-trip test tries: a maximum of 3.0
        // admits it and one of 1.0 refuses it.
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
    }
    void TearDown() override
    {
        // The clock and the statics outlive the fixture object, so they are cleared here or the
        // next test would start with this one's player and time.
        DateTime::SetClock(nullptr, nullptr);
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    // Moves the clock the records read. The product is cast to whole ticks, so a fraction of a
    // tick is dropped.
    static void Advance(double seconds)
    {
        fixedclock::Ticks() += static_cast<int64_t>(seconds * TimeSpan::kTicksPerSecond);
    }
    static DateTime Now() { return DateTime::get_Now(); }
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    // Collects the keys in a sorted set, so a comparison ignores the order of writing but fails on
    // an extra key as well as on a missing one.
    static std::set<std::string> Keys(JsonObject* dictionary)
    {
        std::set<std::string> keys;
        for (auto entry : *dictionary)
            keys.insert(entry.Key->ToUtf8());
        return keys;
    }
    // Makes a new object on each call, enabled, begun five minutes ago, with no end and no
    // requirements, so it can be chosen as the current event as it stands. It goes through the
    // JSON constructor, and only the start is set by hand because it depends on the test's clock.
    static StoreItemEvent* Event(int32_t id)
    {
        auto* event =
            zelkor::New<StoreItemEvent>(String::New("{\"eventId\":" + std::to_string(id) + ",\"enabled\":true}"));
        event->start = Now().AddMinutes(-5);
        return event;
    }
    // Puts the events into the list directly and in the given order, past the merging and refusing
    // that AddEvent does. The product id is a number in text form because GetCatalogId turns it
    // into 42.
    static StoreItemInfo* Item(std::initializer_list<StoreItemEvent*> events)
    {
        auto* product = zelkor::New<StoreProduct>();
        product->id = ZSTR("42");
        auto* item = zelkor::New<StoreItemInfo>(product);
        for (StoreItemEvent* event : events)
            item->events->Add(event);
        return item;
    }
    // Each test calls this at most once for a stat, on the profile made in SetUp, so the amount
    // added is also the total the requirement then sees.
    void SetStat(int32_t stat, int32_t value) { profile->stats->AddKeyed(1, 0, stat, value, false); }

    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
};

// --- Requirements ---------------------------------------------------------

TEST_F(StoreRecordsTest, UnboundedRequirementsAreMetForEveryMeasuredKind)
{
    // A total of 99 makes the maximum check mean something: if -1 were taken as a real upper
    // bound, 99 would exceed it.
    SetStat(5, 99);
    for (int32_t kind = 1; kind <= 8; ++kind)
    {
        // A bound of -1 stands for no bound, on the lower and the upper side alike.
        ItemRequirement* requirement = ItemRequirement::Create(static_cast<ItemRequirementKind>(kind), -1, -1);
        EXPECT_EQ(static_cast<int32_t>(requirement->kind), kind);
        EXPECT_TRUE(requirement->IsMinMet()) << kind;
        EXPECT_TRUE(requirement->IsMaxMet()) << kind;
        EXPECT_TRUE(requirement->IsMet()) << kind;
    }
}

TEST_F(StoreRecordsTest, BoundsAreInclusiveOnBothSides)
{
    SetStat(3, 3);
    // ProfileCounter requirements measure this field, while the Stat kinds measure the totals.
    profile->specialValueA = 3;
    // Every measured value is 3. A bound of exactly 3 passes on either side, a minimum of 4 or a
    // maximum of 2 fails. The last row sets both, so 3 fails each side at once, which shows that
    // the two checks are made independently of each other.
    struct Case
    {
        ItemRequirementKind kind;
        int32_t min, max;
        bool minMet, maxMet;
    } cases[] = {
        {ItemRequirementKind::Stat3, 3, -1, true, true},
        {ItemRequirementKind::Stat3, -1, 3, true, true},
        {ItemRequirementKind::Stat3, 4, -1, false, true},
        {ItemRequirementKind::Stat3, -1, 2, true, false},
        {ItemRequirementKind::ProfileCounter, 3, 3, true, true},
        {ItemRequirementKind::ProfileCounter, 4, 2, false, false},
    };
    for (const Case& c : cases)
    {
        ItemRequirement* requirement = ItemRequirement::Create(c.kind, c.min, c.max);
        EXPECT_EQ(requirement->IsMinMet(), c.minMet) << c.min << " " << c.max;
        EXPECT_EQ(requirement->IsMaxMet(), c.maxMet) << c.min << " " << c.max;
    }
}

TEST_F(StoreRecordsTest, KindsOutsideTheMeasuredOnesAreNeverMet)
{
    // 9 and -1 lie just outside the range 0 to 8. Create turns them into None and does not keep
    // the raw number, and None fails both sides even without bounds, so a requirement of an
    // unknown kind blocks and never opens anything.
    for (int32_t kind : {0, 9, -1})
    {
        ItemRequirement* requirement = ItemRequirement::Create(static_cast<ItemRequirementKind>(kind), -1, -1);
        EXPECT_EQ(requirement->kind, ItemRequirementKind::None);
        EXPECT_FALSE(requirement->IsMinMet());
        EXPECT_FALSE(requirement->IsMaxMet());
        EXPECT_FALSE(requirement->IsMet());
    }
}

TEST_F(StoreRecordsTest, RequirementJsonKeepsKindAndBoundsAndSkipsNonObjects)
{
    // Bounds missing from the JSON read as 0, not as the unbounded -1. A bare title therefore asks
    // for a value of exactly 0: it holds while the stat is untouched, and a total of 1 already
    // exceeds the maximum.
    ItemRequirement* bare = ItemRequirement::FromDictionary(Parsed("{\"title\":\"Stat5\"}"));
    EXPECT_EQ(bare->kind, ItemRequirementKind::Stat5);
    EXPECT_EQ(bare->min, 0);
    EXPECT_EQ(bare->max, 0);
    EXPECT_TRUE(bare->IsMinMet());
    SetStat(5, 1);
    EXPECT_FALSE(bare->IsMaxMet());

    for (int32_t kind = 0; kind <= 8; ++kind)
    {
        // The two bounds differ from each other and change with the kind, so a swapped or dropped
        // bound shows up. For kind 4 they are 4 and 14.
        ItemRequirement* written = ItemRequirement::Create(static_cast<ItemRequirementKind>(kind), kind, kind + 10);
        ItemRequirement* read = ItemRequirement::FromDictionary(written->ToDictionary());
        EXPECT_EQ(read->kind, written->kind);
        EXPECT_EQ(read->min, kind);
        EXPECT_EQ(read->max, kind + 10);
    }

    // The number and the string between the objects are dropped without failing the read, and the
    // two real requirements keep their order.
    auto* list =
        Json::DeserializeList(ZSTR("[{\"title\":\"Tier\",\"min\":1},7,{\"title\":\"Stat6\",\"max\":2},\"x\"]"));
    ItemRequirementList* read = ItemRequirement::ListFromJson(list);
    ASSERT_EQ(read->get_Count(), 2);
    EXPECT_EQ(read->get_Item(0)->kind, ItemRequirementKind::Tier);
    EXPECT_EQ(read->get_Item(1)->kind, ItemRequirementKind::Stat6);
    // Null gives an empty list in both directions, so callers can walk the result without a check.
    EXPECT_EQ(ItemRequirement::ListFromJson(nullptr)->get_Count(), 0);
    EXPECT_EQ(ItemRequirement::ListToJson(nullptr)->get_Count(), 0);
}

// --- Purchase limits ------------------------------------------------------

TEST_F(StoreRecordsTest, ALimitLocksAtItsMaximumUntilTheCooldownHasPassed)
{
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->maxPurchases = 3;
    limit->cooldownSeconds = 60;
    // The return value tells whether purchases are left after this one. The third call returns
    // false although it is counted, because it uses up the last of the three, and that same call
    // sets the reset time 60 seconds ahead.
    EXPECT_TRUE(limit->RegisterPurchase());
    EXPECT_TRUE(limit->RegisterPurchase());
    EXPECT_FALSE(limit->RegisterPurchase());
    EXPECT_EQ(limit->resetTime, limit->Now().AddSeconds(60));
    EXPECT_FALSE(limit->IsAvailable());
    Advance(59);
    EXPECT_FALSE(limit->IsAvailable());
    // A purchase tried during the lock neither raises the count nor restarts the cooldown. Had it
    // restarted at 59 seconds, the limit would still be locked two seconds later.
    EXPECT_FALSE(limit->RegisterPurchase());
    EXPECT_EQ(limit->count, 3);
    Advance(2);
    // Asking is not a pure query: once the reset time has passed, IsAvailable itself puts the
    // count back to 0.
    EXPECT_TRUE(limit->IsAvailable());
    EXPECT_EQ(limit->count, 0);
    // The next window counts from zero again.
    EXPECT_TRUE(limit->RegisterPurchase());
    EXPECT_TRUE(limit->RegisterPurchase());
    EXPECT_FALSE(limit->RegisterPurchase());
}

TEST_F(StoreRecordsTest, ALimitWithoutPurchasesIsNeverAvailableAndNeverCounts)
{
    // The maximum is left at its default of 0, which admits no purchase at all and does not mean
    // unlimited.
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->cooldownSeconds = 60;
    EXPECT_FALSE(limit->IsAvailable());
    EXPECT_FALSE(limit->RegisterPurchase());
    EXPECT_EQ(limit->count, 0);
}

TEST_F(StoreRecordsTest, ASavedLimitWhoseWindowHasPassedReadsWithNoCount)
{
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->maxPurchases = 2;
    limit->cooldownSeconds = 60;
    limit->count = 2;
    // The count is set by hand above, so the cooldown has to be started by hand too. In normal use
    // RegisterPurchase does both.
    limit->StartCooldown();
    JsonObject* saved = limit->ToDictionary();
    EXPECT_EQ(Keys(saved), (std::set<std::string>{"maxPurchases", "cooldownSeconds", "localClock", "message", "count",
                                                  "resetTime"}));
    auto* early = zelkor::New<PurchaseLimit>();
    // FromDictionary holds the saved reset time against the current clock. Read at once, the saved
    // count of 2 stands; the same dictionary read 61 seconds later gives 0, because the 60 second
    // window is over.
    early->FromDictionary(saved);
    EXPECT_EQ(early->count, 2);
    Advance(61);
    auto* read = zelkor::New<PurchaseLimit>();
    read->FromDictionary(saved);
    EXPECT_EQ(read->count, 0);
    auto* bare = zelkor::New<PurchaseLimit>();
    // Without a message key the text falls back to the marker and is not left null.
    bare->FromDictionary(Parsed("{}"));
    EXPECT_TRUE(String::Equals(bare->message, PurchaseLimit::Marker()));
}

TEST_F(StoreRecordsTest, AResetTimeLeftFarAheadByAClockSetBackIsBroughtBackToOneCooldown)
{
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->maxPurchases = 1;
    limit->cooldownSeconds = 60;
    limit->count = 1;
    // Thirty days ahead is more than a 60 second cooldown can ever set, so the clock must have
    // been moved back since.
    limit->resetTime = limit->Now().AddSeconds(3600 * 24 * 30);
    // This call does the correction: it still refuses, but pulls the reset time in to one cooldown
    // from now. The player then waits 60 seconds and not 30 days.
    EXPECT_FALSE(limit->IsAvailable());
    EXPECT_EQ(limit->resetTime, limit->Now().AddSeconds(60));
    Advance(61);
    EXPECT_TRUE(limit->IsAvailable());
}

TEST_F(StoreRecordsTest, OnlyTheMarkerOfALimitMessageIsReplaced)
{
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->cooldownSeconds = 90;
    limit->StartCooldown();
    // Only {0} is replaced, by the remaining 90 seconds written as 1:30. Other braces, even an
    // unclosed one, pass through unchanged, so the message must not be handed to a formatter that
    // rejects malformed patterns.
    struct Case
    {
        const char* message;
        const char* expected;
    } cases[] = {
        {"Sold out", "Sold out"},
        {"Back in {0}", "Back in 1:30"},
        {"{1} and {0} {", "{1} and 1:30 {"},
        {"{bad}", "{bad}"},
    };
    for (const Case& c : cases)
    {
        limit->message = String::New(c.message);
        EXPECT_EQ(limit->GetText(0)->ToUtf8(), c.expected);
    }
    // Argument 1 asks for the bare time. The message is still {bad} from the last case, and it has
    // no influence here.
    EXPECT_EQ(limit->GetText(1)->ToUtf8(), "1:30");
}

// --- Events ---------------------------------------------------------------

TEST_F(StoreRecordsTest, AnEventFromAnEmptyObjectHoldsTheDefaultsAndWritesOnlyTheFixedKeys)
{
    // An empty object goes through the parser, so these are the values each missing key falls back
    // to. Zero is not the default everywhere: number reads as -1.
    auto* event = zelkor::New<StoreItemEvent>(ZSTR("{}"));
    EXPECT_EQ(event->eventId, 0);
    EXPECT_EQ(event->productKind, StoreProductKind::None);
    EXPECT_EQ(event->slot, StoreEventSlot::Slot0);
    EXPECT_EQ(event->paymentKind, PaymentKind::StorePurchase);
    EXPECT_EQ(event->number, -1);
    EXPECT_EQ(event->linkAction, LinkAction::OpenUrl);
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(event->start));
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(event->end));
    EXPECT_EQ(event->prices->get_Count(), 0);
    EXPECT_EQ(event->requirements->get_Count(), 0);
    EXPECT_EQ(event->limits->get_Count(), 0);
    // An unset end puts no limit on the event, so it does not count as expired.
    EXPECT_FALSE(event->IsExpired());
    // Prices, requirements, limits and dates are left out while they are empty or unset, but the
    // three progress flags are written even when false. A field newly written without a condition
    // would break this set.
    EXPECT_EQ(Keys(event->ToDictionary()), (std::set<std::string>{"eventId", "id", "productKind", "slot", "enabled",
                                                                  "payment", "started", "announced", "seen"}));
}

TEST_F(StoreRecordsTest, AnEventRoundTripsItsFieldsDatesLimitsAndRequirements)
{
    // The values are picked to differ from the defaults, Slot2 instead of Slot0 for example, so a
    // field lost on the way would read back differently.
    auto* event = zelkor::New<StoreItemEvent>(
        ZSTR("{\"eventId\":9,\"id\":\"p\",\"slot\":\"Slot2\",\"prices\":{\"CurrencyKind1\":30},"
             "\"requirements\":[{\"title\":\"Tier\",\"min\":2,\"max\":-1}],\"start\":1700000000,"
             "\"end\":1800000000,\"limits\":[{\"maxPurchases\":1,\"cooldownSeconds\":5}],\"durationMinutes\":3,"
             "\"linkAction\":\"NotifyTrue\",\"seen\":true,\"maxVersion\":\"3.0\"}"));
    // The event travels through JSON text and not just through the dictionary, so the written
    // values must also survive serializing and parsing.
    auto* read = zelkor::New<StoreItemEvent>(Json::Serialize(event->ToDictionary(), false));
    EXPECT_EQ(read->eventId, 9);
    EXPECT_EQ(read->slot, StoreEventSlot::Slot2);
    EXPECT_EQ(read->prices->get_Item(PaymentKind::CurrencyKind1), 30);
    ASSERT_EQ(read->requirements->get_Count(), 1);
    EXPECT_EQ(read->requirements->get_Item(0)->min, 2);
    EXPECT_EQ(read->start, event->start);
    EXPECT_EQ(read->end, event->end);
    ASSERT_EQ(read->limits->get_Count(), 1);
    EXPECT_EQ(read->limits->get_Item(0)->cooldownSeconds, 5);
    EXPECT_EQ(read->durationMinutes, 3);
    EXPECT_EQ(read->linkAction, LinkAction::NotifyTrue);
    EXPECT_TRUE(read->seen);
    EXPECT_TRUE(read->IsVersionSupported());
    // No minimum version was given, so the maximum alone decides. Changing it in place takes
    // effect at the next query.
    read->versionRange->maximum->Parse(ZSTR("1.0"));
    EXPECT_FALSE(read->IsVersionSupported());
}

TEST_F(StoreRecordsTest, DatesOutsideTheDateRangeReadAsUnset)
{
    // The huge values, positive or negative, lie beyond what a DateTime can hold and are read as
    // unset without failing the event. The good showFrom between them shows that one bad date does
    // not spoil the others.
    auto* event =
        zelkor::New<StoreItemEvent>(ZSTR("{\"start\":100000000000000,\"end\":-100000000000000,\"showFrom\":1700000000,"
                                         "\"limits\":[{\"maxPurchases\":1,\"resetTime\":900000000000000}]}"));
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(event->start));
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(event->end));
    EXPECT_TRUE(Dravik::DateTimeUtil::IsSet(event->showFrom));
    ASSERT_EQ(event->limits->get_Count(), 1);
    // A reset time that cannot be represented counts as none, so a damaged save does not lock the
    // limit.
    EXPECT_TRUE(event->limits->get_Item(0)->IsAvailable());
    auto* product = zelkor::New<StoreProduct>(ZSTR("{\"end\":100000000000000}"));
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(product->end));
}

TEST_F(StoreRecordsTest, PricesKeepOnlyKeysThatNameAPaymentKind)
{
    // Names must match a payment kind exactly, letter case included, so both Gems and
    // currencykind1 are dropped.
    PriceMap* prices = StoreItemEvent::ReadPrices(
        Parsed("{\"p\":{\"CurrencyKind0\":5000,\"Gems\":7,\"currencykind1\":3}}"), ZSTR("p"));
    ASSERT_EQ(prices->get_Count(), 1);
    EXPECT_EQ(prices->get_Item(PaymentKind::CurrencyKind0), 5000);
    // An array in place of the object, or no such key, gives an empty map and not null.
    EXPECT_EQ(StoreItemEvent::ReadPrices(Parsed("{\"p\":[1]}"), ZSTR("p"))->get_Count(), 0);
    EXPECT_EQ(StoreItemEvent::ReadPrices(Parsed("{}"), ZSTR("p"))->get_Count(), 0);
}

TEST_F(StoreRecordsTest, AnExceededUpperBoundWinsOverAnUnmetLowerOne)
{
    SetStat(5, 10);
    auto* event = zelkor::New<StoreItemEvent>();
    // The status is 0 when all requirements hold, 1 when a lower bound is not reached and 2 when
    // an upper bound is exceeded.
    EXPECT_EQ(event->GetRequirementStatus(), 0);
    event->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Stat5, 20, -1));
    EXPECT_EQ(event->GetRequirementStatus(), 1);
    // The stat is 10: below the minimum of 20, which alone gave 1, and above the maximum of 5. The
    // result is 2 although the unmet minimum stands first, so the scan cannot stop at the first
    // failure.
    event->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Stat5, -1, 5));
    EXPECT_EQ(event->GetRequirementStatus(), 2);
    auto* none = zelkor::New<StoreItemEvent>();
    // None fails both of its sides, so the rule that the upper side wins makes it 2.
    none->requirements->Add(ItemRequirement::Create(ItemRequirementKind::None, -1, -1));
    EXPECT_EQ(none->GetRequirementStatus(), 2);
}

TEST_F(StoreRecordsTest, ALimitedPurchaseLocksAtOnceAndThenNoLongerCounts)
{
    auto* event = zelkor::New<StoreItemEvent>();
    // An event without limits is never locked: registering reports 0 and the limit text is empty,
    // not null.
    EXPECT_EQ(event->RegisterLimitedPurchase(), 0);
    EXPECT_FALSE(event->IsLimitReached());
    EXPECT_EQ(event->GetLimitText(0)->ToUtf8(), "");
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->maxPurchases = 1;
    limit->cooldownSeconds = 120;
    event->limits->Add(limit);
    // The result is 1 once a limit is reached. With a maximum of one purchase that is true right
    // after the first, and the second call below reports 1 again while the count stays at 1.
    EXPECT_EQ(event->RegisterLimitedPurchase(), 1);
    EXPECT_EQ(event->GetLimitResetTime(), limit->Now().AddSeconds(120));
    EXPECT_TRUE(event->IsLimitReached());
    EXPECT_EQ(event->RegisterLimitedPurchase(), 1);
    EXPECT_EQ(limit->count, 1);
}

TEST_F(StoreRecordsTest, EventEqualityIsByIdAndNullIsNotEqual)
{
    // Each call to Event makes a new object, so equality here cannot come from comparing pointers.
    EXPECT_TRUE(Event(3)->Equals(Event(3)));
    EXPECT_FALSE(Event(3)->Equals(Event(4)));
    EXPECT_FALSE(Event(3)->Equals(nullptr));
}

TEST_F(StoreRecordsTest, PlaceholderTextsReplaceTheirMarker)
{
    auto* event = zelkor::New<StoreItemEvent>();
    // With no text set, the value itself is the whole result. A text without the marker does the
    // opposite and leaves the value out.
    EXPECT_EQ(event->FormatPlaceholderText(ZSTR("5"))->ToUtf8(), "5");
    event->placeholderText = ZSTR("Only {0} left {x}");
    EXPECT_EQ(event->FormatPlaceholderText(ZSTR("5"))->ToUtf8(), "Only 5 left {x}");
    event->placeholderText = ZSTR("Plain");
    EXPECT_EQ(event->FormatPlaceholderText(ZSTR("5"))->ToUtf8(), "Plain");
}

// --- Products -------------------------------------------------------------

TEST_F(StoreRecordsTest, AProductFromAnEmptyObjectWritesItsFixedKeysAndAnEmptyPriceObject)
{
    auto* product = zelkor::New<StoreProduct>(ZSTR("{}"));
    EXPECT_EQ(product->kind, StoreProductKind::None);
    EXPECT_EQ(product->paymentKind, PaymentKind::StorePurchase);
    EXPECT_FALSE(Dravik::DateTimeUtil::IsSet(product->start));
    JsonObject* written = product->ToDictionary();
    EXPECT_EQ(Keys(written), (std::set<std::string>{"id", "kind", "enabled", "payment", "productPrices", "done",
                                                    "minVersion", "maxVersion"}));
    // The empty price object is written on purpose of the format and must read back as an empty
    // map, not as null.
    auto* read = zelkor::New<StoreProduct>(Json::Serialize(written, false));
    EXPECT_EQ(read->prices->get_Count(), 0);
}

TEST_F(StoreRecordsTest, TheIndexedProductListRoundTripsAndRejectsADamagedOne)
{
    auto* list = StoreProductList::New();
    for (const char* id : {"a", "b"})
    {
        auto* product = zelkor::New<StoreProduct>();
        product->id = String::New(id);
        // Both products carry a price, so the check on the second one below shows that nested
        // fields survive beyond the first entry.
        product->prices->Add(PaymentKind::CurrencyKind0, 10);
        list->Add(product);
    }
    // The list is stored as an object with a count and one key for each position, product0 up to
    // count minus one. The keys have no gaps, and the reader gets the order back from the numbers.
    JsonObject* written = StoreProduct::ListToIndexedDictionary(list);
    EXPECT_EQ(Keys(written), (std::set<std::string>{"count", "product0", "product1"}));
    StoreProductList* read = StoreProduct::ListFromIndexedDictionary(written);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->get_Count(), 2);
    EXPECT_EQ(read->get_Item(0)->id->ToUtf8(), "a");
    EXPECT_EQ(read->get_Item(1)->id->ToUtf8(), "b");
    EXPECT_EQ(read->get_Item(1)->prices->get_Item(PaymentKind::CurrencyKind0), 10);

    // A missing entry, an entry that is no object, a negative count and a count far above the
    // entries present each reject the whole list with null. For the last one, the reader must not
    // reserve room by the count before it has looked at the entries.
    for (const char* damaged : {"{\"count\":2,\"product0\":{}}", "{\"count\":2,\"product0\":{},\"product1\":3}",
                                "{\"count\":-1}", "{\"count\":2000000000,\"product0\":{}}"})
        EXPECT_EQ(StoreProduct::ListFromIndexedDictionary(Parsed(damaged)), nullptr) << damaged;
    // A missing count means an empty list, which callers can tell apart from the null of a damaged
    // one.
    ASSERT_NE(StoreProduct::ListFromIndexedDictionary(Parsed("{}")), nullptr);
    EXPECT_EQ(StoreProduct::ListFromIndexedDictionary(Parsed("{}"))->get_Count(), 0);
}

// --- Item info ------------------------------------------------------------

TEST_F(StoreRecordsTest, TheCurrentEventIsTheEligibleOneWithTheHighestId)
{
    StoreItemEvent* five = Event(5);
    StoreItemEvent* seven = Event(7);
    EXPECT_EQ(Item({five, seven})->GetCurrentEvent(), seven);
    EXPECT_EQ(Item({seven, five})->GetCurrentEvent(), seven);
    // With equal ids the earlier entry stays chosen, so a later one must have a strictly higher id
    // to replace it.
    StoreItemEvent* first = Event(7);
    EXPECT_EQ(Item({first, seven})->GetCurrentEvent(), first);

    // Each event from here on is ineligible for one reason only and has a higher id than five, so
    // dropping any single check would make the wrong event win.
    StoreItemEvent* future = Event(9);
    future->start = Now().AddMinutes(1);
    StoreItemEvent* ended = Event(10);
    ended->end = Now().AddMinutes(-1);
    StoreItemEvent* badSlot = Event(11);
    // 3 is not one of the slots 0 to 2 that an event can be shown in.
    badSlot->slot = static_cast<StoreEventSlot>(3);
    StoreItemEvent* disabled = Event(12);
    disabled->enabled = false;
    StoreItemEvent* locked = Event(13);
    // The stat is untouched in this test, so it stays below the minimum of 1.
    locked->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Stat5, 1, -1));
    EXPECT_EQ(Item({five, future, ended, badSlot, disabled, locked})->GetCurrentEvent(), five);

    // Without a product there is no current event, even though the list holds an eligible one.
    auto* bare = zelkor::New<StoreItemInfo>();
    bare->events->Add(Event(1));
    EXPECT_EQ(bare->GetCurrentEvent(), nullptr);
}

TEST_F(StoreRecordsTest, ChoosingATimedEventStartsItsCountdownOnce)
{
    StoreItemEvent* event = Event(1);
    event->durationMinutes = 30;
    event->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Tier, -1, -1));
    StoreItemInfo* item = Item({event});
    // Asking for the current event changes it: the first choice marks it started, sets the end 30
    // minutes ahead and clears its requirements. From then on a change in the player's stats
    // cannot take the running offer away through them.
    ASSERT_EQ(item->GetCurrentEvent(), event);
    EXPECT_TRUE(event->started);
    // Kept in a variable because Now() moves with Advance; the second query must leave the end
    // where the first one put it.
    DateTime end = Now().AddMinutes(30);
    EXPECT_EQ(event->end, end);
    EXPECT_EQ(event->requirements->get_Count(), 0);
    Advance(60);
    EXPECT_EQ(item->GetCurrentEvent(), event);
    EXPECT_EQ(event->end, end);

    StoreItemEvent* soon = Event(2);
    soon->durationMinutes = 30;
    // This end comes before the 30 minute countdown would run out, so starting the event must not
    // push it back.
    soon->end = Now().AddMinutes(10);
    DateTime kept = soon->end;
    EXPECT_EQ(Item({soon})->GetCurrentEvent(), soon);
    EXPECT_TRUE(soon->started);
    EXPECT_EQ(soon->end, kept);
}

TEST_F(StoreRecordsTest, WindowQueriesFollowTheSlotAndTheDates)
{
    StoreItemEvent* event = Event(1);
    event->slot = StoreEventSlot::Slot1;
    event->showFrom = Now().AddMinutes(-1);
    // Showing needs a set end as well as a passed showFrom, while being active does without an
    // end. The same call succeeds once the end is set below.
    EXPECT_FALSE(StoreItemInfo::IsEventShowing(event, 1));
    EXPECT_TRUE(StoreItemInfo::IsEventActive(event, 1));
    EXPECT_FALSE(StoreItemInfo::IsEventActive(event, 0));
    event->end = Now().AddMinutes(10);
    EXPECT_TRUE(StoreItemInfo::IsEventShowing(event, 1));
    EXPECT_EQ(StoreItemInfo::GetEventRemaining(event, 1), TimeSpan::FromTicks(10 * 60 * TimeSpan::kTicksPerSecond));
    // For a slot the event does not belong to, the remaining time is zero and not an error.
    EXPECT_EQ(StoreItemInfo::GetEventRemaining(event, 2), TimeSpan::FromTicks(0));
    // The queries on the item first choose the current event and then test it against the slot in
    // their name.
    StoreItemInfo* item = Item({event});
    EXPECT_TRUE(item->IsCurrentActiveInSlot1());
    EXPECT_FALSE(item->IsCurrentActiveInSlot0());
    EXPECT_TRUE(item->IsCurrentShowingInSlot1());
    EXPECT_FALSE(StoreItemInfo::IsEventActive(nullptr, 0));
}

TEST_F(StoreRecordsTest, AddingAnEventKeepsTheStateOfALiveCopyOnly)
{
    StoreItemEvent* old = Event(4);
    old->started = old->seen = old->announced = true;
    old->end = Now().AddMinutes(20);
    auto* oldLimit = zelkor::New<PurchaseLimit>();
    oldLimit->maxPurchases = 5;
    oldLimit->count = 2;
    old->limits->Add(oldLimit);
    StoreItemInfo* item = Item({old});

    StoreItemEvent* fresh = Event(4);
    // The new limit starts with a count of 0 and takes over the 2 from the old copy, so refreshing
    // an offer does not hand used purchases back.
    fresh->limits->Add(zelkor::New<PurchaseLimit>());
    // AddEvent returns true only when the list grows. Here the id is already present, so the new
    // object takes the old one's place and the result is false.
    EXPECT_FALSE(item->AddEvent(fresh));
    EXPECT_EQ(item->events->get_Item(0), fresh);
    EXPECT_TRUE(fresh->started && fresh->seen && fresh->announced);
    EXPECT_EQ(fresh->end, old->end);
    EXPECT_EQ(fresh->limits->get_Item(0)->count, 2);

    // The old copy expires: the next refresh starts over.
    Advance(21 * 60);
    // The end carried over was 20 minutes ahead and 21 have passed. The expired copy is still
    // replaced in its place, but its flags are not taken over.
    StoreItemEvent* later = Event(4);
    EXPECT_FALSE(item->AddEvent(later));
    EXPECT_EQ(item->events->get_Item(0), later);
    EXPECT_FALSE(later->started || later->seen || later->announced);

    EXPECT_TRUE(item->AddEvent(Event(5)));
    EXPECT_EQ(item->events->get_Count(), 2);
    StoreItemEvent* expired = Event(6);
    expired->end = Now().AddMinutes(-1);
    // False has a second meaning here: an event that is already over and has a new id is not added
    // at all.
    EXPECT_FALSE(item->AddEvent(expired));
    EXPECT_EQ(item->events->get_Count(), 2);
}

TEST_F(StoreRecordsTest, AnEventForTheContentUnlockThePlayerHoldsIsRefused)
{
    GameRegistry::storeComponent = fakehierarchy::Make("Store")->AddComponent<StoreController>();
    auto* unlock = zelkor::New<CatalogueEntry>();
    // This index must equal the id added to ownedUpgradeIds below; that match is what makes the
    // player a holder of the unlock.
    unlock->index = 7;
    unlock->kind = StoreController::kContentUnlockKind;
    GameDataManager::instance->catalogueEntries->Add(unlock);
    StoreItemInfo* item = Item({});
    StoreItemEvent* offer = Event(3);
    offer->productId = StoreController::ContentProductId();

    // Not held yet: offered; once held, neither a new event nor a refresh of it.
    EXPECT_TRUE(item->AddEvent(offer));
    profile->ownedUpgradeIds->Add(7);
    StoreItemEvent* refreshed = Event(3);
    refreshed->productId = StoreController::ContentProductId();
    EXPECT_FALSE(item->AddEvent(refreshed));
    // A refused refresh leaves the list as it was, with the first object still in it. Events for
    // other products are accepted as before.
    EXPECT_EQ(item->events->get_Item(0), offer);
    StoreItemEvent* another = Event(4);
    another->productId = StoreController::ContentProductId();
    EXPECT_FALSE(item->AddEvent(another));
    EXPECT_EQ(item->events->get_Count(), 1);
    EXPECT_TRUE(item->AddEvent(Event(5)));
    // The fixture's TearDown does not reset this static. The test uses only EXPECT checks, which
    // do not return early, so this line is reached even after a failed one.
    GameRegistry::storeComponent = nullptr;
}

TEST_F(StoreRecordsTest, PricesAndCatalogueIdsComeFromTheEventOrTheProduct)
{
    StoreItemEvent* event = Event(1);
    StoreItemInfo* item = Item({event});
    item->product->prices->Add(PaymentKind::CurrencyKind1, 25);
    // The event has no prices of its own, so the product's map is returned, as the same object and
    // not a copy. A caller that changes the result changes the record.
    EXPECT_EQ(item->GetPrices(), item->product->prices);
    // One price on the event is enough to replace the product's map as a whole; the 25 of
    // CurrencyKind1 is not merged in.
    event->prices->Add(PaymentKind::CurrencyKind0, 10);
    EXPECT_EQ(item->GetPrices(), event->prices);
    EXPECT_EQ(zelkor::New<StoreItemInfo>()->GetPrices(), nullptr);

    // The product id is already 42, but it only counts as a catalogue id when the kind is
    // CatalogItem. Any other kind gives -1, as the default kind does here.
    EXPECT_EQ(item->GetCatalogId(), -1);
    item->product->kind = StoreProductKind::CatalogItem;
    EXPECT_EQ(item->GetCatalogId(), 42);
}

TEST_F(StoreRecordsTest, MarkingTheCurrentEventSeenSetsItsFlag)
{
    StoreItemEvent* event = Event(1);
    StoreItemInfo* item = Item({event});
    item->MarkCurrentSeen();
    EXPECT_TRUE(event->seen);
    // Being seen and flagE are separate: marking the event seen leaves flagE clear.
    EXPECT_FALSE(item->IsCurrentFlagESet());
    event->flagE = true;
    EXPECT_TRUE(item->IsCurrentFlagESet());
}

} // namespace
