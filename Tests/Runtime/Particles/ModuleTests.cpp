/*
 * Checks particle storage, the emission counts and the start values of new particles, calling each
 * piece directly without a running particle system. Storage is filled by AddParticles up to a
 * limit, and the start module then writes its values into the new slots. Emission is tested as
 * plain arithmetic: a step from t0 to t1 yields a count, and the caller's EmissionState carries
 * the fraction left over into the next step. Random results are pinned by seeds, so a change in
 * the number or order of draws can break the expected values.
 */
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <gtest/gtest.h>

namespace
{
// Returns the particles of one step, from rate and bursts together. The state is the caller's, so
// successive calls continue the same fraction, while a fresh state starts again from nothing.
int EmitTotal(EmissionModule& module, EmissionState& state, float t0, float t1, float dt, float duration,
              const Vector3f& velocity = Vector3f(0, 0, 0))
{
    int total = 0, fromRate = 0;
    EmissionModule::Emit(state, total, fromRate, module, velocity, t0, t1, dt, duration);
    return total;
}
} // namespace

TEST(ParticleStorage, AddKillAndOptionalArrays)
{
    ParticleStorage storage;
    EXPECT_EQ(AddParticles(storage, 3, 4), 0);
    EXPECT_EQ(storage.Count(), 3);
    // AddParticles returns the index of the first new particle. Only one of the five fits under
    // the limit of 4, at index 3; the next call adds none and returns the unchanged count.
    EXPECT_EQ(AddParticles(storage, 5, 4), 3);
    EXPECT_EQ(storage.Count(), 4);
    EXPECT_EQ(AddParticles(storage, 2, 4), 4);
    EXPECT_EQ(storage.Count(), 4);
    EXPECT_GE(storage.position.capacity(), 64u);

    for (int i = 0; i < 4; ++i)
        storage.size[i] = float(i);
    KillParticle(storage, 3);
    EXPECT_EQ(storage.Count(), 3);
    // The last particle moves into the freed slot, so size[0] becomes 2. Order is not kept, and a
    // loop that kills must look at the same index again.
    KillParticle(storage, 0);
    EXPECT_EQ(storage.size[0], 2.0f);

    // Optional arrays created late must cover the particles that already exist and give them
    // neutral values.
    storage.EnsureRotationAxes();
    storage.EnsureRotationalSpeeds();
    for (int i = 0; i < storage.Count(); ++i)
    {
        EXPECT_EQ(storage.rotationAxis[i], Vector3f(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(storage.rotationalSpeed[i], 0.0f);
    }
    storage.SetBirthAccumulatorCount(2);
    EXPECT_EQ(storage.birthAccumulators[1].size(), size_t(storage.Count()));
}

TEST(ParticleStorage, RandomValuesAndFreshSeeds)
{
    ParticleStorage storage;
    AddParticles(storage, 2, 10);
    storage.randomSeed[0] = 77;
    storage.randomSeed[1] = 78;
    // The value depends on the particle's seed and the salt alone. Asking again gives the same
    // number and advances no generator.
    const float a = ParticleRandom01(storage, 0, kStartSpeedSalt);
    EXPECT_EQ(ParticleRandom01(storage, 0, kStartSpeedSalt), a);
    EXPECT_NE(ParticleRandom01(storage, 1, kStartSpeedSalt), a);
    // The fresh seed counter is shared by the whole process, so it is reset before exact values
    // are expected.
    ResetFreshSeedForTests();
    EXPECT_EQ(NextFreshSeed(), 4920u);
    EXPECT_EQ(NextFreshSeed(), 4921u);
}

TEST(EmissionModule, RateCarriesFractions)
{
    EmissionModule module;
    module.rate.SetScalar(10.0f);
    EmissionState state;
    int total = 0;
    int first[4];
    float t = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        // Each step is worth 0.33 particles. The sums 0.33, 0.66 and 0.99 emit nothing and 1.32
        // emits the first; 30 steps reach 9.9, and the 31st brings the tenth particle.
        const int n = EmitTotal(module, state, t, t + 0.033f, 0.033f, 5.0f);
        if (i < 4)
            first[i] = n;
        total += n;
        t += 0.033f;
    }
    EXPECT_EQ(first[0] + first[1] + first[2], 0);
    EXPECT_EQ(first[3], 1);
    EXPECT_EQ(total, 9); // 0.99 s
    total += EmitTotal(module, state, t, t + 0.033f, 0.033f, 5.0f);
    EXPECT_EQ(total, 10);

    EmissionModule slow;
    slow.rate.SetScalar(0.00005f);
    // Even a tiny rate must not lose its share: the remainder grows from 0.25 by 0.00005 * 1,
    // while the spacing is set to 1.
    EmissionState tiny{0.0f, 0.25f};
    EXPECT_EQ(EmitTotal(slow, tiny, 0.0f, 1.0f, 1.0f, 5.0f), 0);
    EXPECT_EQ(tiny.spacing, 1.0f);
    EXPECT_NEAR(tiny.remainder, 0.25005f, 1e-6f);
}

TEST(EmissionModule, BurstsOnWrapAndValidation)
{
    EmissionModule module;
    module.rate.SetScalar(0.0f);
    module.m_BurstCount = 3;
    module.burstTime[0] = 0.05f; // in [0, 0.1)
    module.burstTime[1] = 2.0f;  // at the duration: the wrapped step's margin
    module.burstTime[2] = 1.0f;  // neither
    // The counts 1, 10 and 100 let the total tell which bursts fired: 11 means the first two
    // without the third.
    module.burstParticleCount[0] = 1;
    module.burstParticleCount[1] = 10;
    module.burstParticleCount[2] = 100;
    EmissionState state;
    EXPECT_EQ(EmitTotal(module, state, 1.9f, 0.1f, 0.2f, 2.0f), 11);
    // A burst at the step's end fires in the next step.
    EXPECT_EQ(EmitTotal(module, state, 0.9f, 1.0f, 0.1f, 2.0f), 0);
    EXPECT_EQ(EmitTotal(module, state, 1.0f, 1.1f, 0.1f, 2.0f), 100);

    module.burstTime[0] = -3.0f;
    module.m_BurstCount = 9;
    // Written past SetScalar, so that Validate is what raises the negative rate to zero.
    module.rate.scalar = -5.0f;
    module.Validate();
    EXPECT_EQ(module.burstTime[0], 0.0f);
    EXPECT_EQ(module.m_BurstCount, 4);
    EXPECT_EQ(module.rate.GetScalar(), 0.0f);
    module.enabled = false;
}

TEST(EmissionModule, OverDistanceAndRandomConstants)
{
    EmissionModule module;
    module.m_Type = 1;
    module.rate.SetScalar(5.0f);
    module.m_BurstCount = 1;
    EmissionState state;
    EXPECT_EQ(EmitTotal(module, state, 0.0f, 0.5f, 0.5f, 5.0f), 0);
    // With this type the rate counts per unit travelled: speed 4 over 0.5 s is 2 units, times 5
    // gives 10. Standing still emits nothing, and the configured burst shows in neither total.
    EXPECT_EQ(EmitTotal(module, state, 0.5f, 1.0f, 0.5f, 5.0f, Vector3f(4, 0, 0)), 10);

    EmissionModule random;
    random.rate.minMaxState = 3;
    random.rate.minCurve.m_Curve[0].value = 5.0f;
    random.rate.maxCurve.m_Curve[0].value = 10.0f;
    EmissionState s;
    // With random constants of 5 and 10 the emission uses the upper one, not a draw between them.
    EXPECT_EQ(EmitTotal(random, s, 0.0f, 1.0f, 1.0f, 5.0f), 10);
}

TEST(InitialModule, StartValues)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 1234;
    ParticleSystemState state;
    InitialModule module;
    module.startColor.minMaxState = 2;
    module.startColor.minColor = ColorRGBA32(0, 0, 0, 255);
    // ResetSeed before Start makes each run begin at the same point of the random sequence, as
    // long as the settings hold a seed other than zero.
    auto run = [&](InitialModule& m)
    {
        ParticleStorage storage;
        AddParticles(storage, 5, 100);
        m.ResetSeed(settings);
        m.Start(settings, state, storage, IdentityMatrix(), 0, 0.0f);
        return storage;
    };
    const ParticleStorage a = run(module);
    const ParticleStorage b = run(module);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a.randomSeed[i], b.randomSeed[i]);
        EXPECT_EQ(a.color[i], b.color[i]);
        EXPECT_EQ(a.color[i].a, 255);
        EXPECT_EQ(a.color[i].r, a.color[i].g);
        // The blend divides by 256, not 255, so the top weight gives (255 * 255) >> 8 = 254 and
        // full white is never reached.
        EXPECT_LE(a.color[i].r, 254);
        EXPECT_EQ(a.velocity[i], Vector3f(0, 0, 1));
    }
    // The grey level is floor(255 * b / 256) of the first output's byte.
    Rand rand(1234);
    const std::uint8_t weight = Rand::ToByte(rand.Get());
    EXPECT_EQ(a.color[0].r, (255 * weight) >> 8);

    // A seed of zero asks for a fresh one at each reset, so two runs differ.
    settings.randomSeed = 0;
    InitialModule other;
    const ParticleStorage c = run(other);
    const ParticleStorage d = run(other);
    EXPECT_NE(c.randomSeed[0], d.randomSeed[0]);

    InitialModule tooShort;
    tooShort.startLifetime.scalar = 0.0f;
    tooShort.maxNumParticles = -4;
    tooShort.Validate();
    EXPECT_EQ(tooShort.startLifetime.GetScalar(), 0.05f);
    EXPECT_EQ(tooShort.maxNumParticles, 0);
}

TEST(InitialModule, GravityInLocalSpace)
{
    ParticleSystemSettings settings;
    ParticleSystemState state;
    // Turned 90 degrees counter-clockwise about z.
    Matrix4x4f turn = IdentityMatrix();
    // The first column sends local x to world y and the second sends local y to world -x. World
    // gravity along -y therefore lies along local -x.
    turn.m_Data[0] = 0.0f, turn.m_Data[1] = 1.0f;
    turn.m_Data[4] = -1.0f, turn.m_Data[5] = 0.0f;
    state.localToWorld = turn;
    Matrix4x4f::InvertAffine(turn, state.worldToLocal);
    InitialModule module;
    module.gravityModifier = 1.0f;
    const Vector3f g = module.GetGravity(settings, state);
    EXPECT_NEAR(g.x, -9.81f, 1e-5f);
    EXPECT_NEAR(g.y, 0.0f, 1e-5f);
}
