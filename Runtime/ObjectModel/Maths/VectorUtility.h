#pragma once

#include "Runtime/ObjectModel/Maths/Vector3.h"

// A unit vector perpendicular to v (any length, not zero).
Vector3f OrthonormalVector(const Vector3f& v);

// Spherical interpolation of two vectors: direction by rotation, length
// linearly. t is not clamped.
Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t);

// Unit vector of v without squaring large components. Components within
// 1e-5 of zero count as zero; the zero vector gives (0, 1, 0) with inverse
// scale 0 and largest magnitude 1. inverseScale / largestMagnitude is the
// reciprocal of v's length.
void NormalizeStable(const Vector3f& v, Vector3f& output, float& inverseScale, float& largestMagnitude);
// As above with the reciprocal length (0 for the zero vector).
void NormalizeStableWithInverseLength(const Vector3f& v, Vector3f& output, float& inverseLength);
