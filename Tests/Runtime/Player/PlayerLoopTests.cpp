/*
 * Drives PlayerLoop one frame at a time and compares the steps it calls with the expected order.
 * SetUp puts a recording function into each slot of the global step table; it appends to s_Calls
 * and then runs the hook s_OnStep, through which a test can act in the middle of a frame. Time
 * comes from PlatformNow(), so a test calls Settings, sets the clock and then runs the loop. The
 * web stream test replaces the recorders with the steps from FillLowerLayerSteps.
 */
#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

using namespace playertest;

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace;
// failed comparisons then show step names.
void PrintTo(PlayerStep step, std::ostream* out)
{
    *out << GetPlayerStepInfo(step).name;
}

namespace
{
using Steps = std::vector<PlayerStep>;
Steps s_Calls;
void (*s_OnStep)(PlayerStep step) = nullptr;

// The step number is a template argument, so each slot gets a function of its own. The call is
// stored before the hook runs, so a hook finds its own step already listed.
template <int Index> void RecordStep()
{
    s_Calls.push_back(PlayerStep(Index));
    if (s_OnStep != nullptr)
        s_OnStep(PlayerStep(Index));
}

template <int... Indices> void FillAll(std::integer_sequence<int, Indices...>)
{
    (GetPlayerSteps().Fill(PlayerStep(Indices), &RecordStep<Indices>, "test"), ...);
}

// Both ends are included, and the enumerators between them must be consecutive, since the loop
// counts through their integer values.
Steps Range(PlayerStep first, PlayerStep last)
{
    Steps steps;
    for (int i = int(first); i <= int(last); ++i)
        steps.push_back(PlayerStep(i));
    return steps;
}

void Append(Steps& to, const Steps& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

void Remove(Steps& from, PlayerStep step)
{
    std::erase(from, step);
}

class PlayerLoopTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        time = &Create<TimeManager>(kTimeManager);
        FillAll(std::make_integer_sequence<int, int(PlayerStep::kCount)>());
        s_Calls.clear();
        s_OnStep = nullptr;
    }
    void TearDown() override
    {
        // The step table and the simulated device state outlive the fixture, so both are put back
        // here; otherwise the next test could start with a lost device.
        GetPlayerSteps().Clear();
        SimulateGfxDeviceLost(false, true);
        s_OnStep = nullptr;
        ManagerTest::TearDown();
    }

    // Fixed step, maximum step, scale 1; clocks at 0 with the first fixed
    // step after the reset taken.
    void Settings(float fixedTimestep, float maximumTimestep)
    {
        Bytes bytes = ByteBuilder().F32(fixedTimestep).F32(maximumTimestep).F32(1.0f).bytes;
        ASSERT_EQ(ReadEntry(*time, bytes), bytes.size());
        time->WakeAfterLoad(kAwakeMadeInCode);
        PlatformNow() = 0.0;
        time->ResetTime();
        // Scale zero holds game time at its reset value through the two updates, which still count
        // as frames.
        time->SetTimeScale(0.0f);
        time->Update();
        time->Update();
        // Takes the fixed steps already due, so the next frame counts only its own: with a step of
        // 0.25, a frame at 0.75 yields three and not four.
        while (time->StepFixedTime())
        {
        }
        time->SetTimeScale(1.0f);
    }

    // The frame steps of a rendered frame with n fixed steps at time scale
    // 1 without mouse events, in call order: the table's own order, the
    // fixed-step block once per step.
    static Steps FrameSteps(int fixedSteps)
    {
        Steps steps = Range(PlayerStep::kFrameStartA, PlayerStep::kDirectorAdvanceFrame);
        Remove(steps, PlayerStep::kTimeScaleZero);
        for (int step = 0; step < fixedSteps; ++step)
        {
            Steps fixed = Range(PlayerStep::kDirectorAdvanceFixed, PlayerStep::kDirectorPhase1);
            // The first-fixed-step physics call comes once per frame, so it is dropped from the
            // second block onwards; three fixed steps list it once.
            if (step != 0)
                Remove(fixed, PlayerStep::kPhysicsFirstFixedStep);
            Append(steps, fixed);
        }
        Append(steps, Range(PlayerStep::kPhysicsInterpolate, PlayerStep::kGameCenterCallback));
        Remove(steps, PlayerStep::kSendMouseEvents);
        return steps;
    }

