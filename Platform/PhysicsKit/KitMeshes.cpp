// Convex and triangle meshes: the hull, cooking into a stream, checked creation from it, the triangle tree and
// the ray tests.
#include "Platform/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstring>
#include <map>
#include <numeric>

namespace physx
{
namespace
{
// Live mesh counts for the whole process, read by the getNb functions. The Finish functions raise
// them and PxBase::release lowers them, so a mesh that is released without having been finished
// would leave its count one too low.
std::atomic<int> g_LiveConvexMeshes{0};
std::atomic<int> g_LiveTriangleMeshes{0};

// Cooked stream: a 12-byte header, then the counts and the data, little-endian as this machine writes it.
constexpr char kConvexMagic[4] = {'O', 'C', 'V', 'X'};
constexpr char kTriangleMagic[4] = {'O', 'T', 'R', 'I'};
constexpr PxU32 kCookedVersion = 1;
// Polygons store their corners as one-byte indices, so 256 vertices (0 to 255) is the ceiling. A
// hull of 256 vertices made wholly of triangles has 2 * 256 - 4 = 508 faces and 1524 indices,
// which fit the two limits below.
constexpr PxU32 kMaxHullVertices = 256;
constexpr PxU32 kMaxHullPolygons = 2 * kMaxHullVertices;
constexpr PxU32 kMaxHullIndices = 6 * kMaxHullVertices;
constexpr PxU32 kMaxMeshVertices = 1u << 24;
// With this limit three indices per triangle come to at most 50331648, so 3 * nt can't wrap in 32
// bits when a mesh is created.
constexpr PxU32 kMaxMeshTriangles = 1u << 24;

// The box is inside out, so the first Grow sets both corners to its point. Without a single Grow
// it stays inverted, and callers have to handle a mesh without vertices themselves.
PxBounds3 EmptyBounds()
{
    return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

void Grow(PxBounds3& b, const PxVec3& p)
{
    b.minimum = {std::min(b.minimum.x, p.x), std::min(b.minimum.y, p.y), std::min(b.minimum.z, p.z)};
    b.maximum = {std::max(b.maximum.x, p.x), std::max(b.maximum.y, p.y), std::max(b.maximum.z, p.z)};
}

// Returns false so that a check can report and leave in one statement. The file and line passed on
// are those of this helper, which is why each message starts with the name of the function that
// refused.
bool ReportError(PxFoundation& foundation, const char* message)
{
    foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
    return false;
}

// Gathers the cooked data in memory and hands it to the stream in one write, so a cook that is
// refused halfway has written nothing. put copies the raw bytes of a value, which makes the memory
// layout of the types passed to it part of the stream format.
class ByteWriter
{
public:
    template <class T> void put(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void putBytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    bool flush(PxOutputStream& stream) const
    {
        return stream.write(bytes.data(), PxU32(bytes.size())) == PxU32(bytes.size());
    }
    std::vector<uint8_t> bytes;
};

class ByteReader
{
public:
    explicit ByteReader(PxInputStream& s) : stream(s) {}
    // Succeeds only when the stream gave the full size of T; after a short read the value may be
    // partly overwritten. For an array such as char[4], T is the array itself, so four bytes are
    // read.
    template <class T> bool get(T& value) { return stream.read(&value, sizeof(T)) == sizeof(T); }
    // Reads count elements in chunks, so a false count costs no more memory than the data that is there.
    template <class T> bool getArray(std::vector<T>& out, PxU32 count)
    {
        out.clear();
        const PxU32 chunk = 4096;
        for (PxU32 done = 0; done < count;)
        {
            // A count of 10000 is read as 4096, 4096 and 1808 elements. A stream that ends in the
            // second chunk has cost room for 8192 elements, whatever count it claimed.
            PxU32 n = std::min(chunk, count - done);
            size_t at = out.size();
            out.resize(at + n);
            PxU32 bytes = PxU32(n * sizeof(T));
            if (stream.read(out.data() + at, bytes) != bytes)
                return false;
            done += n;
        }
        return true;
    }
    PxInputStream& stream;
};

// Consumes the 12 bytes WriteHeader puts out: 4 magic, 4 version, 1 platform, 1 flags, 2 reserved.
// The platform is checked for range but changes nothing in how the rest is read, and the meaning
// of the flags is left to the caller.
bool ReadHeader(ByteReader& r, const char (&magic)[4], uint8_t& flags)
{
    char m[4];
    PxU32 version = 0;
    uint8_t platform = 0;
    uint16_t reserved = 0;
    if (!r.get(m) || std::memcmp(m, magic, 4) != 0 || !r.get(version) || version != kCookedVersion ||
        !r.get(platform) || platform > PxPlatform::eARM || !r.get(flags) || !r.get(reserved))
        return false;
    return true;
}

void WriteHeader(ByteWriter& w, const char (&magic)[4], PxPlatform::Enum platform, uint8_t flags)
{
    w.putBytes(magic, 4);
    w.put(kCookedVersion);
    w.put(uint8_t(platform));
    w.put(flags);
    w.put(uint16_t(0));
}

bool TriangleHasNoArea(const std::vector<PxVec3>& v, PxU32 a, PxU32 b, PxU32 c)
{
    // The vertices are read before the indices are compared, so all three must already be known to
    // be in range. The negated test also catches NaN and products that underflow: edges of length
    // 1e-12 give a squared cross product near 1e-48, which is zero in a float.
    PxVec3 n = (v[b] - v[a]).cross(v[c] - v[a]);
    return a == b || b == c || a == c || !(n.magnitudeSquared() > 0);
}

const PxVec3& PointAt(const PxBoundedData& d, PxU32 i)
{
    // The stride is in bytes and may exceed the size of a point. Widening i first keeps the
    // product from wrapping at 32 bits for large arrays.
    return *reinterpret_cast<const PxVec3*>(static_cast<const uint8_t*>(d.data) + size_t(i) * d.stride);
}

// ---- Quickhull ----------------------------------------------------------------

struct HullFace
{
    // Corners run counter-clockwise seen from outside, which makes the normal from SetPlane point
    // outwards. Two neighbouring faces therefore run along their shared edge in opposite
    // directions, and LinkFaces relies on that.
    int v[3];
    int nb[3]; // face across edge v[i] -> v[(i + 1) % 3]
    PxVec3 n;
    float d;
    // Input points above this face that still wait to be added. A point sits in the list of one
    // face at most, and a face with an empty list needs no more work.
    std::vector<int> outside;
    bool alive = true;
    // Set while the faces seen from one new point are gathered. It needs no reset, because every
    // face so marked is dead by the end of that round.
    bool visible = false;
};

// Signed distance to the plane: positive outside the hull, negative behind the face.
float Dist(const HullFace& f, const PxVec3& p)
{
    return f.n.dot(p) - f.d;
}

void SetPlane(HullFace& f, const std::vector<PxVec3>& pts)
{
    const PxVec3& a = pts[size_t(f.v[0])];
    PxVec3 n = (pts[size_t(f.v[1])] - a).cross(pts[size_t(f.v[2])] - a);
    f.n = n.getNormalized();
    f.d = f.n.dot(a);
}

// Links the faces' edges to the faces that hold the reverse edge.
void LinkFaces(std::vector<HullFace>& faces, const std::vector<int>& ids)
{
    // A directed edge belongs to one face of a closed, consistently wound surface. The first pass
    // records each edge and the second looks up its reverse: if face 0 holds 3 -> 5, its neighbour
    // is the face holding 5 -> 3. Where no reverse exists, nb keeps its former value.
    std::map<std::pair<int, int>, std::pair<int, int>> edges; // (from, to) -> (face, edge)
    for (int id : ids)
        for (int e = 0; e < 3; ++e)
            edges[{faces[size_t(id)].v[e], faces[size_t(id)].v[(e + 1) % 3]}] = {id, e};
    for (int id : ids)
        for (int e = 0; e < 3; ++e)
        {
            auto it = edges.find({faces[size_t(id)].v[(e + 1) % 3], faces[size_t(id)].v[e]});
            if (it != edges.end())
                faces[size_t(id)].nb[e] = it->second.first;
        }
}
} // namespace

bool ComputeHull(const std::vector<PxVec3>& pts, int vertexLimit, std::vector<PxVec3>& outVertices,
                 std::vector<std::vector<int>>& outFaces)
{
    outVertices.clear();
    outFaces.clear();
    const int n = int(pts.size());
    if (n < 4 || vertexLimit < 4)
        return false;
    PxVec3 maxAbs;
    // Indices of the points with the smallest x, y, z in slots 0 to 2 and the largest in slots 3
    // to 5. The sums and maxima here start from a default PxVec3, so that has to be zero.
    int extreme[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            maxAbs[a] = std::max(maxAbs[a], std::fabs(pts[size_t(i)][a]));
            if (pts[size_t(i)][a] < pts[size_t(extreme[a])][a])
                extreme[a] = i;
            if (pts[size_t(i)][a] > pts[size_t(extreme[3 + a])][a])
                extreme[3 + a] = i;
        }
    }
    // The tolerance grows with the coordinates, as the rounding error of a plane distance does.
    // Points within 1 of the origin on each axis give 3 * 1.19e-7 * 3, about 1.1e-6; coordinates
    // up to 1000 give about 1.1e-3. Points closer than this to a face count as lying on it.
    const float eps = 3.0f * FLT_EPSILON * (maxAbs.x + maxAbs.y + maxAbs.z);
    // The initial tetrahedron: the farthest extreme pair, the point farthest from its line, then from its plane.
    int i0 = extreme[0], i1 = extreme[3];
    // Starting below zero lets even coincident points select a pair, so the test after the loop
    // sees a distance of 0 and refuses the input.
    float best = -1;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
        {
            float d2 = (pts[size_t(extreme[a])] - pts[size_t(extreme[b])]).magnitudeSquared();
            if (d2 > best)
            {
                best = d2;
                i0 = extreme[a];
                i1 = extreme[b];
            }
        }
    if (std::sqrt(best) <= eps)
        return false;
    PxVec3 axis = (pts[size_t(i1)] - pts[size_t(i0)]).getNormalized();
    int i2 = -1;
    // Starting at eps means that a point has to clear the tolerance to be chosen at all. If none
    // does, i2 stays -1 and the points are refused as lying on one line; the search for i3 refuses
    // flat input the same way.
    best = eps;
    for (int i = 0; i < n; ++i)
    {
        PxVec3 d = pts[size_t(i)] - pts[size_t(i0)];
        // Removing the part of d along the axis leaves its distance from the line. With axis (1,
        // 0, 0) and d = (3, 4, 0) the rest is (0, 4, 0), so off is 4.
        float off = (d - axis * d.dot(axis)).magnitude();
        if (off > best)
        {
            best = off;
            i2 = i;
        }
    }
    if (i2 < 0)
        return false;
    PxVec3 pn = (pts[size_t(i1)] - pts[size_t(i0)]).cross(pts[size_t(i2)] - pts[size_t(i0)]).getNormalized();
    int i3 = -1;
    best = eps;
    for (int i = 0; i < n; ++i)
    {
        // The fourth point may lie on either side of the plane, hence the absolute value. The side
        // decides whether the faces below have to be turned round.
        float off = std::fabs(pn.dot(pts[size_t(i)] - pts[size_t(i0)]));
        if (off > best)
        {
            best = off;
            i3 = i;
        }
    }
    if (i3 < 0)
        return false;
    std::vector<HullFace> faces;
    const PxVec3 centre = (pts[size_t(i0)] + pts[size_t(i1)] + pts[size_t(i2)] + pts[size_t(i3)]) * 0.25f;
    // These four triangles run through each shared edge in opposite directions, for instance i0 ->
    // i1 in the first and i1 -> i0 in the second. Depending on the side i3 lies on, they face
    // outwards or inwards together.
    const int tetra[4][3] = {{i0, i1, i2}, {i0, i3, i1}, {i1, i3, i2}, {i2, i3, i0}};
    std::vector<int> ids;
    for (const auto& t : tetra)
    {
        HullFace f;
        f.v[0] = t[0];
        f.v[1] = t[1];
        f.v[2] = t[2];
        f.nb[0] = f.nb[1] = f.nb[2] = -1;
        SetPlane(f, pts);
        // The mean of the four corners lies inside the tetrahedron, so a face that has it in front
        // looks inwards. Swapping two corners turns the winding and the plane. This must come
        // before LinkFaces, which matches edges by direction.
        if (Dist(f, centre) > 0)
        {
            std::swap(f.v[1], f.v[2]);
            SetPlane(f, pts);
        }
        ids.push_back(int(faces.size()));
        faces.push_back(std::move(f));
    }
    LinkFaces(faces, ids);
    std::vector<char> used(size_t(n), 0);
    used[size_t(i0)] = used[size_t(i1)] = used[size_t(i2)] = used[size_t(i3)] = 1;
    // Gives point p to the candidate face it lies farthest above. A point no more than eps above
    // each candidate is put in no list and so drops out of the search: it is inside the hull or on
    // it.
    auto assign = [&](int p, const std::vector<int>& candidates)
    {
        int bestFace = -1;
        float bestDist = eps;
        for (int id : candidates)
        {
            float d = Dist(faces[size_t(id)], pts[size_t(p)]);
            if (d > bestDist)
            {
                bestDist = d;
                bestFace = id;
            }
        }
        if (bestFace >= 0)
            faces[size_t(bestFace)].outside.push_back(p);
    };
    for (int i = 0; i < n; ++i)
        if (!used[size_t(i)])
            assign(i, ids);
    int hullVertices = 4;
    size_t scan = 0;
    std::vector<int> visible, stack, created, orphans;
    // Each round adds one point, so the loop ends at the limit or when no face sees a point. The
    // count isn't lowered when an earlier vertex is swallowed, so the result may have fewer
    // vertices than the limit. When the limit ends the loop, points may remain outside the hull.
    while (hullVertices < vertexLimit)
    {
        // The first face (in creation order) that still sees points.
        while (scan < faces.size() && (!faces[scan].alive || faces[scan].outside.empty()))
            ++scan;
        if (scan == faces.size())
            break;
        // This reference is good only until faces grows further down, because push_back may move
        // the elements. The later steps address faces by index for the same reason.
        HullFace& seed = faces[scan];
        int eye = seed.outside[0];
        // The point farthest along the face's normal lies on the hull's boundary. Taking it first
        // lets the new faces enclose many of the other points at once. On a tie the earlier point
        // in the list is kept.
        float eyeDist = Dist(seed, pts[size_t(eye)]);
        for (int p : seed.outside)
        {
            float d = Dist(seed, pts[size_t(p)]);
            if (d > eyeDist)
            {
                eyeDist = d;
                eye = p;
            }
        }
        const PxVec3& e = pts[size_t(eye)];
        visible.clear();
        stack.assign(1, int(scan));
        faces[scan].visible = true;
        // Spreads from the seed across neighbours that also see the new point. Faces are marked
        // when pushed, so none is queued twice. A face that has the point within eps of its plane
        // stays; the new triangles next to it are merged with it later when their normals agree.
        while (!stack.empty())
        {
            int f = stack.back();
            stack.pop_back();
            visible.push_back(f);
            for (int k = 0; k < 3; ++k)
            {
                int g = faces[size_t(f)].nb[k];
                if (g >= 0 && faces[size_t(g)].alive && !faces[size_t(g)].visible && Dist(faces[size_t(g)], e) > eps)
                {
                    faces[size_t(g)].visible = true;
                    stack.push_back(g);
                }
            }
        }
        created.clear();
        for (int f : visible)
            for (int k = 0; k < 3; ++k)
            {
                int g = faces[size_t(f)].nb[k];
                // An edge between a visible and a remaining face lies on the horizon. Edges
                // between two visible faces vanish with them.
                if (g < 0 || faces[size_t(g)].visible)
                    continue;
                HullFace nf;
                // The new face takes the edge in the direction the dying face had it, so its
                // winding stays outward without another test.
                nf.v[0] = faces[size_t(f)].v[k];
                nf.v[1] = faces[size_t(f)].v[(k + 1) % 3];
                nf.v[2] = eye;
                nf.nb[0] = g;
                nf.nb[1] = nf.nb[2] = -1;
                SetPlane(nf, pts);
                int id = int(faces.size());
                // The remaining face still points at the dying one; its link is redirected to the
                // new face. Without this a later search would walk into a dead face and stop
                // there.
                for (int j = 0; j < 3; ++j)
                    if (faces[size_t(g)].nb[j] == f)
                        faces[size_t(g)].nb[j] = id;
                created.push_back(id);
                faces.push_back(std::move(nf));
            }
        // Edge v1 -> eye of one new face is eye -> v0 reversed of the next: link through the start vertex.
        std::map<int, int> byStart;
        // The horizon is a loop, so each of its vertices starts one edge. With edges 5 -> 7 and 7
        // -> 9 the new faces are (5, 7, eye) and (7, 9, eye); the first looks up 7 and finds the
        // second, and the two are linked across the edge between 7 and the eye.
        for (int id : created)
            byStart[faces[size_t(id)].v[0]] = id;
        for (int id : created)
        {
            auto next = byStart.find(faces[size_t(id)].v[1]);
            if (next != byStart.end())
            {
                faces[size_t(id)].nb[1] = next->second;
                faces[size_t(next->second)].nb[2] = id;
            }
        }
        orphans.clear();
        for (int f : visible)
        {
            // The waiting points of the dying faces are collected before the lists are cleared,
            // then shared out among the new faces. The eye is left out, so each round uses up at
            // least one point. Dead faces keep their slots because the links are indices.
            for (int p : faces[size_t(f)].outside)
                if (p != eye)
                    orphans.push_back(p);
            faces[size_t(f)].outside.clear();
            faces[size_t(f)].alive = false;
        }
        for (int p : orphans)
            assign(p, created);
        used[size_t(eye)] = 1;
        ++hullVertices;
        scan = 0;
    }
    // Coplanar neighbours become one polygon.
    std::vector<int> group(faces.size(), -1);
    int groups = 0;
    std::vector<std::vector<int>> members;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        if (!faces[f].alive || group[f] >= 0)
            continue;
        group[f] = groups;
        members.push_back({int(f)});
        // The list grows while it is walked, which makes this a flood fill. Each normal is
        // compared with that of the first face, not of the neighbour, so a gentle curve can't
        // creep into one polygon. The bound allows an angle of about 0.0014 radians, or 0.08
        // degrees.
        for (size_t k = 0; k < members.back().size(); ++k)
        {
            const HullFace& cur = faces[size_t(members.back()[k])];
            for (int j = 0; j < 3; ++j)
            {
                int g = cur.nb[j];
                if (g >= 0 && faces[size_t(g)].alive && group[size_t(g)] < 0 &&
                    faces[size_t(g)].n.dot(faces[f].n) > 1.0f - 1e-6f)
                {
                    group[size_t(g)] = groups;
                    members.back().push_back(g);
                }
            }
        }
        ++groups;
    }
    // Output numbers are given to points at first use, so points that end up on no face, or inside
    // a merged polygon, leave no vertex behind.
    std::vector<int> remap(size_t(n), -1);
    auto vertexIndex = [&](int p)
    {
        if (remap[size_t(p)] < 0)
        {
            remap[size_t(p)] = int(outVertices.size());
            outVertices.push_back(pts[size_t(p)]);
        }
        return remap[size_t(p)];
    };
    for (int gi = 0; gi < groups; ++gi)
    {
        const std::vector<int>& m = members[size_t(gi)];
        std::map<int, int> next; // boundary edge from -> to
        bool ok = true;
        int start = -1;
        for (int f : m)
            for (int j = 0; j < 3; ++j)
            {
                int g = faces[size_t(f)].nb[j];
                if (g >= 0 && group[size_t(g)] == gi)
                    continue;
                int a = faces[size_t(f)].v[j], b = faces[size_t(f)].v[(j + 1) % 3];
                // Edges between two triangles of the group were skipped, so the border remains.
                // Triangles (0, 1, 2) and (0, 2, 3) leave 0 -> 1, 1 -> 2, 2 -> 3 and 3 -> 0, which
                // walk to the loop 0, 1, 2, 3. If a vertex starts two border edges, emplace fails
                // and the group isn't merged.
                ok = ok && next.emplace(a, b).second;
                if (start < 0)
                    start = a;
            }
        std::vector<int> loop;
        if (ok && start >= 0)
        {
            int at = start;
            do
            {
                loop.push_back(at);
                auto it = next.find(at);
                // The size test stops a walk that has run into a cycle without the start vertex,
                // which would otherwise never end. The comparison after the loop finds borders
                // made of several loops, since the walk then covers only one of them.
                if (it == next.end() || loop.size() > next.size())
                {
                    ok = false;
                    break;
                }
                at = it->second;
            } while (at != start);
            ok = ok && loop.size() == next.size();
        }
        if (!ok)
        {
            // Not one simple loop: keep the triangles as they are.
            for (int f : m)
                outFaces.push_back({vertexIndex(faces[size_t(f)].v[0]), vertexIndex(faces[size_t(f)].v[1]),
                                    vertexIndex(faces[size_t(f)].v[2])});
            continue;
        }
        std::vector<int> poly;
        for (int p : loop)
            poly.push_back(vertexIndex(p));
        outFaces.push_back(std::move(poly));
    }
    return outVertices.size() >= 4 && outFaces.size() >= 4;
}

// ---- Mesh objects -----------------------------------------------------------------

void PxBase::release()
{
    // The last reference lowers the live count for the mesh's type and deletes the object, so the
    // caller must not touch it after that call.
    if (m_References > 0 && --m_References == 0)
    {
        if (m_ConcreteType == PxConcreteType::eCONVEX_MESH)
            --g_LiveConvexMeshes;
        else if (m_ConcreteType == PxConcreteType::eTRIANGLE_MESH)
            --g_LiveTriangleMeshes;
        delete this;
    }
}

bool PxConvexMesh::getPolygonData(PxU32 index, PxHullPolygon& out) const
{
    // An index past the end returns false and leaves out as it was.
    if (index >= m_Polygons.size())
        return false;
    out = m_Polygons[index];
    return true;
}

void PxConvexMesh::getMassInformation(float& mass, PxVec3& localInertia, PxVec3& localCenterOfMass) const
{
    PxVec3 perMass;
    // The volume is taken as the mass, which means a density of 1. It has to be filled in before
    // the product below. A cube of side 2 gives mass 8 and an inertia of 8 * 2/3 = 16/3 about each
    // axis.
    ConvexMassProperties(*this, PxVec3(1, 1, 1), mass, localCenterOfMass, perMass);
    localInertia = perMass * mass;
}

// Splits the hull into tetrahedra between a reference point and the triangles of each face, and
// sums their signed volumes and moments. The reference is the mean of the scaled vertices, which
// keeps the numbers small for a hull far from its origin. Faces must be wound outwards for the
// volume to be positive.
void ConvexMassProperties(const PxConvexMesh& mesh, const PxVec3& scale, float& volume, PxVec3& centre,
                          PxVec3& inertiaPerMass)
{
    const PxVec3* v = mesh.getVertices();
    const uint8_t* idx = mesh.getIndexBuffer();
    PxVec3 ref;
    for (PxU32 i = 0; i < mesh.getNbVertices(); ++i)
        ref += v[i].multiply(scale);
    ref = ref * (1.0f / float(std::max<PxU32>(1, mesh.getNbVertices())));
    // Tetrahedra from ref over the faces' fans: volume, first and second moments about ref.
    double vol = 0, m1[3] = {0, 0, 0}, m2[3] = {0, 0, 0};
    for (PxU32 f = 0; f < mesh.getNbPolygons(); ++f)
    {
        PxHullPolygon p{};
        if (!mesh.getPolygonData(f, p))
            continue;
        PxVec3 a = v[idx[p.mIndexBase]].multiply(scale) - ref;
        for (PxU32 k = 1; k + 1 < p.mNbVerts; ++k)
        {
            PxVec3 b = v[idx[p.mIndexBase + k]].multiply(scale) - ref;
            PxVec3 c = v[idx[p.mIndexBase + k + 1]].multiply(scale) - ref;
            // This is six times the signed volume. For a, b, c = (1,0,0), (0,1,0), (0,0,1) it is
            // 1: the volume is 1/6, each first moment 1/24 and each second moment 1/60. Dividing
            // by the volume puts the centre at 1/4 on each axis.
            double det = double(a.dot(b.cross(c)));
            vol += det / 6.0;
            for (int ax = 0; ax < 3; ++ax)
            {
                double x1 = a[ax], x2 = b[ax], x3 = c[ax];
                m1[ax] += det / 24.0 * (x1 + x2 + x3);
                m2[ax] += det / 120.0 * ((x1 + x2 + x3) * (x1 + x2 + x3) + x1 * x1 + x2 * x2 + x3 * x3);
            }
        }
    }
    volume = float(vol);
    // Written as a negation so that NaN ends up here too. The outputs are then defined: the mean
    // vertex as centre, zero volume and zero inertia. createConvexMesh uses the zero volume to
    // refuse a hull.
    if (!(vol > 0))
    {
        centre = ref;
        inertiaPerMass = PxVec3();
        volume = 0;
        return;
    }
    double c[3], cov[3];
    for (int ax = 0; ax < 3; ++ax)
    {
        c[ax] = m1[ax] / vol;
        // The moments were taken about ref; subtracting the squared offset moves them to the
        // centre of mass. In the unit tetrahedron above that is 0.1 - 0.0625 = 0.0375.
        cov[ax] = m2[ax] / vol - c[ax] * c[ax]; // about the centre, per unit mass
    }
    centre = ref + PxVec3(float(c[0]), float(c[1]), float(c[2]));
    // The inertia about an axis sums the spread along the other two. The products between axes
    // aren't computed.
    inertiaPerMass = PxVec3(float(cov[1] + cov[2]), float(cov[0] + cov[2]), float(cov[0] + cov[1]));
}

// Derives the bounds and edge directions from the vertices, polygons and indices, which must be in
// place and in range by now. It also counts the mesh as live, so it should run once for each mesh.
void KitMeshAccess::FinishConvex(PxConvexMesh& m)
{
    m.m_Bounds = EmptyBounds();
    for (const PxVec3& p : m.m_Vertices)
        Grow(m.m_Bounds, p);
    // Unique edges, one of each direction: parallel edges give the same separating axes.
    std::vector<std::pair<PxU16, PxU16>> all;
    for (const PxHullPolygon& p : m.m_Polygons)
        for (PxU16 k = 0; k < p.mNbVerts; ++k)
        {
            PxU16 a = m.m_Indices[p.mIndexBase + k], b = m.m_Indices[p.mIndexBase + (k + 1) % p.mNbVerts];
            // Neighbouring faces list their shared edge in opposite directions; ordering the ends
            // makes both entries equal, so unique can drop one. A cube has 24 entries, 12 distinct
            // edges, and 3 left after the parallel ones are removed.
            all.push_back({std::min(a, b), std::max(a, b)});
        }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    m.m_Edges.clear();
    for (const auto& e : all)
    {
        PxVec3 d = (m.m_Vertices[e.second] - m.m_Vertices[e.first]).getNormalized();
        bool parallel = false;
        for (const auto& k : m.m_Edges)
        {
            PxVec3 kd = (m.m_Vertices[k.second] - m.m_Vertices[k.first]).getNormalized();
            // The squared cross product of unit vectors is the squared sine of their angle, so
            // directions within about 1e-5 radians count as parallel. Opposite directions do too.
            parallel = parallel || kd.cross(d).magnitudeSquared() < 1e-10f;
        }
        if (!parallel)
            m.m_Edges.push_back(e);
    }
    ++g_LiveConvexMeshes;
}

void KitMeshAccess::FinishTriangleMesh(PxTriangleMesh& m, std::vector<PxVec3>&& vertices,
                                       std::vector<PxU32>&& triangles, uint8_t flags)
{
    m.m_Vertices = std::move(vertices);
    m.m_Triangles = std::move(triangles);
    m.m_Flags = flags;
    m.m_Bounds = EmptyBounds();
    for (const PxVec3& p : m.m_Vertices)
        Grow(m.m_Bounds, p);
    const PxU32 count = PxU32(m.m_Triangles.size() / 3);
    std::vector<PxBounds3> bounds(count);
    std::vector<PxVec3> centres(count);
    // The tree sorts this list of triangle numbers and leaves the triangles where they are, so the
    // number a ray returns matches the order in the stream.
    m.m_Order.resize(count);
    for (PxU32 t = 0; t < count; ++t)
    {
        PxBounds3 b = EmptyBounds();
        for (int k = 0; k < 3; ++k)
            Grow(b, m.m_Vertices[m.m_Triangles[3 * t + PxU32(k)]]);
        bounds[t] = b;
        centres[t] = (b.minimum + b.maximum) * 0.5f;
        m.m_Order[t] = t;
    }
    // Median splits along the longest axis, leaves of at most four triangles.
    struct Range
    {
        int node;
        PxU32 first, count;
    };
    // A mesh without triangles gets no nodes at all, which raycastLocal tests for, but it still
    // counts as live.
    m.m_Nodes.clear();
    if (count == 0)
    {
        ++g_LiveTriangleMeshes;
        return;
    }
    // The root is node 0. Leaves never have left assigned, so a new Node must start with a
    // negative left: raycastLocal tells leaves from inner nodes by it.
    m.m_Nodes.push_back({});
    std::vector<Range> stack{{0, 0, count}};
    while (!stack.empty())
    {
        Range r = stack.back();
        stack.pop_back();
        PxBounds3 b = bounds[m.m_Order[r.first]];
        for (PxU32 i = 1; i < r.count; ++i)
            b = MergeBounds(b, bounds[m.m_Order[r.first + i]]);
        m.m_Nodes[size_t(r.node)].bounds = b;
        if (r.count <= 4)
        {
            m.m_Nodes[size_t(r.node)].first = r.first;
            m.m_Nodes[size_t(r.node)].count = r.count;
            continue;
        }
        PxVec3 ext = b.maximum - b.minimum;
        int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
        PxU32 half = r.count / 2;
        // Puts the half with the smaller centres first without sorting fully. Equal centres are
        // ordered by triangle number, so the two halves hold the same triangles on each build.
        // Splitting by count also divides triangles that share one centre, so the depth stays
        // logarithmic: 16777216 triangles reach leaves of four after 22 splits.
        std::nth_element(m.m_Order.begin() + r.first, m.m_Order.begin() + r.first + half,
                         m.m_Order.begin() + r.first + r.count,
                         [&](PxU32 x, PxU32 y)
                         { return centres[x][axis] < centres[y][axis] || (centres[x][axis] == centres[y][axis] && x < y); });
        int l = int(m.m_Nodes.size());
        m.m_Nodes.push_back({});
        m.m_Nodes.push_back({});
        // The node is looked up again by index, because the two insertions above may have moved
        // the array.
        m.m_Nodes[size_t(r.node)].left = l;
        m.m_Nodes[size_t(r.node)].right = l + 1;
        stack.push_back({l, r.first, half});
        stack.push_back({l + 1, r.first + half, r.count - half});
    }
    ++g_LiveTriangleMeshes;
}

// Walks the tree and keeps the nearest front hit no farther than maxT. Distances are in multiples
// of d, which need not have unit length; RaycastTriangleMesh depends on that. The two outputs hold
// a result only when it returns true.
bool PxTriangleMesh::raycastLocal(const PxVec3& o, const PxVec3& d, float maxT, float& tOut, PxU32& triangle) const
{
    if (m_Nodes.empty())
        return false;
    PxVec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    bool found = false;
    float best = maxT;
    // Each inner node takes one entry off and puts two on, so the stack needs one entry more than
    // the depth of the tree. The 22 levels of the largest mesh that can be created need 23.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const Node& node = m_Nodes[size_t(stack[--top])];
        // Each hit shortens best, so boxes beyond the nearest hit so far are passed over.
        if (!RayBounds(o, inv, node.bounds, best))
            continue;
        if (node.left >= 0)
        {
            stack[top++] = node.right;
            stack[top++] = node.left;
            continue;
        }
        for (PxU32 i = 0; i < node.count; ++i)
        {
            PxU32 t = m_Order[node.first + i];
            const PxVec3& a = m_Vertices[m_Triangles[3 * t]];
            PxVec3 e1 = m_Vertices[m_Triangles[3 * t + 1]] - a, e2 = m_Vertices[m_Triangles[3 * t + 2]] - a;
            PxVec3 p = d.cross(e2);
            // The sign tells the side. For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,
            // 0.25, 2) along (0, 0, -1), p is (1, 0, 0) and det is 1. The steps below then give u
            // = 0.25, v = 0.25 and hit = 2. From below det would be -1.
            float det = e1.dot(p);
            if (!(det > 0)) // back faces and edge-on triangles are not hit
                continue;
            float invDet = 1.0f / det;
            PxVec3 s = o - a;
            float u = s.dot(p) * invDet;
            if (u < 0 || u > 1)
                continue;
            PxVec3 q = s.cross(e1);
            float v = d.dot(q) * invDet;
            if (v < 0 || u + v > 1)
                continue;
            float hit = e2.dot(q) * invDet;
            // Of two hits at the same distance the lower triangle number wins, so the answer
            // doesn't depend on the order in which leaves are visited. found is tested first
            // because triangle holds no result before the first hit.
            if (hit < 0 || hit > best || (found && hit == best && t > triangle))
                continue;
            best = hit;
            triangle = t;
            found = true;
        }
    }
    if (found)
        tOut = best;
    return found;
}

