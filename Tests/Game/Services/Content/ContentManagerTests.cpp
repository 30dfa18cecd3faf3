#include "Game/Services/Content/ContentManager.h"

#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Platform/Net/UrlConnection.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/WWW.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Services/Content/TestTable.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using contenttest::TestTable;
using Dravik::ContentFailureKind;
using Dravik::ContentManager;
using System::String;
namespace fs = std::filesystem;

// What the stand-in bundle reader takes for a bundle: bytes that start with
// "BUNDLE"; bytes that start with "STALL" never finish building.
const std::string kBundle = "BUNDLE-pack-bytes";

// One line for each call of a handler, in order, as who, what and bundle: "a ready pack.bundle".
// IsProgress, Lines and Of all rely on this form.
std::vector<std::string> g_Heard;
std::vector<std::string> g_Journal;
std::string g_DataPath;
// Not reset between tests, so no two objects made through MakeEngineObject in one run share an ID.
int32_t g_NextID = 100000;

// A null string gives "<null>", so a comparison can tell a missing text from an empty one.
std::string Utf8(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

template <class T> T* MakeEngineObject()
{
    T* object = zelkor::Allocate<T>();
    object->m_InstanceID = g_NextID++;
    object->m_CachedPtr = object;
    return object;
}

// The stand-in bundles: each has a main asset and one more asset.
struct FakeBundle
{
    std::unique_ptr<zelkor::Handle<OrvexEngine::Object>> main;
    std::unique_ptr<zelkor::Handle<OrvexEngine::Object>> other;
};
// Filled only by BundleFrom. The functions that look up assets expect an entry to be there: for an
// unknown bundle the map would make one whose handles are null.
std::map<OrvexEngine::AssetBundle*, FakeBundle> g_Bundles;
// Create requests: the bundle they make (null for bytes that are not one) and
// whether they never finish.
struct FakeCreate
{
    OrvexEngine::AssetBundle* bundle = nullptr;
    bool stalls = false;
};
// Filled by CreateFromMemory. An operation that is not in the map gets a default entry, which
// counts as finished and has no bundle.
std::map<OrvexEngine::AsyncOperation*, FakeCreate> g_Creates;

// The first bytes alone decide: "BUNDLE" gives a bundle, and anything else, or no bytes at all,
// gives null. rfind with position 0 tests only the start of the text.
OrvexEngine::AssetBundle* BundleFrom(System::Array<uint8_t>* bytes)
{
    if (!bytes)
        return nullptr;
    const std::string data(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
    if (data.rfind("BUNDLE", 0) != 0)
        return nullptr;
    auto* bundle = MakeEngineObject<OrvexEngine::AssetBundle>();
    FakeBundle& fake = g_Bundles[bundle];
    // A prefab bundle's main asset is a game object, as a character's is.
    OrvexEngine::Object* main = data.rfind("BUNDLE-prefab", 0) == 0
                                    ? static_cast<OrvexEngine::Object*>(fakeworld::NewObject("Prefab"))
                                    : MakeEngineObject<OrvexEngine::TextAsset>();
    fake.main = std::make_unique<zelkor::Handle<OrvexEngine::Object>>(main);
    fake.other = std::make_unique<zelkor::Handle<OrvexEngine::Object>>(MakeEngineObject<OrvexEngine::TextAsset>());
    g_Journal.push_back("made bundle");
    return bundle;
}

// The outcome is fixed here, and the calls below only read it. Bytes that start with "STALL" do
// not start with "BUNDLE", so such a request also has no bundle.
OrvexEngine::AssetBundleCreateRequest* CreateFromMemory(System::Array<uint8_t>* bytes)
{
    auto* request = zelkor::Allocate<OrvexEngine::AssetBundleCreateRequest>();
    FakeCreate& create = g_Creates[request];
    const std::string data(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
    create.stalls = data.rfind("STALL", 0) == 0;
    create.bundle = BundleFrom(bytes);
    g_Journal.push_back("create from memory");
    return request;
}

bool IsDone(OrvexEngine::AsyncOperation* self)
{
    return !g_Creates[self].stalls;
}

// A stalled request stays at one half for good, so a caller waiting for it sees neither an end nor
// any movement.
float Progress(OrvexEngine::AsyncOperation* self)
{
    return g_Creates[self].stalls ? 0.5f : 1.0f;
}

OrvexEngine::AssetBundle* CreatedBundle(OrvexEngine::AssetBundleCreateRequest* self)
{
    return g_Creates[self].bundle;
}

// Builds a new bundle on each call and adds "made bundle" to the journal each time.
OrvexEngine::AssetBundle* DownloadedBundle(OrvexEngine::WWW* self)
{
    return BundleFrom(self->get_bytes());
}

OrvexEngine::Object* MainAsset(OrvexEngine::AssetBundle* self)
{
    return g_Bundles[self].main->Get();
}

// The main asset comes first. There are two for each bundle, which is where the counts of 2 and 4
// in the tests come from.
System::Array<OrvexEngine::Object*>* AllAssets(OrvexEngine::AssetBundle* self, String*, System::Type*)
{
    auto* assets = System::Array<OrvexEngine::Object*>::New(2);
    (*assets)[0] = g_Bundles[self].main->Get();
    (*assets)[1] = g_Bundles[self].other->Get();
    return assets;
}

// Without the flag only the bundle dies and its two assets live on. With it, all three count as
// destroyed.
void UnloadBundle(OrvexEngine::AssetBundle* self, bool all)
{
    g_Journal.push_back(all ? "unload bundle with objects" : "unload bundle");
    self->m_CachedPtr = nullptr;
    if (all)
    {
        g_Bundles[self].main->Get()->m_CachedPtr = nullptr;
        g_Bundles[self].other->Get()->m_CachedPtr = nullptr;
    }
}

// The engine refuses game objects and components here (they go with their
// bundle): the journal tells them apart.
void UnloadAsset(OrvexEngine::Object* asset)
{
    g_Journal.push_back(zelkor::As<OrvexEngine::GameObject>(asset) ? "unload asset refused" : "unload asset");
    asset->m_CachedPtr = nullptr;
}

void NoBackup(String* path)
{
    g_Journal.push_back("no backup " + Utf8(path));
}

String* PersistentDataPath()
{
    return String::New(g_DataPath);
}

template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Only a progress of exactly 1 is recorded, as the values before it depend on timing. The handlers
// keep the pointer to the caller's name and not a copy, so pass a string literal.
ContentManager::BundleProgressHandler* OnProgress(const char* who)
{
    return ContentManager::BundleProgressHandler::Create(
        [who](String* name, float p)
        {
            if (p == 1.0f)
                g_Heard.push_back(std::string(who) + " progress " + Utf8(name) + " 1");
        });
}
ContentManager::BundleReadyHandler* OnReady(const char* who)
{
    return ContentManager::BundleReadyHandler::Create(
        [who](String* name) { g_Heard.push_back(std::string(who) + " ready " + Utf8(name)); });
}
ContentManager::BundleFailedHandler* OnFailed(const char* who)
{
    return ContentManager::BundleFailedHandler::Create(
        [who](String* name, String* text)
        { g_Heard.push_back(std::string(who) + " failed " + Utf8(name) + ": " + Utf8(text)); });
}

// Looks for "progress " right after the first space, so a caller's name must not contain a space.
bool IsProgress(const std::string& line)
{
    const size_t space = line.find(' ');
    return space != std::string::npos && line.compare(space + 1, 9, "progress ") == 0;
}

// Heard lines holding the text, without progress lines (a download's come
// at no fixed frame).
std::vector<std::string> Lines(const std::string& part)
{
    std::vector<std::string> lines;
    for (const std::string& line : g_Heard)
        if (line.find(part) != std::string::npos && !IsProgress(line))
            lines.push_back(line);
    return lines;
}

// What one caller heard, without progress lines.
std::vector<std::string> Of(const std::string& who)
{
    std::vector<std::string> lines;
    for (const std::string& line : g_Heard)
        if (line.rfind(who + " ", 0) == 0 && !IsProgress(line))
            lines.push_back(line);
    return lines;
}

uint32_t CrcOf(const std::string& bytes)
{
    return Dravik::Crc32::Compute(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Gives each test its own server, folder and manager. The server is a member, so it exists before
// SetUp asks it for an address.
class ContentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool s_Added = false;
        if (!s_Added)
        {
            s_Added = true;
            Add("OrvexEngine.AssetBundle::CreateFromMemory", &CreateFromMemory);
            Add("OrvexEngine.AsyncOperation::get_isDone", &IsDone);
            Add("OrvexEngine.AsyncOperation::get_progress", &Progress);
            Add("OrvexEngine.AssetBundleCreateRequest::get_assetBundle", &CreatedBundle);
            Add("OrvexEngine.WWW::get_assetBundle", &DownloadedBundle);
            Add("OrvexEngine.AssetBundle::get_mainAsset", &MainAsset);
            Add("OrvexEngine.AssetBundle::LoadAssetWithSubAssets_Internal", &AllAssets);
            Add("OrvexEngine.AssetBundle::Unload", &UnloadBundle);
            Add("OrvexEngine.Resources::UnloadAsset", &UnloadAsset);
            Add("OrvexEngine.iOS.Device::SetNoBackupFlag", &NoBackup);
            Add("OrvexEngine.Application::get_persistentDataPath", &PersistentDataPath);
        }
        fakeworld::Reset();
        // Has to come before GetInstance below. Otherwise the test would go on with the last one's
        // manager, along with its queues, loaded bundles and download switch.
        ContentManager::instance = nullptr;
        SetNetworkMode(NetworkMode::kLoopback);
        g_Heard.clear();
        g_Journal.clear();
        // The process number and the test name keep runs side by side apart. The folder is still
        // removed first, as a process number can come round again.
        m_Root = fs::temp_directory_path() / ("orvex_content_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "data");
        g_DataPath = (m_Root / "data").string();
        manager = ContentManager::GetInstance();
        ContentManager::set_RemoteRoot(String::New(server.Url("/content")));
        ContentManager::set_CacheRoot(String::New((m_Root / "cache").string()));
        ContentManager::set_BuiltInRoot(String::New((m_Root / "raw").string()));
        // These two listen to the manager's own events, not to a single request. An answer that is
        // also announced gives two lines, the caller's first and then "event".
        ContentManager::add_BundleReady(OnReady("event"));
        ContentManager::add_BundleFailed(OnFailed("event"));
    }
    void TearDown() override
    {
        ContentManager::instance = nullptr;
        ResetNetworkMode();
        // With an error code passed in, a folder that cannot be removed does not throw out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    // The defaults describe the usual remote pack at revision 3. A CRC of 0 accepts any bytes, and
    // a size of 0 sets no limit.
    TestTable* Table(int32_t revision = 3, uint32_t crc = 0, int64_t size = 0,
                     Dravik::RemoteDataKind kind = Dravik::RemoteDataKind::Remote, const char* name = "pack")
    {
        auto* table = zelkor::New<TestTable>();
        table->name = String::New(name);
        table->revision = revision;
        table->mainFileCrc = crc;
        table->mainFileSize = size;
        table->kind = kind;
        return table;
    }
    // The folder shared by cache, built-in copies and server, ending in packs/2/pack/3 for
    // revision 3. The name "pack" is written out, so the path is right only for tables that keep
    // their default name.
    std::string Relative(int32_t revision = 3) const
    {
        return "iOS/" + Utf8(ContentManager::get_EngineFolder()) + "/packs/2/pack/" + std::to_string(revision);
    }
    fs::path CacheFile(const std::string& file, int32_t revision = 3) const
    {
        return m_Root / "cache" / Relative(revision) / file;
    }
    fs::path BuiltInFile(const std::string& file) const { return m_Root / "raw" / Relative() / file; }
    // The route is always for revision 3. A table with another revision asks for a path that is
    // not served.
    void Serve(const std::string& file, LoopbackRoute route)
    {
        server.Route("/content/" + Relative() + "/" + file, route);
    }
    void Serve(const std::string& file, const std::string& body = kBundle) { Serve(file, LoopbackRoute::Body(body)); }
    static void Put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Gives the one request three handlers under the same name, so everything it hears can be
    // found again with Of.
    void Load(const char* name, const char* who, TestTable* table, bool atFront = false)
    {
        ContentManager::RequestBundle(String::New(name), table, 0, atFront, OnProgress(who), OnReady(who),
                                      OnFailed(who));
    }
    // Asks only for the file to be in the cache, while Load also leaves the bundle loaded.
    void Download(const char* name, const char* who, TestTable* table)
    {
        ContentManager::RequestDownload(String::New(name), table, false, OnProgress(who), OnReady(who), OnFailed(who));
    }
    // The frame time must be set before Update and the coroutines run. The network is pumped last,
    // so what arrives in one frame is seen by the manager in the next.
    void Frame(float seconds = 1.0f / 60.0f)
    {
        fakescene::Get().unscaledDeltaTime = seconds;
        manager->Update();
        fakeworld::Frame(seconds);
        NetPump(2);
    }
    // Empty queues are not enough: a load or download may still be current, and a coroutine may
    // still be running.
    bool Idle() const
    {
        return !manager->currentLoad && !manager->currentDownload && manager->loadQueue->get_Count() == 0 &&
               manager->downloadQueue->get_Count() == 0 && fakeworld::RunningCoroutines() == 0;
    }
    // Runs at least one frame before it looks, so a request made just before gets a chance to
    // start. It gives up with false at the deadline, which is why the tests assert on it.
    bool Settle()
    {
        for (PumpDeadline guard; guard.Pending();)
        {
            Frame();
            if (Idle())
                return true;
        }
        return false;
    }

    ConsoleCapture quiet;
    LoopbackHttpServer server;
    ContentManager* manager = nullptr;
    fs::path m_Root;
};

TEST_F(ContentManagerTest, ADownloadedBundleIsCachedAtItsLowerCasedPathAndALoadedOneAnswersAtOnce)
{
    // Served under the lower-cased name but asked for as "Sub/Pack.bundle". The file path is
    // lower-cased, while handlers and lookups keep the spelling of the request.
    Serve("sub/pack.bundle");
    TestTable* table = Table();
    Load("Sub/Pack.bundle", "a", table);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("ready"), (std::vector<std::string>{"a ready Sub/Pack.bundle", "event ready Sub/Pack.bundle"}));
    EXPECT_TRUE(Lines("failed").empty());
    EXPECT_EQ(Contents(CacheFile("sub/pack.bundle")), kBundle);
    // The file is first written under the ".part" name, and none may be left once the bundle is in
    // place.
    EXPECT_FALSE(fs::exists(CacheFile("sub/pack.bundle.part")));
    ASSERT_NE(ContentManager::GetBundleAssets(String::New("Sub/Pack.bundle")), nullptr);
    EXPECT_EQ(ContentManager::GetBundleAssets(String::New("Sub/Pack.bundle"))->get_Length(), 2);
    EXPECT_NE(ContentManager::GetMainAsset(String::New("Sub/Pack.bundle")), nullptr);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Loaded: progress 1.0, then ready, inside the call, and no event.
    g_Heard.clear();
    Load("Sub/Pack.bundle", "b", table);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"b progress Sub/Pack.bundle 1", "b ready Sub/Pack.bundle"}));
    EXPECT_EQ(manager->loadQueue->get_Count(), 0);

    // A later load of an unloaded bundle finds the cached file: no request.
    ContentManager::UnloadBundle(String::New("Sub/Pack.bundle"), true);
    EXPECT_EQ(ContentManager::GetBundle(String::New("Sub/Pack.bundle")), nullptr);
    g_Heard.clear();
    Load("Sub/Pack.bundle", "c", table);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("c ready"), (std::vector<std::string>{"c ready Sub/Pack.bundle"}));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ContentManagerTest, ASecondRequestWhileQueuedPendingOrCurrentAttachesNothing)
{
    // The server holds the body back until Release, so the load stays current long enough for
    // another request to meet it.
    LoopbackRoute gated;
    gated.pieces = {"BUNDLE", "-rest"};
    gated.gatePieces = true;
    Serve("pack.bundle", gated);
    Serve("other.bundle");
    TestTable* table = Table();
    Load("pack.bundle", "first", table);
    Load("pack.bundle", "queued", table);
    Load("other.bundle", "other", table);
    Load("pack.bundle", "front", table, true);
    EXPECT_EQ(Utf8(manager->loadQueue->get_Item(0)), "pack.bundle");
    Frame();
    ASSERT_NE(manager->currentLoad, nullptr);
    Load("pack.bundle", "current", table);
    server.Release();
    ASSERT_TRUE(Settle());
    // Neither "queued", "front" nor "current" hears anything: a repeated request joins the one
    // under way without adding its handlers.
    EXPECT_EQ(Lines("ready pack"), (std::vector<std::string>{"first ready pack.bundle", "event ready pack.bundle"}));
    EXPECT_EQ(Lines("ready other"), (std::vector<std::string>{"other ready other.bundle", "event ready other.bundle"}));
}

