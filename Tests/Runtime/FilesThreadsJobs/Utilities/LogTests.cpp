#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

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
int ReenteringHandler(int, const char*, va_list)
{
    ++g_Depth;
    LogMessage("from inside the console", 0, "", 0, 1);
    return 0;
}
}

TEST(Log, MessagesLoggedFromInsideTheLogAreDropped)
{
    g_Depth = 0;
    SetConsoleHandler(&ReenteringHandler);
    LogMessage("outer", 0, "", 0, 1);
    SetConsoleHandler(nullptr);
    EXPECT_EQ(g_Depth, 1);

    // The guard is released afterwards.
    ConsoleCapture console;
    LogMessage("next", 0, "", 0, 1);
    EXPECT_EQ(console.CountOf("next"), 1u);
}

TEST(Log, WorkerThreadsLogToo)
{
    ConsoleCapture console;
    Thread worker;
    worker.Run(
        [](void*) -> void* {
            LogMessage("from a worker", 0, "w.cpp", 9, 0x200);
            return nullptr;
        },
        nullptr);
    worker.WaitForExit();
    EXPECT_EQ(console.CountOf("from a worker\n \n(Filename: w.cpp Line: 9)"), 1u);
}
