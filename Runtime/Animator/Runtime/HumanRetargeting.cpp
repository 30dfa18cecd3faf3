/*
 * Turns muscles into node transforms and then measures the result to place the body.
 * MusclesToSkeletonPose lays muscle rotations over the default pose, takes them to global so that
 * HumanBodyCentre and HumanBodyRotation can measure them, rewrites the hips from that, and adds
 * translation offsets and the root last. The limb functions are a separate pass over an existing
 * local pose: a bone goes through muscle space and back, then its direction and its child's
 * orientation are restored. The caller's global buffer is shared scratch, refreshed in these later
 * steps just along the chain being worked on.
 */
#include "Runtime/Animator/Runtime/HumanRetargeting.h"

#include <cmath>

#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/MuscleSpace.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
// Borrows the human and the global transforms, so it must not outlive them. A negative index marks
// an unmapped bone; Pos does not test for it, so callers ask Has first or go through PosOr.
struct BodyPoints
{
    const Human& human;
    const xform* global;

    bool Has(int bone) const { return human.m_HumanBoneIndex[bone] >= 0; }
    float4 Pos(int bone) const { return Xyz(global[human.m_HumanBoneIndex[bone]].t); }
    // Bone other, or bone itself when other is not mapped.
    float4 PosOr(int other, int bone) const { return Has(other) ? Pos(other) : Pos(bone); }
    float4 Mid(int bone, int other) const { return (Pos(bone) + PosOr(other, bone)) * 0.5f; }

    float4 Point(int bone) const
    {
        switch (bone)
        {
        case kHips:
            return (PosOr(kLeftUpperLeg, kHips) + PosOr(kRightUpperLeg, kHips) + PosOr(kSpine, kHips)) * (1.0f / 3);
        case kLeftUpperLeg:
        case kRightUpperLeg:
            // Left and right bones alternate in the enum, so adding 2 steps one joint down the
            // same side: kLeftUpperLeg is 1, kLeftLowerLeg is 3. The cases below that add 2 need
            // the same order.
            return Mid(bone, bone + 2);
        case kLeftLowerLeg:
        case kRightLowerLeg:
            return Mid(bone, bone + 2);
        case kSpine:
            if (Has(kChest))
                return Mid(kSpine, kChest);
            // Without a chest the spine stands for the upper trunk too, so its point moves toward
            // the upper arms. The weights 0.1 + 0.45 + 0.45 make 1, keeping it an average.
            return Pos(kSpine) * 0.1f + (PosOr(kLeftUpperArm, kSpine) + PosOr(kRightUpperArm, kSpine)) * 0.45f;
        case kChest:
            if (Has(kNeck) && Has(kLeftShoulder) && Has(kRightShoulder))
                return (Pos(kChest) + Pos(kNeck) + Pos(kLeftShoulder) + Pos(kRightShoulder)) * 0.25f;
            return (Pos(kChest) + PosOr(kLeftUpperArm, kChest) + PosOr(kRightUpperArm, kChest)) * (1.0f / 3);
        case kNeck:
            return Mid(kNeck, kHead);
        case kLeftShoulder:
        case kRightShoulder:
            return Mid(bone, bone + 2);
        case kLeftUpperArm:
        case kRightUpperArm:
            return Mid(bone, bone + 2);
        case kLeftLowerArm:
            return (PosOr(kLeftUpperArm, bone) + PosOr(kLeftHand, bone)) * 0.5f;
        case kRightLowerArm:
            return Mid(kRightLowerArm, kRightHand);
        default:
            return Pos(bone);
        }
    }
};

// The rotation whose matrix has columns x, y, z.
float4 MatrixToQuaternion(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    // The branches keep the divisor s away from zero by building on a large component. A half turn
    // about x has trace -1 and m00 = 1: s is 4 and q is (1, 0, 0, 0), where the trace formula
    // would divide by zero.
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1) * 2;
        q = MakeFloat4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = MakeFloat4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = MakeFloat4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = MakeFloat4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return QNormalize(q);
}

const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0 || uint32_t(axesId) >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[axesId];
}

// Folding comes first because the conversion skips unmapped bones, and their muscle values would
// be lost. It changes workingPose in place.
void ConvertMuscles(const Human& human, HumanPose& workingPose, SkeletonPose& localPose)
{
    FoldMissingBoneMuscles(human, workingPose);
    HumanPoseToLocalRotations(human, workingPose, localPose);
}
} // namespace

