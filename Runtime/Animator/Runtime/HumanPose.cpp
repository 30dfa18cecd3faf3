/*
 * Arithmetic on humanoid poses held as muscle values, finger values, TDoF vectors and a few rigid
 * transforms (root and goals). Each operation handles the parts separately: plain numbers are
 * added, scaled or interpolated per element, while transforms go through the helpers in the
 * unnamed namespace, which renormalise rotations. Layered mixing is done either directly with the
 * two blend functions, or as a weighted sum that must run HumanPoseAccumulateBegin, then
 * HumanPoseAccumulate per input, then HumanPoseAccumulateEnd, because the rotations in between are
 * not unit length. Mask bits decide which parts are written or reset. Look-at values and the
 * hands' grab fields change only in the init functions.
 */
#include "Runtime/Animator/Runtime/HumanPose.h"

#include <new>
#include <utility>

#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
void SetHandDoF(HandPose& hand, float value)
{
    for (float& dof : hand.m_DoFArray)
        dof = value;
}

void CopyHandDoF(HandPose& dst, const HandPose& src)
{
    for (int i = 0; i < kHandMuscleCount; ++i)
        dst.m_DoFArray[i] = src.m_DoFArray[i];
}

// Every transform of the pose that the mask covers, with its bit: the root
// first, then the goals.
template <class Function> void ForEachTransform(HumanPose& pose, Function&& function)
{
    function(pose.m_RootX, kMaskRootBit);
    for (int k = 0; k < kGoalCount; ++k)
        function(pose.m_GoalArray[k].m_X, kMaskFirstGoalBit + k);
}

// The share w of a transform, used as a delta. Translation scales linearly but the angle does not:
// QScale shrinks the x, y, z lanes and renormalises, so half of a 90° turn is 2·atan(0.5·tan 45°),
// about 53°, not 45°. A half turn has a w lane of 0 and so keeps its full angle for any positive
// weight. The scale of x is not carried over; out keeps the one xform() gives it.
xform ScaledXform(const xform& x, float w)
{
    xform out;
    out.t = x.t * w;
    out.q = QScale(x.q, w);
    return out;
}

// Computes inverse(b) · a, so the translation comes out in b's frame, not in the parent's. With b
// at (1, 0, 0) turned 90° about y and a at (1, 0, 2), the offset (0, 0, 2) becomes (-2, 0, 0).
// QConj stands in for the inverse, which holds only while b.q is unit length.
xform Difference(const xform& a, const xform& b)
{
    const float4 inverse = QConj(b.q);
    xform out;
    out.t = Rotate(inverse, a.t - b.t);
    out.q = QNormalize(QMul(inverse, a.q));
    return out;
}

// Moves out toward pose by w in place, with a normalised linear blend for the rotation.
void BlendXform(xform& out, const xform& pose, float w)
{
    out.t = out.t + (pose.t - out.t) * w;
    out.s = out.s + (pose.s - out.s) * w;
    // q and -q are the same rotation, so the target is first brought into out's hemisphere.
    // Without this, halfway between q and -q would sum to zero and QNormalize would return the
    // identity.
    const float4 p = QAlign(out.q, pose.q);
    out.q = QNormalize(out.q + (p - out.q) * w);
}

// Reflection across the x = 0 plane. Rotations about x survive while those about y and z reverse,
// so +30° about y becomes -30°. Applying it twice gives the input back.
void Mirror(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}
} // namespace

// Indexed in HumanGoalIndex order; the two feet share one rotation and each hand has its own. The
// index is not checked, so goal must lie in 0 to 3.
float4 GoalOrientationOffset(int goal)
{
    static const float4 kOffsets[kGoalCount] = {
        MakeFloat4(0.5f, -0.5f, 0.5f, 0.5f), MakeFloat4(0.5f, -0.5f, 0.5f, 0.5f),
        MakeFloat4(0.7071068f, 0, 0.7071068f, 0), MakeFloat4(0, 0.7071068f, 0, 0.7071068f)};
    return kOffsets[goal];
}

void HumanInit(Human* human)
{
    // The old object is destroyed before the new one is built in the same storage, so human must
    // already point to a constructed Human. The pose and hand versions below run no destructor and
    // can therefore be used on raw storage with the type's 16-byte alignment.
    human->~Human();
    new (human) Human();
}

