// The store controller over the stand-in scene and the game-data stand-ins:
// buying with the currencies, the store manager's answers (successes,
// restores, deliveries), and the lists, offers, sale events and saved state.
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Game/Services/Reports/RestoreReport.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace StoreTests
{
std::vector<std::string> g_Reports;

class HeardReports final : public Dravik::RestoreReporter
{
    ZELKOR_CLASS(HeardReports, Dravik::RestoreReporter)

    void Receive(System::String* text, int32_t flag) override
    {
        g_Reports.push_back(text->ToUtf8() + " #" + std::to_string(flag));
    }
};
} // namespace StoreTests

ZELKOR_REGISTER_CLASS(StoreTests::HeardReports, "StoreTests", "HeardReports", "Game") {}

namespace
{

using Quenmoor::CatalogObject;
using Quenmoor::DataManagerJournal;
using Quenmoor::GameDataManager;
using Quenmoor::ItemDefinition;
using Quenmoor::PlayerProfile;
using Quenmoor::ScreensOneJournal;
using Quenmoor::StoreController;
using Quenmoor::StoreItem;
using Quenmoor::TimedEvent;
using StoreTests::g_Reports;
using StoreTests::HeardReports;
using System::String;
using Transaction = DravikStore::DravikStoreTransaction;

class StoreControllerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_Reports.clear();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        OrvexEngine::GameObject* services = fakehierarchy::Make("Services");
        ui = services->AddComponent<Quenmoor::GameUIManager>();
        Quenmoor::GameRegistry::uiManager = ui;
        Quenmoor::GameRegistry::sessionController = services->AddComponent<Quenmoor::SessionController>();
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
    }

    CatalogObject* AddObject(int32_t id, const char* productId)
    {
        auto* object = zelkor::New<CatalogObject>(id, String::New(productId));
        GameDataManager::instance->catalogObjects->Add(object);
        return object;
    }
    StoreItem* AddItem(const char* productId, int32_t kind, int32_t currency, const char* price = "0")
    {
        auto* definition = zelkor::New<ItemDefinition>();
        definition->productId = String::New(productId);
        definition->kind = kind;
        definition->priceCurrency = currency;
        definition->priceText = String::New(price);
        definition->name = String::Concat(ZSTR("Item "), definition->productId);
        EXPECT_TRUE(store->AddItemDefinition(definition));
        StoreItem* item = nullptr;
        store->itemsByProductId->TryGetValue(definition->productId, item);
        return item;
    }
    static TimedEvent* Event(int32_t id, int32_t targetKind, const char* target, int32_t type = 0)
    {
        auto* event = zelkor::New<TimedEvent>();
        event->eventId = id;
        event->targetKind = targetKind;
        event->targetId = String::New(target);
        event->type = type;
        return event;
    }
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
        for (StoreItem* item : *items)
            ids.push_back(item->GetProductId()->ToUtf8());
        return ids;
    }
    static System::Array<String*>* Fields(std::vector<const char*> texts)
    {
        auto* fields = System::Array<String*>::New(static_cast<int32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*fields)[static_cast<int32_t>(i)] = String::New(texts[i]);
        return fields;
    }

    PlayerProfile* profile = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    StoreController* store = nullptr;
};

TEST_F(StoreControllerTest, BuyingWithTheCurrencyHeldEqualToThePriceSucceedsAndBelowItShowsThatCurrencysPopup)
{
    struct Case
    {
        int32_t currency;
        int32_t held;
        bool bought;
        const char* popup;
    };
    const Case cases[] = {
        {0, 250, true, nullptr},
        {0, 249, false, "GameUIManager.ShowMessagePopup Not enough coins: Run on to collect more coins."},
        {1, 250, true, nullptr},
        {1, 0, false, "GameUIManager.ShowMessagePopup Not enough gems: Gems can be found on the track or bought."},
    };
    AddObject(7, "store.hero");
    int heard = 0;
    StoreController::PurchaseSucceeded +=
        System::Delegate<void(Transaction*)>::Create([&heard](Transaction*) { ++heard; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.currency) + " with " + std::to_string(c.held));
        store->itemsByProductId->Clear();
        StoreItem* item = AddItem("7", StoreController::kCatalogObjectItem, c.currency, "250");
        profile->currency0 = c.currency == 0 ? c.held : 0;
        profile->currency1 = c.currency == 1 ? c.held : 0;
        profile->ownedItems->Clear();
        ScreensOneJournal().Clear();
        heard = 0;
        store->BuyItem(item, 1);
        EXPECT_EQ(profile->OwnsItem(7), c.bought);
        EXPECT_EQ(heard, c.bought ? 1 : 0);
        EXPECT_EQ(c.currency == 0 ? profile->currency0 : profile->currency1, c.bought ? 0 : c.held);
        EXPECT_FALSE(ui->overlayShown);
        const std::vector<std::string> popups = ScreensOneJournal().With("GameUIManager.ShowMessagePopup");
        EXPECT_EQ(popups, c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
    }
}

