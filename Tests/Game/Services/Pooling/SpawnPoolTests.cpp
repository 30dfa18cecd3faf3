/*
 * Drives SpawnPool, its prefab pools and the static registry through a fake scene. The fixture
 * builds one awakened pool, registered as "Track", and a prefab with a child; tests spawn and
 * despawn copies, then read the journal, the log and the counts. Nothing happens by itself here:
 * tests send Awake and Start and step coroutines with Frame, which is how delayed despawns,
 * trimming and emitter waits move on. Later fixtures derive from the first and add registry and
 * particle emitter cases. The registry outlives a scene, so it is dropped before and after each
 * test.
 */
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "ScriptingAPI/RuntimeUtilities/EngineErrors.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using OrvexEngine::GameObject;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using Lines = std::vector<std::string>;

bool Alive(OrvexEngine::Object* object)
{
    // EngineRef treats a destroyed object as null, which a comparison of the raw pointer would
    // miss.
    return zelkor::EngineRef<OrvexEngine::Object>(object) != nullptr;
}

// Counts lines, not occurrences: a line that holds the text twice still adds one.
int32_t CountContaining(const Lines& lines, const std::string& text)
{
    int32_t count = 0;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// E cannot be deduced from the arguments and has to be named by the caller; F is deduced from the
// lambda. An unrelated exception is not caught here and fails the test.
template <class E, class F> std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<E>& raised)
    {
        System::String* message = raised.Exception()->get_Message();
        // An exception without a message gives an empty string, which stays distinct from the
        // marker returned when nothing was raised.
        return message ? message->ToUtf8() : std::string();
    }
    return "<nothing raised>";
}

// Shared base of the pool, registry and emitter tests. The pool stands at (5, 0, 0), away from the
// origin, so that a copy placed at the pool can be told from one placed at the origin.
class SpawnPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeworld::Reset();
        // The registry is static and would otherwise carry pools of the previous test's cleared
        // scene into this one.
        PoolKit::allPools = nullptr;
        pool = NewPool("TrackPool", Vector3(5, 0, 0));
        prefab = fakeworld::NewObject("Piece")->get_transform();
        // The child makes every broadcast reach two objects, so the journal shows that messages go
        // down the hierarchy, parent first.
        fakeworld::NewObject("Light", prefab);
    }
    void TearDown() override { PoolKit::allPools = nullptr; }

    static SpawnPool* NewPool(const char* name, const Vector3& at)
    {
        GameObject* holder = fakeworld::NewObject(name);
        holder->get_transform()->set_position(at);
        auto* spawnPool = holder->AddComponent<SpawnPool>();
        // Awake is sent by hand, after the holder has its name and position. It registers the
        // pool, so a configured pool needs its settings before this call.
        fakeworld::Awake(spawnPool);
        return spawnPool;
    }

    // A prefab pool with nothing preloaded, so spawns create.
    PrefabInstancePool* AddEmptyPrefabPool()
    {
        // The preload count must be set before AddPrefabPool, because adding is what preloads.
        auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
        prefabPool->preloadCount = 0;
        pool->AddPrefabPool(prefabPool);
        return prefabPool;
    }

    Transform* SpawnAt(const Vector3& at) { return pool->Spawn(prefab, at, Quaternion::get_identity(), true, true); }

    SpawnPool* pool = nullptr;
    Transform* prefab = nullptr;
};

