/*
 * Checks lookups in the built-in resource table, first while it is empty and then filled from a
 * resources file written for the test. The fixture brings up the file system and then the object
 * engine, and takes them down in reverse order once the table has been cleaned up.
 * WriteDefaultResources has to run before Fill, because it writes the file and redirects the
 * library path to it.
 */
#include "Runtime/Player/BuiltInResourceTable.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <set>

using namespace playertest;

namespace
{
class BuiltInResourceTableTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        StartObjectEngine({ClassOf<TextAsset>(), ClassOf<Shader>()});
    }
    void TearDown() override
    {
        // The table is cleaned up while the object engine still runs, since its entries name
        // engine objects by instance ID.
        table.Cleanup();
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
        DestroyFileSystem();
    }

    // The default resources file as the data writer makes it: the built-in
    // shaders at their local IDs.
    void WriteDefaultResources()
    {
        const std::string path = folder.Folder() + "/orvex default resources";
        ASSERT_TRUE(WriteBuiltinResources(path));
        GetPersistentManager()->SetPathRedirect("library/orvex default resources", path);
    }

    BuiltInResourceTable table;
    TemporaryDataRoot folder;
};

TEST_F(BuiltInResourceTableTest, BeforeFillingOnlyTheListedNamesReportAMiss)
{
    ConsoleCapture console;
    EXPECT_EQ(table.Find(48, "Sprites-Default.shader"), nullptr);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(table.Find(28, "Soft.psd"), nullptr);
    EXPECT_EQ(console.CountOf("The resource Soft.psd could not be loaded from the resource file!"), 1u);
}

TEST_F(BuiltInResourceTableTest, TheClassIDIsPartOfTheKeyAndNamesCompareExactly)
{
    WriteDefaultResources();
    table.Fill();
    EXPECT_EQ(table.GetEntries().size(), 67u);

    Object* shader = table.Find(48, "Internal-ErrorShader.shader");
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Hidden/InternalErrorShader") << "a shader answers the name in its text";
    EXPECT_STREQ(table.Find(48, "Internal-Clear.shader")->GetName(), "Hidden/Internal-Clear");

    // The class ID is held as text and turned back by atoi. The first name was just found under
    // 48, so its miss under 28 can only come from the class.
    const char* misses[][2] = {{"28", "Internal-ErrorShader.shader"}, {"43", "cube.fbx"}};
    for (const auto& miss : misses)
    {
        // A fresh capture for each name keeps the expected count at one message.
        ConsoleCapture console;
        EXPECT_EQ(table.Find(std::atoi(miss[0]), miss[1]), nullptr) << miss[1];
        EXPECT_EQ(
            console.CountOf(std::string("The resource ") + miss[1] + " could not be loaded from the resource file!"),
            1u)
            << miss[1];
    }

    // A set drops repeated IDs, so a size of 3 proves distinct objects and not just three rows.
    std::set<int> arial;
    for (const BuiltInResourceTable::Entry& entry : table.GetEntries())
    {
        if (std::string(entry.name) == "Arial.ttf")
            arial.insert(entry.instanceID);
    }
    EXPECT_EQ(arial.size(), 3u) << "material, texture and font are three objects";
}
} // namespace
