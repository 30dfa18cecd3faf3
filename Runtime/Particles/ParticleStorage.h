#pragma once
// The particles of one system as parallel arrays, the two records every
// module gets beside them (settings and runtime state) and the module base.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>

// One particle's collision, in world space. The receiver is the hit
// collider's rigid body, or the collider itself when it has none.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
    int receiverInstanceID;
};

struct CollisionEventBuffers
{
    dynamic_array<ParticleCollisionEvent> events[2];
    int current = 0;

    void SwapBuffers()
    {
        current = (current + 1) % 2;
        events[current].clear();
    }
    void ClearBuffers()
    {
        events[0].clear();
        events[1].clear();
    }
};

class ParticleStorage
{
public:
    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> stepVelocity;
    dynamic_array<Vector3f> rotationAxis;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<std::uint32_t> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> inverseLifetime;
    dynamic_array<float> birthAccumulators[2];
    CollisionEventBuffers collisionEvents;
    bool hasRotationAxes = false;
    bool hasRotationalSpeeds = false;
    bool collectsCollisionEvents = false;
    int birthAccumulatorCount = 0;

    int Count() const { return int(position.size()); }
    void Resize(int n);
    void Reserve(int n);
    void Clear() { Resize(0); }
    void EnsureRotationalSpeeds();
    void EnsureRotationAxes();
    void SetBirthAccumulatorCount(int n);
    void SetCollectsCollisionEvents(bool on);
    void Swap(int i, int j);
    void CopyParticle(int to, int from);
    void AppendFrom(const ParticleStorage& other, int at, bool withAxes, bool withAccumulators);
};

struct ParticleSystemSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    std::uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;
};

inline Matrix4x4f IdentityMatrix()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// One emission of the closed-form path: the particles it made follow from
// it and their seeds, so none is stored.
struct ClosedFormEmission
{
    float emitTime;
    float age;
    float remainder;
    float spacingTime;
    int count;
    // The first rateCount particles came from the rate, the rest are a burst.
    int rateCount;
    int reserved;
};
static_assert(sizeof(ClosedFormEmission) == 28, "closed-form emission record");

// One wind zone as the external-forces module saw it this frame.
struct ExternalForceSource
{
    Vector3f center;
    // The zone's z axis with its scale.
    Vector3f axis;
    int mode;
    float radius;
    float strength;
};

// A collision plane: n . x + distance is the signed distance of x.
struct CollisionPlane
{
    Vector3f normal;
    float distance;
};
static_assert(sizeof(CollisionPlane) == 16, "collision plane record");

// One trigger of a sub-emitter, recorded on the worker and handed to the
// target on the main thread.
struct SubEmitterEvent
{
    float spacing;
    float carry;
    Vector3f position;
    Vector3f velocity;
    int kind;
    int index;
    int count;
    int rateCount;
    float stepDuration;
    float cycleTime;
    float age;
};
static_assert(sizeof(SubEmitterEvent) == 60, "sub-emitter event record");

enum SubEmitterKind
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3
};

struct SubEmitterTarget;

struct ParticleSystemState
{
    float pendingTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needsRestart = true;
    bool emissionStopped = false;
    int rayBudget = 0;
    int rayCursor = 0;
    bool isSubEmitter = false;
    bool eventsEnabled = false;
    bool closedFormCapable = false;
    bool closedFormBlocked = false;
    bool culled = false;
    bool resetEmitterPosition = true;
    double cullTime = 0.0;
    int loopCount = 0;
    Matrix4x4f localToWorld = IdentityMatrix();
    Matrix4x4f worldToLocal = IdentityMatrix();
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    MinMaxAABB closedFormBounds{Vector3f::infinityVec, -Vector3f::infinityVec};
    float cycleTime = 0.0f;
    dynamic_array<ClosedFormEmission> closedFormEmissions;
    float emissionSpacing = 0.0f;
    float emissionRemainder = 0.0f;
    // Between a frame's pre-update and its post-update only.
    dynamic_array<ExternalForceSource> externalForceSources;
    dynamic_array<CollisionPlane> collisionPlanes;
    // Per kind (birth, collision, death), owned by the sub-emitter module's
    // preparation and released by the post-update.
    SubEmitterTarget* subEmitterTargets[kSubEmitterKindCount] = {nullptr, nullptr, nullptr};
    int subEmitterTargetCounts[kSubEmitterKindCount] = {0, 0, 0};
    dynamic_array<SubEmitterEvent> events;
    int eventCapacity = 0;
};

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault = false) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    bool enabled;
};

// The base's stored part: "enabled", then alignment to 4 bytes.
template <class TransferFunction> void TransferModuleEnabled(ParticleSystemModule& module, TransferFunction& transfer)
{
    transfer.Transfer(module.enabled, "enabled");
    transfer.Align();
}

// Process-wide: starts at 4919, each call returns the next value.
std::uint32_t NextFreshSeed();
// Tests: the counter back to its start.
void ResetFreshSeedForTests();

// The particle's stable random value for one property (its salt).
float ParticleRandom01(const ParticleStorage& storage, int index, std::uint32_t salt);

constexpr std::uint32_t kStartSpeedSalt = 0x96AA4DE3u;

// Stored limits come from data: whatever a system's maxNumParticles says,
// one storage never holds more than this (8 MB of particles).
constexpr int kMaxParticlesPerSystem = 100000;

// New count = min(count + n, maxParticles, kMaxParticlesPerSystem);
// returns the first new index.
int AddParticles(ParticleStorage& storage, int n, int maxParticles);
// The last particle moves into i.
void KillParticle(ParticleStorage& storage, int i);
// The same after the system's death sub-emitters were given the particle.
void KillParticle(const ParticleSystemSettings& settings, ParticleSystemState& state, ParticleStorage& storage, int i);
