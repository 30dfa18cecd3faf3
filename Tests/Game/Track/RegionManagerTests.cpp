// The region manager over the stand-in scene: the catalogue and the region
// list, local loads with their environment and the RegionLoaded a frame
// later, bundle loads with their failures and the abort, unsafe names kept
// from Resources and the content manager, and the pools' preload counts.
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/RegionFog.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionPacing.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionManager;
using Quenmoor::RegionRecord;
using Quenmoor::ZoneContentDescriptor;
using Quenmoor::ZoneRecord;
using System::String;

// What the environment calls told the renderer.
struct Renderer
{
    int fogCalls = 0;
    bool fog = false;
    float fogStart = 0.0f;
    Color fogColor;
    Color ambient;
    int lightmapCalls = 0;
    // Stays -1 until a call passes an array, and goes back to -1 for a null one; an empty array
    // gives 0. Tests can so tell cleared lightmaps from lightmaps that were not set.
    int lightmapCount = -1;
};
// Global because the engine calls below are plain functions with no object to write to. SetUp
// resets it for each test.
Renderer g_Renderer;
// What the region manager's four events said, in order.
std::vector<std::string> events;

void OnDownload(bool required)
{
    events.push_back(required ? "download 1" : "download 0");
}
void OnProgress(float value)
{
    // The cast cuts the fraction off, so 0.1666 is recorded as 16.
    events.push_back("progress " + std::to_string(static_cast<int>(value * 100)));
}
void OnLoaded(bool ok, int32_t code)
{
    // The flag prints as 1 or 0, so a success with code 1 reads "loaded 1 1".
    events.push_back("loaded " + std::to_string(ok) + " " + std::to_string(code));
}
void OnFailed(int32_t code)
{
    events.push_back("failed " + std::to_string(code));
}

void SetFog(bool on)
{
    ++g_Renderer.fogCalls;
    g_Renderer.fog = on;
}
void SetFogColor(Color& color)
{
    g_Renderer.fogColor = color;
}
// The fog mode and the end distance are accepted and dropped, as no test here looks at them.
void SetFogMode(OrvexEngine::FogMode) {}
void SetFogStart(float value)
{
    g_Renderer.fogStart = value;
}
void SetFogEnd(float) {}
void SetAmbient(Color& color)
{
    g_Renderer.ambient = color;
}
void SetLightmaps(System::Array<OrvexEngine::LightmapData*>* lightmaps)
{
    // Counting the calls lets a test show that the environment was not applied at all.
    ++g_Renderer.lightmapCalls;
    g_Renderer.lightmapCount = lightmaps ? lightmaps->get_Length() : -1;
}
void GetAcceleration(OrvexEngine::Vector3& value)
{
    value = OrvexEngine::Vector3(0.25f, 0.0f, 0.0f);
}

// The template takes a function of any signature, and the cast then discards it. Nothing checks a
// function against the engine call it is registered for, so the parameters have to be matched by
// hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// The stand-in clone copies no components: these records come along.
void CopyRecords(GameObject* original, GameObject* clone)
{
    // Just the fields named in this hook reach a clone. A test that sets another field on a prefab
    // will find the default on the loaded object until the field is added here.
    if (auto* region = original->GetComponent<RegionRecord>())
    {
        auto* copy = clone->AddComponent<RegionRecord>();
        copy->Name = region->Name;
        copy->AmbientColor = region->AmbientColor;
        copy->Lightmaps = region->Lightmaps;
    }
    if (auto* fog = original->GetComponent<Quenmoor::RegionFog>())
        clone->AddComponent<Quenmoor::RegionFog>()->FogStart = fog->FogStart;
    if (auto* zone = original->GetComponent<ZoneRecord>())
    {
        auto* copy = clone->AddComponent<ZoneRecord>();
        copy->ZoneId = zone->ZoneId;
        // This copies the pointer, so the clone shares its definition list with the prefab. The
        // variant weight test depends on that: it reads the weights from its own definition after
        // the manager has prepared the loaded zone.
        copy->Definitions = zone->Definitions;
    }
    if (original->GetComponent<Quenmoor::RegionPacing>())
        clone->AddComponent<Quenmoor::RegionPacing>();
}

class RegionManagerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        // The registrations last for the whole process, so they are made once and not for every
        // test.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            Add("OrvexEngine.RenderSettings::set_fog", &SetFog);
            Add("OrvexEngine.RenderSettings::INTERNAL_set_fogColor", &SetFogColor);
            Add("OrvexEngine.RenderSettings::set_fogMode", &SetFogMode);
            Add("OrvexEngine.RenderSettings::set_fogStartDistance", &SetFogStart);
            Add("OrvexEngine.RenderSettings::set_fogEndDistance", &SetFogEnd);
            Add("OrvexEngine.RenderSettings::INTERNAL_set_ambientLight", &SetAmbient);
            Add("OrvexEngine.LightmapSettings::set_lightmaps", &SetLightmaps);
            Add("OrvexEngine.Input::INTERNAL_get_acceleration", &GetAcceleration);
        }
        routinestepper::Reset();
        g_Renderer = Renderer();
        // Has to be in place before a load instantiates a prefab; otherwise the clones would come
        // without their records and the manager would find nothing to take.
        fakehierarchy::SetCloneHook(&CopyRecords);
        GameObject* object = fakehierarchy::Make("World");
        track = object->AddComponent<Quenmoor::TrackManager>();
        regions = object->AddComponent<RegionManager>();
        // Awake is called by hand, which leaves room for a test to set fields such as Source
        // between AddComponent and waking.
        regions->Awake();
        events.clear();
        regions->AddListeners(RegionManager::DownloadRequiredHandler::Bind(&OnDownload),
                              RegionManager::ProgressHandler::Bind(&OnProgress),
                              RegionManager::LoadedHandler::Bind(&OnLoaded),
                              RegionManager::FailedHandler::Bind(&OnFailed));
        // Both are static and outlive the manager of a test, so they are set anew here. This comes
        // after Awake, which can take the source from the component.
        RegionManager::LocalContentRoot = ZSTR("Content");
        RegionManager::ContentSource = RegionManager::kSourceLocal;
    }
    void TearDown() override
    {
        // The routines go first, so none is left to run once the content manager is gone. Dropping
        // that instance also drops its roots and queued requests, which would otherwise leak into
        // the next test.
        routinestepper::Reset();
        Dravik::ContentManager::DestroyInstance();
        TrackTest::TearDown();
    }

    // A region "north" in folder "Regions" with zones 0 and 1 ("zone_a",
    // "zone_b" in "Zones"), in the catalogue.
    RegionContentDescriptor* Catalogue(const char* name = "north")
    {
        // May be called again with another name: the second region joins the first in the same
        // list, with the same ID and zone names.
        auto* region = zelkor::New<RegionContentDescriptor>();
        region->Name = String::New(name);
        region->Folder = ZSTR("Regions");
        region->Id = 3;
        region->LoadMode = Quenmoor::RegionLoadMode::Shipped;
        region->Zones = RegionContentDescriptor::ZoneArray::New(2);
        (*region->Zones)[0] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("a"), ZSTR("zone_a"), ZSTR("Zones"), 0);
        (*region->Zones)[1] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("b"), ZSTR("zone_b"), ZSTR("Zones"), 1);
        auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>();
        entry->name = region->Name;
        // The entry holds the returned descriptor itself. Tests use this to change folders and
        // names after the call and have the manager load with the changed values.
        entry->descriptor = region;
        if (!Quenmoor::GameRegistry::contentCatalog->entries)
            Quenmoor::GameRegistry::contentCatalog->entries =
                System::Collections::Generic::List<Quenmoor::ContentCatalogEntry*>::New();
        Quenmoor::GameRegistry::contentCatalog->entries->Add(entry);
        // Handing the catalogue over is what makes the manager rebuild its region list; during a
        // load the rebuild is put off.
        RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
        return region;
    }
    GameObject* RegionPrefab(const char* path)
    {
        GameObject* prefab = fakehierarchy::Make("RegionPrefab");
        auto* record = prefab->AddComponent<RegionRecord>();
        record->Name = ZSTR("north");
        // The channels differ, so a test can recognise the colour by a single one, such as 0.75
        // for blue.
        record->AmbientColor = Color(0.25f, 0.5f, 0.75f, 1.0f);
        fakehierarchy::AddResource(path, prefab);
        return prefab;
    }
    GameObject* ZonePrefab(const char* path, int32_t zoneId)
    {
        GameObject* prefab = fakehierarchy::Make("ZonePrefab");
        prefab->AddComponent<ZoneRecord>()->ZoneId = zoneId;
        fakehierarchy::AddResource(path, prefab);
        return prefab;
    }
    void LocalRegion()
    {
        // A local path is the content root, the descriptor's folder and its name, so these three
        // match what Catalogue describes. Leave one out to get a missing prefab.
        RegionPrefab("Content/Regions/north");
        ZonePrefab("Content/Zones/zone_a", 0);
        ZonePrefab("Content/Zones/zone_b", 1);
    }
    static String* File(const char* name)
    {
        // The bundle callbacks identify a bundle by its file name with the suffix, not by the bare
        // region or zone name.
        return String::Concat(String::New(name), Dravik::ContentManager::GetBundleFileSuffix());
    }
    bool Said(const std::string& text)
    {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    Quenmoor::TrackManager* track = nullptr;
    RegionManager* regions = nullptr;
};

