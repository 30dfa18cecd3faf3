/*
 * Runs the physics manager one fixed step at a time and checks what comes out of it: trigger and
 * collision messages, interpolated and written-back poses, root motion, velocity messages and
 * deferred errors. A probe component on the test objects turns the physics messages it receives
 * into lines of text in one process-wide journal, whose entries the tests compare by position. The
 * probe's mask, destruction request and velocity list are static as well, so the fixture resets
 * them all before it starts physics. Time comes from a virtual frame clock: some tests call the
 * step directly, while those about interpolation let the clock decide how many steps a frame
 * takes.
 */
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"

#include "Tests/Runtime/Physics/PhysicsLogCapture.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entries stand in order of delivery, and the tests rely on that order when they index into the
// list. A test that wants only the messages of its next step must clear the list first.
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
    // Message bits that all probes claim at once. Trigger enter and exit arrive even with 0; the
    // tests set a bit when they want stays, collisions or velocity changes, and they set it before
    // they create their objects.
    static uint32_t& Mask()
    {
        static uint32_t mask = 0;
        return mask;
    }
    uint32_t GetSupportedMessages() override { return Mask(); }
    // The object a receiver of the named game object destroys on its first physics message.
    struct Destruction
    {
        std::string receiver;
        // Record sets this to null when it acts on the request, so a test can tell from a null
        // victim that the receiver has asked for the destruction.
        Object* victim = nullptr;
    };
    static Destruction& DestroyOnMessage()
    {
        static Destruction destruction;
        return destruction;
    }
    static std::vector<Vector3f>& Velocities()
    {
        static std::vector<Vector3f> velocities;
        return velocities;
    }
    // Reads the message data as a Vector3f, so it may be registered only for a message whose data
    // has that layout. The value goes to a list of its own and not to the journal, where it would
    // upset the entry counts.
    static void RecordVelocity(Object*, int, MessageData& data)
    {
        Velocities().push_back(*reinterpret_cast<const Vector3f*>(data.data));
    }
    // Serves six messages: the id selects the wording, and an id that matches none of the five
    // compared ones is written as a collision exit. The name is read before any destruction is
    // requested, because the entry still needs it afterwards.
    static void Record(Object* receiver, int id, MessageData& data)
    {
        std::string name = static_cast<PhysicsProbe*>(receiver)->GetGameObject().GetName();
        Destruction& destruction = DestroyOnMessage();
        if (destruction.victim && destruction.receiver == name)
        {
            Object* victim = destruction.victim;
            // Cleared before the destruction is requested, so the request is made once even if
            // destroying the object were to send further messages to the same receiver.
            destruction.victim = nullptr;
            DestroyObjectChecked(victim);
        }
        std::string what = id == kOnTriggerEnter.messageID     ? "enter"
                           : id == kOnTriggerExit.messageID    ? "exit"
                           : id == kOnTriggerStay.messageID    ? "stay"
                           : id == kOnCollisionEnter.messageID ? "collision enter"
                           : id == kOnCollisionStay.messageID  ? "collision stay"
                                                               : "collision exit";
        // The data may be read as a collision report only when the type says so; trigger messages
        // are registered with a collider instead. A collision entry thus reads "floor: collision
        // enter side 0", a trigger entry just "zone: enter".
        if (data.type == kMessageParamCollision)
            what += " side " + std::to_string(int(reinterpret_cast<NativeCollisionReport*>(data.data)->side));
        Journal().push_back(name + ": " + what);
    }
    static void InitializeClass()
    {
        for (MessageIdentifier* m : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay})
            GameObject::RegisterMessageHandler(kClassID, *m, &Record, kClassIDCollider);
        for (MessageIdentifier* m : {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay})
            GameObject::RegisterMessageHandler(kClassID, *m, &Record, kMessageParamCollision);
        GameObject::RegisterMessageHandler(kClassID, kOnDidVelocityChange, &RecordVelocity,
                                           kMessageParamVelocityChange);
    }
};

class FixedStepTest : public physicstest::PhysicsTest
{
protected:
    void SetUp() override
    {
        Journal().clear();
        PhysicsProbe::Mask() = 0;
        PhysicsProbe::DestroyOnMessage() = {};
        PhysicsProbe::Velocities().clear();
        // The class comes with its initializer, which registers the handlers. Without them the
        // journal and the velocity list would stay empty.
        StartPhysics({ClassOf<PhysicsProbe>(&PhysicsProbe::InitializeClass)});
        frames.Start();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the frame clock is still running while the base takes
        // physics down, and stops last.
        PhysicsTest::TearDown();
        frames.Stop();
    }

