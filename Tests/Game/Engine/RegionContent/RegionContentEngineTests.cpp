// The regions the game ships: Content/game compiled as the content command
// compiles it, its catalogue lines read from the compiled data text, and each
// region loaded through the region manager from local resources (every zone,
// every start and tutorial entry naming a piece that exists, every piece's
// paths laid out as the runner needs them, every prop kind once) and, for
// the coast, from its shipped bundles through the content manager, which must
// give the same records as the resources; the runner's effects resolve from
// each region's table and the game level's effect pools; the coast's storm
// scenery sets its lightning up on the region's ready report and flashes.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/CharacterBase.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Runner/TrackTrigger.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PacingRecords.h"
#include "Game/Track/Pickup.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionFog.h"
#include "Game/Track/RegionLightningController.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionPacing.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"
#include "Game/Track/TrackQueue.h"
#include "Game/Track/TutorialPacing.h"
#include "Game/Track/ZoneRecord.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tools/ContentCompiler/ContentSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::PieceDefinition;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionManager;
using Quenmoor::ZoneRecord;
using System::String;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::vector<std::string> g_Events;
void OnLoaded(bool ok, int32_t code)
{
    g_Events.push_back("loaded " + std::to_string(ok) + " " + std::to_string(code));
}

std::string KeyText(Quenmoor::PieceKey* key)
{
    return key ? std::to_string(key->RegionId) + "/" + std::to_string(key->ZoneId) + "/" + std::to_string(key->PieceId)
               : "null";
}

int64_t g_ClockTicks = 0;
int64_t ClockTicks()
{
    return g_ClockTicks;
}
int64_t NoOffset(int64_t)
{
    return 0;
}

// The engine's global lightning value and keyword, as the draws see them.
float LightningFlash()
{
    const auto& sheet = GetShaderPassContext()->properties;
    const int offset = sheet.FindOffset(FastPropertyName("LightningFlash"), Shading::kPropertyFloat);
    return offset < 0 ? 0.0f : *sheet.GetValueData(offset);
}
bool LightningKeywordOn()
{
    return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex("QM_LIGHTNING_ON"));
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class RegionContentEngineTest : public gameengine::Suite
{
protected:
    // The shipped tree with a scene of its own in place of the application
    // root: the region manager beside its track manager and the two pools.
    static void SetUpTestSuite()
    {
        StartSuite("game", "test_game_region_content_engine",
                   {.loadFirstScene = true,
                    .edit = [](ContentFiles& sources)
                    {
                        sources["scenes/main.json"] = R"({"roots": [
            {"name": "World", "m_IsActive": true, "components": [{"script": "TrackManager"}, {"script": "RegionManager"}]},
            {"name": "TrackPiecesPool", "m_IsActive": true,
             "components": [{"script": "Dravik.SpawnPool", "registryName": "TrackPieces"}]},
            {"name": "TrackPropsPool", "m_IsActive": true,
             "components": [{"script": "Dravik.SpawnPool", "registryName": "TrackProps"}]}]})";
                    }});
    }
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("]-Error-") != std::string::npos)
                errors.push_back(std::move(line));
        return errors;
    }
    // The payloads of the compiled data text's catalogue lines.
    static std::vector<std::string> EntryPayloads()
    {
        std::ifstream in(s_Engine.data / "Raw/GameData/iOS/data.txt");
        std::vector<std::string> payloads;
        std::string line;
        while (std::getline(in, line))
        {
            const size_t first = line.find(';');
            if (first == std::string::npos || line.compare(first, 7, ";entry;") != 0)
                continue;
            payloads.push_back(line.substr(first + 7));
        }
        return payloads;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        DravikPlugins::TakeSystemLogEntries();
        api::GameObject* world = api::GameObject::Find(ZSTR("World"));
        ASSERT_TRUE(Alive(world));
        regions = world->GetComponent<RegionManager>();
        ASSERT_TRUE(Alive(regions));
        regions->Awake(); // the statics were reset after the scene woke it
        g_Events.clear();
        regions->AddListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded), nullptr);
        auto* entries = System::Collections::Generic::List<Quenmoor::ContentCatalogEntry*>::New();
        for (const std::string& payload : EntryPayloads())
        {
            auto* descriptor = zelkor::New<RegionContentDescriptor>(String::New(payload.c_str()));
            auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>();
            entry->name = descriptor->Name;
            entry->descriptor = descriptor;
            entries->Add(entry);
            if (descriptor->LoadMode == Quenmoor::RegionLoadMode::Shipped)
                names.push_back(descriptor->Name->ToUtf8());
        }
        Quenmoor::GameRegistry::contentCatalog->entries = entries;
        RegionManager::SetCatalog(Quenmoor::GameRegistry::contentCatalog);
    }
    void TearDown() override
    {
        if (!Alive(regions))
            return;
        regions->UnloadRegion();
        regions->RemoveListeners(nullptr, nullptr, RegionManager::LoadedHandler::Bind(&OnLoaded), nullptr);
        Frame();
    }
    void LoadLocally(const std::string& name)
    {
        RegionManager::ContentSource = RegionManager::kSourceLocal;
        RegionManager::LoadRegion(String::New(name.c_str()));
        Frame();
    }
    RegionContentDescriptor* Descriptor(const std::string& name)
    {
        for (RegionContentDescriptor* descriptor : *RegionManager::GetRegionEntries())
            if (descriptor->Name->ToUtf8() == name)
                return descriptor;
        return nullptr;
    }
    PieceDefinition* Find(Quenmoor::PieceKey* key)
    {
        for (const zelkor::EngineRef<ZoneRecord>& zone : *regions->ZoneRecords)
            for (PieceDefinition* definition : *zone->Definitions)
                if (key && definition->Key->RegionId == key->RegionId && definition->Key->ZoneId == key->ZoneId &&
                    definition->Key->PieceId == key->PieceId)
                    return definition;
        return nullptr;
    }
    // Every entry names a definition of the loaded zones and one of its variants.
    void ExpectQueueResolves(Quenmoor::TrackQueue* queue, const std::string& what)
    {
        ASSERT_NE(queue, nullptr) << what;
        EXPECT_GT(queue->Entries->get_Count(), 0) << what;
        for (Quenmoor::TrackQueueEntry* entry : *queue->Entries)
        {
            PieceDefinition* definition = Find(entry->Key);
            ASSERT_NE(definition, nullptr) << what << ": no piece " << KeyText(entry->Key);
            EXPECT_NE(definition->FindVariant(entry->VariantName), nullptr)
                << what << ": " << KeyText(entry->Key) << " has no variant " << entry->VariantName->ToUtf8();
        }
    }

    // Routes every file compiled under Raw/Packs/ at /content/<its path>.
    static std::map<std::string, std::string> ServePacks(LoopbackHttpServer& server)
    {
        namespace fs = std::filesystem;
        const fs::path served = s_Engine.data / "Raw/Packs";
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(served))
            if (file.is_regular_file())
            {
                const std::string relative = fs::relative(file.path(), served).generic_string();
                files[relative] = ReadBytes(file.path());
                server.Route("/content/" + relative, LoopbackRoute::Body(files[relative]));
            }
        return files;
    }

    ConsoleCapture console;
    RegionManager* regions = nullptr;
    // The regions shipped with the game (the download is not among them).
    std::vector<std::string> names;
};