TEST_F(RegionManagerTest, ACatalogueFillsTheRegionListAndIsFoundByNameAndId)
{
    // Before a catalogue arrives the list is empty rather than null, so callers can count it right
    // away.
    EXPECT_EQ(RegionManager::GetRegionEntries()->get_Count(), 0);
    GameObject* pacing = fakehierarchy::Make("Pacing");
    pacing->AddComponent<Quenmoor::RegionPacing>();
    // The default pacing is made available before the catalogue is handed over; the checks below
    // expect it to be found and no error to be logged.
    fakehierarchy::AddResource("Region/DefaultPacing", pacing);
    RegionContentDescriptor* north = Catalogue();
    ASSERT_EQ(RegionManager::GetRegionEntries()->get_Count(), 1);
    EXPECT_EQ(RegionManager::FindRegionById(3), north);
    EXPECT_EQ(RegionManager::FindRegionById(4), nullptr);
    EXPECT_TRUE(RegionManager::DefaultPacing);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(RegionManagerTest, TheContentServerSettingPointsTheContentManagerAtItAndLoadsBundles)
{
    using OrvexEngine::PlayerPrefs;
    // Without the setting nothing changes.
    PlayerPrefs::SetString(Quenmoor::RequiredContent::ContentServerKey(), ZSTR(""));
    RegionManager::UseContentServer();
    EXPECT_EQ(RegionManager::ContentSource, RegionManager::kSourceLocal);
    EXPECT_TRUE(String::IsNullOrEmpty(Dravik::ContentManager::get_RemoteRoot()));

    // A cache root the content manager already has is kept.
    Dravik::ContentManager::set_CacheRoot(ZSTR("Cache"));
    PlayerPrefs::SetString(Quenmoor::RequiredContent::ContentServerKey(), ZSTR("http://127.0.0.1:8000/content"));
    RegionManager::UseContentServer();
    // The setting is cleared before the checks, so that a failing one cannot leave it behind for
    // other tests. The content manager has taken the address by then.
    PlayerPrefs::SetString(Quenmoor::RequiredContent::ContentServerKey(), ZSTR(""));
    EXPECT_EQ(RegionManager::ContentSource, RegionManager::kSourceBundles);
    EXPECT_EQ(Dravik::ContentManager::get_RemoteRoot()->ToUtf8(), "http://127.0.0.1:8000/content");
    EXPECT_EQ(Dravik::ContentManager::get_CacheRoot()->ToUtf8(), "Cache");
}

TEST_F(RegionManagerTest, TheRegionListSelectsEachBundlesRevisionForTheGamesDataVersion)
{
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    manager->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    // Revision 2 needs a newer game than this one; the zone has its own.
    auto* region = zelkor::New<RegionContentDescriptor>(String::New(
        R"({"regionName":"north","regionId":3,)"
        R"("manifests":"{\"count\":2,\"item0\":{\"version\":\"1.0.0.0\",\"revision\":1},)"
        R"(\"item1\":{\"version\":\"9.0.0.0\",\"revision\":2}}",)"
        R"("zones":[{"zoneName":"zone_a","key":0,"manifests":"{\"count\":1,\"item0\":{\"version\":\"1.0.0.0\",\"revision\":4}}"}]})"));
    auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>();
    entry->name = region->Name;
    entry->descriptor = region;
    // The list is built here because the descriptor comes from text and not from the Catalogue
    // helper.
    Quenmoor::GameRegistry::contentCatalog->entries =
        System::Collections::Generic::List<Quenmoor::ContentCatalogEntry*>::New();
    Quenmoor::GameRegistry::contentCatalog->entries->Add(entry);
    RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
    EXPECT_EQ(region->revision, 1);
    ASSERT_EQ(region->Zones->get_Length(), 1);
    // The zone picks from its own list and ends at revision 4, independent of the region's 1.
    EXPECT_EQ((*region->Zones)[0]->revision, 4);
    // The instance is static and would make later tests see a game version.
    Quenmoor::GameDataManager::instance = nullptr;
}