PxU32 PxPhysics::getNbConvexMeshes() const
{
    return PxU32(g_LiveConvexMeshes.load());
}
PxU32 PxPhysics::getNbTriangleMeshes() const
{
    return PxU32(g_LiveTriangleMeshes.load());
}

// ---- Rays and bounds ------------------------------------------------------------

bool RaycastConvex(const PxVec3& origin, const PxVec3& unitDir, const PxConvexMeshGeometry& g, const PxTransform& pose,
                   float maxDist, float& t, PxVec3& normal)
{
    const PxConvexMesh& m = *g.convexMesh;
    const PxVec3 s = g.scale.scale;
    // The ray is moved and turned into the shape's space but not scaled, so its parameter stays a
    // world distance. The scale goes into the planes instead.
    PxVec3 lo = pose.transformInv(origin), ld = pose.q.rotateInv(unitDir);
    float tEnter = -FLT_MAX, tExit = FLT_MAX;
    PxVec3 enterNormal;
    bool inside = true;
    for (PxU32 f = 0; f < m.getNbPolygons(); ++f)
    {
        PxHullPolygon p{};
        if (!m.getPolygonData(f, p))
            continue;
        // A plane n.x + w = 0 of the unscaled hull is (n / s).x + w = 0 of the scaled one.
        PxVec3 n(p.mPlane[0] / s.x, p.mPlane[1] / s.y, p.mPlane[2] / s.z);
        float len = n.magnitude();
        n = n * (1.0f / len);
        // Dividing by the same length keeps the plane in place. A face at x = 1 under a scale of 2
        // has n = (0.5, 0, 0) and offset -1; after the division they are (1, 0, 0) and -2, a face
        // at x = 2.
        float w = p.mPlane[3] / len;
        float dist0 = n.dot(lo) + w;
        float denom = n.dot(ld);
        if (dist0 > 0)
            inside = false;
        // A ray parallel to a face never crosses its plane: outside it misses the hull, otherwise
        // the face sets no limit.
        if (denom == 0)
        {
            if (dist0 > 0)
                return false;
            continue;
        }
        // The ray is inside from the last plane it enters to the first it leaves. For a box from
        // -1 to 1 and a ray from x = -5 along +x, the face at -1 gives an entry at 4 and the face
        // at 1 an exit at 6, so the hit is at 4. An entry after the exit is a miss.
        float tp = -dist0 / denom;
        if (denom < 0)
        {
            if (tp > tEnter)
            {
                tEnter = tp;
                enterNormal = n;
            }
        }
        else
            tExit = std::min(tExit, tp);
        if (tEnter > tExit)
            return false;
    }
    // An origin within the hull counts as no hit, and so does a hull that lies behind the origin.
    // A hit exactly at maxDist is accepted.
    if (inside || tEnter < 0 || tEnter > maxDist)
        return false;
    t = tEnter;
    normal = pose.q.rotate(enterNormal);
    return true;
}

