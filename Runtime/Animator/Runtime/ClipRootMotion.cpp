#include "Runtime/Animator/Runtime/ClipRootMotion.h"

#include <cmath>

#include "Runtime/Animator/Runtime/HumanMaths.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

float4 RotationY(float radians)
{
    return MakeFloat4(0, PolySin(0.5f * radians), 0, PolyCos(0.5f * radians));
}

struct ClipTimes
{
    float current, previous;
    float currentWhole, previousWhole;
    float currentCycle, previousCycle;
};

ClipTimes ComputeTimes(const ClipMuscleConstant& constant, const ClipMotionInput& input)
{
    ClipTimes times{};
    const float offset = input.m_CycleOffset + constant.m_CycleOffset;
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
    const ClipMuscleConstant& constant;
    xform start0; // the root start as read
    xform start1; // the start after the first four rules

    explicit RootShaper(const ClipMuscleConstant& clip) : constant(clip), start0(GetRootStartX(clip))
    {
        start1 = Base(start0);
    }

    xform Base(xform x) const
    {
        x.q = QuaternionHeading(x.q);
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

xform MotionXformMul(const xform& a, const xform& b)
{
    xform x;
    x.t = a.t + Rotate(a.q, b.t);
    x.q = QNormalize(QMul(a.q, b.q));
    return x;
}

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
    const float4 a = Xyz(motion.m_AngularVelocity) * motion.m_DeltaTime;
    const float angle = Length3(a);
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
    const float d = motion.m_DeltaTime;
    motion.m_Velocity = d != 0 ? Xyz(deltaT) * (1.0f / d) : float4();
}

void DeltaQToAngularVelocity(const float4& deltaQ, MotionOutput& motion)
{
    const float d = motion.m_DeltaTime;
    const float4 q = QNormalize(deltaQ);
    const float s = Length3(q);
    if (d == 0 || !(s > 0))
    {
        motion.m_AngularVelocity = float4();
        return;
    }
    // The sign of w is not consulted: past half a turn the shorter
    // complement about the same axis direction.
    const float angle = 2.0f * PolyAsin(s > 1 ? 1.0f : s);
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
    xform result = MotionXformMul(x, x);
    for (int i = 2; i < n; ++i)
        result = MotionXformMul(result, x);
    return result;
}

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

void ComputeGenericMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                          ClipMemory& memory)
{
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
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
        previous = EvaluateMotionX(constant, memory, times.previous);
        current = EvaluateMotionX(constant, memory, times.current);
    }
    else
    {
        const RootShaper shaper(constant);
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
        const int n = int(std::fabs(cycles) < 1e9f ? std::fabs(cycles) : 1e9f);
        const bool backwards = std::signbit(input.m_Direction);
        // The clip time wraps from its start to its stop.
        if ((cycles < 0) != backwards)
            delta = ComputeLoopDelta(current, previous, stop, start, n);
        else
            delta = ComputeLoopDelta(current, previous, start, stop, n);
    }
    else
        delta = MotionXformMul(MotionXformInverse(previous), current);

    if (rootCurves)
    {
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

    const float direction = std::fabs(input.m_Direction);
    output.m_DeltaTime = direction != 0 ? (input.m_CurrentTime - input.m_PreviousTime) *
                                              (constant.m_StopTime - constant.m_StartTime) / direction
                                        : 0.0f;
    DeltaXToVelocity(delta, output);
}

void EvaluatePreviousMotionX(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                             ClipMemory& memory)
{
    const ClipTimes times = ComputeTimes(constant, input);
    output.m_PrevDX = EvaluateMotionX(constant, memory, times.previous);
    output.m_PrevRootX = EvaluateRootX(constant, memory, times.previous);
    output.m_PrevLeftFootX = EvaluateGoalX(constant, memory, times.previous, kLeftFootGoal);
    output.m_PrevRightFootX = EvaluateGoalX(constant, memory, times.previous, kRightFootGoal);
}
} // namespace animrt
