/*
 * These tests cover four small services: the module registry, the table of module interfaces, the
 * global random state and the raycast bounds helpers. The registry tests follow a module from
 * registration through initialisation, which publishes its interface, to clean-up, which withdraws
 * it, with each callback noting its turn in Journal(). They run in child processes because that
 * state lasts as long as the process. The interface test works in the test process itself and
 * therefore has to empty the slots it fills.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Objects/Modules/GlobalRandom.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/Modules/RaycastBounds.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Only the address is used: AudioObject() casts it to an interface pointer that is compared but
// never dereferenced.
int s_AudioModuleObject;
ModuleRegistry* s_AfterRegistrationArgument;

IAudio* AudioObject()
{
    return reinterpret_cast<IAudio*>(&s_AudioModuleObject);
}

// The journal line would reveal a call; the registry test expects the hook to be counted but not
// run.
void AudioHook()
{
    Journal().push_back("hook");
}
void AudioInitialize()
{
    Journal().push_back("initialize");
    SetAudioInterface(AudioObject());
}
void AudioCleanup()
{
    Journal().push_back("cleanup");
    // Clearing the slot makes the getter return null again, as it did before initialisation.
    SetAudioInterface(nullptr);
}
void LateStartupEntry(void*)
{
    Journal().push_back("init pass");
}
void AfterRegistration(ModuleRegistry* registry)
{
    Journal().push_back("after registration");
    s_AfterRegistrationArgument = registry;
}

// The audio module's registration; it also leaves a start-up entry, which
// the registration's own init pass must run.
void TestModuleList()
{
    Journal().push_back("module list");
    // Adds one entry to each of the registry's three lists, which is why the test expects a count
    // of 1 in each.
    RegisterModule(&AudioHook, &AudioInitialize, &AudioCleanup);
    RegisterStartupCallbacks(&LateStartupEntry, nullptr, 0);
}

TEST(ModuleRegistryTest, ModulesRegisterOnceAndPublishTheirInterfacesWhileInitialised)
{
    // The registration flag and the start-up table are process-wide.
    RunInChildProcess(
        []
        {
            ModuleRegistry* registry = GetModuleRegistry();
            ASSERT_NE(registry, nullptr);
            EXPECT_EQ(GetModuleRegistry(), registry);
            // Has to come before EnsureRegistered, since the callback fires during that call.
            registry->afterRegistration.Register(&AfterRegistration);

            registry->EnsureRegistered(&TestModuleList);
            // The second call must do nothing: the journal still shows one "module list" and the
            // counts below stay at 1.
            registry->EnsureRegistered(&TestModuleList);
            EXPECT_TRUE(registry->AreModulesRegistered());
            EXPECT_EQ(Journal(), (std::vector<std::string>{"module list", "init pass", "after registration"}));
            EXPECT_EQ(s_AfterRegistrationArgument, registry);
            EXPECT_EQ(registry->registrationHooks.GetCount(), 1u);
            EXPECT_EQ(registry->initializers.GetCount(), 1u);
            EXPECT_EQ(registry->cleanups.GetCount(), 1u);

            Journal().clear();
            // Registering a module does not publish its interface; the slot stays null until the
            // initialisers run.
            EXPECT_EQ(GetAudioInterface(), nullptr);
            RunModuleInitializers();
            EXPECT_EQ(GetAudioInterface(), AudioObject());
            // An absent module's interface stays null.
            EXPECT_EQ(GetPhysics2DInterface(), nullptr);
            RunModuleCleanups();
            EXPECT_EQ(GetAudioInterface(), nullptr);
            // Nothing runs the registration hooks.
            EXPECT_EQ(Journal(), (std::vector<std::string>{"initialize", "cleanup"}));
        });
}

TEST(ModuleRegistryTest, EngineModuleListRegistersOnceWithoutModules)
{
    // A process of its own keeps the modules of the test above out of this registry, and keeps the
    // clean-up pass below away from other tests.
    RunInChildProcess(
        []
        {
            // Nothing here calls EnsureRegistered, yet the flag is set afterwards, so running the
            // passes is enough to register the engine's list.
            RunModuleInitializers();
            RunModuleCleanups();
            ModuleRegistry* registry = GetModuleRegistry();
            EXPECT_TRUE(registry->AreModulesRegistered());
            EXPECT_EQ(registry->initializers.GetCount(), 0u);
            // The table's clean-up pass destroys the registry; the next use makes a fresh one.
            RunStartupCleanupPass();
            // The local pointer refers to the destroyed registry by now, so the getter has to be
            // called again.
            EXPECT_FALSE(GetModuleRegistry()->AreModulesRegistered());
        });
}

// Expects an empty slot on entry and leaves it filled, so that the caller can check afterwards
// that no later setter overwrote it.
template <class T> void ExpectSlot(T* (*get)(), void (*set)(T*), int& storage)
{
    T* value = reinterpret_cast<T*>(&storage);
    EXPECT_EQ(get(), nullptr);
    set(value);
    EXPECT_EQ(get(), value);
}

TEST(ModuleInterfacesTest, EachSlotHoldsItsOwnInterfaceUntilCleared)
{
    // Ten distinct addresses, one per slot; the values are never read.
    int storage[10];
    ExpectSlot(&GetAnimationInterface, &SetAnimationInterface, storage[0]);
    ExpectSlot(&GetAnimationStateNetworkProvider, &SetAnimationStateNetworkProvider, storage[1]);
    ExpectSlot(&GetAudioInterface, &SetAudioInterface, storage[2]);
    ExpectSlot(&GetParticleSystemInterface, &SetParticleSystemInterface, storage[3]);
    ExpectSlot(&GetPhysicsInterface, &SetPhysicsInterface, storage[4]);
    ExpectSlot(&GetRaycastInterface, &SetRaycastInterface, storage[5]);
    ExpectSlot(&GetPhysics2DInterface, &SetPhysics2DInterface, storage[6]);
    ExpectSlot(&GetTextRenderingInterface, &SetTextRenderingInterface, storage[7]);
    ExpectSlot(&GetIMGUIInterface, &SetIMGUIInterface, storage[8]);
    ExpectSlot(&GetRealtimeGIInterface, &SetRealtimeGIInterface, storage[9]);

    // All set at once, none overwrote another.
    EXPECT_EQ(static_cast<void*>(GetAnimationInterface()), &storage[0]);
    EXPECT_EQ(static_cast<void*>(GetPhysicsInterface()), &storage[4]);
    EXPECT_EQ(static_cast<void*>(GetRealtimeGIInterface()), &storage[9]);

    // The slots outlive this function but the storage does not, so leaving them set would leave
    // dangling pointers for later tests.
    SetAnimationInterface(nullptr);
    SetAnimationStateNetworkProvider(nullptr);
    SetAudioInterface(nullptr);
    SetParticleSystemInterface(nullptr);
    SetPhysicsInterface(nullptr);
    SetRaycastInterface(nullptr);
    SetPhysics2DInterface(nullptr);
    SetTextRenderingInterface(nullptr);
    SetIMGUIInterface(nullptr);
    SetRealtimeGIInterface(nullptr);
    EXPECT_EQ(GetAnimationInterface(), nullptr);
    EXPECT_EQ(GetRealtimeGIInterface(), nullptr);
    EXPECT_EQ(GetLightingDataInterface(), nullptr);
    EXPECT_EQ(GetPlatformHookInterface(), nullptr);
}

TEST(GlobalRandomTest, SeedingFillsTheWordsFromTheSeed)
{
    // The expected words follow from multiplying the previous one by 1812433253 and adding 1,
    // modulo 2^32: 0 gives 1, 1 gives 1812433254, and that gives 1900727103.
    const RandomState zero = SeedRandomState(0);
    EXPECT_EQ(zero.x, 0u);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 1812433254u);
    EXPECT_EQ(zero.w, 1900727103u);

    // Static initialisation seeded the global state from the clock.
    const RandomState* global = GetGlobalRandom();
    // The first word is the seed itself, so seeding again from it must give the other three. This
    // holds only while nothing in the process has drawn from the global state.
    const RandomState expected = SeedRandomState(global->x);
    EXPECT_EQ(global->y, expected.y);
    EXPECT_EQ(global->z, expected.z);
    EXPECT_EQ(global->w, expected.w);
    EXPECT_LE(global->x, uint32_t(std::time(nullptr)));
}

TEST(RaycastBoundsTest, UnionCoversEveryItemAndStartsInverted)
{
    MinMaxAABB box;
    // With no items the box stays inverted, minimum at +infinity and maximum at -infinity, so the
    // first item added replaces both.
    UnionOfItemBounds(box, {});
    EXPECT_EQ(box.m_Min.x, HUGE_VALF);
    EXPECT_EQ(box.m_Max.z, -HUGE_VALF);

    const BoundsItem items[] = {{7, Vector3f(0, -1, 2), Vector3f(1, 0, 3)},
                                {8, Vector3f(-5, 4, 2.5f), Vector3f(-4, 6, 9)}};
    UnionOfItemBounds(box, items);
    // Each axis is taken separately: the minimum has x from the second item (-5) but y and z from
    // the first (-1 and 2).
    EXPECT_EQ(box.m_Min, Vector3f(-5, -1, 2));
    EXPECT_EQ(box.m_Max, Vector3f(1, 6, 9));
}

TEST(RaycastBoundsTest, TouchingFacesOverlapAndTheFirstOverlapAnswers)
{
    // The unit box at the origin (given with its corners swapped on x: the
    // extents are taken as magnitudes).
    const BoundsItem item{1, Vector3f(1, 0, 0), Vector3f(0, 1, 1)};
    // The arguments are centre and half-size, so this box spans 2.5 to 3.5 on x and the next one 1
    // to 2, sharing the face x = 1 with the item. On y and z both span 0 to 1 like the item, so x
    // alone decides.
    const AABB apart(Vector3f(3, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB touching(Vector3f(1.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB boxes[] = {apart, touching};
    // The count limits the search: 1 stops before the touching box, 2 reaches it, and 0 leaves
    // nothing to overlap.
    EXPECT_FALSE(BoundsTouchAnyBox(item, boxes, 1));
    EXPECT_TRUE(BoundsTouchAnyBox(item, boxes, 2));
    EXPECT_FALSE(BoundsTouchAnyBox(item, boxes, 0));
}
} // namespace
