// The avatar's evaluation steps: the feet pivot, root motion into the avatar
// transform, the feet goals, the humanoid pass on the sample rig, and the
// generic bones between poses and values.
#include "Runtime/Animator/Runtime/AvatarEvaluation.h"
#include "Tests/Runtime/Animator/Runtime/HumanTestSupport.h"

#include <cmath>
#include <cstring>

using namespace animrt;
using humantest::ExpectNear;
using namespace animrt::humanmaths;

namespace
{
// Creates the four records that the evaluation steps share for one avatar and destroys them with
// the scope. The avatar and the allocator are only referred to. The allocator has to outlive this
// struct, because the destructor hands the records back to it.
struct AvatarRecords
{
    Allocator& allocator;
    const AvatarConstant* constant;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;

    // Members are initialised in the order of their declaration, so allocator and constant are set
    // before the records are created. The records are sized for this avatar and must not be used
    // with another.
    AvatarRecords(const AvatarConstant* avatar, Allocator& a)
        : allocator(a), constant(avatar), input(CreateAvatarInput(avatar, a)), memory(CreateAvatarMemory(avatar, a)),
          workspace(CreateAvatarWorkspace(avatar, a)), output(CreateAvatarOutput(avatar, false, true, a))
    {
    }
    // Releases in the reverse order of creation. The calls take no avatar, so a test may destroy
    // the constant while this struct is still in scope.
    ~AvatarRecords()
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
    }
    // Dereferences without a check; the motion output has to exist.
    MotionOutput& M() { return *output->m_MotionOutput; }
    // Needs an avatar with a human, so the test without one does not call it.
    HumanPose& P2() { return *output->m_HumanPoseOutput; }
};

// Takes constant, human and allocator from the sample fixture. The tests change human in place,
// before the steps that read it.
struct HumanoidStepsTest : humantest::SampleHumanoidTest
{
};
} // namespace

TEST(AvatarEvaluationTest, WithoutHumanOnlyRootMotionApplies)
{
    KinetraAllocator allocator{kMemAnimation};
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_FALSE(AvatarHasHuman(*constant));
    AvatarRecords records(constant, allocator);
    ASSERT_NE(records.output->m_MotionOutput, nullptr);
    records.M().m_DeltaTime = 0.5f;
    records.M().m_Velocity = MakeFloat4(2, 0, 4, 0);
    // Values a step would hardly produce by itself, so that any write to the memory record shows
    // in the comparison below.
    records.memory->m_PivotWeight = 0.25f;
    records.memory->m_Pivot = MakeFloat4(7, 7, 7, 0);
    const AvatarMemory before = *records.memory;

    // Without a human these five calls must return without touching the memory or the velocity,
    // which lets a caller run the same sequence for each kind of avatar.
    EvaluateHumanRootMotion(*constant, *records.input, *records.memory, *records.output);
    RetargetHumanPose(*constant, *records.input, *records.output, *records.memory, *records.workspace, false);
    PlaceFootGoal(1, *constant, *records.memory, *records.output);
    EvaluateHumanIK(*constant, *records.input, *records.output, *records.memory, *records.workspace, true);
    WriteHumanSkeletonToAvatar(*constant, *records.input, *records.output, records.memory->m_AvatarX,
                               *records.workspace);
    // Compares the whole record as bytes, so fields not named in this test are covered too.
    EXPECT_EQ(std::memcmp(&before, records.memory, sizeof(AvatarMemory)), 0);
    ExpectNear(records.M().m_Velocity, MakeFloat4(2, 0, 4, 0), 0);

    records.memory->m_AvatarX.t = MakeFloat4(1, 0, 0, 0);
    IntegrateRootMotion(*constant, *records.input, *records.output, records.memory->m_AvatarX);
    // The start plus velocity times delta time: x is 1 + 2 * 0.5 = 2 and z is 0 + 4 * 0.5 = 2.
    // With no human, no scale is applied.
    ExpectNear(records.memory->m_AvatarX.t, MakeFloat4(2, 0, 2, 0), 1e-6f);
    DestroyAvatarConstant(constant, allocator);
}

