/*
 * Turns two normalised times into a clip's root motion: transforms at both samples, the delta
 * between them, and velocities over the clip time they span. Generic clips go through
 * ComputeGenericMotion; humanoid clips need EvaluatePreviousMotionX first, because
 * ComputeHumanMotion reads the previous transforms from the same MotionOutput and then overwrites
 * the feet. Both paths take motion curves when the clip has them and otherwise shape the root or
 * body by the bake options, then join the samples with ComputeLoopDelta if the clip loops.
 * Transforms compose left to right, parent first, and rotations are expected to be unit
 * quaternions.
 */
#include "Runtime/Animator/Runtime/ClipRootMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animator/Runtime/ClipHumanPose.h"
#include "Runtime/Animator/Runtime/HumanMaths.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// Quaternions hold the sine and cosine of half the angle, so a quarter turn gives about (0, 0.707,
// 0, 0.707).
float4 RotationY(float radians)
{
    return MakeFloat4(0, PolySin(0.5f * radians), 0, PolyCos(0.5f * radians));
}

struct ClipTimes
{
    // Each sample has its clip time, the whole cycles it has passed and its fraction within the
    // cycle. The difference of the whole counts tells how many loop boundaries lie between the
    // samples.
    float current, previous;
    float currentWhole, previousWhole;
    float currentCycle, previousCycle;
};

ClipTimes ComputeTimes(const ClipMuscleConstant& constant, const ClipMotionInput& input)
{
    ClipTimes times{};
    const float offset = input.m_CycleOffset + constant.m_CycleOffset;
    // The sign of the current time is handed to both calls, so the two samples are wrapped under
    // the same rule even when only one of them is below zero.
    const bool negative = input.m_CurrentTime < 0;
    times.current =
        ComputeClipTime(input.m_CurrentTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                        input.m_Direction, times.currentCycle, times.currentWhole, negative);
    times.previous =
        ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                        input.m_Direction, times.previousCycle, times.previousWhole, negative);
    return times;
}

// The root bake options of a generic clip without motion curves.
struct RootShaper
{
    // Held by reference, so a shaper must not outlive its clip constant; here it lives only within
    // one evaluation.
    const ClipMuscleConstant& constant;
    xform start0; // the root start as read
    xform start1; // the start after the first four rules

    explicit RootShaper(const ClipMuscleConstant& clip) : constant(clip), start0(GetRootStartX(clip))
    {
        // Base reads start0 but not start1, which is why it can run while start1 is still being
        // set.
        start1 = Base(start0);
    }

    // The rules run in a fixed order. The heading loses its start before the offset is applied,
    // and the height loses its start before m_Level is added: with a start height of 1.2,
    // m_KeepOriginalPositionY set and a level of 0.1, the start comes out at 0.1.
    xform Base(xform x) const
    {
        x.q = QuaternionHeading(x.q);
        // With the flag set the heading is measured from the start's, so the start itself becomes
        // the identity and ends up facing exactly the offset.
        if (constant.m_KeepOriginalOrientation)
            x.q = QNormalize(QMul(QConj(QuaternionHeading(start0.q)), x.q));
        x.q = QNormalize(QMul(RotationY(constant.m_OrientationOffsetY * kDegreesToRadians), x.q));
        if (constant.m_KeepOriginalPositionY)
            x.t.y -= start0.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            x.t.x -= start0.t.x;
            x.t.z -= start0.t.z;
        }
        x.t.y += constant.m_Level;
        return x;
    }

    // A loop-blended component is pinned to its value at the shaped start. It is then equal in
    // every shaped sample and adds no motion, while the pose keeps the movement.
    xform Shape(const xform& raw) const
    {
        xform x = Base(raw);
        if (constant.m_LoopBlendOrientation)
            x.q = start1.q;
        if (constant.m_LoopBlendPositionY)
            x.t.y = start1.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x.t.x = start1.t.x;
            x.t.z = start1.t.z;
        }
        return x;
    }
};
} // namespace

// The product is normalised again so that rounding does not build up over long chains such as
// RepeatXform.
xform MotionXformMul(const xform& a, const xform& b)
{
    xform x;
    x.t = a.t + Rotate(a.q, b.t);
    x.q = QNormalize(QMul(a.q, b.q));
    return x;
}

