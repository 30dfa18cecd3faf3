/*
 * Checks the conversions between quaternions, matrices and Euler angles, then interpolation, look
 * rotations and the vector helpers. EulerToQuaternion is pinned to hand-written values in one test
 * and supplies expected rotations in others, so a fault there can fail several tests at once.
 * Angles are in radians. A tolerance of zero marks results that must come out exactly, such as
 * untouched outputs and axis-aligned cases.
 */
#include <cmath>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/VectorUtility.h"

TEST(Rotation, MatrixToQuaternionHalfTurnAboutY)
{
    Matrix3x3f m;
    // The diagonal sums to -1, so w is 0 and a conversion that divides by w would fail. The result
    // has to be built from y, the largest component.
    m.SetScale(Vector3f(-1, 1, -1));
    Quaternionf q;
    Matrix3x3ToQuaternion(m, q);
    ExpectNear(Quaternionf(0, 1, 0, 0), q, 0.0f);
}

TEST(Rotation, QuaternionMatrixRoundTrips)
{
    TestRandom random;
    for (int i = 0; i < 20; ++i)
    {
        const Quaternionf q = EulerToQuaternion(random.NextVector(3.0f));
        Matrix4x4f m;
        QuaternionToMatrix4x4(q, m);
        // Elements 3, 12 and 15 belong to the fourth row and column, which a pure rotation leaves
        // as in the identity.
        EXPECT_EQ(0.0f, m[3]);
        EXPECT_EQ(0.0f, m[12]);
        EXPECT_EQ(1.0f, m[15]);
        Quaternionf back;
        Matrix4x4ToQuaternion(m, back);
        // q and -q are the same rotation.
        const float sign = Dot(q, back) < 0.0f ? -1.0f : 1.0f;
        ExpectNear(q, Quaternionf(back.x * sign, back.y * sign, back.z * sign, back.w * sign), 1e-6f);
    }
}

TEST(Rotation, EulerToQuaternionOrder)
{
    ExpectNear(Quaternionf(0, 0, 0, 1), EulerToQuaternion(Vector3f(0, 0, 0)), 0.0f);
    // A quaternion holds the sine and cosine of half the angle; for a quarter turn both are
    // sqrt(0.5).
    const float h = std::sqrt(0.5f);
    ExpectNear(Quaternionf(h, 0, 0, h), EulerToQuaternion(Vector3f(1.5707964f, 0, 0)), 1e-7f);

    // z first, then x, then y: q = qy * qx * qz.
    const Vector3f angles(0.4f, -1.2f, 2.0f);
    // One quaternion per axis, so that multiplying them in the stated order can be compared with
    // the combined conversion.
    const Quaternionf qx = EulerToQuaternion(Vector3f(angles.x, 0, 0));
    const Quaternionf qy = EulerToQuaternion(Vector3f(0, angles.y, 0));
    const Quaternionf qz = EulerToQuaternion(Vector3f(0, 0, angles.z));
    ExpectNear(qy * qx * qz, EulerToQuaternion(angles), 1e-6f);

    Vector3f euler;
    // With x at 0.4, well short of a quarter turn, y and z act on separate axes and the angles can
    // be recovered. At a quarter turn they would merge into one.
    ASSERT_TRUE(QuaternionToEuler(EulerToQuaternion(Vector3f(0.4f, 1.2f, 2.0f)), euler));
    ExpectNear(Vector3f(0.4f, 1.2f, 2.0f), euler, 1e-5f);
}

TEST(Rotation, SlerpPaths)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f));
    const Quaternionf minusQ(-q.x, -q.y, -q.z, -q.w);
    // The inputs are the same rotation with opposite signs. Blending them directly would give zero
    // at the midpoint, so one end must be negated first.
    ExpectNear(q, QuaternionSlerp(q, minusQ, 0.5f), 1e-6f);

    // 10 degrees apart (dot about 0.996): the normalised linear path.
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = EulerToQuaternion(Vector3f(0, 0.17453292f, 0));
    const Quaternionf half = QuaternionSlerp(a, b, 0.5f);
    ExpectNear(EulerToQuaternion(Vector3f(0, 0.08726646f, 0)), half, 1e-5f);
    // The plain midpoint of the two has length cos(2.5 degrees), about 0.999, which misses this
    // tolerance unless it is normalised.
    EXPECT_NEAR(1.0f, Dot(half, half), 1e-6f);

    // Far apart: the trigonometric path is exact at the angles between.
    const Quaternionf c = EulerToQuaternion(Vector3f(0, 2.0f, 0));
    ExpectNear(EulerToQuaternion(Vector3f(0, 0.5f, 0)), QuaternionSlerp(a, c, 0.25f), 1e-6f);
    ExpectNear(a, QuaternionSlerp(a, c, 0.0f), 1e-6f);
    ExpectNear(c, QuaternionSlerp(a, c, 1.0f), 1e-6f);
}

