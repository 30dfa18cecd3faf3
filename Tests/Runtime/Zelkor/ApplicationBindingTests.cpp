/*
 * Drives the script-facing application, debug log and unhandled-exception calls and checks what
 * reaches the engine behind them. The fixture starts the bridge first and then captures the
 * console, so a test can compare what script handlers heard with what was logged. Other results
 * are read from engine state: the recorded preprocessor arguments, the platform journal, the
 * pending screenshot and the frame rate. The log handler, the preprocessor and the journal are
 * shared by the whole process, so tests restore or clear what they change. One plain test runs
 * without the fixture because it needs the script manager to be absent.
 */
#include "BridgeTestSupport.h"
#include "ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Zelkor/ApplicationBindings.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Object.h"

#include <gc/gc_allocator.h>
#include <gtest/gtest.h>

#include <thread>

namespace Tests
{
// Stands in for Application.CallLogCallback to count the engine's calls.
class LogCallbackCounter final : public System::Object
{
    ZELKOR_CLASS(LogCallbackCounter, System::Object)
    static void Count(System::String*, System::String*, int32_t, bool) { ++s_Calls; }
    // Static because the engine calls Count through a method pointer with no instance; a test sets
    // it to zero before use.
    static int s_Calls;
};
int LogCallbackCounter::s_Calls = 0;

// A script log handler that records, and one that logs from inside.
class LogListener final : public System::Object
{
    ZELKOR_CLASS(LogListener, System::Object)
    void OnLog(System::String* message, System::String*, int32_t type)
    {
        // Keeps the script string itself; conversion to UTF-8 waits until Messages() is called, so
        // the pointer must stay reachable until then.
        received.push_back(message);
        receivedTypes.push_back(type);
    }
    void OnLogAndLog(System::String* message, System::String* stackTrace, int32_t type)
    {
        // Records before logging again, so the outer message is stored whatever happens to the
        // nested one.
        OnLog(message, stackTrace, type);
        OrvexEngine::Debug::Log(ZSTR("from the handler"));
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (System::String* message : received)
            texts.push_back(message->ToUtf8());
        return texts;
    }
    std::vector<int> Types() const { return {receivedTypes.begin(), receivedTypes.end()}; }
    // In the collected heap, as a script object's containers must be: nothing
    // destroys a script object, so a standard container's buffer would leak.
    std::vector<System::String*, gc_allocator<System::String*>> received;
    std::vector<int, gc_allocator<int>> receivedTypes;
};
} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::LogCallbackCounter, "Tests", "LogCallbackCounter", "Tests")
{
    // Makes Count findable by name, which the test needs when it swaps the manager's callback for
    // this method.
    ZELKOR_METHOD(Count);
}
ZELKOR_REGISTER_CLASS(Tests::LogListener, "Tests", "LogListener", "Tests")
{
    b.Hidden(&Tests::LogListener::received);
    b.Hidden(&Tests::LogListener::receivedTypes);
}

