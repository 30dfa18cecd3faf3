#include "Runtime/Physics/PhysicsManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/AllowedFieldRenames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kLogError = 1;
constexpr int kLogStartupError = 0x8011;
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
constexpr float kDefaultSleepThreshold = 0.005f;
constexpr float kDefaultContactOffset = 0.01f;
constexpr float kDefaultBounceThreshold = 2.0f;
constexpr int kDefaultSolverIterations = 6;

struct KitState
{
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxScene* scene = nullptr;
    // Created with the first scene and kept for the life of the kit: the default material.
    physx::PxMaterial* firstMaterial = nullptr;
};

KitState& Kit()
{
    static KitState state;
    return state;
}

void LogError(const char* message, int mode = kLogError) { LogMessage(message, 0, "", 0, mode); }

physx::PxScene* CreatePhysicsScene(bool adaptiveForce)
{
    (void)adaptiveForce;  // the kit has no adaptive-force mode; the setting is kept for the data
    KitState& kit = Kit();
    const physx::PxTolerancesScale& scale = kit.physics->getTolerancesScale();
    physx::PxSceneDesc desc;
    desc.gravity = physx::PxVec3(0, -9.81f, 0);
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.filterShader = &PhysicsFilterShader;
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.wakeCounterResetValue = 0.4f;
    desc.enableCCD = true;
    physx::PxScene* scene = kit.physics->createScene(desc);
    scene->setGravity(physx::PxVec3(0, -9.81f, 0));
    if (!kit.firstMaterial)
        kit.firstMaterial = kit.physics->createMaterial(1.0f, 1.0f, 0.01f);
    return scene;
}

void OnSceneUnloaded(int) { PhysicsManager::RecreateSceneIfEmpty(); }

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

physx::PxPhysics* PhysicsManager::GetPhysics() { return Kit().physics; }
physx::PxScene* PhysicsManager::GetScene() { return Kit().scene; }
physx::PxFoundation* PhysicsManager::GetFoundation() { return Kit().foundation; }

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Gravity(kDefaultGravity),
      m_SleepThreshold(kDefaultSleepThreshold),
      m_DefaultContactOffset(kDefaultContactOffset),
      m_BounceThreshold(kDefaultBounceThreshold),
      m_QueriesHitTriggers(true),
      m_EnableAdaptiveForce(false),
      m_SolverIterationCount(kDefaultSolverIterations),
      m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    if (Kit().scene)
        Kit().scene->setSimulationEventCallback(this);
}

void PhysicsManager::InitializeClass()
{
    RegisterAllowedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    KitState& kit = Kit();
    if (kit.physics)
        return;
    kit.foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetErrorStream());
    if (!kit.foundation)
    {
        LogError("Couldn't load physics", kLogStartupError);
        return;
    }
    kit.physics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *kit.foundation, physx::PxTolerancesScale());
    if (!kit.physics)
    {
        LogError("Couldn't load physics", kLogStartupError);
        return;
    }
    if (!physx::PxInitExtensions(*kit.physics))
        LogError("PxInitExtensions failed!", kLogStartupError);
    kit.scene = CreatePhysicsScene(false);
    EngineCallbackLists::Get().sceneUnloaded.Register(&OnSceneUnloaded);
}

void PhysicsManager::CleanupClass()
{
    KitState& kit = Kit();
    EngineCallbackLists::Get().sceneUnloaded.Unregister(&OnSceneUnloaded);
    if (kit.scene)
    {
        kit.scene->setSimulationEventCallback(nullptr);
        kit.scene->release();
        kit.scene = nullptr;
    }
    if (kit.physics)
        kit.physics->release();
    kit.physics = nullptr;
    kit.firstMaterial = nullptr;
    if (kit.foundation)
        kit.foundation->release();
    kit.foundation = nullptr;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    KitState& kit = Kit();
    if (!kit.scene)
        return;
    kit.scene->fetchResults(true);
    if (kit.scene->getNbActors() != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    kit.scene->setSimulationEventCallback(nullptr);
    kit.scene->release();
    kit.scene = CreatePhysicsScene(manager ? manager->m_EnableAdaptiveForce : false);
    if (manager)
    {
        kit.scene->setSimulationEventCallback(manager);
        manager->WakeAfterLoad(kAwakeFromLoader);
    }
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!IsKitLoaded())
        return;
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = kDefaultBounceThreshold;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterations;
}

void PhysicsManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    KitState& kit = Kit();
    if (!kit.scene)
        return;
    kit.scene->setGravity(physx::PxVec3(m_Gravity.x, m_Gravity.y, m_Gravity.z));
    kit.scene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetGameManagerIfExists(kPhysicsManager) == this)
    {
        // Physic materials arrive with the colliders; until one resolves the first material takes the defaults.
        physx::PxMaterial* first = nullptr;
        if (kit.physics->getMaterials(&first, 1) == 1)
        {
            first->setStaticFriction(0.6f);
            first->setDynamicFriction(0.6f);
            first->setRestitution(0.0f);
        }
    }
}

