#pragma once
// The project's 2D physics configuration (global manager of slot 16):
// gravity, solver iterations, the tuning values, how queries treat triggers
// and start-inside colliders, and the layer collision matrix. Its class
// initialisation creates the 2D world.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <cstdint>

constexpr int kClassIDPhysics2DSettings = 19;

// A reference to a 2D physics material; the material class is not part of
// this build, so the reference is kept by instance ID.
struct PhysicsMaterial2DReference
{
    int instanceID = 0;
    static const char* GetTypeString() { return "PPtr<PhysicsMaterial2D>"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(instanceID);
    }
};

class Physics2DSettings : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, kClassIDPhysics2DSettings)
public:
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);

    // Creates the 2D world and registers its reset; clean-up destroys it.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // True when the two layers do not collide; layers outside 0..31 are
    // reported and count as colliding.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);

    // Pushes the tuning values to the adapter.
    void ApplyTuning() const;

    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    PhysicsMaterial2DReference m_DefaultMaterial;
    Vector2f m_Gravity;
    int m_VelocityIterations;
    int m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;

private:
    void SetDefaults();
};

// The manager of slot 16; null when absent.
Physics2DSettings* GetPhysics2DSettingsIfExists();