namespace
{
using OrvexEngine::Application;
using OrvexEngine::Debug;

// One call of the preprocessor. The texts are copied so they can be read after the logging call
// has returned; the context stays a plain pointer, used just for comparison.
struct Preprocessed
{
    std::string message, file;
    int line, mode;
    const Object* context;
};
// Global because the preprocessor is installed as a bare function pointer with no user data. It
// must be cleared before the recorder is installed, or older records would shift the indexes.
std::vector<Preprocessed> s_Preprocessed;

// Leaves the reference parameters untouched, so file and line are recorded as the binding passed
// them and the recorder itself alters nothing in the entry.
void RecordPreprocess(const char* message, std::string&, std::string&, int, std::string& file, int& line, int mode,
                      const Object* context)
{
    s_Preprocessed.push_back(Preprocessed{message, file, line, mode, context});
}

class ApplicationBindingTest : public bridgetest::BridgeTest
{
protected:
    // After the bridge's start-up, which captures its own console output.
    void SetUp() override
    {
        bridgetest::BridgeTest::SetUp();
        capture = std::make_unique<ConsoleCapture>();
    }
    void TearDown() override
    {
        // Takes down in the reverse order of SetUp: the script hook is detached first, so messages
        // logged while the bridge shuts down no longer go to script handlers.
        SetLogEntryHandler(nullptr, false);
        capture.reset();
        bridgetest::BridgeTest::TearDown();
    }
    // Valid between SetUp and TearDown, while the capture exists.
    size_t Count(const std::string& text) const { return capture->CountOf(text); }
    std::unique_ptr<ConsoleCapture> capture;
};

TEST_F(ApplicationBindingTest, InternalLogMapsLevelsToModesAtTheBindingsLocation)
{
    GameObject* holder = objecttest::NewGameObject("Context");
    auto* context = static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObjectOf(holder)));
    // Script level and expected engine mode. Levels 0, 1 and 2 have a mode of their own; 3 and the
    // out-of-range values 5 and -1 all end at 0x204000, so an unknown level is reported as an
    // assert and not lost. The modes all share the bit 0x4000.
    const std::pair<int32_t, int> cases[] = {{0, 0x4400},   {1, 0x4200},   {2, 0x4100},
                                             {3, 0x204000}, {5, 0x204000}, {-1, 0x204000}};
    const LogType types[] = {kLogTypeLog,    kLogTypeWarning, kLogTypeError,
                             kLogTypeAssert, kLogTypeAssert,  kLogTypeAssert};
    s_Preprocessed.clear();
    SetLogPreprocessor(&RecordPreprocess);
    // Just level 0 passes a context, so record 0 must name the holder while record 1 shows that a
    // null context stays null.
    for (const auto& [level, mode] : cases)
        Debug::Internal_Log(level, ZSTR("text"), level == 0 ? context : nullptr);
    // Put back before the assertion, since a failed ASSERT leaves the test at once and would keep
    // the recorder installed for later tests.
    SetLogPreprocessor(&ScriptingLogPreprocessor);
    ASSERT_EQ(s_Preprocessed.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(s_Preprocessed[i].mode, cases[i].second) << i;
        EXPECT_EQ(LogTypeForMode(s_Preprocessed[i].mode), types[i]) << i;
        EXPECT_EQ(s_Preprocessed[i].file, "OrvexEngineDebugBindings.gen");
        EXPECT_EQ(s_Preprocessed[i].line, 64);
    }
    // The context is the engine object behind the script object.
    EXPECT_EQ(s_Preprocessed[0].context, holder);
    EXPECT_EQ(s_Preprocessed[1].context, nullptr);
}

TEST_F(ApplicationBindingTest, TheEngineCallsTheCallbackOnlyOnceAHandlerWasAdded)
{
    // The swap below needs a resolved callback to save; with null here there would be nothing real
    // to restore.
    ASSERT_NE(manager->callLogCallback, nullptr);
    ScriptingMethodPtr real = manager->callLogCallback;
    // Looked up by name and by its four parameters, the same shape as the real callback, because
    // the engine will call it with those arguments.
    manager->callLogCallback =
        zelkor_class_get_method_from_name(zelkor::ClassOf<Tests::LogCallbackCounter>(), "Count", 4, 0);
    Tests::LogCallbackCounter::s_Calls = 0;
    // Starts with no entry handler, the state before a script has added one; the plain message
    // must then not reach the callback at all.
    SetLogEntryHandler(nullptr, false);
    LogPlain("nobody listens");
    EXPECT_EQ(Tests::LogCallbackCounter::s_Calls, 0);

    auto* listener = zelkor::New<Tests::LogListener>();
    auto* handler = Application::LogHandler::Bind<&Tests::LogListener::OnLog>(listener);
    Application::AddLogHandler(handler);
    // Adding a handler installs the engine's hook and removing it does not take the hook out
    // again. That is why the next message still raises the count from 0 to 1.
    Application::RemoveLogHandler(handler);
    LogPlain("still called");
    EXPECT_EQ(Tests::LogCallbackCounter::s_Calls, 1);
    // Restored before the next message, so that message travels the real path and finds an empty
    // handler list.
    manager->callLogCallback = real;

    // Through the real callback, the removed handler hears nothing.
    LogPlain("no handler left");
    EXPECT_TRUE(listener->received.empty());
    EXPECT_EQ(Count("no handler left"), 1u);
}

