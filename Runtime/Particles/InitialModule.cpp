/*
 * Fills in the records of new particles and prepares the velocities of live ones for each step.
 * Start writes to slots the caller has already added, while StartClosedForm appends its own and
 * gives them an age. Both draw from the one generator that ResetSeed sets, so the order and number
 * of draws decide what a fixed seed produces. Update adds gravity and clears the per-step values.
 */
#include "Runtime/Particles/InitialModule.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Particles/MinMaxCurveTransfer.h"
#include "Runtime/Particles/ParticleTransferKinds.h"
#include "Runtime/Physics/PhysicsModule.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<bool> s_GravityWarned{false};
}

void ResetParticleGravityWarningForTests()
{
    s_GravityWarned = false;
}

InitialModule::InitialModule()
    : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000), m_Random(0)
{
}

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    // Set before the transfer so that writing stores true, and again afterwards so that a stored
    // false cannot switch the module off.
    enabled = true;
    TransferModuleEnabled(*this, transfer);
    enabled = true;
    TRANSFER(startLifetime);
    TRANSFER(startSpeed);
    TRANSFER(startColor);
    TRANSFER(startSize);
    TRANSFER(startRotation);
    TRANSFER(gravityModifier);
    TRANSFER(inheritVelocity);
    TRANSFER(maxNumParticles);
    if constexpr (TransferFunction::IsReading())
    {
        ReplaceNonFinite(gravityModifier, 0.0f);
        ReplaceNonFinite(inheritVelocity, 0.0f);
    }
}
ORVEX_PARTICLE_TRANSFER(InitialModule)

void InitialModule::Validate()
{
    startLifetime.SetScalar(std::clamp(startLifetime.GetScalar(), 0.05f, 100000.0f));
    startSize.SetScalar(std::max(startSize.GetScalar(), 0.0f));
    maxNumParticles = std::max(maxNumParticles, 0);
}

void InitialModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A seed of 0 asks for a fresh one, so only a nonzero seed gives a repeatable sequence.
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextFreshSeed());
}

void InitialModule::Start(const ParticleSystemSettings& settings, const ParticleSystemState&, ParticleStorage& storage,
                          const Matrix4x4f& emitMatrix, int first, float cycleTime)
{
    const float u = cycleTime / settings.lengthInSec;
    const Vector3f origin = emitMatrix.GetPosition();
    const Vector3f forward = emitMatrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const int count = storage.Count();
    for (int i = first; i < count; ++i)
    {
        // The draws are separate statements to fix their order. Swapping two of them, or adding
        // one, changes all later particles of the same seed.
        const std::uint8_t colorWeight = Rand::ToByte(m_Random.Get());
        const float sizeRandom = Rand::ToFloat(m_Random.Get());
        const float lifetimeRandom = Rand::ToFloat(m_Random.Get());
        const float rotationRandom = Rand::ToFloat(m_Random.Get());

        const ColorRGBA32 color = startColor.Evaluate(u, colorWeight);
        const float size = std::max(startSize.Evaluate(u, sizeRandom), 0.0f);
        const float lifetime = startLifetime.Evaluate(u, lifetimeRandom);
        const float rotation = startRotation.Evaluate(u, rotationRandom);

        storage.position[i] = origin;
        // Only the direction is set here, as the emit matrix turns and scales it; startSpeed is
        // not applied in this method.
        storage.velocity[i] = forward;
        storage.stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        storage.agePercent[i] = 0.0f;
        // A lifetime of almost zero gets a large finite inverse instead of a division by zero.
        storage.inverseLifetime[i] = lifetime > 0.00001f ? 1.0f / lifetime : 100000.0f;
        storage.size[i] = size;
        storage.rotation[i] = rotation;
        storage.color[i] = color;
        if (storage.hasRotationalSpeeds)
            storage.rotationalSpeed[i] = 0.0f;
        if (storage.hasRotationAxes)
            storage.rotationAxis[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < storage.birthAccumulatorCount; ++a)
            storage.birthAccumulators[a][i] = 0.0f;
        storage.randomSeed[i] = m_Random.Get();
    }
}

void InitialModule::StartClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState&,
                                    ParticleStorage& storage, const ClosedFormEmission& record)
{
    const float u = record.emitTime / settings.lengthInSec;
    for (int k = 0; k < record.count; ++k)
    {
        const std::uint8_t colorWeight = Rand::ToByte(m_Random.Get());
        const float sizeRandom = Rand::ToFloat(m_Random.Get());
        const float lifetimeRandom = Rand::ToFloat(m_Random.Get());
        const float rotationRandom = Rand::ToFloat(m_Random.Get());
        const float lifetime = startLifetime.Evaluate(u, lifetimeRandom);
        float age = record.age;
        // The first rateCount particles are spread over time; the rest share the record's age.
        // With age 1, remainder 0.25 and spacingTime 0.1, particle 2 is 1 + 2.25 x 0.1 = 1.225
        // old.
        if (k < record.rateCount)
            age += (float(k) + record.remainder) * record.spacingTime;
        const float remaining = lifetime - age;
        // Written as a negation so that NaN is skipped too. A skipped particle has used four draws
        // but takes no slot and no seed.
        if (!(remaining > 0.0f))
            continue;

        const int i = storage.Count();
        storage.Resize(i + 1);
        storage.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        storage.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        storage.stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        // A lifetime of 5 with 3.775 remaining gives 24.5 percent.
        storage.agePercent[i] = 100.0f * (1.0f - remaining / lifetime);
        storage.inverseLifetime[i] = 1.0f / lifetime;
        storage.size[i] = std::max(startSize.Evaluate(u, sizeRandom), 0.0f);
        storage.rotation[i] = startRotation.Evaluate(u, rotationRandom);
        storage.color[i] = startColor.Evaluate(u, colorWeight);
        if (storage.hasRotationalSpeeds)
            storage.rotationalSpeed[i] = 0.0f;
        if (storage.hasRotationAxes)
            storage.rotationAxis[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < storage.birthAccumulatorCount; ++a)
            storage.birthAccumulators[a][i] = 0.0f;
        storage.randomSeed[i] = m_Random.Get();
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state) const
{
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    // The physics value replaces the default when the interface exists. Otherwise the modifier is
    // tested before the exchange, so a system without gravity does not use up the single warning,
    // and the atomic exchange lets just one thread log it.
    if (IPhysics* physics = GetPhysicsInterface())
        gravity = physics->GetGravity();
    else if (gravityModifier != 0.0f && !s_GravityWarned.exchange(true))
        LogWarning("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                   "value for gravity. Disable stripping in Player Settings to fix this.");
    gravity *= gravityModifier;
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                           ParticleStorage& storage, int from, int to, float dt) const
{
    // Nothing to add: no physics query, no warning.
    if (gravityModifier != 0.0f && to > from)
    {
        const Vector3f v = GetGravity(settings, state) * dt;
        // Velocity changes of 0.0001 or less are dropped, since the test compares squares. Normal
        // gravity over 0.02 s gives about 0.196 and passes.
        if (SqrMagnitude(v) > 1e-8f)
            for (int i = from; i < to; ++i)
                storage.velocity[i] += v;
    }
    // Step velocity and rotational speed start again from zero here, so whatever should count for
    // this step has to be added after this call.
    for (int i = from; i < to; ++i)
        storage.stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (storage.hasRotationalSpeeds)
        for (int i = from; i < to; ++i)
            storage.rotationalSpeed[i] = 0.0f;
}
