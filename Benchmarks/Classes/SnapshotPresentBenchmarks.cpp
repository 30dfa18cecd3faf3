// The paused player's snapshot present onto a 1280 x 720 window (SDL's
// offscreen driver, the ES 3 device) beside one blitter copy of the same
// size onto the same window, each finished on the device; alternating
// blocks of 50, ratio = snapshot_us / blit_us within 1.2x. The shell runs
// the demo scene and resigns with background behaviour 0 first, so the
// snapshot is the one a pause takes.
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/PlayerSettings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

// Brings the player shell up in a temporary folder, pauses it so that a snapshot exists, and then
// times presenting that snapshot against a plain framebuffer blit. Both sides draw to the same
// window of the same shell, so StartPausedShell has to succeed before either can run. GL only
// queues work, so FinishOnDevice brackets each block and the device's time lands in the block that
// issued it.
constexpr int kPresents = 1000;
constexpr int kBlock = 50;

int Quiet(int, const char*, va_list)
{
    return 0;
}

// Each step relies on the ones before it: collector, environment, data on disk, options, shell,
// launch, pause. Any failure that is checked returns null. The controller is static, so the
// pointer outlives the call.
OrvexAppController* StartPausedShell()
{
    // The collector has to be initialised before it can allow threads to register.
    GC_INIT();
    GC_allow_register_threads();
    // SDL and Mesa read these variables when they start, so they are set ahead of the shell. The
    // final 1 replaces a value the caller's environment already holds.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orvex-snapshotbench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return nullptr;
    const std::string root = made;
    // The line goes through the system's command shell; the single quotes keep a path with spaces
    // in one piece.
    const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + root + "/Data' > /dev/null";
    if (std::system(command.c_str()) != 0)
        return nullptr;
    ShellOptions& options = GetShellOptions();
    // Assigning a fresh object first clears whatever an earlier user left in the shared options.
    options = ShellOptions();
    options.renderer = "gles3";
    options.bundleFolder = root;
    options.dataFolder = root + "/Data";
    options.frames = 1000000;
    options.display.width = 1280;
    options.display.height = 720;
    options.display.window = true;
    SetConsoleHandler(&Quiet);
    // Name and argv are static and writable, with the usual null at the end, so pointers kept from
    // them stay valid after this function returns.
    static char name[] = "bench_classes";
    static char* argv[] = {name, nullptr};
    InitRuntimeFromCommandLine(1, argv);
    if (!InstallPlayerShell())
        return nullptr;
    for (bool& flag : SystemVersionFlags)
        flag = true;
    SetBundlePath(root);
    RunLoop::Reset();
    static OrvexAppController controller;
    controller.DidFinishLaunching();
    controller.DidBecomeActive();
    for (int turn = 0; turn < 9; ++turn)
        RunLoop::RunOneTurn();
    if (!controller.IsEngineStarted())
        return nullptr;
    // Has to be set before WillResignActive, since the pause follows it; the return below then
    // checks that a snapshot was really taken.
    GetPlayerSettings()->iosAppInBackgroundBehavior = 0;
    controller.WillResignActive();
    return HasMainDisplaySnapshot() ? &controller : nullptr;
}

// glFinish returns once the device has completed all earlier commands. Without a current GLES
// device this does nothing.
void FinishOnDevice()
{
    RunOnDisplayDevice(
        []
        {
            if (GfxDeviceGLES* device = GetCurrentGLESDevice())
                device->GetApi().gl.glFinish();
        });
}

// The reference: the main display's presented surface copied onto the
// window by one blit of the same size.
void BlitOntoWindow()
{
    RunOnDisplayDevice(
        []
        {
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            if (device == nullptr)
                return;
            GLApiGLES& api = device->GetApi();
            int width = 0, height = 0;
            GLESPlatform::BindWindowFramebuffer(width, height);
            // Each slot passes through the display framebuffer before it ends on 0, so binding 0
            // is a change from the binding just made and not a repeat.
            for (int slot = 0; slot < 2; ++slot)
            {
                api.BindGLFramebuffer(slot, GLESPlatform::GetDisplayFramebuffer());
                api.BindGLFramebuffer(slot, 0);
            }
            // Must follow the loop, which leaves both slots on 0 and would undo a read binding
            // made earlier.
            BindMainDisplayForReading();
            // Source and destination rectangles are equal, so pixels are copied one to one without
            // scaling.
            api.gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            device->GetFrameBuffer().InvalidateState();
        });
}

void BM_SnapshotPresentBesideBlit(benchmark::State& state)
{
    OrvexAppController* controller = StartPausedShell();
    if (controller == nullptr)
    {
        state.SkipWithError("the shell did not start and pause on the ES 3 device with a window");
        return;
    }
    double snapshotSeconds = 0.0, blitSeconds = 0.0;
    for (auto _ : state)
    {
        for (int done = 0; done < kPresents; done += kBlock)
        {
            // Drains earlier work outside the timed span. The finish that closes the snapshot
            // block does the same for the blit block that follows.
            FinishOnDevice();
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
                PresentSnapshotOntoWindow();
            FinishOnDevice();
            snapshotSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
                BlitOntoWindow();
            FinishOnDevice();
            blitSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    state.counters["snapshot_us"] = snapshotSeconds * 1e6 / kPresents;
    state.counters["blit_us"] = blitSeconds * 1e6 / kPresents;
    state.counters["ratio"] = blitSeconds > 0.0 ? snapshotSeconds / blitSeconds : 0.0;
}
// The totals add up over iterations while the counters divide by kPresents alone, so two
// iterations would double both reported times.
BENCHMARK(BM_SnapshotPresentBesideBlit)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
