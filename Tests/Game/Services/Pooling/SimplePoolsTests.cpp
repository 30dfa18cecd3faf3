/*
 * Runs one set of checks over two pool classes through a typed fixture, then checks the PoolUtil
 * helpers by themselves. The fixture clears the fake scene and the shared root, makes a prefab and
 * holds a fresh pool; a test then calls Setup, which fills the pool, before it spawns. Copies move
 * between the parked list and the ones in use, and the tests follow them by counts, by order and
 * by whether the scene still holds them. The shared root lives outside the pools, so it is reset
 * around each typed test.
 */
#include "Game/Services/Pooling/SimplePools.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Dravik;
using OrvexEngine::GameObject;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

bool Alive(OrvexEngine::Object* object)
{
    // A destroyed engine object compares equal to null through EngineRef although the raw pointer
    // is not null, so the tests can keep plain pointers across a destruction and ask afterwards.
    return zelkor::EngineRef<OrvexEngine::Object>(object) != nullptr;
}

// P is the pool class under test. The base is a dependent type, so the test bodies must reach its
// members through this->.
template <class P> class SimplePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeworld::Reset();
        PoolRoot::ResetForTests();
        prefab = fakeworld::NewObject("Coin");
        // The unique_ptr lets the handle be created here and dropped in TearDown, so the pool is
        // held for exactly one test.
        pool = std::make_unique<zelkor::Handle<P>>(zelkor::New<P>());
    }
    void TearDown() override
    {
        pool.reset();
        PoolRoot::ResetForTests();
    }
    P* Pool() { return pool->Get(); }
    GameObject* Spawn()
    {
        return Pool()->Spawn(Vector3(1, 2, 3), Quaternion::get_identity(), PoolActivation::Activate);
    }

    GameObject* prefab = nullptr;
    std::unique_ptr<zelkor::Handle<P>> pool;
};

using PoolKinds = ::testing::Types<GameObjectPool, GameObjectListPool>;
// Each TYPED_TEST below is built once per listed pool class, so both must offer the same methods
// and the available and root members.
TYPED_TEST_SUITE(SimplePoolTest, PoolKinds);

TYPED_TEST(SimplePoolTest, SetupPreloadsInactiveCopiesUnderItsRoot)
{
    auto* pool = this->Pool();
    // The arguments are prefab, name, preload count, cap and parent; a null name, a cap of 0 and a
    // null parent select the defaults checked below.
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 5, 0, nullptr));
    EXPECT_EQ(pool->CountAvailable(), 5);
    EXPECT_EQ(pool->CountInUse(), 0);
    // Five copies are preloaded, yet room for 20 is reserved: 20 is the smallest default, and a
    // larger preload replaces it.
    EXPECT_EQ(pool->available->get_Capacity(), 20);
    EXPECT_EQ(pool->GetCapacity(), 20);
    Transform* root = pool->root.Get();
    EXPECT_EQ(fakeworld::NameOf(root), "GameObjectPool");
    EXPECT_EQ(fakeworld::ChildCount(root), 5);
    EXPECT_EQ(root->get_parent(), PoolRoot::Get());
    for (int32_t i = 0; i < pool->CountAvailable(); ++i)
        EXPECT_FALSE((*pool->available)[i]->get_activeSelf());

    // A named pool under a given parent; a preload above 20 sets the capacity.
    GameObject* holder = fakeworld::NewObject("Holder");
    // Setup on a pool already in use starts over: the total below is 30, not the 5 earlier copies
    // plus 30.
    ASSERT_TRUE(pool->Setup(this->prefab, ZSTR("Coins"), 30, 0, holder->get_transform()));
    EXPECT_EQ(pool->GetCapacity(), 30);
    EXPECT_EQ(fakeworld::NameOf(pool->root.Get()), "Coins");
    EXPECT_EQ(pool->root->get_parent(), holder->get_transform());
    EXPECT_EQ(pool->CountTotal(), 30);
    EXPECT_EQ(pool->GetPrefab(), this->prefab);
}

