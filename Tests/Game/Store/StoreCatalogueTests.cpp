// The store controller's built-in catalogue of store item infos, retiring
// used one-time products, the queue that sends product requests and
// purchases one per pass, its wiring to the store manager, the refresh and
// the purchase sound.
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Store/StoreController.h"
#include "ScriptingAPI/Core/Time.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using namespace Quenmoor;
using System::String;

class StoreCatalogueTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Routines and store manager handlers are held in statics, so both are reset before the
        // controller exists; anything left from an earlier test would add to the counts checked
        // here.
        routinestepper::Reset();
        Dravik::StoreManager::ResetForTests();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::localProfile = zelkor::New<PlayerProfile>();
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
    }
    void TearDown() override
    {
        // The statics are reset while the base fixture is still set up, the reverse of the order
        // in SetUp.
        routinestepper::Reset();
        Dravik::StoreManager::ResetForTests();
        GameTest::TearDown();
    }
    // Keeps the list's order, so comparing the result checks the sequence as well as the contents.
    static std::vector<std::string> Texts(System::Collections::Generic::List<String*>* list)
    {
        std::vector<std::string> texts;
        for (String* text : *list)
            texts.push_back(text->ToUtf8());
        return texts;
    }
    // The result starts as null and stays so when the id is not found, which is why callers can
    // test it with ASSERT_NE.
    StoreItemInfo* Item(String* id)
    {
        StoreItemInfo* item = nullptr;
        store->items->TryGetValue(id, item);
        return item;
    }
    // The event starts enabled, so a later false can only come from the controller; one-time is
    // the property that decides whether retiring touches it.
    static StoreItemEvent* Event(int32_t id, bool oneTime)
    {
        auto* event = zelkor::New<StoreItemEvent>();
        event->eventId = id;
        event->enabled = true;
        event->oneTime = oneTime;
        return event;
    }

    StoreController* store = nullptr;
};

TEST_F(StoreCatalogueTest, InitializeAddsTheOfferComponentsBuildsTheCatalogueAndWiresTheHandlers)
{
    StoreController::Initialize(store);
    EXPECT_TRUE(store->offerCatalog.IsAlive());
    EXPECT_TRUE(store->rewardedVideoOffer.IsAlive());
    EXPECT_EQ(store->productIds->get_Count(), 11);
    EXPECT_TRUE(store->items->ContainsKey(StoreController::LinkOfferId()));
    int ready = 0;
    // The handler captures a local counter by reference and StoreReady is static, so the handler
    // must be dropped before the test returns. ResetForTests at the end does that.
    StoreController::StoreReady += System::Delegate<void()>::Create([&ready] { ++ready; });
    // The event is raised on the store manager, not on the controller, so the count rises only if
    // Initialize connected the two.
    Dravik::StoreManager::onStoreReady->Invoke();
    EXPECT_EQ(ready, 1);
    StoreController::ResetForTests();
}

TEST_F(StoreCatalogueTest, WiringTwiceAttachesEachHandlerOnceAndUnwiringOrDestroyingRemovesThem)
{
    int ready = 0;
    StoreController::StoreReady += System::Delegate<void()>::Create([&ready] { ++ready; });
    store->WireStoreEvents();
    // If the second wiring subscribed again, the single Invoke below would count 2 instead of 1.
    store->WireStoreEvents();
    Dravik::StoreManager::onStoreReady->Invoke();
    EXPECT_EQ(ready, 1);
    // Deferred purchases go to the cancellation handler.
    int cancelled = 0;
    StoreController::PurchaseCancelled += System::Delegate<void(DravikStore::DravikStoreTransaction*)>::Create(
        [&cancelled](DravikStore::DravikStoreTransaction*) { ++cancelled; });
    // The handler under test gets a null transaction, so the cancellation path has to pass it on
    // without reading it.
    Dravik::StoreManager::onPurchaseDeferred->Invoke(nullptr);
    EXPECT_EQ(cancelled, 1);

    store->UnwireStoreEvents();
    // A delegate without handlers compares equal to null, so this shows that the controller's
    // handler was removed and that no other was attached.
    EXPECT_EQ(Dravik::StoreManager::onStoreReady, nullptr);
    EXPECT_EQ(Dravik::StoreManager::onConsumeFailed, nullptr);
    // Wired again so that OnDestroy has handlers to remove; otherwise the check after it would
    // hold without OnDestroy doing anything.
    store->WireStoreEvents();
    store->OnDestroy();
    EXPECT_EQ(Dravik::StoreManager::onPurchaseSucceeded, nullptr);
    StoreController::ResetForTests();
}

