/*
 * Transforms axis-aligned boxes and tests boxes, points, spheres, rays, segments and triangles
 * against each other. The transforms move the centre as a point and grow the extents by the
 * absolute matrix, which gives an enclosing box without visiting corners; one variant does go
 * through the eight corners. Sphere and closest-point queries both build on the squared
 * point-to-box distance. The tests differ in whether mere contact counts, so one cannot replace
 * another unchecked.
 */
#include "Runtime/ObjectModel/Maths/Intersection.h"

#include <cmath>
#include <cstddef>

#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

namespace
{
// centre' = R * centre + offset; extent'_i = sum_j |R(i, j)| * extent_j.
AABB RotateAABB(const Matrix3x3f& r, const Vector3f& center, const Vector3f& offset, const Vector3f& extent)
{
    AABB out;
    out.m_Center = r.MultiplyVector3(center) + offset;
    Matrix3x3f absolute;
    // Absolute values add up the reach of each box axis whatever its sign, so the result encloses
    // the rotated box. Extents (1, 1, 1) turned 45 degrees about z become about (1.414, 1.414, 1).
    for (int i = 0; i < 9; ++i)
        absolute.m_Data[i] = std::fabs(r.m_Data[i]);
    out.m_Extent = absolute.MultiplyVector3(extent);
    return out;
}
} // namespace

void TransformAABB(const AABB& in, const Matrix4x4f& m, AABB& out)
{
    using namespace math;
    // The four columns of the matrix. The translation c3 enters the centre only, and there is no
    // divide by w, so m has to be affine. Both results are complete before the first store, so in
    // and out may be the same box.
    const float4 c0 = Load4(m.m_Data), c1 = Load4(m.m_Data + 4), c2 = Load4(m.m_Data + 8), c3 = Load4(m.m_Data + 12);
    const Vector3f& c = in.m_Center;
    const Vector3f& e = in.m_Extent;
    const float4 center = c0 * Splat(c.x) + c1 * Splat(c.y) + c2 * Splat(c.z) + c3;
    const float4 extent = Abs(c0) * Splat(e.x) + Abs(c1) * Splat(e.y) + Abs(c2) * Splat(e.z);
    // The box goes out as its first 16 bytes and its last 8: a copy of it
    // right after (the scene's, the visible records') reads it in those two
    // pieces, and a read is served from the pending writes only when one
    // write holds it.
    static_assert(sizeof(AABB) == 24 && offsetof(AABB, m_Extent) == 12);
#if ORVEX_MATHS_SSE2
    // Holds centre z twice, then extent x twice, so that the next shuffle can form centre x, y, z
    // and extent x. That store deliberately runs on from m_Center into m_Extent.x.
    const __m128 zx = _mm_shuffle_ps(center.v, extent.v, _MM_SHUFFLE(0, 0, 2, 2));
    _mm_storeu_ps(out.m_Center.GetPtr(), _mm_shuffle_ps(center.v, zx, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storel_pi(reinterpret_cast<__m64*>(&out.m_Extent.y),
                  _mm_shuffle_ps(extent.v, extent.v, _MM_SHUFFLE(3, 3, 2, 1)));
#else
    Store3(out.m_Center.GetPtr(), center);
    Store3(out.m_Extent.GetPtr(), extent);
#endif
}

void TransformAABBByPositionRotation(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    out = RotateAABB(r, in.m_Center, position, in.m_Extent);
}

void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    // The conjugate inverts the rotation only for a unit quaternion. The position is subtracted
    // before rotating, hence the zero offset in the call below.
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    out = RotateAABB(r, in.m_Center - position, Vector3f::zero, in.m_Extent);
}

void TransformMinMaxAABBByCorners(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out)
{
    Vector3f corners[8];
    GetMinMaxAABBCorners(in, corners);
    MinMaxAABB result;
    result.Init();
    for (const Vector3f& corner : corners)
        result.Encapsulate(m.MultiplyPoint3(corner));
    out = result;
}

// Corner 5 has bits 0 and 2 set, giving (+x, -y, +z). Compared with GetMinMaxAABBCorners, corners
// 2 and 3 trade places, as do 6 and 7, so the index orders are not interchangeable.
void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < 8; ++i)
    {
        out[i] = Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
    }
}

void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    out[0] = Vector3f(lo.x, lo.y, lo.z);
    out[1] = Vector3f(hi.x, lo.y, lo.z);
    out[2] = Vector3f(hi.x, hi.y, lo.z);
    out[3] = Vector3f(lo.x, hi.y, lo.z);
    out[4] = Vector3f(lo.x, lo.y, hi.z);
    out[5] = Vector3f(hi.x, lo.y, hi.z);
    out[6] = Vector3f(hi.x, hi.y, hi.z);
    out[7] = Vector3f(lo.x, hi.y, hi.z);
}