TYPED_TEST(SimplePoolTest, CapStopsSpawningAndPreloading)
{
    auto* pool = this->Pool();
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 5, 3, nullptr));
    // The cap wins over the preload count: 5 asked for, 3 allowed, 3 parked.
    EXPECT_EQ(pool->CountAvailable(), 3);
    EXPECT_EQ(pool->GetLimit(), 3);
    GameObject* first = this->Spawn();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(first->get_transform()->get_position(), Vector3(1, 2, 3));
    EXPECT_NE(this->Spawn(), nullptr);
    EXPECT_NE(this->Spawn(), nullptr);
    // The three parked copies are all out and the cap of 3 leaves no room for another, so the
    // fourth spawn returns null.
    EXPECT_EQ(this->Spawn(), nullptr);
    EXPECT_FALSE(pool->CanSpawn());
    EXPECT_EQ(pool->CountInUse(), 3);

    // Without a cap an empty pool makes a new copy, left as the prefab is.
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 0, 0, nullptr));
    GameObject* made = pool->Spawn(Vector3(0, 0, 0), Quaternion::get_identity(), PoolActivation::Leave);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->get_activeSelf());
    // A copy made on demand goes under the pool's root just like a preloaded one.
    EXPECT_EQ(made->get_transform()->get_parent(), pool->root.Get());
}

TYPED_TEST(SimplePoolTest, DespawnTakesBackOnlyItsOwnSpawnedCopies)
{
    auto* pool = this->Pool();
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 2, 0, nullptr));
    GameObject* copy = this->Spawn();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(pool->Contains(copy));
    EXPECT_TRUE(pool->Despawn(copy));
    // Despawn reports whether it took the copy back. The second call finds it parked already and
    // returns false, although Contains still knows it.
    EXPECT_FALSE(pool->Despawn(copy));
    EXPECT_FALSE(copy->get_activeSelf());
    EXPECT_TRUE(pool->Contains(copy));
    EXPECT_FALSE(pool->Despawn(fakeworld::NewObject("Stranger")));
    EXPECT_FALSE(pool->Despawn(nullptr));
    EXPECT_FALSE(pool->Contains(nullptr));
    // The oldest parked copy comes out first: the one never spawned.
    GameObject* next = this->Spawn();
    EXPECT_NE(next, copy);

    GameObject* another = this->Spawn();
    // With preloaded copies A and B, the first spawn took A and its return put it behind B. The
    // next spawn gives B, and this one gives A again.
    EXPECT_EQ(another, copy);
    pool->DespawnAll();
    EXPECT_EQ(pool->CountInUse(), 0);
    EXPECT_EQ(pool->CountAvailable(), 2);
    EXPECT_FALSE(next->get_activeSelf());
}

TYPED_TEST(SimplePoolTest, ClearDestroysEveryCopyAndTheRoot)
{
    auto* pool = this->Pool();
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 2, 0, nullptr));
    GameObject* spawned = this->Spawn();
    // Read after the spawn, index 0 is the copy still parked, so one spawned and one parked copy
    // are followed through Clear.
    GameObject* parked = (*pool->available)[0].Get();
    Transform* root = pool->root.Get();
    pool->Clear();
    EXPECT_FALSE(Alive(spawned));
    EXPECT_FALSE(Alive(parked));
    EXPECT_FALSE(Alive(root));
    EXPECT_FALSE(pool->IsInitialized());
    EXPECT_EQ(pool->CountTotal(), 0);
    // Clear also ends the set-up, so spawning returns null until Setup runs again.
    EXPECT_EQ(this->Spawn(), nullptr);
    EXPECT_FALSE(pool->Despawn(spawned));
    EXPECT_TRUE(Alive(this->prefab));

    // A second set-up clears the first pool's copies and root.
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 1, 0, nullptr));
    GameObject* before = (*pool->available)[0].Get();
    Transform* firstRoot = pool->root.Get();
    // Reinitialize takes no arguments and repeats the last Setup: one new copy is parked under a
    // new root, and the old ones are gone.
    ASSERT_TRUE(pool->Reinitialize());
    EXPECT_FALSE(Alive(before));
    EXPECT_FALSE(Alive(firstRoot));
    EXPECT_EQ(pool->CountAvailable(), 1);
}