TEST_F(ContentManagerTest, IsBundleCachedLooksInTheBuiltInFolderOnlyForKindZero)
{
    // With no manager, these questions have to be answered without making one. The count of game
    // objects made stays the same.
    ContentManager::instance = nullptr;
    const int32_t made = fakescene::Get().gameObjectsMade;
    EXPECT_EQ(Utf8(ContentManager::GetCacheDirectory()), "");
    EXPECT_FALSE(ContentManager::IsBundleCached(ZSTR("pack"), Table()));
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made);

    manager = ContentManager::GetInstance();
    ContentManager::set_CacheRoot(String::New((m_Root / "cache").string()));
    ContentManager::set_BuiltInRoot(String::New((m_Root / "raw").string()));
    ContentManager::add_BundleReady(OnReady("event"));
    Put(BuiltInFile("pack.bundle"), kBundle);
    // The caller gives the name without ".bundle", and the file looked for has it. The same file
    // is not found for the remote kind, whose lookup leaves the built-in folder out.
    EXPECT_TRUE(ContentManager::IsBundleCached(ZSTR("pack"), Table(3, 0, 0, Dravik::RemoteDataKind::BuiltIn)));
    EXPECT_FALSE(ContentManager::IsBundleCached(ZSTR("pack"), Table(3, 0, 0, Dravik::RemoteDataKind::Remote)));
    EXPECT_FALSE(ContentManager::IsBundleCached(ZSTR("../pack"), Table(3, 0, 0, Dravik::RemoteDataKind::BuiltIn)));
    // The cache is searched under the name and its lower-cased form.
    Put(CacheFile("lower.bundle"), kBundle);
    EXPECT_TRUE(ContentManager::IsBundleCached(ZSTR("LOWER"), Table()));
    EXPECT_EQ(Utf8(ContentManager::GetCacheDirectory()),
              (m_Root / "cache" / ("iOS/" + Utf8(ContentManager::get_EngineFolder()))).string());

    // A download request for a cached bundle is answered at once.
    Download("Lower.bundle", "d", Table());
    // A cached bundle answers a download inside the call. Unlike a load of a loaded bundle, it
    // also raises the event and reports no progress.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"d ready Lower.bundle", "event ready Lower.bundle"}));
    EXPECT_EQ(manager->downloadQueue->get_Count(), 0);
}

