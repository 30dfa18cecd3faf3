#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Physics/PhysicsLogCapture.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using physicstest::ModeLog;

class PhysicsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass)});
        manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        ASSERT_NE(manager, nullptr);
        SetGameManager(kPhysicsManager, manager);
        // As after loading: in its slot, then woken.
        manager->WakeAfterLoad(kAwakeFromLoader);
    }
    void TearDown() override { TearDownObjectModel(); }
    PhysicsManager* manager = nullptr;
};

// Old and current stored layouts of the manager, written with the engine's own transfers.
struct StoredSettings
{
    static const char* GetTypeString() { return "PhysicsManager"; }
    int version = 2;
    float m_BounceTreshold = 7.0f;
    float m_DefaultContactOffset = 0.0f;
    int m_SolverIterationCount = 0;
    bool m_RaycastsHitTriggers = false;
    float m_SleepThreshold = 0.25f;
    dynamic_array<uint32_t> m_LayerCollisionMatrix = dynamic_array<uint32_t>(kMemDefault);
    StoredSettings()
    {
        for (uint32_t v : {0x1u, 0x2u, 0x3u})
            m_LayerCollisionMatrix.push_back(v);
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TRANSFER(m_BounceTreshold);
        TRANSFER(m_DefaultContactOffset);
        TRANSFER(m_SleepThreshold);
        TRANSFER(m_SolverIterationCount);
        TRANSFER(m_RaycastsHitTriggers);
        transfer.Align();
        TRANSFER(m_LayerCollisionMatrix);
    }
};
} // namespace

TEST_F(PhysicsManagerTest, DefaultsAndKitObjects)
{
    EXPECT_NE(PhysicsManager::GetScene(), nullptr);
    EXPECT_EQ(GetPhysicsManagerPtr(), manager);
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.0f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(PhysicsManager::GetScene()->getGravity().y, -9.81f);
    // The kit's first material carries the project defaults after the wake.
    physx::PxMaterial* first = nullptr;
    ASSERT_EQ(PhysicsManager::GetPhysics()->getMaterials(&first, 1), 1u);
    EXPECT_FLOAT_EQ(first->staticFriction, 0.6f);
    EXPECT_FLOAT_EQ(first->restitution, 0.0f);
}

TEST_F(PhysicsManagerTest, StoredSettingsAreReadWithTheirRulesAndOldNames)
{
    ModeLog log;
    StoredSettings stored;
    convertingtest::ConvertIntoObject(stored, *manager);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 7.0f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 1);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(log.Count("The default contact offset must be greater than zero"), 1);
    EXPECT_FLOAT_EQ(manager->GetSleepThreshold(), 0.25f);
    // Current data has no "m_RaycastsHitTriggers": the flag keeps its value.
    EXPECT_TRUE(manager->GetQueriesHitTriggers());
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[2], 0x3u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);

    StoredSettings old;
    old.version = 1;
    old.m_SolverIterationCount = 500;
    old.m_DefaultContactOffset = 0.05f;
    old.m_LayerCollisionMatrix.resize_initialized(40, 0x7u);
    convertingtest::ConvertIntoObject(old, *manager);
    EXPECT_EQ(manager->GetSolverIterationCount(), 100);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.05f);
    EXPECT_FALSE(manager->GetQueriesHitTriggers());
    EXPECT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
}

TEST_F(PhysicsManagerTest, ContactOffsetSetterRefusesNonPositiveAndNonFinite)
{
    ModeLog log;
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY})
        manager->SetDefaultContactOffset(bad);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(log.Count("The default contact offset must be greater than zero"), 4);
    manager->SetDefaultContactOffset(0.02f);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.02f);
}

TEST_F(PhysicsManagerTest, LayerMatrixAnswersPerOrderAndRangeIsReported)
{
    ModeLog log;
    EXPECT_FALSE(GetIgnoreLayerCollision(*manager, 32, 0));
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 1);
    EXPECT_FALSE(GetIgnoreLayerCollision(*manager, 0, -1));
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 2);
    EXPECT_FALSE(GetIgnoreLayerCollision(*manager, 3, 5));
}

TEST_F(PhysicsManagerTest, ResetRestoresTheKitSettingsOnly)
{
    manager->SetDefaultContactOffset(0.3f);
    manager->Reset();
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.3f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
}

TEST_F(PhysicsManagerTest, DeepHierarchiesShareTheLastDepthList)
{
    ModeLog log;
    EXPECT_EQ(manager->AddToDepthList(62), 62);
    EXPECT_EQ(log.Count("Too deep hierarchy"), 0);
    EXPECT_EQ(manager->AddToDepthList(70), 63);
    EXPECT_EQ(log.Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 1);
    EXPECT_EQ(manager->GetDepthListSize(63), 1);
}

