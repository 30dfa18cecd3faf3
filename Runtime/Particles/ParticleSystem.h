#pragma once
// The particle effect component (class 198): main settings, sixteen
// modules, the live and staging particles and the runtime state. Playing
// systems sit in one active list and step once per frame on the job
// workers, between the begin (slot 20) and end (slot 21) of the frame.
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <cstdint>
#include <memory>

constexpr int kClassIDParticleSystem = 198;

// What the renderer draws beside the stored particles: colours, sizes and
// sheet positions after the appearance modules, one per particle.
struct ParticleRenderValues
{
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<float> sizes;
    // Made on the texture-sheet module's first use.
    dynamic_array<float> sheet;
    int capacity = 0;

    // Grows every array present (the sheet too) to n particles.
    void Reserve(int n);
    bool HasSheet() const { return !sheet.empty(); }
};

class ParticleSystem : public Component
{
    ORVEX_OBJECT_CLASS(ParticleSystem, Component, kClassIDParticleSystem)
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Reset() override;
    void EditorReset() override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass();

    // Waits for the frame's jobs and runs their post-update; every script
    // command calls it first. Counted, so tests see the waits.
    static void SyncParticleJobs();
    static int GetSyncCount();

    void Play(bool prewarmAllowed = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true);
    // False when a restart's fast-forward failed (the system is then cleared
    // and stopped).
    bool Simulate(float t, bool restart);

    void SetPlayOnAwake(bool value) { m_Settings.playOnAwake = value; }
    bool GetPlayOnAwake() const { return m_Settings.playOnAwake; }
    float GetDuration() const { return m_Settings.lengthInSec; }
    void SetEnableEmission(bool value);
    bool GetEnableEmission() const { return m_Emission.enabled; }
    float GetStartSpeed() const { return m_Initial.startSpeed.GetScalar(); }
    void SetStartSpeed(float value);
    float GetStartSize() const { return m_Initial.startSize.GetScalar(); }
    void SetStartSize(float value) { m_Initial.startSize.SetScalar(value); }
    int GetParticleCount() const { return m_Particles.Count(); }

    bool IsPlaying() const { return m_State.playing; }
    bool IsStopped() const { return m_State.emissionStopped; }
    float GetTime() const { return m_State.cycleTime; }
    bool GetClosedFormBlocked() const { return m_State.closedFormBlocked; }
    int GetBoundsUpdates() const { return m_BoundsUpdates; }
    bool IsInActiveList() const { return m_ActiveIndex >= 0; }

