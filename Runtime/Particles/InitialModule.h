#pragma once
// Start values of new particles (lifetime, colour, size, rotation, seed),
// the particle limit, and gravity on every step. Always runs.
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleStorage.h"

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    static const char* GetTypeString() { return "InitialModule"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void Validate();

    void ResetSeed(const ParticleSystemSettings& settings);
    void Start(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
               const Matrix4x4f& emitMatrix, int first, float cycleTime);
    // Appends the particles of one record that are still alive, at their ages.
    void StartClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                         ParticleStorage& storage, const ClosedFormEmission& record);
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state) const;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to, float dt) const;

    int GetMaxNumParticles() const { return maxNumParticles; }
    Rand& GetRandom() { return m_Random; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    int maxNumParticles;

private:
    Rand m_Random;
};

// Tests: the once-per-process gravity warning may log again.
void ResetParticleGravityWarningForTests();
