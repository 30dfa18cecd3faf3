#pragma once
// Engine vectors and rotations to and from the animation records' float4s.
#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

namespace animation
{
inline animrt::float4 ToFloat4(const Vector3f& v, float w)
{
    return animrt::MakeFloat4(v.x, v.y, v.z, w);
}

inline animrt::float4 ToFloat4(const Quaternionf& q)
{
    return animrt::MakeFloat4(q.x, q.y, q.z, q.w);
}

inline Vector3f ToVector3(const animrt::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf ToQuaternion(const animrt::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
} // namespace animation
