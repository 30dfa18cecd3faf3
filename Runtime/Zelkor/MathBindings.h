#pragma once
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>
// The native side of the scripting API's maths types. Values arrive by
// reference in the engine's layouts; none of these raises a script exception.

// GammaToLinearSpace (sRGB decoding of one channel) is the maths one.

// The tag manager's layer names; "" (logged) outside 0 to 31.
ScriptingStringPtr LayerToName(int layer);
// -1 for a name that is not a layer.
int NameToLayer(ScriptingStringPtr name);

// Spherical interpolation of direction and length, t clamped to [0, 1].
Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& from, const Vector3f& to, float t);

// Degrees; an axis of length at most 1e-6 gives identity.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f& axis);
// Falls back to the turn from +z onto forward when up gives no frame;
// identity (logged) for a zero forward.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& up);
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& from, const Quaternionf& to, float t);
// The shorter way round, normalised (a zero sum gives NaN).
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& from, const Quaternionf& to, float t);
// The conjugate.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation);
// Radians, each in about [-0.0001, 2pi - 0.0001]; a near-zero quaternion
// reads as identity.
Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation);
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler);

// A singular matrix gives the zero matrix.
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m);
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m);
bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& input, Matrix4x4f& result);
bool Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f& m);
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale);
Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar);

// The box's surface is inside.
bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& box, const Vector3f& point);
float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& box, const Vector3f& point);
// Slab test; distance (negative from inside) is written only on a hit.
bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& box, float& distance);
Vector3f Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& box, const Vector3f& point);

// The 16-bit half pattern of a float, truncated, through tables built on
// first use (from any thread).
std::uint16_t FloatToHalfByTables(float value);

void RegisterMathBindings();