    // Every object carries a probe that records its physics messages.
    GameObject* NewObject(const char* name, const Vector3f& at)
    {
        return PhysicsTest::NewObject(name, at, nullptr, PhysicsProbe::kClassID);
    }
    // A sphere moving 1 unit per second along x, interpolated, after two
    // frames of one fixed step each: x = 0.02 before the last step, 0.04
    // after it, and the frame clock stands at the fixed time.
    Rigidbody* InterpolatedMoverAfterTwoSteps(GameObject*& go)
    {
        go = NewObject("mover", Vector3f(0, 0, 0));
        Rigidbody* body = Add<Rigidbody>(*go);
        Add<SphereCollider>(*go);
        body->SetInterpolation(1);
        body->UpdateInterpolationNode();
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(1, 0, 0));
        // Each frame must run exactly one step. With none or two in a frame, the last two poses
        // would not be 0.02 and 0.04, and the numbers in the interpolation tests would no longer
        // hold.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_EQ(frames.Frame(0.02, [&] { manager->FixedUpdate(0.02f); }), 1);
        return body;
    }

    VirtualFrameClock frames;
};
} // namespace

// The ball covers 10 x 0.02 = 0.2 units a step, so 40 steps take it 8 units, from x = -3 to about
// 5. It enters the zone at the origin and leaves it again within the run, and the final check on x
// shows that a trigger does not hold it up.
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
    // This bit makes the probe a listener for stay messages; with a mask of 0 the same pair would
    // send only its enter and exit.
    PhysicsProbe::Mask() = 0x200;
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
    Add<BoxCollider>(*zone)->SetIsTrigger(true);
    GameObject* ball = NewObject("ball", Vector3f(0, 0.2f, 0));
    Rigidbody* body = Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball);
    body->SetUseGravity(false);
    manager->FixedUpdate(0.02f);
    // Entries 0 and 1 are the two enters, so entry 2 is the first stay, sent in the very step that
    // found the pair.
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "zone: enter");
    EXPECT_EQ(Journal()[2], "zone: stay");
    // Emptied so that the second step stands alone: its first entry has to be a stay, because the
    // pair is already known and must not enter again.
    Journal().clear();
    manager->FixedUpdate(0.02f);
    EXPECT_EQ(Journal().front(), "zone: stay");
}

// The objects stand 10 units apart, so the simulation finds no pair of its own. The test calls the
// manager's trigger callback by hand with two records and reads the journal after the next step.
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
    // Both records name the same two shapes and differ only in status. Found comes before lost,
    // and the messages must keep that order: two enters, then two exits, even though the pair has
    // already ended when they are sent.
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
    // The floor is 1 high and centred at -0.5, so its top lies at y = 0. The box has 10 steps, 0.2
    // s, to fall onto it and begin a lasting contact.
    GameObject* floor = NewObject("floor", Vector3f(0, -0.5f, 0));
    Add<BoxCollider>(*floor)->SetSize(Vector3f(10, 1, 10));
    GameObject* box = NewObject("box", Vector3f(0, 0.6f, 0));
    Add<Rigidbody>(*box);
    Add<BoxCollider>(*box);
    for (int i = 0; i < 10; ++i)
        manager->FixedUpdate(0.02f);
    // A lower bound, because the contact goes on and later steps may add more stays. Only the
    // first four entries are settled: enter on both sides, then stay on both sides.
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(Journal()[0], "floor: collision enter side 0");
    EXPECT_EQ(Journal()[1], "box: collision enter side 1");
    EXPECT_EQ(Journal()[2], "floor: collision stay side 0");
    EXPECT_EQ(Journal()[3], "box: collision stay side 1");
}

