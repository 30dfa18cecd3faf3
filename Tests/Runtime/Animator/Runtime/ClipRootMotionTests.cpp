// Root motion of a clip between two evaluations: delta time, velocities,
// loops, reverse play, the root bake options and the velocity conversions.
#include "Runtime/Animator/Runtime/ClipRootMotion.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace animrt;

namespace
{
// Length 2, moving (2t, 0, t) and turning 0.5 t rad about +y, densely
// sampled, bound to the motion slots (or to the root slots).
struct MovingClip
{
    ChainedAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;

    // A quaternion stores half the turn, hence 0.25 t for a turn of 0.5 t. At t = 2 the body
    // stands at (4, 0, 2), turned by 1 rad. At t = 0 the pose is the identity, which the expected
    // values further down rely on.
    static void Pose(float t, float* v)
    {
        v[0] = 2 * t;
        v[1] = 0;
        v[2] = t;
        v[3] = 0;
        v[4] = std::sin(0.25f * t);
        v[5] = 0;
        v[6] = std::cos(0.25f * t);
    }

    // Samples and start and stop deltas both come from Pose, so the two sources agree. With root
    // set the curves go to slots 7 to 13 instead of 0 to 6; lift raises the height by a constant
    // and so adds no motion.
    explicit MovingClip(bool root = false, float lift = 0)
    {
        // 201 frames at 100 per second span 0 to 2 s inclusive, so the stop time falls on the last
        // frame.
        muscletest::DenseCurves dense{7, 201, 100.0f, 0.0f, {}};
        for (int f = 0; f < 201; ++f)
        {
            float v[7];
            Pose(f / 100.0f, v);
            v[1] += lift;
            dense.samples.insert(dense.samples.end(), v, v + 7);
        }
        std::vector<ValueDelta> deltas(7);
        float a[7], b[7];
        Pose(0, a);
        Pose(2, b);
        for (int i = 0; i < 7; ++i)
        {
            deltas[i].m_Start = a[i] + (i == 1 ? lift : 0);
            deltas[i].m_Stop = b[i] + (i == 1 ? lift : 0);
        }
        constant = muscletest::MakeMuscleClip(allocator, {}, 0, dense, {}, {}, deltas);
        constant->m_StopTime = 2;
        constant->m_KeepOriginalPositionY = false;
        for (int i = 0; i < 7; ++i)
            constant->m_IndexArray[(root ? 7 : 0) + i] = i;
        memory = CreateClipMemory(*constant->m_Clip, 7, allocator);
    }

    // Both times are normalised: 0.25 means 0.5 s of this 2 s clip. Input and output are fresh in
    // each call, but the clip memory is shared by all runs of one MovingClip.
    MotionOutput Run(float previous, float current, float direction = 1)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previous;
        input.m_CurrentTime = current;
        input.m_Direction = direction;
        MotionOutput output;
        ComputeGenericMotion(*constant, input, output, *memory);
        return output;
    }
};

void ExpectNear(const float4& expected, const float4& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
} // namespace

TEST(ClipRootMotion, DeltaTimeAndVelocitiesFollowTheNormalisedTimesAndDirection)
{
    MovingClip clip;
    struct Case
    {
        float direction, deltaTime, scale;
    };
    // The step from 0.25 to 0.5 is 0.5 s of clip. At direction 2 it passes in 0.25 s, which
    // doubles the velocities; at direction 0 the delta time and both velocities are zero.
    for (const Case& c : {Case{1, 0.5f, 1}, Case{2, 0.25f, 2}, Case{-1, 0.5f, 1}, Case{0, 0, 0}})
    {
        if (c.direction < 0)
            continue; // reverse play is covered with the loops below
        const MotionOutput out = clip.Run(0.25f, 0.5f, c.direction);
        EXPECT_NEAR(c.deltaTime, out.m_DeltaTime, 1e-6f) << c.direction;
        // The body moves by (1, 0, 0.5) between 0.5 s and 1 s. Seen from the previous pose, which
        // is turned by 0.25 rad, that is (0.845, 0, 0.732), and dividing by 0.5 s gives 1.690 and
        // 1.464.
        ExpectNear(MakeFloat4(1.690f * c.scale, 0, 1.464f * c.scale, 0), out.m_Velocity, 2e-3f, "linear");
        // The polynomial arc sine is within 1% here.
        ExpectNear(MakeFloat4(0, 0.5f * c.scale, 0, 0), out.m_AngularVelocity, 5e-3f * (c.scale + 1), "angular");
        // These are placements in the clip, at 1 s and at the stop, so the direction does not
        // scale them.
        EXPECT_NEAR(2.0f, out.m_DX.t.x, 1e-4f);
        EXPECT_NEAR(4.0f, out.m_MotionStopX.t.x, 1e-5f);
    }
}

