#pragma once
// Ray casts, point overlaps and the camera's 3D ray into the 2D world. Every
// query filters by layer mask and by depth (the z of the collider's world
// position) and reports each collider at most once.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

class Collider2D;

struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

struct Ray3D
{
    Vector3f origin;
    Vector3f direction;
};

namespace Physics2DQueries
{
constexpr float kInfiniteDistance = 100000.0f;

// At most maxCount hits into results (which must hold that many); 0 for a
// count of 0 or less.
int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
            float maxDepth, bool forceStartInside, RaycastHit2D* results, int maxCount);
int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
               float maxDepth, bool forceStartInside, dynamic_array<RaycastHit2D>& results);
int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
             bool forceStartInside, dynamic_array<RaycastHit2D>& results);
Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    dynamic_array<Collider2D*>& results);
int GetRayIntersectionAll(const Ray3D& ray, float distance, int layerMask, dynamic_array<RaycastHit2D>& results);
// The first hit of GetRayIntersectionAll; false when there is none.
bool RaycastTry(const Ray3D& ray, float distance, int layerMask, RaycastHit2D& hit);
} // namespace Physics2DQueries