TEST_F(RegionManagerTest, ALocalLoadTakesTheRecordsAndRaisesRegionLoadedOneFrameAfterTheEnvironment)
{
    LocalRegion();
    Catalogue();
    RegionManager::LoadRegion(ZSTR("north"));
    // A local load finishes inside the call, so the records are there without a frame having
    // passed.
    EXPECT_TRUE(RegionManager::IsReady());
    EXPECT_EQ(regions->RegionRecords->get_Count(), 1);
    EXPECT_EQ(regions->ZoneRecords->get_Count(), 2);
    EXPECT_EQ(regions->Progress, 1.0f);
    // The environment is on the renderer now; the result comes a frame later.
    EXPECT_EQ(g_Renderer.ambient.b, 0.75f);
    EXPECT_FALSE(g_Renderer.fog); // no fog component: fog off
    EXPECT_EQ(g_Renderer.lightmapCount, 0);
    EXPECT_EQ(events, std::vector<std::string>{"download 1"});
    // The result event comes from a routine. One step lets it run, and "loaded" follows with its
    // success flag and code.
    routinestepper::Step(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"download 1", "loaded 1 1"}));

    // The manager keeps the loaded records until this call hands them to the track manager, which
    // then refers to the same region record.
    RegionManager::SetUpTrack();
    EXPECT_EQ(track->GetRegion(), (*regions->RegionRecords)[0].Get());
    EXPECT_EQ(track->GetZones()->get_Count(), 2);
}

TEST_F(RegionManagerTest, TheRegionsFogIsAppliedWithItsEnvironment)
{
    GameObject* prefab = RegionPrefab("Content/Regions/north");
    // Added before the load, since the clone hook copies what the prefab has at that moment.
    prefab->AddComponent<Quenmoor::RegionFog>()->FogStart = 12.0f;
    ZonePrefab("Content/Zones/zone_a", 0);
    Catalogue();
    // The fog registers with the controller found in the registry, so the controller has to be
    // there before the load.
    auto* controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    Quenmoor::GameRegistry::gameController = controller;
    RegionManager::LoadRegion(ZSTR("north"));
    EXPECT_TRUE(g_Renderer.fog);
    EXPECT_EQ(g_Renderer.fogStart, 12.0f);
    EXPECT_TRUE(Quenmoor::GameSettings::IsFogEnabled());
    // The loaded region's fog, not the prefab's, is the one the controller holds.
    Quenmoor::RegionFog* fog = (*regions->RegionRecords)[0].Get()->GetComponent<Quenmoor::RegionFog>();
    // Tests that the engine object is alive, which a plain pointer comparison would not show.
    ASSERT_TRUE(OrvexEngine::Object::op_Implicit(fog));
    EXPECT_NE(fog, prefab->GetComponent<Quenmoor::RegionFog>());
    EXPECT_EQ(controller->GetRegionFog(), fog);
    Quenmoor::GameRegistry::gameController = nullptr;

    // Without a controller the fog registers nowhere and nothing fails.
    fog->Register();
}

