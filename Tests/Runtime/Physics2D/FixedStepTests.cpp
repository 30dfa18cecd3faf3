/*
 * Drops a box on a static floor under two fixed steps, and runs the physics hooks with no time
 * manager in its slot. Both tests use an interpolated body, so the transform height they read is
 * written by the interpolate hook as well as by the step. The drop goes through the shared helper,
 * which gets the hooks and the readings as callbacks. The second test steps normally first, then
 * compares the state after the idle hooks with what it saved.
 */
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/FixedStepDrop.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <cmath>

using namespace physics2dtest;

namespace
{
class FixedStepTest : public Physics2DTest
{
protected:
    // A unit box on an interpolated body at (0, y). The body is made again
    // for the flag before the box exists, so the box's fixture lands on it.
    GameObject* NewInterpolatedBox(float y)
    {
        GameObject* box = NewGameObject("box");
        TransformOf(*box).SetPosition(Vector3f(0.0f, y, 0.0f));
        Rigidbody2D* body = AddComponent<Rigidbody2D>(*box);
        body->m_Interpolate = 1;
        body->DestroyBody();
        body->CreateBody();
        AddComponent<BoxCollider2D>(*box);
        EXPECT_EQ(BoxOf(*box)->GetAttachedRigidbody(), body);
        return box;
    }

    // The drop of Tests/Common/FixedStepDrop.h on a static 2D box floor.
    FixedStepDrop DropBox(float fixedTimestep)
    {
        // Restarts the clocks with this drop's own step, replacing the 0.02 that SetUp loaded. The
        // floor is 1 high and centred at 0, so its top is at 0.5 and the unit box should come to
        // rest with its centre near y = 1, about 2 below its start.
        StartClock(fixedTimestep);
        GameObject* floor = NewBox("floor", 0.0f, 0.0f, false, Vector2f(10.0f, 1.0f));
        GameObject* box = NewInterpolatedBox(3.0f);
        const FixedStepDrop drop = RunFixedStepDrop(
            frames, fixedTimestep, [] { Physics2DFixedUpdateHook(); }, [] { Physics2DInterpolateHook(); },
            [&] { return TransformOf(*box).GetPosition().y; }, [&] { return BodyOf(*box)->GetVelocity().y; });
        // Both objects go before returning, so the next drop in the same test does not meet this
        // box or floor.
        DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(floor);
        return drop;
    }
};
} // namespace

TEST_F(FixedStepTest, ABoxRestsAtTheSameHeightWhateverTheFixedStep)
{
    // C++ does not fix which argument is evaluated first. Either order works, as each drop
    // restarts the clock and removes its objects.
    ExpectTheSameRestWhateverTheFixedStep(DropBox(0.02f), DropBox(0.01f));
}

TEST_F(FixedStepTest, WithoutATimeManagerTheHooksChangeNothing)
{
    GameObject* box = NewInterpolatedBox(3.0f);
    Rigidbody2D* body = BodyOf(*box);
    // Steps taken while the clock still works give the body a previous pose, without which the
    // interpolation checked below would have nothing to work from.
    FixedStep();
    FixedStep();
    ASSERT_TRUE(body->GetLink().previousPoseValid);
    const float height = TransformOf(*box).GetPosition().y;
    const b2Vec2 velocity = body->GetBody()->GetLinearVelocity();

    // The pointer is kept because the slot is emptied here and filled again at the end of the
    // test, before TearDown stops the engine.
    GameManager* time = GetGameManager(kTimeManager);
    SetGameManager(kTimeManager, nullptr);
    ASSERT_EQ(GetFixedDeltaTime(), 0.0f);
    // A known velocity of 1 is set first, so the check can tell a call that left it alone from one
    // that wrote a new value.
    body->GetBody()->SetAngularVelocity(1.0f);
    body->RotateInOneStep(1.0f);
    EXPECT_EQ(body->GetBody()->GetAngularVelocity(), 1.0f) << "no turn over a zero step";
    for (int i = 0; i < 3; ++i)
    {
        Physics2DFixedUpdateHook();
        Physics2DInterpolateHook();
    }
    const Vector3f position = TransformOf(*box).GetPosition();
    const Quaternionf rotation = TransformOf(*box).GetRotation();
    // A division by the zero step would show up as an infinity or NaN. For a turn about z, the
    // quaternion parts that change are z and w.
    for (float value : {position.x, position.y, rotation.z, rotation.w})
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(position.y, height, 1e-6f) << "interpolation with no step writes the last stepped pose";
    EXPECT_EQ(body->GetBody()->GetLinearVelocity().y, velocity.y) << "the world did not step";
    SetGameManager(kTimeManager, time);
}
