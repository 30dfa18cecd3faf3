// The store controller over the stand-in scene and the game-data stand-ins:
// buying with the currencies, the store manager's answers (successes,
// restores, deliveries), and the lists, offers, sale events and saved state.
#include "Game/Screens/Store/RestorePurchasesButton.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"

#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Reports/RestoreReport.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Game/Settings/Quality/DeviceSettings.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace StoreTests
{
// Filled by HeardReports and cleared in SetUp. It lives outside the fixture because the reporter
// object has no link to the running test.
std::vector<std::string> g_Reports;

// Joins the text and the flag into one string, such as "Restored: / Item store.new #1", so that
// one comparison covers both.
class HeardReports final : public Dravik::RestoreReporter
{
    ZELKOR_CLASS(HeardReports, Dravik::RestoreReporter)

    void Receive(System::String* text, int32_t flag) override
    {
        g_Reports.push_back(text->ToUtf8() + " #" + std::to_string(flag));
    }
};

// The notification service's component, keeping what it is asked to schedule.
class RecordingNotifications final : public Dravik::LocalNotifications
{
    ZELKOR_CLASS(RecordingNotifications, Dravik::LocalNotifications)

public:
    // The base part is constructed first, then the list; ScheduleRequest writes to the list
    // without checking it, so it has to exist from here on.
    void Ctor()
    {
        LocalNotifications::Ctor();
        requests = System::Collections::Generic::List<Dravik::LocalNotificationRequest*>::New();
    }
    // Answers true for every request and does not call the base class, so the caller sees success
    // while nothing is handed on for scheduling.
    bool ScheduleRequest(Dravik::LocalNotificationRequest* request) override
    {
        requests->Add(request);
        return true;
    }

    // Requests in the order they were made; the tests compare them by index.
    System::Collections::Generic::List<Dravik::LocalNotificationRequest*>* requests;
};
} // namespace StoreTests

ZELKOR_REGISTER_CLASS(StoreTests::HeardReports, "StoreTests", "HeardReports", "Game") {}

ZELKOR_REGISTER_CLASS(StoreTests::RecordingNotifications, "StoreTests", "RecordingNotifications", "Game")
{
    using StoreTests::RecordingNotifications;
    b.Sealed();
    ZELKOR_FIELD(requests, Public);
}

namespace
{

using Quenmoor::CatalogueObject;
using Quenmoor::DataManagerJournal;
using Quenmoor::GameDataManager;
using Quenmoor::PaymentKind;
using Quenmoor::PlayerProfile;
using Quenmoor::ScreensOneJournal;
using Quenmoor::StoreController;
using Quenmoor::StoreItemEvent;
using Quenmoor::StoreItemInfo;
using Quenmoor::StoreProduct;
using Quenmoor::StoreProductKind;
using StoreTests::g_Reports;
using StoreTests::HeardReports;
using System::DateTime;
using System::String;
using Transaction = DravikStore::DravikStoreTransaction;

// Builds the surroundings of a purchase: data manager, profile, UI manager, session controller and
// a folder for the save. The store itself is not entered in the game registry, so a test whose
// code finds the store there must set it first. The tests feed the controller transactions, rows
// and saved data, then read the profile, the journal and the lists.
class StoreControllerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A purchase begins a routine: the binding must not depend on which
        // test ran before.
        routinestepper::Reset();
        // The list is global, so reports from an earlier test would otherwise stand in front of
        // this one's.
        g_Reports.clear();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
        profile = zelkor::New<PlayerProfile>();
        // The same profile object is kept in the fixture, so a test can set currencies on it and
        // read back what the controller changed.
        GameDataManager::localProfile = profile;
        OrvexEngine::GameObject* services = fakehierarchy::Make("Services");
        ui = services->AddComponent<Quenmoor::GameUIManager>();
        Quenmoor::GameRegistry::uiManager = ui;
        Quenmoor::GameRegistry::sessionController = services->AddComponent<Quenmoor::SessionController>();
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
        // A purchase saves the game at once: the save goes to a folder of the test's own.
        char pattern[] = "/tmp/orvex-store-XXXXXX";
        // The call replaces the X characters in place, so the text must be a writable array, and
        // it holds the real path afterwards. If it fails, the assertion ends SetUp and the test
        // body is not run.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dataRoot = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(dataRoot);
    }
    void TearDown() override
    {
        // With an error code the removal reports a failure instead of throwing, so the rest of the
        // clean-up still runs.
        std::error_code ignored;
        std::filesystem::remove_all(dataRoot, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        // Preferences are kept apart from the data manager, so replacing the manager would not
        // clear the key that a save writes.
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        GameTest::TearDown();
    }
    std::string dataRoot;

    CatalogueObject* AddObject(int32_t id, const char* productId)
    {
        return cataloguetest::AddCatalogueObject(id, productId);
    }
    // Goes through AddProduct and returns the item the controller itself holds, so changes a test
    // makes afterwards, such as a price level or the one-time flag, act on the store's own data.
    // The result is null if the item cannot be found.
    StoreItemInfo* AddItem(const char* productId, StoreProductKind kind, PaymentKind payment, int32_t price = 0)
    {
        auto* product = zelkor::New<StoreProduct>();
        product->id = String::New(productId);
        product->kind = kind;
        product->enabled = true;
        product->paymentKind = payment;
        // A price of zero leaves the price map empty instead of storing a zero under the payment
        // kind.
        if (price > 0)
            product->prices->Set(payment, price);
        // The title "Item" plus the id turns up again in the restore report and as the text of a
        // sale notification that has none of its own.
        product->title = String::Concat(ZSTR("Item "), product->id);
        EXPECT_TRUE(store->AddProduct(product));
        StoreItemInfo* item = nullptr;
        store->items->TryGetValue(product->id, item);
        return item;
    }
    // Enabled and running since five minutes ago, in the given slot.
    static StoreItemEvent* Event(int32_t id, StoreProductKind kind, const char* target, int32_t slot = 0)
    {
        auto* event = zelkor::New<StoreItemEvent>();
        event->eventId = id;
        event->productKind = kind;
        event->productId = String::New(target);
        event->enabled = true;
        // The slot comes in as a number so that a test can also place an event in slot 2, which
        // the store list treats differently.
        event->slot = static_cast<Quenmoor::StoreEventSlot>(slot);
        event->start = DateTime::get_Now().AddMinutes(-5);
        return event;
    }
    // Gives the event as JSON text, the form in which the third field of an offer row carries it.
    static String* Payload(StoreItemEvent* event) { return Dravik::Json::Serialize(event->ToDictionary(), false); }
    // The transaction id is always the same, so two successes in one test differ by product alone.
    // Both are still counted in the real-money test, so the repeated id does not make the second a
    // duplicate there.
    static Transaction* Purchased(const char* productId)
    {
        auto* transaction = zelkor::New<Transaction>();
        transaction->productIdentifier = String::New(productId);
        transaction->transactionIdentifier = ZSTR("t-1");
        transaction->state = StoreTransactionState::Purchased;
        return transaction;
    }
    static std::vector<std::string> Ids(StoreController::ItemList* items)
    {
        std::vector<std::string> ids;
        for (StoreItemInfo* item : *items)
            ids.push_back(item->id->ToUtf8());
        return ids;
    }
    // Builds a table row: a number first, then the row's key, then its JSON text.
    static System::Array<String*>* Fields(std::vector<String*> texts)
    {
        auto* fields = System::Array<String*>::New(static_cast<int32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*fields)[static_cast<int32_t>(i)] = texts[i];
        return fields;
    }

    PlayerProfile* profile = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    StoreController* store = nullptr;
};