void HumanPoseInit(HumanPose* pose)
{
    new (pose) HumanPose();
}

void HandPoseInit(HandPose* hand)
{
    new (hand) HandPose();
}

void HumanPoseMaskSetAll(HumanPoseMask* mask)
{
    mask->word0 = ~0u;
    mask->word1 = ~0u;
    // Bits 64 and 65 are the last of the 66, so only two bits of this word are set.
    // HumanPoseAssignMasked compares whole words with this value, and a mask filled through Set
    // over all 66 bits matches it.
    mask->word2 = 3u;
}

bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kLeftFootGoal);
}

bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskFirstGoalBit + kRightFootGoal);
}

void HumanPoseSetIdentity(HumanPose* pose)
{
    ForEachTransform(*pose, [](xform& x, int) { x = XformIdentity(); });
    for (float& dof : pose->m_DoFArray)
        dof = 0;
    SetHandDoF(pose->m_LeftHandPose, 0);
    SetHandDoF(pose->m_RightHandPose, 0);
    for (float4& t : pose->m_TDoFArray)
        t = float4();
}

void HumanPoseAssign(HumanPose* dst, const HumanPose* src, bool musclesOnly)
{
    if (dst == src)
        return;
    if (!musclesOnly)
    {
        // Only the transform of each goal is copied, not the whole HumanGoal, so dst keeps its own
        // weights and hints.
        dst->m_RootX = src->m_RootX;
        for (int k = 0; k < kGoalCount; ++k)
            dst->m_GoalArray[k].m_X = src->m_GoalArray[k].m_X;
    }
    for (int i = 0; i < kMuscleCount; ++i)
        dst->m_DoFArray[i] = src->m_DoFArray[i];
    CopyHandDoF(dst->m_LeftHandPose, src->m_LeftHandPose);
    CopyHandDoF(dst->m_RightHandPose, src->m_RightHandPose);
    for (int i = 0; i < kTDoFCount; ++i)
        dst->m_TDoFArray[i] = src->m_TDoFArray[i];
}

// A full mask takes the plain copy. Otherwise every covered element is either copied or reset, so
// nothing of dst's old muscles, fingers, TDoF or transforms survives. Each element is read before
// it is written, so dst may be src, which then acts like HumanPoseApplyMask.
void HumanPoseAssignMasked(HumanPose* dst, const HumanPose* src, const HumanPoseMask& mask)
{
    HumanPoseMask all;
    HumanPoseMaskSetAll(&all);
    if (mask == all)
    {
        HumanPoseAssign(dst, src, false);
        return;
    }
    for (int i = 0; i < kMuscleCount; ++i)
        dst->m_DoFArray[i] = mask.Test(kMaskFirstMuscleBit + i) ? src->m_DoFArray[i] : 0.0f;
    if (mask.Test(kMaskLeftHandBit))
        CopyHandDoF(dst->m_LeftHandPose, src->m_LeftHandPose);
    else
        SetHandDoF(dst->m_LeftHandPose, 0);
    if (mask.Test(kMaskRightHandBit))
        CopyHandDoF(dst->m_RightHandPose, src->m_RightHandPose);
    else
        SetHandDoF(dst->m_RightHandPose, 0);
    for (int k = 0; k < kGoalCount; ++k)
        dst->m_GoalArray[k].m_X = mask.Test(kMaskFirstGoalBit + k) ? src->m_GoalArray[k].m_X : XformIdentity();
    dst->m_RootX = mask.Test(kMaskRootBit) ? src->m_RootX : XformIdentity();
    for (int i = 0; i < kTDoFCount; ++i)
        dst->m_TDoFArray[i] = mask.Test(kMaskFirstTDoFBit + i) ? src->m_TDoFArray[i] : float4();
}

void HumanPoseApplyMask(HumanPose* pose, const HumanPoseMask& mask)
{
    for (int i = 0; i < kMuscleCount; ++i)
    {
        if (!mask.Test(kMaskFirstMuscleBit + i))
            pose->m_DoFArray[i] = 0;
    }
    if (!mask.Test(kMaskLeftHandBit))
        SetHandDoF(pose->m_LeftHandPose, 0);
    if (!mask.Test(kMaskRightHandBit))
        SetHandDoF(pose->m_RightHandPose, 0);
    ForEachTransform(*pose,
                     [&](xform& x, int bit)
                     {
                         if (!mask.Test(bit))
                             x = XformIdentity();
                     });
    for (int i = 0; i < kTDoFCount; ++i)
    {
        if (!mask.Test(kMaskFirstTDoFBit + i))
            pose->m_TDoFArray[i] = float4();
    }
}

