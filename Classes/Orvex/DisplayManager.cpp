/*
 * Keeps one connection per screen, holding its window, view and OpenGL ES or Metal surface, and
 * lets the engine drive them through installed function pointers. Instance creates the manager on
 * first use and installs those hooks; frame calls then reach the connections that have a surface,
 * while display queries turn a handle back into a screen and build an external screen's surface on
 * demand. recreateSurface compares the wanted parameters with those in the surface record and
 * rebuilds only the parts affected. A resolution request is merely stored and takes effect at the
 * end of the connection's next present.
 */
#include "Classes/Orvex/DisplayManager.h"

#include "Classes/Orvex/MetalHelper.h"

#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/DisplayManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/MainDisplayRendering.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Null until Instance has finished constructing the manager, and still set while Destroy deletes
// it, because the connections' destructors consult it.
DisplayManager* s_Instance = nullptr;

int SelectedAPI()
{
    return GetSelectedRenderingAPI();
}

// Releases the GL objects only; the record itself stays allocated for the caller to free.
void DestroySurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    DestroySystemRenderingSurfaceGLES(surface);
    DestroyRenderingSurfaceGLES(surface);
    DestroySharedDepthbufferGLES(surface);
    DestroyRenderBuffersGLES(surface);
}

void ScreenChanged(Screen* screen, bool connected, void*)
{
    // Events that arrive before the manager is published are dropped; its constructor registers
    // the screens present at that time.
    if (s_Instance == nullptr)
        return;
    if (connected)
        s_Instance->screenDidConnect(screen);
    else
        s_Instance->screenDidDisconnect(screen);
}

// The engine's view of the screens: handles are the screens' addresses,
// only ever compared against this list.
std::vector<NativeDisplayHandle> BackendHandles()
{
    std::vector<NativeDisplayHandle> handles;
    for (Screen* screen : GetScreens())
        if (DisplayManager::Instance().displayAvailable(screen))
            handles.push_back(reinterpret_cast<NativeDisplayHandle>(screen));
    return handles;
}

// A handle whose screen has gone matches nothing and is never dereferenced. The null result has no
// connection either, so extents come back as 0, buffers as null, and a resolution request is
// ignored.
Screen* ScreenOf(NativeDisplayHandle handle)
{
    for (Screen* screen : GetScreens())
        if (reinterpret_cast<NativeDisplayHandle>(screen) == handle)
            return screen;
    return nullptr;
}

void BackendExtents(NativeDisplayHandle handle, int* width, int* height)
{
    GetDisplayExtents(ScreenOf(handle), width, height);
}

void BackendBuffers(NativeDisplayHandle handle, std::uintptr_t* color, std::uintptr_t* depth)
{
    RenderSurfaceBase* colorBuffer = nullptr;
    RenderSurfaceBase* depthBuffer = nullptr;
    GetDisplayRenderingBuffers(ScreenOf(handle), &colorBuffer, &depthBuffer);
    *color = reinterpret_cast<std::uintptr_t>(colorBuffer);
    *depth = reinterpret_cast<std::uintptr_t>(depthBuffer);
}

void BackendSetResolution(NativeDisplayHandle handle, int width, int height)
{
    SetDisplayRenderingResolution(ScreenOf(handle), width, height);
}

// Filled by position, so the order here must match the order of DisplayBackend's fields.
const DisplayBackend s_Backend{&BackendHandles, &BackendExtents, &BackendBuffers, &BackendSetResolution};

// This and the two hooks below test s_Instance instead of calling Instance, so a frame call never
// creates a manager.
void FrameStart()
{
    if (s_Instance != nullptr)
        s_Instance->startFrameRendering();
}

void FrameEnd()
{
    if (s_Instance != nullptr)
        s_Instance->endFrameRendering();
}

void FramePresent()
{
    if (s_Instance != nullptr)
        s_Instance->present();
}

// Leaves both outputs untouched when there is nothing to render into, so the caller has to give
// them starting values.
void MainRenderBuffers(RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* main = s_Instance != nullptr ? s_Instance->mainDisplay() : nullptr;
    OrvexDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    // An incomplete framebuffer is not rendered into.
    if (surface == nullptr ||
        (surface->api != apiMetal && static_cast<OrvexDisplaySurfaceGLES*>(surface)->incompleteFramebuffer))
        return;
    *color = surface->renderColorBuffer;
    *depth = surface->renderDepthBuffer;
}
} // namespace

