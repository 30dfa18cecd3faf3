/*
 * Carries a humanoid frame from root motion through retargeting and IK to the avatar's own
 * skeleton, and moves node transforms between skeleton poses and value arrays.
 * EvaluateHumanRootMotion corrects the velocity that IntegrateRootMotion turns into movement, so
 * it has to run first. Retargeting fills the local human pose in m_BodySkeletonPoseWs, IK adjusts
 * it in place, and WriteHumanSkeletonToAvatar maps it onto avatar nodes. The A and B workspace
 * poses are scratch that the next step overwrites. The human steps return without writing when the
 * human or an output they need is missing.
 */
#include "Runtime/Animator/Runtime/AvatarEvaluation.h"

#include "Runtime/Animator/Runtime/ClipRootMotion.h"
#include "Runtime/Animator/Runtime/HumanIK.h"
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/HumanRetargeting.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
// a.t + rotate(a.q, a.s ⊙ p)
float4 TransformPoint(const xform& a, const float4& p)
{
    return Xyz(a.t) + Rotate(a.q, Xyz(a.s * p));
}

// A zero scale lane gives 0 rather than infinity.
float4 DivideLanes(const float4& v, const float4& s)
{
    return Vec3(s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0);
}

// The base pose output counts too: without it even root motion, which does not read it, is
// skipped.
bool HumanReady(const AvatarConstant& constant, const AvatarOutput& output)
{
    return AvatarHasHuman(constant) && output.m_MotionOutput != nullptr && output.m_HumanPoseOutput != nullptr &&
           output.m_HumanPoseBaseOutput != nullptr;
}

bool WorkspaceReady(const AvatarWorkspace& workspace)
{
    return workspace.m_BodySkeletonPoseWs != nullptr && workspace.m_BodySkeletonPoseWsA != nullptr &&
           workspace.m_BodySkeletonPoseWsB != nullptr;
}

// Goal transforms and hint positions stay as they are; with zero weights the goals just stop
// asking for IK.
void ClearGoalWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0;
        goal.m_WeightR = 0;
        goal.m_HintWeightT = 0;
    }
    pose.m_LookAtWeight = MakeFloat4(0, 0, 0, 0);
}

// A negative index such as -1 means unbound. With a count of 5, index 4 is bound and 5 is not.
bool Bound(int32_t index, uint32_t count)
{
    return index >= 0 && static_cast<uint32_t>(index) < count;
}

// Each channel falls back to the default on its own, so a node with just a rotation bound still
// gets its default position and scale.
void NodeFromValues(const xform& defaultX, const ValueArray& values, const SkeletonBinding& binding, xform& x)
{
    x.t = Bound(binding.m_Position, values.m_PositionCount) ? values.m_PositionValues[binding.m_Position] : defaultX.t;
    x.q = Bound(binding.m_Rotation, values.m_QuaternionCount) ? values.m_QuaternionValues[binding.m_Rotation]
                                                              : defaultX.q;
    x.s = Bound(binding.m_Scale, values.m_ScaleCount) ? values.m_ScaleValues[binding.m_Scale] : defaultX.s;
}

// Channels without a bound slot are dropped, leaving the array's other values untouched.
void NodeToValues(const xform& x, const SkeletonBinding& binding, ValueArray& values)
{
    if (Bound(binding.m_Position, values.m_PositionCount))
        values.m_PositionValues[binding.m_Position] = x.t;
    if (Bound(binding.m_Rotation, values.m_QuaternionCount))
        values.m_QuaternionValues[binding.m_Rotation] = x.q;
    if (Bound(binding.m_Scale, values.m_ScaleCount))
        values.m_ScaleValues[binding.m_Scale] = x.s;
}

bool NodeInside(int32_t node, const Skeleton& skeleton, const SkeletonPose& pose)
{
    return node >= 0 && static_cast<uint32_t>(node) < skeleton.m_Count && static_cast<uint32_t>(node) < pose.m_Count;
}
} // namespace

