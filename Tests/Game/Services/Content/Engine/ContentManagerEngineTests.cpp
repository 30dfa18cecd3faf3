// The game's content manager over the real engine. A bundle compiled from
// Tests/Fixtures/Content/enginebundle is shipped under Raw/ of the Data
// folder; the player's global managers come from the same compile (the build
// settings hold the type hashes the bundle loader compares). Requests go
// through ContentManager::RequestBundle, whose coroutines run in the player
// loop, and the bytes go through the scripting API's bundle creation from
// memory (or a download through the engine's web requests, from a loopback
// server) and the engine's own bundle reader.
#include "Game/Services/Content/ContentManager.h"

#include "Classes/EngineRegistration.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Content/TestTable.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The script on the bundle's crate, in the game's assembly.
namespace EngineBundleTests
{
class CrateTag : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CrateTag, OrvexEngine::ZelkorBehaviour)
public:
    // These defaults differ from what the bundle stores (40 and "rocks" in the first test), so
    // reading those values back shows that the bundle's data reached the fields and not just that
    // the script was created.
    void Ctor()
    {
        ZelkorBehaviour::Ctor();
        weight = 1;
        label = ZSTR("untagged");
    }
    int32_t weight;
    System::String* label;
};
} // namespace EngineBundleTests

// The fields are registered along with the class. The first test finds the script on the crate by
// this type and expects both fields to hold the bundle's values.
ZELKOR_REGISTER_CLASS(EngineBundleTests::CrateTag, "EngineBundleTests", "CrateTag", "Game")
{
    ZELKOR_FIELD(weight, Public);
    ZELKOR_FIELD(label, Public);
}
ZELKOR_REGISTER_CLASS(contenttest::TestTable, "ContentTests", "TestTable", "Tests") {}

