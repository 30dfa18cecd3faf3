/*
 * Checks the scalar maths helpers against fixed inputs, mostly at the edges: ties, NaN, signed
 * zero, saturation, empty and null arrays. The calls are static; SmoothDamp alone takes its state
 * by reference, so a caller must hand the same velocity on from step to step. Results are compared
 * exactly unless rounding has to be allowed for, as on the gamma curve.
 */
#include "ScriptingAPI/Math/Mathf.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using OrvexEngine::Mathf;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, RoundsHalfToEvenAndConvertsThroughTheSaturatingHelper)
{
    struct Case
    {
        float value;
        float rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 0.5 gives 0.
    for (Case c : {Case{2.5f, 2.0f},
                   {3.5f, 4.0f},
                   {-2.5f, -2.0f},
                   {-3.5f, -4.0f},
                   {2.4999f, 2.0f},
                   {0.5f, 0.0f},
                   {-0.7f, -1.0f},
                   {1.5f, 2.0f}})
    {
        EXPECT_EQ(Mathf::Round(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int32_t>(c.rounded)) << c.value;
    }
    // A plain cast of NaN or an out-of-range float is undefined in C++, so the helper has to
    // settle these first: NaN becomes 0 and 3e9 stops at 2147483647.
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    EXPECT_EQ(Mathf::FloorToInt(3e9f), INT32_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-std::numeric_limits<float>::infinity()), INT32_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(zelkor::FloatToInt<uint8_t>(300.0), 255);
    EXPECT_EQ(zelkor::FloatToInt<uint8_t>(-4.0f), 0);
    EXPECT_EQ(zelkor::FloatToInt<int64_t>(9.3e18), INT64_MAX);
    // The largest float below 2^31 still fits, so it must not be clamped.
    EXPECT_EQ(zelkor::FloatToInt<int32_t>(2147483520.0f), 2147483520);
}

TEST(Mathf, AnglesRepeatsAndInterpolation)
{
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360, not wrapped to 0.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    // Equal ends would divide by zero; the answer is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10); // min > max: below min gives min
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    EXPECT_EQ(Mathf::Min(kNaN, 1.0f), 1.0f);
}

TEST(Mathf, AbsApproximatelyAndArrays)
{
    // +2147483648 has no int32_t form, so the value comes back unchanged.
    EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Mathf::Abs(-5), 5);
    // -0 == 0 holds, so only the sign bit shows that it was cleared.
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
    EXPECT_FALSE(std::signbit(Mathf::Abs(-kNaN)));
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    // A purely relative tolerance would reject this pair, so a small absolute floor applies near
    // 0.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 9e-38f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));

    EXPECT_EQ(Mathf::Min(System::Array<float>::New(0)), 0.0f);
    EXPECT_EQ(Mathf::Min(System::Array<float>::New({3.0f, -1.0f, 2.0f})), -1.0f);
    EXPECT_EQ(Mathf::Max(System::Array<float>::New({3.0f, -1.0f, 7.0f})), 7.0f);
    EXPECT_THROW(Mathf::Max(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST(Mathf, SmoothDampStopsExactlyAtTheTarget)
{
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 0.1f, 1e9f, 0.02f);
        ASSERT_LE(value, 1.0f);
    }
    // A step that would cross lands on the target with no velocity left.
    velocity = 10.0f;
    // Velocity 10 over 0.1 would cover about 1 unit undamped, far past the gap of 0.1.
    EXPECT_EQ(Mathf::SmoothDamp(0.9f, 1.0f, velocity, 0.3f, 1e9f, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A smooth time of 0 is 0.0001.
    float v0 = 1.0f, vMin = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 5.0f, v0, 0.0f, 3.0f, 0.01f),
              Mathf::SmoothDamp(0.0f, 5.0f, vMin, 0.0001f, 3.0f, 0.01f));
    EXPECT_EQ(v0, vMin);
}

TEST(Mathf, GammaToLinearSpaceGoesToTheEngine)
{
    EXPECT_FLOAT_EQ(Mathf::GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    // ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.21404.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
}

} // namespace
