/*
 * Culls boxes and spheres by comparing signed plane distances with the shape's reach along the
 * plane normal, where a negative result means wholly outside. The plain tests take planes one by
 * one; the optimized ones take groups of four that PrepareOptimizedPlanes must have laid out
 * first. The sphere against transformed box test picks its method by the kind of scale, going from
 * a local-space test to separating axes. Nothing is kept between calls.
 */
#include "Runtime/ObjectModel/Maths/Culling.h"

#include <cmath>

#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

namespace
{
// Signed distance of the box's most inner corner.
float BoxPlaneDistance(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    const Vector3f& e = box.m_Extent;
    // The absolute normal components project the half-size onto the normal. With normal (1,0,0),
    // distance 0, centre x -3 and extent x 2 the result is -1, so the box is outside; with extent
    // x 3 it is 0 and the box is kept.
    return Dot(n, box.m_Center) + p.distance + (std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z);
}
} // namespace

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, std::uint32_t mask)
{
    // A 64-bit walker, so a mask with bit 31 set ends the walk.
    int i = 0;
    // Stops after the highest set bit, so planes needs entries only up to that one. Mask 5 walks
    // the bits 1, 2 and 4, and tests planes 0 and 2.
    for (std::uint64_t bit = 1; bit <= mask; bit <<= 1, ++i)
    {
        if ((mask & bit) && BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes)
{
    return IntersectAABBPlanes(box, planes, 6);
}

int PrepareOptimizedPlanes(const Plane* planes, int count, float* out)
{
    if (count <= 0)
        return 0;
    // Rounds up to a multiple of four: 6 planes give 8. Repeating the last plane in the spare
    // lanes cannot change a result, as it is tested already.
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        const Plane& p = planes[i < count ? i : count - 1];
        // Plane 5 goes to group 1, lane 1, so its four values land in floats 17, 21, 25 and 29.
        float* group = out + (i / 4) * 16 + (i % 4);
        group[0] = p.normal.x;
        group[4] = p.normal.y;
        group[8] = p.normal.z;
        group[12] = p.distance;
    }
    return padded;
}

bool IntersectAABBOptimizedPlanes(const AABB& box, const float* optimizedPlanes, int paddedCount)
{
    using namespace math;
    const float4 cx = Splat(box.m_Center.x), cy = Splat(box.m_Center.y), cz = Splat(box.m_Center.z);
    const float4 ex = Splat(box.m_Extent.x), ey = Splat(box.m_Extent.y), ez = Splat(box.m_Extent.z);
    const float4 zero = Splat(0.0f);
    for (int i = 0; i < paddedCount; i += 4, optimizedPlanes += 16)
    {
        const float4 nx = Load4(optimizedPlanes), ny = Load4(optimizedPlanes + 4);
        const float4 nz = Load4(optimizedPlanes + 8), d = Load4(optimizedPlanes + 12);
        // The same sum as BoxPlaneDistance, for four planes at once; one negative lane is enough
        // to cull.
        const float4 s = nx * cx + ny * cy + nz * cz + d + (Abs(nx) * ex + Abs(ny) * ey + Abs(nz) * ez);
        if (AnyLessThan(s, zero))
            return false;
    }
    return true;
}

bool IntersectSphereOptimizedPlanes(const float sphere[4], const float* optimizedPlanes, int paddedCount)
{
    using namespace math;
    const float4 cx = Splat(sphere[0]), cy = Splat(sphere[1]), cz = Splat(sphere[2]);
    const float4 negRadius = Splat(-sphere[3]);
    for (int i = 0; i < paddedCount; i += 4, optimizedPlanes += 16)
    {
        const float4 nx = Load4(optimizedPlanes), ny = Load4(optimizedPlanes + 4);
        const float4 nz = Load4(optimizedPlanes + 8), d = Load4(optimizedPlanes + 12);
        // A sphere is outside when its centre is more than the radius behind a plane. Touching
        // exactly still counts as inside.
        if (AnyLessThan(nx * cx + ny * cy + nz * cz + d, negRadius))
            return false;
    }
    return true;
}

namespace
{
// The non-uniform-scale bit of the transform's scale kind.
constexpr std::uint32_t kNonUniformScaleBit = 2;

// The caller passes the length because it needs it anyway. A nearly collapsed axis becomes zero,
// which avoids a division by almost nothing and makes OutsideDistance return 0 for it.
Vector3f NormalizeOrZero(const Vector3f& v, float length)
{
    return length < 1e-5f ? Vector3f::zero : v / length;
}

// How far offset reaches past a slab of the given half-width, on either side. The axis must be
// unit length or zero. A projection of -5 with half-size 3 gives 2.
float OutsideDistance(const Vector3f& offset, const Vector3f& axis, float halfSize)
{
    const float d = std::fabs(Dot(offset, axis)) - halfSize;
    return d > 0.0f ? d : 0.0f;
}
} // namespace

bool IntersectSphereTransformedAABB(const AABB& localBox, const Matrix4x4f& m, std::uint32_t transformKind,
                                    const float sphere[4])
{
    const Vector3f center(sphere[0], sphere[1], sphere[2]);
    const float radius = sphere[3];

    if ((transformKind & kNonUniformScaleBit) == 0)
    {
        // Bring the sphere into the box's space; the scale is the same on
        // every axis, so the sphere stays a sphere.
        const float k = transformKind == 0 ? 1.0f : 1.0f / Magnitude(m.GetAxis(0));
        const float k2 = k * k;
        const Vector3f offset = center - m.GetPosition();
        // An axis column carries the scale once and the offset carries it again, so the dot
        // product is divided by the scale squared. With scale 2 and an offset of 6 along the first
        // axis, 12 * 0.25 gives local x 3, and a radius of 4 becomes 2.
        const Vector3f local(Dot(offset, m.GetAxis(0)) * k2, Dot(offset, m.GetAxis(1)) * k2,
                             Dot(offset, m.GetAxis(2)) * k2);
        const float localRadius = radius * k;
        return SqrDistancePointAABB(local, localBox) < localRadius * localRadius;
    }

    const Vector3f boxCenter = m.MultiplyPoint3(localBox.m_Center);
    const Vector3f offset = center - boxCenter;
    // The box centre within the sphere settles it without looking at the axes.
    if (Magnitude(offset) < radius)
        return true;

    const Vector3f columns[3] = {m.GetAxis(0), m.GetAxis(1), m.GetAxis(2)};
    float lengths[3];
    Vector3f axes[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(columns[i]);
        axes[i] = NormalizeOrZero(columns[i], lengths[i]);
    }
    float skew = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // The absolute cosine between two unit axes, 0 when they are perpendicular; the largest of
        // the three pairs decides which test follows.
        const float d = std::fabs(Dot(axes[i], axes[(i + 1) % 3]));
        if (d > skew)
            skew = d;
    }
    const float extent[3] = {localBox.m_Extent.x, localBox.m_Extent.y, localBox.m_Extent.z};

    if (skew <= 1e-4f)
    {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float outside = OutsideDistance(offset, axes[i], extent[i] * lengths[i]);
            sum += outside * outside;
        }
        // With perpendicular axes the excesses add up as squares to the exact squared distance
        // from the box. A sphere that just touches does not intersect.
        return sum < radius * radius;
    }

    // Skewed basis: separate along the face normals, the rows of the
    // inverse basis.
    Matrix4x4f basis, inverse;
    basis.SetBasis(axes[0], axes[1], axes[2]);
    Matrix4x4f::InvertAffine(basis, inverse);
    // After transposing, GetAxis(i) reads row i of the inverse, which is perpendicular to the
    // other two box axes.
    inverse.TransposeInPlace();
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f row = inverse.GetAxis(i);
        const Vector3f axis = NormalizeOrZero(row, Magnitude(row));
        // Those two axes add nothing to the width along this normal, so column i alone gives the
        // half-width.
        const float outside = OutsideDistance(offset, axis, extent[i] * std::fabs(Dot(columns[i], axis)));
        if (outside > largest)
            largest = outside;
    }
    // The largest excess is a lower bound of the distance, so a sphere near an edge or corner may
    // be kept although it misses the box.
    return largest < radius;
}

float GetNearestBehindPlaneDistance(const Vector3f& p, const Plane* planes, int count)
{
    float nearest = 0.0f;
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const float e = planes[i].GetDistanceToPoint(p);
        // Keeps the negative distance closest to zero: distances of -3, -1 and 2 return 1. Planes
        // with the point on them or in front are passed over, and with no plane left the result is
        // 0.
        if (e < 0.0f && (!found || e > nearest))
        {
            nearest = e;
            found = true;
        }
    }
    return found ? -nearest : 0.0f;
}
