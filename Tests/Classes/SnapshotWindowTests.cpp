// The last frame behind the paused player, in an SDL window under the
// offscreen driver: a resignation that pauses keeps the frame it presented
// on the window at every present, whatever happens to the display's own
// surface, until the application is active again.
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/OrvexAppController.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<uint8_t, 4>;

int Quiet(int, const char*, va_list)
{
    return 0;
}

// The window's centre as the last present left it; all zero when that
// present read nothing.
Pixel WindowCentre()
{
    Pixel pixel{};
    const ShellOptions& options = GetShellOptions();
    GetLastWindowPixel(options.display.width / 2, options.display.height / 2, pixel.data());
    return pixel;
}

// The window's centre at each present of the next turns (the link ticks on
// every second refresh: turns without a tick present nothing).
std::vector<Pixel> CentresPresentedIn(int turns)
{
    std::vector<Pixel> presented;
    for (int turn = 0; turn < turns; ++turn)
    {
        RemoveFramePresent();
        RunLoop::RunOneTurn();
        Pixel pixel{};
        const ShellOptions& options = GetShellOptions();
        if (GetLastWindowPixel(options.display.width / 2, options.display.height / 2, pixel.data()))
            presented.push_back(pixel);
    }
    return presented;
}

// The display's own presented surface painted over, as a rebuild that
// leaves other pixels would.
void PaintOverMainDisplay()
{
    RunOnDisplayDevice(
        []
        {
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            ASSERT_NE(device, nullptr);
            ASSERT_TRUE(BindMainDisplayForReading());
            GLApiGLES& api = device->GetApi();
            api.BindGLFramebuffer(0, api.GetBoundFramebuffer(1));
            api.gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            api.gl.glClear(GL_COLOR_BUFFER_BIT);
            device->GetFrameBuffer().InvalidateState();
        });
}

void StartWindowedController(TemporaryDataRoot& root, OrvexAppController*& controller)
{
    const std::string data = root.Folder() + "/Data";
    const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ShellOptions& options = GetShellOptions();
    options = ShellOptions();
    options.renderer = "gles3";
    options.bundleFolder = root.Folder();
    options.dataFolder = data;
    options.frames = 1000000;
    options.display.width = 320;
    options.display.height = 180;
    options.display.window = true;
    // The window is read back at each present only when capturing.
    options.captureFolder = root.Folder() + "/frames";
    if (std::getenv("ORVEX_TEST_CONSOLE") == nullptr)
        SetConsoleHandler(&Quiet);
    static char name[] = "test_classes";
    static char* argv[] = {name, nullptr};
    InitRuntimeFromCommandLine(1, argv);
    ASSERT_TRUE(InstallPlayerShell());
    // The snapshot comes with system 8.
    DetectSystemVersion("9.3");
    RunLoop::Reset();
    controller = new OrvexAppController();
    ASSERT_TRUE(controller->DidFinishLaunching());
    controller->DidBecomeActive();
    RunLoop::RunOneTurn();
    ASSERT_TRUE(controller->IsEngineStarted());
    for (int turn = 0; turn < 8; ++turn)
        RunLoop::RunOneTurn();
}
} // namespace

TEST(SnapshotWindowTest, APausingResignKeepsTheLastFrameOnTheWindowThroughARebuildUntilActiveAgain)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    RunInChildProcess(
        []
        {
            TemporaryDataRoot root;
            OrvexAppController* controller = nullptr;
            StartWindowedController(root, controller);
            ASSERT_NE(controller, nullptr);
            GetPlayerSettings()->iosAppInBackgroundBehavior = 0;

            // The extra frame is presented, then the player pauses under the
            // snapshot of that frame.
            const int frames = GetShellFrameCount();
            RemoveFramePresent();
            controller->WillResignActive();
            EXPECT_EQ(GetShellFrameCount(), frames + 1);
            EXPECT_TRUE(IsPlayerPausedRendering());
            ASSERT_NE(controller->snapshotView(), nullptr);
            ASSERT_TRUE(HasMainDisplaySnapshot());
            const Pixel last = WindowCentre();
            ASSERT_NE(last, Pixel{}) << "the extra frame's present read the window";
            EXPECT_EQ(CentresPresentedIn(4), std::vector<Pixel>(2, last));

            // The display's surface rebuilt at another size and painted
            // over: the window still shows the snapshot.
            SetMainDisplayRenderingSize(160, 90);
            GetMainView()->recreateGLESSurface();
            PaintOverMainDisplay();
            controller->WillEnterForeground();
            EXPECT_EQ(CentresPresentedIn(4), std::vector<Pixel>(2, last)) << "after the rebuild";
            EXPECT_EQ(GetShellFrameCount(), frames + 1) << "no engine frame while paused";

            // Active again: the snapshot goes and the engine draws the next
            // frame (over the painted surface, so its centre is the scene's).
            controller->DidBecomeActive();
            EXPECT_EQ(controller->snapshotView(), nullptr);
            EXPECT_FALSE(HasMainDisplaySnapshot());
            RemoveFramePresent();
            for (int turn = 0; turn < 4 && GetShellFrameCount() == frames + 1; ++turn)
                RunLoop::RunOneTurn();
            EXPECT_GT(GetShellFrameCount(), frames + 1);
            EXPECT_NE(WindowCentre(), (Pixel{255, 0, 255, 255}));

            // A behaviour that keeps running: no extra frame, no pause, no
            // snapshot.
            GetPlayerSettings()->iosAppInBackgroundBehavior = -1;
            const int before = GetShellFrameCount();
            controller->WillResignActive();
            EXPECT_EQ(GetShellFrameCount(), before);
            EXPECT_FALSE(IsPlayerPausedRendering());
            EXPECT_EQ(controller->snapshotView(), nullptr);
            EXPECT_FALSE(HasMainDisplaySnapshot());
            controller->DidBecomeActive();
            controller->WillTerminate();
        });
    unsetenv("SDL_VIDEODRIVER");
}
