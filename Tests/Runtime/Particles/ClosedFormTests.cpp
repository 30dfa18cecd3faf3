/*
 * Tests the closed form of a particle system, where positions and bounds are computed from
 * emission records and age instead of by stepping each particle. A system qualifies through its
 * module settings and must also not be blocked; the tests set these two flags directly to choose
 * the path. From there they check the predicted bounds, the rebuilding of particles from records,
 * agreement with a stepped twin, and the fast-forward after a system was culled. The last test
 * covers mesh emission shapes, including how the shape follows changes to its mesh and its
 * deletion. Expected values are small enough to work out by hand from rate, lifetime and speed.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;

// Makes the curve a random choice between two constants. Every key of both curves is flattened to
// its value, and the scalar is 1 so the keys count unscaled: low 2 and high 5 give values from 2
// to 5.
void SetConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    for (auto& key : curve.minCurve.m_Curve)
        key.value = low;
    for (auto& key : curve.maxCurve.m_Curve)
        key.value = high;
    curve.scalar = 1.0f;
    // Comes last because the optimized form is built from the keys; building it earlier would keep
    // the old values.
    curve.isOptimized = curve.BuildOptimizedCurves(1.0f, kMMCTwoConstants);
}

class ClosedFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<Mesh>());
        classes.push_back(ClassOf<ParticleSystem>(&ParticleSystem::InitializeClass, &ParticleSystem::CleanupClass));
        objecttest::StartObjectEngine(classes);
    }
    void TearDown() override
    {
        // Pausing takes a system off the active list, so index 0 is a new system each time and the
        // loop ends. It runs before the engine stops, while the systems still exist.
        while (GetActiveParticleSystemCount() > 0)
            GetActiveParticleSystem(0)->Pause();
        objecttest::StopObjectEngine();
    }

    // Deterministic particles: constant lifetime and speed, size 0 (no
    // margin), shape off.
    ParticleSystem* NewSystem(float rate, float lifetime, float speed)
    {
        GameObject* go = NewGameObject("fx");
        ParticleSystem* system = AddComponent<ParticleSystem>(*go);
        system->GetEmissionModule().rate.SetScalar(rate);
        system->GetInitialModule().startLifetime.SetScalar(lifetime);
        system->GetInitialModule().startSpeed.SetScalar(speed);
        system->GetInitialModule().startSize.SetScalar(0.0f);
        system->GetShapeModule().enabled = false;
        // A fixed seed makes runs repeatable and lets two systems built here draw the same random
        // values.
        system->GetSettings().randomSeed = 5;
        return system;
    }

    // Opens the closed form without a restart: the first call derives the capability from the
    // modules, the second line lifts the block. Both are needed, as either one alone can keep the
    // closed form off.
    static void AllowClosedForm(ParticleSystem& system)
    {
        system.UpdateClosedFormCapable();
        system.GetState().closedFormBlocked = false;
    }

    // Callers divide by the particle count to compare mean positions, which does not depend on the
    // order of particles in storage.
    static Vector3f PositionSum(ParticleSystem& system)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < system.GetParticleCount(); ++i)
            sum += system.GetParticles().position[i];
        return sum;
    }
};
} // namespace

TEST_F(ClosedFormTest, CapabilityFollowsTheModules)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f, 1.0f);
    system->UpdateClosedFormCapable();
    EXPECT_TRUE(system->GetState().closedFormCapable);
    // Blocked until a restart or wake-up clears it.
    system->GetState().closedFormBlocked = true;
    // The capable flag is still true here; the block alone is enough to refuse.
    EXPECT_FALSE(system->CanUseClosedForm());

    // One row per setting that rules the closed form out. "on" means the ruling-out state, which
    // is why the world space row writes !on into moveWithTransform.
    struct Change
    {
        const char* what;
        void (*apply)(ParticleSystem&, bool);
    };
    const Change changes[] = {
        {"world space", [](ParticleSystem& s, bool on) { s.GetSettings().moveWithTransform = !on; }},
        {"limit velocity", [](ParticleSystem& s, bool on) { s.GetClampVelocityModule().enabled = on; }},
        {"rotation by speed", [](ParticleSystem& s, bool on) { s.GetRotationBySpeedModule().enabled = on; }},
        {"external forces", [](ParticleSystem& s, bool on) { s.GetExternalForcesModule().enabled = on; }},
        {"sub-emitters", [](ParticleSystem& s, bool on) { s.GetSubModule().enabled = on; }},
        {"distance emission", [](ParticleSystem& s, bool on) { s.GetEmissionModule().m_Type = on ? 1 : 0; }},
        {"random lifetime", [](ParticleSystem& s, bool on)
         { s.GetInitialModule().startLifetime.minMaxState = on ? kMMCTwoConstants : kMMCScalar; }},
        {"per-frame force",
         [](ParticleSystem& s, bool on)
         {
             s.GetForceModule().enabled = on;
             s.GetForceModule().randomizePerFrame = on;
         }},
    };
    for (const Change& change : changes)
    {
        // Each row is undone before the next, as all rows share one system. The second check
        // proves that the row was the sole cause of the refusal.
        change.apply(*system, true);
        EXPECT_FALSE(system->ComputeClosedFormCapable()) << change.what;
        change.apply(*system, false);
        EXPECT_TRUE(system->ComputeClosedFormCapable()) << change.what;
    }
    // Velocity and force are allowed as such; the force module disqualifies only in the per-frame
    // random state tested above.
    system->GetVelocityModule().enabled = true;
    system->GetForceModule().enabled = true;
    EXPECT_TRUE(system->ComputeClosedFormCapable());
}

TEST_F(ClosedFormTest, BoundsOfTheClosedForm)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f, 1.0f);
    AllowClosedForm(*system);
    // No particles: the empty box at the origin, without margin.
    system->GetInitialModule().startSize.SetScalar(1.0f);
    system->UpdateBounds();
    EXPECT_EQ(system->GetBounds().m_Min, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(system->GetBounds().m_Max, Vector3f(0.0f, 0.0f, 0.0f));

    AddParticles(system->GetParticles(), 1, 10);
    // Placed far outside any box predicted below, so the result shows which path was taken: the
    // closed form ignores this position, the exact box consists of it.
    system->GetParticles().position[0] = Vector3f(50.0f, 50.0f, 50.0f);
    system->GetInitialModule().startSize.SetScalar(0.0f);
    SetConstants(system->GetInitialModule().startSpeed, 2.0f, 5.0f);
    system->UpdateBounds();
    // The box starts at the birth point, not at the slowest particle's end: with lifetime 1 and
    // speeds 2 to 5, z runs from 0 to 5.
    EXPECT_EQ(system->GetBounds().m_Min, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(system->GetBounds().m_Max, Vector3f(0.0f, 0.0f, 5.0f));

    // Margin: largest size x 0.71 on every side.
    system->GetInitialModule().startSize.SetScalar(2.0f);
    system->UpdateBounds();
    // 2 x 0.71 = 1.42, so x starts at -1.42 and z ends at 5 + 1.42 = 6.42.
    EXPECT_FLOAT_EQ(system->GetBounds().m_Min.x, -1.42f);
    EXPECT_FLOAT_EQ(system->GetBounds().m_Max.z, 6.42f);
    system->GetInitialModule().startSize.SetScalar(0.0f);

    system->GetInitialModule().startLifetime.SetScalar(2.0f);
    system->GetInitialModule().gravityModifier = 1.0f;
    system->UpdateBounds();
    // Free fall over the lifetime of 2: 9.81 x 2^2 / 2 = 19.62 downwards. The top stays at the
    // birth height.
    EXPECT_NEAR(system->GetBounds().m_Min.y, -19.62f, 1e-4f);
    EXPECT_EQ(system->GetBounds().m_Max.y, 0.0f);
    system->GetInitialModule().gravityModifier = 0.0f;

    // The shape and the velocity and force modules widen it.
    system->GetShapeModule().enabled = true;
    system->GetShapeModule().type = ShapeModule::kSphereShell;
    system->GetVelocityModule().enabled = true;
    system->GetVelocityModule().x.SetScalar(1.0f);
    system->GetForceModule().enabled = true;
    system->GetForceModule().x.SetScalar(0.0f);
    system->GetForceModule().y.SetScalar(-1.0f);
    system->GetForceModule().z.SetScalar(0.0f);
    system->UpdateBounds();
    // Radius 1 plus L x speed 10 sideways; the force adds a t^2 / 2 = -2.
    EXPECT_NEAR(system->GetBounds().m_Min.x, -11.0f, 1e-4f);
    // The velocity of 1 along x widens just the positive side, so the minimum above remains -11.
    EXPECT_NEAR(system->GetBounds().m_Max.x, 11.0f + 2.02f, 1e-4f);
    EXPECT_NEAR(system->GetBounds().m_Min.y, -13.0f, 1e-3f);

    // Blocked: the exact box of the live positions.
    system->GetState().closedFormBlocked = true;
    system->UpdateBounds();
    // Minimum and maximum coincide because one particle of size 0 is alive, the one placed at 50.
    EXPECT_EQ(system->GetBounds().m_Min, Vector3f(50.0f, 50.0f, 50.0f));
    EXPECT_EQ(system->GetBounds().m_Max, Vector3f(50.0f, 50.0f, 50.0f));
}

TEST_F(ClosedFormTest, EvaluationRebuildsAndDropsDeadRecords)
{
    ParticleSystem* system = NewSystem(10.0f, 2.0f, 1.0f);
    system->GetVelocityModule().enabled = true;
    system->GetVelocityModule().x.SetScalar(2.0f);
    system->GetVelocityModule().y.SetScalar(0.0f);
    system->GetVelocityModule().z.SetScalar(0.0f);
    dynamic_array<ClosedFormEmission>& records = system->GetState().closedFormEmissions;
    // The second value is the age of the emission. At 5 it is past the lifetime of 2, so this
    // record must go, while ages 1.0 and 0.5 stay.
    records.push_back({0.0f, 5.0f, 0.0f, 0.0f, 3, 0, 0}); // dead long ago
    records.push_back({1.0f, 1.0f, 0.0f, 0.0f, 2, 0, 0});
    records.push_back({1.5f, 0.5f, 0.0f, 0.25f, 2, 2, 0});
    system->EvaluateClosedForm();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].emitTime, 1.5f); // the last took the dead one's place
    EXPECT_EQ(records[1].emitTime, 1.0f);
    ASSERT_EQ(system->GetParticleCount(), 4);
    ParticleStorage& p = system->GetParticles();
    // Burst particles of age 0.5 first, then the rate pair spaced 0.25 apart.
    const float ages[4] = {0.5f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        const float tau = ages[i];
        // Age as a percentage of lifetime 2 is tau / 2 x 100, so 0.75 gives 37.5. Along z the
        // start speed of 1 moves a particle by tau, along x the velocity module moves it by 2 tau.
        EXPECT_NEAR(p.agePercent[i], tau * 50.0f, 1e-3f) << i;
        EXPECT_NEAR(p.position[i].z, tau, 1e-5f) << i;
        EXPECT_NEAR(p.position[i].x, 2.0f * tau, 1e-4f) << i;
        EXPECT_NEAR(p.stepVelocity[i].x, 2.0f, 1e-5f) << i;
    }

    // Recording respects the particle limit.
    system->GetInitialModule().maxNumParticles = 5;
    // Four of the five places are taken, so a request for four is cut to one. The next request
    // finds no room and must leave no empty record behind.
    system->RecordClosedFormEmission(2.0f, 0.1f, 4, 4);
    EXPECT_EQ(records.back().count, 1);
    const size_t before = records.size();
    system->RecordClosedFormEmission(2.1f, 0.1f, 1, 1);
    EXPECT_EQ(records.size(), before);
}

TEST_F(ClosedFormTest, ClosedFormFastForwardMatchesStepping)
{
    // Same seed, same modules: one fast-forwards in closed form, the other
    // steps every particle.
    ParticleSystem* closed = NewSystem(20.0f, 1.5f, 2.0f);
    ParticleSystem* stepped = NewSystem(20.0f, 1.5f, 2.0f);
    for (ParticleSystem* system : {closed, stepped})
    {
        system->GetVelocityModule().enabled = true;
        system->GetVelocityModule().x.SetScalar(1.0f);
        system->GetVelocityModule().y.SetScalar(0.0f);
        system->GetVelocityModule().z.SetScalar(0.0f);
        system->GetForceModule().enabled = true;
        system->GetForceModule().x.SetScalar(0.0f);
        system->GetForceModule().y.SetScalar(-2.0f);
        system->GetForceModule().z.SetScalar(0.0f);
        system->GetShapeModule().enabled = true;
        system->GetShapeModule().type = ShapeModule::kBox;
    }
    // The one difference between the twins: the capability is computed for this system and left
    // unset on the other, which therefore steps.
    closed->UpdateClosedFormCapable();
    ASSERT_TRUE(closed->GetState().closedFormCapable);
    closed->Simulate(3.0f, true);
    stepped->Simulate(3.0f, true);
    // Records left on one side and none on the other prove that the two systems really took
    // different paths, so the comparison below means something.
    EXPECT_FALSE(closed->GetState().closedFormEmissions.empty());
    EXPECT_TRUE(stepped->GetState().closedFormEmissions.empty());
    // 20 per second with a lifetime of 1.5 keeps about 30 alive, and 3 seconds is long enough to
    // reach that level.
    ASSERT_GT(stepped->GetParticleCount(), 20);
    // An emission or death right at the end time may fall on either side, hence the tolerance of
    // one particle.
    EXPECT_NEAR(closed->GetParticleCount(), stepped->GetParticleCount(), 1);
    const Vector3f a = PositionSum(*closed) / float(closed->GetParticleCount());
    const Vector3f b = PositionSum(*stepped) / float(stepped->GetParticleCount());
    EXPECT_NEAR(a.x, b.x, 0.05f);
    EXPECT_NEAR(a.y, b.y, 0.05f);
    EXPECT_NEAR(a.z, b.z, 0.05f);
    EXPECT_FALSE(closed->IsPlaying());
}

TEST_F(ClosedFormTest, CullAndUncull)
{
    // Looping: fast-forwarded by the time spent culled, then playing again.
    ParticleSystem* looping = NewSystem(10.0f, 1.0f, 1.0f);
    looping->UpdateClosedFormCapable();
    looping->Play();
    for (int i = 0; i < 10; ++i)
    {
        // Ten frames of 0.05 give half a second of normal play, so there are particles for Cull to
        // remove.
        BeginParticleFrameWithDelta(0.05f);
        EndParticleFrameWithDelta(0.05f);
    }
    // Culling empties the system, takes it off the active list and notes the current time, from
    // which Uncull later measures the gap.
    looping->Cull();
    EXPECT_TRUE(looping->IsCulled());
    EXPECT_EQ(looping->GetParticleCount(), 0);
    EXPECT_FALSE(looping->IsInActiveList());
    EXPECT_EQ(looping->GetState().cullTime, GetCurTime());
    // Play keeps a culled system culled while closed form holds; it starts
    // a new cycle (a playing system keeps needsRestart).
    looping->Play();
    EXPECT_FALSE(looping->IsInActiveList());
    // Moving the cull time back stands for 7.25 seconds out of view without running any frames.
    looping->GetState().cullTime = GetCurTime() - 7.25;
    looping->Uncull();
    EXPECT_FALSE(looping->IsCulled());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_TRUE(looping->IsInActiveList());
    // With lifetime 1 and rate 10, about ten particles are alive. The time wraps at the cycle
    // length of 5: 7.25 - 5 = 2.25, counted from the new cycle that Play began.
    EXPECT_NEAR(looping->GetParticleCount(), 10, 1);
    EXPECT_NEAR(looping->GetTime(), 2.25f, 0.03f);

    // Non-looping, culled near its end, seen after it would have ended.
    ParticleSystem* once = NewSystem(10.0f, 1.0f, 1.0f);
    once->GetSettings().looping = false;
    once->UpdateClosedFormCapable();
    once->Play();
    // From 4.5, two culled seconds lead to 6.5. Emission ends at 5 and the last particle dies by
    // 6, so nothing is left to show and the system must be stopped, not merely paused.
    once->GetState().cycleTime = 4.5f;
    once->Cull();
    once->GetState().cullTime = GetCurTime() - 2.0;
    once->Uncull();
    EXPECT_EQ(once->GetParticleCount(), 0);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsStopped());
    EXPECT_FALSE(once->IsInActiveList());

    // Culled for ages: the fast-forward's precision check stops it cleared
    // instead of stepping for ever.
    ParticleSystem* ages = NewSystem(10.0f, 1.0f, 1.0f);
    ages->UpdateClosedFormCapable();
    ages->Play();
    ages->Cull();
    // Near 1e9 neighbouring floats lie 64 apart, so adding a small time step to such a float
    // changes nothing.
    ages->GetState().cullTime = GetCurTime() - 1e9;
    ages->Uncull();
    EXPECT_EQ(ages->GetParticleCount(), 0);
    EXPECT_FALSE(ages->IsPlaying());
    EXPECT_TRUE(ages->IsStopped());
    EXPECT_FALSE(ages->IsInActiveList());
}

TEST_F(ClosedFormTest, MeshShapes)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f, 1.0f);
    ShapeModule& shape = system->GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kMesh;
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // The first three corners form a right triangle with legs of 4 in the plane z = 0. The fourth
    // lies far off, so anything taken from it is easy to notice.
    const Vector3f positions[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {9, 9, 9}};
    mesh->SetVertices(positions, 4);
    // The triangle's corners are red and the far vertex is all zero, so a tint that involved the
    // latter would lower the red channel.
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 0}};
    mesh->SetColors32(colors, 4);
    const std::uint16_t triangles[6] = {0, 1, 2, 1, 2, 3};
    mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    shape.m_Mesh = mesh;
    shape.SetupMesh(*system, system->GetSettings());
    EXPECT_EQ(shape.GetMeshVertexCount(), 4);
    EXPECT_EQ(shape.GetMeshTriangleCount(), 2);

    // A stored index past the vertex count drops its triangle.
    SharedMeshData& data = mesh->GetSharedMeshDataForWrite();
    const std::uint16_t bad = 7;
    // Overwrites the last of the six indices, 3, with 7 while there are 4 vertices. Writing into
    // the buffer bypasses SetIndices, so BuildMeshData is called by hand afterwards.
    std::memcpy(data.indexBuffer.data() + 5 * sizeof(std::uint16_t), &bad, sizeof(bad));
    shape.BuildMeshData();
    ASSERT_EQ(shape.GetMeshTriangleCount(), 1);
    // The remaining triangle has area 4 x 4 / 2 = 8; the dropped one must not count.
    EXPECT_FLOAT_EQ(shape.GetMeshTotalArea(), 8.0f);

    // Edge placement: all three edges of the triangle get particles, and
    // the mesh colour tints them.
    shape.placementMode = 1;
    ParticleStorage& p = system->GetParticles();
    AddParticles(p, 300, 1000);
    for (int i = 0; i < 300; ++i)
    {
        // Starting from the origin and from white leaves the shape as the source of each position
        // and the mesh as the source of the tint.
        p.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
    }
    shape.Start(system->GetSettings(), system->GetState(), p, IdentityMatrix(), 0, 0.0f);
    int onEdge[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i)
    {
        const Vector3f& q = p.position[i];
        // The three edges are y = 0, x = 0 and x + y = 4. Each comparison adds 0 or 1, and a
        // particle on a corner counts for two edges.
        onEdge[0] += std::fabs(q.y) < 1e-5f;
        onEdge[1] += std::fabs(q.x) < 1e-5f;
        onEdge[2] += std::fabs(q.x + q.y - 4.0f) < 1e-4f;
        EXPECT_EQ(p.color[i].r, 255);
        EXPECT_EQ(p.color[i].g, 0);
    }
    EXPECT_GT(onEdge[0], 0);
    EXPECT_GT(onEdge[1], 0);
    EXPECT_GT(onEdge[2], 0);

    // The mesh's own messages: a change rebuilds, a deletion forgets it, and
    // a mesh without triangles leaves particles at the origin.
    mesh->SetIndices(triangles, 0, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    // No rebuild is called here: changing the indices must reach the shape by itself.
    EXPECT_EQ(shape.GetMeshTriangleCount(), 0);
    p.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
    shape.Start(system->GetSettings(), system->GetState(), p, IdentityMatrix(), 0, 0.0f);
    EXPECT_EQ(p.position[0], Vector3f(0.0f, 0.0f, 0.0f));
    mesh->SetIndices(triangles, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    shape.SetupMesh(*system, system->GetSettings());
    ASSERT_EQ(shape.GetCachedMesh(), mesh);
    EXPECT_EQ(shape.GetMeshTriangleCount(), 1);
    // Bounds of a mesh shape: its first submesh's box.
    MinMaxAABB box;
    // Init empties the box first, so the result comes from the mesh alone.
    box.Init();
    shape.GetClosedFormBounds(box, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f);
    // Just the first triangle is indexed now, so the vertex at (9, 9, 9) stays outside the box.
    EXPECT_EQ(box.m_Max, Vector3f(4.0f, 4.0f, 0.0f));
    DestroyObjectByID(mesh->GetInstanceID());
    // The shape must drop its pointer when the mesh goes, or it would keep the address of a
    // destroyed object.
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    // The system's own end no longer reaches the mesh.
    DestroyObjectByID(system->GetInstanceID());
}