// The conjugate inverts a rotation only if it is of unit length. The translation is turned by that
// inverse, so x composed with the result cancels to the identity.
xform MotionXformInverse(const xform& x)
{
    xform inverse;
    inverse.q = QConj(x.q);
    inverse.t = Rotate(inverse.q, -Xyz(x.t));
    return inverse;
}

float4 QuaternionHeading(const float4& q)
{
    return QNormalize(MakeFloat4(0, q.y, 0, q.w));
}

// A reflection across the plane x = 0 keeps turns about x and reverses those about y and z, hence
// the two sign changes in q.
xform MirrorXform(const xform& x)
{
    xform m = x;
    m.t.x = -m.t.x;
    m.q.y = -m.q.y;
    m.q.z = -m.q.z;
    return m;
}

float4 VelocityToDeltaT(const MotionOutput& motion)
{
    return Xyz(motion.m_Velocity) * motion.m_DeltaTime;
}

float4 AngularVelocityToDeltaQ(const MotionOutput& motion)
{
    // This is the rotation vector: its direction is the axis and its length the angle in radians.
    // A velocity of 2 about y over 0.5 s gives (0, 1, 0), one radian, and so a quaternion of about
    // (0, 0.479, 0, 0.878).
    const float4 a = Xyz(motion.m_AngularVelocity) * motion.m_DeltaTime;
    const float angle = Length3(a);
    // The negated test also catches NaN, and it keeps the division by angle below away from zero.
    if (!(angle > 0))
        return QIdentity();
    const float s = PolySin(0.5f * angle) / angle;
    return MakeFloat4(a.x * s, a.y * s, a.z * s, PolyCos(0.5f * angle));
}

xform VelocityToDeltaX(const MotionOutput& motion)
{
    xform x;
    x.t = VelocityToDeltaT(motion);
    x.q = AngularVelocityToDeltaQ(motion);
    return x;
}

void DeltaTToVelocity(const float4& deltaT, MotionOutput& motion)
{
    // The delta time may be negative in reverse play. Dividing by it here and multiplying by it in
    // VelocityToDeltaT restores the same delta, so both must see the same m_DeltaTime.
    const float d = motion.m_DeltaTime;
    motion.m_Velocity = d != 0 ? Xyz(deltaT) * (1.0f / d) : float4();
}

void DeltaQToAngularVelocity(const float4& deltaQ, MotionOutput& motion)
{
    const float d = motion.m_DeltaTime;
    const float4 q = QNormalize(deltaQ);
    // The length of the vector part is the sine of half the angle. Rounding can lift it just above
    // 1, where an arcsine has no value, so it is capped below.
    const float s = Length3(q);
    if (d == 0 || !(s > 0))
    {
        motion.m_AngularVelocity = float4();
        return;
    }
    // The sign of w is not consulted: past half a turn the shorter
    // complement about the same axis direction.
    const float angle = 2.0f * PolyAsin(s > 1 ? 1.0f : s);
    // Dividing by s makes the vector part a unit axis, and dividing by d makes the angle a rate. A
    // turn of 270 degrees has s of about 0.707 and is read as 90 degrees about the same axis.
    motion.m_AngularVelocity = Xyz(q) * (angle / (s * d));
}

void DeltaXToVelocity(const xform& delta, MotionOutput& motion)
{
    DeltaTToVelocity(delta.t, motion);
    DeltaQToAngularVelocity(delta.q, motion);
}

xform RepeatXform(const xform& x, int n)
{
    if (n <= 0)
        return xform();
    if (n == 1)
        return x;
    // The first product already counts two, so the loop starts at 2: for n = 3 it runs once. The
    // cost grows linearly with n.
    xform result = MotionXformMul(x, x);
    for (int i = 2; i < n; ++i)
        result = MotionXformMul(result, x);
    return result;
}

// The path runs from previous to the stop, through n - 1 full cycles, then from the start to
// current. Along one axis with start 0, stop 2, previous 1.5 and current 0.5, one wrap gives 0.5 +
// 0.5 = 1 and two give 3. With n at 0 start and stop are not used.
xform ComputeLoopDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int n)
{
    const xform previousInverse = MotionXformInverse(previous);
    if (n <= 0)
        return MotionXformMul(previousInverse, current);
    const xform startInverse = MotionXformInverse(start);
    if (n == 1)
        return MotionXformMul(MotionXformMul(MotionXformMul(previousInverse, stop), startInverse), current);
    const xform cycle = MotionXformMul(startInverse, stop);
    return MotionXformMul(
        MotionXformMul(MotionXformMul(MotionXformMul(previousInverse, stop), RepeatXform(cycle, n - 1)), startInverse),
        current);
}

