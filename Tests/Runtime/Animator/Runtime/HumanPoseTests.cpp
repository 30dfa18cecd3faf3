// Human pose masks, assignment, reflection, accumulation and layer blends,
// and the motion output's reset and masked copy.
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/HumanPose.h"
#include "Runtime/Animator/Runtime/MotionOutput.h"
#include "Tests/Runtime/Animator/Runtime/HumanTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace animrt;
using humantest::ExpectNear;
using namespace animrt::humanmaths;

namespace
{
// Normalises its input, so expected rotations can be written as raw weighted sums. Four zeros
// would divide by zero.
float4 Q(float x, float y, float z, float w)
{
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return MakeFloat4(x / n, y / n, z / n, w / n);
}

// Exact in all four components, w included. Unlike the memcmp checks, it accepts 0 and -0 as
// equal.
void ExpectEq(const float4& a, const float4& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

// Scale has to be one in all four components. The default tolerance of 0 demands the exact
// identity.
void ExpectIdentity(const xform& x, float tolerance = 0)
{
    ExpectNear(x.t, MakeFloat4(0, 0, 0, 0), tolerance);
    ExpectNear(x.q, MakeFloat4(0, 0, 0, 1), tolerance);
    ExpectNear(x.s, MakeFloat4(1, 1, 1, 1), tolerance);
}

// Every value distinct and non-zero.
HumanPose MakePose(float seed)
{
    HumanPose pose;
    pose.m_RootX.t = MakeFloat4(seed, 2 * seed, -seed, 0);
    pose.m_RootX.q = Q(0.1f * seed, 0.2f, -0.3f, 1);
    // The look-at values, like the goal weights, do not depend on the seed. A test that wants to
    // see whether they are copied has to overwrite them first.
    pose.m_LookAtPosition = MakeFloat4(1, 2, 3, 0);
    pose.m_LookAtWeight = MakeFloat4(0.5f, 0.5f, 0.5f, 0.5f);
    for (int k = 0; k < kGoalCount; ++k)
    {
        pose.m_GoalArray[k].m_X.t = MakeFloat4(seed + float(k), 0.5f * float(k), -0.25f * seed, 0);
        pose.m_GoalArray[k].m_X.q = Q(0.1f * float(k + 1), -0.2f * seed, 0.05f, 1);
        pose.m_GoalArray[k].m_WeightT = 0.25f;
        pose.m_GoalArray[k].m_WeightR = 0.75f;
        pose.m_GoalArray[k].m_HintT = MakeFloat4(float(k), 1, 1, 0);
        pose.m_GoalArray[k].m_HintWeightT = 0.5f;
    }
    // Counting from i + 1 keeps muscle 0 away from zero, so a reset can be told from a kept value.
    // Seed 1 gives 0.01 for muscle 0 and 0.41 for muscle 40.
    for (int i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = seed * 0.01f * float(i + 1);
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        // The hands differ in sign and in factor, -0.02 against 0.03 for seed 1, so a mix-up of
        // left and right shows.
        pose.m_LeftHandPose.m_DoFArray[i] = -seed * 0.02f * float(i + 1);
        pose.m_RightHandPose.m_DoFArray[i] = seed * 0.03f * float(i + 1);
    }
    for (int i = 0; i < kTDoFCount; ++i)
        pose.m_TDoFArray[i] = MakeFloat4(seed * float(i + 1), -0.1f * float(i), 0.2f, 0);
    return pose;
}

// Bit layout as used in these tests: 0 is the root, 1 + i muscle i, 53 and 54 the left and right
// foot goals, 58 the right hand's muscles and 59 + i the TDoF entry i.
HumanPoseMask MaskOf(std::initializer_list<int> bits)
{
    HumanPoseMask mask;
    for (int bit : bits)
        mask.Set(bit);
    return mask;
}

HumanPoseMask AllMask()
{
    HumanPoseMask mask;
    HumanPoseMaskSetAll(&mask);
    return mask;
}
} // namespace

TEST(HumanPose, TablesMaskAndConstruction)
{
    // The valid entries are 0 to 6. An index past them gives -1 instead of a bone.
    EXPECT_EQ(TDoFBone(7), -1);
    EXPECT_EQ(TDoFBone(0), int(kSpine));
    HumanPoseMask mask = AllMask();
    EXPECT_EQ(mask.word0, ~0u);
    EXPECT_EQ(mask.word1, ~0u);
    // 66 bits are in use: two full words and the two lowest bits of the third. Bit 65 is 59 + 6,
    // the last TDoF entry.
    EXPECT_EQ(mask.word2, 3u);
    EXPECT_TRUE(mask.Test(65));
    EXPECT_FALSE(mask.Test(66));
    EXPECT_TRUE(HumanPoseMaskHasLeftFootGoal(MaskOf({53})));
    EXPECT_FALSE(HumanPoseMaskHasRightFootGoal(MaskOf({53})));
    EXPECT_TRUE(HumanPoseMaskHasRightFootGoal(MaskOf({54})));
    // A quarter turn about y: sin and cos of 45 degrees are both 0.7071.
    ExpectEq(GoalOrientationOffset(kRightHandGoal), MakeFloat4(0, 0.7071068f, 0, 0.7071068f));

    // Starts from a filled pose, so the zeros and identities below must come from the init call.
    HumanPose pose = MakePose(1);
    HumanPoseInit(&pose);
    ExpectIdentity(pose.m_RootX);
    ExpectIdentity(pose.m_LeftHandPose.m_GrabX);
    EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0);
    EXPECT_EQ(pose.m_DoFArray[51], 0);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0);

    Human human;
    human.m_HumanBoneMass[0] = 5;
    human.m_Scale = 3;
    HumanInit(&human);
    // The default masses are fractions of a whole: 12 / 82.5 is about 0.145. The 5 and the 3
    // written above must both be gone.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[0], 12 / 82.5f);
    EXPECT_EQ(human.m_Scale, 1);
}