TEST_F(StoreCatalogueTest, RefreshCallsBackAndRequestsProductsOnlyWhenEnabled)
{
    store->BuildCatalogue();
    int called = 0;
    StoreController::RefreshCallback = Dravik::StoreManager::SimpleHandler::Create([&called] { ++called; });
    store->Refresh();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(store->IsProductRequestsEnabled());
    // With product requests off, a refresh still runs the callback and starts one routine, but
    // queues no request.
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
    EXPECT_EQ(routinestepper::Running(), 1);

    store->productRequestsEnabled = true;
    EXPECT_TRUE(store->IsProductRequestsEnabled());
    store->Refresh();
    EXPECT_EQ(called, 2);
    ASSERT_EQ(store->pendingRequests->get_Count(), 1);
    // The selected id must be that of the request just queued, since this id links the
    // controller's selection to the queue entry.
    EXPECT_EQ(store->selectedRequestId, store->pendingRequests->get_Item(0)->id);
    // One frame is enough for the started routine to send the waiting request and take it off the
    // queue.
    routinestepper::Step(0.016f);
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
    StoreController::ResetForTests();
}

// An answer ends the request in flight, so the queue sends the next one.
TEST_F(StoreCatalogueTest, AProductAnswerLetsTheQueueSendTheNextRequest)
{
    store->BuildCatalogue();
    store->RequestProductInfo(false, false);
    store->RequestProductInfo(false, false);
    // Two requests wait; one pass sends the first and leaves one.
    store->RunQueuePass();
    ASSERT_EQ(store->pendingRequests->get_Count(), 1);
    // The id in flight is set by hand so that the failure below can name the same one; -1
    // afterwards means that nothing is in flight.
    store->activeRequestId = 3;
    store->OnProductRequestFailed(3, ZSTR("offline"), 1);
    EXPECT_EQ(store->activeRequestId, -1);
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
}

TEST_F(StoreCatalogueTest, TheEmptyTextGoesToTheStoreManagerAsARequestForNoProduct)
{
    EXPECT_EQ(StoreController::GetEmptyText()->ToUtf8(), "");
    Dravik::StoreManager::instance = fakehierarchy::Make("DravikStoreManager")->AddComponent<Dravik::StoreManager>();
    std::vector<int32_t> counts;
    Dravik::StoreManager::onProductRequestStarted = Dravik::StoreManager::RequestStartedHandler::Create(
        [&counts](int32_t, int32_t count) { counts.push_back(count); });
    StoreController::CallStoreWithEmptyText();
    // A single entry of 0 shows two things: one request was started, and it carried no product
    // identifiers.
    EXPECT_EQ(counts, (std::vector<int32_t>{0}));
}

TEST_F(StoreCatalogueTest, ThePurchaseSoundPlaysOnceAQuarterSecondOfUnscaledTimeLaterThenTheQueueRuns)
{
    SoundJournal().Clear();
    GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<GameSoundManager>();
    // Scaled time stands still from here, so a wait measured in scaled time would never end and
    // the sound would never play.
    OrvexEngine::Time::set_timeScale(0.0f);
    // The queued purchase shows when the queue starts: its id must not become current before the
    // sound has played.
    store->purchaseQueue->Add(ZSTR("store.coins.small"));
    store->StartPurchaseSound();
    const std::string played = "GameSoundManager.PlaySound 6 1 1";
    // Two frames of 0.1 make 0.2 seconds, still short of 0.25; the third frame brings 0.3 and
    // passes it.
    for (int32_t frame = 0; frame < 2; ++frame)
        routinestepper::Step(0.1f);
    EXPECT_FALSE(SoundJournal().Contains(played));
    EXPECT_EQ(store->currentPurchaseId->ToUtf8(), "");
    routinestepper::Step(0.1f);
    EXPECT_EQ(SoundJournal().With("GameSoundManager.PlaySound"), (std::vector<std::string>{played}));
    // The queue pass it started runs a frame later.
    for (int32_t frame = 0; frame < 5; ++frame)
        routinestepper::Step(0.1f);
    // Five more frames have passed and the count is still one, so the routine does not repeat the
    // sound.
    EXPECT_EQ(SoundJournal().With("GameSoundManager.PlaySound").size(), 1u);
    EXPECT_EQ(store->currentPurchaseId->ToUtf8(), "store.coins.small");
    // The time scale and the sound manager's instance are global and are put back for the tests
    // that follow.
    OrvexEngine::Time::set_timeScale(1.0f);
    GameSoundManager::instance = nullptr;
}