// A prefab the pool has not seen gets a prefab pool of its own at the first spawn. That prefab
// pool preloads a copy, and the spawn then takes this copy instead of making a second one.
TEST_F(SpawnPoolTest, FirstSpawnOfAnUnseenPrefabReusesItsPreloadedCopy)
{
    // The registry name is the holder's name without its "Pool" suffix: "TrackPool" becomes
    // "Track".
    EXPECT_EQ(pool->registryName->ToUtf8(), "Track");
    EXPECT_EQ(PoolKit::AllPools()->get_Item(ZSTR("Track")), pool);
    Transform* instance = pool->Spawn(prefab);
    ASSERT_NE(instance, nullptr);
    // The two OnDespawned lines come from parking the preloaded copy, the two OnSpawned lines from
    // the spawn that takes it out.
    EXPECT_EQ(fakeworld::Journal(),
              (Lines{"Piece(Clone):OnDespawned", "Light:OnDespawned", "Piece(Clone):OnSpawned", "Light:OnSpawned"}));
    EXPECT_TRUE(instance->get_gameObject()->get_activeSelf());
    EXPECT_EQ(instance->get_parent(), pool->get_transform());
    // Reused: placed where asked, at the origin.
    EXPECT_EQ(instance->get_position(), Vector3(0, 0, 0));
    EXPECT_TRUE(pool->IsInstanceSpawned(instance));
    // get_Count counts spawned copies and leaves parked ones out, unlike the prefab pool's
    // get_InstanceCount, which counts both.
    EXPECT_EQ(pool->get_Count(), 1);
    EXPECT_EQ(pool->FindRegisteredPrefab(prefab), prefab);
    // The lookup answers in the kind it was asked with: a transform for a transform, a game object
    // for a game object.
    EXPECT_EQ(pool->FindRegisteredPrefab(prefab->get_gameObject()), prefab->get_gameObject());
    EXPECT_TRUE(fakeworld::Logs().empty());
}

// A spawn without a position depends on where the copy comes from. A new copy starts at the pool,
// (5, 0, 0); a parked one is moved to the origin.
TEST_F(SpawnPoolTest, NewCopiesStartAtThePoolAndReusedOnesWhereAsked)
{
    AddEmptyPrefabPool();
    Transform* made = pool->Spawn(prefab);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_position(), Vector3(5, 0, 0));
    pool->Despawn(made);
    EXPECT_FALSE(made->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pool->IsInstanceSpawned(made));
    EXPECT_EQ(pool->Spawn(prefab), made);
    EXPECT_EQ(made->get_position(), Vector3(0, 0, 0));
    // The single parked copy is out again, so this spawn has to create one, and the position asked
    // for wins over the pool's own.
    Transform* placed = SpawnAt(Vector3(1, 2, 3));
    EXPECT_EQ(placed->get_position(), Vector3(1, 2, 3));
    EXPECT_EQ(pool->get_Count(), 2);
    pool->DespawnAllInstances();
    EXPECT_EQ(pool->get_Count(), 0);
    EXPECT_FALSE(placed->get_gameObject()->get_activeSelf());
}

// A wrong despawn must not raise, send messages or change the copy; it leaves one error in the
// log, worded differently for a copy already parked and for one from another pool.
TEST_F(SpawnPoolTest, MisusedDespawnsOnlyLog)
{
    Transform* instance = pool->Spawn(prefab);
    pool->Despawn(instance);
    fakeworld::Journal().clear();
    pool->Despawn(instance);
    SpawnPool* other = NewPool("EffectsPool", Vector3(0, 0, 0));
    Transform* foreign = other->Spawn(prefab);
    // The foreign spawn wrote to the journal too, so it is emptied again and the check below
    // speaks for the foreign despawn alone.
    fakeworld::Journal().clear();
    pool->Despawn(foreign);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"error: SpawnPool Track: Piece(Clone) has already been despawned",
                                        "error: SpawnPool Track: Piece(Clone) was not spawned by this pool"}));
    EXPECT_TRUE(fakeworld::Journal().empty());
    EXPECT_TRUE(other->IsInstanceSpawned(foreign));
    EXPECT_TRUE(foreign->get_gameObject()->get_activeSelf());
}

// The delay belongs to the copy, not to one particular spawn of it. When the time is up, the copy
// is despawned if it is spawned at that moment and left alone without a log line if not.
TEST_F(SpawnPoolTest, DespawnLaterActsOnlyOnWhatIsStillSpawned)
{
    AddEmptyPrefabPool();
    Transform* first = pool->Spawn(prefab);
    pool->DespawnLater(first, 2.0f, nullptr);
    pool->Despawn(first);
    fakeworld::Frame(1.0f);
    // 1.0 + 1.5 s is past the 2 s delay. The coroutine finds the copy parked, logs nothing and
    // ends.
    fakeworld::Frame(1.5f);
    EXPECT_EQ(fakeworld::Logs(), Lines{});
    EXPECT_EQ(fakeworld::RunningCoroutines(), 0);

    // Despawned and spawned again: the first delay still despawns it.
    ASSERT_EQ(pool->Spawn(prefab), first);
    pool->DespawnLater(first, 2.0f, nullptr);
    pool->Despawn(first);
    // Spawning again does not cancel the running delay: after 1.0 s the copy is still out, and at
    // 2.0 s it is parked, although its second spawn was never given a delay.
    ASSERT_EQ(pool->Spawn(prefab), first);
    fakeworld::Frame(1.0f);
    EXPECT_TRUE(pool->IsInstanceSpawned(first));
    fakeworld::Frame(1.0f);
    EXPECT_FALSE(pool->IsInstanceSpawned(first));
    EXPECT_EQ(fakeworld::Logs(), Lines{});
}

