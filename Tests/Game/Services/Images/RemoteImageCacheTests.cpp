/*
 * Drives an image cache through requests, local lookups and real downloads from a loopback server,
 * with engine calls replaced by fakes. Handlers write each answer into a shared list, and the
 * tests compare that list, the server's request count and the files on disk. A request is either
 * answered inside the call or waits in a queue, which moves only when a test runs frames. The
 * cache is a single static instance, so the fixture makes a new one for each test and sets its
 * folders afterwards.
 */
#include "Game/Services/Images/RemoteImageCache.h"

#include "Game/Services/Core/PathUtil.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Net/UrlConnection.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Dravik::PathUtil;
using Dravik::RemoteImageCache;
using System::String;
namespace fs = std::filesystem;

// What the stand-in texture decoder takes for an image: bytes that start so
// (the engine reads a file whose first byte is a PNG's or a JPEG's only).
const std::string kImage = "\x89IMG-pixels";

// Filled in the order in which handlers are called, so comparisons also pin who is told first.
std::vector<std::string> g_Heard;
std::vector<std::string> g_NoBackup;
int g_Unloads = 0;

std::string Utf8(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

// Only gives the texture a non-null m_CachedPtr; no picture is created.
void FakeCreate(OrvexEngine::Texture2D* texture, int32_t, int32_t, int32_t, bool, bool, void*)
{
    texture->m_CachedPtr = texture;
}

bool FakeLoadImage(OrvexEngine::Texture2D*, System::Array<uint8_t>* bytes)
{
    const std::string data(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
    // rfind with position 0 looks at the start alone, so this is a "begins with" test. Bodies such
    // as "\x89IMG-new" pass and "not an image at all" fails.
    return data.rfind("\x89IMG", 0) == 0;
}

void FakeNoBackup(String* path)
{
    g_NoBackup.push_back(Utf8(path));
}

// Counts calls and returns null, which tells UnloadAll apart from ClearMemory: the first raises
// the count, the second leaves it at 0.
OrvexEngine::AsyncOperation* FakeUnload()
{
    ++g_Unloads;
    return nullptr;
}

// The cast drops the function's type, so nothing checks that a fake has the parameters its caller
// passes. A change to one side has to be made on the other by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// The name stored in the handler is a bare pointer, so callers must pass text that outlives the
// handler, as literals do. Go by the parameters when choosing a type: ResultHandler carries a
// float, ProgressHandler two strings.
RemoteImageCache::ResultHandler* Progress(const char* who)
{
    return RemoteImageCache::ResultHandler::Create(
        [who](String* key, float p)
        { g_Heard.push_back(std::string(who) + " progress " + Utf8(key) + " " + std::to_string(p)); });
}
RemoteImageCache::LoadedHandler* Loaded(const char* who)
{
    return RemoteImageCache::LoadedHandler::Create([who](String* key)
                                                   { g_Heard.push_back(std::string(who) + " loaded " + Utf8(key)); });
}
RemoteImageCache::ProgressHandler* Failed(const char* who)
{
    return RemoteImageCache::ProgressHandler::Create(
        [who](String* key, String* text)
        { g_Heard.push_back(std::string(who) + " failed " + Utf8(key) + ": " + Utf8(text)); });
}

// Lines of the heard list that contain the text, in order.
std::vector<std::string> Only(const std::string& part)
{
    // Progress lines below 1 are left out as well, since how many appear depends on the frames a
    // download takes.
    std::vector<std::string> lines;
    for (const std::string& line : g_Heard)
        if (line.find(part) != std::string::npos && line.find(" progress 0.") == std::string::npos)
            lines.push_back(line);
    return lines;
}

// Holds a server, a private folder and a new cache for each test. Both static events have a
// handler named "event", so one request shows up once for its requester and once more for the
// event.
class RemoteImageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fakes are registered for the whole process, so once is enough.
        static bool s_Added = false;
        if (!s_Added)
        {
            s_Added = true;
            Add("OrvexEngine.Texture2D::Internal_Create", &FakeCreate);
            Add("OrvexEngine.Texture2D::LoadImage", &FakeLoadImage);
            Add("OrvexEngine.iOS.Device::SetNoBackupFlag", &FakeNoBackup);
            Add("OrvexEngine.Resources::UnloadUnusedAssets", &FakeUnload);
        }
        fakeworld::Reset();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::TakeSystemLogEntries();
        // Dropping the old instance first makes the GetInstance call below build a new one,
        // without the queue or images of the previous test.
        RemoteImageCache::instance = nullptr;
        SetNetworkMode(NetworkMode::kLoopback);
        g_Heard.clear();
        g_NoBackup.clear();
        g_Unloads = 0;
        // Process id and test name keep runs that happen side by side out of each other's files.
        m_Root = fs::temp_directory_path() / ("orvex_images_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        // The folders are set after this call because a new instance starts with an empty cache
        // root.
        cache = RemoteImageCache::GetInstance();
        RemoteImageCache::set_RemoteRoot(String::New(server.Url("/img")));
        RemoteImageCache::set_CacheRoot(String::New((m_Root / "cache").string()));
        RemoteImageCache::set_BuiltInRoot(String::New((m_Root / "raw").string()));
        RemoteImageCache::add_ImageLoaded(Loaded("event"));
        RemoteImageCache::add_ImageFailed(Failed("event"));
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        RemoteImageCache::instance = nullptr;
        ResetNetworkMode();
        // With an error code the removal cannot throw, so a leftover file does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    std::string Folder() const { return Utf8(RemoteImageCache::get_EngineFolder()); }
    // Keys may contain folders: "sub/Hero.png" lies in a "sub" folder below the engine folder.
    fs::path CacheFile(const std::string& key) const { return m_Root / "cache" / Folder() / key; }
    void Put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the helper returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void ServeImage(const std::string& key, const std::string& body = kImage)
    {
        // Has to match the address the cache builds: remote root, engine folder, key.
        server.Route("/img/" + Folder() + "/" + key, LoopbackRoute::Body(body));
    }
    void Request(const char* key, const char* who, bool builtInOnly = false, bool noDownload = false,
                 bool skipCacheLookup = false)
    {
        RemoteImageCache::RequestImage(String::New(key), builtInOnly, noDownload, skipCacheLookup, Progress(who),
                                       Loaded(who), Failed(who));
    }
    // One frame as the player runs it: the update, then the coroutines.
    void Frame(float seconds = 1.0f / 60.0f)
    {
        // Set before the update, so that the update and the coroutines see the same frame length.
        fakescene::Get().unscaledDeltaTime = seconds;
        cache->Update();
        fakeworld::Frame(seconds);
        NetPump(2);
    }
    // Frames until the queue is empty and nothing is being served.
    bool Settle()
    {
        // The deadline bounds the wait: a cache that never finishes makes this return false and
        // does not hang the run.
        for (PumpDeadline guard; guard.Pending();)
        {
            Frame();
            // All three are needed. No current request can also mean the next one is still queued,
            // and a coroutine may be running after both are empty.
            if (!cache->current && cache->queue->get_Count() == 0 && fakeworld::RunningCoroutines() == 0)
                return true;
        }
        return false;
    }

    // Declared before the server and therefore destroyed after it.
    ConsoleCapture quiet;
    LoopbackHttpServer server;
    RemoteImageCache* cache = nullptr;
    fs::path m_Root;
};

TEST_F(RemoteImageCacheTest, ADownloadIsWrittenAtTheKeyAndACachedKeyAnswersAtOnceWithoutTheDisk)
{
    ServeImage("sub/Hero.png");
    Request("sub/Hero.png", "a");
    ASSERT_TRUE(Settle());
    // The requester hears the result before the event does.
    EXPECT_EQ(Only(" loaded "), (std::vector<std::string>{"a loaded sub/Hero.png", "event loaded sub/Hero.png"}));
    std::ifstream written(CacheFile("sub/Hero.png"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), kImage);
    EXPECT_EQ(g_NoBackup, (std::vector<std::string>{CacheFile("sub/Hero.png").string()}));
    ASSERT_NE(RemoteImageCache::GetCached(String::New("sub/Hero.png")), nullptr);

    // Cached: answered inside the call, flags ignored, the disk not read.
    fs::remove_all(m_Root / "cache");
    g_Heard.clear();
    Request("sub/Hero.png", "b", true, true, true);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"b progress sub/Hero.png 1.000000", "b loaded sub/Hero.png",
                                                 "event loaded sub/Hero.png"}));
    EXPECT_EQ(cache->queue->get_Count(), 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(RemoteImageCacheTest, TwoRequestsBeforeTheStartMakeOneDownloadHeardByBoth)
{
    // No frame runs between the two requests, so the second one joins a request that is still
    // queued. Requesters are answered in the order they asked, and the event is raised once for
    // both.
    ServeImage("icon.png");
    Request("icon.png", "a");
    Request("icon.png", "b");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Only(" loaded "),
              (std::vector<std::string>{"a loaded icon.png", "b loaded icon.png", "event loaded icon.png"}));
}