TEST_F(PhysicsManagerTest, FilterShaderAppliesLayersSwitchesAndContinuousModes)
{
    using namespace physx;
    PxPairFlags flags = 0;
    PxFilterData a(0x21c00 | 3, 1, 2, 0), b(0x21400 | 4, 2, 1, 0);
    EXPECT_EQ(PhysicsFilterShader(1, a, 0, b, flags, nullptr, 0), PxFilterFlag::eDEFAULT);
    EXPECT_EQ(flags, PxPairFlags(0x21c | PxPairFlag::eCONTACT_DEFAULT));
    EXPECT_EQ(PhysicsFilterShader(1, a, PxFilterObjectFlag::eTRIGGER, b, flags, nullptr, 0), PxFilterFlag::eDEFAULT);
    EXPECT_EQ(flags, PxPairFlags(0x21c | PxPairFlag::eTRIGGER_DEFAULT));
    // Continuous body (4) against a static (1).
    PxFilterData ccd(0, 1, 2 | 4, 0), statik(0, 2, 1, 0);
    PhysicsFilterShader(1, ccd, 0, statik, flags, nullptr, 0);
    EXPECT_TRUE(flags & PxPairFlag::eDETECT_CCD_CONTACT);
    PxFilterData off(0, 1, 2 | 0x10, 0);
    EXPECT_EQ(PhysicsFilterShader(1, off, 0, statik, flags, nullptr, 0), PxFilterFlag::eSUPPRESS);
}

TEST(PhysicsKitGlue, ErrorStreamDropsWarningsAndLogsDebugInformationTwice)
{
    ModeLog log;
    ErrorStream& errors = GetErrorStream();
    errors.reportError(physx::PxErrorCode::ePERF_WARNING, "perf", "kit.cpp", 1);
    errors.reportError(physx::PxErrorCode::eDEBUG_WARNING, "warn", "kit.cpp", 2);
    EXPECT_TRUE(ModeLog::Entries().empty());
    errors.reportError(physx::PxErrorCode::eDEBUG_INFO, "info", "kit.cpp", 3);
    ASSERT_EQ(ModeLog::Entries().size(), 2u);
    EXPECT_EQ(ModeLog::Entries()[0].second, 4);
    EXPECT_EQ(ModeLog::Entries()[1].second, 1);
    errors.reportError(physx::PxErrorCode::eINVALID_PARAMETER, "bad", "kit.cpp", 4);
    ASSERT_EQ(ModeLog::Entries().size(), 3u);
    EXPECT_EQ(ModeLog::Entries()[2].second, 1);
}

TEST(PhysicsKitGlue, AStepEndsThroughItsCompletionTask)
{
    RunInChildProcess(
        []
        {
            CreateJobQueue();
            physx::PxFoundation* f =
                physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetErrorStream());
            physx::PxPhysics* p = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *f, physx::PxTolerancesScale());
            physx::PxSceneDesc desc;
            desc.gravity = physx::PxVec3(0, -10, 0);
            desc.cpuDispatcher = &GetPhysxJobDispatcher();
            physx::PxScene* scene = p->createScene(desc);
            physx::PxMaterial* m = p->createMaterial(0.5f, 0.5f, 0);
            physx::PxRigidDynamic* body = p->createRigidDynamic(physx::PxTransform(physx::PxVec3(0, 10, 0)));
            body->createShape(physx::PxSphereGeometry(0.5f), *m, 3);
            scene->addActor(*body);
            CompletionTask& task = GetMainSceneCompletionTask();
            SimulateSceneWithCompletion(*scene, 0.1f, task);
            EXPECT_TRUE(task.IsDone());
            EXPECT_EQ(task.getReference(), 0);
            EXPECT_STREQ(task.getName(), "Completion Task");
            EXPECT_FLOAT_EQ(body->getLinearVelocity().y, -1.0f);
            EXPECT_EQ(GetPhysxJobDispatcher().getWorkerCount(), physx::PxU32(GetJobQueue()->GetWorkerCount()));
            body->release();
            scene->release();
            p->release();
            f->release();
            DestroyJobQueue();
        });
}

TEST(PhysicsManagerKitMissing, ManagerOperationsChangeAndLogNothing)
{
    RunInChildProcess(
        []
        {
            ModeLog log;
            physx::PxKitControl::failPhysicsCreation(true);
            BringUpObjectModel(
                {ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass)});
            EXPECT_EQ(log.Count("Couldn't load physics"), 1);
            ASSERT_FALSE(ModeLog::Entries().empty());
            EXPECT_EQ(ModeLog::Entries().back().second, 0x8011);
            auto* manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
            SetGameManager(kPhysicsManager, manager);
            size_t before = ModeLog::Entries().size();
            manager->SetDefaultContactOffset(0.5f);
            manager->SetDefaultContactOffset(0.0f);
            manager->Reset();
            manager->WakeAfterLoad(kAwakeFromLoader);
            EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
            EXPECT_EQ(ModeLog::Entries().size(), before);
            EXPECT_EQ(PhysicsManager::GetScene(), nullptr);
            TearDownObjectModel();
            physx::PxKitControl::failPhysicsCreation(false);
        });
}
