#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Common/ObjectModelHarness.h"

#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using QueryTest = physicstest::PhysicsTest;
} // namespace

TEST_F(QueryTest, ARayStartingInsideABoxReportsTheShapeBehindIt)
{
    EXPECT_EQ(GetRaycastInterface(), GetPhysicsRaycast());
    GameObject* inside = NewObject("inside", Vector3f(0, 0, 0));
    Add<BoxCollider>(*inside);
    GameObject* behind = NewObject("behind", Vector3f(0, 0, 5));
    BoxCollider* back = Add<BoxCollider>(*behind);
    RaycastHit hit{};
    ASSERT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), INFINITY, hit, 0xFFFFFFFFu, 0));
    EXPECT_EQ(hit.collider, back);
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.faceID, -1);
    // Layer masks: the box behind sits on layer 31.
    behind->SetLayer(31);
    back->LayersChanged();
    EXPECT_FALSE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0x7FFFFFFFu, 0));
    EXPECT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0x80000000u, 0));
    std::vector<RaycastHit> all = PhysicsRaycastAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 100, 0xFFFFFFFFu, 0);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(QueryTest, TriggerInteractionOverridesTheProjectSetting)
{
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 5));
    Add<SphereCollider>(*zone)->SetIsTrigger(true);
    manager->SetQueriesHitTriggers(false);
    RaycastHit hit{};
    EXPECT_FALSE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0xFFFFFFFFu, kQueryTriggerUseGlobal));
    EXPECT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0xFFFFFFFFu, kQueryTriggerCollide));
    manager->SetQueriesHitTriggers(true);
    EXPECT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0xFFFFFFFFu, kQueryTriggerUseGlobal));
    EXPECT_FALSE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0xFFFFFFFFu, kQueryTriggerIgnore));
}

TEST_F(QueryTest, HitGameObjectIsTheBodyOfAChildCollider)
{
    GameObject* parent = NewObject("parent", Vector3f(0, 0, 5));
    Add<Rigidbody>(*parent);
    GameObject* child = NewObject("child", Vector3f(0, 0, 5), parent);
    Add<SphereCollider>(*child);
    RaycastHit hit{};
    ASSERT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit, 0xFFFFFFFFu, 0));
    EXPECT_EQ(GetPhysicsRaycast()->GetHitGameObject(hit), parent);
}

TEST_F(QueryTest, BatchIntersectFindsTheNearestSolidHitPerSegment)
{
    GameObject* wall = NewObject("wall", Vector3f(0, 0, 5));
    BoxCollider* box = Add<BoxCollider>(*wall);
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 2));
    Add<SphereCollider>(*zone)->SetIsTrigger(true);
    BatchSegment segments[] = {
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 10)},              // through the trigger, then the wall
        {1, Vector3f(0, 0, 4.4f), Vector3f(0, 0, 4.4f + 1e-7f)}, // too short
        {2, Vector3f(9, 9, 9), Vector3f(9, 9, 10)},              // outside every candidate
        {3, Vector3f(0.2f, 0, 10), Vector3f(0.2f, 0, 0)},
    };
    BatchHit hits[4];
    int n = GetPhysicsRaycast()->BatchIntersect(segments, 4, hits, 4, 0xFFFFFFFFu, false, kQueryTriggerCollide);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].segment, 0);
    EXPECT_FLOAT_EQ(hits[0].point.z, 4.5f);
    EXPECT_EQ(hits[0].colliderInstanceID, box->GetInstanceID());
    EXPECT_EQ(hits[0].bodyInstanceID, box->GetInstanceID());
    EXPECT_EQ(hits[1].segment, 3);
    EXPECT_FLOAT_EQ(hits[1].point.z, 5.5f);
    // A short hits array is never overrun.
    BatchHit one[1];
    EXPECT_EQ(GetPhysicsRaycast()->BatchIntersect(segments, 4, one, 1, 0xFFFFFFFFu, false, 0), 1);
}

TEST_F(QueryTest, BatchIntersectIsSafeForConcurrentCallersBetweenSteps)
{
    for (int i = 0; i < 300; ++i)
    {
        GameObject* go = NewObject("box", Vector3f(float(i % 20), 0, float(i / 20)));
        Add<SphereCollider>(*go);
    }
    std::vector<BatchSegment> segments;
    for (int i = 0; i < 20; ++i)
        segments.push_back({i, Vector3f(float(i), 5, 3), Vector3f(float(i), -5, 3)});
    int results[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<BatchHit> hits(segments.size());
                results[t] = GetPhysicsRaycast()->BatchIntersect(segments.data(), segments.size(), hits.data(),
                                                                 hits.size(), 0xFFFFFFFFu, true, 0);
            });
    for (auto& th : threads)
        th.join();
    for (int r : results)
        EXPECT_EQ(r, 20);
}
