// The manager's fixed step (simulate, write-back, reports) beside the bare kit step on the same scene.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstdarg>

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

PhysicsManager* StartOnce()
{
    static PhysicsManager* manager = nullptr;
    if (manager)
        return manager;
    GC_INIT();
    SetConsoleHandler(&Quiet);
    BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                        ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
                        ClassOf<SphereCollider>(), ClassOf<Rigidbody>(&Rigidbody::InitializeClass)});
    manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
    SetGameManager(kPhysicsManager, manager);
    manager->WakeAfterLoad(kAwakeFromLoader);
    GameObject* floor =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    floor->Reset();
    AddComponentToGameObject(*floor, kClassIDTransform);
    floor->WakeAfterLoad(kAwakeMadeInCode);
    floor->Activate();
    auto* box = static_cast<BoxCollider*>(AddComponentToGameObject(*floor, kClassIDBoxCollider));
    box->SetSize(Vector3f(200, 1, 200));
    box->WakeAfterLoad(kAwakeMadeInCode);
    floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
    for (int i = 0; i < 1000; ++i)
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        go->GetTransform()->SetPosition(
            Vector3f(float(i % 32) * 1.5f - 24, 20 + float(i / 32 % 4) * 1.2f, float(i / 128) * 1.5f));
        go->Activate();
        AddComponentToGameObject(*go, kClassIDRigidbody)->WakeAfterLoad(kAwakeMadeInCode);
        AddComponentToGameObject(*go, kClassIDSphereCollider)->WakeAfterLoad(kAwakeMadeInCode);
    }
    return manager;
}

// Both run while the bodies are still falling (awake, written back every step).
void ManagerFixedUpdate(benchmark::State& state)
{
    PhysicsManager* manager = StartOnce();
    for (auto _ : state)
        manager->FixedUpdate(0.0005f);
}
BENCHMARK(ManagerFixedUpdate);

void BareKitStep(benchmark::State& state)
{
    StartOnce();
    physx::PxScene* scene = PhysicsManager::GetScene();
    for (auto _ : state)
    {
        scene->simulate(0.0005f);
        scene->fetchResults(true);
    }
}
BENCHMARK(BareKitStep);
} // namespace