TEST(HumanPose, SetIdentityKeepsLookAtWeightsAndGrab)
{
    HumanPose pose = MakePose(2);
    // MakePose does not set the grab, so it gets a value here that a reset would lose.
    pose.m_LeftHandPose.m_Grab = 0.5f;
    // Narrower than HumanPoseInit: transforms, muscles and TDoF are reset, while the look-at, the
    // goal weights and the grab keep their values.
    HumanPoseSetIdentity(&pose);
    ExpectIdentity(pose.m_RootX);
    ExpectIdentity(pose.m_GoalArray[3].m_X);
    EXPECT_EQ(pose.m_DoFArray[10], 0);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[3], 0);
    ExpectEq(pose.m_TDoFArray[6], MakeFloat4(0, 0, 0, 0));
    ExpectEq(pose.m_LookAtPosition, MakeFloat4(1, 2, 3, 0));
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightR, 0.75f);
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.5f);
}

TEST(HumanPose, AssignMaskedWithTheFullMaskIsAssign)
{
    const HumanPose src = MakePose(1);
    HumanPose viaMask = MakePose(3), viaAssign = MakePose(3);
    // Assignment must leave the look-at position and the goal weights alone. Both targets get
    // values that differ from the source, otherwise a wrong copy would go unnoticed.
    viaMask.m_LookAtPosition = viaAssign.m_LookAtPosition = MakeFloat4(9, 9, 9, 0);
    viaMask.m_GoalArray[0].m_WeightT = viaAssign.m_GoalArray[0].m_WeightT = 0.125f;
    HumanPoseAssignMasked(&viaMask, &src, AllMask());
    HumanPoseAssign(&viaAssign, &src, false);
    // Comparing the whole structs also covers the fields that neither call writes, which is why
    // both targets have to start out alike.
    EXPECT_EQ(std::memcmp(&viaMask, &viaAssign, sizeof(HumanPose)), 0);
    ExpectEq(viaMask.m_LookAtPosition, MakeFloat4(9, 9, 9, 0));
    EXPECT_EQ(viaMask.m_GoalArray[0].m_WeightT, 0.125f);
    ExpectEq(viaMask.m_GoalArray[2].m_X.t, src.m_GoalArray[2].m_X.t);
    EXPECT_EQ(viaMask.m_DoFArray[40], src.m_DoFArray[40]);

    // Muscles only leaves the transforms.
    HumanPose muscles = MakePose(3);
    HumanPoseAssign(&muscles, &src, true);
    ExpectEq(muscles.m_RootX.t, MakePose(3).m_RootX.t);
    EXPECT_EQ(muscles.m_DoFArray[5], src.m_DoFArray[5]);
    // The TDoF entries travel with the muscles even though the root and the goals stay behind.
    ExpectEq(muscles.m_TDoFArray[2], src.m_TDoFArray[2]);
}