TYPED_TEST(SimplePoolTest, HugeCountsFromSceneDataReserveLittle)
{
    auto* pool = this->Pool();
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 0, 2147483647, nullptr));
    // The cap is reported in full, but the list reserves 4096 entries at most; allocating for the
    // whole cap would exhaust memory.
    EXPECT_EQ(pool->GetCapacity(), 2147483647);
    EXPECT_LE(pool->available->get_Capacity(), 4096);
    EXPECT_NE(this->Spawn(), nullptr);
    // A negative preload makes nothing.
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, -5, 0, nullptr));
    EXPECT_EQ(pool->CountTotal(), 0);
}

TYPED_TEST(SimplePoolTest, AMissingPrefabLeavesThePoolUnusable)
{
    auto* pool = this->Pool();
    EXPECT_FALSE(pool->Setup(nullptr, nullptr, 5, 0, nullptr));
    EXPECT_FALSE(pool->IsInitialized());
    EXPECT_EQ(this->Spawn(), nullptr);
    GameObject* gone = fakeworld::NewObject("Gone");
    OrvexEngine::Object::DestroyNow(gone);
    // A destroyed prefab is refused like a null one, even though its pointer is not null.
    EXPECT_FALSE(pool->Setup(gone, nullptr, 5, 0, nullptr));
    EXPECT_EQ(pool->CountAvailable(), 0);
    // A parent destroyed meanwhile puts the root under the shared one.
    GameObject* holder = fakeworld::NewObject("Holder");
    Transform* holderTransform = holder->get_transform();
    OrvexEngine::Object::DestroyNow(holder);
    ASSERT_TRUE(pool->Setup(this->prefab, nullptr, 1, 0, holderTransform));
    EXPECT_EQ(pool->root->get_parent(), PoolRoot::Get());
}

TEST(PoolUtil, CapacitiesActivationsAndNames)
{
    fakeworld::Reset();
    GameObjectList* list = nullptr;
    // The list is passed by reference, so a null one is created here; a request for 0 still gives
    // room for 1.
    PoolUtil::EnsureCapacity(list, 0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_Capacity(), 1);
    PoolUtil::EnsureCapacity(list, 8, false);
    EXPECT_EQ(list->get_Capacity(), 8);
    // Without the last flag the capacity can grow but not shrink: 8 stays 8 when 4 is asked for.
    // With the flag it drops to 4.
    PoolUtil::EnsureCapacity(list, 4, false);
    EXPECT_EQ(list->get_Capacity(), 8);
    PoolUtil::EnsureCapacity(list, 4, true);
    EXPECT_EQ(list->get_Capacity(), 4);

    GameObject* object = fakeworld::NewObject("Thing");
    PoolUtil::SetActivation(object, PoolActivation::Deactivate);
    EXPECT_FALSE(object->get_activeSelf());
    PoolUtil::SetActivation(object, PoolActivation::Leave);
    EXPECT_FALSE(object->get_activeSelf());
    PoolUtil::SetActivation(object, PoolActivation::Activate);
    EXPECT_TRUE(object->get_activeSelf());
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    // A value outside the enum must leave the object as it is and log one error naming the value.
    // The log is captured for this call alone and its echo is turned off meanwhile.
    PoolUtil::SetActivation(object, static_cast<PoolActivation>(7));
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Error"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("7"), std::string::npos) << lines[0];
    EXPECT_TRUE(object->get_activeSelf());
    PoolUtil::SetActivation(nullptr, PoolActivation::Activate);

    list->Add(object);
    // A null entry in the list must not stop DestroyAll, which also empties the list and gives up
    // its storage.
    list->Add(nullptr);
    PoolUtil::DestroyAll(list, false);
    EXPECT_FALSE(Alive(object));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->get_Capacity(), 0);

    auto* pool = zelkor::New<GameObjectPool>();
    GameObject* prefab = fakeworld::NewObject("Gem");
    ASSERT_TRUE(pool->Setup(prefab, nullptr, 0, 0, nullptr));
    GameObject* copy = pool->Spawn(Vector3(0, 0, 0), Quaternion::get_identity(), PoolActivation::Leave);
    pool->NameInstance(copy);
    // Cloning adds "(Clone)" and NameInstance appends a three-digit number, 001 for the pool's
    // single copy.
    EXPECT_EQ(fakeworld::NameOf(copy), "Gem(Clone)001");
    pool->Clear();
    PoolRoot::ResetForTests();
}

} // namespace
