// The content catalogue and its records: ownership and availability, sale
// prices, purchases, the merge with saved entries, downloads and the display
// order; the availability windows and their JSON form.
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Boxed.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::CatalogDataItem;
using Quenmoor::ContentAvailability;
using Quenmoor::ContentCatalog;
using Quenmoor::ContentCatalogEntry;
using Quenmoor::CurrencyKind;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using System::DateTime;
using System::String;

// Dates are held in ticks while the tests and the JSON speak in seconds; this converts between
// them.
constexpr int64_t kSecond = System::TimeSpan::kTicksPerSecond;
// Now: 1000 s after the epoch, UTC and local alike.
int64_t FixedNow()
{
    // With this clock At(1000) is the present moment, so a range from 900 to 1001 is open and one
    // from 500 to 999 is over.
    return DateTime::kUnixEpochTicks + 1000 * kSecond;
}
// A zero offset keeps the results independent of the time zone of the machine that runs the tests.
int64_t NoOffset(int64_t)
{
    return 0;
}
DateTime At(int64_t seconds)
{
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + seconds * kSecond, System::DateTimeKind::Utc);
}

// A catalogue of its own, apart from the shared fixture of the same name: a fixed clock, an empty
// catalogue in the registry and a local profile that holds the balances and the selection.
class CatalogueTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Set before the objects are made, so nothing in the test reads the real time.
        DateTime::SetClock(&FixedNow, &NoOffset);
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        catalog = zelkor::New<ContentCatalog>();
        Quenmoor::GameRegistry::contentCatalog = catalog;
    }
    void TearDown() override
    {
        // The clock is global; left in place, it would hold later tests at the fixed moment.
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // The item's name carries the key prefix, while the entry made from it goes by the bare key.
    // Lookups by name therefore use "north", not the prefixed form.
    static CatalogDataItem* Item(int32_t id, const char* key, int32_t price = 0,
                                 CurrencyKind currency = CurrencyKind::FirstCurrency)
    {
        auto* item = zelkor::New<CatalogDataItem>();
        item->id = id;
        item->name = String::Concat(CatalogDataItem::KeyPrefix(), String::New(key));
        item->displayName = String::Concat(ZSTR("Name of "), String::New(key));
        item->price = price;
        item->priceCurrency = currency;
        return item;
    }
    // Puts the entry straight into the list, past merging and granting, so neither names nor ids
    // have to be unique. The availability is a default one with no window set.
    ContentCatalogEntry* Add(int32_t id, const char* key, int32_t price = 0,
                             CurrencyKind currency = CurrencyKind::FirstCurrency)
    {
        auto* entry = zelkor::New<ContentCatalogEntry>(Item(id, key, price, currency), 0);
        entry->availability = zelkor::New<ContentAvailability>();
        catalog->entries->Add(entry);
        return entry;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (ContentCatalogEntry* entry : *catalog->entries)
            names.push_back(entry->name->ToUtf8());
        return names;
    }
    static System::Array<String*>* Response(std::initializer_list<const char*> parts)
    {
        auto* array = System::Array<String*>::New(static_cast<int32_t>(parts.size()));
        int32_t i = 0;
        for (const char* part : parts)
            (*array)[i++] = String::New(part);
        return array;
    }

    PlayerProfile* profile = nullptr;
    ContentCatalog* catalog = nullptr;
};

