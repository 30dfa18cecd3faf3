/*
 * Converts between muscle values and local joint rotations. Going out, a muscle is scaled by its
 * limit to an angle, the half-angle tangents are combined by joint type, and the pre and post
 * rotations bring the joint into node space; LocalRotationToMuscles undoes these steps in reverse.
 * HumanPoseToLocalRotations applies this to body and fingers but skips unmapped bones, so
 * FoldMissingBoneMuscles should run before it.
 */
#include "Runtime/Animator/Runtime/MuscleSpace.h"

#include <cmath>

#include "Runtime/Animator/Runtime/HumanMaths.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0 || uint32_t(axesId) >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[axesId];
}

// The two sides of zero scale separately: with limits -0.5 and 1, muscle -1 gives -0.5 and muscle
// 0.5 gives 0.5. Values beyond 1 are not clamped. A zero limit locks its side, and a limit on the
// wrong side of zero passes the muscle through unscaled.
float MuscleToAngle(float m, float lo, float hi)
{
    if (m < 0)
        return lo < 0 ? -lo * m : (lo > 0 ? m : 0.0f);
    return hi > 0 ? hi * m : (hi < 0 ? m : 0.0f);
}

// Inverse of MuscleToAngle, except that a zero limit gives 0 and so discards the angle.
// ProjectLimb makes use of that.
float AngleToMuscle(float a, float lo, float hi)
{
    if (a < 0)
        return lo < 0 ? -a / lo : (lo > 0 ? a : 0.0f);
    return hi > 0 ? a / hi : (hi < 0 ? a : 0.0f);
}

// Into [-π, π), odd in a.
float WrapAngle(float a)
{
    // For a = 4 this gives 4 + π - 2π - π, about -2.283, the same direction. Working on the
    // absolute value makes -4 give 2.283.
    float u = std::fabs(a) + kPi;
    u = u - kTwoPi * std::trunc(u / kTwoPi) - kPi;
    return a < 0 ? -u : u;
}

float HalfTangent(float angle, float sign)
{
    // The clamp stops just short of π/2, where the cosine reaches zero and the tangent has no
    // finite value. An angle of π/2 gives a tangent of 1.
    const float half = Clamp(WrapAngle(angle) * 0.5f, -1.5707954f, 1.5707954f);
    const float t = PolySin(half) / PolyCos(half);
    return sign < 0 ? -t : t;
}

float4 EulerAngles(const float4& q)
{
    const float s = q.x * q.z - q.y * q.w;
    // Near ±0.5 the middle angle is a quarter turn, and the x and z turns act about the same line.
    // They cannot be told apart there, so x takes the whole turn and z is set to 0.
    if (s >= 0.499998987f)
        return Vec3(2 * PolyAtan2(q.x, q.w), -kHalfPi, 0);
    if (s <= -0.499998987f)
        return Vec3(2 * PolyAtan2(q.x, q.w), kHalfPi, 0);
    return Vec3(PolyAtan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y)), PolyAsin(-2 * s),
                PolyAtan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)));
}

float SafeW(float w)
{
    return w != 0 ? w : 0.000001f;
}

float PoseMuscle(const HumanPose& pose, int bone, int slot)
{
    const int32_t muscle = BoneMuscle(bone, slot);
    return muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f;
}
} // namespace

float4 ZeroMuscleRotation(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return QIdentity();
    return QNormalize(QMul(axes->m_PreQ, QConj(axes->m_PostQ)));
}

void MusclesToLocalRotation(const Skeleton& skeleton, SkeletonPose& localPose, const float4& muscles, int32_t node)
{
    xform& local = localPose.m_X[node];
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        // Without axes the muscles serve directly as the vector part over w = 1.
        // LocalRotationToMuscles divides by w to match.
        local.q = QNormalize(MakeFloat4(muscles.x, muscles.y, muscles.z, 1));
        return;
    }
    // Euler joints have no muscle-to-rotation form; they hold their zero pose.
    if (axes->m_Type == kAxesEuler)
    {
        local.q = ZeroMuscleRotation(skeleton, node);
        return;
    }
    const Limit& limit = axes->m_Limit;
    const float tx = HalfTangent(MuscleToAngle(muscles.x, limit.m_Min.x, limit.m_Max.x), axes->m_Sgn.x);
    const float ty = HalfTangent(MuscleToAngle(muscles.y, limit.m_Min.y, limit.m_Max.y), axes->m_Sgn.y);
    const float tz = HalfTangent(MuscleToAngle(muscles.z, limit.m_Min.z, limit.m_Max.z), axes->m_Sgn.z);
    float4 joint;
    // These are products of a twist (tx, 0, 0, 1) and a swing (0, ty, tz, 1): swing times twist
    // here, twist times swing in the next case. With tx = ty = 1 and tz = 0 they give (1, 1, -1,
    // 1) and (1, 1, 1, 1).
    if (axes->m_Type == kAxesSwingAfterTwist)
        joint = MakeFloat4(tx, ty + tx * tz, tz - tx * ty, 1);
    else if (axes->m_Type == kAxesTwistAfterSwing)
        joint = MakeFloat4(tx, ty - tx * tz, tz + tx * ty, 1);
    else
        joint = MakeFloat4(tx, ty, tz, 1);
    joint = QNormalize(joint);
    local.q = QNormalize(QMul(QMul(axes->m_PreQ, joint), QConj(axes->m_PostQ)));
}

