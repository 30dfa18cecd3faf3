#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
class FixedTimestepTest : public physicstest::PhysicsTest
{
protected:
    void TearDown() override
    {
        PhysicsTest::TearDown();
        frames.Stop();
    }

    // The time manager with the stored fixed step (maximum step 1/3 s,
    // scale 1) as a data file gives it, its clocks at 0.
    void StartClock(float fixedTimestep)
    {
        frames.Start();
        const float stored[] = {fixedTimestep, 1.0f / 3.0f, 1.0f};
        dynamic_array<uint8_t> bytes(sizeof(stored), 0);
        std::memcpy(bytes.data(), stored, sizeof(stored));
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        frames.Time().VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
        frames.Time().WakeAfterLoad(kAwakeMadeInCode);
        frames.Time().ResetTime();
    }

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

    // A unit box dropped from y = 3 onto a static floor whose top is at
    // y = 0.5, for 3 simulated seconds of 1/60 s frames as the player runs
    // them: the frame advance, every due fixed step by the time manager's
    // fixed delta, then interpolation.
    Drop DropBox(float fixedTimestep)
    {
        StartClock(fixedTimestep);
        GameObject* floor = NewObject("floor", Vector3f(0, 0, 0));
        Add<BoxCollider>(*floor)->SetSize(Vector3f(10, 1, 10));
        GameObject* box = NewObject("box", Vector3f(0, 3, 0));
        Rigidbody* body = Add<Rigidbody>(*box);
        Add<BoxCollider>(*box);
        body->SetInterpolation(1);
        body->UpdateInterpolationNode();

        Drop drop;
        drop.lowestAfterSettling = 1e9f;
        while (GetFrameClockTime() < 3.0)
        {
            drop.steps += frames.Frame(1.0 / 60.0, [&] { manager->FixedUpdate(GetFixedDeltaTime()); });
            manager->Interpolate();
            const float height = box->GetTransform()->GetPosition().y;
            EXPECT_TRUE(std::isfinite(height));
            if (drop.fallTime == 0.0f && GetFrameClockTime() >= 0.5)
            {
                drop.fallTime = float(GetFixedClockTime()) + fixedTimestep;
                drop.fallSpeed = body->GetVelocity().y;
            }
            if (GetFrameClockTime() >= 1.5)
            {
                if (drop.settledHeight == 0.0f)
                    drop.settledHeight = height;
                drop.lowestAfterSettling = std::min(drop.lowestAfterSettling, height);
            }
        }
        drop.fixedTime = GetFixedClockTime();
        drop.finalHeight = box->GetTransform()->GetPosition().y;
        DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(floor);
        return drop;
    }

    VirtualFrameClock frames;
};
} // namespace

TEST_F(FixedTimestepTest, ABoxRestsAtTheSameHeightWhateverTheFixedStep)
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
        EXPECT_NEAR(drop->settledHeight, 1.0f, 0.02f);
        EXPECT_GT(drop->lowestAfterSettling, drop->settledHeight - 0.001f) << "sinks into the floor";
        EXPECT_NEAR(drop->finalHeight, drop->settledHeight, 0.001f);
    }
    EXPECT_NEAR(coarse.finalHeight, fine.finalHeight, 0.01f);
}