TEST(HumanPose, AssignMaskedResetsWhatTheMaskLeavesOut)
{
    const HumanPose src = MakePose(1);
    HumanPose dst = MakePose(3);
    // Only the root bit is set. The other parts do not keep the target's old values: they become
    // zero or the identity, which the non-zero seed 3 makes visible.
    HumanPoseAssignMasked(&dst, &src, MaskOf({0}));
    ExpectEq(dst.m_RootX.t, src.m_RootX.t);
    ExpectEq(dst.m_RootX.q, src.m_RootX.q);
    for (float muscle : dst.m_DoFArray)
        EXPECT_EQ(muscle, 0);
    for (const HumanGoal& goal : dst.m_GoalArray)
        ExpectIdentity(goal.m_X);
    EXPECT_EQ(dst.m_LeftHandPose.m_DoFArray[7], 0);
    ExpectEq(dst.m_TDoFArray[0], MakeFloat4(0, 0, 0, 0));

    HumanPose some = MakePose(3);
    // Selects muscle 30, the right foot goal, the right hand and TDoF entry 6. The checks also
    // read neighbours such as muscle 29, goal 0 and TDoF entry 5, so an index off by one would
    // show.
    HumanPoseAssignMasked(&some, &src, MaskOf({1 + 30, 54, 58, 59 + 6}));
    EXPECT_EQ(some.m_DoFArray[30], src.m_DoFArray[30]);
    EXPECT_EQ(some.m_DoFArray[29], 0);
    ExpectEq(some.m_GoalArray[1].m_X.t, src.m_GoalArray[1].m_X.t);
    ExpectIdentity(some.m_GoalArray[0].m_X);
    ExpectIdentity(some.m_RootX);
    EXPECT_EQ(some.m_RightHandPose.m_DoFArray[19], src.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(some.m_LeftHandPose.m_DoFArray[19], 0);
    ExpectEq(some.m_TDoFArray[6], src.m_TDoFArray[6]);
    ExpectEq(some.m_TDoFArray[5], MakeFloat4(0, 0, 0, 0));

    HumanPose applied = MakePose(3);
    // Works in place without a source: selected parts keep the pose's own values and the rest is
    // reset. A fresh MakePose(3) stands for the state before the call.
    HumanPoseApplyMask(&applied, MaskOf({1 + 30, 54}));
    EXPECT_EQ(applied.m_DoFArray[30], MakePose(3).m_DoFArray[30]);
    EXPECT_EQ(applied.m_DoFArray[0], 0);
    ExpectIdentity(applied.m_RootX);
    ExpectEq(applied.m_GoalArray[1].m_X.t, MakePose(3).m_GoalArray[1].m_X.t);
}

TEST(HumanPose, ReflectTwiceRestoresThePose)
{
    const HumanPose start = MakePose(1.5f);
    HumanPose pose = start;
    HumanPoseReflect(&pose);
    // Left and right exchanged, signs flipped where the mirror turns them.
    EXPECT_EQ(pose.m_DoFArray[18], start.m_DoFArray[26]);
    // Leg muscles pair up at a distance of 8, as 18 and 26 do, and arm muscles at a distance of 9,
    // as 34 and 43 do.
    EXPECT_EQ(pose.m_DoFArray[43], start.m_DoFArray[34]);
    // Muscles without a partner stay at their index. Whether the sign flips depends on the muscle:
    // 1 and 13 flip, 12 does not.
    EXPECT_EQ(pose.m_DoFArray[1], -start.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[12], start.m_DoFArray[12]);
    EXPECT_EQ(pose.m_DoFArray[13], -start.m_DoFArray[13]);
    // The mirror negates x, and the left foot goal takes its value from the right one.
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, -start.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[4], start.m_RightHandPose.m_DoFArray[4]);
    EXPECT_EQ(pose.m_TDoFArray[3].x, -start.m_TDoFArray[4].x);
    EXPECT_EQ(pose.m_RootX.t.x, -start.m_RootX.t.x);
    // The look-at target is not mirrored. A caller that reflects a pose still has the original
    // target.
    ExpectEq(pose.m_LookAtPosition, start.m_LookAtPosition);

    HumanPoseReflect(&pose);
    // Swapping and negating lose no precision, so two reflections must restore the muscles bit for
    // bit.
    EXPECT_EQ(std::memcmp(pose.m_DoFArray, start.m_DoFArray, sizeof(start.m_DoFArray)), 0);
    EXPECT_EQ(std::memcmp(pose.m_LeftHandPose.m_DoFArray, start.m_LeftHandPose.m_DoFArray,
                          sizeof(start.m_LeftHandPose.m_DoFArray)),
              0);
    EXPECT_EQ(std::memcmp(pose.m_RightHandPose.m_DoFArray, start.m_RightHandPose.m_DoFArray,
                          sizeof(start.m_RightHandPose.m_DoFArray)),
              0);
    EXPECT_EQ(std::memcmp(&pose.m_RootX, &start.m_RootX, sizeof(xform)), 0);
    EXPECT_EQ(std::memcmp(pose.m_TDoFArray, start.m_TDoFArray, sizeof(start.m_TDoFArray)), 0);
    for (int k = 0; k < kGoalCount; ++k)
    {
        ExpectEq(pose.m_GoalArray[k].m_X.t, start.m_GoalArray[k].m_X.t);
        // Of the parts compared here, only the goal rotations are allowed a rounding error.
        ExpectNear(pose.m_GoalArray[k].m_X.q, start.m_GoalArray[k].m_X.q, 1e-6f);
    }
}