    ParticleSystemSettings& GetSettings() { return m_Settings; }
    ParticleSystemState& GetState() { return m_State; }
    ParticleStorage& GetParticles() { return m_Particles; }
    ParticleStorage& GetStagingParticles() { return m_Staging; }
    InitialModule& GetInitialModule() { return m_Initial; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    CollisionModule& GetCollisionModule() { return *m_Collision; }
    SubModule& GetSubModule() { return *m_Sub; }
    RotationModule& GetRotationModule() { return *m_Rotation; }
    UVModule& GetUVModule() { return *m_UV; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocity; }
    VelocityModule& GetVelocityModule() { return *m_Velocity; }
    ForceModule& GetForceModule() { return *m_Force; }
    SizeModule& GetSizeModule() { return *m_Size; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForces; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeed; }
    ColorModule& GetColorModule() { return *m_Color; }
    // Colours and sizes of [from, to) through the colour and size modules,
    // then the sheet positions when the texture-sheet module is enabled.
    void PrepareRenderValues(const ParticleStorage& storage, ParticleRenderValues& values, int from, int to) const;
    // The longest lifetime of a particle and of everything its sub-emitters
    // emit, through the targets' own sub-emitters; a system already on the
    // path is not followed again, so cycles end.
    float GetChainLifetime() const;
    // The renderer's tile counts: 1 by 1 unless the texture-sheet module is
    // enabled.
    int GetTilesX() const { return m_UV->enabled ? m_UV->tilesX : 1; }
    int GetTilesY() const { return m_UV->enabled ? m_UV->tilesY : 1; }

    // The simulation step (ParticleSimulation.cpp).
    static float StepSize(bool fixedStepping, float dt);
    static void ConsumeStartDelay(float& delay, float& time);
    void PreUpdate(float dt);
    void SimulationStep(float dt, bool fixedStepping, int rayBudget, bool closedForm = false);
    void PostUpdate();
    void SynchronousUpdate(float dt, bool fixedStepping, bool closedForm = false);
    // Gives one sub-emitter event's particles to this system (the target).
    void EmitSubEmitterEvent(const SubEmitterEvent& event, bool intoStaging);

    // Bounds, closed form and culling (ParticleBounds.cpp).
    bool ComputeClosedFormCapable() const;
    // Run after every read; code that changes modules by hand calls it too.
    void UpdateClosedFormCapable() { m_State.closedFormCapable = ComputeClosedFormCapable(); }
    bool CanUseClosedForm() const;
    // The box and the renderer's bounds at once; the main thread's form.
    void UpdateBounds();
    // The box alone: the simulation step runs on a worker, which must not
    // touch the renderer or the scene, so its box goes out in PostUpdate.
    void ComputeBounds();
    // Hands the box to the game object's particle renderer.
    void PushBoundsToRenderer();
    const MinMaxAABB& GetBounds() const { return m_State.closedFormBounds; }
    void RecordClosedFormEmission(float currentTime, float step, int fromRate, int total);
    void EvaluateClosedForm();
    void Cull();
    void CullIfInvisible();
    void Uncull();
    bool IsCulled() const { return m_State.culled; }

    void AddToActiveList();
    void RemoveFromActiveList();
    // The first reservation when joining the active list, capped at 50,000.
    int EstimateReserve() const;

    float m_FrameDeltaTime;
    int m_LastCollisionQuality;
    int m_RaycastInterval;
    int m_RaycastCountdown;
    int m_FrameRayBudget;

private:
    void AdvanceCycleTime(float step);
    void ParticleUpdate(ParticleStorage& storage, int from, float dt);
    void UpdateModulesOnRange(ParticleStorage& storage, int from, int to, float dt);
    void EmitParticles(ParticleStorage& storage, float currentTime, float step, int fromRate, int total,
                       float stepsRemaining);
    void StartParticles(const Vector3f& emitterVelocity, const Matrix4x4f& emitMatrix, ParticleStorage& storage,
                        int first, float t, float s, int fromRate, float stepsRemaining);
    void MergeStaged();
    int EstimateEventCapacity(float dt, int targets) const;
    bool FastForward(float t, float& simulateTime);
    void ValidateAfterRead();
    void AddRendererIfMissing();

    ParticleStorage m_Particles;
    ParticleStorage m_Staging;
    ParticleSystemSettings m_Settings;
    ParticleSystemState m_State;
    InitialModule m_Initial;
    ShapeModule m_Shape;
    EmissionModule m_Emission;
    std::unique_ptr<SizeModule> m_Size;
    std::unique_ptr<RotationModule> m_Rotation;
    std::unique_ptr<ColorModule> m_Color;
    std::unique_ptr<UVModule> m_UV;
    std::unique_ptr<VelocityModule> m_Velocity;
    std::unique_ptr<ForceModule> m_Force;
    std::unique_ptr<ExternalForcesModule> m_ExternalForces;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocity;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeed;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeed;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeed;
    std::unique_ptr<CollisionModule> m_Collision;
    std::unique_ptr<SubModule> m_Sub;
    int m_ActiveIndex;
    int m_BoundsUpdates;
    bool m_BoundsToPush = false;
};

// The time manager's fixed delta time; 0.02 when there is none (tools,
// tests), so synchronous simulation still steps.
float ParticleFixedDeltaTime();

// The frame's two fixed points (hook slots 20 and 21).
void BeginParticleFrame();
void EndParticleFrame();
// The same with a given frame time, for tests and the scene-load pair.
void BeginParticleFrameWithDelta(float dt);
void EndParticleFrameWithDelta(float dt);

// The systems stepped this frame, in list order.
int GetActiveParticleSystemCount();
ParticleSystem* GetActiveParticleSystem(int index);
// Live particles over every listed system (the sample's per-second line).
int CountLiveParticles();

// World-collision rays for this frame over the systems of one list. A
// sharer of quality 1 or more gets a share of the quality level's budget,
// quality 0 its whole count. In list order.
struct ParticleRayRequest
{
    int liveCount;
    int quality;
    bool qualifies;
    int budget; // written
};
void DistributeParticleRayBudgets(ParticleRayRequest* requests, int count, int totalBudget);

void RegisterParticleClasses();
void RegisterParticleModule();
// Tests: the module's start-up and shut-down (interface, slots, scene-load
// callback).
void StartParticleModule();
void StopParticleModule();