// The price is the item's own price for its payment kind.
TEST_F(StoreControllerTest, BuyingWithTheCurrencyHeldEqualToThePriceSucceedsAndBelowItShowsThatCurrencysPopup)
{
    // One round of the test: what is held in which currency, whether the purchase should go
    // through, and the popup expected. A null popup means that none may be shown.
    struct Case
    {
        PaymentKind currency;
        int32_t held;
        bool bought;
        const char* popup;
    };
    // The price is 250 throughout. Holding 250 is just enough and leaves 0; 249 is one short and
    // must stay 249.
    const Case cases[] = {
        {PaymentKind::CurrencyKind0, 250, true, nullptr},
        {PaymentKind::CurrencyKind0, 249, false,
         "GameUIManager.ShowMessagePopup Not enough coins: Run on to collect more coins."},
        {PaymentKind::CurrencyKind1, 250, true, nullptr},
        {PaymentKind::CurrencyKind1, 0, false,
         "GameUIManager.ShowMessagePopup Not enough gems: Gems can be found on the track or bought."},
    };
    // An item of the catalogue kind names its object by number: the product id "7" below leads to
    // object 7, whose own product id is a different text.
    AddObject(7, "store.hero");
    int heard = 0;
    StoreController::PurchaseSucceeded +=
        System::Delegate<void(Transaction*)>::Create([&heard](Transaction*) { ++heard; });
    for (const Case& c : cases)
    {
        const bool coins = c.currency == PaymentKind::CurrencyKind0;
        SCOPED_TRACE(std::string(coins ? "coins" : "gems") + " with " + std::to_string(c.held));
        // The same id is added again in each round with another payment kind, so the item from the
        // round before has to go first.
        store->items->Clear();
        StoreItemInfo* item = AddItem("7", StoreProductKind::CatalogItem, c.currency, 250);
        // The other currency is set to zero, so a purchase that drew on the wrong one could not
        // succeed.
        profile->currency0 = coins ? c.held : 0;
        profile->currency1 = coins ? 0 : c.held;
        // The first round leaves object 7 owned, which would make the ownership check wrong in the
        // round that must fail.
        profile->ownedItems->Clear();
        ScreensOneJournal().Clear();
        heard = 0;
        store->BuyItem(item, 1);
        EXPECT_EQ(profile->OwnsItem(7), c.bought);
        EXPECT_EQ(heard, c.bought ? 1 : 0);
        // One check covers both outcomes: a purchase uses up the whole amount held, and a refusal
        // leaves it untouched.
        EXPECT_EQ(coins ? profile->currency0 : profile->currency1, c.bought ? 0 : c.held);
        // The overlay must be gone after a refusal as well as after a purchase, or it would cover
        // the popup.
        EXPECT_FALSE(ui->overlayShown);
        const std::vector<std::string> popups = ScreensOneJournal().With("GameUIManager.ShowMessagePopup");
        EXPECT_EQ(popups, c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
    }
}

TEST_F(StoreControllerTest, ARunningEventsPriceIsWhatACurrencyPurchaseCosts)
{
    AddObject(7, "store.hero");
    StoreItemInfo* item = AddItem("7", StoreProductKind::CatalogItem, PaymentKind::CurrencyKind0, 250);
    StoreItemEvent* sale = Event(1, StoreProductKind::CatalogItem, "7");
    // The event asks 100 where the item asks 250. With 150 held, the purchase works only at the
    // event's price and leaves 50.
    sale->prices->Set(PaymentKind::CurrencyKind0, 100);
    ASSERT_TRUE(store->AddTimedEvent(sale));
    profile->currency0 = 150;
    store->BuyItem(item, 1);
    EXPECT_TRUE(profile->OwnsItem(7));
    EXPECT_EQ(profile->currency0, 50);
}

TEST_F(StoreControllerTest, ARestoredProductAlreadyOwnedIsNeitherGrantedNorListed)
{
    Dravik::RestoreReport::reporter = zelkor::New<HeardReports>();
    // Both products have a catalogue object, but only the new one gets a store item; the owned one
    // must be passed over on account of the profile.
    AddObject(3, "store.owned");
    AddObject(4, "store.new");
    AddItem("store.new", StoreProductKind::Kind0, PaymentKind::StorePurchase);
    // The existing record is kept so that its address can be compared later: a second grant that
    // replaced it would show up as another object.
    Quenmoor::OwnedItem* three = gameworld::OwnItem(profile, 3);
    // Set by hand, so the successes below are taken as answers to a restore and not as new
    // purchases.
    store->restoring = true;
    store->OnPurchaseSucceeded(Purchased("store.owned"));
    store->OnPurchaseSucceeded(Purchased("store.new"));
    // A grant makes the item's record; the owned one keeps its own, no perk
    // chosen for it.
    EXPECT_TRUE(profile->OwnsItem(4));
    EXPECT_NE(profile->FindOwnedItem(4), nullptr);
    EXPECT_EQ(profile->FindOwnedItem(3), three);
    EXPECT_EQ(three->perkId, -1);
    // Two products were answered and one is listed, because the other was owned already.
    ASSERT_EQ(store->restoredItems->Count(), 1);
    store->OnRestoreCompleted();
    EXPECT_EQ(g_Reports, (std::vector<std::string>{"Restored: / Item store.new #1"}));
    EXPECT_FALSE(store->restoring);
    // Finishing also empties the list, so the next restore does not report these products again.
    EXPECT_EQ(store->restoredItems->Count(), 0);
}

TEST_F(StoreControllerTest, TheStoresRestoreButtonStartsARestoreOnAnEmptyProductRequestOnceAtATime)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Restore");
    object->AddComponent<Quenmoor::UIPressButton>();
    auto* button = object->AddComponent<Quenmoor::RestorePurchasesButton>();
    // Reads the next id without using it up. While it stays the same no request has been made, and
    // one request raises it by one.
    const int32_t request = Dravik::StoreManager::PeekNextRequestId();
    // Without the registry's store the button does nothing.
    button->OnClick();
    EXPECT_FALSE(store->restoring);
    EXPECT_EQ(Dravik::StoreManager::PeekNextRequestId(), request);

    Quenmoor::GameRegistry::storeComponent = store;
    // An entry left from an earlier restore; starting a new one has to clear it, or the final
    // report would name it.
    store->restoredItems->Add(zelkor::New<Quenmoor::RestoredItem>(ZSTR("Item"), ZSTR("store.old")));
    button->OnClick();
    EXPECT_TRUE(store->restoring);
    EXPECT_EQ(store->restoredItems->Count(), 0);
    // The controller remembers the id that its request was given, the same number that was next
    // before the press.
    EXPECT_EQ(store->pendingRequestId, request);
    EXPECT_EQ(Dravik::StoreManager::PeekNextRequestId(), request + 1);
    // A second press while it runs asks nothing more.
    button->OnClick();
    EXPECT_EQ(Dravik::StoreManager::PeekNextRequestId(), request + 1);
}

