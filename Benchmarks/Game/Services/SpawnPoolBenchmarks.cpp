// Spawning and despawning 10,000 parked instances through a SpawnPool,
// without notifications, beside the same activation, parent and placement
// calls made directly on the same transforms. Both sides run over the
// services tests' stand-in scene, so the figure is the pool's own cost
// (routing, its sets and lists) over the scene calls it has to make.
#include "Game/Services/Pooling/SpawnPool.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

// Also the preload count, so the pool has a parked copy for every spawn of an iteration.
constexpr int32_t kInstances = 10000;

struct Rig
{
    zelkor::Handle<Dravik::SpawnPool> pool;
    zelkor::Handle<Transform> prefab;
    zelkor::Handle<Dravik::TransformList> parked; // the same copies, for the direct side
};

// Both benchmarks share this one rig, so each must leave every copy parked and inactive for the
// other. The rig is never deleted, and its handles hold the pool, prefab and list throughout.
Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ServicesPoolBenchmarks");
        fakeworld::Reset();
        auto* rig = new Rig();
        OrvexEngine::GameObject* holder = fakeworld::NewObject("BenchPool");
        auto* pool = holder->AddComponent<Dravik::SpawnPool>();
        // The pool is woken by hand before any prefab pool is added to it.
        fakeworld::Awake(pool);
        Transform* prefab = fakeworld::NewObject("Piece")->get_transform();
        auto* prefabPool = zelkor::New<Dravik::PrefabInstancePool>(prefab);
        // Set before AddPrefabPool, whose returned list supplies the copies for the direct side.
        // That side indexes 0 to 9,999, so the list must hold at least that many.
        prefabPool->preloadCount = kInstances;
        rig->parked = zelkor::Handle<Dravik::TransformList>(pool->AddPrefabPool(prefabPool));
        rig->pool = zelkor::Handle<Dravik::SpawnPool>(pool);
        rig->prefab = zelkor::Handle<Transform>(prefab);
        return rig;
    }();
    return *s_Rig;
}

void SpawnPool_SpawnDespawn10000(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    Dravik::SpawnPool* pool = rig.pool.Get();
    Transform* prefab = rig.prefab.Get();
    std::vector<Transform*> spawned(kInstances);
    const Vector3 at(1, 2, 3);
    // A unit quaternion: 0.38268343 and 0.9238795 are the sine and cosine of 22.5 degrees, which
    // makes a turn of 45 degrees about the y axis.
    const Quaternion turned(0, 0.38268343f, 0, 0.9238795f);
    for (auto _ : state)
    {
        // All copies are spawned before the first is despawned, so the pool swings from everything
        // parked to everything in use and back. Each iteration therefore starts from the same
        // state.
        for (int32_t i = 0; i < kInstances; ++i)
            spawned[i] = pool->Spawn(prefab, at, turned, true, false);
        for (int32_t i = 0; i < kInstances; ++i)
            pool->Despawn(spawned[i], nullptr, true, false);
    }
    // One item is a spawn together with its despawn, here and on the direct side.
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(SpawnPool_SpawnDespawn10000)->Unit(benchmark::kMillisecond);

void SpawnPool_SpawnDespawn10000_Direct(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    Transform* poolTransform = rig.pool->get_transform();
    Dravik::TransformList* parked = rig.parked.Get();
    const Vector3 at(1, 2, 3);
    const Quaternion turned(0, 0.38268343f, 0, 0.9238795f);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kInstances; ++i)
        {
            // Placement comes before activation, so a copy is never active at its old position.
            Transform* copy = (*parked)[i];
            copy->set_position(at);
            copy->set_rotation(turned);
            copy->get_gameObject()->SetActive(true);
            // The second loop parents every copy to the pool, so from the second iteration on this
            // costs only the comparison.
            if (copy->get_parent() != poolTransform)
                copy->set_parent(poolTransform);
        }
        for (int32_t i = 0; i < kInstances; ++i)
        {
            Transform* copy = (*parked)[i];
            OrvexEngine::GameObject* gameObject = copy->get_gameObject();
            // Set without a test, unlike in the first loop. The deactivation after it leaves the
            // copy parked, so the next iteration's SetActive(true) is a real change again.
            copy->set_parent(poolTransform);
            gameObject->SetActive(false);
        }
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(SpawnPool_SpawnDespawn10000_Direct)->Unit(benchmark::kMillisecond);

} // namespace
