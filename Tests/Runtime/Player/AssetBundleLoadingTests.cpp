#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Player/AssetBundleCreateRequest.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Player/AssetBundleUnloading.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace transfertest;

namespace
{
struct BundleLayout
{
    std::string mainName = "CAB-1234";
    uint32_t compatibility = 1;
    int64_t bundleLocalID = 1;
    std::vector<std::string> extraFiles = {"CAB-1234.resS"};
    size_t extraFileSize = 3;
};

class AssetBundleLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        StartObjectEngine(classes);
        CreateFileSystem();
        GetFileSystem().MountMemoryFileSystem();
    }
    void TearDown() override
    {
        for (WebStream* stream : m_Streams)
            stream->Release();
        DestroyPreloadManager();
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
        DestroyFileSystem();
    }

    // An archive whose main file holds the bundle, a texture-like asset "rock"
    // and a second asset in rock's slice.
    static std::vector<uint8_t> ArchiveBytes(const BundleLayout& layout)
    {
        std::vector<Object*> made;
        auto make = [&](int classID)
        {
            Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
            made.push_back(object);
            return object;
        };
        auto* bundle = static_cast<AssetBundle*>(make(kClassIDAssetBundle));
        auto* rock = static_cast<TestAsset*>(make(TestAsset::kClassID));
        auto* extra = static_cast<TestAsset*>(make(TestAsset::kClassID));
        rock->SetName("rock");
        extra->SetName("extra");
        bundle->m_PreloadTable.push_back(PPtr<Object>(extra));
        bundle->m_PreloadTable.push_back(PPtr<Object>(rock));
        bundle->m_Container.insert({"assets/textures/rock.png", AssetInfo{0, 2, PPtr<Object>(rock)}});
        bundle->m_MainAsset = AssetInfo{0, 2, PPtr<Object>(rock)};
        bundle->m_RuntimeCompatibility = layout.compatibility;
        SerializedFileWriter writer;
        EXPECT_TRUE(writer.AddObject(*bundle, layout.bundleLocalID));
        EXPECT_TRUE(writer.AddObject(*rock, 5));
        EXPECT_TRUE(writer.AddObject(*extra, 6));
        dynamic_array<uint8_t> main(kMemSerialization);
        EXPECT_TRUE(writer.Write(main));
        for (Object* object : made)
            DestroyOneObject(object);
        std::vector<WebStreamWriterFile> files{{layout.mainName, std::vector<uint8_t>(main.begin(), main.end())}};
        for (const std::string& name : layout.extraFiles)
            files.push_back({name, std::vector<uint8_t>(layout.extraFileSize, 3)});
        return WriteWebStreamArchive(files);
    }

    WebStream* Stream(const BundleLayout& layout = {})
    {
        const uint32_t version[4] = {};
        WebStream* stream = new WebStream(std::string(), version, 0);
        stream->Retain();
        m_Streams.push_back(stream);
        const std::vector<uint8_t> bytes = ArchiveBytes(layout);
        EXPECT_TRUE(stream->FeedData(bytes.data(), bytes.size(), true));
        stream->WaitAndUpdate();
        EXPECT_FALSE(stream->HasError()) << stream->GetError();
        return stream;
    }

    static bool Redirected(const std::string& path)
    {
        std::string target;
        return GetAssetBundleFileSystem().GetRedirect(path, target);
    }

    std::vector<WebStream*> m_Streams;
};
} // namespace

TEST_F(AssetBundleLoadingTest, ExtractsMountsFindsAssetsAndReusesTheBundle)
{
    WebStream* stream = Stream();
    ConsoleCapture console;
    AssetBundle* bundle = LoadBundleFromArchive(stream, "first", true);
    ASSERT_NE(bundle, nullptr) << console.Text();
    EXPECT_EQ(LoadBundleFromArchive(stream, "first", true), bundle);
    EXPECT_EQ(console.Text(), "");
    EXPECT_TRUE(Redirected("archive:/CAB-1234/CAB-1234"));
    EXPECT_TRUE(Redirected("archive:/CAB-1234/CAB-1234.resS"));
    EXPECT_TRUE(GetPersistentManager()->IsFileOpen("archive:/CAB-1234/CAB-1234"));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("archive:/CAB-1234/CAB-1234.resS"));

    Object* rock = bundle->LoadAsset("ROCK", TestAsset::kClassID);
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->GetName(), "rock");
    EXPECT_EQ(bundle->LoadAsset("rock", ZelkorBehaviour::kClassID), nullptr);
    EXPECT_EQ(bundle->GetMainAsset(), rock);
    EXPECT_EQ(bundle->LoadAssetWithSubAssets("", TestAsset::kClassID), std::vector<Object*>{rock});

    // The same files in a second archive cannot load beside the first.
    WebStream* second = Stream();
    ConsoleCapture refusal;
    EXPECT_EQ(LoadBundleFromArchive(second, "second", true), nullptr);
    EXPECT_EQ(refusal.CountOf("The AssetBundle 'second' can't be loaded because another AssetBundle with the same "
                              "files are already loaded"),
              1u);
}