TEST_F(RemoteImageCacheTest, LocalLookupFindsTheLowerCasedNameAndSkippingItDownloadsAgain)
{
    // Only the lower-cased file exists. The answer still carries the key as it was asked for,
    // while the backup flag goes to the path that was found.
    Put(CacheFile("badge_i.png"), kImage);
    Request("Badge_I.png", "a");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Only(" loaded "), (std::vector<std::string>{"a loaded Badge_I.png", "event loaded Badge_I.png"}));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(g_NoBackup, (std::vector<std::string>{CacheFile("badge_i.png").string()}));

    // Released, then asked for past the cache: a fresh copy from the server.
    RemoteImageCache::RequestFile(String::New("Badge_I.png"), nullptr, nullptr, nullptr);
    EXPECT_EQ(RemoteImageCache::GetCached(String::New("Badge_I.png")), nullptr);
    ServeImage("Badge_I.png", "\x89IMG-new");
    // The last flag skips the local lookup. "badge_i.png" is still on disk and would have answered
    // otherwise, so the one server request proves the skip.
    Request("Badge_I.png", "b", false, false, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(fs::exists(CacheFile("Badge_I.png")));
}

TEST_F(RemoteImageCacheTest, BuiltInOnlyOrNoDownloadWithoutALocalFileFailsAtStart)
{
    // The server could deliver this picture, so the empty request list at the end shows that the
    // flag stopped the download.
    ServeImage("gone.png");
    Request("gone.png", "built-in", true, false, false);
    Request("other.png", "no-download", false, true, false);
    ASSERT_TRUE(Settle());
    const std::string text = RemoteImageCache::kStartFailedText;
    EXPECT_EQ(Only(" failed "),
              (std::vector<std::string>{"built-in failed gone.png: " + text, "event failed gone.png: " + text,
                                        "no-download failed other.png: " + text, "event failed other.png: " + text}));
    EXPECT_TRUE(server.Requests().empty());
    // The log says which pictures are missing.
    std::vector<std::string> missing;
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        if (line.find("not found") != std::string::npos)
            missing.push_back(line);
    EXPECT_EQ(missing,
              (std::vector<std::string>{"[RemoteImageCache]-Warning-Image not found on this device: gone.png",
                                        "[RemoteImageCache]-Warning-Image not found on this device: other.png"}));

    // A built-in copy is found and never flagged, it is not ours to change.
    Put(m_Root / "raw" / Folder() / "gone.png", kImage);
    // The same key failed a moment ago; the failure is not remembered, so a file that appears
    // later is found.
    Request("gone.png", "again", true, false, false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Only("again loaded"), (std::vector<std::string>{"again loaded gone.png"}));
    EXPECT_TRUE(g_NoBackup.empty());
}

