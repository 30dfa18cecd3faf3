// Human poses placed on the sample humanoid: body centre and rotation,
// scale, foot goals, TDoF, hints and the limb projection.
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

struct Retargeting : humantest::SampleHumanoidTest
{
    // Receives the scaled root and goals of the latest Retarget. Each call overwrites it, so a
    // test that compares two runs has to copy it in between.
    HumanPose working;

    const Skeleton& skeleton() const { return *human->m_Skeleton; }
    // Without a goal pose, the limbs follow the pose itself.
    void Retarget(const HumanPose& pose, const HumanPose* goalPose = nullptr, const xform& rootX = xform())
    {
        MusclesToSkeletonPose(*human, pose, goalPose, rootX, working, *local, *global);
    }
    // Needed after Retarget and after every direct edit of the local pose, before the globals are
    // read.
    void ToGlobal() { SkeletonPoseLocalToGlobal(skeleton(), local->m_X.Get(), global->m_X.Get()); }
};
} // namespace

TEST_F(Retargeting, SampleRigIsAValidHumanoid)
{
    std::string error;
    EXPECT_TRUE(ValidateAvatarConstant(*constant, &error)) << error;
    EXPECT_EQ(skeleton().m_Count, kSampleHumanoidNodeCount);
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        EXPECT_GE(Node(bone), 1);
    EXPECT_TRUE(human->m_HasLeftHand && human->m_HasRightHand);
    EXPECT_EQ(skeleton().m_AxesArray[skeleton().m_Node[Node(kLeftLowerArm)].m_AxesId].m_Type, 1u);
    // The reference pose is the zero-muscle pose, and the head looks forward.
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    HumanPoseToLocalRotations(*human, HumanPose(), *local);
    for (uint32_t node = 0; node < local->m_Count; ++node)
        ExpectSameRotation(local->m_X[node].q, human->m_SkeletonPose->m_X[node].q, 1e-6f);
    // The head's axes frame looks along its own -y, which has to come out as global +z when the
    // bone is not rotated.
    const float4 qh = GlobalToAxesRotation(*human, Node(kHead), QIdentity());
    ExpectNear(Rotate(qh, Vec3(0, -1, 0)), Vec3(0, 0, 1), 1e-6f);

    AvatarBlockOwner written, read;
    MakeSampleHumanoidBlock(written);
    // Stops the test here, since the calls below would work on an avatar that was never built.
    ASSERT_NE(written.m_Avatar, nullptr);
    EXPECT_TRUE(ReadAvatarBlock(read, WriteAvatarBlock(written)));
    EXPECT_EQ(read.m_Avatar->m_Human->m_Skeleton->m_Count, kSampleHumanoidNodeCount);
}

TEST_F(Retargeting, ZeroPoseKeepsTheReferenceAndCentresTheBody)
{
    Retarget(HumanPose());
    const SkeletonPose& reference = *human->m_SkeletonPose;
    // Starts at node 2 because the hips come earlier. Retargeting moves them, and they get a check
    // of their own below.
    for (uint32_t node = 2; node < local->m_Count; ++node)
    {
        ExpectNear(local->m_X[node].t, reference.m_X[node].t, 1e-6f);
        ExpectSameRotation(local->m_X[node].q, reference.m_X[node].q, 1e-6f);
    }
    // A zero root puts the body centre, not the hips, at the origin, so the hips shift by the
    // reference body centre.
    ExpectNear(local->m_X[Node(kHips)].t, reference.m_X[Node(kHips)].t - human->m_RootX.t, 1e-5f);
    ToGlobal();
    ExpectNear(HumanBodyCentre(*human, *global), Vec3(0, 0, 0), 1e-5f);
    ExpectSameRotation(HumanBodyRotation(*human, *global), QIdentity(), 1e-6f);

    // The root lands where the pose puts it, scaled by the human.
    HumanPose moved;
    moved.m_RootX.t = MakeFloat4(0.5f, 1, -0.25f, 0);
    moved.m_RootX.q = QNormalize(MakeFloat4(0, 0.4f, 0, 1));
    xform rootX;
    rootX.t = MakeFloat4(2, 0, 0, 0);
    Retarget(moved, nullptr, rootX);
    ToGlobal();
    // Only the pose's root is multiplied by the human's scale. The outer root is added as it is.
    ExpectNear(HumanBodyCentre(*human, *global), rootX.t + moved.m_RootX.t * human->m_Scale, 1e-5f);
    ExpectSameRotation(HumanBodyRotation(*human, *global), moved.m_RootX.q, 1e-5f);
}