TEST(ClipRootMotion, LoopsAddTheWholeCyclesPassedInEitherDirection)
{
    MovingClip clip;
    clip.constant->m_LoopTime = true;
    struct Case
    {
        float previous, current, direction, deltaTime, angular;
    };
    // Forward over the end (0.5 rad of turn in 1 s); backwards in clip time
    // over the start; played reversed over the end.
    const Case cases[] = {{0.75f, 1.25f, 1, 1.0f, 0.5f},
                          {1.25f, 0.75f, -1, -1.0f, -0.5f},
                          {1.25f, 0.75f, 1, -1.0f, 0.5f},
                          {0.25f, 2.25f, 1, 4.0f, 0.5f}};
    // Delta time follows the sign of the time step, while the direction's sign shows in the
    // angular velocity: rows two and three share their times and differ just there. The last row
    // passes two full cycles, 2 rad in 4 s; comparing the fractions alone would find no motion.
    for (const Case& c : cases)
    {
        const MotionOutput out = clip.Run(c.previous, c.current, c.direction);
        EXPECT_NEAR(c.deltaTime, out.m_DeltaTime, 1e-6f) << c.previous << " " << c.direction;
        EXPECT_NEAR(c.angular, out.m_AngularVelocity.y, 5e-3f) << c.previous << " " << c.direction;
    }
    // Forward across the end: from 1.5 to the stop, then from the start on
    // after the stop's placement.
    const MotionOutput out = clip.Run(0.75f, 1.25f);
    MotionOutput expected;
    expected.m_DeltaTime = 1;
    xform previous, current, stop;
    float v[7];
    auto place = [&](float t, xform& x)
    {
        MovingClip::Pose(t, v);
        x.t = MakeFloat4(v[0], v[1], v[2], 0);
        x.q = MakeFloat4(v[3], v[4], v[5], v[6]);
    };
    place(1.5f, previous);
    place(0.5f, current);
    place(2.0f, stop);
    // Inverse previous times stop is the rest of the old cycle, and the current pose then
    // continues from there. The start needs no factor because it is the identity. The product does
    // not commute, so the order matters.
    DeltaXToVelocity(MotionXformMul(MotionXformMul(MotionXformInverse(previous), stop), current), expected);
    ExpectNear(expected.m_Velocity, out.m_Velocity, 1e-3f, "loop");
}

TEST(ClipRootMotion, RootOnlyClipsFollowTheirBakeOptions)
{
    // The lift puts the body 0.5 high in every sample, so the zero heights below show that the
    // height was removed, not that it was missing from the data.
    MovingClip clip(true, 0.5f);
    clip.constant->m_KeepOriginalPositionY = true;
    MotionOutput out = clip.Run(0, 0.5f);
    EXPECT_NEAR(0.0f, out.m_MotionStartX.t.y, 1e-6f);
    EXPECT_NEAR(0.0f, out.m_DX.t.y, 1e-5f);
    EXPECT_NEAR(2.0f, out.m_DX.t.x, 1e-4f);

    // With XZ baked, the travel leaves the motion: m_DX.t.x drops from the 2 checked above to 0.
    clip.constant->m_LoopBlendPositionXZ = true;
    out = clip.Run(0, 0.5f);
    EXPECT_NEAR(0.0f, out.m_DX.t.x, 1e-6f);
    EXPECT_NEAR(0.0f, out.m_Velocity.x, 1e-6f);
    EXPECT_NEAR(0.0f, out.m_Velocity.z, 1e-6f);

    // Cleared again so that the next run differs from the first by the yaw offset alone, which is
    // given in degrees.
    clip.constant->m_LoopBlendPositionXZ = false;
    clip.constant->m_OrientationOffsetY = 90;
    out = clip.Run(0, 0.5f);
    // A quarter turn before the clip's own 0.5 rad.
    const float angle = 2 * std::atan2(out.m_DX.q.y, out.m_DX.q.w);
    EXPECT_NEAR(1.5707963f + 0.5f, angle, 2e-3f);

    // No motion or root curves: identity and no velocities, delta time kept.
    for (int i = 0; i < 14; ++i)
        clip.constant->m_IndexArray[i] = -1;
    // Filled beforehand, so the checks can tell what the call resets (the velocity) from what it
    // leaves (the delta time).
    MotionOutput none;
    none.m_DeltaTime = 7;
    none.m_Velocity = MakeFloat4(1, 1, 1, 0);
    ClipMotionInput input;
    input.m_CurrentTime = 0.5f;
    ComputeGenericMotion(*clip.constant, input, none, *clip.memory);
    EXPECT_EQ(7.0f, none.m_DeltaTime);
    EXPECT_EQ(0.0f, none.m_Velocity.x);
    EXPECT_EQ(1.0f, none.m_DX.q.w);
}