// Transforms are chained with a on the left, so b acts as a delta in a's frame; the order matters
// for them but not for the summed values. Composing b with HumanPoseDifference(a, b) brings back
// a's muscles, as b + (a - b).
void HumanPoseCompose(HumanPose* out, const HumanPose* a, const HumanPose* b)
{
    for (int k = 0; k < kGoalCount; ++k)
        out->m_GoalArray[k].m_X = XformMul(a->m_GoalArray[k].m_X, b->m_GoalArray[k].m_X);
    out->m_RootX = XformMul(a->m_RootX, b->m_RootX);
    for (int i = 0; i < kMuscleCount; ++i)
        out->m_DoFArray[i] = a->m_DoFArray[i] + b->m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out->m_LeftHandPose.m_DoFArray[i] = a->m_LeftHandPose.m_DoFArray[i] + b->m_LeftHandPose.m_DoFArray[i];
        out->m_RightHandPose.m_DoFArray[i] = a->m_RightHandPose.m_DoFArray[i] + b->m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTDoFCount; ++i)
        out->m_TDoFArray[i] = a->m_TDoFArray[i] + b->m_TDoFArray[i];
}

// Yields the delta form that HumanPoseBlendAdditive expects: transforms relative to b's frame,
// plain subtraction for the rest.
void HumanPoseDifference(HumanPose* out, const HumanPose* a, const HumanPose* b)
{
    for (int k = 0; k < kGoalCount; ++k)
        out->m_GoalArray[k].m_X = Difference(a->m_GoalArray[k].m_X, b->m_GoalArray[k].m_X);
    out->m_RootX = Difference(a->m_RootX, b->m_RootX);
    for (int i = 0; i < kMuscleCount; ++i)
        out->m_DoFArray[i] = a->m_DoFArray[i] - b->m_DoFArray[i];
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out->m_LeftHandPose.m_DoFArray[i] = a->m_LeftHandPose.m_DoFArray[i] - b->m_LeftHandPose.m_DoFArray[i];
        out->m_RightHandPose.m_DoFArray[i] = a->m_RightHandPose.m_DoFArray[i] - b->m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kTDoFCount; ++i)
        out->m_TDoFArray[i] = a->m_TDoFArray[i] - b->m_TDoFArray[i];
}

void HumanPoseScale(HumanPose* out, const HumanPose* pose, float weight)
{
    for (int k = 0; k < kGoalCount; ++k)
        out->m_GoalArray[k].m_X = ScaledXform(pose->m_GoalArray[k].m_X, weight);
    out->m_RootX = ScaledXform(pose->m_RootX, weight);
    for (int i = 0; i < kMuscleCount; ++i)
        out->m_DoFArray[i] = pose->m_DoFArray[i] * weight;
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        out->m_LeftHandPose.m_DoFArray[i] = pose->m_LeftHandPose.m_DoFArray[i] * weight;
        out->m_RightHandPose.m_DoFArray[i] = pose->m_RightHandPose.m_DoFArray[i] * weight;
    }
    for (int i = 0; i < kTDoFCount; ++i)
        out->m_TDoFArray[i] = pose->m_TDoFArray[i] * weight;
}