TEST(HumanPose, DifferenceComposeAndScale)
{
    const HumanPose a = MakePose(1), b = MakePose(2);
    HumanPose out;
    // A value minus itself is exactly 0, so the muscles below need no tolerance, while the
    // transforms go through rotation maths and get 1e-6.
    HumanPoseDifference(&out, &a, &a);
    ExpectIdentity(out.m_RootX, 1e-6f);
    for (const HumanGoal& goal : out.m_GoalArray)
        ExpectIdentity(goal.m_X, 1e-6f);
    for (float muscle : out.m_DoFArray)
        EXPECT_EQ(muscle, 0);

    // b laid over the difference of a from b gives a back.
    HumanPose difference, composed;
    // The order matters: this is a relative to b. For muscle 20, a holds 0.21 and b holds 0.42, so
    // the difference is -0.21, and composing it onto b gives 0.21 again.
    HumanPoseDifference(&difference, &a, &b);
    HumanPoseCompose(&composed, &b, &difference);
    ExpectNear(composed.m_RootX.t, a.m_RootX.t, 1e-5f);
    ExpectNear(composed.m_RootX.q, a.m_RootX.q, 1e-6f);
    ExpectNear(composed.m_GoalArray[3].m_X.t, a.m_GoalArray[3].m_X.t, 1e-5f);
    EXPECT_NEAR(composed.m_DoFArray[20], a.m_DoFArray[20], 1e-6f);
    // In place on the first operand.
    HumanPose inPlace = b;
    // The output is also the first operand, so each field has to be read before it is overwritten.
    HumanPoseCompose(&inPlace, &inPlace, &difference);
    ExpectNear(inPlace.m_RootX.t, a.m_RootX.t, 1e-5f);

    HumanPose half;
    HumanPoseScale(&half, &a, 0.5f);
    ExpectNear(half.m_RootX.t, a.m_RootX.t * 0.5f, 0);
    const float4 q = a.m_RootX.q;
    // Scaling a rotation multiplies x, y and z, keeps w and normalises. The angle is therefore not
    // scaled linearly: a quarter turn at 0.5 becomes about 53 degrees, not 45.
    ExpectNear(half.m_RootX.q, Q(0.5f * q.x, 0.5f * q.y, 0.5f * q.z, q.w), 1e-7f);
    EXPECT_EQ(half.m_DoFArray[9], a.m_DoFArray[9] * 0.5f);
}