// Parked copies form a queue. The 80 copies are large enough a set to show that taking from the
// front and returning at the back keep the order and the counts right.
TEST_F(SpawnPoolTest, ManyParkedCopiesComeOutOldestFirst)
{
    auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
    prefabPool->preloadCount = 80;
    // The returned list keeps the creation order and is not changed by later spawns, so it serves
    // below as the expected order.
    TransformList* parked = pool->AddPrefabPool(prefabPool);
    ASSERT_EQ(parked->Count(), 80);
    std::vector<Transform*> spawned;
    for (int i = 0; i < 50; ++i)
        spawned.push_back(pool->Spawn(prefab));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(spawned[i], (*parked)[i]);
    pool->Despawn(spawned[7]);
    EXPECT_TRUE(prefabPool->IsParked(spawned[7]));
    EXPECT_FALSE(prefabPool->IsParked(spawned[8]));
    // 80 preloaded less 50 spawned leaves 30, and the returned copy makes 31. The total stays at
    // 80.
    EXPECT_EQ(prefabPool->ParkedCount(), 31);
    EXPECT_EQ(prefabPool->get_InstanceCount(), 80);
    pool->Despawn(spawned[7]);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"error: SpawnPool Track: Piece(Clone) has already been despawned"}));
    // The 30 copies that were not yet used come out first. Copy 7 was parked after them and comes
    // last, which empties the queue without a new copy being made.
    for (int i = 50; i < 80; ++i)
        EXPECT_EQ(pool->Spawn(prefab), (*parked)[i]);
    EXPECT_EQ(pool->Spawn(prefab), spawned[7]);
    EXPECT_EQ(prefabPool->ParkedCount(), 0);
    EXPECT_EQ(pool->get_Count(), 80);
}

TEST_F(SpawnPoolTest, CapAllowsReuseButNoNewCopies)
{
    auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
    prefabPool->preloadCount = 0;
    prefabPool->capInstances = true;
    prefabPool->instanceCap = 2;
    pool->AddPrefabPool(prefabPool);
    Transform* first = pool->Spawn(prefab);
    ASSERT_NE(pool->Spawn(prefab), nullptr);
    // Both allowed copies are out, so the spawn returns null instead of raising; callers of a
    // capped pool have to check for it.
    EXPECT_EQ(pool->Spawn(prefab), nullptr);
    EXPECT_EQ(pool->get_Count(), 2);
    pool->Despawn(first);
    // The cap limits how many copies exist, not how often they are spawned, so a parked copy can
    // go out again and the total stays at 2.
    EXPECT_EQ(pool->Spawn(prefab), first);
    EXPECT_EQ(prefabPool->get_InstanceCount(), 2);
}

