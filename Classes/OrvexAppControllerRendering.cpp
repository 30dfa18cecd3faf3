// The application delegate's rendering: the API choice, the display link
// and one frame per tick.
#include "Classes/OrvexAppController.h"

#include "Classes/FrameOutput.h"
#include "Classes/Orvex/DisplayManager.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellInput.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellStandIns.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Keyboard.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/PlayerLoop.h"

#include <cassert>
#include <cstdlib>

namespace
{
// The ES context is made with the graphics device, which keeps it; a level
// the driver lacks fails there and ends the start-up.
bool GLESContextDeferredToDevice(int, void*)
{
    return true;
}

// The engine view's check: rebuilt when size or settings changed.
void RecreateSurfaceIfNeeded()
{
    JournalShellStep("surface");
    if (OrvexView* view = GetMainView())
        view->recreateGLESSurfaceIfNeeded();
}
} // namespace

void OrvexAppController::selectRenderingAPI()
{
    // The flag is set on the first call whatever the outcome, so a selection that found no API
    // counts as made too.
    if (m_APISelected)
        HandleAssertionFailure("[OrvexAppController selectRenderingApi]", this, __FILE__, __LINE__,
                               "[OrvexAppController selectRenderingApi] called twice");
    m_APISelected = true;
    const ShellOptions& options = GetShellOptions();
    if (options.renderer == "null")
    {
        // The test renderer: the null device, no API.
        SetOrvexSelectedRenderingAPI(kRenderingAPINone);
        // Here the override is written as 0. renderingAPI() later accepts "none" for this renderer
        // without asserting.
        SetSelectedRenderingAPIOverride(0);
        return;
    }
    std::vector<int> candidates;
    if (options.renderer == "gles2" || options.renderer == "gles3" || options.renderer == "metal")
    {
        // A named renderer narrows the list to one identifier: "gles3" gives 11. The last branch
        // can only be "metal", as the enclosing test admits just three names.
        const int identifier = options.renderer == "gles2" ? 8 : (options.renderer == "gles3" ? 11 : 16);
        candidates = GetBuildGraphicsAPIs(std::vector<int>{identifier}, 3);
    }
    else
    {
        // The call fills the array and returns how many codes it wrote. With 2 returned, only
        // codes[0] and codes[1] become candidates; the array has room for 3.
        int codes[3] = {};
        candidates.assign(codes, codes + GetBuildGraphicsAPIs(3, codes));
    }
    RenderingAPIProbes probes;
    probes.createGLESContext = &GLESContextDeferredToDevice;
    // The CPU layer's device; a test's stand-in for a machine without one.
    SetMetalDeviceProbeRefused(std::getenv("ORVEX_REFUSE_METAL_DEVICE") != nullptr);
    // The refusal above is set before the selection runs the probes. It depends on the variable
    // being present, so even an empty value refuses the device.
    probes.createMetalDevice = &ProbeSystemMetalDevice;
    const int selected = SelectRenderingAPIFrom(candidates, OSDeviceSystemVersion(), probes);
    SetOrvexSelectedRenderingAPI(selected);
    // When no candidate passes, the override is left untouched and the next renderingAPI() call
    // asserts.
    if (selected != kRenderingAPINone)
        SetSelectedRenderingAPIOverride(selected);
    // The Metal device's stencil faces follow the winding from 8.1 on.
    if (selected == kRenderingAPIMetal)
        GetMetalDisplay().systemAtLeast81 = SystemVersionFlags[kSystemVersionAtLeast8_1];
}

int OrvexAppController::renderingAPI() const
{
    const int api = OrvexSelectedRenderingAPI();
    if (api == kRenderingAPINone && GetShellOptions().renderer != "null")
        HandleAssertionFailure("[OrvexAppController renderingAPI]", this, __FILE__, __LINE__,
                               "[OrvexAppController renderingAPI] called before [OrvexAppController "
                               "selectRenderingApi]");
    return api;
}

