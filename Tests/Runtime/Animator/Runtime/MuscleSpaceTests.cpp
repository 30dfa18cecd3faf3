// Muscle values to bone rotations and back through the joint axes, the
// human-level conversions and the folding of missing bones.
#include "Runtime/Animator/Runtime/HumanMaths.h"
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

namespace
{

// One node with one axes record, posed by the test.
struct JointFixture : ::testing::Test
{
    KinetraAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;

    void SetUp() override
    {
        skeleton = CreateSkeleton(1, 1, allocator);
        // Ties the node to the axes record that SetAxes edits; -1 here would mean a node without
        // axes.
        skeleton->m_Node[0].m_AxesId = 0;
        pose = CreateSkeletonPose(*skeleton, allocator);
    }
    void TearDown() override
    {
        DestroySkeletonPose(pose, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // Sets the type and one range for x, y and z. The pre and post rotations and the signs keep
    // what an earlier call's user stored, which loops and follow-up checks in the tests have to
    // reckon with.
    Axes& SetAxes(uint32_t type, float lo, float hi)
    {
        Axes& axes = skeleton->m_AxesArray[0];
        axes.m_Type = type;
        axes.m_Limit.m_Min = MakeFloat4(lo, lo, lo, 0);
        axes.m_Limit.m_Max = MakeFloat4(hi, hi, hi, 0);
        return axes;
    }
    // Leaves the result in the pose as well as returning it, so LocalRotationToMuscles can read it
    // back afterwards.
    float4 Rotation(const float4& muscles)
    {
        MusclesToLocalRotation(*skeleton, *pose, muscles, 0);
        return pose->m_X[0].q;
    }
};

using MuscleSpace = JointFixture;
} // namespace

TEST_F(MuscleSpace, ZeroMusclesGiveThePreAndPostRotations)
{
    for (uint32_t type : {1u, 2u, 0u, 3u})
    {
        Axes& axes = SetAxes(type, -1, 1);
        axes.m_PreQ = QNormalize(MakeFloat4(0.2f, 0.1f, -0.3f, 1));
        axes.m_PostQ = QNormalize(MakeFloat4(-0.1f, 0.4f, 0.2f, 1));
        // A marker translation: the conversion may write the rotation but has to leave this alone.
        pose->m_X[0].t = MakeFloat4(1, 2, 3, 0);
        ExpectNear(Rotation(MakeFloat4(0, 0, 0, 0)), QNormalize(QMul(axes.m_PreQ, QConj(axes.m_PostQ))), 1e-6f);
        EXPECT_EQ(pose->m_X[0].t.y, 2);
    }
    // Euler joints hold that rotation whatever the muscles (and never a zero quaternion).
    Axes& axes = SetAxes(3, -1, 1);
    // SetAxes does not touch the pre and post rotations, so those of the last loop pass still
    // apply here.
    ExpectNear(Rotation(MakeFloat4(0.5f, -0.2f, 0.7f, 0)), QNormalize(QMul(axes.m_PreQ, QConj(axes.m_PostQ))), 1e-6f);
}

TEST_F(MuscleSpace, SwingAfterTwistMatchesTheHalfAngleTangents)
{
    SetAxes(1, -1, 1);
    // With a range of 1 the muscles are angles in radians, so 0.2, 0.3 and 0.4 have the half
    // angles 0.1, 0.15 and 0.2.
    const float x = std::tan(0.1f), y = std::tan(0.15f), z = std::tan(0.2f);
    // Type 1 is the swing (0, y, z, 1) times the twist (x, 0, 0, 1), whose cross product adds x *
    // z to y and takes x * y from z. Type 2 multiplies the other way round and flips both signs:
    // before normalizing, y comes to about 0.171 here and 0.131 there.
    ExpectNear(Rotation(MakeFloat4(0.2f, 0.3f, 0.4f, 0)), QNormalize(MakeFloat4(x, y + x * z, z - x * y, 1)), 1e-4f);
    SetAxes(2, -1, 1);
    ExpectNear(Rotation(MakeFloat4(0.2f, 0.3f, 0.4f, 0)), QNormalize(MakeFloat4(x, y - x * z, z + x * y, 1)), 1e-4f);
}

TEST_F(MuscleSpace, RotationToMusclesInvertsEachKind)
{
    // Type 3 is left out because its rotation ignores the muscles, so there is nothing to invert.
    for (uint32_t type : {1u, 2u, 0u, 7u})
    {
        Axes& axes = SetAxes(type, -0.5f, 1.5f);
        // Uneven limits, a y range unlike the others and a negative y sign send the three axes
        // through different scalings, all of which the way back has to undo.
        axes.m_Limit.m_Min.y = -1.2f;
        axes.m_Sgn = MakeFloat4(1, -1, 1, 1);
        axes.m_PreQ = QNormalize(MakeFloat4(0.3f, -0.2f, 0.1f, 1));
        axes.m_PostQ = QNormalize(MakeFloat4(0, 0.5f, 0.2f, 1));
        for (const float4& muscles :
             {MakeFloat4(0.2f, 0.3f, 0.4f, 0), MakeFloat4(-0.9f, 0.6f, -0.7f, 0), MakeFloat4(1, -1, 0.05f, 0)})
        {
            // Called for the pose it writes; the returned rotation is not needed.
            Rotation(muscles);
            ExpectNear(LocalRotationToMuscles(*skeleton, *pose, 0), muscles, 1e-3f);
        }
    }
}

TEST_F(MuscleSpace, EulerJointsReadTheirAnglesThroughTheLimits)
{
    SetAxes(3, -2, 2);
    const float x = 0.4f, y = -0.3f, z = 0.6f;
    const float4 qx = MakeFloat4(std::sin(x / 2), 0, 0, std::cos(x / 2));
    const float4 qy = MakeFloat4(0, std::sin(y / 2), 0, std::cos(y / 2));
    const float4 qz = MakeFloat4(0, 0, std::sin(z / 2), std::cos(z / 2));
    // The rotation about x acts first, then y, then z. Dividing by the range of 2 makes the
    // expected muscles 0.2, -0.15 and 0.3, and scales the tolerance of 0.005 radians in the same
    // way.
    pose->m_X[0].q = QMul(QMul(qz, qy), qx);
    ExpectNear(LocalRotationToMuscles(*skeleton, *pose, 0), MakeFloat4(x / 2, y / 2, z / 2, 0), 0.005f / 2);
    // Straight up the y axis the rotation about x carries it all.
    pose->m_X[0].q = MakeFloat4(0, std::sin(-kPi / 4), 0, std::cos(kPi / 4));
    // At a quarter turn about y the x and z rotations share an axis and cannot be told apart, so y
    // alone is checked: -π/2 over a range of 2 is about -0.785.
    EXPECT_NEAR(LocalRotationToMuscles(*skeleton, *pose, 0).y, -kHalfPi / 2, 0.005f);
}

TEST_F(MuscleSpace, MusclesBeyondTheRangeAndTheHalfAngleClamp)
{
    SetAxes(1, -1, 1);
    // 1.5 on a 1-radian range is 1.5 radians: not clamped.
    ExpectNear(Rotation(MakeFloat4(1.5f, 0, 0, 0)), MakeFloat4(std::sin(0.75f), 0, 0, std::cos(0.75f)), 1e-4f);
    // Half a turn wraps to -π and its half angle stops just inside -π/2.
    Axes& axes = SetAxes(1, -kPi, kPi);
    axes.m_Limit.m_Max.x = kPi;
    const float4 q = Rotation(MakeFloat4(1, 0, 0, 0));
    // At exactly π/2 the tangent of the half angle has no finite value. A small positive w shows
    // that the clamp held, and x near -1 rather than 1 shows the wrap to the negative side.
    EXPECT_TRUE(std::isfinite(q.w));
    EXPECT_GT(q.w, 0);
    EXPECT_LT(q.w, 1e-5f);
    EXPECT_NEAR(q.x, -1, 1e-6f);
}

TEST_F(MuscleSpace, NodesWithoutAxesUseTheRawVector)
{
    skeleton->m_Node[0].m_AxesId = -1;
    // Without axes the muscles become the vector part beside w = 1, with no limits or pre and post
    // rotations. The way back divides by w, which cancels the normalizing.
    ExpectNear(Rotation(MakeFloat4(0.2f, -0.1f, 0.3f, 0)), QNormalize(MakeFloat4(0.2f, -0.1f, 0.3f, 1)), 1e-7f);
    ExpectNear(LocalRotationToMuscles(*skeleton, *pose, 0), MakeFloat4(0.2f, -0.1f, 0.3f, 0), 1e-6f);
    pose->m_X[0].q = MakeFloat4(1, 0, 0, 0);
    // A half turn has w = 0. The result stays finite at 1 / 1e-6 instead of dividing by zero.
    EXPECT_NEAR(LocalRotationToMuscles(*skeleton, *pose, 0).x, 1e6f, 1);
}

TEST(MuscleSpaceHuman, BonesAndFingersFollowThePose)
{
    KinetraAllocator allocator(kMemAnimation);
    AvatarConstant* constant = BuildSampleHumanoidConstant(allocator);
    ASSERT_NE(constant, nullptr);
    Human& human = *constant->m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    // Starts from the rest pose, so that bones the conversion skips can be compared with it.
    CopySkeletonPose(*human.m_SkeletonPose, *local);

    HumanPose pose;
    pose.m_DoFArray[36] = 0.5f;                       // Left Arm Down-Up: z
    pose.m_DoFArray[38] = -0.25f;                     // Left Arm Twist: x
    // Fingers take four muscles apiece: finger 1, slot 1 is entry 5 and finger 1, slot 3 is entry
    // 7.
    pose.m_LeftHandPose.m_DoFArray[4 * 1 + 1] = 0.4f; // index spread
    pose.m_LeftHandPose.m_DoFArray[4 * 1 + 3] = 0.6f; // index 3 stretched
    // The finger muscles are set but the hand is switched off, so its bones must keep the rest
    // rotation exactly, hence the tolerance of 0 below.
    human.m_HasLeftHand = false;
    HumanPoseToLocalRotations(human, pose, *local);
    // Hand bones run three to a finger, so entry 3 is the first bone of finger 1.
    const int32_t indexProximal = constant->m_Human->m_LeftHand->m_HandBoneIndex[3];
    for (int bone = 0; bone < kHandBoneCount; ++bone)
    {
        const int32_t node = human.m_LeftHand->m_HandBoneIndex[bone];
        ExpectNear(local->m_X[node].q, human.m_SkeletonPose->m_X[node].q, 0);
    }
    const int32_t arm = human.m_HumanBoneIndex[kLeftUpperArm];
    ExpectNear(LocalRotationToMuscles(skeleton, *local, arm), MakeFloat4(-0.25f, 0, 0.5f, 0), 1e-3f);

    human.m_HasLeftHand = true;
    HumanPoseToLocalRotations(human, pose, *local);
    ExpectNear(LocalRotationToMuscles(skeleton, *local, indexProximal), MakeFloat4(0, 0.4f, 0, 0), 1e-3f);
    // Slot 3 moves the third bone of the finger. Adding 2 to the node relies on the sample
    // skeleton numbering a finger's bones in a row.
    ExpectNear(LocalRotationToMuscles(skeleton, *local, indexProximal + 2), MakeFloat4(0, 0, 0.6f, 0), 1e-3f);

    // A rotation taken into the joint frame and back.
    const float4 q = QNormalize(MakeFloat4(0.1f, 0.7f, -0.2f, 1));
    ExpectNear(AxesToGlobalRotation(human, arm, GlobalToAxesRotation(human, arm, q)), q, 1e-6f);
    DestroySkeletonPose(local, allocator);
    DestroyAvatarConstant(constant, allocator);
}

TEST(MuscleSpaceHuman, MissingBonesFoldOntoTheirNeighbours)
{
    Human human;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human.m_HumanBoneIndex[bone] = bone;
    HumanPose pose;
    // Distinct values let a sum reveal which two muscles went into it.
    for (int i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.01f * float(i + 1);
    HumanPose kept = pose;
    FoldMissingBoneMuscles(human, kept);
    // With all bones present the fold must not change a single bit.
    EXPECT_EQ(std::memcmp(kept.m_DoFArray, pose.m_DoFArray, sizeof(pose.m_DoFArray)), 0);

    human.m_HumanBoneIndex[kChest] = -1;
    human.m_HumanBoneIndex[kNeck] = -1;
    human.m_HumanBoneIndex[kLeftShoulder] = -1;
    HumanPose folded = pose;
    FoldMissingBoneMuscles(human, folded);
    for (int i = 0; i < 3; ++i)
    {
        // Chest muscles 3 to 5 go to the spine and neck muscles 6 to 8 to the head, at full
        // strength. For i = 0 that is 0.01 + 0.04 = 0.05 and 0.10 + 0.07 = 0.17.
        EXPECT_FLOAT_EQ(folded.m_DoFArray[i], pose.m_DoFArray[i] + pose.m_DoFArray[3 + i]);
        EXPECT_EQ(folded.m_DoFArray[3 + i], 0);
        EXPECT_FLOAT_EQ(folded.m_DoFArray[9 + i], pose.m_DoFArray[9 + i] + pose.m_DoFArray[6 + i]);
        EXPECT_EQ(folded.m_DoFArray[6 + i], 0);
    }
    // The shoulder's share is scaled before it joins the upper arm: 0.37 + 0.15 * 0.35 = 0.4225,
    // and 0.38 + 0.28125 * 0.36 = 0.48125 for the next muscle.
    EXPECT_FLOAT_EQ(folded.m_DoFArray[36], pose.m_DoFArray[36] + 0.15f * pose.m_DoFArray[34]);
    EXPECT_FLOAT_EQ(folded.m_DoFArray[37], pose.m_DoFArray[37] + 0.28125f * pose.m_DoFArray[35]);
    EXPECT_EQ(folded.m_DoFArray[34], 0);
    // The right shoulder's counterpart of muscle 34 stays, because that bone is present.
    EXPECT_EQ(folded.m_DoFArray[43], pose.m_DoFArray[43]);
}