TEST_F(ContentManagerTest, CrcZeroAcceptsAnyBytesAndAWrongCachedFileIsReplaced)
{
    // CRC 0: the cached bytes are taken as they are.
    Put(CacheFile("pack.bundle"), "BUNDLE-anything");
    Load("pack.bundle", "zero", Table(3, 0));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("zero ready").size(), 1u);
    ContentManager::UnloadBundle(String::New("pack.bundle"), true);

    // A wrong cached file: the built-in copy is copied over it.
    const std::string good = "BUNDLE-good";
    Put(BuiltInFile("pack.bundle"), good);
    // The cache still holds "BUNDLE-anything", whose CRC is not the one asked for. The built-in
    // copy is used although the table's kind is remote, and the server is not asked.
    Load("pack.bundle", "builtin", Table(3, CrcOf(good)));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("builtin"), (std::vector<std::string>{"builtin ready pack.bundle"}));
    EXPECT_EQ(Contents(CacheFile("pack.bundle")), good);
    EXPECT_TRUE(server.Requests().empty());
    ContentManager::UnloadBundle(String::New("pack.bundle"), true);

    // Without a built-in copy a download overwrites it.
    fs::remove(BuiltInFile("pack.bundle"));
    const std::string fresh = "BUNDLE-fresh";
    Serve("pack.bundle", fresh);
    Load("pack.bundle", "server", Table(3, CrcOf(fresh)));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("server"), (std::vector<std::string>{"server ready pack.bundle"}));
    EXPECT_EQ(Contents(CacheFile("pack.bundle")), fresh);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ContentManagerTest, AStalledDownloadFailsAfterTwentySecondsOfClampedFrames)
{
    LoopbackRoute gated;
    gated.pieces = {"BUNDLE", "-rest"};
    gated.gatePieces = true;
    Serve("pack.bundle", gated);
    Load("pack.bundle", "a", Table());
    int frames = 0;
    // Each frame claims half a second, which would reach twenty seconds after 40 frames. More than
    // 600 are needed because a frame counts for only about a thirtieth of a second: 20 times 30 is
    // 600. A long hitch therefore cannot use up the time limit at once.
    for (PumpDeadline guard; guard.Pending() && Lines("failed").empty(); ++frames)
        Frame(0.5f);
    // Lets the held response finish, so that Settle is not left with an open connection.
    server.Release();
    EXPECT_GT(frames, 600);
    EXPECT_LT(frames, 700);
    const std::string text = Dravik::RemoteImageCache::kTimeoutText;
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{"a failed pack.bundle: " + text, "event failed pack.bundle: " + text}));
    ASSERT_TRUE(Settle());
    String* detail = nullptr;
    EXPECT_EQ(ContentManager::ClassifyFailure(String::New(text), detail), ContentFailureKind::TimedOut);
}

