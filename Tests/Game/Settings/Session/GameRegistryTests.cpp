// The game registry over the stand-in scene: the boot and its slots, a
// second registry, components that cannot be added, the start's order, the
// deferred unload and collection, interruptions, the first region's choice,
// content failures and the text event.
#include "Game/Flow/ContentProgress.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ProfileFieldResolver.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Platform/DeviceState.h"
#include "Game/Settings/Session/LocalNotifications.h"
#include "Game/Store/StoreController.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Tests/Game/Settings/Session/SessionWorld.h"

#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace registrytest
{

// A network that only records the pause states it is told.
class PauseAdapter final : public Dravik::AdNetworkAdapter
{
    ZELKOR_CLASS(PauseAdapter, Dravik::AdNetworkAdapter)

    void OnPause(bool paused) override { told.push_back(paused ? "pause" : "resume"); }

    // The list belongs to the class, so a test can read it without keeping the adapter it hands
    // over. It also outlives that adapter and its test, so a user clears it before counting on its
    // contents.
    static inline std::vector<std::string> told;
};

} // namespace registrytest

ZELKOR_REGISTER_CLASS(registrytest::PauseAdapter, "Tests", "RegistryPauseAdapter", "Game") {}

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ContentCatalog;
using Quenmoor::ContentCatalogEntry;
using Quenmoor::FlowJournal;
using Quenmoor::GameRegistry;
using Quenmoor::ScreensOneJournal;
using Quenmoor::SoundJournal;
using System::String;

// The fixture leaves the registry asleep: each test calls Awake itself and can change references,
// prefabs or the catalogue first. Tests that skip Awake drive single methods of the registry
// directly.
class GameRegistryTest : public sessionworld::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        scene = fakehierarchy::Make("Registry");
        registry = scene->AddComponent<GameRegistry>();
        // The boot needs this reference. Without it Awake throws a null reference at the scene
        // objects and never reaches the base's initialisation, as a test further down shows.
        registry->controllerReference = scene->AddComponent<Quenmoor::GameControllerRef>();
        // The shipped analytics event table the boot reads.
        const std::string table = "{}";
        // The table is the two characters of an empty JSON object, handed over as raw bytes
        // because a text asset is built from bytes.
        fakehierarchy::AddResource("analytics_events",
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(table.begin(), table.end())));
    }

    // Every neighbour the start message needs, in place.
    void ProvideTheStartsNeighbours()
    {
        // Start throws a null reference when the data manager is missing, so this has to run
        // before Start.
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        // Awake is called by hand on the new component, as the tests do for the registry itself.
        fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>()->Awake();
        GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        MakeGameController();
    }

    // Adds a loadable entry and returns it, so that a test can then force it, mark it unusable or
    // take its descriptor away. The entry's name and its region's name are different things: in
    // "start", "meadow" the first is the key looked up in the catalogue and the second is what
    // gets loaded. The registry's catalogue object must exist already; only its list is made here.
    ContentCatalogEntry* AddEntry(const char* name, const char* region)
    {
        // The list is made on the first call only, so later calls append and the entries keep the
        // order in which the test added them.
        if (!Quenmoor::GameRegistry::contentCatalog->entries)
            Quenmoor::GameRegistry::contentCatalog->entries =
                System::Collections::Generic::List<ContentCatalogEntry*>::New();
        auto* entry = zelkor::New<ContentCatalogEntry>();
        entry->name = String::New(name);
        entry->regionName = String::New(region);
        auto* descriptor = zelkor::New<Quenmoor::RegionContentDescriptor>();
        // The descriptor takes the region name as it is now. Clearing the entry's regionName later
        // does not clear this one, so a test that wants no name at all drops the descriptor as
        // well.
        descriptor->Name = entry->regionName;
        descriptor->Folder = ZSTR("Regions");
        // Shipped is the mode that lets an entry be chosen; one test switches an entry to Deferred
        // to have it passed over.
        descriptor->LoadMode = Quenmoor::RegionLoadMode::Shipped;
        entry->descriptor = descriptor;
        Quenmoor::GameRegistry::contentCatalog->entries->Add(entry);
        return entry;
    }

    // A region manager in the scene over local content that is not there:
    // a load names its region in the error it logs.
    Quenmoor::RegionManager* MakeRegionManager()
    {
        auto* regions = fakehierarchy::Make("World")->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        // The source and the content root are static members, so they apply to the class and not
        // just to the manager returned here.
        Quenmoor::RegionManager::ContentSource = Quenmoor::RegionManager::kSourceLocal;
        Quenmoor::RegionManager::LocalContentRoot = ZSTR("Content");
        return regions;
    }
    // Recovers the regions that were asked for from the error lines, in the order of the requests.
    // With "Region prefab P of docks is missing", " of " starts at 15 and " is missing" at 24, so
    // the name starts at 19 and has 24 - 15 - 4 = 5 characters: "docks".
    std::vector<std::string> RegionsLoaded()
    {
        std::vector<std::string> names;
        // Both phrases must be in the line, which leaves out the errors of other services.
        for (const std::string& line : ErrorLines())
            if (auto at = line.find(" is missing");
                line.find("Region prefab") != std::string::npos && at != std::string::npos)
            {
                // The search runs backwards from " is missing" and so takes the last " of " before
                // it; an earlier " of " in the prefab's own name does no harm.
                auto of = line.rfind(" of ", at);
                names.push_back(line.substr(of + 4, at - of - 4));
            }
        return names;
    }
    // The region's bundle in the content cache, as a download leaves it.
    void CacheRegion(ContentCatalogEntry* entry)
    {
        namespace fs = std::filesystem;
        // The process number in the directory name keeps test programs that run side by side out
        // of each other's cache.
        cacheRoot = fs::temp_directory_path() / ("orvex_registry_" + std::to_string(getpid()));
        Dravik::ContentManager::set_CacheRoot(String::New(cacheRoot.string()));
        // The path is put together from the content location and the entry's descriptor, as the
        // content manager's own names are, so the entry must still have its descriptor when this
        // is called.
        String* relative = System::IO::Path::Combine(zelkor::New<Dravik::ContentLocation>()->GetRelativePath(),
                                                     entry->descriptor->GetFolderPath());
        fs::path folder = cacheRoot / relative->ToUtf8();
        fs::create_directories(folder);
        // The name is the descriptor's bundle name with the content manager's suffix. The stream
        // below is a temporary that closes at the end of its statement, so the file is complete
        // before the registry looks for it.
        String* file =
            String::Concat(entry->descriptor->GetBundleName(), Dravik::ContentManager::GetBundleFileSuffix());
        std::ofstream(folder / file->ToUtf8()) << "bundle";
    }
    void TearDown() override
    {
        // The path is set only by CacheRegion, so a test that cached nothing leaves the cache root
        // alone and removes no directory.
        if (!cacheRoot.empty())
        {
            Dravik::ContentManager::set_CacheRoot(String::Empty());
            std::filesystem::remove_all(cacheRoot);
        }
        // The content manager is a single shared instance that a boot or a test may have created;
        // dropping it keeps one test's instance from reaching the next.
        Dravik::ContentManager::DestroyInstance();
        // The boot started the store: its service and handlers go with the test.
        Quenmoor::StoreController::ResetForTests();
        Dravik::StoreManager::ResetForTests();
        // The base's tear-down runs last, in the reverse of the set-up, once the services started
        // on top of it are gone.
        SessionTest::TearDown();
    }
    // Stays empty until CacheRegion runs, and TearDown uses that to tell whether there is anything
    // to remove.
    std::filesystem::path cacheRoot;

    GameObject* scene = nullptr;
    GameRegistry* registry = nullptr;
};

