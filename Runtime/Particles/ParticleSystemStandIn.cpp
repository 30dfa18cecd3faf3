/*
 * Keeps a particle system's clock, live count and play flags in step without making particles.
 * Stop ends emission and asks for a restart, Clear can then end playing, and Pause and Simulate
 * leave the clock standing so that the next Play goes on from there. Simulate is the one call that
 * moves the clock forward. RegisterParticleClasses enters the three component classes in the class
 * registry.
 */
#include "Runtime/Particles/ParticleSystemStandIn.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

namespace
{
int s_SyncCount = 0;
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LengthInSec(5.0f), m_StartSpeed(5.0f), m_StartSize(1.0f), m_Time(0.0f),
      m_ParticleCount(0), m_BoundsUpdates(0), m_PlayOnAwake(true), m_EmissionEnabled(true), m_Playing(false),
      m_NeedsRestart(true), m_EmissionStopped(false), m_ClosedFormBlocked(false)
{
}

void ParticleSystem::SyncParticleJobs()
{
    ++s_SyncCount;
}

int ParticleSystem::GetSyncCount()
{
    return s_SyncCount;
}

void ParticleSystem::SetEnableEmission(bool value)
{
    m_EmissionEnabled = value;
    // Set here and in SetStartSpeed; it stays set until the next Play.
    m_ClosedFormBlocked = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    m_StartSpeed = value;
    m_ClosedFormBlocked = true;
}

void ParticleSystem::Play(bool)
{
    m_EmissionStopped = false;
    if (m_NeedsRestart)
        m_Time = 0.0f;
    m_Playing = true;
    m_ClosedFormBlocked = false;
}

void ParticleSystem::Stop()
{
    m_NeedsRestart = true;
    m_EmissionStopped = true;
}

void ParticleSystem::Pause()
{
    m_Playing = false;
    m_NeedsRestart = false;
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_ParticleCount = 0;
    // Stop leaves m_Playing set, so playing ends here, once emission has stopped and the count is
    // zero. Without an earlier Stop the system goes on playing.
    if (m_EmissionStopped)
        m_Playing = false;
    if (updateBounds)
        ++m_BoundsUpdates;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    if (restart)
    {
        m_Time = 0.0f;
        m_ParticleCount = 0;
        m_EmissionStopped = false;
    }
    // A NaN or negative step leaves the clock where it is.
    if (t > 0.0f)
        m_Time += t;
    m_Playing = false;
    m_NeedsRestart = false;
}

void RegisterParticleClasses()
{
    RegisterClassInitCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClassWithBases, nullptr,
                               nullptr, nullptr);
}