TEST_F(RegionManagerTest, LoadingAnUnknownRegionChangesNothing)
{
    LocalRegion();
    Catalogue();
    RegionManager::LoadRegion(ZSTR("north"));
    routinestepper::Step(0.016f);
    events.clear();
    // Kept to show that the second call neither replaces nor destroys the loaded record. The
    // unknown name has to be turned down before the old region is unloaded, and without an event.
    RegionRecord* loaded = (*regions->RegionRecords)[0].Get();
    RegionManager::LoadRegion(ZSTR("south"));
    EXPECT_TRUE(RegionManager::IsReady());
    EXPECT_EQ((*regions->RegionRecords)[0].Get(), loaded);
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(loaded));
    EXPECT_TRUE(events.empty());
}

TEST_F(RegionManagerTest, ALocalLoadWithoutZonePrefabsIsNotReady)
{
    RegionPrefab("Content/Regions/north");
    Catalogue();
    RegionManager::LoadRegion(ZSTR("north"));
    // The region record is taken and the progress still reaches 1, so neither tells whether a load
    // worked. IsReady does, and it needs the zones as well.
    EXPECT_FALSE(RegionManager::IsReady());
    EXPECT_EQ(regions->RegionRecords->get_Count(), 1);
    EXPECT_EQ(regions->Progress, 1.0f);
    EXPECT_TRUE(Said("Zone prefab zone_a of north is missing (content source 1)"));
    EXPECT_EQ(g_Renderer.lightmapCalls, 0); // no environment
}

TEST_F(RegionManagerTest, AnUnsupportedContentSourceLogsItsValueAndLoadsNothing)
{
    LocalRegion();
    Catalogue();
    // The prefabs are all in place, so the source value is the one thing that can stop this load.
    RegionManager::ContentSource = 2;
    RegionManager::LoadRegion(ZSTR("north"));
    EXPECT_FALSE(RegionManager::IsReady());
    EXPECT_EQ(regions->RegionRecords->get_Count(), 0);
    EXPECT_EQ(regions->ZoneRecords->get_Count(), 0);
    EXPECT_TRUE(Said("Content source 2 cannot load local prefabs"));
}

TEST_F(RegionManagerTest, UnsafeNamesFromTheDescriptorNeverReachResourcesOrTheContentManager)
{
    // A prefab waits where the unsafe names would lead.
    RegionPrefab("Content/../secret/north");
    ZonePrefab("Content/Zones/../../zone_a", 0);
    RegionContentDescriptor* north = Catalogue();
    // Set after the catalogue has the descriptor, so the names are checked at load time and not
    // just when they are read from text. The three cases are a region folder that climbs out, a
    // zone folder that does the same and a zone name that starts at the root.
    north->Folder = ZSTR("../secret");
    (*north->Zones)[0]->Folder = ZSTR("Zones/../..");
    (*north->Zones)[1]->Name = ZSTR("/etc/zone_b");
    RegionManager::LoadRegion(ZSTR("north"));
    // The prefabs sit at exactly the paths that plain joining would give. A load without the name
    // check would find them and the counts would not be 0.
    EXPECT_EQ(regions->RegionRecords->get_Count(), 0);
    EXPECT_EQ(regions->ZoneRecords->get_Count(), 0);
    EXPECT_FALSE(RegionManager::IsReady());
    EXPECT_TRUE(Said("Region prefab north of north is missing (content source 1)"));

    // Through bundles: the region fails as a bundle, nothing is requested.
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    events.clear();
    RegionManager::LoadRegion(ZSTR("north"));
    EXPECT_EQ(regions->RequestedBundles->get_Count(), 0);
    // The region is refused before its zones are looked at, so it counts as one failure and not
    // three. The load still ends in the usual way, with "failed" and then "loaded 0" for its
    // listeners.
    EXPECT_EQ(regions->FailedBundles, 1);
    routinestepper::Step(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"download 1", "failed 1", "loaded 0 1"}));
}