TEST_F(RegionContentEngineTest, EveryShippedRegionLoadsLocallyWithEveryZoneAndQueuesThatNameItsPieces)
{
    ASSERT_EQ(names, (std::vector<std::string>{"region.default", "region.coast"}));
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady()) << ::testing::PrintToString(Errors());
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
        RegionContentDescriptor* descriptor = Descriptor(name);
        ASSERT_EQ(regions->RegionRecords->get_Count(), 1);
        ASSERT_EQ(regions->ZoneRecords->get_Count(), descriptor->Zones->get_Length());
        Quenmoor::RegionRecord* region = (*regions->RegionRecords)[0].Get();
        EXPECT_EQ(region->Name->ToUtf8(), name);
        EXPECT_EQ(region->RegionId, descriptor->Id);
        EXPECT_TRUE(Alive(region->get_gameObject()->GetComponent<Quenmoor::RegionFog>()));

        // Two zones at least, each with its catalogue id, keys of its own
        // region and zone, and one open zone to start in.
        EXPECT_GE(regions->ZoneRecords->get_Count(), 2);
        bool open = false;
        std::set<std::string> keys;
        for (int32_t i = 0; i < regions->ZoneRecords->get_Count(); ++i)
        {
            ZoneRecord* zone = (*regions->ZoneRecords)[i].Get();
            EXPECT_EQ(zone->ZoneId, (*descriptor->Zones)[i]->Id);
            open = open || zone->IsOpenZone();
            for (PieceDefinition* definition : *zone->Definitions)
            {
                EXPECT_EQ(definition->Key->RegionId, region->RegionId) << definition->Name->ToUtf8();
                EXPECT_EQ(definition->Key->ZoneId, zone->ZoneId) << definition->Name->ToUtf8();
                EXPECT_TRUE(keys.insert(KeyText(definition->Key)).second) << KeyText(definition->Key) << " twice";
                ASSERT_GT(definition->Variants->get_Count(), 0) << definition->Name->ToUtf8();
                for (Quenmoor::PieceVariant* variant : *definition->Variants)
                    EXPECT_TRUE(variant->Prefab) << definition->Name->ToUtf8() << " " << variant->Name->ToUtf8();
                // A fork names what follows each exit: without it the exits
                // the track does not go on from stay open.
                if (definition->IsFork())
                {
                    EXPECT_TRUE((definition->Trailing && definition->Trailing->get_Count() > 0) ||
                                (definition->Branches && definition->Branches->get_Length() > 0))
                        << definition->Name->ToUtf8();
                }
            }
            // A closed zone is entered and left through its gates.
            if (!zone->IsOpenZone() && !zone->HasTutorial())
            {
                std::set<int32_t> categories;
                for (PieceDefinition* definition : *zone->Definitions)
                    categories.insert(definition->Category);
                EXPECT_EQ(categories.count(6) + categories.count(7), 2u) << zone->Name->ToUtf8();
            }
        }
        EXPECT_TRUE(open);

        ExpectQueueResolves(region->StartTrack, "start track");
        ASSERT_TRUE(Alive(region->Pacing.Get()));
        Quenmoor::RegionPacing* pacing = region->Pacing.Get();
        ASSERT_GT(pacing->Milestones->get_Length(), 1);
        for (int32_t i = 1; i < pacing->Milestones->get_Length(); ++i)
            EXPECT_LT((*pacing->Milestones)[i - 1]->Distance, (*pacing->Milestones)[i]->Distance);
        for (int32_t i = 0; i < pacing->ZonePacings->get_Length(); ++i)
        {
            Quenmoor::ZonePacing* zonePacing = (*pacing->ZonePacings)[i];
            ZoneRecord* zone = nullptr;
            for (const zelkor::EngineRef<ZoneRecord>& candidate : *regions->ZoneRecords)
                if (candidate->ZoneId == zonePacing->ZoneId)
                    zone = candidate.Get();
            ASSERT_NE(zone, nullptr) << "zone pacing of zone " << zonePacing->ZoneId;
            EXPECT_EQ(zonePacing->RegionId, region->RegionId);
        }
        for (const zelkor::EngineRef<ZoneRecord>& zone : *regions->ZoneRecords)
            if (zone->HasTutorial())
            {
                Quenmoor::TutorialPacing* tutorial = zone->Tutorial.Get();
                ASSERT_GT(tutorial->Milestones->get_Count(), 0);
                for (Quenmoor::TutorialMilestone* milestone : *tutorial->Milestones)
                    ExpectQueueResolves(milestone->Track, "tutorial " + milestone->Name->ToUtf8());
            }
        regions->UnloadRegion();
    }
}

