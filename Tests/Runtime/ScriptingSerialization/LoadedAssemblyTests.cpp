// Nested serializable classes count only when they come from an assembly the
// script manager loaded: here the real manager, not the common-table stand-in
// of the other field tests.
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

namespace FieldTests
{
// Derives from System.Object, so the walk stops at its own fields.
class NestedHolder : public System::Object
{
    ZELKOR_CLASS(NestedHolder, System::Object)
public:
    int32_t before;
    Nested* nested;
};
} // namespace FieldTests

ZELKOR_REGISTER_CLASS(FieldTests::NestedHolder, "FieldTests", "NestedHolder", "ScriptFieldTests")
{
    ZELKOR_FIELD(before, Public);
    ZELKOR_FIELD(nested, Public);
}

namespace
{
using fieldtest::DumpTree;
using fieldtest::TreeOfScript;

class LoadedAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<ZelkorManager>()});
        RegisterScriptFieldTransfer();
    }
    void TearDown() override
    {
        if (manager != nullptr)
            DestroyObjectHighLevel(manager);
        ResetScriptFieldTransferHooks();
        TearDownObjectModel();
    }

    void StartManager(std::vector<EngineString> assemblies)
    {
        manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames(std::move(assemblies));
        ConsoleCapture quiet; // the engine's common table misses most classes here
        manager->WakeAfterLoad(kAwakeMadeInCode);
    }

    ZelkorManager* manager = nullptr;
};
} // namespace

TEST_F(LoadedAssemblyTest, NestedClassesOfAssembliesTheManagerDidNotLoadAreLeftOut)
{
    struct Case
    {
        std::vector<EngineString> assemblies;
        bool nested;
    };
    const Case cases[] = {
        {{"OrvexEngine.dll"}, false},
        {{"OrvexEngine.dll", "ScriptFieldTests.dll"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.assemblies.size());
        StartManager(c.assemblies);
        TypeTree tree;
        TreeOfScript(zelkor::New<FieldTests::NestedHolder>(), tree);
        const std::string dump = DumpTree(tree);
        EXPECT_NE(dump.find("before int"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("nested Nested") != std::string::npos, c.nested) << dump;
        DestroyObjectHighLevel(manager);
        manager = nullptr;
    }
}