// Trimming runs as one coroutine that wakes after a wait and destroys some parked copies each
// time, instead of all at once on despawn.
TEST_F(SpawnPoolTest, TrimmingDestroysParkedCopiesInTimedPasses)
{
    auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
    prefabPool->preloadCount = 0;
    prefabPool->trimSurplus = true;
    pool->AddPrefabPool(prefabPool);
    std::vector<Transform*> spawned;
    for (int i = 0; i < 70; ++i)
        spawned.push_back(pool->Spawn(prefab));
    for (int i = 0; i < 20; ++i)
        pool->Despawn(spawned[i]);
    // Twenty despawns share one coroutine: a running trim is not started a second time.
    EXPECT_EQ(fakeworld::RunningCoroutines(), 1);
    std::vector<int32_t> counts;
    for (int pass = 0; pass < 5; ++pass)
    {
        fakeworld::Frame(60.0f);
        counts.push_back(prefabPool->get_InstanceCount());
    }
    // Of 70 copies 20 are parked, and five go per 60 s frame: 65, 60, 55, 50. By then no parked
    // copy is left, so the fifth frame changes nothing.
    EXPECT_EQ(counts, (std::vector<int32_t>{65, 60, 55, 50, 50}));
    // Only parked copies go; spawned ones stay.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(Alive(spawned[i]));
    for (int i = 20; i < 70; ++i)
        EXPECT_TRUE(Alive(spawned[i]));
    fakeworld::Frame(1.0f);
    EXPECT_EQ(fakeworld::RunningCoroutines(), 0);
    // The flag must be cleared when the coroutine ends, or a later despawn would take trimming for
    // running and not start it.
    EXPECT_FALSE(prefabPool->trimmingActive);
    // A later return above the threshold starts it again.
    for (int i = 0; i < 5; ++i)
        pool->Spawn(prefab);
    // No copy was parked, so the five spawns created new ones: 50 + 5 = 55 copies. Returning one
    // is enough to start trimming again.
    pool->Despawn(spawned[30]);
    EXPECT_EQ(fakeworld::RunningCoroutines(), 1);

    // Nothing destroyed per pass: it keeps waiting.
    prefabPool->trimPerPass = 0;
    fakeworld::Frame(60.0f);
    fakeworld::Frame(60.0f);
    EXPECT_EQ(prefabPool->get_InstanceCount(), 55);
    EXPECT_EQ(fakeworld::RunningCoroutines(), 1);
    // With nothing removed per pass the coroutine would go on waiting, so ClearPool has to stop it
    // along with destroying the copies.
    pool->ClearPool();
    EXPECT_EQ(fakeworld::RunningCoroutines(), 0);
}

TEST_F(SpawnPoolTest, PreloadingParksSilentlyAndStopsWhereNothingMoreCanBeMade)
{
    auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
    prefabPool->preloadCount = 3;
    prefabPool->verboseLogging = true;
    TransformList* made = pool->AddPrefabPool(prefabPool);
    ASSERT_EQ(made->Count(), 3);
    EXPECT_EQ(CountContaining(fakeworld::Journal(), "Piece(Clone):OnDespawned"), 3);
    // Verbose logging is on, yet a normal preload writes nothing to the log; the OnDespawned
    // messages still go to each copy.
    EXPECT_TRUE(fakeworld::Logs().empty());
    for (int32_t i = 0; i < made->Count(); ++i)
    {
        EXPECT_FALSE((*made)[i]->get_gameObject()->get_activeSelf());
        EXPECT_EQ((*made)[i]->get_parent(), pool->get_transform());
    }

    // Already preloaded: nothing made, one line whatever the switches.
    prefabPool->verboseLogging = false;
    // The done flag alone decides: setting it by hand makes Preload return an empty list, not
    // null.
    prefabPool->set_PreloadDone(true);
    EXPECT_EQ(prefabPool->Preload()->Count(), 0);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"info: SpawnPool Track (Piece): already preloaded"}));
    auto* skipped = zelkor::New<PrefabInstancePool>(fakeworld::NewObject("Skipped")->get_transform());
    skipped->set_PreloadDone(true);
    // With the flag set before adding, the prefab pool is still accepted but starts without
    // copies.
    EXPECT_EQ(pool->AddPrefabPool(skipped)->Count(), 0);
    EXPECT_EQ(skipped->get_InstanceCount(), 0);

    // A cap below the preload count ends the preload at the first failure.
    fakeworld::Logs().clear();
    auto* capped = zelkor::New<PrefabInstancePool>(fakeworld::NewObject("Capped")->get_transform());
    capped->preloadCount = 5;
    capped->capInstances = true;
    capped->instanceCap = 2;
    // Five asked for, two allowed: the third attempt fails and ends the loop, so there is one
    // error line rather than three.
    EXPECT_EQ(pool->AddPrefabPool(capped)->Count(), 2);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"error: SpawnPool Track (Capped): a preloaded copy could not be created"}));
}

