/*
 * Keeps the engine view's size and orientation in step with the screen and rebuilds the display
 * surface when it no longer fits. InitializeForAPI has to come before the view is made, because
 * the constructor already acts on the API code. A layout pass that finds a new size sets a mark;
 * didRotate or recreateGLESSurfaceIfNeeded acts on it, and recreateGLESSurface clears it. What the
 * view needs from the shell goes through one table of function pointers, in which an entry may be
 * null. Constructing a view also makes it the target for touches, the keyboard and orientation
 * queries.
 */
#include "Classes/OrvexView.h"

#include "Classes/UI/KeyboardDelegate.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Platform/iOS/TouchPool.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
int s_LayerAPI = 0;
// Held by value, with null entries until SetOrvexViewHost is called, so each use tests its pointer
// first.
OrvexViewHost s_Host;
OrvexView* s_MainView = nullptr;

// Codes from 5 up count as portrait. 0 passes through and means that no orientation is known yet.
int Normalised(int orientation)
{
    return orientation >= 5 ? 1 : orientation;
}

// Quarter turns clockwise from portrait, by orientation code.
int QuarterTurns(int orientation)
{
    switch (orientation)
    {
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        // Portrait (1) and unknown (0) both need no turn.
        return 0;
    }
}

int OrientationOfTurns(int turns)
{
    // The inverse of QuarterTurns, indexed by clockwise quarter turns: 0, 1, 2, 3 give codes 1, 3,
    // 2, 4.
    constexpr int kCodes[] = {1, 3, 2, 4};
    // C++ keeps the sign in a remainder, so 4 is added before the second one: -1 turns becomes 3,
    // which is code 4.
    return kCodes[((turns % 4) + 4) % 4];
}
} // namespace

const char* OrvexRenderingView::layerClass()
{
    if (s_LayerAPI == 2 || s_LayerAPI == 3)
        return "CAEAGLLayer";
    if (s_LayerAPI == 4)
        return "CAMetalLayer";
    return nullptr;
}

void OrvexRenderingView::InitializeForAPI(int api)
{
    s_LayerAPI = api;
}

int OrvexRenderingView::layerAPI()
{
    return s_LayerAPI;
}

void SetOrvexViewHost(const OrvexViewHost& host)
{
    s_Host = host;
}

const OrvexViewHost& GetOrvexViewHost()
{
    return s_Host;
}

OrvexView* GetMainView()
{
    return s_MainView;
}

int GetContentOrientation()
{
    // A view whose orientation is still 0 also answers portrait, so callers never receive 0.
    return s_MainView != nullptr && s_MainView->contentOrientation() != 0 ? s_MainView->contentOrientation() : 1;
}

void GetTargetRenderingSize(int& width, int& height)
{
    const ScreenState state = GetScreenState();
    // Width and height fall back separately: a requested width can be paired with the current
    // height.
    width = state.requestedWidth > 0 ? state.requestedWidth : state.currentWidth;
    height = state.requestedHeight > 0 ? state.requestedHeight : state.currentHeight;
}

int UpdateScreenSize(int width, int height, int orientation)
{
    return SetScreenSizeAndOrientation(width, height, orientation);
}

OrvexView* OrvexView::initFromMainScreen()
{
    Screen* screen = Screen::MainScreen();
    const ScreenBounds bounds = screen != nullptr ? screen->GetBounds() : ScreenBounds{};
    // The caller owns the new view. Without a main screen it gets default bounds and a scale of 1.
    return new OrvexView(bounds.width, bounds.height, screen != nullptr ? GetScreenScale(screen) : 1.0f);
}

OrvexView::OrvexView(float width, float height, float scale) : OrvexRenderingView(width, height, true)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    // Has to precede onUpdateSurfaceSize, which multiplies the size by this factor to get pixels.
    SetContentScaleFactor(scale);
    SetIsAccessibilityElement(true);
    SetAccessibilityTraits(kAccessibilityTraitAllowsDirectInteraction);
    onUpdateSurfaceSize(width, height);
    // Metal drawables are read back (captures, the window's blit).
    if (layerAPI() == 4)
        GetLayer().SetFramebufferOnly(false);
    // The newest engine view is the main one (the player makes one).
    s_MainView = this;
    SetTouchMainView(this);
    SetKeyboardMainView(this);
}

OrvexView::~OrvexView()
{
    // A newer view may have taken over as the main one; its registrations must survive the end of
    // an older view.
    if (s_MainView == this)
    {
        s_MainView = nullptr;
        SetTouchMainView(nullptr);
        SetKeyboardMainView(nullptr);
    }
}

void OrvexView::onUpdateSurfaceSize(float width, float height)
{
    _surfaceSize = LayerSize{width, height};
    const float scale = GetContentScaleFactor();
    // Points to pixels, with fractions dropped: 375 x 667 at scale 2 reports 750 x 1334.
    const unsigned pixelWidth = unsigned(width * scale);
    const unsigned pixelHeight = unsigned(height * scale);
    // The screen manager has the last word on orientation: its answer replaces the one passed in.
    _curOrientation = UpdateScreenSize(int(pixelWidth), int(pixelHeight), contentOrientation());
    if (layerAPI() == 4)
        GetLayer().SetDrawableSize(width * scale, height * scale);
}

