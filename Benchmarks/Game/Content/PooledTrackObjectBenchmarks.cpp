// 10,000 track objects spawned by name with PooledTrackObject::Spawn and
// handed back with ReturnToPool, beside the same count of bare
// SpawnPool::Spawn and Despawn of the same prefab on a pool of its own
// (activated, no notification, as the track spawns). The engine runs on the
// track_pieces fixture; both pools hold 10,000 parked copies, whose pool
// fields are set once as the track sets them, before the timing starts.
// Target: pooled within 1.3x of bare.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/TrackPiece.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::PooledTrackObject;

constexpr int32_t kObjects = 10000;

// Handed to the engine boot as a function pointer. It returns 0.0 on every call, so whatever reads
// it sees no time pass.
double Now()
{
    return 0.0;
}

struct Rig
{
    Dravik::SpawnPool* track = nullptr;
    Dravik::SpawnPool* bare = nullptr;
    api::Transform* prefab = nullptr;
    // This list and spawned hold the copies that are out of their pools. Both are emptied after
    // each round, since a leftover entry would be handed back a second time.
    std::vector<PooledTrackObject*> pooled;
    std::vector<api::Transform*> spawned;
};

Dravik::SpawnPool* MakePool(System::String* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::Concat(name, Dravik::PoolSuffixText()));
    return object->AddComponent<Dravik::SpawnPool>();
}

// Returns null at the first step that fails. The order matters: engine, first scene, pools and
// prefab, pool entries, name registration, and only then the spawns that depend on them all.
Rig* StartRig()
{
    namespace fs = std::filesystem;
    // An empty string from the boot is treated as failure.
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return nullptr;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    auto* rig = new Rig();
    rig->track = MakePool(PooledTrackObject::TrackPoolName());
    rig->bare = MakePool(ZSTR("BareObjects"));
    // The cast gives null if the loaded asset is not a GameObject, and the check below catches
    // that together with a missing pool.
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Straight")));
    if (!rig->track || !rig->bare || !prefab)
    {
        std::fprintf(stderr, "bench_game: no pools or no straight prefab\n");
        return nullptr;
    }
    rig->prefab = prefab->get_transform();
    auto* entry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    // Set before AddPrefabPool receives the entry, so the pool finds the full count when it takes
    // the entry in.
    entry->preloadCount = kObjects;
    rig->track->AddPrefabPool(entry);
    // A second entry for the same prefab, so the two pools share no copies and neither benchmark
    // disturbs the other's.
    auto* bareEntry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    bareEntry->preloadCount = kObjects;
    rig->bare->AddPrefabPool(bareEntry);
    // Spawn is given only a name, so the name has to be tied to its entry before the first Spawn
    // below.
    PooledTrackObject::RegisterEntry(ZSTR("Straight"), entry);
    // Room for a whole round. clear() keeps the capacity, so the timed push_back calls never
    // reallocate.
    rig->pooled.reserve(kObjects);
    rig->spawned.reserve(kObjects);
    // The track's set-up of each copy, once: its component and pool fields.
    for (int32_t i = 0; i < kObjects; ++i)
    {
        api::GameObject* made = PooledTrackObject::Spawn(ZSTR("Straight"));
        if (!made)
        {
            std::fprintf(stderr, "bench_game: the track pool spawned nothing\n");
            return nullptr;
        }
        // Looks for the component first, so a copy that already carries a TrackPiece does not get
        // a second one.
        PooledTrackObject* object = made->GetComponent<Quenmoor::TrackPiece>();
        if (!object)
            object = made->AddComponent<Quenmoor::TrackPiece>();
        object->pool = rig->track;
        object->poolEntry = entry;
        rig->pooled.push_back(object);
    }
    // Copies go back only after all 10,000 have been taken out. Returning each one inside the loop
    // above could hand the same copy out again and leave others without their pool fields.
    for (PooledTrackObject* object : rig->pooled)
        object->ReturnToPool();
    rig->pooled.clear();
    return rig;
}

// The start-up runs once, and a null result is kept too, so after a failure both benchmarks skip
// without a second attempt.
Rig* EnsureRig()
{
    static Rig* s_Rig = StartRig();
    return s_Rig;
}

void PooledTrackObject_SpawnAndReturn10000(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    System::String* name = ZSTR("Straight");
    for (auto _ : state)
    {
        // The GetComponent lookup is timed as part of the pooled side; the bare benchmark has no
        // counterpart to it.
        for (int32_t i = 0; i < kObjects; ++i)
            rig->pooled.push_back(PooledTrackObject::Spawn(name)->GetComponent<Quenmoor::TrackPiece>());
        for (PooledTrackObject* object : rig->pooled)
            object->ReturnToPool();
        rig->pooled.clear();
    }
    // One item is a full round trip, a spawn plus a return, and the bare benchmark counts the same
    // way.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PooledTrackObject_SpawnAndReturn10000)->Unit(benchmark::kMillisecond);

void PooledTrackObject_BareSpawnPoolSpawnAndDespawn10000(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        // Takes every copy out before any goes back, the same pattern as the pooled loop, so both
        // pools swing between full and empty in each iteration.
        for (int32_t i = 0; i < kObjects; ++i)
            rig->spawned.push_back(
                rig->bare->Spawn(rig->prefab, api::Vector3(0, 0, 0), api::Quaternion::get_identity(), true, false));
        for (api::Transform* copy : rig->spawned)
            rig->bare->Despawn(copy, nullptr, true, false);
        rig->spawned.clear();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PooledTrackObject_BareSpawnPoolSpawnAndDespawn10000)->Unit(benchmark::kMillisecond);

} // namespace
