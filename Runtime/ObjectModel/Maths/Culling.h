#pragma once

// Plane culling of boxes and spheres. A box or sphere is culled (false) as
// soon as it lies wholly on the outer side of one plane. Stateless.

#include <cstdint>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Plane.h"

class Matrix4x4f;

// Tests plane i only where bit i of mask is set; a mask of 0 keeps the box.
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, std::uint32_t mask);
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
// The six planes of a frustum.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes);

// Regroups planes four at a time as 16 floats (four normal x, four y, four
// z, four distances), padding with the last plane; out holds 4 floats per
// padded plane and is best 16-byte aligned. Returns the padded count (0 for
// count <= 0).
int PrepareOptimizedPlanes(const Plane* planes, int count, float* out);
bool IntersectAABBOptimizedPlanes(const AABB& box, const float* optimizedPlanes, int paddedCount);
bool IntersectSphereOptimizedPlanes(const float sphere[4], const float* optimizedPlanes, int paddedCount);

// A world-space sphere against a box in the local space of m. transformKind
// holds the transform's scale-kind bits: 0 is no scale, value 2 non-uniform
// scale; any other kind is taken as a uniform scale.
bool IntersectSphereTransformedAABB(const AABB& localBox, const Matrix4x4f& m, std::uint32_t transformKind,
                                    const float sphere[4]);

// The largest distance of p behind one of the planes, or 0.
float GetNearestBehindPlaneDistance(const Vector3f& p, const Plane* planes, int count);
