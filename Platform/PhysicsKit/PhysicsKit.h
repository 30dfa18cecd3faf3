// The physics kit: the rigid-body simulation the 3D physics subsystem drives.
// Only the operations the engine calls exist. Everything runs in a fixed order
// (actors by insertion, shapes by attachment, pairs sorted by shape ids), so a
// scene gives the same bits every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace physx
{
using PxReal = float;
using PxU32 = uint32_t;
using PxU16 = uint16_t;

// All operations work per component and return new values except += and -=. A default vector is
// the zero vector, which the getters below rely on as their fallback result.
struct PxVec3
{
    float x = 0, y = 0, z = 0;
    constexpr PxVec3() = default;
    constexpr PxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator-() const { return {-x, -y, -z}; }
    PxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    PxVec3& operator+=(const PxVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    PxVec3& operator-=(const PxVec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // Index 0 is x and 1 is y; every other value, negative ones included, lands on z without a
    // check. The non-const overload yields a reference, so v[1] = 3 writes y.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 multiply(const PxVec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    PxVec3 abs() const { return {std::fabs(x), std::fabs(y), std::fabs(z)}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // A zero vector comes back as zero instead of dividing by zero, so the result is not unit
    // length in every case. The same happens to vectors so short that their squares underflow:
    // components around 1e-23 square to less than the smallest float. A NaN also fails m > 0 and
    // gives zero.
    PxVec3 getNormalized() const
    {
        float m = magnitude();
        return m > 0 ? *this * (1.0f / m) : PxVec3();
    }
};

// The default value is the identity rotation, w = 1, so a default PxTransform leaves points where
// they are. Code that composes poses can start from a default one.
struct PxQuat
{
    float x = 0, y = 0, z = 0, w = 1;
    constexpr PxQuat() = default;
    constexpr PxQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // Rotation of angle radians about a unit axis.
    static PxQuat fromAxisAngle(const PxVec3& axis, float angle)
    {
        // The half angle is used because rotate applies the quaternion twice over, once from each
        // side. A quarter turn about z gives (0, 0, 0.707, 0.707). An axis that is not unit length
        // makes the quaternion non-unit too, and isUnit then refuses it.
        float s = std::sin(angle * 0.5f);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    }
    // The product a * b turns by b first and then by a, the same order as PxTransform's product.
    // Swapping the operands gives a different rotation unless both share an axis.
    PxQuat operator*(const PxQuat& q) const
    {
        return {w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
                w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // This equals the inverse only for a unit quaternion. rotateInv and PxTransform's inverse rest
    // on that, so quaternions that drift from unit length must be normalized before they are used
    // there.
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    float magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // The tolerance applies to the squared length, so the length itself may be off by about
    // 0.0005. A length of 1.0004 squares to 1.0008 and passes; 1.001 squares to 1.002 and fails.
    bool isUnit() const { return isFinite() && std::fabs(magnitudeSquared() - 1.0f) < 1e-3f; }
    // Zero length falls back to the identity rotation, so a zero quaternion cannot turn into NaNs
    // here.
    PxQuat getNormalized() const
    {
        float m = std::sqrt(magnitudeSquared());
        return m > 0 ? PxQuat(x / m, y / m, z / m, w / m) : PxQuat();
    }
    // Expands q v q* into two cross products, which holds for unit quaternions only. For a quarter
    // turn about z, u = (0, 0, 0.707) and w = 0.707. With v = (1, 0, 0), t is (0, 1.414, 0), t * w
    // is (0, 1, 0) and u x t is (-1, 0, 0), so the sum is (0, 1, 0).
    PxVec3 rotate(const PxVec3& v) const
    {
        PxVec3 u(x, y, z);
        PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
};

// A pose that rotates first and then translates. The order matters: transformInv has to subtract p
// before it turns back, and getInverse has to rotate the negated position.
struct PxTransform
{
    PxVec3 p;
    PxQuat q;
    constexpr PxTransform() = default;
    explicit constexpr PxTransform(const PxVec3& pos) : p(pos) {}
    constexpr PxTransform(const PxVec3& pos, const PxQuat& rot) : p(pos), q(rot) {}
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    // Composes like parent * child: (a * b).transform(v) equals a.transform(b.transform(v)). The
    // child's position is therefore carried through the parent's rotation as well as its
    // translation.
    PxTransform operator*(const PxTransform& o) const { return {transform(o.p), q * o.q}; }
    // With p = (1, 0, 0) and a quarter turn about z, the inverse's position is (-1, 0, 0) turned
    // back, which is (0, 1, 0). Simply negating p would be right only when there is no rotation.
    PxTransform getInverse() const { return {q.rotateInv(-p), q.getConjugate()}; }
    bool isValid() const { return p.isFinite() && q.isUnit(); }
};

// The default is a single point at the origin, not an empty box. Code that grows bounds over
// points must start from the first point, or the origin ends up inside the result.
struct PxBounds3
{
    PxVec3 minimum, maximum;
    // Boxes overlap only if their intervals overlap on all three axes. The comparisons include
    // equality, so boxes that just touch count as meeting, and a NaN in a tested component makes
    // the result false.
    bool intersects(const PxBounds3& b) const
    {
        return minimum.x <= b.maximum.x && b.minimum.x <= maximum.x && minimum.y <= b.maximum.y &&
               b.minimum.y <= maximum.y && minimum.z <= b.maximum.z && b.minimum.z <= maximum.z;
    }
};

// ---- Error reports --------------------------------------------------------

struct PxErrorCode
{
    // Each code above zero is one bit, so a set of codes can serve as the foundation's error
    // level. eMASK_ALL is -1, which has all bits set and lets every code through.
    enum Enum : int
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1
    };
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxFoundation
{
public:
    // The parameter has the enum's type, so a combined mask needs a cast: eDEBUG_WARNING |
    // eINVALID_PARAMETER is the int 6. The new mask replaces the old one; to add a code, combine
    // it with getErrorLevel first.
    void setErrorLevel(PxErrorCode::Enum mask) { m_ErrorLevel = mask; }
    PxErrorCode::Enum getErrorLevel() const { return m_ErrorLevel; }
    PxErrorCallback& getErrorCallback() { return *m_Errors; }
    PxAllocatorCallback& getAllocatorCallback() { return *m_Allocator; }
    void release();
    // Sends a report through the installed callback when the error level lets it.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* message);

private:
    friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
    // Both callbacks are kept as plain pointers to the caller's objects and start null. The
    // getters dereference them without a check, so a foundation has to come from
    // PxCreateFoundation, and the two callback objects must outlive it.
    PxAllocatorCallback* m_Allocator = nullptr;
    PxErrorCallback* m_Errors = nullptr;
    PxErrorCode::Enum m_ErrorLevel = PxErrorCode::eMASK_ALL;
};

// ---- Geometry -------------------------------------------------------------

struct PxGeometryType
{
    // Real kinds count up from zero, so eINVALID as -1 cannot collide with one. PxGeometryHolder
    // has a slot for five of these kinds, with none for ePLANE or eHEIGHTFIELD.
    enum Enum
    {
        eSPHERE,
        ePLANE,
        eCAPSULE,
        eBOX,
        eCONVEXMESH,
        eTRIANGLEMESH,
        eHEIGHTFIELD,
        eINVALID = -1
    };
};

// The type tag takes the place of virtual functions: code reads getType and casts to the matching
// class. The destructor is not virtual, so a geometry must not be deleted through a pointer to
// this base. A new subclass must pass its own tag, or such casts reach the wrong class.
class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return m_Type; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : m_Type(type) {}
    PxGeometryType::Enum m_Type;
};

class PxSphereGeometry : public PxGeometry
{
public:
    explicit PxSphereGeometry(float r = 0) : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    // The default radius of 0 is not valid, so a default-made sphere has to be given a radius
    // before it passes. Infinity is greater than 0, which is why finiteness is tested separately.
    bool isValid() const { return std::isfinite(radius) && radius > 0; }
    float radius;
};

class PxBoxGeometry : public PxGeometry
{
public:
    // The extents run from the centre to each face: a box 2 by 4 by 6 has half extents (1, 2, 3).
    explicit PxBoxGeometry(const PxVec3& h = PxVec3()) : PxGeometry(PxGeometryType::eBOX), halfExtents(h) {}
    PxBoxGeometry(float hx, float hy, float hz) : PxBoxGeometry(PxVec3(hx, hy, hz)) {}
    bool isValid() const
    {
        return halfExtents.isFinite() && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0;
    }
    PxVec3 halfExtents;
};

// The capsule's axis is the shape's local x axis.
class PxCapsuleGeometry : public PxGeometry
{
public:
    PxCapsuleGeometry(float r = 0, float hh = 0) : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(hh) {}
    // A half height of 0 is allowed and leaves a plain sphere, while the radius must be positive.
    // The half height leaves out the round caps: radius 0.5 with half height 1 makes a capsule 3
    // long.
    bool isValid() const { return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0 && halfHeight >= 0; }
    float radius, halfHeight;
};

// ---- Meshes ----------------------------------------------------------------

struct PxConcreteType
{
    enum Enum
    {
        eUNDEFINED,
        eCONVEX_MESH,
        eTRIANGLE_MESH
    };
};

class PxPhysics;

// Kit objects shared by shapes: release drops the creator's reference, each
// shape using the object holds one more, and the last one frees it.
class PxBase
{
public:
    PxConcreteType::Enum getConcreteType() const { return m_ConcreteType; }
    void release();
    PxU32 getReferenceCount() const { return m_References; }
    // A plain increment with no locking, so references must not be taken or dropped from several
    // threads at once. Every acquireReference needs a matching release, or the object is never
    // freed.
    void acquireReference() { ++m_References; }

protected:
    explicit PxBase(PxConcreteType::Enum type) : m_ConcreteType(type) {}
    // Protected, so code outside the class family cannot delete a mesh directly and has to go
    // through release, which keeps the count meaningful.
    virtual ~PxBase() = default;

private:
    PxConcreteType::Enum m_ConcreteType;
    // Starts at 1 for the creator. A mesh used by two shapes stands at 3; the creator's release
    // leaves 2, and the mesh lives on until both shapes have let go.
    PxU32 m_References = 1;
};

// Scale along the axes of rotation (identity here); components must be positive.
struct PxMeshScale
{
    PxVec3 scale{1, 1, 1};
    PxQuat rotation;
    PxMeshScale() = default;
    PxMeshScale(const PxVec3& s, const PxQuat& r) : scale(s), rotation(r) {}
    // The rotation is left out on purpose: it only picks the axes to scale along, and a scale of 1
    // along any axes changes nothing.
    bool isIdentity() const { return scale.x == 1 && scale.y == 1 && scale.z == 1; }
    bool isValid() const { return scale.isFinite() && scale.x > 0 && scale.y > 0 && scale.z > 0 && rotation.isUnit(); }
};

struct PxHullPolygon
{
    float mPlane[4]; // normal and -distance: n.v + mPlane[3] = 0 on the face
    // The face's corners are mNbVerts consecutive entries of the mesh's index buffer, starting at
    // mIndexBase. A face with base 8 and 4 corners uses entries 8 to 11, and each entry is a
    // vertex number.
    PxU16 mNbVerts;
    PxU16 mIndexBase;
};

// A convex hull of at most 256 vertices with its faces.
class PxConvexMesh : public PxBase
{
public:
    PxU32 getNbVertices() const { return PxU32(m_Vertices.size()); }
    // Points into the mesh's own storage, as the index buffer getter does, so the pointer must not
    // be used after the mesh's last reference is dropped.
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbPolygons() const { return PxU32(m_Polygons.size()); }
    bool getPolygonData(PxU32 index, PxHullPolygon& out) const;
    const uint8_t* getIndexBuffer() const { return m_Indices.data(); }
    PxBounds3 getLocalBounds() const { return m_Bounds; }
    // Volume (unit density), diagonal inertia about the centre of mass, centre of mass.
    void getMassInformation(float& mass, PxVec3& localInertia, PxVec3& localCenterOfMass) const;

private:
    friend struct KitMeshAccess;
    PxConvexMesh() : PxBase(PxConcreteType::eCONVEX_MESH) {}
    std::vector<PxVec3> m_Vertices;
    std::vector<PxHullPolygon> m_Polygons;
    // One byte per index reaches vertices 0 to 255, which is what holds a hull to 256 vertices.
    // Raising that limit means widening this type, getIndexBuffer and the cooked stream together.
    std::vector<uint8_t> m_Indices;
    // Neighbouring faces share their edges, so storing each once avoids testing the same cross
    // product twice. A cube's 6 faces list 24 edges, but only 12 of them are distinct.
    std::vector<std::pair<PxU16, PxU16>> m_Edges; // unique edges, for the separating axes
    PxBounds3 m_Bounds;
};

struct PxTriangleMeshFlag
{
    enum Enum : uint8_t
    {
        e16_BIT_INDICES = 1
    };
};

// Triangles with a bounding-volume tree over them.
class PxTriangleMesh : public PxBase
{
public:
    PxU32 getNbVertices() const { return PxU32(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    // Three indices make a triangle, so triangle i owns entries 3i, 3i + 1 and 3i + 2 of
    // getTriangles.
    PxU32 getNbTriangles() const { return PxU32(m_Triangles.size() / 3); }
    // The indices come back as 32-bit values whatever getTriangleMeshFlags says, so a caller must
    // not read this pointer as 16-bit data on the strength of that flag.
    const PxU32* getTriangles() const { return m_Triangles.data(); }
    uint8_t getTriangleMeshFlags() const { return m_Flags; }
    PxBounds3 getLocalBounds() const { return m_Bounds; }

    // An inner node has both children set and a leaf has neither. The tree walk tests left alone
    // to tell them apart, so a node with one child would send it to index -1. Children are
    // positions in m_Nodes, and the root is entry 0.
    struct Node
    {
        PxBounds3 bounds;
        int left = -1, right = -1; // children, or -1 for a leaf
        PxU32 first = 0, count = 0; // leaf range in the triangle order
    };
    // Calls visit(triangle) for every triangle whose bounds meet box, in a fixed order.
    template <class Visit> void overlap(const PxBounds3& box, Visit&& visit) const
    {
        if (m_Nodes.empty())
            return;
        // Each inner node takes one entry off and puts two on, so going down a level adds one
        // entry. The walk needs at most depth + 1 slots, and the array relies on the tree having
        // no more than 63 levels below its root.
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0)
        {
            const Node& node = m_Nodes[size_t(stack[--top])];
            // Skipping here drops the whole subtree, which is right only while a node's bounds
            // enclose those of its children.
            if (!node.bounds.intersects(box))
                continue;
            if (node.left >= 0)
            {
                // The right child goes on first so that the left one comes off first. Swapping the
                // two lines would still find the same triangles, but in another order, and the
                // scene's results depend on the order of contacts.
                stack[top++] = node.right;
                stack[top++] = node.left;
                continue;
            }
            // The box is tested against the leaf's bounds, not those of each triangle, so visit
            // can also get triangles of this leaf that lie clear of the box. It needs its own
            // exact test. The value passed is the triangle's index, looked up through m_Order, and
            // not its place in the tree.
            for (PxU32 i = 0; i < node.count; ++i)
                visit(m_Order[node.first + i]);
        }
    }
    // Closest front-facing hit of a ray in mesh space (direction need not be unit; t in its units).
    bool raycastLocal(const PxVec3& origin, const PxVec3& dir, float maxT, float& t, PxU32& triangle) const;

private:
    friend struct KitMeshAccess;
    PxTriangleMesh() : PxBase(PxConcreteType::eTRIANGLE_MESH) {}
    std::vector<PxVec3> m_Vertices;
    std::vector<PxU32> m_Triangles;
    std::vector<PxU32> m_Order; // triangle indices in tree order
    std::vector<Node> m_Nodes;
    uint8_t m_Flags = 0;
    PxBounds3 m_Bounds;
};

class PxConvexMeshGeometry : public PxGeometry
{
public:
    PxConvexMeshGeometry() : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    // Only the pointer is copied and no reference is taken, so the geometry by itself does not
    // keep the mesh alive. The caller must hold a reference until a shape has taken its own.
    explicit PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& s = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(s), convexMesh(mesh)
    {
    }
    bool isValid() const { return convexMesh && scale.isValid(); }
    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;
};

struct PxMeshGeometryFlag
{
    enum Enum : uint8_t
    {
        eDOUBLE_SIDED = 2
    };
};

class PxTriangleMeshGeometry : public PxGeometry
{
public:
    PxTriangleMeshGeometry() : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    explicit PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& s = PxMeshScale(), uint8_t flags = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(s), meshFlags(flags), triangleMesh(mesh)
    {
    }
    // Checks the mesh pointer and the scale but not meshFlags. A default-made geometry has a null
    // mesh and is therefore not valid.
    bool isValid() const { return triangleMesh && scale.isValid(); }
    PxMeshScale scale;
    uint8_t meshFlags = 0;
    PxTriangleMesh* triangleMesh = nullptr;
};

// One geometry of any kind, held by value.
class PxGeometryHolder
{
public:
    // Keeps one member per kind side by side, and m_Type says which one counts. The accessors
    // return their member whatever the type is: after storing a box, sphere() still returns a
    // sphere, just not a meaningful one. Check getType before using an accessor.
    PxGeometryHolder() = default;
    explicit PxGeometryHolder(const PxGeometry& g) { store(g); }
    void store(const PxGeometry& g);
    PxGeometryType::Enum getType() const { return m_Type; }
    const PxSphereGeometry& sphere() const { return m_Sphere; }
    const PxBoxGeometry& box() const { return m_Box; }
    const PxCapsuleGeometry& capsule() const { return m_Capsule; }
    const PxConvexMeshGeometry& convexMesh() const { return m_Convex; }
    const PxTriangleMeshGeometry& triangleMesh() const { return m_TriangleMesh; }
    const PxGeometry& any() const;

private:
    PxGeometryType::Enum m_Type = PxGeometryType::eINVALID;
    PxSphereGeometry m_Sphere;
    PxBoxGeometry m_Box;
    PxCapsuleGeometry m_Capsule;
    PxConvexMeshGeometry m_Convex;
    PxTriangleMeshGeometry m_TriangleMesh;
};

// ---- Materials, filters, shapes -------------------------------------------

struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3
    };
};

class PxMaterial
{
public:
    // The setters store what they are given with no range check, and the fields are public as
    // well. Values that make sense, such as friction that is not negative, are up to the caller.
    void setStaticFriction(float v) { staticFriction = v; }
    void setDynamicFriction(float v) { dynamicFriction = v; }
    void setRestitution(float v) { restitution = v; }
    void setFrictionCombineMode(PxCombineMode::Enum m) { frictionCombine = m; }
    void setRestitutionCombineMode(PxCombineMode::Enum m) { restitutionCombine = m; }
    void release();

    float staticFriction = 0.5f, dynamicFriction = 0.5f, restitution = 0.0f;
    PxCombineMode::Enum frictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum restitutionCombine = PxCombineMode::eAVERAGE;
    void* userData = nullptr;

private:
    friend class PxPhysics;
    class PxPhysics* m_Physics = nullptr;
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    constexpr PxFilterData() = default;
    constexpr PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData&) const = default;
};

struct PxShapeFlag
{
    enum Enum : uint8_t
    {
        // Each flag is a single bit of the PxShapeFlags byte. Simulation and query use are
        // separate, so a shape can collide without being seen by rays, or the other way round.
        eSIMULATION_SHAPE = 1,
        eSCENE_QUERY_SHAPE = 2,
        eTRIGGER_SHAPE = 4,
        eVISUALIZATION = 8
    };
};
using PxShapeFlags = uint8_t;

class PxRigidActor;

class PxShape
{
public:
    ~PxShape();
    PxShape() = default;
    // A shape has an identity: its actor lists it by address, its id orders the pairs, and a mesh
    // it uses counts a reference for it. A copy would carry the same id and pointers without any
    // of that bookkeeping.
    PxShape(const PxShape&) = delete;
    PxShape& operator=(const PxShape&) = delete;
    PxGeometryType::Enum getGeometryType() const { return m_Geometry.getType(); }
    const PxGeometryHolder& getGeometry() const { return m_Geometry; }
    bool getBoxGeometry(PxBoxGeometry& out) const;
    bool getSphereGeometry(PxSphereGeometry& out) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& out) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& out) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const;
    void setGeometry(const PxGeometry& g);
    PxTransform getLocalPose() const { return m_LocalPose; }
    void setLocalPose(const PxTransform& pose);
    PxShapeFlags getFlags() const { return m_Flags; }
    void setFlags(PxShapeFlags flags);
    // Changes one bit and hands the whole set to setFlags, so both setters share one path. With
    // flags 3, turning eSCENE_QUERY_SHAPE off computes 3 & ~2 and leaves 1.
    void setFlag(PxShapeFlag::Enum flag, bool on) { setFlags(on ? (m_Flags | flag) : (m_Flags & ~flag)); }
    PxFilterData getSimulationFilterData() const { return m_SimFilter; }
    // Only stores the words; nothing here tells the scene that the shape's filtering has changed.
    // setQueryFilterData works the same way.
    void setSimulationFilterData(const PxFilterData& d) { m_SimFilter = d; }
    PxFilterData getQueryFilterData() const { return m_QueryFilter; }
    void setQueryFilterData(const PxFilterData& d) { m_QueryFilter = d; }
    float getContactOffset() const { return m_ContactOffset; }
    void setContactOffset(float v);
    float getRestOffset() const { return m_RestOffset; }
    void setRestOffset(float v);
    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxMaterial* getMaterial() const { return m_Material; }
    PxRigidActor* getActor() const { return m_Actor; }
    // World bounds widened by the contact offset.
    PxBounds3 worldBounds(float inflation = 0) const;
    PxTransform globalPose() const;
    PxU32 id() const { return m_Id; }

    void* userData = nullptr;

private:
    friend class PxRigidActor;
    friend class PxScene;
    PxGeometryHolder m_Geometry;
    // The pose is relative to the actor, so the world pose is the actor's pose times this one. On
    // an unrotated actor at (5, 0, 0), a shape at (1, 0, 0) sits at (6, 0, 0).
    PxTransform m_LocalPose;
    // By default a shape collides and answers ray queries but is not a trigger, giving a value of
    // 3.
    PxShapeFlags m_Flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE;
    PxFilterData m_SimFilter, m_QueryFilter;
    // The contact offset is where contacts start to be looked for, and the rest offset is where
    // shapes settle, so the first must stay above the second. Contacts found a little before
    // touching let the solver stop a body at the surface and not inside it.
    float m_ContactOffset = 0.02f, m_RestOffset = 0.0f;
    // There is a single material for the whole shape, so getMaterial can return only one however
    // many are passed to setMaterials.
    PxMaterial* m_Material = nullptr;
    PxRigidActor* m_Actor = nullptr;
    PxU32 m_Id = 0;
};

// ---- Actors ---------------------------------------------------------------

struct PxActorType
{
    enum Enum
    {
        eRIGID_STATIC,
        eRIGID_DYNAMIC
    };
};

struct PxRigidBodyFlag
{
    enum Enum : uint8_t
    {
        eKINEMATIC = 1,
        eENABLE_CCD = 4
    };
};

struct PxRigidDynamicLockFlag
{
    // One bit per axis, with each angular bit three places above its linear partner. Locking
    // rotation about x and z takes 8 | 32 = 40 and leaves the body free to turn about y only.
    enum Enum : uint8_t
    {
        eLOCK_LINEAR_X = 1,
        eLOCK_LINEAR_Y = 2,
        eLOCK_LINEAR_Z = 4,
        eLOCK_ANGULAR_X = 8,
        eLOCK_ANGULAR_Y = 16,
        eLOCK_ANGULAR_Z = 32
    };
};

struct PxForceMode
{
    // The modes differ in whether mass and step time count. For a body of mass 2, a step of 0.02 s
    // and a value of 10, the velocity changes by 0.1 with eFORCE, 5 with eIMPULSE, 10 with
    // eVELOCITY_CHANGE and 0.2 with eACCELERATION.
    enum Enum
    {
        eFORCE,
        eIMPULSE,
        eVELOCITY_CHANGE,
        eACCELERATION
    };
};

class PxScene;
class PxPhysics;

class PxRigidActor
{
public:
    virtual ~PxRigidActor();
    PxActorType::Enum getType() const { return m_Type; }
    PxTransform getGlobalPose() const { return m_Pose; }
    void setGlobalPose(const PxTransform& pose, bool autowake = true);
    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags);
    void detachShape(PxShape& shape);
    PxU32 getNbShapes() const { return PxU32(m_Shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 size, PxU32 start = 0) const;
    PxScene* getScene() const { return m_Scene; }
    void release();

    void* userData = nullptr;

protected:
    PxRigidActor(PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose);
    friend class PxScene;
    friend class PxShape;
    friend class PxPhysics;
    // Hook for a pose being set. It does nothing for static actors, which have no motion state;
    // PxRigidDynamic overrides it and receives the autowake choice.
    virtual void onPoseSet(bool) {}
    PxPhysics* m_Physics;
    PxActorType::Enum m_Type;
    PxTransform m_Pose;
    // Kept in order of attachment, and that order is part of what makes a step repeatable. Removal
    // must close the gap without reordering the rest.
    std::vector<PxShape*> m_Shapes;
    // Null while the actor is in no scene, so code that reaches the scene through an actor or a
    // shape must test it first.
    PxScene* m_Scene = nullptr;
    PxU32 m_Index = 0;
};

class PxRigidStatic : public PxRigidActor
{
public:
    PxRigidStatic(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, PxActorType::eRIGID_STATIC, pose)
    {
    }
};

class PxRigidDynamic : public PxRigidActor
{
public:
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose)
        : PxRigidActor(physics, PxActorType::eRIGID_DYNAMIC, pose)
    {
    }

    float getMass() const { return m_Mass; }
    void setMass(float mass);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    // A component of 0 is infinite inertia: that axis never turns.
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxTransform getCMassLocalPose() const { return m_CMass; }
    void setCMassLocalPose(const PxTransform& pose);
    PxVec3 getLinearVelocity() const { return m_LinVel; }
    void setLinearVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getAngularVelocity() const { return m_AngVel; }
    void setAngularVelocity(const PxVec3& v, bool autowake = true);
    float getLinearDamping() const { return m_LinDamping; }
    void setLinearDamping(float d);
    float getAngularDamping() const { return m_AngDamping; }
    void setAngularDamping(float d);
    float getMaxAngularVelocity() const { return m_MaxAngVel; }
    void setMaxAngularVelocity(float v);
    uint8_t getRigidBodyFlags() const { return m_Flags; }
    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool on);
    uint8_t getRigidDynamicLockFlags() const { return m_LockFlags; }
    // Replaces all six locks at once. To change a single one, read the current flags, alter the
    // bit and write the result back. It neither wakes a sleeping body nor touches its current
    // velocity.
    void setRigidDynamicLockFlags(uint8_t flags) { m_LockFlags = flags; }
    void setSolverIterationCounts(PxU32 position, PxU32 velocity = 1);
    PxU32 getSolverIterationCount() const { return m_Iterations; }
    float getSleepThreshold() const { return m_SleepThreshold; }
    void setSleepThreshold(float t);
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    // Drops the gathered force only. An impulse already queued in m_DeltaV is left alone and still
    // takes effect at the next step.
    void clearForce() { m_Force = PxVec3(); }
    // Clears angular acceleration along with torque, since both turn the body over the coming
    // step. Turning impulses queued in m_DeltaW stay.
    void clearTorque() { m_Torque = m_AngAccel = PxVec3(); }
    void setKinematicTarget(const PxTransform& target);
    bool isSleeping() const { return m_Sleeping; }
    void wakeUp();
    void putToSleep();
    float getWakeCounter() const { return m_WakeCounter; }
    // True switches gravity off for this body. It only stores the choice and wakes nothing, so a
    // sleeping body that should start to fall needs wakeUp as well.
    void setActorFlagDisableGravity(bool on) { m_NoGravity = on; }
    bool isKinematic() const { return (m_Flags & PxRigidBodyFlag::eKINEMATIC) != 0; }