// The pacing of each region builds a long track from its pieces, at its first
// milestone and at its hardest, without a choice that finds no candidate:
// turns, obstacles and the gated zone all come.
TEST_F(RegionContentEngineTest, EachRegionsPacingBuildsALongTrackOfTurnsObstaclesAndItsGatedZone)
{
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        RegionManager::SetUpTrack();
        Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
        Quenmoor::RegionPacing* pacing = (*regions->RegionRecords)[0]->Pacing.Get();
        ASSERT_TRUE(track->PushPacing(pacing));
        Quenmoor::TrackPiece* end = track->BuildStartTrack(nullptr);
        ASSERT_TRUE(Alive(end));
        std::map<std::string, int32_t> seen;
        std::set<int32_t> zones;
        int32_t built = 0;
        for (int32_t milestone : {0, pacing->Milestones->get_Length() - 1})
        {
            pacing->SetMilestone(milestone);
            for (int32_t round = 0; round < 8; ++round)
            {
                Quenmoor::TrackPiece* from = end;
                end = track->ExtendTrack(from, 250.0f);
                ASSERT_TRUE(Alive(end));
                // Follow exit 0 from where this round began to its end.
                for (Quenmoor::TrackPiece* walk = from->GetFirstNext(); Alive(walk); walk = walk->GetFirstNext())
                {
                    ++built;
                    PieceDefinition* definition = walk->Definition;
                    zones.insert(definition->Key->ZoneId);
                    seen[definition->IsTurning() ? "turn" : definition->IsObstacle() ? "obstacle" : "plain"] += 1;
                    if (walk == end)
                        break;
                }
            }
        }
        const std::vector<std::string> errors = Errors();
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_GT(built, 100);
        EXPECT_GT(seen["turn"], 10) << ::testing::PrintToString(seen);
        EXPECT_GT(seen["obstacle"], 10) << ::testing::PrintToString(seen);
        EXPECT_GT(seen["plain"], 10) << ::testing::PrintToString(seen);
        EXPECT_TRUE(zones.count(1)) << "the gated zone was never entered";
        regions->UnloadRegion();
    }
}

float PolylineLength(Quenmoor::LayoutPath* path)
{
    float length = 0.0f;
    for (int32_t i = 1; i < path->Points->get_Count(); ++i)
        length += api::Vector3::Distance((*path->Points)[i - 1], (*path->Points)[i]);
    return length;
}

TEST_F(RegionContentEngineTest, EveryPieceIsLaidOutAsTheRunnerFollowsIt)
{
    int32_t pieces = 0;
    for (const std::string& name : names)
    {
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        for (const zelkor::EngineRef<ZoneRecord>& zone : *regions->ZoneRecords)
            for (PieceDefinition* definition : *zone->Definitions)
                for (Quenmoor::PieceVariant* variant : *definition->Variants)
                {
                    SCOPED_TRACE(name + " " + definition->Name->ToUtf8() + " " + variant->Name->ToUtf8());
                    ++pieces;
                    api::GameObject* prefab = variant->Prefab.Get();
                    auto* layout = prefab->GetComponent<Quenmoor::TrackPieceLayout>();
                    ASSERT_TRUE(Alive(layout));
                    // A fork has a path per exit; everything else one.
                    ASSERT_EQ(layout->GetPathCount(), definition->IsFork() ? 2 : 1);
                    for (Quenmoor::LayoutPath* path : *layout->Paths)
                    {
                        ASSERT_GE(path->Points->get_Count(), 2);
                        EXPECT_EQ((*path->Points)[0], api::Vector3(0, 0, 0));
                        EXPECT_NEAR(path->Length, PolylineLength(path), 1e-4f);
                    }
                    Quenmoor::LayoutPath* first = (*layout->Paths)[0];
                    if (definition->IsTurning())
                    {
                        // The turn point is path 0's middle point: three points.
                        ASSERT_EQ(first->Points->get_Count(), 3);
                        const float angle = first->TurnAngle;
                        EXPECT_EQ(std::fabs(angle), 90.0f);
                        // The first turn (A) bends left, the second (B) right;
                        // a fork's second exit the other way from its first.
                        if (!definition->IsFork())
                        {
                            EXPECT_EQ(angle, definition->TurnA ? -90.0f : 90.0f);
                        }
                        else
                        {
                            EXPECT_EQ((*layout->Paths)[1]->TurnAngle, -angle);
                        }
                        EXPECT_EQ((*first->Points)[2].x < 0.0f, angle < 0.0f);
                    }
                    else
                    {
                        EXPECT_EQ(first->TurnAngle, 0.0f);
                    }
                    // The obstacles the runner jumps, slides under or dodges
                    // carry a trigger with a collider, and every trigger's kind
                    // is one the runner knows.
                    auto* triggers = prefab->GetComponentsInChildren<Quenmoor::TrackTrigger>(true);
                    if (definition->BlockerB || definition->BlockerC || definition->ObstacleA ||
                        definition->IsEndPiece())
                    {
                        EXPECT_GT(triggers->get_Length(), 0);
                    }
                    for (Quenmoor::TrackTrigger* trigger : *triggers)
                    {
                        EXPECT_LT(static_cast<int32_t>(trigger->type), Quenmoor::TrackTrigger::kTypeCount);
                        auto* collider = trigger->GetComponent<api::BoxCollider>();
                        ASSERT_TRUE(Alive(collider));
                        EXPECT_GT(collider->get_size().get_sqrMagnitude(), 0.0f);
                    }
                }
        regions->UnloadRegion();
    }
    EXPECT_GT(pieces, 20);
}