TEST_F(Retargeting, ScaleAndFootGoals)
{
    HumanPose pose;
    pose.m_RootX.t = MakeFloat4(0.5f, 1, -0.25f, 0);
    pose.m_GoalArray[kLeftFootGoal].m_X.t = MakeFloat4(-0.1f, 0.05f, 0.1f, 0);
    pose.m_GoalArray[kLeftFootGoal].m_X.q = QNormalize(MakeFloat4(0.2f, 0.3f, 0, 1));
    pose.m_GoalArray[kLeftHandGoal].m_X.t = MakeFloat4(-0.6f, 1.3f, 0.2f, 0);
    human->m_Scale = 1;
    Retarget(pose);
    // A copy, because the second Retarget overwrites working.
    const HumanPose once = working;
    human->m_Scale = 2;
    Retarget(pose);
    ExpectNear(working.m_RootX.t, once.m_RootX.t * 2, 1e-6f);
    // Hand goals scale without any extra offset: a constant shift would break the exact doubling.
    // Foot goals are treated differently below.
    ExpectNear(working.m_GoalArray[kLeftHandGoal].m_X.t, once.m_GoalArray[kLeftHandGoal].m_X.t * 2, 1e-6f);

    // The foot goal is moved back along its own x axis by the foot's axes length.
    const Axes& foot = skeleton().m_AxesArray[skeleton().m_Node[Node(kLeftFoot)].m_AxesId];
    const xform& goal = pose.m_GoalArray[kLeftFootGoal].m_X;
    // The scale of 2 applies to the goal's position only. The foot's axes length is subtracted
    // unscaled, turned by the goal's rotation.
    ExpectNear(working.m_GoalArray[kLeftFootGoal].m_X.t, goal.t * 2 - Rotate(goal.q, Vec3(foot.m_Length, 0, 0)), 1e-6f);
    ExpectNear(working.m_GoalArray[kLeftFootGoal].m_X.q, goal.q, 1e-6f);
}

TEST_F(Retargeting, GoalPoseDrivesTheLimbsAndTDoFFollowTheFlag)
{
    HumanPose pose, limbs;
    pose.m_DoFArray[36] = 0.3f;
    limbs.m_DoFArray[36] = -0.6f;
    limbs.m_DoFArray[0] = 0.5f;
    Retarget(pose);
    const xform hips = local->m_X[Node(kHips)];
    // With a goal pose given, its muscles win for the arm and the spine: the arm ends at -0.6
    // instead of 0.3, and the spine at 0.5 although the first pose holds 0. The hips must stay
    // where the first run put them.
    Retarget(pose, &limbs);
    ExpectNear(local->m_X[Node(kHips)].t, hips.t, 1e-6f);
    ExpectNear(local->m_X[Node(kHips)].q, hips.q, 1e-6f);
    ExpectNear(LocalRotationToMuscles(skeleton(), *local, Node(kLeftUpperArm)), Vec3(0, 0, -0.6f), 1e-3f);
    ExpectNear(LocalRotationToMuscles(skeleton(), *local, Node(kSpine)), Vec3(0, 0, 0.5f), 1e-3f);

    HumanPose shifted;
    shifted.m_TDoFArray[0] = MakeFloat4(0.1f, 0.2f, 0.3f, 0);
    Retarget(HumanPose());
    // The spine's position without a shift, the base for both runs below.
    const float4 spine = local->m_X[Node(kSpine)].t;
    human->m_HasTDoF = false;
    Retarget(shifted);
    // With the flag off, the TDoF value must not have the slightest effect.
    ExpectNear(local->m_X[Node(kSpine)].t, spine, 0);
    human->m_HasTDoF = true;
    Retarget(shifted);
    const xform& hipsLocal = local->m_X[Node(kHips)];
    const float4 qa = GlobalToAxesRotation(*human, Node(kHips), hipsLocal.q);
    // The offset is given in the axes frame of the hips, the spine's parent. It is scaled by the
    // human, turned into global space and then back into the space of the hips. Using the local
    // hips rotation as the global one holds as long as the node above is not rotated.
    const float4 offset = Rotate(QConj(hipsLocal.q), Rotate(qa, shifted.m_TDoFArray[0] * human->m_Scale));
    ExpectNear(local->m_X[Node(kSpine)].t, spine + offset, 1e-5f);
}

