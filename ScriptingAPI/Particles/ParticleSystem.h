#pragma once
// The particle components on the script side: the particle system with its
// main settings and its commands, which by default act on the system and
// every particle system below it; the legacy emitter and animator; and the
// legacy particle record.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{

class Transform;

// The engine's legacy particle, field for field.
struct Particle
{
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size;
    float m_Rotation;
    float m_AngularVelocity;
    float m_Energy;
    float m_StartEnergy;
    Color m_Color;

    Vector3 get_position() const { return m_Position; }
    void set_position(const Vector3& value) { m_Position = value; }
    Vector3 get_velocity() const { return m_Velocity; }
    void set_velocity(const Vector3& value) { m_Velocity = value; }
    float get_energy() const { return m_Energy; }
    void set_energy(float value) { m_Energy = value; }
    float get_startEnergy() const { return m_StartEnergy; }
    void set_startEnergy(float value) { m_StartEnergy = value; }
    float get_size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float get_rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float get_angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    Color get_color() const { return m_Color; }
    void set_color(const Color& value) { m_Color = value; }
};

class ParticleSystem final : public Component
{
    ZELKOR_CLASS(ParticleSystem, Component)

    void set_playOnAwake(bool value);
    float get_duration();
    void set_enableEmission(bool value);
    float get_startSpeed();
    void set_startSpeed(float value);
    float get_startSize();
    void set_startSize(float value);
    void Internal_Simulate(float t, bool restart);
    void Internal_Play();
    void Internal_Stop();
    void Internal_Pause();
    void Internal_Clear();

    void Simulate(float t) { Simulate(t, true, true); }
    void Simulate(float t, bool withChildren) { Simulate(t, withChildren, true); }
    void Simulate(float t, bool withChildren, bool restart);
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);

    // The root, then the systems below it depth first in sibling order,
    // descending only through children that have a system; null for a null
    // or destroyed root.
    static System::Array<ParticleSystem*>* GetParticleSystems(ParticleSystem* root);

private:
    // The systems a command with children acts on; a null collection or
    // element raises NullReferenceException.
    System::Array<ParticleSystem*>* Targets(bool withChildren);
};

class ParticleEmitter : public Component
{
    ZELKOR_CLASS(ParticleEmitter, Component)

    void set_emit(bool value);
    int32_t get_particleCount();
};

class ParticleAnimator final : public Component
{
    ZELKOR_CLASS(ParticleAnimator, Component)

    void set_autodestruct(bool value);
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Particle);