namespace
{
// The loop-blend settings keep the motion they bake into the pose out of
// the delta.
void MaskLoopBlendedDelta(const ClipMuscleConstant& constant, xform& delta)
{
    // Shaped samples are already pinned in these components, but motion curves are sampled without
    // a shaper, so for them the flags take effect only here.
    if (constant.m_LoopBlendPositionY)
        delta.t.y = 0;
    if (constant.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0;
        delta.t.z = 0;
    }
    if (constant.m_LoopBlendOrientation)
        delta.q = QIdentity();
    delta.q = QNormalize(delta.q);
}

// The clip time between the two samples in seconds of play, and the delta
// over it as velocities.
void SetDeltaTimeAndVelocities(const ClipMuscleConstant& constant, const ClipMotionInput& input, const xform& delta,
                               MotionOutput& output)
{
    // Speed is divided out: going from 0.25 to 0.5 in a two second clip at direction 2 spans 0.25
    // s. The sign comes from the times alone. Direction 0 gives a delta time of 0, and with it
    // zero velocities.
    const float direction = std::fabs(input.m_Direction);
    output.m_DeltaTime = direction != 0 ? (input.m_CurrentTime - input.m_PreviousTime) *
                                              (constant.m_StopTime - constant.m_StartTime) / direction
                                        : 0.0f;
    // Reads m_DeltaTime from output, so it must follow the assignment above.
    DeltaXToVelocity(delta, output);
}
} // namespace

void ComputeGenericMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                          ClipMemory& memory)
{
    // Cleared before the early return, so a clip without either kind of curve reports no motion.
    // Its start, stop and delta time fields are left as the caller had them.
    output.m_DX = xform();
    output.m_Velocity = float4();
    output.m_AngularVelocity = float4();
    const bool motionCurves = HasMotionCurves(constant);
    const bool rootCurves = HasRootCurves(constant);
    if (!motionCurves && !rootCurves)
        return;

    const ClipTimes times = ComputeTimes(constant, input);
    xform start, stop, previous, current;
    if (motionCurves)
    {
        // Motion curves win over root curves and are used as stored; the bake options do not shape
        // them.
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
        previous = EvaluateMotionX(constant, memory, times.previous);
        current = EvaluateMotionX(constant, memory, times.current);
    }
    else
    {
        const RootShaper shaper(constant);
        // Start and stop go through the same shaping as the samples, because ComputeLoopDelta
        // mixes all four and they must share one space.
        start = shaper.Shape(shaper.start0);
        stop = shaper.Shape(GetRootStopX(constant));
        previous = shaper.Shape(EvaluateRootX(constant, memory, times.previous));
        current = shaper.Shape(EvaluateRootX(constant, memory, times.current));
    }
    output.m_DX = current;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;

    xform delta;
    if (constant.m_LoopTime)
    {
        const float cycles = times.currentWhole - times.previousWhole;
        // Converting a float beyond the range of int is undefined, so the count is capped first.
        // NaN fails the comparison and takes the cap as well.
        const int n = int(std::fabs(cycles) < 1e9f ? std::fabs(cycles) : 1e9f);
        // When the cycle count moves against the play direction, start and stop trade places.
        // Playing forward with the count down by one, start 0, stop 2, previous 0.2 and current
        // 1.8, the delta is -0.2 + 0 - 2 + 1.8 = -0.4.
        const bool backwards = std::signbit(input.m_Direction);
        // The clip time wraps from its start to its stop.
        if ((cycles < 0) != backwards)
            delta = ComputeLoopDelta(current, previous, stop, start, n);
        else
            delta = ComputeLoopDelta(current, previous, start, stop, n);
    }
    else
        delta = MotionXformMul(MotionXformInverse(previous), current);

    // Must come before the velocities, which are derived from the masked delta. The test is for
    // root curves, so a clip with both kinds has its motion delta masked too.
    if (rootCurves)
        MaskLoopBlendedDelta(constant, delta);
    SetDeltaTimeAndVelocities(constant, input, delta, output);
}