float4 HumanBodyCentre(const Human& human, const SkeletonPose& globalPose)
{
    const BodyPoints points{human, globalPose.m_X.Get()};
    float4 sum = Vec3(0, 0, 0);
    float mass = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!points.Has(bone))
            continue;
        sum = sum + points.Point(bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    // Dividing by the mapped mass keeps missing bones from pulling the centre toward the origin:
    // if the mapped bones hold 0.9, the sum is divided by 0.9. Without mass the sum is returned
    // undivided.
    return mass > 0 ? Vec3(sum.x / mass, sum.y / mass, sum.z / mass) : sum;
}

float4 HumanBodyRotation(const Human& human, const SkeletonPose& globalPose)
{
    const BodyPoints p{human, globalPose.m_X.Get()};
    const float4 up = Normalize3((p.PosOr(kLeftUpperArm, kHips) + p.PosOr(kRightUpperArm, kHips)) * 0.5f -
                                 (p.PosOr(kLeftUpperLeg, kHips) + p.PosOr(kRightUpperLeg, kHips)) * 0.5f);
    const float4 right = Normalize3((p.PosOr(kRightUpperLeg, kHips) - p.PosOr(kLeftUpperLeg, kHips)) +
                                    (p.PosOr(kRightUpperArm, kHips) - p.PosOr(kLeftUpperArm, kHips)));
    // right need not be square to up. z is square to both and x is rebuilt from up and z, so up
    // keeps its direction and right just settles the facing.
    const float4 z = Cross(right, up);
    const float4 x = Cross(up, z);
    const float4 q = MatrixToQuaternion(x, up, z);
    return QNormalize(QMul(q, QConj(human.m_RootX.q)));
}

void MusclesToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* goalPose, const xform& rootX,
                           HumanPose& workingPose, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const float scale = human.m_Scale;
    HumanPoseAssign(&workingPose, &pose, false);
    // Scaling comes before rootX is applied, so rootX itself stays unscaled: at scale 0.9 a height
    // of 1 becomes 0.9 and is then placed.
    workingPose.m_RootX.t = workingPose.m_RootX.t * scale;
    workingPose.m_RootX = XformMul(rootX, workingPose.m_RootX);

    const HumanPose& goals = goalPose != nullptr ? *goalPose : pose;
    for (int k = 0; k < kGoalCount; ++k)
    {
        xform x = goals.m_GoalArray[k].m_X;
        x.t = x.t * scale;
        x = XformMul(rootX, x);
        if (k <= kRightFootGoal)
        {
            // The goal names the foot's sole; the foot bone sits its axis length behind it.
            const int32_t node = human.m_HumanBoneIndex[kGoalBones[k][0]];
            const Axes* axes = node >= 0 ? NodeAxes(skeleton, node) : nullptr;
            if (axes != nullptr)
                x.t = x.t - Rotate(x.q, Vec3(axes->m_Length * x.s.x, 0, 0));
        }
        workingPose.m_GoalArray[k].m_X = x;
    }

    // The conversion writes rotations of mapped bones other than the hips; translations, scales
    // and the remaining nodes come from this default pose.
    CopySkeletonPose(*human.m_SkeletonPose, localPose);
    ConvertMuscles(human, workingPose, localPose);
    SkeletonPoseLocalToGlobal(skeleton, localPose.m_X.Get(), globalPose.m_X.Get());

    const float4 centre = HumanBodyCentre(human, globalPose);
    const float4 body = HumanBodyRotation(human, globalPose);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    if (hips >= 0)
    {
        const xform& global = globalPose.m_X[hips];
        xform& local = localPose.m_X[hips];
        const float4 inverse = QConj(body);
        // Restates the hips relative to the body frame. Without body rotation, a centre at height
        // 1 and hips at 0.9 give a local height of -0.1. With the hips directly under node 0, the
        // root transform then carries the body centre.
        local.t = Rotate(inverse, global.t - centre);
        local.q = QNormalize(QMul(inverse, global.q));
        local.s = global.s;
    }

    if (goalPose != nullptr)
    {
        // The hips survive this second conversion because it starts at bone 1, so the placement
        // measured from pose stands.
        HumanPoseAssign(&workingPose, goalPose, true);
        ConvertMuscles(human, workingPose, localPose);
    }
    if (human.m_HasTDoF)
        ApplyTDoF(human, workingPose, localPose, globalPose);
    // Written last: set before the global pass, the root would have entered the measured centre
    // and rotation.
    if (localPose.m_Count > 0)
        localPose.m_X[0] = workingPose.m_RootX;
}

