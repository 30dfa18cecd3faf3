// External forces, collisions and sub-emitters: the modules that reach
// outside one system.
#include "Runtime/Meshes/TreeBillboards.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/VoxelPlaneCache.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;

// Compares axis by axis, so a failure shows which component is off. The tolerance applies to each
// component and not to the distance.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// n particles at rest with a long life.
ParticleStorage Particles(int n)
{
    ParticleStorage storage;
    storage.Resize(n);
    for (int i = 0; i < n; ++i)
    {
        storage.position[i] = Vector3f(0, 0, 0);
        storage.velocity[i] = Vector3f(0, 0, 0);
        storage.stepVelocity[i] = Vector3f(0, 0, 0);
        storage.rotation[i] = 0.0f;
        storage.size[i] = 1.0f;
        storage.color[i] = ColorRGBA32(255, 255, 255, 255);
        // Distinct, non-zero seeds. The ray budget test replaces them with 0 to n - 1 because it
        // uses the seed as the particle's identity.
        storage.randomSeed[i] = std::uint32_t(i + 1);
        storage.agePercent[i] = 10.0f;
        // The inverse of a ten-second lifetime.
        storage.inverseLifetime[i] = 0.1f;
    }
    return storage;
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // The angle is in radians and the axis must have unit length. A quarter turn about z gives (0,
    // 0, 0.7071, 0.7071), since both sine and cosine are taken of half the angle.
    const float s = std::sin(angle * 0.5f);
    return Quaternionf{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Matrix4x4f TurnedAndMoved(const Quaternionf& rotation, const Vector3f& position)
{
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

// ---- External forces -------------------------------------------------------

class ExternalForcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GetWindManager is used by the tests, so the managers have to exist before a test body
        // runs.
        InitializeVegetationManagers();
        // Spherical zones are tested against this box before they reach a particle. It is wide
        // enough for the particles of most tests; the spherical test narrows it to show the
        // rejection.
        state.closedFormBounds = MinMaxAABB(Vector3f(-20, -20, -20), Vector3f(20, 20, 20));
        settings.moveWithTransform = false;
    }
    void TearDown() override { CleanupVegetationManagers(); }

    // Returns the velocity gained in one step, as the particle starts at rest. GatherSources must
    // come before Update, which works from the sources held in the state, and ReleaseSources
    // empties them again so that the next call sees the zones as they are then.
    Vector3f PushOne(const Vector3f& position, float dt)
    {
        ParticleStorage storage = Particles(1);
        storage.position[0] = position;
        ExternalForcesModule::GatherSources(state);
        module.Update(settings, state, storage, 0, 1, dt);
        ExternalForcesModule::ReleaseSources(state);
        return storage.velocity[0];
    }

    ExternalForcesModule module;
    ParticleSystemSettings settings;
    ParticleSystemState state;
};

TEST_F(ExternalForcesTest, NoZoneLeavesVelocitiesAlone)
{
    ExpectNear(PushOne(Vector3f(1, 2, 3), 1.0f), Vector3f(0, 0, 0));
    EXPECT_TRUE(state.externalForceSources.empty());
}

TEST_F(ExternalForcesTest, DirectionalZonesPushAlongTheirScaledAxis)
{
    WindZoneRecord zone;
    zone.mode = kWindZoneDirectional;
    zone.strength = 1.0f;
    // The manager's list holds a plain pointer to this local record, so the list is cleared at the
    // end of the test, before the record goes out of scope.
    GetWindManager()->GetWindZones().push_back(&zone);
    module.multiplier = 2.0f;
    // Strength 1 times multiplier 2 times 0.5 seconds gives a push of 1 along the zone's default
    // forward axis, +z.
    ExpectNear(PushOne(Vector3f(0, 0, 0), 0.5f), Vector3f(0, 0, 1));

    // A transform scaled by 2 doubles the axis and the push.
    zone.forward = Vector3f(0, 0, 2);
    ExpectNear(PushOne(Vector3f(0, 0, 0), 0.5f), Vector3f(0, 0, 2));

    // Local space: velocities are stored turned by the system's inverse.
    zone.forward = Vector3f(0, 0, 1);
    settings.moveWithTransform = true;
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f * 0.5f);
    // The translation must have no influence, since a push is a direction. With this quarter turn
    // about y, the world push (0, 0, 1) is stored as (-1, 0, 0) in local space.
    state.localToWorld = TurnedAndMoved(turn, Vector3f(4, 5, 6));
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(state.localToWorld, inverse);
    ExpectNear(PushOne(Vector3f(0, 0, 0), 0.5f), inverse.MultiplyVector3(Vector3f(0, 0, 1)));

    module.multiplier = 0.0f;
    ExpectNear(PushOne(Vector3f(0, 0, 0), 0.5f), Vector3f(0, 0, 0));
    GetWindManager()->GetWindZones().clear();
}

