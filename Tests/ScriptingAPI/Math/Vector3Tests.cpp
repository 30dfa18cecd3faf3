/*
 * Checks the three-component vector: layout, normalising, comparison, indexer, text and
 * interpolation. Two kinds of equality run through the tests: the operators accept a small
 * distance and fail on NaN, while Equals wants the same components but matches NaN with NaN and 0
 * with -0. Most results are therefore checked with Equals, and only those that carry rounding use
 * a tolerance.
 */
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace
{

using OrvexEngine::Vector3;

// Equal sizes could still hide reordered fields, so each offset is compared too.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && offsetof(Vector3, x) == offsetof(Vector3f, x) &&
                  offsetof(Vector3, y) == offsetof(Vector3f, y) && offsetof(Vector3, z) == offsetof(Vector3f, z),
              "the engine's layout");

TEST(Vector3, NormalizeUsesAnExclusiveThresholdOnTheMagnitude)
{
    // A length of 1e-5 is not above the threshold and collapses to zero; 2e-5 is and becomes a
    // unit vector.
    Vector3 tiny(1e-5f, 0, 0);
    tiny.Normalize();
    EXPECT_TRUE(tiny.Equals(Vector3(0, 0, 0)));
    Vector3 small(2e-5f, 0, 0);
    EXPECT_TRUE(small.get_normalized().Equals(Vector3(1, 0, 0)));
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).get_magnitude(), 5.0f);
}

TEST(Vector3, EqualityOperatorsUseTheToleranceAndBothFailOnNaN)
{
    Vector3 zero;
    // The tolerance lies between these distances: 3e-6 apart is equal, 1e-5 is not.
    EXPECT_TRUE(zero == Vector3(3e-6f, 0, 0));
    EXPECT_FALSE(zero == Vector3(1e-5f, 0, 0));
    EXPECT_TRUE(zero != Vector3(1e-5f, 0, 0));
    float nan = std::numeric_limits<float>::quiet_NaN();
    Vector3 withNaN(nan, 0, 0);
    EXPECT_FALSE(withNaN == zero);
    // != is a comparison of its own, not the negation of ==, so with NaN neither holds.
    EXPECT_FALSE(withNaN != zero);
    EXPECT_TRUE(withNaN.Equals(Vector3(nan, 0, 0)));
    Vector3 negativeZero = -zero;
    // Equality cannot see a negative zero, so the sign bit proves there is one to test with.
    EXPECT_TRUE(std::signbit(negativeZero.x));
    EXPECT_TRUE(negativeZero == zero);
    EXPECT_TRUE(negativeZero.Equals(zero));
    EXPECT_TRUE(zero.Equals(zelkor::Box(negativeZero)));
    EXPECT_FALSE(zero.Equals(zelkor::Box(1.0f)));
    EXPECT_FALSE(zero.Equals(nullptr));
}

TEST(Vector3, MembersIndexerAndText)
{
    EXPECT_TRUE(Vector3::Cross(Vector3::get_right(), Vector3::get_up()).Equals(Vector3::get_forward()));
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);
    // t is clamped: 1.5 gives the end, and -1 below gives the start.
    EXPECT_TRUE(Vector3::Lerp(Vector3(), Vector3(2, 4, 6), 1.5f).Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(Vector3::Lerp(Vector3(1, 1, 1), Vector3(2, 4, 6), -1.0f).Equals(Vector3(1, 1, 1)));
    EXPECT_TRUE(Vector3::Min(Vector3(1, 5, 0), Vector3(2, 3, 0)).Equals(Vector3(1, 3, 0)));
    EXPECT_EQ(Vector3::Distance(Vector3(1, 0, 0), Vector3(4, 4, 0)), 5.0f);

    Vector3 v(1, 2);
    EXPECT_EQ(v.get_Item(1), 2.0f);
    // The two-argument constructor leaves z at 0.
    EXPECT_EQ(v.get_Item(2), 0.0f);
    v.set_Item(2, 7.0f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v.get_Item(3), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(v.set_Item(-1, 0.0f), zelkor::Thrown<System::IndexOutOfRangeException>);
    // The refused write changed nothing.
    EXPECT_EQ(v.z, 7.0f);

    // One decimal by default, with the half rounded away from zero: 2.25 prints as 2.3.
    EXPECT_EQ(Vector3(1, 2.25f, -3).ToString()->ToUtf8(), "(1.0, 2.3, -3.0)");
    EXPECT_EQ(Vector3(1, 2.25f, -3).ToString(System::String::New("F2"))->ToUtf8(), "(1.00, 2.25, -3.00)");
    EXPECT_EQ(Vector3(1, 2, 3).GetHashCode(), Vector3(1, 2, 3).GetHashCode());
    // The boxed object must hash like the bare value, or lookups keyed by boxes would miss.
    EXPECT_EQ(zelkor::Box(Vector3(1, 2, 3))->GetHashCode(), Vector3(1, 2, 3).GetHashCode());
}

TEST(Vector3, SlerpGoesToTheEngineAndClampsT)
{
    Vector3 half = Vector3::Slerp(Vector3(1, 0, 0), Vector3(0, 2, 0), 0.5f);
    // Length and direction are interpolated separately: halfway from 1 to 2 is 1.5, and halfway
    // between the axes makes x equal y.
    EXPECT_NEAR(half.get_magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(half.x, half.y / 1.0f, 1e-5f);
    Vector3 past = Vector3::Slerp(Vector3(1, 0, 0), Vector3(0, 2, 0), 3.0f);
    EXPECT_NEAR(past.y, 2.0f, 1e-5f);
    EXPECT_NEAR(past.x, 0.0f, 1e-5f);
}

} // namespace
