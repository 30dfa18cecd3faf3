// The region manager over the real engine, from Tests/Fixtures/Content/region:
// a region and two zones loaded from compiled prefabs with their records'
// fields, the environment on the real render settings, the pools filled
// with real preloaded copies, and a zone bundle shipped under Raw/ loaded
// through the content manager (or refused when its bytes are no bundle).
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/RegionLightMode.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "Tests/Common/EngineTestSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
namespace api = OrvexEngine;
using Dravik::ContentManager;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionManager;
using Quenmoor::ZoneContentDescriptor;
using System::String;

// What the two handlers below received, in order. It is global because they are plain functions
// without a fixture to write to; SetUp empties it.
std::vector<std::string> g_Events;

// The flag is written as a digit, so a good load with code 1 reads "loaded 1 1" and a failed one
// begins with "loaded 0".
void OnLoaded(bool ok, int32_t code)
{
    g_Events.push_back("loaded " + std::to_string(ok) + " " + std::to_string(code));
}
void OnFailed(int32_t code)
{
    g_Events.push_back("failed " + std::to_string(code));
}

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The tests share one engine and one scene, so SetUp finds the scene's region manager, wakes it
// again after the reset and gives it a catalogue holding a single region. TearDown unloads
// whatever the test loaded.
class RegionManagerEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("region", "test_game_region_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        api::GameObject* world = api::GameObject::Find(ZSTR("World"));
        ASSERT_TRUE(Alive(world));
        regions = world->GetComponent<RegionManager>();
        ASSERT_TRUE(Alive(regions));
        regions->Awake(); // the statics were reset after the scene woke it
        // LoadThroughBundles turns this off, because its tests need the remaining bundles tried
        // after one has failed.
        regions->AbortOnFailure = true;
        g_Events.clear();
        // TearDown passes the same two functions to RemoveListeners, so that no listener outlives
        // its test and writes into the next one's events.
        regions->AddListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded),
                              RegionManager::FailedHandler::Bind(&OnFailed));
        // The region and its zones, as the catalogue describes them.
        north = zelkor::New<RegionContentDescriptor>();
        // The handle holds on to the descriptor for the fixture's lifetime; the tests themselves
        // go through the plain pointer.
        keepNorth = zelkor::Handle<RegionContentDescriptor>(north);
        north->Name = ZSTR("north");
        north->Folder = ZSTR("Regions");
        north->Id = 3;
        north->LoadMode = Quenmoor::RegionLoadMode::Shipped;
        north->Zones = RegionContentDescriptor::ZoneArray::New(2);
        (*north->Zones)[0] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("a"), ZSTR("zone_a"), ZSTR("Zones"), 0);
        (*north->Zones)[1] =
            zelkor::New<ZoneContentDescriptor>(ZSTR("zone_"), ZSTR("b"), ZSTR("zone_b"), ZSTR("Zones"), 1);
        auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>();
        // LoadRegion finds the region by this name, so the entry takes it from the descriptor.
        entry->name = north->Name;
        entry->descriptor = north;
        Quenmoor::GameRegistry::contentCatalog->entries =
            System::Collections::Generic::List<Quenmoor::ContentCatalogEntry*>::New();
        Quenmoor::GameRegistry::contentCatalog->entries->Add(entry);
        RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
        // Emptied last, so that messages from the setup do not count in a test's errors.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // Unloaded while the listeners are still registered, then one frame is run so that the
        // engine can finish what the unloading began.
        regions->UnloadRegion();
        regions->RemoveListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded),
                                 RegionManager::FailedHandler::Bind(&OnFailed));
        Frame();
    }
    // Takes the whole log and keeps its error lines. Each call therefore reports what was logged
    // since the one before and drops the other lines for good.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("]-Error-") != std::string::npos)
                errors.push_back(std::move(line));
        return errors;
    }
    // Null if no pool has the name, which Alive then reports as false.
    static Dravik::SpawnPool* Pool(const char* name)
    {
        Dravik::SpawnPool* pool = nullptr;
        Dravik::PoolKit::AllPools()->TryGetValue(String::New(name), pool);
        return pool;
    }
    // The number of copies a pool holds of a prefab, matched by the prefab's transform. -1 means
    // that the pool has no entry for it, which is not the same as an entry with 0 copies.
    static int32_t Copies(Dravik::SpawnPool* pool, const char* prefabPath)
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(String::New(prefabPath)));
        Dravik::PrefabInstancePool* entry = nullptr;
        for (int32_t i = 0; i < pool->prefabPools->Count(); ++i)
            if ((*pool->prefabPools)[i]->prefabTransform == prefab->get_transform())
                entry = (*pool->prefabPools)[i];
        return entry ? entry->get_InstanceCount() : -1;
    }
    // Zone 1's bundle where the content manager looks for its built-in copy.
    fs::path ZoneBundlePath(const fs::path& builtIn)
    {
        ZoneContentDescriptor* zone = (*north->Zones)[1];
        // The path has to stay relative: joined to an absolute one, the built-in root would be
        // dropped.
        String* relative =
            System::IO::Path::Combine(zelkor::New<Dravik::ContentLocation>()->GetRelativePath(), zone->GetFolderPath());
        return builtIn / relative->ToUtf8() / "zone_b.bundle";
    }
    // Puts zone 1's bundle in place, loads the region from bundles and runs frames until the
    // result is in. An empty argument copies the fixture's own bundle; any other text becomes the
    // bundle's bytes.
    void LoadThroughBundles(const std::string& zoneBytes)
    {
        const fs::path builtIn = s_Engine.root / "builtin";
        // The folder may still hold the bundle of an earlier test.
        fs::remove_all(builtIn);
        const fs::path target = ZoneBundlePath(builtIn);
        // Neither the copy nor the stream creates missing folders. The stream is a temporary,
        // closed at the end of its statement, so the file is complete before the load starts.
        fs::create_directories(target.parent_path());
        if (zoneBytes.empty())
            fs::copy_file(s_Engine.data / "Raw/zones/zone_b.bundle", target);
        else
            std::ofstream(target, std::ios::binary) << zoneBytes;
        // The root and the source are set before LoadRegion, which starts the search for the
        // bundles.
        ContentManager::set_BuiltInRoot(String::New(builtIn.string()));
        RegionManager::ContentSource = RegionManager::kSourceBundles;
        regions->AbortOnFailure = false;
        RegionManager::LoadRegion(ZSTR("north"));
        // The bundles are read on a worker: on a loaded machine that takes
        // more frames than on an idle one, so the wait is bounded in real
        // time, not in frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Failures of single bundles are reported before the final result, so the loop waits for a
        // last event that begins with "loaded". When the time runs out it simply returns, and the
        // caller's check of the last event fails.
        while ((g_Events.empty() || g_Events.back().rfind("loaded", 0) != 0) &&
               std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            std::this_thread::yield();
        }
    }

    ConsoleCapture console;
    RegionManager* regions = nullptr;
    RegionContentDescriptor* north = nullptr;
    zelkor::Handle<RegionContentDescriptor> keepNorth;
};

