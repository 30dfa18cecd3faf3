// The region manager's pool set-up for a region of 4 zones with 40
// definitions of 3 variants each (480 pooled piece prefabs, 7 preloaded
// copies each), beside the same AddPrefabPool and name-registry calls made
// directly on a second pool. Both run on the engine of the track piece
// benchmarks (TrackPieceBenchmarks.cpp), over copies of its straight piece;
// the pools are emptied between passes, outside the timing. Target:
// RegionPools_CreatePools within 1.5x of the direct calls.
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Runtime/Player/PlayerLoop.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchgame
{
// Starts the engine of the track benchmarks once; false when it did not.
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using Quenmoor::RegionManager;

constexpr int32_t kZones = 4;
constexpr int32_t kDefinitions = 40;
constexpr int32_t kVariants = 3;

// Script references live in collected lists held from this global (the
// collector scans globals, not the C++ heap).
struct PoolRig
{
    Dravik::SpawnPool* pool = nullptr; // the region manager's piece pool
    Dravik::SpawnPool* bare = nullptr; // the direct calls' pool
    RegionManager* regions = nullptr;
    System::Collections::Generic::List<api::GameObject*>* prefabs = nullptr;
    System::Collections::Generic::List<System::String*>* names = nullptr;
    std::vector<int32_t> counts;
};
PoolRig g_PoolRig;

Dravik::SpawnPool* MakePool(System::String* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::Concat(name, ZSTR("Pool")));
    return object->AddComponent<Dravik::SpawnPool>();
}

PoolRig* StartPoolRig()
{
    if (!benchgame::EnsureTrackEngine())
        return nullptr;
    auto* straight = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Straight")));
    auto* layout = straight ? straight->GetComponent<Quenmoor::TrackPieceLayout>() : nullptr;
    if (!layout || layout->GetPathCount() == 0)
        return nullptr;
    // Pooled pieces need a path with detail points.
    auto* detail = Quenmoor::PointList::New();
    detail->Add(api::Vector3(0, 0, 0));
    detail->Add(api::Vector3(0, 0, 10));
    layout->SetPathDetail(0, detail, 0, 1);

    PoolRig* rig = &g_PoolRig;
    rig->prefabs = System::Collections::Generic::List<api::GameObject*>::New();
    rig->names = System::Collections::Generic::List<System::String*>::New();
    rig->pool = MakePool(RegionManager::PiecePoolName());
    rig->bare = MakePool(ZSTR("BareRegion"));
    // An empty prop pool: the set-up fills it with nothing, without an error.
    MakePool(RegionManager::PropPoolName());
    // The track benchmarks' manager stays the class-wide one.
    zelkor::EngineRef<Quenmoor::TrackManagerBase> kept = RegionManager::trackManager;
    rig->regions = zelkor::New<api::GameObject>(ZSTR("Regions"))->AddComponent<RegionManager>();
    RegionManager::trackManager = kept;
    for (int32_t z = 0; z < kZones; ++z)
    {
        auto* zone = zelkor::New<api::GameObject>(ZSTR("Zone"))->AddComponent<Quenmoor::ZoneRecord>();
        zone->ZoneId = z;
        for (int32_t d = 0; d < kDefinitions; ++d)
        {
            auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
            definition->Key = Quenmoor::PieceKey::New(1, z, d);
            for (int32_t v = 0; v < kVariants; ++v)
            {
                const std::string name =
                    "piece_" + std::to_string(z) + "_" + std::to_string(d) + "_" + std::to_string(v);
                auto* copy = zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(straight));
                copy->set_name(System::String::New(name));
                copy->SetActive(false);
                auto* variant = zelkor::New<Quenmoor::PieceVariant>(copy->get_name(), 0, 0, true, 1);
                variant->Prefab = copy;
                definition->Variants->Add(variant);
                rig->prefabs->Add(copy);
                rig->names->Add(copy->get_name());
                rig->counts.push_back(RegionManager::PreloadCountFor(definition, 1));
            }
            zone->Definitions->Add(definition);
        }
        rig->regions->ZoneRecords->Add(zone);
    }
    return rig;
}

PoolRig* EnsurePoolRig()
{
    static PoolRig* s_Rig = StartPoolRig();
    return s_Rig;
}

// The copies go at the end of a frame: one runs, so every pass starts alike.
void Empty(Dravik::SpawnPool* pool)
{
    pool->ClearPool();
    if (Quenmoor::PooledTrackObject::prefabPools)
        Quenmoor::PooledTrackObject::prefabPools->Clear();
    PlayerLoop(false, true, nullptr);
}

void RegionPools_CreatePools4Zones40Definitions3Variants(benchmark::State& state)
{
    PoolRig* rig = EnsurePoolRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        RegionManager::CreatePools();
        state.PauseTiming();
        Empty(rig->pool);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rig->prefabs->get_Count());
}
BENCHMARK(RegionPools_CreatePools4Zones40Definitions3Variants)->Unit(benchmark::kMillisecond);

void RegionPools_DirectAddPrefabPoolAndRegister(benchmark::State& state)
{
    PoolRig* rig = EnsurePoolRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        for (int32_t i = 0; i < rig->prefabs->get_Count(); ++i)
        {
            auto* entry = zelkor::New<Dravik::PrefabInstancePool>((*rig->prefabs)[i]->get_transform());
            entry->preloadCount = rig->counts[i];
            rig->bare->AddPrefabPool(entry);
            Quenmoor::PooledTrackObject::RegisterEntry((*rig->names)[i], entry);
        }
        state.PauseTiming();
        Empty(rig->bare);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rig->prefabs->get_Count());
}
BENCHMARK(RegionPools_DirectAddPrefabPoolAndRegister)->Unit(benchmark::kMillisecond);

} // namespace