TEST_F(RegionManagerTest, AZoneIsPreparedAsItLoadsSoItsVariantsArePickedByWeightWithoutThePools)
{
    // Two variants without weights: each gets half, and the pick logs nothing.
    RegionPrefab("Content/Regions/north");
    GameObject* zone = ZonePrefab("Content/Zones/zone_a", 0);
    ZonePrefab("Content/Zones/zone_b", 1);
    auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
    definition->Name = ZSTR("dodge");
    for (const char* name : {"dodge_left", "dodge_right"})
    {
        auto* variant = zelkor::New<Quenmoor::PieceVariant>(String::New(name), 0, 0, false, 1);
        variant->Prefab = fakehierarchy::Make(name);
        definition->Variants->Add(variant);
    }
    // Has to be added before the load, because the weights are worked out while the zone is taken.
    zone->GetComponent<ZoneRecord>()->Definitions->Add(definition);
    Catalogue();
    RegionManager::LoadRegion(ZSTR("north"));
    ASSERT_TRUE(RegionManager::IsReady());
    // The 100 is shared out over two variants at 50 each. The pool setup is not called in this
    // test, so the weights must come from the load itself.
    EXPECT_EQ(definition->TotalWeight, 100);
    EXPECT_EQ((*definition->Variants)[1]->Weight, 50);
    RegionManager::SetUpTrack();
    EXPECT_NE(definition->PickVariant(), nullptr);
    EXPECT_FALSE(Said("has no variant weights"));
}

TEST_F(RegionManagerTest, ABundleLoadWaitsForEveryBundleAndTakesTheRecordsFromThem)
{
    Catalogue();
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    RegionManager::LoadRegion(ZSTR("north"));
    EXPECT_FALSE(RegionManager::IsReady());
    // One bundle for the region and one for each of its two zones, with the region's requested
    // first.
    EXPECT_EQ(regions->PendingBundles, 3);
    ASSERT_EQ(regions->RequestedBundles->get_Count(), 3);
    EXPECT_EQ(regions->RequestedBundles->get_Item(0)->ToUtf8(), File("north")->ToUtf8());

    // The test calls the bundle callbacks itself in place of the content manager, so it decides
    // the order in which bundles report.
    regions->OnZoneBundleProgress(File("zone_a"), 0.5f);
    EXPECT_EQ(events.back(), "progress 16"); // (0 + 0.5 + 0) / 3
    // A bundle without its record is logged; the load goes on.
    regions->OnZoneBundleLoaded(File("zone_a"));
    EXPECT_TRUE(
        Said("Zone bundle zone_a" + std::string(Dravik::ContentManager::kBundleSuffix) + " holds no zone record"));
    // The bundle is counted as arrived although it gave no record; otherwise the load would wait
    // for it for ever.
    EXPECT_EQ(regions->PendingBundles, 2);
    EXPECT_FALSE(RegionManager::IsReady());
}

TEST_F(RegionManagerTest, AFailedZoneBundleAbortsTheOthersAndTheLoadEndsAsAFailure)
{
    Catalogue();
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    RegionManager::LoadRegion(ZSTR("north"));
    ASSERT_EQ(regions->PendingBundles, 3);
    events.clear();

    // One failure takes the other two bundles with it: 3 pending become 0, and all three count as
    // failed. The progress goes to 1 because nothing is left to wait for.
    regions->OnZoneBundleFailed(File("zone_b"), ZSTR("Couldn't resolve host"));
    EXPECT_EQ(regions->PendingBundles, 0);
    EXPECT_EQ(regions->FailedBundles, 3); // the failed one and the two aborted
    EXPECT_EQ(regions->Progress, 1.0f);
    EXPECT_FALSE(RegionManager::IsReady());
    // The text of the bundle that really failed is kept and not overwritten by the two aborts that
    // follow. The event code is worked out from this text.
    EXPECT_EQ(regions->GetLastFailure()->ToUtf8(), "Couldn't resolve host");
    // The aborted requests are gone from the content manager's queue: asking
    // again queues them anew rather than answering from the old requests.
    const int32_t code = static_cast<int32_t>(Dravik::ContentFailureKind::HostNotFound);
    EXPECT_EQ(events, std::vector<std::string>{"failed " + std::to_string(code)});
    routinestepper::Step(0.016f);
    EXPECT_EQ(events.back(), "loaded 0 " + std::to_string(code));
    // The list of requests is emptied once the load has ended in the next frame, not at the moment
    // of the failure.
    EXPECT_EQ(regions->RequestedBundles->get_Count(), 0);
}