TEST_F(CatalogueTest, TheDefaultEntryIsOwnedWithoutItsFlagYetNeedNotBeAvailable)
{
    ContentCatalogEntry* start = Add(1, "start");
    // The default entry is known by its name alone; its owned flag stays false all through this
    // test, which is why ownership and availability can differ for it.
    ContentCatalog::defaultEntryName = ZSTR("start");
    ContentCatalogEntry* other = Add(2, "other");

    EXPECT_TRUE(catalog->IsOwned(ZSTR("start")));
    EXPECT_TRUE(catalog->IsOwnedById(1));
    EXPECT_FALSE(catalog->IsOwned(ZSTR("other")));
    EXPECT_FALSE(catalog->IsOwned(ZSTR("")));
    // Availability reads the owned flag and the first window only.
    EXPECT_FALSE(catalog->IsAvailable(ZSTR("start")));
    // 900 to 1001 encloses the present at 1000, so the first window makes the entry available
    // without the flag.
    start->availability->windowAStart = At(900);
    start->availability->windowAEnd = At(1001);
    EXPECT_TRUE(catalog->IsAvailable(ZSTR("start")));
    other->owned = true;
    EXPECT_TRUE(catalog->IsAvailable(ZSTR("other")));
    EXPECT_FALSE(catalog->IsAvailable(ZSTR("missing")));
    // Owned ids leave out id 0, in entry order.
    Add(0, "zero")->owned = true;
    // Three entries count as owned: "start" as the default, "other" and "zero" by their flag.
    // Leaving out id 0 gives 1 and 2.
    ASSERT_EQ(catalog->GetOwnedIds()->get_Count(), 2);
    EXPECT_EQ(catalog->GetOwnedIds()->get_Item(0), 1);
    EXPECT_EQ(catalog->CountOwnedNonZeroIds(), 2);
}

TEST_F(CatalogueTest, TheSelectedEntryComesFromTheProfileAndMissingOnesGiveTheDefaultId)
{
    Add(105, "north");
    // The profile stores the selection as a name, and the id is looked up from it each time.
    profile->selectedRegionName = ZSTR("north");
    EXPECT_EQ(catalog->GetSelectedId(), 105);
    EXPECT_TRUE(catalog->IsSelected(ZSTR("north")));
    EXPECT_EQ(ContentCatalog::GetIdVariant(catalog->FindEntryByName(ZSTR("north"))), 5);
    // -1 stands for no entry here too, as it does for a selection that cannot be found.
    EXPECT_EQ(ContentCatalog::GetIdVariant(nullptr), -1);
    // The profile names a region the catalogue does not hold: the answer is -1, and an error is
    // logged.
    profile->selectedRegionName = ZSTR("gone");
    LogLines();
    EXPECT_EQ(catalog->GetSelectedId(), -1);
    EXPECT_FALSE(ErrorLines().empty());
}

TEST_F(CatalogueTest, LookupsByIdLogOnlyForIdsThatCouldExist)
{
    Add(3, "north")->availability->title = ZSTR("The North");
    LogLines();
    // A negative id is an ordinary way to say none, so it gives null without a log line. 99 could
    // be a real entry, so missing it is logged once.
    EXPECT_EQ(catalog->FindEntryById(-1), nullptr);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(catalog->FindEntryById(99), nullptr);
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(catalog->FindEntryById(3)->name->ToUtf8(), "north");
    EXPECT_EQ(catalog->GetEntryTitle(3)->ToUtf8(), "The North");
    // With no entry to ask, the title falls back to the default instead of null.
    EXPECT_EQ(catalog->GetEntryTitle(-4)->ToUtf8(), ContentCatalog::DefaultTitle()->ToUtf8());
}

TEST_F(CatalogueTest, ASalePriceCountsOnlyInsideItsWindowAndAboveZero)
{
    struct Case
    {
        int32_t salePrice;
        int64_t saleEnd;
        int32_t coins;
        bool affordable;
    };
    // Price 50 coins; the sale sells for premium currency, of which the
    // player holds 10.
    const Case cases[] = {
        {0, 2000, 50, true},    // sale price 0: the normal price
        {0, 2000, 49, false},   //
        {-5, 2000, 50, true},   // negative: the normal price
        {10, 2000, 0, true},    // the sale's 10 premium
        {11, 2000, 100, false}, // more premium than held
        {10, 999, 49, false},   // the sale is over: 50 coins again
    };
    for (const Case& c : cases)
    {
        // Each case adds another entry with id 1. That does no harm, because CanAfford is handed
        // the entry and looks nothing up.
        ContentCatalogEntry* entry = Add(1, "north", 50, CurrencyKind::FirstCurrency);
        // The sale opens at 500. An end of 2000 puts the present inside it, an end of 999 just
        // past it.
        entry->saleStart = At(500);
        entry->saleEnd = At(c.saleEnd);
        entry->salePrice = c.salePrice;
        entry->saleCurrency = CurrencyKind::SecondCurrency;
        profile->currency0 = c.coins;
        profile->currency1 = 10;
        // In the fourth case the running sale asks 10 premium and 10 are held, so 0 coins do not
        // matter. In the fifth it asks 11, and the 100 coins, enough for the normal price, do not
        // help.
        EXPECT_EQ(ContentCatalog::CanAfford(entry), c.affordable) << c.salePrice << " " << c.saleEnd << " " << c.coins;
    }
    // Free and action entries ignore the price, so 999 stops nobody.
    EXPECT_TRUE(ContentCatalog::CanAfford(Add(2, "free", 999, CurrencyKind::Free)));
    EXPECT_TRUE(ContentCatalog::CanAfford(Add(3, "action", 999, CurrencyKind::Action)));
    // A store entry is never affordable from the balances, not even at price 0, and neither is an
    // entry without an item.
    EXPECT_FALSE(ContentCatalog::CanAfford(Add(4, "store", 0, CurrencyKind::Store)));
    EXPECT_FALSE(ContentCatalog::CanAfford(zelkor::New<ContentCatalogEntry>()));
}