// Points on the faces count as inside, and a NaN coordinate fails the comparisons.
bool IsPointInAABB(const AABB& box, const Vector3f& p)
{
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

namespace
{
// d is measured from the box centre. With extent 2, d = -5 lies 3 outside and gives 9; anything
// within the extent gives 0.
float SqrDistanceOnAxis(float d, float extent)
{
    if (d < -extent)
        return (d + extent) * (d + extent);
    if (d > extent)
        return (d - extent) * (d - extent);
    return 0.0f;
}

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    const Vector3f d = p - box.m_Center;
    const Vector3f& e = box.m_Extent;
    return SqrDistanceOnAxis(d.x, e.x) + SqrDistanceOnAxis(d.y, e.y) + SqrDistanceOnAxis(d.z, e.z);
}

void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    sqrDistance = SqrDistancePointAABB(p, box);
    // A point inside or on the box is returned unchanged, which spares it the rounding of going
    // through the centre and back.
    if (sqrDistance == 0.0f)
    {
        closest = p;
        return;
    }
    const Vector3f d = p - box.m_Center;
    const Vector3f& e = box.m_Extent;
    closest = box.m_Center + Vector3f(Clamp(d.x, -e.x, e.x), Clamp(d.y, -e.y, e.y), Clamp(d.z, -e.z, e.z));
}

// Inclusive on each face, so a box contains itself.
bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z &&
           innerMax.x <= outerMax.x && innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

// Boxes overlap when their centres are closer than the summed extents on all three axes. Extents
// of 1 with centres 2 apart on x give 2 < 2, so no overlap, while the inclusive variant accepts
// them.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f d = Abs(a.m_Center - b.m_Center);
    const Vector3f s = a.m_Extent + b.m_Extent;
    return d.x < s.x && d.y < s.y && d.z < s.z;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    const Vector3f d = Abs(a.m_Center - b.m_Center);
    const Vector3f s = a.m_Extent + b.m_Extent;
    return d.x <= s.x && d.y <= s.y && d.z <= s.z;
}

// Looks for a gap on each axis. Touching boxes have none and count as intersecting.
bool IntersectMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b)
{
    if (b.m_Max.x < a.m_Min.x || a.m_Max.x < b.m_Min.x)
        return false;
    if (b.m_Max.y < a.m_Min.y || a.m_Max.y < b.m_Min.y)
        return false;
    if (b.m_Max.z < a.m_Min.z || a.m_Max.z < b.m_Min.z)
        return false;
    return true;
}

bool IntersectionOfMinMaxAABBs(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABBs(a, b))
        return false;
    // Boxes that only touch produce an overlap of zero thickness on that axis, and still return
    // true.
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

// Strict, so a sphere just touching the box misses and a zero radius never hits, even inside the
// box.
bool IntersectSphereAABB(const AABB& box, const float sphere[4])
{
    const Vector3f center(sphere[0], sphere[1], sphere[2]);
    return SqrDistancePointAABB(center, box) < sphere[3] * sphere[3];
}

// Narrows one interval of t over the three slabs. For a box of extent 1 at the origin, a ray from
// (-3, 0, 0) along +x gives tmin = 2 and tmax = 4. Starting inside the box gives a negative tmin,
// so callers wanting an entry point must handle that. Both values are in units of the direction's
// length.
bool IntersectRayAABB(const AABB& box, const Ray& ray, float& tmin, float& tmax)
{
    const float lo[3] = {box.m_Center.x - box.m_Extent.x, box.m_Center.y - box.m_Extent.y,
                         box.m_Center.z - box.m_Extent.z};
    const float hi[3] = {box.m_Center.x + box.m_Extent.x, box.m_Center.y + box.m_Extent.y,
                         box.m_Center.z + box.m_Extent.z};
    const float origin[3] = {ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z};
    const float direction[3] = {ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z};
    float nearT = -HUGE_VALF;
    float farT = HUGE_VALF;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Through the reciprocal, so a zero component gives infinities.
        const float inv = 1.0f / direction[axis];
        float t1 = (lo[axis] - origin[axis]) * inv;
        float t2 = (hi[axis] - origin[axis]) * inv;
        if (t1 > t2)
        {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t2 < farT)
            farT = t2;
        if (t1 > nearT)
            nearT = t1;
        // An empty interval means the slabs are never crossed together; a negative farT means the
        // box lies wholly behind the origin.
        if (farT < nearT || farT < 0.0f)
            return false;
    }
    tmin = nearT;
    tmax = farT;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, edge2);
    const float det = Dot(edge1, p);
    // det nears zero when the ray is parallel to the triangle or the triangle is degenerate. Its
    // sign is not tested, so both faces can be hit.
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    // u and v are the weights of b and c at the hit point. Each must be non-negative and their sum
    // at most 1 for the point to lie in the triangle.
    const float u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, edge1);
    const float v = Dot(ray.m_Direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(edge2, q) * inv;
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float d = Dot(plane.normal, ray.m_Direction);
    if (std::fabs(d) <= 1e-6f)
        return false;
    // Solves normal . (origin + t * direction) + distance = 0. For normal (0, 1, 0) and distance
    // -5, a ray from y = 2 pointing straight up gives t = 3. An origin on the plane gives 0, which
    // returns false.
    t = (-Dot(ray.m_Origin, plane.normal) - plane.distance) / d;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& hit)
{
    const Vector3f segment = p1 - p0;
    const float d = Dot(segment, plane.normal);
    if (std::fabs(d) <= 1e-6f)
        return false;
    const float t = (-Dot(p0, plane.normal) - plane.distance) / d;
    // Both end points count as hits. The negated form also rejects a NaN t, and hit is left
    // unwritten on failure.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    hit = p0 + segment * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the parallelogram's area, hence the half. Collinear points
    // give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
