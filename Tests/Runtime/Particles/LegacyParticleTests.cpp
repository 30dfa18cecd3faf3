// The legacy emitter and animator. No emitter kind exists in the engine,
// so the rules run through a kind of the tests' own.
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;

// Particles live maxLifetime seconds, start at the emitter and move with
// the start velocity.
class TestEmitter : public ParticleEmitter
{
    ORVEX_OBJECT_CLASS(TestEmitter, ParticleEmitter, 354)
public:
    // Only the entries from first to the end of the list are new, so the particles before first
    // keep their state.
    void InitializeParticles(dynamic_array<LegacyParticle>& list, int first, const Vector3f& startVelocity,
                             const Matrix4x4f&) override
    {
        for (size_t i = size_t(first); i < list.size(); ++i)
        {
            list[i].position = emitterPosition;
            list[i].velocity = startVelocity;
            list[i].size = 1.0f;
            // Setting both to the same value starts the particle at age zero. The lifetime comes
            // from maxLifetime alone, which makes the moment of death predictable.
            list[i].lifeLeft = list[i].lifeStart = maxLifetime;
        }
    }
};

class LegacyParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<ParticleEmitter>());
        classes.push_back(ClassOf<ParticleAnimator>());
        classes.push_back(ClassOf<TestEmitter>());
        objecttest::StartObjectEngine(classes);
        // The autodestruct test needs this manager: finished objects go away when its queue is
        // run, not inside the particle update.
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        // Both generators are shared by all emitters and animators, so they are reseeded to keep
        // one test's draws from shifting the next one's.
        ReseedLegacyEmitterRandom();
        ReseedLegacyAnimatorRandom();
    }
    void TearDown() override
    {
        // Pending calls are dropped while the engine is still up, before the objects they may
        // refer to are torn down.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
        // The emitter list outlives a single test. An emitter left in it would be updated by the
        // next test, so the count is checked after the objects are gone.
        EXPECT_EQ(GetLegacyEmitterCount(), 0);
    }

    // Equal minimum and maximum rates make the emission count exact. SetEmit comes last because it
    // decides list membership, and only listed emitters are reached by
    // UpdateLegacyParticlesWithDelta.
    TestEmitter* NewEmitter(float rate, float lifetime, bool withAnimator = false)
    {
        GameObject* go = NewGameObject("legacy");
        TestEmitter* emitter = AddComponent<TestEmitter>(*go);
        emitter->minEmissionRate = emitter->maxEmissionRate = rate;
        emitter->maxLifetime = lifetime;
        if (withAnimator)
            AddComponent<ParticleAnimator>(*go);
        emitter->SetEmit(true);
        return emitter;
    }
};

TEST_F(LegacyParticleTest, TinyFramesDoNothing)
{
    TestEmitter* emitter = NewEmitter(100.0f, 10.0f);
    EXPECT_TRUE(emitter->IsInEmitterList());
    // SetEmit(true) emits nothing by itself; particles appear in an update.
    EXPECT_EQ(emitter->GetParticleCount(), 0);
    UpdateLegacyParticlesWithDelta(0.00005f);
    EXPECT_EQ(emitter->GetParticleCount(), 0);
    UpdateLegacyParticlesWithDelta(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 10);
}

TEST_F(LegacyParticleTest, EmissionCountsAndCaps)
{
    struct Case
    {
        const char* name;
        float rate, lifetime, dt;
        bool singleBurst;
        std::vector<int> counts;
        size_t capacity;
    };
    // A single burst emits the whole rate at once, 10 particles and not 10 * 0.1 = 1, and then
    // nothing more. At rate 2.5 each frame is worth 1.25 particles and the fraction is carried:
    // 1.25, 2.5, 3.75 and 5.0 give 1, 2, 3 and 5. Its capacity is 2.5 * 10 + 1 = 26. The last case
    // asks for 100000 particles and stops at 16250, with one spare slot in the capacity.
    const Case cases[] = {
        {"single burst", 10.0f, 10.0f, 0.1f, true, {10, 10, 10}, 10},
        {"rate 2.5", 2.5f, 10.0f, 0.5f, false, {1, 2, 3, 5}, 26},
        {"capped", 100000.0f, 1.0f, 1.0f, false, {16250, 16250}, 16251},
    };
    for (const Case& c : cases)
    {
        TestEmitter* emitter = NewEmitter(c.rate, c.lifetime);
        emitter->singleBurst = c.singleBurst;
        std::vector<int> counts;
        for (size_t frame = 0; frame < c.counts.size(); ++frame)
        {
            UpdateLegacyParticlesWithDelta(c.dt);
            counts.push_back(emitter->GetParticleCount());
        }
        EXPECT_EQ(counts, c.counts) << c.name;
        EXPECT_EQ(emitter->particles.capacity(), c.capacity) << c.name;
        // The update runs over every listed emitter, so each case removes its own before the next
        // begins.
        DestroyObjectHighLevel(&emitter->GetGameObject());
    }
}