    TimeManager* time = nullptr;
};

TEST_F(PlayerLoopTest, EveryStepRunsInTableOrderAndTheFixedStepsFollowTheClock)
{
    struct Case
    {
        double frameAt;
        int fixedSteps;
    };
    // Quarters and eighths are exact in binary, so rounding does not decide a frame that lands on
    // a step boundary. The maximum of 10 lets the 0.75 jump through uncut.
    Settings(0.25f, 10.0f);
    // Steps fall due at 0.25, 0.5 and 0.75 in the first frame, none by 0.875, and one at 1.0.
    for (const Case c : {Case{0.75, 3}, Case{0.875, 0}, Case{1.0, 1}})
    {
        s_Calls.clear();
        PlatformNow() = c.frameAt;
        PlayerLoop(false, true, nullptr);
        EXPECT_EQ(s_Calls, FrameSteps(c.fixedSteps)) << c.frameAt;
        // Presenting cleared the statistics; the count is set again next frame.
        EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);
    }
}

TEST_F(PlayerLoopTest, TheFixedStepCountOfAFrameIsKeptUntilItsPresent)
{
    Settings(0.25f, 10.0f);
    int counted = -1;
    // A lambda without captures is needed to fit the function pointer s_OnStep, so the local
    // counter is reached through a static pointer.
    static int* s_Counted;
    s_Counted = &counted;
    s_OnStep = [](PlayerStep step)
    {
        if (step == PlayerStep::kCanvasCullWorld)
            *s_Counted = GetFrameTimingStats().fixedStepCount;
    };
    PlatformNow() = 0.75;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(counted, 3);
}

TEST_F(PlayerLoopTest, ANestedCallIsRefusedAndTheOuterFrameCompletes)
{
    Settings(0.02f, 0.25f);
    // Each nested frame would reach this step again, so without the refusal the calls would never
    // end.
    s_OnStep = [](PlayerStep step)
    {
        if (step == PlayerStep::kDirectorPhase2)
            PlayerLoop(false, true, nullptr);
    };
    ConsoleCapture console;
    PlatformNow() = 0.5;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(console.CountOf("PlayerLoop called recursively!"), 1u);
    EXPECT_EQ(time->GetFrameCount(), 3) << "two set-up frames and one loop frame: the nested call took no time";
    EXPECT_EQ(s_Calls.back(), PlayerStep::kGameCenterCallback) << "the outer frame ran to its end";
}

