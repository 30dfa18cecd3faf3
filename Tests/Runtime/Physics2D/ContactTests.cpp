/*
 * Checks which 2D collision and trigger messages reach game objects, and in what order, as pairs
 * begin, last and end. A probe component records the messages sent to its object and can run a
 * hook on arrival to change the scene in the middle of delivery. Tests place overlapping boxes,
 * step the world and compare the recorded names. Several also check that the contact listener has
 * no pair records left over. Gravity is zero unless a test sets it, so boxes move only by
 * placement, velocity or being pushed apart.
 */
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <string>
#include <vector>

using namespace physics2dtest;

namespace
{
// Records the 2D messages its game object receives.
class ContactProbe : public Component
{
    ORVEX_OBJECT_CLASS(ContactProbe, Component, 314)
public:
    // Registered for this class's ID only, so the receiver can be cast without a check.
    static void Received(Object* receiver, int messageID, MessageData& data)
    {
        auto* probe = static_cast<ContactProbe*>(receiver);
        std::string name;
        // The handler gets only the numeric ID, so the name is looked up among the registered
        // identifiers; an ID without a match would be recorded as an empty name.
        for (size_t i = 0; i < GetMessageIdentifierCount(); ++i)
        {
            if (GetMessageIdentifier(i)->messageID == messageID)
                name = GetMessageIdentifier(i)->name;
        }
        probe->received.push_back(name);
        // The record is copied by value because the message carries only a pointer to it, and
        // tests read it after the step is over.
        if (data.type == kMessageParamCollision2D)
            probe->lastRecord = *reinterpret_cast<ContactRecord2D*>(data.data);
        // Runs after the message has been recorded, so a message whose hook changes the scene is
        // still counted.
        if (probe->onMessage != nullptr)
            probe->onMessage(*probe);
    }
    // One handler serves all six messages, each registered with its own parameter type; Received
    // tells them apart by ID.
    static void InitializeClass()
    {
        for (MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                           &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
            GameObject::RegisterMessageHandler(kClassID, *message, &Received, message->parameterType);
    }

    std::vector<std::string> received;
    ContactRecord2D lastRecord;
    void (*onMessage)(ContactProbe& probe) = nullptr;
    // Not owned; read by a test's onMessage hook, which must not run while this is null.
    Collider2D* toDisable = nullptr;
};

class ContactTest : public Physics2DTest
{
protected:
    // Does the setup itself without calling the base, because the probe class has to be in the
    // list when the engine starts. The engine comes first, then the physics module, then the
    // settings object that is created and registered through them.
    void SetUp() override
    {
        std::vector<ExtraClass> classes = Physics2DClasses();
        classes.push_back(ClassOf<ContactProbe>(&ContactProbe::InitializeClass));
        StartObjectEngine(classes);
        Physics2DModuleInitialize();
        settings = static_cast<Physics2DSettings*>(CreateGameManager(kClassIDPhysics2DSettings));
        SetGameManager(kPhysics2DSettings, settings);
        StartClock(0.02f);
        World().SetGravity(b2Vec2(0.0f, 0.0f));
    }
    static ContactProbe* Probe(GameObject& gameObject) { return AddComponent<ContactProbe>(gameObject); }
    using Messages = std::vector<std::string>;
};
} // namespace

TEST_F(ContactTest, OnePairGivesEnterThenStayThenExit)
{
    GameObject* wall = NewBox("wall", 0.0f, 0.0f, false);
    // Unit boxes 0.9 apart overlap by 0.1, so they touch from the first step.
    GameObject* mover = NewBox("mover", 0.9f, 0.0f, true);
    ContactProbe* wallProbe = Probe(*wall);
    ContactProbe* moverProbe = Probe(*mover);
    FixedStep();
    FixedStep();
    TransformOf(*mover).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    FixedStep();
    FixedStep();
    // The lists are compared whole: two steps give the enter and the stay, and the two steps after
    // the move must add a single exit.
    const Messages expected = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"};
    EXPECT_EQ(moverProbe->received, expected);
    EXPECT_EQ(wallProbe->received, expected);
    EXPECT_EQ(GetPhysics2DWorld()->listener.GetRecordCount(), 0u);
}

TEST_F(ContactTest, TwoFixturePairsAndBodyColliderTargetsCountOnce)
{
    // The child box on the body's object tree adds a second fixture to the
    // same body; each collider pair is its own record, and the body's own
    // collider does not receive the message twice.
    GameObject* wall = NewBox("wall", 0.0f, 0.0f, false, Vector2f(1.0f, 4.0f));
    GameObject* mover = NewBox("mover", 0.9f, 0.0f, true);
    ContactProbe* moverProbe = Probe(*mover);
    FixedStep();
    EXPECT_EQ(moverProbe->received, Messages{"OnCollisionEnter2D"});
    // Looked up by the two colliders, which identify the pair's record.
    const ContactRecord2D* record = GetPhysics2DWorld()->listener.FindRecord(BoxOf(*wall), BoxOf(*mover));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->contactCount, 1);
    EXPECT_GT(moverProbe->lastRecord.pointCount, 0);
}

