/*
 * Gives RuntimeInitializeOnLoadManager a small table of assemblies, namespaces, classes and
 * methods and records which methods it invokes through the script bridge. An execution-order entry
 * picks a method info, which picks a class info, which picks an assembly and a namespace; a broken
 * link skips that entry and the run goes on. The hooks are plain functions, so they share the
 * global s_Scripts with the fixture: they resolve names against its lists and append each call to
 * its log. SetUp refills that global for each test, and the tests compare the log in call order.
 */
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"

#include <map>

using namespace playertest;

namespace
{
// The script side: classes by "namespace.class", methods by
// "namespace.class::method"; a method named "Throws" raises.
struct FakeScripts
{
    // A class without a namespace keeps the leading dot, as in ".Plain", because lookups join the
    // two parts with a dot even when the first is empty.
    std::vector<std::string> classes;
    std::vector<std::string> methods;
    std::vector<std::string> invoked;
};
FakeScripts s_Scripts;

// Pointers are 1-based positions in the lists; only the hooks read them.
template <class Pointer> Pointer Handle(size_t index)
{
    // The offset keeps the first entry from becoming a null pointer, which the lookups return for
    // "not found".
    return reinterpret_cast<Pointer>(index + 1);
}
size_t IndexOf(const void* handle)
{
    return reinterpret_cast<size_t>(handle) - 1;
}

ScriptingClassPtr FindClass(const char*, const char* nameSpace, const char* className)
{
    // The assembly name is ignored, so a match rests on namespace and class alone: "Game.Boot" is
    // found and "Missing.Boot" is not.
    const std::string name = std::string(nameSpace) + "." + className;
    for (size_t i = 0; i < s_Scripts.classes.size(); ++i)
        if (s_Scripts.classes[i] == name)
            return Handle<ScriptingClassPtr>(i);
    return nullptr;
}

ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* methodName, int parameterCount)
{
    // Checked inside the hook, so it covers each lookup the manager makes in any test.
    EXPECT_EQ(parameterCount, -1);
    // The class must be a handle from FindClass. Null would turn into a huge index, so the manager
    // has to stop when the class lookup fails.
    const std::string name = s_Scripts.classes[IndexOf(klass)] + "::" + methodName;
    for (size_t i = 0; i < s_Scripts.methods.size(); ++i)
        if (s_Scripts.methods[i] == name)
            return Handle<ScriptingMethodPtr>(i);
    return nullptr;
}

bool Invoke(ScriptingMethodPtr method)
{
    const std::string& name = s_Scripts.methods[IndexOf(method)];
    // Logged before the throw is simulated, so a method that raises still appears among the
    // invoked ones.
    s_Scripts.invoked.push_back(name);
    if (name.find("::Throws") != std::string::npos)
    {
        LogError("Exception: thrown");
        return false;
    }
    return true;
}

class RuntimeInitializeTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        // Replacing the whole struct also empties the log of the previous test.
        s_Scripts = FakeScripts{};
        s_Scripts.classes = {"Game.Boot", "Orvex.Engine", ".Plain"};
        s_Scripts.methods = {"Game.Boot::Early", "Game.Boot::Late", "Game.Boot::Throws", "Orvex.Engine::Setup",
                             ".Plain::Go"};
        ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
        hooks.findClass = &FindClass;
        hooks.findMethod = &FindMethod;
        hooks.invokeStaticMethod = &Invoke;
        manager = &Create<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManager);

        // The entries refer to each other by position. Method 4, "Go", names class 2, which names
        // namespace 2, the empty one, and so resolves to ".Plain::Go". Class 3 lies in a namespace
        // with no scripts, class 4 does not exist on the script side, and method 7 is unknown to
        // its class.
        manager->m_AssemblyNames = {"Game.dll", "Engine.dll"};
        manager->m_NamespaceNames = {"Game", "Orvex", "", "Missing"};
        manager->m_ClassInfos = {ClassInfo(0, 0, "Boot"), ClassInfo(1, 1, "Engine"), ClassInfo(0, 2, "Plain"),
                                 ClassInfo(0, 3, "Boot"), ClassInfo(0, 0, "Absent")};
        manager->m_ClassMethodInfos = {Method(0, "Early"), Method(0, "Late"),   Method(0, "Throws"),
                                       Method(1, "Setup"), Method(2, "Go"),     Method(3, "Early"),
                                       Method(4, "Early"), Method(0, "Nothing")};
    }
    void TearDown() override
    {
        // Later tests must not resolve scripts through these fakes.
        ResetScriptBridgeHooks();
        ManagerTest::TearDown();
    }

    // Fills the three fields the lookup needs and leaves the rest of the info as constructed.
    static RuntimeInitializeClassInfo ClassInfo(int assembly, int nameSpace, const char* name)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        return info;
    }
    static RuntimeInitializeMethodInfo Method(int classIndex, const char* name)
    {
        RuntimeInitializeMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        return info;
    }

    RuntimeInitializeOnLoadManager* manager = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RuntimeInitializeTest, TheEngineListsRunBeforeTheGameLists)
{
    // Passing true runs the two "Before" lists. Entry 3 is Setup and runs first, although its list
    // is assigned second; entries 0 and 4 follow as Early and Go.
    manager->m_BeforeMethodExecutionOrders = {0, 4};
    manager->m_BeforeOrvexMethodExecutionOrders = {3};
    manager->m_AfterMethodExecutionOrders = {1};
    manager->m_AfterOrvexMethodExecutionOrders = {3, 3};
    manager->ExecuteInitializeOnLoad(true);
    EXPECT_EQ(s_Scripts.invoked, (Names{"Orvex.Engine::Setup", "Game.Boot::Early", ".Plain::Go"}));
    // The log keeps growing across runs, so it is emptied before the second pass.
    s_Scripts.invoked.clear();
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(s_Scripts.invoked, (Names{"Orvex.Engine::Setup", "Orvex.Engine::Setup", "Game.Boot::Late"}))
        << "a method listed twice runs twice";
}