TEST_F(Retargeting, GoalHints)
{
    HumanPose pose;
    pose.m_DoFArray[21] = 0.5f;
    Retarget(pose);
    ToGlobal();
    // A hand's hint is simply the position of the elbow.
    ExpectNear(GoalHintPosition(*human, *global, kRightHandGoal), Xyz(global->m_X[Node(kRightLowerArm)].t), 0);
    const float4 qa = GlobalToAxesRotation(*human, Node(kLeftFoot), global->m_X[Node(kLeftFoot)].q);
    // A foot's hint is the knee, moved by a quarter of the human's scale along -y of the foot's
    // axes frame.
    ExpectNear(GoalHintPosition(*human, *global, kLeftFootGoal),
               Xyz(global->m_X[Node(kLeftLowerLeg)].t) - Rotate(qa, Vec3(0, 0.25f * human->m_Scale, 0)), 1e-6f);
}

TEST_F(Retargeting, ProjectLimbDropsWhatTheAxesCannotTurn)
{
    // A lower arm whose bone runs along its local y and whose twist range is 0.
    Axes& arm = skeleton().m_AxesArray[skeleton().m_Node[Node(kLeftLowerArm)].m_AxesId];
    // A quarter turn about z takes the x axis of the axes frame, the twist axis, onto the bone's
    // local y.
    arm.m_PreQ = arm.m_PostQ = MakeFloat4(0, 0, 0.70710678f, 0.70710678f);
    arm.m_Limit.m_Min.x = arm.m_Limit.m_Max.x = 0;
    Retarget(HumanPose());
    ToGlobal();
    // A turn of 0.5 radians about local y, which is pure twist here. The zero range set above
    // forbids all of it.
    local->m_X[Node(kLeftLowerArm)].q = MakeFloat4(0, std::sin(0.25f), 0, std::cos(0.25f));
    ToGlobal();
    // Taken after the forearm is twisted: this is the hand rotation the projection has to
    // preserve.
    const float4 hand = global->m_X[Node(kLeftHand)].q;
    const float4 upper = local->m_X[Node(kLeftUpperArm)].q;
    // Removes the forbidden twist from the forearm and makes up for it in the hand's local
    // rotation. The upper arm must not change at all.
    ProjectLimb(*human, *local, *global, kLeftLowerArm, kLeftHand);
    ExpectSameRotation(local->m_X[Node(kLeftLowerArm)].q, QIdentity(), 1e-6f);
    ExpectNear(local->m_X[Node(kLeftUpperArm)].q, upper, 0);
    ToGlobal();
    ExpectSameRotation(global->m_X[Node(kLeftHand)].q, hand, 1e-6f);

    // A swing the axes allow survives all eight projections.
    HumanPose bent;
    bent.m_DoFArray[39] = 0.5f;
    bent.m_DoFArray[18] = -0.4f;
    Retarget(bent);
    ToGlobal();
    SkeletonPose* before = CreateSkeletonPose(skeleton(), allocator);
    // Compares globals, because a projection may move rotation from one joint of a limb to the
    // next without changing where the bones end up.
    CopySkeletonPose(*global, *before);
    ProjectLimbs(*human, *local, *global);
    ToGlobal();
    for (int bone : {kLeftLowerArm, kLeftHand, kLeftUpperLeg, kRightFoot})
    {
        ExpectSameRotation(global->m_X[Node(bone)].q, before->m_X[Node(bone)].q, 1e-5f);
        ExpectNear(global->m_X[Node(bone)].t, before->m_X[Node(bone)].t, 1e-5f);
    }
    DestroySkeletonPose(before, allocator);
}
