// The box around a system's particles, the closed-form path (particles
// rebuilt from their emission records) and culling of invisible systems.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

// Judges the settings alone; the renderer's mode and the blocking flag are tested later, in
// CanUseClosedForm. A single failing test is enough to refuse.
bool ParticleSystem::ComputeClosedFormCapable() const
{
    if (!m_Settings.moveWithTransform)
        return false;
    const int lifetimeMode = m_Initial.startLifetime.minMaxState;
    if (lifetimeMode != kMMCScalar && lifetimeMode != kMMCCurve)
        return false;
    if (m_Emission.m_Type != 0)
        return false;
    // EvaluateClosedForm has no step for these modules, so a system with one of them enabled would
    // lose its effect there.
    if (m_ExternalForces->enabled || m_ClampVelocity->enabled || m_RotationBySpeed->enabled || m_Collision->enabled ||
        m_Sub->enabled)
        return false;
    // Rotation, velocity and force do have a closed-form step, and each is asked about its own
    // settings. The question is put only when the module is enabled, so an unsuitable curve in a
    // disabled module does not refuse the system.
    if (m_Rotation->enabled && !m_Rotation->AllowsClosedForm())
        return false;
    if (m_Velocity->enabled && !m_Velocity->AllowsClosedForm())
        return false;
    if (m_Force->enabled && !m_Force->AllowsClosedForm())
        return false;
    return true;
}

bool ParticleSystem::CanUseClosedForm() const
{
    const GameObject* go = GetGameObjectPtr();
    // Stretched quads need the velocities the closed form does not keep.
    if (go != nullptr && GetParticleRenderMode(*go) == 1)
        return false;
    return m_State.closedFormCapable && !m_State.closedFormBlocked;
}

void ParticleSystem::UpdateBounds()
{
    ComputeBounds();
    PushBoundsToRenderer();
}

