/*
 * Follows an exception from the domain's UnhandledException event to a JSON file in the
 * ExceptionReports folder, and from there to a sender on a later pass. The fixture fixes the clock
 * and the documents path, so file names can be compared letter by letter, and captured log lines
 * show what was reported on the way. A recording reporter stands in for the sender and can be told
 * to fail. Most tests raise or write files first, then compare the folder, the log and the list of
 * sent reports. The tests without the fixture check the parsing of stack trace lines and the
 * clearing of a string builder.
 */
#include "Game/Services/Reports/ExceptionReporter.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Reports/StringBuilderUtil.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ReportsTests
{

// Records what it is handed; fails on demand as a sender would, by raising.
class RecordingReporter final : public Dravik::ExceptionReporter
{
    ZELKOR_CLASS(RecordingReporter, Dravik::ExceptionReporter)

    void SendReport(Dravik::ExceptionReport* report) override
    {
        // Raising before the Add means a failed send leaves no trace in sent, so its count is the
        // number of successful sends alone.
        if (failSends)
            zelkor::Raise<System::InvalidOperationException>("offline");
        sent->Add(report);
    }

    // The list has to exist before the first SendReport, which adds to it without a check.
    // failSends gets no value here; tests that never touch it rely on it starting out false.
    void Ctor()
    {
        ExceptionReporter::Ctor();
        sent = zelkor::New<ReportList>();
    }

    // Reports in the order they were handed over; the tests index into it to check that the
    // earlier report goes first.
    ReportList* sent;
    bool failSends;
};

// A record with no dictionary: its JSON form is empty.
class EmptyRecord final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EmptyRecord, System::Object)

    bool FromDictionary(Dravik::JsonObject*) override { return true; }
    // Returning null here is what makes SaveRecord give up before it creates the folder.
    Dravik::JsonObject* ToDictionary() override { return nullptr; }
};

} // namespace ReportsTests

ZELKOR_REGISTER_CLASS(ReportsTests::EmptyRecord, "ReportsTests", "EmptyRecord", "ReportsTests")
{
    b.Implements<Dravik::IJsonSerializable>();
}

ZELKOR_REGISTER_CLASS(ReportsTests::RecordingReporter, "ReportsTests", "RecordingReporter", "ReportsTests")
{
    ZELKOR_FIELD(sent, Public);
    ZELKOR_FIELD(failSends, Public);
}