private:
    friend class PxScene;
    friend class PxRigidActor;
    void onPoseSet(bool autowake) override;
    bool checkFinite(const PxVec3& v, const char* what);
    float m_Mass = 1.0f;
    // Holds just the diagonal, so it is meant in the frame of m_CMass, whose rotation lines the
    // axes up with the body's principal axes. Changing the mass frame without the inertia, or the
    // reverse, makes the two disagree.
    PxVec3 m_Inertia{1, 1, 1};
    PxTransform m_CMass;
    PxVec3 m_LinVel, m_AngVel, m_Force, m_Torque, m_AngAccel;
    // Velocity changes queued by impulse modes, applied at the next step.
    PxVec3 m_DeltaV, m_DeltaW;
    // Angular speeds are in radians per second, so the default limit of 7 is a little over one
    // full turn each second. Fast wheels or balls need a higher value through
    // setMaxAngularVelocity.
    float m_LinDamping = 0.0f, m_AngDamping = 0.05f, m_MaxAngVel = 7.0f;
    uint8_t m_Flags = 0, m_LockFlags = 0;
    PxU32 m_Iterations = 4;
    float m_SleepThreshold = 0.005f;
    // Time in seconds that a quiet body stays awake. At 60 steps a second, 0.4 s is 24 steps. It
    // matches the default wakeCounterResetValue in PxSceneDesc.
    float m_WakeCounter = 0.4f;
    // m_HasTarget is needed beside m_Target because any pose, the default identity included, can
    // be a real target, so no pose value could mean that none is set.
    bool m_Sleeping = false, m_NoGravity = false, m_HasTarget = false;
    PxTransform m_Target;
};