TEST(HumanPose, AccumulateFillsUncoveredWeightWithIdentity)
{
    HumanPose p1 = MakePose(1), p2 = MakePose(2);
    HumanPose sum;
    HumanPoseAccumulateBegin(&sum);
    // Accumulation starts from an all-zero rotation, not the identity, which would add weight of
    // its own. The pose is not usable as a pose until the sum is complete.
    ExpectEq(sum.m_RootX.q, MakeFloat4(0, 0, 0, 0));
    HumanPoseAccumulate(&sum, &p1, 0.3f);
    HumanPoseAccumulate(&sum, &p2, 0.2f);
    // Muscles add up linearly and are not divided by the total weight: 0.3 * 0.08 + 0.2 * 0.16 =
    // 0.056.
    EXPECT_FLOAT_EQ(sum.m_DoFArray[7], 0.3f * p1.m_DoFArray[7] + 0.2f * p2.m_DoFArray[7]);
    const float4 q1 = p1.m_RootX.q, q2 = p2.m_RootX.q;
    // The weights sum to 0.3 + 0.2 = 0.5, which leaves 0.5 uncovered. That share is added as
    // identity, visible as the + 0.5 on w, before the result is normalised.
    HumanPoseAccumulateEnd(&sum, 0.5f);
    ExpectNear(sum.m_RootX.q,
               Q(0.3f * q1.x + 0.2f * q2.x, 0.3f * q1.y + 0.2f * q2.y, 0.3f * q1.z + 0.2f * q2.z,
                 0.3f * q1.w + 0.2f * q2.w + 0.5f),
               1e-6f);

    // q then -q add in one hemisphere: 2 w q, normalised to q.
    HumanPose minus = p1;
    // The same rotation as q1 with the opposite sign. Added without a sign check, the two halves
    // would cancel to zero.
    minus.m_RootX.q = MakeFloat4(-q1.x, -q1.y, -q1.z, -q1.w);
    HumanPoseAccumulateBegin(&sum);
    HumanPoseAccumulate(&sum, &p1, 0.5f);
    HumanPoseAccumulate(&sum, &minus, 0.5f);
    // Holds without the end step, because two halves of the same unit quaternion already have
    // length 1.
    ExpectNear(sum.m_RootX.q, q1, 1e-6f);
    // Cancelling inputs end in the identity, never NaN.
    HumanPoseAccumulateBegin(&sum);
    // Nothing was accumulated, so the rotation is still all zero and plain normalising would
    // divide by zero.
    HumanPoseAccumulateEnd(&sum, 1);
    ExpectEq(sum.m_RootX.q, MakeFloat4(0, 0, 0, 1));
}