namespace
{
namespace fs = std::filesystem;
namespace api = OrvexEngine;
using contenttest::TestTable;
using Dravik::ContentManager;
using System::String;

// Where the fixture ships its bundle (the manager's layout for table
// "crate": platform, engine folder, type folder, format, name, revision).
constexpr const char* kShipped = "Raw/iOS/Orvex5/packs/2/crate/1/crate.bundle";
// This is the directory part of kShipped without "Raw/". Tests append it to the cache, to their
// own built-in folder and to the server's route, so it has to change together with kShipped.
constexpr const char* kRelative = "iOS/Orvex5/packs/2/crate/1";
constexpr const char* kRow = "Raw/tables/crate.json";
// Matched against the engine's console: one hit is expected where two names carry the same
// archive, none where a bundle should have been fully released before the next load.
const std::string kSameFiles =
    "The AssetBundle '<unknown>' can't be loaded because another AssetBundle with the same files are already loaded";

// Filled by the request callbacks, which capture nothing and so need a global. Tests compare the
// whole vector, so a callback that comes twice, or a failure after a success, fails the comparison
// too. Clear it before each further request in a test.
std::vector<std::string> g_Heard;

String* S(const std::string& text)
{
    return String::New(text);
}

// A file that is missing or can't be opened yields an empty string, so a comparison with the
// shipped bytes fails normally instead of throwing.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folders are made first because an ofstream doesn't create them. An existing file is
// replaced, which lets the cases of one test write the same path again.
void Put(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t CrcOf(const std::string& bytes)
{
    return Dravik::Crc32::Compute(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Goes from a scripting object to the engine object behind it. A null object, a null cached
// pointer or an engine object of another type all give null, so callers check the result once.
template <class T> T* EngineSide(api::Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(object->m_CachedPtr)) : nullptr;
}

// The engine is started once for the whole suite and shared by its tests, while the manager, its
// cache folder and the captured lines belong to one test. Whatever a test leaves loaded in the
// engine, or changed in its global settings, would be seen by the next one.
class ContentManagerEngineTest : public ::testing::Test
{
protected:
    // Compiles the fixture as the content command does, then starts the
    // player's managers from the compiled mainData, as the player does.
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        // The engine's clock is s_Now, which moves only in Frame, so engine time advances by fixed
        // steps however long a frame really takes.
        compiledengine::Start(s_Engine, "enginebundle", "test_services_content_engine", [] { return s_Now; });
        // A fatal assertion inside Start returns from Start alone, so it has to be checked here.
        // Returning early leaves s_Started false, and SetUp then fails each test instead of
        // running it on a half-started engine.
        if (::testing::Test::HasFatalFailure())
            return;
        s_Data = s_Engine.data;
        ASSERT_TRUE(PlayerInitEngineGraphics()) << quiet.Text();
        LoadFirstScene();
        // Set last, after graphics and the first scene, so that true means the whole startup was
        // passed.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        compiledengine::Stop(s_Engine);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        g_Heard.clear();
        // The manager's own lines go to the system log, the engine's to its console.
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        // The test's name goes into both folder names, so a copy installed by one test can't
        // satisfy a request of another.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Cache = s_Engine.root / ("cache-" + name);
        m_BuiltIn = s_Engine.root / ("raw-" + name);
        manager = ContentManager::GetInstance();
        ContentManager::set_CacheRoot(S(m_Cache.string()));
        // By default the manager sees the copy that was really shipped. Tests that need a damaged,
        // renamed or absent copy point this root at m_BuiltIn afterwards.
        ContentManager::set_BuiltInRoot(S((s_Data / "Raw").string()));
        ContentManager::set_EngineFolder(S(Dravik::ContentLocation::kEngineFolder5));
    }
    void TearDown() override
    {
        // Bundles go before the manager that tracks them. The engine lives on after the test, and
        // an archive still open in it would make the next test's load of the same files fail with
        // kSameFiles.
        ContentManager::UnloadAllBundles();
        ContentManager::DestroyInstance();
        manager = nullptr;
        // With an error code, remove_all reports trouble without throwing. Tests that never wrote
        // one of the folders pass through here as well.
        std::error_code ignored;
        fs::remove_all(m_Cache, ignored);
        fs::remove_all(m_BuiltIn, ignored);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }

    // How often the manager's lines so far hold the text.
    size_t ManagerLinesWith(const std::string& text)
    {
        // New entries are moved into m_ManagerLines before counting, so the result covers the test
        // from its start and not just the time since the last call. To check a single step, take a
        // count before it and compare.
        for (std::string& entry : DravikPlugins::TakeSystemLogEntries())
            m_ManagerLines.push_back(std::move(entry));
        size_t count = 0;
        // A line counts once, even if it holds the text several times.
        for (const std::string& line : m_ManagerLines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    // The table the game reads from the compiled data text, its revision
    // chosen for application version 1.0.
    static TestTable* RowTable()
    {
        // Each call builds a new table, so a test can change its row, as the CRC test does,
        // without affecting later requests.
        auto* table = zelkor::New<TestTable>();
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Dravik::Json::DeserializeInto(table, S(s_Engine.output.at(kRow))));
        Dravik::RemoteDataTable::Initialize(table, zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0")));
        return table;
    }
    static const std::string& Shipped() { return s_Engine.output.at(kShipped); }

    // Only queues the request and turns its outcome into one line of g_Heard, "ready <bundle>" or
    // "failed <bundle>: <text>". Frames have to run, normally through Settle, before that line can
    // be expected.
    static void Request(const char* name, TestTable* table)
    {
        ContentManager::RequestBundle(S(name), table, 0, false, nullptr,
                                      ContentManager::BundleReadyHandler::Create(
                                          [](String* bundle) { g_Heard.push_back("ready " + bundle->ToUtf8()); }),
                                      ContentManager::BundleFailedHandler::Create(
                                          [](String* bundle, String* text) {
                                              g_Heard.push_back("failed " + bundle->ToUtf8() + ": " + text->ToUtf8());
                                          }));
    }

    static void Frame()
    {
        // Time moves before the loop runs, so each frame sees a clock one sixtieth of a second
        // later than the last.
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
    }
    // Frames until the load pipeline is idle; the engine reads bundles on
    // its own threads, so the bound is wall time, not a frame count.
    bool Settle()
    {
        for (PumpDeadline guard; guard.Pending();)
        {
            // A frame runs before the first idle check, so a request made just before gets at
            // least one turn of the player loop.
            Frame();
            // Idle means that no load is running and none is queued. It says nothing about
            // success: a refused or cancelled load settles as well, so tests look at g_Heard
            // afterwards.
            if (!manager->currentLoad && manager->loadQueue->get_Count() == 0)
                return true;
        }
        // The deadline passed with work still pending. Callers assert on the result so that they
        // don't go on to check a half-finished load.
        return false;
    }
    fs::path CacheFile(const char* file) const { return m_Cache / kRelative / file; }

    static inline compiledengine::Engine s_Engine;
    static inline fs::path s_Data;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;

    // gtest builds a new fixture object for each test, so this capture and m_ManagerLines don't
    // carry over from one test to the next.
    ConsoleCapture console;
    ContentManager* manager = nullptr;
    fs::path m_Cache;
    fs::path m_BuiltIn;
    std::vector<std::string> m_ManagerLines;
};

TEST_F(ContentManagerEngineTest, TheShippedCopyIsInstalledAndLoadedWithItsCompiledObjects)
{
    // The row the game reads describes the copy it ships.
    TestTable* table = RowTable();
    EXPECT_EQ(table->revision, 1);
    // The row's CRC is what the manager checks the copy against. If compiler and manager disagreed
    // here, the request below would end in a refusal.
    EXPECT_EQ(table->mainFileCrc, CrcOf(Shipped()));
    EXPECT_EQ(table->mainFileSize, int64_t(Shipped().size()));

    Request("crate.bundle", table);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();
    // Loading the shipped copy also installs it: the cache now holds the same bytes, which the
    // reload at the end of this test relies on.
    EXPECT_EQ(Contents(CacheFile("crate.bundle")), Shipped());

    api::AssetBundle* bundle = ContentManager::GetBundle(S("crate.bundle"));
    ASSERT_TRUE(api::Object::op_Implicit(bundle));
    auto* crate = zelkor::As<api::GameObject>(ContentManager::GetMainAsset(S("crate.bundle")));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->get_name()->ToUtf8(), "Crate");
    // The three coordinates differ, so swapped axes would be noticed.
    const api::Vector3 position = crate->get_transform()->get_localPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    auto* tag =
        zelkor::As<EngineBundleTests::CrateTag>(crate->GetComponent(System::Type::Of<EngineBundleTests::CrateTag>()));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->weight, 40);
    EXPECT_EQ(tag->label->ToUtf8(), "rocks");

    // Members by name: the crate's mesh is the bundle's rock.
    auto* rock = zelkor::As<api::Mesh>(bundle->LoadAsset(S("Models/Rock"), System::Type::Of<api::Mesh>()));
    ASSERT_NE(rock, nullptr);
    EXPECT_GT(rock->get_vertexCount(), 0);
    auto* filter = EngineSide<MeshFilter>(crate->GetComponent(System::Type::Of<api::MeshFilter>()));
    ASSERT_NE(filter, nullptr);
    // Equal instance IDs show that the filter refers to the very mesh that was loaded by name, not
    // to a second copy with the same contents.
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), rock->GetInstanceID());
    auto* label = zelkor::As<api::TextAsset>(bundle->LoadAsset(S("Notes/Label"), System::Type::Of<api::TextAsset>()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text()->ToUtf8(), "A crate of rocks");

    // Every asset the manager keeps is the bundle's: the three members are there.
    System::Array<api::Object*>* assets = ContentManager::GetBundleAssets(S("crate.bundle"));
    ASSERT_NE(assets, nullptr);
    int found = 0;
    // Each asset adds at most one, and assets other than the three add nothing, so the bundle may
    // hold more objects without breaking the check.
    for (api::Object* asset : *assets)
        found += asset == crate || asset == rock || asset == label;
    EXPECT_EQ(found, 3);

    // Unloaded with its objects, it loads again (from the installed copy).
    ContentManager::UnloadBundle(S("crate.bundle"), true);
    EXPECT_EQ(ContentManager::GetBundle(S("crate.bundle")), nullptr);
    // The scripting object is still held here, but the engine object behind it must be gone.
    // That's why the test asks for the native object instead of comparing the pointer with null.
    EXPECT_FALSE(api::Object::IsNativeObjectAlive(crate));
    g_Heard.clear();
    Request("crate.bundle", table);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();
    auto* again = zelkor::As<api::GameObject>(ContentManager::GetMainAsset(S("crate.bundle")));
    ASSERT_TRUE(api::Object::op_Implicit(again));
    EXPECT_EQ(again->get_name()->ToUtf8(), "Crate");
}

TEST_F(ContentManagerEngineTest, ACopyThatFailsItsRowsCrcIsNotLoaded)
{
    struct Case
    {
        const char* name;
        bool damageCopy;
        bool wrongRow;
    };
    for (const Case c :
         {Case{"one byte of the copy changed", true, false}, Case{"a wrong CRC in the row", false, true}})
    {
        SCOPED_TRACE(c.name);
        std::string copy = Shipped();
        // Flips a single bit in the middle byte, for example 0x41 becomes 0x61. The size stays as
        // the row states it, so the CRC is what gives the damage away.
        if (c.damageCopy)
            copy[copy.size() / 2] = char(copy[copy.size() / 2] ^ 0x20);
        Put(m_BuiltIn / kRelative / "crate.bundle", copy);
        ContentManager::set_BuiltInRoot(S(m_BuiltIn.string()));
        TestTable* table = RowTable();
        // Flipping the lowest bit always gives a different number, whatever the real CRC is.
        if (c.wrongRow)
            table->mainFileCrc ^= 1u;
        g_Heard.clear();
        // Earlier lines stay in the count, so it is 0 before the first case and 1 before the
        // second. It must be read before the request.
        const size_t errorsBefore = ManagerLinesWith("Bundle CRC-32 mismatch");
        Request("crate.bundle", table);
        ASSERT_TRUE(Settle());
        // The copy is refused; with no server to fall back on, the request fails.
        EXPECT_EQ(g_Heard,
                  std::vector<std::string>{std::string("failed crate.bundle: ") + ContentManager::kNoServerText});
        // The full text names both numbers. In the first case the row's CRC is right and the
        // computed one is off, in the second it's the other way round, so the two lines differ and
        // each is found once.
        EXPECT_EQ(ManagerLinesWith("-Error-Bundle CRC-32 mismatch: expected " + std::to_string(table->mainFileCrc) +
                                   ", computed " + std::to_string(CrcOf(copy))),
                  1u);
        EXPECT_EQ(ManagerLinesWith("Bundle CRC-32 mismatch"), errorsBefore + 1);
        EXPECT_EQ(ContentManager::GetBundle(S("crate.bundle")), nullptr);
        std::error_code ignored;
        // The second case must start without anything the first one may have put in the cache.
        fs::remove_all(m_Cache, ignored);
    }
}

TEST_F(ContentManagerEngineTest, ABundleWithTheSameFilesLoadsOnlyOnceTheFirstIsUnloaded)
{
    TestTable* table = RowTable();
    Request("crate.bundle", table);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();

    // The same archive shipped under a second name.
    Put(m_BuiltIn / kRelative / "twin.bundle", Shipped());
    ContentManager::set_BuiltInRoot(S(m_BuiltIn.string()));
    g_Heard.clear();
    Request("twin.bundle", table);
    ASSERT_TRUE(Settle());
    // The twin's bytes match the row, so the CRC check passes and it's the engine that refuses.
    // The manager then has no server to turn to, and that is the failure the caller hears.
    EXPECT_EQ(g_Heard, std::vector<std::string>{std::string("failed twin.bundle: ") + ContentManager::kNoServerText});
    EXPECT_EQ(console.CountOf(kSameFiles), 1u) << console.Text();
    EXPECT_EQ(ContentManager::GetBundle(S("twin.bundle")), nullptr);
    // The refusal of the twin must leave the first bundle and its objects alive.
    EXPECT_TRUE(api::Object::op_Implicit(ContentManager::GetMainAsset(S("crate.bundle"))));

    ContentManager::UnloadBundle(S("crate.bundle"), true);
    g_Heard.clear();
    Request("twin.bundle", table);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Heard, std::vector<std::string>{"ready twin.bundle"}) << console.Text();
    auto* crate = zelkor::As<api::GameObject>(ContentManager::GetMainAsset(S("twin.bundle")));
    ASSERT_TRUE(api::Object::op_Implicit(crate));
    EXPECT_EQ(crate->get_name()->ToUtf8(), "Crate");
    // Still one from the first attempt: the second load added no refusal.
    EXPECT_EQ(console.CountOf(kSameFiles), 1u);
}

