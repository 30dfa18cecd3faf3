/*
 * Builds and cuts the point sets used for view volumes: frustum corners, depth slices, enclosing
 * spheres and spot light pyramids. Corners 0 to 3 are the near face and 4 to 7 the far face, with
 * corner i + 4 behind corner i, and the slice, sphere and clipping code rely on that order.
 * Polygon clipping goes through ClipPolygonAgainstPlane, which keeps the side with distance 0 or
 * more. ClipFrustumToBoundsAndExtrude runs it for the six sides of a box, then adds the points
 * where rays from the clipped vertices leave that box.
 */
#include "Runtime/ObjectModel/Maths/Frustum.h"

#include <cmath>

#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

namespace
{
// m * (v, 1) divided by w, or the origin when w is too close to zero.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& v)
{
    const Vector3f p = m.MultiplyPoint3(v);
    // The bottom row of the column-major matrix, which gives the divisor for the perspective
    // division.
    const float w = m.m_Data[3] * v.x + m.m_Data[7] * v.y + m.m_Data[11] * v.z + m.m_Data[15];
    if (std::fabs(w) > 1e-7f)
        return Vector3f(p.x / w, p.y / w, p.z / w);
    return Vector3f::zero;
}

// The most vertices a clip of count vertices can emit: one per edge, two
// for each edge that re-enters, which at most every second edge does.
int MaxClippedCount(int count)
{
    return count + count / 2;
}
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8])
{
    // Clip-space corners with depth from -1 to 1, each face listed in ring order.
    static constexpr float kCorners[8][3] = {
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
    };
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPoint(clipToWorld, Vector3f(kCorners[i][0], kCorners[i][1], kCorners[i][2]));
}

void GetFrustumSlicePoints(const Vector3f in[8], float tNear, float tFar, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before out is written, so in and out may be the same array. With
        // near depth 0, far depth 100, tNear 0.25 and tFar 0.5 the slice runs from 25 to 50.
        const Vector3f nearPoint = in[i];
        const Vector3f farPoint = in[i + 4];
        out[i] = nearPoint * (1.0f - tNear) + farPoint * tNear;
        out[i + 4] = nearPoint * (1.0f - tFar) + farPoint * tFar;
    }
}

void CalculateSliceBoundingSphere(const Vector3f points[8], Vector3f& center, float& radius)
{
    const Vector3f& p0 = points[0];
    const Vector3f& p3 = points[3];
    const Vector3f& p5 = points[5];
    const Vector3f& p7 = points[7];

    // Corners 5 and 7 are opposite on the far face. In a wide, shallow slice the sphere around
    // their midpoint already holds the near corners: with half-sizes 5 near and 10 far and a depth
    // of 5, the squared radius is 200 and a near corner lies at 75.
    Vector3f c = (p5 + p7) * 0.5f;
    float radiusSq = SqrMagnitude(p5 - c);
    if (SqrMagnitude(p0 - c) <= radiusSq && SqrMagnitude(p3 - c) <= radiusSq)
    {
        center = c;
        radius = std::sqrt(radiusSq);
        return;
    }
    c = (p0 + p3) * 0.5f;
    radiusSq = SqrMagnitude(p0 - c);
    if (SqrMagnitude(p5 - c) <= radiusSq && SqrMagnitude(p7 - c) <= radiusSq)
    {
        center = c;
        radius = std::sqrt(radiusSq);
        return;
    }
    const Vector3f four[4] = {p0, p3, p5, p7};
    // Neither simple sphere holds the four points, so take the one that passes through them.
    CircumscribedSphere(four, center, radius);
}

// Solves the sphere equation with determinants, where q is a point's squared length. The points
// must not lie in one plane, because a is then 0 and it is the divisor. For (0,0,0), (2,0,0),
// (0,2,0) and (0,0,2) the centre is (1,1,1) and the radius the square root of 3.
void CircumscribedSphere(const Vector3f points[4], Vector3f& center, float& radius)
{
    // One row per point; the columns are picked from (x, y, z, q, 1).
    float values[4][5];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        values[i][0] = p.x;
        values[i][1] = p.y;
        values[i][2] = p.z;
        values[i][3] = p.x * p.x + p.y * p.y + p.z * p.z;
        values[i][4] = 1.0f;
    }
    // Builds a 4x4 matrix from the chosen columns. Their order matters, as swapping two flips the
    // sign of the result.
    auto determinant = [&values](int c0, int c1, int c2, int c3)
    {
        Matrix4x4f m;
        const int columns[4] = {c0, c1, c2, c3};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.Get(r, c) = values[r][columns[c]];
        return m.GetDeterminant();
    };
    enum
    {
        X,
        Y,
        Z,
        Q,
        One
    };
    const double a = float(determinant(X, Y, Z, One));
    // The q column takes the place of the coordinate being solved for; the ratio to a is twice
    // that coordinate of the centre.
    const double dx = determinant(Q, Y, Z, One);
    const double dy = determinant(X, Q, Z, One);
    const double dz = determinant(X, Y, Q, One);
    const double c = determinant(Q, X, Y, Z);
    center = Vector3f(float(dx * 0.5 / a), float(dy * 0.5 / a), float(dz * 0.5 / a));
    radius = std::sqrt(SqrMagnitude(center) - float(c / a));
}