// This is the boot with its controller reference in place but without either prefab, which is why
// the error check at the end also shows that missing prefabs are accepted silently.
TEST_F(GameRegistryTest, TheBootFixesTheFrameRateFillsTheSlotsAndWiresTheController)
{
    registry->Awake();

    EXPECT_EQ(sessionworld::Get().targetFrameRate, 60);
    EXPECT_EQ(GameRegistry::instance.Get(), registry);
    EXPECT_NE(GameRegistry::storeComponent.Get(), nullptr);
    EXPECT_NE(GameRegistry::storeItemsComponent.Get(), nullptr);
    EXPECT_NE(GameRegistry::eventDownloaderComponent.Get(), nullptr);
    // The slot must hold the very object the registry's own field refers to, not another reference
    // found or made during the boot.
    EXPECT_EQ(GameRegistry::gameControllerRef.Get(), registry->controllerReference.Get());
    EXPECT_NE(Dravik::AdMediationManager::instance.Get(), nullptr);
    EXPECT_NE(GameRegistry::storeItemsComponent->categories, nullptr);
    // The store controller is set up: its built-in catalogue, its handlers on
    // the store service, which has started and is ready.
    EXPECT_GT(GameRegistry::storeComponent->items->get_Count(), 0);
    EXPECT_NE(Dravik::StoreManager::onStoreReady, nullptr);
    EXPECT_TRUE(Dravik::StoreManager::instance.IsAlive());
    // The whole journal is compared, so the listeners must be registered before the scene objects
    // are initialised, and any further entry would fail the test too.
    EXPECT_EQ(FlowJournal().Entries(), (std::vector<std::string>{"GameControllerRef.RegisterListeners",
                                                                  "GameControllerRef.InitializeSceneObjects"}));
    // The base's initialisation ends the boot.
    EXPECT_EQ(Quenmoor::GameBehaviourBase::baseInstance.Get(), registry);
    EXPECT_EQ(registry->names->Count(), 3);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(GameRegistryTest, TheBootInstallsTheGamesPlayerFieldProviderWithItsFields)
{
    registry->Awake();
    // The cast gives null for a provider of another type as well as for no provider, so one check
    // covers both.
    EXPECT_NE(zelkor::As<Quenmoor::ProfileFieldResolver>(Dravik::PlayerFieldRegistry::GetProvider()), nullptr);
    EXPECT_EQ(Dravik::PlayerFieldRegistry::GetFields()->Count(), Quenmoor::ProfileFieldResolver::kFieldCount);
}

// The stand-in scene clones objects without their components: the clone of
// the settings prefab gets its component here.
void AddSettingsComponent(GameObject* original, GameObject* clone)
{
    // The hook receives the original and its clone, and the original's name tells the two prefabs
    // apart. The clone of "Main" therefore stays without a component.
    if (fakehierarchy::NameOf(original) == "Settings")
        clone->AddComponent<Quenmoor::GameSoundManager>();
}

TEST_F(GameRegistryTest, TheBootMakesItsTwoPrefabs)
{
    GameObject* mainPrefab = fakehierarchy::Make("Main");
    GameObject* settingsPrefab = fakehierarchy::Make("Settings");
    // The prefab has a component of its own so that the test can tell it from the clone's: the
    // slot must end up with the clone's.
    Quenmoor::GameSoundManager* settings = settingsPrefab->AddComponent<Quenmoor::GameSoundManager>();
    // The hook has to be in place before Awake, because the boot clones the prefabs there and
    // looks for the settings component on the clone.
    fakehierarchy::SetCloneHook(&AddSettingsComponent);
    registry->mainPrefab = mainPrefab;
    registry->settingsPrefab = settingsPrefab;

    registry->Awake();

    ASSERT_NE(GameRegistry::GetMainPrefabInstance(), nullptr);
    // The registry must keep the clone and never the prefab itself.
    EXPECT_NE(GameRegistry::GetMainPrefabInstance(), mainPrefab);
    ASSERT_NE(GameRegistry::settingsComponent.Get(), nullptr);
    EXPECT_NE(GameRegistry::settingsComponent.Get(), settings);
    // The slot's type does not say which component it holds, so the cast confirms that it is the
    // one the hook added.
    EXPECT_NE(zelkor::As<Quenmoor::GameSoundManager>(GameRegistry::settingsComponent.Get()), nullptr);
}

// The first registry to wake keeps the slots. The test remembers what they hold, wakes a second
// registry with a complete set of references, and expects no slot, object or journal to have
// changed.
TEST_F(GameRegistryTest, ASecondRegistryLeavesEverySlotUntouched)
{
    registry->Awake();
    auto* store = GameRegistry::storeComponent.Get();
    auto* items = GameRegistry::storeItemsComponent.Get();
    auto* downloader = GameRegistry::eventDownloaderComponent.Get();
    auto* reference = GameRegistry::gameControllerRef.Get();
    // Both journals are emptied after the first boot, so anything found in them at the end would
    // come from the second registry.
    FlowJournal().Clear();
    ScreensOneJournal().Clear();

    GameObject* other = fakehierarchy::Make("Other");
    auto* second = other->AddComponent<GameRegistry>();
    second->controllerReference = other->AddComponent<Quenmoor::GameControllerRef>();
    // The first registry has no main prefab, so a main instance could only come from this one.
    // That makes the null check below a proof that the second registry cloned nothing.
    second->mainPrefab = fakehierarchy::Make("Main");
    second->Awake();

    EXPECT_EQ(GameRegistry::instance.Get(), registry);
    EXPECT_EQ(GameRegistry::storeComponent.Get(), store);
    EXPECT_EQ(GameRegistry::storeItemsComponent.Get(), items);
    EXPECT_EQ(GameRegistry::eventDownloaderComponent.Get(), downloader);
    EXPECT_EQ(GameRegistry::gameControllerRef.Get(), reference);
    EXPECT_EQ(GameRegistry::GetMainPrefabInstance(), nullptr);
    // The object itself must stay bare too: a second registry may not add a store controller to it
    // and merely leave the slot alone.
    EXPECT_EQ(other->GetComponent<Quenmoor::StoreController>(), nullptr);
    EXPECT_TRUE(FlowJournal().Entries().empty());
    EXPECT_TRUE(ScreensOneJournal().Entries().empty());
}

TEST_F(GameRegistryTest, AComponentThatCannotBeAddedIsLoggedAndItsInitialisationSkipped)
{
    // The content manager exists already (adding its object fails too).
    Dravik::ContentManager::GetInstance();
    // The failure is switched on only now, because the fixture had to add the registry and its
    // controller reference first.
    fakescene::Get().failAddComponent = true;

    registry->Awake();

    EXPECT_EQ(GameRegistry::storeComponent.Get(), nullptr);
    EXPECT_EQ(GameRegistry::storeItemsComponent.Get(), nullptr);
    EXPECT_EQ(GameRegistry::eventDownloaderComponent.Get(), nullptr);
    // One error line for each of the three components checked above: the store, the store's items
    // and the event downloader.
    EXPECT_EQ(ErrorLines().size(), 3u);
    // The boot goes on past them.
    EXPECT_EQ(Quenmoor::GameBehaviourBase::baseInstance.Get(), registry);
}

// The exception marks a place in the boot's order. The event downloader is filled in before the
// scene objects and stays, while the base's initialisation comes after them and does not happen.
TEST_F(GameRegistryTest, WithoutAControllerReferenceTheBootEndsAtTheSceneObjects)
{
    registry->controllerReference = nullptr;

    EXPECT_THROW(registry->Awake(), zelkor::Thrown<System::NullReferenceException>);

    EXPECT_NE(GameRegistry::eventDownloaderComponent.Get(), nullptr);
    EXPECT_EQ(Quenmoor::GameBehaviourBase::baseInstance.Get(), nullptr);
}

TEST_F(GameRegistryTest, TheStartLoadsTheSaveAndTheContentPacksThenPreparesTheRegions)
{
    ProvideTheStartsNeighbours();
    MakeRegionManager();
    // The catalogue has one entry, "start", and the default entry's name is not set until after
    // Start. The count of regions and the single selection below both rest on this.
    AddEntry("start", "meadow");
    registry->Awake();
    // What the boot wrote is dropped here, so the checks on these two journals speak of the start
    // alone.
    SoundJournal().Clear();
    FlowJournal().Clear();
    // An event the profile played whose definition is not on the device.
    Quenmoor::GameDataManager::GetLocalProfile()->itemRecords->GetOrAdd(77, System::DateTime::MaxValue(), nullptr);

    registry->Start();

    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameDataManager.LoadStep"));
    // The first download of the required content starts the first region,
    // and only the first.
    ContentCatalog::defaultEntryName = ZSTR("start");
    ASSERT_NE(Quenmoor::RequiredContent::Instance, nullptr);
    // Start itself must not choose a region; it only arranges for the choice to follow the
    // required content.
    EXPECT_FALSE(SoundJournal().Contains("ContentCatalog.SelectItem start"));
    // A result of 0 means that nothing had to be fetched. The finish then comes within the call,
    // so the selection can be checked on the next line without stepping any routine.
    EXPECT_EQ(Quenmoor::RequiredContent::Instance->DownloadMissing(), 0);
    EXPECT_EQ(SoundJournal().With("ContentCatalog.SelectItem"),
              std::vector<std::string>{"ContentCatalog.SelectItem start"});
    Quenmoor::RequiredContent::Instance->DownloadMissing();
    // The second finish must not select again, otherwise each later content check would start the
    // first region over.
    EXPECT_EQ(SoundJournal().With("ContentCatalog.SelectItem").size(), 1u);
    // The record with key 77 was added to the profile before Start, so finding a request under the
    // same key shows that the start went through the played events and asked for the missing
    // definition.
    EXPECT_NE(GameRegistry::eventDownloaderComponent.Get()->FindRequest(77), nullptr);
    // The region manager's list follows the content catalogue.
    ASSERT_NE(Quenmoor::RegionManager::GetRegionEntries(), nullptr);
    // The one entry added above is the one listed here, which shows that the list was taken from
    // the registry's catalogue.
    EXPECT_EQ(Quenmoor::RegionManager::GetRegionEntries()->get_Count(), 1);
    EXPECT_TRUE(ScreensOneJournal().Contains("GameUIManager.OnGameControllerReady"));
    ASSERT_NE(Quenmoor::LocalNotifications::requests, nullptr);
    EXPECT_EQ(Quenmoor::LocalNotifications::requests->Count(), 1);
}

// The order of two listeners on one event is what matters: the popup's progress must take in the
// finished step before the registry reacts to the same finish by choosing a region.
TEST_F(GameRegistryTest, TheStartHasTheContentPopupHearTheDownloadsBeforeTheFirstRegionIsChosen)
{
    ProvideTheStartsNeighbours();
    MakeRegionManager();
    AddEntry("start", "meadow");
    auto* progress = fakehierarchy::Make("Progress")->AddComponent<Quenmoor::ContentProgressController>();
    // No popup lies at this path. The failed load leaves a log line, and that line is how the test
    // sees that the popup was asked for.
    progress->popupPathA = ZSTR("UI/NoSuchPopup");
    progress->Awake();
    registry->Awake();
    ASSERT_EQ(GameRegistry::contentProgressPopup.Get(), progress);

    registry->Start();
    int32_t asked = 0;
    // The matching lines are counted, not just looked for, so that asking for the popup twice
    // fails as well.
    for (const std::string& line : LogLines())
        asked += line.find("The progress popup at UI/NoSuchPopup did not load") != std::string::npos ? 1 : 0;
    EXPECT_EQ(asked, 1) << "its popup was asked for";
    Quenmoor::GameDataManager::contentStarted.Raise();
    // Content starting sets the size of the step to 0.2. The base progress reaches the same 0.2
    // only when the finish has been heard, which is checked after the download.
    EXPECT_FLOAT_EQ(progress->progressStep, 0.2f);
    // The required content's finish reaches the popup's step before the
    // registry chooses the first region on it.
    ContentCatalog::defaultEntryName = ZSTR("start");
    EXPECT_EQ(Quenmoor::RequiredContent::Instance->DownloadMissing(), 0);
    EXPECT_FLOAT_EQ(progress->baseProgress, 0.2f);
    EXPECT_EQ(SoundJournal().With("ContentCatalog.SelectItem").size(), 1u);
}

// The boot does not need a data manager, so Awake passes and the exception comes from Start.
TEST_F(GameRegistryTest, TheStartWithoutADataManagerEndsBeforeLoading)
{
    registry->Awake();

    EXPECT_THROW(registry->Start(), zelkor::Thrown<System::NullReferenceException>);
}

// Each request returns how many of its kind are waiting in this frame. Only the first of a kind
// starts a routine; the others just raise the count.
TEST_F(GameRegistryTest, UnloadAndCollectionRequestsOfOneFrameRunOnceAtItsEnd)
{
    registry->Awake();
    // The store's start-up routines end in their first frame.
    routinestepper::Step(1.0f / 60.0f);
    // Starting from zero running routines lets the 2 further down be read as exactly one unload
    // routine and one collection routine.
    ASSERT_EQ(routinestepper::Running(), 0);

    EXPECT_EQ(GameRegistry::RequestUnloadUnusedAssets(), 1);
    EXPECT_EQ(GameRegistry::RequestUnloadUnusedAssets(), 2);
    EXPECT_EQ(GameRegistry::RequestUnloadUnusedAssets(), 3);
    EXPECT_EQ(GameRegistry::RequestCollect(), 1);
    EXPECT_EQ(GameRegistry::RequestCollect(), 2);
    // Five requests were made, three unloads and two collections, yet only two routines run.
    EXPECT_EQ(routinestepper::Running(), 2);
    // Nothing is unloaded at the time of the request; the work waits for the routine's next step.
    EXPECT_EQ(gameworld::UnusedAssetUnloads(), 0);

    routinestepper::Step(1.0f / 60.0f);

    // Three requests end in a single unload. The counts then go back to zero, and without that the
    // next request would return 4 and start no routine.
    EXPECT_EQ(gameworld::UnusedAssetUnloads(), 1);
    EXPECT_EQ(GameRegistry::pendingUnloadCount, 0);
    EXPECT_EQ(GameRegistry::pendingCollectCount, 0);
    EXPECT_EQ(routinestepper::Running(), 0);
    // A request after the run starts over.
    EXPECT_EQ(GameRegistry::RequestUnloadUnusedAssets(), 1);
    // The request just made started a routine of its own, so the finished one does not stand in
    // the way of later requests.
    EXPECT_EQ(routinestepper::Running(), 1);
}

TEST_F(GameRegistryTest, TheDeferredRoutinesCannotBeReset)
{
    // The deferred routines run forward only. Running one again takes a new enumerator from the
    // same function, and Reset throws instead of rewinding.
    EXPECT_THROW(GameRegistry::DeferredUnload()->Reset(), zelkor::Thrown<System::NotSupportedException>);
    EXPECT_THROW(GameRegistry::DeferredCollect()->Reset(), zelkor::Thrown<System::NotSupportedException>);
}

// The registry keeps no number itself: it reads and raises the pause requests of the current game
// controller, and reports 0 while there is none.
TEST_F(GameRegistryTest, TheControllerCountIsTheGameControllersOwnCounter)
{
    EXPECT_EQ(GameRegistry::GetControllerCount(), 0);
    // This increment has no controller to go to and is lost. The count is therefore still 0 once a
    // controller exists and 2, not 3, after two more.
    GameRegistry::IncrementControllerCount();
    Quenmoor::QMGameRunner* controller = MakeGameController();
    EXPECT_EQ(GameRegistry::GetControllerCount(), 0);
    GameRegistry::IncrementControllerCount();
    GameRegistry::IncrementControllerCount();
    EXPECT_EQ(controller->GetPauseRequests(), 2);
    EXPECT_EQ(GameRegistry::GetControllerCount(), 2);
}

TEST_F(GameRegistryTest, EndingAnInterruptionThatPausedNothingOnlyHidesTheOverlay)
{
    GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    // A run is active on purpose: it shows that an active run alone is not enough to be restored,
    // and that an interruption must have paused it first.
    MakeGameController()->runActive = true;
    // Adding the UI manager and the controller may leave entries of their own, and the comparison
    // below is with the complete journal.
    ScreensOneJournal().Clear();

    registry->EndInterruption();

    EXPECT_EQ(ScreensOneJournal().Entries(), (std::vector<std::string>{"GameUIManager.HideModalOverlay"}));
    EXPECT_FALSE(FlowJournal().Contains("GameController.RestoreSavedValue"));
    // The sleep timeout still has its starting 0. Ending an interruption that did pause a run
    // writes -1, as the next test checks.
    EXPECT_EQ(sessionworld::Get().sleepTimeout, 0);
}

TEST_F(GameRegistryTest, AnInterruptionInARunPausesItAndItsEndRestoresTheRun)
{
    GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::QMGameRunner* controller = MakeGameController();
    // Awake comes before the fields are filled in, because runningState is read from the
    // controller right after it.
    controller->Awake();
    controller->runActive = true;
    controller->currentState = controller->runningState;
    controller->runner = fakehierarchy::Make("runner")->AddComponent<Quenmoor::RunnerController>();
    controller->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    // The interruption and its end go through the run's state, its runner, its statistics and the
    // profile, so each of them is put in place by hand here.
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();

    registry->BeginInterruption();
    EXPECT_TRUE(Quenmoor::GameUIManager::Current()->overlayShown);
    EXPECT_TRUE(controller->IsPaused());
    // The pause goes through the pause screen, which is opened with the flag true, and not only
    // through the controller's paused state.
    EXPECT_TRUE(ScreensOneJournal().Contains("GameUIManager.ShowPauseScreen true"));
    registry->EndInterruption();

    EXPECT_FALSE(Quenmoor::GameUIManager::Current()->overlayShown);
    EXPECT_EQ(sessionworld::Get().sleepTimeout, -1);
    EXPECT_TRUE(FlowJournal().Contains("GameController.RestoreSavedValue"));
    // Only once: the pending resume was used up.
    FlowJournal().Clear();
    registry->EndInterruption();
    EXPECT_FALSE(FlowJournal().Contains("GameController.RestoreSavedValue"));
}

// One row of the first region's choice. The two "chosen" flags apply to the forced entry when
// forcedEntry is set, and otherwise to the entry the profile names.
struct RegionCase
{
    // Also serves as the test's name suffix, so it may hold only letters, digits and underscores
    // and must be unique among the rows.
    const char* name;
    // 0 is offline and 1 is online.
    int32_t reachability;
    bool chosenCached;
    bool chosenUnusable;
    bool forcedEntry;
    // A region's name such as "docks", not the name of the catalogue entry, "harbour", that leads
    // to it.
    const char* expectedRegion;
};

class FirstRegionTest : public GameRegistryTest, public ::testing::WithParamInterface<RegionCase>
{
};

// The catalogue always has a default, a festival and a harbour entry, and each row changes only
// their flags, the cache and the connection. The order that follows is the forced entry, then the
// profile's, then the default whenever the choice is unusable or is offline and not cached.
TEST_P(FirstRegionTest, TheFirstRegionIsChosenFromTheCatalogue)
{
    const RegionCase& c = GetParam();
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    // The profile's field holds the name of an entry, "harbour", whereas the controller's field of
    // the same name ends up with a region's name, "docks".
    Quenmoor::GameDataManager::localProfile->selectedRegionName = ZSTR("harbour");
    Quenmoor::QMGameRunner* controller = MakeGameController();
    // Starts at 0 so that the 1 expected below must have been written by the choice.
    controller->regionLoadMode = 0;
    ContentCatalog::defaultEntryName = ZSTR("start");
    AddEntry("start", "meadow");
    ContentCatalogEntry* forced = AddEntry("festival", "lanterns");
    forced->forced = c.forcedEntry;
    ContentCatalogEntry* profileEntry = AddEntry("harbour", "docks");
    (c.forcedEntry ? forced : profileEntry)->unusable = c.chosenUnusable;
    MakeRegionManager();
    // The region manager gets the catalogue only after all entries and their flags are in place.
    Quenmoor::RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
    if (c.chosenCached)
        CacheRegion(c.forcedEntry ? forced : profileEntry);
    fakescene::Get().reachability = c.reachability;

    registry->StartFirstRegion();

    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), c.expectedRegion);
    // The controller's own region choice: a first load, whose intro plays.
    EXPECT_EQ(controller->regionLoadMode, 1);
    // The whole list is compared: exactly one region is asked for, so falling back to the default
    // must not first try the rejected one.
    EXPECT_EQ(RegionsLoaded(), std::vector<std::string>{c.expectedRegion});
    // The catalogue selects the default entry in every row, even where the region loaded is the
    // profile's or the forced one.
    EXPECT_TRUE(SoundJournal().Contains("ContentCatalog.SelectItem start"));
}