TEST(ClipRootMotion, VelocityConversionsAndTransformHelpers)
{
    MotionOutput motion;
    motion.m_DeltaTime = 1;
    // The half angle 1.75 lies past a quarter turn. An arc sine of y folds it to pi - 1.75 =
    // 1.3916, so the expected speed is twice that, 2.783, and not 3.5.
    DeltaQToAngularVelocity(MakeFloat4(0, std::sin(1.75f), 0, std::cos(1.75f)), motion);
    EXPECT_NEAR(2.783f, motion.m_AngularVelocity.y, 2e-3f);
    EXPECT_NEAR(0.0f, motion.m_AngularVelocity.x, 1e-6f);
    // The 2.783 from the call above is still stored, so reading 0 shows that a zero delta time
    // writes a zero velocity instead of dividing by it.
    motion.m_DeltaTime = 0;
    DeltaQToAngularVelocity(MakeFloat4(0, 0.6f, 0, 0.8f), motion);
    EXPECT_EQ(0.0f, motion.m_AngularVelocity.y);

    motion.m_DeltaTime = 0.5f;
    motion.m_Velocity = MakeFloat4(2, 0, 4, 0);
    motion.m_AngularVelocity = MakeFloat4(0, 1, 0, 0);
    // Over 0.5 s the velocity 2 gives a step of 1, and 1 rad/s gives a turn of 0.5 rad, stored as
    // its half angle 0.25. Converting back must return the inputs, with a wider tolerance for the
    // approximated angle.
    const xform delta = VelocityToDeltaX(motion);
    EXPECT_EQ(1.0f, delta.t.x);
    EXPECT_NEAR(std::sin(0.25f), delta.q.y, 1e-4f);
    MotionOutput back;
    back.m_DeltaTime = 0.5f;
    DeltaXToVelocity(delta, back);
    EXPECT_NEAR(4.0f, back.m_Velocity.z, 1e-5f);
    EXPECT_NEAR(1.0f, back.m_AngularVelocity.y, 1e-2f);

    // Zero repeats give the identity and one repeat returns the step itself, scale 2 included.
    // Three repeats add up to 3 with scale 1, so scale neither stretches the travel nor survives
    // the composition.
    xform step;
    step.t = MakeFloat4(1, 0, 0, 0);
    step.s = MakeFloat4(2, 2, 2, 2);
    EXPECT_EQ(1.0f, RepeatXform(step, 0).q.w);
    EXPECT_EQ(0.0f, RepeatXform(step, 0).t.x);
    EXPECT_EQ(2.0f, RepeatXform(step, 1).s.x);
    EXPECT_EQ(3.0f, RepeatXform(step, 3).t.x);
    EXPECT_EQ(1.0f, RepeatXform(step, 3).s.x);

    xform moved;
    moved.t = MakeFloat4(1.69f, 0.07f, 1.46f, 0);
    moved.q = MakeFloat4(0.1f, 0.2f, 0.3f, 0.9f);
    // Mirroring flips x: the translation's x changes sign, and so do the rotation's y and z, while
    // its x stays.
    const xform mirrored = MirrorXform(moved);
    EXPECT_EQ(-1.69f, mirrored.t.x);
    EXPECT_EQ(0.07f, mirrored.t.y);
    EXPECT_EQ(1.46f, mirrored.t.z);
    EXPECT_EQ(0.1f, mirrored.q.x);
    EXPECT_EQ(-0.2f, mirrored.q.y);
    EXPECT_EQ(-0.3f, mirrored.q.z);
}

TEST(ClipRootMotion, PreviousMotionRootAndFeetAtThePreviousTime)
{
    MovingClip clip;
    // Root and right foot reuse the motion curves, so all three read x = 1 at 0.5 s. The left
    // foot's slots, 14 to 20, stay unbound and give the identity.
    for (int i = 0; i < 7; ++i)
    {
        clip.constant->m_IndexArray[7 + i] = i;
        clip.constant->m_IndexArray[21 + i] = i;
    }
    ClipMotionInput input;
    input.m_PreviousTime = 0.25f;
    input.m_CurrentTime = 0.5f;
    MotionOutput out;
    EvaluatePreviousMotionX(*clip.constant, input, out, *clip.memory);
    EXPECT_NEAR(1.0f, out.m_PrevDX.t.x, 1e-4f);
    EXPECT_NEAR(1.0f, out.m_PrevRootX.t.x, 1e-4f);
    EXPECT_NEAR(1.0f, out.m_PrevRightFootX.t.x, 1e-4f);
    EXPECT_EQ(0.0f, out.m_PrevLeftFootX.t.x);
}

