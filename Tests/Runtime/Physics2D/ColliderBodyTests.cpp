/*
 * Exercises how colliders and bodies keep the Box2D objects beneath them in step with component
 * state. A collider's fixtures are rebuilt when its size, offset, trigger flag, scale or parent
 * changes, and they hang on the nearest body up the hierarchy or, without one, on the world's
 * shared ground body. The body tests cover mass, sleep, constraints, interpolation and a one-step
 * rotation that saves a velocity and puts it back after the step. Tests change a component or
 * transform, then read the fixture or b2Body directly, calling FixedStep (0.02 seconds) where
 * motion matters.
 */
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

using namespace physics2dtest;

namespace
{
using ColliderTest = Physics2DTest;

// Looks at the first fixture only and gives null for a collider without fixtures, as happens when
// it is disabled or its shape is invalid.
b2Body* BodyOfFixtures(const Collider2D& collider)
{
    return collider.GetFixtures().empty() ? nullptr : collider.GetFixtures()[0]->GetBody();
}

// The renderer of one game object: its local bounds under the transform's matrix.
class BoundsRenderer : public BaseRenderer
{
public:
    // The finder is a plain function pointer with no state of its own, so the renderer it should
    // return is kept in this function-local static. It points at a test's local variable and has
    // to be cleared before that variable goes out of scope.
    static BoundsRenderer*& Current()
    {
        static BoundsRenderer* current = nullptr;
        return current;
    }
    // Only the owner gets the renderer; another game object gets null, which is how the test's
    // second object ends up without bounds.
    static BaseRenderer* Find(GameObject& go)
    {
        return Current() && Current()->owner == &go ? Current() : nullptr;
    }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override
    {
        owner->GetTransform()->GetLocalToWorldMatrix(m_WorldMatrix);
        TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
    }
    // Not owned. It must be set before UpdateTransformInfo runs, because that method dereferences
    // it without a check.
    GameObject* owner = nullptr;
};
} // namespace

TEST(Polygon2DValidity, FollowsTheLibraryRules)
{
    struct Case
    {
        std::vector<b2Vec2> points;
        bool valid;
    };
    // Box2D merges points closer than half its linear slop, 0.0025. In the 0.001 square even the
    // diagonal, about 0.0014, is shorter, so one point is left of the three a polygon needs. In
    // the 0.003 square all four stay, and the area 0.003 * 0.003 = 9e-6 is above the float epsilon
    // of about 1.2e-7.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {{{0, 0}, {1, 0}}, false},
        {{{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}}, false}, // all within 0.0025
        {{{0, 0}, {0.003f, 0}, {0.003f, 0.003f}, {0, 0.003f}}, true},  // kept, area above epsilon
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},                     // collinear
        {{{0, 0}, {1, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}, {0, 1}}, false},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}}, true}, // an inner point leaves the hull
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygon(c.points.data(), int(c.points.size())), c.valid) << c.points.size();
}

TEST_F(ColliderTest, BoxOnTheGroundAndOnItsOwnBody)
{
    GameObject* ground = NewBox("ground", 2.0f, 3.0f, false);
    BoxCollider2D* box = BoxOf(*ground);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    // Without a rigid body the fixture goes on the world's shared ground body, and the attached
    // body is reported as null, not as the ground.
    EXPECT_EQ(BodyOfFixtures(*box), GetPhysics2DWorld()->groundBody);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    // A unit box centred on (2, 3) spans x from 1.5 to 2.5, so 2.4 is inside and 2.6 is outside.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(2.4f, 3.4f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(2.6f, 3.0f)));

    GameObject* moving = NewBox("moving", 0.0f, 0.0f, true);
    BoxCollider2D* movingBox = BoxOf(*moving);
    EXPECT_EQ(movingBox->GetAttachedRigidbody(), BodyOf(*moving));
    EXPECT_EQ(BodyOfFixtures(*movingBox), BodyOf(*moving)->GetBody());
    // The fixture's user data holds the collider's address, which gives the way back from a
    // library fixture to its component.
    EXPECT_TRUE(movingBox->GetFixtures()[0]->GetUserData().pointer == reinterpret_cast<uintptr_t>(movingBox));
}

