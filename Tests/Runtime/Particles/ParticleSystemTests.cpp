/*
 * Checks a ParticleSystem over its life: writing and reading its settings, playing, pausing,
 * stopping, simulating and stepping on worker threads. WriteBytes and ReadBytes carry one object's
 * fields to another through a byte array, which shows what reading clamps. The fixture starts the
 * object engine, NewSystem makes a system with a fixed speed and seed, and Frame runs the begin
 * step and then the end step, by which time the particle jobs are finished. Playing systems sit on
 * a global active list, so the teardown pauses whatever is left there before the engine stops.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;

// Setup, transfer and completion must come in this order, and the array is returned only after the
// writer is completed, so it holds the whole object.
dynamic_array<uint8_t> WriteBytes(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

void ReadBytes(Object& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<ParticleSystem>());
        objecttest::StartObjectEngine(classes);
    }
    void TearDown() override
    {
        while (GetActiveParticleSystemCount() > 0)
            GetActiveParticleSystem(0)->Pause();
        objecttest::StopObjectEngine();
    }

    ParticleSystem* NewSystem(float rate, float lifetime)
    {
        GameObject* go = NewGameObject("fx");
        ParticleSystem* system = AddComponent<ParticleSystem>(*go);
        system->GetEmissionModule().rate.SetScalar(rate);
        system->GetInitialModule().startLifetime.SetScalar(lifetime);
        // At speed 0 particles get no motion of their own, and the fixed seed keeps the random
        // values the same from run to run.
        system->GetInitialModule().startSpeed.SetScalar(0.0f);
        system->GetSettings().randomSeed = 5;
        return system;
    }

    static void Frame(float dt)
    {
        BeginParticleFrameWithDelta(dt);
        EndParticleFrameWithDelta(dt);
    }
};

TEST_F(ParticleSystemTest, StoredSettingsAreClampedAfterReading)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f);
    system->GetSettings().lengthInSec = 0.0f;
    system->GetSettings().speed = -1.0f;
    // NaN is neither less nor greater than anything, so a clamp made of plain comparisons can let
    // it through; the read has to turn it into 0.
    system->GetSettings().startDelay = std::numeric_limits<float>::quiet_NaN();
    system->GetInitialModule().startLifetime.scalar = 0.0f;
    dynamic_array<uint8_t> bytes = WriteBytes(*system);
    ParticleSystem* copy = NewSystem(1.0f, 1.0f);
    ReadBytes(*copy, bytes);
    EXPECT_EQ(copy->GetSettings().lengthInSec, 0.1f);
    EXPECT_EQ(copy->GetSettings().speed, 0.0f);
    EXPECT_EQ(copy->GetSettings().startDelay, 0.0f);
    EXPECT_EQ(copy->GetInitialModule().startLifetime.GetScalar(), 0.05f);
    EXPECT_EQ(copy->GetEmissionModule().rate.GetScalar(), 10.0f);
    EXPECT_TRUE(copy->GetEmissionModule().rate.isOptimized);
}

TEST_F(ParticleSystemTest, EveryModuleRecordLoadsAndIsValidated)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f);
    // Values outside their range go in here and come back corrected, such as 40 as 12 or -5 as 0,
    // while the mask, the quality and the sub-system reference are valid and must come back
    // unchanged.
    system->GetShapeModule().type = 40;
    system->GetShapeModule().radius = 0.0f;
    system->GetShapeModule().angle = -5.0f;
    system->GetUVModule().tilesY = 0;
    system->GetUVModule().rowIndex = 7;
    system->GetUVModule().cycles = 2.7f;
    system->GetUVModule().enabled = true;
    system->GetClampVelocityModule().dampen = 3.0f;
    system->GetClampVelocityModule().magnitude.scalar = -2.0f;
    // Equal ends would make a range of no width, so reading moves them apart: x falls to 0.999 for
    // size, y rises to 1.001 for rotation.
    system->GetSizeBySpeedModule().range = Vector2f(1.0f, 1.0f);
    system->GetRotationBySpeedModule().range = Vector2f(1.0f, 1.0f);
    system->GetCollisionModule().bounce = 5.0f;
    system->GetCollisionModule().particleRadius = 0.0f;
    system->GetCollisionModule().quality = 2;
    system->GetCollisionModule().collidesWith.m_Bits = 0x30;
    system->GetSubModule().targets[4] = PPtr<ParticleSystem>(system);
    system->GetRotationModule().curve.SetScalar(4.0f);
    dynamic_array<uint8_t> bytes = WriteBytes(*system);
    ParticleSystem* copy = NewSystem(1.0f, 1.0f);
    ReadBytes(*copy, bytes);
    EXPECT_EQ(copy->GetShapeModule().type, 12);
    EXPECT_EQ(copy->GetShapeModule().radius, 0.01f);
    EXPECT_EQ(copy->GetShapeModule().angle, 0.0f);
    EXPECT_EQ(copy->GetUVModule().tilesY, 1);
    EXPECT_EQ(copy->GetUVModule().rowIndex, 0);
    EXPECT_EQ(copy->GetUVModule().cycles, 2.0f);
    EXPECT_EQ(copy->GetTilesY(), 1);
    EXPECT_EQ(copy->GetClampVelocityModule().dampen, 1.0f);
    EXPECT_EQ(copy->GetClampVelocityModule().magnitude.GetScalar(), 0.0f);
    EXPECT_FLOAT_EQ(copy->GetSizeBySpeedModule().range.x, 0.999f);
    EXPECT_FLOAT_EQ(copy->GetRotationBySpeedModule().range.y, 1.001f);
    EXPECT_EQ(copy->GetCollisionModule().bounce, 2.0f);
    EXPECT_EQ(copy->GetCollisionModule().particleRadius, 0.01f);
    EXPECT_EQ(copy->GetCollisionModule().quality, 2);
    EXPECT_EQ(copy->GetCollisionModule().collidesWith.m_Bits, 0x30u);
    EXPECT_EQ(copy->GetSubModule().targets[4].GetInstanceID(), system->GetInstanceID());
    EXPECT_EQ(copy->GetRotationModule().curve.GetScalar(), 4.0f);
    // Every read ends in the same number of bytes it wrote.
    EXPECT_EQ(WriteBytes(*copy).size(), bytes.size());
}

TEST_F(ParticleSystemTest, ChainLifetimeEndsOnCycles)
{
    ParticleSystem* a = NewSystem(10.0f, 1.0f);
    ParticleSystem* b = NewSystem(10.0f, 2.0f);
    ParticleSystem* c = NewSystem(10.0f, 4.0f);
    for (ParticleSystem* system : {a, b, c})
        system->GetSubModule().enabled = true;
    // a -> b -> c -> a, and a lists itself.
    a->GetSubModule().targets[0] = PPtr<ParticleSystem>(b);
    a->GetSubModule().targets[1] = PPtr<ParticleSystem>(a);
    b->GetSubModule().targets[4] = PPtr<ParticleSystem>(c);
    c->GetSubModule().targets[2] = PPtr<ParticleSystem>(a);
    // 1 + 2 + 4 = 7. Each system counts once: coming back to a, or a naming itself, adds nothing,
    // or the walk would never end. Starting at c gives the same sum.
    EXPECT_FLOAT_EQ(a->GetChainLifetime(), 7.0f);
    EXPECT_FLOAT_EQ(c->GetChainLifetime(), 7.0f);
    a->GetSettings().prewarm = true;
    a->Simulate(0.5f, true);
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(ParticleSystemTest, RotationModuleGivesLiveParticlesZeroSpeed)
{
    ParticleSystem* system = NewSystem(50.0f, 5.0f);
    system->Play();
    Frame(0.1f);
    ASSERT_GT(system->GetParticleCount(), 0);
    system->GetRotationModule().enabled = true;
    // The particles were born while the module was off. Not playing, the pre-update makes no new
    // ones, so each speed seen belongs to a particle that was already alive.
    system->GetState().playing = false; // pre-update only
    system->PreUpdate(0.02f);
    ASSERT_TRUE(system->GetParticles().hasRotationalSpeeds);
    for (float speed : system->GetParticles().rotationalSpeed)
        EXPECT_EQ(speed, 0.0f);
}

TEST_F(ParticleSystemTest, FramesStepAndEmit)
{
    EXPECT_EQ(ParticleSystem::StepSize(false, 0.05f), 0.025f);
    EXPECT_EQ(ParticleSystem::StepSize(false, 0.03f), 0.03f);

    ParticleSystem* system = NewSystem(10.0f, 1.0f);
    system->Play();
    for (int i = 0; i < 20; ++i)
        Frame(0.05f);
    EXPECT_NEAR(system->GetTime(), 1.0f, 1e-4f);
    // Ten a second for one second, each living one second: the first ones are about to die as the
    // last are born, hence the tolerance of 1.
    EXPECT_NEAR(system->GetParticleCount(), 10, 1);

    // Speed 0: nothing moves, ages or is emitted.
    system->GetSettings().speed = 0.0f;
    const int count = system->GetParticleCount();
    const float age = system->GetParticles().agePercent[0];
    Frame(0.05f);
    EXPECT_EQ(system->GetParticleCount(), count);
    EXPECT_EQ(system->GetParticles().agePercent[0], age);
}

TEST_F(ParticleSystemTest, StartDelayAndShortLives)
{
    ParticleSystem* delayed = NewSystem(100.0f, 1.0f);
    delayed->GetSettings().startDelay = 1.0f;
    delayed->Play();
    // Four frames of 0.25 s use up exactly the 1 s delay, so the fifth is the first that can emit.
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.25f);
        EXPECT_EQ(delayed->GetParticleCount(), 0) << i;
    }
    Frame(0.25f);
    EXPECT_GT(delayed->GetParticleCount(), 0);

    // Rate 30 over 0.025 s steps: the second step's particle is born two
    // thirds of a step early and dies within that step.
    ParticleSystem* brief = NewSystem(30.0f, 1.0f);
    // Each step adds 30 * 0.025 = 0.75 particles. The second reaches 1.5, so one is born 0.5 / 30
    // = 0.0167 s before the step's end, which is more than its life of 0.01, and 0.5 is carried
    // over.
    brief->GetInitialModule().startLifetime.scalar = 0.01f; // below the stored clamp, set directly
    brief->Play();
    Frame(0.025f);
    EXPECT_EQ(brief->GetParticleCount(), 0);
    Frame(0.025f);
    EXPECT_EQ(brief->GetParticleCount(), 0);
    EXPECT_NEAR(brief->GetState().emissionRemainder, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, NonLoopingStopsAndLeavesTheList)
{
    ParticleSystem* system = NewSystem(10.0f, 0.05f);
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 0.5f;
    system->Play();
    for (int i = 0; i < 20; ++i)
        Frame(0.025f);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->GetTime(), 0.5f);
    // These 10 frames, 0.25 s, outlast the 0.05 s lives, so no particle is left to keep the system
    // on the list.
    for (int i = 0; i < 10; ++i)
        Frame(0.025f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsInActiveList());

    ParticleSystem* idle = NewSystem(0.0f, 1.0f);
    idle->Play();
    idle->Stop();
    Frame(0.02f);
    EXPECT_FALSE(idle->IsInActiveList());
}

TEST_F(ParticleSystemTest, PauseThenPlayContinuesTheCycleAfterTheDelay)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f);
    system->Play();
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    const float time = system->GetTime();
    system->Pause();
    EXPECT_FALSE(system->IsInActiveList());
    system->GetSettings().startDelay = 0.1f;
    system->Play();
    // Play starts the 0.1 s delay but keeps the cycle time. The first 0.05 s goes into the delay;
    // the next 0.1 s covers what is left of it and moves the time on.
    Frame(0.05f);
    EXPECT_EQ(system->GetTime(), time);
    Frame(0.1f);
    EXPECT_GT(system->GetTime(), time);
}

TEST_F(ParticleSystemTest, SimulateLeavesSystemsPaused)
{
    ParticleSystem* system = NewSystem(10.0f, 1.0f);
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 1.0f;
    system->Simulate(5.0f, true);
    EXPECT_EQ(system->GetParticleCount(), 0);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsInActiveList());

    ParticleSystem* looping = NewSystem(10.0f, 1.0f);
    looping->Simulate(0.5f, true);
    EXPECT_GT(looping->GetParticleCount(), 0);
    EXPECT_FALSE(looping->IsPlaying());
    looping->Play();
    EXPECT_TRUE(looping->IsPlaying());
}

TEST_F(ParticleSystemTest, InheritedVelocityInWorldSpace)
{
    ParticleSystem* system = NewSystem(0.0f, 10.0f);
    system->GetSettings().moveWithTransform = false;
    system->GetInitialModule().inheritVelocity = 0.5f;
    // The rate is 0, so this one burst at 0.5 s gives the only particle. The loop ends as soon as
    // it appears, with room for 30 frames where about 20 are needed.
    system->GetEmissionModule().m_BurstCount = 1;
    system->GetEmissionModule().burstParticleCount[0] = 1;
    system->GetEmissionModule().burstTime[0] = 0.5f;
    system->Play();
    Transform& transform = objecttest::TransformOf(*system->GetGameObjectPtr());
    for (int i = 0; i < 30 && system->GetParticleCount() == 0; ++i)
    {
        // The move comes before the frame so that the step sees it: 0.05 per 0.025 s is 2 units a
        // second, and the inherited half of that is 1.
        transform.SetPosition(transform.GetPosition() + Vector3f(0.05f, 0, 0));
        Frame(0.025f);
    }
    ASSERT_EQ(system->GetParticleCount(), 1);
    EXPECT_NEAR(system->GetParticles().velocity[0].x, 1.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, JobsOnTheWorkersFinishAtTheEndOfTheFrame)
{
    CreateJobQueue();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i)
    {
        systems.push_back(NewSystem(100.0f + 10.0f * float(i), 1.0f));
        systems.back()->Play();
    }
    for (int frame = 0; frame < 30; ++frame)
    {
        BeginParticleFrameWithDelta(0.02f);
        // A script command between the two waits for the jobs first.
        ParticleSystem::SyncParticleJobs();
        // Reading the count is allowed here only because the jobs were synced just before; a
        // worker could otherwise be changing the storage.
        EXPECT_GT(systems[0]->GetParticleCount(), 0);
        EndParticleFrameWithDelta(0.02f);
    }
    DestroyJobQueue();
    // 0.6 s of emission, all still alive.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(systems[i]->GetParticleCount(), 0.6f * (100.0f + 10.0f * float(i)), 2.0f) << i;
}

TEST_F(ParticleSystemTest, ModuleInstallsItsInterfaceAndSteps)
{
    StartParticleModule();
    ASSERT_NE(GetParticleSystemInterface(), nullptr);
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kParticlesBeginFrame), &BeginParticleFrame);
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kParticlesEndFrame), &EndParticleFrame);
    const int synced = ParticleSystem::GetSyncCount();
    GetParticleSystemInterface()->SyncParticleJobs();
    EXPECT_EQ(ParticleSystem::GetSyncCount(), synced + 1);
    StopParticleModule();
    EXPECT_EQ(GetParticleSystemInterface(), nullptr);
    // The player steps are global; emptying both slots keeps them from running in later tests.
    GetPlayerSteps().Empty(PlayerStep::kParticlesBeginFrame);
    GetPlayerSteps().Empty(PlayerStep::kParticlesEndFrame);
}

TEST(ParticleRayBudgets, SharedBudgetInTwoPasses)
{
    ParticleRayRequest requests[] = {
        {10, 1, true, 0}, {50, 1, true, 0}, {200, 2, true, 0}, {7, 0, true, 0}, {9, 1, false, 0}};
    // Three requests share 100, so 33 each at first. The first needs only 10, which leaves 100 -
    // 76 = 24: the second takes 17 to reach its 50, the third the last 7. The fourth, with 0 in
    // its second field, gets its 7 outside the shared sum, and the fifth, marked false, gets
    // nothing.
    DistributeParticleRayBudgets(requests, 5, 100);
    EXPECT_EQ(requests[0].budget, 10);
    EXPECT_EQ(requests[1].budget, 33 + 17);
    EXPECT_EQ(requests[2].budget, 33 + 7);
    EXPECT_EQ(requests[3].budget, 7);
    EXPECT_EQ(requests[4].budget, 0);
}

TEST_F(ParticleSystemTest, ReserveEstimateIsCapped)
{
    ParticleSystem* system = NewSystem(1.0e9f, 100000.0f);
    system->GetInitialModule().maxNumParticles = 1 << 30;
    // Rate times lifetime is 1e14, far beyond an int, so the estimate has to be limited before it
    // becomes a count. The lower of 50000 and maxNumParticles wins.
    EXPECT_EQ(system->EstimateReserve(), 50000);
    system->GetInitialModule().maxNumParticles = 12;
    EXPECT_EQ(system->EstimateReserve(), 12);
}
} // namespace