DisplayConnection::DisplayConnection(Screen* screen) : m_Screen(screen)
{
    // The screen's current mode is its bounds in pixels.
    if (screen != nullptr)
    {
        const ScreenBounds bounds = screen->GetBounds();
        // Bounds are in points: 400 wide at scale 2 makes 800 pixels. A null screen keeps the
        // default size.
        m_ScreenSize = LayerSize{bounds.width * screen->GetScale(), bounds.height * screen->GetScale()};
    }
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr)
    {
        if (m_Surface->api != apiMetal)
        {
            OrvexDisplaySurfaceGLES* surface = static_cast<OrvexDisplaySurfaceGLES*>(m_Surface);
            // The GL objects are destroyed while the record still names its context and layer;
            // those are cleared only afterwards.
            DestroySurfaceGLES(surface);
            // Only the main display, drawing in the main context, withdraws the registered main
            // surface; closing an external display must leave it registered.
            if (GetMainDisplayGLESContext() != nullptr && surface->context == GetMainDisplayGLESContext() &&
                this == (s_Instance != nullptr ? s_Instance->mainDisplay() : nullptr))
                SetMainDisplaySurfaceGLES(nullptr);
            surface->context = nullptr;
            surface->layer = nullptr;
            // Matches the calloc in initRendering. Metal records come from NewDisplaySurfaceMTL
            // and go back through their own delete function, so the two paths must not be mixed.
            std::free(m_Surface);
        }
        else
            DeleteDisplaySurfaceMTL(static_cast<OrvexDisplaySurfaceMTL*>(m_Surface));
        m_Surface = nullptr;
    }
}

// Needs a surface that is not null and not Metal. The assertion is compiled out under NDEBUG, so
// callers test surface()->api first, as the frame loops do; surfaceMTL has the mirrored rule.
OrvexDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    assert(m_Surface->api != apiMetal && "_surface->api != apiMetal");
    return static_cast<OrvexDisplaySurfaceGLES*>(m_Surface);
}

OrvexDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    assert(m_Surface->api == apiMetal && "_surface->api == apiMetal");
    return static_cast<OrvexDisplaySurfaceMTL*>(m_Surface);
}

// Stores the pointers without taking ownership: the main display's window and view belong to the
// application, while createView passes in objects it already owns. A null view leaves the screen
// size as it was.
void DisplayConnection::createWithWindow(Window* window, View* view)
{
    m_Window = window;
    m_View = view;
    if (view != nullptr)
    {
        const LayerSize bounds = view->GetLayer().GetBounds();
        const float scale = view->GetContentScaleFactor();
        // Points are rounded to whole numbers before scaling: 320.5 at scale 2 becomes 321 and
        // then 642 pixels, not 641.
        m_ScreenSize = LayerSize{float(int(bounds.width + 0.5f)) * scale, float(int(bounds.height + 0.5f)) * scale};
    }
}