TEST_F(FixedStepTest, InterpolatedBodiesStandHalfWayAndSleepersAreNotWritten)
{
    GameObject* go = nullptr;
    Rigidbody* body = InterpolatedMoverAfterTwoSteps(go);
    // The body reports its simulated position, 0.04, at all times here, while the transform may
    // show a blended one. That is why the two are read separately below.
    const float before = 0.02f, after = body->GetPosition().x;
    EXPECT_NEAR(after, 0.04f, 1e-6f);
    // The frame clock stands exactly at the fixed time, so the newer pose has no weight yet and
    // the transform goes back to the older one, 0.02.
    manager->Interpolate();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, before, 1e-5f);
    // A frame of 0.01 s without a step puts the clock half of 0.02 past the fixed time. The blend
    // is then 0.5 x (0.02 + 0.04) = 0.03.
    frames.Frame(0.01);
    manager->Interpolate();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, 0.5f * (before + after), 1e-5f);
    // Puts the simulated pose back into the transform in place of the blended one, so x returns
    // from 0.03 to 0.04.
    manager->ResetInterpolatedPoses();
    EXPECT_NEAR(go->GetTransform()->GetPosition().x, after, 1e-6f);

    // A sleeping body keeps its transform whatever its actor says.
    body->GetActor()->setGlobalPose(physx::PxTransform(physx::PxVec3(5, 0, 0)), false);
    // The actor was moved without being woken and is now asleep, so its pose, x = 5, disagrees
    // with the transform at 0.04. If the step wrote sleeping bodies back, the transform would jump
    // to 5.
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
    // The first two cases differ only in mass, so a correction for gravity that left out the mass
    // would let the heavy body sink. Every case moves 20 x 0.02 = 0.4 along x. The falling one has
    // 0.4 s, which at a gravity of 9.81 is about 0.78 down, well below the limit of -0.5.
    for (const Case& c : cases)
    {
        GameObject* go = NewObject("walker", Vector3f(0, 0, 0));
        Rigidbody* body = Add<Rigidbody>(*go);
        Add<SphereCollider>(*go);
        body->SetMass(c.mass);
        for (int frame = 0; frame < 20; ++frame)
        {
            // Only moves the clock on. The step is called by hand further down, because the root
            // motion message has to arrive before it.
            frames.Frame(0.02);
            RootMotionData motion;
            motion.deltaPosition = Vector3f(0.02f, 0, 0);
            motion.gravityWeight = c.gravityWeight;
            MessageData data = RootMotionMessageData(motion);
            go->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
            // The receiver sets this flag through the message data, so the data must refer to this
            // very record, which has to outlive the send.
            EXPECT_TRUE(motion.didApply);
            manager->FixedUpdate(0.02f);
        }
        const Vector3f at = go->GetTransform()->GetPosition();
        EXPECT_NEAR(at.x, 0.4f, 1e-3f) << c.mass;
        if (c.falls)
            EXPECT_LT(at.y, -0.5f) << c.mass;
        else
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "mass " << c.mass;
        // Removed before the next case, which puts its own walker at the same place.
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
    // The first send marked the record as applied, so this one has to be ignored. If it were not,
    // y would go from 2 to 4.
    go->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    // Read with no fixed step in between: the new position of a kinematic body must be visible as
    // soon as the message returns.
    EXPECT_EQ(body->GetPosition().y, 2.0f) << "an applied record moves nothing";
}

TEST_F(FixedStepTest, ResetAndSceneUnloadEmptyTheTriggerPairs)
{
    PhysicsProbe::Mask() = 0x200;
    // Two ways to empty the pairs, both tried while the zone and the ball still exist and overlap.
    // The objects are made anew for each round, so the second does not depend on what the first
    // left behind.
    for (bool reset : {true, false})
    {
        GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
        Add<BoxCollider>(*zone)->SetIsTrigger(true);
        GameObject* ball = NewObject("ball", Vector3f(0, 0.2f, 0));
        Add<Rigidbody>(*ball)->SetUseGravity(false);
        Add<SphereCollider>(*ball);
        manager->FixedUpdate(0.02f);
        // With the stay bit set, the pair is counted among the listened ones. Without a listener
        // it is counted as quiet, as in the test of the removed shape.
        ASSERT_EQ(manager->GetListenedTriggerPairCount(), 1u);
        if (reset)
            manager->Reset();
        else
            PhysicsManager::RecreateSceneIfEmpty(); // the scene keeps its actors
        EXPECT_EQ(manager->GetListenedTriggerPairCount(), 0u) << reset;
        Journal().clear();
        // The kit still has the pair touching, so nothing reports it again.
        manager->FixedUpdate(0.02f);
        // The text after the arrows is evaluated only when the expectation fails, so front() is
        // not called on an empty journal.
        EXPECT_TRUE(Journal().empty()) << Journal().front();
        DestroyObjectChecked(zone);
        DestroyObjectChecked(ball);
        manager->FixedUpdate(0.02f);
    }
}