namespace
{

using Dravik::ExceptionReport;
using Dravik::ExceptionReporter;
using ReportsTests::RecordingReporter;
using System::String;
namespace fs = std::filesystem;

// The internal call is a plain function pointer with no room for a fixture, so the path it answers
// with lives at namespace scope. SetUp fills it before any reporter is made.
std::string g_DocumentsPath;
// Time stands still unless a test adds to this. The threaded test only reads it while its threads
// run, so it needs no lock.
int64_t g_Ticks = 0;

String* PersistentDataPath()
{
    return String::New(g_DocumentsPath.c_str());
}
int64_t ClockTicks()
{
    return g_Ticks;
}
// With an offset of zero, local time equals the fixed clock, and the stamps in file names do not
// depend on the time zone of the machine.
int64_t NoOffset(int64_t)
{
    return 0;
}

class ExceptionReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zelkor_add_internal_call("OrvexEngine.Application::get_persistentDataPath",
                                 reinterpret_cast<const void*>(&PersistentDataPath));
        g_DocumentsPath = m_Root.Root() + "/Documents";
        // 2026-03-04 05:06:07.089 becomes the stamp 20260304-050607-089 in the file names the
        // tests expect.
        g_Ticks = System::DateTime::Make(2026, 3, 4, 5, 6, 7, 89).get_Ticks();
        System::DateTime::SetClock(&ClockTicks, &NoOffset);
        // Static state left by an earlier test is cleared before the new reporter exists, so
        // nothing the reporter sets up is wiped again.
        ExceptionReporter::ResetForTests();
        Dravik::DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
        reporter = zelkor::New<RecordingReporter>();
        // The fixture itself keeps just a raw pointer to a managed object; the handle holds that
        // object until the fixture is destroyed.
        m_Keep = std::make_unique<zelkor::Handle<RecordingReporter>>(reporter);
    }
    void TearDown() override
    {
        // This also runs after tests that never registered the reporter, so Unregister has to
        // accept that case. Skipping it would leave a handler on the domain's event for the next
        // test.
        reporter->Unregister();
        DravikPlugins::SetSystemLogCapture(false);
        System::DateTime::SetClock(nullptr, nullptr);
    }

    std::string Folder() const { return g_DocumentsPath + "/ExceptionReports"; }
    // Uses the error code form of the iterator, so a missing folder gives an empty list and not an
    // exception. Directory order is unspecified, hence the sort. Subfolders are listed too, which
    // the test with f-folder relies on.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(Folder(), error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Binary mode keeps the byte count equal to the text's length, which matters for the file that
    // is one byte over the size limit.
    void WriteFile(const std::string& name, const std::string& text) const
    {
        fs::create_directories(Folder());
        std::ofstream(Folder() + "/" + name, std::ios::binary) << text;
    }
    // Takes the entries out of the log as well as returning them. A bare call therefore empties
    // the log, so that a later count covers only what follows.
    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }

    // Throws and catches a real exception to get its object, then raises the domain's event by
    // hand. The handlers run on the calling thread and the process goes on, even with terminating
    // set. Without a registered reporter the call stores nothing.
    static void RaiseUnhandled(const char* message, bool terminating)
    {
        System::Exception* exception = nullptr;
        try
        {
            zelkor::Raise<System::InvalidOperationException>(message);
        }
        catch (const zelkor::Thrown<System::Exception>& raised)
        {
            exception = raised.Exception();
        }
        System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
        domain->UnhandledException.Raise(domain,
                                         zelkor::New<System::UnhandledExceptionEventArgs>(exception, terminating));
    }

    RecordingReporter* reporter = nullptr;

private:
    TemporaryDataRoot m_Root;
    std::unique_ptr<zelkor::Handle<RecordingReporter>> m_Keep;
};

} // namespace

