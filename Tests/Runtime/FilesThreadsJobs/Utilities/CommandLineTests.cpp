/*
 * Checks how stored program arguments are split into options and values, and how they decide the
 * kind of run and the stack trace setting. StoreCommandLine replaces process-wide state that the
 * query functions read afterwards, so a case stores its vector first and clears it when done. Most
 * cases leave both steps to a scope object; the malformed vectors are stored directly.
 */
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the argument vector alive while stored and forgets it afterwards.
class StoredCommandLine
{
public:
    explicit StoredCommandLine(std::vector<const char*> arguments) : m_Arguments(std::move(arguments))
    {
        // Takes the pointer from the member, since the parameter is empty after the move.
        StoreCommandLine(int(m_Arguments.size()), m_Arguments.data());
    }
    ~StoredCommandLine()
    {
        // Runs before the member vector is destroyed, so the stored state is replaced while its
        // array still exists.
        StoreCommandLine(0, nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    }
    // A copy would clear the command line in its destructor while the other object still relied on
    // it.
    StoredCommandLine(const StoredCommandLine&) = delete;
    StoredCommandLine& operator=(const StoredCommandLine&) = delete;

private:
    std::vector<const char*> m_Arguments;
};
} // namespace

TEST(CommandLine, StackTraceValueIsExactWhileTheOptionNameIgnoresCase)
{
    struct Case
    {
        std::vector<const char*> arguments;
        int expected;
    };
    const Case cases[] = {
        {{"player", "-stackTraceLogType", "Full"}, kStackTraceLogFull},
        {{"player", "-stackTraceLogType", "full"}, kStackTraceLogScriptOnly},
        {{"player", "-STACKTRACELOGTYPE", "None"}, kStackTraceLogNone},
        {{"player", "-stackTraceLogType", "ScriptOnly"}, kStackTraceLogScriptOnly},
        {{"player", "-stackTraceLogType"}, kStackTraceLogScriptOnly},
        {{"player", "-stackTraceLogType", "-batchmode", "Full"}, kStackTraceLogScriptOnly},
    };
    for (const Case& c : cases)
    {
        // Set before the arguments are stored, so a rejected or missing value shows as this
        // setting left in place. In the last case -batchmode ends the value list, so Full does not
        // count.
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        StoredCommandLine stored(c.arguments);
        EXPECT_EQ(GetStackTraceLogType(), c.expected) << c.arguments.back();
    }
}

TEST(CommandLine, ValuesRunUntilTheNextOption)
{
    {
        StoredCommandLine stored({"-fmoddebuglevel", "-fmodprofiler"});
        EXPECT_EQ(GetFirstCommandLineValue("fmoddebuglevel"), "");
        EXPECT_TRUE(HasCommandLineOption("fmodprofiler"));
        EXPECT_TRUE(HasCommandLineOption("FmodProfiler"));
        // Names must match in full: neither a shorter prefix nor a longer name finds the option.
        EXPECT_FALSE(HasCommandLineOption("fmod"));
        EXPECT_FALSE(HasCommandLineOption("fmodprofilerx"));
    }
    {
        StoredCommandLine stored({"-x", "a", "b", "-y", "c", "-x", "d"});
        // Only the first -x counts, so the later value d is not added.
        EXPECT_EQ(GetCommandLineValues("x"), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(GetCommandLineValues("y"), (std::vector<std::string>{"c"}));
        EXPECT_EQ(GetFirstCommandLineValue("y"), "c");
        EXPECT_TRUE(GetCommandLineValues("z").empty());
    }
    {
        StoredCommandLine stored({"-x", "-x", "a"});
        // The first -x has no values and still hides the second one with its a.
        EXPECT_TRUE(GetCommandLineValues("x").empty());
    }
}

TEST(CommandLine, FlagsDecideTheKindOfRun)
{
    {
        StoredCommandLine stored({});
        EXPECT_TRUE(IsInteractiveRun());
        EXPECT_FALSE(IsUnitTestRun());
        EXPECT_FALSE(HasCommandLineOption("batchmode"));
    }
    {
        // The program path is an argument like the others.
        StoredCommandLine stored({"-BatchMode"});
        EXPECT_FALSE(IsInteractiveRun());
    }
    {
        StoredCommandLine stored({"player", "-automated", "-runUnitTests"});
        EXPECT_FALSE(IsInteractiveRun());
        EXPECT_TRUE(IsUnitTestRun());
    }
    {
        // One dash is removed and the rest must equal the name, so none of these three is the
        // batchmode option.
        StoredCommandLine stored({"player", "--batchmode", "-batchmode2", "batchmode"});
        EXPECT_TRUE(IsInteractiveRun());
    }
}

TEST(CommandLine, MalformedVectorsAreReadSafely)
{
    const char* withHole[] = {"player", "-x", nullptr, "-batchmode"};
    StoreCommandLine(4, withHole);
    // A null element ends the vector.
    EXPECT_TRUE(HasCommandLineOption("x"));
    EXPECT_TRUE(GetCommandLineValues("x").empty());
    // The -batchmode after the null element is not read, so the run stays interactive.
    EXPECT_TRUE(IsInteractiveRun());

    StoreCommandLine(5, nullptr);
    EXPECT_FALSE(HasCommandLineOption("x"));
    const char* some[] = {"-batchmode"};
    // A negative count reads as no arguments, even though the array holds -batchmode.
    StoreCommandLine(-3, some);
    EXPECT_TRUE(IsInteractiveRun());

    const char* empty[] = {"-x", "", "-"};
    StoreCommandLine(3, empty);
    // An empty string has no dash and is therefore a value, while a lone dash is an option with an
    // empty name.
    EXPECT_EQ(GetCommandLineValues("x"), (std::vector<std::string>{""}));
    EXPECT_TRUE(HasCommandLineOption(""));
    StoreCommandLine(0, nullptr);
}