// The first two rows differ only in the cache: offline, "docks" is kept when its bundle is there
// and gives way to "meadow" when it is not. In the last row the entry is online and cached, so
// only its unusable flag can lead to "meadow".
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRegionTest,
    ::testing::Values(RegionCase{"OfflineUncachedGivesTheDefault", 0, false, false, false, "meadow"},
                      RegionCase{"OfflineCachedKeepsTheProfiles", 0, true, false, false, "docks"},
                      RegionCase{"OnlineUncachedKeepsTheProfiles", 1, false, false, false, "docks"},
                      RegionCase{"AForcedEntryComesFirst", 1, false, false, true, "lanterns"},
                      RegionCase{"AnUnusableChoiceGivesTheDefault", 1, true, true, false, "meadow"}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// Two forced entries fail for different reasons, one by its load mode and one by having no
// descriptor. Both are skipped, and the choice goes on to the profile's entry, not straight to the
// default.
TEST_F(GameRegistryTest, AForcedEntryWhoseRegionCannotBeLoadedIsPassedOver)
{
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile->selectedRegionName = ZSTR("harbour");
    Quenmoor::QMGameRunner* controller = MakeGameController();
    controller->regionLoadMode = 0;
    ContentCatalog::defaultEntryName = ZSTR("start");
    AddEntry("start", "meadow");
    ContentCatalogEntry* deferred = AddEntry("festival", "lanterns");
    deferred->forced = true;
    deferred->descriptor->LoadMode = Quenmoor::RegionLoadMode::Deferred;
    ContentCatalogEntry* missing = AddEntry("parade", "streets");
    missing->forced = true;
    // The entry keeps its region name "streets", so a name without a descriptor is not enough to
    // be chosen.
    missing->descriptor = nullptr;
    AddEntry("harbour", "docks");
    MakeRegionManager();
    Quenmoor::RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
    fakescene::Get().reachability = 1;

    registry->StartFirstRegion();

    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "docks");
    EXPECT_EQ(RegionsLoaded(), std::vector<std::string>{"docks"});
}