TEST_F(ExternalForcesTest, SphericalZonesPullInsideTheirRadiusWithFalloff)
{
    WindZoneRecord zone;
    zone.mode = kWindZoneSpherical;
    zone.position = Vector3f(0, 0, 0);
    zone.radius = 10.0f;
    zone.strength = 1.0f;
    GetWindManager()->GetWindZones().push_back(&zone);
    // Halfway out, the falloff leaves 1 - (5 / 10)^2 = 0.75 of the strength, directed at the
    // centre. The next two calls cover the centre itself, where no direction exists, and a
    // particle 12 away, beyond the radius of 10.
    ExpectNear(PushOne(Vector3f(5, 0, 0), 1.0f), Vector3f(-0.75f, 0, 0));
    ExpectNear(PushOne(Vector3f(0, 0, 0), 1.0f), Vector3f(0, 0, 0));
    ExpectNear(PushOne(Vector3f(0, 12, 0), 1.0f), Vector3f(0, 0, 0));

    // A sphere clear of the system's box touches nothing, even a particle
    // that lies within its radius.
    zone.position = Vector3f(30, 0, 0);
    // The sphere spans x from 20 to 40 and the box ends at 1, so the zone is dropped as a whole.
    // The particle at 25 is 5 from the centre and would otherwise be pushed by 0.75.
    state.closedFormBounds = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    ExpectNear(PushOne(Vector3f(25, 0, 0), 1.0f), Vector3f(0, 0, 0));
    // Other modes are skipped.
    zone.mode = 7;
    // Back at the origin the zone overlaps the box and has the particle within its radius, so its
    // mode is what keeps it from pushing.
    zone.position = Vector3f(0, 0, 0);
    ExpectNear(PushOne(Vector3f(0.5f, 0, 0), 1.0f), Vector3f(0, 0, 0));
    GetWindManager()->GetWindZones().clear();
}

TEST_F(ExternalForcesTest, FullPulseAtFrequencyZeroIsTheLargest)
{
    // At frequency 0 the time drops out: each of the three times must give the same 2 * 1.999 =
    // 3.998.
    for (float t : {0.0f, 1.0f, 123.5f})
        EXPECT_FLOAT_EQ(PulsedWindStrength(2.0f, 1.0f, 0.0f, t), 2.0f * 1.999f);
    WindZoneRecord zone;
    zone.pulseMagnitude = 1.0f;
    zone.pulseFrequency = 0.0f;
    GetWindManager()->GetWindZones().push_back(&zone);
    // The pulse is already worked into the strength stored for the source, so the particle update
    // has no need of the zone's pulse values.
    ExternalForcesModule::GatherSources(state);
    ASSERT_EQ(state.externalForceSources.size(), 1u);
    EXPECT_FLOAT_EQ(state.externalForceSources[0].strength, 1.999f);
    ExternalForcesModule::ReleaseSources(state);
    GetWindManager()->GetWindZones().clear();
}

// ---- Fake raycast ----------------------------------------------------------

// The ground y = 0 as one collider; segments whose start has x < split hit
// collider A, the others B. Can answer badly on request.
class GroundRaycast : public IRaycast
{
public:
    // Writes at most one hit per segment, in segment order, and stops once the room given is full.
    // It also records what was asked, so tests can check which particles got a ray and with which
    // flag.
    int BatchIntersect(const BatchSegment* segments, size_t segmentCount, BatchHit* hits, size_t hitCapacity,
                       uint32_t, bool staticOnly, int) override
    {
        ++calls;
        lastStaticOnly = staticOnly;
        int n = 0;
        for (size_t i = 0; i < segmentCount && size_t(n) < hitCapacity; ++i)
        {
            const BatchSegment& s = segments[i];
            // s.index is the caller's own number for the segment. The hit below carries i instead,
            // the segment's position within this batch.
            rayed.push_back(s.index);
            // Counts as a hit when the segment starts strictly above the ground and ends on or
            // below it. That also keeps the divisor below greater than zero.
            if (!(s.start.y > 0.0f && s.end.y <= 0.0f))
                continue;
            // Fraction of the segment above the ground: from y = 0.02 to y = -0.03 it is 0.02 /
            // 0.05 = 0.4.
            const float t = s.start.y / (s.start.y - s.end.y);
            const int id = s.start.x < split ? colliderA : colliderB;
            hits[n++] = BatchHit{int32_t(i), s.start + (s.end - s.start) * t, Vector3f(0, 1, 0), id, id};
        }
        // The hits are filled in properly first, then the first one is made to name a segment far
        // outside the batch and the count returned exceeds the room. The remaining entries stay
        // valid, so a caller that filters well can still use them.
        if (lie && hitCapacity > 0)
        {
            hits[0].segment = 999;
            return int(hitCapacity) + 1000;
        }
        return n;
    }
    bool Raycast(const Vector3f&, const Vector3f&, float, RaycastHit&, uint32_t, int) override { return false; }
    void RaycastAll(const Vector3f&, const Vector3f&, float, std::vector<RaycastHit>&, uint32_t, int) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    int calls = 0;
    bool lastStaticOnly = false;
    bool lie = false;
    float split = 0.0f;
    // Both ids are equal by default, so split makes no difference until a test sets them apart.
    int colliderA = 11;
    int colliderB = 11;
    std::vector<int> rayed;
};

