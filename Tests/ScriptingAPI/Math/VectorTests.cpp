/*
 * Checks the two- and four-component vectors against the same rules: operators with a small
 * tolerance that both fail on NaN, exact Equals, clamped interpolation and range-checked indexers.
 * The conversions between vector sizes are covered as well; they fill absent components with 0 and
 * drop surplus ones. The hash checks spell out the float bit patterns, so they depend on the exact
 * shifts used.
 */
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vector2, NormaliseCompareAndAngle)
{
    // A length of exactly 1e-5 becomes the zero vector; 2e-5 below is normalised.
    Vector2 tiny(1e-5f, 0);
    tiny.Normalize();
    EXPECT_TRUE(tiny.Equals(Vector2(0, 0)));
    EXPECT_TRUE(Vector2(0, 2e-5f).get_normalized().Equals(Vector2(0, 1)));
    EXPECT_FALSE(Vector2() == Vector2(1e-5f, 0));
    EXPECT_TRUE(Vector2() != Vector2(1e-5f, 0));
    EXPECT_TRUE(Vector2() == Vector2(3e-6f, 0));
    EXPECT_FALSE(Vector2(kNaN, 0) == Vector2(kNaN, 0));
    EXPECT_FALSE(Vector2(kNaN, 0) != Vector2(kNaN, 0));
    EXPECT_TRUE(Vector2(kNaN, 0).Equals(zelkor::Box(Vector2(kNaN, 0))));
    // The types must match: although a Vector2 converts to this Vector3, a box of one never equals
    // the other.
    EXPECT_FALSE(Vector2(1, 2).Equals(zelkor::Box(Vector3(1, 2, 0))));

    // A zero vector has no direction; the result is 90, as for a cosine of 0.
    EXPECT_EQ(Vector2::Angle(Vector2(1, 0), Vector2(0, 0)), 90.0f);
    EXPECT_EQ(Vector2::Angle(Vector2(1, 0), Vector2(-1, 0)), 180.0f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(1, 1)), 45.0f, 1e-4f);
    EXPECT_TRUE(Vector2::Lerp(Vector2(1, 1), Vector2(3, 5), 1.5f).Equals(Vector2(3, 5)));
    EXPECT_TRUE(Vector2::Lerp(Vector2(1, 1), Vector2(3, 5), -1.0f).Equals(Vector2(1, 1)));
    EXPECT_EQ(Vector2::Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
}

TEST(Vector2, ConversionsIndexerHashAndText)
{
    // Widening is implicit and fills z with 0; narrowing, next, drops the 6.
    Vector3 three = Vector2(1, 2);
    EXPECT_TRUE(three.Equals(Vector3(1, 2, 0)));
    Vector2 two = Vector3(4, 5, 6);
    EXPECT_TRUE(two.Equals(Vector2(4, 5)));
    Vector4 four = Vector2(7, 8);
    EXPECT_TRUE(four.Equals(Vector4(7, 8, 0, 0)));

    EXPECT_EQ(two.get_Item(1), 5.0f);
    two.set_Item(0, 9.0f);
    EXPECT_EQ(two.x, 9.0f);
    EXPECT_THROW(two.get_Item(2), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(two.set_Item(-1, 0), zelkor::Thrown<System::IndexOutOfRangeException>);
    // The write to index -1 left x alone.
    EXPECT_EQ(two.x, 9.0f);

    // h(x) ^ (h(y) << 2) with the float bit patterns.
    EXPECT_EQ(Vector2(2, 1).GetHashCode(), 0x40000000 ^ static_cast<int32_t>(0x3f800000u << 2));
    // Boxing must not change the hash.
    EXPECT_EQ(zelkor::Box(Vector2(1, 2))->GetHashCode(), Vector2(1, 2).GetHashCode());
    EXPECT_EQ(Vector2(1.25f, -3).ToString()->ToUtf8(), "(1.3, -3.0)");
}

TEST(Vector4, MembersFollowTheVectorRules)
{
    Vector4 v(1, 2, 3, 4);
    // 5 + 12 + 21 + 32.
    EXPECT_EQ(Vector4::Dot(v, Vector4(5, 6, 7, 8)), 70.0f);
    EXPECT_EQ(v.get_sqrMagnitude(), 30.0f);
    EXPECT_TRUE((v - Vector4(1, 1, 1, 1)).Equals(Vector4(0, 1, 2, 3)));
    EXPECT_TRUE((v * 2.0f).Equals(Vector4(2, 4, 6, 8)));
    EXPECT_TRUE((v / 2.0f).Equals(Vector4(0.5f, 1, 1.5f, 2)));
    EXPECT_TRUE(Vector4() == Vector4(0, 0, 0, 3e-6f));
    EXPECT_FALSE(Vector4() == Vector4(0, 0, 0, 1e-5f));
    // Only != is false here because of the NaN; the vectors are not equal either.
    EXPECT_FALSE(Vector4(kNaN, 0, 0, 0) != Vector4());
    // w becomes 0, not 1, so the result is a direction, not a point, when multiplied by a matrix.
    EXPECT_TRUE(Vector4(Vector3(1, 2, 3)).Equals(Vector4(1, 2, 3, 0)));
    EXPECT_TRUE(static_cast<Vector3>(v).Equals(Vector3(1, 2, 3)));

    EXPECT_EQ(v.get_Item(3), 4.0f);
    EXPECT_THROW(v.get_Item(4), zelkor::Thrown<System::IndexOutOfRangeException>);
    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1), arithmetic shifts.
    Vector4 negative(0, 0, -2, -2);
    // The bits of -2.0f. Signed shifts give 0xf0000000 and 0xe0000000, whose XOR is 0x10000000;
    // shifts that bring in zeros would give 0x50000000.
    int32_t minusTwo = static_cast<int32_t>(0xc0000000u);
    EXPECT_EQ(negative.GetHashCode(), (minusTwo >> 2) ^ (minusTwo >> 1));
    EXPECT_EQ(v.ToString()->ToUtf8(), "(1.0, 2.0, 3.0, 4.0)");
}

} // namespace