void OrvexAppController::callbackGfxInited()
{
    m_GraphicsReady = true;
    // Called before the delegate is tested, so a derived controller can set one in this hook and
    // still have it told of the main display. The surface passed on is null when there is no main
    // display.
    shouldAttachRenderDelegate();
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->mainDisplayInited(m_MainDisplay != nullptr ? m_MainDisplay->surface() : nullptr);
    RecreateSurfaceIfNeeded();
}

int OrvexAppController::FrameIntervalAtCreation(int targetFrameRate)
{
    // Clamping to 1..60 keeps the interval between 1 and 60. A target of 0 becomes 30 and gives 2;
    // 25 gives 2.4, cut to 2; 100 becomes 60 and gives 1.
    const int rate = targetFrameRate < 1 ? 30 : (targetFrameRate > 60 ? 60 : targetFrameRate);
    return int(60.0f / float(rate));
}

int OrvexAppController::FrameIntervalForRateChange(int rate)
{
    // Unlike at creation, a rate below 1 gives 1, not 2. High rates need the second check: 120
    // gives 0.5, cut to 0, then raised to 1.
    const int interval = rate < 1 ? 1 : int(60.0f / float(rate));
    return interval < 1 ? 1 : interval;
}

void OrvexAppController::createDisplayLink()
{
    const int interval = FrameIntervalAtCreation(GetTargetFrameRate());
    assert(interval >= 1 && "animationFrameInterval >= 1");
    m_DisplayLink = std::make_unique<DisplayLink>([this] { repaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
    m_DisplayLink->AddToRunLoop();
}

void OrvexAppController::repaintDisplayLink()
{
    DisplayLink* link = m_DisplayLink.get();
    // Paused until the queued block has run, so ticks cannot pile up frames behind a slow one.
    link->SetPaused(true);
    RunLoop::DispatchAsyncMain(
        [this, link]
        {
            // The flag is read when the block runs, not at the tick, so a resign in between
            // already stops the frame. The snapshot, if there is one, is shown instead.
            if (!m_ResignedActive)
                repaint();
            else if (m_SnapshotView != nullptr)
                PresentSnapshotOntoWindow();
            // Reached on every path, including a repaint that returned early; without it the clock
            // would stop for good.
            link->SetPaused(false);
        });
}

void OrvexAppController::repaint()
{
    // Input, orientation, surface and keyboard are handled even while the player is paused; only
    // RepaintFrame is skipped. The surface check follows the orientation request so that a size
    // changed by it is picked up before this frame is drawn.
    DeliverReplayInputBeforeFrame();
    checkOrientationRequest();
    RecreateSurfaceIfNeeded();
    JournalShellStep("keyboard");
    ShowRequestedKeyboard();
    if (IsPlayerPausedRendering())
        return;
    RepaintFrame();
}

void OrvexAppController::callbackPresent(const PresentRecord& record)
{
    // Suppressed presents are not counted, do not reach the render delegate and leave the displays
    // unchanged.
    if (m_ResignedActive || m_SuppressPresent)
        return;
    ++m_Presents;
    (void)record;
    if (m_RenderDelegate != nullptr && m_RenderDelegate->RespondsTo(kListenFrameResolved))
        m_RenderDelegate->onFrameResolved();
    // Every display presents; the main one's layer puts its pixels on the
    // window (FrameOutput.cpp).
    PresentDisplays();
}

void OrvexAppController::callbackFramerateChange(int rate)
{
    // Before the link exists a change is ignored here; createDisplayLink reads the target rate
    // itself.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(FrameIntervalForRateChange(rate));
}

bool OrvexAppController::paused() const
{
    return IsPlayerPausedRendering();
}

void OrvexAppController::setPaused(int paused)
{
    // Only 1 pauses. Every other value, such as 2 or -1, resumes.
    SetPlayerPaused(paused == 1);
}
