#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"

#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Records the physics messages its game object receives.
class PhysicsProbe : public Component
{
    ORVEX_OBJECT_CLASS(PhysicsProbe, Component, 300)
public:
    static uint32_t& Mask()
    {
        static uint32_t mask = 0;
        return mask;
    }
    uint32_t GetSupportedMessages() override { return Mask(); }
    static void Record(Object* receiver, int id, MessageData& data)
    {
        std::string name = static_cast<PhysicsProbe*>(receiver)->GetGameObject().GetName();
        std::string what = id == kOnTriggerEnter.messageID     ? "enter"
                           : id == kOnTriggerExit.messageID    ? "exit"
                           : id == kOnTriggerStay.messageID    ? "stay"
                           : id == kOnCollisionEnter.messageID ? "collision enter"
                           : id == kOnCollisionStay.messageID  ? "collision stay"
                                                               : "collision exit";
        if (data.type == kMessageParamCollision)
            what += " side " + std::to_string(reinterpret_cast<CollisionRecord*>(data.data)->side);
        Journal().push_back(name + ": " + what);
    }
    static void InitializeClass()
    {
        for (MessageIdentifier* m : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay})
            GameObject::RegisterMessageHandler(kClassID, *m, &Record, kClassIDCollider);
        for (MessageIdentifier* m : {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay})
            GameObject::RegisterMessageHandler(kClassID, *m, &Record, kMessageParamCollision);
    }
};

class FixedStepTest : public physicstest::PhysicsTest
{
protected:
    void SetUp() override
    {
        Journal().clear();
        PhysicsProbe::Mask() = 0;
        StartPhysics({ClassOf<PhysicsProbe>(&PhysicsProbe::InitializeClass)});
        frames.Start();
    }
    void TearDown() override
    {
        PhysicsTest::TearDown();
        frames.Stop();
    }

    // Every object carries a probe that records its physics messages.
    GameObject* NewObject(const char* name, const Vector3f& at)
    {
        return PhysicsTest::NewObject(name, at, nullptr, PhysicsProbe::kClassID);
    }

    VirtualFrameClock frames;
};
} // namespace

TEST_F(FixedStepTest, TriggerEnterStayAndExitReachBothSides)
{
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
    Add<SphereCollider>(*zone)->SetIsTrigger(true);
    GameObject* ball = NewObject("ball", Vector3f(-3, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(10, 0, 0));
    for (int i = 0; i < 40; ++i)
        manager->FixedUpdate(0.02f);
    // No listener for stays: enter and exit only, the trigger's side first.
    ASSERT_EQ(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "zone: enter");
    EXPECT_EQ(Journal()[1], "ball: enter");
    EXPECT_EQ(Journal()[2], "zone: exit");
    EXPECT_EQ(Journal()[3], "ball: exit");
    EXPECT_GT(ball->GetTransform()->GetPosition().x, 4.0f);
}

TEST_F(FixedStepTest, AListenerGetsStayInItsEnterStep)
{
    PhysicsProbe::Mask() = 0x200;
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
    Add<BoxCollider>(*zone)->SetIsTrigger(true);
    GameObject* ball = NewObject("ball", Vector3f(0, 0.2f, 0));
    Rigidbody* body = Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball);
    body->SetUseGravity(false);
    manager->FixedUpdate(0.02f);
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "zone: enter");
    EXPECT_EQ(Journal()[2], "zone: stay");
    Journal().clear();
    manager->FixedUpdate(0.02f);
    EXPECT_EQ(Journal().front(), "zone: stay");
}

TEST_F(FixedStepTest, FoundAndLostInOneStepSendEnterThenExit)
{
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
    SphereCollider* trigger = Add<SphereCollider>(*zone);
    trigger->SetIsTrigger(true);
    GameObject* ball = NewObject("ball", Vector3f(10, 0, 0));
    Add<Rigidbody>(*ball)->SetUseGravity(false);
    SphereCollider* other = Add<SphereCollider>(*ball);
    // As the kit reports a pair it found and lost within one step.
    physx::PxTriggerPair pairs[2];
    for (auto& p : pairs)
    {
        p.triggerShape = trigger->GetShape();
        p.otherShape = other->GetShape();
    }
    pairs[0].status = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
    pairs[1].status = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    manager->onTrigger(pairs, 2);
    manager->FixedUpdate(0.02f);
    ASSERT_EQ(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "zone: enter");
    EXPECT_EQ(Journal()[2], "zone: exit");
}

