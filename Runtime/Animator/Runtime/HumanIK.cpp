/*
 * Adjusts an already posed humanoid skeleton so that it looks at a target and its hands and feet
 * reach their goals. SolveHumanIK runs the look-at first, then the limb positions with their
 * stretch and hints, and last the end rotations. The local pose carries the result from step to
 * step. The global pose is derived from it and goes stale below a changed joint, so chains are
 * recomputed before they are read again. On entry the global pose must already match the local
 * one, because the look-at reads it without a refresh.
 */
#include "Runtime/Animator/Runtime/HumanIK.h"

#include <cmath>

#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/HumanRetargeting.h"
#include "Runtime/Animator/Runtime/MuscleSpace.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
float Clamp01(float v)
{
    return Clamp(v, 0, 1);
}

float4 Position(const SkeletonPose& pose, int32_t node)
{
    return Xyz(pose.m_X[node].t);
}

const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    // A negative ID means the node has no axes. It is tested before the cast, which would turn it
    // into a huge unsigned index.
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0 || uint32_t(axesId) >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[axesId];
}

// The point p in the frame x.
float4 TransformPoint(const xform& x, const float4& p)
{
    // Scale is applied first, in the frame's own axes, then rotation, then translation.
    return Xyz(x.t) + Rotate(x.q, x.s * p);
}

// The axis should have unit length, otherwise the normalisation changes the angle. For 60 degrees
// about x the result is (0.5, 0, 0, 0.866).
float4 AngleAxis(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return QNormalize(MakeFloat4(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)));
}

// Solver state for one look-at. It holds references to the caller's poses and edits them in place.
// It is filled by aggregate initialisation, so the order of the members matters.
struct LookAt
{
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    // Solve replaces this with the limited target before the first aim, so the spine, chest, neck,
    // head and eyes all turn towards the same point.
    float4 target;

    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }

    float4 EyeCentre() const
    {
        const xform& head = global.m_X[Node(kHead)];
        if (Node(kLeftEye) < 0 || Node(kRightEye) < 0)
            return Xyz(head.t);
        // The eye offset comes from the human's reference pose and is carried by the current head
        // transform, so animated eye translations do not shift it. If either eye is unmapped, the
        // head position stands in.
        const SkeletonPose& reference = *human.m_SkeletonPose;
        const float4 mid = (reference.m_X[Node(kLeftEye)].t + reference.m_X[Node(kRightEye)].t) * 0.5f;
        return TransformPoint(head, Xyz(mid));
    }
    // Computed afresh on each call, since the aims change the head's rotation between calls.
    float4 HeadAxes() const { return GlobalToAxesRotation(human, Node(kHead), global.m_X[Node(kHead)].q); }

    // The aim is a global rotation, hence the multiplication from the left. Only this node's
    // global rotation is updated; nodes below it keep their old global transforms until a chain
    // refresh.
    void Aim(int32_t node, const float4& pivot, const float4& origin, const float4& q, const float4& direction,
             float weight)
    {
        const float4 aim = AimRotation(pivot, origin, q, direction, target, weight);
        global.m_X[node].q = QNormalize(QMul(aim, global.m_X[node].q));
        SkeletonPoseChainRotationsToLocal(skeleton, global.m_X.Get(), local.m_X.Get(), node, node);
    }
    void SpineToHead()
    {
        SkeletonPoseChainToGlobal(skeleton, local.m_X.Get(), global.m_X.Get(), Node(kHead), Node(kSpine));
    }

    void Solve(const float4& weight)
    {
        const int32_t head = Node(kHead), spine = Node(kSpine), chest = Node(kChest), neck = Node(kNeck);
        // AimRotation subtracts the direction it is given, so up here stands for a look direction
        // of (0, -1, 0) in the head's axes, the same one passed to ClampLookAtTarget.
        const float4 up = Vec3(0, 1, 0);
        target = ClampLookAtTarget(EyeCentre(), Rotate(HeadAxes(), Vec3(0, -1, 0)), target, weight.x);
        if (weight.y > 0 && spine >= 0)
        {
            // With a chest present the spine takes half the weight and the chest then aims at full
            // weight from the new position. A body weight of 1 gives 0.5 and then 1; without a
            // chest the spine takes it all.
            Aim(spine, Position(global, spine), Position(global, head), HeadAxes(), up,
                chest >= 0 ? 0.5f * weight.y : weight.y);
            if (chest >= 0)
            {
                // The chest has to be aimed from where the spine's turn has put it and the head.
                SpineToHead();
                Aim(chest, Position(global, chest), Position(global, head), HeadAxes(), up, weight.y);
            }
        }
        if (weight.z > 0)
        {
            SpineToHead();
            if (neck >= 0)
                Aim(neck, Position(global, neck), EyeCentre(), HeadAxes(), up, 0.5f * weight.z);
            // The head's global transform is brought up to date only after its own aims.
            for (int i = 0; i < 3; ++i)
            {
                // Repeated because turning the head also moves the eye centre, so one pass can
                // leave an error. The squared weight softens partial settings: at 0.5 the neck
                // uses 0.25 and each of the three head passes also uses 0.25.
                Aim(head, Position(global, head), EyeCentre(), HeadAxes(), up, weight.z * weight.z);
                SkeletonPoseChainToGlobal(skeleton, local.m_X.Get(), global.m_X.Get(), head, head);
            }
        }
        if (weight.w > 0)
        {
            for (int bone : {kLeftEye, kRightEye})
            {
                const int32_t eye = Node(bone);
                if (eye < 0)
                    continue;
                // The spine, neck and head may have turned since the eye's global transform was
                // last computed.
                SkeletonPoseChainToGlobal(skeleton, local.m_X.Get(), global.m_X.Get(), eye, spine);
                const float4 at = Position(global, eye);
                // Pivot and origin coincide, so the eye turns in place. Its look direction is +x
                // in its own axes, passed negated as AimRotation expects.
                Aim(eye, at, at, GlobalToAxesRotation(human, eye, global.m_X[eye].q), Vec3(-1, 0, 0), weight.w);
            }
        }
    }
};
} // namespace

