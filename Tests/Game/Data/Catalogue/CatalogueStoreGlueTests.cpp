// The store glue: the subscription counter, the product request's states,
// owned feature keys that reload the item configuration (after the run when
// one is in progress) and the catalogue lookups by feature key.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"

#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Tests/Game/Data/RoutineStepper.h"

namespace
{

using cataloguetest::CatalogueTest;
using Dravik::StoreProduct;
using Quenmoor::GameDataManager;
using Quenmoor::StoreController;
using System::String;

// Every test gets its own live store component, filed in the registry, beside the manager and
// profile the base fixture makes.
class CatalogueStoreGlueTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Reloaded searches the whole journal, so an entry left by an earlier test would count as
        // a reload in this one.
        Quenmoor::RemoteConfigJournal().Clear();
        routinestepper::Reset();
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
    }
    void TearDown() override
    {
        // The registry slot is static and outlives the test; it is emptied before the base fixture
        // takes the world down, so it never points at a store of a past test.
        Quenmoor::GameRegistry::storeComponent = nullptr;
        routinestepper::Reset();
        CatalogueTest::TearDown();
    }
    StoreController* store = nullptr;
    // Handlers attached to each of the four store events. They must agree, and the first count
    // stands for all: 0 is detached, 1 is attached, 2 would mean the manager hears each event
    // twice.
    int32_t Attached()
    {
        // An event nobody listens to may hold no delegate at all, so a null one counts as 0
        // handlers.
        int32_t counts[4] = {
            StoreController::StoreReady.Get() ? StoreController::StoreReady.Get()->GetInvocationCount() : 0,
            StoreController::ProductRequestRejected.Get()
                ? StoreController::ProductRequestRejected.Get()->GetInvocationCount()
                : 0,
            StoreController::ProductsReceived.Get() ? StoreController::ProductsReceived.Get()->GetInvocationCount() : 0,
            StoreController::ProductRequestFailed.Get()
                ? StoreController::ProductRequestFailed.Get()->GetInvocationCount()
                : 0,
        };
        for (int32_t count : counts)
            EXPECT_EQ(count, counts[0]) << "the four handlers move together";
        return counts[0];
    }
    // One product per key with only its identifier filled in. Repeated keys are kept, which lets a
    // test answer with the same product twice.
    static StoreController::ProductList* Owned(std::initializer_list<const char*> keys)
    {
        auto* list = StoreController::ProductList::New();
        for (const char* key : keys)
        {
            auto* product = zelkor::New<StoreProduct>();
            product->productIdentifier = String::New(key);
            list->Add(product);
        }
        return list;
    }
    // Starts a request and has the store answer ready; the query's id.
    int32_t StartQuery()
    {
        // The request comes first because the ready event starts a query only while a request is
        // pending. The manager must already be subscribed, or the raise reaches nobody and the
        // result stays -1.
        manager->RequestStoreProducts();
        StoreController::StoreReady.Raise();
        EXPECT_NE(manager->storeRequestResult, -1);
        return manager->storeRequestResult;
    }
    // A plain answer: the second list stays empty, since an entry in it sends the manager down
    // another path, the one that starts the store over.
    void Answer(int32_t id, StoreController::ProductList* owned)
    {
        StoreController::ProductsReceived.Raise(id, owned, System::Collections::Generic::List<System::Object*>::New(),
                                                GameDataManager::TextList::New());
    }
    // The journal keeps its entries until cleared, so a test that asks a second time has to clear
    // it in between.
    bool Reloaded() { return Quenmoor::RemoteConfigJournal().Contains("CommandRowRegistry.Refresh"); }
};

TEST_F(CatalogueStoreGlueTest, TwoSubscribesAttachOnceAndOnlyTheSecondUnsubscribeDetaches)
{
    // The counter goes 0, 1, 2 and back to 0. Handlers attach on the step from 0 to 1 and leave on
    // the step from 1 to 0; the steps between only count.
    manager->SubscribeStoreEvents();
    manager->SubscribeStoreEvents();
    EXPECT_EQ(manager->storeCounter, 2);
    EXPECT_EQ(Attached(), 1);
    manager->UnsubscribeStoreEvents();
    EXPECT_EQ(Attached(), 1);
    manager->UnsubscribeStoreEvents();
    EXPECT_EQ(Attached(), 0);
}

