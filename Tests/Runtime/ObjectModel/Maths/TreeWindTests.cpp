/*
 * Checks the wind simulation for trees by driving it with a hand-made parameter block and a clock
 * that the tests pass in. A test sets direction and strength with SetWind, calls Advance with an
 * enabled flag and an absolute time in seconds, then reads phases, current values or the output
 * vectors. Changes run from the time of the previous Advance, so a first call is needed to fix
 * where the clock starts.
 */
#include "Runtime/ObjectModel/Maths/TreeWind.h"

#include <gtest/gtest.h>

namespace
{
// Phase-speed curves rising with strength; every other curve k holds k + i.
TreeWind MakeWind()
{
    TreeWind wind;
    float* P = wind.params.P;
    for (int k = 0; k < TreeWindParams::kFloatCount; ++k)
        P[k] = float(k % 10) + 1.0f;
    // P[0] scales how long a strength change takes and P[1] is how long a direction change takes,
    // both in seconds. The timings in the tests below rely on 2 and 4.
    P[0] = 2.0f;
    P[1] = 4.0f;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            P[4 + 10 * j + i] = float(i + 1);
    // Zero at P[326] keeps gusts from starting; the gust test raises it for its second wind.
    P[104] = 0.0f;
    P[326] = 0.0f;
    return wind;
}
} // namespace

TEST(TreeWind, FirstAdvanceHasNoStepAndPhasesMoveAfterwards)
{
    TreeWind wind = MakeWind();
    wind.SetWind(Vector3f(1, 0, 0), 1.0f);
    wind.Advance(true, 10.0);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(wind.GetPhase(j), 0.0f);
    EXPECT_EQ(wind.GetOutput(kWindGlobal).z, 1.0f); // P[104] = 0
    wind.Advance(true, 10.5);
    EXPECT_GT(wind.GetPhase(0), 0.0f);
}

TEST(TreeWind, FullStrengthSamplesTheLastCurveEntry)
{
    TreeWind wind = MakeWind();
    wind.SetWind(Vector3f(1, 0, 0), 1.0f);
    wind.Advance(true, 0.0);
    // Strength transition: P[0] * 1 = 2 seconds from the last time (-1).
    wind.Advance(true, 5.0);
    EXPECT_EQ(wind.GetCurrentStrength(), 1.0f);
    EXPECT_EQ(wind.GetOutput(kWindVector).w, 1.0f);
    // Phase 0 grew by dt * the curve's last sample, 10.
    EXPECT_FLOAT_EQ(wind.GetPhase(0), 50.0f);
    EXPECT_EQ(wind.GetOutput(kWindGlobal).y, wind.params.P[115]);
}

TEST(TreeWind, ReversingTheDirectionTakesTheFullResponseTime)
{
    TreeWind wind = MakeWind();
    wind.SetWind(Vector3f(1, 0, 0), 0.0f);
    wind.Advance(true, 0.0);
    // The clock stands at 0 here, so the turn runs from 0 to 4.
    wind.SetWind(Vector3f(-1, 0, 0), 0.0f);
    // Halfway (2 of P[1] = 4 seconds) the direction has not arrived; at the
    // end it has.
    wind.Advance(true, 2.0);
    EXPECT_GT(wind.GetCurrentDirection().x, -1.0f);
    wind.Advance(true, 4.0);
    EXPECT_EQ(wind.GetCurrentDirection().x, -1.0f);
    // The same direction again starts nothing new.
    wind.SetWind(Vector3f(-1, 0, 0), 0.0f);
    wind.Advance(true, 4.1);
    EXPECT_EQ(wind.GetCurrentDirection().x, -1.0f);
}

TEST(TreeWind, DisabledGivesTheNeutralBlockAndKeepsTheAnchorLength)
{
    TreeWind wind = MakeWind();
    wind.SetWind(Vector3f(0, 0, 1), 0.5f);
    wind.Advance(true, 0.0);
    wind.Advance(true, 1.0);
    // Read before disabling, because these two components keep their last enabled values while the
    // others checked below go to fixed ones.
    const float anchorLength = wind.GetOutput(kWindBranchAnchor).w;
    const float whipZ = wind.GetOutput(kWindBranchWhip).z;
    wind.Advance(false, 2.0);
    const Vector4f* o = wind.GetOutputs();
    EXPECT_TRUE(o[kWindVector] == Vector4f(1, 0, 0, 0));
    EXPECT_TRUE(o[kWindGlobal] == Vector4f(0, 0, 1, 1));
    EXPECT_EQ(o[kWindLeaf1Ripple].z, 1.0f);
    EXPECT_EQ(o[kWindLeaf2Ripple].z, 1.0f);
    EXPECT_EQ(o[kWindFrondRipple].w, 1.0f);
    EXPECT_EQ(o[kWindFrondRipple].x, 0.0f);
    EXPECT_EQ(o[kWindBranchAnchor].x, 0.0f);
    EXPECT_EQ(o[kWindBranchAnchor].w, anchorLength);
    EXPECT_EQ(o[kWindBranchWhip].z, whipZ);
}

TEST(TreeWind, GustsStartOnlyWithAFrequency)
{
    // The random state is shared between winds, so it is reset to make the run repeatable whatever
    // ran before.
    ResetTreeWindRandom();
    TreeWind calm = MakeWind();
    calm.gustsEnabled = true;
    calm.SetWind(Vector3f(1, 0, 0), 0.2f);
    for (int i = 0; i <= 600; ++i)
        calm.Advance(true, i / 60.0);
    EXPECT_EQ(calm.GetCurrentGust(), 0.0f);

    TreeWind gusty = MakeWind();
    gusty.gustsEnabled = true;
    float* P = gusty.params.P;
    P[326] = 100.0f;
    P[327] = P[328] = 0.5f;
    P[329] = P[330] = 1.0f;
    P[331] = P[332] = 1.0f;
    gusty.SetWind(Vector3f(1, 0, 0), 0.2f);
    // A gust may be at zero at any one sampled moment, so the peak over the ten seconds is judged.
    float highest = 0.0f;
    for (int i = 0; i <= 600; ++i)
    {
        gusty.Advance(true, i / 60.0);
        highest = std::max(highest, gusty.GetCurrentGust());
        EXPECT_LE(gusty.GetCurrentGust(), 1.0f);
    }
    EXPECT_GT(highest, 0.0f);
}