float4 ClampLookAtTarget(const float4& eyeCentre, const float4& lookDirection, const float4& target, float x)
{
    const float4 toTarget = Xyz(target) - eyeCentre;
    // Scaled to the target's distance, so the rotation between the two vectors is the only
    // difference left to limit.
    const float4 look = Normalize3(lookDirection) * Length3(toTarget);
    float4 r = QFromTo(look, toTarget);
    // Both signs describe the same rotation. A non-negative w is the cosine of half the shorter
    // turn, which the comparison below relies on.
    if (r.w < 0)
        r = -r;
    // The allowed turn is (1 - x) * 180 degrees, halved to compare with a quaternion's w. For x =
    // 0.5 that is 90 degrees and c is cos 45, about 0.707. Targets within the limit are returned
    // unchanged.
    const float c = std::cos((1 - x) * 180 * 0.0174532924f * 0.5f);
    if (!(c > r.w))
        return target;
    // Here c is greater than r.w, which is at least 0, so c is positive and t lies in [0, 1).
    const float t = r.w / c;
    // The rotation formula on the shortened, unnormalised quaternion also
    // lengthens the vector: the soft pull the look-at is tuned for.
    const float4 v = Xyz(r) * t;
    // Keeps the result continuous. At the limit t is 1 and w equals r.w, so the formula gives the
    // target itself; as the target moves directly behind, t falls to 0 and the result returns to
    // straight ahead.
    const float w = c + (1 - c) * (1 - t);
    const float4 u = Cross(v, look) * 2;
    return eyeCentre + look + u * w + Cross(v, u);
}

float4 AimRotation(const float4& pivot, const float4& origin, const float4& q, const float4& direction,
                   const float4& target, float weight)
{
    const float d = Length3(Xyz(target) - Xyz(origin));
    // The point the look ray reaches at the target's distance. Turning the line from pivot to p
    // onto the line from pivot to target allows for an origin that sits away from the joint, such
    // as eyes in front of the neck.
    const float4 p = Xyz(origin) - Rotate(q, direction * d);
    return QScale(QFromTo(p - Xyz(pivot), Xyz(target) - Xyz(pivot)), weight);
}

