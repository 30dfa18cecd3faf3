/*
 * Drives the shared 2D physics world through the Physics2DTest fixture. AddBody makes raw bodies,
 * a TestLink ties a body to a transform once Manager().AddBody has taken it, and FixedStep
 * simulates and then writes body poses to the linked transforms. The world, its filter and its
 * ground body are reached through GetPhysics2DWorld, so a test must not keep the b2World pointer
 * as current across a scene reset. Links are locals of their tests, and each is taken out with
 * RemoveBody before it goes out of scope.
 */
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <cmath>
#include <limits>

using namespace physics2dtest;

namespace
{
// Counts pose resets so that a test can tell a recovered pose from an ordinary write. The body,
// transform and interpolation fields come from the base.
class TestLink : public Physics2DBodyLink
{
public:
    void OnPoseReset() override { ++resets; }
    int resets = 0;
};
} // namespace

TEST_F(Physics2DTest, ClassInitialisationCreatesTheWorld)
{
    Physics2DWorld* state = GetPhysics2DWorld();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->manager, GetPhysics2DManager());
    // The one body is the ground body, so a world without user bodies counts 1, not 0.
    EXPECT_EQ(World().GetBodyCount(), 1);
    EXPECT_EQ(state->groundBody->GetType(), b2_staticBody);
    EXPECT_EQ(World().GetGravity().y, -9.81f);
}

TEST_F(Physics2DTest, SceneResetReplacesAnEmptyWorldWithTheSettingsGravity)
{
    settings->m_Gravity = Vector2f(0.0f, -2.0f);
    b2World* before = GetPhysics2DWorld()->world;
    // With this body the count is 2, which is enough to keep the world through the reset.
    b2Body* kept = AddBody(b2_dynamicBody, 0, 0);
    EngineCallbackLists::Get().sceneReset.Invoke();
    EXPECT_EQ(GetPhysics2DWorld()->world, before) << "a world that holds a body stays";

    World().DestroyBody(kept);
    EngineCallbackLists::Get().sceneReset.Invoke();
    ASSERT_NE(GetPhysics2DWorld()->world, nullptr);
    // The new gravity is the proof of replacement. The pointer is not compared with the old one,
    // since an allocator may hand out the same address again.
    EXPECT_EQ(World().GetGravity().y, -2.0f);
    EXPECT_EQ(World().GetBodyCount(), 1);
    EXPECT_NE(GetPhysics2DWorld()->groundBody, nullptr);
}

TEST_F(Physics2DTest, FilterNeedsADynamicBodyOrATrigger)
{
    struct Case
    {
        b2BodyType a, b;
        bool sensor;
        bool collides;
    };
    // The sensor flag goes to the first body only. Kinematic against static is refused while both
    // are solid and accepted once one is a sensor; a dynamic body needs no sensor.
    const Case cases[] = {
        {b2_kinematicBody, b2_staticBody, false, false},    {b2_kinematicBody, b2_staticBody, true, true},
        {b2_kinematicBody, b2_kinematicBody, false, false}, {b2_dynamicBody, b2_staticBody, false, true},
        {b2_staticBody, b2_staticBody, true, true},
    };
    for (const Case& c : cases)
    {
        b2Body* a = AddBody(c.a, 0, 0, c.sensor);
        b2Body* b = AddBody(c.b, 0, 0);
        EXPECT_EQ(GetPhysics2DWorld()->filter.ShouldCollide(a->GetFixtureList(), b->GetFixtureList()), c.collides);
        World().DestroyBody(a);
        World().DestroyBody(b);
    }
}

TEST_F(Physics2DTest, StepWritesPosesParentsFirstAndDeepBodiesShareTheLastList)
{
    GameObject* root = NewGameObject("root");
    Transform* parent = &TransformOf(*root);
    // 70 levels put the last child deeper than the last depth list, 63, so its link must be
    // clamped into that list.
    for (int i = 0; i < 70; ++i)
    {
        GameObject* child = NewGameObject("child");
        TransformOf(*child).SetParent(parent);
        parent = &TransformOf(*child);
    }
    TestLink deep;
    deep.transform = parent;
    deep.body = AddBody(b2_dynamicBody, 1.0f, 2.0f);
    // The deep link is registered before the root's, so writing in order of registration would be
    // child first and fail the checks below.
    Manager().AddBody(deep);
    EXPECT_EQ(deep.GetDepthList(), 63);

    TestLink top;
    top.transform = &TransformOf(*root);
    top.body = AddBody(b2_dynamicBody, 10.0f, 0.0f);
    Manager().AddBody(top);
    EXPECT_EQ(top.GetDepthList(), 0);

    FixedStep();
    EXPECT_FLOAT_EQ(top.transform->GetPosition().x, 10.0f);
    EXPECT_LT(top.transform->GetPosition().y, 0.0f);
    // The root moves to x 10 in the same step. Were the deep transform written before it, the
    // root's move would carry the child away from its body near x 1.
    EXPECT_NEAR(deep.transform->GetPosition().x, deep.body->GetPosition().x, 1e-4f);
    // The tolerance leaves room for rounding, as the world position is composed through 70
    // parents.
    EXPECT_NEAR(deep.transform->GetPosition().y, deep.body->GetPosition().y, 1e-4f);
    Manager().RemoveBody(deep);
    Manager().RemoveBody(top);
}