// Shifts a bone by its offset, read in the axes frame of its reference bone and scaled to the
// human. The bone must lie below its reference, because the chain between them goes to global and
// back. Rotations must be final before this runs.
void ApplyTDoF(const Human& human, const HumanPose& workingPose, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    xform* local = localPose.m_X.Get();
    xform* global = globalPose.m_X.Get();
    for (int i = 0; i < kTDoFCount; ++i)
    {
        const int32_t node = human.m_HumanBoneIndex[kTDoFBone[i][0]];
        const int32_t reference = human.m_HumanBoneIndex[kTDoFBone[i][1]];
        if (node < 0 || reference < 0)
            continue;
        const int32_t parent = skeleton.m_Node[reference].m_ParentId;
        // A neutral parent makes the reference's global transform equal its local one, so old
        // globals higher up have no effect.
        if (parent >= 0)
            global[parent] = xform();
        global[reference] = local[reference];
        SkeletonPoseChainToGlobal(skeleton, local, global, node, reference);
        const float4 qa = GlobalToAxesRotation(human, reference, global[reference].q);
        const float4 offset = Rotate(qa, workingPose.m_TDoFArray[i] * human.m_Scale * global[reference].s);
        global[node].t = global[node].t + offset;
        SkeletonPoseChainToLocal(skeleton, global, local, node, reference);
    }
}

// An elbow is returned where it stands. A knee is moved against the y axis of the foot's axes
// frame, by 0.25 at human scale 1. The global pose must be current; an unmapped middle bone gives
// float4().
float4 GoalHintPosition(const Human& human, const SkeletonPose& globalPose, int goal)
{
    const int32_t middle = human.m_HumanBoneIndex[kGoalBones[goal][2]];
    if (middle < 0)
        return float4();
    const float4 knee = Xyz(globalPose.m_X[middle].t);
    if (goal >= kLeftHandGoal)
        return knee;
    const int32_t foot = human.m_HumanBoneIndex[kGoalBones[goal][3]];
    if (foot < 0)
        return knee;
    const float4 qa = GlobalToAxesRotation(human, foot, globalPose.m_X[foot].q);
    return knee - Rotate(qa, Vec3(0, 1, 0)) * (0.25f * human.m_Scale);
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 axis = Rotate(axes->m_PostQ, Vec3(1, 0, 0));
    // Both directions are in the parent's space, so the arc multiplies from the left. rotation and
    // reference must share that parent.
    const float4 arc = QFromTo(Rotate(rotation, axis), Rotate(reference, axis));
    rotation = QNormalize(QMul(arc, rotation));
}

void ProjectLimb(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, int bone, int child)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t node = human.m_HumanBoneIndex[bone];
    const int32_t childNode = human.m_HumanBoneIndex[child];
    if (node < 0 || childNode < 0)
        return;
    xform* local = localPose.m_X.Get();
    xform* global = globalPose.m_X.Get();
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent >= 0)
        global[parent].q = QIdentity();
    SkeletonPoseChainRotationsToGlobal(skeleton, local, global, childNode, node);
    const float4 reference = local[node].q;
    const float4 childGlobal = global[childNode].q;

    // The round trip loses the angle about an axis whose limits are zero, because AngleToMuscle
    // gives 0 there. That can swing the bone away, so its direction is restored next.
    MusclesToLocalRotation(skeleton, localPose, LocalRotationToMuscles(skeleton, localPose, node), node);
    AlignBoneAxis(skeleton, reference, local[node].q, node);

    // The bone has changed, so the chain is refreshed. This overwrites the child too, which is why
    // its saved orientation goes in afterwards and its local rotation is derived from that.
    SkeletonPoseChainRotationsToGlobal(skeleton, local, global, childNode, node);
    global[childNode].q = childGlobal;
    SkeletonPoseChainRotationsToLocal(skeleton, global, local, childNode, childNode);
}

void ProjectLimbs(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    // Within a limb the lower bone goes first, which fixes the hand or foot orientation. The pass
    // on the upper bone then preserves the lower bone's orientation, so the first result still
    // holds.
    static const int kPairs[8][2] = {{kLeftLowerArm, kLeftHand},   {kLeftUpperArm, kLeftLowerArm},
                                     {kRightLowerArm, kRightHand}, {kRightUpperArm, kRightLowerArm},
                                     {kLeftLowerLeg, kLeftFoot},   {kLeftUpperLeg, kLeftLowerLeg},
                                     {kRightLowerLeg, kRightFoot}, {kRightUpperLeg, kRightLowerLeg}};
    for (const auto& pair : kPairs)
        ProjectLimb(human, localPose, globalPose, pair[0], pair[1]);
}
} // namespace animrt