// Callers dereference the human's skeleton and use its node 0 once this returns true, hence the
// null and count checks.
bool AvatarHasHuman(const AvatarConstant& constant)
{
    const Human* human = constant.m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

void EvaluateHumanRootMotion(const AvatarConstant& constant, const AvatarInput&, AvatarMemory& memory,
                             AvatarOutput& output)
{
    if (!HumanReady(constant, output))
        return;
    MotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPoseOutput;
    xform delta = VelocityToDeltaX(motion);

    // Same order as the goal array, left foot first, since k indexes both below.
    const xform* motionFeet[2] = {&motion.m_PrevLeftFootX, &motion.m_PrevRightFootX};
    float speed[2] = {0, 0};
    // With a zero time step both speeds stay 0, which avoids the division and later puts the pivot
    // midway between the feet.
    if (motion.m_DeltaTime != 0)
    {
        for (int k = 0; k < 2; ++k)
        {
            const xform& foot = *motionFeet[k];
            // Moves the current foot goal by this frame's delta and compares it with the previous
            // foot position. A foot that stays planted lands where it was and gets speed 0.
            const float4 moved = TransformPoint(delta, pose.m_GoalArray[k].m_X.t) - Xyz(foot.t);
            const float4 local = DivideLanes(Rotate(QConj(foot.q), moved), foot.s);
            speed[k] = Length3(local) / motion.m_DeltaTime;
        }
    }

    // The first evaluation has no stored pivot to hold on to, so the delta is left uncorrected.
    if (!memory.m_FirstEval)
    {
        const float4 left = Xyz(motion.m_PrevLeftFootX.t);
        const float4 right = Xyz(motion.m_PrevRightFootX.t);
        // Rebuilds last frame's pivot from the previous feet, using the weight stored by the last
        // call; this must happen before that weight is replaced below.
        const float4 pivotNow = left + (right - left) * memory.m_PivotWeight;
        float4 error = Xyz(memory.m_Pivot) - pivotNow;
        // The correction is horizontal only; vertical root motion passes through unchanged.
        error.y = 0;
        delta.t = Xyz(delta.t) + Rotate(delta.q, Xyz(delta.s * error));
        // Written back as velocity because IntegrateRootMotion derives its own delta from the
        // motion output.
        DeltaTToVelocity(delta.t, motion);
    }

    const float sum = speed[0] + speed[1];
    // The pivot leans towards the slower foot. Speeds of 3 left and 1 right give 0.75 - 0.5 =
    // 0.25, so with m_BlendedFloat at 1 the weight is 0.75, three quarters of the way to the right
    // foot. With m_BlendedFloat at 0 it stays at the midpoint.
    const float x = sum <= 0 ? 0.0f : Clamp(speed[0] / sum, 0, 1) - 0.5f;
    memory.m_PivotWeight = 0.5f + x * motion.m_BlendedFloat;
    const float4 left = Xyz(pose.m_GoalArray[kLeftFootGoal].m_X.t);
    const float4 right = Xyz(pose.m_GoalArray[kRightFootGoal].m_X.t);
    memory.m_Pivot = left + (right - left) * memory.m_PivotWeight;
}

void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput&, const AvatarOutput& output, xform& avatarX)
{
    if (output.m_MotionOutput == nullptr)
        return;
    xform delta = VelocityToDeltaX(*output.m_MotionOutput);
    // Human motion is stored for a normalized size, so its translation is scaled to this avatar;
    // with m_Scale 1.1, a step of 2 becomes 2.2. Without a human the delta is applied as it is.
    if (AvatarHasHuman(constant))
        delta.t = delta.t * constant.m_Human->m_Scale;
    // The delta is multiplied on the right, so it is taken in the avatar's current local frame.
    avatarX = XformMul(avatarX, delta);
}

void RetargetHumanPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       const AvatarMemory& memory, AvatarWorkspace& workspace, bool noGoal)
{
    if (!HumanReady(constant, output) || !WorkspaceReady(workspace))
        return;
    const Human& human = *constant.m_Human;
    HumanPose& base = *output.m_HumanPoseBaseOutput;
    HumanPose& pose = *output.m_HumanPoseOutput;
    const xform rootX = memory.m_AvatarX;
    HumanPose goalPose;
    HumanPoseInit(&goalPose);
    const HumanPose* goal = nullptr;
    if (noGoal)
        HumanPoseAssign(&base, &pose, false);
    else
    {
        // The goals are read from a copy because pose itself is handed to the same call as a
        // separate argument.
        goalPose = pose;
        goal = &goalPose;
    }
    MusclesToSkeletonPose(human, base, goal, rootX, pose, *workspace.m_BodySkeletonPoseWs,
                          *workspace.m_BodySkeletonPoseWsA);
    // Has to come before foot placement, which sets the foot weights to 1 again.
    ClearGoalWeights(pose);
    if (input.m_FootPlacement)
    {
        PlaceFootGoal(1, constant, memory, output);
        PlaceFootGoal(0, constant, memory, output);
    }
}