// The weight places the pivot between the feet, 0 at the left and 1 at the right. It leans to the
// foot that moved less, and the blended float sets how far it may leave the middle.
TEST_F(HumanoidStepsTest, PivotWeightFollowsTheSlowerFoot)
{
    struct Case
    {
        const char* name;
        float deltaTime;
        float4 leftNow; // P2's left goal; M's left goal stays at the origin
        float blendedFloat;
        float weight;
    };
    // With the left foot moving and the right at rest the full lean is 1; a float of 0.5 goes half
    // the way from the middle, 0.5 + 0.5 * 0.5 = 0.75. With both feet at rest the float does not
    // matter. A delta time of 0 gives no speeds to compare, so the weight is the middle and
    // nothing is divided by zero.
    const Case cases[] = {
        {"feet at rest", 1.0f, MakeFloat4(0, 0, 0, 0), 1.0f, 0.5f},
        {"at rest, float B 0.3", 1.0f, MakeFloat4(0, 0, 0, 0), 0.3f, 0.5f},
        {"left moving, float B 1", 1.0f, MakeFloat4(1, 0, 0, 0), 1.0f, 1.0f},
        {"left moving, float B 0.5", 1.0f, MakeFloat4(1, 0, 0, 0), 0.5f, 0.75f},
        {"delta time 0", 0.0f, MakeFloat4(1, 0, 0, 0), 1.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AvatarRecords records(constant, allocator);
        records.M().m_DeltaTime = c.deltaTime;
        records.M().m_BlendedFloat = c.blendedFloat;
        // The right foot was at x = 2 and its goal is still there, so its speed is 0 in all cases
        // and only the left foot varies.
        records.M().m_PrevRightFootX.t = MakeFloat4(2, 0, 0, 0);
        records.P2().m_GoalArray[kLeftFootGoal].m_X.t = c.leftNow;
        records.P2().m_GoalArray[kRightFootGoal].m_X.t = MakeFloat4(2, 0, 0, 0);
        EvaluateHumanRootMotion(*constant, *records.input, *records.memory, *records.output);
        EXPECT_FLOAT_EQ(records.memory->m_PivotWeight, c.weight);
        // In the 0.75 case the left foot is at x = 1 and the right at 2, so the pivot is 1 + (2 -
        // 1) * 0.75 = 1.75.
        const float4 expected = c.leftNow + (MakeFloat4(2, 0, 0, 0) - c.leftNow) * c.weight;
        ExpectNear(records.memory->m_Pivot, expected, 1e-6f);
    }
}

TEST_F(HumanoidStepsTest, PivotCorrectionOnlyAfterTheFirstEvaluation)
{
    AvatarRecords records(constant, allocator);
    records.M().m_DeltaTime = 0.5f;
    records.M().m_Velocity = MakeFloat4(1, 0, 0, 0);
    // The feet were at x = 0 and x = 2; with the stored weight of 0.5 the pivot lies midway
    // between them, at (1, 0, 0).
    records.M().m_PrevLeftFootX.t = MakeFloat4(0, 0, 0, 0);
    records.M().m_PrevRightFootX.t = MakeFloat4(2, 0, 0, 0);
    records.memory->m_Pivot = MakeFloat4(1.5f, 3, 0.5f, 0);
    records.memory->m_PivotWeight = 0.5f;

    records.memory->m_FirstEval = true;
    EvaluateHumanRootMotion(*constant, *records.input, *records.memory, *records.output);
    // In the first evaluation the stored pivot comes from no earlier frame, so the difference must
    // not be turned into velocity.
    ExpectNear(records.M().m_Velocity, MakeFloat4(1, 0, 0, 0), 0);

    records.memory->m_FirstEval = false;
    // The first call wrote its own pivot and weight into the memory, so both are set again to give
    // the second call the same input.
    records.memory->m_Pivot = MakeFloat4(1.5f, 3, 0.5f, 0);
    records.memory->m_PivotWeight = 0.5f;
    // The correction is added to the velocity: the error of 0.5 over 0.5 s is 1 in x and in z, so
    // (1, 0, 0) becomes (2, 0, 1). The stored height of 3 is dropped, or the avatar would be
    // pulled up.
    EvaluateHumanRootMotion(*constant, *records.input, *records.memory, *records.output);
    // Pivot now (1, 0, 0); the error (0.5, -, 0.5) without its height, over 0.5 s.
    ExpectNear(records.M().m_Velocity, MakeFloat4(2, 0, 1, 0), 1e-5f);
}

TEST_F(HumanoidStepsTest, RootMotionIsScaledByTheHuman)
{
    human->m_Scale = 2;
    AvatarRecords records(constant, allocator);
    records.M().m_DeltaTime = 1;
    records.M().m_Velocity = MakeFloat4(0, 0, 1, 0);
    // This quaternion turns +z to +x. A step of one unit along z, scaled by 2, therefore moves the
    // avatar to x = 2, which shows that scale and rotation are both applied.
    records.memory->m_AvatarX.q = MakeFloat4(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)); // +90° about y
    IntegrateRootMotion(*constant, *records.input, *records.output, records.memory->m_AvatarX);
    ExpectNear(records.memory->m_AvatarX.t, MakeFloat4(2, 0, 0, 0), 1e-5f);
}