void StretchLimb(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& target, float stretch,
                 SkeletonPose& localPose, SkeletonPose& globalPose)
{
    // Scales only the local translations of middle and end, so the caller must refresh the global
    // chain afterwards.
    if (!(stretch > 0))
        return;
    const float4 a = Position(globalPose, top), b = Position(globalPose, middle), c = Position(globalPose, end);
    const float length = Length3(b - a) + Length3(c - b);
    if (!(length > 0))
        return;
    const float r = Length3(Xyz(target) - a) / length;
    if (!(r > 1 - stretch))
        return;
    // The ramp runs from a reach of 1 - stretch to 1 + stretch. With stretch 0.05, a reach of 0.95
    // changes nothing, 1.0 gives t = 0.5 and k = 1.0125, and 1.05 or more gives k = 1.05.
    // Lengthening thus begins just before the limb is straight.
    const float t = Clamp01((r - (1 - stretch)) / (2 * stretch));
    const float k = 1 + stretch * t * t;
    localPose.m_X[middle].t = localPose.m_X[middle].t * k;
    localPose.m_X[end].t = localPose.m_X[end].t * k;
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                      float weight, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    xform* local = localPose.m_X.Get();
    xform* global = globalPose.m_X.Get();
    // The incoming rotations are saved because both blends by weight below start from them.
    const float4 keptTop = local[top].q, keptMiddle = local[middle].q;

    // Keep the twist and most of the bend, drop the side swing.
    const float4 muscles = LocalRotationToMuscles(skeleton, localPose, middle) * MakeFloat4(1, 0, 0.9f, 0);
    MusclesToLocalRotation(skeleton, localPose, muscles, middle);
    SkeletonPoseChainToGlobal(skeleton, local, global, end, middle);

    const float4 a = Position(globalPose, top), b = Position(globalPose, middle), c = Position(globalPose, end);
    const float4 goal = Xyz(target);
    const float lengthA = Length3(b - a), lengthB = Length3(c - b), lengthC = Length3(goal - a);
    if (lengthA > 0 && lengthB > 0)
    {
        // Law of cosines for the angle at the middle joint: bones of 3 and 4 with a goal 5 away
        // need 90 degrees. The clamp handles goals out of reach, which give a straight limb at 180
        // degrees.
        const float desired = PolyAcos(
            Clamp((lengthA * lengthA + lengthB * lengthB - lengthC * lengthC) / (2 * lengthA * lengthB), -1, 1));
        const float current = PolyAcos(Clamp(Dot3(a - b, c - b) / (lengthA * lengthB), -1, 1));
        const float4 axis = Normalize3(Cross(b - a, c - b));
        // Turning about this axis by a positive angle closes the joint. Going from 150 to 90
        // degrees is a turn of +60.
        global[middle].q = QNormalize(QMul(AngleAxis(axis, current - desired), global[middle].q));
        SkeletonPoseChainToLocal(skeleton, global, local, middle, middle);
        const float4 bent = QAlign(keptMiddle, local[middle].q);
        local[middle].q = QNormalize(keptMiddle + (bent - keptMiddle) * weight);
        SkeletonPoseChainToGlobal(skeleton, local, global, end, middle);
    }

    // The swing of the top joint must be measured from where the weighted bend has actually left
    // the end.
    SkeletonPoseChainToGlobal(skeleton, local, global, end, top);
    const float4 topPosition = Position(globalPose, top);
    const float4 arc = QFromTo(Position(globalPose, end) - topPosition, goal - topPosition);
    global[top].q = QNormalize(QMul(arc, global[top].q));
    SkeletonPoseChainToLocal(skeleton, global, local, top, top);

    // The share of the old top rotation falls with the fourth power: weight 0.5 restores only
    // 0.0625 of it, weight 1 none. The top joint therefore follows the goal much sooner than the
    // middle joint does.
    const float rest = 1 - Clamp01(weight);
    const float f = rest * rest * rest * rest;
    const float4 q = local[top].q;
    local[top].q = QNormalize(q + (QAlign(q, keptTop) - q) * f);
    SkeletonPoseChainToGlobal(skeleton, local, global, end, top);
}

