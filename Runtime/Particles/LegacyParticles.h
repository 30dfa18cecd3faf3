#pragma once
// The older particle pipeline: an emitter component that keeps its
// particles in one array of records and an animator on the same game
// object that ages, moves, grows, colours and kills them once per frame
// (player step kLegacyParticles). The emitter base is abstract and no
// concrete kind is registered, so the emitter list stays empty in the
// player; the rules run for any kind that implements InitializeParticles.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Component.h"

#include <cstdint>

constexpr int kClassIDParticleAnimator = 12;
constexpr int kClassIDParticleEmitter = 88;
constexpr int kMaxLegacyParticles = 16250;

struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float lifeLeft;
    float lifeStart;
    ColorRGBA32 color;
};
static_assert(sizeof(LegacyParticle) == 48, "legacy particle record");

// What the emitter hands its animator each frame.
struct LegacyFrameInfo
{
    Vector3f boundsMin{0, 0, 0};
    Vector3f boundsMax{0, 0, 0};
    float particleSize = 0.0f;
    float grownParticleSize = 0.0f;
    float longestLifetime = 0.0f;
    bool inWorldSpace = false;
    bool hasEmitted = false;
    bool isEmitting = false;
};

class ParticleAnimator;

class ParticleEmitter : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Component, kClassIDParticleEmitter)
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void UpdateEmitter(float dt);
    void EmitForFrame(float dt);
    void Emit(int count, float inverseDt);
    void ResetPositions();
    void SetEmit(bool value);
    bool GetEmit() const { return emit; }
    int GetParticleCount() const { return int(particles.size()); }
    bool IsInEmitterList() const { return m_InList; }

    // A concrete kind places and starts the new particles [first, size).
    virtual void InitializeParticles(dynamic_array<LegacyParticle>& particles, int first,
                                     const Vector3f& startVelocity, const Matrix4x4f& rotation) = 0;

    Vector3f emitterPosition{0, 0, 0};
    Vector3f previousEmitterPosition{0, 0, 0};
    dynamic_array<LegacyParticle> particles;
    LegacyFrameInfo frameInfo;
    float emitRemainder = 0.0f;
    float maxParticleSize = 0.25f;
    float maxLifetime = 0.0f;
    float minEmissionRate = 0.0f;
    float maxEmissionRate = 0.0f;
    float inheritVelocityScale = 0.0f;
    Vector3f worldVelocity{0, 0, 0};
    Vector3f localVelocity{0, 0, 0};
    bool simulateInWorldSpace = true;
    bool enabled = true;
    bool emit = false;
    bool singleBurst = false;
    bool resetPositionsPending = false;

private:
    friend void UpdateLegacyParticles();
    friend void UpdateLegacyParticlesWithDelta(float dt);
    void LinkToList();
    void UnlinkFromList();

    ParticleEmitter* m_Previous = nullptr;
    ParticleEmitter* m_Next = nullptr;
    bool m_InList = false;
};

class ParticleAnimator : public Component
{
    ORVEX_OBJECT_CLASS(ParticleAnimator, Component, kClassIDParticleAnimator)
public:
    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Update(dynamic_array<LegacyParticle>& particles, LegacyFrameInfo& frameInfo, float dt);
    bool ShouldAutodestruct(const LegacyFrameInfo& frameInfo) const;

    // 0 off, 1 armed, 2 armed and the emitter has had particles.
    void SetAutodestruct(bool value) { autodestruct = value ? 1 : 0; }
    int GetAutodestruct() const { return autodestruct; }

    Vector3f worldRotationAxis{0, 0, 0};
    Vector3f localRotationAxis{0, 0, 0};
    Vector3f rndForce{0, 0, 0};
    Vector3f force{0, 0, 0};
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    ColorRGBA32 colorAnimation[5];
    std::int32_t autodestruct = 0;
    bool doesAnimateColor = true;
    bool stopSimulation = false;
};

// The frame's legacy update over the emitter list (the frame's delta time;
// nothing below 0.0001 s).
void UpdateLegacyParticles();
void UpdateLegacyParticlesWithDelta(float dt);
// The emitters in list order.
int GetLegacyEmitterCount();
void ReseedLegacyEmitterRandom();
void ReseedLegacyAnimatorRandom();

// Classes 88 and 12 with their scene-load reseeds.
void RegisterLegacyParticleClasses();
// The module: slot kLegacyParticles and the scene-load update.
void RegisterLegacyParticlesModule();
void LegacyParticlesStartup();