TEST_F(ColliderTest, TinyBoxKeepsItsSizeButHasNoFixture)
{
    GameObject* gameObject = NewBox("tiny", 0.0f, 0.0f, false, Vector2f(0.001f, 0.001f));
    BoxCollider2D* box = BoxOf(*gameObject);
    // The requested size is stored as given although its corners, at most 0.0014 apart, merge into
    // one point. The collider stays alive without a fixture and flags its shape as invalid, so a
    // later valid size can bring it back.
    EXPECT_FLOAT_EQ(box->GetSize().x, 0.001f);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_TRUE(box->IsShapeInvalid());

    box->SetSize(Vector2f(1.0f, 1.0f));
    EXPECT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_FALSE(box->IsShapeInvalid());

    // A scale that collapses the box does the same.
    TransformOf(*gameObject).SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    // An x scale of 0 gives the box no width, so its corners collapse onto a line that encloses no
    // area.
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_TRUE(box->IsShapeInvalid());
}

TEST_F(ColliderTest, OffsetAndTriggerChangesRebuildOnlyWhenTheyChange)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, false);
    BoxCollider2D* box = BoxOf(*gameObject);
    // Kept to compare identity: the same pointer after a setter means nothing was rebuilt. The
    // later checks use overlap and sensor state instead, as a rebuilt fixture may be placed at the
    // same address.
    b2Fixture* first = box->GetFixtures()[0];
    box->SetOffset(Vector2f(0.000001f, 0.0f));
    EXPECT_EQ(box->GetFixtures()[0], first) << "a change within 1e-5 keeps the fixture";
    // The ignored change is not stored either, so repeated tiny steps cannot add up unseen in the
    // component.
    EXPECT_FLOAT_EQ(box->GetOffset().x, 0.0f);

    // The box now spans x from 2.5 to 3.5, so 3.4 is inside and the old centre is outside.
    box->SetOffset(Vector2f(3.0f, 0.0f));
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_TRUE(box->OverlapPoint(Vector2f(3.4f, 0.0f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0.0f, 0.0f)));

    EXPECT_FALSE(box->GetFixtures()[0]->IsSensor());
    box->SetIsTrigger(true);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_TRUE(box->GetFixtures()[0]->IsSensor());
}

TEST_F(ColliderTest, MovingAGroundColliderRebuildsItAtTheNewPlace)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, false);
    BoxCollider2D* box = BoxOf(*gameObject);
    TransformOf(*gameObject).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The ground body itself does not move. The fixture's vertices have to be rebuilt at the new
    // position, and nothing may remain at the old one.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(10.0f, 0.0f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(0.0f, 0.0f)));
}

TEST_F(ColliderTest, ChildColliderFollowsTheNearestBodyUpTheHierarchy)
{
    GameObject* top = NewGameObject("top");
    Rigidbody2D* topBody = AddComponent<Rigidbody2D>(*top);
    GameObject* middle = NewGameObject("middle");
    TransformOf(*middle).SetParent(&TransformOf(*top));
    Rigidbody2D* middleBody = AddComponent<Rigidbody2D>(*middle);
    GameObject* leaf = NewBox("leaf", 1.0f, 0.0f, false);
    // The leaf starts on the ground body at x = 1. Reparenting keeps its world position and moves
    // its fixture to the nearest body above, the middle one and not the top one.
    TransformOf(*leaf).SetParent(&TransformOf(*middle));
    BoxCollider2D* box = BoxOf(*leaf);
    EXPECT_EQ(box->GetAttachedRigidbody(), middleBody);

    // Only the body component is destroyed here; its game object and the hierarchy stay, so the
    // search for a body goes on upwards from the leaf.
    DestroyObjectHighLevel(middleBody);
    EXPECT_EQ(box->GetAttachedRigidbody(), topBody) << "the next body up takes it";
    DestroyObjectHighLevel(topBody);
    EXPECT_EQ(BodyOfFixtures(*box), GetPhysics2DWorld()->groundBody);
    // The box has been on the ground, the middle body, the top body and the ground again, and must
    // still cover its first position.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(1.0f, 0.0f)));

    // A body added afterwards takes the colliders beneath it.
    Rigidbody2D* added = AddComponent<Rigidbody2D>(*top);
    EXPECT_EQ(box->GetAttachedRigidbody(), added);
}