bool RaycastTriangleMesh(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& g,
                         const PxTransform& pose, float maxDist, float& t, PxVec3& normal, PxU32& face)
{
    const PxVec3 s = g.scale.scale;
    PxVec3 lo = pose.transformInv(origin), ld = pose.q.rotateInv(unitDir);
    lo = PxVec3(lo.x / s.x, lo.y / s.y, lo.z / s.z);
    // The direction isn't normalised again, so t still measures world distance and maxDist can be
    // passed on as it is. Under a scale of 2 a surface 10 away is 5 away in mesh space, the
    // direction has length 0.5, and t comes out as 10.
    ld = PxVec3(ld.x / s.x, ld.y / s.y, ld.z / s.z);
    const PxTriangleMesh& m = *g.triangleMesh;
    if (!m.raycastLocal(lo, ld, maxDist, t, face))
        return false;
    const PxVec3* v = m.getVertices();
    const PxU32* tri = m.getTriangles() + 3 * face;
    PxVec3 n = (v[tri[1]] - v[tri[0]]).cross(v[tri[2]] - v[tri[0]]);
    // Normals scale by the inverse of the factors that scale the points; only then are they still
    // perpendicular to the stretched triangle.
    normal = pose.q.rotate(PxVec3(n.x / s.x, n.y / s.y, n.z / s.z).getNormalized());
    return true;
}

