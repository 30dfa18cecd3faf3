#pragma once
// The modules beside the initial, emission and shape modules: the motion
// modules (velocity, force, external forces and limit velocity over
// lifetime), the appearance modules (colour, size and rotation over
// lifetime and by speed, texture sheet), collision and sub-emitters. Each
// holds its stored fields and validation and its part of the step, which
// runs only while the module is enabled.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/EmissionModule.h"

#include <cstdint>
#include <memory>

class Mesh;
class Transform;
class ParticleSystem;

#define ORVEX_PARTICLE_MODULE_RECORD(Name)                                                                             \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return #Name;                                                                                                  \
    }                                                                                                                  \
    static constexpr bool kMightContainReferences = true;                                                              \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

// The curve-to-simulation matrix of the motion modules: true (and the
// matrix) when the curves' space differs from the simulation space.
bool GetTransformationMatrix(Matrix4x4f& out, bool systemInWorld, bool curvesInWorld, const Matrix4x4f& localToWorld);
// The same with the matrix back from the simulation space.
bool GetTransformationMatrices(Matrix4x4f& forward, Matrix4x4f& backward, bool systemInWorld, bool curvesInWorld,
                               const Matrix4x4f& localToWorld);

// A velocity per axis that counts for one step (added to stepVelocity).
class VelocityModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(VelocityModule)
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to) const;
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                          ParticleStorage& storage) const;
    void GetClosedFormBounds(MinMaxAABB& out, const Matrix4x4f& localToWorld, float maxLifetime) const;
    bool AllowsClosedForm() const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

// An acceleration per axis, integrated into the persistent velocity.
class ForceModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(ForceModule)
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to, float dt);
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                          ParticleStorage& storage) const;
    void GetClosedFormBounds(MinMaxAABB& out, const Matrix4x4f& localToWorld, float maxLifetime) const;
    bool AllowsClosedForm() const;
    Rand& GetRandom() { return m_Random; }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

private:
    // Draws of randomizePerFrame; never reseeded, not stored.
    Rand m_Random{0};
};

// Pulls speed above a limit towards it by dampen per thirtieth of a second.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(ClampVelocityModule)
    void Validate();
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to, float dt) const;

    MinMaxCurve x, y, z, magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;
};

// Wind zones push particles: a snapshot of the zones on the main thread,
// read by the step on the worker, released after it.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(ExternalForcesModule)
    static void GatherSources(ParticleSystemState& state);
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to, float dt) const;
    static void ReleaseSources(ParticleSystemState& state);
    float multiplier = 1.0f;
};

// The strength of a zone at scene time t (seconds): its main strength with
// the pulse of three cosines.
float PulsedWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float t);

class UVModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(UVModule)
    void Validate();
    // Sheet positions (0 up to 1) of particles [from, to) into output.
    void Update(const ParticleStorage& storage, float* output, int from, int to) const;
    void GetNumTiles(int& outTilesX, int& outTilesY) const
    {
        outTilesX = tilesX;
        outTilesY = tilesY;
    }
    MinMaxCurve frameOverTime;
    std::int32_t tilesX = 1;
    std::int32_t tilesY = 1;
    std::int32_t animationType = 0;
    std::int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};

class ColorModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(ColorModule)
    void Update(const ParticleStorage& storage, ColorRGBA32* colors, int from, int to) const;
    MinMaxGradient gradient;
};

class SizeModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(SizeModule)
    void Update(const ParticleStorage& storage, float* sizes, int from, int to) const;
    MinMaxCurve curve;
};

class RotationModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(RotationModule)
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to) const;
    void UpdateClosedForm(const ParticleSystemState& state, ParticleStorage& storage) const;
    // The closed form integrates the fast forms or the segmented ones.
    bool AllowsClosedForm() const;
    MinMaxCurve curve;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(ColorBySpeedModule)
    void Validate();
    void Update(const ParticleStorage& storage, ColorRGBA32* colors, int from, int to) const;
    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(SizeBySpeedModule)
    void Validate();
    void Update(const ParticleStorage& storage, float* sizes, int from, int to) const;
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    ORVEX_PARTICLE_MODULE_RECORD(RotationBySpeedModule)
    void Validate();
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
                int from, int to, float dt) const;
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
};

