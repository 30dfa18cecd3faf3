#pragma once

// Box transforms and helpers, and the overlap and intersection tests. All are
// stateless and may run on any thread. Spheres are four floats: centre, then
// radius.

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Plane.h"

class Matrix4x4f;
struct Quaternionf;

void TransformAABB(const AABB& in, const Matrix4x4f& m, AABB& out);
void TransformAABBByPositionRotation(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Into the frame of (position, rotation), without scale.
void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Each corner transformed as a point (no divide by w) and encapsulated.
void TransformMinMaxAABBByCorners(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out);

// Corner i takes +extent on x, y, z where bits 0, 1, 2 of i are set.
void GetAABBCorners(const AABB& box, Vector3f out[8]);
// In the MinMaxAABB corner order.
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8]);

bool IsPointInAABB(const AABB& box, const Vector3f& p);
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance);
bool IsContainedInAABB(const AABB& inner, const AABB& outer);

// Strict: touching boxes do not intersect. Shadow-caster culling uses it.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Inclusive: touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b);
// out is written only when the boxes overlap.
bool IntersectionOfMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
bool IntersectSphereAABB(const AABB& box, const float sphere[4]);

// Slab test; tmin and tmax are written only on a hit.
bool IntersectRayAABB(const AABB& box, const Ray& ray, float& tmin, float& tmax);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
// t is written whenever the ray is not parallel; true when t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& hit);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