TEST(BatchHitCheck, CountsAndSegmentsFromThePhysicsSideAreBounded)
{
    // reported is the count the physics side claims, segments are the indices in the hits it
    // wrote, and kept is what must remain, in that order.
    struct Case
    {
        int reported;
        std::vector<int> segments;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {2, {0, 1, 2}, {0, 1}},          // as reported
        {99, {0, 1, 2}, {0, 1, 2}},      // more than the room given
        {-5, {0, 1, 2}, {}},             // negative
        {3, {0, 7, -1}, {0}},            // segment indices outside the batch
        {3, {2, 1, 0}, {2, 1, 0}},       // order kept
    };
    for (const Case& c : cases)
    {
        std::vector<BatchHit> hits;
        for (int segment : c.segments)
            hits.push_back(BatchHit{segment, {}, {}, 1, 1});
        // The room is the number of hits written and the batch has 3 segments, so valid indices
        // are 0 to 2. Kept hits are moved to the front of the same array: for {0, 7, -1} the
        // result is 1 and entry 0 holds segment 0.
        const int n = SanitizeBatchHits(hits.data(), c.reported, int(hits.size()), 3);
        std::vector<int> kept;
        for (int i = 0; i < n; ++i)
            kept.push_back(hits[size_t(i)].segment);
        EXPECT_EQ(kept, c.kept) << c.reported;
    }
}

// ---- Collision module ------------------------------------------------------

class CollisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objecttest::StartObjectEngine(objecttest::StandardTestClasses());
        settings.moveWithTransform = false;
        module.enabled = true;
    }
    void TearDown() override
    {
        // Raycast objects are locals of the test bodies, so the global pointer to them must not
        // carry over into the next test.
        SetRaycastInterface(nullptr);
        objecttest::StopObjectEngine();
    }

    Transform* PlaneAt(const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject* go = NewGameObject("plane");
        Transform& transform = objecttest::TransformOf(*go);
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        return &transform;
    }

    // One step of dt for particles already moved by it.
    void Step(ParticleStorage& storage, float dt, int budget = 0)
    {
        // The budget is set anew for each step and Update counts it down, so a test can read what
        // is left afterwards. PreUpdate has to precede Update because it collects the planes;
        // PostUpdate drops them again.
        state.rayBudget = budget;
        module.PreUpdate(settings, state);
        module.Update(settings, state, storage, 0, dt);
        CollisionModule::PostUpdate(state);
    }

    CollisionModule module;
    ParticleSystemSettings settings;
    ParticleSystemState state;
};

TEST_F(CollisionTest, PlanesBounceSlideStopAndKill)
{
    module.planes[0] = PlaneAt(Vector3f(0, 0, 0), Quaternionf::identity);
    struct Case
    {
        float bounce, dampen, minKillSpeed;
        int survivors;
        Vector3f velocity;
    };
    // The expected values follow (1 - dampen) * (sliding part + bounce * reversed normal part).
    // For the last case, velocity (1, -2, 0) gives x = 0.5 * 1 = 0.5 and y = 0.5 * 0.5 * 2 = 0.5.
    // A particle brought to rest survives a minKillSpeed of 0 but not one of 0.1.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1, Vector3f(1, 2, 0)},  // normal part reversed, same size
        {0.0f, 0.0f, 0.0f, 1, Vector3f(1, 0, 0)},  // slides
        {1.0f, 1.0f, 0.0f, 1, Vector3f(0, 0, 0)},  // stops
        {1.0f, 1.0f, 0.1f, 0, Vector3f(0, 0, 0)},  // stops and dies
        {0.5f, 0.5f, 0.0f, 1, Vector3f(0.5f, 0.5f, 0)},
    };
    for (const Case& c : cases)
    {
        module.bounce = c.bounce;
        module.dampen = c.dampen;
        module.minKillSpeed = c.minKillSpeed;
        ParticleStorage storage = Particles(1);
        // The centre ends the step 0.005 above the plane, so it is the particle's radius that
        // touches and not its centre.
        storage.position[0] = Vector3f(0, 0.005f, 0);
        storage.velocity[0] = Vector3f(1, -2, 0);
        Step(storage, 0.01f);
        // Has to stop the test on a mismatch, as the checks below read particle 0.
        ASSERT_EQ(storage.Count(), c.survivors) << c.bounce << " " << c.dampen;
        if (c.survivors == 1)
        {
            ExpectNear(storage.velocity[0], c.velocity);
            EXPECT_GE(storage.position[0].y, 0.0f);
        }
    }
}

TEST_F(CollisionTest, HalfTheLifeLostPerCollisionKillsAtTheSecondAtTheLatest)
{
    module.planes[0] = PlaneAt(Vector3f(0, 0, 0), Quaternionf::identity);
    module.energyLossOnCollision = 0.5f;
    ParticleStorage storage = Particles(1);
    storage.agePercent[0] = 1.0f;
    for (int collision = 1; collision <= 2; ++collision)
    {
        // In the second round this proves that the first collision did not kill the particle.
        ASSERT_EQ(storage.Count(), 1);
        // The first collision turned the velocity round, so place and velocity are set again to
        // make the second round hit the plane too.
        storage.position[0] = Vector3f(0, 0.005f, 0);
        storage.velocity[0] = Vector3f(0, -1, 0);
        Step(storage, 0.01f);
    }
    EXPECT_EQ(storage.Count(), 0);
}

