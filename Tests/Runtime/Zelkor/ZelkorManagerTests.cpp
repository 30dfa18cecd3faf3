/*
 * Checks class and method lookups, the process-wide manager pointer and the loaded-assembly
 * predicate against the fixture's `manager`. The lookups go through free functions that take no
 * manager, so they depend on the one the process holds. One test adds a second manager and
 * destroys it again, and another ends the first manager's hosting to see the predicate go away.
 */
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

using namespace scriptmanagertest;

TEST_F(ScriptManagerTest, LookupsByNameSearchEveryLoadedImageWhateverAssemblyIsNamed)
{
    // "Scripted" lives in the tests' image, not in the one named.
    for (const char* assembly : {"OrvexEngine.dll", "ZelkorBridgeTests.dll", "Elsewhere.dll"})
    {
        SCOPED_TRACE(assembly);
        ScriptingInvocation add =
            ScriptingInvocation::ScriptingInvocationByName(assembly, "BridgeTests", "Scripted", "Add");
        // Arguments are added in call order and `Check` comes before `Invoke`. The result is a
        // boxed 32-bit integer, so it has to be unboxed before it is compared with 40 + 2 = 42.
        ASSERT_TRUE(add.AddInt(40));
        ASSERT_TRUE(add.AddInt(2));
        ASSERT_TRUE(add.Check());
        ScriptingObjectPtr sum = add.Invoke();
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(zelkor_object_unbox(ToZelkor(sum))), 42);
        EXPECT_EQ(FindMethodByName(assembly, "BridgeTests", "Scripted", "Add"), add.method);
    }
    EXPECT_EQ(FindMethodByName("OrvexEngine.dll", "BridgeTests", "Nowhere", "Add"), nullptr);

    // The engine's classes come from the first image only, and a missing one
    // is reported unless asked quietly.
    EXPECT_EQ(FindEngineScriptClass("ZelkorBehaviour"), manager->FindClass("", "OrvexEngine", "ZelkorBehaviour"));
    // The capture covers all three failed lookups below, yet one entry is expected: the quiet
    // lookups must add nothing.
    ConsoleCapture console;
    EXPECT_EQ(FindEngineScriptClass("Nowhere"), nullptr);
    EXPECT_EQ(FindEngineScriptClass("Nowhere", true), nullptr);
    // This class is in the second image only.
    EXPECT_EQ(FindEngineScriptClass("SecondImageClass", true), nullptr);
    ASSERT_EQ(console.Entries().size(), 1u) << console.Text();
    // `rfind` with position 0 matches only at the start, so text may follow the message in the
    // entry.
    EXPECT_EQ(console.Entries()[0].text.rfind(
                  "Zelkor Class Nowhere couldn't be found! This might lead to random crashes later on!\n", 0),
              0u);
}

TEST_F(ScriptManagerTest, ASecondManagerIsRefusedAndTheFirstStays)
{
    ZelkorManager* second = nullptr;
    {
        ConsoleCapture console;
        second = objecttest::NewObject<ZelkorManager>();
        EXPECT_EQ(console.CountOf("There is already a script manager: the new one is refused and the first one stays."),
                  1u);
    }
    EXPECT_EQ(GetScriptingManagerPtr(), manager);
    // The refused manager still goes through the usual creation steps, which must not make it load
    // an image.
    second->Reset();
    second->SetAssemblyNames({"OrvexEngine.dll"});
    second->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(second->GetImage(0), nullptr); // hosts nothing
    // Destroying the refused manager must leave the process-wide pointer alone, since it still
    // belongs to the first.
    DestroyObjectHighLevel(second);

    // The first keeps the process's manager, its hooks and its assemblies.
    EXPECT_EQ(GetScriptingManagerPtr(), manager);
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    ASSERT_NE(behaviour, nullptr);
    EXPECT_NE(GetOrCreateScriptObjectOf(behaviour), nullptr);
    LoadedScriptAssemblyPredicate loaded = GetLoadedScriptAssemblyPredicate();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded(zelkor_class_get_image(TestClass("Lifecycle"))));
}

TEST_F(ScriptManagerTest, TheLoadedAssembliesAreTheManagersWhileItHostsTheRuntime)
{
    LoadedScriptAssemblyPredicate loaded = GetLoadedScriptAssemblyPredicate();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded(manager->GetImage(0)));
    EXPECT_TRUE(loaded(zelkor_class_get_image(TestClass("Routines"))));
    // The runtime's core library is loaded as well, but it is not one of the manager's assemblies,
    // so the predicate rejects it.
    EXPECT_FALSE(loaded(zelkor_get_corlib()));
    EXPECT_FALSE(loaded(nullptr));
    // Cleanup comes last because the checks above need a hosting manager. Afterwards the getter
    // itself returns null, so callers must test the predicate before calling it.
    manager->MainThreadCleanup();
    EXPECT_EQ(GetLoadedScriptAssemblyPredicate(), nullptr);
}