TEST_F(RemoteImageCacheTest, KeysThatWouldLeaveTheImageFolderFailWithNothingReadOrWritten)
{
    // The refused forms are climbing out with "..", at the start or further in, an absolute path,
    // a backslash, an empty key, an empty folder name and a single dot.
    for (const char* key : {"../escape.png", "/etc/passwd", "a\\b.png", "a/../../b.png", "", "a//b.png", "./a.png"})
    {
        SCOPED_TRACE(key);
        g_Heard.clear();
        Request(key, "a");
        // One failure for the requester and one for the event, both before any frame has run, so
        // bad keys are turned away inside the call and never queued.
        EXPECT_EQ(Only(" failed ").size(), 2u);
        EXPECT_EQ(cache->queue->get_Count(), 0);
    }
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(server.Requests().empty());
    // Not even the cache folder was created, so the refusal comes before any work on disk.
    EXPECT_FALSE(fs::exists(m_Root / "cache"));
    EXPECT_FALSE(RemoteImageCache::DeleteCachedFile(String::New("../cache")));
}

TEST_F(RemoteImageCacheTest, EveryEndOfADownloadAnswersAndTheQueueGoesOn)
{
    // The lambda is called on the spot and only serves to fill in a route before it is passed on.
    server.Route("/img/" + Folder() + "/missing.png",
                 []
                 {
                     LoopbackRoute route = LoopbackRoute::Body("no");
                     route.status = 404;
                     route.reason = "Not Found";
                     return route;
                 }());
    ServeImage("garbage.png", "not an image at all");
    // This body and the next begin with bytes FakeLoadImage accepts, so the broken transfer is the
    // only reason left for them to fail.
    LoopbackRoute truncated = LoopbackRoute::Body("\x89IMG-half");
    truncated.truncateBy = 100;
    server.Route("/img/" + Folder() + "/truncated.png", truncated);
    LoopbackRoute reset = LoopbackRoute::Body("\x89IMG-");
    reset.reset = true;
    reset.truncateBy = 10;
    server.Route("/img/" + Folder() + "/reset.png", reset);
    ServeImage("fine.png");
    // The good picture is asked for last: it loads only if each of the four failures before it
    // frees the queue.
    for (const char* key : {"missing.png", "garbage.png", "truncated.png", "reset.png", "fine.png"})
        Request(key, "a");
    ASSERT_TRUE(Settle());
    const std::vector<std::string> failed = Only("a failed");
    ASSERT_EQ(failed.size(), 4u);
    EXPECT_EQ(failed[0].rfind("a failed missing.png: ", 0), 0u) << failed[0];
    // This text is the cache's own and is compared in full. For the three transfer failures only
    // the key in front is checked.
    EXPECT_EQ(failed[1], std::string("a failed garbage.png: ") + RemoteImageCache::kNotAnImageText);
    EXPECT_EQ(failed[2].rfind("a failed truncated.png: ", 0), 0u) << failed[2];
    EXPECT_EQ(failed[3].rfind("a failed reset.png: ", 0), 0u) << failed[3];
    EXPECT_EQ(Only("a loaded"), (std::vector<std::string>{"a loaded fine.png"}));
    EXPECT_EQ(RemoteImageCache::GetCached(String::New("garbage.png")), nullptr);
    // A partial answer never becomes a file a later lookup would take.
    EXPECT_FALSE(fs::exists(CacheFile("truncated.png")));
    EXPECT_FALSE(fs::exists(CacheFile("reset.png")));
}

