/*
 * Checks the script-facing particle calls against the native components behind them. The tests
 * build game objects with the fixture's helpers, take the script object of a native component,
 * call through the script side and compare the outcome with native state or with other script
 * objects. The fixture starts the object engine with the particle classes registered and then the
 * script bridge, so both sides are up before a test makes its first object. Two questions recur:
 * how far a call spreads through the transform tree, and whether a script object without a native
 * side raises.
 */
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;
namespace api = OrvexEngine;

class ParticleBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class list must be complete before StartObjectEngine takes it, so the particle
        // classes are appended first.
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<ParticleSystem>());
        classes.push_back(ClassOf<ParticleEmitter>());
        classes.push_back(ClassOf<ParticleAnimator>());
        objecttest::StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        manager = std::make_unique<ScriptingManager>();
        ConsoleCapture quiet;
        StartScriptBridge(*manager);
    }
    void TearDown() override
    {
        // Pending delayed calls are dropped while the engine still runs; the manager may be null
        // if SetUp did not get that far.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        // The bridge was started on *manager, so it stops before the manager is released.
        objecttest::StopObjectEngine();
        StopScriptBridge();
        manager.reset();
    }

    // A game object under the parent, with a system when asked.
    GameObject* Node(const char* name, GameObject* parent, bool withSystem)
    {
        GameObject* go = NewGameObject(name);
        if (parent != nullptr)
            objecttest::TransformOf(*go).SetParent(&objecttest::TransformOf(*parent));
        if (withSystem)
        {
            // Made stopped: play-on-awake started it.
            ParticleSystem* system = AddComponent<ParticleSystem>(*go);
            system->Stop();
            system->Clear(false);
        }
        return go;
    }
    static ParticleSystem* SystemOf(GameObject* go)
    {
        return static_cast<ParticleSystem*>(go->FindComponent(kClassIDParticleSystem));
    }
    static api::ParticleSystem* ScriptOf(GameObject* go)
    {
        // The script object is made on first request, so tests need no separate step to create it.
        // Later calls for the same system are expected to give the same object, which the pointer
        // comparison in the deep hierarchy test relies on.
        return static_cast<api::ParticleSystem*>(ToZelkor(GetOrCreateScriptObjectOf(SystemOf(go))));
    }
    static std::string Names(System::Array<api::ParticleSystem*>* systems)
    {
        std::string names;
        // Keeps the array's order and puts a space after each name, the last included, so expected
        // strings end in a space.
        for (api::ParticleSystem* system : *systems)
            names +=
                static_cast<ParticleSystem*>(system->m_CachedPtr)->GetGameObjectPtr()->GetName() + std::string(" ");
        return names;
    }

    std::unique_ptr<ScriptingManager> manager;
};

TEST_F(ParticleBindingTest, TheCollectionDescendsOnlyThroughSystems)
{
    // root -> A -> B, root -> plain -> C, root -> D
    GameObject* root = Node("root", nullptr, true);
    GameObject* a = Node("A", root, true);
    Node("B", a, true);
    GameObject* plain = Node("plain", root, false);
    GameObject* c = Node("C", plain, true);
    Node("D", root, true);

    // Parents come before their children, depth first. C is absent although it has a system,
    // because its parent "plain" has none and ends the descent there.
    EXPECT_EQ(Names(api::ParticleSystem::GetParticleSystems(ScriptOf(root))), "root A B D ");
    EXPECT_EQ(api::ParticleSystem::GetParticleSystems(nullptr), nullptr);

    // Play with children passes the plain transform by; without, only the
    // system itself plays.
    ScriptOf(root)->Play();
    EXPECT_TRUE(SystemOf(root)->IsPlaying());
    EXPECT_TRUE(SystemOf(a)->IsPlaying());
    EXPECT_FALSE(SystemOf(c)->IsPlaying());
    // Passing false keeps the stop to A itself. Root, started by the same Play, must go on.
    ScriptOf(a)->Stop(false);
    EXPECT_TRUE(SystemOf(a)->IsStopped());
    EXPECT_FALSE(SystemOf(root)->IsStopped());
}