TEST_F(ColliderTest, DisablingAndDeactivatingRemoveTheFixtures)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, true);
    BoxCollider2D* box = BoxOf(*gameObject);
    box->SetEnabled(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetEnabled(true);
    EXPECT_EQ(box->GetFixtures().size(), 1u);
    // Deactivating removes the library body as well as the fixture, while the Rigidbody2D
    // component stays and reports a null body. Activating has to create the body again and attach
    // the collider to it.
    gameObject->Deactivate(kDeactivateGameObject);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(BodyOf(*gameObject)->GetBody(), nullptr);
    gameObject->Activate();
    ASSERT_NE(BodyOf(*gameObject)->GetBody(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), BodyOf(*gameObject));
    DestroyObjectHighLevel(gameObject);
    // The one body left is the world's ground body.
    EXPECT_EQ(World().GetBodyCount(), 1);
}

TEST_F(ColliderTest, ConsistencyReplacesNonFiniteShapeValues)
{
    GameObject* gameObject = NewGameObject("box");
    BoxCollider2D* box = AddComponent<BoxCollider2D>(*gameObject);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fields are written directly, past the setters, so that CheckConsistency alone has to
    // repair them: a NaN offset becomes 0, an infinite size becomes 1 and a negative size becomes
    // the minimum 0.0001.
    box->m_Offset = Vector2f(nan, 1.0f);
    box->m_Size = Vector2f(std::numeric_limits<float>::infinity(), 1.0f);
    box->CheckConsistency();
    EXPECT_EQ(box->m_Offset.x, 0.0f);
    EXPECT_EQ(box->m_Size.x, 1.0f);
    box->m_Size = Vector2f(-3.0f, 0.5f);
    box->CheckConsistency();
    EXPECT_FLOAT_EQ(box->m_Size.x, 0.0001f);
    box->SetOffset(Vector2f(nan, 0.0f));
    EXPECT_EQ(box->m_Offset.x, 0.0f) << "a non-finite offset never reaches the library";
}

using BodyTest = Physics2DTest;

TEST_F(BodyTest, MassIsTheStoredMassAndTriggersAddNothing)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, true, Vector2f(2.0f, 1.0f));
    Rigidbody2D* body = BodyOf(*gameObject);
    // The box has an area of 2, yet the mass is 1: it comes from the component, not from shape and
    // density.
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
    const float inertia = body->GetBody()->GetInertia();
    // A 2 x 1 box of mass 1 about its centre: (4 + 1) / 12.
    EXPECT_NEAR(inertia, 5.0f / 12.0f, 1e-3f);

    // Placed 5 units to the side, the trigger would shift the centre of mass and raise the inertia
    // if it counted at all, so the checks below would notice it.
    GameObject* child = NewGameObject("trigger");
    TransformOf(*child).SetParent(&TransformOf(*gameObject));
    TransformOf(*child).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    BoxCollider2D* trigger = AddComponent<BoxCollider2D>(*child);
    trigger->SetIsTrigger(true);
    EXPECT_EQ(trigger->GetAttachedRigidbody(), body);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
    EXPECT_NEAR(body->GetBody()->GetInertia(), inertia, 1e-4f);
    EXPECT_NEAR(body->GetBody()->GetLocalCenter().x, 0.0f, 1e-5f);

    body->SetMass(4.0f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 4.0f);
    // Inertia scales with the mass: 4 * 5 / 12 is about 1.67.
    EXPECT_NEAR(body->GetBody()->GetInertia(), 4.0f * 5.0f / 12.0f, 1e-3f);
    // Freezing rotation shows up as zero inertia, with the mass left as it was.
    body->SetConstraints(kFreezeRotation);
    EXPECT_EQ(body->GetBody()->GetInertia(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 4.0f);
}

TEST_F(BodyTest, SleepingModes)
{
    settings->m_Gravity = Vector2f(0.0f, -10.0f);
    GameObject* asleep = NewGameObject("asleep");
    Rigidbody2D* body = AddComponent<Rigidbody2D>(*asleep);
    // The mode is written to the field while no body exists, so the new body takes it at creation.
    // Mode 2 starts the body asleep, and five steps must leave it both asleep and unmoved.
    body->DestroyBody();
    body->m_SleepingMode = 2;
    body->CreateBody();
    EXPECT_TRUE(body->IsSleeping());
    for (int i = 0; i < 5; ++i)
        FixedStep();
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(TransformOf(*asleep).GetPosition().y, 0.0f);

    // Mode 0 wakes the body and forbids sleep; mode 1 allows sleep again.
    body->SetSleepMode(0);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FALSE(body->GetBody()->IsSleepingAllowed());
    body->SetSleepMode(1);
    EXPECT_TRUE(body->GetBody()->IsSleepingAllowed());
}

