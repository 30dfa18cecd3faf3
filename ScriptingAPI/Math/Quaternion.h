// OrvexEngine.Quaternion: the layout of the engine's Quaternionf. Products,
// rotation of points and comparison are computed here; construction,
// interpolation, inversion and the Euler conversions are internal calls.
// Script-side products never renormalise.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct Quaternion
{
    static constexpr float kEpsilon = 0.999999f; // compared with the dot product
    static constexpr float kRad2Deg = 57.29578f;
    static constexpr float kDeg2Rad = 0.0174532924f;

    float x;
    float y;
    float z;
    float w;

    constexpr Quaternion() : x(0), y(0), z(0), w(0) {}
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternion get_identity() { return Quaternion(0, 0, 0, 1); }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Degrees; a zero axis gives identity.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    static Quaternion LookRotation(const Vector3& forward) { return LookRotation(forward, Vector3::get_up()); }
    // t clamped to [0, 1] in the engine.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // The conjugate, not normalised.
    static Quaternion Inverse(const Quaternion& rotation);

    // Degrees, each in about [-0.0057, 359.9943].
    Vector3 get_eulerAngles() const
    {
        return Vector3::Scale(Internal_ToEulerRad(*this), Vector3(kRad2Deg, kRad2Deg, kRad2Deg));
    }
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * kDeg2Rad); }
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    // Applied to a vector, rhs turns it first.
    friend Quaternion operator*(Quaternion l, Quaternion r)
    {
        return Quaternion(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                          l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
    }
    friend Vector3 operator*(Quaternion q, Vector3 p)
    {
        float X = q.x * 2.0f;
        float Y = q.y * 2.0f;
        float Z = q.z * 2.0f;
        float xx = q.x * X;
        float yy = q.y * Y;
        float zz = q.z * Z;
        float xy = q.x * Y;
        float xz = q.x * Z;
        float yz = q.y * Z;
        float wx = q.w * X;
        float wy = q.w * Y;
        float wz = q.w * Z;
        return Vector3((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                       (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                       (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
    }
    // q and -q are the same rotation but not ==; with a NaN both are false.
    friend bool operator==(Quaternion l, Quaternion r) { return Dot(l, r) > kEpsilon; }
    friend bool operator!=(Quaternion l, Quaternion r) { return Dot(l, r) <= kEpsilon; }

    bool Equals(const Quaternion& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
};

static_assert(sizeof(Quaternion) == 16 && alignof(Quaternion) == 4, "four packed floats");
static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion>,
              "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Quaternion);
