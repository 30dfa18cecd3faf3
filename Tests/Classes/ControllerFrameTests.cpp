// The controller over the engine on the sample data: the start in two
// halves, then the frame clock tick by tick on the run loop.
#include "Classes/OrvexAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Classes/ShellStandIns.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct ShellExit
{
    int status;
};

int Quiet(int, const char*, va_list)
{
    return 0;
}

// The engine starts once for the suite (a second start in one process
// does not reload the global managers); the tests run in order and the
// script quit, which ends the engine, comes last.
class ControllerFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Root = new TemporaryDataRoot();
        const std::string data = s_Root->Folder() + "/Data";
        const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ShellOptions& options = GetShellOptions();
        options = ShellOptions();
        options.renderer = "null";
        options.bundleFolder = s_Root->Folder();
        options.dataFolder = data;
        options.frames = 1000000;
        SetShellExitFunction([](int status) { throw ShellExit{status}; });
        if (std::getenv("ORVEX_TEST_CONSOLE") == nullptr)
            SetConsoleHandler(&Quiet);
        static char name[] = "test_classes";
        static char* argv[] = {name, nullptr};
        InitRuntimeFromCommandLine(1, argv);
        ASSERT_TRUE(InstallPlayerShell());
        RunLoop::Reset();
        s_Controller = new OrvexAppController();
    }
    static void TearDownTestSuite()
    {
        if (s_Controller != nullptr)
            s_Controller->WillTerminate();
        delete s_Controller;
        s_Controller = nullptr;
        RunLoop::Reset();
        SetShellStepJournalEnabled(false);
        SetShellExitFunction(nullptr);
        SetConsoleHandler(nullptr);
        SetOrvexSelectedRenderingAPI(kRenderingAPINone);
        SetSelectedRenderingAPIOverride(-1);
        GetShellOptions() = ShellOptions();
        delete s_Root;
        s_Root = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_Controller, nullptr);
        m_Controller = s_Controller;
    }
    // Frames the next turns run.
    static int FramesIn(int turns)
    {
        const int before = GetShellFrameCount();
        for (int turn = 0; turn < turns; ++turn)
            RunLoop::RunOneTurn();
        return GetShellFrameCount() - before;
    }

    static TemporaryDataRoot* s_Root;
    static OrvexAppController* s_Controller;
    OrvexAppController* m_Controller = nullptr;
};

TemporaryDataRoot* ControllerFrameTest::s_Root = nullptr;
OrvexAppController* ControllerFrameTest::s_Controller = nullptr;

TEST_F(ControllerFrameTest, StartsOnceThenTicksEverySecondRefreshWithOneFrameInFlight)
{
    // Launch, then the first activation twice before the next turn.
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    m_Controller->DidBecomeActive();
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(m_Controller->IsStartScheduled());
    EXPECT_FALSE(m_Controller->IsEngineStarted());
    RunLoop::RunOneTurn();
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    try
    {
        m_Controller->startOrvex();
        ADD_FAILURE() << "no assertion";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_STREQ(failure.what(), "[OrvexAppController startOrvex:] called after Orvex has been initialized");
    }
    // The sample's default orientation setting 0 asks for portrait.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GetScreenManager().GetRequestedOrientation(),
              OrientationRequestFromSettings(settings->defaultScreenOrientation));
    DisplayLink* link = m_Controller->GetDisplayLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetFrameInterval(), 2);
    EXPECT_EQ(FramesIn(8), 4);
    EXPECT_FALSE(link->IsPaused());

    // Scripts setting a rate: the link takes it at its next tick.
    SetTargetFrameRate(0);
    FramesIn(2);
    EXPECT_EQ(link->GetFrameInterval(), 1);
    EXPECT_EQ(FramesIn(4), 4);
    SetTargetFrameRate(20);
    FramesIn(1);
    EXPECT_EQ(link->GetFrameInterval(), 3);
    SetTargetFrameRate(60);
    FramesIn(3);
    ASSERT_EQ(link->GetFrameInterval(), 1);

    // A frame as long as five refreshes: one frame a turn after it, no burst.
    RunLoop::AdvanceVirtualRefreshes(5);
    EXPECT_EQ(FramesIn(3), 3);
}

TEST_F(ControllerFrameTest, ResignedTicksSkipRepaintAndPresentPauseStateTwoSkipsOnlyTheFrame)
{
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    SetTargetFrameRate(60);
    FramesIn(2);
    SetShellStepJournalEnabled(true);

    m_Controller->WillResignActive();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedNotRendering);
    EXPECT_TRUE(m_Controller->paused());
    const uint64_t ticks = m_Controller->GetDisplayLink()->GetTickCount();
    EXPECT_EQ(FramesIn(3), 0);
    EXPECT_EQ(m_Controller->GetDisplayLink()->GetTickCount(), ticks + 3);
    EXPECT_TRUE(GetShellStepJournal().empty());
    const int presents = m_Controller->GetPresentCount();
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(m_Controller->GetPresentCount(), presents);

    m_Controller->DidBecomeActive();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(FramesIn(2), 2);
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(m_Controller->GetPresentCount(), presents + 1);
    m_Controller->SetSuppressPresent(true);
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(m_Controller->GetPresentCount(), presents + 1);

    // Paused without rendering while active: orientation, surface and
    // keyboard still run, in that order; input and the loop do not.
    m_Controller->setPaused(1);
    EXPECT_TRUE(IsPlayerPausedRendering());
    GetShellStepJournal().clear();
    EXPECT_EQ(FramesIn(2), 0);
    EXPECT_EQ(GetShellStepJournal(),
              (std::vector<std::string>{"orientation", "surface", "keyboard", "orientation", "surface", "keyboard"}));
    m_Controller->setPaused(2);
    EXPECT_FALSE(m_Controller->paused());
    EXPECT_EQ(FramesIn(1), 1);
}

TEST_F(ControllerFrameTest, AScriptQuitCleansUpAndExitsZeroWithNoFurtherTick)
{
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    SetTargetFrameRate(60);
    FramesIn(2);
    GetInputManager()->quitRequested = true;
    const int before = GetShellFrameCount();
    try
    {
        RunLoop::RunOneTurn();
        ADD_FAILURE() << "the quit did not exit";
    }
    catch (const ShellExit& exit)
    {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(GetShellFrameCount(), before + 1);
    EXPECT_FALSE(IsRuntimeInitialized());
}
} // namespace