TEST_F(RemoteImageCacheTest, ACacheWriteThatFailsAnswersTheFailureAndTheQueueGoesOn)
{
    // A regular file cannot hold folders, so creating the engine folder below it fails although
    // the download itself succeeds.
    Put(m_Root / "blocked", "a file where the cache folder would be");
    RemoteImageCache::set_CacheRoot(String::New((m_Root / "blocked").string()));
    ServeImage("one.png");
    Request("one.png", "a");
    Request("one.png", "b");
    ASSERT_TRUE(Settle());
    const std::string text = RemoteImageCache::kWriteFailedText;
    EXPECT_EQ(Only("failed"), (std::vector<std::string>{"a failed one.png: " + text, "b failed one.png: " + text,
                                                        "event failed one.png: " + text}));
    // A failed write must also end the current request, or the next one would never start.
    EXPECT_EQ(cache->current, nullptr);

    // Without a cache root the image still loads, kept in memory only.
    RemoteImageCache::set_CacheRoot(String::Empty());
    Request("one.png", "c");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Only("c loaded"), (std::vector<std::string>{"c loaded one.png"}));
}

TEST_F(RemoteImageCacheTest, AStalledDownloadFailsAfterTwentySecondsOfClampedFrames)
{
    LoopbackRoute route;
    route.pieces = {"\x89IMG", "-rest"};
    // The second piece is held back until Release, so the download begins and then stands still.
    route.gatePieces = true;
    server.Route("/img/" + Folder() + "/slow.png", route);
    Request("slow.png", "a");
    // Long frames count as 0.033 s each: 20 s need 607 of them.
    int frames = 0;
    for (PumpDeadline guard; guard.Pending() && Only("failed").empty(); ++frames)
        Frame(0.5f);
    server.Release();
    EXPECT_GT(frames, 600);
    EXPECT_LT(frames, 700);
    EXPECT_EQ(Only("failed"),
              (std::vector<std::string>{std::string("a failed slow.png: ") + RemoteImageCache::kTimeoutText,
                                        std::string("event failed slow.png: ") + RemoteImageCache::kTimeoutText}));
    EXPECT_EQ(cache->current, nullptr);
}