TEST_F(RegionManagerEngineTest, ALocalRegionBringsItsCompiledRecordsAndAppliesItsEnvironment)
{
    RegionManager::ContentSource = RegionManager::kSourceLocal;
    RegionManager::LoadRegion(ZSTR("north"));
    // Local content is loaded within the call: the region is ready with no frame run.
    ASSERT_TRUE(RegionManager::IsReady()) << ::testing::PrintToString(Errors());
    ASSERT_EQ(regions->RegionRecords->get_Count(), 1);
    ASSERT_EQ(regions->ZoneRecords->get_Count(), 2);
    Quenmoor::RegionRecord* region = (*regions->RegionRecords)[0].Get();
    EXPECT_EQ(region->Name->ToUtf8(), "north");
    EXPECT_EQ(region->BuildDistance, 90.0f);
    EXPECT_EQ(region->CullDistance, 60.0f); // not in the source: the default
    Quenmoor::ZoneRecord* zoneA = (*regions->ZoneRecords)[0].Get();
    ASSERT_EQ(zoneA->Definitions->get_Count(), 2);
    EXPECT_EQ(zoneA->NextPieceId(), 2);
    EXPECT_TRUE((*regions->ZoneRecords)[1]->IsOpenZone());

    EXPECT_EQ(api::RenderSettings::get_fogStartDistance(), 12.0f);
    EXPECT_EQ(api::RenderSettings::get_fogEndDistance(), 64.0f);
    // The region's light mode 1 brings shader keyword mode 5 with it; both go back to 0 on
    // unloading.
    EXPECT_EQ(Quenmoor::RegionLightMode::GetCurrentMode(), 1);
    EXPECT_EQ(Quenmoor::ShaderKeywordController::GetMode(), 5);
    // The records are already there, but the listeners hear of it a frame later. Code that waits
    // for the event must not take its absence for a load still under way.
    EXPECT_TRUE(g_Events.empty());
    Frame();
    EXPECT_EQ(g_Events, std::vector<std::string>{"loaded 1 1"});

    // Hands the loaded region to the track manager: the 90 of the record's build distance becomes
    // the distance built ahead.
    RegionManager::SetUpTrack();
    Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
    ASSERT_TRUE(Alive(track));
    EXPECT_EQ(track->GetRegion(), region);
    EXPECT_EQ(track->GetBuildAheadDistance(), 90.0f);
    EXPECT_EQ(track->GetZones()->get_Count(), 2);

    // Removing the environment takes the region's lighting preset back.
    regions->UnloadRegion();
    EXPECT_EQ(Quenmoor::RegionLightMode::GetCurrentMode(), 0);
    EXPECT_EQ(Quenmoor::ShaderKeywordController::GetMode(), 0);
}