void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint,
                   float hintWeight, SkeletonPose& localPose, SkeletonPose& globalPose, float fraction)
{
    const float4 a = Position(globalPose, top), b = Position(globalPose, middle), c = Position(globalPose, end);
    if (!(Length3(c - a) > 0))
        return;
    const float4 u = Normalize3(c - a);
    const float4 m = b - a, h = Xyz(hint) - a;
    // Removing the part along the top-to-end line leaves only the directions around it. The turn
    // is then about that line, so the end stays where the solver put it.
    const float4 mp = m - u * Dot3(m, u), hp = h - u * Dot3(h, u);
    const float lm = Length3(mp), lh = Length3(hp);
    if (!(lm > 0 && lh > 0))
        return;
    const float limb = Length3(b - a) + Length3(c - b);
    // An almost straight limb has no reliable bend direction, so the hint fades in. With fraction
    // 0.05 and limb length 1, a middle offset up to 0.05 is ignored, 0.075 gives half and 0.1 the
    // full hint weight.
    const float near = fraction * limb;
    if (lm <= near)
        return;
    const float ramp = lm > 2 * near ? 1.0f : (lm - near) / near;
    const float w = hintWeight * ramp;
    const float4 cross = Cross(mp, hp) * w;
    // An unnormalised half-angle quaternion in which w scales the tangent of the half angle. For a
    // hint 90 degrees away, weight 1 turns the full 90 and weight 0.5 about 53 degrees.
    const float4 turn = MakeFloat4(cross.x, cross.y, cross.z, Dot3(mp, hp) + lm * lh);
    xform* global = globalPose.m_X.Get();
    global[top].q = QNormalize(QMul(turn, global[top].q));
    SkeletonPoseChainToLocal(skeleton, global, localPose.m_X.Get(), top, top);
}

void ApplyGoalRotation(const Human& human, const float4& target, int goal, SkeletonPose& localPose,
                       SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t middle = human.m_HumanBoneIndex[kGoalBones[goal][2]];
    const int32_t end = human.m_HumanBoneIndex[kGoalBones[goal][3]];
    if (end < 0)
        return;
    const int32_t parent = skeleton.m_Node[end].m_ParentId;
    // The target is a global rotation, so the parent's global rotation must be current when this
    // is called. A root end bone uses identity.
    const float4 parentRotation = parent >= 0 ? globalPose.m_X[parent].q : QIdentity();
    localPose.m_X[end].q = QNormalize(QMul(QConj(parentRotation), target));
    if (middle >= 0)
        TransferEndTwist(human, localPose, scratchPose, middle, end, 0.05f);
}