TEST_F(CatalogueStoreGlueTest, UnsubscribingAtZeroStaysAtZeroSoTheNextSubscribeAttaches)
{
    // A counter allowed down to -1 would be brought to 0 by the next subscribe, not to 1, and the
    // handlers would stay off.
    manager->UnsubscribeStoreEvents();
    EXPECT_EQ(manager->storeCounter, 0);
    manager->SubscribeStoreEvents();
    EXPECT_EQ(Attached(), 1);
    // This content item carries no feature key, and the bought key is recorded all the same.
    manager->saveData->keyedEntries->Add(zelkor::New<Quenmoor::ContentItem>(ZSTR(R"({"recordId":1})")));
    Answer(StartQuery(), Owned({"store.hero"}));
    EXPECT_EQ(manager->ownedFeatureKeys->Count(), 1) << "purchases still reach the manager";
}

TEST_F(CatalogueStoreGlueTest, TheRequestMovesThroughReadyRejectedAndFailed)
{
    manager->SubscribeStoreEvents();
    StoreController::StoreReady.Raise();
    EXPECT_EQ(manager->storeRequestResult, -1) << "nothing asked for";
    // Raised once with no request and once with one pending, so the rejection is met in both
    // states before any query runs.
    StoreController::ProductRequestRejected.Raise(5, 0);
    manager->RequestStoreProducts();
    StoreController::ProductRequestRejected.Raise(5, 0);
    EXPECT_TRUE(manager->storeRequestPending) << "a rejection before the query started keeps it pending";

    StoreController::StoreReady.Raise();
    EXPECT_FALSE(manager->storeRequestPending);
    const int32_t id = manager->storeRequestResult;
    ASSERT_NE(id, -1);
    EXPECT_EQ(store->pendingRequests->get_Count(), 1) << "the store queued the query";
    EXPECT_EQ(store->lastRequestId, id);
    // A failure is matched by id: id + 8 belongs to no query of the manager and leaves the running
    // one alone.
    StoreController::ProductRequestFailed.Raise(id + 8, ZSTR("other"), 0);
    EXPECT_EQ(manager->storeRequestResult, id) << "another request's failure";
    StoreController::ProductRequestFailed.Raise(id, ZSTR("down"), 0);
    EXPECT_EQ(manager->storeRequestResult, -1);

    // Query ids count up by one, so a late answer to the failed query cannot be taken for the new
    // one.
    EXPECT_EQ(StartQuery(), id + 1);
    // Unlike a failure, a rejection needs no matching number: 77 is not the running id, yet the
    // query ends and nothing stays pending.
    StoreController::ProductRequestRejected.Raise(77, 3);
    EXPECT_EQ(manager->storeRequestResult, -1);
    EXPECT_FALSE(manager->storeRequestPending);
}

TEST_F(CatalogueStoreGlueTest, OwnedKeysAreAddedOnceAndReloadOnlyWhenNew)
{
    // The key is written in mixed case while the store answers in lower case; the item must still
    // find its feature among the owned keys.
    auto* item = zelkor::New<Quenmoor::ContentItem>(ZSTR(R"({"recordId":1,"featureKey":"Store.Hero"})"));
    manager->SubscribeStoreEvents();
    const int32_t id = StartQuery();
    Answer(id + 3, Owned({"store.hero"}));
    EXPECT_EQ(manager->ownedFeatureKeys->Count(), 0) << "an answer for another request";
    EXPECT_FALSE(Reloaded());
    EXPECT_FALSE(item->HasRequiredFeature());

    // The same key twice in one answer: the first is added, the second is already there, so the
    // count is 1 and not 2.
    Answer(id, Owned({"store.hero", "store.hero"}));
    EXPECT_EQ(manager->ownedFeatureKeys->Count(), 1);
    EXPECT_TRUE(Reloaded());
    EXPECT_TRUE(item->HasRequiredFeature()) << "the bought feature is the content item's";
    EXPECT_EQ(manager->storeRequestResult, -1);

    Quenmoor::RemoteConfigJournal().Clear();
    Answer(StartQuery(), Owned({"store.hero"}));
    EXPECT_EQ(manager->ownedFeatureKeys->Count(), 1);
    EXPECT_FALSE(Reloaded()) << "an owned key changes nothing";
}

