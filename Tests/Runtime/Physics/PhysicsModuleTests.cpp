#include "Runtime/Meshes/Mesh.h"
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
            physics->CookMeshToStream(nullptr, 0, 0, &buffer, nullptr);
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(physics->CreateMeshFromCookedData(true, nullptr, 0), nullptr);
            // Meshes reach the module through the hooks it installs.
            const MeshPhysicsHooks& hooks = GetMeshPhysicsHooks();
            ASSERT_NE(hooks.cookMesh, nullptr);
            EXPECT_EQ(hooks.cookMesh(nullptr, 1), nullptr);
            EXPECT_EQ(hooks.createFromCookedData(false, nullptr, 0), nullptr);
            hooks.releaseNativeMesh(nullptr);
            registry->cleanups.Invoke();
            EXPECT_EQ(GetPhysicsInterface(), nullptr);
            EXPECT_EQ(GetMeshPhysicsHooks().cookMesh, nullptr);
        });
}