TEST_F(CollisionTest, PlanesUseTheTransformsUpAxisAndSendNoMessages)
{
    // Turned 90 degrees about z: up points along -x.
    module.planes[0] = PlaneAt(Vector3f(2, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f * 0.5f));
    module.planes[3] = PPtr<Transform>(); // empty slots are left out
    module.PreUpdate(settings, state);
    ASSERT_EQ(state.collisionPlanes.size(), 1u);
    ExpectNear(state.collisionPlanes[0].normal, Vector3f(-1, 0, 0));
    // The plane satisfies normal · p + distance = 0: for the point (2, 0, 0) that is -2 + 2.
    EXPECT_NEAR(state.collisionPlanes[0].distance, 2.0f, 1e-5f);
    CollisionModule::PostUpdate(state);
    EXPECT_TRUE(state.collisionPlanes.empty());

    module.collisionMessages = true;
    ParticleStorage storage = Particles(1);
    // The front side is x < 2, and over the step the particle went from 1.995 to 2.005, through
    // the plane.
    storage.position[0] = Vector3f(2.005f, 0, 0);
    storage.velocity[0] = Vector3f(1, 0, 0);
    Step(storage, 0.01f);
    // The reversed velocity shows that a collision took place, so the empty event list below is
    // not for want of a hit.
    EXPECT_LT(storage.velocity[0].x, 0.0f);
    EXPECT_TRUE(storage.collisionEvents.events[storage.collisionEvents.current].empty());
}

TEST_F(CollisionTest, StoredValuesAreClamped)
{
    // Each value lies outside its range on one side: the radius has a floor of 0.01, bounce a
    // ceiling of 2, dampen a floor of 0 and the energy loss a ceiling of 1.
    module.particleRadius = 0.0f;
    module.bounce = 5.0f;
    module.dampen = -1.0f;
    module.energyLossOnCollision = 3.0f;
    module.Validate();
    EXPECT_FLOAT_EQ(module.particleRadius, 0.01f);
    EXPECT_FLOAT_EQ(module.bounce, 2.0f);
    EXPECT_FLOAT_EQ(module.dampen, 0.0f);
    EXPECT_FLOAT_EQ(module.energyLossOnCollision, 1.0f);
}

TEST_F(CollisionTest, WorldCollisionsMeetTheSamePlacesInLocalSpace)
{
    GroundRaycast ground;
    SetRaycastInterface(&ground);
    // Type 1 collides with the world through the raycast interface instead of the listed planes.
    module.type = 1;
    // In 0.05 seconds y goes from 0.02 to -0.03, so the ground is met after 0.4 of the step, at x
    // = 3.01.
    const Vector3f worldStart(3, 0.02f, 1), worldVelocity(0.5f, -1, 0);

    ParticleStorage world = Particles(1);
    world.position[0] = worldStart + worldVelocity * 0.05f;
    world.velocity[0] = worldVelocity;
    Step(world, 0.05f);

    settings.moveWithTransform = true;
    state.localToWorld = TurnedAndMoved(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f), Vector3f(1, 2, 3));
    // The inverse is needed as well as the matrix itself: rays and hits are in world space while
    // the storage holds local values.
    Matrix4x4f::InvertAffine(state.localToWorld, state.worldToLocal);
    ParticleStorage local = Particles(1);
    local.position[0] = state.worldToLocal.MultiplyPoint3(world.position[0] - world.velocity[0] * 0.0f);
    local.position[0] = state.worldToLocal.MultiplyPoint3(worldStart + worldVelocity * 0.05f);
    local.velocity[0] = state.worldToLocal.MultiplyVector3(worldVelocity);
    Step(local, 0.05f);

    EXPECT_GT(world.velocity[0].y, 0.0f);
    // Both results are compared in world space. The wider tolerance makes room for the rounding of
    // the trip through two matrices.
    ExpectNear(state.localToWorld.MultiplyPoint3(local.position[0]), world.position[0], 1e-4f);
    ExpectNear(state.localToWorld.MultiplyVector3(local.velocity[0]), world.velocity[0], 1e-4f);
    EXPECT_FALSE(ground.lastStaticOnly);
}