TEST_F(StoreControllerTest, ARestoredProductAlreadyOwnedIsNeitherGrantedNorListed)
{
    Dravik::RestoreReport::reporter = zelkor::New<HeardReports>();
    AddObject(3, "store.owned");
    AddObject(4, "store.new");
    AddItem("store.new", StoreController::kPlainProduct, StoreController::kCurrencyRealMoney);
    profile->ownedItems->Add(3);
    store->restoring = true;
    store->OnPurchaseSucceeded(Purchased("store.owned"));
    store->OnPurchaseSucceeded(Purchased("store.new"));
    EXPECT_EQ(DataManagerJournal().With("PlayerProfile.GrantItem"),
              (std::vector<std::string>{"PlayerProfile.GrantItem 4 0"}));
    ASSERT_EQ(store->restoredItems->Count(), 1);
    store->OnRestoreCompleted();
    EXPECT_EQ(g_Reports, (std::vector<std::string>{"Restored: / Item store.new #1"}));
    EXPECT_FALSE(store->restoring);
    EXPECT_EQ(store->restoredItems->Count(), 0);
}

TEST_F(StoreControllerTest, ADeliveryAnswerForAnotherProductKeepsTheCurrentOneButLeavesThePendingList)
{
    store->currentProductId = ZSTR("store.content.pack1");
    store->pendingDeliveries->Add(ZSTR("store.content.pack1"));
    store->pendingDeliveries->Add(ZSTR("store.content.pack2"));
    store->OnDeliveryFinished(ZSTR("store.content.pack2"), nullptr);
    EXPECT_EQ(store->currentProductId->ToUtf8(), "store.content.pack1");
    EXPECT_EQ(store->pendingDeliveries->Count(), 1);
    // The current one ends whatever its letter case.
    store->OnDeliveryFailed(ZSTR("STORE.CONTENT.PACK1"), ZSTR("r"), 5);
    EXPECT_EQ(store->currentProductId->ToUtf8(), "");
}

TEST_F(StoreControllerTest, ASuccessNobodyWaitedForIsGrantedAndRecordedWithTheOverlayLeftAlone)
{
    AddObject(9, "store.hero");
    AddItem("store.hero", StoreController::kPlainProduct, StoreController::kCurrencyRealMoney);
    ui->overlayShown = true;
    int heard = 0;
    StoreController::PurchaseSucceeded +=
        System::Delegate<void(Transaction*)>::Create([&heard](Transaction*) { ++heard; });
    store->OnPurchaseSucceeded(Purchased("store.hero"));
    EXPECT_TRUE(profile->OwnsItem(9));
    EXPECT_EQ(profile->purchaseCount, 1);
    EXPECT_TRUE(Quenmoor::StoreRecordsJournal().Contains("RecordPurchase store.hero"));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(ui->overlayShown);
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("Granting store.hero") != std::string::npos; }));
}

TEST_F(StoreControllerTest, StoreItemsListsEachProductOnceAndOffersAnEventOnlyItemByItsShownFlag)
{
    StoreItem* plain = AddItem("a", StoreController::kPlainProduct, StoreController::kCurrencyCoins);
    StoreItem* eventOnly = AddItem("b", StoreController::kEventOnlyItem, StoreController::kCurrencyCoins);
    TimedEvent* running = Event(1, StoreController::kTargetProduct, "a");
    running->startTime = 10;
    // Not running: it starts in the future.
    TimedEvent* later = Event(2, StoreController::kTargetProduct, "b");
    later->startTime = Quenmoor::TimedEventSchedule::Now() + 100;
    ASSERT_TRUE(store->AddTimedEvent(running));
    ASSERT_TRUE(store->AddTimedEvent(later));
    store->storeProductIds->Add(ZSTR("a"));
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a"}));
    later->shown = true;
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StoreController::CurrentOffer(eventOnly, profile, false), later);
    EXPECT_EQ(StoreController::CurrentOffer(plain, profile, false), running);
}

