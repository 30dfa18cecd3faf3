/*
 * Feeds other particle systems from the births, lives and deaths of this one's particles.
 * PrepareSubEmitterTargets copies what is needed from the target systems into the state; Update
 * and KillParticle then work from that copy, and both end in TriggerSubEmitter. There the target's
 * emission is evaluated at the particle, and the result is either queued as an event or handed to
 * the target at once.
 */
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cfloat>

// Each kind owns two neighbouring slots: kind 1 reads slots 2 and 3. Empty slots are skipped and
// the rest packed forward, so with only slot 3 set the system lands in out[0] and the count is 1.
int SubModule::GetTargets(int kind, ParticleSystem* out[2]) const
{
    out[0] = out[1] = nullptr;
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int n = 0;
    for (int slot = kind * 2; slot < kind * 2 + 2; ++slot)
        if (ParticleSystem* system = targets[slot].Dereference())
            out[n++] = system;
    return n;
}

int SubModule::GetAllTargets(ParticleSystem* out[6]) const
{
    std::fill(out, out + kSlots, nullptr);
    int n = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* list[2];
        const int count = GetTargets(kind, list);
        for (int i = 0; i < count; ++i)
            out[n++] = list[i];
    }
    return n;
}

int SubModule::GetTargetCount(int kind) const
{
    ParticleSystem* list[2];
    return GetTargets(kind, list);
}

void SubModule::Update(const ParticleSystemSettings& settings, ParticleSystemState& state, ParticleStorage& storage,
                       int from, int to, float dt) const
{
    // Birth accumulators may cover fewer targets than the state lists, and the loop indexes both.
    const int birthTargets = std::min(state.subEmitterTargetCounts[kSubEmitterBirth], storage.birthAccumulatorCount);
    for (int k = 0; k < birthTargets; ++k)
    {
        const SubEmitterTarget& target = state.subEmitterTargets[kSubEmitterBirth][k];
        for (int i = from; i < to; ++i)
        {
            // Turns percent of life into seconds: 50 percent at an inverse lifetime of 0.25 is 0.5
            // / 0.25 = 2.
            const float age = storage.agePercent[i] * 0.01f / storage.inverseLifetime[i];
            const float t = age - target.startDelay;
            if (t < 0.0f || t >= target.window)
                continue;
            // The remainder is kept per target and particle between updates, so a rate too low to
            // emit in one step still adds up over several.
            EmissionState accumulator{0.0f, storage.birthAccumulators[k][i]};
            TriggerSubEmitter(accumulator, target, settings, state, storage, kSubEmitterBirth, k, i, t, dt,
                              target.window);
            storage.birthAccumulators[k][i] = accumulator.remainder;
        }
    }
}

void ReleaseSubEmitterTargets(ParticleSystemState& state)
{
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        delete[] state.subEmitterTargets[kind];
        // Nulling the pointer and count makes a repeated release harmless and leaves the trigger
        // loops nothing to visit.
        state.subEmitterTargets[kind] = nullptr;
        state.subEmitterTargetCounts[kind] = 0;
    }
}

int PrepareSubEmitterTargets(ParticleSystem& system, ParticleSystemState& state)
{
    // The state owns these arrays through bare pointers, so the old ones must go before new ones
    // are stored.
    ReleaseSubEmitterTargets(state);
    int total = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* list[2];
        const int n = system.GetSubModule().GetTargets(kind, list);
        if (n == 0)
            continue;
        SubEmitterTarget* targets = new SubEmitterTarget[size_t(n)];
        for (int i = 0; i < n; ++i)
        {
            ParticleSystem& target = *list[i];
            const ParticleSystemSettings& settings = target.GetSettings();
            targets[i].emission = target.GetEmissionModule();
            targets[i].startDelay = settings.startDelay;
            // A looping target is fed for as long as the particle lives; otherwise feeding ends
            // after the target's length.
            targets[i].window = settings.looping ? FLT_MAX : settings.lengthInSec;
            targets[i].system = &target;
            // This changes the target's own state, not the feeding system's: its emission is
            // stopped and it is marked as a sub-emitter.
            ParticleSystemState& fed = target.GetState();
            fed.isSubEmitter = true;
            fed.emissionStopped = true;
            fed.closedFormBlocked = true;
        }
        state.subEmitterTargets[kind] = targets;
        state.subEmitterTargetCounts[kind] = n;
        total += n;
    }
    return total;
}

namespace
{
// Main thread: above 0 while a target is being fed. A fed target's own
// triggers then only go into its event array, so systems that feed each
// other pass particles on one level per post-update instead of recursing.
thread_local int t_FeedDepth = 0;
} // namespace

ParticleSubEmitterFeedScope::ParticleSubEmitterFeedScope()
{
    // A count rather than a flag, so leaving an inner scope doesn't end an outer one.
    ++t_FeedDepth;
}

ParticleSubEmitterFeedScope::~ParticleSubEmitterFeedScope()
{
    --t_FeedDepth;
}

void TriggerSubEmitter(EmissionState& accumulator, const SubEmitterTarget& target,
                       const ParticleSystemSettings& settings, ParticleSystemState& state,
                       const ParticleStorage& storage, int kind, int index, int particle, float t, float dt,
                       float duration)
{
    Vector3f position, velocity;
    GetParticleWorldPositionAndVelocity(storage, particle, settings, state, position, velocity);
    int total = 0, rateCount = 0;
    EmissionModule::Emit(accumulator, total, rateCount, target.emission, velocity, std::max(0.0f, t - dt), t, dt,
                         duration);
    if (total == 0)
        return;
    const SubEmitterEvent event{accumulator.spacing, accumulator.remainder, position, velocity, kind, index, total,
                                rateCount,           dt,                    t,        0.0f};
    // Queued events wait for a later hand-over; once the array is at capacity, further ones are
    // dropped. Otherwise the target is fed straight away.
    if (state.eventsEnabled || t_FeedDepth > 0)
    {
        if (int(state.events.size()) < state.eventCapacity)
            state.events.push_back(event);
        return;
    }
    target.system->EmitSubEmitterEvent(event, true);
}

void TriggerSubEmitters(int kind, const ParticleSystemSettings& settings, ParticleSystemState& state,
                        const ParticleStorage& storage, int i)
{
    for (int k = 0; k < state.subEmitterTargetCounts[kind]; ++k)
    {
        // A one-off trigger has no history, so it starts from an empty accumulator, and the step
        // handed to Emit runs from 0 to 0.0001.
        EmissionState accumulator{0.0f, 0.0f};
        TriggerSubEmitter(accumulator, state.subEmitterTargets[kind][k], settings, state, storage, kind, k, i, 0.0001f,
                          0.0001f, 1.0f);
    }
}

void KillParticle(const ParticleSystemSettings& settings, ParticleSystemState& state, ParticleStorage& storage, int i)
{
    // Must come before the particle is removed, as the trigger reads its position and velocity
    // from the storage.
    if (state.subEmitterTargetCounts[kSubEmitterDeath] > 0)
        TriggerSubEmitters(kSubEmitterDeath, settings, state, storage, i);
    KillParticle(storage, i);
}