TEST_F(CollisionTest, BudgetedRaysWalkThroughTheParticlesAndTheCacheStopsTheRest)
{
    GroundRaycast ground;
    SetRaycastInterface(&ground);
    module.type = 1;
    // With this quality the rays are limited by the budget, hits are remembered as planes, and
    // static colliders alone are asked for.
    module.quality = 1;
    const int n = 10;
    std::vector<int> collided(n, 0);
    for (int frame = 0; frame < 4; ++frame)
    {
        // The storage is rebuilt each frame, so the progress of the walk through the particles
        // cannot be kept in it.
        ParticleStorage storage = Particles(n);
        for (int i = 0; i < n; ++i)
        {
            // Identity in the seeds: particles never move in the storage.
            storage.randomSeed[i] = std::uint32_t(i);
            // The particles stand within 0.09 of each other, close enough for all to meet the
            // plane cached from a neighbour's ray.
            storage.position[i] = Vector3f(0.01f * float(i), -0.01f, 0.1f);
            storage.velocity[i] = Vector3f(0, -1, 0);
        }
        Step(storage, 0.05f, 3);
        for (int i = 0; i < n; ++i)
            collided[i] += storage.velocity[i].y > 0.0f ? 1 : 0;
        // Three frames spend the whole budget of 3 on nine particles. The fourth has one particle
        // left to serve and gives back 2.
        EXPECT_EQ(state.rayBudget, frame < 3 ? 0 : 2);
    }
    // Every particle got its own ray once over the four frames (3 + 3 + 3 + 1).
    std::vector<int> rayed = ground.rayed;
    // Sorted because the order in which particles get their rays is no part of the check.
    std::sort(rayed.begin(), rayed.end());
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i)
        all[i] = i;
    EXPECT_EQ(rayed, all);
    EXPECT_TRUE(ground.lastStaticOnly);
    // From the first frame on the others stop on the cached plane.
    EXPECT_EQ(collided, std::vector<int>(n, 4));
    EXPECT_GE(module.GetPlaneCache().size(), 1u);
}

TEST_F(CollisionTest, WithoutPhysicsWorldCollisionsDoNothingAndBadAnswersStayInRange)
{
    // No raycast interface is set at this point, so the particles keep falling through y = 0.
    module.type = 1;
    ParticleStorage storage = Particles(4);
    for (int i = 0; i < 4; ++i)
    {
        storage.position[i] = Vector3f(0, -0.01f, 0);
        storage.velocity[i] = Vector3f(0, -1, 0);
    }
    Step(storage, 0.05f);
    for (int i = 0; i < 4; ++i)
        ExpectNear(storage.velocity[i], Vector3f(0, -1, 0));

    GroundRaycast liar;
    // The fake finds four hits and then spoils the first, which belongs to particle 0. That
    // particle falls on while the other three bounce.
    liar.lie = true;
    SetRaycastInterface(&liar);
    Step(storage, 0.05f);
    // The first hit named a segment that does not exist and was dropped;
    // the count beyond the room given was not believed.
    EXPECT_LT(storage.velocity[0].y, 0.0f);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(storage.velocity[i].y, 0.0f);
}

// ---- Systems: messages and sub-emitters -------------------------------------

// Records the particle-collision messages its game object receives.
class HitProbe : public Component
{
    ORVEX_OBJECT_CLASS(HitProbe, Component, 353)
public:
    // One log for all probes, so it is cleared in SetUp; otherwise messages from an earlier test
    // would still be in it.
    static std::vector<std::pair<int, int>>& Log()
    {
        static std::vector<std::pair<int, int>> log;
        return log;
    }
    // Passed along with the class when the engine starts, so the handler is in place before a
    // probe is created.
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(
            kClassID, kOnParticleCollision,
            [](Object* receiver, int, MessageData& data)
            {
                // For this message the data is a pointer to the other game object of the
                // collision. The log stores instance ids, receiver first, and keeps no pointers.
                auto* other = reinterpret_cast<GameObject*>(data.data);
                Log().push_back(
                    {static_cast<HitProbe*>(receiver)->GetGameObject().GetInstanceID(), other->GetInstanceID()});
            },
            kClassIDGameObject);
    }
};

class WorldSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<ParticleSystem>());
        classes.push_back(ClassOf<HitProbe>(&HitProbe::InitializeClass));
        objecttest::StartObjectEngine(classes);
        HitProbe::Log().clear();
    }
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        // Relies on Pause taking a system off the active list, which is what lets the loop end. It
        // has to run before the engine stops and the systems go with it.
        while (GetActiveParticleSystemCount() > 0)
            GetActiveParticleSystem(0)->Pause();
        objecttest::StopObjectEngine();
    }

    // World space, no shape, start speed 0, the given rate and lifetime.
    ParticleSystem* NewSystem(const char* name, float rate, float lifetime)
    {
        GameObject* go = NewGameObject(name);
        ParticleSystem* system = AddComponent<ParticleSystem>(*go);
        system->GetEmissionModule().rate.SetScalar(rate);
        system->GetInitialModule().startLifetime.SetScalar(lifetime);
        system->GetInitialModule().startSpeed.SetScalar(0.0f);
        system->GetShapeModule().enabled = false;
        system->GetSettings().moveWithTransform = false;
        // A fixed seed makes each run emit the same particles.
        system->GetSettings().randomSeed = 5;
        return system;
    }
    static void Burst(ParticleSystem& system, int count, float time)
    {
        EmissionModule& emission = system.GetEmissionModule();
        // Sets the count to 1 and fills entry 0, so a second call replaces the burst instead of
        // adding one. The count is stored in 16 bits.
        emission.m_BurstCount = 1;
        emission.burstTime[0] = time;
        emission.burstParticleCount[0] = std::uint16_t(count);
    }
    static void Feed(ParticleSystem& parent, int slot, ParticleSystem& target)
    {
        // The tests below use slots 0 and 1 for birth, 2 for collision and 4 for death. The slot
        // refers to the target without owning it: parent and target are destroyed separately.
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().targets[slot] = &target;
    }
    static void Frame(float dt)
    {
        // Begin and End form one frame and must come as a pair with the same delta; the state
        // gathered by the first is released by the second.
        BeginParticleFrameWithDelta(dt);
        EndParticleFrameWithDelta(dt);
    }
    static void Frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
};