TEST_F(RemoteImageCacheTest, ReleasingTheCurrentRequestDropsItsResultAndRejoiningKeepsIt)
{
    LoopbackRoute route;
    route.pieces = {"\x89IMG", "-rest"};
    route.gatePieces = true;
    server.Route("/img/" + Folder() + "/a.png", route);
    server.Route("/img/" + Folder() + "/b.png", route);

    Request("a.png", "first");
    // One frame makes the request the current one. Without it the release below would hit a
    // request that is still queued, which is a different case.
    Frame();
    ASSERT_NE(cache->current, nullptr);
    RemoteImageCache::RequestFile(String::New("a.png"), nullptr, nullptr, nullptr);
    server.Release();
    ASSERT_TRUE(Settle());
    // The requester is told of the cancellation, but the event is not raised. The bytes that
    // arrive later are thrown away.
    EXPECT_EQ(Only("failed"),
              (std::vector<std::string>{std::string("first failed a.png: ") + RemoteImageCache::kCancelledText}));
    EXPECT_EQ(RemoteImageCache::GetCached(String::New("a.png")), nullptr);

    g_Heard.clear();
    Request("b.png", "second");
    Frame();
    // Released and asked for again while the download is held, so the running transfer is taken up
    // again. "second" is answered too, as the release did not remove its handlers.
    RemoteImageCache::RequestFile(String::New("b.png"), nullptr, nullptr, nullptr);
    Request("b.png", "third");
    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Only("loaded"),
              (std::vector<std::string>{"second loaded b.png", "third loaded b.png", "event loaded b.png"}));
}

TEST_F(RemoteImageCacheTest, UnloadAllForgetsEverythingAndDeletingFindsTheLowerCasedName)
{
    Put(CacheFile("x.png"), kImage);
    Request("X.png", "a");
    ASSERT_TRUE(Settle());
    // No frame follows, so this request is still queued when everything is unloaded.
    Request("queued.png", "q");
    RemoteImageCache::UnloadAll();
    EXPECT_EQ(g_Unloads, 1);
    EXPECT_EQ(RemoteImageCache::GetCached(String::New("X.png")), nullptr);
    ASSERT_TRUE(Settle());
    // The handlers of "q" are forgotten with the request, so only the event reports that the key
    // is no longer pending.
    EXPECT_EQ(Only("queued"),
              (std::vector<std::string>{std::string("event failed queued.png: ") + RemoteImageCache::kNotPendingText}));
    // The key "X.png" removes the file "x.png". The second call finds nothing left and returns
    // false, as does a null key.
    EXPECT_TRUE(RemoteImageCache::DeleteCachedFile(String::New("X.png")));
    EXPECT_FALSE(RemoteImageCache::DeleteCachedFile(String::New("X.png")));
    EXPECT_FALSE(RemoteImageCache::DeleteCachedFile(nullptr));
    RemoteImageCache::DeleteCacheFolder();
    EXPECT_FALSE(fs::exists(m_Root / "cache"));
}

