/*
 * Links the display manager's main connection to the OpenGL ES or Metal device: start-up, surface
 * rebuilds, the engine's buffer lookups, the Metal present and pixel readback. No pointer to the
 * connection is kept; it is looked up on each call, and two helpers sort its record by API, so at
 * most one of them returns non-null and callers branch on that. File state holds the requested
 * size, the request last built, a built flag and the present observer. InitMainDisplayForRendering
 * has to run before a surface can be ensured, and it clears the flag, as ShutdownMainDisplay does,
 * so that the next EnsureMainDisplaySurface rebuilds.
 */
#include "Classes/Orvex/MainDisplay.h"

#include "Classes/Orvex/MetalHelper.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
int s_RenderWidth = -1, s_RenderHeight = -1;
// The request the last rebuild was made from, -1 included, not the pixel size that came out of it,
// so EnsureMainDisplaySurface compares like with like.
int s_BuiltWidth = 0, s_BuiltHeight = 0;
bool s_Built = false;
// Kept here as well as on the layer, so an observer set before the view exists can still be
// installed by InitMainDisplayForRendering.
DrawableLayer::PresentObserver s_Observer = nullptr;
void* s_ObserverData = nullptr;

// Null for a missing connection, a missing record or a Metal one, so a non-null result already
// proves that the record is of the GLES kind.
OrvexDisplaySurfaceGLES* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr || main->surface()->api == apiMetal)
        return nullptr;
    return main->surfaceGLES();
}

OrvexDisplaySurfaceMTL* MainSurfaceMTL()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr || main->surface()->api != apiMetal)
        return nullptr;
    return main->surfaceMTL();
}

// The Metal device's side of the iOS layer: the main display's surface
// record and the display manager's frame.
class MainDisplayMetalHost final : public MetalDisplayHost
{
public:
    // The full initialisation runs first, so the size and device below describe the state it
    // leaves. The size is the connection's screen size, 0 x 0 without a connection; the device is
    // null unless the record is a Metal one.
    gpu::Device* InitMainDisplayRendering(unsigned& width, unsigned& height) override
    {
        InitMainDisplayForRendering();
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        width = main != nullptr ? unsigned(main->screenSize().width) : 0u;
        height = main != nullptr ? unsigned(main->screenSize().height) : 0u;
        return MainSurfaceMTL() != nullptr ? MainSurfaceMTL()->device : nullptr;
    }
    gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueue() override { return GetMainDisplayMTLCommandQueue(); }
    void StartFrameRendering() override
    {
        // The shell's frame started the displays already; a drawable the
        // layer refused is not asked for again within the frame.
        DisplayManager& manager = DisplayManager::Instance();
        if (!manager.frameRenderingStarted())
            manager.startFrameRendering();
    }
    // Looked up on each call because a rebuild or a frame start can fill in different records. The
    // downcasts hold because MetalHelper.cpp allocates its records as RenderSurfaceMetal.
    void GetMainDisplayBuffers(RenderSurfaceMetal*& color, RenderSurfaceMetal*& depth) override
    {
        OrvexDisplaySurfaceMTL* surface = MainSurfaceMTL();
        color = surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface->renderColorBuffer) : nullptr;
        depth = surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface->renderDepthBuffer) : nullptr;
    }
    // The leading :: on the call below selects the free function; without it the name would find
    // this method.
    void NotifyPresent(const MetalPresentRecord& record) override
    {
        // The application's present: every display encodes its present
        // into the device's command buffer, which is committed here so the
        // window can show the finished frame.
        PresentRecord present{};
        present.drawCalls = record.drawCalls;
        present.batches = record.batches;
        present.triangles = record.triangles;
        present.vertices = record.vertices;
        present.frameTime = record.frameTime;
        ::NotifyPresent(present);
        if (gpu::Ref<gpu::CommandBuffer> finished = FinishCommandBufferMetal())
            finished->Commit();
        OrvexDisplaySurfaceMTL* surface = MainSurfaceMTL();
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        // The drawable doubles as the sign that this frame has something to show:
        // StartFrameRenderingMTL leaves it null when the layer refuses one and
        // EndFrameRenderingMTL clears it, so this must run before the frame is ended.
        if (main != nullptr && main->view() != nullptr && surface != nullptr && surface->drawable != nullptr)
            main->view()->GetLayer().Present();
    }
};
MainDisplayMetalHost s_MetalHost;
} // namespace