TEST_F(ContentManagerTest, ACrcFailureRetriesOnceThenFailsWithTheIntegrityText)
{
    Serve("pack.bundle", "BUNDLE-corrupt");
    Load("pack.bundle", "a", Table(3, CrcOf("BUNDLE-good")));
    ASSERT_TRUE(Settle());
    // The first try and one retry. The server sends the same bytes both times, so the second fails
    // as well and ends the request.
    EXPECT_EQ(server.Requests().size(), 2u);
    const std::string text = ContentManager::kDownloadIntegrityText;
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{"a failed pack.bundle: " + text, "event failed pack.bundle: " + text}));
    // Bytes that failed the check must not stay in the cache, where a later load would find them.
    EXPECT_FALSE(fs::exists(CacheFile("pack.bundle")));
    String* detail = nullptr;
    EXPECT_EQ(ContentManager::ClassifyFailure(String::New(text), detail), ContentFailureKind::DownloadCorrupt);
}

TEST_F(ContentManagerTest, AfterAWriteOutOfSpaceEveryLaterDownloadIsRefused)
{
    Serve("pack.bundle");
    Serve("next.bundle");
    // The file is written beside its cache path first: that one fills the device.
    fs::create_directories(CacheFile("x").parent_path());
    // Every write to /dev/full fails with the error for a full disk, so the failure comes without
    // filling anything.
    fs::create_symlink("/dev/full", CacheFile("pack.bundle.part"));
    Load("pack.bundle", "a", Table());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{"a failed pack.bundle: StorageFull", "event failed pack.bundle: StorageFull"}));
    // Running out of space switches downloads off for the whole manager and not just for this
    // bundle.
    EXPECT_FALSE(manager->downloadsEnabled);
    g_Heard.clear();
    Load("next.bundle", "b", Table());
    Download("next.bundle", "c", Table());
    ASSERT_TRUE(Settle());
    const std::string text = ContentManager::kDownloadsDisabledText;
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{"b failed next.bundle: " + text, "event failed next.bundle: " + text,
                                        "c failed next.bundle: " + text, "event failed next.bundle: " + text}));
    // Still only the request of the first bundle: the refused ones never reached the server,
    // although next.bundle is served there.
    EXPECT_EQ(server.Requests().size(), 1u);
    String* detail = nullptr;
    EXPECT_EQ(ContentManager::ClassifyFailure(String::New(text), detail), ContentFailureKind::DownloadsDisabled);
    EXPECT_EQ(ContentManager::ClassifyFailure(ZSTR("StorageFull"), detail), ContentFailureKind::NotEnoughSpace);
}

