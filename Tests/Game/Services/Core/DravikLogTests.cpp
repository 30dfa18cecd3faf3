/*
 * Checks the tagged log by reading back what reaches the captured system log. A call turns tag,
 * level and message into one entry; the mode kept per tag decides whether the IfTagOn calls write
 * and whether a stack trace follows. The tag table and the capture buffer are shared by the whole
 * process, so each test starts from a reset table and leaves one behind. The last parts cover
 * logging from several threads and loading the modes from settings text.
 */
#include "Game/Services/Core/DravikLog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <thread>

using Dravik::DravikLog;
using Dravik::LogTagMode;

namespace
{

// Gives each test an empty tag table and a running capture. Without the reset, tags from an
// earlier test would appear in Tags().
class DravikLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikLog::ResetForTests();
    }
    // Taking the entries also empties the buffer, so each call returns just the lines written
    // since the one before.
    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }
    static std::vector<std::string> Tags()
    {
        std::vector<std::string> tags;
        for (System::String* tag : *DravikLog::GetTags())
            tags.push_back(tag->ToUtf8());
        return tags;
    }
};

TEST_F(DravikLogTest, LineIsTagLevelAndFormattedMessage)
{
    DravikLog::LogInfo(ZSTR("T"), ZSTR("a {0} b {1}"), 1, ZSTR("x"));
    DravikLog::LogWarning(ZSTR("T"), ZSTR("w {0:F2}"), 1.5);
    // With no arguments the message is not formatted at all, so the braces stay and a missing {0}
    // is no error.
    DravikLog::LogError(ZSTR("T"), ZSTR("left {0} as it is"));
    DravikLog::LogErrorIf(true, ZSTR("T"), ZSTR("e"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[T]-Info-a 1 b x", "[T]-Warning-w 1.50",
                                                 "[T]-Error-left {0} as it is", "[T]-Error-e"}));
}

TEST_F(DravikLogTest, ScriptArgumentArrayAndNullArguments)
{
    // The array supplies the arguments themselves instead of counting as argument 0. The largest
    // 64-bit value must print in full, and the null element prints as nothing, which leaves the
    // two bars side by side.
    auto* args = DravikLog::Args::New({zelkor::Box<int64_t>(9223372036854775807LL), nullptr});
    DravikLog::LogInfo(ZSTR("T"), ZSTR("{0}|{1}|"), args);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[T]-Info-9223372036854775807||"});
    // The null array raises although the message has no placeholder to fill.
    EXPECT_THROW(DravikLog::LogInfo(ZSTR("T"), ZSTR("x"), static_cast<DravikLog::Args*>(nullptr)),
                 zelkor::Thrown<System::NullReferenceException>);
    // A bad format raises to the caller and the next line is whole.
    EXPECT_THROW(DravikLog::LogInfo(ZSTR("T"), ZSTR("{1}"), 1), zelkor::Thrown<System::FormatException>);
    // The next check expects this line alone, so neither of the two failed calls may have written
    // anything.
    DravikLog::LogInfo(ZSTR("U"), ZSTR("ok"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"[U]-Info-ok"});
}

TEST_F(DravikLogTest, TagTableGrowsOnlyByLoggingAndTesting)
{
    // Asking for the mode of an unknown tag answers Off and must not add the tag.
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Unseen")), LogTagMode::Off);
    EXPECT_TRUE(Tags().empty());

    // The two conditional calls differ: LogErrorIf with false leaves the table alone, while
    // LogInfoIfTagOnAnd with false still enters its tag, although it writes no line. Tags entered
    // by logging start as On.
    DravikLog::LogErrorIf(false, ZSTR("Skipped"), ZSTR("never"));
    DravikLog::LogInfoIfTagOnAnd(false, ZSTR("Gated"), ZSTR("never"), DravikLog::MakeArgs());
    DravikLog::LogInfo(ZSTR("Plain"), ZSTR("line"));
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Gated", "Plain"}));
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Gated")), LogTagMode::On);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Plain")), LogTagMode::On);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[Plain]-Info-line"});

    // A null tag is ignored on setting and reads as neither on nor traced; the table stays at two
    // tags.
    DravikLog::SetTagMode(nullptr, LogTagMode::Off);
    EXPECT_FALSE(DravikLog::IsTagOn(nullptr));
    EXPECT_FALSE(DravikLog::IsTagTraced(nullptr));
    EXPECT_EQ(Tags().size(), 2u);

    DravikLog::SetAllTagModes(LogTagMode::OnWithStackTrace);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Gated")), LogTagMode::OnWithStackTrace);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Plain")), LogTagMode::OnWithStackTrace);
}