// Applying this twice restores the pose up to rounding: the signs are ±1, the swaps undo
// themselves, and the extra half turn on the goals cancels against its own mirrored copy.
void HumanPoseReflect(HumanPose* pose)
{
    // The first 18 muscles stay in their slots and only change sign where the table holds -1:
    // dof[1] = 0.3 becomes -0.3, while dof[0] is kept. The remaining muscles are side by side
    // blocks that trade places unchanged, 18–25 with 26–33 and 34–42 with 43–51, which accounts
    // for all 52.
    static const float kBodySigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    float* dof = pose->m_DoFArray;
    for (int i = 0; i < 18; ++i)
        dof[i] *= kBodySigns[i];
    for (int i = 0; i < 8; ++i)
        std::swap(dof[18 + i], dof[26 + i]);
    for (int i = 0; i < 9; ++i)
        std::swap(dof[34 + i], dof[43 + i]);

    // The whole goal is swapped, so weights and hints change sides together with the transform.
    std::swap(pose->m_GoalArray[kLeftFootGoal], pose->m_GoalArray[kRightFootGoal]);
    std::swap(pose->m_GoalArray[kLeftHandGoal], pose->m_GoalArray[kRightHandGoal]);
    for (int k = 0; k < kGoalCount; ++k)
    {
        xform& x = pose->m_GoalArray[k].m_X;
        Mirror(x);
        // Mirroring alone leaves the goal's own axes facing the wrong way for the other side, so a
        // half turn is multiplied on the right, in the goal's local frame: about y for feet, about
        // z for hands.
        const float4 turn = k < kLeftHandGoal ? MakeFloat4(0, 1, 0, 0) : MakeFloat4(0, 0, 1, 0);
        x.q = QNormalize(QMul(x.q, turn));
    }
    Mirror(pose->m_RootX);

    for (int i = 0; i < kHandMuscleCount; ++i)
        std::swap(pose->m_LeftHandPose.m_DoFArray[i], pose->m_RightHandPose.m_DoFArray[i]);

    // Each offset is mirrored in x; slots 0 to 2 stay where they are, while 3 and 4, and 5 and 6,
    // form pairs that trade places.
    for (float4& t : pose->m_TDoFArray)
        t.x = -t.x;
    std::swap(pose->m_TDoFArray[3], pose->m_TDoFArray[4]);
    std::swap(pose->m_TDoFArray[5], pose->m_TDoFArray[6]);
}

void HumanPoseAccumulateBegin(HumanPose* sum)
{
    ForEachTransform(*sum,
                     [](xform& x, int)
                     {
                         x.t = float4();
                         // The sum starts from a zero quaternion, not the identity, which would
                         // pull the average toward no rotation. Scale is set to 1 here because
                         // HumanPoseAccumulate does not touch it.
                         x.q = float4();
                         x.s = MakeFloat4(1, 1, 1, 1);
                     });
    for (float& dof : sum->m_DoFArray)
        dof = 0;
    SetHandDoF(sum->m_LeftHandPose, 0);
    SetHandDoF(sum->m_RightHandPose, 0);
    for (float4& t : sum->m_TDoFArray)
        t = float4();
}

void HumanPoseAccumulate(HumanPose* sum, const HumanPose* pose, float weight)
{
    const auto add = [weight](xform& s, const xform& p)
    {
        s.t = s.t + p.t * weight;
        // Each rotation is aligned with the running sum so that equal rotations of opposite sign
        // add up instead of cancelling. The first input meets a zero sum, whose dot product is 0,
        // so it keeps its sign and sets the hemisphere for those that follow.
        s.q = s.q + QAlign(s.q, p.q) * weight;
    };
    add(sum->m_RootX, pose->m_RootX);
    for (int k = 0; k < kGoalCount; ++k)
        add(sum->m_GoalArray[k].m_X, pose->m_GoalArray[k].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        sum->m_DoFArray[i] += pose->m_DoFArray[i] * weight;
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        sum->m_LeftHandPose.m_DoFArray[i] += pose->m_LeftHandPose.m_DoFArray[i] * weight;
        sum->m_RightHandPose.m_DoFArray[i] += pose->m_RightHandPose.m_DoFArray[i] * weight;
    }
    for (int i = 0; i < kTDoFCount; ++i)
        sum->m_TDoFArray[i] = sum->m_TDoFArray[i] + pose->m_TDoFArray[i] * weight;
}

void HumanPoseAccumulateEnd(HumanPose* sum, float totalWeight)
{
    // Only rotations need the leftover weight, since a missing share of a translation or muscle
    // already counts as 0. A single half turn about y at weight 0.25 sums to (0, 0.25, 0, 0);
    // adding 0.75 to w gives a turn of about 37°. With a total above 1 the rest is 0, and
    // translations and muscles stay plain weighted sums.
    const float rest = Clamp(1 - totalWeight, 0, 1);
    ForEachTransform(*sum, [rest](xform& x, int) { x.q = QNormalize(x.q + MakeFloat4(0, 0, 0, rest)); });
}