void EvaluatePreviousMotionX(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                             ClipMemory& memory)
{
    // Uses the same time computation as the motion functions, so these transforms belong to the
    // previous sample that the delta is later taken from.
    const ClipTimes times = ComputeTimes(constant, input);
    output.m_PrevDX = EvaluateMotionX(constant, memory, times.previous);
    output.m_PrevRootX = EvaluateRootX(constant, memory, times.previous);
    output.m_PrevLeftFootX = EvaluateGoalX(constant, memory, times.previous, kLeftFootGoal);
    output.m_PrevRightFootX = EvaluateGoalX(constant, memory, times.previous, kRightFootGoal);
}

namespace
{
// The bake options of a humanoid clip without motion curves: a motion
// shaped from the body and the heights of its two feet.
struct HumanShaper
{
    const ClipMuscleConstant& constant;
    xform start0;
    xform startLevel;  // the start after the first four rules
    xform startShaped; // the start after the first six rules

    explicit HumanShaper(const ClipMuscleConstant& clip) : constant(clip), start0(clip.m_StartX)
    {
        // Feet are stored relative to the body; composing them with it gives heights that can be
        // compared with the body's.
        const float4 f0 = MotionXformMul(start0, clip.m_LeftFootStartX).t;
        const float4 f1 = MotionXformMul(start0, clip.m_RightFootStartX).t;
        // The order matters: Level subtracts startLevel, so that has to be complete before
        // startShaped is made from it.
        startLevel = Base(start0, f0, f1);
        startShaped = Level(startLevel);
    }

    xform Base(const xform& body, const float4& f0, const float4& f1) const
    {
        xform m;
        m.t = body.t;
        m.q = QuaternionHeading(body.q);
        if (constant.m_KeepOriginalOrientation)
            m.q = QNormalize(QMul(QConj(QuaternionHeading(start0.q)), m.q));
        m.q = QNormalize(QMul(RotationY(constant.m_OrientationOffsetY * kDegreesToRadians), m.q));
        // Takes the lowest of body and feet: a body at 1.0 with feet at 0.1 and 0.05 gives 0.05.
        if (constant.m_HeightFromFeet)
            m.t.y = std::min(m.t.y, std::min(f0.y, f1.y));
        return m;
    }

    xform Level(xform m) const
    {
        // The start height taken off has already been through the feet rule. With startLevel at
        // 0.05, a sample at 0.15 and m_Level at 0.02, the result is 0.12.
        if (constant.m_KeepOriginalPositionY)
            m.t.y -= startLevel.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            m.t.x -= startLevel.t.x;
            m.t.z -= startLevel.t.z;
        }
        m.t.y += constant.m_Level;
        return m;
    }

    xform Shape(const xform& body, const xform& leftFoot, const xform& rightFoot) const
    {
        xform m = Level(Base(body, MotionXformMul(body, leftFoot).t, MotionXformMul(body, rightFoot).t));
        if (constant.m_LoopBlendOrientation)
            m.q = startShaped.q;
        if (constant.m_LoopBlendPositionY)
            m.t.y = startShaped.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            m.t.x = startShaped.t.x;
            m.t.z = startShaped.t.z;
        }
        return m;
    }
};

// x's share w: (w t, scaled(q, w)).
xform ScaledXform(const xform& x, float w)
{
    xform scaled;
    scaled.t = Xyz(x.t) * w;
    scaled.q = QScale(x.q, w);
    return scaled;
}

// Returns an angle in radians, not yet a rate; the caller divides by the delta time.
float RotationSpeed(const float4& q)
{
    // The ratio makes q and -q give the same angle. Testing v first avoids 0 / 0; a nonzero v over
    // a zero w is infinite and yields half a turn.
    auto half = [](float v, float w) { return v == 0 ? 0.0f : 2.0f * std::atan(v / w); };
    const float x = half(q.x, q.w), y = half(q.y, q.w), z = half(q.z, q.w);
    return std::sqrt(x * x + y * y + z * z);
}

// The turn is multiplied on the right, so it acts in the goal's own frame after the reflection.
xform MirroredGoal(const xform& x, const float4& turn)
{
    xform m = MirrorXform(x);
    m.q = QMul(m.q, turn);
    return m;
}
} // namespace

void ComputeHumanMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                        MotionOutput& output, HumanPose* pose, ClipMemory& memory)
{
    const ClipTimes times = ComputeTimes(constant, input);
    const float offset = input.m_CycleOffset + constant.m_CycleOffset;
    // A target time of exactly 1 means the stop itself: it skips ComputeClipTime, and so the cycle
    // offset, and takes the stop transforms worked out below.
    const bool atStop = input.m_TargetTime == 1.0f;
    float targetCycle = 0, targetWhole = 0;
    const float targetTime = atStop ? constant.m_StopTime
                                    : ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime,
                                                      offset, constant.m_LoopTime, input.m_Direction, targetCycle,
                                                      targetWhole, input.m_TargetTime < 0);

    HumanPoseFromClipValues(constant, values, pose);
    // Copied now because the pose's root is changed further down, while the feet and the relative
    // transform need it as sampled.
    const xform root = pose->m_RootX;
    const xform start0 = constant.m_StartX;
    // The delta pose leads from the stop back to the start, so the start composed with its inverse
    // is the body at the stop. The feet at the stop are found the same way.
    const xform bodyAtStop = MotionXformMul(start0, MotionXformInverse(constant.m_DeltaPose.m_RootX));
    const xform& delta0 = constant.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
    const xform& delta1 = constant.m_DeltaPose.m_GoalArray[kRightFootGoal].m_X;
    const xform previousRoot = output.m_PrevRootX;

    const bool motionCurves = HasMotionCurves(constant);
    const HumanShaper shaper(constant);
    xform current, previous, start, stop;
    if (motionCurves)
    {
        current = EvaluateMotionX(constant, memory, times.current);
        previous = output.m_PrevDX;
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
    }
    else
    {
        start = shaper.Shape(start0, constant.m_LeftFootStartX, constant.m_RightFootStartX);
        stop = shaper.Shape(bodyAtStop, MotionXformMul(constant.m_LeftFootStartX, MotionXformInverse(delta0)),
                            MotionXformMul(constant.m_RightFootStartX, MotionXformInverse(delta1)));
        // The pose's goals are still relative to the body here, as Shape requires, so this must
        // precede the loop pose and the step that makes them relative to the motion.
        current = shaper.Shape(root, pose->m_GoalArray[kLeftFootGoal].m_X, pose->m_GoalArray[kRightFootGoal].m_X);
        previous = shaper.Shape(previousRoot, output.m_PrevLeftFootX, output.m_PrevRightFootX);
    }

    xform delta;
    if (constant.m_LoopTime)
    {
        const float cycles = times.currentWhole - times.previousWhole;
        const int n = int(std::fabs(cycles) < 1e9f ? std::fabs(cycles) : 1e9f);
        if ((cycles < 0) != std::signbit(input.m_Direction))
            delta = ComputeLoopDelta(current, previous, stop, start, n);
        else
            delta = ComputeLoopDelta(current, previous, start, stop, n);
    }
    else
        delta = MotionXformMul(MotionXformInverse(previous), current);
    MaskLoopBlendedDelta(constant, delta);
    SetDeltaTimeAndVelocities(constant, input, delta, output);
    output.m_DX = current;

    // The loop pose: the delta pose's share of the time within the cycle.
    const bool loopPose = constant.m_LoopTime && constant.m_LoopBlend;
    xform previousLeft = output.m_PrevLeftFootX, previousRight = output.m_PrevRightFootX;
    if (loopPose)
    {
        // The share grows from nothing at the start of a cycle to the full delta at its end, where
        // the stop pose meets the start pose. The previous feet get the share of their own cycle
        // fraction, so both samples are corrected alike.
        HumanPose share;
        HumanPoseScale(&share, &constant.m_DeltaPose, times.currentCycle);
        HumanPoseCompose(pose, pose, &share);
        previousLeft = MotionXformMul(previousLeft, ScaledXform(delta0, times.previousCycle));
        previousRight = MotionXformMul(previousRight, ScaledXform(delta1, times.previousCycle));
    }

    // Feet in clip space for their speeds, before the pose is made relative.
    const xform feetNow[2] = {MotionXformMul(root, pose->m_GoalArray[kLeftFootGoal].m_X),
                              MotionXformMul(root, pose->m_GoalArray[kRightFootGoal].m_X)};
    const xform feetBefore[2] = {MotionXformMul(previousRoot, previousLeft),
                                 MotionXformMul(previousRoot, previousRight)};

    const xform currentInverse = MotionXformInverse(current);
    const xform relative = MotionXformMul(currentInverse, root);
    if (loopPose)
    {
        // At the end of a cycle relative is stop⁻¹ ∘ bodyAtStop; composed with the whole placement
        // this reduces to start⁻¹ ∘ start0, the root's place at the start, which closes the loop.
        const xform placement = MotionXformMul(
            MotionXformMul(MotionXformMul(MotionXformInverse(bodyAtStop), stop), MotionXformInverse(start)), start0);
        pose->m_RootX = MotionXformMul(relative, ScaledXform(placement, times.currentCycle));
    }
    else
        pose->m_RootX = relative;
    for (HumanGoal& goal : pose->m_GoalArray)
        goal.m_X = MotionXformMul(relative, goal.m_X);

    const xform previousInverse = MotionXformInverse(previous);
    // The feet fields change from body space to the space of the previous motion. A second call
    // therefore needs EvaluatePreviousMotionX again.
    output.m_PrevLeftFootX = MotionXformMul(previousInverse, MotionXformMul(previousRoot, previousLeft));
    output.m_PrevRightFootX = MotionXformMul(previousInverse, MotionXformMul(previousRoot, previousRight));

    // Two mirrors cancel out, so only differing flags reflect the result.
    const bool mirror = (input.m_Mirror != 0) != constant.m_Mirror;
    int target = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
    // Reflection swaps sides at the end, so the opposite goal is sampled now: 2 trades with 3 and
    // 4 with 5.
    if (mirror && target >= 2)
        target = 2 + ((target - 2) ^ 1);
    xform targetBody, targetMotion;
    if (atStop)
    {
        targetBody = bodyAtStop;
        targetMotion = stop;
    }
    else
    {
        targetBody = EvaluateRootX(constant, memory, targetTime);
        targetMotion = motionCurves ? EvaluateMotionX(constant, memory, targetTime)
                                    : shaper.Shape(targetBody, EvaluateGoalX(constant, memory, targetTime, 0),
                                                   EvaluateGoalX(constant, memory, targetTime, 1));
    }
    // Target 0 is the motion, 1 the body, and 2 to 5 are goals 0 to 3 placed by the body.
    xform targetX = target == 0 ? targetMotion : targetBody;
    if (target >= 2)
        targetX = MotionXformMul(targetBody, EvaluateGoalX(constant, memory, targetTime, target - 2));
    output.m_TargetX = MotionXformMul(currentInverse, targetX);

    if (!motionCurves)
        output.m_BlendedFloat = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;

    // Filled as left linear, left angular, right linear, right angular. The delta time keeps its
    // sign, so a negative one gives negative speeds.
    float speeds[4] = {0, 0, 0, 0};
    const float d = output.m_DeltaTime;
    if (d != 0)
        for (int foot = 0; foot < 2; ++foot)
        {
            speeds[2 * foot] = Length3(feetNow[foot].t - feetBefore[foot].t) / d;
            speeds[2 * foot + 1] = RotationSpeed(QMul(QConj(feetBefore[foot].q), feetNow[foot].q)) / d;
        }
    output.m_FeetSpeed = MakeFloat4(speeds[0], speeds[1], speeds[2], speeds[3]);

    if (mirror)
    {
        HumanPoseReflect(pose);
        const float4 footTurn = MakeFloat4(0, 1, 0, 0);
        // The left foot is saved first because the next line overwrites it.
        const xform left = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = MirroredGoal(output.m_PrevRightFootX, footTurn);
        output.m_PrevRightFootX = MirroredGoal(left, footTurn);
        if (target >= 2)
            output.m_TargetX = MirroredGoal(output.m_TargetX, target < 4 ? footTurn : MakeFloat4(0, 0, 1, 0));
        else
            output.m_TargetX = MirrorXform(output.m_TargetX);
        // The same signs as in MirrorXform: x flips for translation, y and z for rotation.
        output.m_Velocity.x = -output.m_Velocity.x;
        output.m_AngularVelocity.y = -output.m_AngularVelocity.y;
        output.m_AngularVelocity.z = -output.m_AngularVelocity.z;
        output.m_FeetSpeed = MakeFloat4(speeds[2], speeds[3], speeds[0], speeds[1]);
    }
}
} // namespace animrt