TEST(HumanPose, BlendOverrideAndAdditive)
{
    const HumanPose pose = MakePose(2);
    const HumanPose base = MakePose(1);
    HumanPose out = base;
    // Weight 0 must leave every byte alone, even with all parts selected.
    HumanPoseBlendOverride(&out, &pose, 0, AllMask());
    EXPECT_EQ(std::memcmp(&out, &base, sizeof(HumanPose)), 0);
    // Weight 1 must give the pose's exact bits. Computing base + (pose - base) * 1 in floats could
    // round to something else.
    HumanPoseBlendOverride(&out, &pose, 1, AllMask());
    EXPECT_EQ(std::memcmp(&out.m_RootX, &pose.m_RootX, sizeof(xform)), 0);
    EXPECT_EQ(std::memcmp(out.m_DoFArray, pose.m_DoFArray, sizeof(pose.m_DoFArray)), 0);
    EXPECT_EQ(out.m_GoalArray[2].m_X.q.x, pose.m_GoalArray[2].m_X.q.x);

    out = base;
    // Selects the root and muscle 4. For that muscle the blend is 0.75 * 0.05 + 0.25 * 0.1 =
    // 0.0625.
    HumanPoseBlendOverride(&out, &pose, 0.25f, MaskOf({0, 1 + 4}));
    EXPECT_FLOAT_EQ(out.m_DoFArray[4], 0.75f * base.m_DoFArray[4] + 0.25f * pose.m_DoFArray[4]);
    // Unlike HumanPoseAssignMasked, blending keeps the target's value where the mask has no bit.
    EXPECT_EQ(out.m_DoFArray[5], base.m_DoFArray[5]);
    ExpectNear(out.m_RootX.t, base.m_RootX.t + (pose.m_RootX.t - base.m_RootX.t) * 0.25f, 1e-6f);
    ExpectEq(out.m_GoalArray[0].m_X.t, base.m_GoalArray[0].m_X.t);

    out = base;
    // Adds on top of the base instead of moving toward the pose: muscle 4 becomes 0.05 + 0.5 * 0.1
    // = 0.1.
    HumanPoseBlendAdditive(&out, &pose, 0.5f, MaskOf({1 + 4, 53}));
    EXPECT_FLOAT_EQ(out.m_DoFArray[4], base.m_DoFArray[4] + 0.5f * pose.m_DoFArray[4]);
    EXPECT_EQ(out.m_DoFArray[3], base.m_DoFArray[3]);
    HumanPose scaled;
    // The additive blend first scales the pose's rotation by the weight, so the expected value is
    // built from the scaled pose.
    HumanPoseScale(&scaled, &pose, 0.5f);
    const float4 rotated = out.m_GoalArray[0].m_X.q;
    const float4 a = base.m_GoalArray[0].m_X.q, b = scaled.m_GoalArray[0].m_X.q;
    // The quaternion product base * scaled, written out by component. The order counts: with the
    // factors exchanged, the cross terms would change sign.
    ExpectNear(rotated,
               Q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                 a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z),
               1e-6f);
    ExpectEq(out.m_RootX.t, base.m_RootX.t);
}