TEST_F(ExceptionReporterTest, AnUnhandledExceptionIsStoredThenSentAtTheNextStart)
{
    reporter->Register();
    reporter->Register(); // once only
    RaiseUnhandled("the track ran out", true);
    // Had the second Register added a second handler, there would be another file with a suffix
    // here and more than two log lines below.
    EXPECT_EQ(Files(), std::vector<std::string>{"exception-20260304-050607-089.json"});
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "[ExceptionReporter]-Error-Unhandled exception: System.InvalidOperationException: the track ran out");
    EXPECT_EQ(lines[1], "[ExceptionReporter]-Error-Terminating: True");

    // The next start: a fresh reporter hands exactly that report over.
    reporter->Unregister();
    // This reporter shares nothing with the first but the folder, so whatever it sends must have
    // been read back from disk.
    auto* next = zelkor::New<RecordingReporter>();
    next->SendStoredReports();
    ASSERT_EQ(next->sent->get_Count(), 1);
    ExceptionReport* report = next->sent->get_Item(0);
    EXPECT_EQ(report->reportId->ToUtf8(), "exception-20260304-050607-089.json");
    EXPECT_EQ(report->message->ToUtf8(), "the track ran out");
    EXPECT_EQ(report->text->ToUtf8(), "System.InvalidOperationException: the track ran out");
    EXPECT_TRUE(report->isTerminating);
    EXPECT_EQ(report->extraData->Count(), 0);
    // A report's file is deleted once SendReport has returned for it, which is why the repeated
    // pass below leaves the count at 1.
    EXPECT_TRUE(Files().empty());

    // Through the runtime's own report, with no one listening, nothing is stored.
    next->SendStoredReports();
    EXPECT_EQ(next->sent->get_Count(), 1);
    System::Exception* other = zelkor::detail::NewException(zelkor::ClassOf<System::FormatException>(), "bad");
    zelkor_unhandled_exception(reinterpret_cast<ZelkorObject*>(other));
    EXPECT_TRUE(Files().empty());
    // Registering again after Unregister must work: the same exception that was ignored a moment
    // ago now produces a file.
    reporter->Register();
    zelkor_unhandled_exception(reinterpret_cast<ZelkorObject*>(other));
    EXPECT_EQ(Files().size(), 1u);
    // An event without an exception object stores nothing.
    System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
    domain->UnhandledException.Raise(domain, zelkor::New<System::UnhandledExceptionEventArgs>(ZSTR("text"), false));
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ExceptionReporterTest, AFailedSendKeepsTheFileForTheNextStart)
{
    reporter->Register();
    RaiseUnhandled("first", false);
    // One second later the stamp is 050608 in place of 050607, so the two names differ without a
    // suffix and sort in the order the exceptions were raised.
    g_Ticks += System::TimeSpan::kTicksPerSecond;
    RaiseUnhandled("second", false);
    ASSERT_EQ(Files().size(), 2u);
    // Drops the lines logged by the two raises, so the count after the failed pass belongs to that
    // pass alone.
    Lines();

    reporter->failSends = true;
    reporter->SendStoredReports();
    EXPECT_EQ(Files().size(), 2u);
    // Two lines for two reports: the first failure does not end the pass, and the second report is
    // still tried.
    EXPECT_EQ(Lines().size(), 2u);

    reporter->failSends = false;
    reporter->SendStoredReports();
    ASSERT_EQ(reporter->sent->get_Count(), 2);
    EXPECT_EQ(reporter->sent->get_Item(0)->message->ToUtf8(), "first");
    EXPECT_EQ(reporter->sent->get_Item(1)->message->ToUtf8(), "second");
    EXPECT_TRUE(Files().empty());
}

TEST_F(ExceptionReporterTest, BadFilesAreSkippedAndTheWalkGoesOn)
{
    WriteFile("a-empty.json", "");
    WriteFile("b-broken.json", "{\"message\": ");
    WriteFile("c-list.json", "[1, 2]");
    // One byte more than the limit, the smallest size that must be refused.
    WriteFile("d-big.json", std::string(ExceptionReporter::kMaxReportFileBytes + 1, ' '));
    WriteFile("e-good.json", "{\"reportId\":\"e-good.json\",\"message\":\"kept\",\"stackLines\":[\"x\"]}");
    fs::create_directories(Folder() + "/f-folder");

    ExceptionReporter::ReportList* loaded = reporter->LoadStoredReports();
    ASSERT_EQ(loaded->get_Count(), 1);
    // Loading alone deletes no report; what can never read is gone.
    EXPECT_EQ(Files(), (std::vector<std::string>{"e-good.json", "f-folder"}));
    // Four files were dropped but three lines logged, so not every dropped file has a line of its
    // own.
    EXPECT_EQ(Lines().size(), 3u);

    ExceptionReport* report = loaded->get_Item(0);
    EXPECT_EQ(report->message->ToUtf8(), "kept");
    // A missing text key reads as an empty string, not as null, so callers can use the field
    // without a check.
    EXPECT_EQ(report->text->ToUtf8(), "");
    // Without the terminating key the flag reads true.
    EXPECT_TRUE(report->isTerminating);
    ASSERT_EQ(report->stackLines->get_Count(), 1);
    EXPECT_EQ(report->stackLines->get_Item(0)->ToUtf8(), "x");

    reporter->SendStoredReports();
    EXPECT_EQ(reporter->sent->get_Count(), 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"f-folder"});
}