PxBounds3 MeshWorldBounds(const PxGeometryHolder& g, const PxTransform& pose)
{
    PxBounds3 b = EmptyBounds();
    if (g.getType() == PxGeometryType::eCONVEXMESH)
    {
        const PxConvexMeshGeometry& c = g.convexMesh();
        // Each hull vertex is transformed, so the box fits tightly under any rotation. Triangle
        // meshes use the eight corners of their local box instead: looser when rotated, but the
        // cost doesn't grow with the mesh.
        for (PxU32 i = 0; i < c.convexMesh->getNbVertices(); ++i)
            Grow(b, pose.transform(c.convexMesh->getVertices()[i].multiply(c.scale.scale)));
        return b;
    }
    // Anything that isn't a convex mesh is taken to be a triangle mesh, so callers must not pass
    // other geometry types.
    const PxTriangleMeshGeometry& tm = g.triangleMesh();
    PxBounds3 local = tm.triangleMesh->getLocalBounds();
    if (tm.triangleMesh->getNbVertices() == 0)
        return {pose.p, pose.p};
    for (int k = 0; k < 8; ++k)
    {
        // The three low bits of k choose minimum or maximum for x, y and z: k = 5 takes maximum x,
        // minimum y and maximum z.
        PxVec3 c((k & 1) ? local.maximum.x : local.minimum.x, (k & 2) ? local.maximum.y : local.minimum.y,
                 (k & 4) ? local.maximum.z : local.minimum.z);
        Grow(b, pose.transform(c.multiply(tm.scale.scale)));
    }
    return b;
}

