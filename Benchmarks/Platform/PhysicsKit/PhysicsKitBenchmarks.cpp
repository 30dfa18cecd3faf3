// The kit beside the reference rigid-body library: rays into a static field
// and boxes falling onto a floor.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Times the kit against ODE on two workloads: 100,000 rays into 2,000 static shapes, and 1,000
// boxes falling for 60 steps. Both ray benchmarks build an identical Field from the same seed, and
// both box benchmarks use the same layout, mass and time step. The ray scenes are built once
// before timing. The falling boxes change their world, so it is rebuilt in every iteration, with
// construction timed and teardown paused.
struct NullErrors : physx::PxErrorCallback
{
    void reportError(physx::PxErrorCode::Enum, const char*, const char*, int) override {}
};
struct MallocAllocator : physx::PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override { return std::malloc(size); }
    void deallocate(void* p) override { std::free(p); }
};

// A fixed pseudo-random sequence, the same for both sides.
struct Lcg
{
    uint32_t state = 12345;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // The 24 bits that remain fit a float exactly, so the result is at least 0 and below 1.
        return float(state >> 8) / float(1 << 24);
    }
};

// Shapes are drawn before rays from one sequence, so changing the shape count also changes every
// ray.
struct Field
{
    std::vector<float> x, y, z, size;
    std::vector<bool> sphere;
    std::vector<float> ox, oz, dx, dy, dz;
    Field(int shapes, int rays)
    {
        Lcg r;
        for (int i = 0; i < shapes; ++i)
        {
            x.push_back(r.Next() * 200 - 100);
            y.push_back(r.Next() * 10);
            z.push_back(r.Next() * 200 - 100);
            // A radius for spheres and a half-extent for boxes, between 0.5 and 2.5.
            size.push_back(0.5f + r.Next() * 2);
            sphere.push_back(i % 2 == 0);
        }
        for (int i = 0; i < rays; ++i)
        {
            ox.push_back(r.Next() * 200 - 100);
            oz.push_back(r.Next() * 200 - 100);
            float a = r.Next() * 6.2831853f;
            // The direction is already unit length: 0.9 squared plus 0.43588989 squared is 0.81 +
            // 0.19 = 1. The angle only turns the horizontal part.
            dx.push_back(std::cos(a) * 0.9f);
            dy.push_back(-0.43588989f);
            dz.push_back(std::sin(a) * 0.9f);
        }
    }
};

constexpr int kShapes = 2000;
constexpr int kRays = 100000;

void KitRays(benchmark::State& state)
{
    Field field(kShapes, kRays);
    MallocAllocator alloc;
    NullErrors errors;
    physx::PxFoundation* f = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, alloc, errors);
    physx::PxPhysics* p = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *f, physx::PxTolerancesScale());
    physx::PxScene* scene = p->createScene(physx::PxSceneDesc());
    physx::PxMaterial* m = p->createMaterial(0.5f, 0.5f, 0);
    for (int i = 0; i < kShapes; ++i)
    {
        physx::PxRigidStatic* a =
            p->createRigidStatic(physx::PxTransform(physx::PxVec3(field.x[i], field.y[i], field.z[i])));
        if (field.sphere[i])
            a->createShape(physx::PxSphereGeometry(field.size[i]), *m, 3);
        else
            a->createShape(physx::PxBoxGeometry(field.size[i], field.size[i], field.size[i]), *m, 3);
        scene->addActor(*a);
    }
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            physx::PxRaycastHit hit;
            // Rays start at height 12 and reach 50 units, dropping about 21.8 to end near -9.8,
            // below the shape centres. OdeRays uses the same start and length.
            hits += scene->raycast(physx::PxVec3(field.ox[i], 12, field.oz[i]),
                                   physx::PxVec3(field.dx[i], field.dy[i], field.dz[i]), 50, hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    scene->release();
    p->release();
    f->release();
}
BENCHMARK(KitRays)->Unit(benchmark::kMillisecond);

struct OdeNearest
{
    dReal best;
    bool hit;
};

// Called for each candidate pair. For a ray, ODE reports the distance along it as the contact
// depth, so keeping the smallest depth leaves the nearest hit, whatever order the pairs arrive in.
void OdeRayCallback(void* data, dGeomID a, dGeomID b)
{
    auto* nearest = static_cast<OdeNearest*>(data);
    dContactGeom contact;
    if (dCollide(a, b, 1, &contact, sizeof(dContactGeom)) > 0 && contact.depth < nearest->best)
    {
        nearest->best = contact.depth;
        nearest->hit = true;
    }
}

void OdeRays(benchmark::State& state)
{
    Field field(kShapes, kRays);
    // ODE has to be initialised before any other call to it, and dCloseODE comes after everything
    // is destroyed.
    dInitODE2(0);
    dSpaceID space = dHashSpaceCreate(nullptr);
    for (int i = 0; i < kShapes; ++i)
    {
        // ODE takes full side lengths where the kit takes half-extents: a size of 1.5 becomes a
        // side of 3.
        dGeomID g = field.sphere[i] ? dCreateSphere(space, field.size[i])
                                    : dCreateBox(space, 2 * field.size[i], 2 * field.size[i], 2 * field.size[i]);
        dGeomSetPosition(g, field.x[i], field.y[i], field.z[i]);
    }
    // The ray belongs to no space, so it isn't part of the field. One ray is reused and
    // repositioned for each query.
    dGeomID ray = dCreateRay(nullptr, 50);
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            dGeomRaySet(ray, field.ox[i], 12, field.oz[i], field.dx[i], field.dy[i], field.dz[i]);
            // Starts far beyond the ray's length of 50, so the first contact replaces it. It has
            // to be fresh for each ray, or an earlier hit would hide later ones.
            OdeNearest nearest{1e30, false};
            // A space is itself a geom in ODE, which is what makes this cast valid; the ray is
            // tested against the space's contents.
            dSpaceCollide2(ray, reinterpret_cast<dGeomID>(space), &nearest, &OdeRayCallback);
            hits += nearest.hit;
        }
        benchmark::DoNotOptimize(hits);
    }
    // Destroying the space destroys the geoms in it, but the ray is outside and needs its own
    // call.
    dGeomDestroy(ray);
    dSpaceDestroy(space);
    dCloseODE();
}
BENCHMARK(OdeRays)->Unit(benchmark::kMillisecond);