TEST_F(StoreControllerTest, ADeliveryAnswerForAnotherProductKeepsTheCurrentOneButLeavesThePendingList)
{
    store->currentProductId = ZSTR("store.content.pack1");
    store->pendingDeliveries->Add(ZSTR("store.content.pack1"));
    store->pendingDeliveries->Add(ZSTR("store.content.pack2"));
    // The answer names the second pack, so that one leaves the pending list, which goes from two
    // to one, and the first pack stays current.
    store->OnDeliveryFinished(ZSTR("store.content.pack2"), nullptr);
    EXPECT_EQ(store->currentProductId->ToUtf8(), "store.content.pack1");
    EXPECT_EQ(store->pendingDeliveries->Count(), 1);
    // The current one ends whatever its letter case.
    store->OnDeliveryFailed(ZSTR("STORE.CONTENT.PACK1"), ZSTR("r"), 5);
    // An empty id means that no delivery is current any more.
    EXPECT_EQ(store->currentProductId->ToUtf8(), "");
}

// The purchase is recorded on the current event's limit; a pack paid
// through the platform store adds the currencies of its price map.
TEST_F(StoreControllerTest, ASuccessNobodyWaitedForIsGrantedAndRecordedWithTheOverlayLeftAlone)
{
    AddObject(9, "store.hero");
    StoreItemInfo* item = AddItem("store.hero", StoreProductKind::Kind0, PaymentKind::StorePurchase);
    // The pack is paid with real money, so this 500 is added to the profile and not taken from it.
    item->product->prices->Set(PaymentKind::CurrencyKind0, 500);
    // The level is what the profile's total of real-money purchases goes up by, hence the 5
    // expected below.
    item->priceLevel = 5;
    StoreItemEvent* sale = Event(1, StoreProductKind::Kind0, "store.hero");
    auto* limit = zelkor::New<Quenmoor::PurchaseLimit>();
    // Two purchases are allowed, so after this one the count stands at 1 and the limit is not yet
    // reached.
    limit->maxPurchases = 2;
    limit->cooldownSeconds = 60;
    sale->limits->Add(limit);
    ASSERT_TRUE(store->AddTimedEvent(sale));
    // The overlay is shown before the answer arrives. As the controller started no purchase here,
    // the overlay belongs to something else and must not be hidden.
    ui->overlayShown = true;
    int heard = 0;
    StoreController::PurchaseSucceeded +=
        System::Delegate<void(Transaction*)>::Create([&heard](Transaction*) { ++heard; });
    store->OnPurchaseSucceeded(Purchased("store.hero"));
    EXPECT_TRUE(profile->OwnsItem(9));
    EXPECT_EQ(profile->tallyCount, 1);
    EXPECT_EQ(profile->tallyTotal, 5);
    EXPECT_EQ(profile->currency0, 500);
    EXPECT_EQ(limit->count, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(ui->overlayShown);
    // Searches the lines for a part of the text, so other log output and whatever precedes the
    // message do not matter.
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("Granting store.hero") != std::string::npos; }));
}

