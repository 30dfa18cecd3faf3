// One simulation step of 10,000 particles with the initial module only (no
// emission: every particle lives long) beside a plain structure-of-arrays
// Euler loop over the same arrays doing the same arithmetic (gravity, the
// step-velocity reset, ageing, integration): the limit, target at most
// 2.5x. And the fast form of a curve beside the curve's own evaluation of
// the same keys: target at most 0.5x. Fast-forwarding a looping 10 s
// system in closed form beside stepping it frame by frame: at most 0.1x.
// Emitting 100,000 particles from a sphere beside a plain loop drawing the
// same random values and normalising: at most 1.5x.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kParticles = 10000;
constexpr float kStep = 0.02f;

// Registers the class once; both system builders below call this, and they run again for each
// benchmark call.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<ParticleSystem>()});
}

// Builds a paused system, fills it by hand with a fixed number of particles, then marks it as
// playing so that it can be stepped directly. Both step benchmarks start from it, so they work on
// arrays set up the same way.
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
    // With emission off the particle count stays what AddParticles made it.
    system->GetEmissionModule().enabled = false;
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = kParticles;
    // At 0.02 s a step, a life of 100,000 s takes 5,000,000 steps, so the particles outlast the
    // measurement and the work per step stays constant.
    initial.startLifetime.SetScalar(100000.0f);
    // Gravity as a plain vector: no physics module, the default gravity.
    initial.gravityModifier = 1.0f;
    ParticleStorage& storage = system->GetParticles();
    AddParticles(storage, kParticles, kParticles);
    // Start gives the particles their initial values, so it has to come after both the lifetime
    // setting and AddParticles.
    initial.Start(system->GetSettings(), system->GetState(), storage, IdentityMatrix(), 0, 0.0f);
    system->GetState().playing = true;
    return system;
}

void Particles_StepInitialModuleOnly(benchmark::State& state)
{
    ParticleSystem* system = MakeSystem();
    for (auto _ : state)
    {
        // Nothing is restored between iterations: the particles just keep falling, and each step
        // handles the same number of them.
        system->SimulationStep(kStep, false, 0);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    // A value below 10,000 would show that particles had died and that the steps had become
    // cheaper.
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
        // One step adds -9.81 * 0.02 = -0.1962 to the vertical speed. It is the same for all
        // particles, so it is computed once.
        const Vector3f v = gravity * kStep;
        const int count = s.Count();
        Vector3f* position = s.position.data();
        Vector3f* velocity = s.velocity.data();
        Vector3f* stepVelocity = s.stepVelocity.data();
        float* age = s.agePercent.data();
        const float* inverse = s.inverseLifetime.data();
        // Velocities are updated before the position loop reads them, so a particle moves with its
        // new speed. Swapping the loops would change the result of the step.
        for (int i = 0; i < count; ++i)
        {
            velocity[i] += v;
            stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        }
        // Age is kept in percent of the lifetime, hence the factor 100: with a lifetime of 100,000
        // s a step adds 0.02 * 100 / 100,000 = 0.00002.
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
    // The times lie from 0 up to but not including 1, inside the keys' range, so clamping does not
    // shape the sums.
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
        // The top 24 bits over 2^24, exact in a float and below 1.
        t = float(x >> 8) / float(1 << 24);
    }
    return times;
}

