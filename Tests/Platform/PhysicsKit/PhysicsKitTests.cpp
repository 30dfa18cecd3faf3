/*
 * Exercises the physics interface end to end: creation and its failures, ray queries, trigger and
 * contact reports, settling and bouncing, refused input, and repeatability down to the bit. Most
 * tests use one fixture, which builds a new foundation, physics object and scene, offers helpers
 * that create actors with one shape each, and advances the scene in fixed steps. A step runs the
 * filter function on shape pairs and then delivers reports to an event sink, which tests read as
 * strings or fold into a hash. Errors go to a separate sink that tests count. Everything released
 * by hand must also leave the fixture's actor list, because teardown releases whatever that list
 * still holds.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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

// Keeps the code and a copy of the text of each report in arrival order, so a test can count
// refusals after the call has returned. The source file and line are dropped.
struct Errors : PxErrorCallback
{
    std::vector<std::pair<int, std::string>> reports;
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        reports.push_back({int(code), message});
    }
};

struct Events : PxSimulationEventCallback
{
    std::vector<std::string> log;
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count) override
    {
        // The events value is compared as a whole, not bit by bit, so "lost" is the answer for
        // everything that is neither exactly found nor exactly persists.
        for (PxU32 i = 0; i < count; ++i)
            log.push_back(pairs[i].events == PxPairFlag::eNOTIFY_TOUCH_FOUND      ? "found"
                          : pairs[i].events == PxPairFlag::eNOTIFY_TOUCH_PERSISTS ? "persists"
                                                                                  : "lost");
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            log.push_back(pairs[i].status == PxPairFlag::eNOTIFY_TOUCH_FOUND ? "trigger enter" : "trigger exit");
            // A nonzero flags value means a shape of the pair has been removed. It is appended as
            // a plain number: 1 for the trigger's shape, 2 for the other one, 3 for both.
            if (pairs[i].flags)
                log.back() += " removed " + std::to_string(pairs[i].flags);
            // Ids are stored instead of shape pointers, so a test can still compare them once the
            // shapes are gone.
            triggerIds.push_back({pairs[i].triggerShapeId, pairs[i].otherShapeId});
        }
    }
    // Runs parallel to log only while no contacts are logged, since onContact adds nothing here. A
    // test that indexes both must clear both together.
    std::vector<std::pair<PxU32, PxU32>> triggerIds;
};

// Gives trigger pairs enter and exit reports, and all other pairs a solved contact with found,
// persists and lost reports. It assigns flags outright, so a caller that wants extra bits must add
// them after the call.
PxFilterFlags ReportEverything(PxFilterObjectAttributes a0, PxFilterData, PxFilterObjectAttributes a1, PxFilterData,
                               PxPairFlags& flags, const void*, PxU32)
{
    if (PxFilterObjectIsTrigger(a0) || PxFilterObjectIsTrigger(a1))
        flags = PxPairFlag::eTRIGGER_DEFAULT;
    else
        flags = PxPairFlag::eCONTACT_DEFAULT | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

class Kit : public ::testing::Test
{
protected:
    // The order is fixed: physics needs the foundation, and the material and scene need physics.
    // The allocator, error and event sinks are members, so they outlive the objects that refer to
    // them until TearDown has released those.
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        ASSERT_NE(physics, nullptr);
        // Full friction and no restitution: bodies do not bounce unless a test swaps the material
        // on its shapes.
        material = physics->createMaterial(1, 1, 0);
        PxSceneDesc desc;
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = ReportEverything;
        desc.simulationEventCallback = &events;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        // Releases in the reverse order of creation: actors, scene, physics, foundation. An actor
        // that a test released itself must already be out of this list, or it would be released
        // twice.
        for (PxRigidActor* a : actors)
            a->release();
        scene->release();
        physics->release();
        foundation->release();
    }
    // The default flags of 3 combine the simulation and scene query bits, so the shape both
    // collides and is seen by rays. Passing other flags replaces both bits, so a trigger that rays
    // should hit must name the query flag again.
    PxRigidStatic* Static(const PxGeometry& g, const PxVec3& at, PxShapeFlags flags = 3)
    {
        PxRigidStatic* a = physics->createRigidStatic(PxTransform(at));
        a->createShape(g, *material, flags);
        scene->addActor(*a);
        actors.push_back(a);
        return a;
    }
    PxRigidDynamic* Dynamic(const PxGeometry& g, const PxVec3& at, PxShapeFlags flags = 3)
    {
        PxRigidDynamic* a = physics->createRigidDynamic(PxTransform(at));
        a->createShape(g, *material, flags);
        // Has to follow createShape, because the inertia is computed from the attached shape. The
        // mass of 1 makes an impulse numerically equal to the change in velocity.
        PxRigidBodyExt::setMassAndUpdateInertia(*a, 1.0f);
        scene->addActor(*a);
        actors.push_back(a);
        return a;
    }
    // Passing true makes fetchResults wait for the step to finish, so the event log is complete
    // when this returns. The default of 0.02 s means 50 steps per simulated second.
    void Step(int n = 1, float dt = 0.02f)
    {
        for (int i = 0; i < n; ++i)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    }
    Allocator allocator;
    Errors errors;
    Events events;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
    std::vector<PxRigidActor*> actors;
};
} // namespace

TEST(PhysicsKitControl, FailedCreationGivesNull)
{
    Allocator allocator;
    Errors errors;
    // The switch stays on until it is turned off again, and it is not tied to one object. Left on,
    // it would make the creation below fail, and the SetUp of later tests in the same process too.
    PxKitControl::failFoundationCreation(true);
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors), nullptr);
    PxKitControl::failFoundationCreation(false);
    PxFoundation* f = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    ASSERT_NE(f, nullptr);
    // Physics creation takes the foundation by reference, so this case needs the successful
    // foundation made above.
    PxKitControl::failPhysicsCreation(true);
    EXPECT_EQ(PxCreatePhysics(PX_PHYSICS_VERSION, *f, PxTolerancesScale()), nullptr);
    PxKitControl::failPhysicsCreation(false);
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION + 1, allocator, errors), nullptr);
    f->release();
}

TEST_F(Kit, RaysHitTheNearestShapeWithItsNormal)
{
    Static(PxBoxGeometry(1, 1, 1), {0, 0, 10});
    Static(PxSphereGeometry(2), {0, 0, 20});
    Static(PxCapsuleGeometry(0.5f, 1), {0, 3, 5});
    // Expected distances come from the geometry. The box at z = 10 with half extent 1 has its near
    // face at 9, so a limit of 8.5 misses it. From z = 30 the sphere of radius 2 at 20 is met at
    // 22, after 8. The capsule lies along x: its side is at z = 5 - 0.5 = 4.5, and its tip at x =
    // -(1 + 0.5) = -1.5, which is 3.5 from -5.
    struct Case
    {
        PxVec3 origin, dir;
        float maxDist;
        bool hit;
        float distance;
        PxVec3 normal;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, true, 9, {0, 0, -1}},     {{0, 0, 30}, {0, 0, -1}, 100, true, 8, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 1}, 8.5f, false, 0, {}},           {{0, 0, 0}, {0, 1, 0}, 100, false, 0, {}},
        {{0, 3, 0}, {0, 0, 1}, 100, true, 4.5f, {0, 0, -1}},  // capsule side
        {{-5, 3, 5}, {1, 0, 0}, 100, true, 3.5f, {-1, 0, 0}}, // capsule cap
    };
    for (const Case& c : cases)
    {
        PxRaycastHit hit;
        bool ok = scene->raycast(c.origin, c.dir, c.maxDist, hit);
        ASSERT_EQ(ok, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // On a miss the distance and normal are not compared, so those columns have no effect in
        // the rows with hit set to false.
        if (!ok)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-5f);
    }
}

TEST_F(Kit, ARayStartingInsideAShapeSkipsIt)
{
    PxRigidStatic* inside = Static(PxBoxGeometry(1, 1, 1), {0, 0, 0});
    PxRigidStatic* behind = Static(PxBoxGeometry(1, 1, 1), {0, 0, 5});
    Static(PxSphereGeometry(1), {0, 5, 0});
    PxRaycastHit hit;
    // The ray starts at the centre of the first box, which is passed over, its far face at z = 1
    // included. The next box spans 4 to 6, hence the distance of 4.
    ASSERT_TRUE(scene->raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.actor, behind);
    EXPECT_NE(hit.actor, inside);
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    // Inside the sphere, looking out: nothing beyond.
    EXPECT_FALSE(scene->raycast({0, 5, 0}, {0, 1, 0}, 100, hit));
}

TEST_F(Kit, FilterDecidesBlockTouchOrNone)
{
    // The query flag is what lets rays see the trigger at all. Its near face is at z = 4, in front
    // of the solid box's face at 9, so the filter's answer alone decides which of them ends the
    // ray.
    PxRigidStatic* near =
        Static(PxBoxGeometry(1, 1, 1), {0, 0, 5}, PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    PxRigidStatic* far = Static(PxBoxGeometry(1, 1, 1), {0, 0, 10});
    struct TriggersTouch : PxQueryFilterCallback
    {
        // A touch is recorded and the ray goes on; a block ends it. The second filter answers none
        // instead, which drops the shape without recording it.
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* s) override
        {
            return (s->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) ? PxQueryHitType::eTOUCH : PxQueryHitType::eBLOCK;
        }
    } filter;
    struct NoTriggers : PxQueryFilterCallback
    {
        PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* s) override
        {
            return (s->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) ? PxQueryHitType::eNONE : PxQueryHitType::eBLOCK;
        }
    } skip;
    PxRaycastHit hit;
    std::vector<PxRaycastHit> touches;
    // The return value and hit describe the blocking shape only; touched shapes arrive through the
    // last argument.
    ASSERT_TRUE(scene->raycast({0, 0, 0}, {0, 0, 1}, 100, hit, &filter, &touches));
    EXPECT_EQ(hit.actor, far);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].actor, near);
    ASSERT_TRUE(scene->raycast({0, 0, 0}, {0, 0, 1}, 100, hit, &skip));
    EXPECT_EQ(hit.actor, far);
    // Without a filter, a trigger with the query flag blocks like any other shape.
    ASSERT_TRUE(scene->raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.actor, near);
}

TEST_F(Kit, TriggerEnterAndExitFollowTheOverlap)
{
    Static(PxSphereGeometry(1), {0, 0, 0}, PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    PxRigidDynamic* ball = Dynamic(PxSphereGeometry(0.5f), {-3, 0, 0});
    // Without gravity the ball stays on the x axis and covers exactly 10 x 0.02 = 0.2 per step,
    // which the expected step numbers rely on.
    ball->setActorFlagDisableGravity(true);
    ball->setLinearVelocity({10, 0, 0});
    std::vector<int> enterSteps, exitSteps;
    for (int i = 1; i <= 40; ++i)
    {
        // Clearing before each step ties every entry to step i. Any text other than "trigger
        // enter" is counted as an exit.
        events.log.clear();
        Step();
        for (auto& e : events.log)
            (e == "trigger enter" ? enterSteps : exitSteps).push_back(i);
    }
    ASSERT_EQ(enterSteps.size(), 1u);
    ASSERT_EQ(exitSteps.size(), 1u);
    // A step detects at the poses it starts from, x = -3 + 0.2 (i - 1): overlap while |x| < 1.5.
    EXPECT_EQ(enterSteps[0], 9);
    // On the way in, step 8 starts at x = -1.6 and step 9 at -1.4, inside the radius sum of 1 +
    // 0.5. On the way out, step 23 starts at 1.4 and still overlaps, while step 24 starts at 1.6.
    EXPECT_EQ(exitSteps[0], 24);
}

TEST_F(Kit, ARemovedShapeEndsItsTriggerPairsWithTheRemovedFlag)
{
    PxRigidStatic* zone = Static(PxSphereGeometry(1), {0, 0, 0}, PxShapeFlag::eTRIGGER_SHAPE);
    PxRigidDynamic* ball = Dynamic(PxSphereGeometry(0.5f), {0.5f, 0, 0});
    // The balls are 0.5 + 0.6 = 1.1 apart, more than their radius sum of 1, so they do not touch.
    // A contact between them would add entries to the log and upset the counts below.
    PxRigidDynamic* other = Dynamic(PxSphereGeometry(0.5f), {-0.6f, 0, 0});
    for (PxRigidDynamic* d : {ball, other})
        d->setActorFlagDisableGravity(true);
    PxShape* zoneShape = nullptr;
    PxShape* ballShape = nullptr;
    zone->getShapes(&zoneShape, 1);
    ball->getShapes(&ballShape, 1);
    // The ids are read while both shapes still exist, because the reports are checked after the
    // shapes have been removed.
    const PxU32 zoneId = zoneShape->id(), ballId = ballShape->id();
    Step();
    ASSERT_EQ(events.log.size(), 2u);
    events.log.clear();
    events.triggerIds.clear();
    // The ball's shape goes, then the zone: each pair is lost once, flagged by
    // every side gone by the time it is delivered.
    ball->detachShape(*ballShape);
    zone->release();
    // The zone was the first actor created, so it is the first entry. It has been released already
    // and must not reach TearDown.
    actors.erase(actors.begin());
    Step();
    ASSERT_EQ(events.log.size(), 2u);
    // The exit of the detached ball is delivered after the zone has gone too, so it carries both
    // bits, 1 + 2 = 3. The other ball still exists, so its exit carries only the trigger's bit.
    EXPECT_EQ(events.log[0], "trigger exit removed 3");
    EXPECT_EQ(events.log[1], "trigger exit removed 1");
    EXPECT_EQ(events.triggerIds[0], std::make_pair(zoneId, ballId));
    EXPECT_EQ(events.triggerIds[1].first, zoneId);
    events.log.clear();
    // One more step shows that the exits are not reported a second time.
    Step();
    EXPECT_TRUE(events.log.empty());
}

TEST_F(Kit, TriggersOnlyWithABody)
{
    // The three statics overlap one another, covering trigger against trigger and trigger against
    // solid. With no body involved, none of these pairs may report.
    Static(PxSphereGeometry(1), {0, 0, 0}, PxShapeFlag::eTRIGGER_SHAPE);
    Static(PxSphereGeometry(1), {0.5f, 0, 0});
    Static(PxSphereGeometry(1), {0, 0.5f, 0}, PxShapeFlag::eTRIGGER_SHAPE);
    Step(3);
    EXPECT_TRUE(events.log.empty());
    PxRigidDynamic* k = Dynamic(PxSphereGeometry(1), {0, 0, 0.5f});
    k->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    Step();
    // The kinematic body meets both triggers; a kinematic against statics never makes a solid contact.
    int enters = 0;
    for (auto& e : events.log)
        enters += e == "trigger enter";
    EXPECT_EQ(enters, 2);
    // The kinematic sphere overlaps the solid static as well, so a total of exactly two entries
    // also rules out a contact report from that pair.
    EXPECT_EQ(events.log.size(), 2u);
}

TEST_F(Kit, ABoxSettlesOnTheFloorAndSleeps)
{
    // The floor's centre is half its thickness below zero, which puts its top at y = 0. A box with
    // half extent 0.5 therefore rests with its centre at y = 0.5.
    Static(PxBoxGeometry(10, 0.5f, 10), {0, -0.5f, 0});
    PxRigidDynamic* box = Dynamic(PxBoxGeometry(0.5f, 0.5f, 0.5f), {0, 2, 0});
    int steps = 0;
    // The cap of 500 steps, 10 simulated seconds, keeps a body that fails to sleep from looping
    // forever; the expectation after the loop then reports it.
    while (!box->isSleeping() && steps < 500)
    {
        Step();
        ++steps;
    }
    EXPECT_TRUE(box->isSleeping());
    PxTransform pose = box->getGlobalPose();
    EXPECT_NEAR(pose.p.y, 0.5f, 0.02f);
    EXPECT_NEAR(pose.p.x, 0.0f, 1e-3f);
    // The absolute value is needed because q and -q describe the same rotation.
    EXPECT_NEAR(std::fabs(pose.q.w), 1.0f, 1e-3f);
    ASSERT_FALSE(events.log.empty());
    EXPECT_EQ(events.log.front(), "found");
    // A sleeping body keeps its contact: no lost report.
    events.log.clear();
    Step(10);
    EXPECT_TRUE(events.log.empty());
    // The comparison is exact on purpose: a sleeping body is not moved at all, not even by a
    // rounding error.
    EXPECT_EQ(box->getGlobalPose().p.y, pose.p.y);
    // With mass 1 this impulse adds a speed of 100, so five steps of 0.02 s lift the box by about
    // 10, far above the limit of 1 and well clear of the floor.
    box->addForce({0, 100, 0}, PxForceMode::eIMPULSE);
    EXPECT_FALSE(box->isSleeping());
    Step(5);
    EXPECT_GT(box->getGlobalPose().p.y, 1.0f);
    EXPECT_NE(std::find(events.log.begin(), events.log.end(), "lost"), events.log.end());
}

TEST_F(Kit, BounceHeightFollowsRestitution)
{
    PxMaterial* bouncy = physics->createMaterial(0, 0, 0.8f);
    bouncy->setRestitutionCombineMode(PxCombineMode::eMAX);
    PxRigidStatic* floor = Static(PxBoxGeometry(10, 0.5f, 10), {0, -0.5f, 0});
    PxShape* fs;
    floor->getShapes(&fs, 1);
    // The material is replaced on both shapes, so the pair's restitution is 0.8 and the fixture's
    // material with restitution 0 plays no part.
    fs->setMaterials(&bouncy, 1);
    PxRigidDynamic* ball = Dynamic(PxSphereGeometry(0.5f), {0, 5.5f, 0});
    PxShape* bs;
    ball->getShapes(&bs, 1);
    bs->setMaterials(&bouncy, 1);
    // A finer step than the default keeps the error in impact time and speed small enough for the
    // tolerance on the height. The 2400 steps below allow 10 s, while the fall and first rise take
    // about 1.8 s.
    float dt = 1.0f / 240.0f;
    bool bounced = false;
    float apex = 0;
    for (int i = 0; i < 2400; ++i)
    {
        Step(1, dt);
        float vy = ball->getLinearVelocity().y;
        // The ball starts at rest and falls, so its first upward velocity can only come from the
        // bounce.
        if (vy > 0)
            bounced = true;
        // Subtracting the radius gives the height of the ball's lowest point, which matches the
        // drop height: 5.5 - 0.5 = 5. The loop ends at the first descent, so later bounces are not
        // measured.
        if (bounced)
            apex = std::max(apex, ball->getGlobalPose().p.y - 0.5f);
        if (bounced && vy < 0)
            break;
    }
    ASSERT_TRUE(bounced);
    // Height scales with e squared: 5 x 0.64.
    EXPECT_NEAR(apex, 3.2f, 0.15f);
}

TEST_F(Kit, FrozenAxesAndInfiniteInertiaStayPut)
{
    Static(PxBoxGeometry(10, 0.5f, 10), {0, -0.5f, 0});
    PxRigidDynamic* box = Dynamic(PxBoxGeometry(0.5f, 0.5f, 0.5f), {0, 0.5f, 0});
    box->setRigidDynamicLockFlags(PxRigidDynamicLockFlag::eLOCK_LINEAR_X);
    // A zero inertia component stands for infinite inertia about that axis, so the torque impulse
    // below must not turn the box.
    box->setMassSpaceInertiaTensor({0, 0, 0});
    box->setLinearVelocity({5, 0, 5});
    box->setAngularVelocity({0, 0, 0});
    box->addTorque({10, 10, 10}, PxForceMode::eIMPULSE);
    Step(20);
    PxTransform pose = box->getGlobalPose();
    // These checks are exact: a locked axis and an infinite inertia must let through no motion at
    // all. The z check shows that the box did slide, so the x result does not come from a body
    // that stood still.
    EXPECT_EQ(pose.p.x, 0.0f);
    EXPECT_GT(pose.p.z, 0.1f);
    EXPECT_EQ(pose.q.x, 0.0f);
    EXPECT_EQ(pose.q.y, 0.0f);
    EXPECT_EQ(pose.q.z, 0.0f);
}

TEST_F(Kit, NonFiniteInputIsRefusedWithAReport)
{
    PxRigidDynamic* body = Dynamic(PxSphereGeometry(1), {0, 0, 0});
    const float nan = std::nanf("");
    body->setGlobalPose(PxTransform(PxVec3(nan, 0, 0)));
    body->setLinearVelocity({0, nan, 0});
    body->addForce({INFINITY, 0, 0});
    // All values here are finite, but the quaternion has length 2. A rotation that is not of unit
    // length is refused as well, which brings the count to four reports, one per call.
    body->setGlobalPose(PxTransform(PxVec3(), PxQuat(0, 0, 0, 2)));
    EXPECT_EQ(errors.reports.size(), 4u);
    for (auto& r : errors.reports)
        EXPECT_EQ(r.first, PxErrorCode::eINVALID_PARAMETER);
    Step();
    EXPECT_TRUE(body->getGlobalPose().p.isFinite());
    // Runs after the count above, so a report from this call does not affect it. The result is
    // null, so there is nothing to add to the actor list.
    EXPECT_EQ(physics->createRigidStatic(PxTransform(PxVec3(0, nan, 0))), nullptr);
}

TEST_F(Kit, ASimulatingShapeCannotBeATrigger)
{
    PxRigidStatic* a = Static(PxSphereGeometry(1), {0, 0, 0});
    PxShape* s;
    a->getShapes(&s, 1);
    s->setFlags(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE);
    // The refused call leaves the earlier flags whole: the shape keeps its default of simulation
    // and query, and neither the requested trigger bit nor the missing query bit is applied.
    EXPECT_EQ(s->getFlags(), PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    EXPECT_EQ(errors.reports.size(), 1u);
}

TEST_F(Kit, StackedBoxesGiveTheSameBitsEveryRun)
{
    // Builds a leaning stack, runs it and returns a hash of the final poses. Both runs share one
    // scene, so equal results also show that the first run leaves nothing behind that alters the
    // second.
    auto run = [&]()
    {
        std::vector<PxRigidDynamic*> boxes;
        for (int i = 0; i < 5; ++i)
        {
            PxRigidDynamic* b = Dynamic(PxBoxGeometry(0.5f, 0.5f, 0.5f), {0.1f * float(i), 0.5f + 1.05f * float(i), 0});
            boxes.push_back(b);
        }
        Static(PxBoxGeometry(10, 0.5f, 10), {0, -0.5f, 0});
        Step(120);
        uint64_t hash = 1469598103934665603ull;
        for (PxRigidDynamic* b : boxes)
        {
            PxTransform p = b->getGlobalPose();
            // The hash covers the raw bits, so even a difference in the last digit, or 0 against
            // -0, changes it.
            float f[7] = {p.p.x, p.p.y, p.p.z, p.q.x, p.q.y, p.q.z, p.q.w};
            unsigned char bytes[sizeof f];
            std::memcpy(bytes, f, sizeof f);
            for (unsigned char c : bytes)
                hash = (hash ^ c) * 1099511628211ull;
        }
        for (PxRigidActor* a : actors)
            a->release();
        // The actors have just been released; clearing the list keeps the next run and TearDown
        // from releasing them again.
        actors.clear();
        return hash;
    };
    uint64_t first = run();
    EXPECT_EQ(first, run());
}

namespace
{
// Contacts as ReportEverything gives them; shapes whose filter word0 has bit 0 also look ahead continuously.
PxFilterFlags ReportEverythingContinuous(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1,
                                         PxFilterData d1, PxPairFlags& flags, const void* block, PxU32 size)
{
    PxFilterFlags ff = ReportEverything(a0, d0, a1, d1, flags, block, size);
    // A bit on either shape is enough. It is added after the shared filter because that one
    // overwrites flags.
    if ((d0.word0 | d1.word0) & 1)
        flags |= PxPairFlag::eDETECT_CCD_CONTACT;
    return ff;
}

// A running hash in which each byte is mixed into the result of all earlier ones, so the order of
// calls matters as much as the values.
struct Fnv
{
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void Vec(const PxVec3& v)
    {
        float f[3] = {v.x, v.y, v.z};
        Bytes(f, sizeof f);
    }
    // Hashes the bytes as they lie in memory, so the result depends on the machine's byte order.
    void U32(PxU32 x) { Bytes(&x, sizeof x); }
};

// Every report in arrival order, with its points' bits, folded into the hash.
struct HashingEvents : PxSimulationEventCallback
{
    // Not owned. It must be set before the first step, since both callbacks use it without a
    // check.
    Fnv* hash = nullptr;
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            // The leading 1 marks a contact and the 2 in onTrigger marks a trigger, so the two
            // kinds of report cannot be mistaken for each other in the hash.
            hash->U32(1);
            // Ids are hashed because shape addresses can differ from one run to the next.
            hash->U32(pairs[i].shapes[0]->id());
            hash->U32(pairs[i].shapes[1]->id());
            hash->U32(pairs[i].events);
            for (const PxContactPairPoint& p : pairs[i].points)
            {
                hash->Vec(p.position);
                hash->Bytes(&p.separation, sizeof p.separation);
                hash->Vec(p.normal);
                hash->Vec(p.impulse);
            }
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            hash->U32(2);
            hash->U32(pairs[i].triggerShapeId);
            hash->U32(pairs[i].otherShapeId);
            hash->U32(pairs[i].status);
            hash->U32(pairs[i].flags);
        }
    }
};
} // namespace

// A fixed scene touching every phase of the step (a stack, a bounce, a capsule, a kinematic pusher, a fast
// continuous sphere, a trigger, locked axes, sleeping and waking): the bits of the bodies and of every report after
// 200 steps are pinned, so a change to the step that moves any result shows here.
TEST_F(Kit, AFixedSceneGivesPinnedBits)
{
    PxSceneDesc desc;
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.filterShader = ReportEverythingContinuous;
    Fnv hash;
    HashingEvents hashing;
    hashing.hash = &hash;
    desc.simulationEventCallback = &hashing;
    scene->release();
    // Assigned to the fixture's member so that Static, Dynamic and TearDown all work on this
    // scene. The earlier one holds no actors yet and can simply be replaced.
    scene = physics->createScene(desc);

    PxMaterial* bouncy = physics->createMaterial(0.3f, 0.3f, 0.8f);
    bouncy->setRestitutionCombineMode(PxCombineMode::eMAX);
    Static(PxBoxGeometry(20, 0.5f, 20), {0, -0.5f, 0});
    Static(PxBoxGeometry(0.5f, 3, 5), {12, 3, 0}); // the wall the fast sphere hits
    // The final state is hashed in the order of this list, so reordering or adding entries changes
    // the pinned value.
    std::vector<PxRigidDynamic*> bodies;
    for (int i = 0; i < 4; ++i)
        bodies.push_back(Dynamic(PxBoxGeometry(0.5f, 0.5f, 0.5f), {0.05f * float(i), 0.5f + 1.02f * float(i), 0}));
    PxRigidDynamic* ball = Dynamic(PxSphereGeometry(0.4f), {-4, 3, 0});
    PxShape* ballShape;
    ball->getShapes(&ballShape, 1);
    ballShape->setMaterials(&bouncy, 1);
    bodies.push_back(ball);
    PxRigidDynamic* capsule = Dynamic(PxCapsuleGeometry(0.3f, 0.6f), {4, 1.5f, 0});
    capsule->setAngularVelocity({0, 0, -3});
    bodies.push_back(capsule);
    PxRigidDynamic* pusher = Dynamic(PxBoxGeometry(0.5f, 0.5f, 0.5f), {-3, 0.5f, 3});
    pusher->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    bodies.push_back(pusher);
    bodies.push_back(Dynamic(PxBoxGeometry(0.4f, 0.4f, 0.4f), {-1.5f, 0.4f, 3}));
    PxRigidDynamic* fast = Dynamic(PxSphereGeometry(0.2f), {6, 1, 0});
    // At 120 units per second and 60 steps per second the sphere moves 2 per step, twice the
    // wall's thickness of 1. Continuous detection takes both this body flag and bit 0 of the
    // shape's filter word0, set below, which makes the filter request it for the pair.
    fast->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, true);
    fast->setLinearVelocity({120, 0, 0});
    PxShape* fastShape;
    fast->getShapes(&fastShape, 1);
    fastShape->setSimulationFilterData(PxFilterData(1, 0, 0, 0));
    bodies.push_back(fast);
    Static(PxBoxGeometry(1, 1, 1), {-4, 1, -4}, PxShapeFlag::eTRIGGER_SHAPE);
    PxRigidDynamic* faller = Dynamic(PxSphereGeometry(0.3f), {-4, 4, -4});
    // The sphere's lowest point falls 1.7 to the trigger's top at y = 2 in about 0.59 s. By then
    // it has drifted to about x = -3.3, still above the trigger, which spans -5 to -3.
    faller->setLinearVelocity({1.2f, 0, 0});
    bodies.push_back(faller);
    PxRigidDynamic* locked = Dynamic(PxBoxGeometry(0.3f, 0.3f, 0.3f), {8, 2, 4});
    locked->setRigidDynamicLockFlags(PxRigidDynamicLockFlag::eLOCK_LINEAR_X | PxRigidDynamicLockFlag::eLOCK_ANGULAR_Y);
    locked->setAngularVelocity({1, 2, 3});
    locked->addForce({50, 0, 20}, PxForceMode::eIMPULSE);
    bodies.push_back(locked);

    for (int step = 0; step < 200; ++step)
    {
        // Targets run from x = -2.95 at step 0 to x = 0 at step 59, 0.05 per step; after that no
        // new target is given. The quaternion is built with w = 1 and is not of unit length until
        // it is normalized.
        if (step < 60)
            pusher->setKinematicTarget(PxTransform(PxVec3(-3 + 0.05f * float(step + 1), 0.5f, 3 - 0.04f * float(step)),
                                                   PxQuat(0, 0.005f * float(step), 0, 1).getNormalized()));
        // The first four entries are the stack from bottom to top, so index 3 is its top box.
        // Thirty steps remain for the effects to reach the hash.
        if (step == 170)
            bodies[3]->addForce({0, 0, 300}, PxForceMode::eIMPULSE); // knocks the top of the settled stack
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults(true);
    }
    for (PxRigidDynamic* b : bodies)
    {
        PxTransform p = b->getGlobalPose();
        hash.Vec(p.p);
        float q[4] = {p.q.x, p.q.y, p.q.z, p.q.w};
        hash.Bytes(q, sizeof q);
        hash.Vec(b->getLinearVelocity());
        hash.Vec(b->getAngularVelocity());
        // The wake counter and sleep state are included, so a change in when bodies fall asleep
        // shows even if no pose moves.
        float wake = b->getWakeCounter();
        hash.Bytes(&wake, sizeof wake);
        hash.U32(b->isSleeping());
    }
    // Covers the reports of all 200 steps and then the final body states. Changing the scene, the
    // order of bodies or the hashed fields changes this number too, not only a change in the
    // simulation.
    EXPECT_EQ(hash.value, 17005263042097868919ull);
    EXPECT_TRUE(errors.reports.empty());
}
