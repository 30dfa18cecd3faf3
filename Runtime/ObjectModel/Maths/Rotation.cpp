/*
 * Converts rotations between quaternions, matrices and Euler angles, and interpolates between two
 * quaternions. Reading Euler angles and building a look rotation both go through a 3x3 matrix, and
 * Matrix3x3ToQuaternion is the one place where a matrix becomes a quaternion. No state is kept
 * between calls.
 */
#include "Runtime/ObjectModel/Maths/Rotation.h"

#include <cmath>

#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"

namespace
{
// Needs a unit quaternion, since nothing here divides by its length. Writes only the upper-left
// 3x3 part. For 90 degrees about z, (0, 0, 0.7071, 0.7071), zz and wz are both 1, so column 0
// becomes (0, 1, 0): x turns to y.
template <class Matrix> void WriteRotation(const Quaternionf& q, Matrix& m)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;
    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(2, 1) = yz + wx;
    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
}
} // namespace

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotation(q, m);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotation(q, m);
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
    m.Get(3, 3) = 1.0f;
}

void Matrix3x3ToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    float x, y, z, w;
    // For a rotation matrix the trace is 4 w^2 - 1, so a positive one means w is above 0.5 and the
    // division by root is well conditioned.
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        w = 0.5f * root;
        root = 0.5f / root;
        x = (m.Get(2, 1) - m.Get(1, 2)) * root;
        y = (m.Get(0, 2) - m.Get(2, 0)) * root;
        z = (m.Get(1, 0) - m.Get(0, 1)) * root;
    }
    else
    {
        // Start from the largest diagonal element.
        static constexpr int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k stay in cyclic order, which keeps the sign of the difference that gives w.
        const int j = kNext[i];
        const int k = kNext[j];
        // The root is twice the largest vector component, so it stays well away from zero. A half
        // turn about x has diagonal (1, -1, -1): i = 0, root = 2, v[0] = 1 and w = 0.
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float v[3];
        v[i] = 0.5f * root;
        root = 0.5f / root;
        w = (m.Get(k, j) - m.Get(j, k)) * root;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * root;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * root;
        x = v[0];
        y = v[1];
        z = v[2];
    }
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    q = Quaternionf(x / length, y / length, z / length, w / length);
}

void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    Matrix3x3f m3;
    m3.SetFromMatrix4x4(m);
    Matrix3x3ToQuaternion(m3, q);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const float cx = std::cos(euler.x * 0.5f), sx = std::sin(euler.x * 0.5f);
    const float cy = std::cos(euler.y * 0.5f), sy = std::sin(euler.y * 0.5f);
    const float cz = std::cos(euler.z * 0.5f), sz = std::sin(euler.z * 0.5f);
    // The expanded product qy * qx * qz of the three half-angle quaternions, which applies z
    // first.
    return Quaternionf(sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
}

bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return MatrixToEuler(m, euler);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    Matrix3x3ToQuaternion(m, q);
    return true;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // The shorter way round: negate b when the dot product is negative
    // (a multiplication by -1, so no branch on random input).
    const float rawDot = Dot(a, b);
    const float sign = rawDot < 0.0f ? -1.0f : 1.0f;
    const float dot = rawDot * sign;
    const Quaternionf to(b.x * sign, b.y * sign, b.z * sign, b.w * sign);
    // Below 0.95 the sine of the angle stays above about 0.31, so its inverse is bounded; at a dot
    // product of 1 it would divide by zero.
    if (dot < 0.95f)
    {
        const float angle = std::acos(dot);
        const float sa = std::sin((1.0f - t) * angle);
        const float sb = std::sin(t * angle);
        const float inv = 1.0f / std::sin(angle);
        return Quaternionf((a.x * sa + to.x * sb) * inv, (a.y * sa + to.y * sb) * inv, (a.z * sa + to.z * sb) * inv,
                           (a.w * sa + to.w * sb) * inv);
    }
    // Close rotations: normalised linear interpolation.
    const Quaternionf r(a.x + t * (to.x - a.x), a.y + t * (to.y - a.y), a.z + t * (to.z - a.z), a.w + t * (to.w - a.w));
    // The straight blend cuts inside the unit sphere, by at most about 1.3 percent for t in 0 to
    // 1, so the length is restored here.
    const float length = std::sqrt(Dot(r, r));
    return Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length);
}
