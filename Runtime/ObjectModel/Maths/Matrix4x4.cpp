#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

namespace
{
constexpr float kPI = 3.1415927f;

void SetZero(Matrix4x4f& m)
{
    for (float& f : m.m_Data)
        f = 0.0f;
}
} // namespace

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero(*this);
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero(*this);
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetBasisAndTranslation(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    std::swap(m_Data[1], m_Data[4]);
    std::swap(m_Data[2], m_Data[8]);
    std::swap(m_Data[6], m_Data[9]);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisAndTranslation(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z)
{
    const Vector3f columns[4] = {x, y, z, position};
    for (int c = 0; c < 4; ++c)
    {
        Get(0, c) = columns[c].x;
        Get(1, c) = columns[c].y;
        Get(2, c) = columns[c].z;
        Get(3, c) = 0.0f;
    }
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromMatrix3x3(const Matrix3x3f& m)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyAssign(const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(*this, b, product);
    *this = product;
    return *this;
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    for (int i = 0; i < 16; ++i)
    {
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (!(threshold >= std::fabs(m_Data[i] - expected)))
            return false;
    }
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    // Laplace expansion along row 0; each 3x3 minor along its own first row.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    auto minor3 = [&m](int c0, int c1, int c2)
    {
        return m[1][c0] * (m[2][c1] * m[3][c2] - m[2][c2] * m[3][c1]) -
               m[1][c1] * (m[2][c0] * m[3][c2] - m[2][c2] * m[3][c0]) +
               m[1][c2] * (m[2][c0] * m[3][c1] - m[2][c1] * m[3][c0]);
    };
    return m[0][0] * minor3(1, 2, 3) - m[0][1] * minor3(0, 2, 3) + m[0][2] * minor3(0, 1, 3) -
           m[0][3] * minor3(0, 1, 2);
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    const float angle = fovyDegrees * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero(*this);
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearval, float farval)
{
    SetZero(*this);
    m_Data[0] = 2.0f * nearval / (right - left);
    m_Data[8] = (right + left) / (right - left);
    m_Data[5] = 2.0f * nearval / (top - bottom);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(farval + nearval) / (farval - nearval);
    m_Data[14] = -(2.0f * farval * nearval) / (farval - nearval);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero(*this);
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    return Translate(-position);
}

Matrix4x4f& Matrix4x4f::TransposeInPlace()
{
    std::swap(m_Data[1], m_Data[4]);
    std::swap(m_Data[2], m_Data[8]);
    std::swap(m_Data[3], m_Data[12]);
    std::swap(m_Data[6], m_Data[9]);
    std::swap(m_Data[7], m_Data[13]);
    std::swap(m_Data[11], m_Data[14]);
    return *this;
}

namespace
{
bool FailInverse(Matrix4x4f& output)
{
    SetZero(output);
    return false;
}

// One working row of the full inverse: (m(i, 0..3) | identity row i).
struct WorkRow
{
    math::float4 left, right;
};

template <int Lane> float GetLane(math::float4 v)
{
    return math::GetX(math::Shuffle<Lane, Lane, Lane, Lane>(v));
}

// Moves row b above row a when its pivot candidate is larger. A branch, not
// a select: the pivots of the matrices the engine inverts follow few
// patterns, and a predicted branch keeps the swap off the dependency chain.
template <int Column> void PivotIfLarger(WorkRow& a, WorkRow& b)
{
    if (std::fabs(GetLane<Column>(b.left)) > std::fabs(GetLane<Column>(a.left)))
        std::swap(a, b);
}

// row -= multiple * pivot; in the right half only where the pivot row's
// element is not zero (the skips decide signed zeros and infinities). Lanes
// of columns already eliminated change too but are never read again.
void Eliminate(WorkRow& row, float multiple, const WorkRow& pivot, bool skipZeros)
{
    using namespace math;
    const float4 m = Splat(multiple);
    row.left = row.left - m * pivot.left;
    const float4 reduced = row.right - m * pivot.right;
    row.right = skipZeros ? Select(NotEqual(pivot.right, Splat(0.0f)), reduced, row.right) : reduced;
}
} // namespace

bool Matrix4x4f::InvertFull(const Matrix4x4f& input, Matrix4x4f& output)
{
    // Gauss-Jordan with partial pivoting on four working rows kept in
    // registers; pivoting exchanges whole rows.
    using namespace math;
    float4 c0 = Load4(input.m_Data), c1 = Load4(input.m_Data + 4), c2 = Load4(input.m_Data + 8),
           c3 = Load4(input.m_Data + 12);
    Transpose(c0, c1, c2, c3);
    WorkRow r0 = {c0, Set(1, 0, 0, 0)};
    WorkRow r1 = {c1, Set(0, 1, 0, 0)};
    WorkRow r2 = {c2, Set(0, 0, 1, 0)};
    WorkRow r3 = {c3, Set(0, 0, 0, 1)};

    PivotIfLarger<0>(r2, r3);
    PivotIfLarger<0>(r1, r2);
    PivotIfLarger<0>(r0, r1);
    const float pivot0 = GetLane<0>(r0.left);
    if (pivot0 == 0.0f)
        return FailInverse(output);
    {
        const float m1 = GetLane<0>(r1.left) / pivot0, m2 = GetLane<0>(r2.left) / pivot0,
                    m3 = GetLane<0>(r3.left) / pivot0;
        Eliminate(r1, m1, r0, true);
        Eliminate(r2, m2, r0, true);
        Eliminate(r3, m3, r0, true);
    }

    PivotIfLarger<1>(r2, r3);
    PivotIfLarger<1>(r1, r2);
    const float pivot1 = GetLane<1>(r1.left);
    if (pivot1 == 0.0f)
        return FailInverse(output);
    {
        const float m2 = GetLane<1>(r2.left) / pivot1, m3 = GetLane<1>(r3.left) / pivot1;
        Eliminate(r2, m2, r1, true);
        Eliminate(r3, m3, r1, true);
    }

    PivotIfLarger<2>(r2, r3);
    const float pivot2 = GetLane<2>(r2.left);
    if (pivot2 == 0.0f)
        return FailInverse(output);
    Eliminate(r3, GetLane<2>(r3.left) / pivot2, r2, false);
    const float pivot3 = GetLane<3>(r3.left);
    if (pivot3 == 0.0f)
        return FailInverse(output);

    // Back-substitution in the right half: x_i becomes row i of the inverse.
    float4 x3 = r3.right * Splat(1.0f / pivot3);
    float4 x2 = Splat(1.0f / pivot2) * (r2.right - x3 * Broadcast<3>(r2.left));
    const float4 partial1 = r1.right - x3 * Broadcast<3>(r1.left);
    const float4 partial0 = r0.right - x3 * Broadcast<3>(r0.left) - x2 * Broadcast<2>(r0.left);
    float4 x1 = Splat(1.0f / pivot1) * (partial1 - x2 * Broadcast<2>(r1.left));
    float4 x0 = Splat(1.0f / pivot0) * (partial0 - x1 * Broadcast<1>(r0.left));
    Transpose(x0, x1, x2, x3);
    Store4(output.m_Data, x0);
    Store4(output.m_Data + 4, x1);
    Store4(output.m_Data + 8, x2);
    Store4(output.m_Data + 12, x3);
    return true;
}

namespace
{
// One row of the adjugate from two columns u, v of the 3x3:
// (u.y v.z - u.z v.y, u.x v.z - u.z v.x, u.x v.y - u.y v.x) before signs.
math::float4 CofactorRow(math::float4 u, math::float4 v)
{
    using namespace math;
    return Shuffle<1, 0, 0, 3>(u) * Shuffle<2, 2, 1, 3>(v) - Shuffle<2, 2, 1, 3>(u) * Shuffle<1, 0, 0, 3>(v);
}
} // namespace

bool Matrix4x4f::InvertAffine(const Matrix4x4f& input, Matrix4x4f& output)
{
    // Columns a, b, c of the 3x3 and the translation t; lane 3 (the bottom
    // row) is carried along but never used.
    using namespace math;
    const float4 a = Load4(input.m_Data), b = Load4(input.m_Data + 4), c = Load4(input.m_Data + 8),
                 t = Load4(input.m_Data + 12);

    // The six products of the determinant: m00 m11 m22, m10 m21 m02,
    // m20 m01 m12, then -m20 m11 m02, -m10 m01 m22, -m00 m21 m12. Positive
    // and negative products are summed apart, each sum in that order, before
    // they meet; a NaN product joins the negative sum. A product of -0 lands
    // in the negative sum here, which cannot change det.
    const float4 zero = Splat(0.0f);
    const float4 first = a * Shuffle<1, 2, 0, 3>(b) * Shuffle<2, 0, 1, 3>(c);
    const float4 second = -Shuffle<2, 1, 0, 3>(a) * Shuffle<1, 0, 2, 3>(b) * Shuffle<0, 2, 1, 3>(c);
    // Lane pairs (positive part, negative part) of each product, summed
    // pairwise so both sums run in one chain.
    const float4 pairs01 = InterleaveLow(Max(first, zero), Min(zero, first));
    const float4 pairs2 = InterleaveHigh(Max(first, zero), Min(zero, first));
    const float4 pairs34 = InterleaveLow(Max(second, zero), Min(zero, second));
    const float4 pairs5 = InterleaveHigh(Max(second, zero), Min(zero, second));
    const float4 sums =
        pairs01 + Shuffle<2, 3, 2, 3>(pairs01) + pairs2 + pairs34 + Shuffle<2, 3, 2, 3>(pairs34) + pairs5;
    const float det = GetX(sums) + GetX(Shuffle<1, 1, 1, 1>(sums));
    if (double(det * det) < 1e-25)
        return FailInverse(output);

    // Rows of the inverse: the adjugate's rows with their cofactor signs,
    // times 1 / det.
    const float4 inverse = Splat(1.0f / det);
    const float4 signs = Set(1.0f, -1.0f, 1.0f, 0.0f);
    float4 row0 = CofactorRow(b, c) * signs * inverse;
    float4 row1 = CofactorRow(a, c) * -signs * inverse;
    float4 row2 = CofactorRow(a, b) * signs * inverse;
    Transpose3(row0, row1, row2);
    const float4 translation = -(row0 * Broadcast<0>(t) + row1 * Broadcast<1>(t) + row2 * Broadcast<2>(t));
    Store4(output.m_Data, row0);
    Store4(output.m_Data + 4, row1);
    Store4(output.m_Data + 8, row2);
    Store4(output.m_Data + 12, translation);
    output.m_Data[15] = 1.0f;
    return true;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Column c of out is a's columns weighted by b's column c, summed in
    // column order as the scalar formula does.
    const math::float4 a0 = math::Load4(a.m_Data), a1 = math::Load4(a.m_Data + 4);
    const math::float4 a2 = math::Load4(a.m_Data + 8), a3 = math::Load4(a.m_Data + 12);
    for (int c = 0; c < 4; ++c)
    {
        const math::float4 bc = math::Load4(b.m_Data + c * 4);
        const math::float4 column = a0 * math::Broadcast<0>(bc) + a1 * math::Broadcast<1>(bc) +
                                    a2 * math::Broadcast<2>(bc) + a3 * math::Broadcast<3>(bc);
        math::Store4(out.m_Data + c * 4, column);
    }
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            float v = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            if (c == 3)
                v += a.Get(r, 3);
            out.Get(r, c) = v;
        }
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void CopyMatrix4x4f(const Matrix4x4f& src, Matrix4x4f& dst)
{
    std::memmove(dst.m_Data, src.m_Data, sizeof(dst.m_Data));
}

void TransposeMatrix4x4f(const Matrix4x4f& src, Matrix4x4f& dst)
{
    Matrix4x4f copy = src;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            dst.m_Data[c * 4 + r] = copy.m_Data[r * 4 + c];
}

MatrixScaleKind ClassifyMatrixScale(const Matrix4x4f& m, float epsilon)
{
    const float s0 = Magnitude(m.GetAxis(0));
    const float s1 = Magnitude(m.GetAxis(1));
    const float s2 = Magnitude(m.GetAxis(2));
    const float lo = std::fmin(s0, std::fmin(s1, s2));
    const float hi = std::fmax(s0, std::fmax(s1, s2));
    const double eps = epsilon;
    if (double(lo) >= 1.0 - eps && double(hi) <= 1.0 + eps)
        return ScaleNone;
    if (lo == 0.0f)
        return ScaleNonUniform;
    if (double(hi / lo) < 1.0 + eps)
        return ScaleUniform;
    return ScaleNonUniform;
}

bool MatricesApproximatelyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}

namespace
{
template <bool kAddTranslation>
void TransformArray(const Matrix4x4f& m, const unsigned char* input, std::size_t inputStride, unsigned char* output,
                    std::size_t outputStride, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Read the whole vector before writing: the arrays may coincide.
        Vector3f v;
        std::memcpy(&v, input + i * inputStride, sizeof(v));
        const Vector3f r = kAddTranslation ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(output + i * outputStride, &r, sizeof(r));
    }
}
} // namespace

void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* input, Vector3f* output, int count)
{
    TransformDirectionArrayStrided(m, input, sizeof(Vector3f), output, sizeof(Vector3f), count);
}

void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output,
                                    std::size_t outputStride, int count)
{
    TransformArray<false>(m, static_cast<const unsigned char*>(input), inputStride, static_cast<unsigned char*>(output),
                          outputStride, count);
}

void TransformPointArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output,
                                std::size_t outputStride, int count)
{
    TransformArray<true>(m, static_cast<const unsigned char*>(input), inputStride, static_cast<unsigned char*>(output),
                         outputStride, count);
}
