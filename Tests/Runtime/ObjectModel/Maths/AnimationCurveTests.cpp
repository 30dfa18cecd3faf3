/*
 * Checks keyframe curves by comparing their ways of evaluating: Evaluate, which keeps the current
 * segment in a cache, EvaluateWithoutCache, and EvaluateClamp. They have to agree between the
 * keys; outside them the wrap modes decide. Tests that write keys or wrap modes directly into the
 * fields have to call InvalidateCache afterwards, or Evaluate may answer from the old segment.
 * Expected values mostly come from a two-key curve whose shape is known in closed form.
 */
#include <cmath>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"

namespace
{
// Has two uses here: as a slope it marks a stepped key, and as the cache's start time it marks an
// empty cache.
constexpr float kInf = HUGE_VALF;

// Keys (0, 0) and (1, 1) with zero slopes: the value at t is 3t^2 - 2t^3.
AnimationCurve UnitCurve(CurveWrap pre, CurveWrap post)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    curve.m_PreInfinity = pre;
    curve.m_PostInfinity = post;
    curve.InvalidateCache();
    return curve;
}

float Smooth(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}

float Uncached(const AnimationCurve& curve, float t)
{
    float value;
    curve.EvaluateWithoutCache(t, value);
    return value;
}
} // namespace

TEST(AnimationCurve, OneKeyAndNoKey)
{
    AnimationCurve curve;
    EXPECT_EQ(0.0f, curve.Evaluate(3.0f));
    EXPECT_EQ(0.0f, curve.EvaluateClamp(3.0f));
    EXPECT_EQ(0.0f, Uncached(curve, 3.0f));
    EXPECT_EQ(2.0f, curve.WrapTime(2.0f));
    // An empty range is turned inside out, with its minimum above its maximum, so no time lies
    // within it.
    EXPECT_EQ(std::make_pair(kInf, -kInf), curve.GetRange());

    curve.AddKey(Keyframe(2.0f, 5.0f));
    for (float t : {-10.0f, 2.0f, 7.0f})
    {
        EXPECT_EQ(5.0f, curve.Evaluate(t));
        EXPECT_EQ(5.0f, curve.EvaluateClamp(t));
        EXPECT_EQ(5.0f, Uncached(curve, t));
    }
}

TEST(AnimationCurve, InsideTheKeysBothEvaluationsAgree)
{
    AnimationCurve curve;
    const float times[] = {0.0f, 0.5f, 1.5f, 2.0f, 4.0f};
    const float values[] = {1.0f, -1.0f, 2.0f, 0.5f, 3.0f};
    for (int i = 0; i < 5; ++i)
    {
        Keyframe key(times[i], values[i]);
        key.inSlope = float(i) - 1.5f;
        key.outSlope = 0.5f * float(i);
        curve.AddKey(key);
    }
    // The step is 1/16, exact in binary, so t lands precisely on the key times 0.5, 1.5 and 2.
    for (float t = 0.0f; t < 4.0f; t += 0.0625f)
    {
        const float cached = curve.Evaluate(t);
        EXPECT_NEAR(Uncached(curve, t), cached, 1e-5f) << t;
        EXPECT_NEAR(cached, curve.EvaluateClamp(t), 1e-5f) << t;
    }
    // Backwards, so the segment search runs the other way.
    for (float t = 3.9f; t > 0.0f; t -= 0.3f)
        EXPECT_NEAR(Uncached(curve, t), curve.Evaluate(t), 1e-5f) << t;
    EXPECT_NEAR(3.0f, curve.EvaluateClamp(4.0f), 1e-6f);
    EXPECT_NEAR(1.0f, curve.Evaluate(0.0f), 1e-6f);
}