// ---- Cooking --------------------------------------------------------------------

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    // A caller built against another version of the headers gets null and no message. The object
    // returned otherwise is freed by its own release.
    if (version != PX_PHYSICS_VERSION)
        return nullptr;
    return new PxCooking(foundation, params);
}

void PxCooking::release()
{
    delete this;
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    if (!(desc.flags & PxConvexFlag::eCOMPUTE_CONVEX))
        return ReportError(m_Foundation, "cookConvexMesh: only computed hulls are supported");
    if (!desc.points.data || desc.points.count < 4 || desc.points.stride < sizeof(PxVec3))
        return ReportError(m_Foundation, "cookConvexMesh: at least four points are needed");
    std::vector<PxVec3> points(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        points[i] = PointAt(desc.points, i);
        if (!points[i].isFinite())
            return ReportError(m_Foundation, "cookConvexMesh: a point is not finite");
    }
    // A limit of 0 becomes 4, the fewest vertices that enclose a volume, and one above 256 becomes
    // 256, as the indices are written in one byte.
    int limit = std::clamp<int>(desc.vertexLimit, 4, int(kMaxHullVertices));
    std::vector<PxVec3> vertices;
    std::vector<std::vector<int>> faces;
    if (!ComputeHull(points, limit, vertices, faces))
        return ReportError(m_Foundation, "cookConvexMesh: the points span no volume");
    PxU32 indexCount = 0;
    for (const auto& f : faces)
        indexCount += PxU32(f.size());
    if (faces.size() > kMaxHullPolygons || indexCount > kMaxHullIndices)
        return ReportError(m_Foundation, "cookConvexMesh: the hull has too many faces");
    ByteWriter w;
    WriteHeader(w, kConvexMagic, m_Params.targetPlatform, 0);
    w.put(PxU32(vertices.size()));
    w.put(PxU32(faces.size()));
    w.put(indexCount);
    w.putBytes(vertices.data(), vertices.size() * sizeof(PxVec3));
    // Position of the face's first corner in the index list written below. Both loops take the
    // faces in the same order, so the two stay in step: four-sided faces start at 0, 4, 8 and so
    // on. The total was checked against 1536, so 16 bits are enough.
    PxU16 base = 0;
    for (const auto& f : faces)
    {
        PxVec3 normal;
        const PxVec3& a = vertices[size_t(f[0])];
        // The summed cross products weight each triangle of the fan by its area, so a sliver at
        // the first corner hardly tilts the normal.
        for (size_t k = 1; k + 1 < f.size(); ++k)
            normal += (vertices[size_t(f[k])] - a).cross(vertices[size_t(f[k + 1])] - a);
        normal = normal.getNormalized();
        float dist = -FLT_MAX;
        // The plane goes through the outermost of the face's vertices. The others lie on it or
        // slightly behind, within the tolerance createConvexMesh allows.
        for (int vi : f)
            dist = std::max(dist, normal.dot(vertices[size_t(vi)]));
        PxHullPolygon p{{normal.x, normal.y, normal.z, -dist}, PxU16(f.size()), base};
        w.put(p);
        base = PxU16(base + f.size());
    }
    for (const auto& f : faces)
        for (int vi : f)
            w.put(uint8_t(vi));
    return w.flush(stream);
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    const bool sixteen = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    if (!desc.points.data || desc.points.count == 0 || desc.points.stride < sizeof(PxVec3) ||
        desc.points.count > kMaxMeshVertices)
        return ReportError(m_Foundation, "cookTriangleMesh: invalid points");
    if (!desc.triangles.data || desc.triangles.count == 0 || desc.triangles.count > kMaxMeshTriangles ||
        desc.triangles.stride < (sixteen ? 6u : 12u))
        return ReportError(m_Foundation, "cookTriangleMesh: invalid triangles");
    std::vector<PxVec3> vertices(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        vertices[i] = PointAt(desc.points, i);
        if (!vertices[i].isFinite())
            return ReportError(m_Foundation, "cookTriangleMesh: a point is not finite");
    }
    std::vector<PxU32> triangles;
    triangles.reserve(size_t(desc.triangles.count) * 3);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        // The input may have any stride and alignment, so the indices are copied out bytewise and
        // not read through a typed pointer.
        const uint8_t* at = static_cast<const uint8_t*>(desc.triangles.data) + size_t(t) * desc.triangles.stride;
        PxU32 i[3];
        for (int k = 0; k < 3; ++k)
        {
            if (sixteen)
            {
                PxU16 v;
                std::memcpy(&v, at + 2 * k, 2);
                i[k] = v;
            }
            else
                std::memcpy(&i[k], at + 4 * k, 4);
            // Must precede the area test, which reads the vertices through these indices.
            if (i[k] >= desc.points.count)
                return ReportError(m_Foundation, "cookTriangleMesh: a triangle index is out of range");
        }
        // Exchanging two corners reverses the winding, and with it the side from which rays hit
        // the triangle.
        if (desc.flags & PxMeshFlag::eFLIPNORMALS)
            std::swap(i[1], i[2]);
        // Triangles without area collide with nothing.
        if (TriangleHasNoArea(vertices, i[0], i[1], i[2]))
            continue;
        // Leaving out a triangle moves the later ones up: if input triangle 1 is dropped, input
        // triangle 2 is number 1 in the mesh, and that is the number a ray reports. Vertices are
        // all kept, so indices need no change.
        triangles.insert(triangles.end(), {i[0], i[1], i[2]});
    }
    if (triangles.empty())
        return ReportError(m_Foundation, "cookTriangleMesh: no triangle has an area");
    // With 65536 vertices the highest index is 65535, which still fits 16 bits. createTriangleMesh
    // applies the same limit to a stream with this flag.
    const bool small = vertices.size() <= 0x10000;
    ByteWriter w;
    WriteHeader(w, kTriangleMagic, m_Params.targetPlatform, small ? PxTriangleMeshFlag::e16_BIT_INDICES : 0);
    w.put(PxU32(vertices.size()));
    w.put(PxU32(triangles.size() / 3));
    w.putBytes(vertices.data(), vertices.size() * sizeof(PxVec3));
    for (PxU32 i : triangles)
    {
        if (small)
            w.put(PxU16(i));
        else
            w.put(i);
    }
    return w.flush(stream);
}

