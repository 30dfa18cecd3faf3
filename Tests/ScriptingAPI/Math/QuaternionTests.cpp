/*
 * Checks quaternion comparison, rotation, interpolation and conversion to Euler angles in degrees.
 * Rotations are mostly judged by what they do to a vector, through ExpectNear, or by ==, which
 * looks at the dot product and so tolerates rounding. Equals is used where the components
 * themselves must match. In a product the right-hand rotation acts first, and the expected results
 * depend on that order.
 */
#include "ScriptingAPI/Math/Quaternion.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

// Compares per component. Angle checks pass a looser 1e-3, since their values run to hundreds of
// degrees.
void ExpectNear(Vector3 v, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

TEST(Quaternion, ComparisonIsOnTheDotProduct)
{
    Quaternion q = Quaternion::AngleAxis(40, Vector3(0, 1, 0));
    Quaternion minus(-q.x, -q.y, -q.z, -q.w);
    // q and -q are the same rotation, but their dot product is -1, so they compare as different.
    EXPECT_FALSE(q == minus);
    EXPECT_TRUE(q != minus);
    EXPECT_FALSE(q.Equals(zelkor::Box(minus)));
    // The dot product is the cosine of half the angle between them: 0.1 degrees gives about 1 -
    // 3.8e-7 and passes, 0.2 gives about 1 - 1.5e-6 and fails.
    EXPECT_TRUE(q == Quaternion::AngleAxis(40.1f, Vector3(0, 1, 0)));
    EXPECT_FALSE(q == Quaternion::AngleAxis(40.2f, Vector3(0, 1, 0)));
    Quaternion withNaN(NAN, 0, 0, 1);
    // Comparisons with NaN are false, so both operators fail and != is not the negation of ==.
    // Equals does match NaN with NaN.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_FALSE(withNaN != withNaN);
    EXPECT_TRUE(withNaN.Equals(zelkor::Box(withNaN)));
    EXPECT_EQ(Quaternion(1, 2, 3, 4).ToString()->ToUtf8(), "(1.0, 2.0, 3.0, 4.0)");
}

TEST(Quaternion, RotationsAndProducts)
{
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    // rhs turns first: z by 90 then y by 90 takes x to up, then leaves it.
    Quaternion aboutY = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    Quaternion aboutZ = Quaternion::AngleAxis(90, Vector3(0, 0, 1));
    ExpectNear((aboutY * aboutZ) * Vector3(1, 0, 0), aboutY * (aboutZ * Vector3(1, 0, 0)));
    ExpectNear((aboutY * aboutZ) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    // Euler order: z, then x, then y.
    Quaternion euler = Quaternion::Euler(30, 60, 45);
    Quaternion composed = Quaternion::AngleAxis(60, Vector3(0, 1, 0)) * Quaternion::AngleAxis(30, Vector3(1, 0, 0)) *
                          Quaternion::AngleAxis(45, Vector3(0, 0, 1));
    EXPECT_TRUE(euler == composed);

    // A zero axis has no direction to turn about, so the result is the identity.
    EXPECT_TRUE(Quaternion::AngleAxis(30, Vector3()).Equals(Quaternion::get_identity()));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3(0, 0, 1)).Equals(Quaternion::get_identity()));
    ExpectNear(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    // Up parallel to forward falls back to the turn from +z.
    ExpectNear(Quaternion::LookRotation(Vector3(0, 3, 0)) * Vector3(0, 0, 1), Vector3(0, 1, 0));
}

TEST(Quaternion, EngineCallsInterpolateInvertAndConvert)
{
    Quaternion q = Quaternion::AngleAxis(70, Vector3(1, 2, 3));
    Quaternion minus(-q.x, -q.y, -q.z, -q.w);
    Quaternion lerped = Quaternion::Lerp(q, minus, 0.5f);
    // Blending q and -q directly at 0.5 would cancel to zero; one end is negated first, so the
    // result is q again.
    EXPECT_NEAR(Quaternion::Dot(lerped, q), 1.0f, 1e-5f);
    // t is clamped to 0..1, so 5 gives the end and -1 the start.
    EXPECT_TRUE(Quaternion::Slerp(Quaternion::get_identity(), q, 5.0f) == q);
    EXPECT_TRUE(Quaternion::Slerp(Quaternion::get_identity(), q, -1.0f) == Quaternion::get_identity());
    EXPECT_TRUE(Quaternion::Lerp(Quaternion::get_identity(), q, 3.0f) == q);

    Quaternion nonUnit(1, 2, 3, 4);
    // Only the vector part is negated; there is no division by the squared length, here 30.
    EXPECT_TRUE(Quaternion::Inverse(nonUnit).Equals(Quaternion(-1, -2, -3, 4)));

    EXPECT_TRUE(Quaternion::Internal_ToEulerRad(Quaternion(0, 0, 0, 0)).Equals(Vector3(0, 0, 0)));
    // Angles are reported from 0 upwards, so -90 comes back as 270.
    ExpectNear(Quaternion::Euler(0, -90, 0).get_eulerAngles(), Vector3(0, 270, 0), 1e-3f);
    ExpectNear(Quaternion::Euler(10, 20, 30).get_eulerAngles(), Vector3(10, 20, 30), 1e-3f);
    // A non-unit quaternion is normalised first.
    Quaternion scaled = Quaternion::Euler(10, 20, 30);
    scaled = Quaternion(scaled.x * 3, scaled.y * 3, scaled.z * 3, scaled.w * 3);
    ExpectNear(scaled.get_eulerAngles(), Vector3(10, 20, 30), 1e-3f);
}

} // namespace