TEST_F(RegionContentEngineTest, EachRegionListsOnePropOfEveryPickupKind)
{
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        auto* list = (*regions->RegionRecords)[0]->get_gameObject()->GetComponent<Quenmoor::PropPoolList>();
        ASSERT_TRUE(Alive(list));
        std::map<int32_t, std::string> kinds;
        for (const zelkor::EngineRef<api::GameObject>& prefab : *list->Prefabs)
        {
            ASSERT_TRUE(prefab);
            auto* pickup = prefab->GetComponent<Quenmoor::Pickup>();
            ASSERT_TRUE(Alive(pickup)) << prefab->get_name()->ToUtf8();
            EXPECT_TRUE(kinds.emplace(pickup->kind, prefab->get_name()->ToUtf8()).second) << pickup->kind;
            EXPECT_TRUE(pickup->childTransform) << prefab->get_name()->ToUtf8();
            EXPECT_TRUE(pickup->modelTransform) << prefab->get_name()->ToUtf8();
            // A spawned pick-up's reset puts its model back to scale one, so
            // the shape's own size must sit below the model.
            auto* made = zelkor::As<api::GameObject>(api::Object::Instantiate(prefab.Get()));
            auto* renderer = made->GetComponentInChildren<api::MeshRenderer>();
            ASSERT_TRUE(Alive(renderer)) << prefab->get_name()->ToUtf8();
            const api::Vector3 shipped = renderer->get_transform()->get_lossyScale();
            made->GetComponent<Quenmoor::Pickup>()->Reset();
            const api::Vector3 reset = renderer->get_transform()->get_lossyScale();
            EXPECT_TRUE(shipped.x != 1.0f || shipped.y != 1.0f) << prefab->get_name()->ToUtf8();
            EXPECT_EQ(reset.x, shipped.x) << prefab->get_name()->ToUtf8();
            EXPECT_EQ(reset.y, shipped.y) << prefab->get_name()->ToUtf8();
            EXPECT_EQ(reset.z, shipped.z) << prefab->get_name()->ToUtf8();
            api::Object::DestroyImmediate(made, false);
        }
        ASSERT_EQ(kinds.size(), static_cast<size_t>(Quenmoor::Pickup::kKindCount));
        EXPECT_EQ(kinds.begin()->first, 0);
        // Kind 9 is spawned as the random-material pick-up, with its colours.
        auto* pack = (*list->Prefabs)[Quenmoor::Pickup::kKindCount - 1]->GetComponent<Quenmoor::RandomMaterialPickup>();
        ASSERT_TRUE(Alive(pack));
        EXPECT_EQ(pack->kind, 9);
        EXPECT_GT(pack->materials->get_Count(), 1);
        regions->UnloadRegion();
    }
}

// Each region in turn fills the pools as the game does when it loads: the
// pieces pool, and the props pool with a prefab for every pick-up kind; the
// spawners then place coins and pick-ups along a long stretch of its track.
TEST_F(RegionContentEngineTest, EachRegionFillsThePoolsSoTheSpawnersPlaceCoinsAndPickupsOnItsTrack)
{
    api::GameObject* holder = zelkor::New<api::GameObject>(ZSTR("Spawners"));
    auto* coins = holder->AddComponent<Quenmoor::CoinPropSpawner>();
    auto* pickups = holder->AddComponent<Quenmoor::PickupPropSpawner>();
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        RegionManager::CreatePools();
        // A second region found the pools still holding the first's prefabs.
        std::vector<std::string> errors = Errors();
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        for (int32_t kind = 0; kind < Quenmoor::Pickup::kKindCount; ++kind)
        {
            Quenmoor::Pickup* pickup = Quenmoor::Pickup::Spawn(kind);
            ASSERT_TRUE(Alive(pickup)) << "kind " << kind;
            EXPECT_EQ(pickup->kind, kind);
            pickup->Despawn();
        }
        pickups->Init();
        pickups->ResetForRun(nullptr);
        RegionManager::SetUpTrack();
        Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
        ASSERT_TRUE(track->PushPacing((*regions->RegionRecords)[0]->Pacing.Get()));
        Quenmoor::TrackPiece* end = track->BuildStartTrack(nullptr);
        ASSERT_TRUE(Alive(end)) << ::testing::PrintToString(Errors());
        for (int32_t round = 0; round < 6 && Alive(end); ++round)
            end = track->ExtendTrack(end, 250.0f);
        std::set<int32_t> kinds;
        for (int32_t frame = 0; frame < 120; ++frame)
        {
            Frame();
            for (Quenmoor::ActiveProp* pair : *coins->Active)
                kinds.insert(zelkor::As<Quenmoor::Pickup>(pair->Prop.Get())->kind);
            for (Quenmoor::ActiveProp* pair : *pickups->Active)
                kinds.insert(zelkor::As<Quenmoor::Pickup>(pair->Prop.Get())->kind);
        }
        EXPECT_TRUE(kinds.count(0)) << "no coin was placed";
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](int32_t kind) { return kind >= 3; }))
            << "no pick-up was placed: " << ::testing::PrintToString(kinds);
        errors = Errors();
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        regions->UnloadRegion();
        EXPECT_EQ(coins->Active->get_Count() + pickups->Active->get_Count(), 0);
    }
    api::Object::DestroyNow(holder);
}

// A pick-up hides on its hidden layer: the build names the three layers the
// pick-ups look up; the game camera draws the track's pick-ups only, and a
// coin flying to the HUD's counter (in the interface's units, 360 high) is
// drawn by the interface's camera alone, not blown up over the game's view.
TEST_F(RegionContentEngineTest, TheGameCameraDrawsTrackPickupsAndOnlyTheInterfaceCameraDrawsFlyingCoins)
{
    const int32_t normal = api::LayerMask::NameToLayer(ZSTR("PickupLayer"));
    const int32_t flying = api::LayerMask::NameToLayer(ZSTR("PickupFlyLayer"));
    const int32_t hidden = api::LayerMask::NameToLayer(ZSTR("PickupHiddenLayer"));
    ASSERT_GE(std::min({normal, flying, hidden}), 8) << normal << " " << flying << " " << hidden;
    EXPECT_EQ(std::set<int32_t>({normal, flying, hidden}).size(), 3u);
    auto* rig = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Levels/CameraRig")));
    ASSERT_TRUE(Alive(rig));
    api::Camera* camera = rig->GetComponent<api::Camera>();
    ASSERT_TRUE(Alive(camera));
    const uint32_t mask = static_cast<uint32_t>(camera->get_cullingMask());
    EXPECT_NE(mask & (1u << normal), 0u);
    EXPECT_EQ(mask & (1u << flying), 0u);
    EXPECT_EQ(mask & (1u << hidden), 0u);

    auto* ui = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Services/Interface")));
    ASSERT_TRUE(Alive(ui));
    api::Transform* uiCamera = ui->get_transform()->Find(ZSTR("UICamera"));
    ASSERT_TRUE(Alive(uiCamera));
    const uint32_t uiMask = static_cast<uint32_t>(uiCamera->GetComponent<api::Camera>()->get_cullingMask());
    EXPECT_NE(uiMask & (1u << flying), 0u);
    EXPECT_EQ(uiMask & ((1u << normal) | (1u << hidden)), 0u);
}