TEST_F(HumanoidStepsTest, FootGoalsTakeTheFeetSpacing)
{
    human->m_Scale = 1.5f;
    // The spacing is scaled by the human: 0.2 * 1.5 = 0.3. The left foot is moved by -0.3 along z
    // and the right by +0.3, while x keeps its value.
    human->m_FeetSpacing = 0.2f;
    AvatarRecords records(constant, allocator);
    records.P2().m_GoalArray[kLeftFootGoal].m_X.t = MakeFloat4(-0.1f, 0, 0, 0);
    records.P2().m_GoalArray[kRightFootGoal].m_X.t = MakeFloat4(0.1f, 0, 0, 0);
    // One call places one foot, so both indices are needed.
    PlaceFootGoal(1, *constant, *records.memory, *records.output);
    PlaceFootGoal(0, *constant, *records.memory, *records.output);
    const HumanGoal& left = records.P2().m_GoalArray[kLeftFootGoal];
    const HumanGoal& right = records.P2().m_GoalArray[kRightFootGoal];
    ExpectNear(left.m_X.t, MakeFloat4(-0.1f, 0, -0.3f, 0), 1e-6f);
    ExpectNear(right.m_X.t, MakeFloat4(0.1f, 0, 0.3f, 0), 1e-6f);
    EXPECT_EQ(left.m_WeightT, 1);
    EXPECT_EQ(left.m_WeightR, 1);
    EXPECT_EQ(right.m_WeightT, 1);
    EXPECT_EQ(right.m_WeightR, 1);
    // Placing the feet must leave the weights of the hands alone.
    EXPECT_EQ(records.P2().m_GoalArray[kLeftHandGoal].m_WeightT, 0);
}