// Checks everything read from the stream before the mesh is built, in an order where each test may
// rely on those before it. A refusal reports its reason and returns null.
PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    ByteReader r(stream);
    uint8_t flags = 0;
    PxU32 nv = 0, np = 0, ni = 0;
    auto refuse = [&](const char* why) -> PxConvexMesh*
    {
        ReportError(m_Foundation, why);
        return nullptr;
    };
    if (!ReadHeader(r, kConvexMagic, flags))
        return refuse("createConvexMesh: not a cooked convex mesh");
    if (!r.get(nv) || !r.get(np) || !r.get(ni) || nv < 4 || nv > kMaxHullVertices || np < 4 ||
        np > kMaxHullPolygons || ni < 3 * np || ni > kMaxHullIndices)
        return refuse("createConvexMesh: counts out of range");
    std::vector<PxVec3> vertices;
    std::vector<PxHullPolygon> polygons;
    std::vector<uint8_t> indices;
    if (!r.getArray(vertices, nv) || !r.getArray(polygons, np) || !r.getArray(indices, ni))
        return refuse("createConvexMesh: the stream ends early");
    float extent = 0;
    for (const PxVec3& v : vertices)
    {
        // The magnitude limit keeps squared lengths finite: two vertices at opposite corners are
        // at most about 3.5e18 apart, whose square of 1.2e37 is below the float maximum of about
        // 3.4e38.
        if (!v.isFinite() || std::fabs(v.x) > 1e18f || std::fabs(v.y) > 1e18f || std::fabs(v.z) > 1e18f)
            return refuse("createConvexMesh: a vertex is not finite");
        extent = std::max(extent, std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))));
    }
    for (uint8_t i : indices)
        if (i >= nv)
            return refuse("createConvexMesh: an index is out of range");
    // Relative to the hull's size, because rounding in the stored planes grows with the
    // coordinates, but never below 0.001. Vertices reaching 50 allow 0.05.
    const float tolerance = 1e-3f * std::max(extent, 1.0f);
    for (const PxHullPolygon& p : polygons)
    {
        PxVec3 n(p.mPlane[0], p.mPlane[1], p.mPlane[2]);
        // The range test on the corners has to come before the loop below, which reads the index
        // list through them. The normal must have unit length for the plane values to be distances
        // that can be held against the tolerance.
        if (p.mNbVerts < 3 || PxU32(p.mIndexBase) + p.mNbVerts > ni || !n.isFinite() ||
            !std::isfinite(p.mPlane[3]) || std::fabs(n.magnitude() - 1.0f) > 1e-3f)
            return refuse("createConvexMesh: a face is invalid");
        // Every vertex behind every face, and each face's own vertices on it: the hull is convex.
        for (const PxVec3& v : vertices)
            if (n.dot(v) + p.mPlane[3] > tolerance)
                return refuse("createConvexMesh: the hull is not convex");
        for (PxU16 k = 0; k < p.mNbVerts; ++k)
            if (std::fabs(n.dot(vertices[indices[p.mIndexBase + k]]) + p.mPlane[3]) > tolerance)
                return refuse("createConvexMesh: a face's vertex is off its plane");
    }
    PxConvexMesh* mesh = KitMeshAccess::NewConvex();
    KitMeshAccess::Vertices(*mesh) = std::move(vertices);
    KitMeshAccess::Polygons(*mesh) = std::move(polygons);
    KitMeshAccess::Indices(*mesh) = std::move(indices);
    KitMeshAccess::FinishConvex(*mesh);
    float volume;
    PxVec3 centre, inertia;
    ConvexMassProperties(*mesh, PxVec3(1, 1, 1), volume, centre, inertia);
    // The plane tests alone let through a flat hull and faces wound inwards; their volume isn't
    // positive. The mesh is already counted as live here, so it goes through release, which takes
    // the count back.
    if (!(volume > 0))
    {
        mesh->release();
        return refuse("createConvexMesh: the hull has no volume");
    }
    return mesh;
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    ByteReader r(stream);
    uint8_t flags = 0;
    PxU32 nv = 0, nt = 0;
    auto refuse = [&](const char* why) -> PxTriangleMesh*
    {
        ReportError(m_Foundation, why);
        return nullptr;
    };
    // Unknown flag bits are refused, since the one known flag decides how wide the indices in the
    // stream are.
    if (!ReadHeader(r, kTriangleMagic, flags) || (flags & ~PxTriangleMeshFlag::e16_BIT_INDICES))
        return refuse("createTriangleMesh: not a cooked triangle mesh");
    const bool sixteen = (flags & PxTriangleMeshFlag::e16_BIT_INDICES) != 0;
    if (!r.get(nv) || !r.get(nt) || nv < 3 || nv > kMaxMeshVertices || (sixteen && nv > 0x10000) || nt == 0 ||
        nt > kMaxMeshTriangles)
        return refuse("createTriangleMesh: counts out of range");
    std::vector<PxVec3> vertices;
    if (!r.getArray(vertices, nv))
        return refuse("createTriangleMesh: the stream ends early");
    for (const PxVec3& v : vertices)
        if (!v.isFinite() || std::fabs(v.x) > 1e18f || std::fabs(v.y) > 1e18f || std::fabs(v.z) > 1e18f)
            return refuse("createTriangleMesh: a vertex is not finite");
    std::vector<PxU32> triangles;
    if (sixteen)
    {
        std::vector<PxU16> small;
        if (!r.getArray(small, 3 * nt))
            return refuse("createTriangleMesh: the stream ends early");
        // Narrow indices exist only in the stream; in memory the mesh holds 32-bit ones, so the
        // tree and the ray tests have one case to handle.
        triangles.assign(small.begin(), small.end());
    }
    else if (!r.getArray(triangles, 3 * nt))
        return refuse("createTriangleMesh: the stream ends early");
    for (PxU32 i : triangles)
        if (i >= nv)
            return refuse("createTriangleMesh: an index is out of range");
    // Cooking leaves out triangles without area; a stream that has one was not cooked here.
    for (size_t t = 0; t < triangles.size(); t += 3)
        if (TriangleHasNoArea(vertices, triangles[t], triangles[t + 1], triangles[t + 2]))
            return refuse("createTriangleMesh: a triangle has no area");
    PxTriangleMesh* mesh = KitMeshAccess::NewTriangleMesh();
    // Nothing can be refused from here on, so the arrays are moved into the mesh. Building the
    // tree also counts it as live.
    KitMeshAccess::FinishTriangleMesh(*mesh, std::move(vertices), std::move(triangles),
                                      sixteen ? PxTriangleMeshFlag::e16_BIT_INDICES : 0);
    return mesh;
}

// ---- Controller manager -----------------------------------------------------------

PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    // The manager is allocated here and deletes itself in release, so the caller has to call that
    // once and drop the pointer.
    return new PxControllerManager(scene);
}

void PxControllerManager::release()
{
    delete this;
}
} // namespace physx