// Side 1 is the left foot, any other value the right. The offset is added to the goal, so calling
// this twice for a foot shifts it twice.
void PlaceFootGoal(int side, const AvatarConstant& constant, const AvatarMemory& memory, AvatarOutput& output)
{
    if (!AvatarHasHuman(constant) || output.m_HumanPoseOutput == nullptr)
        return;
    const Human& human = *constant.m_Human;
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[side == 1 ? kLeftFootGoal : kRightFootGoal];
    goal.m_WeightT = 1;
    goal.m_WeightR = 1;
    const float sign = side == 1 ? -1.0f : 1.0f;
    // Pushes the feet apart along the goal's own z axis. With no rotation, scale 1 and spacing
    // 0.1, the left foot moves by -0.1 and the right by +0.1. Clearing y after the rotation keeps
    // a tilted foot from changing height.
    float4 spacing = Rotate(goal.m_X.q, Vec3(0, 0, sign * human.m_Scale * human.m_FeetSpacing));
    spacing.y = 0;
    goal.m_X.t = goal.m_X.t + Xyz(memory.m_AvatarX.s * spacing);
}

void EvaluateHumanIK(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, const AvatarMemory&,
                     AvatarWorkspace& workspace, bool computeHints)
{
    if (!HumanReady(constant, output) || !WorkspaceReady(workspace))
        return;
    const Human& human = *constant.m_Human;
    HumanPose& pose = *output.m_HumanPoseOutput;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseWs;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseWsA;

    const float4& lookAt = pose.m_LookAtWeight;
    bool needed = lookAt.x > 0 || lookAt.y > 0 || lookAt.z > 0 || lookAt.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0 || goal.m_WeightR > 0 || goal.m_HintWeightT > 0;

    // Done even when no IK is needed, because WriteHumanSkeletonToAvatar reads this pose
    // afterwards. It must precede the global pass, which starts from the root.
    local.m_X[0] = pose.m_RootX;
    if (needed || computeHints)
    {
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, local.m_X.Get(), global.m_X.Get());
        // Hints are taken from the pose before solving, so the solver sees the fresh positions.
        if (computeHints)
            for (int k = 0; k < kGoalCount; ++k)
                pose.m_GoalArray[k].m_HintT = GoalHintPosition(human, global, k);
        if (needed)
            SolveHumanIK(human, pose, local, global, *workspace.m_BodySkeletonPoseWsB);
    }
    // Weights last for one evaluation; a goal has to be weighted again to take effect next time.
    ClearGoalWeights(pose);
}