TEST_F(GameRegistryTest, WithoutTheDefaultEntryTheFirstRegionShowsErrorPopup1101)
{
    // The error UI has to be there before the choice, or the popup would have nowhere to show and
    // be recorded.
    gameworld::InstallErrorUi();
    Quenmoor::QMGameRunner* controller = MakeGameController();
    controller->regionLoadMode = 0;
    ContentCatalog::defaultEntryName = ZSTR("start");
    // The catalogue is not empty but has no entry called "start". A usable other entry is not
    // taken in its place.
    AddEntry("harbour", "docks");

    registry->StartFirstRegion();

    EXPECT_TRUE(gameworld::ShowedError("popup 1101"));
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "");
    EXPECT_TRUE(RegionsLoaded().empty());
}

// A damaged data row is skipped, and the save's copy of its entry comes back
// with the profile but names no region: the start must not load "nothing"
// and wait for it forever.
TEST_F(GameRegistryTest, AnEntryTheSaveBroughtBackWithoutItsRowNamesNoRegionToStartIn)
{
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile->selectedRegionName = ZSTR("harbour");
    Quenmoor::QMGameRunner* controller = MakeGameController();
    controller->regionLoadMode = 0;
    ContentCatalog::defaultEntryName = ZSTR("start");
    ContentCatalogEntry* start = AddEntry("start", "meadow");
    ContentCatalogEntry* harbour = AddEntry("harbour", "docks");
    // The descriptor and the region name both go, as neither may be left to name a region. The
    // entry itself stays in the catalogue and is still found by the profile's "harbour".
    harbour->descriptor = nullptr;
    harbour->regionName = nullptr;
    MakeRegionManager();
    Quenmoor::RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
    fakescene::Get().reachability = 1;

    // The profile's region lost its row: the default region starts.
    registry->StartFirstRegion();
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "meadow");

    // The default's own row lost: the missing-default popup, no load.
    start->descriptor = nullptr;
    start->regionName = nullptr;
    gameworld::InstallErrorUi();
    registry->StartFirstRegion();
    EXPECT_TRUE(gameworld::ShowedError("popup 1101"));
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "meadow"); // no second region asked for
}

