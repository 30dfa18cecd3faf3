// A script behaviour loaded from a data file takes its script only when the
// script is already pending in the same load or alive; the loader never
// reads the script for it.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <filesystem>

using namespace scriptmanagertest;

namespace
{
// Local IDs of the written file.
constexpr int64_t kScript = 1;
constexpr int64_t kBehaviour = 2;
constexpr int64_t kText = 3;
// Its script reference names kText, so it resolves to an object of the wrong type.
constexpr int64_t kBehaviourOfText = 4;

class LoadedBehaviourScriptTest : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        // The file system has to exist before the base set-up runs; TearDown undoes the two in
        // reverse order.
        CreateFileSystem();
        ScriptManagerTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        // The result points into it, which is why the path is copied to m_Folder before the array
        // goes out of scope.
        char pattern[] = "/tmp/orvex-loadedscript-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_Folder = made;
    }
    void TearDown() override
    {
        ScriptManagerTest::TearDown();
        DestroyFileSystem();
        std::error_code ignored;
        // This overload reports through the error code instead of throwing, so a failed clean-up
        // does not fail the test.
        std::filesystem::remove_all(m_Folder, ignored);
    }

    template <class T> static T* Make()
    {
        T* object = static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        object->Reset();
        return object;
    }

    // A script of the Lifecycle class, a behaviour running it, a text asset
    // and a behaviour whose script reference names the text asset.
    std::string WriteFile(const std::string& name)
    {
        // The script and the text asset are made before the behaviours that refer to them, because
        // SetupScript needs their instance IDs.
        ZelkorScript* script = Make<ZelkorScript>();
        script->SetNames("Lifecycle", "BridgeTests", "ZelkorBridgeTests.dll");
        TextAsset* text = Make<TextAsset>();
        ZelkorBehaviour* behaviour = Make<ZelkorBehaviour>();
        behaviour->SetupScript(script->GetInstanceID(), nullptr);
        ZelkorBehaviour* behaviourOfText = Make<ZelkorBehaviour>();
        behaviourOfText->SetupScript(text->GetInstanceID(), nullptr);

        SerializedFileWriter writer;
        EXPECT_TRUE(writer.AddObject(*script, kScript));
        EXPECT_TRUE(writer.AddObject(*behaviour, kBehaviour, writer.AddScriptReference({0, kScript})));
        EXPECT_TRUE(writer.AddObject(*text, kText));
        EXPECT_TRUE(writer.AddObject(*behaviourOfText, kBehaviourOfText, writer.AddScriptReference({0, kText})));
        const std::string path = m_Folder + "/" + name;
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        // The in-memory objects must be gone before a test loads the file. A script still alive
        // here could otherwise satisfy the lookup that the tests expect to fail.
        for (Object* object : {static_cast<Object*>(behaviour), static_cast<Object*>(behaviourOfText),
                               static_cast<Object*>(script), static_cast<Object*>(text)})
            DestroyObjectHighLevel(object);
        GetPersistentManager()->ForgetFileReferences();
        return path;
    }

    // Maps an object in the file to its instance ID without reading it: the disk-only case asks
    // for the script's ID and still expects no live script afterwards.
    static int IDOf(const std::string& path, int64_t localID)
    {
        return GetPersistentManager()->InstanceIDForPathAndLocalID(path, localID);
    }

    std::string m_Folder;
};

TEST_F(LoadedBehaviourScriptTest, AScriptReadEarlierInTheSameLoadIsTaken)
{
    const std::string path = WriteFile("scene.assets");
    PersistentManager& persistent = *GetPersistentManager();
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ConsoleCapture console; // the text asset's behaviour reports its missing script
    // A result of 0 means success. The IDs come back in the order the objects were written:
    // script, behaviour, text asset, behaviour of the text asset.
    ASSERT_EQ(persistent.LoadFileObjects(path, nullptr, ids, -1, false, progress), 0);
    ASSERT_EQ(ids.size(), 4u);
    // A nested read of the script from inside the behaviour's own load would show up as this
    // message.
    EXPECT_EQ(console.CountOf("Recursive Serialization"), 0u);
    EXPECT_EQ(FindLiveObject(ids[0]), nullptr) << "the script was integrated inside the load";

    // Still pending: the behaviours were set up before integration.
    auto* behaviour = static_cast<ZelkorBehaviour*>(persistent.FindPendingObject(ids[1]));
    auto* behaviourOfText = static_cast<ZelkorBehaviour*>(persistent.FindPendingObject(ids[3]));
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviourOfText, nullptr);
    // The class is already set while both objects are pending, so the behaviour found its script
    // among the pending objects and not among the live ones.
    EXPECT_EQ(behaviour->GetClass(), TestClass("Lifecycle"));
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), ids[0]);
    EXPECT_EQ(behaviourOfText->GetClass(), nullptr) << "a text asset is no script";
    EXPECT_EQ(behaviourOfText->GetInstance(), nullptr);

    persistent.IntegratePendingObjects();
    // Integration makes the same object live rather than a copy, and the script instance points
    // back to it.
    EXPECT_EQ(FindLiveObject(ids[1]), behaviour);
    EXPECT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(behaviour->GetInstance()), behaviour);
}

TEST_F(LoadedBehaviourScriptTest, ADereferencedBehaviourTakesOnlyALiveScript)
{
    struct Case
    {
        const char* name;
        int64_t loadedFirst; // 0: nothing
        int64_t behaviour;
        bool getsClass;
    };
    // The first case has a usable script in memory, the second has one that would need a read, and
    // the third has a live object that is not a script. Only the first may give the behaviour a
    // class.
    const Case cases[] = {
        {"script alive", kScript, kBehaviour, true},
        {"script only on disk", 0, kBehaviour, false},
        {"text asset alive", kText, kBehaviourOfText, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A file for each case gives fresh instance IDs, so objects left alive by an earlier case
        // cannot be found by a later one.
        const std::string path = WriteFile(std::string(c.name) + ".assets");
        if (c.loadedFirst != 0)
        {
            // This lookup loads the object and leaves it alive, which sets up the two "alive"
            // cases.
            ASSERT_NE(LookupObjectByInstanceID(IDOf(path, c.loadedFirst)), nullptr);
        }
        const int scriptID = IDOf(path, c.behaviour == kBehaviour ? kScript : kText);

        ConsoleCapture console;
        auto* behaviour = static_cast<ZelkorBehaviour*>(LookupObjectByInstanceID(IDOf(path, c.behaviour)));
        ASSERT_NE(behaviour, nullptr);
        // The reference keeps the script's ID even when no class was taken from it.
        EXPECT_EQ(behaviour->GetScript().GetInstanceID(), scriptID);
        EXPECT_EQ(behaviour->GetClass(), c.getsClass ? TestClass("Lifecycle") : nullptr);
        EXPECT_EQ(behaviour->GetInstance() != nullptr, c.getsClass);
        EXPECT_EQ(console.CountOf("Recursive Serialization"), 0u);
        if (c.loadedFirst == 0)
        {
            // Loading the behaviour must neither bring in the script nor leave anything waiting
            // for integration.
            EXPECT_EQ(FindLiveObject(scriptID), nullptr) << "the script was loaded";
            EXPECT_EQ(GetPersistentManager()->GetPendingCount(), 0u);
        }
    }
}

} // namespace