// Runs the steps in the order they depend on: retargeting fills the workspace poses, the goals
// adjust them, and the last step writes the result into the avatar's pose.
TEST_F(HumanoidStepsTest, HumanPassWritesTheAvatarPoseAndConsumesWeights)
{
    AvatarRecords records(constant, allocator);
    ASSERT_NE(records.output->m_SkeletonPoseOutput, nullptr);
    HumanPose& pose = records.P2();
    HumanPoseSetIdentity(&pose);
    pose.m_RootX = human->m_RootX;
    // A hand goal and the look-at get a weight beforehand, so the check that the pass clears them
    // cannot pass by default.
    pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1;
    pose.m_LookAtWeight = MakeFloat4(1, 0, 0, 0);
    records.input->m_FootPlacement = true;
    records.memory->m_AvatarX.t = MakeFloat4(3, 0, -1, 0);

    RetargetHumanPose(*constant, *records.input, *records.output, *records.memory, *records.workspace, true);
    // Feet placed, everything else cleared.
    EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_WeightT, 1);
    EXPECT_EQ(pose.m_GoalArray[kRightFootGoal].m_WeightR, 1);
    EXPECT_EQ(pose.m_GoalArray[kLeftHandGoal].m_WeightT, 0);
    ExpectNear(pose.m_LookAtWeight, MakeFloat4(0, 0, 0, 0), 0);

    EvaluateHumanIK(*constant, *records.input, *records.output, *records.memory, *records.workspace, true);
    // The goals are used up by the pass, so a weight cannot act again in the next one. The hints
    // must be finite, since one NaN would spread through the limbs that use them.
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(goal.m_WeightT, 0);
        EXPECT_EQ(goal.m_WeightR, 0);
        EXPECT_TRUE(std::isfinite(goal.m_HintT.x) && std::isfinite(goal.m_HintT.y) && std::isfinite(goal.m_HintT.z));
    }

    WriteHumanSkeletonToAvatar(*constant, *records.input, *records.output, records.memory->m_AvatarX,
                               *records.workspace);
    const SkeletonPose& avatarPose = *records.output->m_SkeletonPoseOutput;
    ExpectNear(avatarPose.m_X[0].t, MakeFloat4(3, 0, -1, 0), 1e-6f);
    // The hips stay where retargeting placed them in the world, whatever the
    // avatar node above them holds.
    const int32_t hipsHuman = Node(0);
    const int32_t hipsAvatar = constant->m_HumanSkeletonIndexArray[hipsHuman];
    // -1 would mean that the hips have no counterpart in the avatar, and the index is used
    // unchecked below.
    ASSERT_GE(hipsAvatar, 0);
    const SkeletonPose& w0 = *records.workspace->m_BodySkeletonPoseWs;
    std::vector<xform> humanGlobal(w0.m_Count);
    // Chains the local transforms down from the root, so that the hips of two different skeletons
    // can be compared in one space.
    SkeletonPoseLocalToGlobal(*human->m_Skeleton, w0.m_X.Get(), humanGlobal.data());
    // Recomputed on each call, because avatarPose refers to the output pose and the second write
    // below changes it.
    const auto hipsGlobal = [&]
    {
        std::vector<xform> global(avatarPose.m_Count);
        SkeletonPoseLocalToGlobal(*constant->m_AvatarSkeleton, avatarPose.m_X.Get(), global.data());
        return global[hipsAvatar];
    };
    ExpectNear(hipsGlobal().t, humanGlobal[hipsHuman].t, 1e-4f);
    xform moved = records.memory->m_AvatarX;
    moved.t = MakeFloat4(8, 0, -1, 0);
    // The workspace pose is unchanged and only the avatar transform moves, from x = 3 to 8. Node 0
    // follows it, so the hips' local transform has to take up the difference for them to stay in
    // place.
    WriteHumanSkeletonToAvatar(*constant, *records.input, *records.output, moved, *records.workspace);
    ExpectNear(avatarPose.m_X[0].t, MakeFloat4(8, 0, -1, 0), 1e-6f);
    ExpectNear(hipsGlobal().t, humanGlobal[hipsHuman].t, 1e-4f);
}