// For external screens only, and needs a screen, since its bounds are read. A connection that
// already has a view is left alone, whatever showRightAway says.
void DisplayConnection::createView(bool rendering, bool showRightAway)
{
    if (m_Screen == Screen::MainScreen())
    {
        HandleAssertionFailure("createView:showRightAway:", this, __FILE__, __LINE__,
                               "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_View != nullptr)
        return;
    const ScreenBounds bounds = m_Screen->GetBounds();
    m_OwnedWindow = std::make_unique<Window>(m_Screen);
    m_OwnedView = std::make_unique<View>(bounds.width, bounds.height, rendering);
    // Must come before createWithWindow, which multiplies the view's bounds by this factor to get
    // the pixel size.
    m_OwnedView->SetContentScaleFactor(GetScreenScale(m_Screen));
    createWithWindow(m_OwnedWindow.get(), m_OwnedView.get());
    if (showRightAway)
    {
        m_OwnedWindow->AddSubview(m_OwnedView.get());
        m_OwnedWindow->MakeKeyAndVisible();
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    // Hiding also takes the window off its screen, and showing assigns it to m_Screen again.
    m_Window->SetHidden(!show);
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

void DisplayConnection::initRendering()
{
    // The API is read when the surface is first made; later calls keep that surface and its API.
    if (m_Surface != nullptr)
        return;
    const int api = SelectedAPI();
    if (api == apiMetal)
    {
        // The view's drawable layer at the view's pixel size.
        const LayerSize size = m_ScreenSize;
        // m_ScreenSize is already in pixels, and any fraction is cut off here.
        m_Surface = NewDisplaySurfaceMTL(int(size.width), int(size.height));
        return;
    }
    // Zero-filled records of the owner: plain C layout, freed with free.
    OrvexDisplaySurfaceGLES* surface =
        static_cast<OrvexDisplaySurfaceGLES*>(std::calloc(1, sizeof(OrvexDisplaySurfaceGLES)));
    surface->layer = m_View != nullptr ? &m_View->GetLayer() : nullptr;
    // Made from the main context as a sharing partner, so that context should exist before any
    // OpenGL ES display is set up.
    surface->context = CreateSharedGLESContext(GetMainGLESContext());
    surface->api = api;
    // Every field but layer, context and api is still zero. A zero systemFB therefore marks a
    // surface without framebuffers, which present skips and EnsureDisplaySurface goes on to build.
    m_Surface = surface;
}

void DisplayConnection::recreateSurface(RenderingSurfaceParams p)
{
    // Guarantees a record to compare against, so the first build and later rebuilds share the code
    // below.
    initRendering();
    // Collects one bit per rebuilt part, so after the call it tells what this call replaced.
    m_LastRebuilds = 0;
    if (m_View != nullptr)
    {
        const LayerSize bounds = m_View->GetLayer().GetBounds();
        const float scale = GetScreenScale(m_Screen);
        // The layer's pixels follow the screen's scale.
        m_View->GetLayer().SetContentsScale(scale);
        m_ScreenSize = LayerSize{bounds.width * scale, bounds.height * scale};
    }
    else
        m_ScreenSize = LayerSize{0.0f, 0.0f};
    OrvexDisplaySurfaceBase* s = m_Surface;
    // These flags compare the new parameters with the record's old values, so they have to be
    // worked out before the assignments below overwrite them.
    const bool systemChanged = float(s->systemW) != m_ScreenSize.width || float(s->systemH) != m_ScreenSize.height;
    const bool msaaChanged = supportsMSAA && s->msaaSamples != p.msaaSampleCount;
    // A size below 1 means "follow the system size". With a target of 640 on a 1920 wide system, a
    // request of -1 counts as a change because 640 differs from 1920. The old systemW is used
    // here, and a change of the system size itself is caught by systemChanged.
    const bool targetChanged = (p.renderW >= 1 && s->targetW != uint32_t(p.renderW)) ||
                               (p.renderH >= 1 && s->targetH != uint32_t(p.renderH)) ||
                               (p.renderW < 1 && s->targetW != s->systemW) ||
                               (p.renderH < 1 && s->targetH != s->systemH);
    const bool depthChanged = s->disableDepthAndStencil != p.disableDepthAndStencil;
    const bool cacheChanged = s->useCVTextureCache != p.useCVTextureCache;
    const bool sizeChanged = systemChanged || targetChanged;

    // The Create functions receive only the record, so it must hold the new values before any of
    // them runs.
    s->systemW = uint32_t(m_ScreenSize.width);
    s->systemH = uint32_t(m_ScreenSize.height);
    s->targetW = p.renderW >= 1 ? uint32_t(p.renderW) : s->systemW;
    s->targetH = p.renderH >= 1 ? uint32_t(p.renderH) : s->systemH;
    s->msaaSamples = supportsMSAA ? p.msaaSampleCount : 0;
    s->srgb = p.srgb;
    s->disableDepthAndStencil = p.disableDepthAndStencil;
    s->useCVTextureCache = p.useCVTextureCache;

    if (s->api == apiMetal)
    {
        // Changes of sample count and of texture cache use travel as one flag, since both call for
        // new rendering textures.
        recreateSurfaceMTL(static_cast<OrvexDisplaySurfaceMTL*>(s), systemChanged, msaaChanged || cacheChanged,
                           sizeChanged, depthChanged);
        return;
    }
    OrvexDisplaySurfaceGLES* gles = static_cast<OrvexDisplaySurfaceGLES*>(s);
    // The zero test covers a first build whose size matches the zeroed record, as happens without
    // a view.
    if (systemChanged || gles->systemFB == 0)
    {
        CreateSystemRenderingSurfaceGLES(gles);
        m_LastRebuilds |= kRebuiltSystem;
    }
    if (cacheChanged || msaaChanged || sizeChanged)
    {
        // Runs after the system surface and before the depth buffer, because depthLost below
        // depends on what these two steps did.
        CreateRenderingSurfaceGLES(gles);
        m_LastRebuilds |= kRebuiltRendering;
    }
    // A new rendering framebuffer has no depth attached, and a system
    // rebuild without an off-screen set deleted the depth buffer with the
    // system framebuffer: either way it is made again.
    const bool depthLost =
        (m_LastRebuilds & kRebuiltRendering) != 0 || (gles->depthRB == 0 && !gles->disableDepthAndStencil);
    if (sizeChanged || msaaChanged || depthChanged || depthLost)
    {
        CreateSharedDepthbufferGLES(gles);
        m_LastRebuilds |= kRebuiltDepth;
    }
    // The records describe the depth buffer too: a depth rebuild alone
    // rebuilds them as well.
    if (m_LastRebuilds != 0)
    {
        CreateRenderBuffersGLES(gles);
        m_LastRebuilds |= kRebuiltRecords;
        // Comes last, when color and depth are both in their final state. present and
        // MainRenderBuffers consult incompleteFramebuffer before using the surface.
        CheckFramebuffersGLES(gles);
    }
}

void DisplayConnection::recreateSurfaceMTL(OrvexDisplaySurfaceMTL* s, bool systemChanged, bool renderingChanged,
                                           bool sizeChanged, bool depthChanged)
{
    // The same rules as OpenGL ES; Metal's depth textures do not heed
    // disableDepthAndStencil, so only size and samples rebuild them.
    if (systemChanged || s->colorFormat != uint32_t(s->srgb ? 81 : 80))
    {
        CreateSystemRenderingSurfaceMTL(s);
        m_LastRebuilds |= kRebuiltSystem;
    }
    // The null test makes the first build happen even when no size or parameter differs from the
    // new record.
    if (renderingChanged || sizeChanged || s->renderColorBuffer == nullptr)
    {
        CreateRenderingSurfaceMTL(s);
        m_LastRebuilds |= kRebuiltRendering;
    }
    // depthChanged counts as well, so toggling disableDepthAndStencil alone also leads here.
    if (sizeChanged || renderingChanged || depthChanged || s->depthRB == nullptr)
    {
        CreateSharedDepthbufferMTL(s);
        m_LastRebuilds |= kRebuiltDepth;
    }
    if (m_LastRebuilds != 0)
    {
        CreateRenderBuffersMTL(s);
        m_LastRebuilds |= kRebuiltRecords;
    }
}

// Nothing is rebuilt yet, so buffers in use for the current frame stay alive. A second request
// before the next present replaces the first.
void DisplayConnection::requestRenderingResolution(float width, float height)
{
    m_RequestedRenderingSize = LayerSize{width, height};
    m_NeedRecreateSurface = true;
}

void DisplayConnection::present()
{
    if (m_Surface == nullptr)
        return;
    if (m_Surface->api != apiMetal)
    {
        OrvexDisplaySurfaceGLES* surface = static_cast<OrvexDisplaySurfaceGLES*>(m_Surface);
        // Nothing to present before the first rebuild, nor from an
        // incomplete framebuffer.
        if (surface->systemFB != 0 && !surface->incompleteFramebuffer)
        {
            PreparePresentGLES(surface);
            PresentGLES(surface);
        }
    }
    else
    {
        OrvexDisplaySurfaceMTL* surface = surfaceMTL();
        // Without a drawable nothing was rendered and nothing is shown.
        if (surface->drawable != nullptr)
        {
            PreparePresentMTL(surface);
            PresentMTL(surface);
        }
    }
    // Done after presenting, so the finished frame is shown from the old buffers before they are
    // replaced. It also runs when there was nothing to present, so a request does not wait for a
    // drawable.
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params{};
        // The other settings are carried over from the current record, so that the request changes
        // the size only.
        params.msaaSampleCount = m_Surface->msaaSamples;
        params.renderW = int32_t(m_RequestedRenderingSize.width);
        params.renderH = int32_t(m_RequestedRenderingSize.height);
        params.srgb = m_Surface->srgb;
        params.disableDepthAndStencil = m_Surface->disableDepthAndStencil;
        params.useCVTextureCache = m_Surface->cvTextureCache != nullptr ? 1 : 0;
        recreateSurface(params);
        m_NeedRecreateSurface = false;
        // Replaces the request by the size really obtained: -1 by -1 on a 1920 by 1080 surface is
        // remembered as 1920 by 1080.
        m_RequestedRenderingSize = LayerSize{float(m_Surface->targetW), float(m_Surface->targetH)};
    }
}

DisplayManager::DisplayManager()
{
    m_ObserverToken = AddScreenObserver(&ScreenChanged, nullptr);
    for (Screen* screen : GetScreens())
        registerScreen(screen);
    // A bare pointer into m_Connections. It survives growth of the vector because the connections
    // are separate heap objects.
    m_MainDisplay = display(Screen::MainScreen());
}

DisplayManager::~DisplayManager()
{
    // Removed first, so no screen event can reach a manager whose connections are being destroyed.
    RemoveScreenObserver(m_ObserverToken);
    // External displays first, the main one (whose context the others
    // share) last.
    while (!m_Connections.empty())
        m_Connections.pop_back();
    m_MainDisplay = nullptr;
}

void DisplayManager::Initialize()
{
    // Meant to be the first use: if Instance has already created the manager, an assertion failure
    // is reported and the existing one is kept.
    if (s_Instance != nullptr)
    {
        HandleAssertionFailure("Initialize", s_Instance, __FILE__, __LINE__,
                               "[DisplayManager Initialize] called after creating handler");
        return;
    }
    Instance();
}

DisplayManager& DisplayManager::Instance()
{
    if (s_Instance == nullptr)
    {
        // Published before the hooks are installed, since they find the manager through
        // s_Instance. No lock guards the creation, so first use must not happen on two threads at
        // once.
        s_Instance = new DisplayManager();
        SetMainDisplayGLESContextSources(&GetMainDisplayGLESContext, &GetMainDisplayGLESContext2);
        DisplayFrameCalls calls;
        calls.startFrameRendering = &FrameStart;
        calls.endFrameRendering = &FrameEnd;
        calls.present = &FramePresent;
        calls.mainRenderBuffers = &MainRenderBuffers;
        SetDisplayFrameCalls(calls);
        SetDisplayBackend(&s_Backend);
    }
    return *s_Instance;
}

bool DisplayManager::Exists()
{
    return s_Instance != nullptr;
}

void DisplayManager::Destroy()
{
    if (s_Instance == nullptr)
        return;
    // The hooks are withdrawn before anything is deleted, so the engine cannot call into displays
    // that are being torn down. A later call to Instance would build a new manager and install
    // them again.
    SetDisplayBackend(nullptr);
    SetDisplayFrameCalls(DisplayFrameCalls{});
    SetMainDisplayGLESContextSources(nullptr, nullptr);
    DisplayManager* instance = s_Instance;
    // s_Instance is cleared only after this, because ~DisplayConnection asks it whether it is the
    // main display.
    delete instance;
    s_Instance = nullptr;
    // Done regardless of API or context, whereas ~DisplayConnection does it only for a main
    // display drawing in the main OpenGL ES context.
    SetMainDisplaySurfaceGLES(nullptr);
}

// Null and already known screens are ignored, so a repeated connect event cannot produce a second
// connection.
void DisplayManager::registerScreen(Screen* screen)
{
    if (screen == nullptr || display(screen) != nullptr)
        return;
    m_Connections.emplace_back(screen, std::make_unique<DisplayConnection>(screen));
}

// Null for an unknown screen, and for a null one, as registerScreen never stores null. The result
// is valid until that screen disconnects.
DisplayConnection* DisplayManager::display(Screen* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::updateDisplayListInOrvex()
{
    GetDisplayManager().RecordDisplayChange();
}

// Connections without a surface are passed over, so the block may use surface() unchecked. It must
// not add or remove connections, because the list is being iterated.
void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection*)>& block)
{
    for (const auto& entry : m_Connections)
        if (entry.second->surface() != nullptr)
            block(entry.second.get());
}

void DisplayManager::startFrameRendering()
{
    m_FrameStarted = true;
    enumerateDisplaysWithBlock(
        [](DisplayConnection* connection)
        {
            if (connection->surface()->api != apiMetal)
                StartFrameRenderingGLES(connection->surfaceGLES());
            else
                StartFrameRenderingMTL(connection->surfaceMTL());
        });
}

void DisplayManager::endFrameRendering()
{
    m_FrameStarted = false;
    enumerateDisplaysWithBlock(
        [](DisplayConnection* connection)
        {
            if (connection->surface()->api != apiMetal)
                EndFrameRenderingGLES(connection->surfaceGLES());
            else
                EndFrameRenderingMTL(connection->surfaceMTL());
        });
}

void DisplayManager::present()
{
    // Counts calls, including those in which no display had anything to show.
    ++m_PresentCount;
    enumerateDisplaysWithBlock([](DisplayConnection* connection) { connection->present(); });
}

void DisplayManager::screenDidConnect(Screen* screen)
{
    registerScreen(screen);
    updateDisplayListInOrvex();
}

void DisplayManager::screenDidDisconnect(Screen* screen)
{
    auto it = std::find_if(m_Connections.begin(), m_Connections.end(),
                           [screen](const auto& entry) { return entry.first == screen; });
    // An unknown screen changes nothing, so the engine is not told of a display change.
    if (it == m_Connections.end())
        return;
    // Cameras let go of the color and depth records before the erase below destroys the surface
    // that holds them.
    if (OrvexDisplaySurfaceBase* surface = it->second->surface())
        DetachCamerasFromBuffers(surface->renderColorBuffer, surface->renderDepthBuffer);
    m_Connections.erase(it);
    updateDisplayListInOrvex();
}

int GetDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

bool IsDisplayAvailable(Screen* screen)
{
    return DisplayManager::Instance().displayAvailable(screen);
}

// More than a read: it may create an external screen's view and surface first. The result is the
// system size in pixels, not the rendering target's, and 0 by 0 without a surface. Either output
// pointer may be null.
void GetDisplayExtents(Screen* screen, int* width, int* height)
{
    DisplayConnection* connection = DisplayManager::Instance().display(screen);
    if (connection != nullptr)
        EnsureDisplaySurface(connection);
    const OrvexDisplaySurfaceBase* surface = connection != nullptr ? connection->surface() : nullptr;
    if (width != nullptr)
        *width = surface != nullptr ? int(surface->systemW) : 0;
    if (height != nullptr)
        *height = surface != nullptr ? int(surface->systemH) : 0;
}

void GetDisplayRenderingBuffers(Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* connection = DisplayManager::Instance().display(screen);
    if (connection != nullptr)
        EnsureDisplaySurface(connection);
    const OrvexDisplaySurfaceBase* surface = connection != nullptr ? connection->surface() : nullptr;
    if (color != nullptr)
        *color = surface != nullptr ? surface->renderColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(Screen* screen, int width, int height)
{
    DisplayConnection* connection = DisplayManager::Instance().display(screen);
    if (connection == nullptr)
        return;
    EnsureDisplaySurface(connection);
    // The main screen's request goes through the application-wide call, with negative sizes raised
    // to 0. An external screen keeps the values as given, so -1 reaches recreateSurface and
    // selects the system size.
    if (screen == Screen::MainScreen())
        RequestRenderingResolution(unsigned(std::max(width, 0)), unsigned(std::max(height, 0)));
    else
        connection->requestRenderingResolution(float(width), float(height));
}

void EnsureDisplaySurface(DisplayConnection* connection)
{
    if (connection == nullptr)
        return;
    if (connection->screen() == Screen::MainScreen())
    {
        // The main screen's view comes from the application, its surface
        // with the graphics device.
        if (connection->view() == nullptr || connection->surface() == nullptr)
            return;
    }
    else if (connection->view() == nullptr)
        connection->createView(true);
    // An existing Metal surface counts as ready, while an OpenGL ES one also needs its system
    // framebuffer. A new external display has no surface at all and falls through to the build.
    const OrvexDisplaySurfaceBase* surface = connection->surface();
    if (surface != nullptr &&
        (surface->api == apiMetal || static_cast<const OrvexDisplaySurfaceGLES*>(surface)->systemFB != 0))
        return;
    RenderingSurfaceParams params{};
    // Below 1, so the target follows the system size. The fields not set here stay zero: no
    // multisampling, no sRGB and no texture cache.
    params.renderW = params.renderH = -1;
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers() ? 1 : 0;
    connection->recreateSurface(params);
    // Puts the main context back in force, whatever context the rebuild left current, so the
    // caller's further GL calls go there.
    if (void* main = GetMainDisplayGLESContext())
        MakeGLESContextCurrent(main);
}

// Without a screen the factor is 1, so points and pixels are then the same.
float GetScreenScale(Screen* screen)
{
    return screen != nullptr ? screen->GetScale() : 1.0f;
}