// The message alone decides what is shown. Corrupt content gives a notice, the other two known
// messages give popups, and an unknown message shows nothing.
TEST_F(GameRegistryTest, ContentFailuresShowTheirNumberedPopups)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"DownloadsDisabled", "popup 2001"},
        {"content corrupt", "notice 2002"},
        {"not enough space", "popup 2003"},
        {"something else", ""},
    };
    gameworld::InstallErrorUi();
    for (const auto& [message, popup] : cases)
    {
        // The errors shown are read back from this journal, so it is emptied for each message;
        // otherwise the second case would also see popup 2001.
        Quenmoor::ScreensOneJournal().Clear();
        registry->OnContentError(ZSTR("bundle"), String::New(message));
        EXPECT_EQ(gameworld::ShownErrors(),
                  popup.empty() ? std::vector<std::string>{} : std::vector<std::string>{popup})
            << message;
    }
}

TEST_F(GameRegistryTest, TheTextEventCarriesTheSourcesTextOrTheDefault)
{
    using Quenmoor::GameAnalytics;
    const std::pair<String*, const char*> cases[] = {{String::New("rate"), "rate"}, {ZSTR(""), "none"}};
    for (const auto& [source, text] : cases)
    {
        registry->LogTextEvent(source);
        ASSERT_NE(GameAnalytics::lastParameters, nullptr);
        // The event has the one parameter "text" and nothing else, also when the default is used.
        EXPECT_EQ(GameAnalytics::lastParameters->get_Count(), 1);
        EXPECT_EQ(GameAnalytics::lastParameters->get_Item(ZSTR("text"))->ToUtf8(), text);
    }
    // A null source sends no event at all: the journal still holds just the two from the loop.
    registry->LogTextEvent(nullptr);
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent"),
              (std::vector<std::string>{"GameAnalytics.LogEvent TextEvent", "GameAnalytics.LogEvent TextEvent"}));
}

