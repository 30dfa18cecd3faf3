/*
 * Advances one particle system by a frame in three phases. PreUpdate refreshes the transform,
 * emitter velocity, optional arrays and event capacity; SimulationStep cuts the pending time into
 * steps that age, move and emit particles; PostUpdate hands recorded sub-emitter events to their
 * targets and releases what PreUpdate gathered. SynchronousUpdate runs the three in that order
 * with event recording switched off. Particles fed from another system can land in a staging
 * storage, which is merged only between steps, when no loop walks the main arrays. m_State carries
 * the cycle clock, emission carry and pending time from frame to frame.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Bounds both the stepping loop and the event estimate, so a huge pending time cannot keep either
// running without end.
constexpr int kMaxStepsPerUpdate = 100000;
}

float ParticleFixedDeltaTime()
{
    const float fixed = GetFixedDeltaTime();
    // A zero or negative setting falls back to 0.02 s, so fixed stepping has a positive step to
    // count down with.
    return fixed > 0.0f ? fixed : 0.02f;
}

float ParticleSystem::StepSize(bool fixedStepping, float dt)
{
    if (fixedStepping)
        return ParticleFixedDeltaTime();
    if (dt <= 0.03f)
        return dt;
    // Equal steps of at most 0.03 s that together make up dt: 0.1 gives ceil(3.33) = 4 steps of
    // 0.025.
    return dt / std::ceil(dt / 0.03f);
}

void ParticleSystem::ConsumeStartDelay(float& delay, float& time)
{
    if (delay <= 0.0f)
        return;
    delay -= time;
    // The overshoot is taken while delay may still be negative, hence the clamp after it. Delay
    // 0.1 with time 0.25 leaves 0.15 to simulate; delay 0.5 with time 0.2 leaves no time and a
    // delay of 0.3.
    time = delay <= 0.0f ? -delay : 0.0f;
    delay = std::max(delay, 0.0f);
}

void ParticleSystem::AdvanceCycleTime(float step)
{
    m_State.cycleTime += step;
    if (m_Settings.looping)
    {
        // One subtraction lands inside the cycle only while step is no longer than it. With a
        // length of 5, 4.9 + 0.2 wraps to 0.1 and counts a loop; landing exactly on 5 stays there
        // until the next step.
        if (m_State.cycleTime > m_Settings.lengthInSec)
        {
            m_State.cycleTime -= m_Settings.lengthInSec;
            ++m_State.loopCount;
        }
    }
    else
    {
        m_State.cycleTime = std::min(m_State.cycleTime, m_Settings.lengthInSec);
    }
}

void ParticleSystem::PreUpdate(float dt)
{
    // Read before the matrix is overwritten below: last frame's matrix is the only record of where
    // the emitter was.
    const Vector3f previous = m_State.localToWorld.GetPosition();
    if (const GameObject* go = GetGameObjectPtr())
    {
        if (Transform* transform = go->GetTransform())
        {
            transform->GetLocalToWorldMatrixNoScale(m_State.localToWorld);
            Matrix4x4f::InvertAffine(m_State.localToWorld, m_State.worldToLocal);
            m_State.emitterScale = transform->GetLossyScale();
        }
    }
    const Vector3f current = m_State.localToWorld.GetPosition();
    Vector3f from = previous;
    // After a reset the emitter counts as not having moved, so the jump to its new place gives no
    // velocity. The start delay is reloaded at the same moment.
    if (m_State.resetEmitterPosition)
    {
        from = current;
        m_State.delayRemaining = m_Settings.startDelay;
        m_State.resetEmitterPosition = false;
    }
    // With a tiny dt, or while not playing, the last velocity is kept instead of dividing by
    // almost zero. Particles that move with the transform are stored in its space and need no
    // emitter velocity.
    if (dt > 0.0001f && m_State.playing)
        m_State.emitterVelocity = m_Settings.moveWithTransform ? Vector3f(0, 0, 0) : (current - from) / dt;
    MergeStaged();
    // Both storages get the array, because a sub-emitter event can start particles, and so run the
    // modules, in either one.
    if (m_Rotation->enabled || m_RotationBySpeed->enabled)
    {
        m_Particles.EnsureRotationalSpeeds();
        m_Staging.EnsureRotationalSpeeds();
    }
    const int birthTargets = m_Sub->enabled ? m_Sub->GetTargetCount(kSubEmitterBirth) : 0;
    if (birthTargets > 0)
    {
        m_Particles.SetBirthAccumulatorCount(birthTargets);
        m_Staging.SetBirthAccumulatorCount(birthTargets);
    }
    const int targets = m_Sub->enabled ? PrepareSubEmitterTargets(*this, m_State) : 0;
    if (!m_Sub->enabled)
        ReleaseSubEmitterTargets(m_State);
    if (m_State.eventsEnabled)
    {
        // Events recorded while this system was fed after its last
        // post-update stay for this frame's.
        m_State.eventCapacity = EstimateEventCapacity(dt, targets);
        // When carried events exceed the new capacity, those at the end of the array are dropped.
        // Reserving up front lets recording fill the capacity without reallocating.
        if (int(m_State.events.size()) > m_State.eventCapacity)
            m_State.events.resize_uninitialized(size_t(m_State.eventCapacity));
        m_State.events.reserve(size_t(m_State.eventCapacity));
    }
    else
    {
        m_State.eventCapacity = 0;
    }
    if (m_Collision->enabled)
        m_Collision->PreUpdate(m_Settings, m_State);
    if (m_ExternalForces->enabled)
        ExternalForcesModule::GatherSources(m_State);
}

// Dry run of the coming frame's emission. The running sum of live counts stands for one event per
// particle, step and target; deaths are not subtracted. With 3 live, two steps emitting 1 each and
// one target, live goes 4, 5 and sum 4, 9, giving 5 + 5 + 9 = 19 events.
int ParticleSystem::EstimateEventCapacity(float dt, int targets) const
{
    constexpr int kMaxEvents = 1024;
    if (targets <= 0)
        return 0;
    const float scaledDt = dt * std::max(0.0f, m_Settings.speed);
    const float step = StepSize(false, scaledDt);
    std::int64_t live = m_Particles.Count();
    std::int64_t others = 5 + live;
    if (step >= 0.00001f && step <= scaledDt && m_Emission.enabled && !m_State.emissionStopped)
    {
        // A copy, so the estimate does not use up the carry that the real emission continues from.
        EmissionState emission{m_State.emissionSpacing, m_State.emissionRemainder};
        float time = m_State.cycleTime;
        std::int64_t sum = 0;
        // Bounded like the step itself: with nothing emitted the sum never
        // reaches the cap, and a huge speed leaves pending - step unchanged.
        int stepsLeft = kMaxStepsPerUpdate;
        for (float pending = m_State.pendingTime + scaledDt; pending >= step && --stepsLeft >= 0; pending -= step)
        {
            float next = time + step;
            if (m_Settings.looping && next > m_Settings.lengthInSec)
                next -= m_Settings.lengthInSec;
            int total = 0, fromRate = 0;
            EmissionModule::Emit(emission, total, fromRate, m_Emission, m_State.emitterVelocity, time, next, step,
                                 m_Settings.lengthInSec);
            time = next;
            live += total;
            sum += live;
            if ((5 + live + sum) * targets >= kMaxEvents)
                break;
        }
        others = 5 + live + sum;
    }
    // The product is formed in 64 bits and capped before the cast, so large counts cannot overflow
    // int.
    return int(std::min<std::int64_t>(kMaxEvents, others * targets));
}

// Changes velocities and rotation speeds but leaves positions to the callers. The order counts:
// the clamp runs after the velocity and force modules and so works on their result, and rotation
// by speed follows the clamp.
void ParticleSystem::UpdateModulesOnRange(ParticleStorage& storage, int from, int to, float dt)
{
    m_Initial.Update(m_Settings, m_State, storage, from, to, dt);
    if (m_Rotation->enabled)
        m_Rotation->Update(m_Settings, m_State, storage, from, to);
    if (m_Velocity->enabled)
        m_Velocity->Update(m_Settings, m_State, storage, from, to);
    if (m_Force->enabled)
        m_Force->Update(m_Settings, m_State, storage, from, to, dt);
    if (m_ExternalForces->enabled)
        m_ExternalForces->Update(m_Settings, m_State, storage, from, to, dt);
    if (m_ClampVelocity->enabled)
        m_ClampVelocity->Update(m_Settings, m_State, storage, from, to, dt);
    if (m_RotationBySpeed->enabled)
        m_RotationBySpeed->Update(m_Settings, m_State, storage, from, to, dt);
}

// Runs one step on the particles from index from to the end; a from above 0 confines it to newly
// fed particles.
void ParticleSystem::ParticleUpdate(ParticleStorage& storage, int from, float dt)
{
    UpdateModulesOnRange(storage, from, storage.Count(), dt);
    for (int i = from; i < storage.Count();)
    {
        // Age is a percentage of lifetime: 2 s is stored as 0.5, so a step of 0.02 adds 1. Exactly
        // 100 is still alive. After a kill i stays put, because the last particle has moved into
        // the slot and has not been aged yet.
        storage.agePercent[i] += dt * 100.0f * storage.inverseLifetime[i];
        if (storage.agePercent[i] > 100.0f)
            KillParticle(m_Settings, m_State, storage, i);
        else
            ++i;
    }
    const int count = storage.Count();
    // stepVelocity adds to this step's movement without becoming part of velocity.
    for (int i = from; i < count; ++i)
        storage.position[i] += dt * (storage.velocity[i] + storage.stepVelocity[i]);
    if (storage.hasRotationalSpeeds)
        for (int i = from; i < count; ++i)
            storage.rotation[i] += dt * storage.rotationalSpeed[i];
    if (m_Sub->enabled)
        m_Sub->Update(m_Settings, m_State, storage, from, storage.Count(), dt);
    if (m_Collision->enabled)
        m_Collision->Update(m_Settings, m_State, storage, from, dt);
}

// Initializes the particles from first to the end, then simulates each over the part of the step
// it has already lived. Callers store the new emission spacing and remainder in m_State
// beforehand, since both are read here.
void ParticleSystem::StartParticles(const Vector3f& emitterVelocity, const Matrix4x4f& emitMatrix,
                                    ParticleStorage& storage, int first, float t, float s, int fromRate,
                                    float stepsRemaining)
{
    m_Initial.Start(m_Settings, m_State, storage, emitMatrix, first, t);
    if (m_Shape.enabled)
        m_Shape.Start(m_Settings, m_State, storage, emitMatrix, first, t);
    const float u = t / m_Settings.lengthInSec;
    for (int i = first; i < storage.Count(); ++i)
    {
        const float speed = m_Initial.startSpeed.Evaluate(u, ParticleRandom01(storage, i, kStartSpeedSalt));
        // The velocity left by the Start calls is scaled by the start speed. The random value
        // comes from the particle's seed and a salt, so it is repeatable.
        storage.velocity[i] = storage.velocity[i] * speed + m_Initial.inheritVelocity * emitterVelocity;
    }
    for (int i = first; i < storage.Count();)
    {
        const int j = i - first;
        float f = 0.0f;
        // f is the share of the step since birth. Spacing 0.25 and remainder 0.5 give 0.125,
        // 0.375, 0.625 for the first three rate particles. Burst particles keep 0 and are born at
        // the end of the step.
        if (j < fromRate)
            f = std::clamp((float(j) + m_State.emissionRemainder) * m_State.emissionSpacing, 0.0f, 1.0f);
        const float preTime = f * s;
        UpdateModulesOnRange(storage, i, i + 1, preTime);
        // The matrix holds the emitter's place at the end of the frame, so the particle is moved
        // back to where the emitter was at its birth. At 10 units/s, s = 0.02, f = 0.5 and 3 steps
        // remaining, that is 3.5 * 0.02 * 10 = 0.7 units.
        storage.position[i] -= (f + stepsRemaining) * s * emitterVelocity;
        storage.agePercent[i] += preTime * 100.0f * storage.inverseLifetime[i];
        if (storage.agePercent[i] > 100.0f)
        {
            // A very short lifetime can end within the step of birth. The particle moved into slot
            // i still has to be started, so i is not advanced.
            KillParticle(m_Settings, m_State, storage, i);
            continue;
        }
        storage.position[i] += preTime * (storage.velocity[i] + storage.stepVelocity[i]);
        if (storage.hasRotationalSpeeds)
            storage.rotation[i] += preTime * storage.rotationalSpeed[i];
        if (m_Sub->enabled)
            m_Sub->Update(m_Settings, m_State, storage, i, i + 1, preTime);
        ++i;
    }
}

void ParticleSystem::EmitParticles(ParticleStorage& storage, float currentTime, float step, int fromRate, int total,
                                   float stepsRemaining)
{
    if (total <= 0)
        return;
    // At the particle limit first equals the new count, and StartParticles then has an empty
    // range.
    const int first = AddParticles(storage, total, m_Initial.maxNumParticles);
    const Matrix4x4f emitMatrix = m_Settings.moveWithTransform ? IdentityMatrix() : m_State.localToWorld;
    StartParticles(m_State.emitterVelocity, emitMatrix, storage, first, currentTime, step, fromRate, stepsRemaining);
}

void ParticleSystem::MergeStaged()
{
    const int staged = m_Staging.Count();
    if (staged == 0)
        return;
    const int at = m_Particles.Count();
    // Resized first, because AppendFrom writes into existing slots and does not grow the arrays.
    m_Particles.Resize(at + staged);
    m_Particles.AppendFrom(m_Staging, at, m_Particles.hasRotationAxes, m_Particles.birthAccumulatorCount > 0);
    m_Staging.Clear();
}

void ParticleSystem::SimulationStep(float dt, bool fixedStepping, int rayBudget, bool closedForm)
{
    m_State.rayBudget = rayBudget;
    const float scaledDt = dt * std::max(0.0f, m_Settings.speed);
    const float step = StepSize(fixedStepping, scaledDt);
    // Written as a negation so that NaN is rejected too. A step of 0 would never bring pendingTime
    // down.
    if (!(step >= 0.00001f))
        return;
    const float length = m_Settings.lengthInSec;
    if (m_State.playing)
    {
        m_State.pendingTime += scaledDt;
        EmissionState emission{m_State.emissionSpacing, m_State.emissionRemainder};
        // Types other than 0 emit once per call over the whole frame; type 0 emits inside the
        // loop, step by step.
        if (m_Emission.m_Type != 0 && !m_State.emissionStopped && m_Emission.enabled)
        {
            float end = m_State.cycleTime + m_State.pendingTime;
            end = m_Settings.looping ? std::fmod(end, length) : std::min(end, length);
            int total, fromRate;
            EmissionModule::Emit(emission, total, fromRate, m_Emission, m_State.emitterVelocity, m_State.cycleTime, end,
                                 scaledDt, length);
            // Stored before EmitParticles, because StartParticles reads both to spread the rate
            // particles.
            m_State.emissionSpacing = emission.spacing;
            m_State.emissionRemainder = emission.remainder;
            EmitParticles(m_Particles, end, scaledDt, fromRate, total, 0.0f);
        }

        ConsumeStartDelay(m_State.delayRemaining, m_State.pendingTime);
        float s = step;
        // A stored speed of 1e30 makes a frame worth more steps than any
        // frame can run, and past 2^24 steps pendingTime - s stops changing:
        // beyond the bound the rest of the frame's time is dropped.
        int stepsLeft = kMaxStepsPerUpdate;
        while (m_State.pendingTime >= s)
        {
            if (--stepsLeft < 0)
            {
                m_State.pendingTime = 0.0f;
                break;
            }
            // A large backlog is worked off in coarse steps: 1500 s takes 10 s steps down to 1000,
            // 1 s steps down to 100, then the normal step. The cap at length keeps a coarse step
            // within the single wrap of AdvanceCycleTime.
            if (m_State.pendingTime > 1000.0f)
                s = std::min(10.0f, length);
            else if (m_State.pendingTime > 100.0f)
                s = std::min(1.0f, length);
            else
                s = step;
            const float previous = m_State.cycleTime;
            AdvanceCycleTime(s);
            const float current = m_State.cycleTime;
            // Steps still to come after this one: 0.1 pending at 0.025 gives 3.
            const float stepsRemaining = std::max(0.0f, m_State.pendingTime / s - 1.0f);
            if (current >= length && !m_Settings.looping)
            {
                // Set ahead of the emission check below, so the step that reaches the end no
                // longer emits.
                m_State.needsRestart = true;
                m_State.emissionStopped = true;
            }
            // Existing particles advance before new ones are emitted; the other way round, new
            // ones would be aged by a full step on top of their own partial one. In closed form
            // only the records age, and the particles are evaluated once after the loop.
            if (closedForm)
                for (ClosedFormEmission& record : m_State.closedFormEmissions)
                    record.age += s;
            else
                ParticleUpdate(m_Particles, 0, s);
            if (m_Emission.m_Type == 0 && !m_State.emissionStopped && m_Emission.enabled)
            {
                emission = {m_State.emissionSpacing, m_State.emissionRemainder};
                int total, fromRate;
                EmissionModule::Emit(emission, total, fromRate, m_Emission, m_State.emitterVelocity, previous, current,
                                     s, length);
                m_State.emissionSpacing = emission.spacing;
                m_State.emissionRemainder = emission.remainder;
                if (closedForm)
                    RecordClosedFormEmission(current, s, fromRate, total);
                else
                    EmitParticles(m_Particles, current, s, fromRate, total, stepsRemaining);
            }
            m_State.pendingTime -= s;
            MergeStaged();
            // Spherical zones test the system's current extent.
            if (!closedForm && m_ExternalForces->enabled && m_State.pendingTime >= s)
                ComputeBounds();
        }
        if (closedForm)
            EvaluateClosedForm();
    }
    ComputeBounds();
    // Only flagged here; PostUpdate does the push to the renderer.
    m_BoundsToPush = true;
}

void ParticleSystem::PostUpdate()
{
    if (!m_State.events.empty())
    {
        // Dispatching feeds other systems, which may record into this
        // array again: those wait for the next post-update.
        const dynamic_array<SubEmitterEvent> events(std::move(m_State.events));
        m_State.events = dynamic_array<SubEmitterEvent>();
        m_State.events.reserve(events.capacity());
        for (const SubEmitterEvent& event : events)
        {
            ParticleSystem* list[2];
            const int n = m_Sub->GetTargets(event.kind, list);
            // The index dates from when the event was recorded, so it is checked against the
            // targets as they are now.
            if (event.index >= 0 && event.index < n)
                list[event.index]->EmitSubEmitterEvent(event, false);
        }
    }
    ReleaseSubEmitterTargets(m_State);
    CollisionModule::PostUpdate(m_State);
    ExternalForcesModule::ReleaseSources(m_State);
    MergeStaged();
    if (m_BoundsToPush)
        PushBoundsToRenderer();
}

// Starts the event's particles in a frame whose z axis points along the event velocity, then ages
// them to catch up with the time since the trigger.
void ParticleSystem::EmitSubEmitterEvent(const SubEmitterEvent& event, bool intoStaging)
{
    if (event.count < 1)
        return;
    Vector3f velocity = event.velocity;
    const float speed = Magnitude(velocity);
    const Vector3f z = speed > 0.00001f ? velocity / speed : Vector3f(0.0f, 0.0f, 1.0f);
    // Any x across the direction: the turn about z is free.
    const Vector3f helper = std::fabs(z.y) < 0.99f ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(1.0f, 0.0f, 0.0f);
    const Vector3f x = Normalize(Cross(helper, z));
    const Vector3f y = Cross(z, x);
    Matrix4x4f emitMatrix;
    emitMatrix.SetBasisAndTranslation(event.position, x, y, z);
    // Particles of such a system are stored in its local space, so the world-space event is
    // converted first.
    if (m_Settings.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(m_State.worldToLocal, emitMatrix, local);
        emitMatrix = local;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float t = event.cycleTime;
    if (m_Settings.looping)
        t = std::fmod(t, m_Settings.lengthInSec);
    ParticleSubEmitterFeedScope feeding;
    ParticleStorage& storage = intoStaging ? m_Staging : m_Particles;
    const int first = AddParticles(storage, event.count, m_Initial.maxNumParticles);
    StartParticles(velocity, emitMatrix, storage, first, t, event.stepDuration, event.rateCount, 0.0f);
    // The storage was empty: the system is woken to simulate what it was fed, with its own
    // emission stopped.
    if (first == 0)
    {
        m_State.playing = true;
        m_State.emissionStopped = true;
        AddToActiveList();
    }
    const float fixed = GetFixedDeltaTime();
    // Whole fixed steps only: an age of 0.05 at 0.02 runs two and drops 0.01. Starting at first
    // leaves older particles alone, and the lower bound on fixed prevents an endless loop.
    for (float age = event.age; fixed > 0.0001f && age >= fixed; age -= fixed)
        ParticleUpdate(storage, first, fixed);
}

void ParticleSystem::SynchronousUpdate(float dt, bool fixedStepping, bool closedForm)
{
    m_State.eventsEnabled = false;
    PreUpdate(dt);
    SimulationStep(dt, fixedStepping, 0, closedForm);
    PostUpdate();
}