TEST_F(ContentManagerEngineTest, WithoutAShippedCopyTheBundleIsDownloadedIntoTheCacheAndLoaded)
{
    LoopbackHttpServer server;
    server.Route(std::string("/content/") + kRelative + "/crate.bundle", LoopbackRoute::Body(Shipped()));
    ContentManager::set_RemoteRoot(S(server.Url("/content")));
    // This test never writes to m_BuiltIn, so the manager finds no shipped copy there.
    ContentManager::set_BuiltInRoot(S(m_BuiltIn.string()));
    TestTable* table = RowTable();

    // Download only: the file ends in the cache, nothing stays loaded.
    ContentManager::RequestDownload(S("crate.bundle"), table, false, nullptr,
                                    ContentManager::BundleReadyHandler::Create(
                                        [](String* bundle) { g_Heard.push_back("downloaded " + bundle->ToUtf8()); }),
                                    ContentManager::BundleFailedHandler::Create(
                                        [](String* bundle, String* text)
                                        { g_Heard.push_back("failed " + bundle->ToUtf8() + ": " + text->ToUtf8()); }));
    // Waits for the callback itself, as Settle watches only the load queue. If the deadline
    // passes, g_Heard is still empty and the comparison below fails.
    for (PumpDeadline guard; guard.Pending() && g_Heard.empty();)
        Frame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"downloaded crate.bundle"}) << console.Text();
    EXPECT_EQ(Contents(CacheFile("crate.bundle")), Shipped());
    EXPECT_EQ(server.Requests().size(), 1u);

    // The load finds it there; with the cache emptied, it downloads it itself.
    for (const bool cached : {true, false})
    {
        SCOPED_TRACE(cached ? "cached" : "downloaded");
        if (!cached)
        {
            // The cached pass left the bundle loaded. It has to be released first, or the fresh
            // download would meet its own files still open in the engine.
            ContentManager::UnloadBundle(S("crate.bundle"), true);
            std::error_code ignored;
            fs::remove_all(m_Cache, ignored);
        }
        g_Heard.clear();
        Request("crate.bundle", table);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();
        auto* crate = zelkor::As<api::GameObject>(ContentManager::GetMainAsset(S("crate.bundle")));
        ASSERT_TRUE(api::Object::op_Implicit(crate));
        EXPECT_EQ(crate->get_name()->ToUtf8(), "Crate");
        EXPECT_EQ(Contents(CacheFile("crate.bundle")), Shipped());
    }
    // One request for the download alone, none for the cached load and one after the cache was
    // emptied.
    EXPECT_EQ(server.Requests().size(), 2u);
    // Had the download-only request left the archive open, the first load after it would have been
    // refused with this text.
    EXPECT_EQ(console.CountOf(kSameFiles), 0u);
}