void Particles_MinMaxCurveFastForm(benchmark::State& state)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.maxCurve = BenchCurve();
    // The factor 2 is given to the builder and set again as scalar; the reference multiplies by
    // the same 2 by hand, so both sides compute curves of equal height.
    curve.isOptimized = curve.BuildOptimizedCurves(2.0f, kMMCCurve);
    curve.scalar = 2.0f;
    // An error set before the loop keeps it from iterating, so no figure is reported for a curve
    // that lacks the fast form.
    if (!curve.isOptimized)
        state.SkipWithError("the curve has no fast form");
    const std::vector<float> times = Times();
    for (auto _ : state)
    {
        // The sum makes each evaluation count towards a result that DoNotOptimize keeps alive;
        // otherwise the loop could be removed.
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

namespace
{
// A looping 10 s system, 50 particles a second living 4 s, with velocity
// and force over lifetime: about 200 alive.
ParticleSystem* MakeLoopingSystem()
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
    system->GetSettings().lengthInSec = 10.0f;
    // A fixed seed, so both fast-forward benchmarks start from the same random sequence.
    system->GetSettings().randomSeed = 7;
    system->GetEmissionModule().rate.SetScalar(50.0f);
    system->GetInitialModule().startLifetime.SetScalar(4.0f);
    system->GetShapeModule().type = ShapeModule::kSphere;
    system->GetVelocityModule().enabled = true;
    system->GetVelocityModule().y.SetScalar(1.0f);
    system->GetForceModule().enabled = true;
    system->GetForceModule().y.SetScalar(-2.0f);
    // Comes last, so that it sees the modules as they will be simulated.
    system->UpdateClosedFormCapable();
    return system;
}

void Particles_FastForwardClosedForm(benchmark::State& state)
{
    ParticleSystem* system = MakeLoopingSystem();
    for (auto _ : state)
    {
        // Covers the whole 10 s in a single call, the same span the stepped reference walks
        // through.
        system->Simulate(10.0f, true);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    state.counters["particles"] = system->GetParticleCount();
    // Shows whether the last run left closed-form emissions behind. A 0 means the timing is not
    // that of the closed form and must not be read as such.
    state.counters["closedForm"] = system->GetState().closedFormEmissions.empty() ? 0 : 1;
}
BENCHMARK(Particles_FastForwardClosedForm);

void Particles_FastForwardSteppedReference(benchmark::State& state)
{
    ParticleSystem* system = MakeLoopingSystem();
    for (auto _ : state)
    {
        // Emptying the system and rewinding its clock makes each iteration simulate the same first
        // 10 s; without this the later ones would go on from a system already full of particles.
        system->Clear(false);
        system->GetState().cycleTime = 0.0f;
        system->GetState().playing = true;
        // 600 frames of 1/60 s make 10 s.
        for (int frame = 0; frame < 600; ++frame)
            system->SimulationStep(1.0f / 60.0f, false, 0);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    state.counters["particles"] = system->GetParticleCount();
}
BENCHMARK(Particles_FastForwardSteppedReference);

constexpr int kEmitted = 100000;

// Hands out one static storage, shared by both emission benchmarks, with positions at zero and
// velocities of length 1. The particles are added on the first call only; later calls just reset
// the two arrays. The reset matters because emission adds its offset to the position: without it,
// points would drift outwards from one iteration to the next.
ParticleStorage& FreshParticles()
{
    static ParticleStorage storage;
    if (storage.Count() == 0)
        AddParticles(storage, kEmitted, kEmitted);
    for (int i = 0; i < kEmitted; ++i)
    {
        storage.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        storage.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
    }
    return storage;
}

void Particles_EmitFromSphere(benchmark::State& state)
{
    ShapeModule shape;
    shape.type = ShapeModule::kSphere;
    shape.radius = 2.0f;
    ParticleSystemSettings settings;
    ParticleSystemState systemState;
    ParticleStorage& storage = FreshParticles();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The returned reference is ignored on purpose: storage already refers to the same static
        // object, so this resets it in place, outside the timed part.
        FreshParticles();
        state.ResumeTiming();
        shape.Start(settings, systemState, storage, IdentityMatrix(), 0, 0.0f);
        benchmark::DoNotOptimize(storage.position.data());
    }
    state.SetItemsProcessed(state.iterations() * kEmitted);
}
BENCHMARK(Particles_EmitFromSphere)->Unit(benchmark::kMicrosecond);

// The same draws and arithmetic without the module: a point of the ball,
// its normalised direction times the speed.
void Particles_EmitFromSphereReference(benchmark::State& state)
{
    // Created outside the loop, so later iterations draw on from where the last one stopped: other
    // values, but the same amount of work.
    Rand random(0);
    const float radius = 2.0f;
    ParticleStorage& storage = FreshParticles();
    for (auto _ : state)
    {
        state.PauseTiming();
        FreshParticles();
        state.ResumeTiming();
        for (int i = 0; i < kEmitted; ++i)
        {
            // A height spread evenly over -1 to 1, together with an even angle, covers the
            // sphere's surface evenly. A draw of 0.25 gives z = 0.5 and a ring radius s of about
            // 0.866.
            const float z = 1.0f - 2.0f * random.GetFloat();
            const float phi = 6.28318530717958647692f * (1.0f - random.GetFloat());
            // The max keeps a rounding error from passing a negative number to the square root,
            // which would give NaN.
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            // The cube root spreads points evenly through the volume; a plain draw would crowd
            // them at the centre. A draw of 0.125 gives 0.5, so the point lies at distance 1 in a
            // ball of radius 2.
            const Vector3f offset =
                radius * std::cbrt(random.GetFloat()) * Vector3f(s * std::cos(phi), s * std::sin(phi), z);
            const float length = Magnitude(offset);
            // A point almost at the centre has no usable direction. It gets a zero vector, and
            // therefore a zero velocity, in place of a division by nearly zero.
            const Vector3f direction = length > 0.00001f ? offset / length : Vector3f(0.0f, 0.0f, 0.0f);
            storage.position[i] += offset;
            // The old velocity is read for its length before it is overwritten: the speed stays
            // and only the direction changes.
            storage.velocity[i] = direction * Magnitude(storage.velocity[i]);
        }
        benchmark::DoNotOptimize(storage.position.data());
    }
    state.SetItemsProcessed(state.iterations() * kEmitted);
}
BENCHMARK(Particles_EmitFromSphereReference)->Unit(benchmark::kMicrosecond);
} // namespace
