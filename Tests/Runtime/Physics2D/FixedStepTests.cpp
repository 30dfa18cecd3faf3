#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace physics2dtest;

namespace
{
class FixedStepTest : public Physics2DTest
{
protected:
    struct Drop
    {
        int steps = 0;
        double fixedTime = 0.0;
        // Still in free fall: the speed and the time the world has been
        // stepped for (the first step after the reset steps too).
        float fallSpeed = 0.0f;
        float fallTime = 0.0f;
        float settledHeight = 0.0f;
        float lowestAfterSettling = 0.0f;
        float finalHeight = 0.0f;
    };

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

    // A unit box dropped from y = 3 onto a static floor whose top is at
    // y = 0.5, for 3 simulated seconds of 1/60 s frames as the player runs
    // them: the frame advance, every due fixed step, then interpolation.
    Drop DropBox(float fixedTimestep)
    {
        StartClock(fixedTimestep);
        GameObject* floor = NewBox("floor", 0.0f, 0.0f, false, Vector2f(10.0f, 1.0f));
        GameObject* box = NewInterpolatedBox(3.0f);

        Drop drop;
        drop.lowestAfterSettling = 1e9f;
        while (GetFrameClockTime() < 3.0)
        {
            drop.steps += frames.Frame(1.0 / 60.0, [] { Physics2DFixedUpdateHook(); });
            Physics2DInterpolateHook();
            const float height = TransformOf(*box).GetPosition().y;
            EXPECT_TRUE(std::isfinite(height));
            if (drop.fallTime == 0.0f && GetFrameClockTime() >= 0.5)
            {
                drop.fallTime = float(GetFixedClockTime()) + fixedTimestep;
                drop.fallSpeed = BodyOf(*box)->GetVelocity().y;
            }
            if (GetFrameClockTime() >= 1.5)
            {
                if (drop.settledHeight == 0.0f)
                    drop.settledHeight = height;
                drop.lowestAfterSettling = std::min(drop.lowestAfterSettling, height);
            }
        }
        drop.fixedTime = GetFixedClockTime();
        drop.finalHeight = TransformOf(*box).GetPosition().y;
        DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(floor);
        return drop;
    }
};
} // namespace

TEST_F(FixedStepTest, ABoxRestsAtTheSameHeightWhateverTheFixedStep)
{
    const Drop coarse = DropBox(0.02f);
    const Drop fine = DropBox(0.01f);
    // The first step after the clock reset runs at time 0; every other one
    // advances the fixed clock by one stored step, up to the frame clock.
    EXPECT_EQ(coarse.steps, 1 + 150);
    EXPECT_EQ(fine.steps, 1 + 2 * 150);
    EXPECT_NEAR(coarse.fixedTime, 3.0, 1e-6);
    EXPECT_NEAR(fine.fixedTime, 3.0, 1e-6);

    for (const Drop* drop : {&coarse, &fine})
    {
        EXPECT_NEAR(drop->fallSpeed, -9.81f * drop->fallTime, 1e-3f) << "the world steps by the stored step";
        // On the floor: its top plus half the box, less the contact skin.
        EXPECT_NEAR(drop->settledHeight, 1.0f, 0.02f);
        EXPECT_GT(drop->lowestAfterSettling, drop->settledHeight - 0.001f) << "sinks into the floor";
        EXPECT_NEAR(drop->finalHeight, drop->settledHeight, 0.001f);
    }
    EXPECT_NEAR(coarse.finalHeight, fine.finalHeight, 0.01f);
}

TEST_F(FixedStepTest, WithoutATimeManagerTheHooksChangeNothing)
{
    GameObject* box = NewInterpolatedBox(3.0f);
    Rigidbody2D* body = BodyOf(*box);
    FixedStep();
    FixedStep();
    ASSERT_TRUE(body->GetLink().previousPoseValid);
    const float height = TransformOf(*box).GetPosition().y;
    const b2Vec2 velocity = body->GetBody()->GetLinearVelocity();

    GameManager* time = GetGameManager(kTimeManager);
    SetGameManager(kTimeManager, nullptr);
    ASSERT_EQ(GetFixedDeltaTime(), 0.0f);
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
    for (float value : {position.x, position.y, rotation.z, rotation.w})
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(position.y, height, 1e-6f) << "interpolation with no step writes the last stepped pose";
    EXPECT_EQ(body->GetBody()->GetLinearVelocity().y, velocity.y) << "the world did not step";
    SetGameManager(kTimeManager, time);
}