TEST(AnimationCurve, RepeatWrap)
{
    AnimationCurve curve = UnitCurve(CurveWrapRepeat, CurveWrapRepeat);
    // The end of the range already belongs to the next repetition: time 1 wraps to 0 and gives the
    // first key's value, not the last.
    EXPECT_EQ(0.0f, curve.Evaluate(1.0f));
    EXPECT_NEAR(0.5f, curve.Evaluate(1.5f), 1e-6f);
    // Times before the first key count back from the end: -0.25 becomes 0.75.
    EXPECT_NEAR(Smooth(0.75f), curve.Evaluate(-0.25f), 1e-6f);
    EXPECT_NEAR(Smooth(0.25f), curve.Evaluate(7.25f), 1e-5f);
    EXPECT_NEAR(Smooth(0.75f), Uncached(curve, -0.25f), 1e-6f);
    EXPECT_NEAR(0.5f, curve.WrapTime(3.5f), 1e-6f);
}

TEST(AnimationCurve, ClampWrapAndItsCache)
{
    AnimationCurve curve = UnitCurve(CurveWrapClamp, CurveWrapClamp);
    EXPECT_EQ(1.0f, curve.Evaluate(5.0f));
    EXPECT_EQ(0.0f, curve.Evaluate(-3.0f));
    // Before the first key the value is constant, so the cached stretch runs from 1000 below the
    // requested time, -3 - 1000, up to the first key at 0.
    EXPECT_EQ(-1003.0f, curve.m_Cache.time);
    EXPECT_EQ(0.0f, curve.m_Cache.timeEnd);
    // The cache set up at -3 answers for the next thousand time units.
    curve.m_Curve[0].value = 42.0f;
    // The key was changed without invalidating, and -1002.5 still lies in the cached stretch, so
    // the old 0 comes back. -1003.5 lies outside it and forces a refill, which reads 42.
    EXPECT_EQ(0.0f, curve.Evaluate(-1002.5f));
    EXPECT_EQ(42.0f, curve.Evaluate(-1003.5f));
    EXPECT_EQ(1.0f, curve.WrapTime(9.0f));
}

TEST(AnimationCurve, PingPongWrap)
{
    AnimationCurve curve = UnitCurve(CurveWrapPingPong, CurveWrapPingPong);
    // Every second pass runs backwards: 1.25 maps to 2 - 1.25 = 0.75, while 2.5 is half way into
    // the third, forward pass. -0.25 is mirrored to 0.25.
    EXPECT_NEAR(Smooth(0.75f), curve.Evaluate(1.25f), 1e-6f);
    EXPECT_NEAR(0.5f, curve.Evaluate(2.5f), 1e-6f);
    EXPECT_NEAR(Smooth(0.25f), curve.Evaluate(-0.25f), 1e-6f);
    EXPECT_NEAR(0.75f, curve.WrapTime(1.25f), 1e-6f);

    // Stored values outside 0..2 repeat.
    curve.m_PostInfinity = 7;
    curve.InvalidateCache();
    // Ping-pong would give the value at 0.75 here; 0.25 shows that the stored 7 repeats.
    EXPECT_NEAR(Smooth(0.25f), curve.Evaluate(1.25f), 1e-6f);
}

TEST(AnimationCurve, ZeroPeriodClamps)
{
    for (CurveWrap wrap : {CurveWrapRepeat, CurveWrapPingPong})
    {
        AnimationCurve curve;
        // Both keys have the same time, so the range has length 0, and wrapping by it would divide
        // by zero. The keys are assigned directly because AddKey refuses a second key at the same
        // time.
        curve.m_Curve = {Keyframe(1.0f, 3.0f), Keyframe(1.0f, 5.0f)};
        curve.m_PreInfinity = curve.m_PostInfinity = wrap;
        curve.InvalidateCache();
        EXPECT_EQ(5.0f, curve.Evaluate(2.0f));
        EXPECT_EQ(3.0f, curve.Evaluate(0.0f));
        EXPECT_EQ(1.0f, curve.WrapTime(2.0f));
        EXPECT_EQ(1.0f, curve.WrapTime(-2.0f));
        EXPECT_FALSE(std::isnan(Uncached(curve, 2.0f)));
        EXPECT_FALSE(std::isnan(curve.Evaluate(1.0f)));
    }
}

