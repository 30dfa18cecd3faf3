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

Matrix4x4f& Matrix4x4f::SetBasisAndTranslation(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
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

    auto minor3 = [&m](int c0, int c1, int c2) {
        return m[1][c0] * (m[2][c1] * m[3][c2] - m[2][c2] * m[3][c1])
             - m[1][c1] * (m[2][c0] * m[3][c2] - m[2][c2] * m[3][c0])
             + m[1][c2] * (m[2][c0] * m[3][c1] - m[2][c1] * m[3][c0]);
    };
    return m[0][0] * minor3(1, 2, 3) - m[0][1] * minor3(0, 2, 3) + m[0][2] * minor3(0, 1, 3) - m[0][3] * minor3(0, 1, 2);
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

bool Matrix4x4f::InvertFull(const Matrix4x4f& input, Matrix4x4f& output)
{
    // Working rows (m(i,0..3) | identity row i); the pivot swaps exchange row
    // pointers only. The zero skips in columns 4..7 are part of the result
    // (they keep signed zeros and infinities as they are).
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[i][c] = input.Get(i, c);
            rows[i][4 + c] = (i == c) ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0f)
    {
        SetZero(output);
        return false;
    }

    float m1 = r1[0] / r0[0];
    float m2 = r2[0] / r0[0];
    float m3 = r3[0] / r0[0];
    for (int c = 1; c < 4; ++c)
    {
        const float s = r0[c];
        r1[c] -= m1 * s;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }
    for (int c = 4; c < 8; ++c)
    {
        const float s = r0[c];
        if (s != 0.0f)
        {
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
    {
        SetZero(output);
        return false;
    }

    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    for (int c = 2; c < 4; ++c)
    {
        r2[c] -= m2 * r1[c];
        r3[c] -= m3 * r1[c];
    }
    for (int c = 4; c < 8; ++c)
    {
        const float s = r1[c];
        if (s != 0.0f)
        {
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
    {
        SetZero(output);
        return false;
    }

    m3 = r3[2] / r2[2];
    for (int c = 3; c < 8; ++c)
        r3[c] -= m3 * r2[c];
    if (r3[3] == 0.0f)
    {
        SetZero(output);
        return false;
    }

    float s = 1.0f / r3[3];
    for (int j = 4; j < 8; ++j)
        r3[j] *= s;

    m2 = r2[3];
    s = 1.0f / r2[2];
    m1 = r1[3];
    float m0 = r0[3];
    for (int j = 4; j < 8; ++j)
    {
        r2[j] = s * (r2[j] - r3[j] * m2);
        r1[j] -= r3[j] * m1;
        r0[j] -= r3[j] * m0;
    }

    m1 = r1[2];
    s = 1.0f / r1[1];
    m0 = r0[2];
    for (int j = 4; j < 8; ++j)
    {
        r1[j] = s * (r1[j] - r2[j] * m1);
        r0[j] -= r2[j] * m0;
    }

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int j = 4; j < 8; ++j)
        r0[j] = s * (r0[j] - r1[j] * m0);

    const float* result[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            output.Get(i, c) = result[i][4 + c];
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& input, Matrix4x4f& output)
{
    const float m00 = input.Get(0, 0), m01 = input.Get(0, 1), m02 = input.Get(0, 2), m03 = input.Get(0, 3);
    const float m10 = input.Get(1, 0), m11 = input.Get(1, 1), m12 = input.Get(1, 2), m13 = input.Get(1, 3);
    const float m20 = input.Get(2, 0), m21 = input.Get(2, 1), m22 = input.Get(2, 2), m23 = input.Get(2, 3);

    // Positive and negative products are summed apart before they meet.
    const float products[6] = {m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12,
                               -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12};
    float positive = 0.0f;
    float negative = 0.0f;
    for (float p : products)
    {
        if (p >= 0.0f)
            positive += p;
        else
            negative += p;
    }
    const float det = positive + negative;
    if (double(det * det) < 1e-25)
    {
        SetZero(output);
        return false;
    }

    const float inv = 1.0f / det;
    const float o00 = (m11 * m22 - m21 * m12) * inv;
    const float o01 = -(m01 * m22 - m21 * m02) * inv;
    const float o02 = (m01 * m12 - m11 * m02) * inv;
    const float o10 = -(m10 * m22 - m20 * m12) * inv;
    const float o11 = (m00 * m22 - m20 * m02) * inv;
    const float o12 = -(m00 * m12 - m10 * m02) * inv;
    const float o20 = (m10 * m21 - m20 * m11) * inv;
    const float o21 = -(m00 * m21 - m20 * m01) * inv;
    const float o22 = (m00 * m11 - m10 * m01) * inv;

    output.Get(0, 0) = o00; output.Get(0, 1) = o01; output.Get(0, 2) = o02;
    output.Get(1, 0) = o10; output.Get(1, 1) = o11; output.Get(1, 2) = o12;
    output.Get(2, 0) = o20; output.Get(2, 1) = o21; output.Get(2, 2) = o22;
    output.Get(0, 3) = -(o00 * m03 + o01 * m13 + o02 * m23);
    output.Get(1, 3) = -(o10 * m03 + o11 * m13 + o12 * m23);
    output.Get(2, 3) = -(o20 * m03 + o21 * m13 + o22 * m23);
    output.Get(3, 0) = 0.0f;
    output.Get(3, 1) = 0.0f;
    output.Get(3, 2) = 0.0f;
    output.Get(3, 3) = 1.0f;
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
        const float* bc = b.m_Data + c * 4;
        const math::float4 column = a0 * math::Splat(bc[0]) + a1 * math::Splat(bc[1]) + a2 * math::Splat(bc[2]) + a3 * math::Splat(bc[3]);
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
void TransformArray(const Matrix4x4f& m, const unsigned char* input, std::size_t inputStride, unsigned char* output, std::size_t outputStride, int count)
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

void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output, std::size_t outputStride, int count)
{
    TransformArray<false>(m, static_cast<const unsigned char*>(input), inputStride, static_cast<unsigned char*>(output), outputStride, count);
}

void TransformPointArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output, std::size_t outputStride, int count)
{
    TransformArray<true>(m, static_cast<const unsigned char*>(input), inputStride, static_cast<unsigned char*>(output), outputStride, count);
}
