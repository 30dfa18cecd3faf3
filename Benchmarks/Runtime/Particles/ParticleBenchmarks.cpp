// One simulation step of 10,000 particles with the initial module only (no
// emission: every particle lives long) beside a plain structure-of-arrays
// Euler loop over the same arrays doing the same arithmetic (gravity, the
// step-velocity reset, ageing, integration): the limit, target at most
// 2.5x. And the fast form of a curve beside the curve's own evaluation of
// the same keys: target at most 0.5x.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kParticles = 10000;
constexpr float kStep = 0.02f;

void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<ParticleSystem>()});
}

ParticleSystem* MakeSystem()
{
    BringUp();
    GameObject* go =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    AddComponentToGameObject(*go, kClassIDTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    go->Activate();
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponentToGameObject(*go, kClassIDParticleSystem));
    system->Pause();
    system->GetEmissionModule().enabled = false;
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = kParticles;
    initial.startLifetime.SetScalar(100000.0f);
    // Gravity as a plain vector: no physics module, the default gravity.
    initial.gravityModifier = 1.0f;
    ParticleStorage& storage = system->GetParticles();
    AddParticles(storage, kParticles, kParticles);
    initial.Start(system->GetSettings(), system->GetState(), storage, IdentityMatrix(), 0, 0.0f);
    system->GetState().playing = true;
    return system;
}

void Particles_StepInitialModuleOnly(benchmark::State& state)
{
    ParticleSystem* system = MakeSystem();
    for (auto _ : state)
    {
        system->SimulationStep(kStep, false, 0);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    state.counters["particles"] = system->GetParticleCount();
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_StepInitialModuleOnly);

void Particles_StepEulerReference(benchmark::State& state)
{
    ParticleSystem* system = MakeSystem();
    ParticleStorage& s = system->GetParticles();
    const Vector3f gravity(0.0f, -9.81f, 0.0f);
    for (auto _ : state)
    {
        const Vector3f v = gravity * kStep;
        const int count = s.Count();
        Vector3f* position = s.position.data();
        Vector3f* velocity = s.velocity.data();
        Vector3f* stepVelocity = s.stepVelocity.data();
        float* age = s.agePercent.data();
        const float* inverse = s.inverseLifetime.data();
        for (int i = 0; i < count; ++i)
        {
            velocity[i] += v;
            stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        }
        for (int i = 0; i < count; ++i)
            age[i] += kStep * 100.0f * inverse[i];
        for (int i = 0; i < count; ++i)
            position[i] += kStep * (velocity[i] + stepVelocity[i]);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_StepEulerReference);

// Three keys over 0..1: the fast form's two pieces.
AnimationCurve BenchCurve()
{
    AnimationCurve curve;
    Keyframe a(0.0f, 0.0f), b(0.4f, 1.0f), c(1.0f, 0.25f);
    a.outSlope = 2.0f;
    c.inSlope = -1.0f;
    curve.AddKey(a);
    curve.AddKey(b);
    curve.AddKey(c);
    curve.m_PreInfinity = curve.m_PostInfinity = CurveWrapClamp;
    return curve;
}

std::vector<float> Times()
{
    std::vector<float> times(kParticles);
    // Scattered ages, as particles of different birth times have.
    std::uint32_t x = 12345;
    for (float& t : times)
    {
        x = x * 1664525u + 1013904223u;
        t = float(x >> 8) / float(1 << 24);
    }
    return times;
}

void Particles_MinMaxCurveFastForm(benchmark::State& state)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.maxCurve = BenchCurve();
    curve.isOptimized = curve.BuildOptimizedCurves(2.0f, kMMCCurve);
    curve.scalar = 2.0f;
    if (!curve.isOptimized)
        state.SkipWithError("the curve has no fast form");
    const std::vector<float> times = Times();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t, 0.5f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_MinMaxCurveFastForm);

void Particles_AnimationCurveReference(benchmark::State& state)
{
    AnimationCurve curve = BenchCurve();
    const std::vector<float> times = Times();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t) * 2.0f;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(Particles_AnimationCurveReference);
} // namespace