TEST_F(WorldSystemTest, OneMessagePerColliderAndFrame)
{
    GroundRaycast ground;
    SetRaycastInterface(&ground);
    ParticleSystem* system = NewSystem("sparks", 0.0f, 10.0f);
    // The system's own object gets a probe too, since both sides of a collision are told about it.
    AddComponent<HitProbe>(system->GetGameObject());
    Burst(*system, 100, 0.0f);
    GameObject* a = NewGameObject("a");
    GameObject* b = NewGameObject("b");
    // The ray answers with the ids of components, yet the messages are expected to name the game
    // objects these sit on.
    ground.colliderA = AddComponent<HitProbe>(*a)->GetInstanceID();
    ground.colliderB = AddComponent<HitProbe>(*b)->GetInstanceID();
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = 1;
    collision.collisionMessages = true;
    system->Play();
    // Lets the burst at time 0 happen, so that there are 100 particles to put in place. The log is
    // cleared afterwards to count the next frame alone.
    Frame(0.02f);
    ParticleStorage& particles = system->GetParticles();
    ASSERT_EQ(particles.Count(), 100);
    HitProbe::Log().clear();
    for (int i = 0; i < 100; ++i)
    {
        // Half the particles lie on each side of the split at x = 0. Falling at 2 for 0.02 seconds
        // takes them from 0.01 to -0.03, through the ground.
        particles.position[i] = Vector3f(i < 50 ? -1.0f : 1.0f, 0.01f, 0);
        particles.velocity[i] = Vector3f(0, -2, 0);
    }
    Frame(0.02f);
    const int self = system->GetGameObject().GetInstanceID();
    // A multiset ignores the order of the messages but not repeats. Fifty hits per collider must
    // shrink to one message each way, so two colliders make four entries.
    std::multiset<std::pair<int, int>> got(HitProbe::Log().begin(), HitProbe::Log().end());
    const std::multiset<std::pair<int, int>> expected = {
        {self, a->GetInstanceID()}, {a->GetInstanceID(), self}, {self, b->GetInstanceID()}, {b->GetInstanceID(), self}};
    EXPECT_EQ(got, expected);
}

TEST_F(WorldSystemTest, ALoneSecondSlotIsTargetZeroWithOneAccumulator)
{
    ParticleSystem* parent = NewSystem("parent", 10.0f, 1.0f);
    ParticleSystem* target = NewSystem("target", 0.0f, 5.0f);
    Feed(*parent, 1, *target);
    ParticleSystem* list[2];
    // Targets found are packed to the front of the list, so the one in slot 1 comes out at index
    // 0.
    ASSERT_EQ(parent->GetSubModule().GetBirthTargets(list), 1);
    EXPECT_EQ(list[0], target);
    EXPECT_EQ(parent->GetSubModule().GetTargetCount(kSubEmitterBirth), 1);
    EXPECT_EQ(parent->GetSubModule().GetTargetCount(5), 0);
    ParticleSystem* all[6];
    EXPECT_EQ(parent->GetSubModule().GetAllTargets(all), 1);
    parent->Play();
    Frame(0.02f);
    // Accumulators are counted per target found and not up to the highest slot used, which would
    // give 2.
    EXPECT_EQ(parent->GetParticles().birthAccumulatorCount, 1);
}

struct BirthCase
{
    const char* name;
    float rate;
    int burst;
    float burstTime;
    float startDelay;
    bool looping;
    float length;
    float parentLife;
    // Bounds on the target's final count, one either side of rate times emitting time where a rate
    // is used.
    int minimum, maximum;
    // Parent age at which the target's first particle appears (about).
    float firstAt;
};

