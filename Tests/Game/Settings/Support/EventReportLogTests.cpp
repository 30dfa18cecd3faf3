/*
 * Runs the event report log against real files in a temporary folder that is made and removed for
 * each test. A report goes first to the exception reporter, which writes its own copy, and a
 * report marked to be kept also gets a copy in the EventReports folder, which is trimmed to five
 * files. Other tests turn reports into analytics events, either directly or from the reporter's
 * stored files, and read the result from the data manager's journal. The reporter and the log both
 * hold static state, so they are reset after the paths have been pointed at the new folder.
 */
#include "Game/Settings/Support/EventReportLog.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Dravik::ExceptionReport;
using Quenmoor::EventReportLog;
using Quenmoor::GameDataManager;
using System::String;

// Kept outside the fixture because the runtime is given a plain function pointer, which cannot
// carry a fixture object with it.
std::string g_Persistent;

String* PersistentDataPath()
{
    return String::New(g_Persistent);
}

class EventReportLogTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and holds the real folder name afterwards.
        char pattern[] = "/tmp/orvex-reportlog-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        g_Persistent = (root / "docs").string();
        // The data path can be read through the engine call or from the value stored in
        // DeviceSettings, so both are pointed at the same folder.
        zelkor_add_internal_call("OrvexEngine.Application::get_persistentDataPath",
                                 reinterpret_cast<const void*>(&PersistentDataPath));
        Quenmoor::DeviceSettings::persistentDataPath = String::New(g_Persistent);
        Dravik::ExceptionReporter::ResetForTests();
        EventReportLog::ResetForTests();
    }
    void TearDown() override
    {
        EventReportLog::ResetForTests();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal cannot break off the
        // rest of the tear-down.
        fs::remove_all(root, ignored);
        GameTest::TearDown();
    }

    fs::path Folder() const { return root / "docs" / "EventReports"; }
    // A folder that does not exist gives an empty list rather than an exception, which the tests
    // use to show that nothing was stored. Sorting makes the result independent of the order in
    // which the file system lists the files.
    std::vector<std::string> Files(const fs::path& folder) const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void MakeFile(const std::string& name, int32_t ageSeconds)
    {
        fs::create_directories(Folder());
        // The stream is a temporary and closes at the end of this statement. The modification time
        // has to be set after that, or writing the content would set it to now again.
        std::ofstream(Folder() / name) << "{}";
        fs::last_write_time(Folder() / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    static ExceptionReport* NewReport(const char* id, int32_t lines, int32_t lineLength)
    {
        auto* report = zelkor::New<ExceptionReport>();
        report->reportId = String::New(id);
        report->message = String::New(std::string(static_cast<size_t>(lineLength), 'm'));
        for (int32_t i = 0; i < lines; ++i)
            report->stackLines->Add(String::New(std::to_string(i) + std::string(static_cast<size_t>(lineLength), 'x')));
        return report;
    }

    fs::path root;
};

TEST_F(EventReportLogTest, StoringAKeptReportInAFolderOfSevenLeavesTheFiveNewestByNameThenModificationTime)
{
    // Listed in whatever order the file system keeps; the names' time stamps
    // and, within one stamp, the modification times say which are oldest.
    MakeFile("event-exception-20261201-100000-000.json", 10);
    MakeFile("event-exception-20261101-100000-000.json", 5);    // oldest stamp, though touched recently
    MakeFile("event-zz-exception-20261102-100000-000.json", 9); // second oldest, last by name
    MakeFile("event-exception-20261115-100000-000.json", 300);
    MakeFile("event-exception-20261115-100000-000-1.json", 100); // same stamp, newer
    MakeFile("event-exception-20261210-100000-000.json", 400);
    MakeFile("event-exception-20261205-100000-000.json", 1);

    // The store makes eight files, so three must go: the stamps 20261101 and 20261102, then the
    // older of the two files stamped 20261115, the one aged 300 s. The file stamped 20261210 has
    // the oldest modification time of all and still stays, because the stamp in the name is
    // compared first.
    EventReportLog::GetInstance()->StoreReport(NewReport("exception-20261219-200000-000.json", 1, 4));

    EXPECT_EQ(Files(Folder()), (std::vector<std::string>{
                                   "event-exception-20261115-100000-000-1.json",
                                   "event-exception-20261201-100000-000.json",
                                   "event-exception-20261205-100000-000.json",
                                   "event-exception-20261210-100000-000.json",
                                   "event-exception-20261219-200000-000.json",
                               }));
    EXPECT_EQ(EventReportLog::ListReportFiles()->get_Count(), 5);
    // The reporter's own copy is there too.
    EXPECT_EQ(Files(root / "docs" / "ExceptionReports"),
              (std::vector<std::string>{"exception-20261219-200000-000.json"}));
}

TEST_F(EventReportLogTest, AReportNotToBeKeptIsOnlyStoredByTheReporter)
{
    ExceptionReport* report = NewReport("exception-20261219-200000-000.json", 1, 4);
    // The flag controls only the log's own copy; the reporter still writes its file.
    report->keepCopy = false;
    EventReportLog::GetInstance()->StoreReport(report);
    EXPECT_TRUE(Files(Folder()).empty());
    EXPECT_EQ(EventReportLog::ListReportFiles()->get_Count(), 0);
    EXPECT_EQ(Files(root / "docs" / "ExceptionReports").size(), 1u);
}

TEST_F(EventReportLogTest, ForwardingSendsTheMessageAndTheFirstElevenLinesCutTo255Characters)
{
    // Twelve lines go in and only the first eleven are taken, so the count of 12 is eleven lines
    // plus the message.
    EventReportLog::Parameters* parameters = EventReportLog::BuildParameters(NewReport("r", 12, 300));
    EXPECT_EQ(parameters->get_Count(), 12); // lines 0 to 10 and the message
    EXPECT_TRUE(parameters->ContainsKey(ZSTR("line10")));
    EXPECT_FALSE(parameters->ContainsKey(ZSTR("line11")));
    EXPECT_EQ((*parameters)[ZSTR("line0")]->Length(), 255);
    EXPECT_EQ((*parameters)[ZSTR("message")]->Length(), 255);

    EventReportLog* log = EventReportLog::GetInstance();
    // A null report is turned down and leaves no event; the journal check below finds only the two
    // events of the real report.
    EXPECT_FALSE(log->ForwardReport(nullptr));
    ExceptionReport* report = NewReport("r", 1, 4);
    // This flag picks the event name: ScriptCrash for a report that ends the program, ScriptError
    // for one that does not.
    report->isTerminating = true;
    EXPECT_TRUE(log->ForwardReport(report));
    report->isTerminating = false;
    EXPECT_TRUE(log->ForwardReport(report));
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent"),
              (std::vector<std::string>{"GameAnalytics.LogEvent ScriptCrash", "GameAnalytics.LogEvent ScriptError"}));
}