// Every run of the default region meets a power-up at once: its start track
// places a coin magnet (kind 3) in the middle of its first straight, before
// the run's weights are even set (and with the first piece's distance since
// a pick-up at 0 already, the later placements draw as they did without it).
TEST_F(RegionContentEngineTest, TheDefaultRegionsStartTrackPlacesACoinMagnetOnItsFirstStraight)
{
    api::GameObject* holder = zelkor::New<api::GameObject>(ZSTR("Spawners"));
    holder->AddComponent<Quenmoor::CoinPropSpawner>();
    auto* pickups = holder->AddComponent<Quenmoor::PickupPropSpawner>();
    LoadLocally("region.default");
    ASSERT_TRUE(RegionManager::IsReady());
    RegionManager::CreatePools();
    pickups->Init();
    RegionManager::SetUpTrack();
    Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
    ASSERT_TRUE(track->PushPacing((*regions->RegionRecords)[0]->Pacing.Get()));
    ASSERT_TRUE(Alive(track->BuildStartTrack(nullptr)));
    std::vector<std::pair<int32_t, float>> placed;
    for (int32_t frame = 0; frame < 10; ++frame)
        Frame();
    for (Quenmoor::ActiveProp* pair : *pickups->Active)
        placed.emplace_back(zelkor::As<Quenmoor::Pickup>(pair->Prop.Get())->kind, pair->Piece->RunnerDistance);
    ASSERT_EQ(placed.size(), 1u) << ::testing::PrintToString(placed);
    EXPECT_EQ(placed[0], std::make_pair(3, 0.0f));
    Quenmoor::TrackObject* magnet = (*pickups->Active)[0]->Prop.Get();
    EXPECT_NEAR(magnet->get_transform()->get_position().z, 5.0f, 1e-3f);
    regions->UnloadRegion();
    api::Object::DestroyNow(holder);
}

// The runner's effects as the game level ships them: its two effect pools
// (found by name) and, in each region, the theme effects the runner plays
// (landing, slide, crash, ride, ride start) taken from the region's table
// when the zone has none, and the power-up pool's six slots (the pick-up
// flash, the aura and one per running power-up); each a particle effect.
TEST_F(RegionContentEngineTest, EachRegionGivesTheRunnerEveryThemeEffectAndTheLevelEveryPowerupEffect)
{
    using Quenmoor::RunnerEffectAttachments;
    using Quenmoor::ThemeEffectId;
    auto* level = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Levels/Game")));
    ASSERT_TRUE(Alive(level));
    std::vector<api::GameObject*> made;
    for (const char* child : {"ThemeEffectsPool", "PowerupEffectsPool"})
    {
        api::Transform* pool = level->get_transform()->Find(String::New(child));
        ASSERT_TRUE(Alive(pool)) << child;
        made.push_back(api::Object::Instantiate(pool->get_gameObject()));
    }
    auto* body = zelkor::New<api::GameObject>(ZSTR("Runner"));
    made.push_back(body);
    auto* character = body->AddComponent<Quenmoor::CharacterBase>();
    character->modelTransform = zelkor::New<api::GameObject>(ZSTR("Model"))->get_transform();
    character->modelTransform->SetParent(body->get_transform(), false);
    auto* effects = body->AddComponent<RunnerEffectAttachments>();
    ASSERT_TRUE(Alive(effects->themePool.Get()) && Alive(effects->powerupPool.Get()));
    auto particles = [](api::Transform* instance)
    { return Alive(instance->GetComponentInChildren<api::ParticleSystem>()); };
    for (int32_t slot = 0; slot < RunnerEffectAttachments::kPowerupSlots; ++slot)
    {
        api::Transform* instance = effects->AttachPowerupEffect(slot, 0.0f, false);
        ASSERT_TRUE(Alive(instance)) << "power-up slot " << slot << ::testing::PrintToString(Errors());
        EXPECT_TRUE(particles(instance)) << "power-up slot " << slot;
    }
    effects->DetachAllPowerupEffects();
    const std::vector<ThemeEffectId> used = {ThemeEffectId::Landing, ThemeEffectId::Slide, ThemeEffectId::Crash,
                                             ThemeEffectId::Ride, ThemeEffectId::RideStart};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        RegionManager::SetUpTrack();
        Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
        ASSERT_TRUE(track->PushPacing((*regions->RegionRecords)[0]->Pacing.Get()));
        ASSERT_TRUE(Alive(track->BuildStartTrack(nullptr)));
        ASSERT_TRUE(Alive(track->GetCurrentZone()));
        for (ThemeEffectId id : used)
        {
            api::Transform* instance = effects->AttachThemeEffect(static_cast<int32_t>(id), 1.0f, false, nullptr);
            ASSERT_TRUE(Alive(instance)) << "theme effect " << static_cast<int32_t>(id);
            EXPECT_TRUE(particles(instance)) << "theme effect " << static_cast<int32_t>(id);
            effects->DetachThemeEffect(static_cast<int32_t>(id));
        }
        const std::vector<std::string> errors = Errors();
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        regions->UnloadRegion();
    }
    for (api::GameObject* object : made)
        api::Object::DestroyImmediate(object, false);
}