TEST_F(WorldSystemTest, BirthTargetsFollowTheirOwnEmissionOverTheParentsLife)
{
    // The delayed case emits for 2 - 0.5 = 1.5 seconds at rate 10, so about 15 particles, the
    // first at 0.5 + 0.1. The one that does not loop stops after its length of 1 second with about
    // 10, although the parent lives for 3. The burst fires once because the target's length of 5
    // exceeds the parent's life of 2.
    const BirthCase cases[] = {
        {"looping rate 10", 10.0f, 0, 0.0f, 0.0f, true, 5.0f, 1.0f, 9, 11, 0.1f},
        {"start delay", 10.0f, 0, 0.0f, 0.5f, true, 5.0f, 2.0f, 14, 16, 0.6f},
        {"not looping", 10.0f, 0, 0.0f, 0.0f, false, 1.0f, 3.0f, 9, 11, 0.1f},
        {"burst once", 0.0f, 5, 0.2f, 0.0f, true, 5.0f, 2.0f, 5, 5, 0.2f},
    };
    for (const BirthCase& c : cases)
    {
        ParticleSystem* parent = NewSystem("parent", 0.0f, c.parentLife);
        Burst(*parent, 1, 0.0f);
        parent->GetSettings().looping = false;
        parent->GetSettings().lengthInSec = 0.5f;
        // Target particles live for 10 seconds, longer than any case runs, so the final count is
        // the number emitted.
        ParticleSystem* target = NewSystem("target", c.rate, 10.0f);
        target->GetSettings().startDelay = c.startDelay;
        target->GetSettings().looping = c.looping;
        target->GetSettings().lengthInSec = c.length;
        if (c.burst > 0)
            Burst(*target, c.burst, c.burstTime);
        Feed(*parent, 0, *target);
        parent->Play();
        float firstAt = -1.0f;
        float age = 0.0f;
        // Runs half a second past the parent particle's life, so its death is covered as well.
        for (int frame = 0; frame < int((c.parentLife + 0.5f) / 0.02f); ++frame)
        {
            Frame(0.02f);
            age += 0.02f;
            // -1 marks that nothing has appeared yet; the first age found is kept.
            if (firstAt < 0.0f && target->GetParticleCount() > 0)
                firstAt = age;
        }
        EXPECT_EQ(parent->GetParticleCount(), 0) << c.name;
        EXPECT_GE(target->GetParticleCount(), c.minimum) << c.name;
        EXPECT_LE(target->GetParticleCount(), c.maximum) << c.name;
        EXPECT_NEAR(firstAt, c.firstAt, 0.05f) << c.name;
        // Without this the systems would still be active while the next case runs.
        DestroyObjectHighLevel(&parent->GetGameObject());
        DestroyObjectHighLevel(&target->GetGameObject());
    }
}

TEST_F(WorldSystemTest, DeathTargetsBurstWhereTheParentDied)
{
    for (bool withBurst : {true, false})
    {
        ParticleSystem* parent = NewSystem("parent", 0.0f, 0.3f);
        Burst(*parent, 1, 0.0f);
        parent->GetSettings().looping = false;
        parent->GetSettings().lengthInSec = 0.1f;
        parent->GetInitialModule().startSpeed.SetScalar(1.0f);
        // A death is a moment without duration, so the target's rate has no time to act over and
        // yields nothing; a burst at time 0 does fire.
        ParticleSystem* target = NewSystem("target", withBurst ? 0.0f : 50.0f, 10.0f);
        if (withBurst)
            Burst(*target, 20, 0.0f);
        Feed(*parent, 4, *target);
        parent->Play();
        Vector3f last(0, 0, 0);
        for (int frame = 0; frame < 30; ++frame)
        {
            // Read before the frame, so last ends up as the place after the final frame the
            // particle survived. At speed 1 it can move 0.02 further within the next step, which
            // the tolerance of 0.03 covers.
            if (parent->GetParticleCount() == 1)
                last = parent->GetParticles().position[0];
            Frame(0.02f);
        }
        EXPECT_EQ(parent->GetParticleCount(), 0);
        if (withBurst)
        {
            ASSERT_EQ(target->GetParticleCount(), 20);
            // Died within one step of its last seen place.
            EXPECT_NEAR(Magnitude(target->GetParticles().position[0] - last), 0.0f, 0.03f);
        }
        else
        {
            EXPECT_EQ(target->GetParticleCount(), 0);
        }
        DestroyObjectHighLevel(&parent->GetGameObject());
        DestroyObjectHighLevel(&target->GetGameObject());
    }
}

TEST_F(WorldSystemTest, CollisionTargetsFireOnEveryCollision)
{
    ParticleSystem* parent = NewSystem("parent", 0.0f, 10.0f);
    ParticleSystem* target = NewSystem("target", 0.0f, 10.0f);
    Burst(*target, 2, 0.0f);
    Feed(*parent, 2, *target);
    GameObject* floor = NewGameObject("floor");
    CollisionModule& collision = parent->GetCollisionModule();
    collision.planes[0] = &objecttest::TransformOf(*floor);
    ParticleSystemState& state = parent->GetState();
    // This test drives the collision module by hand, without frames, so it prepares the target
    // itself. Preparing marks the target as fed and stops its own emission.
    ASSERT_EQ(PrepareSubEmitterTargets(*parent, state), 1);
    EXPECT_TRUE(target->GetState().isSubEmitter);
    EXPECT_TRUE(target->GetState().emissionStopped);
    state.eventsEnabled = true;
    // Events are collected up to this capacity; 16 leaves room for the 6 expected.
    state.eventCapacity = 16;
    collision.PreUpdate(parent->GetSettings(), state);
    ParticleStorage storage = Particles(3);
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Put back for the second round, as the first collision has reversed the velocity.
            storage.position[i] = Vector3f(float(i), 0.005f, 0);
            storage.velocity[i] = Vector3f(0, -1, 0);
        }
        collision.Update(parent->GetSettings(), state, storage, 0, 0.01f);
    }
    // Two rounds of three particles give six events, each carrying the target's burst count of 2.
    ASSERT_EQ(state.events.size(), 6u);
    for (const SubEmitterEvent& event : state.events)
    {
        EXPECT_EQ(event.kind, kSubEmitterCollision);
        EXPECT_EQ(event.count, 2);
    }
    CollisionModule::PostUpdate(state);
    // The events were never handed on to the target, so they are dropped before it is released.
    state.events.clear();
    ReleaseSubEmitterTargets(state);
}

