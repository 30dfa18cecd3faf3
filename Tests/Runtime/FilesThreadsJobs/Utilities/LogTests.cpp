/*
 * Follows log messages from the logging calls to the console handler, the entry handler, the
 * preprocessor and standard output. ConsoleCapture records what reaches the console, and
 * RecordingHandler collects entry handler calls behind a mutex because worker threads log as well.
 * Handlers and settings are process-wide, so cases put them back, mostly through scope objects.
 * Cases that run the start-up and clean-up passes do so in a child process.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

TEST(Log, ConsoleFormsFollowErrorNumberAndMode)
{
    struct Case
    {
        const char* message;
        int errorNumber;
        const char* file;
        int line;
        int mode;
        const char* expected;
        int consoleType;
    };
    // The error number appears in the trailer only when it is not 0, and an empty file name leaves
    // two spaces before Line.
    const Case cases[] = {
        {"broken", 5, "a", 7, 1, "broken\n \n(Error: 5 Filename: a Line: 7)\n\n", kLogTypeError},
        {"plain", 0, "b.cpp", 3, 4, "plain\n \n(Filename: b.cpp Line: 3)\n\n", kLogTypeLog},
        {"careful", 0, "", 0, 0x200, "careful\n \n(Filename:  Line: 0)\n\n", kLogTypeWarning},
        {"asserted", 0, "c", 1, 2, "asserted\n \n(Filename: c Line: 1)\n\n", kLogTypeAssert},
        {"memory", 0, "", 0, 0x8011, "memory\n \n(Filename:  Line: 0)\n\n", kLogTypeError},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        LogMessage(c.message, c.errorNumber, c.file, c.line, c.mode);
        const auto entries = console.Entries();
        ASSERT_EQ(entries.size(), 1u) << c.message;
        EXPECT_EQ(entries[0].text, c.expected);
        EXPECT_EQ(entries[0].type, c.consoleType) << c.message;
    }
}

TEST(Log, PrintConsoleIsTypeFiveAndHandlerResultOneAlsoPrints)
{
    ConsoleCapture console;
    testing::internal::CaptureStdout();
    PrintConsole("%d apples", 3);
    // With the default result the first text stays with the handler. From here on the text is
    // printed as well, so standard output holds only the second message.
    console.SetHandlerResult(1);
    PrintConsole("%s pears", "four");
    const std::string standardOutput = testing::internal::GetCapturedStdout();
    const auto entries = console.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, kLogTypeConsole);
    EXPECT_EQ(entries[0].text, "3 apples");
    EXPECT_EQ(standardOutput, "four pears");
}

namespace
{
int g_Depth = 0;
// Logs from inside the console handler. If that message were not dropped, the handler would call
// itself without end; a depth of 1 shows it ran once.
int ReenteringHandler(int, const char*, va_list)
{
    ++g_Depth;
    LogError("from inside the console");
    return 0;
}
} // namespace

TEST(Log, MessagesLoggedFromInsideTheLogAreDropped)
{
    g_Depth = 0;
    SetConsoleHandler(&ReenteringHandler);
    LogError("outer");
    SetConsoleHandler(nullptr);
    EXPECT_EQ(g_Depth, 1);

    // The guard is released afterwards.
    ConsoleCapture console;
    LogError("next");
    EXPECT_EQ(console.CountOf("next"), 1u);
}

TEST(Log, WorkerThreadsLogToo)
{
    ConsoleCapture console;
    Thread worker;
    worker.Run(
        [](void*) -> void*
        {
            LogMessage("from a worker", 0, "w.cpp", 9, kLogModeWarning);
            return nullptr;
        },
        nullptr);
    // Joins before the capture is read, so the worker's message has arrived.
    worker.WaitForExit();
    EXPECT_EQ(console.CountOf("from a worker\n \n(Filename: w.cpp Line: 9)"), 1u);
}

TEST(Log, ACaptureEndsSafelyWhileAWorkerPrints)
{
    // What escapes between two captures goes to standard output: not here.
    std::fflush(stdout);
    // Keeps the real standard output so it can be put back after descriptor 1 has pointed at
    // /dev/null. The flush before this sends text already buffered to the real output.
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    ASSERT_GE(null, 0);
    ::dup2(null, 1);
    std::atomic<bool> stop{false};
    Thread worker;
    worker.Run(
        [](void* flag) -> void*
        {
            while (!static_cast<std::atomic<bool>*>(flag)->load())
                PrintConsole("worker line\n");
            return nullptr;
        },
        &stop);
    // Each capture ends while the worker may be inside its handler; it must
    // not write into a capture that is gone.
    for (int round = 0; round < 20000; ++round)
    {
        // Builds and deletes a capture in each round, so that its end meets the worker's printing
        // at many different moments.
        auto* capture = new ConsoleCapture;
        for (const ConsoleCapture::Entry& entry : capture->Entries())
            ASSERT_EQ(entry.text, "worker line\n");
        delete capture;
    }
    // The worker is stopped and joined before standard output is restored, and the flush sends its
    // last buffered lines to /dev/null.
    stop.store(true);
    worker.WaitForExit();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
}

namespace
{
// Owns copies of the texts, so a record stays valid after the handler has returned.
struct HandlerCall
{
    std::string message;
    std::string stackTrace;
    int type;
};

// Guards the call list, which a worker may append to from within the handler.
std::mutex g_HandlerMutex;
std::vector<HandlerCall> g_HandlerCalls;

void RecordingHandler(const char* message, const char* stackTrace, int type)
{
    std::lock_guard<std::mutex> lock(g_HandlerMutex);
    g_HandlerCalls.push_back(HandlerCall{message, stackTrace, type});
}

// Swaps the list out under the lock, so each call returns just what was recorded since the
// previous one and leaves the list empty.
std::vector<HandlerCall> TakeHandlerCalls()
{
    std::lock_guard<std::mutex> lock(g_HandlerMutex);
    std::vector<HandlerCall> calls;
    calls.swap(g_HandlerCalls);
    return calls;
}

// Restores the process-wide log settings a test changes.
struct LogSettingsScope
{
    // Drops calls left over from earlier tests, so counts start at 0.
    LogSettingsScope() { TakeHandlerCalls(); }
    ~LogSettingsScope()
    {
        // Removes the handler before the final emptying, so later messages do not fill the list
        // again.
        SetLogEntryHandler(nullptr, false);
        SetLogPreprocessor(nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        TakeHandlerCalls();
    }
};
} // namespace

TEST(Log, ModeBitsMapToLogTypes)
{
    LogSettingsScope settings;
    // Passing true declares the handler thread-safe, which lets it be called from worker threads
    // too.
    SetLogEntryHandler(&RecordingHandler, true);
    ConsoleCapture console;
    // The exception bit wins over the others: 0x20104 also holds 0x100, which alone is an error,
    // and 0x4, which alone is a log. A mode of 0 falls back to the log type.
    const std::pair<int, int> cases[] = {
        {0x1, kLogTypeError},         {0x11, kLogTypeError},        {0x8011, kLogTypeError},
        {0x100, kLogTypeError},       {0x100000, kLogTypeError},    {0x2, kLogTypeAssert},
        {0x200000, kLogTypeAssert},   {0x200, kLogTypeWarning},     {0x80, kLogTypeWarning},
        {0x1000, kLogTypeWarning},    {0x4, kLogTypeLog},           {0x0, kLogTypeLog},
        {0x20104, kLogTypeException}, {0x20001, kLogTypeException},
    };
    for (const auto& [mode, type] : cases)
        LogMessage("typed", 0, "", 0, mode);
    const std::vector<HandlerCall> calls = TakeHandlerCalls();
    // Must hold before the loop, which uses the index of a call to look up its case.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].type, cases[i].second) << std::hex << cases[i].first;
        // The public mapping has to agree with the type the handler received.
        EXPECT_EQ(LogTypeForMode(cases[i].first), cases[i].second);
    }
}

TEST(Log, StackTraceSettingNoneShortensPlainMessagesOnly)
{
    LogSettingsScope settings;
    // Only the message with mode 4 and no error number loses its trailer. A warning bit, the 0x100
    // bit or an error number each keep the location.
    SetStackTraceLogType(kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceLogNone);
    ConsoleCapture console;
    LogMessage("short", 0, "f.cpp", 1, 4);
    LogMessage("warned", 0, "f.cpp", 2, 0x200);
    LogMessage("flagged", 0, "f.cpp", 3, 0x100);
    LogMessage("numbered", 3, "f.cpp", 4, 1);
    const auto entries = console.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "short\n");
    EXPECT_EQ(entries[1].text, "warned\n \n(Filename: f.cpp Line: 2)\n\n");
    EXPECT_EQ(entries[2].text, "flagged\n \n(Filename: f.cpp Line: 3)\n\n");
    EXPECT_EQ(entries[3].text, "numbered\n \n(Error: 3 Filename: f.cpp Line: 4)\n\n");
}

namespace
{
int g_PreprocessorCalls = 0;
// Writes its results through the reference parameters: one trace for the handler, one for the
// console, and a new location. The expectations run inside the logging call, before those values
// are replaced.
void FillingPreprocessor(const char* message, std::string& handlerStackTrace, std::string& consoleStackTrace,
                         int errorNumber, std::string& file, int& line, int mode, const Object*)
{
    ++g_PreprocessorCalls;
    EXPECT_TRUE(handlerStackTrace.empty());
    EXPECT_TRUE(consoleStackTrace.empty());
    EXPECT_STREQ(message, "scripted");
    EXPECT_EQ(errorNumber, 0);
    EXPECT_EQ(mode, kLogModeWarning);
    EXPECT_EQ(file, "native.cpp");
    EXPECT_EQ(line, 10);
    handlerStackTrace = "Game.Update ()";
    consoleStackTrace = "Game:Update () (at Game.cs:4)\n";
    file = "Game.cs";
    line = 4;
}
} // namespace

TEST(Log, PreprocessorTracesReachHandlerAndConsoleUnlessFull)
{
    LogSettingsScope settings;
    SetLogEntryHandler(&RecordingHandler, true);
    SetLogPreprocessor(&FillingPreprocessor);
    g_PreprocessorCalls = 0;
    {
        ConsoleCapture console;
        LogMessage("scripted", 0, "native.cpp", 10, kLogModeWarning);
        // The console trace stands between the message and the trailer, and the trailer shows the
        // location the preprocessor wrote, not the native one.
        EXPECT_EQ(console.Text(), "scripted\nGame:Update () (at Game.cs:4)\n \n(Filename: Game.cs Line: 4)\n\n");
    }
    std::vector<HandlerCall> calls = TakeHandlerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].stackTrace, "Game.Update ()");

    // With full traces the preprocessor is not called: its count stays at 1, the handler gets an
    // empty trace and the native location is printed.
    SetStackTraceLogType(kStackTraceLogFull);
    {
        ConsoleCapture console;
        LogMessage("scripted", 0, "native.cpp", 10, kLogModeWarning);
        EXPECT_EQ(console.Text(), "scripted\n \n(Filename: native.cpp Line: 10)\n\n");
    }
    calls = TakeHandlerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].stackTrace, "");
    EXPECT_EQ(g_PreprocessorCalls, 1);
}

namespace
{
int g_ReenteringHandlerCalls = 0;
void ReenteringEntryHandler(const char* message, const char*, int)
{
    ++g_ReenteringHandlerCalls;
    LogError("from inside the handler");
    // Checked after the nested call, so it also shows that the dropped message left the outer text
    // alone.
    EXPECT_STREQ(message, "outer");
}
} // namespace

TEST(Log, AMessageLoggedByTheEntryHandlerIsDropped)
{
    LogSettingsScope settings;
    g_ReenteringHandlerCalls = 0;
    // The handler logs an error itself, so without the drop it would be entered again. The outer
    // message must still reach the console once.
    SetLogEntryHandler(&ReenteringEntryHandler, false);
    ConsoleCapture console;
    LogError("outer");
    EXPECT_EQ(g_ReenteringHandlerCalls, 1);
    EXPECT_EQ(console.CountOf("from inside the handler"), 0u);
    EXPECT_EQ(console.CountOf("outer"), 1u);
}

TEST(Log, AHandlerThatIsNotThreadSafeHearsTheMainThreadOnly)
{
    LogSettingsScope settings;
    ConsoleCapture console;
    // Joins before returning, so everything the worker caused has been recorded by then.
    auto logFromWorker = []
    {
        Thread worker;
        worker.Run(
            [](void*) -> void*
            {
                LogWarning("worker warning");
                return nullptr;
            },
            nullptr);
        worker.WaitForExit();
    };

    // Registered as not thread-safe, so the worker's warning skips the handler but still reaches
    // the console.
    SetLogEntryHandler(&RecordingHandler, false);
    logFromWorker();
    EXPECT_TRUE(TakeHandlerCalls().empty());
    EXPECT_EQ(console.CountOf("worker warning"), 1u);
    LogWarning("main warning");
    EXPECT_EQ(TakeHandlerCalls().size(), 1u);

    SetLogEntryHandler(&RecordingHandler, true);
    logFromWorker();
    const std::vector<HandlerCall> calls = TakeHandlerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, "worker warning");
    EXPECT_EQ(calls[0].type, kLogTypeWarning);

    // Clean-up removes the registered handler, so the next warning leaves the list empty.
    CleanupLogRegistrations();
    LogWarning("after clean-up");
    EXPECT_TRUE(TakeHandlerCalls().empty());
}

namespace
{
// Makes a distinct identity from a number. No object lives at that address, so the pointer may be
// compared but not followed.
const Object* ObjectAt(uintptr_t address)
{
    return reinterpret_cast<const Object*>(address);
}
} // namespace

TEST(Log, LogMessageOnceSuppressesRepeatsUntilCleared)
{
    RunInChildProcess(
        []
        {
            ConsoleCapture console;
            // Before the start-up pass creates the set, every call logs.
            LogMessageOnce("early", kLogModeError);
            LogMessageOnce("early", kLogModeError);
            EXPECT_EQ(console.CountOf("early\n"), 2u);

            RunStartupInitPass();
            // Text, mode and object together form the key. Of the four repeat calls only the
            // second matches an earlier one, which leaves three. The newline in the search text
            // keeps repeated out of that count.
            LogMessageOnce("repeat", kLogModeError, ObjectAt(0x10));
            LogMessageOnce("repeat", kLogModeError, ObjectAt(0x10));
            LogMessageOnce("repeat", kLogModeError, ObjectAt(0x20));
            LogMessageOnce("repeat", kLogModeWarning, ObjectAt(0x10));
            LogMessageOnce("repeated", kLogModeError, ObjectAt(0x10));
            EXPECT_EQ(console.CountOf("repeat\n"), 3u);
            EXPECT_EQ(console.CountOf("repeated\n"), 1u);

            // Forgets the keys already seen, so the same call logs once more and the count goes
            // from 3 to 4.
            ClearLogMessagesOnce();
            LogMessageOnce("repeat", kLogModeError, ObjectAt(0x10));
            EXPECT_EQ(console.CountOf("repeat\n"), 4u);

            // After the clean-up pass repeats are no longer suppressed, just as before the
            // start-up pass.
            RunStartupCleanupPass();
            LogMessageOnce("repeat", kLogModeError, ObjectAt(0x10));
            EXPECT_EQ(console.CountOf("repeat\n"), 5u);
        });
}

TEST(Log, LogMessageOnceIsSafeFromSeveralThreads)
{
    RunInChildProcess(
        []
        {
            RunStartupInitPass();
            ConsoleCapture console;
            constexpr int kThreads = 6;
            Thread workers[kThreads];
            for (Thread& worker : workers)
            {
                worker.Run(
                    [](void*) -> void*
                    {
                        // Six workers make 200 calls each, 1200 in all, but use only 40 different
                        // texts, so threads keep competing to be first with the same one.
                        for (int round = 0; round < 200; ++round)
                        {
                            const std::string text = "once " + std::to_string(round % 40);
                            LogMessageOnce(text.c_str(), kLogModeWarning);
                        }
                        return nullptr;
                    },
                    nullptr);
            }
            for (Thread& worker : workers)
                worker.WaitForExit();
            // The newline in the search text stops "once 1" from also matching "once 10".
            for (int i = 0; i < 40; ++i)
                EXPECT_EQ(console.CountOf("once " + std::to_string(i) + "\n"), 1u) << i;
            RunStartupCleanupPass();
        });
}

TEST(Log, PrintLongMessageBreaksAndCutsLines)
{
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<std::string> lines;
    };
    // Runs of line breaks count as one, and leading ones print nothing. With a maximum of 3, seven
    // letters become 3 + 3 + 1, while a line of exactly 3 adds no empty line. A maximum of -1 cuts
    // 2000 characters at 1023, leaving 977, and 0 does not cut ab at all.
    const Case cases[] = {
        {"a\r\n\r\nb", -1, {"a\n", "b\n"}},
        {"\n\rabcdefg\nhi", 3, {"abc\n", "def\n", "g\n", "hi\n"}},
        {"abc\ndef", 3, {"abc\n", "def\n"}},
        {std::string(2000, 'x'), -1, {std::string(1023, 'x') + "\n", std::string(977, 'x') + "\n"}},
        {"ab", 0, {"ab\n"}},
        {"\r\n", -1, {}},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        PrintLongMessage(c.text.c_str(), c.maximum);
        std::vector<std::string> lines;
        for (const ConsoleCapture::Entry& entry : console.Entries())
        {
            EXPECT_EQ(entry.type, kLogTypeConsole);
            lines.push_back(entry.text);
        }
        EXPECT_EQ(lines, c.lines) << c.text.substr(0, 20);
    }
}
