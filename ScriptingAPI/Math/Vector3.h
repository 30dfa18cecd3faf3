// OrvexEngine.Vector3: the layout of the engine's Vector3f (values cross to
// native code by reference).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>
#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

// Three plain floats. Both tolerances live here and are also used by Vector2; Vector4 uses
// kEqualEpsilon. Changing either value therefore changes normalising or comparison in those types
// too.
struct Vector3
{
    // Compared with the magnitude when normalising.
    static constexpr float kEpsilon = 1e-5f;
    // 1e-5 * 1e-5 as a float product (not the nearest float to 1e-10),
    // compared with the squared magnitude of a difference.
    static constexpr float kEqualEpsilon = 1e-5f * 1e-5f;

    float x;
    float y;
    float z;

    constexpr Vector3() : x(0), y(0), z(0) {}
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0) {}

    // IndexOutOfRangeException outside 0 to 2.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        // A t below 0 gives a and a t above 1 gives b, apart from float rounding; there is no
        // extrapolation.
        t = Mathf::Clamp01(t);
        return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // In the engine; t clamped there.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 Scale(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    // Changes this vector in place, whereas the static overload returns a new one and leaves its
    // inputs alone.
    void Scale(Vector3 scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    static Vector3 Cross(Vector3 l, Vector3 r)
    {
        // Order matters, since swapping the arguments negates the result. get_right() crossed with
        // get_up() gives z = 1 * 1 - 0 * 0 = 1, which is get_forward(). Parallel vectors give
        // zero.
        return Vector3(l.y * r.z - l.z * r.y, l.z * r.x - l.x * r.z, l.x * r.y - l.y * r.x);
    }
    static float Dot(Vector3 l, Vector3 r) { return l.x * r.x + l.y * r.y + l.z * r.z; }

    static float SqrMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float Magnitude(Vector3 v) { return std::sqrt(SqrMagnitude(v)); }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    float get_magnitude() const { return Magnitude(*this); }
    // Zero unless the magnitude is above 1e-5.
    static Vector3 Normalize(Vector3 v)
    {
        // (0, 3, 4) has m = 5 and becomes (0, 0.6, 0.8), while (1e-6, 0, 0) is too short and
        // becomes zero. A NaN component makes m NaN, the comparison false and the result zero as
        // well.
        float m = Magnitude(v);
        return m > kEpsilon ? Vector3(v.x / m, v.y / m, v.z / m) : Vector3();
    }
    // The static version works on its own copy, so x is not overwritten before y and z have been
    // divided.
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }
    // For (1, 2, 3) and (1, 5, 7) the difference is (0, -3, -4), giving 5.
    static float Distance(Vector3 a, Vector3 b) { return Magnitude(Vector3(a.x - b.x, a.y - b.y, a.z - b.z)); }
    static Vector3 Min(Vector3 a, Vector3 b)
    {
        // Chosen per component, so the result can differ from both inputs: (1, 5, 0) and (3, 2, 0)
        // give (1, 2, 0). With Max this yields the two corners of a bounding box.
        return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
    }
    static Vector3 Max(Vector3 a, Vector3 b)
    {
        return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
    }

    static constexpr Vector3 get_zero() { return Vector3(0, 0, 0); }
    static constexpr Vector3 get_one() { return Vector3(1, 1, 1); }
    // Forward is +z, up is +y and right is +x; code that relies on the axes must keep to these
    // signs.
    static constexpr Vector3 get_forward() { return Vector3(0, 0, 1); }
    static constexpr Vector3 get_back() { return Vector3(0, 0, -1); }
    static constexpr Vector3 get_up() { return Vector3(0, 1, 0); }
    static constexpr Vector3 get_down() { return Vector3(0, -1, 0); }
    static constexpr Vector3 get_left() { return Vector3(-1, 0, 0); }
    static constexpr Vector3 get_right() { return Vector3(1, 0, 0); }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend Vector3 operator-(Vector3 a) { return Vector3(-a.x, -a.y, -a.z); }
    friend Vector3 operator*(Vector3 a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator*(float d, Vector3 a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator/(Vector3 a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    // Within the tolerance; != is its own comparison, so with a NaN both
    // are false.
    friend bool operator==(Vector3 l, Vector3 r) { return SqrMagnitude(l - r) < kEqualEpsilon; }
    // Points 5e-6 apart have a squared distance of 2.5e-11 and are equal; 2e-5 apart gives 4e-10
    // and they differ. Such equality does not chain: x values 0, 8e-6 and 1.6e-5 match their
    // neighbours, but the first and last do not match. Equal infinities subtract to NaN, so
    // neither operator is true for them.
    friend bool operator!=(Vector3 l, Vector3 r) { return SqrMagnitude(l - r) >= kEqualEpsilon; }

    // Exact component equality as the runtime compares floats (NaN equals
    // NaN, 0 equals -0); no tolerance.
    bool Equals(const Vector3& other) const { return Same(x, other.x) && Same(y, other.y) && Same(z, other.z); }
    // False for null and for a boxed value of another class; otherwise the same exact comparison
    // as the typed overload.
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
    System::String* ToString(const System::String* format) const;

private:
    // a != a holds only for NaN, so the second half is true just when both are NaN.
    static bool Same(float a, float b) { return a == b || (a != a && b != b); }
};

// Slerp hands the engine references to these objects, so size and field order must stay as they
// are.
static_assert(sizeof(Vector3) == 12 && alignof(Vector3) == 4, "three packed floats");
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Vector3);
