/*
 * Runs emitters and their animators from one global linked list. Each update walks the list; an
 * emitter first adds its new particles and then hands its array and frame info to the animator on
 * the same game object, which ages, moves and removes them. All emitters share one random
 * generator and all animators another, so results depend on list order and on the number of draws.
 * Both generators return to fixed seeds when objects wake after a load. The list holds plain
 * pointers, so an emitter must unlink itself before it dies.
 */
#include "Runtime/Particles/LegacyParticles.h"

#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
ParticleEmitter* s_First = nullptr;
ParticleEmitter* s_Last = nullptr;
int s_EmitterCount = 0;
// These start values must match the ones in the reseed functions below, or the first run would
// differ from the runs after a load.
Rand s_EmitterRandom(5);
Rand s_AnimatorRandom(2);

void ReseedEmittersOnLoad(int, WakeAfterLoadQueue*, AwakeFromLoadMode)
{
    ReseedLegacyEmitterRandom();
}

void ReseedAnimatorsOnLoad(int, WakeAfterLoadQueue*, AwakeFromLoadMode)
{
    ReseedLegacyAnimatorRandom();
}

void UpdateOnLoad(int, WakeAfterLoadQueue*, AwakeFromLoadMode)
{
    UpdateLegacyParticles();
}

void InitializeEmitterClass()
{
    EngineCallbackLists::Get().objectsDidWake.Register(&ReseedEmittersOnLoad);
}

void CleanupEmitterClass()
{
    EngineCallbackLists::Get().objectsDidWake.Unregister(&ReseedEmittersOnLoad);
}

void InitializeAnimatorClass()
{
    EngineCallbackLists::Get().objectsDidWake.Register(&ReseedAnimatorsOnLoad);
}

void CleanupAnimatorClass()
{
    EngineCallbackLists::Get().objectsDidWake.Unregister(&ReseedAnimatorsOnLoad);
}

Transform* TransformOf(const Component& component)
{
    const GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// trunc for a float count, 0 for NaN and negatives, capped at limit.
int TruncatedCount(float value, int limit)
{
    // The range is tested before the cast because converting NaN or an out-of-range float to int
    // is undefined. 3.7 gives 3.
    if (!(value > 0.0f))
        return 0;
    if (value >= float(limit))
        return limit;
    return int(value);
}
} // namespace

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleEmitter::~ParticleEmitter()
{
    // Without this the list ends or the neighbours would keep pointers to a destroyed emitter.
    UnlinkFromList();
}

void ParticleEmitter::LinkToList()
{
    // Calling this twice is harmless; a second insertion would break the links and the count. New
    // emitters go to the end, so they update after the older ones.
    if (m_InList)
        return;
    m_Previous = s_Last;
    m_Next = nullptr;
    if (s_Last != nullptr)
        s_Last->m_Next = this;
    else
        s_First = this;
    s_Last = this;
    m_InList = true;
    ++s_EmitterCount;
}

void ParticleEmitter::UnlinkFromList()
{
    if (!m_InList)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        s_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        s_Last = m_Previous;
    m_Previous = m_Next = nullptr;
    m_InList = false;
    --s_EmitterCount;
}

void ParticleEmitter::ResetPositions()
{
    Transform* transform = TransformOf(*this);
    emitterPosition = simulateInWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // Making both positions equal means the next emission sees no movement and inherits no
    // velocity from a jump.
    previousEmitterPosition = emitterPosition;
}

void ParticleEmitter::SetEmit(bool value)
{
    if (emit == value)
        return;
    emit = value;
    // List membership follows the active state of the object, not the new value. An emitter that
    // stops emitting stays linked, so its remaining particles still age and its animator can still
    // destroy the object.
    const GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        LinkToList();
    else
        UnlinkFromList();
    if (value)
        ResetPositions();
}

