// Convex and triangle meshes of the kit: hulls, cooking and checked creation, rays and contacts.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace physx;

namespace
{
struct Allocator : PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::malloc(size); }
    void deallocate(void* p) override { std::free(p); }
};

struct Errors : PxErrorCallback
{
    // Only the messages are kept, so a test can count how many reports a refusal makes; tests that
    // need a fresh count clear the list first.
    std::vector<std::string> reports;
    void reportError(PxErrorCode::Enum, const char* message, const char*, int) override { reports.push_back(message); }
};

// One buffer serves as both ends of a stream: writes append to `data` and reads go on from `at`. A
// mesh cooked into it can be handed straight to the create call, but only once, as nothing moves
// `at` back.
struct Bytes : PxOutputStream, PxInputStream
{
    std::vector<uint8_t> data;
    size_t at = 0;
    PxU32 write(const void* src, PxU32 count) override
    {
        data.insert(data.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + count);
        return count;
    }
    PxU32 read(void* dest, PxU32 count) override
    {
        // A read past the end is cut to the bytes that are left and returns the smaller count, so
        // `at` never passes the size and a truncated stream shows up as a short read.
        PxU32 n = PxU32(std::min<size_t>(count, data.size() - at));
        std::memcpy(dest, data.data() + at, n);
        at += n;
        return n;
    }
};

// A fixed seed and wrapping 32-bit arithmetic give the same points on every run, so the vertex
// counts expected from them are repeatable.
struct Lcg
{
    uint32_t state = 7;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and below 1: the
        // largest is 16777215 / 16777216.
        return float(state >> 8) / float(1 << 24);
    }
};

std::vector<PxVec3> CubeCorners(float h)
{
    std::vector<PxVec3> v;
    // The three bits of k choose the signs of x, y and z: k = 5 gives (h, -h, h).
    for (int k = 0; k < 8; ++k)
        v.push_back({(k & 1) ? h : -h, (k & 2) ? h : -h, (k & 4) ? h : -h});
    return v;
}

// Two triangles making the square |x|, |z| <= h at y = 0, facing up.
const std::vector<PxVec3> kFloorPoints{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
// The order of the corners decides the front side: for 0, 2, 1 the cross product of (10, 0, 10)
// and (10, 0, 0) is (0, 100, 0), which points up. Both triangles share the edge from corner 0 to
// corner 2, the diagonal x = z.
const std::vector<PxU16> kFloorTriangles{0, 2, 1, 0, 3, 2};

class KitMeshes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams());
        material = physics->createMaterial(0.6f, 0.6f, 0);
        PxSceneDesc desc;
        desc.gravity = PxVec3(0, -9.81f, 0);
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        // Actors go first, because their shapes hold references to the meshes; then the scene,
        // then the reference each creator holds.
        for (PxRigidActor* a : actors)
            a->release();
        scene->release();
        for (PxBase* m : meshes)
            m->release();
        // The counts reach zero only when no reference is left, so every test of this fixture also
        // checks for leaked meshes. A test that releases a mesh itself has to take it out of
        // `meshes` first.
        EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
        EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
        // Cooking and physics were both created on the foundation, so it is released last.
        cooking->release();
        physics->release();
        foundation->release();
    }
    bool CookConvex(const std::vector<PxVec3>& points, Bytes& out, PxU16 limit = 256)
    {
        PxConvexMeshDesc desc;
        // Count, stride and address: the descriptor only points into the caller's vector, which
        // has to outlive the cooking call.
        desc.points = {PxU32(points.size()), sizeof(PxVec3), points.data()};
        desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = limit;
        return cooking->cookConvexMesh(desc, out);
    }
    // Cooks into memory and builds the mesh from those bytes. The result is null when either step
    // refuses; otherwise the fixture releases it at the end, so callers must not.
    PxConvexMesh* Convex(const std::vector<PxVec3>& points, PxU16 limit = 256)
    {
        Bytes bytes;
        if (!CookConvex(points, bytes, limit))
            return nullptr;
        PxConvexMesh* m = physics->createConvexMesh(bytes);
        if (m)
            meshes.push_back(m);
        return m;
    }
    PxTriangleMesh* Triangles(const std::vector<PxVec3>& points, const std::vector<PxU16>& indices, PxU16 flags = 0)
    {
        Bytes bytes;
        PxTriangleMeshDesc desc;
        desc.points = {PxU32(points.size()), sizeof(PxVec3), points.data()};
        // Six bytes a triangle are three 16-bit indices, which has to agree with the index flag
        // set below.
        desc.triangles = {PxU32(indices.size() / 3), 6, indices.data()};
        desc.flags = PxU16(PxMeshFlag::e16_BIT_INDICES | flags);
        if (!cooking->cookTriangleMesh(desc, bytes))
            return nullptr;
        PxTriangleMesh* m = physics->createTriangleMesh(bytes);
        if (m)
            meshes.push_back(m);
        return m;
    }
    // `Body` and `dynamic` have to agree, because the final cast is unchecked: ask for
    // PxRigidDynamic only together with true.
    template <class Body = PxRigidStatic> Body* Add(const PxGeometry& g, const PxTransform& pose, bool dynamic)
    {
        PxRigidActor* a = dynamic ? static_cast<PxRigidActor*>(physics->createRigidDynamic(pose))
                                  : static_cast<PxRigidActor*>(physics->createRigidStatic(pose));
        a->createShape(g, *material, PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
        // This has to follow createShape, since the inertia is worked out from the shapes the body
        // carries.
        if (dynamic)
            PxRigidBodyExt::setMassAndUpdateInertia(*static_cast<PxRigidDynamic*>(a), 1.0f);
        scene->addActor(*a);
        actors.push_back(a);
        return static_cast<Body*>(a);
    }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            scene->simulate(0.02f);
            // Waits for the step to finish; a scene must have its results fetched before it can be
            // simulated again.
            scene->fetchResults(true);
        }
    }
    Allocator allocator;
    Errors errors;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxCooking* cooking = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
    std::vector<PxRigidActor*> actors;
    std::vector<PxBase*> meshes;
};
} // namespace