TEST(ClipRootMotion, HumanMotionIsBakedFromTheBodyAndMirrored)
{
    MovingClip clip(true);
    clip.constant->m_KeepOriginalPositionY = false;
    ClipOutput* output = CreateClipOutput(*clip.constant->m_Clip, clip.allocator);
    // The previous transforms are evaluated into out before the human motion is computed on the
    // same out. clipTime is m_CurrentTime in seconds, 0.5 of 2 s, so the two must be changed
    // together.
    auto run = [&](bool mirror, int target, float targetTime, MotionOutput& out, HumanPose& pose)
    {
        ClipMotionInput input;
        input.m_PreviousTime = 0.25f;
        input.m_CurrentTime = 0.5f;
        input.m_Mirror = mirror ? 1 : 0;
        input.m_TargetIndex = target;
        input.m_TargetTime = targetTime;
        HumanPoseInit(&pose);
        EvaluatePreviousMotionX(*clip.constant, input, out, *clip.memory);
        float clipTime = 1.0f;
        EvaluateClip(*clip.constant->m_Clip, clipTime, *clip.memory, *output);
        ComputeHumanMotion(*clip.constant, input, output->m_Values, out, &pose, *clip.memory);
    };
    MotionOutput plain, mirrored;
    HumanPose pose, mirroredPose;
    run(false, 1, 1.0f, plain, pose);
    EXPECT_NEAR(0.5f, plain.m_DeltaTime, 1e-6f);
    ExpectNear(MakeFloat4(1.690f, 0, 1.464f, 0), plain.m_Velocity, 2e-3f, "linear");
    EXPECT_NEAR(0.5f, plain.m_AngularVelocity.y, 5e-3f);
    EXPECT_EQ(1.0f, plain.m_BlendedFloat);
    // The body is the motion here: the pose's root is left at the identity.
    EXPECT_NEAR(0.0f, pose.m_RootX.t.x, 1e-4f);
    EXPECT_NEAR(1.0f, std::fabs(pose.m_RootX.q.w), 1e-4f);
    // Target: the body at the stop (the start, the delta pose being the
    // identity) seen from the current motion.
    const float4 target = plain.m_TargetX.t;
    EXPECT_NEAR(std::sqrt(5.0f), std::sqrt(target.x * target.x + target.z * target.z), 1e-3f);
    // Start and stop both lie sqrt(5) from the body at 1 s, so the distance cannot tell them
    // apart. The turn can: the start is 0.5 rad behind, the stop would be 0.5 rad ahead.
    EXPECT_NEAR(-0.5f, 2 * std::atan2(plain.m_TargetX.q.y, plain.m_TargetX.q.w), 2e-3f);
    // Feet at the body: they move with it.
    EXPECT_NEAR(std::sqrt(1.25f) / 0.5f, plain.m_FeetSpeed.x, 1e-3f);
    // The step (1, 0, 0.5) is sqrt(1.25) long and takes 0.5 s, so both speeds are about 2.236.
    EXPECT_NEAR(plain.m_FeetSpeed.x, plain.m_FeetSpeed.z, 1e-6f);

    // Mirroring reverses sideways travel and yaw, but neither forward travel nor time.
    run(true, 2, 1.0f, mirrored, mirroredPose);
    EXPECT_NEAR(-plain.m_Velocity.x, mirrored.m_Velocity.x, 1e-6f);
    EXPECT_NEAR(plain.m_Velocity.z, mirrored.m_Velocity.z, 1e-6f);
    EXPECT_NEAR(-plain.m_AngularVelocity.y, mirrored.m_AngularVelocity.y, 1e-6f);
    EXPECT_NEAR(plain.m_DeltaTime, mirrored.m_DeltaTime, 1e-6f);

    // Root XZ baked into the start: no horizontal motion, float B 0.
    clip.constant->m_LoopBlendPositionXZ = true;
    MotionOutput baked;
    run(false, 0, 0.5f, baked, pose);
    EXPECT_NEAR(0.0f, baked.m_Velocity.x, 1e-6f);
    EXPECT_NEAR(0.0f, baked.m_Velocity.z, 1e-6f);
    EXPECT_EQ(0.0f, baked.m_BlendedFloat);
    // The horizontal motion the bake removed stays in the pose.
    EXPECT_NEAR(std::sqrt(5.0f), std::sqrt(pose.m_RootX.t.x * pose.m_RootX.t.x + pose.m_RootX.t.z * pose.m_RootX.t.z),
                1e-3f);
}