void ParticleEmitter::UpdateEmitter(float dt)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !enabled)
        return;
    frameInfo.particleSize = maxParticleSize;
    frameInfo.grownParticleSize = maxParticleSize;
    // A negative or NaN lifetime becomes 0, and the upper cap keeps the exponent used for the
    // grown size finite.
    frameInfo.longestLifetime = maxLifetime >= 0.0f ? std::min(maxLifetime, 1e20f) : 0.0f;
    frameInfo.inWorldSpace = simulateInWorldSpace;
    // This flag stays set once emission has been on, so the animator can tell a stopped emitter
    // from one that never started.
    frameInfo.hasEmitted = frameInfo.hasEmitted || emit;
    frameInfo.isEmitting = emit;
    ParticleAnimator* animator = static_cast<ParticleAnimator*>(go->FindComponentExact(kClassIDParticleAnimator));
    if (emit)
    {
        // A finished single burst lets the animator destroy the object
        // instead of starting again.
        const bool holdBurst =
            animator != nullptr && singleBurst && particles.empty() && animator->ShouldAutodestruct(frameInfo);
        if (!holdBurst)
            EmitForFrame(dt);
    }
    // The animator runs after emission, so new particles already lose one dt of life in their
    // first frame.
    if (animator != nullptr)
        animator->Update(particles, frameInfo, dt);
    // Classes 76 (the particle renderer of this pipeline) and 26 are not
    // part of this engine: nothing takes the particles from here.
}