TEST_F(SpawnPoolTest, ParkedCopyDestroyedFromOutsideIsDroppedBeforeTheFailure)
{
    Transform* instance = pool->Spawn(prefab);
    pool->Despawn(instance);
    PrefabInstancePool* prefabPool = zelkor::New<PrefabInstancePool>(prefab); // not added: the same prefab
    (void)prefabPool;
    OrvexEngine::Object::DestroyNow(instance->get_gameObject());
    // The destroyed copy is still queued, so the spawn takes it and raises when it touches it. It
    // has left the queue by then and is not counted as spawned; otherwise each later spawn would
    // meet the same dead copy.
    EXPECT_NE(RaisedMessage<OrvexEngine::DestroyedObjectError>([&] { pool->Spawn(prefab); }), "<nothing raised>");
    EXPECT_EQ(pool->get_Count(), 0);
    // The pool goes on: the next spawn creates a fresh copy.
    Transform* fresh = pool->Spawn(prefab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(Alive(fresh));
    EXPECT_EQ(pool->get_Count(), 1);
}

TEST_F(SpawnPoolTest, ASecondPrefabPoolForTheSamePrefabIsRefused)
{
    pool->Spawn(prefab);
    fakeworld::Journal().clear();
    auto* again = zelkor::New<PrefabInstancePool>(prefab);
    again->preloadCount = 4;
    // The first spawn already made a prefab pool for this prefab. The refused one must come back
    // untouched: an empty list, no owner, no copies and no messages sent.
    EXPECT_EQ(pool->AddPrefabPool(again)->Count(), 0);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"error: SpawnPool Track: the prefab Piece already has a prefab pool"}));
    EXPECT_FALSE(again->owner);
    EXPECT_EQ(again->get_InstanceCount(), 0);
    EXPECT_TRUE(fakeworld::Journal().empty());

    // Another prefab with the same name: the lookup's duplicate-key failure.
    Transform* twin = fakeworld::NewObject("Piece")->get_transform();
    EXPECT_EQ(RaisedMessage<System::ArgumentException>([&] { pool->Spawn(twin); }),
              "An item with the same key has already been added.");
}

// ClearPool destroys spawned and parked copies alike and forgets the prefab pools, but the pool
// stays in the registry under its name.
TEST_F(SpawnPoolTest, ClearPoolDestroysEverythingAndStaysUsable)
{
    Transform* spawned = pool->Spawn(prefab);
    Transform* parked = pool->Spawn(prefab);
    pool->Despawn(parked);
    pool->ClearPool();
    EXPECT_FALSE(Alive(spawned));
    EXPECT_FALSE(Alive(parked));
    EXPECT_EQ(pool->get_Count(), 0);
    EXPECT_EQ(PoolKit::AllPools()->get_Item(ZSTR("Track")), pool);
    EXPECT_NE(pool->Spawn(prefab), nullptr);
    // The count of 1 shows that the old prefab pool was dropped and this spawn made a new one;
    // keeping both would give 2.
    EXPECT_EQ(pool->prefabPools->Count(), 1);
    // Clear is not another name for ClearPool: it raises and is not a way to empty the pool.
    EXPECT_NE(RaisedMessage<System::NotImplementedException>([&] { pool->Clear(); }), "<nothing raised>");
}

// IsSetUp follows the table of prefabs by name, not the number of copies: a prefab pool without
// any copy is enough to make it true.
TEST_F(SpawnPoolTest, IsSetUpWhileAPrefabIsRegisteredByName)
{
    EXPECT_FALSE(pool->IsSetUp());
    AddEmptyPrefabPool();
    EXPECT_TRUE(pool->IsSetUp());
    // A filler that takes its names out again leaves the pool to be filled anew.
    pool->prefabsByName->Unregister(prefab->get_name());
    EXPECT_FALSE(pool->IsSetUp());
    // Spawning a prefab the pool has no prefab pool for registers it.
    pool->Spawn(fakeworld::NewObject("Bench")->get_transform());
    EXPECT_TRUE(pool->IsSetUp());
    pool->ClearPool();
    EXPECT_FALSE(pool->IsSetUp());
}

TEST_F(SpawnPoolTest, ConfiguredPrefabPoolsAreSetUpAtAwake)
{
    // Both "(Clone)" and "Pool" are taken out of the holder's name, so the pool registers as
    // "Effects".
    GameObject* holder = fakeworld::NewObject("Effects(Clone)Pool");
    auto* configured = holder->AddComponent<SpawnPool>();
    auto* entry = zelkor::New<PrefabInstancePool>();
    entry->prefabTransform = prefab;
    entry->preloadCount = 2;
    configured->configuredPrefabPools->Add(entry);
    // An entry without a prefab is reported with a warning and skipped, so one empty slot does not
    // keep the other entries from being set up.
    configured->configuredPrefabPools->Add(zelkor::New<PrefabInstancePool>());
    configured->keepAcrossScenes = true;
    fakeworld::Awake(configured);
    EXPECT_EQ(configured->registryName->ToUtf8(), "Effects");
    EXPECT_EQ(entry->get_InstanceCount(), 2);
    EXPECT_EQ(entry->owner, configured);
    EXPECT_TRUE(fakeworld::KeptAcrossScenes(holder));
    EXPECT_EQ(fakeworld::Logs(), (Lines{"warning: SpawnPool Effects: a configured prefab pool has no prefab"}));
}