constexpr int kBoxes = 1000;
// Sixty steps of 1/60 s simulate one second.
constexpr int kSteps = 60;

void KitFallingBoxes(benchmark::State& state)
{
    for (auto _ : state)
    {
        MallocAllocator alloc;
        NullErrors errors;
        physx::PxFoundation* f = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, alloc, errors);
        physx::PxPhysics* p = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *f, physx::PxTolerancesScale());
        physx::PxSceneDesc desc;
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        physx::PxScene* scene = p->createScene(desc);
        physx::PxMaterial* m = p->createMaterial(0.5f, 0.5f, 0);
        // Centred at -0.5 with a half-height of 0.5, so the floor's top is at y = 0.
        physx::PxRigidStatic* floor = p->createRigidStatic(physx::PxTransform(physx::PxVec3(0, -0.5f, 0)));
        floor->createShape(physx::PxBoxGeometry(100, 0.5f, 100), *m, 3);
        scene->addActor(*floor);
        for (int i = 0; i < kBoxes; ++i)
        {
            // Fills 32 columns, then 4 layers, then the next row. Box 200 is in column 8, layer 2,
            // row 1, at (-12, 3.4, 1.5). Unit boxes start 0.5 apart sideways and 0.2 apart
            // vertically, so none overlap at the start.
            physx::PxRigidDynamic* b = p->createRigidDynamic(physx::PxTransform(
                physx::PxVec3(float(i % 32) * 1.5f - 24, 1 + float(i / 32 % 4) * 1.2f, float(i / 128) * 1.5f)));
            b->createShape(physx::PxBoxGeometry(0.5f, 0.5f, 0.5f), *m, 3);
            // Comes after createShape because the inertia is computed from the attached shapes.
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*b, 1);
            scene->addActor(*b);
        }
        for (int s = 0; s < kSteps; ++s)
        {
            scene->simulate(1.0f / 60.0f);
            // Passing true waits for the step to finish, which must happen before the next
            // simulate.
            scene->fetchResults(true);
        }
        state.PauseTiming();
        // Goes from the last actor to the first because each release shortens the scene's list;
        // the remaining lower indices stay valid.
        for (physx::PxU32 i = scene->getNbActors(); i > 0; --i)
            scene->getActor(i - 1)->release();
        scene->release();
        p->release();
        f->release();
        state.ResumeTiming();
    }
}
BENCHMARK(KitFallingBoxes)->Unit(benchmark::kMillisecond);

struct OdeWorld
{
    dWorldID world;
    dJointGroupID contacts;
};

// Turns each touching pair into at most four contact joints, which hold only for the coming step.
void OdeNear(void* data, dGeomID a, dGeomID b)
{
    auto* w = static_cast<OdeWorld*>(data);
    dContact contact[4];
    // The stride is that of dContact because each geom is embedded in a larger dContact.
    int n = dCollide(a, b, 4, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i)
    {
        contact[i].surface.mode = 0;
        contact[i].surface.mu = 0.5;
        dJointID j = dJointCreateContact(w->world, w->contacts, &contact[i]);
        // The floor has no body, so its side is null and the joint ties the box to the static
        // world.
        dJointAttach(j, dGeomGetBody(a), dGeomGetBody(b));
    }
}

void OdeFallingBoxes(benchmark::State& state)
{
    dInitODE2(0);
    for (auto _ : state)
    {
        OdeWorld w{dWorldCreate(), dJointGroupCreate(0)};
        dWorldSetGravity(w.world, 0, -9.81, 0);
        dWorldSetQuickStepNumIterations(w.world, 6);
        dSpaceID space = dHashSpaceCreate(nullptr);
        // Full sides of 200, 1 and 200 match the kit floor's half-extents of 100, 0.5 and 100.
        dGeomSetPosition(dCreateBox(space, 200, 1, 200), 0, -0.5, 0);
        for (int i = 0; i < kBoxes; ++i)
        {
            dBodyID body = dBodyCreate(w.world);
            dMass mass;
            // The first 1 is the total mass, the others are the sides, as for the kit's boxes.
            dMassSetBoxTotal(&mass, 1, 1, 1, 1);
            dBodySetMass(body, &mass);
            dBodySetPosition(body, float(i % 32) * 1.5f - 24, 1 + float(i / 32 % 4) * 1.2f, float(i / 128) * 1.5f);
            dGeomSetBody(dCreateBox(space, 1, 1, 1), body);
        }
        for (int s = 0; s < kSteps; ++s)
        {
            // The order matters: collision creates the contact joints, the step uses them, and
            // emptying the group removes them. Without the last call, stale contacts would pile up
            // and keep acting on boxes that have moved.
            dSpaceCollide(space, &w, &OdeNear);
            dWorldQuickStep(w.world, 1.0 / 60.0);
            dJointGroupEmpty(w.contacts);
        }
        state.PauseTiming();
        dSpaceDestroy(space);
        dJointGroupDestroy(w.contacts);
        dWorldDestroy(w.world);
        state.ResumeTiming();
    }
    dCloseODE();
}
BENCHMARK(OdeFallingBoxes)->Unit(benchmark::kMillisecond);
} // namespace
