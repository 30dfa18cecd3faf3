#pragma once

#include <cstddef>

#include "Runtime/ObjectModel/Maths/Vector3.h"

class Matrix3x3f;
struct Quaternionf;

// 4x4 matrix, column-major: the element of row r and column c is at c * 4 + r.
// Indices 12, 13, 14 hold the translation; points are column vectors
// multiplied on the right. Projections are OpenGL-style (clip z from -w at
// the near plane to +w at the far plane, the camera looking down -z).
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    const float* GetPtr() const { return m_Data; }
    float* GetPtr() { return m_Data; }

    // Stored row by row, "e00", "e01", ... "e33" (row, then column), while
    // the memory is column-major: "e01" is m_Data[4].
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetBasisAndTranslation(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                       const Vector3f& z);
    Matrix4x4f& SetFromMatrix3x3(const Matrix3x3f& m);

    // M = M * scale(s) and M = M * translate(t).
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    // M = M * b; b may be this matrix.
    Matrix4x4f& MultiplyAssign(const Matrix4x4f& b);

    bool IsIdentity(float threshold) const;
    double GetDeterminant() const;

    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearval, float farval);
    Matrix4x4f& SetOrthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of SetTR for a unit rotation.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    Matrix4x4f& TransposeInPlace();

    // Gauss-Jordan with partial pivoting. input and output may be the same
    // matrix. A zero pivot gives false and an all-zero output.
    static bool InvertFull(const Matrix4x4f& input, Matrix4x4f& output);
    // Ignores the input's bottom row. A determinant whose square is below
    // 1e-25 gives false and an all-zero output.
    static bool InvertAffine(const Matrix4x4f& input, Matrix4x4f& output);

    // m * (v, 1) without the perspective divide, and m * (v, 0).
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector3f GetAxis(int column) const
    {
        return Vector3f(m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2]);
    }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
};

static_assert(sizeof(Matrix4x4f) == 64 && std::is_standard_layout_v<Matrix4x4f> &&
              std::is_trivially_copyable_v<Matrix4x4f>);

// out = a * b; out must not alias a or b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Product of affine matrices: rows 0 to 2 only, bottom row of out (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
void CopyMatrix4x4f(const Matrix4x4f& src, Matrix4x4f& dst);
// src and dst may be the same matrix.
void TransposeMatrix4x4f(const Matrix4x4f& src, Matrix4x4f& dst);

enum MatrixScaleKind
{
    ScaleNone = 0,
    ScaleUniform = 1,
    ScaleNonUniform = 2,
};

MatrixScaleKind ClassifyMatrixScale(const Matrix4x4f& m, float epsilon);
// |a[i] - b[i]| <= epsilon for all 16 elements; a NaN difference gives false.
bool MatricesApproximatelyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// Batch transforms by the upper 3x3 (and the translation for points). Input
// and output may be the same array; strides are in bytes.
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* input, Vector3f* output, int count);
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output,
                                    std::size_t outputStride, int count);
void TransformPointArrayStrided(const Matrix4x4f& m, const void* input, std::size_t inputStride, void* output,
                                std::size_t outputStride, int count);