TEST_F(ExceptionReporterTest, ReportsRoundTripAndMissingKeys)
{
    auto* report = zelkor::New<ExceptionReport>();
    report->reportId = ZSTR("r.json");
    report->text = ZSTR("T");
    report->message = ZSTR("M");
    report->isTerminating = false;
    report->stackLines->Add(ZSTR("one"));
    // A boxed number in the extra data must survive the trip through JSON and be written the same
    // way again.
    report->extraData->Set(ZSTR("level"), zelkor::Box(int64_t{3}));
    auto* back = zelkor::New<ExceptionReport>(Dravik::Json::SerializeObject(report));
    // Comparing the two JSON texts covers all serialized fields at once, and a field added to the
    // JSON later is included without a change here.
    EXPECT_EQ(Dravik::Json::SerializeObject(back)->ToUtf8(), Dravik::Json::SerializeObject(report)->ToUtf8());
    EXPECT_FALSE(back->isTerminating);

    // An empty object gives usable defaults: an empty id, an empty list and a terminating flag of
    // true.
    auto* empty = zelkor::New<ExceptionReport>(ZSTR("{}"));
    EXPECT_EQ(empty->reportId->ToUtf8(), "");
    EXPECT_TRUE(empty->isTerminating);
    EXPECT_EQ(empty->stackLines->get_Count(), 0);
    EXPECT_TRUE(empty->FromDictionary(nullptr));
}

TEST_F(ExceptionReporterTest, IdsStayUniqueWithinOneStampAcrossThreads)
{
    // The clock stands still: every report has the same time stamp.
    reporter->Register();
    RaiseUnhandled("one", false);
    RaiseUnhandled("two", false);
    // The suffixed name was stored second but sorts first, because '-' comes before '.' in
    // character order.
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"exception-20260304-050607-089-1.json", "exception-20260304-050607-089.json"}));

    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            []
            {
                // A new thread has to be attached to the runtime before it creates managed
                // objects, and detached after its last use of them; all the raises lie between the
                // two calls.
                ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
                for (int i = 0; i < kEach; ++i)
                    RaiseUnhandled("threaded", false);
                zelkor_thread_detach(thread);
            });
    // Listing the folder before all threads have ended would count files still being written.
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> files = Files();
    // 2 earlier files plus 4 * 10 from the threads make 42. Two threads picking the same name
    // would overwrite one file and lower the count.
    EXPECT_EQ(files.size(), 2u + kThreads * kEach);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size());

    // A stored id that is taken, or no file name, is replaced.
    auto* clash = zelkor::New<ExceptionReport>();
    clash->reportId = ZSTR("exception-20260304-050607-089.json");
    reporter->StoreReport(clash);
    // StoreReport writes the replacement name back into the report, so the object and its file
    // agree on the id.
    EXPECT_NE(clash->reportId->ToUtf8(), "exception-20260304-050607-089.json");
    EXPECT_EQ(Files().size(), 3u + kThreads * kEach);
    auto* escape = zelkor::New<ExceptionReport>();
    escape->reportId = ZSTR("../outside.json");
    reporter->StoreReport(escape);
    // Taken as a path, the id would resolve to the documents folder, one level above the reports.
    EXPECT_FALSE(fs::exists(g_DocumentsPath + "/outside.json"));
    EXPECT_EQ(Files().size(), 4u + kThreads * kEach);
}