TEST_F(ContentManagerEngineTest, AnUnloadDuringTheLoadReleasesTheBundleItBringsAndTheNextRequestLoadsIt)
{
    TestTable* table = RowTable();
    Request("crate.bundle", table);
    // The load starts and waits for the engine's bundle creation.
    Frame();
    // The case needs a load in progress. If it had already finished within one frame, the unload
    // below would exercise the ordinary path instead.
    ASSERT_NE(manager->currentLoad, nullptr);
    ContentManager::UnloadBundle(S("crate.bundle"), true);
    // The cancelled load still has to run to its end, since the bundle the engine is creating must
    // be released when it arrives.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Heard, std::vector<std::string>{std::string("failed crate.bundle: ") + ContentManager::kCancelledText});
    EXPECT_EQ(ContentManager::GetBundle(S("crate.bundle")), nullptr);

    // Nothing of it stayed open: the next request loads the same files.
    g_Heard.clear();
    Request("crate.bundle", table);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();
    EXPECT_EQ(console.CountOf(kSameFiles), 0u);
    EXPECT_TRUE(api::Object::op_Implicit(ContentManager::GetMainAsset(S("crate.bundle"))));
}

TEST_F(ContentManagerEngineTest, TheLoadComparesTheBundlesTypeHashesWithTheBuildSettings)
{
    // Recorded otherwise than compiled, a class's or the scripts' hashes make
    // the engine refuse the bundle the manager hands it.
    BuildSettings* settings = GetBuildSettingsIfExists();
    ASSERT_NE(settings, nullptr);
    // Both maps must hold something, or the changes below would prove nothing: clearing an empty
    // map leaves it as it was.
    ASSERT_FALSE(settings->runtimeClassHashes.empty());
    ASSERT_FALSE(settings->scriptHashes.empty());
    // Copies, not references, because the originals are changed in place and restored from these
    // after each case.
    const BuildSettings::ClassHashMap classes = settings->runtimeClassHashes;
    const BuildSettings::ScriptHashMap scripts = settings->scriptHashes;
    struct Case
    {
        const char* name;
        void (*change)(BuildSettings&);
        const char* refusal;
    };
    // Each case breaks one kind of hash and expects its own refusal text. The mesh class is a
    // fitting choice because the bundle holds the rock mesh.
    const Case cases[] = {
        {"a class hash", [](BuildSettings& s) { s.runtimeClassHashes[kClassIDMesh] = Hash128(); },
         "The AssetBundle '<unknown>' could not be loaded because it contains run-time classes of incompatible "
         "version"},
        {"the script hashes", [](BuildSettings& s) { s.scriptHashes.clear(); },
         "The AssetBundle '<unknown>' could not be loaded because it references scripts that are not compatible"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(*settings);
        g_Heard.clear();
        Request("crate.bundle", RowTable());
        // The result is kept and asserted only after the settings are restored. An ASSERT here
        // would leave the test at once, and the whole suite would go on with the altered hashes.
        const bool settled = Settle();
        settings->runtimeClassHashes = classes;
        settings->scriptHashes = scripts;
        ASSERT_TRUE(settled);
        EXPECT_EQ(g_Heard,
                  std::vector<std::string>{std::string("failed crate.bundle: ") + ContentManager::kNoServerText});
        EXPECT_EQ(console.CountOf(c.refusal), 1u) << console.Text();
        std::error_code ignored;
        // Removes whatever was installed, so the next request starts from the shipped copy again.
        fs::remove_all(m_Cache, ignored);
    }
    // With the compiled hashes back it loads.
    g_Heard.clear();
    Request("crate.bundle", RowTable());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Heard, std::vector<std::string>{"ready crate.bundle"}) << console.Text();
}
} // namespace