// Capability flags come first, then the observer, then the connection's own start. An API value
// other than these three returns with nothing changed.
void InitMainDisplayForRendering()
{
    const int api = GetSelectedRenderingAPI();
    if (api == apiMetal)
        InitRenderingMTL();
    else if (api == apiOpenGLES2 || api == apiOpenGLES3)
        InitRenderingGLES();
    else
        return;
    // The window and view are the application's, given to the record at
    // launch; without them there is nothing to draw into.
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->view() == nullptr)
        return;
    main->view()->GetLayer().SetPresentObserver(s_Observer, s_ObserverData);
    main->initRendering();
    // Comes after initRendering because the record is written without a null check: that call has
    // to leave the connection with a surface.
    main->surface()->allowScreenshot = 1;
    if (api != apiMetal)
        SetMainDisplaySurfaceGLES(MainSurface());
    // Makes the next EnsureMainDisplaySurface rebuild even at an unchanged requested size.
    s_Built = false;
}

void InstallMainDisplayMetalHost()
{
    SetMetalDisplayHost(&s_MetalHost);
}

namespace
{
// Either API's record as the shared base type, which is enough for the engine record pointers.
OrvexDisplaySurfaceBase* MainSurfaceRecord()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return main != nullptr ? main->surface() : nullptr;
}
} // namespace

RenderSurfaceBase* GetMainDisplayColorBuffer()
{
    OrvexDisplaySurfaceBase* surface = MainSurfaceRecord();
    return surface != nullptr ? surface->renderColorBuffer : nullptr;
}

RenderSurfaceBase* GetMainDisplayDepthBuffer()
{
    OrvexDisplaySurfaceBase* surface = MainSurfaceRecord();
    return surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

gpu::Ref<gpu::CommandQueue> GetMainDisplayMTLCommandQueue()
{
    OrvexDisplaySurfaceMTL* surface = MainSurfaceMTL();
    return surface != nullptr ? surface->commandQueue : nullptr;
}

// The parameters are captured by reference and the rebuild flags are read straight afterwards, so
// this relies on RunOnDisplayDevice finishing the work before it returns.
void RecreateMainDisplaySurface(const RenderingSurfaceParams& params)
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr)
        return;
    // The buffers are GL work; the engine learns of them on this thread.
    RunOnDisplayDevice([main, &params] { main->recreateSurface(params); });
    if ((main->lastRebuilds() & kRebuiltRecords) != 0)
    {
        // Read after the rebuild, so the pointers handed over are the current ones. A 1280x720
        // target on a 2560x1440 system surface differs in size and gets the blit texture; equal
        // sizes skip it.
        OrvexDisplaySurfaceBase* surface = main->surface();
        ApplyMainDisplaySurface(surface->renderColorBuffer, surface->renderDepthBuffer);
        // A smaller target is blitted up at each present, which may run on
        // the render thread: the blit texture, an engine object, is made now.
        if (surface->targetW != surface->systemW || surface->targetH != surface->systemH)
            GetScreenManager().GetLowerResBlitTexture();
    }
}

// Each axis is checked alone: 1280 and 0 are stored as 1280 and -1. Nothing is rebuilt here;
// EnsureMainDisplaySurface notices the change.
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

// Does nothing for a Metal display, for which MainSurface returns null.
void EnsureMainDisplaySurface()
{
    OrvexDisplaySurfaceGLES* surface = MainSurface();
    if (surface == nullptr)
        return;
    // A systemFB of 0 forces a rebuild whatever the flag says. After a build at -1 x -1, a request
    // for 1280x720 rebuilds once and the following call returns here.
    if (s_Built && surface->systemFB != 0 && s_BuiltWidth == s_RenderWidth && s_BuiltHeight == s_RenderHeight)
        return;
    RenderingSurfaceParams params{};
    // Only the size comes from the request; sample count and sRGB are carried over from the record
    // so that a resize leaves them alone.
    params.msaaSampleCount = surface->msaaSamples;
    params.renderW = s_RenderWidth;
    params.renderH = s_RenderHeight;
    params.srgb = surface->srgb;
    // While there is no system framebuffer yet, depth and stencil are asked for; later rebuilds
    // keep the record's setting.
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
    // Exists is checked first, so a call before start-up or after shutdown just stores the pair.
    if (DisplayManager::Exists())
        if (DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            main != nullptr && main->view() != nullptr)
            main->view()->GetLayer().SetPresentObserver(observer, userData);
}