TEST_F(ApplicationBindingTest, HandlersHearMainThreadMessagesInOrderAndDoNotRecurse)
{
    auto* first = zelkor::New<Tests::LogListener>();
    auto* second = zelkor::New<Tests::LogListener>();
    Application::AddLogHandler(Application::LogHandler::Bind<&Tests::LogListener::OnLogAndLog>(first));
    Application::AddLogHandler(Application::LogHandler::Bind<&Tests::LogListener::OnLog>(second));
    // The warning passes from the engine to the callback and on to both handlers in the order they
    // were added. While the first one runs it logs again; that nested message reaches neither
    // handler nor the console.
    Debug::LogWarning(ZSTR("careful"));
    ASSERT_EQ(first->Messages(), std::vector<std::string>{"careful"});
    EXPECT_EQ(first->Types(), std::vector<int>{kLogTypeWarning});
    // The second handler ran after the first, and the first's own message was dropped.
    EXPECT_EQ(second->Messages(), std::vector<std::string>{"careful"});
    EXPECT_EQ(Count("from the handler"), 0u);

    // A message from another thread is still written to the console but is not handed to script
    // handlers, so the first listener stays at one message. The join comes before the checks so
    // that the worker has finished logging.
    std::thread worker([] { LogPlain("from a worker"); });
    worker.join();
    EXPECT_EQ(first->received.size(), 1u);
    EXPECT_EQ(Count("from a worker"), 1u);

    // Called by the engine from elsewhere: nothing runs.
    Application::CallLogCallback(ZSTR("off thread"), ZSTR(""), 3, false);
    EXPECT_EQ(first->received.size(), 1u);
    // Removal is given newly bound delegates, so it counts on delegates comparing by target and
    // method and not by identity.
    Application::RemoveLogHandler(Application::LogHandler::Bind<&Tests::LogListener::OnLogAndLog>(first));
    Application::RemoveLogHandler(Application::LogHandler::Bind<&Tests::LogListener::OnLog>(second));
}

TEST(ApplicationBindings, TheHookDoesNothingWithoutAScriptManager)
{
    // The hook has to be exercised with no manager present, so this test uses no fixture; a
    // manager left by an earlier test would make it meaningless.
    ASSERT_EQ(GetScriptingManagerPtr(), nullptr);
    ConsoleCapture console;
    // Installs the hook directly, as no handler is added from script here.
    SetLogEntryHandler(&ScriptLogHook, false);
    LogPlain("before the manager");
    SetLogEntryHandler(nullptr, false);
    // Exactly one entry: the message itself was logged and the hook added no error of its own.
    EXPECT_EQ(console.Entries().size(), 1u);
}

TEST_F(ApplicationBindingTest, NestedExceptionsLogOutermostFirstThenTellThePlatform)
{
    using System::Exception;
    // Built from the inside out because each constructor takes the exception it wraps; the log is
    // expected in the opposite order.
    Exception* innermost = zelkor::New<Exception>(ZSTR("innermost"));
    Exception* inner = zelkor::New<Exception>(ZSTR("inner"), innermost);
    Exception* outer = zelkor::New<Exception>(ZSTR("outer"), inner);
    // Twice, as by two script managers: still one catcher.
    OrvexEngine::UnhandledExceptionHandler::RegisterUECatcher();
    OrvexEngine::UnhandledExceptionHandler::RegisterUECatcher();
    ClearPlatformJournal();
    std::vector<std::pair<std::string, int>> logged;
    // A lambda that converts to a function pointer cannot capture, so it reaches the local vector
    // through this static pointer. The handler has to be removed before the vector goes out of
    // scope.
    static std::vector<std::pair<std::string, int>>* s_Logged;
    s_Logged = &logged;
    SetLogEntryHandler([](const char* message, const char*, int type) { s_Logged->emplace_back(message, type); },
                       false);
    // Enters through the runtime's unhandled-exception path, so the registered catcher is called
    // as it would be for a real escape.
    zelkor_unhandled_exception(outer);
    SetLogEntryHandler(nullptr, false);
    scriptmanagertest::RemoveExceptionCatcher();
    // One removal must leave no listener, which also shows that the second registration added
    // none.
    EXPECT_FALSE(zelkor_unhandled_exception_has_listeners());

    ASSERT_EQ(logged.size(), 3u);
    const char* const words[] = {"outer", "inner", "innermost"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(logged[i].second, kLogTypeError);
        EXPECT_NE(logged[i].first.find(words[i]), std::string::npos) << logged[i].first;
    }
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // text begins with the title.
    EXPECT_EQ(logged[0].first.rfind(OrvexEngine::UnhandledExceptionHandler::kUnhandledTitle, 0), 0u);
    EXPECT_EQ(logged[1].first.rfind(OrvexEngine::UnhandledExceptionHandler::kInnerTitle, 0), 0u);
    EXPECT_EQ(logged[2].first.rfind(OrvexEngine::UnhandledExceptionHandler::kInnerTitle, 0), 0u);
    // Three log entries but one notice: the platform is told once for the whole chain.
    EXPECT_EQ(GetPlatformJournal(), std::vector<std::string>{"UnhandledManagedException"});

    // Not an exception, or off the main thread: nothing printed; the platform
    // hears only on the main thread.
    ClearPlatformJournal();
    OrvexEngine::UnhandledExceptionHandler::NativeUnhandledExceptionHandlerOverload2(
        nullptr, zelkor::New<System::UnhandledExceptionEventArgs>(static_cast<System::Object*>(ZSTR("text")), false));
    std::thread worker([] { UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler(); });
    worker.join();
    // Of the two calls above, the one on the main thread accounts for this single entry; the
    // worker's leaves no trace.
    EXPECT_EQ(GetPlatformJournal(), std::vector<std::string>{"UnhandledManagedException"});
    EXPECT_EQ(logged.size(), 3u);
}

