/*
 * Tests the 4x4 and 3x3 matrix code in three ways: against hand-computed elements, against the
 * textbook product, and bit for bit against scalar versions of the two inverses kept in this file.
 * Elements are indexed down the columns, so m[4] is row 0, column 1, and a translation sits in 12
 * to 14. Several cases pass one matrix as both input and output, since the kernels have to support
 * that. Failure cases fill the output beforehand to show that the call overwrites it.
 */
#include <cmath>
#include <cstring>
#include <utility>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"

namespace
{
// The seed shifts the generator's start, so equal seeds give equal matrices. Elements lie in [-3,
// 3), and nothing here ensures that the result can be inverted.
Matrix4x4f SampleMatrix(float seed)
{
    TestRandom random;
    random.state += unsigned(seed * 1000.0f);
    Matrix4x4f m;
    for (float& f : m.m_Data)
        f = random.Next(3.0f);
    return m;
}

// Takes the generator by reference, so successive calls give different transforms. The scales are
// at least 1, 0.5 and 1, which keeps the determinant at 0.5 or more and the inverse well behaved.
Matrix4x4f SampleTRS(TestRandom& random)
{
    Matrix4x4f m;
    const Vector3f euler = random.NextVector(3.0f);
    const Vector3f scale(1.0f + std::fabs(random.Next(2.0f)), 0.5f + std::fabs(random.Next()),
                         1.0f + std::fabs(random.Next(4.0f)));
    m.SetTRS(random.NextVector(10.0f), EulerToQuaternion(euler), scale);
    return m;
}
} // namespace

// The two inverses step by step as the engine defines them, in plain
// scalar code: the kernels must give the same bits.
bool StepByStepInvertFull(const Matrix4x4f& m, Matrix4x4f& out)
{
    // Holds the matrix on the left and the identity on the right. Row swaps exchange the pointers
    // in r, not the floats. The input is copied in full before out is written, so both may be the
    // same matrix.
    float rows[4][8];
    float* r[4];
    for (int i = 0; i < 4; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[i][c] = m.Get(i, c);
            rows[i][4 + c] = i == c ? 1.0f : 0.0f;
        }
        r[i] = rows[i];
    }
    // Clears the output on failure, so callers see zeros and not a half-finished result.
    auto fail = [&out]
    {
        for (float& f : out.m_Data)
            f = 0.0f;
        return false;
    };
    // Three steps suffice, because column 3 has no rows below its pivot.
    for (int column = 0; column < 3; ++column)
    {
        // One pass of neighbour swaps from the bottom lifts the largest magnitude to the pivot row
        // and moves the others down in order. Column values 1, 2, 3, 4 become 4, 1, 2, 3, where a
        // direct swap would give 4, 2, 3, 1 and later a different rounding. The strict comparison
        // leaves ties in place.
        for (int k = 3; k > column; --k)
        {
            if (std::fabs(r[k][column]) > std::fabs(r[k - 1][column]))
                std::swap(r[k], r[k - 1]);
        }
        // The pivot is now the largest of the remaining values, so an exact zero means the column
        // has nothing left to divide by.
        if (r[column][column] == 0.0f)
            return fail();
        for (int k = column + 1; k < 4; ++k)
        {
            const float multiple = r[k][column] / r[column][column];
            // Starts right of the pivot. The entries below it are not cleared, because nothing
            // reads them again.
            for (int c = column + 1; c < 8; ++c)
            {
                // The zero skip applies in the right half of the first two steps.
                if (c >= 4 && column < 2 && r[column][c] == 0.0f)
                    continue;
                r[k][c] -= multiple * r[column][c];
            }
        }
    }
    if (r[3][3] == 0.0f)
        return fail();
    // Multiplying by the reciprocal rounds twice and can differ in the last bit from a direct
    // division, so the two are not interchangeable here.
    const float s3 = 1.0f / r[3][3];
    for (int j = 4; j < 8; ++j)
        r[3][j] *= s3;
    // Solves each right-hand column from the bottom row up. Row 2 needs the finished row 3, row 1
    // needs rows 3 and 2, and row 0 needs all three. Reordering the subtractions could change the
    // last bits.
    for (int j = 4; j < 8; ++j)
    {
        r[2][j] = (1.0f / r[2][2]) * (r[2][j] - r[3][j] * r[2][3]);
        r[1][j] -= r[3][j] * r[1][3];
        r[0][j] -= r[3][j] * r[0][3];
        r[1][j] = (1.0f / r[1][1]) * (r[1][j] - r[2][j] * r[1][2]);
        r[0][j] -= r[2][j] * r[0][2];
        r[0][j] = (1.0f / r[0][0]) * (r[0][j] - r[1][j] * r[0][1]);
    }
    // Reads through r, since rows still has the order from before the swaps.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            out.Get(i, c) = r[i][4 + c];
    return true;
}

