#pragma once
// Stand-ins for the particle components until the particle systems land:
// the particle system's main settings and its play, stop, pause, clear and
// simulate commands over a clock and a live count (no particles are made),
// the abstract legacy emitter and the legacy animator's autodestruct flag.
// Only the component part is stored.
#include "Runtime/ObjectModel/Objects/Component.h"

#include <cstdint>

constexpr int kClassIDParticleSystem = 198;
constexpr int kClassIDParticleAnimator = 12;
constexpr int kClassIDParticleEmitter = 88;

class ParticleSystem : public Component
{
    ORVEX_OBJECT_CLASS(ParticleSystem, Component, kClassIDParticleSystem)
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);

    // No update jobs run in the stand-in: nothing to wait for. Counted, so
    // tests see every script command wait first.
    static void SyncParticleJobs();
    static int GetSyncCount();

    void SetPlayOnAwake(bool value) { m_PlayOnAwake = value; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    float GetDuration() const { return m_LengthInSec; }
    void SetEnableEmission(bool value);
    bool GetEnableEmission() const { return m_EmissionEnabled; }
    float GetStartSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(float value);
    float GetStartSize() const { return m_StartSize; }
    void SetStartSize(float value) { m_StartSize = value; }

    void Play(bool prewarmAllowed);
    void Stop();
    void Pause();
    void Clear(bool updateBounds);
    // From the start with restart, else on from now; left paused.
    void Simulate(float t, bool restart);

    bool IsPlaying() const { return m_Playing; }
    bool IsStopped() const { return m_EmissionStopped; }
    float GetTime() const { return m_Time; }
    int GetParticleCount() const { return m_ParticleCount; }
    // Tests: live particles as if emitted.
    void SetParticleCount(int count) { m_ParticleCount = count; }
    bool GetClosedFormBlocked() const { return m_ClosedFormBlocked; }
    int GetBoundsUpdates() const { return m_BoundsUpdates; }

private:
    float m_LengthInSec;
    float m_StartSpeed;
    float m_StartSize;
    float m_Time;
    int m_ParticleCount;
    int m_BoundsUpdates;
    bool m_PlayOnAwake;
    bool m_EmissionEnabled;
    bool m_Playing;
    bool m_NeedsRestart;
    bool m_EmissionStopped;
    bool m_ClosedFormBlocked;
};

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

void RegisterParticleClasses();