TEST(AvatarEvaluationTest, GenericBonesBetweenPosesAndValues)
{
    KinetraAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    ASSERT_NE(skeleton, nullptr);
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    SkeletonPose* defaults = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The defaults carry their node index in x and the pose a marker of -9, so a result tells
        // whether a node was bound, defaulted or not written.
        defaults->m_X[i].t = MakeFloat4(float(i), 0, 0, 0);
        pose->m_X[i].t = MakeFloat4(-9, -9, -9, 0);
    }

    float4 positions[2] = {MakeFloat4(10, 0, 0, 0), MakeFloat4(20, 0, 0, 0)};
    float4 rotations[1] = {MakeFloat4(0, 1, 0, 0)};
    ValueArray values;
    values.m_PositionCount = 2;
    // The value array refers to the local arrays, so later writes into the values are read back
    // directly from positions and rotations.
    values.m_PositionValues.Set(positions);
    values.m_QuaternionCount = 1;
    values.m_QuaternionValues.Set(rotations);
    // Node 1 reads position 1 and rotation 0; node 2 an index past the list.
    const SkeletonBinding bindings[3] = {{0, -1, -1}, {1, 0, -1}, {5, -1, -1}};

    // -1 lets a node be written; any other entry, here the 0 of node 2, skips it.
    const int32_t skip[3] = {-1, -1, 0};
    // The last argument is the first node to write, so node 0 keeps its marker. Node 1 is bound to
    // position 1 and gets 20.
    ValuesToSkeletonPose(*defaults, values, bindings, *pose, skip, 1);
    ExpectNear(pose->m_X[0].t, MakeFloat4(-9, -9, -9, 0), 0); // before the first node
    ExpectNear(pose->m_X[1].t, MakeFloat4(20, 0, 0, 0), 0);
    ExpectNear(pose->m_X[1].q, MakeFloat4(0, 1, 0, 0), 0);
    ExpectNear(pose->m_X[2].t, MakeFloat4(-9, -9, -9, 0), 0); // skipped
    ValuesToSkeletonPose(*defaults, values, bindings, *pose, nullptr, 0);
    ExpectNear(pose->m_X[0].t, MakeFloat4(10, 0, 0, 0), 0);
    ExpectNear(pose->m_X[2].t, MakeFloat4(2, 0, 0, 0), 0); // unbound: the default

    // The chain stops below the stop node and goes through the slot map.
    const int32_t slots[3] = {0, 1, 1};
    // Sets the markers again, because the calls above have filled the pose with real values.
    for (uint32_t i = 0; i < 3; ++i)
        pose->m_X[i].t = MakeFloat4(-9, -9, -9, 0);
    // Walks from node 2 up its parents and ends before node 0. Slot 1 serves both nodes 1 and 2,
    // so node 2 gets position 1, which is 20, and not the default its own binding would give.
    ValuesToSkeletonPoseChain(*defaults, *skeleton, values, bindings, slots, *pose, 2, 0);
    ExpectNear(pose->m_X[0].t, MakeFloat4(-9, -9, -9, 0), 0);
    ExpectNear(pose->m_X[1].t, MakeFloat4(20, 0, 0, 0), 0);
    ExpectNear(pose->m_X[2].t, MakeFloat4(20, 0, 0, 0), 0);

    pose->m_X[0].t = MakeFloat4(1, 2, 3, 0);
    pose->m_X[1].t = MakeFloat4(4, 5, 6, 0);
    pose->m_X[1].q = MakeFloat4(0, 0, 1, 0);
    // The opposite direction: node 0 fills position 0, node 1 fills position 1 and rotation 0. The
    // binding of node 2 points past the list, so nothing may be written for it.
    SkeletonPoseToValues(*skeleton, *pose, bindings, values);
    ExpectNear(positions[0], MakeFloat4(1, 2, 3, 0), 0);
    ExpectNear(positions[1], MakeFloat4(4, 5, 6, 0), 0);
    ExpectNear(rotations[0], MakeFloat4(0, 0, 1, 0), 0);

    positions[0] = positions[1] = MakeFloat4(0, 0, 0, 0);
    // Starts at node 1 and stops before node 0, so only position 1 is filled again.
    SkeletonPoseToValuesChain(*skeleton, *pose, bindings, slots, values, 1, 0);
    ExpectNear(positions[0], MakeFloat4(0, 0, 0, 0), 0); // node 0 is the stop node
    ExpectNear(positions[1], MakeFloat4(4, 5, 6, 0), 0);

    // Parent links that loop (1 and 2 each other's parent) end the chain
    // instead of recursing for ever; the nodes on it are still written.
    skeleton->m_Node[1].m_ParentId = 2;
    pose->m_X[2].t = MakeFloat4(-9, -9, -9, 0);
    // With -1 as the stop node and no root on the way, neither usual end of the walk is met, so
    // the length of the walk has to be bounded by something else.
    ValuesToSkeletonPoseChain(*defaults, *skeleton, values, bindings, slots, *pose, 2, -1);
    ExpectNear(pose->m_X[2].t, positions[1], 0);
    // Nothing is checked afterwards; the point is that this direction returns as well.
    SkeletonPoseToValuesChain(*skeleton, *pose, bindings, slots, values, 1, -1);

    // The poses were created from the skeleton, so they go first and the skeleton last.
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonPose(defaults, allocator);
    DestroySkeleton(skeleton, allocator);
}