float4 LocalRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t node)
{
    const float4 q = localPose.m_X[node].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        const float w = SafeW(q.w);
        return Vec3(q.x / w, q.y / w, q.z / w);
    }
    const float4 joint = QNormalize(QMul(QMul(QConj(axes->m_PreQ), q), axes->m_PostQ));
    float4 angles;
    if (axes->m_Type == kAxesEuler)
        angles = EulerAngles(joint);
    else
    {
        const float w = SafeW(joint.w);
        const float4 a = Vec3(joint.x / w, joint.y / w, joint.z / w);
        float4 t = a;
        // Solves the products in MusclesToLocalRotation for ty and tz. For swing after twist, a =
        // (1, 1, -1) has d = 2, so y is (1 + 1) / 2 = 1 and z is (-1 + 1) / 2 = 0.
        const float d = 1 + a.x * a.x;
        if (axes->m_Type == kAxesSwingAfterTwist)
            t = Vec3(a.x, (a.y - a.x * a.z) / d, (a.z + a.x * a.y) / d);
        else if (axes->m_Type == kAxesTwistAfterSwing)
            t = Vec3(a.x, (a.y + a.x * a.z) / d, (a.z - a.x * a.y) / d);
        const float4 sgn = axes->m_Sgn;
        angles = Vec3(2 * std::atan(sgn.x < 0 ? -t.x : t.x), 2 * std::atan(sgn.y < 0 ? -t.y : t.y),
                      2 * std::atan(sgn.z < 0 ? -t.z : t.z));
    }
    const Limit& limit = axes->m_Limit;
    return Vec3(AngleToMuscle(angles.x, limit.m_Min.x, limit.m_Max.x),
                AngleToMuscle(angles.y, limit.m_Min.y, limit.m_Max.y),
                AngleToMuscle(angles.z, limit.m_Min.z, limit.m_Max.z));
}

void HumanBoneToLocalRotation(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone)
{
    // The hips, bone 0, have no muscles and are left untouched.
    if (bone < 1 || bone >= kHumanBoneCount)
        return;
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    // The table's slots run z, y, x, so they are read backwards to fill x, y, z.
    const float4 muscles = Vec3(PoseMuscle(pose, bone, 2), PoseMuscle(pose, bone, 1), PoseMuscle(pose, bone, 0));
    MusclesToLocalRotation(*human.m_Skeleton, localPose, muscles, node);
}

void HandPoseToLocalRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose,
                              SkeletonPose& localPose)
{
    for (int finger = 0; finger < kFingerCount; ++finger)
    {
        const float* dof = handPose.m_DoFArray + finger * kFingerMuscleCount;
        for (int phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * kPhalanxCount + phalanx];
            if (node < 0)
                continue;
            // Proximal: 1 Stretched and Spread; the others: 2 and 3 Stretched.
            const float spread = phalanx == 0 ? dof[1] : 0.0f;
            // Skips over Spread at index 1: phalanx 1 reads 2 and phalanx 2 reads 3. For finger 1,
            // phalanx 2, that is entry 4 + 3 = 7 of the hand.
            const float stretch = dof[phalanx == 0 ? 0 : phalanx + 1];
            MusclesToLocalRotation(skeleton, localPose, MakeFloat4(0, spread, stretch, 0), node);
        }
    }
}

void HumanPoseToLocalRotations(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        HumanBoneToLocalRotation(human, pose, localPose, bone);
    const Skeleton& skeleton = *human.m_Skeleton;
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseToLocalRotations(*human.m_LeftHand, skeleton, pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseToLocalRotations(*human.m_RightHand, skeleton, pose.m_RightHandPose, localPose);
}

// Hands the muscles of a missing bone to its neighbour: neck to head, chest to spine, shoulder to
// upper arm. A chest value of 0.2 on a spine value of 0.3 leaves 0.5 on the spine. The sources are
// zeroed, so a repeated call adds nothing.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    const auto move = [dof](int from, int to)
    {
        for (int i = 0; i < 3; ++i)
        {
            dof[to + i] += dof[from + i];
            dof[from + i] = 0;
        }
    };
    if (human.m_HumanBoneIndex[kNeck] < 0)
        move(6, 9);
    if (human.m_HumanBoneIndex[kChest] < 0)
        move(3, 0);
    if (human.m_HumanBoneIndex[kLeftShoulder] < 0)
    {
        dof[36] += 0.15f * dof[34];
        dof[37] += 0.28125f * dof[35];
        dof[34] = dof[35] = 0;
    }
    if (human.m_HumanBoneIndex[kRightShoulder] < 0)
    {
        dof[45] += 0.15f * dof[43];
        dof[46] += 0.28125f * dof[44];
        dof[43] = dof[44] = 0;
    }
}

// Gives the global orientation of the node's joint frame, in which x is the bone axis.
// AxesToGlobalRotation is its inverse.
float4 GlobalToAxesRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = NodeAxes(*human.m_Skeleton, node);
    return axes != nullptr ? QNormalize(QMul(q, axes->m_PostQ)) : QNormalize(q);
}

float4 AxesToGlobalRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = NodeAxes(*human.m_Skeleton, node);
    return axes != nullptr ? QNormalize(QMul(q, QConj(axes->m_PostQ))) : QNormalize(q);
}
} // namespace animrt