TEST_F(StoreCatalogueTest, TheBuiltInCatalogueHoldsTheElevenPaidItemsInOrder)
{
    store->BuildCatalogue();
    std::vector<std::string> expected;
    // The catalogue's order is not numeric: products 9 and 10 stand before 1 to 8, and the action
    // product comes last.
    for (int32_t number : {9, 10, 1, 2, 3, 4, 5, 6, 7, 8})
        expected.push_back(StoreController::ProductId(number)->ToUtf8());
    expected.push_back(StoreController::ActionProductId()->ToUtf8());
    EXPECT_EQ(Texts(store->productIds), expected);

    StoreItemInfo* first = Item(StoreController::ProductId(9));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->product->prices->get_Count(), 2);
    // This pack is paid through the platform store, so its price map holds what it grants, 5000 of
    // one currency and 5 of the other, not what it costs.
    EXPECT_EQ(first->product->prices->get_Item(PaymentKind::CurrencyKind0), 5000);
    EXPECT_EQ(first->product->prices->get_Item(PaymentKind::CurrencyKind1), 5);
    EXPECT_TRUE(first->product->oneTime && first->product->flagG && first->product->enabled);
    EXPECT_EQ(first->priceLevel, 5);
    EXPECT_EQ(first->events->get_Count(), 0);
    StoreItemInfo* action = Item(StoreController::ActionProductId());
    EXPECT_EQ(action->product->paymentKind, PaymentKind::ControllerAction);
    // The action row has the same text as title and detail and an empty price map, as nothing is
    // paid for it.
    EXPECT_TRUE(String::Equals(action->product->title, action->product->detailText));
    EXPECT_EQ(action->product->prices->get_Count(), 0);

    // Ten of them are paid through the platform store, in the catalogue's order.
    std::vector<std::string> paid(expected.begin(), expected.end() - 1);
    EXPECT_EQ(Texts(store->GetStorePurchaseIds()), paid);

    // The bank lists the packs side by side: each row's title names what it grants.
    std::vector<std::string> titles;
    for (const std::string& id : expected)
        titles.push_back(Item(String::New(id.c_str()))->product->title->ToUtf8());
    EXPECT_EQ(titles, (std::vector<std::string>{"Starter Pack", "Special Pack", "5,000 Coins", "50,000 Coins",
                                                "240,000 Coins", "650,000 Coins", "5 Gems", "50 Gems", "110 Gems",
                                                "240 Gems", "Restore purchases"}));
}

TEST_F(StoreCatalogueTest, RetiringAProductDisablesItsOneTimeEventsAndOneTimeProduct)
{
    store->BuildCatalogue();
    StoreItemInfo* starter = Item(StoreController::ProductId(9));
    StoreItemInfo* content = Item(StoreController::ProductId(10));
    StoreItemInfo* coins = Item(StoreController::ProductId(1));
    for (StoreItemInfo* item : {starter, content, coins})
    {
        // In each list the one-time event is at index 0 and the repeatable one at index 1; the
        // checks below rely on these positions.
        item->events->Add(Event(1, true));
        item->events->Add(Event(2, false));
    }

    // The starter pack is itself one-time, so the product goes off together with its one-time
    // event, while the repeatable event stays on.
    store->RetireProduct(starter->id);
    EXPECT_FALSE(starter->product->enabled);
    EXPECT_FALSE(starter->events->get_Item(0)->enabled);
    EXPECT_TRUE(starter->events->get_Item(1)->enabled);

    // The content product keeps its product, not its one-time events.
    store->RetireProduct(content->id);
    EXPECT_TRUE(content->product->enabled);
    EXPECT_FALSE(content->events->get_Item(0)->enabled);
    EXPECT_TRUE(content->events->get_Item(1)->enabled);

    // A product that is not one-time stays; unknown ids are ignored.
    store->RetireProduct(coins->id);
    EXPECT_TRUE(coins->product->enabled);
    store->RetireProduct(ZSTR("store.unknown"));
    // Nothing is checked after these calls; the test is that an unknown id and a null id return
    // normally.
    store->RetireProduct(nullptr);
}

