#include "Classes/Orvex/MainDisplay.h"

#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Textures/ScreenManager.h"

#include <memory>

namespace
{
std::unique_ptr<Window> s_Window;
std::unique_ptr<View> s_View;
MainViewFactory s_ViewFactory = nullptr;
int s_RenderWidth = -1, s_RenderHeight = -1;
int s_BuiltWidth = 0, s_BuiltHeight = 0;
bool s_Built = false;
DrawableLayer::PresentObserver s_Observer = nullptr;
void* s_ObserverData = nullptr;

OrvexDisplaySurfaceGLES* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr || main->surface()->api == apiMetal)
        return nullptr;
    return main->surfaceGLES();
}
} // namespace

void InitMainDisplayForRendering()
{
    const int api = GetSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        return;
    InitRenderingGLES();
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* main = manager.mainDisplay();
    Screen* screen = Screen::MainScreen();
    if (main == nullptr || screen == nullptr)
        return;
    if (main->view() == nullptr)
    {
        const ScreenBounds bounds = screen->GetBounds();
        s_Window = std::make_unique<Window>(screen);
        const float scale = GetScreenScale(screen);
        if (s_ViewFactory != nullptr)
            s_View.reset(s_ViewFactory(bounds.width, bounds.height, scale));
        else
        {
            s_View = std::make_unique<View>(bounds.width, bounds.height, true);
            s_View->SetContentScaleFactor(scale);
        }
        s_Window->AddSubview(s_View.get());
        s_Window->MakeKeyAndVisible();
        s_View->GetLayer().SetPresentObserver(s_Observer, s_ObserverData);
        main->createWithWindow(s_Window.get(), s_View.get());
    }
    main->initRendering();
    main->surface()->allowScreenshot = 1;
    SetMainDisplaySurfaceGLES(MainSurface());
    s_Built = false;
}

void SetMainViewFactory(MainViewFactory factory)
{
    s_ViewFactory = factory;
}

void RecreateMainDisplaySurface(const RenderingSurfaceParams& params)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr)
        return;
    // The buffers are GL work; the engine learns of them on this thread.
    RunOnDisplayDevice([main, &params] { main->recreateSurface(params); });
    if ((main->lastRebuilds() & kRebuiltRecords) != 0)
    {
        OrvexDisplaySurfaceBase* surface = main->surface();
        ApplyMainDisplaySurface(surface->renderColorBuffer, surface->renderDepthBuffer);
        // A smaller target is blitted up at each present, which may run on
        // the render thread: the blit texture, an engine object, is made now.
        if (surface->targetW != surface->systemW || surface->targetH != surface->systemH)
            GetScreenManager().GetLowerResBlitTexture();
    }
}

void SetMainDisplayRenderingSize(int width, int height)
{
    s_RenderWidth = width >= 1 ? width : -1;
    s_RenderHeight = height >= 1 ? height : -1;
}

void GetMainDisplayRenderingSize(int& width, int& height)
{
    width = s_RenderWidth;
    height = s_RenderHeight;
}

void EnsureMainDisplaySurface()
{
    OrvexDisplaySurfaceGLES* surface = MainSurface();
    if (surface == nullptr)
        return;
    if (s_Built && surface->systemFB != 0 && s_BuiltWidth == s_RenderWidth && s_BuiltHeight == s_RenderHeight)
        return;
    RenderingSurfaceParams params{};
    params.msaaSampleCount = surface->msaaSamples;
    params.renderW = s_RenderWidth;
    params.renderH = s_RenderHeight;
    params.srgb = surface->srgb;
    params.disableDepthAndStencil = surface->systemFB == 0 ? 0 : surface->disableDepthAndStencil;
    RecreateMainDisplaySurface(params);
    s_Built = true;
    s_BuiltWidth = s_RenderWidth;
    s_BuiltHeight = s_RenderHeight;
}

void SetMainDisplayPresentObserver(DrawableLayer::PresentObserver observer, void* userData)
{
    s_Observer = observer;
    s_ObserverData = userData;
    if (s_View != nullptr)
        s_View->GetLayer().SetPresentObserver(observer, userData);
}

bool GetMainDisplayPresentedSize(int& width, int& height)
{
    OrvexDisplaySurfaceGLES* surface = MainSurface();
    if (surface == nullptr || surface->systemFB == 0 || surface->systemW == 0 || surface->systemH == 0)
        return false;
    width = int(surface->systemW);
    height = int(surface->systemH);
    return true;
}

bool BindMainDisplayForReading()
{
    OrvexDisplaySurfaceGLES* surface = MainSurface();
    if (surface == nullptr || surface->systemFB == 0)
        return false;
    BindGLESFramebuffer(1, surface->systemFB);
    return true;
}

bool ReadMainDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    bool read = false;
    RunOnDisplayDevice(
        [&]
        {
            OrvexDisplaySurfaceGLES* surface = MainSurface();
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            if (surface == nullptr || device == nullptr || surface->systemFB == 0)
                return;
            width = int(surface->systemW);
            height = int(surface->systemH);
            if (width <= 0 || height <= 0)
                return;
            const GLEntryPoints& gl = device->GetApi().gl;
            BindMainDisplayForReading();
            rgba.assign(size_t(width) * size_t(height) * 4, 0);
            while (gl.glGetError() != GL_NO_ERROR)
            {
            }
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            device->GetFrameBuffer().InvalidateState();
            read = gl.glGetError() == GL_NO_ERROR;
        });
    return read;
}

void ShutdownMainDisplay()
{
    // The surfaces' GL objects go where the context is.
    RunOnDisplayDevice([] { DisplayManager::Destroy(); });
    s_View.reset();
    s_Window.reset();
    s_Built = false;
}