TEST(MotionOutput, InitClearAndMaskedCopy)
{
    MotionOutput output;
    // These three values show which fields the clear touches: only the feet speed may change.
    output.m_PrevDX.t = MakeFloat4(5, 5, 5, 0);
    output.m_FeetSpeed = MakeFloat4(1, 2, 3, 4);
    output.m_DeltaTime = 3;
    MotionOutputClear(&output);
    for (const xform* x : {&output.m_DX, &output.m_MotionStartX, &output.m_MotionStopX, &output.m_PrevRootX,
                           &output.m_PrevLeftFootX, &output.m_PrevRightFootX, &output.m_TargetX})
    {
        // Cleared transforms hold an all-zero rotation and unit scale, the state from which a
        // weighted sum can start. They are not identities.
        ExpectEq(x->q, MakeFloat4(0, 0, 0, 0));
        ExpectEq(x->s, MakeFloat4(1, 1, 1, 1));
    }
    EXPECT_EQ(output.m_DeltaTime, 3);
    // m_PrevDX is missing from the list above on purpose: neither the clear nor the init below
    // resets it.
    EXPECT_EQ(output.m_PrevDX.t.x, 5);
    ExpectEq(output.m_FeetSpeed, MakeFloat4(0, 0, 0, 0));

    // Refilled because the clear zeroed it, to show that the init leaves it alone.
    output.m_FeetSpeed = MakeFloat4(1, 2, 3, 4);
    // Differs from the clear in both directions: it resets the delta time and makes the rotations
    // identities, but keeps the feet speed.
    MotionOutputInit(&output);
    EXPECT_EQ(output.m_DeltaTime, 0);
    ExpectIdentity(output.m_TargetX);
    ExpectIdentity(output.m_DX);
    EXPECT_EQ(output.m_PrevDX.t.x, 5);
    ExpectEq(output.m_FeetSpeed, MakeFloat4(1, 2, 3, 4));

    MotionOutput source;
    source.m_DeltaTime = 7;
    source.m_Velocity = MakeFloat4(1, 0, 0, 0);
    source.m_AngularVelocity = MakeFloat4(0, 1, 0, 0);
    for (xform* x : {&source.m_PrevDX, &source.m_DX, &source.m_MotionStartX, &source.m_MotionStopX, &source.m_PrevRootX,
                     &source.m_PrevLeftFootX, &source.m_PrevRightFootX, &source.m_TargetX})
        x->t = MakeFloat4(9, 9, 9, 0);
    source.m_GravityWeight = 0.5f;
    source.m_BlendedFloat = 0.25f;
    source.m_FeetSpeed = MakeFloat4(4, 3, 2, 1);

    MotionOutput human;
    // The flags select the generic part, then the human part. With the human part on and only bit
    // 53 set, the left foot, the blended float and the feet speed are copied, while the velocities
    // wait for the root bit.
    CopyMotionOutput(&human, &source, false, true, MaskOf({53}));
    EXPECT_EQ(human.m_PrevLeftFootX.t.x, 9);
    EXPECT_EQ(human.m_BlendedFloat, 0.25f);
    ExpectEq(human.m_FeetSpeed, source.m_FeetSpeed);
    ExpectEq(human.m_Velocity, MakeFloat4(0, 0, 0, 0));
    EXPECT_EQ(human.m_GravityWeight, 0);
    for (const xform* x : {&human.m_PrevDX, &human.m_DX, &human.m_MotionStartX, &human.m_MotionStopX,
                           &human.m_PrevRootX, &human.m_PrevRightFootX, &human.m_TargetX})
        EXPECT_EQ(x->t.x, 0);
    // The delta time stays 0 although the source holds 7: it is not part of the copy.
    EXPECT_EQ(human.m_DeltaTime, 0);

    MotionOutput generic;
    // The generic part ignores the mask. Bits 0, 53 and 54 are set, yet the previous root, the
    // feet and the target stay at zero because the human flag is off.
    CopyMotionOutput(&generic, &source, true, false, MaskOf({0, 53, 54}));
    ExpectEq(generic.m_Velocity, source.m_Velocity);
    ExpectEq(generic.m_AngularVelocity, source.m_AngularVelocity);
    EXPECT_EQ(generic.m_GravityWeight, 0.5f);
    EXPECT_EQ(generic.m_DX.t.x, 9);
    EXPECT_EQ(generic.m_MotionStartX.t.x, 9);
    EXPECT_EQ(generic.m_MotionStopX.t.x, 9);
    for (const xform* x : {&generic.m_PrevDX, &generic.m_PrevRootX, &generic.m_PrevLeftFootX, &generic.m_PrevRightFootX,
                           &generic.m_TargetX})
        EXPECT_EQ(x->t.x, 0);
    EXPECT_EQ(generic.m_BlendedFloat, 0);
    ExpectEq(generic.m_FeetSpeed, MakeFloat4(0, 0, 0, 0));

    // The human root bit brings the velocities with the root and target.
    MotionOutput root;
    CopyMotionOutput(&root, &source, false, true, MaskOf({0}));
    ExpectEq(root.m_Velocity, source.m_Velocity);
    EXPECT_EQ(root.m_PrevRootX.t.x, 9);
    EXPECT_EQ(root.m_TargetX.t.x, 9);
    // m_DX belongs to the generic part, so the root bit does not bring it along.
    EXPECT_EQ(root.m_DX.t.x, 0);
    MotionOutput none;
    // With both flags off, even a full mask copies nothing.
    CopyMotionOutput(&none, &source, false, false, AllMask());
    ExpectEq(none.m_Velocity, MakeFloat4(0, 0, 0, 0));
    EXPECT_EQ(none.m_BlendedFloat, 0);
}