TEST_F(ContactTest, TriggerOnTheBodysObjectReceivesOneMessage)
{
    GameObject* zone = NewBox("zone", 0.0f, 0.0f, false);
    BoxOf(*zone)->SetIsTrigger(true);
    GameObject* mover = NewBox("mover", 0.5f, 0.0f, true);
    ContactProbe* moverProbe = Probe(*mover);
    ContactProbe* zoneProbe = Probe(*zone);
    FixedStep();
    EXPECT_EQ(moverProbe->received, Messages{"OnTriggerEnter2D"});
    // The zone has no rigid body, yet it gets the message just as the moving side does.
    EXPECT_EQ(zoneProbe->received, Messages{"OnTriggerEnter2D"});
    FixedStep();
    EXPECT_EQ(moverProbe->received.back(), "OnTriggerStay2D");
}

TEST_F(ContactTest, RecreatedColliderKeepsItsPairAlive)
{
    GameObject* wall = NewBox("wall", 0.0f, 0.0f, false);
    GameObject* mover = NewBox("mover", 0.9f, 0.0f, true);
    ContactProbe* moverProbe = Probe(*mover);
    FixedStep();
    // Changing the offset replaces the fixture, which ends the library's own contact. The pair's
    // record must survive that, so the next step gives a stay and not an exit followed by a new
    // enter.
    BoxOf(*mover)->SetOffset(Vector2f(0.05f, 0.0f));
    FixedStep();
    EXPECT_EQ(moverProbe->received, (Messages{"OnCollisionEnter2D", "OnCollisionStay2D"}));

    // Disabling removes the pair without an exit.
    BoxOf(*wall)->SetEnabled(false);
    FixedStep();
    FixedStep();
    EXPECT_EQ(moverProbe->received.size(), 2u);
    EXPECT_EQ(GetPhysics2DWorld()->listener.GetRecordCount(), 0u);
}

TEST_F(ContactTest, ChangeStopsCallbacksCutsTheRemainingDeliveries)
{
    for (bool stops : {true, false})
    {
        settings->m_ChangeStopsCallbacks = stops;
        GameObject* zone = NewBox("zone", 0.0f, 0.0f, true);
        BoxOf(*zone)->SetIsTrigger(true);
        GameObject* other = NewBox("other", 0.5f, 0.0f, true);
        ContactProbe* zoneProbe = Probe(*zone);
        ContactProbe* otherProbe = Probe(*other);
        // Each probe disables the other's collider, so whichever is told first ends the pair. With
        // the setting on, the second delivery is dropped, giving 1 message in total; with it off,
        // both arrive. The sum is checked because the order is not fixed here.
        zoneProbe->toDisable = BoxOf(*other);
        otherProbe->toDisable = BoxOf(*zone);
        auto disable = [](ContactProbe& probe) { probe.toDisable->SetEnabled(false); };
        zoneProbe->onMessage = disable;
        otherProbe->onMessage = disable;
        FixedStep();
        EXPECT_EQ(zoneProbe->received.size() + otherProbe->received.size(), stops ? 1u : 2u) << stops;
        // Both are destroyed so that the second round starts without the first round's boxes.
        DestroyObjectHighLevel(zone);
        DestroyObjectHighLevel(other);
    }
}

TEST_F(ContactTest, SleepingPairsGetNoStayButARestingBodyOnTheGroundDoes)
{
    World().SetGravity(b2Vec2(0.0f, -10.0f));
    GameObject* floor = NewBox("floor", 0.0f, -1.0f, false, Vector2f(20.0f, 1.0f));
    (void)floor;
    // The floor's top is at -0.5 and the box's bottom at -0.51, so the box starts in contact and
    // settles quickly.
    GameObject* box = NewBox("box", 0.0f, -0.01f, true);
    ContactProbe* probe = Probe(*box);
    // 200 steps are 4 seconds, well past the half second of rest Box2D asks for before it lets a
    // body sleep.
    for (int i = 0; i < 200; ++i)
        FixedStep();
    ASSERT_TRUE(BodyOf(*box)->IsSleeping());
    const size_t before = probe->received.size();
    FixedStep();
    EXPECT_EQ(probe->received.size(), before + 1) << "the other side has no body: stays go on";
    EXPECT_EQ(probe->received.back(), "OnCollisionStay2D");

    // The new box rests on the first and may wake it, so both need time to fall asleep again
    // before the count is taken.
    GameObject* top = NewBox("top", 0.0f, 0.99f, true);
    ContactProbe* topProbe = Probe(*top);
    for (int i = 0; i < 200; ++i)
        FixedStep();
    ASSERT_TRUE(BodyOf(*top)->IsSleeping());
    ASSERT_TRUE(BodyOf(*box)->IsSleeping());
    const size_t topBefore = topProbe->received.size();
    FixedStep();
    EXPECT_EQ(topProbe->received.size(), topBefore) << "two sleeping bodies: no stay";
}