// ---- Filtering and reports ------------------------------------------------

struct PxPairFlag
{
    enum Enum : PxU32
    {
        eSOLVE_CONTACT = 1 << 0,
        eMODIFY_CONTACTS = 1 << 1,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11,
        // The two defaults differ in purpose: contacts are solved but not reported, while triggers
        // report touch found and lost and lack eSOLVE_CONTACT, so nothing is pushed apart. A
        // filter shader that wants both has to combine the flags itself.
        eCONTACT_DEFAULT = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT,
        eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT
    };
};
using PxPairFlags = PxU32;

struct PxFilterFlag
{
    enum Enum : PxU32
    {
        eKILL = 1,
        eSUPPRESS = 2,
        eDEFAULT = 0
    };
};
using PxFilterFlags = PxU32;

struct PxFilterObjectFlag
{
    enum Enum : PxU32
    {
        // The flags start at bit 4 to keep clear of the actor type in the low bits. A kinematic
        // dynamic actor gives 1 | 16 = 17, and a trigger on a static actor gives 0 | 32 = 32, so
        // compare with a mask and never with the whole value.
        eKINEMATIC = 1 << 4,
        eTRIGGER = 1 << 5
    };
};
// Low bits: 0 static, 1 dynamic; then the object flags above.
using PxFilterObjectAttributes = PxU32;
inline bool PxFilterObjectIsTrigger(PxFilterObjectAttributes a)
{
    return (a & PxFilterObjectFlag::eTRIGGER) != 0;
}
inline bool PxFilterObjectIsKinematic(PxFilterObjectAttributes a)
{
    return (a & PxFilterObjectFlag::eKINEMATIC) != 0;
}