TEST_F(EventReportLogTest, TruncateKeepsShortTextsAndNeverSplitsASurrogatePair)
{
    // One character outside the basic plane, which takes two UTF-16 units; the lengths below count
    // units, not characters.
    const std::u16string pair = u"\U0001F600";
    struct Case
    {
        std::u16string text;
        int32_t length;
    };
    // The last two texts are both 256 units long. In the first, a cut at 255 would fall between
    // the halves of the pair, so the whole pair goes and 254 remain. In the second, the pair ends
    // exactly at 255, so only the final letter is dropped.
    const Case cases[] = {
        {u"", 0},
        {std::u16string(255, u'a'), 255},
        {std::u16string(256, u'a'), 255},
        {std::u16string(254, u'a') + pair, 254},
        {std::u16string(253, u'a') + pair + u"b", 255},
    };
    EXPECT_EQ(EventReportLog::Truncate(nullptr), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(EventReportLog::Truncate(String::FromUtf16(c.text))->Length(), c.length) << c.text.size();
}

TEST_F(EventReportLogTest, TheCommonParametersNeedADataManager)
{
    EventReportLog* log = EventReportLog::GetInstance();
    // Without a data manager the result is an empty object, not null, so a caller can still
    // serialize it.
    EXPECT_EQ(log->CreateExtraData()->Count(), 0);
    GameDataManager::instance = zelkor::New<GameDataManager>();
    GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.2.0.0"));
    GameDataManager::supportValue = ZSTR("S-1");
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    profile->userId = ZSTR("player-7");
    GameDataManager::localProfile = profile;
    // The whole text is compared, so the order of the keys and the compact form count as well as
    // the values.
    EXPECT_EQ(Dravik::Json::SerializeWithOption(log->CreateExtraData(), false)->ToUtf8(),
              R"({"dataVersion":"1.2.0.0","supportValue":"S-1","userId":"player-7"})");
}

TEST_F(EventReportLogTest, AStoredReportThatDoesNotParseIsSkippedWithOneLine)
{
    EventReportLog* log = EventReportLog::GetInstance();
    log->StoreReport(NewReport("exception-20261219-200000-000.json", 2, 4));
    // The broken file lies beside the reporter's good one, in the folder that SendStoredReports
    // reads.
    std::ofstream(root / "docs" / "ExceptionReports" / "exception-20261219-200001-000.json") << "{\"message\":";
    LogLines();
    log->SendStoredReports();
    // The good report is still sent: one event for it and one error line for the file that does
    // not parse.
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent").size(), 1u);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace
