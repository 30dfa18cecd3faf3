/*
 * Checks the values behind particle parameters: curves with a scalar and a random blend, colour
 * gradients, the cubic solver and the random generator. Curve makes a clamped key curve and
 * ReadCurve wraps it in a MinMaxCurve with the fast form built. Evaluate then goes through the
 * fast form or the key curves depending on isOptimized, and several tests compare the two paths.
 * The tests share no state and can run in any order.
 */
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
// Both ends clamp, so a time before the first key or after the last one holds that key's value
// instead of repeating the curve.
AnimationCurve Curve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    curve.m_PreInfinity = curve.m_PostInfinity = CurveWrapClamp;
    return curve;
}

// As a read leaves it: fast forms rebuilt from the curves.
MinMaxCurve ReadCurve(int mode, float scalar, AnimationCurve maxCurve, AnimationCurve minCurve = AnimationCurve())
{
    MinMaxCurve c;
    c.minMaxState = std::int16_t(mode);
    c.scalar = scalar;
    c.maxCurve = maxCurve;
    c.minCurve = minCurve;
    // The flag has to come from the build itself: when the keys do not fit the fast form it is
    // false and Evaluate stays on the curves.
    c.isOptimized = c.BuildOptimizedCurves(scalar, mode);
    return c;
}
} // namespace

TEST(ParticleParameters, DefaultsAreOneAndOpaqueWhite)
{
    const MinMaxCurve curve;
    for (float t : {0.0f, 0.5f, 1.0f})
        for (float r : {0.0f, 0.7f, 1.0f})
            EXPECT_EQ(curve.Evaluate(t, r), 1.0f);
    EXPECT_FALSE(curve.isOptimized);
    const MinMaxGradient gradient;
    EXPECT_EQ(gradient.Evaluate(0.3f, 17), ColorRGBA32(255, 255, 255, 255));
}

TEST(ParticleParameters, FastFormOfACurveAndItsFallback)
{
    // Halfway between 0 and 2 the curve gives 1, times the scalar 3 is 3. Mode 1 ignores the
    // random value.
    const MinMaxCurve curve = ReadCurve(1, 3.0f, Curve({{0.0f, 0.0f}, {1.0f, 2.0f}}));
    EXPECT_TRUE(curve.isOptimized);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), 3.0f);
    EXPECT_EQ(curve.optimizedMax.splitTime, 1.0f);

    struct Case
    {
        AnimationCurve keys;
        bool fast;
    };
    // A first key at 0.00005 still counts as starting at 0, one at 0.0002 does not, and the four
    // keys of the last case do not fit the fast form.
    const Case cases[] = {
        {Curve({{0.00005f, 0.0f}, {1.0f, 2.0f}}), true},
        {Curve({{0.0002f, 0.0f}, {1.0f, 2.0f}}), false},
        {Curve({{0.0f, 0.0f}, {0.3f, 1.0f}, {0.6f, 0.5f}, {1.0f, 2.0f}}), false},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve read = ReadCurve(1, 2.0f, c.keys);
        EXPECT_EQ(read.isOptimized, c.fast);
        AnimationCurve reference = c.keys;
        for (float t : {0.1f, 0.45f, 0.9f})
            EXPECT_NEAR(read.Evaluate(t, 0.5f), reference.Evaluate(t) * 2.0f, 1e-3f);
    }
}

TEST(ParticleParameters, RandomModes)
{
    // The scalar applies to both ends: 4 * 0.5 = 2 is the upper value and 2 * 0.5 = 1 the lower,
    // and the random value blends between them whatever the time.
    const MinMaxCurve constants = ReadCurve(3, 0.5f, Curve({{0.0f, 4.0f}}), Curve({{0.0f, 2.0f}}));
    EXPECT_FLOAT_EQ(constants.Evaluate(0.2f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(constants.Evaluate(0.9f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(constants.Evaluate(0.5f, 0.5f), 1.5f);
    // No keys in mode 3 reads 0 rather than a key that is not there.
    const MinMaxCurve empty = ReadCurve(3, 1.0f, AnimationCurve(), AnimationCurve());
    EXPECT_EQ(empty.Evaluate(0.5f, 0.5f), 0.0f);

    // Mode 2 through the fast form and through the curves agree.
    MinMaxCurve fast = ReadCurve(2, 1.5f, Curve({{0.0f, 1.0f}, {1.0f, 3.0f}}), Curve({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    MinMaxCurve slow = fast;
    // Clearing the flag on a copy forces the key curves, with the same keys and scalar.
    slow.isOptimized = false;
    ASSERT_TRUE(fast.isOptimized);
    EXPECT_NEAR(fast.Evaluate(0.3f, 0.25f), slow.Evaluate(0.3f, 0.25f), 1e-5f);
}

TEST(ParticleParameters, SetScalarKeepsTheFastFlag)
{
    MinMaxCurve fast = ReadCurve(1, 1.0f, Curve({{0.0f, 1.0f}, {1.0f, 1.0f}}));
    fast.SetScalar(4.0f);
    EXPECT_TRUE(fast.isOptimized);
    EXPECT_FLOAT_EQ(fast.Evaluate(0.5f, 0.0f), 4.0f);
    MinMaxCurve slow = ReadCurve(1, 1.0f, Curve({{0.0f, 1.0f}, {0.3f, 1.0f}, {0.6f, 1.0f}, {1.0f, 1.0f}}));
    slow.SetScalar(4.0f);
    EXPECT_FALSE(slow.isOptimized);
}

TEST(ParticleParameters, Ranges)
{
    const MinMaxCurve hill = ReadCurve(1, 2.0f, Curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
    const FloatRange range = hill.GetRange();
    EXPECT_NEAR(range.first, 0.0f, 1e-6f);
    EXPECT_NEAR(range.second, 2.0f, 1e-6f);
    const MinMaxCurve negative = ReadCurve(1, -2.0f, Curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
    // A negative scalar turns the range round, so first is the larger number; a caller cannot take
    // first as the minimum.
    EXPECT_GT(negative.GetRange().first, negative.GetRange().second);

    OptimizedCurve one;
    ASSERT_TRUE(one.Build(Curve({{0.0f, 1.0f}}), 1.0f));
    OptimizedCurve integrated = one;
    // Integrating changes the curve in place, hence the copies. A constant 1 integrates to t,
    // which ends at 1, and twice to t * t / 2, which ends at 0.5.
    integrated.Integrate();
    EXPECT_NEAR(integrated.FindMinMaxIntegrated().second, 1.0f, 1e-6f);
    OptimizedCurve twice = one;
    twice.DoubleIntegrate();
    const FloatRange doubled = twice.FindMinMaxDoubleIntegrated();
    EXPECT_EQ(doubled.first, 0.0f);
    EXPECT_NEAR(doubled.second, 0.5f, 1e-3f);

    AnimationCurve nine;
    for (int i = 0; i < 9; ++i)
        nine.AddKey(Keyframe(float(i) / 8.0f, float(i % 2)));
    EXPECT_TRUE(SegmentedCurve::CanBuild(nine));
    // Nine evenly spaced keys again, but the first is at 0.1 instead of 0, and the build is
    // refused.
    AnimationCurve late;
    for (int i = 0; i < 9; ++i)
        late.AddKey(Keyframe(0.1f + 0.9f * float(i) / 8.0f, 0.0f));
    EXPECT_FALSE(SegmentedCurve::CanBuild(late));

    // The segmented form integrates a constant like the fast form.
    SegmentedCurve segmented;
    segmented.Build(Curve({{0.0f, 1.0f}, {1.0f, 1.0f}}), 1.0f);
    segmented.Integrate();
    EXPECT_NEAR(segmented.EvaluateIntegrated(0.5f), 0.5f, 1e-6f);
}

TEST(ParticleParameters, SolveCubic)
{
    float roots[3];
    EXPECT_EQ(SolveCubic(0, 0, 0, 1, roots), 0);
    ASSERT_EQ(SolveCubic(1, 0, 0, -8, roots), 1);
    EXPECT_FLOAT_EQ(roots[0], 2.0f);
    // A triple root at 0 gives a finite root, not 0/0.
    ASSERT_GE(SolveCubic(1, 0, 0, 0, roots), 1);
    EXPECT_TRUE(std::isfinite(roots[0]));
}

TEST(ParticleParameters, ColourMixNeverReachesTheUpperColour)
{
    MinMaxGradient gradient;
    gradient.minMaxState = 2;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    // Even the largest random byte, 255, weighs the upper white by less than one: 255 * 255 / 256
    // rounds down to 254.
    EXPECT_EQ(gradient.Evaluate(0.0f, 255), ColorRGBA32(254, 254, 254, 254));
}

TEST(ParticleParameters, RandGoldenSequence)
{
    Rand rand(1234);
    EXPECT_EQ(rand.x, 1234u);
    EXPECT_EQ(rand.y, 1234u * 1812433253u + 1u);
    // The words step exactly as the generator is defined.
    std::uint32_t x = 1234u, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
    for (int i = 0; i < 8; ++i)
    {
        const std::uint32_t t = x ^ (x << 11);
        // The order matters: t is taken from the old x, then each word moves down before its
        // source is overwritten.
        x = y, y = z, z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        EXPECT_EQ(rand.Get(), w);
    }
    // Pinned: the first four outputs of seed 1234.
    Rand pinned(1234);
    for (std::uint32_t expected : {0xce6f4d86u, 0xd063d600u, 0xcdcfccd5u, 0x4c3702cbu})
        EXPECT_EQ(pinned.Get(), expected);
    // The shortcut agrees with a fresh generator.
    EXPECT_EQ(RandFirstOutput(0), Rand(0).Get());
    EXPECT_EQ(RandFirstOutput(1234), Rand(1234).Get());
    EXPECT_EQ(RandFirstOutput(0xFFFFFFFFu), Rand(0xFFFFFFFFu).Get());
    // The low 23 bits all set map to exactly 1, so the float range includes its upper end.
    EXPECT_EQ(Rand::ToFloat(0x007FFFFFu), 1.0f);
    EXPECT_EQ(Rand::ToByte(0x007FFFFFu), 255);
}