TEST_F(KitMeshes, HullsKeepTheirCornersMergeCoplanarFacesAndStopAtTheVertexLimit)
{
    std::vector<PxVec3> points = CubeCorners(0.5f);
    // The centre and a point in the middle of a face add nothing to the hull, so ten points go in
    // and eight vertices come out.
    points.push_back({0, 0, 0});
    points.push_back({0.5f, 0, 0}); // on a face
    PxConvexMesh* cube = Convex(points);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getNbVertices(), 8u);
    ASSERT_EQ(cube->getNbPolygons(), 6u);
    for (PxU32 f = 0; f < 6; ++f)
    {
        PxHullPolygon p;
        ASSERT_TRUE(cube->getPolygonData(f, p));
        // Six polygons of four corners mean that the coplanar triangles of each face were joined;
        // unjoined there would be twelve triangles.
        EXPECT_EQ(p.mNbVerts, 4);
        // A plane is normal · point + d = 0 with the normal facing outward, so a face half a unit
        // from the centre has d = -0.5.
        EXPECT_FLOAT_EQ(p.mPlane[3], -0.5f);
    }
    float mass;
    PxVec3 inertia, com;
    cube->getMassInformation(mass, inertia, com);
    // A unit cube of density 1 has mass 1 and inertia (1 + 1) / 12 = 1/6 about each axis.
    EXPECT_NEAR(mass, 1.0f, 1e-5f);
    EXPECT_NEAR(inertia.x, 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(com.magnitude(), 0.0f, 1e-6f);

    // Points in a ball: every point lies inside the hull when the limit is not reached.
    Lcg r;
    std::vector<PxVec3> ball;
    while (ball.size() < 2000)
    {
        PxVec3 p(r.Next() * 2 - 1, r.Next() * 2 - 1, r.Next() * 2 - 1);
        // Points in the corners of the cube are thrown away, which leaves an even spread through
        // the ball.
        if (p.magnitudeSquared() <= 1)
            ball.push_back(p);
    }
    PxConvexMesh* hull = Convex(ball);
    ASSERT_NE(hull, nullptr) << (errors.reports.empty() ? "" : errors.reports.back());
    EXPECT_LE(hull->getNbVertices(), 256u);
    // A hull stopped by the vertex limit may leave points outside, so containment is checked only
    // below 256 vertices.
    if (hull->getNbVertices() < 256)
        for (const PxVec3& p : ball)
            for (PxU32 f = 0; f < hull->getNbPolygons(); ++f)
            {
                PxHullPolygon poly;
                hull->getPolygonData(f, poly);
                // The left side is the signed distance from the face, positive outside; the small
                // allowance is for rounding.
                ASSERT_LE(poly.mPlane[0] * p.x + poly.mPlane[1] * p.y + poly.mPlane[2] * p.z + poly.mPlane[3], 1e-4f);
            }
    // Points on a sphere are all hull vertices: the limit cuts them to 256, or to what is asked.
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 1000; ++i)
        sphere.push_back(PxVec3(r.Next() * 2 - 1, r.Next() * 2 - 1, r.Next() * 2 - 1).getNormalized());
    PxConvexMesh* capped = Convex(sphere);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->getNbVertices(), 256u);
    PxConvexMesh* small = Convex(sphere, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getNbVertices(), 16u);

    // Flat or too few points give no hull, reported.
    Bytes bytes;
    EXPECT_FALSE(CookConvex(kFloorPoints, bytes));
    EXPECT_FALSE(CookConvex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, bytes));
    // The list was not cleared in this test, so two reports also show that the successful cooks
    // above reported nothing.
    EXPECT_EQ(errors.reports.size(), 2u);
}