void PhysicsManager::MainThreadCleanup()
{
    std::fill(std::begin(m_DepthListSizes), std::end(m_DepthListSizes), 0);
    if (Kit().scene)
        Kit().scene->setSimulationEventCallback(nullptr);
    Super::MainThreadCleanup();
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (!IsKitLoaded())
        return;
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        LogError("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = value;
}

int PhysicsManager::AddToDepthList(int depth)
{
    if (depth > 62)
    {
        LogError("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = 63;
    }
    depth = std::max(depth, 0);
    ++m_DepthListSizes[depth];
    return depth;
}

void PhysicsManager::onContact(const physx::PxContactPairHeader&, const physx::PxContactPair*, physx::PxU32) {}
void PhysicsManager::onTrigger(physx::PxTriggerPair*, physx::PxU32) {}

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Vector3f gravity = m_Gravity;
    float bounce = m_BounceThreshold, sleep = m_SleepThreshold, offset = m_DefaultContactOffset;
    int iterations = m_SolverIterationCount;
    bool hitTriggers = m_QueriesHitTriggers;
    dynamic_array<uint32_t> matrix(kMemPhysics);
    for (uint32_t entry : m_LayerCollisionMatrix)
        matrix.push_back(entry);
    transfer.Transfer(gravity, "m_Gravity", 2048);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
    transfer.Transfer(bounce, "m_BounceThreshold", 2048);
    transfer.Transfer(sleep, "m_SleepThreshold");
    transfer.Transfer(offset, "m_DefaultContactOffset");
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(hitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(hitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(matrix, "m_LayerCollisionMatrix", 1);
    if (!transfer.IsReading())
        return;
    // Non-finite stored values keep what the manager had.
    if (Finite(gravity))
        m_Gravity = gravity;
    if (std::isfinite(bounce))
        m_BounceThreshold = bounce;
    m_QueriesHitTriggers = hitTriggers;
    // A matrix of another size is cut or padded with "collides with everything".
    m_LayerCollisionMatrix.assign(matrix.begin(), matrix.begin() + std::min<size_t>(matrix.size(), kLayerCount));
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (IsKitLoaded())
    {
        if (std::isfinite(sleep) && sleep >= 0)
            m_SleepThreshold = sleep;
        m_SolverIterationCount = std::clamp(iterations, 1, 100);
    }
    SetDefaultContactOffset(offset);
}
ORVEX_IMPLEMENT_TRANSFER(PhysicsManager)

PhysicsManager* GetPhysicsManagerPtr()
{
    GameManager* manager = GetGameManagerIfExists(kPhysicsManager);
    return manager && manager->GetClassIDVirtual() == kClassIDPhysicsManager ? static_cast<PhysicsManager*>(manager)
                                                                            : nullptr;
}

PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }

bool GetIgnoreLayerCollision(const PhysicsManager& manager, int layerA, int layerB)
{
    if (layerA < 0 || layerA >= PhysicsManager::kLayerCount || layerB < 0 || layerB >= PhysicsManager::kLayerCount)
    {
        char text[64];
        std::snprintf(text, sizeof text, "layer numbers must be between 0 and %d", PhysicsManager::kLayerCount - 1);
        LogError(text);
        return false;
    }
    return (manager.GetLayerCollisionMatrix()[size_t(layerA)] & (1u << layerB)) == 0;
}

physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData a,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData b,
                                         physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    bool ignore = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        ignore = GetIgnoreLayerCollision(*manager, int(a.word0 & 0xff), int(b.word0 & 0xff));
    if ((a.word2 & 0x10) || (b.word2 & 0x10) || ignore || IgnoreCollisionPairTest(a, b))
        return physx::PxFilterFlag::eSUPPRESS;
    pairFlags = ((a.word0 | b.word0) >> 8) & 0xffff;
    if (physx::PxFilterObjectIsTrigger(attributes0) || physx::PxFilterObjectIsTrigger(attributes1))
        pairFlags |= physx::PxPairFlag::eTRIGGER_DEFAULT;
    else
        pairFlags |= physx::PxPairFlag::eCONTACT_DEFAULT;
    if ((((a.word2 >> 2) & b.word2) | ((b.word2 >> 2) & a.word2)) & 0x3ff3)
        pairFlags |= physx::PxPairFlag::eDETECT_CCD_CONTACT | physx::PxPairFlag::eSOLVE_CONTACT;
    return physx::PxFilterFlag::eDEFAULT;
}

void RegisterPhysicsClasses()
{
    RegisterClassInitCallbacks(Collider::kClassID, &Collider::RegisterClassWithBases, &Collider::InitializeClass, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClassWithBases, &Rigidbody::InitializeClass,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClassWithBases,
                               &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
}
