// Releasing a pooled copy through the services' release step leaves the copy
// and its pool as they were: the pool still knows it as spawned and can park
// it; a null or destroyed object is taken too.
#include "Game/Services/Pooling/ObjectRelease.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace Dravik;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;

TEST(ObjectReleaseTest, ReleasingASpawnedCopyChangesNothingAndTheCopyCanStillBeParked)
{
    fakeworld::Reset();
    PoolKit::allPools = nullptr;
    GameObject* holder = fakeworld::NewObject("CharacterPool");
    auto* pool = holder->AddComponent<SpawnPool>();
    fakeworld::Awake(pool);
    Transform* prefab = fakeworld::NewObject("Runner")->get_transform();
    Transform* copy = pool->Spawn(prefab);
    ASSERT_NE(copy, nullptr);
    fakeworld::Journal().clear();

    ObjectRelease::Release(copy->get_gameObject());
    EXPECT_TRUE(fakeworld::Journal().empty());
    EXPECT_TRUE(pool->IsInstanceSpawned(copy));
    EXPECT_TRUE(copy->get_gameObject()->get_activeSelf());
    EXPECT_EQ(copy->get_parent(), pool->get_transform());

    ObjectRelease::Release(nullptr);
    GameObject* gone = fakeworld::NewObject("Gone");
    OrvexEngine::Object::DestroyImmediate(gone, false);
    ObjectRelease::Release(gone);

    pool->Despawn(copy);
    EXPECT_FALSE(pool->IsInstanceSpawned(copy));
    PoolKit::allPools = nullptr;
}

} // namespace