TEST_F(ContentManagerTest, TheLoadSwitchForcedOnLetsDownloadsStartAgainAndReadsBack)
{
    Serve("pack.bundle");
    EXPECT_TRUE(ContentManager::GetLoadSwitch());
    // Sets the same switch that a full device turns off, so the requests that follow fail with the
    // same text.
    ContentManager::SetLoadSwitch(false);
    EXPECT_FALSE(manager->downloadsEnabled);
    Load("pack.bundle", "a", Table());
    ASSERT_TRUE(Settle());
    const std::string text = ContentManager::kDownloadsDisabledText;
    EXPECT_EQ(Lines("a failed"), (std::vector<std::string>{"a failed pack.bundle: " + text}));
    EXPECT_TRUE(server.Requests().empty());
    g_Heard.clear();
    ContentManager::SetLoadSwitch(true);
    EXPECT_TRUE(ContentManager::GetLoadSwitch());
    Load("pack.bundle", "b", Table());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Lines("b failed").empty());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ContentManagerTest, ACacheWriteThatFailsForAnotherReasonStillAnswersTheRequest)
{
    Serve("pack.bundle");
    // A plain file stands where the cache root should be, so no folder can be made below it. That
    // is a write failure, but not one for lack of space.
    Put(m_Root / "blocked", "a file where the cache folder would be");
    ContentManager::set_CacheRoot(String::New((m_Root / "blocked").string()));
    Load("pack.bundle", "a", Table());
    ASSERT_TRUE(Settle());
    const std::string text = ContentManager::kWriteFailedText;
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{"a failed pack.bundle: " + text, "event failed pack.bundle: " + text}));
    // Only a full device turns downloads off. The current load must be cleared too, or the queue
    // behind it would never move.
    EXPECT_TRUE(manager->downloadsEnabled);
    EXPECT_EQ(manager->currentLoad, nullptr);
}

