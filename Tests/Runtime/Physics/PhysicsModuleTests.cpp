#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

TEST(PhysicsModule, PublishedBetweenCreationAndDestruction)
{
    RunInChildProcess(
        []
        {
            EXPECT_EQ(GetPhysicsInterface(), nullptr);
            RegisterPhysicsModule();
            ModuleRegistry* registry = GetModuleRegistry();
            ASSERT_NE(registry, nullptr);
            registry->initializers.Invoke();
            IPhysics* physics = GetPhysicsInterface();
            ASSERT_NE(physics, nullptr);
            // Without a manager the gravity is the default one.
            EXPECT_FLOAT_EQ(physics->GetGravity().y, -9.81f);
            physics->FreeCookedData(nullptr);
            void* buffer = reinterpret_cast<void*>(1);
            physics->CookMeshToStream(nullptr, 0, 0, &buffer);
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(physics->CreateMeshFromCookedData(true, nullptr, 0), nullptr);
            registry->cleanups.Invoke();
            EXPECT_EQ(GetPhysicsInterface(), nullptr);
        });
}
