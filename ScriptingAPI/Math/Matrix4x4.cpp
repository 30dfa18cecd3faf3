/*
 * Implements the script-side 4x4 float matrix: indexed access, multiplication, equality, hashing
 * and text are computed here, while inversion, transposition and the building of transform and
 * projection matrices go to the engine. Local code treats the value as sixteen consecutive floats,
 * stored column by column. Row and column accessors pass through the range-checked indexer,
 * whereas multiplication, equality and hashing read elements unchecked with indices they bound
 * themselves. Each engine wrapper holds a function-local static call object, constructed on first
 * use and shared by later calls.
 */
#include "ScriptingAPI/Math/Matrix4x4.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstring>

// The fields are listed in memory order, which runs down the columns, so m10 follows m00.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Matrix4x4, "OrvexEngine", "Matrix4x4", "OrvexEngine")
{
    ZELKOR_FIELD(m00, Public);
    ZELKOR_FIELD(m10, Public);
    ZELKOR_FIELD(m20, Public);
    ZELKOR_FIELD(m30, Public);
    ZELKOR_FIELD(m01, Public);
    ZELKOR_FIELD(m11, Public);
    ZELKOR_FIELD(m21, Public);
    ZELKOR_FIELD(m31, Public);
    ZELKOR_FIELD(m02, Public);
    ZELKOR_FIELD(m12, Public);
    ZELKOR_FIELD(m22, Public);
    ZELKOR_FIELD(m32, Public);
    ZELKOR_FIELD(m03, Public);
    ZELKOR_FIELD(m13, Public);
    ZELKOR_FIELD(m23, Public);
    ZELKOR_FIELD(m33, Public);
}

namespace OrvexEngine
{

namespace
{
// The sixteen fields are packed floats (asserted), so element i is the i-th
// float of the value's bytes.
float Element(const Matrix4x4& m, int i)
{
    float value;
    // Copying bytes avoids indexing past a single float member, which the language does not allow.
    // The index is not checked, so callers must keep i within 0 to 15.
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&m) + i * sizeof(float), sizeof value);
    return value;
}
} // namespace

float Matrix4x4::get_Item(int32_t index) const
{
    // Index 7 is row 3 of column 1, which is m31.
    if (index < 0 || index >= 16)
        detail::RaiseIndexOutOfRange("Invalid matrix index!");
    return Element(*this, index);
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    // The check comes before the write, so a bad index leaves the matrix unchanged.
    if (index < 0 || index >= 16)
        detail::RaiseIndexOutOfRange("Invalid matrix index!");
    std::memcpy(reinterpret_cast<unsigned char*>(this) + index * sizeof(float), &value, sizeof value);
}

Vector4 Matrix4x4::Column(int i) const
{
    // Column(2) reads elements 8 to 11, which are m02, m12, m22 and m32.
    return Vector4(Element(*this, 4 * i), Element(*this, 4 * i + 1), Element(*this, 4 * i + 2),
                   Element(*this, 4 * i + 3));
}

// Element by element in order, so a bad index raises after the valid ones.
Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    Vector4 v;
    v.x = get_Item(4 * i);
    v.y = get_Item(4 * i + 1);
    v.z = get_Item(4 * i + 2);
    v.w = get_Item(4 * i + 3);
    return v;
}

// Elements of one row lie four apart. GetRow(4) reads elements 4, 8 and 12 before index 16 raises,
// whereas GetColumn(4) raises on its first read.
Vector4 Matrix4x4::GetRow(int32_t i) const
{
    Vector4 v;
    v.x = get_Item(i);
    v.y = get_Item(i + 4);
    v.z = get_Item(i + 8);
    v.w = get_Item(i + 12);
    return v;
}

// A column outside 0 to 3 fails on the first write, as SetColumn(4, v) does at index 16, so
// nothing has been changed by then.
void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    set_Item(4 * i, v.x);
    set_Item(4 * i + 1, v.y);
    set_Item(4 * i + 2, v.z);
    set_Item(4 * i + 3, v.w);
}

// A bad row can fail after some writes: SetRow(4, v) stores x, y and z in elements 4, 8 and 12
// before index 16 raises.
void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, v.x);
    set_Item(i + 4, v.y);
    set_Item(i + 8, v.z);
    set_Item(i + 12, v.w);
}

