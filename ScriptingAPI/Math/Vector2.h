// OrvexEngine.Vector2: the layout of the engine's Vector2f.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cmath>
#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

// Passed by value throughout. The conversions from and to Vector3 are both implicit, so a Vector3
// given where a Vector2 is expected loses its z without a cast.
struct Vector2
{
    float x;
    float y;

    constexpr Vector2() : x(0), y(0) {}
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // z dropped.
    constexpr Vector2(Vector3 v) : x(v.x), y(v.y) {}
    // z = 0.
    constexpr operator Vector3() const { return Vector3(x, y, 0); }

    // IndexOutOfRangeException outside 0 and 1.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        // Clamped first, so the result never runs past either end: from (0, 0) to (10, 20) with t
        // = 1.5 gives (10, 20).
        t = Mathf::Clamp01(t);
        return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // No square root, so it is the cheaper choice for comparing lengths: (3, 4) gives 25, where
    // get_magnitude gives 5.
    static float SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    float get_magnitude() const { return std::sqrt(SqrMagnitude(*this)); }
    // Zero unless the magnitude is above 1e-5.
    void Normalize()
    {
        // Taken once before the assignment, so both components are divided by the same length: (3,
        // 4) has m = 5 and becomes (0.6, 0.8). A NaN length fails the comparison below and gives
        // zero.
        float m = get_magnitude();
        *this = m > Vector3::kEpsilon ? Vector2(x / m, y / m) : Vector2();
    }
    Vector2 get_normalized() const
    {
        // Normalises a copy, which leaves this vector unchanged.
        Vector2 v = *this;
        v.Normalize();
        return v;
    }
    // Degrees; a zero vector normalises to zero, so it gives 90.
    static float Angle(Vector2 from, Vector2 to)
    {
        // Rounding can put the dot product of two unit vectors slightly above 1 or below -1, where
        // the arc cosine is NaN; the clamp prevents that.
        float d = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
        // The factor is 180 / pi. For (1, 0) and (0, 1), d is 0 and the result is 90. The angle
        // carries no sign, so swapping the arguments changes nothing.
        return Mathf::Acos(d) * 57.29578f;
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).get_magnitude(); }

    static constexpr Vector2 get_zero() { return Vector2(0, 0); }
    static constexpr Vector2 get_one() { return Vector2(1, 1); }
    static constexpr Vector2 get_up() { return Vector2(0, 1); }
    static constexpr Vector2 get_right() { return Vector2(1, 0); }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return Vector2(a.x + b.x, a.y + b.y); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y); }
    friend Vector2 operator-(Vector2 a) { return Vector2(-a.x, -a.y); }
    friend Vector2 operator*(Vector2 a, float d) { return Vector2(a.x * d, a.y * d); }
    friend Vector2 operator*(float d, Vector2 a) { return Vector2(a.x * d, a.y * d); }
    // No check for zero: a zero divisor gives infinities, or NaN for a zero component, and raises
    // nothing.
    friend Vector2 operator/(Vector2 a, float d) { return Vector2(a.x / d, a.y / d); }
    // Within the tolerance; with a NaN both are false.
    friend bool operator==(Vector2 l, Vector2 r) { return SqrMagnitude(l - r) < Vector3::kEqualEpsilon; }
    friend bool operator!=(Vector2 l, Vector2 r) { return SqrMagnitude(l - r) >= Vector3::kEqualEpsilon; }

    // Exact, unlike ==: (1, 0) and (1.000001, 0) are equal by == but not by Equals.
    bool Equals(const Vector2& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
};

// Adding a field or a virtual method breaks these asserts, and with them the layout shared with
// the engine.
static_assert(sizeof(Vector2) == 8 && alignof(Vector2) == 4, "two packed floats");
static_assert(std::is_standard_layout_v<Vector2> && std::is_trivially_copyable_v<Vector2>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Vector2);