TEST_F(RemoteImageCacheTest, ClearingMemoryDropsTheLoadedImagesAndLetsTheQueuedOnesLoad)
{
    Put(CacheFile("x.png"), kImage);
    Put(CacheFile("y.png"), kImage);
    Request("x.png", "a");
    ASSERT_TRUE(Settle());
    ASSERT_NE(RemoteImageCache::GetCached(String::New("x.png")), nullptr);
    // Still queued at the clearing below. Unlike UnloadAll, ClearMemory keeps waiting requests and
    // their handlers, so "b" gets its picture.
    Request("y.png", "b");
    RemoteImageCache::ClearMemory();
    EXPECT_EQ(RemoteImageCache::GetCached(String::New("x.png")), nullptr);
    EXPECT_EQ(g_Unloads, 0);
    g_Heard.clear();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Only("loaded"), (std::vector<std::string>{"b loaded y.png", "event loaded y.png"}));
    EXPECT_NE(RemoteImageCache::GetCached(String::New("y.png")), nullptr);
}

TEST_F(RemoteImageCacheTest, OneHiddenInstanceUntilDestroyedThenAFreshOne)
{
    // The fixture has already created the instance; this count is the base for showing that asking
    // again makes no second object.
    const int32_t made = fakescene::Get().gameObjectsMade;
    EXPECT_EQ(RemoteImageCache::GetInstance(), cache);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made);
    EXPECT_EQ(fakescene::HideFlagsOf(RemoteImageCache::instanceObject.Get()), 52);
    RemoteImageCache::DestroyInstance();
    EXPECT_EQ(RemoteImageCache::instance.Get(), nullptr);
    RemoteImageCache* fresh = RemoteImageCache::GetInstance();
    // The old pointer is only compared, never followed, since its object has been destroyed.
    EXPECT_NE(fresh, cache);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made + 1);
    // The root set by the fixture went away with the old instance, so callers have to set it
    // again.
    EXPECT_TRUE(String::IsNullOrEmpty(RemoteImageCache::get_CacheRoot()));
}

// Needs no fixture, because the version is passed in and no instance or folder is involved.
TEST(RemoteImageCacheFolders, EngineFolderFollowsTheVersion)
{
    // Among these, 5.3.1f1 and 5.6 get the newer folder. 5.2.4 has too low a minor number, 4.7 and
    // 6.0 have another major number, and text that cannot be read falls back to the same folder as
    // they do, as null does below.
    const std::pair<const char*, const char*> cases[] = {
        {"5.3.1f1", RemoteImageCache::kEngineFolderNewer}, {"5.6", RemoteImageCache::kEngineFolderNewer},
        {"5.2.4", RemoteImageCache::kEngineFolder5},       {"4.7", RemoteImageCache::kEngineFolder5},
        {"6.0", RemoteImageCache::kEngineFolder5},         {"garbage", RemoteImageCache::kEngineFolder5},
    };
    for (const auto& [version, folder] : cases)
        EXPECT_EQ(Utf8(RemoteImageCache::EngineFolderForVersion(String::New(version))), folder) << version;
    EXPECT_EQ(Utf8(RemoteImageCache::EngineFolderForVersion(nullptr)), RemoteImageCache::kEngineFolder5);
    // Only A to Z change. "I" becomes "i", while "İ" and "é" stay, so the lower-cased file name
    // does not depend on the device language.
    EXPECT_EQ(Utf8(PathUtil::ToLowerAscii(String::New("IİAé"))), "iİaé");
}

} // namespace