TEST_F(ContentManagerTest, StaleRevisionsAndFormatsBelowTheCurrentOnesAreRemoved)
{
    const fs::path typeFolder = m_Root / "cache" / ("iOS/" + Utf8(ContentManager::get_EngineFolder())) / "packs";
    const fs::path names = typeFolder / "2" / "pack";
    // Revisions are compared as numbers: 10 stays because it is above 3, although as text it would
    // sort before it. "old" and "007" are not plainly written numbers and are left alone.
    for (const char* folder : {"0", "1", "2", "3", "10", "old", "007"})
        fs::create_directories(names / folder);
    fs::create_directories(typeFolder / "1" / "pack");
    Put(CacheFile("pack.bundle"), kBundle);
    Load("pack.bundle", "a", Table(3));
    ASSERT_TRUE(Settle());
    for (const char* gone : {"0", "1", "2"})
        EXPECT_FALSE(fs::exists(names / gone)) << gone;
    for (const char* kept : {"3", "10", "old", "007"})
        EXPECT_TRUE(fs::exists(names / kept)) << kept;
    // The folder above the pack name is the format. The table's format is 2, so the whole of 1
    // goes.
    EXPECT_FALSE(fs::exists(typeFolder / "1"));
    EXPECT_TRUE(fs::exists(typeFolder / "2"));

    // A revision from a server near the top of the range deletes only what is there.
    ContentManager::UnloadBundle(String::New("pack.bundle"), true);
    // The largest 32-bit number. Counting up to it folder by folder would take far too long, so
    // the cleanup has to go through the folders that exist. The load itself finds nothing on the
    // server for this revision, but the cleanup happens all the same.
    Load("pack.bundle", "b", Table(2147483647));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(fs::exists(names / "3"));
    EXPECT_FALSE(fs::exists(names / "10"));
    EXPECT_TRUE(fs::exists(names / "old"));
}

TEST_F(ContentManagerTest, NamesThatWouldLeaveTheirRootFailWithNothingReadOrWritten)
{
    // Parent steps, an absolute path, a backslash, an empty name and an empty path part are each
    // refused.
    const char* names[] = {"../escape.bundle", "/etc/passwd", "a\\b.bundle", "a/../../b.bundle", "", "a//b.bundle"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        g_Heard.clear();
        Load(name, "a", Table());
        Download(name, "b", Table());
        // Two requests, each heard by its caller and by the event. No frame has run, so the
        // refusal comes inside the call.
        EXPECT_EQ(Lines("failed").size(), 4u);
    }
    g_Heard.clear();
    // The table's name is part of the path as well and is held to the same rule as the bundle's.
    Load("pack.bundle", "t", Table(3, 0, 0, Dravik::RemoteDataKind::Remote, "../../.."));
    Load("pack.bundle", "u", nullptr);
    EXPECT_EQ(Lines("failed"),
              (std::vector<std::string>{std::string("t failed pack.bundle: ") + ContentManager::kUnsafeNameText,
                                        std::string("event failed pack.bundle: ") + ContentManager::kUnsafeNameText,
                                        std::string("u failed pack.bundle: ") + ContentManager::kNoTableText,
                                        std::string("event failed pack.bundle: ") + ContentManager::kNoTableText}));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(server.Requests().empty());
    // The cache folder was never made, so the refusal comes before any file work.
    EXPECT_FALSE(fs::exists(m_Root / "cache"));
}

TEST_F(ContentManagerTest, AnUnloadThatKeepsTheAssetsStillCountsAsLoadedUntilOneIsGone)
{
    Serve("pack.bundle");
    Load("pack.bundle", "a", Table());
    ASSERT_TRUE(Settle());
    ContentManager::UnloadBundle(String::New("pack.bundle"), false);
    // The manager still has an entry for the bundle, but the object in it counts as destroyed. The
    // assets remain usable.
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(ContentManager::GetBundle(String::New("pack.bundle"))));
    System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(String::New("pack.bundle"));
    ASSERT_NE(assets, nullptr);
    EXPECT_NE(ContentManager::GetMainAsset(String::New("pack.bundle")), nullptr);

    g_Heard.clear();
    Load("pack.bundle", "kept", Table());
    // With all assets alive the bundle still counts as loaded, so the answer comes inside the call
    // and without an event.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"kept progress pack.bundle 1", "kept ready pack.bundle"}));

    // One asset destroyed: the bundle loads again (from the cache).
    (*assets)[1]->m_CachedPtr = nullptr;
    g_Heard.clear();
    Load("pack.bundle", "again", Table());
    // Nothing is heard yet: with an asset gone the request goes through the queue instead of being
    // answered at once.
    EXPECT_TRUE(g_Heard.empty());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("ready"), (std::vector<std::string>{"again ready pack.bundle", "event ready pack.bundle"}));
    EXPECT_NE(ContentManager::GetBundle(String::New("pack.bundle")), nullptr);
}

TEST_F(ContentManagerTest, AnUnloadDuringALoadAnswersOnceAndARequestBeforeTheEndKeepsIt)
{
    LoopbackRoute gated;
    gated.pieces = {"BUNDLE", "-rest"};
    gated.gatePieces = true;
    Serve("pack.bundle", gated);
    Serve("queued.bundle");
    Load("pack.bundle", "a", Table());
    Load("queued.bundle", "q", Table());
    Frame();
    ASSERT_NE(manager->currentLoad, nullptr);
    // The load is already running and is not broken off. It is marked, and its caller hears of the
    // cancellation only when the load ends.
    ContentManager::UnloadBundle(String::New("pack.bundle"), true);
    // A queued request taken out hears it at once.
    ContentManager::UnloadBundle(String::New("queued.bundle"), true);
    EXPECT_EQ(Of("q"),
              (std::vector<std::string>{std::string("q failed queued.bundle: ") + ContentManager::kCancelledText}));
    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Of("a"),
              (std::vector<std::string>{std::string("a failed pack.bundle: ") + ContentManager::kCancelledText}));
    EXPECT_EQ(ContentManager::GetBundle(String::New("pack.bundle")), nullptr);
    // The download still left its file in the cache.
    EXPECT_EQ(Contents(CacheFile("pack.bundle")), "BUNDLE-rest");

    // Asked for again before it arrives: the cancellation is cleared.
    fs::remove(CacheFile("pack.bundle"));
    g_Heard.clear();
    Load("pack.bundle", "b", Table());
    Frame();
    ContentManager::UnloadBundle(String::New("pack.bundle"), true);
    // Clears the mark set by the unload but adds no handlers, so "b" hears the answer and "c"
    // hears nothing.
    Load("pack.bundle", "c", Table());
    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("ready"), (std::vector<std::string>{"b ready pack.bundle", "event ready pack.bundle"}));
    EXPECT_NE(ContentManager::GetBundle(String::New("pack.bundle")), nullptr);
}