// Adds nothing to its base; it gives the registry tests a suite name of their own while they share
// the "Track" pool and the cleanup.
class PoolRegistryTest : public SpawnPoolTest
{
};

TEST_F(PoolRegistryTest, CreatePoolStripsTheSuffixAndRefusesTakenNames)
{
    SpawnPool* created = PoolKit::AllPools()->CreatePool(ZSTR("EffectsPool"));
    ASSERT_NE(created, nullptr);
    fakeworld::Awake(created); // the engine wakes a component as it is added
    // The suffix is taken off the registry name alone. The holder is still called "EffectsPool",
    // which Awake again turns into "Effects".
    EXPECT_EQ(fakeworld::NameOf(created->get_gameObject()), "EffectsPool");
    EXPECT_EQ(PoolKit::AllPools()->get_Item(ZSTR("Effects")), created);
    EXPECT_EQ(fakeworld::Logs(),
              (Lines{"warning: CreatePool: the name EffectsPool carries the pool suffix; using Effects"}));
    fakeworld::Logs().clear();
    const int32_t objects = fakeworld::LiveGameObjects();
    EXPECT_EQ(PoolKit::AllPools()->CreatePool(ZSTR("Effects")), nullptr);
    EXPECT_EQ(fakeworld::Logs(), (Lines{"info: CreatePool: a pool named Effects exists already"}));
    // An unchanged object count proves that the name is checked before a holder is made, so a
    // refused call leaves no stray object in the scene.
    EXPECT_EQ(fakeworld::LiveGameObjects(), objects);

    const std::string missing = RaisedMessage<System::Collections::Generic::KeyNotFoundException>(
        [] { PoolKit::AllPools()->get_Item(ZSTR("Sparks")); });
    // The message lists the registered names in the order they were added: "Track" from the
    // fixture, then "Effects".
    EXPECT_EQ(missing, "No pool named Sparks; the pools are [Track, Effects]");
    EXPECT_THROW(PoolKit::AllPools()->Clear(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_TRUE(PoolKit::AllPools()->get_IsReadOnly());
}

// "TrackPool" and "Track" both lead to the name "Track", and the first one registered keeps it.
// The second logs an error but can spawn through its own pointer.
TEST_F(PoolRegistryTest, DuplicateNamesStayUnregisteredButWork)
{
    SpawnPool* second = NewPool("Track", Vector3(0, 0, 0));
    EXPECT_EQ(fakeworld::Logs(), (Lines{"error: SpawnPool registry: a pool named Track is registered already"}));
    EXPECT_EQ(PoolKit::AllPools()->get_Item(ZSTR("Track")), pool);
    EXPECT_NE(second->Spawn(prefab), nullptr);
    // Destroying the second leaves the first registered.
    fakeworld::Logs().clear();
    OrvexEngine::Object::DestroyNow(second->get_gameObject());
    // A pool being destroyed must not remove the entry by name alone, since here the name belongs
    // to the first pool.
    EXPECT_EQ(PoolKit::AllPools()->get_Item(ZSTR("Track")), pool);
}

// The two ways of destroying differ. DestroyAllPools removes the pool components and leaves their
// game objects, while DestroyPool takes the whole game object and the copies with it.
TEST_F(PoolRegistryTest, DestroyingPools)
{
    Transform* parked = pool->Spawn(prefab);
    pool->Despawn(parked);
    GameObject* holder = pool->get_gameObject();
    PoolKit::AllPools()->DestroyAllPools();
    EXPECT_EQ(PoolKit::AllPools()->get_Count(), 0);
    EXPECT_TRUE(Alive(holder));
    EXPECT_FALSE(Alive(pool));

    SpawnPool* effects = NewPool("Effects", Vector3(0, 0, 0));
    Transform* instance = effects->Spawn(prefab);
    GameObject* effectsHolder = effects->get_gameObject();
    EXPECT_TRUE(PoolKit::AllPools()->DestroyPool(ZSTR("Effects")));
    EXPECT_FALSE(Alive(effectsHolder));
    EXPECT_FALSE(Alive(instance));
    // The name was unregistered by the first call, so a repeat returns false and logs an error
    // instead of raising.
    EXPECT_FALSE(PoolKit::AllPools()->DestroyPool(ZSTR("Effects")));
    EXPECT_EQ(fakeworld::Logs().back(), "error: DestroyPool: no pool named Effects");
}

// An object placed in a scene by hand can join a pool when it starts. Its marker names the pool
// and the prefab, and the pool must already have a prefab pool for that prefab.
TEST_F(PoolRegistryTest, PlacedInstancesAreAdopted)
{
    pool->Spawn(prefab); // gives the pool a prefab pool for "Piece"
    GameObject* level = fakeworld::NewObject("Level");
    GameObject* placed = fakeworld::NewObject("Piece (3)", level->get_transform());
    auto* marker = placed->AddComponent<PlacedPoolInstance>();
    marker->targetPool = ZSTR("Track");
    // The prefab is found by this name, not by the object's own, which is "Piece (3)" here.
    marker->sourcePrefabName = ZSTR("Piece");
    fakeworld::StartBehaviour(marker);
    EXPECT_FALSE(placed->get_activeSelf());
    EXPECT_EQ(placed->get_transform()->get_parent(), pool->get_transform());
    EXPECT_FALSE(pool->IsInstanceSpawned(placed->get_transform()));
    // One copy was spawned above and one is adopted as parked, which makes two: adopted objects
    // count like the pool's own.
    EXPECT_EQ(pool->prefabPools->get_Item(0)->get_InstanceCount(), 2);

    GameObject* kept = fakeworld::NewObject("Piece (4)", level->get_transform());
    auto* keeper = kept->AddComponent<PlacedPoolInstance>();
    keeper->targetPool = ZSTR("Track");
    keeper->sourcePrefabName = ZSTR("Piece");
    // With both switches turned round, the object stays active under its own parent but is still
    // known to the pool as spawned, so it can be despawned later.
    keeper->startDespawned = false;
    keeper->keepParent = true;
    fakeworld::StartBehaviour(keeper);
    EXPECT_TRUE(kept->get_activeSelf());
    EXPECT_EQ(kept->get_transform()->get_parent(), level->get_transform());
    EXPECT_TRUE(pool->IsInstanceSpawned(kept->get_transform()));

    keeper->targetPool = ZSTR("Nowhere");
    // Start is sent again to the same marker to reach the failures. An unknown pool is reported by
    // the marker, an unknown prefab by the pool.
    fakeworld::StartBehaviour(keeper);
    EXPECT_EQ(fakeworld::Logs().back(), "error: Piece (4): no pool named Nowhere to adopt it");
    keeper->targetPool = ZSTR("Track");
    keeper->sourcePrefabName = ZSTR("Rock");
    fakeworld::StartBehaviour(keeper);
    EXPECT_EQ(fakeworld::Logs().back(), "error: SpawnPool Track: no prefab pool for the prefab Rock");
}

} // namespace

namespace
{

class SpawnEmitterTest : public SpawnPoolTest
{
protected:
    static OrvexEngine::ParticleEmitter* NewEmitterPrefab(bool withAnimator, bool withRenderer)
    {
        return fakeworld::AddLegacyEmitter(fakeworld::NewObject("Sparks"), withAnimator, withRenderer);
    }
};

// Follows one emitter through its whole cycle: spawn with a tint, wait while particles live,
// despawn and reuse.
TEST_F(SpawnEmitterTest, AnEmitterIsDespawnedOnceItsParticlesAreGone)
{
    OrvexEngine::ParticleEmitter* sparks = NewEmitterPrefab(true, true);
    // Clones copy the particle state, so the spawned emitter starts with 10 live particles and has
    // something to wait for.
    fakeworld::LegacyOf(sparks).particles = 10;
    pool->particleWaitLimit = 1.0f;
    OrvexEngine::ParticleEmitter* emitter = pool->SpawnEmitter(sparks, Vector3(1, 0, 0), Quaternion::get_identity(),
                                                               ZSTR("_TintColor"), OrvexEngine::Color(0.5f, 0, 0, 1));
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter, sparks);
    Transform* instance = emitter->get_transform();
    EXPECT_TRUE(pool->IsInstanceSpawned(instance));
    EXPECT_EQ(fakeworld::NameOf(instance), "Sparks(Clone)");
    const fakeworld::LegacyParticles& copy = fakeworld::LegacyOf(emitter);
    EXPECT_TRUE(copy.emitting);
    // Autodestruct is turned off on the copy, because a copy that destroyed itself would leave the
    // pool with a dead entry.
    EXPECT_FALSE(copy.autodestruct);
    EXPECT_EQ(copy.tints, Lines{"_TintColor=0.5,0,0,1"});
    // The prefab itself is left as it was.
    EXPECT_FALSE(fakeworld::LegacyOf(sparks).emitting);
    EXPECT_TRUE(fakeworld::LegacyOf(sparks).autodestruct);
    EXPECT_TRUE(fakeworld::LegacyOf(sparks).tints.empty());

    // One frame, then the end of the frame, before the wait counts.
    fakeworld::Frame(0.5f);
    fakeworld::Frame(0.5f);
    for (int frame = 0; frame < 4; ++frame)
        fakeworld::Frame(0.5f);
    // 0.5 s counted at the end of the second frame, then 1.0 to 2.5 s:
    // three frames past the limit, one warning each.
    EXPECT_EQ(fakeworld::Logs(), Lines(3, "warning: SpawnPool Track: particles still alive after 1 s"));
    EXPECT_TRUE(pool->IsInstanceSpawned(instance));
    fakeworld::LegacyOf(emitter).particles = 0;
    // With no particles left, the next frame ends the wait: emission is switched off and the copy
    // is parked.
    fakeworld::Frame(0.5f);
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));
    EXPECT_FALSE(fakeworld::LegacyOf(emitter).emitting);
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());
    fakeworld::Frame(0.5f);
    EXPECT_EQ(fakeworld::RunningCoroutines(), 0);

    // The parked copy is the one the next spawn reuses, emitting again.
    EXPECT_EQ(pool->SpawnEmitter(sparks, Vector3(0, 0, 0), Quaternion::get_identity()), emitter);
    EXPECT_TRUE(fakeworld::LegacyOf(emitter).emitting);
}

