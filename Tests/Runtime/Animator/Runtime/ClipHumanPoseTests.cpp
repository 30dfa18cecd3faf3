// A humanoid clip's pose from its evaluated values and its start values.
#include "Runtime/Animator/Runtime/ClipHumanPose.h"
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"

#include <gtest/gtest.h>

using namespace animrt;

TEST(ClipHumanPose, SlotsFillTheRootGoalsMusclesFingersAndTDoF)
{
    ChainedAllocator allocator;
    // Curves: four root rotation values, a muscle, a right finger, a TDoF y,
    // a goal translation x.
    std::vector<ValueDelta> deltas(8);
    deltas[4].m_Start = 0.75f;
    ClipMuscleConstant* clip =
        muscletest::MakeMuscleClip(allocator, {}, 0, {}, {0, 0, 0, 2, 0.5f, -0.25f, 3, 4}, {}, deltas);
    HumanPose pose;
    HumanPoseInit(&pose);
    for (float& muscle : pose.m_DoFArray)
        muscle = 9; // earlier values never show through
    pose.m_GoalArray[1].m_WeightT = 0.5f;
    pose.m_LookAtWeight.x = 0.25f;
    const float* values = clip->m_Clip->m_ConstantClip.data.Get();

    // No root curves: the identity root.
    HumanPoseFromClipValues(*clip, values, &pose);
    EXPECT_EQ(0.0f, pose.m_RootX.t.x);
    EXPECT_EQ(1.0f, pose.m_RootX.q.w);
    EXPECT_EQ(1.0f, pose.m_RootX.s.z);
    EXPECT_EQ(0.0f, pose.m_DoFArray[3]);

    for (int i = 0; i < 4; ++i)
        clip->m_IndexArray[10 + i] = i;
    clip->m_IndexArray[42 + 3] = 4;
    clip->m_IndexArray[114 + 2] = 5;
    clip->m_IndexArray[134 + 3 * 2 + 1] = 6;
    clip->m_IndexArray[14 + 7] = 7;
    HumanPoseFromClipValues(*clip, values, &pose);
    EXPECT_EQ(0.0f, pose.m_RootX.q.x);
    EXPECT_EQ(1.0f, pose.m_RootX.q.w);
    EXPECT_EQ(0.5f, pose.m_DoFArray[3]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[4]);
    EXPECT_EQ(-0.25f, pose.m_RightHandPose.m_DoFArray[2]);
    EXPECT_EQ(0.0f, pose.m_LeftHandPose.m_DoFArray[2]);
    EXPECT_EQ(3.0f, pose.m_TDoFArray[2].y);
    EXPECT_EQ(0.0f, pose.m_TDoFArray[2].w);
    EXPECT_EQ(4.0f, pose.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(1.0f, pose.m_GoalArray[1].m_X.q.w);
    EXPECT_EQ(0.5f, pose.m_GoalArray[1].m_WeightT);
    EXPECT_EQ(0.25f, pose.m_LookAtWeight.x);

    // From the start values, the first of each pair.
    GetClipStartHumanPose(*clip, clip->m_ValueArrayDelta.Get(), &pose);
    EXPECT_EQ(0.75f, pose.m_DoFArray[3]);
    EXPECT_EQ(1.0f, pose.m_RootX.q.w); // zero start rotation normalises to the identity
}