// Applied to a column vector, the product applies r first and then l. The result is built in a
// separate matrix, so a = a * b reads only the old elements of a.
Matrix4x4 operator*(const Matrix4x4& l, const Matrix4x4& r)
{
    Matrix4x4 out;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&out);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            // Each element is a row of l times a column of r. For row 1 and c = 2 that is elements
            // 1, 5, 9 and 13 of l with 8 to 11 of r, stored as element 9 (m12).
            float value = Element(l, row) * Element(r, 4 * c) + Element(l, row + 4) * Element(r, 4 * c + 1) +
                          Element(l, row + 8) * Element(r, 4 * c + 2) + Element(l, row + 12) * Element(r, 4 * c + 3);
            std::memcpy(bytes + (row + 4 * c) * sizeof(float), &value, sizeof value);
        }
    return out;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    static zelkor::InternalCall<Matrix4x4(Matrix4x4&)> s_Call("OrvexEngine.Matrix4x4::INTERNAL_CALL_Inverse",
                                                              zelkor::kStaticCall);
    // The call signature takes a non-const reference, so ByRef adapts the const argument; the
    // other wrappers here do the same for their const inputs.
    return s_Call(detail::ByRef(m));
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m)
{
    static zelkor::InternalCall<Matrix4x4(Matrix4x4&)> s_Call("OrvexEngine.Matrix4x4::INTERNAL_CALL_Transpose",
                                                              zelkor::kStaticCall);
    return s_Call(detail::ByRef(m));
}

bool Matrix4x4::Invert(const Matrix4x4& input, Matrix4x4& result)
{
    static zelkor::InternalCall<bool(Matrix4x4&, Matrix4x4&)> s_Call("OrvexEngine.Matrix4x4::INTERNAL_CALL_Invert",
                                                                     zelkor::kStaticCall);
    // result is already a mutable reference and goes to the engine as it is; only input needs
    // ByRef.
    return s_Call(detail::ByRef(input), result);
}

// Bound as an instance call, with the matrix itself passed explicitly as the first argument.
bool Matrix4x4::get_isIdentity() const
{
    static zelkor::InternalCall<bool(Matrix4x4&)> s_Call("OrvexEngine.Matrix4x4::get_isIdentity",
                                                         zelkor::kInstanceCall);
    return s_Call(detail::ByRef(*this));
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    static zelkor::InternalCall<Matrix4x4(Vector3&, Quaternion&, Vector3&)> s_Call(
        "OrvexEngine.Matrix4x4::INTERNAL_CALL_TRS", zelkor::kStaticCall);
    return s_Call(detail::ByRef(position), detail::ByRef(rotation), detail::ByRef(scale));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    static zelkor::InternalCall<Matrix4x4(float, float, float, float, float, float)> s_Call(
        "OrvexEngine.Matrix4x4::Ortho", zelkor::kStaticCall);
    // The arguments are plain floats passed by value, so no ByRef is needed.
    return s_Call(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    static zelkor::InternalCall<Matrix4x4(float, float, float, float)> s_Call("OrvexEngine.Matrix4x4::Perspective",
                                                                              zelkor::kStaticCall);
    return s_Call(fov, aspect, zNear, zFar);
}

// Compares with Vector4::Equals, not with the Vector4 == that the matrix operator== uses, and
// stops at the first column that differs.
bool Matrix4x4::Equals(const Matrix4x4& other) const
{
    for (int i = 0; i < 4; ++i)
        if (!Column(i).Equals(other.Column(i)))
            return false;
    return true;
}

bool Matrix4x4::Equals(System::Object* other) const
{
    // The order matters: null is ruled out before GetClass is called on the object, and the class
    // is matched before the value is unboxed as a matrix.
    return other && other->GetClass() == zelkor::ClassOf<Matrix4x4>() && Equals(zelkor::Unbox<Matrix4x4>(other));
}

int32_t Matrix4x4::GetHashCode() const
{
    // The differing shifts make the position of a column count. Column hashes of 1, 1, 4 and 2
    // combine as 1 ^ 4 ^ 1 ^ 1 = 5.
    return Column(0).GetHashCode() ^ detail::ShiftLeft(Column(1).GetHashCode(), 2) ^ (Column(2).GetHashCode() >> 2) ^
           (Column(3).GetHashCode() >> 1);
}

namespace
{
// The placeholders carry no number format because ToString(format) fills them with text that is
// already formatted. The string is created once, on the first call.
System::String* MatrixFormat()
{
    static System::String* const s_Format = System::String::New("{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n"
                                                                "{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n");
    return s_Format;
}
} // namespace

System::String* Matrix4x4::ToString() const
{
    static System::String* const s_Format =
        System::String::New("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                            "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n");
    // The arguments go row by row, unlike the memory order, so each printed line is a matrix row:
    // {1} is m01, which is element 4 in memory.
    return System::String::Format(s_Format, m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32,
                                  m33);
}

System::String* Matrix4x4::ToString(const System::String* format) const
{
    // Each float is turned into text first, since the caller's format is known only at run time
    // and cannot be part of the fixed layout string.
    auto f = [format](float value) { return System::Single::ToString(value, format); };
    return System::String::Format(MatrixFormat(), f(m00), f(m01), f(m02), f(m03), f(m10), f(m11), f(m12), f(m13),
                                  f(m20), f(m21), f(m22), f(m23), f(m30), f(m31), f(m32), f(m33));
}

} // namespace OrvexEngine
