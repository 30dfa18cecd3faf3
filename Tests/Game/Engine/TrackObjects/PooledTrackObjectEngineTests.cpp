// Pooled track objects over the real engine: the straight piece of the
// track_pieces fixture spawned by name from a track pool the scene
// registers at run time, and handed back to it from under another parent.
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackPiece.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/EngineTestSupport.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::PooledTrackObject;

bool Alive(api::Object* object)
{
    // Goes through the engine's own object-to-bool conversion instead of a comparison with
    // nullptr, so a pointer to an object the engine has already destroyed also counts as not
    // alive.
    return api::Object::op_Implicit(object);
}

class PooledTrackObjectEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_track_objects_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // The pool is found by name, so its holder is named before the component goes on: the
        // track pool's name followed by the pool suffix.
        auto* holder = zelkor::New<api::GameObject>(
            System::String::Concat(PooledTrackObject::TrackPoolName(), Dravik::PoolSuffixText()));
        pool = holder->AddComponent<Dravik::SpawnPool>();
        ASSERT_TRUE(Alive(pool));
        prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Straight")));
        ASSERT_TRUE(Alive(prefab));
        entry = zelkor::New<Dravik::PrefabInstancePool>(prefab->get_transform());
        // One copy is made ahead. While it is spawned, a further spawn needs a second copy.
        entry->preloadCount = 1;
        pool->AddPrefabPool(entry);
    }
    void TearDown() override
    {
        // The pool is still null when SetUp stopped at an earlier assertion. Copies are despawned
        // first, while the pool that tracks them still exists.
        if (Alive(pool))
        {
            pool->DespawnAllInstances();
            api::Object::DestroyImmediate(pool->get_gameObject(), false);
        }
        // Entries and trackPool are static and would outlive the fixture. The return test leaves
        // its entry registered and relies on this reset.
        Quenmoor::ResetGameStatics();
    }

    ConsoleCapture console;
    Dravik::SpawnPool* pool = nullptr;
    api::GameObject* prefab = nullptr;
    Dravik::PrefabInstancePool* entry = nullptr;
};

TEST_F(PooledTrackObjectEngineTest, SpawnGivesNothingForANameWithoutAnEntryAndFindsTheTrackPoolByName)
{
    // The pool the region manager sets up is the one spawning looks for.
    EXPECT_EQ(PooledTrackObject::TrackPoolName()->ToUtf8(), Quenmoor::RegionManager::PiecePoolName()->ToUtf8());
    // Three ways to have no usable entry: a name never registered, a null name, and a name
    // registered with a null entry. Each gives null.
    EXPECT_EQ(PooledTrackObject::Spawn(ZSTR("Straight")), nullptr);
    EXPECT_EQ(PooledTrackObject::Spawn(nullptr), nullptr);
    PooledTrackObject::RegisterEntry(ZSTR("Empty"), nullptr);
    EXPECT_EQ(PooledTrackObject::Spawn(ZSTR("Empty")), nullptr);
    EXPECT_FALSE(PooledTrackObject::trackPool); // no lookup without an entry

    PooledTrackObject::RegisterEntry(ZSTR("Straight"), entry);
    api::GameObject* made = PooledTrackObject::Spawn(ZSTR("Straight"));
    ASSERT_TRUE(Alive(made));
    EXPECT_EQ(PooledTrackObject::trackPool.Get(), pool);
    api::Transform* own = made->get_transform();
    EXPECT_TRUE(pool->IsInstanceSpawned(own));
    EXPECT_TRUE(made->get_activeSelf());
    EXPECT_EQ(own->get_position(), api::Vector3(0, 0, 0));
    EXPECT_EQ(own->get_rotation(), api::Quaternion::get_identity());

    // A track pool gone with its scene is looked up again.
    PooledTrackObject::trackPool = nullptr;
    // The first copy is still out, so this spawn goes beyond the one preloaded copy.
    EXPECT_TRUE(Alive(PooledTrackObject::Spawn(ZSTR("Straight"))));
    EXPECT_EQ(PooledTrackObject::trackPool.Get(), pool);
    // The result tells whether there was an entry to remove: true the first time, false once the
    // name is gone.
    EXPECT_TRUE(PooledTrackObject::UnregisterEntry(ZSTR("Straight")));
    EXPECT_FALSE(PooledTrackObject::UnregisterEntry(ZSTR("Straight")));
    EXPECT_EQ(PooledTrackObject::Spawn(ZSTR("Straight")), nullptr);
}

TEST_F(PooledTrackObjectEngineTest, ReturnToPoolPutsTheObjectBackUnderThePoolAndDespawnsIt)
{
    PooledTrackObject::RegisterEntry(ZSTR("Straight"), entry);
    api::GameObject* made = PooledTrackObject::Spawn(ZSTR("Straight"));
    ASSERT_TRUE(Alive(made));
    auto* object = made->GetComponent<Quenmoor::TrackPiece>();
    ASSERT_TRUE(Alive(object));
    api::Transform* own = made->get_transform();
    EXPECT_EQ(object->GetChildCount(), own->get_childCount());

    // Without a pool nothing happens.
    auto* elsewhere = zelkor::New<api::GameObject>(ZSTR("Elsewhere"));
    own->set_parent(elsewhere->get_transform());
    object->ReturnToPool();
    EXPECT_TRUE(pool->IsInstanceSpawned(own));
    EXPECT_EQ(own->get_parent(), elsewhere->get_transform());

    // Spawning alone did not make the object returnable in this test. Its pool and entry are given
    // by hand before the second call.
    object->pool = pool;
    object->poolEntry = entry;
    EXPECT_EQ(object->GetPoolEntry(), entry);
    object->ReturnToPool();
    // Returning does three things: the parent becomes the pool's transform, the pool stops
    // counting the copy as spawned, and the object is switched off.
    EXPECT_EQ(own->get_parent(), pool->get_transform());
    EXPECT_FALSE(pool->IsInstanceSpawned(own));
    EXPECT_FALSE(made->get_activeSelf());
    // Parked, it is the copy the next spawn hands out.
    EXPECT_EQ(PooledTrackObject::Spawn(ZSTR("Straight")), made);
    // The piece is back under the pool by now. Still a child of this object, it would be destroyed
    // along with it.
    api::Object::DestroyImmediate(elsewhere, false);
}

} // namespace