TEST_F(BodyTest, KinematicSwitchDiscardsPendingOverrides)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, true);
    Rigidbody2D* body = BodyOf(*gameObject);
    body->GetBody()->SetAngularVelocity(1.0f);
    // The real velocity of 1 rad/s is saved and replaced by 0.5 / 0.02 = 25 rad/s, enough to turn
    // 0.5 rad in one step. The component's getter reports the saved value in degrees, 57.3, while
    // the library body holds the 25.
    body->RotateInOneStep(0.5f);
    EXPECT_NEAR(body->GetAngularVelocity(), 1.0f * 57.29578f, 1e-3f) << "the saved velocity is reported";
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 0.5f / 0.02f, 1e-3f);
    body->SetIsKinematic(true);
    EXPECT_EQ(body->GetBody()->GetType(), b2_kinematicBody);
    // The switch to kinematic has dropped the saved 1 rad/s, so this call has nothing to write and
    // the 25 rad/s stays.
    body->RestoreVelocityOverrides();
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 0.5f / 0.02f, 1e-3f) << "nothing saved is written back";

    body->SetIsKinematic(false);
    EXPECT_EQ(body->GetBody()->GetType(), b2_dynamicBody);
    // Going back to dynamic clears the leftover velocity and gives the body its mass again.
    EXPECT_EQ(body->GetBody()->GetAngularVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
}

TEST_F(BodyTest, RotateInOneStepLastsOneStep)
{
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    GetPhysics2DWorld()->world->SetGravity(b2Vec2(0.0f, 0.0f));
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, true);
    Rigidbody2D* body = BodyOf(*gameObject);
    // Drag is cleared in the component and on the live body, since damping would shrink the
    // velocity during the step and leave the turn short of its target.
    body->m_AngularDrag = 0.0f;
    body->GetBody()->SetAngularDamping(0.0f);
    body->RotateInOneStep(3.0f * b2_pi / 2.0f); // wraps to -pi/2
    // 270 degrees becomes -90, so the velocity is -1.5708 / 0.02, about -78.5 rad/s. A quarter
    // turn is also the most Box2D lets a body rotate in one step, so the unwrapped angle could not
    // be reached.
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), -b2_pi / 2.0f / 0.02f, 1e-2f);
    FixedStep();
    EXPECT_NEAR(body->GetBody()->GetAngle(), -b2_pi / 2.0f, 1e-3f);
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 0.0f, 1e-6f) << "the saved velocity is back";
}

TEST_F(BodyTest, FreezingPositionXKeepsTheBodyOnAVerticalLine)
{
    settings->m_Gravity = Vector2f(0.0f, -10.0f);
    GameObject* floor = NewBox("floor", 0.0f, -1.0f, false, Vector2f(20.0f, 1.0f));
    (void)floor;
    GameObject* gameObject = NewBox("box", 0.3f, 1.0f, true);
    Rigidbody2D* body = BodyOf(*gameObject);
    body->SetConstraints(kFreezePositionX);
    // Index 0 is the joint that holds x and index 1 the one for y; only the frozen axis gets one.
    EXPECT_NE(body->GetConstraintJoint(0), nullptr);
    EXPECT_EQ(body->GetConstraintJoint(1), nullptr);
    // The sideways push and the spin work against the joint: x must stay at 0.3 while the body
    // still falls and turns.
    body->GetBody()->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
    body->GetBody()->SetAngularVelocity(2.0f);
    for (int i = 0; i < 30; ++i)
        FixedStep();
    EXPECT_NEAR(body->GetBody()->GetWorldCenter().x, 0.3f, 1e-2f);
    EXPECT_LT(body->GetBody()->GetPosition().y, 1.0f);
    EXPECT_NE(body->GetBody()->GetAngle(), 0.0f) << "rotation stays free";

    body->SetConstraints(0);
    EXPECT_EQ(body->GetConstraintJoint(0), nullptr);
    // Clearing the constraints has to take the joint out of the world too, not just out of the
    // component.
    EXPECT_EQ(World().GetJointCount(), 0);
}