TEST_F(AssetBundleLoadingTest, ADownloadedArchiveUnpacksWhileItArrivesAndGivesItsBundle)
{
    SetNetworkMode(NetworkMode::kLoopback);
    // Large enough that the first half fills whole blocks of the stream.
    BundleLayout layout;
    layout.extraFileSize = 4 * WebStream::kBlockSize;
    const std::vector<uint8_t> archive = ArchiveBytes(layout);
    LoopbackHttpServer server;
    LoopbackRoute route;
    const size_t half = archive.size() / 2;
    route.pieces = {std::string(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(half)),
                    std::string(archive.begin() + static_cast<std::ptrdiff_t>(half), archive.end())};
    route.gatePieces = true;
    server.Route("/bundle.orvex3d", route);
    server.Route("/plain.txt", LoopbackRoute::Body("not an archive"));

    WWW* download = WWW::Create(server.Url("/bundle.orvex3d").c_str(), nullptr, -1, {});
    for (PumpDeadline guard; (download->GetSize() < half) && guard.Pending();)
        NetPump(5);
    // Recognised and fed from the first half on, before the download ends.
    ASSERT_NE(download->GetWebStream(), nullptr);
    for (PumpDeadline guard; (download->GetWebStream()->GetPayloadBytesReceived() == 0) && guard.Pending();)
    {
        NetPump(5);
        UpdateAllWebStreams();
    }
    EXPECT_GT(download->GetWebStream()->GetPayloadBytesReceived(), 0u);
    EXPECT_FALSE(download->IsDone());
    EXPECT_EQ(ExtractAssetBundleFromWWW(download), nullptr);
    server.Release();
    for (PumpDeadline guard; (!download->IsDone()) && guard.Pending();)
    {
        NetPump(5);
        UpdateAllWebStreams();
    }
    ConsoleCapture console;
    AssetBundle* bundle = ExtractAssetBundleFromWWW(download);
    ASSERT_NE(bundle, nullptr) << console.Text();
    EXPECT_EQ(ExtractAssetBundleFromWWW(download), bundle);
    Object* rock = bundle->LoadAsset("rock", TestAsset::kClassID);
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->GetName(), "rock");
    UnloadAssetBundle(*bundle, true);

    // Anything else never gets a web stream; asking it for a bundle says why.
    WWW* plain = WWW::Create(server.Url("/plain.txt").c_str(), nullptr, -1, {});
    for (PumpDeadline guard; (!plain->IsDone()) && guard.Pending();)
        NetPump(5);
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_EQ(ExtractAssetBundleFromWWW(plain), nullptr);
    EXPECT_EQ(console.CountOf("The orvex3d file is not a valid AssetBundle."), 1u);
    plain->Release();
    download->Release();
    ResetNetworkMode();
}

