#pragma once
// The small rotation helpers the transform's setters and queries share.
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cmath>

// Unit length; a rotation shorter than 1e-5 becomes the identity.
inline Quaternionf NormalizeRotation(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        return Quaternionf::identity;
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// q applied to v, with the terms of the rotation matrix of q in the same
// order as QuaternionToMatrix3x3, so a point walk and the matrix agree.
inline Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}