void GetSpotLightPyramidPoints(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f out[5])
{
    // Half the width of the square base: range 10 and cotangent 2 give 5. The cotangent must not
    // be 0.
    const float e = range / cotangent;
    out[0] = lightToWorld.GetPosition();
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-e, -e, range));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(e, -e, range));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(e, e, range));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-e, e, range));
}

// Walks the edges, adding the crossing point where an edge changes side and then the end vertex if
// it is inside. outCount is reset here but crossingCount is not, so one array can gather the
// crossings of several polygons. outVertices must be a separate array, since an edge can write two
// points before later vertices are read.
bool ClipPolygonAgainstPlane(int count, const Vector3f* vertices, const Plane& plane, int& outCount,
                             Vector3f* outVertices, int& crossingCount, Vector3f* crossings)
{
    outCount = 0;
    if (count < 3)
        return false;

    bool startOutside = plane.GetDistanceToPoint(vertices[0]) < 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& start = vertices[i];
        const Vector3f& end = vertices[(i + 1) % count];
        // A vertex exactly on the plane counts as inside and is kept.
        const bool endOutside = plane.GetDistanceToPoint(end) < 0.0f;
        if (startOutside != endOutside)
        {
            Vector3f hit;
            if (IntersectSegmentPlane(start, end, plane, hit))
            {
                outVertices[outCount++] = hit;
                crossings[crossingCount++] = hit;
            }
        }
        if (!endOutside)
            outVertices[outCount++] = end;
        // The end of this edge starts the next one, so each distance is reused.
        startOutside = endOutside;
    }
    return outCount > 0;
}

void ProjectClippedPolygonsBounds(const Vector3f* vertices, const std::uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    // Polygons are clipped and bounded one at a time, so the scratch space
    // only ever holds one polygon, whose byte count caps its size.
    constexpr int kMaxPolygonVertices = 255;
    Vector3f clipped[kMaxPolygonVertices + kMaxPolygonVertices / 2];
    Vector3f crossings[kMaxPolygonVertices];
    for (int k = 0; k < polygonCount; ++k)
    {
        const int count = counts[k];
        int clippedCount = 0;
        int crossingCount = 0;
        // The result is not needed: a polygon that is clipped away or has fewer than three
        // vertices leaves clippedCount at 0, and the loop below adds nothing.
        ClipPolygonAgainstPlane(count, vertices, plane, clippedCount, clipped, crossingCount, crossings);
        vertices += count;
        for (int i = 0; i < clippedCount; ++i)
            bounds.Encapsulate(ProjectPoint(m, clipped[i]));
    }
    // Keeps x and y within the -1 to 1 clip square; z is left as it is. This also trims bounds
    // that were passed in already filled.
    bounds.m_Min.x = bounds.m_Min.x < -1.0f ? -1.0f : bounds.m_Min.x;
    bounds.m_Min.y = bounds.m_Min.y < -1.0f ? -1.0f : bounds.m_Min.y;
    bounds.m_Max.x = bounds.m_Max.x > 1.0f ? 1.0f : bounds.m_Max.x;
    bounds.m_Max.y = bounds.m_Max.y > 1.0f ? 1.0f : bounds.m_Max.y;
}

namespace
{
// Polygons stored back to back: polygon k starts after the vertices of the ones before it, so
// readers step through by adding up counts. Append checks no limits, so HasRoomFor must come first
// unless the size is known to fit.
struct PolygonList
{
    static constexpr int kMaxPolygons = 128;
    static constexpr int kMaxVertices = 256;

    Vector3f vertices[kMaxVertices];
    std::uint8_t counts[kMaxPolygons];
    int polygonCount = 0;
    int vertexCount = 0;

