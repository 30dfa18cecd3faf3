#pragma once
// Stand-ins for the legacy particle components until they are built: the
// abstract emitter and the animator's autodestruct flag. Only the component
// part is stored. The particle system itself is Runtime/Particles.
#include "Runtime/ObjectModel/Objects/Component.h"

#include <cstdint>

constexpr int kClassIDParticleAnimator = 12;
constexpr int kClassIDParticleEmitter = 88;

// The legacy emitter base: abstract, with no concrete kind, so no emitter
// object is ever made here.
class ParticleEmitter : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Component, kClassIDParticleEmitter)
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    void SetEmit(bool value) { m_Emit = value; }
    bool GetEmit() const { return m_Emit; }
    int GetParticleCount() const { return m_ParticleCount; }

protected:
    bool m_Emit = true;
    int m_ParticleCount = 0;
};

class ParticleAnimator : public Component
{
    ORVEX_OBJECT_CLASS(ParticleAnimator, Component, kClassIDParticleAnimator)
public:
    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    // 0 off, 1 armed, 2 armed and the emitter has had particles.
    void SetAutodestruct(bool value) { m_Autodestruct = value ? 1 : 0; }
    int GetAutodestruct() const { return m_Autodestruct; }

private:
    int m_Autodestruct = 0;
};

// With the particle system's own classes.
void RegisterLegacyParticleClasses();