TEST_F(CatalogueStoreGlueTest, AnAnswerWithASecondListStartsTheStoreOver)
{
    manager->SubscribeStoreEvents();
    const int32_t id = StartQuery();
    auto* second = System::Collections::Generic::List<System::Object*>::New();
    // One entry is enough. The store turns busy and drops its queued requests, and the manager
    // gives up its query, so the result is back at -1.
    second->Add(ZSTR("pending"));
    StoreController::ProductsReceived.Raise(id, Owned({}), second, GameDataManager::TextList::New());
    EXPECT_TRUE(store->purchaseBusy);
    EXPECT_EQ(store->pendingRequests->get_Count(), 0);
    EXPECT_EQ(manager->storeRequestResult, -1);
}

TEST_F(CatalogueStoreGlueTest, AProductAnsweredDuringARunIsMadeUsableOnceTheRunEnds)
{
    auto* runner = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    Quenmoor::GameRegistry::gameController = runner;
    // The run must be active before the answer arrives, since that is what holds the reload back.
    runner->runActive = true;
    manager->SubscribeStoreEvents();
    Answer(StartQuery(), Owned({"store.hero"}));
    EXPECT_FALSE(Reloaded());

    // The flag drops before the event is raised, so whatever reacts to the end of the run finds no
    // run in progress.
    runner->runActive = false;
    runner->RunEnded.Raise();
    EXPECT_TRUE(Reloaded());
    Quenmoor::RemoteConfigJournal().Clear();
    // The journal was cleared, so a reload here could only come from this second raise; the wait
    // ends with the first.
    runner->RunEnded.Raise();
    EXPECT_FALSE(Reloaded()) << "once";
}

TEST_F(CatalogueStoreGlueTest, ProductIdsComeFromTheFeatureKeysAndAnEmptyListAsksNothing)
{
    // Two items but one feature key, so one product id comes out; the item without a key adds
    // none.
    AddItem(R"({"recordId":1,"featureKey":"store.a"})");
    AddItem(R"({"recordId":2})");
    manager->RefreshStoreProducts();
    ASSERT_EQ(manager->storeProductIds->Count(), 1);
    EXPECT_TRUE(manager->storeRequestPending);

    // The first refresh left this flag set. Without the reset the last check could not tell
    // whether the empty refresh asked for anything.
    manager->storeRequestPending = false;
    manager->saveData->keyedEntries->Clear();
    manager->RefreshStoreProducts();
    // The ids are rebuilt on each refresh: the one from before is gone, not kept.
    EXPECT_EQ(manager->storeProductIds->Count(), 0);
    EXPECT_FALSE(manager->storeRequestPending);
}

TEST_F(CatalogueStoreGlueTest, TheFeatureKeyLookupSkipsDestroyedObjectsAndTakesTheFirstMatch)
{
    Quenmoor::CatalogueObject* gone = cataloguetest::AddCatalogueObject(1, "store.hero");
    Quenmoor::CatalogueObject* first = cataloguetest::AddCatalogueObject(2, "store.hero");
    cataloguetest::AddCatalogueObject(3, "store.hero");
    // The slot of id 1 still holds a non-null pointer to the destroyed object. A lookup that
    // tested only for null would return it, as its slot comes first.
    OrvexEngine::Object::DestroyImmediate(gone->get_gameObject(), false);
    // Ids 2 and 3 both match, and the lower slot wins.
    EXPECT_EQ(GameDataManager::FindCatalogueObjectByFeatureKey(ZSTR("store.hero")), first);
    EXPECT_EQ(GameDataManager::FindCatalogueObjectByFeatureKey(ZSTR("store.none")), nullptr);
}

} // namespace