TEST(ExceptionReporterStack, LinesAreShortenedWhereAllThreePartsParse)
{
    struct Case
    {
        const char* line;
        const char* expected;
    };
    // A line is rewritten as method:file:number only if all three parts are found. In the first
    // case the file loses its directories, leaving Runner.cs, and the [0x00012] offset is dropped.
    // If one part is missing, the whole line stays as it was, leading spaces included.
    const Case cases[] = {
        {"  at Game.Runner.Jump (System.Single height) [0x00012] in /src/Game/Runner.cs:42",
         "Game.Runner.Jump (System.Single height):Runner.cs:42"},
        {"at Track.Spawn () [0x00000] in <filename unknown>:0", "at Track.Spawn () [0x00000] in <filename unknown>:0"},
        {"at Track.Spawn () [0x00000] in <filename unknown>:10", "Track.Spawn ():<filename unknown>:10"},
        // No location text: as it stands (the runtime's own frame lines).
        {"Game.Runner:Update()", "Game.Runner:Update()"},
        {"at Track.Spawn () [0x00000]", "at Track.Spawn () [0x00000]"},
        // A one-digit line number does not parse.
        {"at A.B () [0x0] in /x/File.cs:7", "at A.B () [0x0] in /x/File.cs:7"},
        // Reversed or empty method parts.
        {" [0x0] at A.B in /x/File.cs:12", " [0x0] at A.B in /x/File.cs:12"},
        {"at  [0x0] in /x/File.cs:12", "at  [0x0] in /x/File.cs:12"},
        {"", ""},
    };
    for (const Case& entry : cases)
    {
        // Starts as null because ParseStackTrace creates the list and hands it back through this
        // argument. Even an empty trace gives one entry, an empty line.
        System::Collections::Generic::List<String*>* lines = nullptr;
        ExceptionReporter::ParseStackTrace(String::New(entry.line), lines);
        ASSERT_EQ(lines->get_Count(), 1) << entry.line;
        EXPECT_EQ(lines->get_Item(0)->ToUtf8(), entry.expected) << entry.line;
    }

    System::Collections::Generic::List<String*>* lines = nullptr;
    // The blank line in the middle is kept as an entry, so the positions in the list match the
    // lines of the trace.
    ExceptionReporter::ParseStackTrace(ZSTR("a\n\nat A.B () [0x0] in F.cs:12"), lines);
    ASSERT_EQ(lines->get_Count(), 3);
    EXPECT_EQ(lines->get_Item(1)->ToUtf8(), "");
    EXPECT_EQ(lines->get_Item(2)->ToUtf8(), "A.B ():F.cs:12");
    // A null trace raises, while the parsers for a single part answer null for null or for a part
    // they cannot find.
    EXPECT_THROW(ExceptionReporter::ParseStackTrace(nullptr, lines), zelkor::Thrown<System::ArgumentNullException>);
    EXPECT_EQ(ExceptionReporter::ParseStackMethod(nullptr), nullptr);
    EXPECT_EQ(ExceptionReporter::ParseStackFile(ZSTR("at X [ in :1")), nullptr);
    EXPECT_EQ(ExceptionReporter::ParseStackLineNumber(ZSTR("no separator")), nullptr);
}

TEST_F(ExceptionReporterTest, SaveReportReplacesTheFileOfItsNameWholeAndFailsWithOneLine)
{
    auto* report = zelkor::New<ExceptionReport>();
    report->reportId = ExceptionReporter::MakeReportName();
    report->message = ZSTR("first");
    ASSERT_TRUE(ExceptionReporter::SaveReport(report));
    report->message = ZSTR("second");
    ASSERT_TRUE(ExceptionReporter::SaveReport(report)); // replaces, unlike a stored report
    EXPECT_EQ(Files(), std::vector<std::string>{"exception-20260304-050607-089.json"});
    ExceptionReporter::ReportList* loaded = reporter->LoadStoredReports();
    ASSERT_EQ(loaded->get_Count(), 1);
    EXPECT_EQ(loaded->get_Item(0)->message->ToUtf8(), "second");

    // A name that leaves the folder, and a file where the folder should be.
    report->reportId = ZSTR("../escape.json");
    // Empties the log so that the single line counted below comes from the refused name.
    Lines();
    EXPECT_FALSE(ExceptionReporter::SaveReport(report));
    EXPECT_EQ(Lines().size(), 1u);
    // A regular file under the folder's name makes it impossible to create the folder. The save
    // must fail without deleting that file, which the last check confirms.
    fs::remove_all(Folder());
    std::ofstream(Folder()) << "in the way";
    report->reportId = ZSTR("exception-x.json");
    EXPECT_FALSE(ExceptionReporter::SaveReport(report));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Could not save the report file exception-x.json"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_regular_file(Folder()));
}

