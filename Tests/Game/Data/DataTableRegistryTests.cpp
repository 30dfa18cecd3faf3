// The data table registry: reading the data text into the recording tables,
// the choice of its source, the download with its progress, saving a good
// download and the fallbacks with their numbered popups.
#include "Game/Data/DataTableRegistry.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/Net/UrlConnection.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Quenmoor::DataTableRegistry;
using Quenmoor::GameDataManager;
using Quenmoor::GameDataTables;
using Quenmoor::SoundJournal;
using System::String;
namespace fs = std::filesystem;

// Filled by the progress handler together with g_ProgressClock, so entry i of one belongs to entry
// i of the other; the two must be pushed and cleared as a pair. The handlers are lambdas without
// captures, which is why their results land in namespace variables and not in the fixture.
std::vector<float> g_Progress;
std::vector<float> g_ProgressClock;
// Simulated seconds, moved on by Settle by its frame length and never by the wall clock.
float g_Clock = 0.0f;
int g_Starts = 0;
int g_Loaded = 0;
// A value of -1 means that no load has finished, since g_Clock itself starts at zero and only
// grows.
float g_LoadedAt = -1.0f;

// The parent folders are made first because an ofstream does not create them. Binary mode writes
// line breaks as given, and the temporary stream is closed at the end of its statement, so the
// text is on disk before the next call reads it.
void Put(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives the same empty string as an empty file, so a test that must
// tell them apart also asks fs::exists.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int32_t Rows(const char* key)
{
    return GameDataTables::RowsRecordedFor(String::New(key));
}

class DataTableRegistryTest : public gameworld::GameTest
{
protected:
    // The globals outlive a fixture, so each is put back to its start value here; otherwise the
    // callbacks counted in one test would leak into the next.
    void SetUp() override
    {
        GameTest::SetUp();
        gameworld::InstallErrorUi();
        routinestepper::Reset();
        g_Progress.clear();
        g_ProgressClock.clear();
        g_Clock = 0.0f;
        g_Starts = g_Loaded = 0;
        g_LoadedAt = -1.0f;
        // The process id keeps parallel runs apart, and the test name keeps the tests of one
        // process apart.
        root = fs::temp_directory_path() / ("orvex_datatables_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is removed first.
        // Removing a path that does not exist is no error.
        fs::remove_all(root);
        fs::create_directories(root);
        // Saved and shipped copies get separate roots, so a test can wipe "docs" and still have
        // its shipped copy in "raw".
        Quenmoor::DeviceSettings::persistentDataPath = String::New((root / "docs").string());
        routinestepper::SetStreamingAssetsPath((root / "raw").string());
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.2.0.0"));
        Quenmoor::GameRegistry::sessionController =
            fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        registry = fakehierarchy::Make("Tables")->AddComponent<DataTableRegistry>();
        // Tests start offline. One that wants a download has to set this to 1 before Start, or the
        // saved or shipped copy is loaded instead.
        fakescene::Get().reachability = 0;
    }
    // The error code overload keeps a failed removal from throwing out of the teardown. The base
    // class is torn down last, the reverse of SetUp.
    void TearDown() override
    {
        routinestepper::Reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
        GameTest::TearDown();
    }

    fs::path SavedCopy() const { return root / "docs" / "GameData" / "data.txt"; }
    // Receives text that was obtained but did not read, byte for byte, whether it came from the
    // server or from the saved copy.
    fs::path RejectedCopy() const { return root / "docs" / "GameData" / "data.rejected.txt"; }
    // The new copy is written under this name first, so a write that fails halfway leaves data.txt
    // as it was.
    fs::path TemporaryCopy() const { return root / "docs" / "GameData" / "data.txt.part"; }
    fs::path ShippedCopy() const { return root / "raw" / "GameData" / "iOS" / "data.txt"; }

    // Loads the text straight into freshly registered tables.
    bool Load(const std::string& text)
    {
        registry->dataText = String::New(text);
        return registry->LoadTextIntoTables();
    }
    // Both flags steer the choice of source. Without an address an empty string is passed, which
    // rules out the download even when the network is reachable.
    void Start(bool useShipped, bool skipSaved, bool withAddress = true)
    {
        registry->StartUpdate(withAddress ? String::New(server.Url("/data.txt")) : String::Empty(), useShipped,
                              skipSaved, DataTableRegistry::StartHandler::Create([] { ++g_Starts; }),
                              DataTableRegistry::ProgressHandler::Create(
                                  [](float p)
                                  {
                                      // Value and time are stored in the same call, which keeps
                                      // the two vectors in step.
                                      g_Progress.push_back(p);
                                      g_ProgressClock.push_back(g_Clock);
                                  }),
                              DataTableRegistry::LoadedHandler::Create(
                                  []
                                  {
                                      ++g_Loaded;
                                      g_LoadedAt = g_Clock;
                                  }));
    }
    // Frames of the given length until no routine runs.
    bool Settle(float frame = 0.1f)
    {
        for (PumpDeadline guard; guard.Pending();)
        {
            if (routinestepper::Running() == 0)
                return true;
            // The clock moves before the routines step, so a callback raised within a frame is
            // stamped with the time at that frame's end.
            g_Clock += frame;
            // The download runs over a real loopback connection, which needs its own turns between
            // the simulated frames.
            NetPump(2);
            routinestepper::Step(frame);
        }
        return false;
    }
    bool Popup(const std::string& entry) { return SoundJournal().Contains(entry); }
    std::vector<std::string> Popups() { return gameworld::ShownErrors(); }

    ConsoleCapture quiet;
    LoopbackHttpServer server;
    fs::path root;
    DataTableRegistry* registry = nullptr;
};

TEST_F(DataTableRegistryTest, RegisteringKeepsEachKeyForItsFirstTableAndLogsTheSecond)
{
    registry->RegisterTables();
    EXPECT_EQ(registry->tables->Count(), GameDataTables::kTableCount);
    // Every key but the one empty key of the tuning table.
    EXPECT_EQ(registry->tablesByKey->Count(), GameDataTables::kTableCount + 1);
    Quenmoor::DataTable* first = nullptr;
    ASSERT_TRUE(registry->tablesByKey->TryGetValue(ZSTR("price"), first));
    // Reading the lines with the result dropped keeps whatever the first registration printed out
    // of the error count below.
    LogLines();

    // One key is already taken and one is new. The clash on "price" must not keep "extra" from
    // being registered for the same table.
    auto* keys = System::Array<String*>::New(2);
    (*keys)[0] = ZSTR("price");
    (*keys)[1] = ZSTR("extra");
    registry->RegisterTable(zelkor::New<Quenmoor::RecordingTable>(ZSTR("Second"), keys));
    Quenmoor::DataTable* kept = nullptr;
    ASSERT_TRUE(registry->tablesByKey->TryGetValue(ZSTR("price"), kept));
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(registry->tablesByKey->ContainsKey(ZSTR("extra")));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name the key, the table that holds it and the table that was turned away.
    EXPECT_NE(errors[0].find("price"), std::string::npos);
    EXPECT_NE(errors[0].find("PriceRows"), std::string::npos);
    EXPECT_NE(errors[0].find("Second"), std::string::npos);
}

TEST_F(DataTableRegistryTest, LinesAreReadByTheirKeysAndGuards)
{
    // The logged flag tells a quiet skip from a malformed guard: both record no row, but only the
    // second leaves an error.
    struct Case
    {
        const char* line;
        const char* key;
        int32_t rows;
        bool logged;
    };
    const Case cases[] = {
        {"5;nosuchkey;a", "nosuchkey", 0, false},
        {"5;price;a", "price", 1, false},
        {"5;price:1.2.0.0;a", "price", 1, false},
        {"5;price:1.3.0.0;a", "price", 0, false},
        {"5;price:1.1.9.9;a", "price", 1, false},
        {"5;price:not.a.version;a", "price", 0, true},
        // A targeting requirement: met, not met (a window that closed in 1970,
        // a segment that no table load knows), and one with no member.
        {"5;price#{\"d\":{}};a", "price", 1, false},
        {"5;price#{\"c\":{\"k\":4,\"s\":0,\"e\":60}};a", "price", 0, false},
        {"5;price#{\"g\":{\"sg\":{\"1\":[1]}}};a", "price", 0, false},
        {"5;price#{};a", "price", 0, false},
        {"5;price#[1,2];a", "price", 0, true},
        {"5;price#{oops;a", "price", 0, true},
        {"// 5;price;a", "price", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The recorded rows and the registry's own list are both emptied, so the count below comes
        // from this case's line alone.
        GameDataTables::ResetForTests();
        registry->tables->Clear();
        LogLines();
        // A second good line keeps the load itself successful.
        Load(std::string(c.line) + "\n9;text;filler\n");
        EXPECT_EQ(Rows(c.key), c.rows);
        EXPECT_EQ(!ErrorLines().empty(), c.logged);
    }
}

TEST_F(DataTableRegistryTest, ALineWithoutSeparatorIsLoggedWithItsFieldsAndTheNextLinesStillRead)
{
    // The text mixes both kinds of line end, holds an empty line and stops without a line break.
    // The "\\n" in the last field is a backslash and an 'n' in the data, not a break between
    // lines.
    ASSERT_TRUE(Load("3;price;first\r\nno separator here\n4;price;second\n\n5;text;a\\nb"));
    EXPECT_EQ(Rows("price"), 2);
    const std::vector<std::string> errors = ErrorLines();
    // One error for the whole text also shows that the empty line is passed over without a
    // message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no separator here"), std::string::npos);
    EXPECT_NE(errors[0].find("the line has no ';'"), std::string::npos);
    // The escape stands for a line break inside a field.
    Quenmoor::RecordingTable* texts = nullptr;
    for (Quenmoor::RecordingTable* table : *GameDataTables::created)
        if (table->name->ToUtf8() == "TextTable")
            texts = table;
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->rows->Count(), 1);
    // A recorded row keeps its id and key in front: index 0 is "5", index 1 is "text" and index 2
    // is the first field.
    EXPECT_EQ((*(*texts->rows)[0])[2]->ToUtf8(), "a\nb");
}

TEST_F(DataTableRegistryTest, ARowIdAboveTheHighestAppliedIsRecordedAndALowerOneIsNot)
{
    // Starting from 10, row 12 raises the mark to 12, row 11 does not lower it again, and "xx",
    // which is no number, leaves it alone. Row 7 in the second load is below the mark as well.
    GameDataManager::instance->saveData->HighestAppliedRowId = 10;
    ASSERT_TRUE(Load("12;price;a\n11;price;b\nxx;price;c\n"));
    EXPECT_EQ(GameDataManager::instance->saveData->HighestAppliedRowId, 12);
    ASSERT_TRUE(Load("7;price;a\n"));
    EXPECT_EQ(GameDataManager::instance->saveData->HighestAppliedRowId, 12);
    // Rows were applied: the session saves.
    EXPECT_TRUE(Quenmoor::GameRegistry::sessionController->savePending);
}

TEST_F(DataTableRegistryTest, ATablesOwnErrorCodeIsShownAtTheEndOfTheLoad)
{
    // Two "price" rows fail with the same code, yet one popup is expected: the code is held until
    // the tables are finished and shown once. The load still counts as successful.
    GameDataTables::failingKey = ZSTR("price");
    GameDataTables::failingCode = 1101;
    ASSERT_TRUE(Load("1;price;a\n2;text;b\n3;price;c\n"));
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup 1101"}));
    EXPECT_EQ(GameDataTables::finishCount, 1);
}

TEST_F(DataTableRegistryTest, ATableThatRaisesIsALineErrorAndATextWithoutARowFails)
{
    // The key goes on raising in the later loads. With the "text" row beside it the load succeeds
    // with one logged error; alone, "price" leaves no good row and the load fails.
    GameDataTables::raisingKey = ZSTR("price");
    EXPECT_TRUE(Load("1;price;a\n2;text;b\n"));
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_FALSE(Load("1;price;a\n"));
    EXPECT_FALSE(Load(""));
    EXPECT_FALSE(Load("<html>\n<body>not found</body>\n"));
}

TEST_F(DataTableRegistryTest, StartUpdateChoosesItsSource)
{
    // Each copy's single field holds the name of its source, so the expected string shows which
    // one was read. The last member has a default, so only the cases without an address spell it
    // out.
    struct Case
    {
        const char* name;
        bool useShipped;
        bool skipSaved;
        bool savedExists;
        bool reachable;
        const char* expected;
        bool withAddress = true;
    };
    // The order these cases pin down: the shipped copy if asked for, then a saved copy that is not
    // skipped, then a download if there is an address and a network, then the saved copy after
    // all, and last the shipped one. Skipping the saved copy is therefore a preference that gives
    // way when nothing can be downloaded.
    const Case cases[] = {
        {"shipped when asked", true, false, true, true, "shipped"},
        {"saved when present", false, false, true, true, "saved"},
        {"download when the saved copy is skipped", false, true, true, true, "downloaded"},
        {"download without a saved copy", false, false, false, true, "downloaded"},
        {"saved when offline", false, true, true, false, "saved"},
        {"shipped when offline without a saved copy", false, false, false, false, "shipped"},
        // No address is no download, online or not.
        {"shipped without an address", false, false, false, true, "shipped", false},
        {"saved without an address when the saved copy is skipped", false, true, true, true, "saved", false},
    };
    server.Route("/data.txt", LoopbackRoute::Body("1;text;downloaded\n"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case that downloads leaves a saved copy behind, which the next case would otherwise
        // find.
        fs::remove_all(root / "docs");
        if (c.savedExists)
            Put(SavedCopy(), "1;text;saved\n");
        Put(ShippedCopy(), "1;text;shipped\n");
        fakescene::Get().reachability = c.reachable ? 1 : 0;
        GameDataTables::ResetForTests();
        g_Loaded = g_Starts = 0;
        Start(c.useShipped, c.skipSaved, c.withAddress);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(g_Loaded, 1);
        ASSERT_EQ(GameDataTables::created->Count(), GameDataTables::kTableCount);
        // The text table is the last one created, and the count checked above guarantees that this
        // index exists.
        Quenmoor::RecordingTable* texts = (*GameDataTables::created)[GameDataTables::kTableCount - 1];
        ASSERT_EQ(texts->rows->Count(), 1);
        EXPECT_EQ((*(*texts->rows)[0])[2]->ToUtf8(), c.expected);
        EXPECT_EQ(registry->LoadedFromServer(), std::string(c.expected) == "downloaded");
        // Only a download announces its start.
        EXPECT_EQ(g_Starts, std::string(c.expected) == "downloaded" ? 1 : 0);
    }
}

TEST_F(DataTableRegistryTest, AQuickDownloadReportsProgressForASecondNeverAheadOfTheClockAndIsSaved)
{
    fakescene::Get().reachability = 1;
    server.Route("/data.txt", LoopbackRoute::Body("1;text;downloaded\n2;price;9\n"));
    // The routine's first frame is the one it starts in.
    fakescene::Get().unscaledDeltaTime = 0.01f;
    g_Clock = 0.01f;
    Start(false, false);
    ASSERT_TRUE(Settle(0.01f));
    EXPECT_EQ(g_Starts, 1);
    ASSERT_FALSE(g_Progress.empty());
    // Progress may not run ahead of the seconds passed: at 0.25 seconds at most 0.25 may have been
    // reported. The small margin absorbs rounding from adding up many 0.01 frames.
    for (size_t i = 0; i < g_Progress.size(); ++i)
        EXPECT_LE(g_Progress[i], g_ProgressClock[i] + 1e-4f) << i;
    EXPECT_FLOAT_EQ(g_Progress.back(), 1.0f);
    EXPECT_EQ(g_Loaded, 1);
    // The loopback transfer may be over within a few frames, but the load must not be reported
    // before a full second has been shown.
    EXPECT_GE(g_LoadedAt, 1.0f - 1e-3f);
    EXPECT_EQ(Read(SavedCopy()), "1;text;downloaded\n2;price;9\n");
    EXPECT_FALSE(fs::exists(TemporaryCopy()));
    EXPECT_TRUE(Popups().empty());
}

TEST_F(DataTableRegistryTest, AFailedWriteOfTheSavedCopyShowsItsCodeKeepsTheOldCopyAndStillFinishesTheLoad)
{
    // The two cases differ in why the copy cannot be stored, and each reason has its own number.
    struct Case
    {
        const char* name;
        bool storageFull;
        const char* popup;
    };
    const Case cases[] = {{"no room", true, "notice 1001"}, {"another failure", false, "notice 1003"}};
    fakescene::Get().reachability = 1;
    server.Route("/data.txt", LoopbackRoute::Body("1;text;downloaded\n"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "docs");
        // Both journals keep their entries between cases, and the popups are compared as an exact
        // list.
        SoundJournal().Clear();
        Quenmoor::ScreensOneJournal().Clear();
        g_Loaded = 0;
        fs::create_directories(SavedCopy().parent_path());
        // Without the full device, the other case puts a folder holding a further folder where
        // data.txt belongs, so a file cannot take its place.
        if (c.storageFull)
        {
            // Every write of the new copy runs out of room.
            Put(SavedCopy(), "1;text;old\n");
            // On Linux this device opens normally but refuses each write for lack of space, so the
            // failure comes while writing and not while opening.
            fs::create_symlink("/dev/full", TemporaryCopy());
        }
        else
            fs::create_directories(SavedCopy() / "in the way");
        // The saved copy is skipped, since the old one in the first case would otherwise be loaded
        // and no download would start.
        Start(false, true);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Popups(), (std::vector<std::string>{c.popup}));
        EXPECT_EQ(g_Loaded, 1);
        // Only this case has an old file to compare; in the other one a folder stands at that
        // path.
        if (c.storageFull)
        {
            EXPECT_EQ(Read(SavedCopy()), "1;text;old\n");
        }
    }
}

TEST_F(DataTableRegistryTest, ADownloadThatDoesNotReadIsRejectedAndTheSavedOrShippedCopyLoads)
{
    fakescene::Get().reachability = 1;
    // The server answers with success, so nothing but reading the text can show that it is not
    // data.
    server.Route("/data.txt", LoopbackRoute::Body("<html>captive portal</html>\n"));
    for (bool savedExists : {true, false})
    {
        SCOPED_TRACE(savedExists ? "saved" : "shipped");
        fs::remove_all(root / "docs");
        SoundJournal().Clear();
        Quenmoor::ScreensOneJournal().Clear();
        GameDataTables::ResetForTests();
        g_Loaded = 0;
        if (savedExists)
            Put(SavedCopy(), "1;text;saved\n");
        Put(ShippedCopy(), "1;text;shipped\n");
        Start(false, true);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Read(RejectedCopy()), "<html>captive portal</html>\n");
        EXPECT_EQ(Popups(), (std::vector<std::string>{"popup 1104"}));
        EXPECT_EQ(g_Loaded, 1);
        EXPECT_FALSE(registry->LoadedFromServer());
        EXPECT_EQ(Rows("text"), 1);
        // Two loads ran, each creating a full set of tables: the rejected text took the first set
        // and the fallback the second. The last index of the second set is its text table.
        Quenmoor::RecordingTable* texts = (*GameDataTables::created)[2 * GameDataTables::kTableCount - 1];
        ASSERT_EQ(texts->rows->Count(), 1);
        EXPECT_EQ((*(*texts->rows)[0])[2]->ToUtf8(), savedExists ? "saved" : "shipped");
        // The rejected text never becomes the saved copy.
        EXPECT_EQ(fs::exists(SavedCopy()) ? Read(SavedCopy()) : "", savedExists ? "1;text;saved\n" : "");
    }
}

TEST_F(DataTableRegistryTest, AFailedDownloadLoadsTheSavedCopy)
{
    fakescene::Get().reachability = 1;
    // The 404 comes with a body, which must not be taken for data.
    LoopbackRoute missing = LoopbackRoute::Body("gone");
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/data.txt", missing);
    Put(SavedCopy(), "1;text;saved\n");
    // With the saved copy skipped the download is tried first, so the copy loads here only as the
    // fallback.
    Start(false, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_Loaded, 1);
    EXPECT_EQ(Rows("text"), 1);
    EXPECT_FALSE(registry->LoadedFromServer());
}

TEST_F(DataTableRegistryTest, ACopyThatDoesNotReadFallsBackOrStopsWithItsCode)
{
    // A saved copy that does not read: 1105, then the shipped copy.
    Put(SavedCopy(), "garbage\n");
    Put(ShippedCopy(), "1;text;shipped\n");
    // The test is still offline from SetUp, so after the bad saved copy only the shipped one is
    // left.
    Start(false, false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup 1105"}));
    EXPECT_EQ(g_Loaded, 1);
    EXPECT_EQ(Read(RejectedCopy()), "garbage\n");

    // A shipped copy that does not read: 1103 and nothing more.
    SoundJournal().Clear();
    Quenmoor::ScreensOneJournal().Clear();
    g_Loaded = 0;
    Put(ShippedCopy(), "garbage\n");
    // Asked for directly, the shipped copy has no further source behind it, so its failure ends
    // the update and the loaded handler is not called.
    Start(true, false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Popups(), (std::vector<std::string>{"notice 1103"}));
    EXPECT_EQ(g_Loaded, 0);

    // A shipped copy that cannot be read: 1004.
    SoundJournal().Clear();
    Quenmoor::ScreensOneJournal().Clear();
    fs::remove(ShippedCopy());
    Start(true, false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Popups(), (std::vector<std::string>{"notice 1004"}));
    EXPECT_EQ(g_Loaded, 0);
    // The same registry read text in the two starts before, so this also shows that no older text
    // stays behind.
    EXPECT_FALSE(registry->HasText());
}

TEST_F(DataTableRegistryTest, GuardsAndEscapesHaveTheirTextForms)
{
    EXPECT_EQ(DataTableRegistry::StripKeyGuard(ZSTR("price#{\"a\":1}"))->ToUtf8(), "price");
    EXPECT_EQ(DataTableRegistry::StripKeyGuard(ZSTR("price:1.0.0.0"))->ToUtf8(), "price");
    // The '#' is looked for first and a single cut is made there, so a ':' in front of it stays in
    // the key.
    EXPECT_EQ(DataTableRegistry::StripKeyGuard(ZSTR("a:b#c"))->ToUtf8(), "a:b");
    EXPECT_EQ(DataTableRegistry::StripKeyGuard(ZSTR("price"))->ToUtf8(), "price");
    // This string holds a real line break. Encoding turns it into a backslash and an 'n', which
    // fits on one data line, and decoding must give the same text back.
    String* plain = ZSTR("two\nlines");
    EXPECT_EQ(DataTableRegistry::EncodeFieldText(plain)->ToUtf8(), "two\\nlines");
    EXPECT_TRUE(String::Equals(DataTableRegistry::DecodeFieldText(DataTableRegistry::EncodeFieldText(plain)), plain));
}

} // namespace