TEST_F(ContentManagerTest, BadAnswersEndInOneFailureEachAndLeaveNoFile)
{
    LoopbackRoute missing = LoopbackRoute::Body("no");
    missing.status = 404;
    missing.reason = "Not Found";
    Serve("missing.bundle", missing);
    LoopbackRoute truncated = LoopbackRoute::Body("BUNDLE-half");
    truncated.truncateBy = 100;
    Serve("truncated.bundle", truncated);
    LoopbackRoute reset = LoopbackRoute::Body("BUNDLE-");
    reset.reset = true;
    reset.truncateBy = 10;
    Serve("reset.bundle", reset);
    // Arrives whole, and the CRC of 0 accepts it, so it fails only when a bundle is built from it.
    Serve("garbage.bundle", "not a bundle at all");
    Serve("large.bundle", "BUNDLE-far-longer-than-recorded");
    TestTable* table = Table();
    for (const char* name : {"missing.bundle", "truncated.bundle", "reset.bundle", "garbage.bundle"})
        Load(name, "a", table);
    // The table records 10 bytes and the body has 31, so this one fails for its size although it
    // starts like a bundle.
    Load("large.bundle", "a", Table(3, 0, 10));
    ASSERT_TRUE(Settle());
    const std::vector<std::string> failed = Lines("a failed");
    // Loads are handled in the order they were asked for, so the index tells which bundle failed.
    // The assert keeps the lookups below within the list.
    ASSERT_EQ(failed.size(), 5u);
    // For the first three only the start is compared, as the rest is the transport's own wording.
    // The last two are texts of the manager and are compared whole.
    EXPECT_EQ(failed[0].rfind("a failed missing.bundle: ", 0), 0u) << failed[0];
    EXPECT_EQ(failed[1].rfind("a failed truncated.bundle: ", 0), 0u) << failed[1];
    EXPECT_EQ(failed[2].rfind("a failed reset.bundle: ", 0), 0u) << failed[2];
    EXPECT_EQ(failed[3], std::string("a failed garbage.bundle: ") + ContentManager::kNotABundleText);
    EXPECT_EQ(failed[4], std::string("a failed large.bundle: ") + ContentManager::kTooLargeText);
    EXPECT_TRUE(Lines("ready").empty());
    for (const char* name : {"missing.bundle", "truncated.bundle", "reset.bundle", "large.bundle"})
        EXPECT_FALSE(fs::exists(CacheFile(name))) << name;
}

TEST_F(ContentManagerTest, ADownloadOnlyRequestLeavesTheFileInTheCacheAndTheBundleUnloaded)
{
    Serve("pack.bundle");
    Download("pack.bundle", "a", Table());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines("ready"), (std::vector<std::string>{"a ready pack.bundle", "event ready pack.bundle"}));
    EXPECT_EQ(Contents(CacheFile("pack.bundle")), kBundle);
    // The bundle was built to prove the file good, then unloaded along with its objects, as the
    // journal shows below.
    EXPECT_EQ(ContentManager::GetBundle(String::New("pack.bundle")), nullptr);
    EXPECT_NE(std::find(g_Journal.begin(), g_Journal.end(), "unload bundle with objects"), g_Journal.end());
    EXPECT_NE(std::find(g_Journal.begin(), g_Journal.end(), "no backup " + CacheFile("pack.bundle").string()),
              g_Journal.end());

    // Without a server set, a request that must download fails at once.
    ContentManager::set_RemoteRoot(String::Empty());
    g_Heard.clear();
    Download("other.bundle", "b", Table());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Of("b"),
              (std::vector<std::string>{std::string("b failed other.bundle: ") + ContentManager::kNoServerText}));
}