// Inverts the upper 3x3 part by cofactors and derives the translation from it. The bottom row of m
// is never read. Elements of out are written while m is still being read, so the two must be
// different matrices.
bool StepByStepInvertAffine(const Matrix4x4f& m, Matrix4x4f& out)
{
    auto e = [&m](int r, int c) { return m.Get(r, c); };
    const float products[6] = {e(0, 0) * e(1, 1) * e(2, 2),  e(1, 0) * e(2, 1) * e(0, 2),
                               e(2, 0) * e(0, 1) * e(1, 2),  -e(2, 0) * e(1, 1) * e(0, 2),
                               -e(1, 0) * e(0, 1) * e(2, 2), -e(0, 0) * e(2, 1) * e(1, 2)};
    // Positive and negative products are summed apart and joined at the end. Adding them in plain
    // sequence could round differently.
    float positive = 0.0f, negative = 0.0f;
    for (float p : products)
    {
        if (p >= 0.0f)
            positive += p;
        else
            negative += p;
    }
    const float det = positive + negative;
    // The square is taken in float and then compared in double. It rejects determinants of
    // magnitude below about 3.2e-13, whatever their sign.
    if (double(det * det) < 1e-25)
    {
        for (float& f : out.m_Data)
            f = 0.0f;
        return false;
    }
    const float inv = 1.0f / det;
    out.Get(0, 0) = (e(1, 1) * e(2, 2) - e(2, 1) * e(1, 2)) * inv;
    out.Get(0, 1) = -(e(0, 1) * e(2, 2) - e(2, 1) * e(0, 2)) * inv;
    out.Get(0, 2) = (e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2)) * inv;
    out.Get(1, 0) = -(e(1, 0) * e(2, 2) - e(2, 0) * e(1, 2)) * inv;
    out.Get(1, 1) = (e(0, 0) * e(2, 2) - e(2, 0) * e(0, 2)) * inv;
    out.Get(1, 2) = -(e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2)) * inv;
    out.Get(2, 0) = (e(1, 0) * e(2, 1) - e(2, 0) * e(1, 1)) * inv;
    out.Get(2, 1) = -(e(0, 0) * e(2, 1) - e(2, 0) * e(0, 1)) * inv;
    out.Get(2, 2) = (e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1)) * inv;
    // The translation is the negated product of the new 3x3 part and the old translation, so it
    // has to follow the nine elements above.
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * e(0, 3) + out.Get(r, 1) * e(1, 3) + out.Get(r, 2) * e(2, 3));
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

// Compares raw bytes: 0.0 and -0.0 differ, and a NaN matches one with identical bits. EXPECT_EQ on
// floats would do the opposite in both cases.
void ExpectSameBits(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    EXPECT_EQ(0, std::memcmp(expected.m_Data, actual.m_Data, sizeof(expected.m_Data)));
}

TEST(Matrix4x4, InversesFollowTheirStepsBitForBit)
{
    // Dense, sparse (ties, zeros of both signs, pivots needing swaps) and
    // singular matrices.
    TestRandom random;
    for (int i = 0; i < 3000; ++i)
    {
        Matrix4x4f m;
        for (float& f : m.m_Data)
        {
            const float v = random.Next(4.0f);
            // Picks from the eighths of [0, 1): about one element in eight becomes 0.0, one -0.0
            // and one a whole number, which makes equal pivots likely. The value is drawn first in
            // each case, so the sequence advances equally for all kinds.
            const int kind = int(std::fabs(random.Next()) * 8.0f);
            f = kind == 0 ? 0.0f : kind == 1 ? -0.0f : kind == 2 ? std::round(v) : v;
        }
        Matrix4x4f expected, actual;
        const bool expectedOk = StepByStepInvertFull(m, expected);
        ASSERT_EQ(expectedOk, Matrix4x4f::InvertFull(m, actual)) << i;
        // Also checked after a failure, where both outputs must be all zero.
        ExpectSameBits(expected, actual);
        // The same matrix serves here although its bottom row is arbitrary, because the affine
        // inverse ignores that row.
        const bool affineOk = StepByStepInvertAffine(m, expected);
        ASSERT_EQ(affineOk, Matrix4x4f::InvertAffine(m, actual)) << i;
        ExpectSameBits(expected, actual);
    }
}