void OrvexView::layoutSubviews()
{
    const LayerSize bounds = GetBoundsSize();
    // Compared before onUpdateSurfaceSize, which overwrites _surfaceSize and would hide the
    // change.
    if (_surfaceSize.width != bounds.width || _surfaceSize.height != bounds.height)
        _recreateView = true;
    onUpdateSurfaceSize(bounds.width, bounds.height);
    // A copy: a subview may take itself off while it lays out.
    const std::vector<View*> subviews = GetSubviews();
    for (View* subview : subviews)
        subview->OnOrvexUpdateViewLayout();
}

void OrvexView::willRotateToOrientation(int to, int from)
{
    to = Normalised(to);
    from = Normalised(from);
    // With no earlier orientation there is nothing to turn from, so the new one is taken as it is.
    if (from == 0)
    {
        _curOrientation = to;
        return;
    }
    // Applies the turn relative to the content's own orientation, which need not equal `from`.
    // Going from 1 to 3 is one quarter turn; content at 4 (three turns) then reaches four turns,
    // which is 1 again.
    const int rotation = QuarterTurns(to) - QuarterTurns(from);
    _curOrientation = OrientationOfTurns(QuarterTurns(Normalised(_curOrientation)) + rotation);
}

void OrvexView::didRotate()
{
    // Only a size change seen by layoutSubviews leads to a rebuild here; a turn without one keeps
    // the surface.
    if (!_recreateView)
        return;
    recreateGLESSurface();
    // The rebuild draws its own frame with presenting suppressed, so another one is drawn here to
    // be shown.
    if (s_Host.engineStarted != nullptr && s_Host.engineStarted() &&
        !(s_Host.pausedRendering != nullptr && s_Host.pausedRendering()) && s_Host.repaintFrame != nullptr)
        s_Host.repaintFrame();
}

RenderingSurfaceParams OrvexView::wantedSurfaceParams() const
{
    RenderingSurfaceParams params{};
    if (s_Host.targetRenderingSize != nullptr)
        s_Host.targetRenderingSize(params.renderW, params.renderH);
    else
        GetTargetRenderingSize(params.renderW, params.renderH);
    params.msaaSampleCount = GetSurfaceMSAASamples(0);
    params.srgb = IsLinearColorSpace() ? 1 : 0;
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers() ? 1 : 0;
    params.useCVTextureCache = 0;
    return params;
}

void OrvexView::recreateGLESSurfaceIfNeeded()
{
    const RenderingSurfaceParams wanted = wantedSurfaceParams();
    const OrvexDisplaySurfaceBase* surface = s_Host.surface != nullptr ? s_Host.surface() : nullptr;
    // No main display (the null device): nothing to rebuild.
    if (surface == nullptr)
    {
        // The mark is dropped too, so it does not force a rebuild once a surface appears.
        _recreateView = false;
        return;
    }
    bool rebuild = _recreateView;
    if (!rebuild)
    {
        // The sample count is compared only where anti-aliased surfaces can be made. Elsewhere the
        // surface could never reach the wanted count and each check would rebuild it.
        const bool msaa = s_Host.supportsMSAA != nullptr && s_Host.supportsMSAA();
        rebuild = int(surface->targetW) != wanted.renderW || int(surface->targetH) != wanted.renderH ||
                  surface->disableDepthAndStencil != wanted.disableDepthAndStencil ||
                  (msaa && surface->msaaSamples != wanted.msaaSampleCount) || surface->srgb != wanted.srgb;
    }
    if (rebuild)
        recreateGLESSurface();
}

// The order is fixed: the delegate's first callback, the new surface, the second callback, then a
// frame drawn into it. The callbacks can therefore let go of the old surface and pick up the new
// one.
void OrvexView::recreateGLESSurface()
{
    if (s_Host.graphicsReady == nullptr || !s_Host.graphicsReady())
    {
        _recreateView = false;
        return;
    }
    const RenderingSurfaceParams params = wantedSurfaceParams();
    if (s_Host.beforeSurfaceRecreate != nullptr)
        s_Host.beforeSurfaceRecreate(&params);
    if (s_Host.recreateSurface != nullptr)
        s_Host.recreateSurface(params);
    if (s_Host.afterSurfaceRecreate != nullptr)
        s_Host.afterSurfaceRecreate();
    if (s_Host.engineStarted != nullptr && s_Host.engineStarted())
    {
        // Suppressed just around the repaint, so the new surface gets content without that frame
        // being presented. A paused player skips the repaint.
        if (s_Host.setSuppressPresent != nullptr)
            s_Host.setSuppressPresent(true);
        if (!(s_Host.pausedRendering != nullptr && s_Host.pausedRendering()) && s_Host.repaintFrame != nullptr)
            s_Host.repaintFrame();
        if (s_Host.setSuppressPresent != nullptr)
            s_Host.setSuppressPresent(false);
    }
    _recreateView = false;
}

// Touches are passed on even while paused: the pool decides what to keep.
void OrvexView::TouchesBegan(const TouchEvent& event)
{
    SendTouchesBegan(event);
}

void OrvexView::TouchesMoved(const TouchEvent& event)
{
    SendTouchesMoved(event);
}

void OrvexView::TouchesEnded(const TouchEvent& event)
{
    SendTouchesEnded(event);
}

void OrvexView::TouchesCancelled(const TouchEvent& event)
{
    SendTouchesCancelled(event);
}