TEST_F(CatalogueTest, APurchaseSpendsAndGrantsWithOneSaveRequest)
{
    // A purchase asks for its save through the registered session, and savePending is where the
    // test can see that.
    auto* session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    Quenmoor::GameRegistry::sessionController = session;
    ContentCatalogEntry* entry = Add(7, "north", 30, CurrencyKind::FirstCurrency);
    // 40 coins less the price of 30 leave 10, which is too little for the second entry at the same
    // price.
    profile->currency0 = 40;
    EXPECT_TRUE(catalog->Purchase(entry));
    EXPECT_TRUE(entry->owned);
    EXPECT_EQ(profile->currency0, 10);
    EXPECT_TRUE(session->savePending);
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameAnalytics.LogEvent ContentPurchaseAttempt"));
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameAnalytics.LogEvent ContentGranted"));

    // Too few coins: the attempt is logged, nothing else happens.
    session->savePending = false;
    ContentCatalogEntry* dear = Add(8, "south", 30, CurrencyKind::FirstCurrency);
    EXPECT_FALSE(catalog->Purchase(dear));
    EXPECT_FALSE(dear->owned);
    EXPECT_EQ(profile->currency0, 10);
    EXPECT_FALSE(session->savePending);
}

TEST_F(CatalogueTest, APurchaseWhoseSpendFailsGrantsNothing)
{
    // A downloaded negative price passes the balance test, but the spend
    // refuses it: the entry must stay locked and the balance unchanged.
    ContentCatalogEntry* entry = Add(7, "north", -50, CurrencyKind::FirstCurrency);
    // The balance of 5 is above -50, so the first test passes. Taking -50 away would raise the
    // balance to 55, which is why the spend has to refuse and the grant has to wait for its
    // result.
    profile->currency0 = 5;
    EXPECT_FALSE(catalog->Purchase(entry));
    EXPECT_FALSE(entry->owned);
    EXPECT_EQ(profile->currency0, 5);
}

TEST_F(CatalogueTest, GrantingAnUnknownItemAppendsAnOwnedEntry)
{
    // The catalogue is empty, so the grant has no entry to mark and makes one from the item. With
    // true as the second argument it logs no granted event.
    catalog->Grant(Item(12, "island"), true);
    ASSERT_EQ(catalog->GetEntryCount(), 1);
    ContentCatalogEntry* entry = catalog->entries->get_Item(0);
    EXPECT_EQ(entry->name->ToUtf8(), "island");
    EXPECT_TRUE(entry->owned);
    // The new entry gets an availability too, without which its window checks would all answer no.
    ASSERT_NE(entry->availability, nullptr);
    EXPECT_FALSE(Quenmoor::DataManagerJournal().Contains("GameAnalytics.LogEvent ContentGranted"));
    // Unlocking logs its own event and fills the cached display name from the item.
    catalog->Unlock(entry);
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameAnalytics.LogEvent ContentUnlocked"));
    EXPECT_EQ(entry->cachedDisplayName->ToUtf8(), "Name of island");
}

