// OrvexEngine.Matrix4x4: the layout of the engine's Matrix4x4f, column by
// column (element number row + 4 * column). Vectors are columns; the
// translation is m03, m13, m23.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct Matrix4x4
{
    // Each line of fields is one column, not one row: m10 is element 1 and m01 is element 4. The
    // indexer and the product find fields by position, so reordering them would change results
    // while the size check below still passed.
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    // The default value is the zero matrix, not the identity, so transforming with it collapses
    // everything to zero.
    constexpr Matrix4x4()
        : m00(0), m10(0), m20(0), m30(0), m01(0), m11(0), m21(0), m31(0), m02(0), m12(0), m22(0), m32(0), m03(0),
          m13(0), m23(0), m33(0)
    {
    }

    // IndexOutOfRangeException outside 0 to 15 (row + column * 4).
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    // Only the combined index is checked, not row and column separately: row 4, column 0 addresses
    // element 4, which is m01.
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    Vector4 GetColumn(int32_t i) const;
    Vector4 GetRow(int32_t i) const;
    void SetColumn(int32_t i, Vector4 v);
    void SetRow(int32_t i, Vector4 v);

    // Applies the whole matrix to (v, 1) and divides by the resulting w, as a projection needs.
    // With a bottom row of 0, 0, -1, 0 and v.z = -2, w is 2 and the components are halved. A w of
    // 0 gives infinities or NaN.
    Vector3 MultiplyPoint(Vector3 v) const
    {
        float w = m30 * v.x + m31 * v.y + m32 * v.z + m33;
        w = 1.0f / w;
        return Vector3((m00 * v.x + m01 * v.y + m02 * v.z + m03) * w, (m10 * v.x + m11 * v.y + m12 * v.z + m13) * w,
                       (m20 * v.x + m21 * v.y + m22 * v.z + m23) * w);
    }
    // Skips the bottom row and the division, so it agrees with MultiplyPoint only where w would
    // come out as 1, as with a bottom row of 0, 0, 0, 1.
    Vector3 MultiplyPoint3x4(Vector3 v) const
    {
        return Vector3(m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
                       m20 * v.x + m21 * v.y + m22 * v.z + m23);
    }
    // Leaves out the translation column, so it suits directions and offsets, not positions. The
    // result is not normalised.
    Vector3 MultiplyVector(Vector3 v) const
    {
        return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                       m20 * v.x + m21 * v.y + m22 * v.z);
    }

    static Matrix4x4 Scale(Vector3 v)
    {
        // The matrix starts as all zeros, so only the diagonal has to be written; m33 = 1 keeps w
        // unchanged.
        Matrix4x4 m;
        m.m00 = v.x;
        m.m11 = v.y;
        m.m22 = v.z;
        m.m33 = 1;
        return m;
    }
    static constexpr Matrix4x4 get_zero() { return Matrix4x4(); }
    static Matrix4x4 get_identity() { return Scale(Vector3(1, 1, 1)); }

    // A singular matrix gives the zero matrix.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    static Matrix4x4 Transpose(const Matrix4x4& m);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    // False (and a zero result) for a singular input.
    static bool Invert(const Matrix4x4& input, Matrix4x4& result);
    // Every element within 1e-5 of the identity's.
    bool get_isIdentity() const;
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // Replaces all sixteen elements, so nothing of the earlier value remains.
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
    {
        *this = TRS(position, rotation, scale);
    }
    // Depth to [-1, 1].
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fov in degrees, vertical.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    friend Matrix4x4 operator*(const Matrix4x4& l, const Matrix4x4& r);
    // Does not divide by w, unlike MultiplyPoint. A v.w of 1 adds the translation column in full
    // and 0 leaves it out.
    friend Vector4 operator*(const Matrix4x4& m, Vector4 v)
    {
        return Vector4(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                       m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                       m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                       m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w);
    }
    // Column by column under the Vector4 tolerance; != is the negation.
    friend bool operator==(const Matrix4x4& l, const Matrix4x4& r)
    {
        return l.Column(0) == r.Column(0) && l.Column(1) == r.Column(1) && l.Column(2) == r.Column(2) &&
               l.Column(3) == r.Column(3);
    }
    friend bool operator!=(const Matrix4x4& l, const Matrix4x4& r) { return !(l == r); }

    bool Equals(const Matrix4x4& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
    System::String* ToString(const System::String* format) const;

private:
    // Columns without the indexer's check (i is 0 to 3).
    Vector4 Column(int i) const;
};

// Sixteen floats of four bytes make 64, which rules out padding; the byte offsets used for element
// access rely on that.
static_assert(sizeof(Matrix4x4) == 64 && alignof(Matrix4x4) == 4, "sixteen packed floats");
// Both properties are needed because elements are read and written through the object's bytes with
// memcpy.
static_assert(std::is_standard_layout_v<Matrix4x4> && std::is_trivially_copyable_v<Matrix4x4>,
              "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Matrix4x4);