using PxSimulationFilterShader = PxFilterFlags (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                   PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                   PxPairFlags& pairFlags, const void* constantBlock,
                                                   PxU32 constantBlockSize);

struct PxContactPairPoint
{
    PxVec3 position;
    // Negative when the shapes overlap: -0.01 means they are 0.01 deep in each other. A small
    // positive value is possible too, because contacts begin within the contact offset.
    float separation = 0;
    // A listener that wants the direction from shape 0 towards shape 1 has to negate this.
    PxVec3 normal; // from shape 1 towards shape 0, as the kit reports it
    PxVec3 impulse;
};

struct PxContactPairFlag
{
    enum Enum : uint16_t
    {
        eREMOVED_SHAPE_0 = 1,
        eREMOVED_SHAPE_1 = 2
    };
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxPairFlags events = 0; // which of touch found / persists / lost this report is
    uint16_t flags = 0;
    std::vector<PxContactPairPoint> points; // filled when contact points were asked for
    PxU32 extractContacts(PxContactPairPoint* out, PxU32 capacity) const;
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
};

struct PxTriggerPairFlag
{
    enum Enum : uint8_t
    {
        eREMOVED_SHAPE_TRIGGER = 1,
        eREMOVED_SHAPE_OTHER = 2
    };
};

// A removed shape (its flag set) is gone: its pointer must not be read, only
// its id, which the pair carries for that.
struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    uint8_t flags = 0;
    // The ids let a listener match a lost report to the earlier found one even after a shape has
    // been destroyed, when its pointer can no longer be followed.
    PxU32 triggerShapeId = 0;
    PxU32 otherShapeId = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};