TEST_F(Physics2DTest, InterpolationAtTheFixedTimeWritesThePreviousPose)
{
    GameObject* object = NewGameObject("body");
    TestLink link;
    link.transform = &TransformOf(*object);
    link.body = AddBody(b2_dynamicBody, 0.0f, 0.0f);
    link.interpolate = 1;
    Manager().AddBody(link);
    FixedStep(); // builds the interpolation list
    FixedStep();
    ASSERT_TRUE(link.previousPoseValid);
    ASSERT_EQ(Manager().GetInterpolationCount(), 1u);
    // The frame clock stands at the fixed time after a frame of one step.
    ASSERT_EQ(GetFrameClockTime(), GetFixedClockTime());
    Physics2DInterpolateHook();
    // No time has passed since the fixed step, so the blend is all previous pose. The body is
    // falling, hence the previous pose lies above the body's present one.
    EXPECT_FLOAT_EQ(link.transform->GetPosition().y, link.previousPose.position.y);
    EXPECT_GT(link.transform->GetPosition().y, link.body->GetPosition().y);

    // 0.01 s is expected to land halfway between the two poses, which fits a fixed step of 0.02 s:
    // 0.01 / 0.02 = 0.5. It is too short to run another step, so both poses stay as they were.
    frames.Frame(0.01);
    Physics2DInterpolateHook();
    const float middle = (link.previousPose.position.y + link.currentPose.position.y) * 0.5f;
    EXPECT_NEAR(link.transform->GetPosition().y, middle, 1e-5f);
    Manager().RemoveBody(link);
}

TEST_F(Physics2DTest, SleepingBodiesAreNotWritten)
{
    GameObject* object = NewGameObject("body");
    TestLink link;
    link.transform = &TransformOf(*object);
    link.transform->SetPosition(Vector3f(7.0f, 7.0f, 3.0f));
    link.body = AddBody(b2_dynamicBody, 0.0f, 0.0f);
    // The transform stands at x 7 and the body at 0, so a write during the first step would show
    // at once. The body is put to sleep before it is linked and stepped.
    link.body->SetAwake(false);
    Manager().AddBody(link);
    FixedStep();
    EXPECT_EQ(link.transform->GetPosition().x, 7.0f);
    link.body->SetAwake(true);
    FixedStep();
    EXPECT_NEAR(link.transform->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_EQ(link.transform->GetPosition().z, 3.0f) << "z stays the transform's";
    Manager().RemoveBody(link);
}

TEST_F(Physics2DTest, NonFinitePoseGoesToTheOrigin)
{
    GameObject* object = NewGameObject("body");
    TestLink link;
    link.transform = &TransformOf(*object);
    link.body = AddBody(b2_dynamicBody, 0.0f, 0.0f);
    // Without gravity the velocity set below is the only thing that moves the body, and y has no
    // reason to leave zero.
    link.body->SetGravityScale(0.0f);
    Manager().AddBody(link);
    // What a broken joint or script could leave: the library does not check.
    link.body->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::infinity(), 0.0f));
    FixedStep();
    // One bad step gives exactly one reset callback, and the transform receives finite numbers
    // instead of the body's pose.
    EXPECT_EQ(link.resets, 1);
    EXPECT_EQ(link.transform->GetPosition().x, 0.0f);
    EXPECT_TRUE(std::isfinite(link.transform->GetPosition().y));
    Manager().RemoveBody(link);
}

TEST_F(Physics2DTest, StoredIterationCountsInTheBillionsStillStep)
{
    // Read as stored (only counts below 1 are raised); the step cuts them.
    settings->m_VelocityIterations = 0x40000008;
    // This is the largest int, and the velocity count above is 1,073,741,832. Taken as they are,
    // they would ask a single step for billions of solver rounds; the test is that the step
    // returns and the body has fallen.
    settings->m_PositionIterations = 0x7FFFFFFF;
    b2Body* body = AddBody(b2_dynamicBody, 0.0f, 0.0f);
    FixedStep();
    EXPECT_LT(body->GetPosition().y, 0.0f);
}
