#pragma once
// A unit box dropped from y = 3 onto a static floor whose top is at y = 0.5,
// for 3 simulated seconds of 1/60 s frames as the player runs them: the frame
// advance, every due fixed step of the world, then interpolation. What the
// 3D and the 2D physics tests record of it, and what they expect of two drops
// that differ only in the time manager's fixed step.
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/VirtualFrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

struct FixedStepDrop
{
    int steps = 0;
    double fixedTime = 0.0;
    // Still in free fall: the speed and the time the world has been stepped
    // for (the first step after the reset steps too).
    float fallSpeed = 0.0f;
    float fallTime = 0.0f;
    float settledHeight = 0.0f;
    float lowestAfterSettling = 1e9f;
    float finalHeight = 0.0f;
};

// The clock runs at the given fixed step already; height and fallSpeed read
// the box.
template <class FixedStep, class Interpolate, class Height, class FallSpeed>
FixedStepDrop RunFixedStepDrop(VirtualFrameClock& frames, float fixedTimestep, FixedStep fixedStep,
                               Interpolate interpolate, Height height, FallSpeed fallSpeed)
{
    FixedStepDrop drop;
    while (GetFrameClockTime() < 3.0)
    {
        drop.steps += frames.Frame(1.0 / 60.0, fixedStep);
        interpolate();
        const float y = height();
        EXPECT_TRUE(std::isfinite(y));
        if (drop.fallTime == 0.0f && GetFrameClockTime() >= 0.5)
        {
            drop.fallTime = float(GetFixedClockTime()) + fixedTimestep;
            drop.fallSpeed = fallSpeed();
        }
        if (GetFrameClockTime() >= 1.5)
        {
            if (drop.settledHeight == 0.0f)
                drop.settledHeight = y;
            drop.lowestAfterSettling = std::min(drop.lowestAfterSettling, y);
        }
    }
    drop.fixedTime = GetFixedClockTime();
    drop.finalHeight = height();
    return drop;
}

// Drops at 0.02 and 0.01: twice the steps at the finer one, both falling by
// the stored step, both at rest on the floor at the same height.
inline void ExpectTheSameRestWhateverTheFixedStep(const FixedStepDrop& coarse, const FixedStepDrop& fine)
{
    // The first step after the clock reset runs at time 0; every other one
    // advances the fixed clock by one stored step, up to the frame clock.
    EXPECT_EQ(coarse.steps, 1 + 150);
    EXPECT_EQ(fine.steps, 1 + 2 * 150);
    EXPECT_NEAR(coarse.fixedTime, 3.0, 1e-6);
    EXPECT_NEAR(fine.fixedTime, 3.0, 1e-6);
    for (const FixedStepDrop* drop : {&coarse, &fine})
    {
        EXPECT_NEAR(drop->fallSpeed, -9.81f * drop->fallTime, 1e-3f) << "the world steps by the stored step";
        // On the floor: its top plus half the box, less any contact skin.
        EXPECT_NEAR(drop->settledHeight, 1.0f, 0.02f);
        EXPECT_GT(drop->lowestAfterSettling, drop->settledHeight - 0.001f) << "sinks into the floor";
        EXPECT_NEAR(drop->finalHeight, drop->settledHeight, 0.001f);
    }
    EXPECT_NEAR(coarse.finalHeight, fine.finalHeight, 0.01f);
}