TEST_F(CatalogueTest, AMergeNeverLosesOwnershipAndTakesTheLoadedRecords)
{
    ContentCatalogEntry* known = Add(1, "north");
    // The same item name as the known entry, so the merge updates that entry in place and the
    // pointer held by the test stays good.
    auto* loaded = zelkor::New<ContentCatalogEntry>(Item(1, "north"), 0);
    loaded->owned = true;
    loaded->flagB = true;
    loaded->availability = zelkor::New<ContentAvailability>();
    loaded->availability->title = ZSTR("Loaded");
    catalog->MergeEntry(loaded);
    EXPECT_TRUE(known->owned);
    EXPECT_TRUE(known->flagB);
    EXPECT_EQ(known->availability->title->ToUtf8(), "Loaded");
    // The loaded item itself is taken over, not a copy. Neither item has manifests, and on equal
    // data the loaded one wins.
    EXPECT_EQ(known->item, loaded->item);

    // Not owned in the save: the known ownership stays.
    auto* unowned = zelkor::New<ContentCatalogEntry>(Item(1, "north"), 0);
    unowned->availability = zelkor::New<ContentAvailability>();
    catalog->MergeEntry(unowned);
    // Ownership is only ever added: the loaded entry says not owned, the known one says owned, and
    // owned stays.
    EXPECT_TRUE(known->owned);

    // The known item holds more data: it stays. A merge state that forbids
    // replacing keeps item and availability, and still merges the flags.
    CatalogDataItem* rich = Item(1, "north");
    // One manifest against none makes the known item the richer of the two.
    rich->manifests->Add(zelkor::New<Dravik::ContentManifest>());
    known->item = rich;
    auto* poorer = zelkor::New<ContentCatalogEntry>(Item(1, "north"), 0);
    poorer->availability = zelkor::New<ContentAvailability>();
    catalog->MergeEntry(poorer);
    EXPECT_EQ(known->item, rich);
    // Item and availability are decided apart: the known item stays while the loaded availability
    // still replaces the old one.
    EXPECT_EQ(known->availability, poorer->availability);

    GameDataManager::instance->mergeFrozen = true;
    ContentAvailability* kept = known->availability;
    auto* frozen = zelkor::New<ContentCatalogEntry>(Item(1, "north"), 0);
    frozen->availability = zelkor::New<ContentAvailability>();
    // Earlier merges left the entry owned. Clearing the flag shows that the frozen merge itself
    // brings the ownership in.
    known->owned = false;
    frozen->owned = true;
    catalog->MergeEntry(frozen);
    EXPECT_EQ(known->availability, kept);
    EXPECT_TRUE(known->owned);

    // An unknown loaded entry is appended as it is.
    auto* fresh = zelkor::New<ContentCatalogEntry>(Item(2, "south"), 0);
    catalog->MergeEntry(fresh);
    // The same object, placed after the known entry.
    EXPECT_EQ(catalog->entries->get_Item(1), fresh);
}

TEST_F(CatalogueTest, TheProfileFormRoundTripsItsEntries)
{
    ContentCatalogEntry* north = Add(4, "north", 20, CurrencyKind::SecondCurrency);
    north->owned = true;
    north->salePrice = 5;
    north->saleStart = At(100);
    north->saleEnd = At(200);
    north->datesUtc = true;
    JsonObject* saved = JsonObject::New();
    catalog->SaveToProfile(saved);
    // The saved form goes through text and back, so the loader meets parsed values, as it would
    // from a stored save, and not the objects the catalogue wrote.
    JsonObject* text = Json::DeserializeDictionary(Json::Serialize(saved, false));

    auto* other = zelkor::New<ContentCatalog>();
    other->LoadFromProfile(text);
    ASSERT_EQ(other->GetEntryCount(), 1);
    ContentCatalogEntry* back = other->entries->get_Item(0);
    EXPECT_EQ(back->name->ToUtf8(), "north");
    EXPECT_TRUE(back->owned);
    EXPECT_EQ(back->item->GetId(), 4);
    EXPECT_EQ(back->item->GetPrice(), 20);
    EXPECT_EQ(back->item->GetCurrencyKind(), CurrencyKind::SecondCurrency);
    EXPECT_EQ(back->salePrice, 5);
    EXPECT_EQ(back->saleStart.get_Ticks(), At(100).get_Ticks());
    EXPECT_EQ(back->saleEnd.get_Ticks(), At(200).get_Ticks());
    // Comparing the whole written form also covers the fields not checked one by one above.
    EXPECT_EQ(Json::Serialize(back->ToDictionary(), false)->ToUtf8(),
              Json::Serialize(north->ToDictionary(), false)->ToUtf8());

    // Sale dates that are not set come back not set.
    auto* plain = zelkor::New<ContentCatalogEntry>();
    auto* again =
        zelkor::New<ContentCatalogEntry>(Json::DeserializeDictionary(Json::Serialize(plain->ToDictionary(), false)));
    EXPECT_FALSE(ContentAvailability::IsSet(again->saleStart));
    EXPECT_FALSE(ContentAvailability::IsSet(again->saleEnd));
    EXPECT_EQ(again->saleCurrency, CurrencyKind::Free);
    EXPECT_EQ(again->item, nullptr);
}