TEST_F(BodyTest, ScriptMoveTeleportsAnInterpolatedBody)
{
    GameObject* gameObject = NewBox("box", 0.0f, 0.0f, true);
    Rigidbody2D* body = BodyOf(*gameObject);
    // Interpolation is set in the field, and the body is then recreated so that it starts with the
    // setting. The two steps afterwards give it a pose history for the move to discard.
    body->m_Interpolate = 1;
    body->DestroyBody();
    body->CreateBody();
    FixedStep();
    FixedStep();
    TransformOf(*gameObject).SetPosition(Vector3f(7.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 7.0f);
    EXPECT_FALSE(body->GetLink().previousPoseValid);
    EXPECT_FLOAT_EQ(body->GetLink().currentPose.position.x, 7.0f);
    // Both poses jump to the new place. Had the previous one stayed near x = 0, the interpolation
    // hook would blend between 0 and 7 and pull the transform back.
    EXPECT_FLOAT_EQ(body->GetLink().previousPose.position.x, 7.0f);
    Physics2DInterpolateHook();
    EXPECT_FLOAT_EQ(TransformOf(*gameObject).GetPosition().x, 7.0f);
}

TEST_F(BodyTest, ConsistencyClampsStoredValues)
{
    // The game object starts inactive, so no library body exists and the bad values below reach
    // the stored fields only.
    GameObject* gameObject = NewGameObject("body", false);
    Rigidbody2D* body = AddComponent<Rigidbody2D>(*gameObject);
    body->m_Mass = -1.0f;
    body->m_LinearDrag = std::numeric_limits<float>::quiet_NaN();
    body->m_AngularDrag = 5e9f;
    body->m_GravityScale = -5e9f;
    body->m_Interpolate = 3;
    body->m_SleepingMode = 7;
    body->m_CollisionDetection = 2;
    // Numbers are clamped, so 5e9 becomes 1e6 with its sign kept, and NaN drag becomes 0. Modes
    // outside the known values fall back to a default instead of the nearest valid one: sleeping
    // mode 7 becomes 1, interpolation 3 becomes 0.
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(body->m_Mass, 0.0001f);
    EXPECT_EQ(body->m_LinearDrag, 0.0f);
    EXPECT_EQ(body->m_AngularDrag, 1000000.0f);
    EXPECT_EQ(body->m_GravityScale, -1000000.0f);
    EXPECT_EQ(body->m_Interpolate, 0);
    EXPECT_EQ(body->m_SleepingMode, 1);
    EXPECT_EQ(body->m_CollisionDetection, 0);
    EXPECT_EQ(body->GetBody(), nullptr) << "an inactive game object has no body";
    // The getter has to cope with a missing body and report zero velocity.
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
}

TEST_F(BodyTest, TinyShapeFarFromTheBodyOriginDoesNotAbortTheLibrary)
{
    GameObject* gameObject = NewGameObject("body");
    Rigidbody2D* body = AddComponent<Rigidbody2D>(*gameObject);
    BoxCollider2D* box = AddComponent<BoxCollider2D>(*gameObject);
    // Sides of 0.004 are just long enough to stay a valid polygon. The box's own inertia is about
    // 2.7e-6, but measured from the body origin it is near 30000 * 30000 = 9e8, where neighbouring
    // floats lie 64 apart. Subtracting the offset part again can therefore leave zero or less,
    // which Box2D asserts against.
    box->SetSize(Vector2f(0.004f, 0.004f));
    box->SetOffset(Vector2f(30000.0f, 0.0f));
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
    EXPECT_GE(body->GetBody()->GetInertia(), 0.0f);
    FixedStep();
}

TEST_F(ColliderTest, RootMotionLetsGravityActOnlyByItsWeightWhateverTheMass)
{
    struct Case
    {
        float gravityWeight;
        float mass;
        // Whether gravity is expected to show. The two rows with weight 0 must not fall whether
        // the mass is 1 or 1000.
        bool falls;
    } cases[] = {{0.0f, 1.0f, false}, {0.0f, 1000.0f, false}, {1.0f, 1000.0f, true}};
    for (const Case& c : cases)
    {
        GameObject* walker = NewBox("walker", 0.0f, 0.0f, true);
        Rigidbody2D* body = BodyOf(*walker);
        body->SetMass(c.mass);
        for (int frame = 0; frame < 20; ++frame)
            frames.Frame(0.02,
                         [&]
                         {
                             RootMotionData motion;
                             motion.deltaPosition = Vector3f(0.02f, 0, 0);
                             motion.gravityWeight = c.gravityWeight;
                             MessageData data = RootMotionMessageData(motion);
                             // The motion is delivered before the physics update so that the step
                             // uses the velocity it sets. The message refers to the local motion,
                             // which is why didApply can be read from it afterwards.
                             walker->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
                             EXPECT_TRUE(motion.didApply);
                             Physics2DFixedUpdateHook();
                         });
        const b2Vec2 at = body->GetBody()->GetPosition();
        // 20 frames of 0.02 units make 0.4, whatever the mass.
        EXPECT_NEAR(at.x, 0.4f, 1e-3f) << c.mass;
        // The motion sets the whole velocity each frame: full gravity only
        // pulls the body down within the frame.
        if (c.falls)
            EXPECT_LT(at.y, -0.05f) << c.mass;
        else
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "mass " << c.mass;
        // Removed so that the next case's walker is alone when it starts from the origin.
        DestroyObjectHighLevel(walker);
    }
}

TEST_F(ColliderTest, SmartResetFitsTheBoxToTheRendererBounds)
{
    GameObject* sign = NewGameObject("sign");
    TransformOf(*sign).SetPosition(Vector3f(3, 0, 0));
    TransformOf(*sign).SetLocalScale(Vector3f(2, 2, 1));
    BoundsRenderer renderer;
    renderer.owner = sign;
    // The box is given as centre and half extents, so extents (1.5, 0.5) become a collider size of
    // 3 x 1 and the centre becomes its offset. Both stay in local space, without the scale of 2.
    renderer.m_LocalAABB = AABB(Vector3f(0.5f, -0.25f, 0), Vector3f(1.5f, 0.5f, 0.1f));
    BoundsRenderer::Current() = &renderer;
    SetRendererFinder(&BoundsRenderer::Find);
    std::string error;
    auto* box = static_cast<BoxCollider2D*>(AddComponentByName(*sign, "BoxCollider2D", &error));
    GameObject* bare = NewGameObject("bare");
    auto* plain = static_cast<BoxCollider2D*>(AddComponentByName(*bare, "BoxCollider2D", &error));
    // Cleared before the first ASSERT, which may leave the test early; the static would otherwise
    // keep pointing at a renderer that no longer exists.
    SetRendererFinder(nullptr);
    BoundsRenderer::Current() = nullptr;
    ASSERT_TRUE(box && plain) << error;
    EXPECT_EQ(box->GetSize(), Vector2f(3.0f, 1.0f));
    EXPECT_EQ(box->GetOffset(), Vector2f(0.5f, -0.25f));
    // The fixture follows: its box spans the bounds, scaled, on the ground body.
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    b2AABB fixtureBox;
    // The identity transform fits the ground body, whose fixtures carry their world position in
    // their vertices.
    box->GetFixtures()[0]->GetShape()->ComputeAABB(&fixtureBox, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // Box2D widens a polygon's bounds by its radius, so the radius is taken off again before
    // comparing.
    const float skin = box->GetFixtures()[0]->GetShape()->m_radius;
    // The left edge is 3 + 2 * (0.5 - 1.5) = 1, and the top edge below is 2 * (-0.25 + 0.5) = 0.5.
    EXPECT_NEAR(fixtureBox.lowerBound.x + skin, 3.0f + 2.0f * (0.5f - 1.5f), 1e-5f);
    EXPECT_NEAR(fixtureBox.upperBound.y - skin, 2.0f * (-0.25f + 0.5f), 1e-5f);
    // With no renderer found, the box keeps its default unit size and zero offset.
    EXPECT_EQ(plain->GetSize(), Vector2f(1.0f, 1.0f));
    EXPECT_EQ(plain->GetOffset(), Vector2f(0.0f, 0.0f));
}
