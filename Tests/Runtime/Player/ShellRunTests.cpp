// The player program, the application shell over the engine, run headless
// on sample data as a user runs it: the data comes from the sample-data
// program (WriteSampleData with every subsystem's managers registered).
#include "Tests/Common/TemporaryDataRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What one run of the player left behind. A status of -1 means the run never started because the
// pipe could not be made; a finished child gives 0 or more.
struct PlayerRun
{
    int status = -1;
    std::string out;
    std::string err;

    std::vector<std::string> OutLines() const { return Lines(out); }
    // Compares whole lines from both streams, so leading spaces and prefixes count.
    int Count(const std::string& line) const
    {
        const std::vector<std::string> lines = Lines(out + err);
        return int(std::count(lines.begin(), lines.end(), line));
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        // A newline at the end of the text adds no empty line, so the last element is the last
        // line printed.
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
};

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Standard output into a file when outFile is given, else into a pipe.
PlayerRun RunPlayer(const TemporaryDataRoot& root, const std::vector<std::string>& arguments, bool outToFile = false)
{
    const std::string outPath = root.Folder() + "/player.out";
    const std::string errPath = root.Folder() + "/player.err";
    int pipeEnds[2] = {-1, -1};
    // The pipe must exist before the fork, so that both processes hold its ends.
    if (!outToFile && ::pipe(pipeEnds) != 0)
        return PlayerRun{};
    const pid_t child = ::fork();
    if (child == 0)
    {
        // From here to the exec the child runs alone: it points descriptors 1 and 2 at their
        // targets and sets the environment, which leaves the test process's own environment
        // untouched.
        const int out = outToFile ? ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : pipeEnds[1];
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!outToFile)
            ::close(pipeEnds[0]);
        ::setenv("ORVEX_DATA_ROOT", root.Root().c_str(), 1);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        // The program's path comes first, as argv[0]. The casts are needed because execv takes
        // pointers to non-const characters.
        std::vector<char*> argv{const_cast<char*>(ORVEX_PLAYER_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the list by this null. It returns only on failure, and the child
        // then leaves with 127 without running the exit handlers it inherited from the test
        // process.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    PlayerRun run;
    // The parent has to close its copy of the write end, or the read loop would never see the end
    // of the stream. Draining the pipe before waiting matters too: a child blocked on a full pipe
    // would never exit. Standard error goes to a file, so a single stream needs draining.
    if (!outToFile)
    {
        ::close(pipeEnds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
            run.out.append(buffer, size_t(got));
        ::close(pipeEnds[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 128 plus the signal number, 134 for signal 6, for example,
    // so it cannot be taken for a clean exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Both files are read after the child has ended, when their content is complete.
    if (outToFile)
        run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

class ShellRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own data folder, so a test may change it. The quotes keep a path with
        // spaces in one piece.
        m_Data = m_Root.Folder() + "/Data";
        const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + m_Data + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::string path = m_Root.Folder() + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the player opens it. An existing file is overwritten, which lets the loops reuse
        // one name.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TemporaryDataRoot m_Root;
    std::string m_Data;
};

TEST_F(ShellRunTest, LaunchesRunsTheFramesAskedForAndReplaysAResignActivatePair)
{
    // The link ticks every second refresh (no target frame rate), so the
    // pair falls between frames 3 and 5.
    const std::string replay = WriteText("replay.txt", "6 willResignActive\n10 didBecomeActive\n");
    const PlayerRun run =
        RunPlayer(m_Root, {"--renderer", "null", "--frames", "12", "--data", m_Data, "--replay", replay});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = run.OutLines();
    // Gives the position of the first match. A missing line gives the number of lines, so it sorts
    // after each line that is present.
    const auto at = [&](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_EQ(run.Count("-> applicationDidFinishLaunching()"), 1);
    EXPECT_EQ(run.Count("-> applicationWillResignActive()"), 1);
    // One activation comes from the launch, the other from the replayed event at refresh 10.
    EXPECT_EQ(run.Count("-> applicationDidBecomeActive()"), 2);
    EXPECT_EQ(run.Count("-> applicationWillTerminate()"), 1);
    EXPECT_LT(at("-> applicationDidFinishLaunching()"), at("-> applicationDidBecomeActive()"));
    EXPECT_LT(at("-> applicationWillResignActive()"), at("-> applicationWillTerminate()"));
    // Standard output is a pipe: the engine's console went to the system log.
    EXPECT_EQ(run.out.find("Frames run:"), std::string::npos);
    // The replay asks for no termination, so the run ends at the 12 frames asked for.
    EXPECT_EQ(PlayerRun::Lines(run.err).back(), "Frames run: 12") << run.err;
}

// The life-cycle lines each replay gives, in order, and how the run ends.
// The first activation comes in the drain of refresh 1, after that
// refresh's replayed events; frames run at refreshes 3, 5, 7 ..., and the
// turn that terminates still runs its frame. A resignation at refresh 7
// runs one extra frame at once, after frames 3 and 5, and the tick of
// refresh 7 then draws nothing: 3 frames.
TEST_F(ShellRunTest, ReplayedLifeCycleSequencesPrintTheirLinesInOrderAndEndCleanly)
{
    const std::string launch = "-> applicationDidFinishLaunching()";
    const std::string active = "-> applicationDidBecomeActive()";
    const std::string resign = "-> applicationWillResignActive()";
    const std::string background = "-> applicationDidEnterBackground()";
    const std::string foreground = "-> applicationWillEnterForeground()";
    const std::string memory = "WARNING -> applicationDidReceiveMemoryWarning()";
    const std::string terminate = "-> applicationWillTerminate()";
    // The termination case runs frames at refreshes 3, 5, 7 and 9, the last in the turn that
    // terminates, hence 4. In the first case the resignation at refresh 1 comes ahead of the first
    // activation, which swaps the usual order.
    const struct
    {
        const char* name;
        const char* replay;
        std::vector<std::string> lines;
        const char* framesRun;
    } cases[] = {
        {"resign before the start", "1 willResignActive\n", {launch, resign, active, terminate}, "Frames run: 12"},
        {"resign, background, foreground, activate",
         "8 willResignActive\n9 didEnterBackground\n12 willEnterForeground\n13 didBecomeActive\n",
         {launch, active, resign, background, foreground, active, terminate},
         "Frames run: 12"},
        {"memory warning", "5 didReceiveMemoryWarning\n", {launch, active, memory, terminate}, "Frames run: 12"},
        {"termination", "9 willTerminate\n", {launch, active, terminate}, "Frames run: 4"},
        {"termination while inactive", "7 willResignActive\n11 willTerminate\n", {launch, active, resign, terminate},
         "Frames run: 3"},
    };
    for (const auto& c : cases)
    {
        const std::string replay = WriteText("life-replay.txt", c.replay);
        const PlayerRun run =
            RunPlayer(m_Root, {"--renderer", "null", "--frames", "12", "--data", m_Data, "--replay", replay});
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out << run.err;
        std::vector<std::string> lines;
        // Searches inside the line and not just at its start, so the memory line with its WARNING
        // prefix is kept.
        for (const std::string& line : run.OutLines())
            if (line.find("-> application") != std::string::npos)
                lines.push_back(line);
        // Comparing the whole list also catches a line that is repeated or unexpected.
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(PlayerRun::Lines(run.err).back(), c.framesRun) << c.name << "\n" << run.err;
    }
}

TEST_F(ShellRunTest, StandardOutputRedirectedToAFileKeepsTheEngineOutput)
{
    const PlayerRun run = RunPlayer(m_Root, {"--renderer", "null", "--frames", "3", "--data", m_Data}, true);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Count looks at both streams, so the 1 also means that the line was not printed to standard
    // error as well.
    EXPECT_EQ(run.Count("Graphics device: renderer 4"), 1);
    EXPECT_NE(run.out.find("Graphics device: renderer 4\n"), std::string::npos);
    EXPECT_NE(run.out.find("Frames run: 3\n"), std::string::npos);
    // The reverse of a run into a pipe, where the frame count ends up on standard error.
    EXPECT_EQ(run.err.find("Frames run:"), std::string::npos);
}

TEST_F(ShellRunTest, StartUpFailuresPrintOneLineAndExitOneBeforeTheActivation)
{
    const std::string empty = m_Root.Folder() + "/Empty";
    ::mkdir(empty.c_str(), 0700);
    // No frame count is passed, since the run is expected to end before its first frame.
    PlayerRun run = RunPlayer(m_Root, {"--renderer", "null", "--data", empty});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Count("   engine intialization failed"), 1) << run.out << run.err;
    EXPECT_EQ(run.Count("-> applicationDidBecomeActive()"), 0);

    // A managed folder that is a file.
    WriteText("Data/Managed", "not a folder");
    // The file lands inside the sample data, because m_Data is the Data folder under the same
    // root. The rest of the data is intact, so the engine part must not be the one that reports a
    // failure.
    run = RunPlayer(m_Root, {"--renderer", "null", "--data", m_Data});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Count("   Zelkor intialization failed"), 1) << run.out << run.err;
    EXPECT_EQ(run.Count("   engine intialization failed"), 0);
}

TEST_F(ShellRunTest, AReplayFileWithABadLineIsRefusedAtStartWithItsLineNumber)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2 willResignActive\n3 fly\n", "line 2: unknown event \"fly\""},
        {"# ok\n\nsoon didBecomeActive\n", "line 3: malformed line"},
    };
    for (const auto& c : cases)
    {
        const std::string replay = WriteText("bad-replay.txt", c.text);
        const PlayerRun run = RunPlayer(m_Root, {"--renderer", "null", "--data", m_Data, "--replay", replay});
        // Status 2 tells a bad replay file apart from a failed start-up, which exits with 1.
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.err.find(replay + " " + c.expected), std::string::npos) << run.err;
        // The file is checked in full before launch, so the valid first line of the first text has
        // no effect either.
        EXPECT_EQ(run.Count("-> applicationDidFinishLaunching()"), 0);
    }
}
} // namespace