TEST_F(FixedStepTest, CollisionsGoToBothSidesSideZeroFirst)
{
    PhysicsProbe::Mask() = 1;
    GameObject* floor = NewObject("floor", Vector3f(0, -0.5f, 0));
    Add<BoxCollider>(*floor)->SetSize(Vector3f(10, 1, 10));
    GameObject* box = NewObject("box", Vector3f(0, 0.6f, 0));
    Add<Rigidbody>(*box);
    Add<BoxCollider>(*box);
    for (int i = 0; i < 10; ++i)
        manager->FixedUpdate(0.02f);
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "floor: collision enter side 0");
    EXPECT_EQ(Journal()[1], "box: collision enter side 1");
    EXPECT_EQ(Journal()[2], "floor: collision stay side 0");
    EXPECT_EQ(Journal()[3], "box: collision stay side 1");
}

TEST_F(FixedStepTest, InterpolatedBodiesStandHalfWayAndSleepersAreNotWritten)
{
    GameObject* go = NewObject("mover", Vector3f(0, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*go);
    Add<SphereCollider>(*go);
    body->SetInterpolation(1);
    body->UpdateInterpolationNode();
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1, 0, 0));
    // Two frames of one fixed step each: the frame clock then stands at the
    // fixed time.
    const auto step = [&] { manager->FixedUpdate(0.02f); };
    ASSERT_EQ(frames.Frame(0.02, step), 1);
    ASSERT_EQ(frames.Frame(0.02, step), 1);
    const float before = 0.02f, after = body->GetPosition().x;
    EXPECT_NEAR(after, 0.04f, 1e-6f);
    manager->Interpolate();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, before, 1e-5f);
    frames.Frame(0.01);
    manager->Interpolate();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, 0.5f * (before + after), 1e-5f);
    manager->ResetInterpolatedPoses();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, after, 1e-6f);

    // A sleeping body keeps its transform whatever its actor says.
    body->GetActor()->setGlobalPose(physx::PxTransform(physx::PxVec3(5, 0, 0)), false);
    body->GetActor()->putToSleep();
    manager->FixedUpdate(0.02f);
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, after, 1e-6f);
}

TEST_F(FixedStepTest, RootMotionLetsGravityActOnlyByItsWeightWhateverTheMass)
{
    // The animation carries the body 1 unit per second along x; each frame
    // its record is sent before the frame's fixed step.
    struct Case
    {
        float gravityWeight;
        float mass;
        bool falls;
    } cases[] = {{0.0f, 1.0f, false}, {0.0f, 1000.0f, false}, {1.0f, 1000.0f, true}};
    for (const Case& c : cases)
    {
        GameObject* go = NewObject("walker", Vector3f(0, 0, 0));
        Rigidbody* body = Add<Rigidbody>(*go);
        Add<SphereCollider>(*go);
        body->SetMass(c.mass);
        for (int frame = 0; frame < 20; ++frame)
        {
            frames.Frame(0.02);
            RootMotionData motion;
            motion.deltaPosition = Vector3f(0.02f, 0, 0);
            motion.gravityWeight = c.gravityWeight;
            MessageData data = RootMotionMessageData(motion);
            go->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
            EXPECT_TRUE(motion.didApply);
            manager->FixedUpdate(0.02f);
        }
        const Vector3f at = go->GetTransform()->GetPosition();
        EXPECT_NEAR(at.x, 0.4f, 1e-3f) << c.mass;
        if (c.falls)
            EXPECT_LT(at.y, -0.5f) << c.mass;
        else
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "mass " << c.mass;
        DestroyObjectHighLevel(go);
    }
}

TEST_F(FixedStepTest, RootMotionMovesAKinematicBodyOnceAndSkipsAnAppliedRecord)
{
    GameObject* go = NewObject("lift", Vector3f(0, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0, 2, 0);
    MessageData data = RootMotionMessageData(motion);
    go->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    go->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(body->GetPosition().y, 2.0f) << "an applied record moves nothing";
}