TEST_F(FixedStepTest, ARemovedTriggerShapeDropsItsPairWithoutAMessage)
{
    GameObject* zone = NewObject("zone", Vector3f(0, 0, 0));
    SphereCollider* trigger = Add<SphereCollider>(*zone);
    trigger->SetIsTrigger(true);
    GameObject* ball = NewObject("ball", Vector3f(0.5f, 0, 0));
    Add<Rigidbody>(*ball)->SetUseGravity(false);
    Add<SphereCollider>(*ball);
    manager->FixedUpdate(0.02f);
    // The two enters. No probe listens for stays here, so the touching pair is held as quiet and
    // adds no entry while it lasts.
    ASSERT_EQ(Journal().size(), 2u);
    ASSERT_EQ(manager->GetQuietTriggerPairCount(), 1u);
    Journal().clear();

    // Switching the trigger off takes its shape away while the pair touches.
    trigger->SetEnabled(false);
    manager->FixedUpdate(0.02f);
    // The pair ends because a shape is gone, not because the two moved apart, so neither side is
    // sent an exit. Only the count below shows that the pair was dropped.
    EXPECT_TRUE(Journal().empty()) << Journal().front();
    EXPECT_EQ(manager->GetQuietTriggerPairCount(), 0u);

    // Back on: a new shape, a new pair.
    trigger->SetEnabled(true);
    manager->FixedUpdate(0.02f);
    ASSERT_EQ(Journal().size(), 2u);
    EXPECT_EQ(Journal()[0], "zone: enter");
    EXPECT_EQ(manager->GetQuietTriggerPairCount(), 1u);
}

TEST_F(FixedStepTest, ImmediateDestructionWaitsUntilTheReportsAreDelivered)
{
    // A receiver destroys the other side in its message; the other side is
    // still owed its own message of the same report.
    struct Case
    {
        bool trigger;
        const char* expected; // what the victim still receives
    } cases[] = {{true, "ball: enter"}, {false, "box: collision enter side 1"}};
    for (const Case& c : cases)
    {
        Journal().clear();
        // The trigger case needs no bit for its enter messages, while the collision case has to
        // ask for its own.
        PhysicsProbe::Mask() = c.trigger ? 0 : 2;
        GameObject* fixed = NewObject(c.trigger ? "zone" : "floor", Vector3f(0, -0.5f, 0));
        BoxCollider* box = Add<BoxCollider>(*fixed);
        box->SetSize(Vector3f(10, 1, 10));
        box->SetIsTrigger(c.trigger);
        // The trigger box spans y = -1 to 0, and the ball is put at 0.2 to overlap it from the
        // start. The box starts higher, at 0.51, and comes down on the floor under gravity.
        GameObject* mover = NewObject(c.trigger ? "ball" : "box", Vector3f(0, c.trigger ? 0.2f : 0.51f, 0));
        Add<Rigidbody>(*mover);
        Add<BoxCollider>(*mover);
        // The fixed object is the side that is told first, so it does the destroying. The mover is
        // the victim and must still get entry 1 of the journal.
        PhysicsProbe::DestroyOnMessage() = {fixed->GetName(), mover};
        // Kept because the pointer alone cannot tell whether the object still lives; the lookup by
        // id can.
        const int moverID = mover->GetInstanceID();
        physicstest::ModeLog log;
        // Stops as soon as both sides have their message, or after 20 steps if they do not.
        for (int i = 0; i < 20 && Journal().size() < 2; ++i)
            manager->FixedUpdate(0.02f);
        EXPECT_EQ(PhysicsProbe::DestroyOnMessage().victim, nullptr) << "the receiver asked";
        // The request made inside the message was refused and logged once, not carried out, so the
        // id still leads to the same object after the step.
        ASSERT_EQ(FindLiveObject(moverID), mover) << "destroyed while its report was walked";
        ASSERT_GE(Journal().size(), 2u);
        EXPECT_EQ(Journal()[1], c.expected);
        EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact"), 1);
        // The ban lasts only while reports are delivered. Once the step has returned it must be
        // lifted, or the destruction below would fail too.
        EXPECT_FALSE(GetDisableImmediateDestruction());
        DestroyObjectChecked(mover);
        EXPECT_EQ(FindLiveObject(moverID), nullptr) << "allowed again after the step";
        DestroyObjectChecked(fixed);
    }
}

TEST_F(FixedStepTest, WrittenBackBodiesTellTheirVelocityWhenAsked)
{
    // The same moving body in both rounds: with the bit set it is told its velocity once, with 0
    // not at all.
    for (uint32_t mask : {0x20u, 0u})
    {
        PhysicsProbe::Mask() = mask;
        PhysicsProbe::Velocities().clear();
        GameObject* go = NewObject("mover", Vector3f(0, 0, 0));
        Rigidbody* body = Add<Rigidbody>(*go);
        Add<SphereCollider>(*go);
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(2, 0, 0));
        manager->FixedUpdate(0.02f);
        if (mask)
        {
            ASSERT_EQ(PhysicsProbe::Velocities().size(), 1u);
            EXPECT_FLOAT_EQ(PhysicsProbe::Velocities()[0].x, 2.0f);
            // Asleep: not written back, so not told.
            body->GetActor()->putToSleep();
            manager->FixedUpdate(0.02f);
            EXPECT_EQ(PhysicsProbe::Velocities().size(), 1u);
        }
        else
            EXPECT_TRUE(PhysicsProbe::Velocities().empty());
        DestroyObjectChecked(go);
    }
}