TEST_F(RegionManagerEngineTest, CreatePoolsPreloadsPooledPiecesAndPropsOnceAndASecondCallRegistersNothing)
{
    RegionManager::ContentSource = RegionManager::kSourceLocal;
    RegionManager::LoadRegion(ZSTR("north"));
    ASSERT_TRUE(RegionManager::IsReady());
    Dravik::SpawnPool* pieces = Pool("TrackPieces");
    Dravik::SpawnPool* props = Pool("TrackProps");
    ASSERT_TRUE(Alive(pieces) && Alive(props));
    RegionManager::CreatePools();
    EXPECT_TRUE(Errors().empty());
    // Creating the pools also switches track pieces over to taking their copies from them.
    EXPECT_TRUE(Quenmoor::TrackPiece::UsePool);
    // A plain piece preloads 7 unless it asks for more; the piece without
    // detail points is not pooled.
    EXPECT_EQ(Copies(pieces, "Track/Straight"), 7);
    EXPECT_EQ(Copies(pieces, "Track/Wide"), 3);
    EXPECT_EQ(Copies(pieces, "Track/Bare"), -1);
    // Entries are registered under the piece's name, not under the path of its prefab, and a piece
    // that is not pooled has no entry.
    EXPECT_NE(Quenmoor::PooledTrackObject::FindEntry(ZSTR("straight_a")), nullptr);
    EXPECT_EQ(Quenmoor::PooledTrackObject::FindEntry(ZSTR("bare_a")), nullptr);
    EXPECT_EQ(Copies(props, "Props/Coin"), 1);
    // Kept to tell an entry left alone from one replaced by an equal one.
    Dravik::PrefabInstancePool* first = Quenmoor::PooledTrackObject::FindEntry(ZSTR("straight_a"));

    RegionManager::CreatePools();
    // The first call's log was read above, so both errors belong to the second call. It changes
    // nothing: same entry, still 7 copies, and still two prefabs in the pool, the straight and the
    // wide piece.
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Quenmoor::PooledTrackObject::FindEntry(ZSTR("straight_a")), first);
    EXPECT_EQ(Copies(pieces, "Track/Straight"), 7);
    EXPECT_EQ(pieces->prefabPools->Count(), 2);

    // Unloading takes the names back and despawns the pools.
    regions->UnloadRegion();
    EXPECT_EQ(Quenmoor::PooledTrackObject::FindEntry(ZSTR("straight_a")), nullptr);
    EXPECT_FALSE(RegionManager::IsReady());
    // The pools belong to the scene the tests share. Cleared here, they do not carry these copies
    // into the counts of a later test.
    pieces->ClearPool();
    props->ClearPool();
}

TEST_F(RegionManagerEngineTest, AZoneBundleShippedWithTheGameLoadsThroughTheContentManager)
{
    LoadThroughBundles("");
    // No region bundle and no bundle of zone 0 here: both fail; zone 1's
    // record comes from its bundle (type 3, which the local copy is not).
    ASSERT_FALSE(g_Events.empty());
    // Just the start of the event is compared, so the code that follows it is left open. The load
    // counts as failed as soon as a bundle is missing, yet zone 1's record is kept.
    EXPECT_EQ(g_Events.back().rfind("loaded 0", 0), 0u) << ::testing::PrintToString(g_Events);
    ASSERT_EQ(regions->ZoneRecords->get_Count(), 1);
    EXPECT_EQ((*regions->ZoneRecords)[0]->ZoneId, 1);
    EXPECT_EQ((*regions->ZoneRecords)[0]->ZoneType, 3);
    // Three bundles are asked for, the region's and one for each zone: two fail and one loads.
    // None pending means that every request was answered.
    EXPECT_EQ(regions->FailedBundles, 2);
    EXPECT_EQ(regions->PendingBundles, 0);
}

TEST_F(RegionManagerEngineTest, ACorruptZoneBundleFailsWithItsCodeAndAddsNoRecord)
{
    // The file is found this time, but its bytes cannot be read as a bundle, so zone 1 joins the
    // two missing ones and the count goes from 2 to 3.
    LoadThroughBundles("not a bundle at all");
    ASSERT_FALSE(g_Events.empty());
    EXPECT_EQ(g_Events.back().rfind("loaded 0", 0), 0u) << ::testing::PrintToString(g_Events);
    EXPECT_EQ(regions->ZoneRecords->get_Count(), 0);
    EXPECT_EQ(regions->FailedBundles, 3);
    int32_t failures = 0;
    // Adds 1 for each event that begins with "failed". The total has to equal FailedBundles: the
    // listener is called once for every bundle that fails.
    for (const std::string& event : g_Events)
        failures += event.rfind("failed", 0) == 0;
    EXPECT_EQ(failures, 3);
}

} // namespace