// ---- Tasks ----------------------------------------------------------------

class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void release() = 0;
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() = default;
    // The task is passed by reference, so it must stay alive until it has been run. After run, the
    // dispatcher calls release, which is how the task learns that it is finished.
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

class PxTaskManager
{
public:
    // The scene's completion continuation: once its count drops to zero it is run (inline).
    void addReference(class PxLightCpuTask& task);
    void decrReference(class PxLightCpuTask& task);
};

class PxLightCpuTask : public PxBaseTask
{
public:
    virtual void addReference();
    virtual void removeReference();
    virtual int32_t getReference() const { return mRefCount; }
    void release() override;

    PxU16 mEventID = 0xFFFF;
    PxU16 mProfileStat = 0;
    PxTaskManager* mTm = nullptr;
    PxBaseTask* mCont = nullptr;
    // Counts what the task still waits for and starts at 0, so a reference has to be added before
    // it can be removed. It is a plain integer, not an atomic one.
    int32_t mRefCount = 0;
};

// ---- Queries --------------------------------------------------------------

struct PxRaycastHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxVec3 position;
    PxVec3 normal;
    float distance = 0;
    // All bits set means no face applies, because 0 is a valid triangle index.
    PxU32 faceIndex = 0xFFFFFFFF;
};

struct PxQueryHitType
{
    enum Enum
    {
        // eNONE ignores the shape, eTOUCH records it and lets the ray go on, and eBLOCK makes it a
        // candidate for the closest hit.
        eNONE,
        eTOUCH,
        eBLOCK
    };
};