// A 32-bit layer mask as the collision module stores it ("BitField",
// version 2).
struct CollisionLayerMask
{
    std::uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

class VoxelPlaneCache;
class IRaycast;
struct BatchHit;

// The hit count of a batch answer, trusted only as far as the hits given
// room and with every hit naming one of the segments given; the hits that
// name none are dropped, the rest keep their order.
int SanitizeBatchHits(BatchHit* hits, int reported, int capacity, int segmentCount);

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;
    ORVEX_PARTICLE_MODULE_RECORD(CollisionModule)
    CollisionModule();
    ~CollisionModule() override;
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;
    void Validate();
    void PreUpdate(const ParticleSystemSettings& settings, ParticleSystemState& state) const;
    // Last module of a step: particles [from, count).
    void Update(const ParticleSystemSettings& settings, ParticleSystemState& state, ParticleStorage& storage, int from,
                float dt);
    static void PostUpdate(ParticleSystemState& state);
    VoxelPlaneCache& GetPlaneCache() { return *m_PlaneCache; }

    std::int32_t type = 0;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    CollisionLayerMask collidesWith;
    std::int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;

private:
    std::unique_ptr<VoxelPlaneCache> m_PlaneCache;
};

// What a parent's job needs of one sub-emitter target, copied for one frame.
struct SubEmitterTarget
{
    EmissionModule emission;
    float startDelay = 0.0f;
    // The target's length when it does not loop, else the largest float.
    float window = 0.0f;
    ParticleSystem* system = nullptr;
};

// The particles of one system give birth to other systems' particles while
// they live, when they collide and when they die.
class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kSlots = 6;
    ORVEX_PARTICLE_MODULE_RECORD(SubModule)
    // The kind's packed list: empty or unresolved slots are left out.
    int GetBirthTargets(ParticleSystem* out[2]) const { return GetTargets(kSubEmitterBirth, out); }
    int GetCollisionTargets(ParticleSystem* out[2]) const { return GetTargets(kSubEmitterCollision, out); }
    int GetDeathTargets(ParticleSystem* out[2]) const { return GetTargets(kSubEmitterDeath, out); }
    int GetTargets(int kind, ParticleSystem* out[2]) const;
    int GetAllTargets(ParticleSystem* out[6]) const;
    int GetTargetCount(int kind) const;
    // Birth sub-emitters of particles [from, to) over a step of dt.
    void Update(const ParticleSystemSettings& settings, ParticleSystemState& state, ParticleStorage& storage, int from,
                int to, float dt) const;
    // Birth, birth 1, collision, collision 1, death, death 1.
    PPtr<ParticleSystem> targets[kSlots];
};

// Main thread, in the pre-update of an enabled module: the three target
// arrays and the targets marked as fed; the total number of targets.
int PrepareSubEmitterTargets(ParticleSystem& system, ParticleSystemState& state);
void ReleaseSubEmitterTargets(ParticleSystemState& state);
// Held while a target is given an event's particles: the target's own
// triggers are then recorded, never fed on at once.
struct ParticleSubEmitterFeedScope
{
    ParticleSubEmitterFeedScope();
    ~ParticleSubEmitterFeedScope();
    ParticleSubEmitterFeedScope(const ParticleSubEmitterFeedScope&) = delete;
    ParticleSubEmitterFeedScope& operator=(const ParticleSubEmitterFeedScope&) = delete;
};
// Every collision or death target of the kind, for particle i.
void TriggerSubEmitters(int kind, const ParticleSystemSettings& settings, ParticleSystemState& state,
                        const ParticleStorage& storage, int i);
// One trigger: the target's emission over [t - dt, t] of a cycle of the
// given duration, recorded or, off the per-frame path, emitted at once.
void TriggerSubEmitter(EmissionState& accumulator, const SubEmitterTarget& target,
                       const ParticleSystemSettings& settings, ParticleSystemState& state,
                       const ParticleStorage& storage, int kind, int index, int particle, float t, float dt,
                       float duration);

#undef ORVEX_PARTICLE_MODULE_RECORD