TEST_F(ExceptionReporterTest, ARecordWithoutJsonWritesNothingAndMakesNoFolder)
{
    // False here is not treated as an error: no log line is written, and the folder is not created
    // for nothing.
    EXPECT_FALSE(ExceptionReporter::SaveRecord(zelkor::New<ReportsTests::EmptyRecord>(), ZSTR("empty.json")));
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(ExceptionReporter::NewFieldDictionary()->get_Count(), 0);
}

TEST(ExceptionReporterStack, TheExtractorsGiveNullForAMissingMarkerOrAnEmptyRange)
{
    struct Case
    {
        const char* line;
        const char* method; // null: null
        const char* file;
        const char* number;
    };
    // Null means a marker is missing or nothing lies between two markers; an empty string means
    // there were only blanks between them. So "in :12" has a null file, and "in  :12", with one
    // more space, has an empty one. Each part is judged alone: a line without a method can still
    // give its file and number.
    const Case cases[] = {
        {"at A.B () [0x0] in /src/Game/F.cs:42", "A.B ()", "F.cs", "42"},
        {"A.B () [0x0] in F.cs:42", nullptr, "F.cs", "42"}, // no start marker
        {"at [0x0] in F.cs:42", nullptr, "F.cs", "42"},     // end marker right after the start
        {"at A.B () [0x0] in <filename unknown>:7", "A.B ()", "<filename unknown>", nullptr}, // one character after
        {"at A.B () [0x0] in :12", "A.B ()", nullptr, "12"},
        {"at A.B () [0x0] in  :12", "A.B ()", "", "12"}, // a blank location is empty, not null
        {"at   [0x0] in F.cs:12", "", "F.cs", "12"},
        {"", nullptr, nullptr, nullptr},
    };
    // Turns null into nullopt, so the comparison tells null from an empty string and never reads
    // through a null pointer.
    auto text = [](String* s) { return s ? std::optional<std::string>(s->ToUtf8()) : std::nullopt; };
    auto expected = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(text(ExceptionReporter::ExtractMethod(String::New(c.line))), expected(c.method));
        EXPECT_EQ(text(ExceptionReporter::ExtractFile(String::New(c.line))), expected(c.file));
        EXPECT_EQ(text(ExceptionReporter::ExtractLine(String::New(c.line))), expected(c.number));
    }
    EXPECT_EQ(ExceptionReporter::ExtractMethod(nullptr), nullptr);
}

TEST(StringBuilderUtil, ClearEmptiesTheBuilderAndKeepsItsBuffer)
{
    auto* builder = zelkor::New<System::Text::StringBuilder>(ZSTR("some text to hold"));
    // Reads the builder's inner buffer by field name, since its length and text alone cannot show
    // whether the buffer was kept. If the field is renamed, the lookup gives null and the assert
    // stops the test.
    ZelkorField* field =
        zelkor_class_get_field_from_name(zelkor::ClassOf<System::Text::StringBuilder>(), "m_ChunkChars");
    ASSERT_NE(field, nullptr);
    auto buffer = [&]
    {
        System::Object* chars = nullptr;
        zelkor_field_get_value(reinterpret_cast<ZelkorObject*>(builder), field, &chars);
        return chars;
    };
    System::Object* before = buffer();
    Dravik::StringBuilderUtil::Clear(builder);
    EXPECT_EQ(builder->get_Length(), 0);
    EXPECT_EQ(builder->ToString()->ToUtf8(), "");
    // The same array object before and after means that Clear allocated no new one.
    EXPECT_EQ(buffer(), before);
    // A null builder is accepted and ignored.
    Dravik::StringBuilderUtil::Clear(nullptr);
}