// Decides per shape before the exact test; null lets every query shape through.
class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() = default;
    // Since this is asked before the exact test, a call does not mean that the ray hits the shape.
    // Counting or acting on hits here would include near misses.
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& queryData, const PxShape* shape) = 0;
};

// Exact ray tests of one geometry; a ray starting inside gives no hit.
namespace PxGeometryQuery
{
bool raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometryHolder& geom, const PxTransform& pose,
             float maxDist, PxRaycastHit& hit);
PxBounds3 getWorldBounds(const PxGeometryHolder& geom, const PxTransform& pose, float inflation = 1.0f);
} // namespace PxGeometryQuery

// ---- Scene ----------------------------------------------------------------

struct PxSceneDesc
{
    // Gravity is zero unless the caller sets it, so bodies in a scene made from a default
    // description float.
    PxVec3 gravity{0, 0, 0};
    PxSimulationFilterShader filterShader = nullptr;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    // Impacts slower than this do not bounce. Without such a limit, a body with restitution would
    // keep making tiny hops and take long to come to rest.
    float bounceThresholdVelocity = 0.2f;
    float wakeCounterResetValue = 0.4f;
    bool enableCCD = true;
};

struct PxPairState;
struct PxSceneWork;
struct PxStepState;
struct KitContact;
class PxScene;
void MarkQueriesDirty(PxScene& scene);
float SceneWakeCounterReset(const PxScene& scene);