// The save keeps how many real-money purchases there were and their value;
// a content pack also has a record of its own.
TEST_F(StoreControllerTest, RealMoneyPurchasesReachTheSaveAndAContentPackKeepsItsOwnRecord)
{
    // The two levels differ so that the total shows whether both were counted: 5 plus 20 makes 25.
    AddItem("store.gems.medium", StoreProductKind::Kind0, PaymentKind::StorePurchase)->priceLevel = 5;
    AddItem("store.content.pack1", StoreProductKind::Kind0, PaymentKind::StorePurchase)->priceLevel = 20;
    store->OnPurchaseSucceeded(Purchased("store.gems.medium"));
    store->OnPurchaseSucceeded(Purchased("store.content.pack1"));

    // Goes through JSON text and back, not just through a dictionary, so the tallies must survive
    // the form the save is written in.
    PlayerProfile* saved = PlayerProfile::FromDictionary(
        Dravik::Json::DeserializeDictionary(Dravik::Json::Serialize(profile->ToDictionary(), false)), nullptr);
    EXPECT_EQ(saved->tallyCount, 2);
    EXPECT_EQ(saved->tallyTotal, 25);
    // The gems add to the overall tally but get no record of their own. This is checked before the
    // lookup below, which would create a missing record and so hide its absence.
    ASSERT_EQ(saved->tallyStatsByKey->get_Count(), 1);
    Quenmoor::ActivityLog* pack = saved->GetOrCreateKeyTally(ZSTR("store.content.pack1"));
    EXPECT_EQ(pack->GetFirstCount(), 1);
    EXPECT_EQ(pack->total, 20);
    // Only the first purchase of a profile is its first.
    EXPECT_FALSE(saved->RecordRealMoneyPurchase(1));
    // A new profile reports its first purchase even with a value of 0, so the answer depends on
    // the number of purchases and not on their total.
    EXPECT_TRUE(zelkor::New<PlayerProfile>()->RecordRealMoneyPurchase(ZSTR("store.content.pack2"), 0));
}

TEST_F(StoreControllerTest, BuyingAOneTimeProductRetiresIt)
{
    AddObject(7, "store.hero");
    StoreItemInfo* item = AddItem("7", StoreProductKind::CatalogItem, PaymentKind::CurrencyKind0, 10);
    // The helper does not set this flag. The purchase below is paid with a currency, so retiring
    // is not limited to platform purchases.
    item->product->oneTime = true;
    profile->currency0 = 10;
    store->BuyItem(item, 1);
    EXPECT_TRUE(profile->OwnsItem(7));
    // The product is switched off, but the item remains and can still be read through the same
    // pointer.
    EXPECT_FALSE(item->product->enabled);
}

