// The data manager's initialisation: its eight steps in order, and what
// each brings the running game: the saved store states and the deferred
// configuration rows reach their registries (the event rows the event
// downloader), saved prices go back onto the catalogue objects, a feature
// the store reports bought reaches the owned feature keys, and the start-up
// analytics events are sent.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"

#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/StartupTrace.h"
#include "Game/Data/Analytics/ExperimentRecords.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Screens/RevealClock.h"
#include "Tests/Game/Support/FixedClock.h"

#include <filesystem>
#include <stdlib.h>

namespace
{

using cataloguetest::CatalogueTest;
using Quenmoor::StartupTrace;
using Quenmoor::StoreController;
using System::String;

// The fixture gives each test a store component, an empty journal for the registries and a data
// folder of its own, and leaves the call to manager->Initialize() to the test. What a test wants
// found must be in the save data, the configuration or the catalogue before that call. Results are
// read afterwards from the journals, the start-up trace and the manager's fields. Much of this
// state is static and outlives a test, so TearDown takes it down piece by piece.
class DataInitializeTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // mkdtemp writes the folder's name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/orvex-initialize-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(root);
        Quenmoor::RemoteConfigJournal().Clear();
        routinestepper::Reset();
        // Advertising's delayed set-up tick goes to the test clock.
        revealclock::Reset();
        Quenmoor::CommandRowRegistry::instance = zelkor::New<Quenmoor::CommandRowRegistry>();
        SetKeptCount(9);
        store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
        StartupTrace::Clear();
        StartupTrace::SetOn(true);
    }
    void TearDown() override
    {
        StartupTrace::SetOn(false);
        StartupTrace::Clear();
        System::DateTime::SetClock(nullptr, nullptr);
        // Initialize ties the manager to the store's static events. Left tied, a Raise in a later
        // test would still call this test's manager.
        manager->UnsubscribeStoreEvents();
        Quenmoor::GameRegistry::storeComponent = nullptr;
        routinestepper::Reset();
        revealclock::Reset();
        Quenmoor::ResetRemoteConfigNeighbours();
        Quenmoor::SaveHelper::ResetForTests();
        Quenmoor::RemoteConfig::ResetForTests();
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        // Given an error code, remove_all reports a failed delete there and does not throw, so the
        // base class's TearDown still runs.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        CatalogueTest::TearDown();
    }
    // The array is exactly as long as the list of fields, which is how the tests make a row too
    // short: three fields are a whole command row, two are not.
    static System::Array<String*>* Row(std::initializer_list<const char*> fields)
    {
        auto* row = System::Array<String*>::New(static_cast<int32_t>(fields.size()));
        int32_t i = 0;
        for (const char* field : fields)
            (*row)[i++] = String::New(field);
        return row;
    }
    // The step numbers of the trace, in the order they ran.
    static std::vector<int32_t> Steps()
    {
        std::vector<int32_t> steps;
        const std::string prefix = "GameDataManager.Initialize.";
        // Only lines that start with the prefix count, and only the one character after it is
        // read: "GameDataManager.Initialize.7" gives 7. A step numbered 10 would come out as 1.
        for (const std::string& line : StartupTrace::Lines())
            if (line.rfind(prefix, 0) == 0)
                steps.push_back(line[prefix.size()] - '0');
        return steps;
    }
    StoreController* store = nullptr;
    std::string root;
};

TEST_F(DataInitializeTest, TheStepsRunInOrderAndTheirRegistriesHearOfTheSaveAndTheConfiguration)
{
    // Only state A is set and B is left alone, which is why the journal below expects "state" for
    // the one and "none" for the other.
    manager->saveData->storeStateA = zelkor::New<Dravik::JsonObject>();
    Quenmoor::RemoteConfigData* config = Quenmoor::RemoteConfig::instance->configData;
    config->deferredRowsA->Add(Row({"1", "inventory", "a"}));
    config->deferredRowsA->Add(Row({"2", "short"})); // not a whole row
    // An event that runs through 2 March, announced to the event downloader.
    fixedclock::Install();
    // Noon on 1 March lies between the event's start, 1772323200 or 2026-03-01 00:00 UTC, and its
    // end 86400 seconds later, so the event is current when Initialize hands it over.
    fixedclock::Ticks() = System::DateTime::Make(2026, 3, 1, 12, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
    config->deferredRowsB->Add(Row({"events", "1", R"({"id":3,"minVersion":1,"start":1772323200,"end":1772409600})"}));
    config->deferredRowsB->Add(Row({"events", "1"})); // not a whole row
    auto* downloader = fakehierarchy::Make("Registry")->AddComponent<Quenmoor::EventDownloader>();
    Quenmoor::GameRegistry::eventDownloaderComponent = downloader;

    manager->Initialize();

    // Step 1 needs a save read from file; 8 needs profile 1, which is here.
    EXPECT_EQ(Steps(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}));
    // The whole journal is compared, so this fixes the order too: the saved values, then the
    // configuration rows, then one Refresh. The row of two fields must leave no entry.
    EXPECT_EQ(Quenmoor::RemoteConfigJournal().Entries(),
              (std::vector<std::string>{
                  "CommandRowRegistry.ApplySavedValueA state", "CommandRowRegistry.ApplySavedValueB none",
                  "CommandRowRegistry.ApplyConfigRow 1|inventory|a", "CommandRowRegistry.Refresh"}));
    ASSERT_EQ(downloader->requests->get_Count(), 1);
    EXPECT_EQ(downloader->FindRequest(3)->minVersion, 1);
    EXPECT_EQ(Quenmoor::SaveHelper::attachedSave, manager->saveData);
    EXPECT_TRUE(profile->OwnsItem(1)) << "item 1 is the local player's";
    // The content manager caches under the player's data and has no server
    // unless the player set one.
    EXPECT_NE(Dravik::ContentManager::get_CacheRoot()->ToUtf8().find("ContentCache"), std::string::npos);
    EXPECT_EQ(Dravik::ContentManager::get_RemoteRoot()->ToUtf8(), "");
}

