#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using RigidbodyTest = physicstest::PhysicsTest;

struct OldBody
{
    static const char* GetTypeString() { return "Rigidbody"; }
    float m_Mass = 0.0f;
    bool m_FreezeRotation = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Mass);
        TRANSFER(m_FreezeRotation);
    }
};
} // namespace

TEST_F(RigidbodyTest, MassIsClampedAndOldFreezeRotationLoads)
{
    GameObject* go = NewObject("body");
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1e-7f);
    body->SetMass(2e9f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1e9f);
    OldBody old;
    convertingtest::ConvertIntoObject(old, *body);
    EXPECT_EQ(body->GetConstraints(), 112);
    body->CheckConsistency();
}

TEST_F(RigidbodyTest, RotationMustBeUnitAndFrozenAxesZeroVelocity)
{
    MessageLog log;
    GameObject* go = NewObject("body");
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_NE(MessageLog::Text().find("Rotation quaternions must be unit length."), std::string::npos);
    EXPECT_FLOAT_EQ(body->GetRotation().w, 1.0f);
    body->SetConstraints(Rigidbody::kFreezePositionX);
    body->SetVelocity(Vector3f(3, 4, 5));
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
    EXPECT_EQ(body->GetVelocity().y, 4.0f);
    body->SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_NE(MessageLog::Text().find("Inertia tensor must be larger then zero in all coordinates."),
              std::string::npos);
}

// Position locks zero the linear velocity's axes; rotation locks the angular
// velocity's and the inertia's (a body without shapes has unit inertia).
TEST_F(RigidbodyTest, LockedAxesZeroTheirVelocityAndInertiaComponents)
{
    using R = Rigidbody;
    struct Case
    {
        int constraints;
        Vector3f linear, angular, inertia;
    };
    const Case cases[] = {
        {0, {3, 4, 5}, {-6, 7, -8}, {1, 1, 1}},
        {R::kFreezePositionX, {0, 4, 5}, {-6, 7, -8}, {1, 1, 1}},
        {R::kFreezePositionY | R::kFreezePositionZ, {3, 0, 0}, {-6, 7, -8}, {1, 1, 1}},
        {R::kFreezeRotationX, {3, 4, 5}, {0, 7, -8}, {0, 1, 1}},
        {R::kFreezeRotationY | R::kFreezeRotationZ, {3, 4, 5}, {-6, 0, 0}, {1, 0, 0}},
        {R::kFreezePositionZ | R::kFreezeRotationY, {3, 4, 0}, {-6, 0, -8}, {1, 0, 1}},
        {R::kFreezePositionX | R::kFreezePositionY | R::kFreezePositionZ | R::kFreezeRotation,
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0}},
    };
    auto same = [](const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    GameObject* go = NewObject("body");
    Rigidbody* body = Add<Rigidbody>(*go);
    ASSERT_NE(body->GetActor(), nullptr);
    for (const Case& c : cases)
    {
        body->SetConstraints(c.constraints);
        body->SetVelocity(Vector3f(3, 4, 5));
        body->SetAngularVelocity(Vector3f(-6, 7, -8));
        const physx::PxVec3 inertia = body->GetActor()->getMassSpaceInertiaTensor();
        EXPECT_TRUE(same(body->GetVelocity(), c.linear)) << "linear, constraints " << c.constraints;
        EXPECT_TRUE(same(body->GetAngularVelocity(), c.angular)) << "angular, constraints " << c.constraints;
        EXPECT_TRUE(same(Vector3f(inertia.x, inertia.y, inertia.z), c.inertia))
            << "inertia, constraints " << c.constraints;
    }
}

TEST_F(RigidbodyTest, AChildShapeJoinsTheNearestActiveBodyElseItsOwnStaticActor)
{
    GameObject* parent = NewObject("parent");
    parent->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    Rigidbody* body = Add<Rigidbody>(*parent);
    GameObject* child = NewChild("child", parent);
    child->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    BoxCollider* box = Add<BoxCollider>(*child);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    EXPECT_EQ(box->GetShape()->getActor(), body->GetActor());
    EXPECT_FLOAT_EQ(box->GetShape()->getLocalPose().p.x, 1.0f);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word2, 2u);
    // Centre of mass follows the only shape.
    EXPECT_FLOAT_EQ(body->GetCenterOfMass().x, 1.0f);

    parent->Deactivate(kDeactivateGameObject);
    child->GetTransform()->SetParent(nullptr);
    child->Activate();
    box->ReCreate();
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(box->GetShape()->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
}

TEST_F(RigidbodyTest, ShapesOfARemovedBodyFallBackToTheNextBodyOrTheirOwnStaticActor)
{
    GameObject* root = NewObject("root");
    Rigidbody* outer = Add<Rigidbody>(*root);
    GameObject* middle = NewChild("middle", root);
    Rigidbody* inner = Add<Rigidbody>(*middle);
    GameObject* leaf = NewChild("leaf", middle);
    SphereCollider* sphere = Add<SphereCollider>(*leaf);
    ASSERT_EQ(sphere->GetAttachedRigidbody(), inner);

    // Only the body goes; its game object and the collider stay active.
    DestroyObjectHighLevel(inner);
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetAttachedRigidbody(), outer);
    EXPECT_EQ(sphere->GetShape()->getActor(), outer->GetActor());

    DestroyObjectHighLevel(outer);
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(sphere->GetShape()->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
}

TEST_F(RigidbodyTest, ReportBitsAndContinuousModesReachTheShapes)
{
    GameObject* go = NewObject("body");
    Rigidbody* body = Add<Rigidbody>(*go);
    SphereCollider* sphere = Add<SphereCollider>(*go);
    body->SupportedMessagesDidChange(1);
    EXPECT_EQ(sphere->GetShape()->getSimulationFilterData().word0 & ~0xffu, 0x21c00u);
    body->SupportedMessagesDidChange(2);
    EXPECT_EQ(sphere->GetShape()->getSimulationFilterData().word0 & ~0xffu, 0x21400u);
    body->SetCollisionDetectionMode(2);
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetShape()->getSimulationFilterData().word2, 2u | 12u);
    body->SetDetectCollisions(false);
    EXPECT_EQ(sphere->GetShape()->getSimulationFilterData().word2, 2u | 12u | 0x10u);
}

TEST_F(RigidbodyTest, ADeepBodyIsReportedAndSharesTheLastDepthList)
{
    MessageLog log;
    GameObject* go = NewObject("root");
    for (int i = 0; i < 70; ++i)
        go = NewChild("link", go);
    Rigidbody* body = Add<Rigidbody>(*go);
    EXPECT_EQ(body->GetDepthList(), 63);
    EXPECT_NE(MessageLog::Text().find(
                  "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"),
              std::string::npos);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAsTarget)
{
    GameObject* go = NewObject("mover");
    Rigidbody* body = Add<Rigidbody>(*go);
    Add<BoxCollider>(*go);
    body->SetIsKinematic(true);
    EXPECT_TRUE(body->GetActor()->isKinematic());
    go->GetTransform()->SetPosition(Vector3f(2, 0, 0));
    body->TransformChanged(1);
    EXPECT_TRUE(body->IsTransformDrivingKinematic());
    SimulateSceneWithCompletion(*PhysicsManager::GetScene(), 0.02f, GetMainSceneCompletionTask());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
}
