#pragma once

// Frustum points, frustum slices and their bounding spheres, polygon
// clipping and the directional-light shadow-caster volume. Stateless; they
// allocate nothing but the caller's output array.
//
// Frustum points are in the MinMaxAABB corner order: 0 to 3 on the near
// plane at normalized device (x, y) = (-1,-1), (1,-1), (1,1), (-1,1), then
// 4 to 7 on the far plane in the same order.

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include <cstdint>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Plane.h"

class Matrix4x4f;

// The caller's output of ClipFrustumToBoundsAndExtrude.
using FrustumPointArray = dynamic_array<Vector3f>;

// Corners whose w' is within 1e-7 of zero come out at the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]);
// The sub-frustum between two fractions of the near-to-far distance.
void GetFrustumSlicePoints(const Vector3f in[8], float tNear, float tFar, Vector3f out[8]);
// Bounds a slice through its points 0, 3, 5 and 7.
void CalculateSliceBoundingSphere(const Vector3f points[8], Vector3f& center, float& radius);
// The sphere through four points (Cramer's rule in double precision).
void CircumscribedSphere(const Vector3f points[4], Vector3f& center, float& radius);
// Apex, then the four corners of the far face at distance range.
void GetSpotLightPyramidPoints(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f out[5]);

// Keeps the part of a polygon on the inner side of the plane. outVertices
// must hold count + count / 2 vertices; each crossing point is also appended
// to crossings (room for count more) and counted in crossingCount. True when
// a vertex was emitted; fewer than 3 vertices give outCount 0 and false.
bool ClipPolygonAgainstPlane(int count, const Vector3f* vertices, const Plane& plane, int& outCount,
                             Vector3f* outVertices, int& crossingCount, Vector3f* crossings);

// Clips each polygon (vertex counts one byte each) against the plane,
// projects the surviving vertices by m with the divide by w, and
// encapsulates them into bounds, which the caller initializes. Then x and y
// of bounds are clamped into [-1, 1].
void ProjectClippedPolygonsBounds(const Vector3f* vertices, const std::uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds);

// The points bounding a directional light's shadow casters: the frustum
// clipped to the scene bounds, each point followed by where it leaves the
// scene bounds going against the light direction. Appends to out; appends
// nothing when the frustum misses the bounds.
void ClipFrustumToBoundsAndExtrude(const Vector3f frustum[8], const Vector3f& direction, const MinMaxAABB& sceneBounds,
                                   FrustumPointArray& out);
