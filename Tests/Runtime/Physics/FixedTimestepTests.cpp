/*
 * Drops a box on a floor with fixed steps of 0.02 s and 0.01 s and expects it to rest at the same
 * height in both runs. The step length enters the time manager through its own loading code, from
 * floats in memory, and not through a setter. A shared routine runs the drop and calls back into
 * the fixture to step, to interpolate and to read height and speed.
 */
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tests/Common/FixedStepDrop.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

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
        // Bare floats without names, so their order must match the order in which the time manager
        // reads them.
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

    // The drop of Tests/Common/FixedStepDrop.h on a box collider floor, the
    // box a rigid body with interpolation.
    FixedStepDrop DropBox(float fixedTimestep)
    {
        StartClock(fixedTimestep);
        GameObject* floor = NewObject("floor", Vector3f(0, 0, 0));
        Add<BoxCollider>(*floor)->SetSize(Vector3f(10, 1, 10));
        GameObject* box = NewObject("box", Vector3f(0, 3, 0));
        Rigidbody* body = Add<Rigidbody>(*box);
        Add<BoxCollider>(*box);
        body->SetInterpolation(1);
        body->UpdateInterpolationNode();
        // The step callback takes its length from the time manager and not from the parameter, so
        // the loaded value is the one that is simulated.
        const FixedStepDrop drop = RunFixedStepDrop(
            frames, fixedTimestep, [&] { manager->FixedUpdate(GetFixedDeltaTime()); }, [&] { manager->Interpolate(); },
            [&] { return box->GetTransform()->GetPosition().y; }, [&] { return body->GetVelocity().y; });
        DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(floor);
        return drop;
    }

    VirtualFrameClock frames;
};
} // namespace

TEST_F(FixedTimestepTest, ABoxRestsAtTheSameHeightWhateverTheFixedStep)
{
    ExpectTheSameRestWhateverTheFixedStep(DropBox(0.02f), DropBox(0.01f));
}