TEST_F(FixedStepTest, ATeleportThroughTheBodyIsNotInterpolated)
{
    // As in the half-way case: x = 0.02 before the last step, 0.04 after it;
    // then the body is put at x = 5 (or turned) and the frame clock stands
    // half a step past the fixed time. Blending would give
    // 0.5 x 5 + 0.5 x 0.02 = 2.51; the teleport leaves the transform at 0.04.
    for (bool rotate : {false, true})
    {
        // The previous round leaves the clock part of the way into a step. The helper counts on
        // frames and steps lining up, so the clock starts again for each round.
        frames.Start();
        GameObject* go = nullptr;
        Rigidbody* body = InterpolatedMoverAfterTwoSteps(go);
        const auto step = [&] { manager->FixedUpdate(0.02f); };
        ASSERT_NEAR(go->GetTransform()->GetPosition().x, 0.04f, 1e-6f);
        // The quaternion is a quarter turn about y, with w = cos 45° = 0.7071. If any of the turn
        // reached the transform, its w would drop below 1, which is what the rotation check looks
        // for.
        if (rotate)
            body->SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
        else
            body->SetPosition(Vector3f(5, 0, 0));
        frames.Frame(0.01);
        manager->Interpolate();
        EXPECT_NEAR(go->GetTransform()->GetPosition().x, 0.04f, 1e-6f) << rotate;
        EXPECT_NEAR(go->GetTransform()->GetRotation().w, 1.0f, 1e-6f) << rotate;
        // The next step clears the mark: interpolation resumes.
        manager->ResetInterpolatedPoses();
        ASSERT_EQ(frames.Frame(0.02, step), 1);
        manager->Interpolate();
        if (!rotate)
        {
            // The step took the body from 5 to 5.02. The clock had 0.01 left over and gained 0.02,
            // so after one step it is again 0.01, half a step, ahead, and the blend is 5.01.
            EXPECT_NEAR(go->GetTransform()->GetPosition().x, 5.01f, 1e-5f);
        }
        DestroyObjectChecked(go);
    }
}

TEST_F(FixedStepTest, DeferredErrorsAreLoggedAtTheNextStepWithTheHierarchyPath)
{
    GameObject* root = NewObject("Root", Vector3f(0, 0, 0));
    GameObject* child = PhysicsTest::NewObject("Child", Vector3f(0, 0, 0), root);
    BoxCollider* collider = Add<BoxCollider>(*child);
    // The first node carries the id of a collider, which gives its entry a context object and a
    // hierarchy path. The second has no id, so its text ends right after the message and a space.
    DeferredErrorNode first, second;
    first.message = "First problem.";
    first.instanceID = collider->GetInstanceID();
    second.message = "Second problem.";
    {
        // Goes out of scope while it is queued. The queue links the node itself, so its end must
        // take it off the list, or the step would read a dead object.
        DeferredErrorNode gone;
        gone.message = "Never logged.";
        manager->QueueDeferredError(gone);
        manager->QueueDeferredError(first);
        manager->QueueDeferredError(second);
    }
    // Queuing a linked node again moves it to the end.
    manager->QueueDeferredError(first);
    physicstest::ModeLog log;
    manager->FixedUpdate(0.02f);
    ASSERT_EQ(physicstest::ModeLog::Entries().size(), 2u);
    // The queue went from gone, first, second to first, second when the scope closed, and to
    // second, first when the first node was queued again.
    EXPECT_EQ(physicstest::ModeLog::Entries()[0].first, "Second problem. ");
    EXPECT_EQ(physicstest::ModeLog::Entries()[1].first, "First problem. Scene hierarchy path \"Root/Child\"");
    EXPECT_EQ(physicstest::ModeLog::Entries()[1].second, kLogModeError);
    EXPECT_EQ(physicstest::ModeLog::Contexts()[1], collider);
    // Reporting takes the node off the queue, which is why the next step adds no entry.
    EXPECT_FALSE(first.IsLinked());
    manager->FixedUpdate(0.02f);
    EXPECT_EQ(physicstest::ModeLog::Entries().size(), 2u) << "reported once";
}