TEST_F(RegionContentEngineTest, EveryShippedRegionLoadsFromItsShippedBundlesWithTheRecordsOfItsResources)
{
    auto describe = [&](std::vector<std::string>& out)
    {
        Quenmoor::RegionRecord* region = (*regions->RegionRecords)[0].Get();
        std::ostringstream text;
        text << region->Name->ToUtf8() << " start " << region->StartTrack->Entries->get_Count() << " milestones "
             << region->Pacing->Milestones->get_Length() << " fog "
             << region->get_gameObject()->GetComponent<Quenmoor::RegionFog>()->FogEnd;
        out.push_back(text.str());
        for (const zelkor::EngineRef<ZoneRecord>& zone : *regions->ZoneRecords)
            for (PieceDefinition* definition : *zone->Definitions)
            {
                auto* layout = (*definition->Variants)[0]->Prefab->GetComponent<Quenmoor::TrackPieceLayout>();
                out.push_back(zone->Name->ToUtf8() + " " + KeyText(definition->Key) + " " + definition->Name->ToUtf8() +
                              " paths " + std::to_string(layout->GetPathCount()) + " length " +
                              std::to_string((*layout->Paths)[0]->Length));
            }
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        // What the resources give, to compare with.
        LoadLocally(name);
        ASSERT_TRUE(RegionManager::IsReady());
        std::vector<std::string> local;
        describe(local);
        regions->UnloadRegion();
        g_Events.clear();

        // The revision the catalogue's descriptors name, for this version of the
        // application.
        auto* appVersion = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
        RegionContentDescriptor* shipped = Descriptor(name);
        shipped->SelectRevision(appVersion, -1);
        for (int32_t i = 0; i < shipped->Zones->get_Length(); ++i)
            (*shipped->Zones)[i]->SelectRevision(appVersion, -1);
        Dravik::ContentManager::set_BuiltInRoot(String::New((s_Engine.data / "Raw").string().c_str()));
        RegionManager::ContentSource = RegionManager::kSourceBundles;
        RegionManager::LoadRegion(String::New(name.c_str()));
        // The bundles are read on a worker: the wait is bounded in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_Events.empty() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            std::this_thread::yield();
        }
        ASSERT_EQ(g_Events.size(), 1u);
        ASSERT_EQ(g_Events[0].rfind("loaded 1", 0), 0u)
            << ::testing::PrintToString(Errors()) << " region folder " << shipped->GetFolderPath()->ToUtf8()
            << " zone folder " << (*shipped->Zones)[0]->GetFolderPath()->ToUtf8() << " kind "
            << static_cast<int>(shipped->kind);
        EXPECT_EQ(regions->FailedBundles, 0);
        ASSERT_EQ(regions->RegionRecords->get_Count(), 1);
        ASSERT_EQ(regions->ZoneRecords->get_Count(), shipped->Zones->get_Length());
        std::vector<std::string> bundled;
        describe(bundled);
        EXPECT_EQ(bundled, local);
        Dravik::ContentManager::set_BuiltInRoot(String::Empty());
        regions->UnloadRegion();
    }
}

TEST_F(RegionContentEngineTest, TheCoastsSceneryHoldsItsLightningAndBoltsAndSetsItUpOnTheRegionsReadyReport)
{
    using Quenmoor::RegionLightningController;
    using System::TimeSpan;
    g_ClockTicks = System::DateTime::Make(2026, 12, 21, 9, 0, 0).get_Ticks();
    System::DateTime::SetClock(&ClockTicks, &NoOffset);
    struct ClockBack
    {
        ~ClockBack() { System::DateTime::SetClock(nullptr, nullptr); }
    } clockBack;
    // Above the lowest level, which keeps the lightning keyword off.
    Quenmoor::DeviceSettings::ApplyLevel(2);

    LoadLocally("region.default");
    EXPECT_FALSE(Alive(RegionManager::GetScenery())) << "the default region has no storm";
    regions->UnloadRegion();
    g_Events.clear();

    LoadLocally("region.coast");
    ASSERT_EQ(g_Events.size(), 1u);
    ASSERT_EQ(g_Events[0].rfind("loaded 1", 0), 0u) << g_Events[0];
    api::Transform* scenery = RegionManager::GetScenery();
    ASSERT_TRUE(Alive(scenery));
    auto* lightning = scenery->GetComponent<RegionLightningController>();
    ASSERT_TRUE(Alive(lightning));
    // The values the scene sets.
    EXPECT_EQ(lightning->minInterval, 2.5f);
    EXPECT_EQ(lightning->maxInterval, 7.0f);
    EXPECT_EQ(lightning->flashDuration, 0.2f);
    EXPECT_EQ(lightning->intensityA, 0.45f);
    EXPECT_EQ(lightning->intensityB, 1.0f);
    EXPECT_EQ(lightning->doubleFlashChance, 0.3f);
    ASSERT_TRUE(Alive(lightning->thunderClip.Get()));
    EXPECT_EQ(lightning->thunderClip->get_name()->ToUtf8(), "Thunder");

    // Made with the region, it starts in the next frame, the region ready.
    for (int32_t i = 0; i < 3 && !lightning->sourceA; ++i)
        Frame();
    ASSERT_TRUE(Alive(lightning->sourceA.Get()));
    ASSERT_TRUE(Alive(lightning->sourceB.Get()));
    EXPECT_EQ(lightning->sourceA->get_clip(), lightning->thunderClip.Get());
    EXPECT_EQ(lightning->sourceB->get_clip(), lightning->thunderClip.Get());
    std::vector<std::string> bolts;
    for (api::GameObject* bolt : *lightning->bolts)
    {
        bolts.push_back(bolt->get_name()->ToUtf8());
        EXPECT_FALSE(bolt->get_activeSelf()) << bolts.back();
    }
    EXPECT_EQ(bolts, (std::vector<std::string>{"LightningBoltEast", "LightningBoltNorth", "LightningBoltWest",
                                               "LightningBoltSouth", "LightningBoltNorthFar"}));
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    const int64_t wait = lightning->nextFlashTicks - g_ClockTicks;
    EXPECT_GE(wait, 25 * TimeSpan::kTicksPerSecond / 10);
    EXPECT_LT(wait, 7 * TimeSpan::kTicksPerSecond);
    EXPECT_TRUE(LightningKeywordOn());
    EXPECT_EQ(LightningFlash(), 0.0f);

    // The wait over, a frame starts a flash: one of the first four bolts shows
    // as the value rises, and hides at the peak.
    g_ClockTicks = lightning->nextFlashTicks;
    Frame();
    ASSERT_EQ(lightning->state, RegionLightningController::kRising);
    ASSERT_GE(lightning->boltIndex, 0);
    ASSERT_LT(lightning->boltIndex, 4);
    api::GameObject* shown = (*lightning->bolts)[lightning->boltIndex];
    EXPECT_TRUE(shown->get_activeSelf());
    g_ClockTicks += TimeSpan::kTicksPerSecond / 10;
    Frame();
    EXPECT_GT(LightningFlash(), 0.0f);
    EXPECT_LT(LightningFlash(), lightning->intensity);
    g_ClockTicks += TimeSpan::kTicksPerSecond / 10;
    Frame();
    EXPECT_EQ(lightning->state, RegionLightningController::kFading);
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_EQ(LightningFlash(), lightning->intensity);

    // The region goes, and its storm with it.
    regions->UnloadRegion();
    Frame();
    EXPECT_EQ(LightningFlash(), 0.0f);
    EXPECT_FALSE(LightningKeywordOn());
}