TEST(Rotation, LookRotationToQuaternion)
{
    // With forward parallel to up there is no sideways axis to build. The call must return false
    // and leave the output alone, which the 1, 2, 3, 4 filler reveals.
    Quaternionf q(1, 2, 3, 4);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 1, 0), q));
    ExpectNear(Quaternionf(1, 2, 3, 4), q, 0.0f);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), q));
    // Looking along x carries the z axis onto x, a quarter turn about y.
    ExpectNear(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)), q, 1e-6f);
}

TEST(VectorUtility, OrthonormalVector)
{
    // Many vectors are perpendicular to a given one, so these two fix the sign chosen. The slerp
    // of opposite vectors below depends on the second. For the general vector only
    // perpendicularity and unit length are checked.
    ExpectNear(Vector3f(0, -1, 0), OrthonormalVector(Vector3f(0, 0, 1)), 0.0f);
    ExpectNear(Vector3f(0, 1, 0), OrthonormalVector(Vector3f(1, 0, 0)), 0.0f);
    const Vector3f v(3, -4, 2);
    const Vector3f n = OrthonormalVector(v);
    EXPECT_NEAR(0.0f, Dot(n, v), 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(n), 1e-6f);
}

TEST(VectorUtility, Vector3Slerp)
{
    // Direction and length are interpolated separately: halfway in angle is 45 degrees, halfway
    // from 1 to 2 is 1.5, and 1.5 x 0.70711 = 1.06066.
    ExpectNear(Vector3f(1.06066f, 1.06066f, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f), 1e-5f);
    // Opposite vectors turn about OrthonormalVector((1, 0, 0)) = y.
    ExpectNear(Vector3f(0, 0, -1), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f), 1e-6f);
    // Too short or parallel: linear.
    ExpectNear(Vector3f(0.5f, 1.0f, 0), Vector3Slerp(Vector3f(0, 0, 0), Vector3f(1, 2, 0), 0.5f), 0.0f);
    ExpectNear(Vector3f(2, 0, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), 0.0f);
    // t is not clamped.
    ExpectNear(Vector3f(-1, 0, 0), Vector3Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2.0f), 1e-6f);
}

TEST(VectorUtility, NormalizeStable)
{
    struct Case
    {
        Vector3f v, unit;
        float inverseScale, largest;
    };
    // largest is the greatest absolute component and inverseScale is largest divided by the
    // length: (0, 3, -4) gives 4 and 4 / 5 = 0.8. Zero input falls back to the y axis with a scale
    // of 0. In the last row squaring 3e38 would overflow a float, so the division by largest must
    // come first.
    const Case cases[] = {
        {Vector3f(3e-6f, 4, 0), Vector3f(0, 1, 0), 1.0f, 4.0f},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f, 1.0f},
        {Vector3f(0, 3, -4), Vector3f(0, 0.6f, -0.8f), 0.8f, 4.0f},
        {Vector3f(-2, 2, 1), Vector3f(-2.0f / 3, 2.0f / 3, 1.0f / 3), 2.0f / 3, 2.0f},
        {Vector3f(3e38f, 3e38f, 0), Vector3f(std::sqrt(0.5f), std::sqrt(0.5f), 0), std::sqrt(0.5f), 3e38f},
    };
    for (const Case& c : cases)
    {
        Vector3f unit;
        float inverseScale, largest;
        NormalizeStable(c.v, unit, inverseScale, largest);
        ExpectNear(c.unit, unit, 1e-6f);
        EXPECT_FLOAT_EQ(c.inverseScale, inverseScale);
        EXPECT_FLOAT_EQ(c.largest, largest);
    }

    Vector3f unit;
    float inverseLength;
    // The inverse length is the inverse scale over the largest component, here 0.8 / 4 = 0.2. For
    // zero input that is 0 / 1, so no division by zero arises.
    NormalizeStableWithInverseLength(Vector3f(0, 3, 4), unit, inverseLength);
    ExpectNear(Vector3f(0, 0.6f, 0.8f), unit, 1e-7f);
    EXPECT_FLOAT_EQ(0.2f, inverseLength);
    NormalizeStableWithInverseLength(Vector3f::zero, unit, inverseLength);
    EXPECT_EQ(0.0f, inverseLength);
}
