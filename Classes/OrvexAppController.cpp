// The application delegate's start-up and life cycle.
#include "Classes/OrvexAppController.h"

#include "Classes/Ads/AdPluginHooks.h"
#include "Classes/FrameOutput.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/LaunchNotifications.h"
#include "Classes/LifeCycleListener.h"
#include "Classes/OrvexMotion.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/SampleReport.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Classes/ShellStandIns.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstdio>

namespace
{
void PrintLifecycleLine(const char* line)
{
    std::printf("%s\n", line);
    // Output to a pipe or file is block-buffered, so without the flush a line could be lost when
    // the process ends abruptly.
    std::fflush(stdout);
}

void PresentThroughController(const PresentRecord& record, void*)
{
    // The callback is a plain function without a captured object, so the controller is looked up
    // through Current() on each call; with none alive the present is dropped.
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackPresent(record);
}

void GfxInitedThroughController()
{
    // The destructor does not uninstall this hook. Once s_Current is null a late call does
    // nothing.
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackGfxInited();
}

// The controller constructed last, not owned. The free functions above and below reach the
// instance through it.
OrvexAppController* s_Current = nullptr;

// The engine tells of a target frame rate set by scripts as it is set.
void FramerateChangeThroughController(int rate)
{
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->callbackFramerateChange(rate);
}

// What the interface shows headless, one line each, with the frame it
// comes before ("launch" until the engine runs).
void PrintInterfaceEntry(const std::string& entry)
{
    // Entries made before startOrvex sets m_EngineStarted are labelled "launch". Afterwards the
    // number is that of the coming frame: with 4 frames run, an entry prints as frame 5.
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
    // The hooks are read, changed and written back so that entries set by others survive; building
    // a fresh structure here would wipe them.
    ShellEngineHooks hooks = GetShellEngineHooks();
    hooks.gfxInited = &GfxInitedThroughController;
    SetShellEngineHooks(hooks);
    SetFramerateChangeHandler(&FramerateChangeThroughController);
}

OrvexAppController::~OrvexAppController()
{
    SetInterfaceJournalSink(nullptr);
    // Undone only while this controller is still the registered host, so destroying an older
    // controller does not detach a newer one. The window's root pointer goes too, because the view
    // controllers are owned by this object.
    if (GetOrientationHost() == this)
    {
        SetOrientationHost(nullptr);
        SetOrientationReevaluation(nullptr);
        SetWindowRootViewControllerQuietly(nullptr);
    }
    // The same ownership test: if another controller has since become current, its callbacks and
    // s_Current stay as they are.
    if (s_Current == this)
    {
        SetFramerateChangeHandler(nullptr);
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
    AddLaunchNotifications(GetShellOptions().launchOptionsFile, GetShellOptions().replayFile);
    InitEngineFromBundle(GetShellOptions().bundleFolder.c_str());
    // The order from here matters. renderingAPI() asserts while no API is selected, and the view
    // class takes its API before createWindowAndView makes a view.
    selectRenderingAPI();
    OrvexRenderingView::InitializeForAPI(renderingAPI());
    createWindowAndView();
    InstallShellTurnHooks();
    InstallAdPluginHooks();
    // Installed ahead of createUI so that what the launch interface records is already printed.
    SetInterfaceJournalSink(&PrintInterfaceEntry);
    createUI();
    preStartOrvex();
    return true;
}

void OrvexAppController::createWindowAndView()
{
    m_Window = std::make_unique<Window>(Screen::MainScreen());
    // The unique_ptr takes over the raw pointer, so an overriding createOrvexView must return a
    // view this controller may delete.
    m_OrvexView.reset(createOrvexView());
    DisplayManager::Initialize();
    m_MainDisplay = DisplayManager::Instance().mainDisplay();
    if (m_MainDisplay != nullptr)
        m_MainDisplay->createWithWindow(m_Window.get(), m_OrvexView.get());
}

OrvexView* OrvexAppController::createOrvexView()
{
    return OrvexView::initFromMainScreen();
}

void OrvexAppController::DidBecomeActive()
{
    PrintLifecycleLine("-> applicationDidBecomeActive()");
    if (m_SnapshotView != nullptr)
    {
        // The parent holds the snapshot without owning it, so it is detached before the reset
        // destroys it. The display's stored pixels are dropped along with it.
        m_SnapshotView->RemoveFromSuperview();
        m_SnapshotView.reset();
        DropMainDisplaySnapshot();
    }
    if (m_EngineStarted)
    {
        // This asks the player for its state and not who paused it, so a pause made through
        // setPaused(1) is lifted by an activation as well.
        if (IsPlayerPausedRendering())
        {
            SetPlayerPaused(false);
            MarkApplicationResumed();
        }
        SendApplicationFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // Activations before the start ran wait for it.
        m_StartScheduled = true;
        // Runs on a later run-loop turn, letting this callback return first. A second activation
        // in between finds m_StartScheduled set and queues nothing, so startOrvex is scheduled
        // once.
        RunLoop::PerformAfterDelay0([this] { startOrvex(); });
    }
    m_ResignedActive = false;
}

void OrvexAppController::WillResignActive()
{
    PrintLifecycleLine("-> applicationWillResignActive()");
    if (m_EngineStarted)
    {
        FinishFullScreenMovie();
        SendApplicationFocus(false);
        const int behaviour = GetAppInBackgroundBehavior();
        // Other values skip the last frame, the pause and the snapshot; the focus loss has been
        // sent in either case.
        if (behaviour == 0 || behaviour == 1)
        {
            // One more frame, in which scripts hear of the pause; it is
            // presented before the link stops presenting.
            MarkApplicationPaused();
            // Must precede SetPlayerPaused(true), since repaint returns before drawing when the
            // player is paused. m_ResignedActive is also still false here, which lets
            // callbackPresent through.
            repaint();
            // With threaded rendering the present runs on another thread and tests
            // m_ResignedActive, so the queued work is finished before that flag is set below.
            if (GfxDevice* device = GetUncheckedGfxDevice())
                device->FinishCommands();
            SetPlayerPaused(true);
            // Taken after the final frame, so the still shows what scripts drew in response to the
            // pause. The controller keeps ownership; the root view only displays it.
            m_SnapshotView = createSnapshotView();
            if (m_SnapshotView != nullptr && m_RootView != nullptr)
                m_RootView->AddSubview(m_SnapshotView.get());
        }
    }
    // Set last and whatever the background behaviour. From here display-link ticks no longer
    // repaint and callbackPresent ignores presents.
    m_ResignedActive = true;
}

void OrvexAppController::DidEnterBackground()
{
    PrintLifecycleLine("-> applicationDidEnterBackground()");
}

void OrvexAppController::WillEnterForeground()
{
    PrintLifecycleLine("-> applicationWillEnterForeground()");
    // An engine that has not started has no graphics yet, so there is no surface to check.
    if (!m_EngineStarted)
        return;
    if (OrvexView* view = GetMainView())
        view->recreateGLESSurfaceIfNeeded();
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
    DropMainDisplaySnapshot();
    ShutdownEngineFromShell();
    MotionStop();
}

void OrvexAppController::DidReceiveLocalNotification(const OSLocalNotification& notification)
{
    // The value is wrapped in a local whose address is posted. Observers must copy what they need,
    // because the pointer is dead once this method returns. The other notification methods below
    // work the same way.
    const std::any info = notification;
    NotificationCenter::Default().Post(kOrvexDidReceiveLocalNotification, this, &info);
    OSAddReceivedLocalNotification(notification);
}

void OrvexAppController::DidReceiveRemoteNotification(const OSNotificationValue& payload)
{
    const std::any info = payload;
    NotificationCenter::Default().Post(kOrvexDidReceiveRemoteNotification, this, &info);
    AddReceivedRemoteNotification(payload);
}

void OrvexAppController::DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token)
{
    const std::any info = token;
    NotificationCenter::Default().Post(kOrvexDidRegisterForRemoteNotificationsWithDeviceToken, this, &info);
    SetRemoteNotificationDeviceToken(token);
}

void OrvexAppController::DidFailToRegisterForRemoteNotificationsWithError(const std::string& error)
{
    const std::any info = error;
    NotificationCenter::Default().Post(kOrvexDidFailToRegisterForRemoteNotificationsWithError, this, &info);
    SetRemoteNotificationError(error);
}

bool OrvexAppController::OpenURL(const std::string& url, const std::string& sourceApplication,
                                 const std::any& annotation)
{
    // The three arguments are packed into one value for observers. The answer is true whether or
    // not an observer acted on the URL.
    const std::any info = MakeOpenURLUserInfo(url, sourceApplication, annotation);
    NotificationCenter::Default().Post(kOrvexOnOpenURL, this, &info);
    return true;
}

std::unique_ptr<View> OrvexAppController::createSnapshotView() const
{
    // Returning here also skips TakeMainDisplaySnapshot, so a null result means no pixels were
    // stored and DidBecomeActive has nothing to drop.
    if (!SystemVersionFlags[kSystemVersionAtLeast8_0] || m_RootView == nullptr)
        return nullptr;
    const LayerSize size = m_RootView->GetBoundsSize();
    auto snapshot = std::make_unique<View>(size.width, size.height, false);
    snapshot->SetContentScaleFactor(m_RootView->GetContentScaleFactor());
    // Its pixels: the frame just presented, shown on the window while the
    // player is paused (headless there is no window to show it on).
    TakeMainDisplaySnapshot();
    return snapshot;
}

void OrvexAppController::startOrvex()
{
    // Guards against a second run, which would initialise graphics and load the first scene again.
    if (m_EngineStarted)
        HandleAssertionFailure("[OrvexAppController startOrvex:]", this, __FILE__, __LINE__,
                               "[OrvexAppController startOrvex:] called after Orvex has been initialized");
    InitEngineGraphicsFromShell();
    if (GfxDevice* device = GetUncheckedGfxDevice())
        PrintConsole("Graphics device: renderer %d\n", device->GetRenderer());
    // Installed after graphics initialisation, so callbackPresent hears nothing from this
    // controller's registration until then.
    SetPresentCallback(&PresentThroughController, nullptr);
    const ShellOptions& options = GetShellOptions();
    // Prints the player's steps and ends before a scene is loaded. m_EngineStarted stays false and
    // no display link is made, so no frame is driven.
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
    // Set only once the scene and game interface are up, since the life-cycle methods use it to
    // decide whether the engine can be told of focus and pauses. It precedes the display link,
    // whose ticks run frames.
    m_EngineStarted = true;
    createDisplayLink();
    SendApplicationFocus(true);
    // A request for zero frames still goes through the whole start-up and then ends without
    // waiting for a tick.
    if (options.frames == 0)
        TerminateApplication(0);
}