TEST_F(DravikLogTest, ModesGateAndTrace)
{
    // Off silences the IfTagOn calls only. LogInfo writes whatever the mode, so "plain" is the one
    // line that comes through.
    DravikLog::SetTagMode(ZSTR("T"), LogTagMode::Off);
    DravikLog::LogInfoIfTagOn(ZSTR("T"), ZSTR("gated"), DravikLog::MakeArgs());
    DravikLog::LogWarningIfTagOnAnd(true, ZSTR("T"), ZSTR("gated"), DravikLog::MakeArgs());
    DravikLog::LogInfo(ZSTR("T"), ZSTR("plain"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"[T]-Info-plain"});

    DravikLog::SetTagMode(ZSTR("T"), LogTagMode::On);
    DravikLog::LogWarningIfTagOn(ZSTR("T"), ZSTR("w"), DravikLog::MakeArgs());
    DravikLog::LogInfoIfTagOnAnd(true, ZSTR("T"), ZSTR("i"), DravikLog::MakeArgs());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[T]-Warning-w", "[T]-Info-i"}));

    // A mode number outside the enumeration is not on.
    DravikLog::SetTagMode(ZSTR("T"), static_cast<LogTagMode>(7));
    EXPECT_FALSE(DravikLog::IsTagOn(ZSTR("T")));

    // The trace is added in this mode to gated and plain calls alike, as the LogError line shows.
    DravikLog::SetTagMode(ZSTR("T"), LogTagMode::OnWithStackTrace);
    DravikLog::LogInfoIfTagOn(ZSTR("T"), ZSTR("traced"), DravikLog::MakeArgs());
    DravikLog::LogError(ZSTR("T"), ZSTR("traced"));
    const std::vector<std::string> lines = Lines();
    // A traced message spans several text lines but remains one entry, hence two entries for two
    // calls.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("[T]-", 0), 0u) << line;
    // A result of 0 from rfind with position 0 means "starts with". Only the message and the line
    // break are compared, because the trace after them depends on the call stack.
    EXPECT_EQ(lines[0].rfind("[T]-Info-traced\n", 0), 0u);
    EXPECT_EQ(lines[1].rfind("[T]-Error-traced\n", 0), 0u);
}

TEST_F(DravikLogTest, FormatWithoutTag)
{
    EXPECT_EQ(DravikLog::Format(ZSTR("{0}+{0}"), DravikLog::MakeArgs(2))->ToUtf8(), "2+2");
    // An empty argument list leaves the placeholder standing, whereas {1} with one argument raises
    // a FormatException in the test above.
    EXPECT_EQ(DravikLog::Format(ZSTR("{0}"), DravikLog::MakeArgs())->ToUtf8(), "{0}");
}

// The exception report logs from the runtime's reporting thread: lines from
// several threads come out whole.
TEST_F(DravikLogTest, LinesFromSeveralThreadsStayWhole)
{
    // Stay at ten threads or fewer: the check below reads the thread number from a single digit.
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                // The thread creates script strings, so it is attached to the runtime before the
                // first one and detached after the last.
                ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
                System::String* tag = System::String::Format(ZSTR("W{0}"), t);
                for (int i = 0; i < kLines; ++i)
                    DravikLog::LogInfo(tag, ZSTR("line {0} of {1}"), i, tag);
                zelkor_thread_detach(thread);
            });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
    // Holds the next line number expected from each thread. Threads may interleave freely, but the
    // lines of one thread must arrive in order, with none lost or repeated.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines)
    {
        // In "[W3]-Info-..." the digit is at index 2, after the bracket and the W.
        const int t = line[2] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        const std::string tag = "W" + std::to_string(t);
        EXPECT_EQ(line, "[" + tag + "]-Info-line " + std::to_string(next[t]++) + " of " + tag);
    }
}

// The settings text replaces the table: a known mode name sets the mode,
// anything else is Off, a repeated tag takes its last value; a top level
// that is not an object is a null-reference failure.
TEST(DravikLogSettings, TagModesComeFromTheSettingsText)
{
    // This test does not use the fixture, so it resets the table itself, here and at the end.
    DravikLog::ResetForTests();
    DravikLog::SetTagMode(ZSTR("Old"), LogTagMode::On);
    DravikLog::LoadTagModesFromText(ZSTR(R"({"A":"OnWithStackTrace","B":"On","C":"Loud","D":3,"B":"Off"})"));
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("A")), LogTagMode::OnWithStackTrace);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("B")), LogTagMode::Off);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("C")), LogTagMode::Off);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("D")), LogTagMode::Off);
    // The four are A, B, C and D: Old is gone, and the repeated B counts once.
    EXPECT_EQ(DravikLog::GetTags()->Count(), 4);

    DravikLog::LoadTagModesFromText(ZSTR(""));
    EXPECT_EQ(DravikLog::GetTags()->Count(), 0);
    EXPECT_THROW(DravikLog::LoadTagModesFromText(ZSTR("[1, 2]")), zelkor::Thrown<System::NullReferenceException>);
    DravikLog::ResetForTests();
}
} // namespace