// The animator and the renderer are optional as long as no tint is asked for.
TEST_F(SpawnEmitterTest, AnEmitterWithoutAnimatorOrRendererSpawnsUntinted)
{
    OrvexEngine::ParticleEmitter* sparks = NewEmitterPrefab(false, false);
    OrvexEngine::ParticleEmitter* emitter = pool->SpawnEmitter(sparks, Vector3(0, 0, 0), Quaternion::get_identity());
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(fakeworld::LegacyOf(emitter).emitting);
    // Autodestruct is switched off through the animator, so without one the flag keeps its default
    // of true.
    EXPECT_TRUE(fakeworld::LegacyOf(emitter).autodestruct);
    // No particles: despawned once the two waits are over.
    fakeworld::Frame(0.5f);
    fakeworld::Frame(0.5f);
    EXPECT_FALSE(pool->IsInstanceSpawned(emitter->get_transform()));
    EXPECT_TRUE(fakeworld::Logs().empty());
}

TEST_F(SpawnEmitterTest, ANullPrefabOrATintWithoutRendererRaises)
{
    EXPECT_THROW(pool->SpawnEmitter(nullptr, Vector3(0, 0, 0), Quaternion::get_identity()),
                 zelkor::Thrown<System::NullReferenceException>);
    OrvexEngine::ParticleEmitter* sparks = NewEmitterPrefab(true, false);
    // A tint needs a renderer to take the colour, so asking for one without it raises instead of
    // being ignored.
    EXPECT_THROW(pool->SpawnEmitter(sparks, Vector3(0, 0, 0), Quaternion::get_identity(), ZSTR("_TintColor"),
                                    OrvexEngine::Color(1, 1, 1, 1)),
                 zelkor::Thrown<System::NullReferenceException>);
    // Both failures come before the wait for the particles is started, so no coroutine is left
    // behind.
    EXPECT_EQ(fakeworld::RunningCoroutines(), 0);
}

} // namespace
