// The kit's meshes beside plain references: rays through a triangle mesh's tree
// beside the same rays tested against every triangle, and the kit's hull of
// 10,000 points beside the reference hull library.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>

// Times the kit's triangle mesh raycasts against a brute-force loop, and its convex hull cooking
// against Qhull. Inputs come from a fixed-seed generator, so both sides of a pair work on the same
// rays or points. Kit meshes are cooked into a memory stream and created from it. The hits and
// vertices counters show whether the two sides reach the same result as well as how fast.
extern "C"
{
#include <libqhull_r/libqhull_r.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace physx;

struct NullErrors : PxErrorCallback
{
    void reportError(PxErrorCode::Enum, const char*, const char*, int) override {}
};
struct MallocAllocator : PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::malloc(size); }
    void deallocate(void* p) override { std::free(p); }
};
// One object is both ends of the stream: cooking appends to data, then mesh creation reads from at
// onwards. Nothing rewinds at, so each cooked mesh gets its own Bytes.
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
        // Clipped at the end of the data: asking for 16 bytes with 10 left returns 10, and the
        // next read returns 0.
        PxU32 n = PxU32(std::min<size_t>(count, data.size() - at));
        std::memcpy(dest, data.data() + at, n);
        at += n;
        return n;
    }
};
struct Lcg
{
    uint32_t state = 12345;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // [0, 1) and never rounds up to 1.
        return float(state >> 8) / float(1 << 24);
    }
};

// Members are initialised in declaration order, so the allocator and error callback must stay
// above the foundation that refers to them. They are also destroyed after the destructor body has
// released everything.
struct Kit
{
    MallocAllocator allocator;
    NullErrors errors;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    PxPhysics* physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams());
    ~Kit()
    {
        // The foundation goes last because the other two were created on it.
        cooking->release();
        physics->release();
        foundation->release();
    }
};

// A 100 x 100 grid of quads over [-50, 50]^2 with bumps: 20,000 triangles.
struct Terrain
{
    std::vector<PxVec3> points;
    std::vector<PxU32> triangles;
    std::vector<PxVec3> origins, directions;
    Terrain()
    {
        // 101 points per side make 100 quads per side.
        const int n = 101;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                points.push_back(PxVec3(float(x) - 50, std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.2f), float(z) - 50));
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                PxU32 a = PxU32(z * n + x);
                // The first quad gives (0, 101, 1) and (1, 101, 102). This winding makes the
                // normals point up, towards the rays; reversing it would make the front-face test
                // reject them.
                triangles.insert(triangles.end(), {a, a + PxU32(n), a + 1, a + 1, a + PxU32(n), a + PxU32(n) + 1});
            }
        Lcg r;
        for (int i = 0; i < 10000; ++i)
        {
            // Rays start at height 10, above bumps that stay within -1 and 1, and point downwards
            // with a slight tilt.
            origins.push_back(PxVec3(r.Next() * 100 - 50, 10, r.Next() * 100 - 50));
            directions.push_back(PxVec3(r.Next() * 0.6f - 0.3f, -1, r.Next() * 0.6f - 0.3f).getNormalized());
        }
    }
};

const Terrain& TheTerrain()
{
    static Terrain t;
    return t;
}

