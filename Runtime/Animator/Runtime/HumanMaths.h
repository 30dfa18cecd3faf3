#pragma once
// Lane arithmetic on block vectors for the humanoid maths: quaternions are
// (x, y, z, w), vectors keep their w lane. Division and square roots are
// exact; the polynomial sine and arc sine fix the solver's results.
// Operators live in their own namespace so other block code is not handed
// them by accident.
#include <cmath>

#include "Runtime/Animator/Runtime/BlobData.h"

namespace animrt
{
namespace humanmaths
{
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kTwoPi = 6.28318531f;

inline float4 operator+(const float4& a, const float4& b)
{
    return MakeFloat4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline float4 operator-(const float4& a, const float4& b)
{
    return MakeFloat4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline float4 operator-(const float4& a)
{
    return MakeFloat4(-a.x, -a.y, -a.z, -a.w);
}
inline float4 operator*(const float4& a, const float4& b)
{
    return MakeFloat4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
inline float4 operator*(const float4& a, float s)
{
    return MakeFloat4(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}

inline float4 Vec3(float x, float y, float z)
{
    return MakeFloat4(x, y, z, 0);
}
inline float4 Xyz(const float4& a)
{
    return MakeFloat4(a.x, a.y, a.z, 0);
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float4 Cross(const float4& a, const float4& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float Length3(const float4& a)
{
    return std::sqrt(Dot3(a, a));
}
// A zero vector stays zero.
inline float4 Normalize3(const float4& a)
{
    const float length = Length3(a);
    return length > 0 ? Vec3(a.x / length, a.y / length, a.z / length) : Vec3(0, 0, 0);
}
inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float4 QIdentity()
{
    return MakeFloat4(0, 0, 0, 1);
}
inline float4 QMul(const float4& a, const float4& b)
{
    return MakeFloat4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline float4 QConj(const float4& q)
{
    return MakeFloat4(-q.x, -q.y, -q.z, q.w);
}
// Cancelling inputs give a zero quaternion; it becomes the identity, never NaN.
inline float4 QNormalize(const float4& q)
{
    const float length = std::sqrt(Dot4(q, q));
    if (!(length > 0) || !std::isfinite(length))
        return QIdentity();
    return MakeFloat4(q.x / length, q.y / length, q.z / length, q.w / length);
}
// q negated when it lies in the other hemisphere from reference.
inline float4 QAlign(const float4& reference, const float4& q)
{
    return Dot4(reference, q) < 0 ? -q : q;
}
// v rotated by the unit q; the w lane of the result is 0.
inline float4 Rotate(const float4& q, const float4& v)
{
    const float4 u = Xyz(q);
    const float4 c = Cross(u, v);
    const float4 d = Cross(u, c);
    return Vec3(v.x + 2 * (q.w * c.x + d.x), v.y + 2 * (q.w * c.y + d.y), v.z + 2 * (q.w * c.z + d.z));
}
// The shortest rotation taking u to v, normalised; opposite or zero vectors
// give the identity.
inline float4 QFromTo(const float4& u, const float4& v)
{
    const float4 c = Cross(u, v);
    return QNormalize(MakeFloat4(c.x, c.y, c.z, Length3(u) * Length3(v) + Dot3(u, v)));
}
// x, y, z scaled by w, w kept, normalised: a rotation's share w.
inline float4 QScale(const float4& q, float w)
{
    return QNormalize(MakeFloat4(q.x * w, q.y * w, q.z * w, q.w));
}
inline xform XformIdentity()
{
    return xform();
}

// sin(2π x) ≈ x (2π - 41.2831841 x² + 76.0354614 x⁴) for a turn fraction x
// folded into [-0.25, 0.25].
inline float PolySin(float angle)
{
    float x = angle * (1.0f / kTwoPi);
    x -= std::nearbyint(x);
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    const float x2 = x * x;
    return x * (kTwoPi - 41.2831841f * x2 + 76.0354614f * x2 * x2);
}
// For |angle| ≤ π/2 the complement keeps the sign right next to ±π/2.
inline float PolyCos(float angle)
{
    const float a = std::fabs(angle);
    return a <= kHalfPi ? PolySin(kHalfPi - a) : -PolySin(a - kHalfPi);
}
// asin(|v|) ≈ 1.57045996 - sqrt(1 - |v|) (1.57045996 - 0.202755004 |v| + 0.047259599 v²).
inline float PolyAsin(float v)
{
    const float a = Clamp(std::fabs(v), 0.0f, 1.0f);
    const float r = 1.57045996f - std::sqrt(1 - a) * (1.57045996f - 0.202755004f * a + 0.047259599f * a * a);
    return v < 0 ? -r : r;
}
inline float PolyAcos(float v)
{
    return kHalfPi - PolyAsin(v);
}
// atan(u) ≈ u (0.970562756 - 0.18951416 u²) on |u| ≤ 1, the other octants
// from π/2.
inline float PolyAtan(float u)
{
    const float a = std::fabs(u);
    float r;
    if (a <= 1)
        r = a * (0.970562756f - 0.18951416f * a * a);
    else
    {
        const float inv = 1 / a;
        r = kHalfPi - inv * (0.970562756f - 0.18951416f * inv * inv);
    }
    return u < 0 ? -r : r;
}
inline float PolyAtan2(float y, float x)
{
    if (x == 0)
        return y > 0 ? kHalfPi : (y < 0 ? -kHalfPi : 0.0f);
    const float r = PolyAtan(y / x);
    if (x > 0)
        return r;
    return y >= 0 ? r + kPi : r - kPi;
}
} // namespace humanmaths
} // namespace animrt