TEST_F(RuntimeInitializeTest, MissingClassesAndMethodsAreSkippedAndAThrowDoesNotStopTheRun)
{
    ConsoleCapture console;
    // 5: namespace not loaded; 6: no such class; 7: no such method.
    manager->m_BeforeMethodExecutionOrders = {5, 6, 7, 2, 1};
    manager->ExecuteInitializeOnLoad(true);
    // Entry 2 throws and entry 1 still runs after it. The first three entries leave no trace in
    // the log.
    EXPECT_EQ(s_Scripts.invoked, (Names{"Game.Boot::Throws", "Game.Boot::Late"}));
    EXPECT_EQ(console.CountOf("RuntimeInitializeOnLoad"), 0u) << "missing scripts are skipped silently";
}

TEST_F(RuntimeInitializeTest, EmptyListsRunNothingAndIndicesOutsideTheirListsAreSkipped)
{
    {
        ConsoleCapture console;
        manager->ExecuteInitializeOnLoad(true);
        manager->ExecuteInitializeOnLoad(false);
        EXPECT_TRUE(s_Scripts.invoked.empty());
        EXPECT_EQ(console.Text(), "");
    }
    // These become classes 5 and 6, with an assembly index and a namespace index outside their
    // lists, and methods 8, 9 and 10. Method 8 points at a class that does not exist; 9 and 10
    // point at the two new classes.
    manager->m_ClassInfos.push_back(ClassInfo(7, 0, "Boot"));
    manager->m_ClassInfos.push_back(ClassInfo(0, -1, "Boot"));
    manager->m_ClassMethodInfos.push_back(Method(99, "Early"));
    manager->m_ClassMethodInfos.push_back(Method(5, "Early"));
    manager->m_ClassMethodInfos.push_back(Method(6, "Early"));
    // -1 and 100 miss the method list, 8 misses the class list, 9 the assemblies and 10 the
    // namespaces, each with one message. The valid 0 comes last to show that the run carries on.
    manager->m_AfterMethodExecutionOrders = {-1, 100, 8, 9, 10, 0};
    ConsoleCapture console;
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(s_Scripts.invoked, (Names{"Game.Boot::Early"}));
    EXPECT_EQ(console.CountOf("is outside m_ClassMethodInfos"), 2u);
    EXPECT_EQ(console.CountOf("is outside m_ClassInfos"), 1u);
    EXPECT_EQ(console.CountOf("is outside m_AssemblyNames"), 1u);
    EXPECT_EQ(console.CountOf("is outside m_NamespaceNames"), 1u);
}

TEST_F(RuntimeInitializeTest, WithoutTheScriptBridgeNothingIsFound)
{
    // Undoes the hooks SetUp installed; the lookups must then find nothing even though the tables
    // are valid.
    ResetScriptBridgeHooks();
    manager->m_BeforeMethodExecutionOrders = {0, 1};
    manager->ExecuteInitializeOnLoad(true);
    EXPECT_TRUE(s_Scripts.invoked.empty());
}

TEST_F(RuntimeInitializeTest, TheStoredListsRoundTrip)
{
    manager->m_BeforeMethodExecutionOrders = {0, 4};
    manager->m_AfterOrvexMethodExecutionOrders = {3};
    Bytes written = WriteEntry(*manager);
    // Reads into a second manager, so nothing can be left over from the one that was written.
    RuntimeInitializeOnLoadManager& read =
        *static_cast<RuntimeInitializeOnLoadManager*>(CreateGameManager(kClassIDRuntimeInitializeOnLoadManager));
    ASSERT_EQ(ReadEntry(read, written), written.size());
    EXPECT_EQ(HexOf(WriteEntry(read)), HexOf(written));
    EXPECT_EQ(read.m_ClassInfos.size(), 5u);
    EXPECT_EQ(read.m_ClassMethodInfos[4].m_MethodName, "Go");
    EXPECT_EQ(read.m_BeforeMethodExecutionOrders, (std::vector<int>{0, 4}));
    // The empty namespace must keep its place, or the indices of later namespaces would shift.
    EXPECT_EQ(read.m_NamespaceNames[2], "");

    const std::vector<std::string> lines = TreeOf(read);
    EXPECT_EQ(lines[0], "0 Base RuntimeInitializeOnLoadManager -1 0x8000 v1");
    auto contains = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(contains("3 data ClassInfo -1 0x8000 v1"));
    EXPECT_TRUE(contains("4 m_IsOrvexClass bool 1 0x4000 v1"));
    EXPECT_TRUE(contains("3 data ClassMethodInfo -1 0x8000 v1"));
    EXPECT_TRUE(contains("1 m_AfterMethodExecutionOrders vector -1 0x4000 v1"));
}
} // namespace
