// Bounds, ray tests and contact generation of the kit's shapes.
#include "Platform/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <cfloat>

namespace physx
{
namespace
{
// World direction of the shape's local axis i (0 is x, 1 is y, anything else z). It has unit
// length as long as q is a unit quaternion, which the projections below count on.
PxVec3 Axis(const PxQuat& q, int i)
{
    return q.rotate(i == 0 ? PxVec3(1, 0, 0) : (i == 1 ? PxVec3(0, 1, 0) : PxVec3(0, 0, 1)));
}

// A capsule lies along its local x axis. p0 and p1 are the centres of its two end spheres, so the
// surface reaches one radius beyond them.
void CapsuleSegment(const PxCapsuleGeometry& c, const PxTransform& pose, PxVec3& p0, PxVec3& p1)
{
    PxVec3 ax = Axis(pose.q, 0) * c.halfHeight;
    p0 = pose.p - ax;
    p1 = pose.p + ax;
}

PxVec3 ClosestOnSegment(const PxVec3& a, const PxVec3& b, const PxVec3& p)
{
    PxVec3 ab = b - a;
    float len2 = ab.magnitudeSquared();
    // A zero-length segment gives t = 0 and so returns a, which covers a capsule with no straight
    // part. From (0,0,0) to (4,0,0) with p = (5,1,0), t = 20 / 16 = 1.25 is clamped to 1 and the
    // answer is the far end.
    float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Finds the parameters s and t, both in 0..1, of the closest points on the two segments. It solves
// for s on the infinite lines, clamps it, derives t from it, and if t has to be clamped works s
// out again for that end. For (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s is 0.5 and t comes out as
// -0.5; t becomes 0, s stays 0.5, and the points are (1,0,0) and (1,1,0).
void ClosestSegmentSegment(const PxVec3& p1, const PxVec3& q1, const PxVec3& p2, const PxVec3& q2, PxVec3& c1,
                           PxVec3& c2)
{
    PxVec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    const float eps = 1e-12f;
    // Both segments are points: s and t stay 0 and the start points are the answer, with no
    // division by a zero length.
    if (a <= eps && e <= eps)
    {
    }
    else if (a <= eps)
        t = std::clamp(f / e, 0.0f, 1.0f);
    else
    {
        float c = d1.dot(r);
        if (e <= eps)
            s = std::clamp(-c / a, 0.0f, 1.0f);
        else
        {
            float b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments make denom vanish and have no single closest pair, so s starts at
            // 0 and the step for t finds a partner for that end.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0)
            {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            }
            else if (t > 1)
            {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Shared by sphere and capsule pairs, which pass in the closest points of their segments as
// centres. As in the other contact routines here, the normal points from A to B, separation is
// negative when the shapes overlap, and a gap of up to margin still counts as a contact.
int SphereSphere(const PxVec3& ca, float ra, const PxVec3& cb, float rb, float margin, KitContact* out)
{
    PxVec3 d = cb - ca;
    float dist = d.magnitude();
    float sep = dist - ra - rb;
    if (sep > margin)
        return 0;
    // Coincident centres give no direction, so an upright normal is used instead of dividing by
    // zero. The position below is halfway between the two surfaces: with radii of 1 and centres
    // 1.5 apart, sep is -0.5 and the contact sits 0.75 from A's centre.
    PxVec3 n = dist > 1e-9f ? d * (1.0f / dist) : PxVec3(0, 1, 0);
    out[0] = {ca + n * (ra + 0.5f * sep), n, sep};
    return 1;
}

// Sphere (A) against box (B).
int SphereBox(const PxVec3& c, float r, const PxTransform& box, const PxVec3& h, float margin, KitContact* out)
{
    // Working in the box's own space turns the nearest point of the box into a clamp per axis. A
    // centre outside the box differs from its clamped point; a centre inside equals it, which
    // leaves d zero and no direction to use.
    PxVec3 lc = box.transformInv(c);
    PxVec3 q(std::clamp(lc.x, -h.x, h.x), std::clamp(lc.y, -h.y, h.y), std::clamp(lc.z, -h.z, h.z));
    PxVec3 d = q - lc;
    float dist2 = d.magnitudeSquared();
    if (dist2 > 1e-12f)
    {
        float dist = std::sqrt(dist2);
        float sep = dist - r;
        if (sep > margin)
            return 0;
        // The contact lies on the box's surface rather than halfway between the surfaces as in
        // SphereSphere.
        out[0] = {box.transform(q), box.q.rotate(d * (1.0f / dist)), sep};
        return 1;
    }
    // The centre is inside: push out through the nearest face.
    int axis = 0;
    // Looks for the face with the least depth, since leaving through it takes the shortest move.
    float best = h.x - std::fabs(lc.x);
    for (int i = 1; i < 3; ++i)
    {
        float depth = h[i] - std::fabs(lc[i]);
        if (depth < best)
        {
            best = depth;
            axis = i;
        }
    }
    PxVec3 ln;
    ln[axis] = lc[axis] >= 0 ? -1.0f : 1.0f; // from the sphere into the box
    PxVec3 onFace = lc;
    onFace[axis] = lc[axis] >= 0 ? h[axis] : -h[axis];
    // The sphere has to travel the depth to the face plus its own radius. With half extents of 1,
    // a centre at x = 0.8 and a radius of 0.5, best is 0.2, the local normal is (-1,0,0) and the
    // separation is -0.7.
    out[0] = {box.transform(onFace), box.q.rotate(ln), -best - r};
    return 1;
}

// Treats the capsule as spheres placed on its segment. Testing both ends gives up to two contacts,
// which hold a lying capsule level where one contact would let it tip.
int CapsuleBox(const PxCapsuleGeometry& cap, const PxTransform& cp, const PxTransform& box, const PxVec3& h,
               float margin, KitContact* out)
{
    PxVec3 p0, p1;
    CapsuleSegment(cap, cp, p0, p1);
    int n = SphereBox(p0, cap.radius, box, h, margin, out);
    n += SphereBox(p1, cap.radius, box, h, margin, out + n);
    if (n == 0)
    {
        // Both ends miss when the capsule reaches across the box with its ends beyond it, so one
        // more sphere is tried at the segment's point nearest the box's centre.
        PxVec3 mid = ClosestOnSegment(p0, p1, box.p);
        n += SphereBox(mid, cap.radius, box, h, margin, out + n);
    }
    return n;
}

// A box in world space: centre, half extents and its three unit axes, so that the axis tests need
// no further rotation.
struct BoxData
{
    PxVec3 c, h;
    PxVec3 ax[3];
};

// Half the length of the box's shadow on a unit axis. The absolute values pick the corner farthest
// along the axis; half extents of (1,2,3) give 1 on the box's own x axis.
float Project(const BoxData& b, const PxVec3& axis)
{
    return b.h.x * std::fabs(b.ax[0].dot(axis)) + b.h.y * std::fabs(b.ax[1].dot(axis)) +
           b.h.z * std::fabs(b.ax[2].dot(axis));
}

// Clips polygon against the half space dot(p, n) <= d.
int ClipPolygon(const PxVec3* in, int count, const PxVec3& n, float d, PxVec3* out)
{
    // Walks the loop edge by edge, keeping the corners inside or on the plane and adding a point
    // where an edge crosses it. An input corner leads to at most two output points. out must be a
    // different buffer from in, because in is still being read, and the corners must be in loop
    // order.
    int m = 0;
    for (int i = 0; i < count; ++i)
    {
        const PxVec3& a = in[i];
        const PxVec3& b = in[(i + 1) % count];
        float da = a.dot(n) - d, db = b.dot(n) - d;
        if (da <= 0)
            out[m++] = a;
        if ((da < 0) != (db < 0) && da != db)
        {
            // The signed distances give the crossing directly: da = -1 and db = 3 put it at t =
            // 0.25, a quarter of the way from a to b.
            float t = da / (da - db);
            out[m++] = a + (b - a) * t;
        }
    }
    return m;
}

// Separating axis test over 15 directions: ids 0 to 2 are A's face normals, 3 to 5 are B's, and 6
// to 14 are the cross products of an edge of A with an edge of B. One axis with a gap above margin
// ends it with no contact. Otherwise the axis with the largest separation, that is the least
// overlap, decides between a single edge contact and a clipped face manifold.
int BoxBox(const PxTransform& pa, const PxVec3& ha, const PxTransform& pb, const PxVec3& hb, float margin,
           KitContact* out)
{
    BoxData A{pa.p, ha, {Axis(pa.q, 0), Axis(pa.q, 1), Axis(pa.q, 2)}};
    BoxData B{pb.p, hb, {Axis(pb.q, 0), Axis(pb.q, 1), Axis(pb.q, 2)}};
    PxVec3 t = B.c - A.c;
    float bestSep = -1e30f;
    int bestAxis = -1;
    PxVec3 bestN;
    auto test = [&](const PxVec3& axisIn, int id) -> bool
    {
        // Nearly parallel edges have a cross product too short to normalise. The axis is passed
        // over, not counted as a gap, and the face normals cover that direction.
        float len = axisIn.magnitude();
        if (len < 1e-6f)
            return true;
        PxVec3 axis = axisIn * (1.0f / len);
        // Distance between the centres along the axis less both half shadows. Two boxes with half
        // extents of 1 whose centres are 1.9 apart along x give 1.9 - 1 - 1 = -0.1.
        float sep = std::fabs(t.dot(axis)) - Project(A, axis) - Project(B, axis);
        if (sep > margin)
            return false;
        // Edge axes must be clearly better to win over a face, which gives a stable manifold.
        if (bestAxis < 0 || sep > bestSep + (id >= 6 ? 1e-3f : 0.0f))
        {
            bestSep = sep;
            bestAxis = id;
            // An axis has no preferred sign, so it is turned to point from A to B, as the contact
            // normal must.
            bestN = t.dot(axis) < 0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(A.ax[i], i))
            return 0;
    for (int i = 0; i < 3; ++i)
        if (!test(B.ax[i], 3 + i))
            return 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(A.ax[i].cross(B.ax[j]), 6 + i * 3 + j))
                return 0;
    if (bestAxis < 0)
        return 0;
    PxVec3 n = bestN; // from A to B
    if (bestAxis >= 6)
    {
        // Undoes the numbering 6 + i * 3 + j: id 10 gives i = 1 and j = 1, the second axis of both
        // boxes.
        int i = (bestAxis - 6) / 3, j = (bestAxis - 6) % 3;
        PxVec3 ca = A.c, cb = B.c;
        // Moves from each centre to the middle of the edge that faces the other box. The edge's
        // own axis is left out, so the point stays at the edge's midpoint; the signs differ
        // because n leaves A and enters B.
        for (int k = 0; k < 3; ++k)
        {
            if (k != i)
                ca += A.ax[k] * (A.ax[k].dot(n) > 0 ? A.h[k] : -A.h[k]);
            if (k != j)
                cb += B.ax[k] * (B.ax[k].dot(n) > 0 ? -B.h[k] : B.h[k]);
        }
        PxVec3 c1, c2;
        ClosestSegmentSegment(ca - A.ax[i] * A.h[i], ca + A.ax[i] * A.h[i], cb - B.ax[j] * B.h[j],
                              cb + B.ax[j] * B.h[j], c1, c2);
        out[0] = {(c1 + c2) * 0.5f, n, bestSep};
        return 1;
    }
    // Face contact: reference box owns the face, the incident box gives the polygon.
    bool refIsA = bestAxis < 3;
    const BoxData& R = refIsA ? A : B;
    const BoxData& I = refIsA ? B : A;
    PxVec3 rn = refIsA ? n : -n; // reference face normal, pointing to the incident box
    int ra = refIsA ? bestAxis : bestAxis - 3;
    // Incident face: the one most opposed to rn.
    int ia = 0;
    float most = 1e30f;
    float isign = 1;
    // Both directions of an axis are candidates, so the sign is kept with the index. The smallest
    // dot product marks the face that looks most directly back at the reference face.
    for (int k = 0; k < 3; ++k)
    {
        float d = I.ax[k].dot(rn);
        if (d < most)
        {
            most = d;
            ia = k;
            isign = 1;
        }
        if (-d < most)
        {
            most = -d;
            ia = k;
            isign = -1;
        }
    }
    // u and v are the two axes that span the incident face. The four corners go round it in order,
    // as ClipPolygon needs; a crossed order would clip to the wrong outline.
    int u = (ia + 1) % 3, v = (ia + 2) % 3;
    PxVec3 fc = I.c + I.ax[ia] * (I.h[ia] * isign);
    PxVec3 poly[16], tmp[16];
    poly[0] = fc + I.ax[u] * I.h[u] + I.ax[v] * I.h[v];
    poly[1] = fc - I.ax[u] * I.h[u] + I.ax[v] * I.h[v];
    poly[2] = fc - I.ax[u] * I.h[u] - I.ax[v] * I.h[v];
    poly[3] = fc + I.ax[u] * I.h[u] - I.ax[v] * I.h[v];
    int count = 4;
    PxVec3 rax = R.ax[ra] * (R.ax[ra].dot(rn) > 0 ? 1.0f : -1.0f);
    for (int k = 0; k < 3 && count > 0; ++k)
    {
        if (k == ra)
            continue;
        // Trims the incident face to the sides of the reference box, two opposite planes per axis.
        // The first clip writes to tmp and the second back to poly, so the result is in poly again
        // for the next axis.
        float c = R.c.dot(R.ax[k]);
        count = ClipPolygon(poly, count, R.ax[k], c + R.h[k], tmp);
        count = ClipPolygon(tmp, count, -R.ax[k], -c + R.h[k], poly);
    }
    PxVec3 faceCentre = R.c + rax * R.h[ra];
    int m = 0;
    for (int k = 0; k < count && m < 8; ++k)
    {
        // Height above the reference face. Corners up to margin above it are kept, and each
        // contact is moved half its separation along the normal, to halfway between the surfaces.
        float sep = (poly[k] - faceCentre).dot(rax);
        if (sep <= margin)
            out[m++] = {poly[k] - rax * (0.5f * sep), n, sep};
    }
    return m;
}

// ---- Polytopes: hulls, boxes and triangles in world space -------------------------

struct WorldPoly
{
    // World positions of the corners. The face lists run in parallel: the corners of face f are
    // the faceCount[f] entries of faceIdx that start at faceStart[f], and these entries index
    // verts.
    std::vector<PxVec3> verts;
    std::vector<PxVec3> faceN; // outward unit normals
    std::vector<float> faceD;  // n.x <= d inside
    std::vector<int> faceStart, faceCount, faceIdx; // counter-clockwise loops seen from outside
    std::vector<std::pair<int, int>> edges;         // one edge per direction
    std::vector<std::pair<int, int>> allEdges;      // every edge, for the supporting one of a direction
    PxVec3 centre;
    // Empties the lists so that one object can be refilled, as the triangle loop does. centre is
    // left alone, because the builders below all set it.
    void clear()
    {
        verts.clear();
        faceN.clear();
        faceD.clear();
        faceStart.clear();
        faceCount.clear();
        faceIdx.clear();
        edges.clear();
        allEdges.clear();
    }
    // verts must be filled before this is called, since the plane offset is measured from the
    // corners. Taking the largest value keeps each corner of the loop on or behind the plane
    // despite rounding.
    void addFace(std::initializer_list<int> loop, const PxVec3& n)
    {
        faceStart.push_back(int(faceIdx.size()));
        faceCount.push_back(int(loop.size()));
        float d = -FLT_MAX;
        for (int i : loop)
        {
            faceIdx.push_back(i);
            d = std::max(d, n.dot(verts[size_t(i)]));
        }
        faceN.push_back(n);
        faceD.push_back(d);
    }
    // The mean of the corners. It needs at least one, as it divides by their number.
    void finishCentre()
    {
        centre = PxVec3();
        for (const PxVec3& v : verts)
            centre += v;
        centre = centre * (1.0f / float(verts.size()));
    }
};

void BoxPoly(const PxTransform& pose, const PxVec3& h, WorldPoly& out)
{
    out.clear();
    // The bits of k pick the corner's signs: bit 0 is +x, bit 1 is +y and bit 2 is +z, so corner 5
    // is (+x, -y, +z). The index loops below depend on this numbering; the +x face, for example,
    // uses 1, 3, 7 and 5, the numbers with bit 0 set.
    for (int k = 0; k < 8; ++k)
        out.verts.push_back(pose.transform(PxVec3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z)));
    PxVec3 ax[3] = {Axis(pose.q, 0), Axis(pose.q, 1), Axis(pose.q, 2)};
    out.addFace({1, 3, 7, 5}, ax[0]);
    out.addFace({0, 4, 6, 2}, -ax[0]);
    out.addFace({2, 6, 7, 3}, ax[1]);
    out.addFace({0, 1, 5, 4}, -ax[1]);
    out.addFace({4, 5, 7, 6}, ax[2]);
    out.addFace({0, 2, 3, 1}, -ax[2]);
    // Parallel edges give the same cross products, so three edges are enough for the axis search.
    // All twelve are listed apart, for finding the edge that really touches.
    out.edges = {{0, 1}, {0, 2}, {0, 4}};
    out.allEdges = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    out.centre = pose.p;
}

void TrianglePoly(const PxVec3& a, const PxVec3& b, const PxVec3& c, WorldPoly& out)
{
    out.clear();
    out.verts = {a, b, c};
    // The triangle becomes a flat solid with two opposite faces on the same corners, so the
    // polytope routines can meet it from either side. The second loop runs the other way to stay
    // counter-clockwise when seen from behind.
    PxVec3 n = (b - a).cross(c - a).getNormalized();
    out.addFace({0, 1, 2}, n);
    out.addFace({0, 2, 1}, -n);
    out.edges = {{0, 1}, {1, 2}, {2, 0}};
    out.allEdges = out.edges;
    out.finishCentre();
}

void ConvexPoly(const PxConvexMeshGeometry& g, const PxTransform& pose, WorldPoly& out)
{
    out.clear();
    const PxConvexMesh& m = *g.convexMesh;
    const PxVec3 s = g.scale.scale;
    for (PxU32 i = 0; i < m.getNbVertices(); ++i)
        out.verts.push_back(pose.transform(m.getVertices()[i].multiply(s)));
    const uint8_t* idx = m.getIndexBuffer();
    for (PxU32 f = 0; f < m.getNbPolygons(); ++f)
    {
        PxHullPolygon p{};
        if (!m.getPolygonData(f, p))
            continue;
        // Normals are divided by the scale where points are multiplied by it, or they would lean
        // off their faces under uneven scaling. With a scale of (2,1,1), a normal along (1,1,0)
        // becomes one along (0.5,1,0). No scale component may be zero.
        PxVec3 n = pose.q.rotate(PxVec3(p.mPlane[0] / s.x, p.mPlane[1] / s.y, p.mPlane[2] / s.z).getNormalized());
        out.faceStart.push_back(int(out.faceIdx.size()));
        out.faceCount.push_back(p.mNbVerts);
        // The offset is taken anew from the placed corners, so it matches the scaled and posed
        // hull without transforming the stored plane distance.
        float d = -FLT_MAX;
        for (PxU16 k = 0; k < p.mNbVerts; ++k)
        {
            int vi = idx[p.mIndexBase + k];
            out.faceIdx.push_back(vi);
            d = std::max(d, n.dot(out.verts[size_t(vi)]));
            int wi = idx[p.mIndexBase + (k + 1) % p.mNbVerts];
            // Neighbouring faces walk a shared edge in opposite directions. Storing the smaller
            // index first makes 5-2 and 2-5 the same pair, which the sort and unique below then
            // reduce to one.
            if (vi < wi)
                out.allEdges.push_back({vi, wi});
            else
                out.allEdges.push_back({wi, vi});
        }
        out.faceN.push_back(n);
        out.faceD.push_back(d);
    }
    std::sort(out.allEdges.begin(), out.allEdges.end());
    out.allEdges.erase(std::unique(out.allEdges.begin(), out.allEdges.end()), out.allEdges.end());
    for (const auto& e : KitMeshAccess::Edges(m))
        out.edges.push_back({e.first, e.second});
    out.finishCentre();
}

float MinAlong(const WorldPoly& p, const PxVec3& axis)
{
    float m = FLT_MAX;
    for (const PxVec3& v : p.verts)
        m = std::min(m, axis.dot(v));
    return m;
}

float MaxAlong(const WorldPoly& p, const PxVec3& axis)
{
    float m = -FLT_MAX;
    for (const PxVec3& v : p.verts)
        m = std::max(m, axis.dot(v));
    return m;
}

// At most 8 of count contacts: the deepest, then each time the one farthest from those kept.
int ReduceContacts(KitContact* c, int count, int keep)
{
    // Reduces the array in place and returns the new count. The candidates are copied first,
    // because the kept contacts overwrite the front of c while the search still reads them.
    if (count <= keep)
        return count;
    std::vector<KitContact> in(c, c + count);
    std::vector<bool> taken(size_t(count), false);
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (in[size_t(i)].separation < in[size_t(first)].separation)
            first = i;
    taken[size_t(first)] = true;
    c[0] = in[size_t(first)];
    for (int k = 1; k < keep; ++k)
    {
        // bestD starts below zero so that a contact at the very position of a kept one can still
        // be chosen. There are more contacts than places, so an untaken one remains in each round.
        int bestI = -1;
        float bestD = -1;
        for (int i = 0; i < count; ++i)
        {
            if (taken[size_t(i)])
                continue;
            // A candidate is judged by its distance to the nearest kept contact, which spreads the
            // result out. With 0 kept and 1, 3 and 5 left on a line, 5 is taken first; then 3 wins
            // with a squared distance of 4 against 1.
            float d = FLT_MAX;
            for (int j = 0; j < k; ++j)
                d = std::min(d, (in[size_t(i)].position - c[j].position).magnitudeSquared());
            if (d > bestD)
            {
                bestD = d;
                bestI = i;
            }
        }
        taken[size_t(bestI)] = true;
        c[k] = in[size_t(bestI)];
    }
    return keep;
}

// Separating axes over both polytopes' faces and edge pairs, then face clipping or the closest edge points.
int PolyPoly(const WorldPoly& A, const WorldPoly& B, float margin, KitContact* out)
{
    float bestSep = -FLT_MAX;
    int bestKind = -1, bestIndex = -1; // 0 face of A, 1 face of B
    for (size_t f = 0; f < A.faceN.size(); ++f)
    {
        // Gap between the face's plane and the other polytope's nearest corner, negative when that
        // corner is behind the plane. B's faces are measured against A in the same way below, and
        // a tie stays with A's face.
        float sep = MinAlong(B, A.faceN[f]) - A.faceD[f];
        if (sep > margin)
            return 0;
        if (bestKind < 0 || sep > bestSep)
        {
            bestSep = sep;
            bestKind = 0;
            bestIndex = int(f);
        }
    }
    for (size_t f = 0; f < B.faceN.size(); ++f)
    {
        float sep = MinAlong(A, B.faceN[f]) - B.faceD[f];
        if (sep > margin)
            return 0;
        if (sep > bestSep)
        {
            bestSep = sep;
            bestKind = 1;
            bestIndex = int(f);
        }
    }
    float edgeSep = -FLT_MAX;
    PxVec3 edgeAxis;
    int edgeA = -1, edgeB = -1;
    const PxVec3 towards = B.centre - A.centre;
    for (size_t i = 0; i < A.edges.size(); ++i)
    {
        PxVec3 da = A.verts[size_t(A.edges[i].second)] - A.verts[size_t(A.edges[i].first)];
        for (size_t j = 0; j < B.edges.size(); ++j)
        {
            PxVec3 db = B.verts[size_t(B.edges[j].second)] - B.verts[size_t(B.edges[j].first)];
            PxVec3 axis = da.cross(db);
            float len = axis.magnitude();
            // The limit grows with the edge lengths, so small shapes are not mistaken for parallel
            // ones. The second test drops edges of zero length.
            if (len < 1e-6f * da.magnitude() * db.magnitude() || len <= 0)
                continue;
            axis = axis * (1.0f / len);
            // Pointed from A towards B by the centres, so the gap runs from A's highest corner to
            // B's lowest and the axis can serve as the contact normal unchanged.
            if (axis.dot(towards) < 0)
                axis = -axis;
            float sep = MinAlong(B, axis) - MaxAlong(A, axis);
            if (sep > margin)
                return 0;
            if (edgeA < 0 || sep > edgeSep)
            {
                edgeSep = sep;
                edgeAxis = axis;
                edgeA = int(i);
                edgeB = int(j);
            }
        }
    }
    if (bestKind < 0)
        return 0;
    // Edge axes must be clearly better to win over a face, which gives a stable manifold.
    if (edgeA >= 0 && edgeSep > bestSep + 1e-3f)
    {
        // The supporting edges of the two directions.
        auto support = [](const WorldPoly& p, const std::pair<int, int>& rep, const PxVec3& axis, bool highest)
        {
            // The axis search used one edge for a whole direction, and that edge may be on the far
            // side of the shape. This looks through all edges parallel to it for the one farthest
            // along the axis, or least far when highest is false.
            PxVec3 dir = (p.verts[size_t(rep.second)] - p.verts[size_t(rep.first)]).getNormalized();
            std::pair<int, int> best = rep;
            float bestValue = 0;
            bool any = false;
            for (const auto& e : p.allEdges)
            {
                PxVec3 d = (p.verts[size_t(e.second)] - p.verts[size_t(e.first)]).getNormalized();
                // The squared length of the cross product of two unit vectors is the squared sine
                // of their angle, so edges more than about 0.001 radians apart are not counted as
                // parallel.
                if (d.cross(dir).magnitudeSquared() > 1e-6f)
                    continue;
                // The sum of both ends is twice the edge's midpoint, which ranks edges just as the
                // midpoint would.
                float v = axis.dot(p.verts[size_t(e.first)] + p.verts[size_t(e.second)]);
                if (!any || (highest ? v > bestValue : v < bestValue))
                {
                    any = true;
                    bestValue = v;
                    best = e;
                }
            }
            return best;
        };
        // The axis leaves A towards B, so A's touching edge is its highest and B's is its lowest.
        auto ea = support(A, A.edges[size_t(edgeA)], edgeAxis, true);
        auto eb = support(B, B.edges[size_t(edgeB)], edgeAxis, false);
        PxVec3 c1, c2;
        ClosestSegmentSegment(A.verts[size_t(ea.first)], A.verts[size_t(ea.second)], B.verts[size_t(eb.first)],
                              B.verts[size_t(eb.second)], c1, c2);
        out[0] = {(c1 + c2) * 0.5f, edgeAxis, edgeSep};
        return 1;
    }
    const WorldPoly& R = bestKind == 0 ? A : B;
    const WorldPoly& I = bestKind == 0 ? B : A;
    const PxVec3 rn = R.faceN[size_t(bestIndex)];
    const float rd = R.faceD[size_t(bestIndex)];
    // The incident face is the one whose normal is most opposed to the reference normal. Its
    // corners become the polygon that is clipped.
    size_t inc = 0;
    float most = FLT_MAX;
    for (size_t f = 0; f < I.faceN.size(); ++f)
    {
        float d = I.faceN[f].dot(rn);
        if (d < most)
        {
            most = d;
            inc = f;
        }
    }
    std::vector<PxVec3> poly, tmp;
    for (int k = 0; k < I.faceCount[inc]; ++k)
        poly.push_back(I.verts[size_t(I.faceIdx[size_t(I.faceStart[inc] + k)])]);
    const int rs = R.faceStart[size_t(bestIndex)], rc = R.faceCount[size_t(bestIndex)];
    for (int k = 0; k < rc && !poly.empty(); ++k)
    {
        const PxVec3& p = R.verts[size_t(R.faceIdx[size_t(rs + k)])];
        const PxVec3& q = R.verts[size_t(R.faceIdx[size_t(rs + (k + 1) % rc)])];
        // The reference loop is counter-clockwise seen from outside, so edge times normal points
        // out of the face. With the normal along +z and an edge along +x, side is (0,-1,0), below
        // that edge.
        PxVec3 side = (q - p).cross(rn).getNormalized();
        // Room for the two points that ClipPolygon can write per input corner; the buffer is then
        // cut to the number written and swapped in for the next side.
        tmp.resize(poly.size() * 2 + 2);
        int m = ClipPolygon(poly.data(), int(poly.size()), side, side.dot(p), tmp.data());
        tmp.resize(size_t(m));
        poly.swap(tmp);
    }
    // rn points out of the reference polytope. That is already A to B when the face is A's, and
    // has to be reversed when it is B's.
    const PxVec3 n = bestKind == 0 ? rn : -rn; // from A to B
    std::vector<KitContact> found;
    for (const PxVec3& p : poly)
    {
        float sep = rn.dot(p) - rd;
        if (sep <= margin)
            found.push_back({p - rn * (0.5f * sep), n, sep});
    }
    int count = int(found.size());
    if (count == 0)
        return 0;
    // Hull faces can have many corners, so the manifold is cut to 8, the size of the array
    // CollideTriangleMesh passes in.
    count = ReduceContacts(found.data(), count, 8);
    std::copy(found.begin(), found.begin() + count, out);
    return count;
}

// Closest point of a polytope's surface to p, with the signed distance (negative inside) and the outward normal.
float ClosestOnPoly(const WorldPoly& P, const PxVec3& p, PxVec3& closest, PxVec3& normal)
{
    // The largest signed distance to a face plane tells inside from outside. If none is positive,
    // the point is behind all the planes and that face is the nearest way out, so projecting onto
    // it gives the closest point.
    float maxDist = -FLT_MAX;
    size_t maxFace = 0;
    for (size_t f = 0; f < P.faceN.size(); ++f)
    {
        float d = P.faceN[f].dot(p) - P.faceD[f];
        if (d > maxDist)
        {
            maxDist = d;
            maxFace = f;
        }
    }
    if (maxDist <= 0)
    {
        normal = P.faceN[maxFace];
        closest = p - normal * maxDist;
        return maxDist;
    }
    // From outside, the closest point lies on a face whose plane has p in front of it, so the
    // others are skipped. The face planes alone are not enough here, since the nearest feature may
    // be an edge or a corner.
    float best = FLT_MAX;
    for (size_t f = 0; f < P.faceN.size(); ++f)
    {
        const PxVec3& n = P.faceN[f];
        float d = n.dot(p) - P.faceD[f];
        if (d <= 0)
            continue;
        PxVec3 q = p - n * d;
        bool inside = true;
        const int s = P.faceStart[f], c = P.faceCount[f];
        for (int k = 0; k < c && inside; ++k)
        {
            const PxVec3& a = P.verts[size_t(P.faceIdx[size_t(s + k)])];
            const PxVec3& b = P.verts[size_t(P.faceIdx[size_t(s + (k + 1) % c)])];
            // (b - a) x n points out of the face across this edge, so a positive value means the
            // projection has left the loop.
            inside = (q - a).dot((b - a).cross(n)) <= 0;
        }
        if (!inside)
        {
            // The projection missed the face, so the nearest point of its outline is used;
            // clamping on the edges covers the corners too.
            float edgeBest = FLT_MAX;
            for (int k = 0; k < c; ++k)
            {
                const PxVec3& a = P.verts[size_t(P.faceIdx[size_t(s + k)])];
                const PxVec3& b = P.verts[size_t(P.faceIdx[size_t(s + (k + 1) % c)])];
                PxVec3 e = ClosestOnSegment(a, b, p);
                float d2 = (e - p).magnitudeSquared();
                if (d2 < edgeBest)
                {
                    edgeBest = d2;
                    q = e;
                }
            }
        }
        float d2 = (q - p).magnitudeSquared();
        if (d2 < best)
        {
            best = d2;
            closest = q;
        }
    }
    float dist = std::sqrt(best);
    // Near an edge or corner the normal follows the line from the surface to p, not a face. At
    // almost zero distance that line has no usable direction, and the face with the largest
    // distance supplies the normal.
    normal = dist > 1e-9f ? (p - closest) * (1.0f / dist) : P.faceN[maxFace];
    return dist;
}

// Sphere (A) against a polytope (B).
int SpherePoly(const PxVec3& c, float r, const WorldPoly& P, float margin, KitContact* out)
{
    PxVec3 q, n;
    float d = ClosestOnPoly(P, c, q, n);
    float sep = d - r;
    if (sep > margin)
        return 0;
    // The normal from ClosestOnPoly leaves the polytope, which is B here, so it is negated to run
    // from the sphere to B. A centre 0.2 deep with a radius of 0.5 gives d = -0.2 and a separation
    // of -0.7.
    out[0] = {q, -n, sep};
    return 1;
}

int CapsulePoly(const PxCapsuleGeometry& cap, const PxTransform& cp, const WorldPoly& P, float margin,
                KitContact* out)
{
    PxVec3 p0, p1;
    CapsuleSegment(cap, cp, p0, p1);
    // Same scheme as CapsuleBox: the two ends first, then a single sphere on the segment near the
    // polytope's centre if both miss. At most two contacts are written.
    int n = SpherePoly(p0, cap.radius, P, margin, out);
    n += SpherePoly(p1, cap.radius, P, margin, out + n);
    if (n == 0)
        n += SpherePoly(ClosestOnSegment(p0, p1, P.centre), cap.radius, P, margin, out + n);
    return n;
}

// One polytope for A's geometry (box or hull); false for the round kinds.
bool AsPoly(const PxGeometryHolder& g, const PxTransform& pose, WorldPoly& out)
{
    if (g.getType() == PxGeometryType::eBOX)
    {
        BoxPoly(pose, g.box().halfExtents, out);
        return true;
    }
    if (g.getType() == PxGeometryType::eCONVEXMESH)
    {
        ConvexPoly(g.convexMesh(), pose, out);
        return true;
    }
    return false;
}

// A (sphere, capsule, box or hull) against B, a triangle mesh: the triangles near A's bounds one by one.
int CollideTriangleMesh(const PxGeometryHolder& a, const PxTransform& pa, const PxTriangleMeshGeometry& tm,
                        const PxTransform& pb, float margin, KitContact* out)
{
    // Grown by margin so that triangles which are close but not yet touching are also found;
    // contacts within margin depend on it.
    PxBounds3 wb = PxGeometryQuery::getWorldBounds(a, pa, 1.0f);
    wb.minimum -= PxVec3(margin, margin, margin);
    wb.maximum += PxVec3(margin, margin, margin);
    const PxVec3 s = tm.scale.scale;
    PxBounds3 local{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    // The world box is turned when seen from the mesh, so all eight corners are carried over and
    // enclosed again. Vertices are scaled and then posed, so the way back undoes the pose first
    // and then divides by the scale.
    for (int k = 0; k < 8; ++k)
    {
        PxVec3 c((k & 1) ? wb.maximum.x : wb.minimum.x, (k & 2) ? wb.maximum.y : wb.minimum.y,
                 (k & 4) ? wb.maximum.z : wb.minimum.z);
        PxVec3 l = pb.transformInv(c);
        l = PxVec3(l.x / s.x, l.y / s.y, l.z / s.z);
        local.minimum = {std::min(local.minimum.x, l.x), std::min(local.minimum.y, l.y), std::min(local.minimum.z, l.z)};
        local.maximum = {std::max(local.maximum.x, l.x), std::max(local.maximum.y, l.y), std::max(local.maximum.z, l.z)};
    }
    WorldPoly shape, tri;
    // Built once before the loop, as A does not change from triangle to triangle. For a sphere or
    // capsule it stays empty and the round routines are used.
    const bool isPoly = AsPoly(a, pa, shape);
    std::vector<KitContact> found;
    const PxTriangleMesh& mesh = *tm.triangleMesh;
    const PxVec3* v = mesh.getVertices();
    const PxU32* t = mesh.getTriangles();
    mesh.overlap(local,
                 [&](PxU32 index)
                 {
                     TrianglePoly(pb.transform(v[t[3 * index]].multiply(s)), pb.transform(v[t[3 * index + 1]].multiply(s)),
                                  pb.transform(v[t[3 * index + 2]].multiply(s)), tri);
                     KitContact c[8];
                     int n = 0;
                     if (isPoly)
                         n = PolyPoly(shape, tri, margin, c);
                     else if (a.getType() == PxGeometryType::eSPHERE)
                         n = SpherePoly(pa.p, a.sphere().radius, tri, margin, c);
                     else if (a.getType() == PxGeometryType::eCAPSULE)
                         n = CapsulePoly(a.capsule(), pa, tri, margin, c);
                     for (int k = 0; k < n; ++k)
                     {
                         // Neighbouring triangles meet a shape at the same point: keep the deeper one.
                         bool merged = false;
                         // Two contacts count as the same when they are less than 0.0001 apart and
                         // their normals are within about 2.6 degrees. Contacts at one point with
                         // differing normals, as in a corner, both stay.
                         for (KitContact& e : found)
                             if ((e.position - c[k].position).magnitudeSquared() < 1e-8f &&
                                 e.normal.dot(c[k].normal) > 0.999f)
                             {
                                 if (c[k].separation < e.separation)
                                     e = c[k];
                                 merged = true;
                                 break;
                             }
                         if (!merged)
                             found.push_back(c[k]);
                     }
                 });
    int count = int(found.size());
    if (count == 0)
        return 0;
    // Reduced over all triangles together, so the 8 kept are spread across the whole touching area
    // and include the deepest.
    count = ReduceContacts(found.data(), count, 8);
    std::copy(found.begin(), found.begin() + count, out);
    return count;
}

// Handles a pair in one order of kinds, with the simpler shape as A. It returns the number of
// contacts, 0 for none, or -1 when this order has no routine, which tells CollideShapes to swap
// the two.
int CollideOrdered(const PxGeometryHolder& a, const PxTransform& pa, const PxGeometryHolder& b, const PxTransform& pb,
                   float margin, KitContact* out)
{
    using T = PxGeometryType::Enum;
    T ta = a.getType(), tb = b.getType();
    if (ta == PxGeometryType::eSPHERE && tb == PxGeometryType::eSPHERE)
        return SphereSphere(pa.p, a.sphere().radius, pb.p, b.sphere().radius, margin, out);
    if (ta == PxGeometryType::eSPHERE && tb == PxGeometryType::eBOX)
        return SphereBox(pa.p, a.sphere().radius, pb, b.box().halfExtents, margin, out);
    if (ta == PxGeometryType::eSPHERE && tb == PxGeometryType::eCAPSULE)
    {
        PxVec3 p0, p1;
        CapsuleSegment(b.capsule(), pb, p0, p1);
        // The capsule is reduced to the sphere on its segment nearest to A, which makes this a
        // plain sphere pair. Two capsules are handled likewise through their closest points and
        // give a single contact.
        return SphereSphere(pa.p, a.sphere().radius, ClosestOnSegment(p0, p1, pa.p), b.capsule().radius, margin, out);
    }
    if (ta == PxGeometryType::eCAPSULE && tb == PxGeometryType::eCAPSULE)
    {
        PxVec3 a0, a1, b0, b1, c1, c2;
        CapsuleSegment(a.capsule(), pa, a0, a1);
        CapsuleSegment(b.capsule(), pb, b0, b1);
        ClosestSegmentSegment(a0, a1, b0, b1, c1, c2);
        return SphereSphere(c1, a.capsule().radius, c2, b.capsule().radius, margin, out);
    }
    if (ta == PxGeometryType::eCAPSULE && tb == PxGeometryType::eBOX)
        return CapsuleBox(a.capsule(), pa, pb, b.box().halfExtents, margin, out);
    if (ta == PxGeometryType::eBOX && tb == PxGeometryType::eBOX)
        return BoxBox(pa, a.box().halfExtents, pb, b.box().halfExtents, margin, out);
    if (tb == PxGeometryType::eCONVEXMESH && ta != PxGeometryType::eTRIANGLEMESH)
    {
        WorldPoly hull;
        ConvexPoly(b.convexMesh(), pb, hull);
        if (ta == PxGeometryType::eSPHERE)
            return SpherePoly(pa.p, a.sphere().radius, hull, margin, out);
        if (ta == PxGeometryType::eCAPSULE)
            return CapsulePoly(a.capsule(), pa, hull, margin, out);
        // Spheres and capsules have returned above, so this serves boxes and hulls, which meet as
        // two polytopes.
        WorldPoly other;
        AsPoly(a, pa, other);
        return PolyPoly(other, hull, margin, out);
    }
    // Two triangle meshes give no contacts; the 0 also keeps CollideShapes from trying the swapped
    // order.
    if (tb == PxGeometryType::eTRIANGLEMESH)
        return ta == PxGeometryType::eTRIANGLEMESH ? 0 : CollideTriangleMesh(a, pa, b.triangleMesh(), pb, margin, out);
    return -1; // the other order handles it
}
} // namespace

// Accepts the shapes in either order and writes at most 8 contacts, so out needs room for that
// many.
int CollideShapes(const PxGeometryHolder& a, const PxTransform& pa, const PxGeometryHolder& b, const PxTransform& pb,
                  float margin, KitContact* out)
{
    int n = CollideOrdered(a, pa, b, pb, margin, out);
    if (n >= 0)
        return n;
    // Swapped, the routine's normals run from b to a and are turned round for the caller; position
    // and separation hold for either order. A box against a sphere takes this way: SphereBox gives
    // sphere to box, and the result is box to sphere. If this order has no routine either, the -1
    // becomes 0.
    n = CollideOrdered(b, pb, a, pa, margin, out);
    for (int i = 0; i < n; ++i)
        out[i].normal = -out[i].normal;
    return std::max(n, 0);
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometryHolder& g, const PxTransform& pose, float inflation)
{
    PxVec3 e;
    switch (g.getType())
    {
    case PxGeometryType::eSPHERE:
        e = PxVec3(1, 1, 1) * g.sphere().radius;
        break;
    case PxGeometryType::eBOX:
    {
        PxVec3 h = g.box().halfExtents;
        // Each world axis adds up what the three turned box axes reach along it. A cube with half
        // extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
        for (int a = 0; a < 3; ++a)
            e[a] = std::fabs(Axis(pose.q, 0)[a]) * h.x + std::fabs(Axis(pose.q, 1)[a]) * h.y +
                   std::fabs(Axis(pose.q, 2)[a]) * h.z;
        break;
    }
    case PxGeometryType::eCAPSULE:
    {
        // The bounds of the segment widened by the radius on all sides, since the end spheres
        // reach equally far in each direction.
        PxVec3 ax = Axis(pose.q, 0).abs() * g.capsule().halfHeight;
        e = ax + PxVec3(1, 1, 1) * g.capsule().radius;
        break;
    }
    case PxGeometryType::eCONVEXMESH:
    case PxGeometryType::eTRIANGLEMESH:
    {
        // Scaled about the bounds' centre, as the primitives are about the pose.
        PxBounds3 b = MeshWorldBounds(g, pose);
        // Inflation is a factor on the size, not a distance: bounds from 0 to 2 with 1.1 have
        // their centre at 1 and a half size of 1.1, giving -0.1 to 2.1.
        PxVec3 c = (b.minimum + b.maximum) * 0.5f, h = (b.maximum - b.minimum) * (0.5f * inflation);
        return {c - h, c + h};
    }
    default:
        break;
    }
    e = e * inflation;
    return {pose.p - e, pose.p + e};
}

namespace
{
// Ray against a sphere from outside; false when the origin is inside or it misses.
bool RaySphere(const PxVec3& o, const PxVec3& d, const PxVec3& c, float r, float maxDist, float& t, PxVec3& n)
{
    // Solves t * t + 2 * b * t + cc = 0, which holds for a unit d. From (-3,0,0) along +x against
    // a unit sphere at the origin, cc = 8, b = -3 and disc = 1, so t = 3 - 1 = 2.
    PxVec3 m = o - c;
    float cc = m.dot(m) - r * r;
    if (cc <= 0)
        return false;
    float b = m.dot(d);
    // The origin is outside and the ray moves away from the centre, so it cannot meet the sphere.
    if (b > 0)
        return false;
    float disc = b * b - cc;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDist)
        return false;
    n = (o + d * t - c).getNormalized();
    return true;
}

bool RayBox(const PxVec3& o, const PxVec3& d, const PxTransform& pose, const PxVec3& h, float maxDist, float& t,
            PxVec3& n)
{
    // Cuts the ray against three pairs of planes in the box's own space. tmin is the latest entry
    // and tmax the earliest exit so far, and the ray hits while the entry is not past the exit.
    // Starting tmax at maxDist makes a box beyond reach fail the same test.
    PxVec3 lo = pose.transformInv(o), ld = pose.q.rotateInv(d);
    if (std::fabs(lo.x) < h.x && std::fabs(lo.y) < h.y && std::fabs(lo.z) < h.z)
        return false;
    float tmin = 0, tmax = maxDist;
    int axis = -1;
    float sign = 0;
    for (int a = 0; a < 3; ++a)
    {
        // A ray parallel to this pair of planes either stays between them, and the pair sets no
        // limit, or misses the box. Handling it here avoids dividing by almost zero.
        if (std::fabs(ld[a]) < 1e-12f)
        {
            if (lo[a] < -h[a] || lo[a] > h[a])
                return false;
            continue;
        }
        float inv = 1.0f / ld[a];
        float t1 = (-h[a] - lo[a]) * inv, t2 = (h[a] - lo[a]) * inv;
        // The outward sign of the face entered: -1 when the ray comes in through the negative
        // side, +1 when the distances had to be swapped. From (-3,0.5,0) along +x against half
        // extents of 1, t1 is 2, t2 is 4 and the normal is (-1,0,0).
        float s = -1;
        if (t1 > t2)
        {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin || axis < 0)
        {
            // An entry behind the origin is not taken as a hit face, while one at exactly 0 is, so
            // a ray that starts on a face and heads in hits at distance 0.
            if (t1 >= tmin)
            {
                tmin = t1;
                axis = a;
                sign = s;
            }
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    // No face was entered in front of the origin, so there is no normal to report.
    if (axis < 0)
        return false;
    PxVec3 ln;
    ln[axis] = sign;
    t = tmin;
    n = pose.q.rotate(ln);
    return true;
}

bool RayCapsule(const PxVec3& o, const PxVec3& d, const PxCapsuleGeometry& cap, const PxTransform& pose, float maxDist,
                float& t, PxVec3& n)
{
    PxVec3 p0, p1;
    CapsuleSegment(cap, pose, p0, p1);
    float r = cap.radius;
    // An origin inside the capsule gives no hit, as with the sphere and box. Beyond this point the
    // nearest hit on the two end spheres or the straight wall is the entry point.
    if ((ClosestOnSegment(p0, p1, o) - o).magnitudeSquared() < r * r)
        return false;
    bool hit = false;
    float best = maxDist;
    PxVec3 bn;
    float ts;
    PxVec3 ns;
    // best is passed as the reach of the later tests, so a farther surface cannot replace a nearer
    // one.
    if (RaySphere(o, d, p0, r, best, ts, ns))
    {
        hit = true;
        best = ts;
        bn = ns;
    }
    if (RaySphere(o, d, p1, r, best, ts, ns) && ts < best)
    {
        hit = true;
        best = ts;
        bn = ns;
    }
    // Cylinder part.
    PxVec3 axis = p1 - p0;
    float len = axis.magnitude();
    if (len > 0)
    {
        PxVec3 u = axis * (1.0f / len);
        PxVec3 m = o - p0;
        // Removing the parts along the axis turns the wall into a circle in the plane across it.
        // dp is no longer of unit length, so the quadratic keeps its factor a, and the root is
        // still a distance along the original ray.
        PxVec3 dp = d - u * d.dot(u), mp = m - u * m.dot(u);
        float a = dp.dot(dp), b = mp.dot(dp), c = mp.dot(mp) - r * r;
        float disc = b * b - a * c;
        // A ray along the axis leaves a near zero and can enter through the ends alone, which the
        // spheres have covered.
        if (a > 1e-12f && disc >= 0)
        {
            float tc = (-b - std::sqrt(disc)) / a;
            // The quadratic describes an endless cylinder; this keeps the hits between the two end
            // centres and leaves the rest to the spheres.
            float along = (m + d * tc).dot(u);
            if (tc >= 0 && tc < best && along >= 0 && along <= len)
            {
                hit = true;
                best = tc;
                PxVec3 pt = o + d * tc;
                bn = (pt - (p0 + u * along)).getNormalized();
            }
        }
    }
    if (hit)
    {
        t = best;
        n = bn;
    }
    return hit;
}
} // namespace

// unitDir must have unit length, because t is reported as the distance. On a miss, distance,
// position and normal keep what the caller had in them. faceIndex is passed on for triangle meshes
// alone and is untouched for the other shapes.
bool PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometryHolder& geom,
                              const PxTransform& pose, float maxDist, PxRaycastHit& hit)
{
    float t = 0;
    PxVec3 n;
    bool ok = false;
    switch (geom.getType())
    {
    case PxGeometryType::eSPHERE:
        ok = RaySphere(origin, unitDir, pose.p, geom.sphere().radius, maxDist, t, n);
        break;
    case PxGeometryType::eBOX:
        ok = RayBox(origin, unitDir, pose, geom.box().halfExtents, maxDist, t, n);
        break;
    case PxGeometryType::eCAPSULE:
        ok = RayCapsule(origin, unitDir, geom.capsule(), pose, maxDist, t, n);
        break;
    case PxGeometryType::eCONVEXMESH:
        ok = RaycastConvex(origin, unitDir, geom.convexMesh(), pose, maxDist, t, n);
        break;
    case PxGeometryType::eTRIANGLEMESH:
        ok = RaycastTriangleMesh(origin, unitDir, geom.triangleMesh(), pose, maxDist, t, n, hit.faceIndex);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    hit.distance = t;
    hit.position = origin + unitDir * t;
    hit.normal = n;
    return true;
}
} // namespace physx