TEST_F(LegacyParticleTest, ListMembershipFollowsTheGameObjectAtSetEmit)
{
    TestEmitter* emitter = NewEmitter(10.0f, 1.0f);
    emitter->SetEmit(false);
    emitter->GetGameObject().SetActive(false);
    // The value passed to SetEmit does not decide membership. True on an inactive object leaves
    // the emitter out, and false on an active one still finds it in the list.
    emitter->SetEmit(true);
    EXPECT_FALSE(emitter->IsInEmitterList());
    emitter->GetGameObject().SetActive(true);
    emitter->SetEmit(false);
    EXPECT_TRUE(emitter->IsInEmitterList());
    EXPECT_EQ(GetLegacyEmitterCount(), 1);
    // Destroying the object has to take the emitter off the list too, or the next update would
    // reach a dead component.
    DestroyObjectHighLevel(&emitter->GetGameObject());
    EXPECT_EQ(GetLegacyEmitterCount(), 0);
}

TEST_F(LegacyParticleTest, TheDefaultColourKeysOverAFourSecondLife)
{
    GameObject* go = NewGameObject("animated");
    ParticleAnimator* animator = AddComponent<ParticleAnimator>(*go);
    // The five ages sit on the five colour keys, a quarter of the life apart. The last stops just
    // short of 4 because a particle with no life left would be removed and the size check would
    // fail.
    const float ages[] = {0.0f, 1.0f, 2.0f, 3.0f, 3.999f};
    const int alphas[] = {10, 180, 255, 180, 10};
    for (int k = 0; k < 5; ++k)
    {
        dynamic_array<LegacyParticle> particles;
        LegacyParticle p{};
        p.lifeStart = 4.0f;
        // Update takes the delta off lifeLeft before it picks the colour, so the delta is added
        // here to land on the wanted age.
        p.lifeLeft = 4.0f - ages[k] + 0.0001f;
        particles.push_back(p);
        LegacyFrameInfo info;
        animator->Update(particles, info, 0.0001f);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(int(particles[0].color.a), alphas[k], 1) << ages[k];
        EXPECT_EQ(particles[0].color.r, 255);
    }
}

TEST_F(LegacyParticleTest, AnimatorsMoveGrowDampAndKill)
{
    TestEmitter* emitter = NewEmitter(0.0f, 2.0f, true);
    ParticleAnimator* animator =
        static_cast<ParticleAnimator*>(emitter->GetGameObject().FindComponentExact(kClassIDParticleAnimator));
    // Ten frames of 0.1 make one second. Damping 0.5 keeps half the velocity per second, so 4
    // becomes 2, while the size doubles from 1 to 2.
    animator->damping = 0.5f;
    animator->sizeGrow = 1.0f;
    // The field is written directly, not through SetEmit, and Emit still adds its particle with
    // the flag off.
    emitter->emit = false;
    emitter->Emit(1, 1.0f);
    emitter->particles[0].velocity = Vector3f(4, 0, 0);
    for (int frame = 0; frame < 10; ++frame)
        UpdateLegacyParticlesWithDelta(0.1f);
    ASSERT_EQ(emitter->GetParticleCount(), 1);
    EXPECT_NEAR(emitter->particles[0].velocity.x, 2.0f, 1e-4f);
    EXPECT_NEAR(emitter->particles[0].size, 2.0f, 1e-4f);
    EXPECT_GT(emitter->frameInfo.boundsMax.x, 2.0f);

    // The 20 frames last two seconds, longer than the one second of life that remains. The
    // particle survives, so stopping the simulation halts ageing as well as movement.
    animator->stopSimulation = true;
    const Vector3f held = emitter->particles[0].position;
    for (int frame = 0; frame < 20; ++frame)
        UpdateLegacyParticlesWithDelta(0.1f);
    ASSERT_EQ(emitter->GetParticleCount(), 1);
    EXPECT_EQ(emitter->particles[0].position.x, held.x);

    animator->stopSimulation = false;
    // One second of life is ten frames; the eleventh absorbs rounding in the repeated subtraction.
    for (int frame = 0; frame < 11; ++frame)
        UpdateLegacyParticlesWithDelta(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 0);
}