TEST_F(StoreControllerTest, OfferRowsOfAnyLengthButThreeAddNothing)
{
    AddItem("a", StoreController::kPlainProduct, StoreController::kCurrencyCoins);
    const char* payload = "{\"id\":4,\"targetKind\":0,\"target\":\"a\"}";
    store->AddOfferFromFields(Fields({"1", payload}));
    store->AddOfferFromFields(Fields({"1", "offer", payload, "extra"}));
    store->AddOfferFromFields(Fields({"1", "offer", "{not json"}));
    EXPECT_EQ(store->storeOrder->Count(), 0);
    EXPECT_EQ(store->storeProductIds->Count(), 0);
    store->AddOfferFromFields(Fields({"1", "offer", payload}));
    EXPECT_EQ(store->storeOrder->Count(), 1);
    EXPECT_EQ(Ids(store->StoreItems(false, false)), (std::vector<std::string>{"a"}));
}

TEST_F(StoreControllerTest, LoadingStoreDataWithAnEventForAnExistingItemReplacesItsEvents)
{
    StoreItem* item = AddItem("a", StoreController::kPlainProduct, StoreController::kCurrencyCoins);
    ASSERT_TRUE(store->AddTimedEvent(Event(1, StoreController::kTargetProduct, "a")));
    ASSERT_TRUE(store->AddTimedEvent(Event(2, StoreController::kTargetProduct, "a")));
    auto* data = Dravik::Json::DeserializeDictionary(
        ZSTR("{\"events\":\"[{\\\"id\\\":7,\\\"targetKind\\\":0,\\\"target\\\":\\\"a\\\"},"
             "{\\\"id\\\":8,\\\"targetKind\\\":9,\\\"target\\\":\\\"a\\\"}]\","
             "\"definitions\":[{\"productId\":\"c\",\"kind\":7},{\"productId\":\"d\",\"kind\":0}]}"));
    store->LoadStoreData(data);
    ASSERT_EQ(item->events->Count(), 1);
    EXPECT_EQ((*item->events)[0]->eventId, 7);
    EXPECT_FALSE(store->itemsByProductId->ContainsKey(ZSTR("c")));
    EXPECT_TRUE(store->itemsByProductId->ContainsKey(ZSTR("d")));
    EXPECT_EQ(store->storeProductIds->Count(), 1);
}

TEST_F(StoreControllerTest, FindSaleEventAnswersTheHigherEventIdAndTheFirstOfEqualOnes)
{
    TimedEvent* low = Event(3, StoreController::kTargetCatalogObject, "12");
    TimedEvent* high = Event(5, StoreController::kTargetCatalogObject, "12");
    TimedEvent* equal = Event(5, StoreController::kTargetCatalogObject, "12");
    store->saleEvents->Add(low);
    store->saleEvents->Add(high);
    store->saleEvents->Add(equal);
    store->saleEvents->Add(Event(9, StoreController::kTargetCatalogObject, "13"));
    EXPECT_EQ(store->FindSaleEvent(12), high);
    EXPECT_EQ(store->FindSaleEvent(14), nullptr);
}

TEST_F(StoreControllerTest, OrderListsMissingOrEmptyKeepTheListsAndSavedOnesReadBack)
{
    store->storeProductIds->Add(ZSTR("a"));
    store->offerProductIds->Add(ZSTR("o"));
    store->LoadOrderLists(Dravik::Json::DeserializeDictionary(ZSTR("{\"events\":[]}")));
    EXPECT_EQ(store->storeProductIds->Count(), 1);
    EXPECT_EQ(store->offerProductIds->Count(), 1);
    Dravik::JsonObject* saved = store->SaveOrderLists();
    store->storeProductIds->Clear();
    store->offerProductIds->Clear();
    store->LoadOrderLists(saved);
    EXPECT_EQ((*store->storeProductIds)[0]->ToUtf8(), "a");
    EXPECT_EQ((*store->offerProductIds)[0]->ToUtf8(), "o");
}

} // namespace
