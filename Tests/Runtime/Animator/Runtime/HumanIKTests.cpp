// The humanoid solver on the sample humanoid and on a bare three-node limb:
// no-op weights, reach, stretch, hints, look-at and goal rotations.
#include "Runtime/Animator/Runtime/HumanIK.h"
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/HumanRetargeting.h"
#include "Runtime/Animator/Runtime/MuscleSpace.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Tests/Runtime/Animator/Runtime/HumanTestSupport.h"
#include "Tools/SampleData/SampleHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace animrt;
using namespace animrt::humanmaths;
using humantest::ExpectNear;
using humantest::ExpectSameRotation;

namespace
{

// Gives the angle between two vectors in degrees. Their lengths divide out, so callers may pass
// unnormalised differences, but neither vector may have zero length.
float Degrees(const float4& a, const float4& b)
{
    // Rounding can push the quotient for parallel vectors just past 1, where acos returns NaN, so
    // it is clamped first.
    return std::acos(Clamp(Dot3(a, b) / (Length3(a) * Length3(b)), -1, 1)) * 57.2957795f;
}

// The sample humanoid retargeted from a slightly bent pose, globals current.
struct HumanIK : humantest::SampleHumanoidTest
{
    // Owned by the fixture: created in SetUp, released in TearDown, and handed to the solver as
    // working space.
    SkeletonPose* scratch = nullptr;
    // Filled by the retarget in SetUp. Tests then write goals, hints and weights into it before
    // they solve.
    HumanPose pose;

    void SetUp() override
    {
        SampleHumanoidTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so control still
        // arrives here. Going on would use a human that may not have been built.
        if (HasFatalFailure())
            return;
        scratch = CreateSkeletonPose(*human->m_Skeleton, allocator);
        // Holds only the muscle input. The retargeted result goes to the member pose, which the
        // solver reads.
        HumanPose muscles;
        muscles.m_DoFArray[18] = 0.2f; // upper legs forward
        muscles.m_DoFArray[26] = 0.2f;
        muscles.m_DoFArray[21] = -0.3f; // knees bent
        muscles.m_DoFArray[29] = -0.3f;
        muscles.m_DoFArray[39] = 0.4f; // elbows bent
        muscles.m_DoFArray[48] = 0.4f;
        MusclesToSkeletonPose(*human, muscles, nullptr, xform(), pose, *local, *global);
        ToGlobal();
    }
    void TearDown() override
    {
        // Reverse of SetUp: the scratch pose goes back to the allocator before the base fixture is
        // torn down.
        DestroySkeletonPose(scratch, allocator);
        SampleHumanoidTest::TearDown();
    }
    // Reads the global pose, so after a change to the local pose the answer is stale until
    // ToGlobal has run.
    float4 Pos(int bone) const { return Xyz(global->m_X[Node(bone)].t); }
    void ToGlobal() { SkeletonPoseLocalToGlobal(*human->m_Skeleton, local->m_X.Get(), global->m_X.Get()); }
    // Rebuilds the globals from the solved locals, so that checks made through Pos measure the
    // local pose the solver produced.
    void Solve()
    {
        SolveHumanIK(*human, pose, *local, *global, *scratch);
        ToGlobal();
    }
};

// top (node 0, at the origin), middle and end along x with the middle
// joint raised off the line by fraction of the limb length.
struct Limb : ::testing::Test
{
    KinetraAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;