TEST_F(CatalogueTest, DownloadsOfOtherThanThreePartsAreRefused)
{
    const char* entryText =
        R"({"item":{"id":9,"name":"content.harbour","displayName":"Harbour"},"availability":{"title":"Docks"}})";
    // The number of parts is checked before any content: the valid entry text in these two
    // responses is not stored.
    EXPECT_FALSE(catalog->OnEntryDownloaded(Response({"a", entryText})));
    EXPECT_FALSE(catalog->OnEntryDownloaded(Response({"a", "b", entryText, "d"})));
    EXPECT_EQ(catalog->GetEntryCount(), 0);
    // A text that is no object: handled, nothing stored.
    EXPECT_TRUE(catalog->OnEntryDownloaded(Response({"a", "b", R"({"item":{"id":)"})));
    // Valid JSON, but a list and not a dictionary.
    EXPECT_TRUE(catalog->OnEntryDownloaded(Response({"a", "b", "[1]"})));
    EXPECT_EQ(catalog->GetEntryCount(), 0);
    // The entry text is the third part. The first two do not affect the outcome here.
    EXPECT_TRUE(catalog->OnEntryDownloaded(Response({"a", "b", entryText})));
    ASSERT_EQ(catalog->GetEntryCount(), 1);
    // The prefix is cut from "content.harbour" for the entry's name.
    EXPECT_EQ(catalog->entries->get_Item(0)->name->ToUtf8(), "harbour");
    EXPECT_EQ(catalog->GetEntryTitle(9)->ToUtf8(), "Docks");
    // Without an availability nothing is stored; a second download of the
    // same entry overwrites.
    EXPECT_TRUE(catalog->OnEntryDownloaded(Response({"a", "b", R"({"item":{"id":10,"name":"content.x"}})"})));
    EXPECT_EQ(catalog->GetEntryCount(), 1);
    EXPECT_TRUE(catalog->OnEntryDownloaded(
        Response({"a", "b", R"({"item":{"id":9,"name":"content.harbour"},"availability":{"title":"New"}})"})));
    EXPECT_EQ(catalog->GetEntryTitle(9)->ToUtf8(), "New");

    // The order download follows the same rule on parts: a wrong number is refused, while a third
    // part that is no list is accepted and changes nothing.
    EXPECT_FALSE(catalog->OnOrderDownloaded(Response({"a", "b"})));
    EXPECT_TRUE(catalog->OnOrderDownloaded(Response({"a", "b", "not a list"})));
    EXPECT_TRUE(catalog->OnOrderDownloaded(Response({"a", "b", R"({"a":1})"})));
    EXPECT_EQ(catalog->displayOrder->get_Count(), 0);
    // The number is skipped because only texts can name an entry: "b", 3, "a" leaves "b" and "a",
    // with "a" at index 1.
    EXPECT_TRUE(catalog->OnOrderDownloaded(Response({"a", "b", R"(["b", 3, "a"])"})));
    ASSERT_EQ(catalog->displayOrder->get_Count(), 2);
    EXPECT_EQ(catalog->displayOrder->get_Item(1)->ToUtf8(), "a");
}