// Moves twist from the end bone into the middle one while keeping the end's rotation relative to
// the middle's parent. Both bones need axes; otherwise nothing changes.
void TransferEndTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t middle,
                      int32_t end, float toleranceDegrees)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Axes* middleAxes = NodeAxes(skeleton, middle);
    const Axes* endAxes = NodeAxes(skeleton, end);
    if (middleAxes == nullptr || endAxes == nullptr)
        return;
    xform* local = localPose.m_X.Get();
    xform* scratch = scratchPose.m_X.Get();
    const int32_t parent = skeleton.m_Node[middle].m_ParentId;
    // With identity here the scratch rotations are relative to the middle's parent, so the real
    // global pose is not needed. The scratch pose is overwritten.
    if (parent >= 0)
        scratch[parent].q = QIdentity();
    SkeletonPoseChainRotationsToGlobal(skeleton, local, scratch, end, middle);
    const float4 endTarget = scratch[end].q;
    const float4 keptMiddle = local[middle].q;

    const float4 joint = QNormalize(QMul(QMul(QConj(endAxes->m_PreQ), local[end].q), endAxes->m_PostQ));
    // Avoids dividing by zero at a half turn, where the tiny value still yields about 180 degrees.
    const float w = joint.w != 0 ? joint.w : 1e-6f;
    const float twist = std::fabs(2 * std::atan(joint.x / w)) * 57.2957802f;
    if (twist < toleranceDegrees)
        return;

    const float4 zeroMiddle = ZeroMuscleRotation(skeleton, middle);
    local[middle].q = zeroMiddle;
    local[end].q = ZeroMuscleRotation(skeleton, end);
    SkeletonPoseChainRotationsToGlobal(skeleton, local, scratch, end, middle);
    // The rotation that carries the zero-muscle end onto its target is applied to the zero-muscle
    // middle, so the middle takes up the whole difference, twist included, before it is aligned
    // using the saved rotation.
    local[middle].q = QNormalize(QMul(QMul(endTarget, QConj(scratch[end].q)), zeroMiddle));
    AlignBoneAxis(skeleton, keptMiddle, local[middle].q, middle);

    SkeletonPoseChainRotationsToGlobal(skeleton, local, scratch, end, middle);
    // Solving the end again from the saved target restores its orientation, whatever rotation the
    // middle ended up with.
    scratch[end].q = endTarget;
    SkeletonPoseChainRotationsToLocal(skeleton, scratch, local, end, end);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    xform* local = localPose.m_X.Get();
    xform* global = globalPose.m_X.Get();
    const float4 lookWeight = MakeFloat4(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y),
                                         Clamp01(pose.m_LookAtWeight.z), Clamp01(pose.m_LookAtWeight.w));
    // The first weight is also the master switch: at 0 the body, head and eye weights have no
    // effect.
    if (lookWeight.x > 0 && human.m_HumanBoneIndex[kHead] >= 0)
    {
        LookAt lookAt{human, skeleton, localPose, globalPose, pose.m_LookAtPosition};
        lookAt.Solve(lookWeight);
    }

    const int32_t hips = human.m_HumanBoneIndex[kHips];
    for (int k = 0; k < kGoalCount; ++k)
    {
        const HumanGoal& goal = pose.m_GoalArray[k];
        const float weight = Clamp01(goal.m_WeightT);
        const int32_t top = human.m_HumanBoneIndex[kGoalBones[k][1]];
        const int32_t middle = human.m_HumanBoneIndex[kGoalBones[k][2]];
        const int32_t end = human.m_HumanBoneIndex[kGoalBones[k][3]];
        if (!(weight > 0) || top < 0 || middle < 0 || end < 0)
            continue;
        // The look-at and earlier goals have changed local rotations, so the chain is rebuilt from
        // the hips before the end is read.
        SkeletonPoseChainToGlobal(skeleton, local, global, end, hips);
        const float4 endPosition = Position(globalPose, end);
        // Stretch works on a partly reached goal: with weight 0.5 and a goal 10 units away it aims
        // 5 units along. The solver below gets the full goal and applies the weight itself.
        const float4 stretchTarget = endPosition + (Xyz(goal.m_X.t) - endPosition) * weight;
        const float stretch = k <= kRightFootGoal ? human.m_LegStretch : human.m_ArmStretch;
        StretchLimb(skeleton, top, middle, end, stretchTarget, weight * stretch, localPose, globalPose);
        SkeletonPoseChainToGlobal(skeleton, local, global, end, top);
        SolveTwoBoneLimb(skeleton, top, middle, end, goal.m_X.t, weight, localPose, globalPose);
        if (goal.m_HintWeightT > 0)
        {
            SkeletonPoseChainToGlobal(skeleton, local, global, end, top);
            ApplyLimbHint(skeleton, top, middle, end, goal.m_HintT, Clamp01(goal.m_HintWeightT), localPose, globalPose,
                          0.05f);
        }
    }

    // A separate pass, because the end rotations depend on parent rotations that the position pass
    // changes. It also lets a goal have rotation weight without position weight.
    for (int k = 0; k < kGoalCount; ++k)
    {
        const HumanGoal& goal = pose.m_GoalArray[k];
        const float weight = Clamp01(goal.m_WeightR);
        const int32_t end = human.m_HumanBoneIndex[kGoalBones[k][3]];
        if (!(weight > 0) || end < 0)
            continue;
        SkeletonPoseChainToGlobal(skeleton, local, global, end, hips);
        // Current and goal rotations are blended in the bone's axes frame, then converted back to
        // a global rotation. The global pose is not rebuilt after the last goal, so callers should
        // read the result from the local pose.
        const float4 current = GlobalToAxesRotation(human, end, global[end].q);
        const float4 g = QAlign(current, goal.m_X.q);
        const float4 q = QNormalize(current + (g - current) * weight);
        ApplyGoalRotation(human, AxesToGlobalRotation(human, end, q), k, localPose, globalPose, scratchPose);
    }
}
} // namespace animrt