TEST_F(PlayerLoopTest, ConditionalStepsRunOnlyInTheirFrames)
{
    const Steps renderOnly = {PlayerStep::kRendererSceneBeginFrame, PlayerStep::kPhysicsCloth,
                              PlayerStep::kSkinnedMeshes,           PlayerStep::kAudioAfterRender,
                              PlayerStep::kDirectorPhase6,          PlayerStep::kRenderCameras,
                              PlayerStep::kCanvasDrawOverlay,       PlayerStep::kIMGUIDraw,
                              PlayerStep::kEndOfFrame};
    struct Case
    {
        const char* what;
        bool batchMode;
        bool rendering;
        float timeScale;
        bool mouseEvents;
        Steps added;
        Steps missing;
    };
    const Case cases[] = {
        {"time stands still", false, true, 0.0f, false, {PlayerStep::kTimeScaleZero}, {}},
        {"scripts take mouse events", false, true, 1.0f, true, {PlayerStep::kSendMouseEvents}, {}},
        {"batch mode renders the cameras alone", true, true, 1.0f, false, {},
         {PlayerStep::kCanvasDrawOverlay, PlayerStep::kIMGUIDraw}},
        {"nothing rendered", false, false, 1.0f, false, {}, renderOnly},
    };
    BuildSettings& build = Create<BuildSettings>(kBuildSettings);
    Settings(0.25f, 10.0f);
    double now = 0.0;
    for (const Case& c : cases)
    {
        build.usesOnMouseEvents = c.mouseEvents;
        time->SetTimeScale(c.timeScale);
        s_Calls.clear();
        now += 0.125;
        PlatformNow() = now;
        PlayerLoop(c.batchMode, c.rendering, nullptr);
        for (PlayerStep step : c.added)
            EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), step), 1) << c.what << ": " << GetPlayerStepInfo(step).name;
        // FrameSteps(0) leaves the fixed-step block out, so a fixed step that falls due in one of
        // these frames does not affect the counts.
        for (PlayerStep step : FrameSteps(0))
        {
            const bool missing = std::find(c.missing.begin(), c.missing.end(), step) != c.missing.end();
            EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), step), missing ? 0 : 1)
                << c.what << ": " << GetPlayerStepInfo(step).name;
        }
    }
}

TEST_F(PlayerLoopTest, ALostDeviceSkipsTheFrameAfterTheEarlySteps)
{
    Settings(0.02f, 0.25f);
    // The second argument is whether the device comes back: with false the frame is dropped, with
    // true below it runs whole.
    SimulateGfxDeviceLost(true, false);
    ConsoleCapture console;
    PlatformNow() = 0.1;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(s_Calls, (Steps{PlayerStep::kFrameStartA, PlayerStep::kFrameStartB, PlayerStep::kAfterRecursionGuard}));
    EXPECT_EQ(console.CountOf("Skipped frame because GfxDevice is in invalid state (device lost)"), 1u);

    // A device that comes back runs the next frame whole.
    SimulateGfxDeviceLost(true, true);
    s_Calls.clear();
    PlatformNow() = 0.2;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(s_Calls.back(), PlayerStep::kGameCenterCallback);
}
TEST_F(PlayerLoopTest, AWebStreamFromALocalFileCompletesThroughTheLoop)
{
    // The recorders only note their step, so the slots are emptied and filled again with the
    // functions of FillLowerLayerSteps before a real stream is run.
    GetPlayerSteps().Clear();
    FillLowerLayerSteps();
    Settings(0.02f, 0.25f);

    // A compressed archive of two levels, written to a file and fed from it.
    WebStreamWriterOptions options;
    options.compressed = true;
    // Level one ends after first.txt and level two after second.txt, which is why two complete
    // levels are expected below.
    options.levelEndsAfterFiles = {1, 2};
    const std::vector<uint8_t> archive =
        WriteWebStreamArchive({{"first.txt", std::vector<uint8_t>(300, 'a')}, {"second.txt", {'b', 'c'}}}, options);
    TemporaryDataRoot folder;
    const std::string path = folder.Folder() + "/stream.orvexweb";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), archive.size());

    CreateFileSystem();
    const uint32_t version[4] = {0, 0, 0, 0};
    WebStream* stream = new WebStream(std::string(), version, 0);
    stream->Retain();
    ASSERT_TRUE(stream->FeedData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true));
    // The decompression thread unpacks everything and ends; only the main
    // thread's update turns that into complete levels.
    stream->GetThread().WaitForExit(false);
    EXPECT_EQ(stream->GetCompleteLevels(), 0u);
    PlatformNow() = 0.1;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(stream->GetCompleteLevels(), 2u);
    EXPECT_TRUE(stream->IsReady());
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(GetWebStreamUpdateCount(), 0u) << "a complete stream leaves the update list";
    stream->Release();
    DestroyFileSystem();
}
} // namespace