TEST_F(AssetBundleLoadingTest, RefusedArchivesLeaveNothingOpen)
{
    const struct
    {
        const char* name;
        BundleLayout layout;
        bool check;
        const char* message;
    } cases[] = {
        {"not a bundle", {"data", 1, 1, {}}, true, "The orvex3d file is not a valid AssetBundle."},
        {"old stamp",
         {"CAB-old", 0, 1, {}},
         true,
         "The AssetBundle 'b' could not be loaded because it is not compatible with this newer version of the Orvex "
         "runtime. Rebuild the AssetBundle to fix this error."},
        {"old stamp, unchecked", {"CAB-old", 0, 1, {}}, false, nullptr},
        {"second file names the player", {"data", 1, 1, {"BuildPlayer-Level.resS"}}, true, nullptr},
        {"bundle at local ID 2", {"CAB-two", 1, 2, {}}, true, nullptr},
    };
    for (const auto& c : cases)
    {
        WebStream* stream = Stream(c.layout);
        const std::string path = GetArchivePathPrefix(c.layout.mainName) + c.layout.mainName;
        ConsoleCapture console;
        AssetBundle* bundle = LoadBundleFromArchive(stream, "b", c.check);
        if (c.message != nullptr)
        {
            EXPECT_EQ(bundle, nullptr) << c.name;
            EXPECT_EQ(console.CountOf(c.message), 1u) << c.name << ": " << console.Text();
            EXPECT_FALSE(GetPersistentManager()->IsFileOpen(path)) << c.name;
            continue;
        }
        ASSERT_NE(bundle, nullptr) << c.name << ": " << console.Text();
        EXPECT_NE(bundle->LoadAsset("rock", TestAsset::kClassID), nullptr) << c.name;
        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(GetPersistentManager()->IsFileOpen(path)) << c.name;
    }
}

TEST_F(AssetBundleLoadingTest, UnloadingKeepsOrDestroysLoadedAssets)
{
    for (bool unloadAll : {false, true})
    {
        AssetBundle* bundle = LoadBundleFromArchive(Stream(), "b", true);
        ASSERT_NE(bundle, nullptr);
        const int bundleID = bundle->GetInstanceID();
        const int rockID = bundle->LoadAsset("rock", TestAsset::kClassID)->GetInstanceID();
        UnloadAssetBundle(*bundle, unloadAll);
        EXPECT_EQ(FindLiveObject(bundleID), nullptr);
        EXPECT_EQ(FindLiveObject(rockID) != nullptr, !unloadAll) << unloadAll;
        EXPECT_FALSE(Redirected("archive:/CAB-1234/CAB-1234"));
        EXPECT_FALSE(Redirected("archive:/CAB-1234/CAB-1234.resS"));
        EXPECT_FALSE(GetPersistentManager()->IsFileOpen("archive:/CAB-1234/CAB-1234"));
        if (Object* survivor = FindLiveObject(rockID))
        {
            EXPECT_STREQ(survivor->GetName(), "rock");
            FileObjectKey key;
            EXPECT_FALSE(GetPersistentManager()->KeyForInstanceID(rockID, key)) << "no file behind it";
            EXPECT_FALSE(survivor->IsPersistent()) << "an ordinary run-time object now";
            DestroyOneObject(survivor);
        }
    }
    // Loadable again once the first is gone.
    EXPECT_NE(LoadBundleFromArchive(Stream(), "again", true), nullptr);

    auto* unsourced =
        static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ConsoleCapture console;
    UnloadAssetBundle(*unsourced, true);
    EXPECT_EQ(console.CountOf("Resource file has already been unloaded."), 1u);
    EXPECT_NE(FindLiveObject(unsourced->GetInstanceID()), nullptr);
}

TEST_F(AssetBundleLoadingTest, CreationRequestsFromBytes)
{
    {
        const uint8_t shortBytes[] = {'O', 'r', 'v'};
        ConsoleCapture console;
        AssetBundleCreateRequest* request = new AssetBundleCreateRequest(shortBytes, sizeof(shortBytes));
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetProgress(), 1.0f);
        EXPECT_EQ(request->GetAssetBundle(), nullptr);
        EXPECT_EQ(
            console.CountOf("The AssetBundle is incomplete and error happens when parsing the AssetBundle header."),
            1u);
        request->Release();
    }
    for (bool disableChecks : {false, true})
    {
        BundleLayout layout;
        layout.compatibility = 0;
        const std::vector<uint8_t> bytes = ArchiveBytes(layout);
        AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes.data(), bytes.size());
        if (disableChecks)
            request->DisableCompatibilityChecks();
        ConsoleCapture console;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(request->IsDone());
        AssetBundle* bundle = request->GetAssetBundle();
        EXPECT_EQ(bundle != nullptr, disableChecks) << console.Text();
        if (bundle != nullptr)
        {
            EXPECT_NE(bundle->LoadAsset("assets/textures/rock.png", TestAsset::kClassID), nullptr);
            UnloadAssetBundle(*bundle, true);
        }
        request->Release();
    }
}