    void SetUp() override
    {
        skeleton = CreateSkeleton(3, 0, allocator);
        // Parents become -1, 0 and 1: node 0 is the root and the three nodes form one chain.
        for (int i = 0; i < 3; ++i)
            skeleton->m_Node[i].m_ParentId = i - 1;
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
    }
    void TearDown() override
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // Solves h / L = fraction for the height h, where the limb length is L = sqrt(1 + 4h²). For
    // 0.1, h is 0.1 / sqrt(0.96) = 0.102 and L is 1.021. The fraction must stay below 0.5, or the
    // root is zero or imaginary.
    void Build(float fraction)
    {
        const float h = fraction / std::sqrt(1 - 4 * fraction * fraction);
        // Clears whatever an earlier solve left behind, so a test can call Build again and start
        // from the same limb.
        for (int i = 0; i < 3; ++i)
            local->m_X[i] = xform();
        local->m_X[1].t = Vec3(0.5f, h, 0);
        // This translation is relative to the middle node, so -h brings the end back onto the x
        // axis at (1, 0, 0).
        local->m_X[2].t = Vec3(0.5f, -h, 0);
        SkeletonPoseLocalToGlobal(*skeleton, local->m_X.Get(), global->m_X.Get());
    }
};
} // namespace

TEST_F(HumanIK, ZeroWeightsChangeNothing)
{
    pose.m_LookAtPosition = MakeFloat4(0, 1.6f, 2, 0);
    // Only the first component is zero. The target and the other three are set, so x alone has to
    // switch the look-at off.
    pose.m_LookAtWeight = MakeFloat4(0, 1, 1, 1);
    pose.m_GoalArray[kLeftHandGoal].m_HintWeightT = 1;
    pose.m_GoalArray[kLeftHandGoal].m_HintT = MakeFloat4(0, 0, -1, 0);
    SkeletonPose* before = CreateSkeletonPose(*human->m_Skeleton, allocator);
    SkeletonPose* beforeGlobal = CreateSkeletonPose(*human->m_Skeleton, allocator);
    CopySkeletonPose(*local, *before);
    CopySkeletonPose(*global, *beforeGlobal);
    // Calls the solver directly instead of Solve, whose ToGlobal would rewrite the globals and
    // hide a change made to them.
    SolveHumanIK(*human, pose, *local, *global, *scratch);
    // A byte comparison: even renormalising a rotation without need would fail it.
    EXPECT_EQ(std::memcmp(local->m_X.Get(), before->m_X.Get(), sizeof(xform) * local->m_Count), 0);
    EXPECT_EQ(std::memcmp(global->m_X.Get(), beforeGlobal->m_X.Get(), sizeof(xform) * local->m_Count), 0);
    DestroySkeletonPose(beforeGlobal, allocator);
    DestroySkeletonPose(before, allocator);
}

TEST_F(HumanIK, ReachableGoalsPutTheEndOnTheGoal)
{
    // Taken before solving, because Solve overwrites the globals these positions come from.
    const float4 foot = Pos(kLeftFoot), hand = Pos(kRightHand);
    const float4 footGoal = foot + Vec3(0.05f, 0.12f, 0.1f);
    const float4 handGoal = hand + Vec3(-0.1f, -0.15f, 0.1f);
    pose.m_GoalArray[kLeftFootGoal].m_X.t = footGoal;
    pose.m_GoalArray[kLeftFootGoal].m_WeightT = 1;
    pose.m_GoalArray[kRightHandGoal].m_X.t = handGoal;
    pose.m_GoalArray[kRightHandGoal].m_WeightT = 1.5f; // clamped to 1
    // This foot gets no goal and serves as the control: solving the other limbs may not move it.
    const float4 otherFoot = Pos(kRightFoot);
    Solve();
    ExpectNear(Pos(kLeftFoot), footGoal, 2e-3f);
    ExpectNear(Pos(kRightHand), handGoal, 2e-3f);
    ExpectNear(Pos(kRightFoot), otherFoot, 1e-6f);
}