TEST_F(StoreCatalogueTest, ARestartDropsWaitingRequestsAndHoldsTheQueueUntilTheStoreIsReady)
{
    store->BuildCatalogue();
    store->RequestProductInfo(false, false);
    store->Restart();
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
    EXPECT_TRUE(store->purchaseBusy);
    // Requests may still be queued after a restart; the busy flag holds back the sending, not the
    // queueing.
    store->RequestProductInfo(false, false);
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 1) << "nothing is sent while the store starts over";

    store->OnStoreReady();
    EXPECT_FALSE(store->purchaseBusy);
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
}

TEST_F(StoreCatalogueTest, ProductRequestsGetConsecutiveIdsAndAreSentOnePerPass)
{
    store->BuildCatalogue();
    // The owned products' ids are the data manager's feature keys.
    GameDataManager::instance->saveData = zelkor::New<SaveData>();
    // The one saved entry accounts for the difference in the counts below: 10 paid ids for the
    // first request, and 10 plus this key for the request with both flags set.
    GameDataManager::instance->saveData->keyedEntries->Add(
        zelkor::New<ContentItem>(ZSTR(R"({"recordId":1,"featureKey":"store.owned.extra"})")));
    const int32_t first = store->RequestProductInfo(false, false);
    const int32_t second = store->RequestProductInfo(true, true);
    // The second id is checked against the first and not against a fixed number, so the test does
    // not depend on where the counter stands.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(store->selectedRequestId, second);
    ASSERT_EQ(store->pendingRequests->get_Count(), 2);
    EXPECT_EQ(store->pendingRequests->get_Item(0)->productIdentifiers->get_Count(), 10);
    EXPECT_EQ(store->pendingRequests->get_Item(1)->productIdentifiers->get_Count(), 11);
    EXPECT_EQ(routinestepper::Running(), 2);

    // The platform store is busy: a pass changes nothing.
    store->purchaseBusy = true;
    // Both requests started a routine, so this frame drives the queue by way of the routines; the
    // later passes call RunQueuePass directly.
    routinestepper::Step(0.016f);
    EXPECT_EQ(store->pendingRequests->get_Count(), 2);
    EXPECT_EQ(store->activeRequestId, -1);
    EXPECT_EQ(store->lastRequestId, second);

    // One request a pass, and none while one is in flight.
    store->purchaseBusy = false;
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 1);
    EXPECT_NE(store->activeRequestId, -1);
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 1);
    // Clearing the id by hand takes the place of an answer from the store, which is what lets the
    // next pass send.
    store->activeRequestId = -1;
    store->RunQueuePass();
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
    // The last id named the newest request while that one waited; once it has been sent the field
    // returns to -1.
    EXPECT_EQ(store->lastRequestId, -1);
}

TEST_F(StoreCatalogueTest, QueuedPurchasesStartOneAtATimeAndSkipEmptyIds)
{
    store->purchaseQueue->Add(String::Empty());
    store->purchaseQueue->Add(ZSTR("store.coins.small"));
    store->purchaseQueue->Add(ZSTR("store.gems.small"));
    store->RunQueuePass();
    EXPECT_EQ(store->currentPurchaseId->ToUtf8(), "store.coins.small");
    // Three entries become two, so a pass that skips the empty id and starts a purchase takes a
    // single entry off the queue.
    EXPECT_EQ(store->purchaseQueue->get_Count(), 2);
    // A second pass finds a purchase still current, so the gems id has to wait.
    store->RunQueuePass();
    EXPECT_EQ(store->currentPurchaseId->ToUtf8(), "store.coins.small");
}

} // namespace