TEST_F(RegionContentEngineTest, TheCanyonPackDownloadsFromAContentServerIntoTheCacheAndItsTrackIsBuiltFromIt)
{
    namespace fs = std::filesystem;
    // The content server hands out what is compiled under Raw/Packs/ in the
    // remote layout: the pack's three bundles among them.
    LoopbackHttpServer server;
    std::map<std::string, std::string> files;
    for (const auto& [relative, bytes] : ServePacks(server))
        if (relative.find("/regions/") != std::string::npos || relative.find("/zones/") != std::string::npos)
            files[relative] = bytes;
    ASSERT_EQ(files.size(), 3u);
    const fs::path cache = s_Engine.root / "cache";
    Dravik::ContentManager::set_CacheRoot(String::New(cache.string().c_str()));
    Dravik::ContentManager::set_RemoteRoot(String::New(server.Url("/content").c_str()));
    auto* appVersion = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    RegionContentDescriptor* canyon = Descriptor("region.pack");
    ASSERT_NE(canyon, nullptr);
    EXPECT_EQ(canyon->LoadMode, Quenmoor::RegionLoadMode::Download);
    canyon->SelectRevision(appVersion, -1);
    for (int32_t i = 0; i < canyon->Zones->get_Length(); ++i)
        (*canyon->Zones)[i]->SelectRevision(appVersion, -1);
    EXPECT_FALSE(RegionContentDescriptor::IsContentReady(canyon));

    RegionManager::ContentSource = RegionManager::kSourceBundles;
    auto load = [&]
    {
        g_Events.clear();
        RegionManager::LoadRegion(ZSTR("region.pack"));
        for (PumpDeadline guard; guard.Pending() && g_Events.empty();)
        {
            Frame();
            std::this_thread::yield();
        }
        ASSERT_EQ(g_Events.size(), 1u);
        ASSERT_EQ(g_Events[0].rfind("loaded 1", 0), 0u) << ::testing::PrintToString(Errors());
    };
    load();
    ASSERT_EQ(server.Requests().size(), 3u);
    // Installed: each file in the cache as served, the region ready from it.
    for (const auto& [relative, bytes] : files)
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(cache))
            if (file.path().filename() == fs::path(relative).filename())
                found.push_back(file.path());
        ASSERT_EQ(found.size(), 1u) << relative;
        EXPECT_EQ(ReadBytes(found[0]) == bytes, true) << relative;
    }
    EXPECT_TRUE(RegionContentDescriptor::IsContentReady(canyon));
    ASSERT_EQ(regions->RegionRecords->get_Count(), 1);
    ASSERT_EQ(regions->ZoneRecords->get_Count(), 2);
    Quenmoor::RegionRecord* region = (*regions->RegionRecords)[0].Get();
    EXPECT_EQ(region->Name->ToUtf8(), "region.pack");

    // Played: the track starts on the downloaded region's queue, and every
    // piece built ahead is one of its pieces.
    RegionManager::SetUpTrack();
    Quenmoor::TrackManager* track = RegionManager::GetTrackManager();
    ASSERT_EQ(track->GetRegion(), region);
    Quenmoor::TrackPiece* piece = track->BuildStartTrack(nullptr);
    ASSERT_TRUE(Alive(piece));
    std::vector<std::string> start;
    for (Quenmoor::TrackPiece* walk = piece; Alive(walk) && start.size() < 4; walk = walk->GetFirstNext())
        start.push_back(walk->Definition->Name->ToUtf8());
    EXPECT_EQ(start, (std::vector<std::string>{"straight", "coin_run", "straight", "turn_left"}));
    // Every piece built ahead is one of the downloaded region's.
    std::vector<Quenmoor::TrackPiece*> todo{piece};
    int32_t built = 0;
    while (!todo.empty())
    {
        Quenmoor::TrackPiece* walk = todo.back();
        todo.pop_back();
        ++built;
        EXPECT_EQ(walk->Definition->Key->RegionId, 2) << walk->Definition->Name->ToUtf8();
        for (int32_t exit = 0; exit < walk->GetNextCount(); ++exit)
            if (Alive(walk->GetNext(exit)))
                todo.push_back(walk->GetNext(exit));
    }
    EXPECT_GT(built, 4);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    // A second load comes from the cache: the server hears nothing more.
    regions->UnloadRegion();
    load();
    EXPECT_EQ(server.Requests().size(), 3u);
    Dravik::ContentManager::set_RemoteRoot(String::Empty());
    Dravik::ContentManager::set_CacheRoot(String::Empty());
}