void MeshRays(benchmark::State& state)
{
    Kit kit;
    const Terrain& t = TheTerrain();
    PxTriangleMeshDesc desc;
    desc.points = {PxU32(t.points.size()), sizeof(PxVec3), t.points.data()};
    // The stride of 12 bytes is three 32-bit indices.
    desc.triangles = {PxU32(t.triangles.size() / 3), 12, t.triangles.data()};
    Bytes bytes;
    kit.cooking->cookTriangleMesh(desc, bytes);
    PxTriangleMesh* mesh = kit.physics->createTriangleMesh(bytes);
    // The extra parentheses keep this from being parsed as a function declaration.
    PxGeometryHolder g((PxTriangleMeshGeometry(mesh)));
    int hits = 0;
    for (auto _ : state)
    {
        // Reset per pass, so the counter reports the hits of one pass and not a sum over
        // iterations.
        hits = 0;
        for (size_t i = 0; i < t.origins.size(); ++i)
        {
            PxRaycastHit hit;
            hits += PxGeometryQuery::raycast(t.origins[i], t.directions[i], g, PxTransform(), 100, hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    mesh->release();
}
BENCHMARK(MeshRays)->Unit(benchmark::kMillisecond);

// The same rays against every triangle, the same front-face test.
void EveryTriangleRays(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (size_t i = 0; i < t.origins.size(); ++i)
        {
            const PxVec3 o = t.origins[i], d = t.directions[i];
            // Starts at the same 100 that limits the kit's raycast, so farther hits don't count.
            float best = 100;
            bool found = false;
            for (size_t k = 0; k < t.triangles.size(); k += 3)
            {
                const PxVec3& a = t.points[t.triangles[k]];
                PxVec3 e1 = t.points[t.triangles[k + 1]] - a, e2 = t.points[t.triangles[k + 2]] - a;
                PxVec3 p = d.cross(e2);
                float det = e1.dot(p);
                // The determinant is positive only when the ray meets the front of the triangle.
                // Back faces and parallel rays are skipped, and the negated form also rejects NaN.
                if (!(det > 0))
                    continue;
                float inv = 1.0f / det;
                PxVec3 s = o - a;
                float u = s.dot(p) * inv;
                if (u < 0 || u > 1)
                    continue;
                PxVec3 q = s.cross(e1);
                float v = d.dot(q) * inv;
                // u and v can each be in range and still lie outside: 0.7 and 0.4 add up to 1.1,
                // beyond the third edge.
                if (v < 0 || u + v > 1)
                    continue;
                // Directions are unit length, so this is a distance and comparable with best.
                float hit = e2.dot(q) * inv;
                if (hit >= 0 && hit < best)
                {
                    best = hit;
                    found = true;
                }
            }
            hits += found;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(EveryTriangleRays)->Unit(benchmark::kMillisecond);

// Argument 0: in a ball (the full hull has more than the kit's 256 vertices); 1: in a cube (fewer, so both
// compute the whole hull).
std::vector<PxVec3> HullPoints(int shape)
{
    Lcg r;
    std::vector<PxVec3> points;
    // Counts kept points, not draws: the ball rejects nearly half of the draws, the cube none.
    while (points.size() < 10000)
    {
        PxVec3 p(r.Next() * 2 - 1, r.Next() * 2 - 1, r.Next() * 2 - 1);
        if (shape == 1 || p.magnitudeSquared() <= 1)
            points.push_back(p);
    }
    return points;
}

void KitHull(benchmark::State& state)
{
    Kit kit;
    const std::vector<PxVec3> points = HullPoints(int(state.range(0)));
    PxConvexMeshDesc desc;
    desc.points = {PxU32(points.size()), sizeof(PxVec3), points.data()};
    // Only points are supplied, so cooking has to work out the hull itself.
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    PxU32 vertices = 0;
    for (auto _ : state)
    {
        Bytes bytes;
        kit.cooking->cookConvexMesh(desc, bytes);
        PxConvexMesh* mesh = kit.physics->createConvexMesh(bytes);
        vertices = mesh->getNbVertices();
        mesh->release();
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(KitHull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReferenceHull(benchmark::State& state)
{
    const std::vector<PxVec3> points = HullPoints(int(state.range(0)));
    std::vector<coordT> coords;
    // Qhull takes a flat x, y, z array; it is converted once, outside the timed loop.
    for (const PxVec3& p : points)
        coords.insert(coords.end(), {coordT(p.x), coordT(p.y), coordT(p.z)});
    int vertices = 0;
    FILE* devnull = std::fopen("/dev/null", "w");
    for (auto _ : state)
    {
        qhT context;
        qhT* qh = &context;
        QHULL_LIB_CHECK
        qh_zero(qh, devnull);
        char options[] = "qhull Qt";
        // False tells Qhull it doesn't own the coordinates, so it leaves them for the next
        // iteration.
        int failed = qh_new_qhull(qh, 3, int(points.size()), coords.data(), False, options, nullptr, devnull);
        vertices = failed ? 0 : qh->num_vertices;
        // This frees the long memory blocks; qh_memfreeshort must follow to free the short ones
        // and the memory manager itself.
        qh_freeqhull(qh, !qh_ALL);
        int curlong, totlong;
        qh_memfreeshort(qh, &curlong, &totlong);
    }
    std::fclose(devnull);
    state.counters["vertices"] = vertices;
}
BENCHMARK(ReferenceHull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