TEST(Matrix4x4, PerspectiveElements)
{
    Matrix4x4f m;
    m.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_NEAR(1.0f, m[0], 1e-6f);
    EXPECT_NEAR(1.0f, m[5], 1e-6f);
    // With near 1 and far 3 this is -(3 + 1) / (3 - 1) = -2, and the next is -2 * 3 * 1 / (3 - 1)
    // = -3. Element 11 copies -z into w for the perspective divide.
    EXPECT_FLOAT_EQ(-2.0f, m[10]);
    EXPECT_FLOAT_EQ(-3.0f, m[14]);
    EXPECT_EQ(-1.0f, m[11]);
    EXPECT_EQ(0.0f, m[15]);

    m.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    // An aspect of 2 halves the horizontal scale: cot 45 / 2 = 0.5.
    EXPECT_NEAR(0.5f, m[0], 1e-6f);

    Matrix4x4f f;
    // A half extent of 1 at near distance 1 means a cotangent of 1, so both constructors describe
    // one frustum.
    f.SetFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 3.0f);
    ExpectNear(Matrix4x4f().SetPerspectiveCotan(1.0f, 1.0f, 3.0f), f, 1e-6f);
}

TEST(Matrix4x4, OrthographicMapsBoxToClipCube)
{
    Matrix4x4f m;
    m.SetOrthographic(-2.0f, 4.0f, -1.0f, 3.0f, 0.5f, 10.0f);
    // The view looks down negative z, so the near distance 0.5 is z = -0.5 and maps to -1, while z
    // = -10 maps to 1.
    ExpectNear(Vector3f(-1, -1, -1), m.MultiplyPoint3(Vector3f(-2.0f, -1.0f, -0.5f)), 1e-6f);
    ExpectNear(Vector3f(1, 1, 1), m.MultiplyPoint3(Vector3f(4.0f, 3.0f, -10.0f)), 1e-6f);
}

TEST(Matrix4x4, IsIdentityThreshold)
{
    Matrix4x4f m = Identity4x4();
    EXPECT_TRUE(m.IsIdentity(0.0f));
    // Both elements are off by 5e-6, between the two thresholds tested.
    m[7] = 5e-6f;
    m[10] = 1.0f - 5e-6f;
    EXPECT_FALSE(m.IsIdentity(0.0f));
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    // A NaN must fail under any threshold, so the comparison has to reject values that are not
    // provably close.
    m[3] = NAN;
    EXPECT_FALSE(m.IsIdentity(1.0f));
}