TEST_F(HumanIK, OutOfReachGoalsStretchTheLimbByAtMostItsStretch)
{
    // The segment lengths before the solve are the base for the 5% limit checked below.
    const float upper = Length3(Pos(kLeftLowerLeg) - Pos(kLeftUpperLeg));
    const float lower = Length3(Pos(kLeftFoot) - Pos(kLeftLowerLeg));
    human->m_LegStretch = 0.05f;
    // Three units straight below the hip joint is further than the leg can reach even when
    // stretched.
    pose.m_GoalArray[kLeftFootGoal].m_X.t = Pos(kLeftUpperLeg) + Vec3(0, -3, 0);
    pose.m_GoalArray[kLeftFootGoal].m_WeightT = 1;
    Solve();
    const float upperAfter = Length3(Pos(kLeftLowerLeg) - Pos(kLeftUpperLeg));
    const float lowerAfter = Length3(Pos(kLeftFoot) - Pos(kLeftLowerLeg));
    EXPECT_GT(upperAfter, upper);
    EXPECT_LE(upperAfter, upper * 1.05f + 1e-5f);
    EXPECT_LE(lowerAfter, lower * 1.05f + 1e-5f);
    // With the goal out of reach, the leg has to end up extended straight toward it.
    EXPECT_NEAR(Degrees(Pos(kLeftFoot) - Pos(kLeftUpperLeg), Vec3(0, -1, 0)), 0, 0.2f);
}

TEST_F(Limb, StretchGrowsBothSegmentsUpToTheStretch)
{
    Build(0.1f);
    const float length = Length3(global->m_X[1].t) + Length3(global->m_X[2].t - global->m_X[1].t);
    const float4 middle = local->m_X[1].t, end = local->m_X[2].t;
    // At 94% of the limb's length the target needs no stretch, and the translations must stay
    // exactly as they were.
    StretchLimb(*skeleton, 0, 1, 2, Vec3(length * 0.94f, 0, 0), 0.05f, *local, *global);
    ExpectNear(local->m_X[1].t, middle, 0);
    // At 105% of the length the whole stretch of 0.05 is used, and both segments grow by the same
    // factor.
    StretchLimb(*skeleton, 0, 1, 2, Vec3(length * 1.05f, 0, 0), 0.05f, *local, *global);
    ExpectNear(local->m_X[1].t, middle * 1.05f, 1e-6f);
    ExpectNear(local->m_X[2].t, end * 1.05f, 1e-6f);
    // A stretch of 0 changes nothing. The limb keeps the 5% it already has and does not return to
    // its first length.
    StretchLimb(*skeleton, 0, 1, 2, Vec3(length * 1.05f, 0, 0), 0, *local, *global);
    ExpectNear(local->m_X[2].t, end * 1.05f, 1e-6f);
}

TEST_F(Limb, HintsFadeInOffTheLine)
{
    const float4 hint = Vec3(0.5f, 0, 1);
    // The full turn takes the middle joint's offset (+y) to the hint's (+z): a quarter turn about x.
    const float4 full = MakeFloat4(0.70710678f, 0, 0, 0.70710678f);
    // Halving the x of the full turn while keeping w gives (0.5, 0, 0, 1) before normalising. That
    // is a turn of 2 atan(0.5), about 53 degrees, not 45.
    const float4 half = QNormalize(MakeFloat4(0.5f, 0, 0, 1));
    // With the threshold of 0.05 passed below, 0.04 gets no turn, 0.075 lies halfway between 0.05
    // and 0.1 and gets the half turn, and from 0.1 on the turn is full.
    const struct
    {
        float fraction;
        float4 turn;
    } cases[] = {{0.04f, QIdentity()}, {0.075f, half}, {0.1f, full}, {0.2f, full}};
    for (const auto& c : cases)
    {
        Build(c.fraction);
        ApplyLimbHint(*skeleton, 0, 1, 2, hint, 1, *local, *global, 0.05f);
        ExpectNear(local->m_X[0].q, c.turn, 2e-3f);
        // No ToGlobal runs in between, so the hint itself has to keep the top joint's global
        // rotation current.
        ExpectNear(global->m_X[0].q, c.turn, 2e-3f);
    }
    // A straight limb takes no hint at all.
    Build(0);
    ApplyLimbHint(*skeleton, 0, 1, 2, hint, 1, *local, *global, 0.05f);
    // With the middle joint on the line there is no offset to turn toward the hint, and the
    // rotation must stay exactly the identity.
    ExpectNear(local->m_X[0].q, QIdentity(), 0);
}