TEST(AnimationCurve, SteppedKeys)
{
    AnimationCurve curve;
    Keyframe first(0.0f, 0.0f);
    // An infinite slope holds the left key's value over the whole segment, up to but not including
    // the next key's time.
    first.outSlope = kInf;
    curve.AddKey(first);
    curve.AddKey(Keyframe(1.0f, 1.0f));
    EXPECT_EQ(0.0f, curve.Evaluate(0.99f));
    EXPECT_EQ(0.0f, Uncached(curve, 0.99f));
    EXPECT_EQ(0.0f, curve.EvaluateClamp(0.5f));
    EXPECT_EQ(1.0f, curve.Evaluate(1.0f));

    // Minus infinity is an ordinary (steep) slope.
    curve.m_Curve[0].outSlope = -kInf;
    curve.InvalidateCache();
    // NaN also differs from 0, so this shows only that the left value isn't held, not what the
    // curve gives instead.
    EXPECT_NE(0.0f, curve.Evaluate(0.5f));

    Keyframe step(0.0f, 2.0f), next(1.0f, 8.0f);
    float value = 5.0f, tangent = 1.0f;
    // An infinite in-slope on the right key is enough, even with a finite out-slope on the left:
    // the value becomes the left key's 2 and the tangent infinite.
    next.inSlope = kInf;
    ApplySteppedValue(step, next, value);
    ApplySteppedTangent(step, next, tangent);
    EXPECT_EQ(2.0f, value);
    EXPECT_EQ(kInf, tangent);
}

TEST(AnimationCurve, SteppedVectorAndQuaternionComponents)
{
    AnimationCurveVec3 vectors;
    Vector3Keyframe a(0.0f, Vector3f(0, 0, 0)), b(1.0f, Vector3f(1, 1, 1));
    a.outSlope.x = kInf;
    vectors.AddKey(a);
    vectors.AddKey(b);
    const Vector3f v = vectors.EvaluateClamp(0.5f);
    // Vector components step one by one: x is held at 0, while y and z follow the smooth curve,
    // 3/4 - 2/8 = 0.5.
    EXPECT_EQ(0.0f, v.x);
    EXPECT_NEAR(0.5f, v.y, 1e-6f);
    EXPECT_NEAR(0.5f, v.z, 1e-6f);

    AnimationCurveQuat rotations;
    QuaternionKeyframe qa(0.0f, Quaternionf(0, 0, 0, 1)), qb(1.0f, Quaternionf(0, 1, 0, 0));
    qb.inSlope.y = kInf;
    rotations.AddKey(qa);
    rotations.AddKey(qb);
    ExpectNear(Quaternionf(0, 0, 0, 1), rotations.EvaluateClamp(0.5f), 0.0f);

    Quaternionf held(9, 9, 9, 9), tangent(0, 0, 0, 0);
    // A single stepped component, y, makes the whole left rotation replace the value; if only y
    // were taken, the 9s would remain elsewhere. The tangent below is treated by component, so x
    // stays 0.
    ApplySteppedValue(qa, qb, held);
    ApplySteppedTangent(qa, qb, tangent);
    ExpectNear(Quaternionf(0, 0, 0, 1), held, 0.0f);
    EXPECT_EQ(0.0f, tangent.x);
    EXPECT_EQ(kInf, tangent.y);

    Vector3f vectorTangent(0, 0, 0);
    ApplySteppedTangent(a, b, vectorTangent);
    EXPECT_EQ(kInf, vectorTangent.x);
    EXPECT_EQ(0.0f, vectorTangent.y);
}

TEST(AnimationCurve, KeysAtTheSameTime)
{
    AnimationCurve curve;
    curve.m_Curve = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), Keyframe(1.0f, 4.0f), Keyframe(2.0f, 4.0f)};
    curve.InvalidateCache();
    Keyframe left = curve.m_Curve[1];
    AnimationCurve::Cache cache;
    // The segment between keys 1 and 2 has no length, so dividing by it would give infinite or
    // undefined coefficients. The constant term, coeff[3], is still the left key's value.
    curve.FillCache(cache, 1, 2, 0.0f);
    EXPECT_FALSE(std::isnan(cache.coeff[0]) || std::isinf(cache.coeff[0]));
    EXPECT_EQ(left.value, cache.coeff[3]);
    EXPECT_NEAR(4.0f, curve.Evaluate(1.5f), 1e-6f);
    EXPECT_EQ(4.0f, curve.EvaluateClamp(2.0f));
}

TEST(AnimationCurve, SegmentSearch)
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKey(Keyframe(float(i), float(i * i)));
    AnimationCurve::Cache cache = curve.m_Cache;
    int left = -9, right = -9;
    for (int start : {-1, 0, 2, 7, 9, 40})
    {
        // The cached index is only a hint for where to start. -1 and 40 lie outside the ten keys,
        // and the result must not depend on it.
        cache.index = start;
        for (float t : {0.0f, 0.5f, 3.0f, 3.5f, 8.99f, 9.5f})
        {
            curve.FindSegment(cache, t, left, right);
            // Keys sit at whole seconds, so the integer part of t is the left key. At 9.5, past
            // the last key, both sides are 9.
            const int expected = std::min(int(t), 9);
            EXPECT_EQ(expected, left) << start << " " << t;
            EXPECT_EQ(std::min(expected + 1, 9), right) << start << " " << t;
        }
    }
    EXPECT_EQ(-1, curve.FindInteriorSegment(0.0f));
    EXPECT_EQ(-1, curve.FindInteriorSegment(9.0f));
    EXPECT_EQ(3, curve.FindInteriorSegment(3.5f));
    // This search puts a time that falls exactly on a key into the segment ending there, so 3.0
    // gives 2 where FindSegment gives 3. The first and the last key time therefore count as
    // outside, with -1.
    EXPECT_EQ(2, curve.FindInteriorSegment(3.0f));
    EXPECT_EQ(-1, AnimationCurve().FindInteriorSegment(0.5f));
}

TEST(AnimationCurve, KeyListOperations)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Keyframe(2.0f, 1.0f)));
    // AddKey keeps the keys sorted and returns the new position, so time 1 goes in front of time
    // 2.
    EXPECT_EQ(0, curve.AddKey(Keyframe(1.0f, 1.0f)));
    EXPECT_EQ(2, curve.AddKey(Keyframe(3.0f, 1.0f)));
    curve.Evaluate(1.5f);
    // A key at an existing time is refused with -1 and the old value stays. The cache filled by
    // the evaluation above is emptied all the same.
    EXPECT_EQ(-1, curve.AddKey(Keyframe(2.0f, 9.0f)));
    EXPECT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(1.0f, curve.GetKey(1).value);
    EXPECT_EQ(kInf, curve.m_Cache.time);
    EXPECT_EQ(std::make_pair(1.0f, 3.0f), curve.GetRange());

    // The setters take numbers of their own, not the stored ones: 8 is stored as clamp, 2 as
    // repeat and 4 as ping-pong.
    curve.SetPreInfinity(8);
    EXPECT_EQ(CurveWrapClamp, curve.m_PreInfinity);
    curve.SetPreInfinity(2);
    EXPECT_EQ(CurveWrapRepeat, curve.m_PreInfinity);
    curve.SetPostInfinity(4);
    EXPECT_EQ(CurveWrapPingPong, curve.m_PostInfinity);

    Keyframe sloped(4.0f, 2.0f);
    sloped.inSlope = 2.0f;
    sloped.outSlope = -4.0f;
    curve.AddKey(sloped);
    // Doubling the times halves the slopes, which keeps the shape: time 4 becomes 8, the slopes 2
    // and -4 become 1 and -2.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(8.0f, curve.GetKey(3).time);
    EXPECT_EQ(1.0f, curve.GetKey(3).inSlope);
    EXPECT_EQ(-2.0f, curve.GetKey(3).outSlope);

    // The end is exclusive: of the times 2, 4, 6 and 8, those at positions 1 and 2 go.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(8.0f, curve.GetKey(1).time);
    // Bounds outside the list are cut to it: -5 to 1 removes just the first key, and 3 to 99 lies
    // past the end and removes nothing.
    curve.RemoveKeys(-5, 1);
    curve.RemoveKeys(3, 99);
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(8.0f, curve.GetKey(0).time);
}