TEST_F(RegionManagerTest, ARequestTheContentManagerRefusesAtOnceIsCountedLikeAnyOther)
{
    RegionContentDescriptor* north = Catalogue();
    // Zone 1's table names a folder outside the content roots: the content
    // manager refuses it inside the request.
    (*north->Zones)[1]->name = ZSTR("../b");
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    RegionManager::LoadRegion(ZSTR("north"));
    // The failure arrives while the manager is still asking for its bundles. The counts must come
    // out as in a later failure: three requested, three failed, none pending.
    EXPECT_EQ(regions->PendingBundles, 0);
    EXPECT_EQ(regions->FailedBundles, 3);
    EXPECT_EQ(regions->RequestedBundles->get_Count(), 3);
    // Two steps give a second result the time to show up, if the early failure had ended the load
    // twice.
    routinestepper::Step(0.016f);
    routinestepper::Step(0.016f);
    // Counts the events that start with "loaded 0"; listeners must hear the end of a load exactly
    // once.
    int32_t loaded = 0;
    for (const std::string& event : events)
        loaded += event.rfind("loaded 0", 0) == 0;
    EXPECT_EQ(loaded, 1);
}

TEST_F(RegionManagerTest, WithoutAbortAFailedBundleCountsAloneAndTheRestStillArrive)
{
    Catalogue();
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    // With this off, the failed bundle leaves the count alone and the other two stay pending.
    regions->AbortOnFailure = false;
    RegionManager::LoadRegion(ZSTR("north"));
    regions->OnZoneBundleFailed(File("zone_b"), ZSTR("returned error"));
    EXPECT_EQ(regions->PendingBundles, 2);
    EXPECT_EQ(regions->FailedBundles, 1);
    // No routine runs yet, because the one that reports the result starts when nothing is pending
    // any more.
    EXPECT_EQ(routinestepper::Running(), 0);
}

TEST_F(RegionManagerTest, ACatalogueArrivingWhileLoadingIsAppliedWhenTheLoadEnds)
{
    Catalogue();
    RegionManager::ContentSource = RegionManager::kSourceBundles;
    RegionManager::LoadRegion(ZSTR("north"));
    Catalogue("south");
    // Replacing the list in the middle of a load could pull the region from under it, so the
    // manager notes the request and keeps the old list of one entry.
    EXPECT_TRUE(RegionManager::RefreshPending.load());
    EXPECT_EQ(RegionManager::GetRegionEntries()->get_Count(), 1);
    // The region's failure aborts the zones too, which ends the load. The step then applies the
    // waiting catalogue, and both regions are listed.
    regions->OnRegionBundleFailed(File("north"), ZSTR("no"));
    routinestepper::Step(0.016f);
    EXPECT_FALSE(RegionManager::RefreshPending.load());
    EXPECT_EQ(RegionManager::GetRegionEntries()->get_Count(), 2);
}

TEST_F(RegionManagerTest, ContentIsReadyOnlyWhenTheRegionAndEveryZoneBundleAreCached)
{
    // The process ID keeps test runs side by side apart, and a folder left by an earlier run with
    // the same ID is removed first.
    fs::path root = fs::temp_directory_path() / ("orvex_regions_" + std::to_string(getpid()));
    fs::remove_all(root);
    Dravik::ContentManager::set_CacheRoot(String::New(root.string()));
    RegionContentDescriptor* north = Catalogue();
    auto place = [&](Dravik::RemoteDataTable* table, const char* name)
    {
        // Builds the path from the same location and folder functions that the content code
        // offers, so the test does not fix the cache layout. The file's content is a dummy, as the
        // readiness test asks for the file and does not open it as a bundle.
        String* relative = System::IO::Path::Combine(zelkor::New<Dravik::ContentLocation>()->GetRelativePath(),
                                                     table->GetFolderPath());
        fs::path folder = root / relative->ToUtf8();
        fs::create_directories(folder);
        std::ofstream(folder / File(name)->ToUtf8()) << "bundle";
    };
    EXPECT_FALSE(RegionManager::IsRegionContentReady(nullptr));
    place(north, "north");
    place((*north->Zones)[0], "zone_a");
    // The region and one zone are there, but a single missing zone bundle is enough for a no.
    EXPECT_FALSE(RegionManager::IsRegionContentReady(north));
    place((*north->Zones)[1], "zone_b");
    EXPECT_TRUE(RegionManager::IsRegionContentReady(north));
    // The cache root is reset before the folder goes, so the content manager is not left pointing
    // at a deleted path.
    Dravik::ContentManager::set_CacheRoot(String::Empty());
    fs::remove_all(root);
}