TEST_F(Limb, TwoBoneSolveReachesAndHalfWeightBlendsBack)
{
    Build(0.2f);
    // The target is 0.7 from the top joint, well within the limb's length of about 1.09.
    const float4 target = Vec3(0.6f, 0.3f, 0.2f);
    SolveTwoBoneLimb(*skeleton, 0, 1, 2, target, 1, *local, *global);
    SkeletonPoseLocalToGlobal(*skeleton, local->m_X.Get(), global->m_X.Get());
    ExpectNear(Xyz(global->m_X[2].t), target, 2e-3f);

    Build(0.2f);
    SolveTwoBoneLimb(*skeleton, 0, 1, 2, target, 0.5f, *local, *global);
    SkeletonPoseLocalToGlobal(*skeleton, local->m_X.Get(), global->m_X.Get());
    // Copied out because the Build below overwrites the globals.
    const float4 reached = Xyz(global->m_X[2].t);
    EXPECT_GT(Length3(reached - target), 0.01f);
    Build(0.2f);
    // The untouched end sits at (1, 0, 0), about 0.54 from the target. Half weight has to land
    // closer than that without arriving.
    EXPECT_LT(Length3(reached - target), Length3(Xyz(global->m_X[2].t) - target));
}

TEST(HumanIKLookAt, TargetsArePulledTowardTheCone)
{
    const float4 eye = Vec3(0, 1.6f, 0);
    const float4 look = Vec3(0, 0, 1);
    const float angle = 70.9f / 57.2957795f;
    // The target lies 70.9 degrees off the look direction in the xz plane, at a distance of 3.655.
    const float4 target = eye + Vec3(std::sin(angle), 0, std::cos(angle)) * 3.655f;
    // At weight 0.5 this target is returned unchanged, to the bit.
    ExpectNear(ClampLookAtTarget(eye, look, target, 0.5f), target, 0);
    const float4 pulled = ClampLookAtTarget(eye, look, target, 0.8f);
    EXPECT_NEAR(Degrees(pulled - eye, look), 62.0f, 0.1f);
    // The pull is not a turn at constant distance: the angle falls from 70.9 to 62 degrees while
    // the distance grows from 3.655 to 3.94.
    EXPECT_NEAR(Length3(pulled - eye), 3.94f, 0.005f);
    EXPECT_NEAR(Degrees(ClampLookAtTarget(eye, look, target, 1) - eye, look), 59.6f, 0.1f);
}

TEST_F(HumanIK, LookAtTurnsTheHeadAndEyesTowardTheTarget)
{
    const int32_t head = Node(kHead);
    // Reads the globals at the time of the call, so the same lambda serves before and after the
    // solve. The axis is given in the bone's axes frame: -y for the head, +x for the eye.
    const auto lookDirection = [&](int32_t node, const float4& axis)
    { return Rotate(GlobalToAxesRotation(*human, node, global->m_X[node].q), axis); };
    const float4 target = Pos(kHead) + Vec3(1.2f, 0.4f, 1.5f);
    const float before = Degrees(lookDirection(head, Vec3(0, -1, 0)), target - Pos(kHead));
    pose.m_LookAtPosition = target;
    pose.m_LookAtWeight = MakeFloat4(0.5f, 0.5f, 1, 1); // the target lies inside the cone
    Solve();
    const float after = Degrees(lookDirection(head, Vec3(0, -1, 0)), target - Pos(kHead));
    // The head covers more than half of the angle, and the eye check below requires the eye to
    // make up the rest to within 0.1 degrees.
    EXPECT_LT(after, 0.5f * before);
    const int32_t eye = Node(kLeftEye);
    EXPECT_LT(Degrees(lookDirection(eye, Vec3(1, 0, 0)), target - Pos(kLeftEye)), 0.1f);
}