// The result goes to closedFormBounds on both paths, also when the particles were stepped and the
// box comes from their positions.
void ParticleSystem::ComputeBounds()
{
    ++m_BoundsUpdates;
    MinMaxAABB& box = m_State.closedFormBounds;
    if (m_Particles.Count() == 0)
    {
        // With no particles the box is a point at the origin, and the size margin below is not
        // applied to it.
        box = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    box.Init();
    if (CanUseClosedForm())
    {
        const float lifetime = m_Initial.startLifetime.GetRange().second;
        const FloatRange speeds = m_Initial.startSpeed.GetRange();
        // A particle starts at the origin and gets furthest along z at the longest lifetime. With
        // a lifetime of 5 and speeds from -1 to 2, z runs from -5 to 10. The origin has to be
        // included because both speeds may have the same sign.
        box.Encapsulate(Vector3f(0.0f, 0.0f, 0.0f));
        box.Encapsulate(Vector3f(0.0f, 0.0f, lifetime * speeds.first));
        box.Encapsulate(Vector3f(0.0f, 0.0f, lifetime * speeds.second));
        if (m_Shape.enabled)
            m_Shape.GetClosedFormBounds(box, m_State.emitterScale, lifetime * speeds.first, lifetime * speeds.second);
        // Gravity moves a particle by half g times the time squared, so only the side it falls
        // towards is widened. With gravity (0, -10, 0) and a lifetime of 2 the fall is -20: the
        // lower y drops by 20 and the upper y stays.
        const Vector3f fall = m_Initial.GetGravity(m_Settings, m_State) * (lifetime * lifetime * 0.5f);
        box.m_Min += Min(fall, Vector3f(0.0f, 0.0f, 0.0f));
        box.m_Max += Max(fall, Vector3f(0.0f, 0.0f, 0.0f));
        MinMaxAABB share;
        if (m_Velocity->enabled)
        {
            m_Velocity->GetClosedFormBounds(share, m_State.localToWorld, lifetime);
            // Displacements add up, so the module's lowest and highest shares are added to the
            // ends of the box rather than encapsulated as points.
            box.m_Min += share.m_Min;
            box.m_Max += share.m_Max;
        }
        if (m_Force->enabled)
        {
            m_Force->GetClosedFormBounds(share, m_State.localToWorld, lifetime);
            box.m_Min += share.m_Min;
            box.m_Max += share.m_Max;
        }
    }
    else
    {
        // Stretched tails widen the box once the renderer's stretch mode is
        // built; every render mode of this build draws at the position.
        for (int i = 0; i < m_Particles.Count(); ++i)
            box.Encapsulate(m_Particles.position[i]);
    }
    // The margin covers the drawn size around each position. A largest start size of 2 gives 1.42,
    // and a size curve reaching 1.5 raises that to 2.13.
    float margin = m_Initial.startSize.GetRange().second * 0.71f;
    if (m_Size->enabled)
        margin *= m_Size->curve.GetRange().second;
    if (m_SizeBySpeed->enabled)
        margin *= m_SizeBySpeed->curve.GetRange().second;
    // A negative size would otherwise pull the sides inwards and could turn the box inside out.
    margin = std::max(margin, 0.0f);
    box.m_Min -= Vector3f(margin, margin, margin);
    box.m_Max += Vector3f(margin, margin, margin);
}

void ParticleSystem::PushBoundsToRenderer()
{
    // The request is cleared before the early returns, so it does not stay pending when there is
    // no game object or renderer.
    m_BoundsToPush = false;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    auto* renderer = static_cast<ParticleSystemRenderer*>(go->FindComponentExact(kClassIDParticleSystemRenderer));
    if (renderer == nullptr)
        return;
    const MinMaxAABB& box = m_State.closedFormBounds;
    // The renderer takes a centre and half extents: an axis from -1 to 3 becomes centre 1 and
    // extent 2.
    renderer->SetLocalBounds(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
}

void ParticleSystem::RecordClosedFormEmission(float currentTime, float step, int fromRate, int total)
{
    dynamic_array<ClosedFormEmission>& records = m_State.closedFormEmissions;
    // The sum is kept in 64 bits so that adding total below cannot overflow an int.
    std::int64_t existing = 0;
    for (const ClosedFormEmission& record : records)
        existing += record.count;
    const std::int64_t limit = std::min<std::int64_t>(m_Initial.maxNumParticles, kMaxParticlesPerSystem);
    // Only what still fits under the limit is recorded. With a limit of 100, 90 existing and 30
    // wanted, n is 10. If the limit was lowered to 80 meanwhile, the difference is -10 and becomes
    // 0.
    const std::int64_t n = std::max<std::int64_t>(0, std::min(limit, existing + total) - existing);
    if (n == 0)
        return;
    if (records.size() == records.capacity())
        records.reserve(std::max<size_t>(1, records.capacity() * 2));
    // Particles from the rate come first in a record, so a cut drops the others before them: 25
    // from the rate out of 30, cut to 10, leaves a rate count of 10.
    records.push_back({currentTime, 0.0f, m_State.emissionRemainder, m_State.emissionSpacing * step, int(n),
                       std::min(fromRate, int(n)), 0});
}

// Rebuilds the storage from nothing on each call. The records are the lasting state, and they are
// changed here only by dropping those that no longer yield a particle.
void ParticleSystem::EvaluateClosedForm()
{
    ParticleStorage& storage = m_Particles;
    storage.Clear();
    dynamic_array<ClosedFormEmission>& records = m_State.closedFormEmissions;
    const Matrix4x4f identity = IdentityMatrix();
    const Vector3f gravity = m_Initial.GetGravity(m_Settings, m_State);
    for (size_t r = 0; r < records.size();)
    {
        const ClosedFormEmission record = records[r];
        const int first = storage.Count();
        m_Initial.StartClosedForm(m_Settings, m_State, storage, record);
        if (m_Shape.enabled)
            m_Shape.Start(m_Settings, m_State, storage, identity, first, record.emitTime);
        // The start speed curve is sampled at the moment of emission, as a fraction of the cycle,
        // not at the present time.
        const float u = record.emitTime / m_Settings.lengthInSec;
        for (int i = first; i < storage.Count(); ++i)
        {
            const int k = i - first;
            const float speed = m_Initial.startSpeed.Evaluate(u, ParticleRandom01(storage, i, kStartSpeedSalt));
            storage.velocity[i] = storage.velocity[i] * speed;
            // Rate particles are spread over the step and the rest share the record's age. With
            // age 1, remainder 0.5 and spacing 0.1, particle 0 has lived 1.05 and particle 2 has
            // lived 1.25.
            const float tau =
                k < record.rateCount ? record.age + (float(k) + record.remainder) * record.spacingTime : record.age;
            // The position must be moved before gravity enters the velocity. In the other order
            // the fall would be counted three times over.
            storage.position[i] += storage.velocity[i] * tau + gravity * (tau * tau * 0.5f);
            storage.velocity[i] += gravity * tau;
        }
        if (storage.Count() == first)
        {
            // Every particle of the record has died: the last record takes
            // its place and is looked at next.
            records[r] = records.back();
            records.pop_back();
            continue;
        }
        ++r;
    }
    // The modules work on the whole storage, so they run once, after the last record has been
    // placed.
    if (m_Rotation->enabled)
        m_Rotation->UpdateClosedForm(m_State, storage);
    if (m_Velocity->enabled)
        m_Velocity->UpdateClosedForm(m_Settings, m_State, storage);
    if (m_Force->enabled)
        m_Force->UpdateClosedForm(m_Settings, m_State, storage);
}

// Drops the particles and stops the updates, keeping only the time of culling, from which Uncull
// works out how much was missed.
void ParticleSystem::Cull()
{
    if (!IsPlayerSimulating())
        return;
    m_State.culled = true;
    Clear(false);
    m_State.cullTime = GetCurTime();
    RemoveFromActiveList();
}

void ParticleSystem::CullIfInvisible()
{
    const GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !IsParticleRendererInScene(*go))
        return;
    // Only a closed-form system is culled. One already culled is left alone, so that its cullTime
    // stays the moment it was first culled.
    if (!m_State.culled && CanUseClosedForm())
        Cull();
}

void ParticleSystem::Uncull()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    // The flag is already cleared here, so a stopped or paused system counts as visible again
    // without any catching up.
    if (m_State.emissionStopped || !m_State.playing || !IsPlayerSimulating())
        return;
    const double elapsed = GetCurTime() - m_State.cullTime;
    const float length = m_Settings.lengthInSec;
    // A system that does not loop has ended once its last particle would have died. With length 5,
    // lifetime 2, cycle time 4 and 4 seconds away, 8 is past 7 and it is cleared instead of
    // simulated.
    if (!m_Settings.looping && elapsed + m_State.cycleTime > double(length) + m_Initial.startLifetime.GetScalar())
    {
        m_State.needsRestart = true;
        m_State.emissionStopped = true;
        Clear(true);
        return;
    }
    // The total time since the start: 2 loops of length 5, cycle time 1.5 and 3 seconds away give
    // 14.5. It is summed in double and narrowed only for Simulate.
    const double t = double(m_State.loopCount) * length + m_State.cycleTime + elapsed;
    // A restart too far ahead for float time fails its precision check and
    // leaves the system cleared and stopped: it must not start again.
    if (Simulate(float(t), true))
        Play(true);
}