TEST_F(ContactTest, KinematicTriggerMeetsStaticAndKinematicColliders)
{
    GameObject* wall = NewBox("wall", 0.0f, 0.0f, false);
    GameObject* sensor = NewBox("sensor", 0.5f, 0.0f, true);
    // Box2D makes no contact unless one of the two bodies is dynamic, so the listener has to track
    // these pairs itself; GetStaticTriggerPairCount counts them.
    BodyOf(*sensor)->SetIsKinematic(true);
    BoxOf(*sensor)->SetIsTrigger(true);
    // The sensor spans x from 0 to 1 and this box from 0.7 to 1.7, so they overlap, while the wall
    // ends at 0.5 and does not reach it. The sensor therefore gets two enters and the wall one.
    GameObject* other = NewBox("other", 1.2f, 0.0f, true);
    BodyOf(*other)->SetIsKinematic(true);
    ContactProbe* wallProbe = Probe(*wall);
    ContactProbe* sensorProbe = Probe(*sensor);
    FixedStep();
    EXPECT_EQ(wallProbe->received, Messages{"OnTriggerEnter2D"});
    EXPECT_EQ(sensorProbe->received, (Messages{"OnTriggerEnter2D", "OnTriggerEnter2D"}));
    FixedStep();
    EXPECT_EQ(wallProbe->received.back(), "OnTriggerStay2D");

    TransformOf(*sensor).SetPosition(Vector3f(0.5f, 5.0f, 0.0f));
    FixedStep();
    EXPECT_EQ(wallProbe->received.back(), "OnTriggerExit2D");
    EXPECT_EQ(GetPhysics2DWorld()->listener.GetStaticTriggerPairCount(), 0u);

    // A non-trigger kinematic body meets nothing static.
    BoxOf(*sensor)->SetIsTrigger(false);
    TransformOf(*sensor).SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
    FixedStep();
    // The last message is still the old exit, so moving the solid box back into the wall sent
    // nothing.
    EXPECT_EQ(wallProbe->received.back(), "OnTriggerExit2D");

    // Destroying a collider mid-pair drops its records without an exit.
    BoxOf(*sensor)->SetIsTrigger(true);
    // As a trigger again, the sensor forms its pairs once more, giving the destruction below
    // something to drop.
    FixedStep();
    const size_t before = wallProbe->received.size();
    DestroyObjectHighLevel(sensor);
    FixedStep();
    EXPECT_EQ(wallProbe->received.size(), before);
    EXPECT_EQ(GetPhysics2DWorld()->listener.GetStaticTriggerPairCount(), 0u);
}

TEST_F(ContactTest, TouchBeginningAndEndingInOneStepAndStaticPairsGiveNothing)
{
    GameObject* zone = NewBox("zone", 0.0f, 0.0f, false);
    BoxOf(*zone)->SetIsTrigger(true);
    GameObject* wall = NewBox("wall", 0.5f, 0.0f, false);
    (void)wall;
    ContactProbe* zoneProbe = Probe(*zone);
    GameObject* bullet = NewBox("bullet", 0.0f, 5.0f, true, Vector2f(0.2f, 0.2f));
    ContactProbe* bulletProbe = Probe(*bullet);
    // The zone and the wall overlap while the bullet is still far away, so a message here could
    // come only from the two statics.
    FixedStep();
    EXPECT_TRUE(zoneProbe->received.empty()) << "two statics never meet";

    // Placed inside the zone and leaving it within the step.
    TransformOf(*bullet).SetPosition(Vector3f(-0.4f, 0.0f, 0.0f));
    // At 99 units per second the bullet travels 1.98 units in one step, just under Box2D's limit
    // of 2, and so clears the zone, whose top is at 0.5. Its x of -0.4 keeps it off the wall,
    // which begins at 0.
    BodyOf(*bullet)->GetBody()->SetLinearVelocity(b2Vec2(0.0f, 99.0f));
    FixedStep();
    // The second step gives a late enter or exit the chance to appear; neither may come.
    FixedStep();
    EXPECT_TRUE(bulletProbe->received.empty());
    EXPECT_TRUE(zoneProbe->received.empty());
    EXPECT_EQ(GetPhysics2DWorld()->listener.GetRecordCount(), 0u);
}