// Slot 2 is not a slot of the store list: an item of kind 2 is offered by its
// seen flag whatever slot its event runs in, another item only in slots 0
// and 1.
TEST_F(StoreControllerTest, StoreItemsListsEachProductOnceAndOffersAKind2ItemByItsSeenFlag)
{
    // Three cases side by side: "a" runs in slot 0, "b" is of kind 2 in slot 2, and "c" is an
    // ordinary item in slot 2, which must not appear in any of the lists.
    StoreItemInfo* plain = AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemInfo* seenOnly = AddItem("b", StoreProductKind::Kind2, PaymentKind::CurrencyKind0);
    AddItem("c", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemEvent* running = Event(1, StoreProductKind::Kind0, "a");
    StoreItemEvent* slotTwo = Event(2, StoreProductKind::Kind2, "b", 2);
    ASSERT_TRUE(store->AddTimedEvent(running));
    ASSERT_TRUE(store->AddTimedEvent(slotTwo));
    ASSERT_TRUE(store->AddTimedEvent(Event(3, StoreProductKind::Kind0, "c", 2)));
    // Adds the id by hand on top of the timed event; the list must still show the product once.
    store->productIds->Add(ZSTR("a"));
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a"}));
    // The flag alone brings "b" into the list; its slot and times are unchanged.
    slotTwo->seen = true;
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StoreController::CurrentOffer(seenOnly, profile, false), slotTwo);
    EXPECT_EQ(StoreController::CurrentOffer(plain, profile, false), running);
    // Visible means running in its own slot, with or without an end, and
    // whether or not its countdown has begun.
    EXPECT_EQ(Ids(store->StoreItems(false, true)), (std::vector<std::string>{"a", "b"}));
    // The event of "b" goes on running, but an item whose id is not among the product ids is not
    // listed.
    store->productIds->Remove(ZSTR("b"));
    // The countdown would begin in 300 days and the end is 365 days off. The event started five
    // minutes ago, so "a" is still listed.
    running->showFrom = DateTime::get_Now().AddDays(300);
    running->end = DateTime::get_Now().AddDays(365);
    EXPECT_EQ(Ids(store->StoreItems(false, true)), (std::vector<std::string>{"a"}));
    // An end one minute in the past is enough to take the last item out of the list.
    running->end = DateTime::get_Now().AddMinutes(-1);
    EXPECT_EQ(Ids(store->StoreItems(false, true)), (std::vector<std::string>{}));
}

TEST_F(StoreControllerTest, ARealMoneyItemIsListedOnceThePlatformPriceArrived)
{
    AddItem("p", StoreProductKind::Kind0, PaymentKind::StorePurchase);
    ASSERT_TRUE(store->AddTimedEvent(Event(1, StoreProductKind::Kind0, "p")));
    // The event is running, but no platform price is known yet. With the first argument true the
    // item is listed all the same.
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{}));
    EXPECT_EQ(Ids(store->StoreItems(true, false)), (std::vector<std::string>{"p"}));
    auto* products = StoreController::ProductList::New();
    auto* platform = zelkor::New<Dravik::StoreProduct>();
    platform->productIdentifier = ZSTR("p");
    platform->formattedPrice = ZSTR("0,99");
    products->Add(platform);
    // No request was made in this test, so the price is taken in by the product identifier,
    // without a request waiting for it.
    store->OnProductsReceived(4, products, nullptr, nullptr);
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"p"}));
    EXPECT_EQ(store->PlatformPrice(ZSTR("p"))->ToUtf8(), "0,99");
    // A product without a platform price answers null and not an empty text, so callers can tell
    // the two apart.
    EXPECT_EQ(store->PlatformPrice(ZSTR("q")), nullptr);
}

TEST_F(StoreControllerTest, OfferRowsOfAnyLengthButThreeAddNothing)
{
    AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    String* payload = Payload(Event(4, StoreProductKind::Kind0, "a"));
    // Two fields and four fields fail on their length, although both rows hold a valid payload.
    // The third row has the right length and fails on its text.
    store->AddOfferFromFields(Fields({ZSTR("1"), payload}));
    store->AddOfferFromFields(Fields({ZSTR("1"), ZSTR("offer"), payload, ZSTR("extra")}));
    store->AddOfferFromFields(Fields({ZSTR("1"), ZSTR("offer"), ZSTR("{not json")}));
    EXPECT_EQ(store->storeOrder->Count(), 0);
    EXPECT_EQ(store->productIds->Count(), 0);
    // The same payload in a row of three fields is accepted, which shows that the earlier rows
    // were refused for their shape and not for the event.
    store->AddOfferFromFields(Fields({ZSTR("1"), ZSTR("offer"), payload}));
    EXPECT_EQ(store->storeOrder->Count(), 1);
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a"}));
}

