#include "Classes/ShellRun.h"

#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/SampleReport.h"
#include "Classes/ShellInput.h"
#include "Classes/ShellOptions.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/DataAssets.h"
#include "Platform/OS/Keyboard.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Textures/ScreenManager.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
SampleReport s_Report;
int s_LostFrame = 0;

double VirtualClock()
{
    return RunLoop::GetVirtualTime();
}

bool CreateShellGraphicsDevice()
{
    const ShellOptions& options = GetShellOptions();
    if (!CreatePlayerGraphicsDevice(options.display))
        return false;
    // The display framebuffer is the largest render target there is.
    const int largest = GetGraphicsCaps().maxRenderTextureSize;
    if (options.renderer != "null" && largest > 0 &&
        (options.display.width > largest || options.display.height > largest))
    {
        DestroyPlayerGraphicsDevice();
        ExitFromShell(PrintShellUsage());
    }
    return true;
}

void DestroyShellGraphicsDevice()
{
    RemoveFramePresent();
    DestroyPlayerGraphicsDevice();
}

// The frame about to run is the shell's next.
void BeforeFrame()
{
    const int frame = GetShellFrameCount() + 1;
    if (frame == s_LostFrame)
        SimulateGfxDeviceLost(true, false);
}

void AfterFrame()
{
    const int frame = GetShellFrameCount();
    if (frame == s_LostFrame)
        SimulateGfxDeviceLost(false, true);
    if (!CaptureFrame(frame))
    {
        TerminateApplication(1);
        return;
    }
    if (frame == 1)
    {
        PrintConsole("After frame 1: %s\n", SampleReport::TexturesOnDevice().c_str());
        if (SampleReport::DemoSceneLoaded())
            PrintConsole("After frame 1: %s\n", SampleReport::SampleCamera().c_str());
        if (const std::string draws = SampleReport::FrameDraws(); !draws.empty())
            PrintConsole("After frame 1: %s\n", draws.c_str());
    }
    if (frame % 60 == 0)
        PrintConsole("%s\n", s_Report.Line(frame / 60).c_str());
    SampleReport::NetworkFrame(frame);
    if (frame >= GetShellOptions().frames && !SampleReport::NetworkHoldsRun())
        TerminateApplication(0);
}

void PollWindowEvents(uint64_t, void*)
{
    // The window takes text while an input of the keyboard is first responder.
    static bool s_TextInput = false;
    const bool wanted = OSKeyboardFirstResponder() != nullptr;
    if (wanted != s_TextInput)
    {
        s_TextInput = wanted;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // An offscreen window has no display to keep time with: its frames run
    // on the virtual clock alone, as headless ones do.
    static bool s_PaceChecked = false;
    if (!s_PaceChecked && SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        s_PaceChecked = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "offscreen") == 0)
            RunLoop::SetPacedToRealTime(false);
    }
    PushReplayWindowEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
            TerminateApplication(0);
        else
            HandleWindowInputEvent(event);
    }
}
} // namespace

bool InstallPlayerShell()
{
    const ShellOptions& options = GetShellOptions();
    SetShellDataFolder(options.dataFolder);
    // Scripts' Application.dataPath names the folder the player reads.
    SetLocalDataPathOverride(options.dataFolder);
    // A data folder of its own carries its "res:" assets beside its files.
    DataAsset::SetFolder(options.dataFolder.empty() ? std::string()
                                                    : options.dataFolder + "/" + DataAsset::kFolderName);
    // The main screen is the display framebuffer (or the window) it shows.
    if (options.display.width > 0 && options.display.height > 0)
        Screen::MainScreen()->SetBounds(float(options.display.width), float(options.display.height));
    SetMainDisplayRenderingSize(options.renderWidth, options.renderHeight);
    SetTimeSinceStartupSource(&VirtualClock);
    // Headless frames keep virtual time: a background load must not take
    // more of them on a busy machine than on an idle one.
    PreloadManager::SetCompleteWithinFrame(!options.display.window);
    SetWebRequestsCompleteWithinFrame(!options.display.window);
    SetWebBytesPerFrame(options.display.window ? 0 : static_cast<size_t>(options.webBytesPerFrame));
    AudioManager::SetDefaultOutputType(options.audioOut.empty() ? AudioKit::OUTPUT_NOSOUND
                                                                : AudioKit::OUTPUT_WAVWRITER);
    AudioManager::SetDefaultWavOutputPath(options.audioOut);
    AudioManager::SetDefaultOutputClock(&VirtualClock);
    // A test's stand-in for a driver without contexts of one level.
    if (const char* refused = std::getenv("ORVEX_REFUSE_GL_LEVEL"))
        SetRefusedGLContextLevel(std::atoi(refused));
    // A test's stand-in for a device lost during one frame and restored for
    // the next.
    const char* lostText = std::getenv("ORVEX_DEVICE_LOST_FRAME");
    s_LostFrame = lostText != nullptr ? std::atoi(lostText) : 0;

    InstallShellInput();
    ShellEngineHooks hooks = GetShellEngineHooks();
    hooks.createGraphicsDevice = &CreateShellGraphicsDevice;
    hooks.destroyGraphicsDevice = &DestroyShellGraphicsDevice;
    hooks.beforePlayerLoop = &BeforeFrame;
    hooks.afterPlayerLoop = &AfterFrame;
    SetShellEngineHooks(hooks);

    if (!options.captureFolder.empty())
    {
        if (options.renderer == "null")
        {
            LogError("Frames cannot be captured from the null graphics device");
            return false;
        }
        if (!OpenFrameCapture(options.captureFolder))
            return false;
    }
    return true;
}

void InstallShellTurnHooks()
{
    if (GetShellOptions().display.window)
    {
        RunLoop::AddTurnHook(&PollWindowEvents, nullptr);
        if (!StartWindowGameControllers())
            LogWarning("Game controllers are not available in this window");
    }
}

void ReportFirstScene()
{
    LogPreloadFilesThatDidNotOpen();
    PrintConsole("First scene loaded: %d objects\n", CountLiveObjects());
    const bool demo = SampleReport::DemoSceneLoaded();
    if (demo)
        PrintConsole("%s\n", SampleReport::SampleMaterial().c_str());
    PrintConsole("%s\n", SampleReport::SceneRenderSettings().c_str());
    if (demo)
    {
        PrintConsole("%s\n", SampleReport::SampleClip().c_str());
        PrintConsole("%s\n", SampleReport::SampleAvatar().c_str());
    }
}