// The counters and the pointer below are globals because the handlers are bound as plain
// functions, which have no object to write to. The test resets them before use.
int g_ScheduleAsked = 0;
void OnScheduleAsked()
{
    ++g_ScheduleAsked;
}
int g_Heard = 0;
Dravik::ReceivedNotification* g_Opened = nullptr;
// The argument may be null, which means that no notification of the game opened it. The call is
// counted separately so that "heard with nothing" and "not heard" stay apart.
void OnOpened(Dravik::ReceivedNotification* received)
{
    ++g_Heard;
    g_Opened = received;
}

// One scheduled and one delivered notification on the platform.
void PutNotifications()
{
    OSLocalNotification note;
    note.hasFireDate = true;
    // The fire date lies 3600 seconds ahead, so the notification cannot come due during the test
    // and change the counts.
    note.fireDate = OSLocalNotificationClock() + 3600;
    note.hasAlertBody = true;
    note.alertBody = "later";
    OSScheduleLocalNotification(note);
    // The same note goes into the delivered list as well, which gives one notification in each
    // list.
    OSAddReceivedLocalNotification(note);
}

// The same pause and resume are sent twice, first with a run active and then without. The first
// pair must leave every count as it was, and the second is followed service by service.
TEST_F(GameRegistryTest, PauseAndResumeOutsideARunTellTheServicesAndInARunNothing)
{
    using Dravik::LocalNotifications;
    // The platform's kept list is shared through the data root with other
    // test programs running beside this one: start from an empty one.
    OSResetLocalNotifications();
    OSCancelAllLocalNotifications();
    g_ScheduleAsked = 0;
    // The callback is static and is bound before the first pause, so that a call during the run
    // would be counted too.
    LocalNotifications::ScheduleCallback = LocalNotifications::ScheduleHandler::Bind(&OnScheduleAsked);
    PutNotifications();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance->saveFileLoaded = true;
    Quenmoor::GameDataManager::instance->adSwitch = true;
    scoreworld::SignIn();
    Quenmoor::QMGameRunner* controller = MakeGameController();
    // The refresh count carries over from whatever ran before, so the checks compare with this
    // starting value and not with zero.
    const int32_t refreshes = Dravik::DeviceState::GetRefreshCount();

    registrytest::PauseAdapter::told.clear();
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance();
    ASSERT_NE(ads, nullptr);
    // The recording adapter takes the place under key 1, and the manager passes the pause state on
    // to it.
    ads->adapters->set_Item(1, zelkor::New<registrytest::PauseAdapter>());

    controller->runActive = true;
    registry->OnApplicationPause(true);
    registry->OnApplicationPause(false);
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 1);
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 1);
    EXPECT_EQ(g_ScheduleAsked, 0);
    EXPECT_TRUE(registrytest::PauseAdapter::told.empty());
    EXPECT_EQ(Dravik::DeviceState::GetRefreshCount(), refreshes);

    controller->runActive = false;
    // The background clears both lists, then asks for the game's notifications.
    registry->OnApplicationPause(true);
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 0);
    EXPECT_EQ(g_ScheduleAsked, 1);
    // The adapter has been told once. The pause and resume of the run before it left nothing in
    // the list.
    EXPECT_EQ(registrytest::PauseAdapter::told, std::vector<std::string>{"pause"});

    // A resume reads the opening notification and clears both, asking nothing.
    PutNotifications();
    // The handler's record is reset before it is bound, so the count of 1 belongs to the one
    // resume that follows.
    g_Heard = 0;
    g_Opened = nullptr;
    LocalNotifications::NotificationReceived = LocalNotifications::ReceivedHandler::Bind(&OnOpened);
    registry->OnApplicationPause(false);
    EXPECT_EQ(g_Heard, 1);
    EXPECT_EQ(g_Opened, nullptr) << "a notification without the game's payload reads as none";
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 0);
    // Still 1 from the pause: the game's notifications are asked for when it goes to the
    // background, not when it returns.
    EXPECT_EQ(g_ScheduleAsked, 1);
    OSResetLocalNotifications();
    EXPECT_EQ(registrytest::PauseAdapter::told, (std::vector<std::string>{"pause", "resume"}));
    const std::vector<std::string> asked = gamekit::control::Journal();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "loadReceivedChallenges"), asked.end())
        << "the resume refreshes the received challenges";
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameDataManager.RefreshTimedValues"));
    // The pause and the resume outside the run account for the 2, since the pair during the run
    // added nothing.
    EXPECT_EQ(Dravik::DeviceState::GetRefreshCount(), refreshes + 2);
    // The save file was loaded: a resume starts no save.
    EXPECT_FALSE(Quenmoor::DataManagerJournal().Contains("GameDataManager.SaveAsync true"));
    // Until the save file has loaded, a resume tries the cloud reconciliation.
    Quenmoor::GameDataManager::instance->saveFileLoaded = false;
    registry->OnApplicationPause(false);
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameDataManager.SaveAsync true"));
    // The last resume started a save. It is stopped here so that its routines do not run on past
    // the test.
    Quenmoor::GameDataManager::instance->StopSaveRoutines();
}

// An increment before the controller exists is dropped, not kept for later: three calls are made
// and only the two after the controller count.
TEST_F(GameRegistryTest, TheControllerCountNeedsAGameController)
{
    GameRegistry::IncrementControllerCount();
    EXPECT_EQ(GameRegistry::GetControllerCount(), 0);
    MakeGameController();
    GameRegistry::IncrementControllerCount();
    GameRegistry::IncrementControllerCount();
    EXPECT_EQ(GameRegistry::GetControllerCount(), 2);
}

} // namespace