TEST_F(DataInitializeTest, WithoutProfile1TheStepsStopBeforeTheLocalPlayers)
{
    manager->saveData->profiles->Clear();
    // The file counts as loaded here, so the running save alone keeps step 1 out of the trace,
    // while the missing profile 1 keeps out step 8.
    manager->saveFileLoaded = true;
    manager->isSaveRunning = true; // a sync already runs: no second one
    manager->Initialize();
    EXPECT_EQ(Steps(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
}

TEST_F(DataInitializeTest, SavedPricesGoBackOntoTheirCatalogueObjects)
{
    Quenmoor::CatalogueObject* object = AddOwned(3);
    auto* saved = Quenmoor::PriceInfo::PriceList::New();
    auto* price = zelkor::New<Quenmoor::PriceInfo>();
    price->price = 750;
    saved->Add(price);
    manager->saveData->priceLists->set_Item(3, saved);
    manager->saveData->priceLists->set_Item(8, Quenmoor::PriceInfo::PriceList::New()); // no object: skipped

    manager->Initialize();
    ASSERT_TRUE(OrvexEngine::Object::op_Implicit(object));
    // The pointers are compared: the object must hold the saved list itself, not a copy with the
    // same prices.
    EXPECT_EQ(object->prices, saved);
}

TEST_F(DataInitializeTest, AFeatureTheStoreReportsBoughtReachesTheOwnedFeatureKeys)
{
    AddItem(R"({"recordId":4,"name":"item4","featureKey":"Store.Hero"})");
    manager->Initialize();
    ASSERT_EQ(manager->storeProductIds->Count(), 1);
    EXPECT_EQ((*manager->storeProductIds)[0]->ToUtf8(), "Store.Hero");
    EXPECT_FALSE(manager->HasFeature(ZSTR("Store.Hero")));

    // The product request Initialize made is answered by the store.
    StoreController::StoreReady.Raise();
    const int32_t id = manager->storeRequestResult;
    // StoreReady made the manager send its request and keep the id. A value of -1 would mean that
    // none was made, and the answer below carries this id to be matched to the request.
    ASSERT_NE(id, -1);
    auto* owned = StoreController::ProductList::New();
    auto* product = zelkor::New<Dravik::StoreProduct>();
    // The store answers in lower case while the catalogue says "Store.Hero", so the match has to
    // ignore letter case.
    product->productIdentifier = ZSTR("store.hero");
    owned->Add(product);
    StoreController::ProductsReceived.Raise(id, owned, System::Collections::Generic::List<System::Object*>::New(),
                                            Quenmoor::GameDataManager::TextList::New());
    EXPECT_EQ(manager->ownedFeatureKeys->Count(), 1);
    EXPECT_TRUE(manager->HasFeature(ZSTR("Store.Hero")));
}

TEST_F(DataInitializeTest, TheStartUpAnalyticsEventsAreSent)
{
    auto* settings = zelkor::New<Quenmoor::ExperimentSettings>();
    settings->enabled = true;
    Quenmoor::GameAnalytics::SetExperimentSettings(settings, false);
    auto* experiment = zelkor::New<Quenmoor::Experiment>();
    experiment->experimentId = 4;
    experiment->name = ZSTR("banner");
    auto* group = zelkor::New<Quenmoor::ExperimentGroup>();
    group->groupId = 2;
    // Bucket 49 belongs to group 2 and the player's bucket is set to 49 below, so the event has to
    // report group 2.
    group->buckets->Add(49);
    experiment->groups->Add(group);
    Quenmoor::GameAnalytics::RegisterExperiment(experiment);
    Quenmoor::GameAnalytics::experimentBucket = 49;
    // Cleared after the set-up, so that the one event counted below comes from Initialize.
    Quenmoor::DataManagerJournal().Clear();

    manager->Initialize();
    const std::vector<std::string> sent = Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent experimentGroup");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("experimentId=4"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("experimentGroup=2"), std::string::npos) << sent[0];
}

} // namespace
