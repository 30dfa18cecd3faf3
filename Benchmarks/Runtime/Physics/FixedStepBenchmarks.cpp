// The manager's fixed step (simulate, write-back, reports) beside the bare kit
// step, each timed on the same restored scene of 1,000 falling bodies.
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

#include <chrono>
#include <cstdarg>
#include <vector>

namespace
{
// Ignores its arguments, so messages sent to this handler leave no output between the results.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Every body as it was once the scene had fallen for a while: each side
// puts it back before each step it times, so both step the same scene.
struct BodyState
{
    // Not owned: the scene must keep the actor alive as long as the saved list is used.
    physx::PxRigidDynamic* actor;
    physx::PxTransform pose;
    physx::PxVec3 linear;
    physx::PxVec3 angular;
};

// One list for the whole run, filled once by SaveBodies and read by the restoring and checking
// functions.
std::vector<BodyState>& SavedBodies()
{
    static std::vector<BodyState> bodies;
    return bodies;
}

void SaveBodies(physx::PxScene& scene)
{
    for (physx::PxU32 i = 0; i < scene.getNbActors(); ++i)
    {
        physx::PxRigidActor* actor = scene.getActor(i);
        // Static actors such as the floor never move and have no velocity to save.
        if (actor->getType() != physx::PxActorType::eRIGID_DYNAMIC)
            continue;
        auto* body = static_cast<physx::PxRigidDynamic*>(actor);
        // Appends without clearing, so a second call would list each body twice.
        SavedBodies().push_back({body, body->getGlobalPose(), body->getLinearVelocity(), body->getAngularVelocity()});
    }
}

// Puts back pose and both velocities. The PhysX setters wake a body by default, so the bodies are
// awake again for the next step.
void RestoreBodies()
{
    for (const BodyState& saved : SavedBodies())
    {
        saved.actor->setGlobalPose(saved.pose);
        saved.actor->setLinearVelocity(saved.linear);
        saved.actor->setAngularVelocity(saved.angular);
    }
}

// The last body's height after each step: the same every time, and the same
// for both sides.
float LastBodyHeight()
{
    // Needs at least one saved body, so StartOnce must have run.
    return SavedBodies().back().actor->getGlobalPose().p.y;
}

// Restores the bodies, times a single step and then checks where it ended. Restoring and checking
// lie outside the two clock readings, and the figures count only if the benchmark is registered
// with UseManualTime.
template <class Step> void TimeRestoredSteps(benchmark::State& state, Step step)
{
    float after = 0.0f;
    bool first = true;
    for (auto _ : state)
    {
        RestoreBodies();
        const auto start = std::chrono::steady_clock::now();
        step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const float height = LastBodyHeight();
        // The comparison is exact on purpose: the same state stepped the same way should give the
        // same bits, so any difference means something was not restored. The first iteration has
        // nothing to compare with.
        if (!first && height != after)
            state.SkipWithError("the restored scene stepped differently");
        after = height;
        first = false;
    }
    state.counters["height_after"] = after;
}

// Builds the scene on the first call and returns the same manager afterwards. Both benchmarks must
// share it, because the saved bodies belong to this one scene.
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
        // A grid of 32 by 4 by 8 places, filled along x, then y, then z. Body 999 has x = 7 * 1.5
        // - 24 = -13.5, y = 20 + 3 * 1.2 = 23.6 and z = 7 * 1.5 = 10.5.
        go->GetTransform()->SetPosition(
            Vector3f(float(i % 32) * 1.5f - 24, 20 + float(i / 32 % 4) * 1.2f, float(i / 128) * 1.5f));
        go->Activate();
        AddComponentToGameObject(*go, kClassIDRigidbody)->WakeAfterLoad(kAwakeMadeInCode);
        AddComponentToGameObject(*go, kClassIDSphereCollider)->WakeAfterLoad(kAwakeMadeInCode);
    }
    // A tenth of a second of falling: every body moves (awake, written back
    // every step) and none has reached the floor.
    for (int i = 0; i < 200; ++i)
        manager->FixedUpdate(0.0005f);
    // Saved only after the fall, so the restored velocities are those of bodies already in motion.
    SaveBodies(*PhysicsManager::GetScene());
    return manager;
}

void ManagerFixedUpdate(benchmark::State& state)
{
    PhysicsManager* manager = StartOnce();
    // The same 0.0005 s as the bare step, without which the two heights could not agree.
    TimeRestoredSteps(state, [manager] { manager->FixedUpdate(0.0005f); });
}
BENCHMARK(ManagerFixedUpdate)->UseManualTime();

void BareKitStep(benchmark::State& state)
{
    // The manager is not needed here, but the call must come first: it creates the scene fetched
    // below and fills the saved bodies.
    StartOnce();
    physx::PxScene* scene = PhysicsManager::GetScene();
    TimeRestoredSteps(state,
                      [scene]
                      {
                          scene->simulate(0.0005f);
                          // simulate only starts the step; passing true waits until it has
                          // finished. Without the wait the clock would miss most of the work, and
                          // the bodies would be read and restored while the step was still
                          // running.
                          scene->fetchResults(true);
                      });
}
BENCHMARK(BareKitStep)->UseManualTime();
} // namespace
