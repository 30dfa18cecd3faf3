/*
 * Keeps the project's 2D physics settings in range and feeds them to the Box2D side. Loaded values
 * arrive through Transfer; WakeAfterLoad then clamps them, writes gravity to the world and pushes
 * the tuning through ApplyTuning. Reset restores the defaults and pushes the tuning, while gravity
 * goes to the world in WakeAfterLoad. Angles are stored in degrees and turned into radians at the
 * push. Class initialisation creates the world these values act on and fills the two player steps
 * with its hooks.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// Infinities need no test of their own: plus infinity passes the first check and is cut to
// highest, minus infinity fails it and becomes lowest.
float ClampFinite(float value, float lowest, float highest)
{
    // NaN compares false both ways: it becomes the lower bound.
    if (!(value >= lowest))
        return lowest;
    return value > highest ? highest : value;
}
} // namespace

Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kMemPhysics2D)
{
    SetDefaults();
}

void Physics2DSettings::SetDefaults()
{
    m_DefaultMaterial = PhysicsMaterial2DReference();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // The resize leaves the words unset, so the fill must follow at once. A set bit means that a
    // layer pair collides, so all ones let every layer collide with every other.
    m_LayerCollisionMatrix.resize_uninitialized(kLayerCount);
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    ApplyTuning();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    m_MinPenetrationForPenalty = ClampFinite(m_MinPenetrationForPenalty, 0.0001f, 1.0f);
    // Zero is raised too: a stored sleep time of 0 becomes 0.0001. The upper limit keeps the
    // squares formed in ApplyTuning finite, as 1000000 squared is 1e12, well inside the float
    // range.
    float* const others[] = {&m_VelocityThreshold,          &m_MaxLinearCorrection, &m_MaxAngularCorrection,
                             &m_MaxTranslationSpeed,        &m_MaxRotationSpeed,    &m_BaumgarteScale,
                             &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,         &m_LinearSleepTolerance,
                             &m_AngularSleepTolerance};
    for (float* value : others)
        *value = ClampFinite(*value, 0.0001f, 1000000.0f);
    // Stored gravity reaches the world as is: a non-finite one would abort it.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    // Every reader indexes 32 words; missing words collide with everything.
    const size_t stored = m_LayerCollisionMatrix.size();
    // The size is corrected both ways. With 8 stored words the loop fills words 8 to 31; with 40
    // the array is cut to 32 and the loop does not run.
    if (stored != size_t(kLayerCount))
    {
        m_LayerCollisionMatrix.resize_uninitialized(kLayerCount);
        for (size_t i = stored; i < size_t(kLayerCount); ++i)
            m_LayerCollisionMatrix[i] = 0xFFFFFFFFu;
    }
}

void Physics2DSettings::ApplyTuning() const
{
    Box2DAdapter::Tuning tuning;
    tuning.polygonRadius = m_MinPenetrationForPenalty;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squared after the conversion, so both limits are in radians: 360 degrees gives about 6.283
    // and 39.48.
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
    Box2DAdapter::SetTuning(tuning);
}

void Physics2DSettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // Loading may run without the consistency pass; nothing unchecked
    // reaches the world.
    CheckConsistency();
    Physics2DWorld* state = GetPhysics2DWorld();
    // SetGravity runs inside the condition, after the null tests, and its result decides whether
    // bodies are woken.
    if (state != nullptr && state->world != nullptr &&
        Box2DAdapter::SetGravity(state->world, b2Vec2(m_Gravity.x, m_Gravity.y)))
    {
        if (m_Gravity.x != 0.0f || m_Gravity.y != 0.0f)
        {
            for (b2Body* body = state->world->GetBodyList(); body != nullptr; body = body->GetNext())
            {
                // Box2D does not integrate sleeping bodies, so a resting one would ignore the new
                // gravity until something else woke it. Static and kinematic bodies, and those
                // with a zero gravity scale, do not respond to gravity and are left alone.
                if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
                    body->SetAwake(true); // also restarts its sleep time
            }
        }
    }
    ApplyTuning();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount ||
        m_LayerCollisionMatrix.size() < size_t(kLayerCount))
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1);
        LogError(message, this);
        return false;
    }
    // Word layer1 holds one bit per layer, and a clear bit means ignored. For layers 3 and 5, word
    // 3 is tested with mask 32, so 0xFFFFFFDF yields true. The unsigned 1 keeps the shift by 31
    // well defined.
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount ||
        m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        return;
    uint32_t& word = m_LayerCollisionMatrix[size_t(layer1)];
    word = ignore ? (word & ~(1u << layer2)) : (word | (1u << layer2));
}

template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Gravity);
    TRANSFER(m_DefaultMaterial);
    TRANSFER(m_VelocityIterations);
    TRANSFER(m_PositionIterations);
    TRANSFER(m_VelocityThreshold);
    TRANSFER(m_MaxLinearCorrection);
    TRANSFER(m_MaxAngularCorrection);
    TRANSFER(m_MaxTranslationSpeed);
    TRANSFER(m_MaxRotationSpeed);
    TRANSFER(m_MinPenetrationForPenalty);
    TRANSFER(m_BaumgarteScale);
    TRANSFER(m_BaumgarteTimeOfImpactScale);
    TRANSFER(m_TimeToSleep);
    TRANSFER(m_LinearSleepTolerance);
    TRANSFER(m_AngularSleepTolerance);
    // Version 1 data holds these two flags under their former names, so they are read by name into
    // the present fields.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
    }
    else
    {
        TRANSFER(m_QueriesHitTriggers);
        TRANSFER(m_QueriesStartInColliders);
    }
    TRANSFER(m_ChangeStopsCallbacks);
    transfer.Align();
    TRANSFER(m_LayerCollisionMatrix);
}
ORVEX_IMPLEMENT_TRANSFER(Physics2DSettings)

Physics2DSettings* GetPhysics2DSettingsIfExists()
{
    // The class test guards the downcast: a manager of another class in the slot counts as absent.
    GameManager* manager = GetGameManagerIfExists(kPhysics2DSettings);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDPhysics2DSettings)
               ? static_cast<Physics2DSettings*>(manager)
               : nullptr;
}

void Physics2DSettings::InitializeClass()
{
    RegisterAllowedFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    EngineCallbackLists::Get().sceneReset.Register(&ResetPhysics2DWorld);
    CreatePhysics2DWorld();
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kPhysics2DInterpolate, &Physics2DInterpolateHook, "orvex_physics2d");
    steps.Fill(PlayerStep::kPhysics2DFixedStep, &Physics2DFixedUpdateHook, "orvex_physics2d");
}

void Physics2DSettings::CleanupClass()
{
    // The callback goes first, so a scene reset cannot call into a world that has been destroyed.
    EngineCallbackLists::Get().sceneReset.Unregister(&ResetPhysics2DWorld);
    DestroyPhysics2DWorld();
}