TEST(Matrix4x4, ProductsMatchTheFormula)
{
    const Matrix4x4f a = SampleMatrix(0.3f);
    const Matrix4x4f b = SampleMatrix(2.1f);
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    // Same sums in the same order: equal to the last bit.
    const Matrix4x4f expected = ReferenceProduct(a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;

    Matrix4x4f self = a;
    // The argument is also the target, so the product must not read elements it has already
    // overwritten.
    self.MultiplyAssign(self);
    ExpectNear(ReferenceProduct(a, a), self, 0.0f);

    TestRandom random;
    const Matrix4x4f p = SampleTRS(random), q = SampleTRS(random);
    Matrix4x4f affine;
    // Valid for matrices whose bottom row is 0, 0, 0, 1, which SampleTRS supplies. The result must
    // carry that row as well.
    MultiplyMatrices3x4(p, q, affine);
    ExpectNear(ReferenceProduct(p, q), affine, 1e-4f);
    EXPECT_EQ(1.0f, affine[15]);
}

TEST(Matrix4x4, ScaleAndTranslatePostMultiply)
{
    TestRandom random;
    const Matrix4x4f m = SampleTRS(random);
    const Vector3f v(1.5f, -2.0f, 0.25f);
    Matrix4x4f scaled = m, translated = m, expected;
    // The scale must act before m, as m times S. The opposite order would also scale the
    // translation.
    scaled.Scale(v);
    expected.SetScale(v);
    ExpectNear(ReferenceProduct(m, expected), scaled, 1e-5f);
    translated.Translate(v);
    expected.SetTranslate(v);
    ExpectNear(ReferenceProduct(m, expected), translated, 1e-5f);
}

TEST(Matrix4x4, BasisConstructors)
{
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f m;
    m.SetBasisAndTranslation(p, x, y, z);
    // Listed in memory order: each axis fills a column and the position fills the last one.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    ExpectNear(Matrix4x4f(expected), m, 0.0f);
    Matrix4x4f t;
    t.SetBasisTransposed(x, y, z);
    m.SetBasis(x, y, z);
    TransposeMatrix4x4f(m, m);
    ExpectNear(t, m, 0.0f);
}

TEST(Matrix4x4, TransposeInPlaceAndTwice)
{
    const Matrix4x4f a = SampleMatrix(1.0f);
    Matrix4x4f b = a;
    // Source and destination are the same, so each pair must be exchanged and not copied one way.
    TransposeMatrix4x4f(b, b);
    EXPECT_EQ(a[4], b[1]);
    EXPECT_EQ(a[1], b[4]);
    EXPECT_EQ(a[12], b[3]);
    b.TransposeInPlace();
    ExpectNear(a, b, 0.0f);
    Matrix4x4f copy;
    CopyMatrix4x4f(a, copy);
    ExpectNear(a, copy, 0.0f);
}

TEST(Matrix4x4, DeterminantInDouble)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_DOUBLE_EQ(24.0, m.GetDeterminant());
    // A matrix and its transpose have equal determinants, so it makes no difference whether these
    // are read as rows or columns.
    const float rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2};
    EXPECT_DOUBLE_EQ(72.0, Matrix4x4f(rows).GetDeterminant());
    m[0] = 0.0f;
    EXPECT_EQ(0.0, m.GetDeterminant());
}

TEST(Matrix4x4, InvertFullFindsPivots)
{
    // A permutation needs a row swap at every step; its inverse is its transpose.
    const float permutation[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    const Matrix4x4f p(permutation);
    Matrix4x4f inverse, transposed;
    ASSERT_TRUE(Matrix4x4f::InvertFull(p, inverse));
    TransposeMatrix4x4f(p, transposed);
    ExpectNear(transposed, inverse, 0.0f);

    for (float seed : {0.2f, 1.3f, 4.0f})
    {
        const Matrix4x4f m = SampleMatrix(seed);
        Matrix4x4f distinct, same = m;
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, distinct));
        // Inverting in place must give exactly the result of a separate output.
        ASSERT_TRUE(Matrix4x4f::InvertFull(same, same));
        ExpectNear(distinct, same, 0.0f);
        ExpectNear(Identity4x4(), ReferenceProduct(m, distinct), 1e-4f);
    }
}

TEST(Matrix4x4, InvertFullSingularGivesZero)
{
    Matrix4x4f m = SampleMatrix(0.7f);
    // Clears the whole first column, so the first pivot search already finds nothing.
    m[0] = m[1] = m[2] = m[3] = 0.0f;
    Matrix4x4f out = Identity4x4();
    EXPECT_FALSE(Matrix4x4f::InvertFull(m, out));
    for (float f : out.m_Data)
        EXPECT_EQ(0.0f, f);

    // Two equal rows: the last pivot vanishes.
    const float rows[16] = {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 4, 4, 0, 1};
    // Read down the columns, rows 0 and 1 are both 1, 2, 3, 4. Subtracting one from the other
    // leaves zeros, and column 1 then has no usable pivot.
    EXPECT_FALSE(Matrix4x4f::InvertFull(Matrix4x4f(rows), out));
}

TEST(Matrix4x4, InvertAffineThresholdAndBottomRow)
{
    Matrix4x4f m, out;
    // The determinant is 1e-15 and its square 1e-30, below the 1e-25 limit. A scale of 1e-4
    // further down gives 1e-24 and passes.
    m.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    out = Identity4x4();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(m, out));
    for (float f : out.m_Data)
        EXPECT_EQ(0.0f, f);

    m.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, out));
    EXPECT_NEAR(1e4f, out[0], 1.0f);

    TestRandom random;
    for (int i = 0; i < 4; ++i)
    {
        Matrix4x4f trs = SampleTRS(random);
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(trs, inverse));
        ExpectNear(Identity4x4(), ReferenceProduct(trs, inverse), 1e-5f);
        // The input's bottom row is not read.
        trs[3] = 5.0f;
        trs[15] = 9.0f;
        Matrix4x4f again;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(trs, again));
        ExpectNear(inverse, again, 0.0f);
        EXPECT_EQ(0.0f, again[3]);
        EXPECT_EQ(1.0f, again[15]);
    }
}