TEST_F(ParticleBindingTest, DeepHierarchiesWalkWithoutRecursion)
{
    GameObject* root = Node("root", nullptr, true);
    GameObject* parent = root;
    // Deep enough that one call frame per level could exhaust the stack.
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i)
        parent = Node("level", parent, true);
    System::Array<api::ParticleSystem*>* systems = api::ParticleSystem::GetParticleSystems(ScriptOf(root));
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(systems->Length(), kDepth + 1);
    // The root takes index 0, so the deepest of the 100000 levels sits at index kDepth.
    EXPECT_EQ((*systems)[kDepth], ScriptOf(parent));
}

TEST_F(ParticleBindingTest, CommandsWaitForTheJobsAndReachOneSystem)
{
    GameObject* go = Node("fx", nullptr, true);
    ParticleSystem* system = SystemOf(go);
    api::ParticleSystem* script = ScriptOf(go);

    // Six script calls follow, three setters and three getters, and each must sync once. The
    // native GetPlayOnAwake in between adds nothing to the count.
    const int synced = ParticleSystem::GetSyncCount();
    script->set_startSpeed(2.5f);
    EXPECT_EQ(script->get_startSpeed(), 2.5f);
    script->set_startSize(0.5f);
    EXPECT_EQ(script->get_startSize(), 0.5f);
    EXPECT_EQ(script->get_duration(), 5.0f);
    script->set_playOnAwake(false);
    EXPECT_FALSE(system->GetPlayOnAwake());
    EXPECT_EQ(ParticleSystem::GetSyncCount(), synced + 6);

    // Any non-zero flag byte is true.
    using SetFlag = void (*)(ScriptingObjectPtr, unsigned char);
    // The call is fetched by name and cast to take a raw byte, since a C++ bool argument could not
    // carry a value such as 0x40.
    auto setEmission =
        reinterpret_cast<SetFlag>(zelkor_resolve_icall("OrvexEngine.ParticleSystem::set_enableEmission"));
    ASSERT_NE(setEmission, nullptr);
    setEmission(reinterpret_cast<ScriptingObjectPtr>(script), 0);
    EXPECT_FALSE(system->GetEnableEmission());
    // 0x40 has its lowest bit clear, so reading that bit alone would give false here.
    setEmission(reinterpret_cast<ScriptingObjectPtr>(script), 0x40);
    EXPECT_TRUE(system->GetEnableEmission());

    // Simulate on from a playing system: advanced and left paused.
    system->GetEmissionModule().rate.SetScalar(10.0f);
    script->Play();
    script->Simulate(0.5f, false, false);
    script->Simulate(0.25f, false, false);
    // In whole fixed steps of 0.02 s: 25, then 12 with 0.01 s left over.
    EXPECT_NEAR(system->GetTime(), 0.74f, 1e-4f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_GT(system->GetParticleCount(), 0);
    const int bounds = system->GetBoundsUpdates();
    script->Clear(false);
    EXPECT_EQ(system->GetParticleCount(), 0);
    // Clearing must refresh the bounds exactly once, or the box would still cover the removed
    // particles.
    EXPECT_EQ(system->GetBoundsUpdates(), bounds + 1);

    // Destroyed: every command raises, and nothing is waited for.
    DestroyObjectHighLevel(go);
    // Sampled after the destruction, so any sync done by destroying the object is not charged to
    // the failing calls.
    const int before = ParticleSystem::GetSyncCount();
    EXPECT_THROW(script->get_duration(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(script->Play(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(script->Stop(false), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(ParticleSystem::GetSyncCount(), before);
}

TEST_F(ParticleBindingTest, LegacyComponents)
{
    GameObject* go = Node("legacy", nullptr, false);
    auto* animator = AddComponent<ParticleAnimator>(*go);
    auto* script = static_cast<api::ParticleAnimator*>(ToZelkor(GetOrCreateScriptObjectOf(animator)));
    script->set_autodestruct(true);
    // The native flag is compared as a number: true must arrive as exactly 1.
    EXPECT_EQ(animator->GetAutodestruct(), 1);
    script->set_autodestruct(false);
    EXPECT_EQ(animator->GetAutodestruct(), 0);

    // No emitter can exist: its calls meet only dead script objects.
    auto* emitter =
        static_cast<api::ParticleEmitter*>(ToZelkor(ScriptingObjectNew(zelkor::ClassOf<api::ParticleEmitter>())));
    // ScriptingObjectNew makes the script object without any native component attached, so both
    // the getter and the setter must raise.
    EXPECT_THROW(emitter->get_particleCount(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(emitter->set_emit(true), zelkor::Thrown<System::NullReferenceException>);
}
} // namespace
