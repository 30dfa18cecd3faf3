/*
 * Checks asset bundles as scripts see them, first with a bundle assembled in memory and then with
 * one read back from archive bytes. The first test fills the container by hand and looks assets up
 * by name and script type. The second writes a bundle and a text asset into an archive, passes the
 * bytes to a create request, drains the preload queue and uses the loaded bundle until it is
 * unloaded. Its fixture adds a memory file system to the common set-up, because the archive is
 * unpacked there.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "Tests/Runtime/Zelkor/ResourcesTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <algorithm>
#include <vector>

using namespace objecttest;
using resourcestest::ResourcesTest;
namespace api = OrvexEngine;

TEST_F(ResourcesTest, BundleAssetsByNameAndScriptType)
{
    auto* bundle = NewObject<AssetBundle>();
    Object* crate = Text("Crate", "c");
    Object* barrel = Text("Barrel", "b");
    // Has the same object name as the text asset, so a lookup going by object name instead of
    // container key could return the wrong one.
    GameObject* prop = NewGameObject("Crate");
    bundle->m_PreloadTable.push_back(PPtr<Object>(crate));
    bundle->m_Container.insert({"props/crate.txt", AssetInfo{0, 1, PPtr<Object>(crate)}});
    bundle->m_Container.insert({"props/crate.prefab", AssetInfo{0, 0, PPtr<Object>(prop)}});
    bundle->m_Container.insert({"props/barrel.txt", AssetInfo{0, 0, PPtr<Object>(barrel)}});
    bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(crate)};
    auto* script = ScriptOf<api::AssetBundle>(bundle);
    auto* textType = System::Type::Of<api::TextAsset>();

    EXPECT_EQ(script->get_mainAsset(), ScriptOf<api::Object>(crate));
    // The container key is lower case, so finding it by "Props/Crate.txt" shows that the lookup
    // ignores case.
    EXPECT_EQ(script->LoadAsset(S("Props/Crate.txt"), textType), ScriptOf<api::Object>(crate));
    // The key exists but holds a game object; a type that does not match gives null, just like the
    // missing name further down.
    EXPECT_EQ(script->LoadAsset(S("props/crate.prefab"), textType), nullptr);
    EXPECT_EQ(script->LoadAsset(S("props/crate.prefab"), System::Type::Of<api::GameObject>()),
              ScriptOf<api::Object>(prop));
    EXPECT_EQ(script->LoadAsset(S("props/missing.txt"), textType), nullptr);

    System::Array<api::Object*>* all = script->LoadAssetsOfAnyType();
    ASSERT_EQ(all->Length(), 3);
    // Without a type filter the array's elements are declared as the base object class, as it
    // mixes text assets with a game object.
    EXPECT_EQ(zelkor_class_get_element_class(all->GetClass()), zelkor::ClassOf<api::Object>());
    // The prefab entry drops out here, leaving two of the three.
    System::Array<api::Object*>* texts = script->LoadAssetsOfType(textType);
    ASSERT_EQ(texts->Length(), 2);
    // Key order: "props/barrel.txt" before "props/crate.txt".
    EXPECT_EQ((*texts)[0], ScriptOf<api::Object>(barrel));
    EXPECT_EQ((*texts)[1], ScriptOf<api::Object>(crate));

    // A bundle made in memory has no files to let go of: the engine says so.
    {
        ConsoleCapture console;
        script->Unload(true);
        EXPECT_EQ(console.CountOf("Resource file has already been unloaded."), 1u);
    }
}

namespace
{
// Bundles read from bytes: archives are unpacked into the memory file system.
class BundleFromMemoryTest : public ResourcesTest
{
protected:
    void SetUp() override
    {
        ResourcesTest::SetUp();
        CreateFileSystem();
        GetFileSystem().MountMemoryFileSystem();
    }
    void TearDown() override
    {
        // Users go before what they use: the preload manager first, then the remembered file
        // references, then the engine, and the file system last.
        DestroyPreloadManager();
        GetPersistentManager()->ForgetFileReferences();
        ResourcesTest::TearDown();
        DestroyFileSystem();
    }

    // An archive whose one file holds the bundle and its text asset "rock".
    static std::vector<uint8_t> ArchiveBytes()
    {
        // The two objects exist just to be written. They are destroyed before returning, so what
        // the test later loads must come from the archive.
        auto* bundle = NewObject<AssetBundle>();
        Object* rock = Text("Rock", "solid");
        bundle->m_PreloadTable.push_back(PPtr<Object>(rock));
        bundle->m_Container.insert({"assets/rock.txt", AssetInfo{0, 1, PPtr<Object>(rock)}});
        bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(rock)};
        SerializedFileWriter writer;
        // The bundle is written under identifier 1 and its text asset under 2, so each has its own
        // place in the file.
        EXPECT_TRUE(writer.AddObject(*bundle, 1));
        EXPECT_TRUE(writer.AddObject(*rock, 2));
        dynamic_array<uint8_t> main(kMemSerialization);
        EXPECT_TRUE(writer.Write(main));
        DestroyOneObject(bundle);
        DestroyOneObject(rock);
        return WriteWebStreamArchive({{"CAB-5678", std::vector<uint8_t>(main.begin(), main.end())}});
    }
};
} // namespace

TEST_F(BundleFromMemoryTest, ARequestGivesItsBundleOnceTheQueueHasReadIt)
{
    const std::vector<uint8_t> archive = ArchiveBytes();
    auto* bytes = System::Array<uint8_t>::New(int32_t(archive.size()));
    // Taking the address of element 0 needs a non-empty array, which holds because the archive
    // contains a file.
    std::copy(archive.begin(), archive.end(), &(*bytes)[0]);
    api::AssetBundleCreateRequest* request = api::AssetBundle::CreateFromMemory(bytes);
    ASSERT_NE(request, nullptr);
    // The request copied the bytes: the script array may change meanwhile.
    std::fill(&(*bytes)[0], &(*bytes)[0] + bytes->Length(), uint8_t(0));
    // Before the queue has run, the request answers null instead of waiting for the load.
    EXPECT_EQ(request->get_assetBundle(), nullptr);
    {
        ConsoleCapture console;
        // Runs the queued read to its end, so the state checked afterwards does not depend on
        // timing. The capture keeps the load's messages off the console.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }
    ASSERT_TRUE(request->get_isDone());
    EXPECT_EQ(request->get_progress(), 1.0f);
    api::AssetBundle* bundle = request->get_assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetClass(), zelkor::ClassOf<api::AssetBundle>());
    auto* rock =
        zelkor::Cast<api::TextAsset>(bundle->LoadAsset(S("Assets/Rock.txt"), System::Type::Of<api::TextAsset>()));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->get_text()->ToUtf8(), "solid");
    // Pointer equality: the main asset and the asset loaded by name are the same script object,
    // not two wrappers of one text.
    EXPECT_EQ(bundle->get_mainAsset(), rock);
    // Passing true also destroys the assets loaded from the bundle. The script object for the text
    // remains, but its engine object is gone, as the next check shows.
    bundle->Unload(true);
    EXPECT_FALSE(api::Object::IsNativeObjectAlive(rock));
    request->InternalDestroy();
}