TEST(Matrix4x4, TRInverseUndoesTR)
{
    const Vector3f position(1.0f, -2.0f, 3.0f);
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f));
    Matrix4x4f tr, inverse;
    tr.SetTR(position, rotation);
    inverse.SetTRInverse(position, rotation);
    // The tolerance can be this tight because a rotation and a translation involve no scale that
    // would magnify rounding.
    ExpectNear(Identity4x4(), ReferenceProduct(inverse, tr), 1e-6f);
    ExpectNear(position, tr.GetPosition(), 0.0f);
}

TEST(Matrix4x4, ClassifyScale)
{
    Matrix4x4f m;
    EXPECT_EQ(ScaleNone, ClassifyMatrixScale(m.SetIdentity(), 1e-5f));
    EXPECT_EQ(ScaleUniform, ClassifyMatrixScale(m.SetScale(Vector3f(2, 2, 2)), 1e-5f));
    EXPECT_EQ(ScaleNonUniform, ClassifyMatrixScale(m.SetScale(Vector3f(1, 2, 1)), 1e-5f));
    // A zero on one axis still counts as non-uniform.
    EXPECT_EQ(ScaleNonUniform, ClassifyMatrixScale(m.SetScale(Vector3f(1, 0, 1)), 1e-5f));
    Matrix4x4f rotated;
    // Rotation spreads the scale over all nine elements, so the diagonal alone would not reveal
    // the uniform 3.
    rotated.SetTRS(Vector3f(4, 5, 6), EulerToQuaternion(Vector3f(0.5f, 0.2f, 0.1f)), Vector3f(3, 3, 3));
    EXPECT_EQ(ScaleUniform, ClassifyMatrixScale(rotated, 1e-5f));
}

TEST(Matrix4x4, ApproximatelyEqual)
{
    const Matrix4x4f a = SampleMatrix(0.5f);
    Matrix4x4f b = a;
    EXPECT_TRUE(MatricesApproximatelyEqual(a, b, 0.0f));
    b[9] += 1e-3f;
    EXPECT_FALSE(MatricesApproximatelyEqual(a, b, 0.0f));
    EXPECT_TRUE(MatricesApproximatelyEqual(a, b, 2e-3f));
    b = a;
    b[2] = NAN;
    EXPECT_FALSE(MatricesApproximatelyEqual(a, b, 1e9f));
    // A matrix holding a NaN is not even equal to itself, so a shortcut for identical addresses or
    // identical bytes would break this.
    EXPECT_FALSE(MatricesApproximatelyEqual(b, b, 0.0f));
}

TEST(Matrix4x4, BatchTransformsInPlaceAndStrided)
{
    TestRandom random;
    const Matrix4x4f m = SampleTRS(random);
    Vector3f v[3] = {Vector3f(1, 2, 3), Vector3f(-4, 0, 2), Vector3f(0.5f, 0.5f, -1)};
    // Kept because the next call overwrites v with its own results.
    const Vector3f original[3] = {v[0], v[1], v[2]};
    TransformDirectionArray(m, v, v, 3);
    for (int i = 0; i < 3; ++i)
        ExpectNear(m.MultiplyVector3(original[i]), v[i], 0.0f);

    struct Vertex
    {
        Vector3f position;
        float extra;
    };
    Vertex vertices[3] = {{original[0], 7.0f}, {original[1], 8.0f}, {original[2], 9.0f}};
    // The stride is 16 bytes for a 12-byte position. The extra float between positions must
    // survive, which the check below confirms.
    TransformPointArrayStrided(m, vertices, sizeof(Vertex), vertices, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear(m.MultiplyPoint3(original[i]), vertices[i].position, 0.0f);
        EXPECT_EQ(7.0f + float(i), vertices[i].extra);
    }
    // Counts of zero and below must be accepted. Taken as unsigned, -3 would turn into an enormous
    // loop.
    TransformDirectionArray(m, v, v, 0);
    TransformDirectionArray(m, v, v, -3);
}