TEST_F(KitMeshes, CookedStreamsAreCheckedBeforeAMeshIsBuilt)
{
    Bytes convex, triangles;
    ASSERT_TRUE(CookConvex(CubeCorners(1), convex));
    PxTriangleMeshDesc desc;
    desc.points = {PxU32(kFloorPoints.size()), sizeof(PxVec3), kFloorPoints.data()};
    desc.triangles = {2, 6, kFloorTriangles.data()};
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    ASSERT_TRUE(cooking->cookTriangleMesh(desc, triangles));
    // Layout: 12-byte header, then the counts (convex: 3, triangles: 2 words), vertices, the rest.
    struct Case
    {
        const char* name;
        bool convexMesh;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    auto setU32 = [](std::vector<uint8_t>& d, size_t at, PxU32 v) { std::memcpy(d.data() + at, &v, 4); };
    // Vertices start at 12 + 3 * 4 = 24 in a convex stream and at 12 + 2 * 4 = 20 in a triangle
    // stream, so those offsets are the x of the first vertex. Vertex 3 of the floor starts at 20 +
    // 3 * 12 = 56, with its z at 64.
    auto setF = [](std::vector<uint8_t>& d, size_t at, float v) { std::memcpy(d.data() + at, &v, 4); };
    // The triangle stream ends with its 16-bit indices, so the byte two from the end is the low
    // byte of the last one: 9 names none of the four vertices. Vertex 3 moved to the origin lies
    // on the diagonal between corners 0 and 2, which leaves its triangle without area.
    const std::vector<Case> cases{
        {"magic", true, [](std::vector<uint8_t>& d) { d[0] = 'X'; }},
        {"version", false, [&](std::vector<uint8_t>& d) { setU32(d, 4, 2); }},
        {"platform", true, [](std::vector<uint8_t>& d) { d[8] = 9; }},
        {"truncated", true, [](std::vector<uint8_t>& d) { d.resize(d.size() - 1); }},
        {"truncated", false, [](std::vector<uint8_t>& d) { d.resize(30); }},
        {"vertex count", true, [&](std::vector<uint8_t>& d) { setU32(d, 12, 300); }},
        {"triangle count", false, [&](std::vector<uint8_t>& d) { setU32(d, 16, 0x7fffffff); }},
        {"huge triangle count", false, [&](std::vector<uint8_t>& d) { setU32(d, 16, 1000000); }},
        {"non-finite vertex", true, [&](std::vector<uint8_t>& d) { setF(d, 24, NAN); }},
        {"non-finite vertex", false, [&](std::vector<uint8_t>& d) { setF(d, 20, INFINITY); }},
        {"vertex outside the hull", true, [&](std::vector<uint8_t>& d) { setF(d, 24, 5.0f); }},
        {"index", false, [](std::vector<uint8_t>& d) { d[d.size() - 2] = 9; }},
        {"index", true, [](std::vector<uint8_t>& d) { d[d.size() - 1] = 200; }},
        // Triangle 0, 3, 2 made 0, 3, 0; then made a line by moving vertex 3 to the origin.
        {"repeated index", false, [](std::vector<uint8_t>& d) { d[d.size() - 2] = 0; }},
        {"no area", false, [&](std::vector<uint8_t>& d) { setF(d, 56, 0); setF(d, 64, 0); }},
    };
    for (const Case& c : cases)
    {
        Bytes damaged;
        // Only the bytes are copied, so each case starts reading at 0 and the good streams stay
        // whole and unread for the end of the test.
        damaged.data = (c.convexMesh ? convex : triangles).data;
        c.damage(damaged.data);
        errors.reports.clear();
        if (c.convexMesh)
            EXPECT_EQ(physics->createConvexMesh(damaged), nullptr) << c.name;
        else
            EXPECT_EQ(physics->createTriangleMesh(damaged), nullptr) << c.name;
        EXPECT_EQ(errors.reports.size(), 1u) << c.name;
    }
    // The untouched streams still build, so the refusals above come from the damage alone.
    PxConvexMesh* cube = physics->createConvexMesh(convex);
    PxTriangleMesh* floor = physics->createTriangleMesh(triangles);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(floor, nullptr);
    // These two were not made through the helpers, so they are added by hand; otherwise the mesh
    // counts would not be zero at the end.
    meshes.push_back(cube);
    meshes.push_back(floor);
    EXPECT_EQ(floor->getNbTriangles(), 2u);
    EXPECT_TRUE(floor->getTriangleMeshFlags() & PxTriangleMeshFlag::e16_BIT_INDICES);
}

TEST_F(KitMeshes, ShapesHoldTheirMeshUntilTheyGo)
{
    PxConvexMesh* cube = Convex(CubeCorners(0.5f));
    ASSERT_NE(cube, nullptr);
    // The test releases the cube itself, so it leaves the fixture's list; staying there would
    // release it twice.
    meshes.clear();
    PxRigidStatic* a = Add(PxConvexMeshGeometry(cube), PxTransform(), false);
    cube->release(); // the creator lets go; the shape keeps it
    EXPECT_EQ(physics->getNbConvexMeshes(), 1u);
    EXPECT_EQ(cube->getReferenceCount(), 1u);
    PxShape* shape;
    a->getShapes(&shape, 1);
    // The actor held the last reference to the shape, and the shape the last one to the mesh, so
    // both go here. Neither `shape` nor `cube` may be used afterwards.
    a->detachShape(*shape);
    EXPECT_EQ(physics->getNbConvexMeshes(), 0u);
    // Zero or negative mesh scales are refused.
    PxConvexMesh* other = Convex(CubeCorners(0.5f));
    errors.reports.clear();
    EXPECT_EQ(a->createShape(PxConvexMeshGeometry(other, PxMeshScale(PxVec3(1, 0, 1), PxQuat())), *material, 3),
              nullptr);
    EXPECT_EQ(errors.reports.size(), 1u);
}

TEST_F(KitMeshes, RaysHitTrianglesFromTheFrontAndHullsFromOutside)
{
    PxTriangleMesh* floor = Triangles(kFloorPoints, kFloorTriangles);
    ASSERT_NE(floor, nullptr);
    // The scale widens the floor from 5 to 10 units each way in x and z: a ray at z = -7.5 hits
    // only because of it, and one at x = 11 still misses.
    PxGeometryHolder g(PxTriangleMeshGeometry(floor, PxMeshScale(PxVec3(2, 1, 2), PxQuat())));
    PxRaycastHit hit;
    ASSERT_TRUE(PxGeometryQuery::raycast({3.25f, 4, -7.5f}, {0, -1, 0}, g, PxTransform(PxVec3(0, 1, 0)), 10, hit));
    // From y = 4 down to the floor raised to y = 1 is 3. The numbers are exact in binary, so plain
    // equality is asked for.
    EXPECT_EQ(hit.distance, 3.0f);
    EXPECT_EQ(hit.position.x, 3.25f);
    EXPECT_EQ(hit.position.y, 1.0f);
    EXPECT_EQ(hit.position.z, -7.5f);
    EXPECT_EQ(hit.normal.y, 1.0f);
    EXPECT_LT(hit.faceIndex, 2u);
    // Coming from below, this ray meets the back of the triangles and passes through.
    EXPECT_FALSE(PxGeometryQuery::raycast({3, -4, 0}, {0, 1, 0}, g, PxTransform(PxVec3(0, 1, 0)), 10, hit));
    EXPECT_FALSE(PxGeometryQuery::raycast({11, 4, 0}, {0, -1, 0}, g, PxTransform(PxVec3(0, 1, 0)), 10, hit));
    // A flipped mesh faces down.
    PxTriangleMesh* ceiling = Triangles(kFloorPoints, kFloorTriangles, PxMeshFlag::eFLIPNORMALS);
    // The extra parentheses matter: without them the line would declare a function called c
    // instead of a variable.
    PxGeometryHolder c((PxTriangleMeshGeometry(ceiling)));
    ASSERT_TRUE(PxGeometryQuery::raycast({1, -4, 0}, {0, 1, 0}, c, PxTransform(), 10, hit));
    EXPECT_EQ(hit.normal.y, -1.0f);

    PxConvexMesh* cube = Convex(CubeCorners(0.5f));
    PxGeometryHolder h(PxConvexMeshGeometry(cube, PxMeshScale(PxVec3(2, 2, 2), PxQuat())));
    ASSERT_TRUE(PxGeometryQuery::raycast({5, 0.25f, 0}, {-1, 0, 0}, h, PxTransform(), 10, hit));
    // Corners at 0.5 scaled by 2 put the face at x = 1, four units from the start at x = 5.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FLOAT_EQ(hit.normal.x, 1.0f);
    EXPECT_FALSE(PxGeometryQuery::raycast({0, 0, 0}, {-1, 0, 0}, h, PxTransform(), 10, hit)); // from inside

    // Through the scene's query tree.
    Add(PxTriangleMeshGeometry(floor), PxTransform(), false);
    ASSERT_TRUE(scene->raycast({1, 3, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.position.y, 0.0f);
}

namespace
{
// Where a body dropped onto `ground` comes to rest, and the bits of its final pose.
struct Rest
{
    PxTransform pose;
    bool asleep;
};
} // namespace

TEST_F(KitMeshes, BodiesRestOnMeshesAsOnBoxesOfTheSameTop)
{
    PxTriangleMesh* floorMesh = Triangles(kFloorPoints, kFloorTriangles);
    PxConvexMesh* cube = Convex(CubeCorners(0.5f));
    ASSERT_NE(floorMesh, nullptr);
    ASSERT_NE(cube, nullptr);
    auto drop = [&](const PxGeometry& ground, const PxGeometry& body, const PxVec3& at)
    {
        // Each drop starts with an empty scene. The list is cleared as well, or the next drop or
        // TearDown would release the same actors again.
        for (PxRigidActor* a : actors)
            a->release();
        actors.clear();
        // The box is 1 high on each side of its centre, so lowering it by 1 puts its top at y = 0,
        // level with the mesh.
        Add(ground, PxTransform(PxVec3(0, ground.getType() == PxGeometryType::eBOX ? -1.0f : 0.0f, 0)), false);
        auto* d = Add<PxRigidDynamic>(body, PxTransform(at), true);
        // 300 steps of 0.02 s are 6 s of simulated time, in which the body has to land and settle.
        Step(300);
        // The pose is copied out, as the body itself is released by the next drop.
        return Rest{d->getGlobalPose(), d->isSleeping()};
    };
    const PxBoxGeometry box(5, 1, 5);
    const PxTriangleMeshGeometry mesh(floorMesh);
    // A sphere over the diagonal both triangles share.
    Rest onBox = drop(box, PxSphereGeometry(0.5f), {0.3f, 2, 0.3f});
    Rest onMesh = drop(mesh, PxSphereGeometry(0.5f), {0.3f, 2, 0.3f});
    EXPECT_NEAR(onMesh.pose.p.y, onBox.pose.p.y, 2e-3f);
    // x = z = 0.3 lies right on the shared edge, where contacts from two triangles could push the
    // sphere sideways; it has to stay put.
    EXPECT_NEAR(onMesh.pose.p.x, 0.3f, 1e-3f);
    EXPECT_TRUE(onMesh.asleep);
    // A box and the hull of a cube's corners, on the mesh and on the box.
    Rest boxOnBox = drop(box, PxBoxGeometry(0.5f, 0.5f, 0.5f), {1, 1.5f, 1});
    Rest hullOnBox = drop(box, PxConvexMeshGeometry(cube), {1, 1.5f, 1});
    Rest hullOnMesh = drop(mesh, PxConvexMeshGeometry(cube), {1, 1.5f, 1});
    EXPECT_NEAR(hullOnBox.pose.p.y, boxOnBox.pose.p.y, 2e-3f);
    EXPECT_NEAR(hullOnMesh.pose.p.y, boxOnBox.pose.p.y, 2e-3f);
    // A w near 1 means almost no rotation: the hull lies flat and has not tipped.
    EXPECT_NEAR(hullOnMesh.pose.q.w, 1.0f, 1e-4f);
    // The same run gives the same bits.
    Rest again = drop(mesh, PxConvexMeshGeometry(cube), {1, 1.5f, 1});
    // Comparing bytes is stricter than comparing floats and allows no drift at all, so nothing
    // left from earlier drops in the same scene may affect the result.
    EXPECT_EQ(std::memcmp(&again.pose, &hullOnMesh.pose, sizeof(PxTransform)), 0);
    // Capsules rest on meshes too.
    Rest capsule = drop(mesh, PxCapsuleGeometry(0.25f, 0.5f), {0, 1, 0});
    // A capsule lies along its local x axis, so at rest on its side its centre is one radius,
    // 0.25, above the mesh.
    EXPECT_NEAR(capsule.pose.p.y, 0.25f, 2e-2f);
}

TEST_F(KitMeshes, ControllerManagerBelongsToItsScene)
{
    PxControllerManager* manager = PxCreateControllerManager(*scene);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getScene(), scene);
    EXPECT_EQ(manager->getNbControllers(), 0u);
    // The manager is tied to the scene, so it is released before TearDown releases that.
    manager->release();
}
