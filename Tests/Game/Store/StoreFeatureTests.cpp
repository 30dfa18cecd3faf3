// A feature sold through the platform store, over the store controller, the
// store service, its plug-in and the scripted store, in the order the game
// starts them: the store is ready before the data manager asks for the
// features the player owns. Only bought or restored products are owned, and
// a feature bought in a session is usable in that session.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Store/StoreTestSupport.h"

#include <algorithm>

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::StoreController;
using System::String;

constexpr int32_t kFeatureItem = 3;
constexpr int32_t kOtherFeatureItem = 4;

class StoreFeatureTest : public cataloguetest::CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        routinestepper::Reset();
        storetest::ResetStore();
        // Every product has a price, bought or not.
        storekit::control::SetCatalogue({storetest::MakeProduct("store.hero"), storetest::MakeProduct("store.rival")});
        feature = AddItem(R"({"recordId":3,"featureKey":"store.hero"})");
        AddItem(R"({"recordId":4,"featureKey":"store.rival"})");
        cataloguetest::AddCatalogueObject(kFeatureItem, "store.hero");
        cataloguetest::AddCatalogueObject(kOtherFeatureItem, "store.rival");
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
        GameDataManager::localProfile = profile;
        // A grant saves at once; the save itself is not what is asked here.
        manager->saveFileWritable = false;
    }
    void TearDown() override
    {
        store->UnwireStoreEvents();
        manager->UnsubscribeStoreEvents();
        Quenmoor::GameRegistry::storeComponent = nullptr;
        GameDataManager::localProfile = nullptr;
        storekit::control::WaitIdle();
        storetest::ResetStore();
        StoreController::ResetForTests();
        routinestepper::Reset();
        CatalogueTest::TearDown();
    }
    // The registry's boot starts the store; the data manager's start-up
    // subscribes and asks for the features later.
    void StartUp()
    {
        StoreController::Initialize(store);
        Settle();
        manager->SubscribeStoreEvents();
        manager->RefreshStoreProducts();
        Settle();
    }
    // Frames and the store's answers until both are quiet.
    void Settle()
    {
        for (int i = 0; i < 6; ++i)
        {
            routinestepper::Step(1.0f / 60.0f);
            storekit::control::WaitIdle();
            for (const storetest::Message& message : storetest::TakePosted())
                storetest::Deliver(Dravik::StoreKitManager::GetInstance(), message);
        }
    }
    int32_t RequestsNaming(const std::string& id)
    {
        int32_t n = 0;
        for (const std::string& line : storekit::control::Journal())
            if (line.rfind("requestProducts", 0) == 0 && (line + " ").find(" " + id + " ") != std::string::npos)
                ++n;
        return n;
    }
    std::vector<std::string> OwnedKeys()
    {
        std::vector<std::string> keys;
        for (String* key : *manager->ownedFeatureKeys)
            keys.push_back(key->ToUtf8());
        return keys;
    }

    StoreController* store = nullptr;
    Quenmoor::ContentItem* feature = nullptr;
};

TEST_F(StoreFeatureTest, AManagerStartedAfterTheStoreIsReadyAsksAtOnceAndOwnsOnlyWhatWasBought)
{
    // Character 4 was bought in an earlier run: its profile keeps it.
    gameworld::OwnItem(profile, kOtherFeatureItem);
    StartUp();
    EXPECT_TRUE(store->IsStoreReady());
    EXPECT_EQ(RequestsNaming("store.hero"), 1) << "the owned-feature query went out";
    EXPECT_FALSE(manager->storeRequestPending);
    EXPECT_EQ(manager->storeRequestResult, -1) << "and was answered";
    EXPECT_EQ(OwnedKeys(), std::vector<std::string>{"store.rival"}) << "a priced product is not an owned one";
    EXPECT_FALSE(feature->HasRequiredFeature());
}

TEST_F(StoreFeatureTest, AFeatureBoughtInTheSessionIsOwnedAndItsItemSelectable)
{
    StartUp();
    EXPECT_TRUE(manager->IsFeatureForSale(kFeatureItem)) << "its card sells it";
    EXPECT_FALSE(manager->IsSelectable(kFeatureItem));

    Dravik::StoreManager::PurchaseProduct(ZSTR("store.hero"), 1);
    Settle();
    ASSERT_TRUE(storekit::control::Approve("store.hero"));
    Settle();
    EXPECT_EQ(OwnedKeys(), std::vector<std::string>{"store.hero"});
    EXPECT_TRUE(feature->HasRequiredFeature());
    EXPECT_TRUE(manager->IsSelectable(kFeatureItem));
    EXPECT_FALSE(manager->IsFeatureForSale(kFeatureItem));
    const std::vector<std::string> journal = storekit::control::Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "finish T1"), journal.end());
}

TEST_F(StoreFeatureTest, ARestartedStoreIsReadyAgainOnceItsStartRequestIsAnswered)
{
    StartUp();
    store->Restart();
    EXPECT_TRUE(store->purchaseBusy);
    EXPECT_FALSE(store->IsStoreReady());
    manager->RequestStoreProducts();
    Settle();
    EXPECT_FALSE(store->purchaseBusy);
    EXPECT_TRUE(store->IsStoreReady());
    EXPECT_EQ(RequestsNaming("store.hero"), 2) << "the query that waited for the store went out";
    EXPECT_FALSE(manager->storeRequestPending);
}

} // namespace