TEST_F(WorldSystemTest, AFedTargetEmitsNothingOfItsOwn)
{
    ParticleSystem* parent = NewSystem("parent", 0.0f, 1.0f);
    ParticleSystem* target = NewSystem("target", 100.0f, 1.0f);
    // The rate of 100 stays set while the module is off, which separates the target's own emission
    // from the feeding checked further down.
    target->GetEmissionModule().enabled = false;
    Feed(*parent, 0, *target);
    parent->Play();
    target->Play();
    Frames(10, 0.02f);
    EXPECT_EQ(target->GetParticleCount(), 0);
    // Its rate still feeds: with a parent particle it gets particles, with
    // its emission module disabled.
    Burst(*parent, 1, 0.0f);
    // The parent's time has moved past 0 in the ten frames, so it is begun again for the new burst
    // at time 0 to fire.
    parent->Simulate(0.0f, true);
    parent->Play();
    Frames(10, 0.02f);
    EXPECT_GT(target->GetParticleCount(), 0);
}

TEST_F(WorldSystemTest, SimulateFeedsTheTargetsStagingAtOnce)
{
    ParticleSystem* parent = NewSystem("parent", 0.0f, 2.0f);
    Burst(*parent, 1, 0.0f);
    ParticleSystem* target = NewSystem("target", 10.0f, 5.0f);
    Feed(*parent, 0, *target);
    parent->Simulate(1.0f, false);
    // Fed particles wait in the target's staging storage and do not count as its particles yet.
    // Rate 10 over the one second simulated gives about 10, and the bound of 8 allows for the
    // rounding of steps.
    EXPECT_EQ(target->GetParticleCount(), 0);
    EXPECT_GE(target->GetStagingParticles().Count(), 8);
    EXPECT_TRUE(parent->GetState().events.empty());
}

TEST_F(WorldSystemTest, SystemsFeedingEachOtherGoOneLevelPerFrame)
{
    ParticleSystem* a = NewSystem("a", 0.0f, 0.5f);
    ParticleSystem* b = NewSystem("b", 0.0f, 0.5f);
    Burst(*a, 1, 0.0f);
    Burst(*b, 1, 0.0f);
    // Together with the next line this closes a circle: a particle born in either system feeds the
    // other.
    Feed(*a, 0, *b);
    Feed(*b, 0, *a);
    // Both synchronous and per-frame paths end.
    a->Simulate(0.2f, false);
    a->Play();
    b->Play();
    int previous = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame(0.02f);
        const int total = a->GetParticleCount() + b->GetParticleCount();
        // Bounds the growth within one frame. A frame that followed the circle through several
        // levels at once could go past it.
        EXPECT_LE(total, previous * 2 + 1024 + 2);
        previous = total;
    }
    EXPECT_GT(a->GetParticleCount() + b->GetParticleCount(), 0);
}

TEST_F(WorldSystemTest, AHugeSpeedWithNothingToEmitStillEndsTheFrame)
{
    // No particles and no emission: the event estimate's sum never grows,
    // and at this speed its time left never shrinks.
    ParticleSystem* parent = NewSystem("parent", 0.0f, 1.0f);
    ParticleSystem* target = NewSystem("target", 0.0f, 1.0f);
    Feed(*parent, 2, *target);
    parent->GetSettings().speed = 1e30f;
    parent->Play();
    // Returning from this call is the main check; an estimate that waited for either value to
    // change would not end.
    Frame(0.02f);
    EXPECT_EQ(parent->GetParticleCount(), 0);
    EXPECT_LE(parent->GetState().eventCapacity, 1024);
}

TEST_F(WorldSystemTest, SnapshotsAreGoneAfterEveryFrame)
{
    // This fixture does not start the wind managers, unlike the one for external forces.
    InitializeVegetationManagers();
    WindZoneRecord zone;
    GetWindManager()->GetWindZones().push_back(&zone);
    ParticleSystem* system = NewSystem("blown", 10.0f, 1.0f);
    system->GetExternalForcesModule().enabled = true;
    system->GetCollisionModule().enabled = true;
    GameObject* floor = NewGameObject("floor");
    system->GetCollisionModule().planes[0] = &objecttest::TransformOf(*floor);
    system->Play();
    for (int frame = 0; frame < 3; ++frame)
    {
        BeginParticleFrameWithDelta(0.1f);
        // Disabled mid-frame: still released.
        if (frame == 2)
            system->GetExternalForcesModule().enabled = false;
        EndParticleFrameWithDelta(0.1f);
        EXPECT_TRUE(system->GetState().externalForceSources.empty());
        EXPECT_TRUE(system->GetState().collisionPlanes.empty());
    }
    // The zone pushed the particles along +z.
    ASSERT_GT(system->GetParticleCount(), 0);
    EXPECT_GT(system->GetParticles().velocity[0].z, 0.0f);
    // Comes while the zone record is still in scope, since the manager's list points to it.
    CleanupVegetationManagers();
}
} // namespace