// The data text's store rows reach the controller, definitions before
// offers whatever their order in the table; rows of other keys and other
// tables are left alone.
TEST_F(StoreControllerTest, TheLoadedStoreRowsAddTheirItemsThenTheOffersThatListThem)
{
    auto* registry = fakehierarchy::Make("Data")->AddComponent<Quenmoor::DataTableRegistry>();
    registry->tables = Quenmoor::DataTableRegistry::TableList::New();
    // Both tables get the same keys, so the table's name is all that separates the store's rows
    // from the others.
    auto* keys = System::Array<String*>::New(2);
    (*keys)[0] = ZSTR("offer");
    (*keys)[1] = ZSTR("definition");
    auto* rows = zelkor::New<Quenmoor::RecordingTable>(StoreController::StoreTableName(), keys);
    auto* other = zelkor::New<Quenmoor::RecordingTable>(ZSTR("PriceRows"), keys);
    String* definition = ZSTR(R"({"id": "d", "kind": "Kind0", "enabled": true, "payment": "CurrencyKind0",
                                  "productPrices": {"CurrencyKind0": 10}})");
    // The offer stands before the definition it needs. Read from top to bottom, it would find no
    // item "d". Its key also has a suffix after the "#" and still counts as an offer.
    rows->rows->Add(Fields({ZSTR("2"), ZSTR("offer#guard"), Payload(Event(7, StoreProductKind::Kind0, "d"))}));
    rows->rows->Add(Fields({ZSTR("1"), ZSTR("definition"), definition}));
    // This text would make a valid product, so "p" can be kept out only by the key "price".
    rows->rows->Add(Fields({ZSTR("3"), ZSTR("price"), ZSTR(R"({"id": "p", "kind": "Kind0", "enabled": true})")}));
    other->rows->Add(Fields({ZSTR("4"), ZSTR("offer"), Payload(Event(8, StoreProductKind::Kind0, "e"))}));
    // The other table comes first, so the store's table has to be found by its name and not by its
    // position.
    registry->tables->Add(other);
    registry->tables->Add(rows);

    store->ReadStoreRows(registry);

    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"d"}));
    EXPECT_FALSE(store->items->ContainsKey(ZSTR("p")));
    ASSERT_EQ(store->storeOrder->Count(), 1);
    EXPECT_EQ((*store->storeOrder)[0]->ToUtf8(), "d");
    // A null registry must be accepted; no check follows because returning normally is the whole
    // test.
    store->ReadStoreRows(nullptr);
}