    bool HasRoomFor(int count) const { return polygonCount < kMaxPolygons && vertexCount + count <= kMaxVertices; }
    void Append(const Vector3f* polygon, int count)
    {
        for (int i = 0; i < count; ++i)
            vertices[vertexCount + i] = polygon[i];
        counts[polygonCount++] = std::uint8_t(count);
        vertexCount += count;
    }
};

// Clips every polygon of src into dst and gathers the crossing points.
// False when the result would overflow the fixed buffers.
bool ClipPolygonList(const PolygonList& src, const Plane& plane, PolygonList& dst, Vector3f* crossings,
                     int& crossingCount, int maxCrossings)
{
    dst.polygonCount = 0;
    dst.vertexCount = 0;
    crossingCount = 0;
    const Vector3f* polygon = src.vertices;
    for (int k = 0; k < src.polygonCount; ++k)
    {
        const int count = src.counts[k];
        // Checked for the worst case before clipping, because ClipPolygonAgainstPlane writes
        // without limits. An edge crosses the plane at most once, so count bounds the new
        // crossings.
        if (!dst.HasRoomFor(MaxClippedCount(count)) || crossingCount + count > maxCrossings)
            return false;
        int outCount = 0;
        if (ClipPolygonAgainstPlane(count, polygon, plane, outCount, dst.vertices + dst.vertexCount, crossingCount,
                                    crossings))
        {
            // The vertices were written straight into dst, so only the totals need updating. A
            // polygon clipped away adds no entry.
            dst.counts[dst.polygonCount++] = std::uint8_t(outCount);
            dst.vertexCount += outCount;
        }
        // Steps by the source count, also when the polygon was dropped.
        polygon += count;
    }
    return true;
}

// Distance along the ray v - direction * s (s >= 0) at which it leaves the
// box; false when it never runs inside. Slabs in the order z, y, x.
bool ExitDistance(const Vector3f& v, const Vector3f& direction, const MinMaxAABB& box, float& exit)
{
    // The slabs narrow one interval from enter to exit. With v.z 4, direction (0,0,-1) and the box
    // from z 0 to 10, the z slab gives -4 and 6, so the ray leaves at 6.
    const float origin[3] = {v.z, v.y, v.x};
    const float step[3] = {-direction.z, -direction.y, -direction.x};
    const float lo[3] = {box.m_Min.z, box.m_Min.y, box.m_Min.x};
    const float hi[3] = {box.m_Max.z, box.m_Max.y, box.m_Max.x};
    float enter = 0.0f;
    exit = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Almost parallel to this slab: the ray is within it for its whole length or not at all,
        // and dividing by the step would be meaningless.
        if (std::fabs(step[axis]) <= 1e-10f)
        {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / step[axis];
        float t2 = (hi[axis] - origin[axis]) / step[axis];
        if (t1 > t2)
        {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t1 > enter)
            enter = t1;
        if (t2 < exit)
            exit = t2;
        // The ray leaves one slab before entering another, or the box lies behind its start.
        if (exit < enter)
            return false;
    }
    return true;
}
} // namespace

// Appends to out the vertices of the part of the frustum inside the box and, for each, the point
// where a ray against direction leaves the box. Shared corners appear once per face. On an early
// return out is unchanged, because nothing is added before the clipping is complete.
void ClipFrustumToBoundsAndExtrude(const Vector3f frustum[8], const Vector3f& direction, const MinMaxAABB& sceneBounds,
                                   FrustumPointArray& out)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // The normals point into the box, so a distance of 0 or more is inside. For lo.y 2 a point at
    // y 5 has distance 3.
    const Plane planes[6] = {
        Plane(0, 1, 0, -lo.y), Plane(0, -1, 0, hi.y), Plane(1, 0, 0, -lo.x),
        Plane(-1, 0, 0, hi.x), Plane(0, 0, 1, -lo.z), Plane(0, 0, -1, hi.z),
    };
    static constexpr int kFaces[6][4] = {
        {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
    };

    // Two buffers that swap roles after each plane, as clipping cannot be done in place. The six
    // quads use 24 of the 256 vertices, so the first appends fit.
    PolygonList lists[2];
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {frustum[face[0]], frustum[face[1]], frustum[face[2]], frustum[face[3]]};
        lists[0].Append(quad, 4);
    }

    // A twisted frustum could grow past the fixed buffers; it then gives no
    // volume instead of writing past them.
    constexpr int kMaxCrossings = PolygonList::kMaxVertices;
    Vector3f crossings[kMaxCrossings];
    int current = 0;
    for (int p = 0; p < 6; ++p)
    {
        PolygonList& dst = lists[1 - current];
        int crossingCount = 0;
        if (!ClipPolygonList(lists[current], planes[p], dst, crossings, crossingCount, kMaxCrossings))
            return;
        if (dst.polygonCount == 0)
            return;
        // The cut leaves a hole, and the crossing points form a polygon over it for the next
        // planes to clip. After the last plane it is not needed, as its points are already
        // vertices of the clipped faces.
        if (p < 5 && crossingCount > 0)
        {
            // Polygon sizes are stored in one byte, so 255 is the limit.
            if (crossingCount > 255 || !dst.HasRoomFor(crossingCount))
                return;
            dst.Append(crossings, crossingCount);
        }
        current = 1 - current;
    }

    const PolygonList& result = lists[current];
    // Room for the vertex and its exit point, the most that one vertex adds.
    out.reserve(out.size() + 2 * std::size_t(result.vertexCount));
    for (int i = 0; i < result.vertexCount; ++i)
    {
        const Vector3f& v = result.vertices[i];
        out.push_back(v);
        float exit;
        // When rounding leaves a vertex just outside the box the ray may miss it, and then only
        // the vertex itself is kept.
        if (ExitDistance(v, direction, sceneBounds, exit))
            out.push_back(v - direction * exit);
    }
}