TEST_F(ContentManagerTest, ABundleThatNeverFinishesBuildingHandsOverToTheNextAttempt)
{
    // The cached bytes pass, as the CRC is 0, but building a bundle from them never ends. After
    // the time limit the next attempt, a download, has to take over.
    Put(CacheFile("pack.bundle"), "STALL-cached");
    Serve("pack.bundle");
    Load("pack.bundle", "a", Table());
    // Settle would step in sixtieths of a second. Half-second frames reach the time limit in fewer
    // steps.
    for (PumpDeadline guard; guard.Pending() && !Idle();)
        Frame(0.5f);
    // The caller hears only the final success. An attempt that gave way to the next one is not
    // reported.
    EXPECT_EQ(Of("a"), (std::vector<std::string>{"a ready pack.bundle"}));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ContentManagerTest, EveryAssetIsAnnouncedListedAndUnloadedWithTheRest)
{
    Put(CacheFile("pack.bundle"), kBundle);
    Put(CacheFile("more.bundle"), kBundle);
    int32_t announced = 0;
    ContentManager::add_AssetLoaded(
        ContentManager::AssetLoadedHandler::Create([&announced](OrvexEngine::Object*) { ++announced; }));
    manager->writeAssetListing = true;
    Load("pack.bundle", "a", Table());
    Load("more.bundle", "b", Table());
    ASSERT_TRUE(Settle());
    // Two bundles with two assets each.
    EXPECT_EQ(announced, 4);
    const std::string listing = Contents(m_Root / "data" / "pack.bundle.txt");
    // The listing has one line for each asset and is named after the bundle, in the persistent
    // data folder.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
    EXPECT_NE(listing.find("TextAsset"), std::string::npos) << listing;

    // Fetched before the unload, because afterwards the manager no longer hands the assets out.
    System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(String::New("more.bundle"));
    ASSERT_NE(assets, nullptr);
    ContentManager::UnloadAllBundles();
    EXPECT_EQ(ContentManager::GetBundleAssets(String::New("pack.bundle")), nullptr);
    EXPECT_EQ(ContentManager::GetBundleAssets(String::New("more.bundle")), nullptr);
    for (OrvexEngine::Object* asset : *assets)
        EXPECT_FALSE(OrvexEngine::Object::op_Implicit(asset));
    EXPECT_EQ(manager->loadedBundles->get_Count(), 0);
}

TEST_F(ContentManagerTest, AGameObjectOfABundleGoesWithItsBundleNeverThroughAnAssetUnload)
{
    // These bytes give the bundle a game object as its main asset and a text asset as the other
    // one.
    Put(CacheFile("prefab.bundle"), "BUNDLE-prefab");
    Load("prefab.bundle", "a", Table());
    Serve("other.bundle", "BUNDLE-prefab");
    Download("other.bundle", "b", Table());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Of("b"), std::vector<std::string>{"b ready other.bundle"});
    System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(String::New("prefab.bundle"));
    ASSERT_NE(assets, nullptr);
    ContentManager::UnloadAllBundles();
    // The manager must not pass a game object to the single-asset unload, which the engine does
    // not allow. std::count compares whole lines, so "unload asset refused" is not counted as an
    // "unload asset" in the next check.
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "unload asset refused"), 0);
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "unload asset"), 1) << "the loose text asset";
    for (OrvexEngine::Object* asset : *assets)
        EXPECT_FALSE(OrvexEngine::Object::op_Implicit(asset)) << "the bundle's unload took the game object";
}

TEST(ContentManagerTexts, ClassifyFailure)
{
    struct Case
    {
        const char* text;
        ContentFailureKind kind;
        const char* detail;
    };
    const Case cases[] = {
        {"", ContentFailureKind::Other, ""},
        {"Couldn't resolve host name", ContentFailureKind::HostNotFound, ""},
        {"Couldn't connect to server", ContentFailureKind::ConnectionFailed, ""},
        {"SSL connect error", ContentFailureKind::SecureChannel, ""},
        {"The requested URL returned error: \"404 Not Found\"", ContentFailureKind::HttpStatus, "404 Not Found"},
        {"The requested URL returned error: \"", ContentFailureKind::HttpStatus, ""},
        {"The requested URL returned error: \"\"", ContentFailureKind::HttpStatus, ""},
        {ContentManager::kBuiltInIntegrityText, ContentFailureKind::BuiltInCorrupt, ""},
        {"something else", ContentFailureKind::Other, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        String* detail = nullptr;
        EXPECT_EQ(ContentManager::ClassifyFailure(String::New(c.text), detail), c.kind);
        // Utf8 turns null into "<null>", so this also demands that the detail is set to an empty
        // string and not left null.
        EXPECT_EQ(Utf8(detail), c.detail);
    }
    String* detail = nullptr;
    EXPECT_EQ(ContentManager::ClassifyFailure(nullptr, detail), ContentFailureKind::Other);

    // Major version 5 and version 4.6 have folders of their own. Everything else shares the oldest
    // one, including 6.0 and text that is not a version.
    const std::pair<const char*, const char*> folders[] = {
        {"5.3.1f1", Dravik::ContentLocation::kEngineFolder5},     {"4.6.2", Dravik::ContentLocation::kEngineFolder46},
        {"4.5", Dravik::ContentLocation::kEngineFolderOlder},     {"6.0", Dravik::ContentLocation::kEngineFolderOlder},
        {"garbage", Dravik::ContentLocation::kEngineFolderOlder},
    };
    for (const auto& [version, folder] : folders)
        EXPECT_EQ(Utf8(Dravik::ContentLocation::FolderForVersion(String::New(version))), folder) << version;
}

TEST(ContentManagerTexts, TwoDefaultContentFoldersNameTheSameFolder)
{
    auto* first = zelkor::New<Dravik::ContentLocation>();
    auto* second = zelkor::New<Dravik::ContentLocation>();
    EXPECT_EQ(Utf8(first->platformFolder), Utf8(second->platformFolder));
    EXPECT_EQ(Utf8(first->engineFolder), Utf8(second->engineFolder));
    // Without this check two empty names would count as the same folder.
    EXPECT_FALSE(Utf8(first->platformFolder).empty());
    EXPECT_EQ(Utf8(first->GetRelativePath()), Utf8(second->GetRelativePath()));
}

} // namespace
