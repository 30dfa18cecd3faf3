/*
 * Checks the 4x4 matrix type: element access, products, projections, inversion, comparison and
 * text. Storage is column by column, so flat index, row and column accessors all view the same
 * sixteen floats, and a vector is multiplied on the right. Numbered supplies a matrix whose
 * elements all differ, which exposes a swapped row and column, and ExpectElements compares in
 * storage order. Equals is exact while == and get_isIdentity allow a small tolerance, so the
 * choice between them matters in each check.
 */
#include "ScriptingAPI/Math/Matrix4x4.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using OrvexEngine::Matrix4x4;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

// Element i holds i + 1. Row 1, column 2 is element 1 + 2 * 4 = 9 and so holds 10.
Matrix4x4 Numbered()
{
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m.set_Item(i, static_cast<float>(i + 1));
    return m;
}

// The expected values are listed column by column, so a printed matrix must be transposed to be
// entered here.
void ExpectElements(const Matrix4x4& m, const float (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.get_Item(i), expected[i]) << "element " << i;
}

TEST(Matrix4x4, IndexersRowsAndColumns)
{
    Matrix4x4 m = Numbered();
    EXPECT_EQ(m.get_Item(1, 2), 10.0f);
    EXPECT_EQ(m.m12, 10.0f);
    EXPECT_THROW(m.get_Item(16), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(m.set_Item(-1, 0.0f), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(m.GetRow(4), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_TRUE(m.GetColumn(1).Equals(Vector4(5, 6, 7, 8)));
    EXPECT_TRUE(m.GetRow(1).Equals(Vector4(2, 6, 10, 14)));
    m.SetRow(0, Vector4(-1, -2, -3, -4));
    EXPECT_EQ(m.m03, -4.0f);
    m.SetColumn(3, Vector4(9, 9, 9, 9));
    EXPECT_EQ(m.m33, 9.0f);
    // Row 0 and column 3 share m03, so the later SetColumn replaces the -4 written by SetRow.
    EXPECT_EQ(m.m03, 9.0f);
}

TEST(Matrix4x4, ProductsAndPoints)
{
    Matrix4x4 a = Numbered();
    Matrix4x4 b = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 2, 2));
    Vector4 p(0.5f, -1, 2, 1);
    Vector4 left = (a * b) * p;
    Vector4 right = a * (b * p);
    // The two groupings round differently, so they agree only within a tolerance.
    EXPECT_NEAR(left.x, right.x, 1e-3f);
    EXPECT_NEAR(left.w, right.w, 1e-3f);

    Matrix4x4 trs = Matrix4x4::TRS(Vector3(4, 5, 6), Quaternion::get_identity(), Vector3(1, 1, 1));
    Matrix4x4 expected = Matrix4x4::get_identity();
    expected.m03 = 4;
    expected.m13 = 5;
    expected.m23 = 6;
    EXPECT_TRUE(trs.Equals(expected));
    EXPECT_TRUE(trs.MultiplyPoint3x4(Vector3(1, 1, 1)).Equals(Vector3(5, 6, 7)));
    // A direction ignores the translation column, unlike the point above.
    EXPECT_TRUE(trs.MultiplyVector(Vector3(1, 1, 1)).Equals(Vector3(1, 1, 1)));
    Matrix4x4 set;
    set.SetTRS(Vector3(4, 5, 6), Quaternion::get_identity(), Vector3(1, 1, 1));
    EXPECT_TRUE(set.Equals(trs));

    Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 1, 10);
    // The view looks down -z, so z = -1 lies on the near plane. There w = 1, and at 90 degrees the
    // corner maps to x = 1, z = -1.
    Vector3 onNear = projection.MultiplyPoint(Vector3(1, 1, -1));
    EXPECT_NEAR(onNear.x, 1.0f, 1e-5f);
    EXPECT_NEAR(onNear.z, -1.0f, 1e-5f);
    Vector3 atEye = projection.MultiplyPoint(Vector3(1, 0, 0)); // w = 0
    // The divide by w = 0 is not guarded and gives infinity.
    EXPECT_TRUE(std::isinf(atEye.x));
    EXPECT_TRUE(Matrix4x4::Scale(Vector3(2, 3, 4)).MultiplyPoint(Vector3(1, 1, 1)).Equals(Vector3(2, 3, 4)));
}

TEST(Matrix4x4, EngineCallsInvertTransposeAndProject)
{
    ExpectElements(Matrix4x4::Ortho(-1, 1, -1, 1, -1, 1), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    // Width 4 gives 2 / 4 = 0.5, depth 2 gives -2 / 2 = -1, and the offsets are -4 / 4, -2 / 2 and
    // -(3 + 1) / 2 = -2.
    ExpectElements(Matrix4x4::Ortho(0, 4, 0, 2, 1, 3), {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -1, -2, 1});
    ExpectElements(Matrix4x4::Perspective(90, 2, 1, 3), {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});

    // Starts non-zero, so the zero matrix afterwards proves that a failed Invert writes its
    // output.
    Matrix4x4 result = Numbered();
    EXPECT_FALSE(Matrix4x4::Invert(Matrix4x4::get_zero(), result));
    EXPECT_TRUE(result.Equals(Matrix4x4::get_zero()));
    EXPECT_TRUE(Matrix4x4::get_zero().get_inverse().Equals(Matrix4x4::get_zero()));
    Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 1, 0.5f));
    EXPECT_TRUE(Matrix4x4::Invert(trs, result));
    EXPECT_TRUE((trs * result) == Matrix4x4::get_identity());
    EXPECT_TRUE((trs * trs.get_inverse()).get_isIdentity());

    Matrix4x4 transposed = Numbered().get_transpose();
    EXPECT_TRUE(transposed.GetRow(1).Equals(Numbered().GetColumn(1)));

    Matrix4x4 nearly = Matrix4x4::get_identity();
    // The identity tolerance lies between these two values: 1e-5 passes, 2e-5 does not.
    nearly.m12 = 1e-5f;
    EXPECT_TRUE(nearly.get_isIdentity());
    nearly.m12 = 2e-5f;
    EXPECT_FALSE(nearly.get_isIdentity());
}

TEST(Matrix4x4, ComparisonHashAndText)
{
    Matrix4x4 a = Numbered();
    Matrix4x4 b = a;
    // m21 is 7, where floats are about 4.8e-7 apart, so the addition really changes the value: ==
    // forgives it, Equals does not.
    b.m21 += 1e-6f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(zelkor::Box(b)));
    EXPECT_TRUE(a.Equals(zelkor::Box(a)));
    b.m21 = NAN;
    EXPECT_TRUE(a != b);
    // The left shift is done unsigned to avoid shifting a negative int; the right shifts stay
    // signed and carry the sign down.
    EXPECT_EQ(a.GetHashCode(), a.GetColumn(0).GetHashCode() ^
                                   static_cast<int32_t>(static_cast<uint32_t>(a.GetColumn(1).GetHashCode()) << 2) ^
                                   (a.GetColumn(2).GetHashCode() >> 2) ^ (a.GetColumn(3).GetHashCode() >> 1));
    // Five decimals by default, tabs between columns and a newline after each row, the last
    // included.
    EXPECT_EQ(Matrix4x4::get_identity().ToString()->ToUtf8(),
              "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");
    // Row order: m00, m01, ...
    EXPECT_EQ(a.ToString(System::String::New("F0"))->ToUtf8(),
              "1\t5\t9\t13\n2\t6\t10\t14\n3\t7\t11\t15\n4\t8\t12\t16\n");
}

} // namespace