// On false neither output is written.
bool GetMainDisplayPresentedSize(int& width, int& height)
{
    if (OrvexDisplaySurfaceMTL* metal = MainSurfaceMTL())
    {
        if (metal->layer == nullptr || metal->systemW == 0 || metal->systemH == 0)
            return false;
        width = int(metal->systemW);
        height = int(metal->systemH);
        return true;
    }
    OrvexDisplaySurfaceGLES* surface = MainSurface();
    if (surface == nullptr || surface->systemFB == 0 || surface->systemW == 0 || surface->systemH == 0)
        return false;
    width = int(surface->systemW);
    height = int(surface->systemH);
    return true;
}

// Needs the GL context current; ReadMainDisplayPixels calls it from inside RunOnDisplayDevice for
// that reason.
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
    if (OrvexDisplaySurfaceMTL* metal = MainSurfaceMTL())
        return ReadPresentedDrawablePixels(metal, rgba, width, height);
    // Stays false on each early return of the lambda. The size outputs may already be written by
    // then, so they count only when the result is true.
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
            // Four bytes a pixel, so 1920x1080 takes 8,294,400 bytes. Such rows are multiples of
            // four and need no padding at GL's default pack alignment.
            rgba.assign(size_t(width) * size_t(height) * 4, 0);
            // Drains errors left by earlier calls, so the check after glReadPixels speaks for the
            // read alone.
            while (gl.glGetError() != GL_NO_ERROR)
            {
            }
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            // The read changed the framebuffer binding, so the device's cached state is dropped
            // before later draws rely on it.
            device->GetFrameBuffer().InvalidateState();
            read = gl.glGetError() == GL_NO_ERROR;
        });
    return read;
}

bool ReadPresentedDrawablePixels(OrvexDisplaySurfaceMTL* surface, std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (surface == nullptr || surface->layer == nullptr)
        return false;
    // The present runs on the queue's worker: the frame is read once it ran.
    if (surface->commandQueue != nullptr)
        surface->commandQueue->WaitUntilIdle();
    const gpu::Ref<gpu::Texture> texture = surface->layer->LastPresented();
    // The loop below copies four-byte, single-sample pixels; anything else returns with the
    // outputs untouched.
    if (texture == nullptr || gpu::BytesPerPixel(texture->Format()) != 4 || texture->SampleCount() != 1)
        return false;
    width = texture->Width();
    height = texture->Height();
    rgba.resize(size_t(width) * size_t(height) * 4);
    const uint8_t* bgra = texture->LevelData(0, 0);
    const size_t row = size_t(width) * 4;
    // The texture's row 0 is the top; the reader's the bottom.
    for (int y = 0; y < height; ++y)
    {
        // With a height of 4, output row 0 takes source row 3 and output row 3 takes source row 0.
        // Source rows are read as tightly packed.
        const uint8_t* in = bgra + size_t(height - 1 - y) * row;
        uint8_t* out = rgba.data() + size_t(y) * row;
        for (size_t x = 0; x < row; x += 4)
        {
            // Blue and red trade places: the bytes 10, 20, 30, 40 come out as 30, 20, 10, 40.
            out[x] = in[x + 2];
            out[x + 1] = in[x + 1];
            out[x + 2] = in[x];
            out[x + 3] = in[x + 3];
        }
    }
    return true;
}

void ShutdownMainDisplay()
{
    // The surfaces' GL objects go where the context is.
    RunOnDisplayDevice([] { DisplayManager::Destroy(); });
    // The last built size stays behind, but without the flag it is not consulted.
    s_Built = false;
}