void HumanPoseBlendOverride(HumanPose* out, const HumanPose* pose, float weight, const HumanPoseMask& mask)
{
    // Written as a negated test so that a NaN weight also leaves out untouched.
    if (!(weight > 0))
        return;
    // From weight 1 up the source is copied exactly, which avoids rounding and keeps the factor
    // for out from going negative. Below that, 0.2 blended toward 0.6 at weight 0.25 gives 0.75 ·
    // 0.2 + 0.25 · 0.6 = 0.3.
    const bool whole = weight >= 1;
    const float keep = 1 - weight;
    for (int i = 0; i < kMuscleCount; ++i)
    {
        if (mask.Test(kMaskFirstMuscleBit + i))
            out->m_DoFArray[i] = whole ? pose->m_DoFArray[i] : keep * out->m_DoFArray[i] + weight * pose->m_DoFArray[i];
    }
    const auto hand = [&](HandPose& o, const HandPose& p, int bit)
    {
        if (!mask.Test(bit))
            return;
        for (int i = 0; i < kHandMuscleCount; ++i)
            o.m_DoFArray[i] = whole ? p.m_DoFArray[i] : keep * o.m_DoFArray[i] + weight * p.m_DoFArray[i];
    };
    hand(out->m_LeftHandPose, pose->m_LeftHandPose, kMaskLeftHandBit);
    hand(out->m_RightHandPose, pose->m_RightHandPose, kMaskRightHandBit);
    const auto transform = [&](xform& o, const xform& p, int bit)
    {
        if (!mask.Test(bit))
            return;
        if (whole)
            o = p;
        else
            BlendXform(o, p, weight);
    };
    for (int k = 0; k < kGoalCount; ++k)
        transform(out->m_GoalArray[k].m_X, pose->m_GoalArray[k].m_X, kMaskFirstGoalBit + k);
    transform(out->m_RootX, pose->m_RootX, kMaskRootBit);
    for (int i = 0; i < kTDoFCount; ++i)
    {
        if (mask.Test(kMaskFirstTDoFBit + i))
            out->m_TDoFArray[i] =
                whole ? pose->m_TDoFArray[i] : out->m_TDoFArray[i] * keep + pose->m_TDoFArray[i] * weight;
    }
}

// Adds pose as a delta on top of out, with no upper limit on the weight: 2 adds the muscle values
// twice. Parts whose bit is clear keep their value, unlike in HumanPoseApplyMask, which resets
// them.
void HumanPoseBlendAdditive(HumanPose* out, const HumanPose* pose, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0))
        return;
    for (int i = 0; i < kMuscleCount; ++i)
    {
        if (mask.Test(kMaskFirstMuscleBit + i))
            out->m_DoFArray[i] += weight * pose->m_DoFArray[i];
    }
    const auto hand = [&](HandPose& o, const HandPose& p, int bit)
    {
        if (!mask.Test(bit))
            return;
        for (int i = 0; i < kHandMuscleCount; ++i)
            o.m_DoFArray[i] += weight * p.m_DoFArray[i];
    };
    hand(out->m_LeftHandPose, pose->m_LeftHandPose, kMaskLeftHandBit);
    hand(out->m_RightHandPose, pose->m_RightHandPose, kMaskRightHandBit);
    for (int k = 0; k < kGoalCount; ++k)
    {
        // The scaled delta goes on the right, so it is applied in the frame out already has,
        // matching how HumanPoseDifference measures it.
        if (mask.Test(kMaskFirstGoalBit + k))
            out->m_GoalArray[k].m_X = XformMul(out->m_GoalArray[k].m_X, ScaledXform(pose->m_GoalArray[k].m_X, weight));
    }
    if (mask.Test(kMaskRootBit))
        out->m_RootX = XformMul(out->m_RootX, ScaledXform(pose->m_RootX, weight));
    for (int i = 0; i < kTDoFCount; ++i)
    {
        if (mask.Test(kMaskFirstTDoFBit + i))
            out->m_TDoFArray[i] = out->m_TDoFArray[i] + pose->m_TDoFArray[i] * weight;
    }
}
} // namespace animrt