void WriteHumanSkeletonToAvatar(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output,
                                const xform& avatarX, AvatarWorkspace& workspace)
{
    if (!AvatarHasHuman(constant) || !WorkspaceReady(workspace) || output.m_SkeletonPoseOutput == nullptr ||
        constant.m_AvatarSkeleton.IsNull() || constant.m_AvatarSkeletonPose.IsNull() ||
        constant.m_HumanSkeletonIndexCount == 0)
        return;
    const Human& human = *constant.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    SkeletonPose& w1 = *workspace.m_BodySkeletonPoseWsA;
    SkeletonPose& avatarPose = *output.m_SkeletonPoseOutput;

    // Limb projection and the rebasing below work on a copy, so the retargeted pose in
    // m_BodySkeletonPoseWs stays intact.
    CopySkeletonPose(*workspace.m_BodySkeletonPoseWs, w1);
    ProjectLimbs(human, w1, *workspace.m_BodySkeletonPoseWsB);
    // Avatar nodes that no human bone maps to keep this pose.
    CopySkeletonPose(*constant.m_AvatarSkeletonPose, avatarPose);
    avatarPose.m_X[0] = avatarX;

    // The avatar node that stands for human node 0. If it is out of range, or the human has no
    // node 1, the avatar is left in its stored pose with the new root.
    const int32_t h = constant.m_HumanSkeletonIndexArray[0];
    if (!NodeInside(h, avatarSkeleton, avatarPose) || humanSkeleton.m_Count < 2)
        return;
    xform* avatarNodes = avatarPose.m_X.Get();
    xform* humanNodes = w1.m_X.Get();
    SkeletonPoseChainToGlobal(avatarSkeleton, avatarNodes, avatarNodes, h, 0);
    SkeletonPoseChainToGlobal(humanSkeleton, humanNodes, humanNodes, 1, 1);
    // Swaps the parent of human node 1 from the human root to avatar node h while both are global.
    // Going back to local then yields a transform that keeps node 1 where it was in space, despite
    // avatar nodes between the root and h.
    humanNodes[0] = avatarNodes[h];
    SkeletonPoseChainToLocal(avatarSkeleton, avatarNodes, avatarNodes, h, 0);
    SkeletonPoseChainToLocal(humanSkeleton, humanNodes, humanNodes, 1, 1);
    // Node h is local again by now, so the scatter below writes its own value back to it instead
    // of the global one.
    humanNodes[0] = avatarNodes[h];
    ScatterSkeletonPose(w1, avatarPose, constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray.Get());
}

// Nodes whose skip entry is not -1, and those before firstNode, keep what pose already holds. The
// shorter of the two poses sets the end.
void ValuesToSkeletonPose(const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonBinding* bindings,
                          SkeletonPose& pose, const int32_t* skip, uint32_t firstNode)
{
    const uint32_t count = pose.m_Count < defaultPose.m_Count ? pose.m_Count : defaultPose.m_Count;
    for (uint32_t node = firstNode; node < count; ++node)
        if (skip == nullptr || skip[node] == -1)
            NodeFromValues(defaultPose.m_X[node], values, bindings[node], pose.m_X[node]);
}

// Fills node and its ancestors up to, but not including, stopNode. For the chain 5, 2, 0 with
// stopNode 0, node 2 is written first and then 5. slotMap turns a skeleton node into an index
// shared by defaultPose and bindings.
void ValuesToSkeletonPoseChain(const SkeletonPose& defaultPose, const Skeleton& skeleton, const ValueArray& values,
                               const SkeletonBinding* bindings, const int32_t* slotMap, SkeletonPose& pose,
                               int32_t node, int32_t stopNode)
{
    if (node == -1 || node == stopNode || !NodeInside(node, skeleton, pose))
        return;
    // Parents come before their children; a link that does not would loop.
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < node)
        ValuesToSkeletonPoseChain(defaultPose, skeleton, values, bindings, slotMap, pose, parent, stopNode);
    const int32_t slot = slotMap[node];
    // An unmapped node is left unchanged, but its ancestors have already been filled.
    if (slot < 0 || static_cast<uint32_t>(slot) >= defaultPose.m_Count)
        return;
    NodeFromValues(defaultPose.m_X[slot], values, bindings[slot], pose.m_X[node]);
}

void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                          ValueArray& values)
{
    const uint32_t count = pose.m_Count < skeleton.m_Count ? pose.m_Count : skeleton.m_Count;
    for (uint32_t node = 0; node < count; ++node)
        NodeToValues(pose.m_X[node], bindings[node], values);
}

// The reverse of ValuesToSkeletonPoseChain, walking the same chain; bindings must have an entry
// for each non-negative slot in slotMap.
void SkeletonPoseToValuesChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                               const int32_t* slotMap, ValueArray& values, int32_t node, int32_t stopNode)
{
    if (node == -1 || node == stopNode || !NodeInside(node, skeleton, pose))
        return;
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < node)
        SkeletonPoseToValuesChain(skeleton, pose, bindings, slotMap, values, parent, stopNode);
    const int32_t slot = slotMap[node];
    if (slot >= 0)
        NodeToValues(pose.m_X[node], bindings[slot], values);
}
} // namespace animrt