// The two bundles the game asks a content server for at start-up besides
// the regions: the pack catalogue (a sealed text the catalogue reads into
// its parts and packs: the canyon's relics) and the content index, each at
// the folder and revision the game requests.
TEST_F(RegionContentEngineTest, TheContentServerHandsOutThePackCatalogueAndTheContentIndexTheGameAsksFor)
{
    namespace fs = std::filesystem;
    LoopbackHttpServer server;
    ServePacks(server);
    const fs::path cache = s_Engine.root / "catalogue-cache";
    Dravik::ContentManager::set_CacheRoot(String::New(cache.string().c_str()));
    Dravik::ContentManager::set_RemoteRoot(String::New(server.Url("/content").c_str()));
    auto pump = [](auto done)
    {
        for (PumpDeadline guard; guard.Pending() && !done();)
        {
            Frame();
            std::this_thread::yield();
        }
    };

    auto* catalog = zelkor::New<api::GameObject>(ZSTR("Packs"))->AddComponent<Quenmoor::ContentPackCatalog>();
    catalog->Awake();
    catalog->RequestCatalogue();
    // Loaded: the bundle's entry holds its assets (a download's progress
    // reaches 1 a frame before its bundle is made).
    String* catalogue = ZSTR("packcatalogue.bundle");
    pump([&] { return Dravik::ContentManager::GetBundleAssets(catalogue) || catalog->GetCatalogueProgress() < 0.0f; });
    ASSERT_EQ(catalog->GetCatalogueProgress(), 1.0f) << ::testing::PrintToString(Errors());
    ASSERT_NE(catalog->GetPackDefinitions(), nullptr) << "the envelope's digest does not hold";
    ASSERT_EQ(catalog->GetPackDefinitions()->get_Count(), 1);
    Quenmoor::PackDefinition* pack = (*catalog->GetPackDefinitions())[0];
    EXPECT_EQ(pack->packId, 0);
    EXPECT_EQ(pack->name->ToUtf8(), "canyon");
    EXPECT_TRUE(pack->drawable);
    // Its prize: the prefab set entry of index 5 (the relic lantern).
    EXPECT_EQ(pack->placementSetId, 5);
    ASSERT_NE(pack->parts, nullptr);
    ASSERT_EQ(pack->parts->get_Count(), 3);
    ASSERT_EQ(catalog->GetParts()->get_Count(), 3);
    for (Quenmoor::PartDefinition* part : *catalog->GetParts())
    {
        EXPECT_EQ(part->packId, 0) << part->name->ToUtf8();
        EXPECT_GT(part->weight, 0) << part->name->ToUtf8();
        EXPECT_EQ(catalog->FindByKey(part->partId), part);
    }

    // The index as the data manager asks for it with its first content request
    // (the region pack's flow pins the game's own request: a 404 fails it).
    String* index =
        String::Concat(Quenmoor::GameDataManager::indexBundleName(), Dravik::ContentManager::GetBundleFileSuffix());
    auto* indexItem = zelkor::New<Quenmoor::ContentItem>();
    indexItem->contentId = -1;
    indexItem->name = Quenmoor::GameDataManager::indexBundleName();
    indexItem->subFolder = String::Empty();
    std::string failure;
    Dravik::ContentManager::RequestBundle(
        index, indexItem, 1, false, nullptr, nullptr,
        Dravik::ContentManager::BundleFailedHandler::Create([&failure](String*, String* text)
                                                            { failure = text ? text->ToUtf8() : "?"; }));
    pump([&] { return Dravik::ContentManager::GetBundle(index) != nullptr || !failure.empty(); });
    EXPECT_EQ(failure, "");
    System::Array<api::Object*>* assets = Dravik::ContentManager::GetBundleAssets(index);
    ASSERT_NE(assets, nullptr);
    api::TextAsset* text = nullptr;
    for (int32_t i = 0; i < assets->get_Length() && !text; ++i)
        text = zelkor::As<api::TextAsset>((*assets)[i]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text()->ToUtf8(), R"({"characters":[]})") << "every character ships with the game";

    std::vector<std::string> asked;
    for (const LoopbackRequest& request : server.Requests())
        asked.push_back(request.path);
    EXPECT_EQ(asked, (std::vector<std::string>{"/content/iOS/Orvex4/packs/1/packcatalogue/0/packcatalogue.bundle",
                                               "/content/iOS/Orvex4/characters/1/contentindex/0/contentindex.bundle"}));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    Dravik::ContentManager::UnloadBundle(index, true);
    Dravik::ContentManager::UnloadBundle(catalogue, true);
    api::Object::DestroyImmediate(catalog->get_gameObject(), false);
    Dravik::ContentManager::set_RemoteRoot(String::Empty());
    Dravik::ContentManager::set_CacheRoot(String::Empty());
}

bool SameValue(const ContentValue& a, const ContentValue& b)
{
    if (a.kind != b.kind || a.boolean != b.boolean || a.integer != b.integer || a.unsignedValue != b.unsignedValue ||
        a.number != b.number || a.text != b.text || a.items.size() != b.items.size() ||
        a.members.size() != b.members.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!SameValue(a.items[i], b.items[i]))
            return false;
    for (size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].first != b.members[i].first || !SameValue(a.members[i].second, b.members[i].second))
            return false;
    return true;
}

// The region and zone bundles are copies of resources (the prefabs with the
// pieces, props, materials and meshes they reference): a resource changed
// without its bundle would play differently from a bundle than locally
// (refresh_region_bundles.py, beside this file, copies them again).
TEST_F(RegionContentEngineTest, EveryRegionAndZoneBundleMemberIsTheResourceOfItsPath)
{
    namespace fs = std::filesystem;
    const fs::path tree = fs::path(ORVEX_CONTENT_FIXTURES) / "game";
    int32_t compared = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(tree / "bundles"))
    {
        const std::string name = file.path().stem().string();
        if (name.rfind("region", 0) != 0 && name.rfind("zone", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ContentValue bundle;
        std::string error;
        ASSERT_TRUE(ParseContentSource(ReadBytes(file.path()), file.path().string(), bundle, &error)) << error;
        const ContentValue* members = bundle.Find("members");
        ASSERT_NE(members, nullptr);
        for (const ContentMember& member : members->members)
        {
            const fs::path source = tree / "resources" / (member.first + ".json");
            // The downloadable pack's own prefabs exist only as bundles.
            if (!fs::exists(source) && name.find(".pack") != std::string::npos &&
                member.first.rfind("Regions/", 0) == 0)
                continue;
            ContentValue resource;
            ASSERT_TRUE(ParseContentSource(ReadBytes(source), source.string(), resource, &error)) << error;
            EXPECT_TRUE(SameValue(member.second, resource))
                << member.first << " differs from its resource: run refresh_region_bundles.py";
            ++compared;
        }
    }
    EXPECT_GT(compared, 50);
}

} // namespace