TEST_F(LegacyParticleTest, AFinishedBurstDestroysItsObjectInsteadOfStartingAgain)
{
    TestEmitter* emitter = NewEmitter(3.0f, 0.25f, true);
    emitter->singleBurst = true;
    ParticleAnimator* animator =
        static_cast<ParticleAnimator*>(emitter->GetGameObject().FindComponentExact(kClassIDParticleAnimator));
    animator->SetAutodestruct(true);
    // The ID is taken while the object lives, since the pointers dangle once it is destroyed.
    const int id = emitter->GetGameObject().GetInstanceID();
    UpdateLegacyParticlesWithDelta(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 3);
    // The first frame with particles moves the state to 2.
    EXPECT_EQ(animator->GetAutodestruct(), 2);
    for (int frame = 0; frame < 3; ++frame)
        UpdateLegacyParticlesWithDelta(0.1f);
    EXPECT_EQ(emitter->GetParticleCount(), 0);
    // Death of the last particle only queues the destruction. The emitter can still be read until
    // this call runs the queue.
    GetDelayedCallManager()->Update(kModeDynamicFrame);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);

    // Armed on an emitter that never had particles and still emits:
    // nothing goes.
    TestEmitter* idle = NewEmitter(0.0f, 1.0f, true);
    static_cast<ParticleAnimator*>(idle->GetGameObject().FindComponentExact(kClassIDParticleAnimator))
        ->SetAutodestruct(true);
    const int idleID = idle->GetGameObject().GetInstanceID();
    UpdateLegacyParticlesWithDelta(0.1f);
    GetDelayedCallManager()->Update(kModeDynamicFrame);
    EXPECT_NE(InstanceIDToObject(idleID), nullptr);
}

// The writer is cached, so CompleteWriting has to run before the bytes are returned.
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

TEST_F(LegacyParticleTest, StoredAnimatorValues)
{
    GameObject* go = NewGameObject("stored");
    ParticleAnimator* written = AddComponent<ParticleAnimator>(*go);
    ParticleAnimator* read = AddComponent<ParticleAnimator>(*NewGameObject("read"));
    // The autodestruct value after a read depends on what the reader held before, so each case
    // sets that too.
    struct Case
    {
        float damping;
        int autodestruct;
        int before;
        float dampingRead;
        int autodestructRead;
    };
    const Case cases[] = {
        {1.5f, 0, 2, 1.0f, 0},   // clamped; false clears
        {-0.2f, 2, 2, 0.0f, 2},  // true keeps an armed state of 2
        {0.5f, 1, 0, 0.5f, 1},   // true arms a cleared one
    };
    for (const Case& c : cases)
    {
        written->damping = c.damping;
        written->autodestruct = c.autodestruct;
        // Four different channel values would expose a swapped channel order.
        written->colorAnimation[2] = ColorRGBA32(1, 2, 3, 4);
        dynamic_array<uint8_t> bytes = WriteBytes(*written);
        read->autodestruct = c.before;
        ReadBytes(*read, bytes);
        EXPECT_FLOAT_EQ(read->damping, c.dampingRead) << c.damping;
        EXPECT_EQ(read->autodestruct, c.autodestructRead) << c.damping;
        EXPECT_EQ(read->colorAnimation[2].b, 3);
    }
}
} // namespace