TEST(Matrix3x3, InvertThroughFullInverse)
{
    Matrix3x3f m;
    // The axis is normalised first, because the result is a pure rotation only for a unit axis,
    // and the transpose checks rely on that.
    m.SetAxisAngle(Normalize(Vector3f(1, 2, 3)), 0.8f);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f transposeInverse = m;
    ASSERT_TRUE(transposeInverse.InvertTranspose());
    // A rotation's inverse is its transpose, so the inverse-transpose is itself.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(m.Get(c, r), inverse.Get(r, c), 1e-6f);
            EXPECT_NEAR(m.Get(r, c), transposeInverse.Get(r, c), 1e-6f);
        }

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    for (float f : singular.m_Data)
        EXPECT_EQ(0.0f, f);
}

TEST(Matrix3x3, AxisAngleIsRightHanded)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f(0, 0, 1), 1.5707964f);
    // A quarter turn about z carries x to y. A left-handed convention would give -y.
    ExpectNear(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f);
}

TEST(Matrix3x3, FromToRotation)
{
    float mtx[3][3];
    const float x[3] = {1, 0, 0};
    FromToRotation(x, x, mtx);
    // Equal directions must give the identity exactly, with no rounding.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r == c ? 1.0f : 0.0f, mtx[r][c]);

    // Opposite along x: the first axis choice (0, z, -y) is zero, so the
    // half turn is about (-z, 0, x) = z.
    const float minusX[3] = {-1, 0, 0};
    FromToRotation(x, minusX, mtx);
    const float halfTurnZ[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(halfTurnZ[r][c], mtx[r][c], 1e-6f);

    const Vector3f from = Normalize(Vector3f(1, 2, 3)), to = Normalize(Vector3f(-2, 0.5f, 1));
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    ExpectNear(to, m.MultiplyVector3(from), 1e-6f);
    const Vector3f y(0, 1, 0);
    // Many half turns take y to -y, so the test checks the mapped vector and not the matrix
    // elements.
    m.SetFromToRotation(y, -y);
    ExpectNear(-y, m.MultiplyVector3(y), 1e-6f);
}

TEST(Matrix3x3, MatrixToEuler)
{
    Matrix3x3f m;
    Vector3f euler;
    EXPECT_TRUE(MatrixToEuler(m.SetIdentity(), euler));
    ExpectNear(Vector3f(0, 0, 0), euler, 0.0f);

    m.SetAxisAngle(Vector3f(1, 0, 0), 1.5707964f);
    // At a quarter turn about x the other two angles describe the same motion and cannot be told
    // apart. The call returns false but still fills in a usable answer with z = 0.
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_FLOAT_EQ(1.5707964f, euler.x);
    EXPECT_EQ(0.0f, euler.z);

    m.SetAxisAngle(Vector3f(1, 0, 0), -1.5707964f);
    EXPECT_FALSE(MatrixToEuler(m, euler));
    // -pi / 2 wraps to 3 pi / 2 = 4.712389.
    EXPECT_FLOAT_EQ(4.712389f, euler.x);

    // Negative angles wrap into [0, 2 pi).
    const Vector3f angles(0.3f, -0.5f, 1.2f);
    QuaternionToMatrix3x3(EulerToQuaternion(angles), m);
    ASSERT_TRUE(MatrixToEuler(m, euler));
    ExpectNear(Vector3f(0.3f, 6.2831855f - 0.5f, 1.2f), euler, 1e-5f);
}

TEST(Matrix3x3, LookRotationToMatrix)
{
    Matrix3x3f m;
    // A scale of 5 beforehand shows that the failing call resets the matrix to the identity.
    m.SetScale(Vector3f(5, 5, 5));
    // The view direction is parallel to up, so their cross product is zero and gives no sideways
    // axis.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 3, 0), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(m.Get(0, 0) == 1.0f && m.Get(1, 1) == 1.0f && m.Get(2, 1) == 0.0f);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f::zero, Vector3f(0, 1, 0), m));

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, -2), Vector3f(0, 1, 0), m));
    // Looking along -z with y up is a half turn about y, which negates x and z. The view vector
    // has length 2, yet the results must have unit length.
    ExpectNear(Vector3f(-1, 0, 0), m.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f);
    ExpectNear(Vector3f(0, 0, -1), m.MultiplyVector3(Vector3f(0, 0, 1)), 1e-6f);
}