class PxScene
{
public:
    ~PxScene();
    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    void setGravity(const PxVec3& g);
    PxVec3 getGravity() const { return m_Desc.gravity; }
    void setBounceThresholdVelocity(float v) { m_Desc.bounceThresholdVelocity = v; }
    void setSimulationEventCallback(PxSimulationEventCallback* cb) { m_Desc.simulationEventCallback = cb; }
    PxTaskManager* getTaskManager() { return &m_TaskManager; }
    PxCpuDispatcher* getCpuDispatcher() const { return m_Desc.cpuDispatcher; }
    // Steps the scene; completion (if any) gets its reference removed when the step is done.
    void simulate(float elapsedTime, PxBaseTask* completion = nullptr, void* scratch = nullptr, PxU32 scratchSize = 0,
                  bool controlSimulation = true);
    // Delivers the step's reports to the event callback.
    bool fetchResults(bool block = true);
    // Closest blocking hit along the ray; touches (filter says eTOUCH) go to touches when given.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastHit& closest,
                 PxQueryFilterCallback* filter = nullptr, std::vector<PxRaycastHit>* touches = nullptr) const;
    PxU32 getNbActors() const { return PxU32(m_Actors.size()); }
    // The index is not checked and must be below getNbActors. Removing an actor can change which
    // actor an index means, so do not keep indices across a removal.
    PxRigidActor* getActor(PxU32 i) const { return m_Actors[i]; }
    void release();
    // Step counter, for tests and determinism checks.
    PxU32 stepCount() const { return m_Steps; }

private:
    friend class PxPhysics;
    friend class PxRigidActor;
    friend class PxShape;
    friend void MarkQueriesDirty(PxScene& scene);
    friend float SceneWakeCounterReset(const PxScene& scene);
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    void shapeRemoved(PxShape& shape);
    // Const so that the const raycast can use it. A const method cannot repoint m_Work but can
    // still change what it points to, so const here does not promise that the working state is
    // left untouched.
    void buildQueryTree() const;
    // One step: its phases in the order step() runs them, each over the step's working state.
    void step(float dt);
    // Each phase feeds the next through the step state: bodies are readied, pairs narrowed to
    // candidates, contacts found and solved, and only then are poses moved with the solved
    // velocities. Moving poses before solving would push bodies into each other first.
    void prepareBodies(PxStepState& state);
    void findCandidatePairs(PxStepState& state);
    void findContacts(PxStepState& state);
    int addManifold(PxStepState& state, PxShape* a, PxShape* b, int ia, int ib, const KitContact* contacts, int count);
    void solveContacts(PxStepState& state);
    void integratePoses(PxStepState& state);
    void updateSleeping(PxStepState& state);
    void reportTouches(PxStepState& state);
    void reportLostPairs();
    // A reference, so the physics object must outlive its scenes.
    PxPhysics& m_Physics;
    PxSceneDesc m_Desc;
    PxTaskManager m_TaskManager;
    // Steps walk this list in order of insertion, and results depend on it. Filling a gap with the
    // last actor would be quicker but would change the outcome of later steps.
    std::vector<PxRigidActor*> m_Actors;
    // The type is only declared in this header, so its layout can change without touching code
    // that includes it. Anything that looks inside or deletes it must be where the full type is
    // known.
    PxSceneWork* m_Work;
    PxU32 m_Steps = 0;
};