// The sale and catalogue notifications go to the notification service with
// the default kind (the session controller allows it), the sound and the
// sale's repeat flag in the entries.
TEST_F(StoreControllerTest, StoreNotificationsGoToTheServiceForAnnouncedSalesAndLimitedWindowsAhead)
{
    Dravik::LocalNotifications::ResetForTests();
    auto* holder = zelkor::New<OrvexEngine::GameObject>(Dravik::LocalNotifications::LogTag());
    auto* recorder = holder->AddComponent<StoreTests::RecordingNotifications>();
    Dravik::LocalNotifications::instance = recorder;
    // Allowed by hand here, as this test does not run the session controller's own start-up.
    Dravik::LocalNotifications::AllowKind(StoreController::kNotificationKind);

    // One moment is taken for all the dates below, so the differences between them are exact.
    const DateTime now = DateTime::get_Now();
    AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    AddItem("b", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    AddItem("c", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemEvent* texted = Event(4, StoreProductKind::Kind0, "a");
    texted->announce = true;
    texted->announceText = ZSTR("Last day");
    texted->end = now.AddDays(2);
    StoreItemEvent* untexted = Event(5, StoreProductKind::Kind0, "b");
    // Announced without a text of its own, so the notification falls back on the item's title,
    // "Item b".
    untexted->announce = true;
    untexted->end = now.AddHours(3);
    StoreItemEvent* quiet = Event(6, StoreProductKind::Kind0, "c");
    // Has an end but is not announced, so nothing may be scheduled for it.
    quiet->end = now.AddDays(1);
    for (StoreItemEvent* event : {texted, untexted, quiet})
        ASSERT_TRUE(store->AddTimedEvent(event));
    // Opening in three days is announced a day before; closing in ten hours
    // is already within the lead time.
    CatalogueObject* object = AddObject(7, "x");
    auto* tier = zelkor::New<Quenmoor::PriceInfo>();
    tier->limited = true;
    // Less the lead time of 24 hours, the opening 72 hours ahead gives a notice in 48 hours. The
    // closing 10 hours ahead would give one 14 hours ago, so it gets none.
    tier->availableFrom = now.AddDays(3);
    tier->availableUntil = now.AddHours(10);
    object->prices->Add(tier);

    store->ScheduleNotifications();
    // Cuts the dates to whole seconds on both sides of the comparison, so fractions of a second
    // cannot make equal times differ.
    auto seconds = [](DateTime date) { return static_cast<int64_t>(Dravik::JsonDict::ToUnixSeconds(date)); };
    struct Expected
    {
        const char* tag;
        const char* body;
        int64_t fireSeconds;
        bool repeats;
    };
    // The order counts: the catalogue notice comes first, then the sales in the order their events
    // were added. A sale's notice fires at the end of the sale itself, without a lead time.
    std::vector<Expected> expected = {
        {"catalog.7", "object7 arrives soon", seconds(tier->availableFrom) - 24 * 3600, false},
        {"sale.4", "Last day", seconds(texted->end), true},
        {"sale.5", "Item b", seconds(untexted->end), true},
    };
    // Stops the test if the count is wrong, because the loop reads the requests by the index of
    // the expected rows.
    ASSERT_EQ(recorder->requests->Count(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        Dravik::LocalNotificationRequest* request = (*recorder->requests)[static_cast<int32_t>(i)];
        SCOPED_TRACE(expected[i].tag);
        EXPECT_EQ(request->Tag->ToUtf8(), expected[i].tag);
        EXPECT_EQ(request->Body->ToUtf8(), expected[i].body);
        EXPECT_EQ(request->Kind, StoreController::kNotificationKind);
        EXPECT_EQ(seconds(request->FireDateUtc), expected[i].fireSeconds);
        EXPECT_EQ(request->UserInfo->get_Item(StoreController::NotificationSoundKey())->ToUtf8(), "sale.caf");
        // Looks for the key and not its value: the sales carry it and the catalogue notice leaves
        // it out.
        EXPECT_EQ(request->UserInfo->ContainsKey(StoreController::NotificationRepeatsKey()), expected[i].repeats);
    }
    Dravik::LocalNotifications::ResetForTests();
}

// The start-up puts the store's notices on the notification service's
// schedule request, once however often it runs.
TEST_F(StoreControllerTest, TheStartUpBooksTheStoreNoticesWhenTheNotificationServiceAsksOnce)
{
    Dravik::LocalNotifications::ResetForTests();
    auto* holder = zelkor::New<OrvexEngine::GameObject>(Dravik::LocalNotifications::LogTag());
    auto* recorder = holder->AddComponent<StoreTests::RecordingNotifications>();
    Dravik::LocalNotifications::instance = recorder;
    Dravik::LocalNotifications::AllowKind(StoreController::kNotificationKind);
    AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemEvent* sale = Event(4, StoreProductKind::Kind0, "a");
    sale->announce = true;
    sale->end = DateTime::get_Now().AddDays(2);
    ASSERT_TRUE(store->AddTimedEvent(sale));
    // Asked for once before the start-up, so that the requests seen later can be put down to
    // Initialize alone.
    Dravik::LocalNotifications::RequestSchedule();
    EXPECT_EQ(recorder->requests->Count(), 0) << "nothing listens before the start-up";

    StoreController::Initialize(store);
    // If the second call added another listener, the request below would book "sale.4" twice.
    StoreController::Initialize(store);
    Dravik::LocalNotifications::RequestSchedule();
    std::vector<std::string> tags;
    for (Dravik::LocalNotificationRequest* request : *recorder->requests)
        tags.push_back(request->Tag->ToUtf8());
    EXPECT_EQ(tags, std::vector<std::string>{"sale.4"});
    // Initialize attached handlers to static events, so the controller, the store manager and the
    // notification service are all reset before the next test.
    StoreController::ResetForTests();
    Dravik::StoreManager::ResetForTests();
    Dravik::LocalNotifications::ResetForTests();
}

TEST_F(StoreControllerTest, AnAnnouncedOfferIsQueuedOnceAsATimedOfferPopup)
{
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    queue->Init();
    AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemEvent* event = Event(4, StoreProductKind::Kind0, "a");
    event->announce = true;
    event->announceTitle = ZSTR("Sale");
    ASSERT_TRUE(store->AddTimedEvent(event));
    store->AnnounceOffers();
    // The first call marks the event as announced, and the second must pass over it, so the queue
    // keeps a single item.
    store->AnnounceOffers();
    EXPECT_EQ(queue->GetItemCount(), 1);
    auto* offer = zelkor::As<Quenmoor::TimedOfferPopupItem>(queue->FindItemOfKind(Quenmoor::PopupItemKind::TimedOffer));
    // The cast gives null for an item of another type, so the test stops here before reading the
    // offer's fields.
    ASSERT_NE(offer, nullptr);
    // The title comes from the event. It has no announcement text, so the message is the general
    // one.
    EXPECT_EQ(offer->title->ToUtf8() + "|" + offer->message->ToUtf8(), "Sale|Have a look at the store.");
    // The popup carries the event's id and the product's id, which tie it back to the offer it was
    // made from.
    EXPECT_EQ(offer->eventValue, 4);
    EXPECT_EQ(offer->offerItemText->ToUtf8(), "a");
    EXPECT_EQ(offer->offerMode, 0);
    EXPECT_TRUE(event->announced);
    // The registry's field is static, so it is cleared by hand to keep this queue from reaching
    // later tests.
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
}

// The saved products are an indexed list; a damaged one adds nothing and
// leaves the store as it was.
TEST_F(StoreControllerTest, LoadingStoreDataWithAnEventForAnExistingItemReplacesItsEvents)
{
    StoreItemInfo* item = AddItem("a", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    // Events 1 and 2 are there before loading. Loaded data replaces an item's events and does not
    // add to them, so both must be gone afterwards.
    ASSERT_TRUE(store->AddTimedEvent(Event(1, StoreProductKind::Kind0, "a")));
    ASSERT_TRUE(store->AddTimedEvent(Event(2, StoreProductKind::Kind0, "a")));
    auto* events = Dravik::JsonList::New();
    events->Add(Event(7, StoreProductKind::Kind0, "a")->ToDictionary());
    // An event without a product kind is dropped, which leaves event 7 as the only one of the two.
    events->Add(Event(8, StoreProductKind::None, "a")->ToDictionary());
    auto* products = System::Collections::Generic::List<StoreProduct*>::New();
    // The same rule for products: "c" has no kind and is not added, while "d" has one and is.
    for (auto [id, kind] : {std::pair{"c", StoreProductKind::None}, std::pair{"d", StoreProductKind::Kind0}})
    {
        auto* product = zelkor::New<StoreProduct>();
        product->id = String::New(id);
        product->kind = kind;
        products->Add(product);
    }
    auto* data = Dravik::JsonObject::New();
    // The events go in as JSON text and the definitions as a dictionary, so loading has to parse
    // the first and can read the second directly.
    data->Set(ZSTR("events"), Dravik::Json::Serialize(events, false));
    data->Set(ZSTR("definitions"), StoreProduct::ListToIndexedDictionary(products));
    store->LoadStoreData(data);
    ASSERT_EQ(item->events->Count(), 1);
    EXPECT_EQ((*item->events)[0]->eventId, 7);
    EXPECT_FALSE(store->items->ContainsKey(ZSTR("c")));
    EXPECT_TRUE(store->items->ContainsKey(ZSTR("d")));
    // The one id is that of "a", which has an event. Loading the definition of "d" makes it known
    // but does not list it.
    EXPECT_EQ(store->productIds->Count(), 1);

    // The list says it holds two products but has just the first. That one would be valid by
    // itself, yet it must not be added, because the list is refused as a whole.
    auto* damaged = Dravik::Json::DeserializeDictionary(
        ZSTR("{\"definitions\":{\"count\":2,\"product0\":{\"id\":\"e\",\"kind\":\"Kind0\"}}}"));
    store->LoadStoreData(damaged);
    EXPECT_FALSE(store->items->ContainsKey(ZSTR("e")));
    EXPECT_TRUE(store->items->ContainsKey(ZSTR("d")));
}

TEST_F(StoreControllerTest, SavedStoreDataKeepsDownloadedProductsAndEventsButNotTheBuiltInCatalogue)
{
    store->BuildCatalogue();
    AddItem("d", StoreProductKind::Kind0, PaymentKind::CurrencyKind0);
    StoreItemEvent* event = Event(5, StoreProductKind::Kind0, "d");
    ASSERT_TRUE(store->AddTimedEvent(event));
    // Set after the event was added, so saving has to read the event as it is now and not as it
    // was when it came in.
    event->seen = true;
    Dravik::JsonObject* saved = store->SaveStoreData();

    // The second controller builds no catalogue, so whatever it holds after loading was in the
    // saved data.
    auto* reloaded = fakehierarchy::Make("Reloaded")->AddComponent<StoreController>();
    reloaded->LoadStoreData(Dravik::Json::DeserializeDictionary(Dravik::Json::Serialize(saved, false)));
    // One item means that "d" was saved and that none of the built-in products went with it.
    ASSERT_EQ(reloaded->items->get_Count(), 1);
    StoreItemInfo* item = nullptr;
    ASSERT_TRUE(reloaded->items->TryGetValue(ZSTR("d"), item));
    ASSERT_EQ(item->events->Count(), 1);
    EXPECT_TRUE((*item->events)[0]->seen);
}

TEST_F(StoreControllerTest, FindSaleEventAnswersTheHigherEventIdAndTheFirstOfEqualOnes)
{
    StoreItemEvent* low = Event(3, StoreProductKind::CatalogItem, "12");
    StoreItemEvent* high = Event(5, StoreProductKind::CatalogItem, "12");
    StoreItemEvent* equal = Event(5, StoreProductKind::CatalogItem, "12");
    // The events go straight into the list, so this test depends on the search alone and not on
    // the rules for adding an event.
    store->eventList->Add(low);
    store->eventList->Add(high);
    store->eventList->Add(equal);
    // The highest id of all, but for another product; it must not win the search for 12.
    store->eventList->Add(Event(9, StoreProductKind::CatalogItem, "13"));
    // Compares addresses, because two events share the id 5: the one added first has to be the
    // answer.
    EXPECT_EQ(store->FindSaleEvent(12), high);
    EXPECT_EQ(store->FindSaleEvent(14), nullptr);
}

TEST_F(StoreControllerTest, OrderListsMissingOrEmptyKeepTheListsAndSavedOnesReadBack)
{
    store->productIds->Add(ZSTR("a"));
    store->offerIds->Add(ZSTR("o"));
    // The data has neither of the two lists, which must leave the present ones alone and not empty
    // them.
    store->LoadOrderLists(Dravik::Json::DeserializeDictionary(ZSTR("{\"events\":[]}")));
    EXPECT_EQ(store->productIds->Count(), 1);
    EXPECT_EQ(store->offerIds->Count(), 1);
    Dravik::JsonObject* saved = store->SaveOrderLists();
    // Emptied after saving, so the texts found below can have come only from the saved data.
    store->productIds->Clear();
    store->offerIds->Clear();
    store->LoadOrderLists(saved);
    EXPECT_EQ((*store->productIds)[0]->ToUtf8(), "a");
    EXPECT_EQ((*store->offerIds)[0]->ToUtf8(), "o");
}

} // namespace
