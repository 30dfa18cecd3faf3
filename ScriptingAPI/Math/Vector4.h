// OrvexEngine.Vector4: the layout of the engine's Vector4f. Its == is the
// rule Color and Matrix4x4 compare with.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

// Converts implicitly from Vector2 and Vector3 and back to Vector3. The direct Vector2 constructor
// matters for implicit conversion, because C++ does not chain two user-defined conversions through
// Vector3.
struct Vector4
{
    float x;
    float y;
    float z;
    float w;

    constexpr Vector4() : x(0), y(0), z(0), w(0) {}
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // w = 0.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}
    // z = w = 0.
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0), w(0) {}
    // w dropped.
    constexpr operator Vector3() const { return Vector3(x, y, z); }

    // IndexOutOfRangeException outside 0 to 3.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // A dot product with itself, so w counts as much as the others: (1, 2, 2, 4) gives 1 + 4 + 4 +
    // 16 = 25.
    static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
    float get_sqrMagnitude() const { return Dot(*this, *this); }

    static constexpr Vector4 get_zero() { return Vector4(0, 0, 0, 0); }

    friend Vector4 operator-(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    friend Vector4 operator*(Vector4 a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    // Divides w too, so this is not a perspective divide that keeps w aside. A zero divisor gives
    // infinities or NaN.
    friend Vector4 operator/(Vector4 a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    // Within the tolerance; with a NaN both are false.
    friend bool operator==(Vector4 l, Vector4 r) { return SqrMagnitude(l - r) < Vector3::kEqualEpsilon; }
    // The tolerance covers all four components together: (0, 0, 0, 0) and (0, 0, 0, 1) differ,
    // though both convert to the same Vector3.
    friend bool operator!=(Vector4 l, Vector4 r) { return SqrMagnitude(l - r) >= Vector3::kEqualEpsilon; }

    // Exact per component, with NaN equal to NaN, so a vector holding a NaN equals itself here but
    // not by ==.
    bool Equals(const Vector4& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    // The text Quaternion shares.
    System::String* ToString() const;
    // Static and on bare floats, so callers need no Vector4.
    static System::String* FourFloatsText(float a, float b, float c, float d);
};

// Guards the layout shared with the engine; an extra field or padding stops the build.
static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 4, "four packed floats");
static_assert(std::is_standard_layout_v<Vector4> && std::is_trivially_copyable_v<Vector4>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Vector4);