TEST_F(RegionManagerTest, PoolPreloadCountsFollowTheDefinitionsKindAndCategory)
{
    using trackworld::MakeDefinition;
    auto with = [](int32_t kind, int32_t category)
    {
        Quenmoor::PieceDefinition* definition = MakeDefinition(0, 0);
        definition->Kind = kind;
        definition->Category = category;
        return definition;
    };
    struct Case
    {
        Quenmoor::PieceDefinition* definition;
        int32_t own;
        int32_t expected;
    };
    // Built apart from the helper because it also needs the flag. Its kind and category are those
    // of the plain definition that gets 7, so the flag alone brings the count to 5.
    Quenmoor::PieceDefinition* flagged = with(0, 0);
    flagged->VisibilityFlagB = true;
    // An own count of 4 is returned as it is, while 1 gives way to a count by kind and category.
    // Category 2 shows that the kind matters as well: it gives 7 for kind 0, 1 for kind 1 and 2
    // for kind 2.
    for (const Case& c :
         {Case{with(0, 0), 4, 4}, Case{with(1, 2), 1, 1}, Case{with(2, 2), 1, 2}, Case{with(0, 1), 1, 2},
          Case{with(0, 3), 1, 2}, Case{with(0, 2), 1, 7}, Case{with(0, 4), 1, 1}, Case{with(0, 7), 1, 1},
          Case{with(0, 0), 1, 7}, Case{MakeDefinition(0, 0, trackworld::TurnA), 1, 5},
          Case{MakeDefinition(0, 0, trackworld::BlockerA), 1, 5}, Case{flagged, 1, 5}})
        EXPECT_EQ(RegionManager::PreloadCountFor(c.definition, c.own), c.expected)
            << "kind " << c.definition->Kind << " category " << c.definition->Category;
}

TEST_F(RegionManagerTest, WithoutThePoolsCreatePoolsLogsAndRegistersNothing)
{
    RegionManager::CreatePools();
    EXPECT_EQ(ErrorLines().size(), 2u);
    // The flag has to stay off, or the track pieces would turn to pools that do not exist.
    EXPECT_FALSE(Quenmoor::TrackPiece::UsePool);
}

TEST_F(RegionManagerTest, ASecondInstanceIsRefusedAndTheFirstStays)
{
    auto* second = fakehierarchy::Make("Other")->AddComponent<RegionManager>();
    second->Awake();
    // The later manager must not take over, since the records and listeners are held by the first.
    // The log names World, the object SetUp made for it.
    EXPECT_EQ(RegionManager::Instance.Get(), regions);
    EXPECT_TRUE(Said("A second region manager woke up; World is the region manager"));
}

TEST_F(RegionManagerTest, TheWakingManagerTakesItsContentSourceFromTheSceneAndIsTheRegistrys)
{
    EXPECT_EQ(Quenmoor::RegionManager::Registered().Get(), regions);
    struct Case
    {
        int32_t source;
        int32_t before;
        int32_t after;
    };
    // A source the manager knows replaces the static value in both directions; any other leaves it
    // as it was, whichever of the two it held.
    const Case cases[] = {
        {RegionManager::kSourceLocal, RegionManager::kSourceBundles, RegionManager::kSourceLocal},
        {RegionManager::kSourceBundles, RegionManager::kSourceLocal, RegionManager::kSourceBundles},
        {-1, RegionManager::kSourceLocal, RegionManager::kSourceLocal},    // not set: kept
        {7, RegionManager::kSourceBundles, RegionManager::kSourceBundles}, // no source: kept
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // Cleared so that the new manager is accepted; with an instance in place Awake would
        // refuse it as a second one.
        RegionManager::Instance = nullptr;
        RegionManager::ContentSource = c.before;
        auto* woken = fakehierarchy::Make("Scene")->AddComponent<RegionManager>();
        // Set before Awake, which is where the value is read.
        woken->Source = c.source;
        woken->Awake();
        EXPECT_EQ(RegionManager::ContentSource, c.after);
        // The registry keeps the first live manager.
        EXPECT_EQ(Quenmoor::RegionManager::Registered().Get(), regions);
    }
}

} // namespace
