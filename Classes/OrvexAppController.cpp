// The application delegate's start-up and life cycle.
#include "Classes/OrvexAppController.h"

#include "Classes/FullScreenMovie.h"
#include "Classes/SampleReport.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Classes/ShellStandIns.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstdio>

namespace
{
void PrintLifecycleLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void PresentThroughController(const PresentRecord& record, void*)
{
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackPresent(record);
}

void GfxInitedThroughController()
{
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackGfxInited();
}

void FramerateChangeThroughController(int rate)
{
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackFramerateChange(rate);
}

OrvexAppController* s_Current = nullptr;

// What the interface shows headless, one line each, with the frame it
// comes before ("launch" until the engine runs).
void PrintInterfaceEntry(const std::string& entry)
{
    const OrvexAppController* controller = OrvexAppController::Current();
    if (controller == nullptr || !controller->IsEngineStarted())
        PrintConsole("UI: launch: %s\n", entry.c_str());
    else
        PrintConsole("UI: frame %d: %s\n", GetShellFrameCount() + 1, entry.c_str());
}
} // namespace

OrvexAppController::OrvexAppController()
{
    s_Current = this;
    ShellEngineHooks hooks = GetShellEngineHooks();
    hooks.gfxInited = &GfxInitedThroughController;
    hooks.framerateChanged = &FramerateChangeThroughController;
    SetShellEngineHooks(hooks);
}

OrvexAppController::~OrvexAppController()
{
    SetInterfaceJournalSink(nullptr);
    if (GetOrientationHost() == this)
    {
        SetOrientationHost(nullptr);
        SetOrientationReevaluation(nullptr);
        SetWindowRootViewControllerQuietly(nullptr);
    }
    if (s_Current == this)
    {
        SetPresentCallback(nullptr, nullptr);
        s_Current = nullptr;
    }
}

OrvexAppController* OrvexAppController::Current()
{
    return s_Current;
}

bool OrvexAppController::DidFinishLaunching()
{
    PrintLifecycleLine("-> applicationDidFinishLaunching()");
    RecordLaunchNotifications();
    InitEngineFromBundle(GetShellOptions().bundleFolder.c_str());
    selectRenderingAPI();
    renderingAPI();
    const Screen* screen = Screen::MainScreen();
    m_Window = screen != nullptr ? screen->GetBounds() : ScreenBounds{};
    InstallShellTurnHooks();
    SetInterfaceJournalSink(&PrintInterfaceEntry);
    createUI();
    preStartOrvex();
    return true;
}

void OrvexAppController::DidBecomeActive()
{
    PrintLifecycleLine("-> applicationDidBecomeActive()");
    if (!m_EngineStarted)
    {
        // Activations before the start ran wait for it.
        if (!m_StartScheduled)
        {
            m_StartScheduled = true;
            RunLoop::PerformAfterDelay0([this] { startOrvex(); });
        }
        return;
    }
    // Stands in for the resume of the life-cycle handlers: rendering again,
    // focus back.
    m_ResignedActive = false;
    SetPlayerPaused(false);
    SendApplicationFocus(true);
}

void OrvexAppController::WillResignActive()
{
    PrintLifecycleLine("-> applicationWillResignActive()");
    m_ResignedActive = true;
    FinishFullScreenMovie();
    if (!m_EngineStarted)
        return;
    // Stands in for the pause of the life-cycle handlers: focus lost, then
    // paused without rendering.
    SendApplicationFocus(false);
    SetPlayerPaused(true);
}

void OrvexAppController::DidEnterBackground()
{
    PrintLifecycleLine("-> applicationDidEnterBackground()");
}

void OrvexAppController::WillEnterForeground()
{
    PrintLifecycleLine("-> applicationWillEnterForeground()");
}

void OrvexAppController::DidReceiveMemoryWarning()
{
    PrintLifecycleLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void OrvexAppController::WillTerminate()
{
    PrintLifecycleLine("-> applicationWillTerminate()");
    PrintConsole("Frames run: %d\n", GetShellFrameCount());
    m_DisplayLink.reset();
    ShutdownEngineFromShell();
}

void OrvexAppController::startOrvex()
{
    if (m_EngineStarted)
        HandleAssertionFailure("[OrvexAppController startOrvex:]", this, __FILE__, __LINE__,
                               "[OrvexAppController startOrvex:] called after Orvex has been initialized");
    InitEngineGraphicsFromShell();
    if (GfxDevice* device = GetUncheckedGfxDevice())
        PrintConsole("Graphics device: renderer %d\n", device->GetRenderer());
    SetPresentCallback(&PresentThroughController, nullptr);
    const ShellOptions& options = GetShellOptions();
    if (options.printSteps)
    {
        std::fputs(DescribePlayerSteps().c_str(), stdout);
        std::fflush(stdout);
        TerminateApplication(0);
        return;
    }
    LoadFirstSceneFromShell();
    ReportFirstScene();
    showGameUI();
    m_EngineStarted = true;
    createDisplayLink();
    SendApplicationFocus(true);
    if (options.frames == 0)
        TerminateApplication(0);
}