TEST_F(HumanIK, FullRotationWeightGivesTheEndTheGoalRotation)
{
    // A goal rotation the end bone already has leaves the middle bone alone.
    const float4 handAxes = GlobalToAxesRotation(*human, Node(kLeftHand), global->m_X[Node(kLeftHand)].q);
    pose.m_GoalArray[kLeftHandGoal].m_X.q = handAxes;
    pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1;
    // Kept as the reference for both solves. The first one must leave it alone, so it still
    // describes the forearm before the second.
    const float4 forearm = local->m_X[Node(kLeftLowerArm)].q;
    Solve();
    ExpectSameRotation(local->m_X[Node(kLeftLowerArm)].q, forearm, 1e-6f);

    // A twisted goal: the forearm takes the twist, the hand lands on the goal.
    const float4 goal = QNormalize(QMul(handAxes, MakeFloat4(0.3f, 0.1f, -0.2f, 1)));
    pose.m_GoalArray[kLeftHandGoal].m_X.q = goal;
    pose.m_GoalArray[kRightFootGoal].m_X.q = QNormalize(MakeFloat4(0.2f, -0.4f, 0.3f, 1));
    pose.m_GoalArray[kRightFootGoal].m_WeightR = 1;
    Solve();
    // Goal rotations are expressed in the bone's axes frame, so the global rotation is converted
    // before comparing.
    ExpectSameRotation(GlobalToAxesRotation(*human, Node(kLeftHand), global->m_X[Node(kLeftHand)].q), goal, 1e-5f);
    ExpectSameRotation(GlobalToAxesRotation(*human, Node(kRightFoot), global->m_X[Node(kRightFoot)].q),
                       pose.m_GoalArray[kRightFootGoal].m_X.q, 1e-5f);
    // q and -q are the same rotation, so 1 - |dot| is 0 for either sign. A value above the
    // threshold proves that the forearm turned.
    EXPECT_GT(1 - std::fabs(Dot4(local->m_X[Node(kLeftLowerArm)].q, forearm)), 1e-4f);
    // The forearm still points where it did: only its twist changed.
    const Axes& axes = human->m_Skeleton->m_AxesArray[human->m_Skeleton->m_Node[Node(kLeftLowerArm)].m_AxesId];
    // The x axis of the axes frame, carried into the bone's own space. A pure twist leaves this
    // vector in place, while a swing would move it.
    const float4 boneAxis = Rotate(axes.m_PostQ, Vec3(1, 0, 0));
    ExpectNear(Rotate(local->m_X[Node(kLeftLowerArm)].q, boneAxis), Rotate(forearm, boneAxis), 1e-5f);
}

TEST_F(HumanIK, TwistTransferSkipsBonesWithoutAxes)
{
    Skeleton& skeleton = *human->m_Skeleton;
    // Gives the hand a rotation that could be passed on. With nothing to transfer, an unchanged
    // pose would prove little.
    local->m_X[Node(kLeftHand)].q = QNormalize(MakeFloat4(0.5f, 0, 0, 1));
    SkeletonPose* before = CreateSkeletonPose(skeleton, allocator);
    CopySkeletonPose(*local, *before);
    for (int bone : {kLeftLowerArm, kLeftHand})
    {
        const int32_t axesId = skeleton.m_Node[Node(bone)].m_AxesId;
        // An axes id of -1 marks a bone without axes. The forearm and the hand lose theirs in
        // turn, and either loss alone must stop the transfer.
        skeleton.m_Node[Node(bone)].m_AxesId = -1;
        TransferEndTwist(*human, *local, *scratch, Node(kLeftLowerArm), Node(kLeftHand), 0.05f);
        EXPECT_EQ(std::memcmp(local->m_X.Get(), before->m_X.Get(), sizeof(xform) * local->m_Count), 0);
        // Restored so that the second round tests the hand alone and the skeleton leaves the test
        // as it came.
        skeleton.m_Node[Node(bone)].m_AxesId = axesId;
    }
    DestroySkeletonPose(before, allocator);
}