void ParticleEmitter::EmitForFrame(float dt)
{
    int cap;
    // For a single burst the emission rate is a particle count, rounded to nearest: 10.5 gives
    // room for 11.
    if (singleBurst)
        cap = maxEmissionRate > float(kMaxLegacyParticles) ? kMaxLegacyParticles
                                                            : TruncatedCount(maxEmissionRate + 0.5f, kMaxLegacyParticles);
    else
    {
        // A steady stream holds about rate times lifetime particles, rounded up: 10 per second for
        // 2.55 s is 25.5, so room for 26.
        const float product = maxEmissionRate * maxLifetime;
        cap = product > float(kMaxLegacyParticles) ? kMaxLegacyParticles + 1
                                                   : TruncatedCount(product + 0.9999999f, kMaxLegacyParticles + 1);
    }
    if (size_t(cap) > particles.capacity())
        particles.reserve(size_t(cap));

    // Drawn even if nothing is emitted afterwards. The generator is shared, so skipping the draw
    // would shift the values of later emitters. A draw of 0 gives the maximum rate and 1 the
    // minimum.
    const float r = s_EmitterRandom.GetFloat();
    const float rate = std::min(minEmissionRate * r + maxEmissionRate * (1.0f - r), float(cap));
    int count = 0;
    if (singleBurst)
    {
        // A burst starts only when the previous one has died out completely.
        count = particles.empty() ? TruncatedCount(rate + 0.5f, kMaxLegacyParticles) : 0;
    }
    else
    {
        // The fraction carries over: at rate 20 and dt 0.02 each frame adds 0.4, so the third
        // frame reaches 1.2, emits one and keeps 0.2.
        const float a = rate * dt + emitRemainder;
        count = TruncatedCount(a, kMaxLegacyParticles + 1);
        emitRemainder = a - float(count);
    }
    // The array's capacity is the limit here. The remainder was taken before this cut, so
    // particles that do not fit are dropped, not delayed.
    count = std::min(count, int(particles.capacity()) - int(particles.size()));

    Transform* transform = TransformOf(*this);
    if (simulateInWorldSpace && transform != nullptr)
    {
        // Moved on even when nothing is emitted, so the difference of the two positions covers one
        // frame and not the whole time since the last particle.
        previousEmitterPosition = emitterPosition;
        emitterPosition = transform->GetPosition();
    }
    else
    {
        previousEmitterPosition = emitterPosition = Vector3f(0, 0, 0);
    }
    if (count >= 1)
        Emit(count, dt > 0.00001f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::Emit(int count, float inverseDt)
{
    if (count <= 0)
        return;
    // A pending reset has to come before the start velocity is computed, since that uses the
    // difference of the two positions.
    if (resetPositionsPending)
    {
        ResetPositions();
        resetPositionsPending = false;
    }
    const int oldSize = int(particles.size());
    // With 16200 particles alive, a request for 100 adds only 50.
    const int newSize = std::min(oldSize + count, kMaxLegacyParticles);
    if (newSize <= oldSize)
        return;
    particles.resize_uninitialized(size_t(newSize));
    // The resize leaves the new records uninitialized. After zeroing, a record whose life is not
    // set by InitializeParticles has none left and goes in the next animator pass.
    std::memset(static_cast<void*>(particles.data() + oldSize), 0, sizeof(LegacyParticle) * size_t(newSize - oldSize));

    Transform* transform = TransformOf(*this);
    Matrix4x4f rotation;
    rotation.SetIdentity();
    Vector3f startVelocity;
    if (simulateInWorldSpace)
    {
        if (transform != nullptr)
        {
            emitterPosition = transform->GetPosition();
            QuaternionToMatrix4x4(transform->GetRotation(), rotation);
        }
        // Dividing the movement by the frame time turns it into a velocity: 0.1 units at an
        // inverse dt of 50 and a scale of 0.5 add 2.5.
        startVelocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                        (emitterPosition - previousEmitterPosition) * inverseDt * inheritVelocityScale;
    }
    else
    {
        // In local space the world velocity is turned into the emitter's frame, the rotation stays
        // identity and no emitter movement is inherited.
        startVelocity =
            localVelocity + (transform != nullptr ? transform->InverseTransformDirection(worldVelocity) : worldVelocity);
    }
    InitializeParticles(particles, oldSize, startVelocity, rotation);
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    const std::uint8_t alphas[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                               "colorAnimation[3]", "colorAnimation[4]"};
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(colorAnimation[i], kColorNames[i], 0x800);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow");
    transfer.Transfer(rndForce, "rndForce");
    transfer.Transfer(force, "force");
    transfer.Transfer(damping, "damping");
    // Applied when writing as well as reading. The negated test also turns NaN into 0, and the
    // range 0 to 1 means damping can only slow particles.
    if (!(damping >= 0.0f))
        damping = 0.0f;
    damping = std::min(damping, 1.0f);
    transfer.Transfer(stopSimulation, "stopSimulation");
    // Stored as a flag: reading true keeps an armed state (1 or 2).
    bool armed = autodestruct != 0;
    transfer.Transfer(armed, "autodestruct");
    if constexpr (TransferFunction::IsReading())
    {
        if (!armed)
            autodestruct = 0;
        else if (autodestruct != 1 && autodestruct != 2)
            autodestruct = 1;
    }
}
ORVEX_IMPLEMENT_TRANSFER(ParticleAnimator)

bool ParticleAnimator::ShouldAutodestruct(const LegacyFrameInfo& frameInfo) const
{
    // Whether particles are left is not tested here; both callers check for an empty array
    // themselves. State 2 is enough even while the emitter is on, which is how a finished single
    // burst ends.
    return autodestruct != 0 && IsPlayerSimulating() &&
           (autodestruct == 2 || (frameInfo.hasEmitted && !frameInfo.isEmitting));
}

void ParticleAnimator::Update(dynamic_array<LegacyParticle>& particles, LegacyFrameInfo& frameInfo, float dt)
{
    if (particles.empty())
    {
        if (ShouldAutodestruct(frameInfo))
            if (GameObject* go = GetGameObjectPtr())
                DestroyObjectDelayed(go, -100.0f);
        return;
    }
    // Done before the stopSimulation check, so seeing particles counts even while they are frozen.
    if (autodestruct == 1)
        autodestruct = 2;
    if (stopSimulation)
        return;
    // Inverted infinite bounds let the first surviving particle set both corners. If none survives
    // they stay inverted, which marks them as empty.
    frameInfo.boundsMin = Vector3f(HUGE_VALF, HUGE_VALF, HUGE_VALF);
    frameInfo.boundsMax = Vector3f(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF);

    const Transform* transform = TransformOf(*this);
    Vector3f axis;
    if (frameInfo.inWorldSpace)
        axis = worldRotationAxis + (transform != nullptr ? transform->TransformDirection(localRotationAxis)
                                                         : localRotationAxis);
    else
        axis = localRotationAxis + (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis)
                                                         : worldRotationAxis);
    // Powers of dt make growth and damping independent of the frame rate: two steps of 0.5 s
    // multiply to the same factor as one of 1 s. A sizeGrow of 1 doubles the size each second.
    const float growth = std::pow(1.0f + sizeGrow, dt);
    const float keep = std::pow(damping, dt);

    int count = int(particles.size());
    for (int i = 0; i < count;)
    {
        LegacyParticle& p = particles[size_t(i)];
        p.lifeLeft -= dt;
        if (!(p.lifeLeft > 0.0f))
        {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // in this pass. Particle order is not kept.
            p = particles[size_t(count - 1)];
            --count;
            continue;
        }
        if (doesAnimateColor)
        {
            // Key 0 is birth and key 4 is death. Staying just below 4 keeps k at 3 or less, so
            // that 3 - k is a valid index. An e of 2.5 gives k 2 and f 128, halfway from key 2 to
            // key 1; the default alphas 255 and 180 mix to 217.
            float e = std::min(4.0f * p.lifeLeft / p.lifeStart, 4.0f - 0.00001f);
            // A negative or undefined life would index outside the keys.
            if (!(e >= 0.0f))
                e = 0.0f;
            const int k = int(e);
            const int f = int((e - float(k)) * 255.0f + 0.5f);
            const ColorRGBA32& a = colorAnimation[4 - k];
            const ColorRGBA32& b = colorAnimation[3 - k];
            auto mix = [f](int from, int to) { return std::uint8_t(from + (((to - from) * f) >> 8)); };
            p.color = ColorRGBA32(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
        }
        // Three draws per surviving particle, taken in separate statements because the evaluation
        // order of constructor arguments is not fixed.
        const float rx = s_AnimatorRandom.GetFloat();
        const float ry = s_AnimatorRandom.GetFloat();
        const float rz = s_AnimatorRandom.GetFloat();
        Vector3f v = p.velocity * keep + force * dt +
                     Vector3f(rndForce.x * (1.0f - 2.0f * rx), rndForce.y * (1.0f - 2.0f * ry),
                              rndForce.z * (1.0f - 2.0f * rz)) *
                         dt;
        // The cross product turns the velocity about the axis. The position then moves with the
        // new velocity, not the old one.
        v = v + dt * Cross(axis, v);
        p.velocity = v;
        p.position += v * dt;
        p.size *= growth;
        frameInfo.boundsMin = Vector3f(std::min(frameInfo.boundsMin.x, p.position.x),
                                       std::min(frameInfo.boundsMin.y, p.position.y),
                                       std::min(frameInfo.boundsMin.z, p.position.z));
        frameInfo.boundsMax = Vector3f(std::max(frameInfo.boundsMax.x, p.position.x),
                                       std::max(frameInfo.boundsMax.y, p.position.y),
                                       std::max(frameInfo.boundsMax.z, p.position.z));
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    particles.resize_uninitialized(size_t(count));
    // Gives the largest size a particle can reach: 0.25 with a sizeGrow of 1 and a lifetime of 2 s
    // becomes 1. Shrinking particles are largest at the start, so the value set by the emitter
    // stands.
    if (sizeGrow >= 0.0f)
        frameInfo.grownParticleSize = frameInfo.particleSize * std::pow(1.0f + sizeGrow, frameInfo.longestLifetime);
}

void UpdateLegacyParticlesWithDelta(float dt)
{
    // Tiny or zero steps, such as a paused frame, leave particles, random draws and autodestruct
    // untouched.
    if (dt < 0.0001f)
        return;
    for (ParticleEmitter* emitter = s_First; emitter != nullptr;)
    {
        // The emitter may leave the list in its own update.
        ParticleEmitter* next = emitter->m_Next;
        emitter->UpdateEmitter(dt);
        emitter = next;
    }
}

void UpdateLegacyParticles()
{
    UpdateLegacyParticlesWithDelta(GetDeltaTime());
}

int GetLegacyEmitterCount()
{
    return s_EmitterCount;
}

void ReseedLegacyEmitterRandom()
{
    s_EmitterRandom.SetSeed(5);
}

void ReseedLegacyAnimatorRandom()
{
    s_AnimatorRandom.SetSeed(2);
}

void RegisterLegacyParticleClasses()
{
    // Wake callbacks are registered and removed with the class, so reseeding is active only while
    // the class is set up.
    RegisterClassInitCallbacks(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClassWithBases,
                               &InitializeEmitterClass, nullptr, &CleanupEmitterClass);
    RegisterClassInitCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClassWithBases,
                               &InitializeAnimatorClass, nullptr, &CleanupAnimatorClass);
}

void LegacyParticlesStartup()
{
    GetPlayerSteps().Fill(PlayerStep::kLegacyParticles, &UpdateLegacyParticles, "orvex_particles");
    // The same update also runs when loaded objects have woken, in addition to the player step.
    EngineCallbackLists::Get().objectsDidWake.Register(&UpdateOnLoad);
}

namespace
{
void NoLegacyParticlesWork() {}
} // namespace

void RegisterLegacyParticlesModule()
{
    RegisterModule(&NoLegacyParticlesWork, &LegacyParticlesStartup, &NoLegacyParticlesWork);
}