TEST_F(CatalogueTest, TheDisplayOrderSkipsMissingNamesAndKeepsTheRestInOldOrder)
{
    // All four share id 1, so the order can only be going by name.
    for (const char* name : {"a", "b", "c", "d"})
        Add(1, name);
    catalog->displayOrder->Add(ZSTR("c"));
    catalog->displayOrder->Add(ZSTR("missing"));
    catalog->displayOrder->Add(ZSTR("a"));
    // Old order a, b, c, d with the wanted order c, missing, a: c goes first, the unknown name is
    // passed over, a follows, and b and d come after in the order they had.
    catalog->ApplyDisplayOrder();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b", "d"}));
    // A missing order list leaves the entries as they were sorted before and logs one error.
    catalog->displayOrder = nullptr;
    catalog->ApplyDisplayOrder();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// ---- Records ---------------------------------------------------------------------

TEST_F(CatalogueTest, AnEntryWithoutAvailabilityIsOfferedOnlyWhenOwned)
{
    auto* entry = zelkor::New<ContentCatalogEntry>();
    // Without an availability every check answers no, the memory check included; only the owned
    // flag can still offer the entry.
    EXPECT_FALSE(entry->IsOfferedNow());
    EXPECT_FALSE(entry->IsInWindowANow());
    EXPECT_FALSE(entry->HasWindowB());
    EXPECT_FALSE(entry->MeetsMemory());
    entry->owned = true;
    EXPECT_TRUE(entry->IsOfferedNow());
    EXPECT_TRUE(entry->IsOwnedOrInWindowA());
}

TEST_F(CatalogueTest, TheSecondWindowOverridesTheAvailableFlagOnceBothDatesAreSet)
{
    auto* entry = zelkor::New<ContentCatalogEntry>();
    entry->availability = zelkor::New<ContentAvailability>();
    ContentAvailability* a = entry->availability;
    // A new availability has its available flag set and no windows, so the entry is offered.
    EXPECT_TRUE(entry->IsOfferedNow());
    a->available = false;
    EXPECT_FALSE(entry->IsOfferedNow());
    // One date alone makes no second window, so the available flag keeps deciding until the end is
    // set too.
    a->windowBStart = At(500);
    EXPECT_FALSE(entry->HasWindowB());
    a->windowBEnd = At(2000);
    // Offered although the flag is false: 500 to 2000 encloses the present, and a complete second
    // window outranks the flag.
    EXPECT_TRUE(entry->IsOfferedNow());
    a->available = true;
    // The override works the other way as well: the flag is true, but 3000 lies past the window.
    // Its start belongs to the window and its end does not, so 500 is in and 2000 is out.
    EXPECT_FALSE(entry->IsOfferedAt(At(3000)));
    EXPECT_TRUE(entry->IsOfferedAt(At(500)));
    EXPECT_FALSE(entry->IsOfferedAt(At(2000)));
    // The first window offers now, whatever t is.
    a->windowAStart = At(1000);
    a->windowAEnd = At(1001);
    // 3000 is outside the second window, yet the first one, from 1000 to 1001, is measured against
    // the clock and not against the argument.
    EXPECT_TRUE(entry->IsOfferedAt(At(3000)));
    EXPECT_TRUE(entry->IsInWindowA(At(1000)));
    // The late part needs a date of its own; unset, it is never reached, even while the window is
    // open. Once set to 1000, the present counts as inside.
    EXPECT_FALSE(entry->IsInWindowALate(At(1000)));
    a->windowALate = At(1000);
    EXPECT_TRUE(entry->IsInWindowALateNow());
    EXPECT_TRUE(entry->MeetsMemory());
}

TEST_F(CatalogueTest, AnEpochDateSurvivesOnlyInTheSecondWindow)
{
    // Both ways of keeping dates are tried, as UTC and as local time, since each has its own path
    // through writing and reading.
    for (const bool utc : {true, false})
    {
        auto* a = zelkor::New<ContentAvailability>();
        a->datesUtc = utc;
        // With the zero offset both forms hold the same ticks and differ only in their kind.
        const DateTime epoch = utc ? At(0) : At(0).ToLocalTime();
        a->limitedUntil = a->limitedFrom = epoch;
        a->windowAStart = a->windowALate = a->windowAEnd = epoch;
        a->windowBStart = a->windowBLate = a->windowBEnd = epoch;
        // Replaces the epoch given to this field one line above, so the second window has one
        // later date beside its two epoch ones, and all three have to come back.
        a->windowBEnd = utc ? At(60) : At(60).ToLocalTime();
        auto* back = zelkor::New<ContentAvailability>(a->ToJson());
        EXPECT_FALSE(ContentAvailability::IsSet(back->limitedUntil)) << utc;
        EXPECT_FALSE(ContentAvailability::IsSet(back->limitedFrom));
        EXPECT_FALSE(ContentAvailability::IsSet(back->windowAStart));
        EXPECT_FALSE(ContentAvailability::IsSet(back->windowALate));
        EXPECT_FALSE(ContentAvailability::IsSet(back->windowAEnd));
        // Turned into UTC before comparing, so one check serves both rounds of the loop.
        EXPECT_EQ(back->windowBStart.ToUniversalTime().get_Ticks(), At(0).get_Ticks()) << utc;
        EXPECT_EQ(back->windowBLate.ToUniversalTime().get_Ticks(), At(0).get_Ticks());
        EXPECT_EQ(back->windowBEnd.ToUniversalTime().get_Ticks(), At(60).get_Ticks());
    }
}

TEST_F(CatalogueTest, AvailabilityWritesOnlyWhatDiffersAndReadsBadDatesAsUnset)
{
    auto* a = zelkor::New<ContentAvailability>();
    // Defaults are left out, so an untouched availability writes an empty dictionary.
    EXPECT_EQ(a->ToJson()->ToUtf8(), "{}");
    // Two different bad dates: 1.5e300 is a number far beyond any date and leaves the field unset,
    // while "x" is no number, reads as 0 and gives the epoch.
    auto* read = zelkor::New<ContentAvailability>(ZSTR(
        R"({"available":false,"limited":true,"minimumMemory":512,"text":"t","datesUtc":true,"limitedUntil":1.5e300,"windowAStart":"x","windowAEnd":20,"title":"T"})"));
    EXPECT_FALSE(read->available);
    EXPECT_TRUE(read->limited);
    EXPECT_EQ(read->minimumMemory, 512);
    EXPECT_EQ(read->text->ToUtf8(), "t");
    EXPECT_FALSE(ContentAvailability::IsSet(read->limitedUntil));
    // A text date reads as the epoch, as every wrong kind reads as 0.
    EXPECT_EQ(read->windowAStart.get_Ticks(), At(0).get_Ticks());
    EXPECT_EQ(read->windowAEnd.get_Ticks(), At(20).get_Ticks());
    EXPECT_EQ(read->title->ToUtf8(), "T");
    // Limited without an end: limited now, but in no period.
    EXPECT_TRUE(read->IsLimitedNow());
    EXPECT_FALSE(read->IsInLimitedPeriod());
    // The end equals the present. The period is already over at its end, while IsLimitedNow still
    // says yes.
    read->limitedFrom = At(10);
    read->limitedUntil = At(1000);
    EXPECT_TRUE(read->IsLimitedNow());
    EXPECT_FALSE(read->IsInLimitedPeriod());
    // One second more puts the present inside the period.
    read->limitedUntil = At(1001);
    EXPECT_TRUE(read->IsInLimitedPeriod());
    // Not a dictionary: the defaults.
    EXPECT_TRUE(zelkor::New<ContentAvailability>(ZSTR("[1]"))->available);
}

TEST_F(CatalogueTest, AStoreScheduleSetsTheFirstWindowAndIgnoresDatesOutOfRange)
{
    auto* entry = zelkor::New<ContentCatalogEntry>();
    // The entry has no availability yet, so this call has to create one before it can store the
    // flag.
    entry->SetAvailable(false);
    ASSERT_NE(entry->availability, nullptr);
    EXPECT_FALSE(entry->availability->available);
    // The schedule is given in seconds after the epoch; 900 to 1100 encloses the present at 1000.
    entry->SetSchedule(900, 1100);
    EXPECT_TRUE(entry->IsInWindowANow());
    // Neither number fits into a date. The window becomes unset and does not keep 900 to 1100 from
    // the call before, so the entry is no longer in it.
    entry->SetSchedule(INT64_MIN, INT64_MAX);
    EXPECT_FALSE(ContentAvailability::IsSet(entry->availability->windowAStart));
    EXPECT_FALSE(entry->IsInWindowANow());
}

} // namespace