TEST_F(ApplicationBindingTest, ScreenshotsTakePlainNamesAndClampTheFactor)
{
    // Drops any request still pending from before, so the values read below come from the calls
    // made here.
    CancelPendingScreenshot();
    // Factor passed and factor kept: 40 is cut to 16, -3 is raised to 0 and 4 passes unchanged.
    const std::pair<int32_t, int> factors[] = {{40, 16}, {-3, 0}, {4, 4}};
    for (const auto& [factor, kept] : factors)
    {
        Application::CaptureScreenshot(ZSTR("shot.png"), factor);
        EXPECT_EQ(GetPendingScreenshotSupersize(), kept) << factor;
    }
    Application::CaptureScreenshotOverload2(ZSTR("other.png"));
    EXPECT_EQ(GetPendingScreenshotSupersize(), 0);
    EXPECT_EQ(GetPendingScreenshotPath(), AppendPathName(GetDocumentsPath(), "other.png"));

    // Without this the accepted request above would still be pending, and the check that refused
    // names queue nothing would fail.
    CancelPendingScreenshot();
    // An absolute path, a step to the parent, the bare parent, a subfolder, an embedded zero
    // character and an empty name. The explicit length of 3 keeps the zero character inside the
    // string; a plain literal would end at "a".
    System::String* refused[] = {ZSTR("/tmp/shot.png"),
                                 ZSTR("../shot.png"),
                                 ZSTR(".."),
                                 ZSTR("a/b.png"),
                                 System::String::New(std::string_view("a\0b", 3)),
                                 ZSTR("")};
    for (System::String* name : refused)
        Application::CaptureScreenshot(name, 1);
    EXPECT_FALSE(IsScreenshotPending());
    // One message for each refused name, six in all, so none is dropped silently.
    EXPECT_EQ(Count("CaptureScreenshot refused the file name"), std::size(refused));
}

TEST_F(ApplicationBindingTest, PathsPlatformUrlsAndFrameRate)
{
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_FALSE(Application::get_isEditor());
    const std::string data = Application::get_dataPath()->ToUtf8();
    EXPECT_EQ(Application::get_streamingAssetsPath()->ToUtf8(), AppendPathName(data, "Raw"));
    EXPECT_EQ(Application::get_persistentDataPath()->ToUtf8(), GetDocumentsPath());
    EXPECT_FALSE(Application::get_orvexVersion()->ToUtf8().empty());

    PlatformSetNetworkMode("carrier");
    EXPECT_EQ(Application::get_internetReachability(), 1);
    PlatformSetNetworkMode("");

    ClearPlatformJournal();
    Application::OpenURL(ZSTR("https://example.org/page?q=1"));
    Application::OpenURL(ZSTR("mailto:someone@example.org"));
    // Refused in turn: the file scheme in lower and upper case, no scheme, an empty URL, an empty
    // scheme, and a scheme starting with a digit. These six give the count of six messages below.
    for (const char* url : {"file:///etc/passwd", "FILE:x", "www.example.org", "", ":nothing", "1http://x"})
        Application::OpenURL(System::String::New(url));
    EXPECT_EQ(GetPlatformJournal(),
              (std::vector<std::string>{"OpenURL https://example.org/page?q=1", "OpenURL mailto:someone@example.org"}));
    EXPECT_EQ(Count("OpenURL refused the URL"), 6u);
    // The refused text stays out of the log.
    EXPECT_EQ(Count("passwd"), 0u);

    ClearPlatformJournal();
    // The frame rate belongs to the engine and not to the fixture, so the old value is kept and
    // set again at the end.
    const int before = GetTargetFrameRate();
    Application::set_targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(GetPlatformJournal(), std::vector<std::string>{"FramerateChange"});
    SetTargetFrameRate(before);
    // Clears whatever the restoring call wrote to the journal, so the next test starts from an
    // empty one.
    ClearPlatformJournal();
}
} // namespace