// ---- Physics object -------------------------------------------------------

class PxInputStream;

// Typical magnitudes in the caller's own units, not limits. If one unit is a centimetre and not a
// metre, length becomes 100 and speed 1000.
struct PxTolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

class PxPhysics
{
public:
    ~PxPhysics();
    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    // Meshes from cooked streams; the stream is checked first and bad data is refused (null, reported).
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    // Live meshes made by this physics object, for tests.
    PxU32 getNbConvexMeshes() const;
    PxU32 getNbTriangleMeshes() const;
    PxU32 getNbMaterials() const { return PxU32(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start = 0) const;
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    PxFoundation& getFoundation() { return m_Foundation; }
    void release();

private:
    friend PxPhysics* PxCreatePhysics(PxU32, PxFoundation&, const PxTolerancesScale&);
    friend class PxMaterial;
    friend class PxRigidActor;
    friend class PxShape;
    friend class PxScene;
    friend class PxRigidDynamic;
    // Private, so that PxCreatePhysics is the way to get one. The foundation is held by reference
    // and must outlive this object.
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : m_Foundation(foundation), m_Scale(scale) {}
    PxFoundation& m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxMaterial*> m_Materials;
    // Ids start at 1, which keeps the 0 of a new PxShape distinct from an issued id. Pairs are
    // sorted by these ids, so handing them out in a different order changes the order in which
    // contacts are handled.
    PxU32 m_NextShapeId = 1;
};

constexpr PxU32 PX_PHYSICS_VERSION = 0x03030100;

// ---- Streams and cooking ----------------------------------------------------

class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    // Returns the number of bytes taken; a count below the one asked for means that the data did
    // not all fit.
    virtual PxU32 write(const void* src, PxU32 count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    // Bytes copied; fewer than count at the end of the data.
    virtual PxU32 read(void* dest, PxU32 count) = 0;
};

struct PxPlatform
{
    enum Enum : uint8_t
    {
        ePC,
        eXENON,
        ePLAYSTATION3,
        eARM
    };
};

// A view of the caller's array: element i lies i * stride bytes after data. Tightly packed PxVec3
// points have a stride of 12, and points inside a 32-byte vertex have a stride of 32. Nothing is
// copied here, so the array must stay alive until cooking is done.
struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxConvexFlag
{
    enum Enum : uint16_t
    {
        eFLIPNORMALS = 1 << 0,
        eCOMPUTE_CONVEX = 1 << 1
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    uint16_t flags = 0;
    // Sixteen bits wide because 256 itself does not fit in a byte, although the indices 0 to 255
    // do.
    uint16_t vertexLimit = 256;
};

struct PxMeshFlag
{
    enum Enum : uint16_t
    {
        eFLIPNORMALS = 1 << 0,
        // This input flag has the value 2, while the flag of the same name on a finished mesh has
        // the value 1, so the two sets must not be mixed. It makes each triangle three 16-bit
        // indices, 6 bytes when packed, against 12 for 32-bit ones.
        e16_BIT_INDICES = 1 << 1
    };
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    // One element is a whole triangle, so count is the number of triangles and not of indices, and
    // stride spans three indices.
    PxBoundedData triangles;
    uint16_t flags = 0;
    const uint16_t* materialIndices = nullptr;
    float convexEdgeThreshold = 0.001f;
};

struct PxCookingParams
{
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    float skinWidth = 0.025f;
    PxTolerancesScale scale;
    PxCookingParams() = default;
    explicit PxCookingParams(const PxTolerancesScale& s) : scale(s) {}
};

class PxFoundation;

// Turns point clouds and triangle lists into the stream form createConvexMesh and createTriangleMesh read.
class PxCooking
{
public:
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    // The hull of the points (eCOMPUTE_CONVEX), at most vertexLimit (<= 256) vertices of it.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    void release();

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    PxCooking(PxFoundation& foundation, const PxCookingParams& params) : m_Foundation(foundation), m_Params(params) {}
    // Held by reference, so the foundation has to outlive the cooking object. The parameters
    // beside it are a copy, and later changes to the caller's struct have no effect without
    // setParams.
    PxFoundation& m_Foundation;
    PxCookingParams m_Params;
};

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);

// ---- Character controllers ---------------------------------------------------

// The controllers of one scene. No controller kind is built: the manager only
// follows its scene.
class PxControllerManager
{
public:
    PxScene& getScene() const { return m_Scene; }
    PxU32 getNbControllers() const { return 0; }
    void release();

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(scene) {}
    // The manager refers to the scene without owning it, so release the manager first and the
    // scene after it.
    PxScene& m_Scene;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);


// Creation runs from here outwards: the foundation first, then physics and cooking, which each
// keep a reference to it, then scenes from the physics object. Release them in the opposite order,
// so that nothing is left referring to a destroyed object.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors);
PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale);
bool PxInitExtensions(PxPhysics& physics);

namespace PxRigidBodyExt
{
// Mass from density over the body's shapes, centre of mass and diagonal inertia with it.
bool updateMassAndInertia(PxRigidDynamic& body, float density);
// The given total mass spread over the shapes' volumes.
bool setMassAndUpdateInertia(PxRigidDynamic& body, float mass);
} // namespace PxRigidBodyExt

// Test-facing control of the kit: makes creation fail, counts live objects.
struct PxKitControl
{
    // Static, so the switch belongs to the whole program and not to one object. A test that turns
    // a failure on should turn it off again, or later tests will meet it too.
    static void failFoundationCreation(bool fail);
    static void failPhysicsCreation(bool fail);
};
} // namespace physx
