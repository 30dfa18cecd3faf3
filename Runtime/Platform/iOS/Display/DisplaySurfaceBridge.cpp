#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstring>
#include <map>

namespace
{
constexpr int kAPIMetal = 4;

DisplayFrameCalls s_FrameCalls;
// Texture IDs the wrapped display textures were given, with their GL names.
std::map<int, uint32_t> s_WrappedTextures;
// The blitter behind the blit program record.
GLESBlitter s_Blitter;

GfxDeviceGLES* Device()
{
    return GetCurrentGLESDevice();
}

// The device the calling thread may drive: the GLES device where its
// context is current (the render thread behind a threaded client), else
// whatever stands in front.
GfxDevice* ThreadDevice()
{
    GfxDeviceGLES* gles = Device();
    if (gles != nullptr && GetCurrentGLESContextForDevice() != nullptr)
        return gles;
    return GetUncheckedGfxDevice();
}

void ReleaseBlitter(GLESBlitProgramRecord&)
{
    if (GfxDeviceGLES* device = Device())
        s_Blitter.Destroy(*device);
    s_Blitter = GLESBlitter();
}

GfxRenderTargetSetup PairSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    return setup;
}

// The device's back buffer becomes a copy of the pair, drawn through the
// framebuffer the pair was registered with.
void SetupBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr || color == nullptr || depth == nullptr)
        return;
    FrameBufferGLES& framebuffer = device->GetFrameBuffer();
    const GLuint name = framebuffer.GetFramebuffer(PairSetup(color, depth));
    framebuffer.SetBackBufferSurfaces(*static_cast<RenderSurfaceGLES*>(color), *static_cast<RenderSurfaceGLES*>(depth),
                                      name);
    // The back buffer's records kept their addresses: the active target
    // must look its framebuffer up again.
    framebuffer.ActivateSetup(0, false);
    device->SetViewport(RectInt{0, 0, color->width, color->height});
}
} // namespace

RenderSurfaceBase* ResetRenderSurface(RenderSurfaceBase* record, bool color, const DisplayBufferDesc& desc)
{
    GfxDeviceGLES* device = Device();
    if (record == nullptr)
    {
        if (device == nullptr)
            return nullptr;
        record = device->AllocRenderSurface(color);
    }
    else
    {
        if (record->textureID != 0)
        {
            if (s_WrappedTextures.erase(record->textureID) != 0)
            {
                if (device != nullptr)
                    device->UnregisterTexture(record->textureID);
            }
            else if (GfxDevice* any = ThreadDevice())
                any->DeleteTexture(record->textureID);
        }
        // No framebuffer of the cache may still name the record.
        if (device != nullptr)
        {
            record->textureID = 0;
            record->flags |= kSurfaceCreatePlatformStorage;
            device->GetFrameBuffer().ReleaseSurface(static_cast<RenderSurfaceGLES*>(record), false);
        }
    }
    std::memset(record, 0, sizeof(RenderSurfaceGLES));
    record->width = int32_t(desc.width);
    record->height = int32_t(desc.height);
    record->samples = 1;
    record->flags = kSurfaceCreateNoStorage;
    record->isColor = color ? 1 : 0;
    record->isBackBuffer = desc.backBuffer != 0 ? 1 : 0;
    return record;
}

void DestroyDisplayRenderSurface(RenderSurfaceBase* record)
{
    if (record == nullptr)
        return;
    s_WrappedTextures.erase(record->textureID);
    if (GfxDeviceGLES* device = Device())
    {
        // Platform storage: the device forgets the record's framebuffers
        // and texture ID without deleting the display's objects.
        record->flags |= kSurfaceCreatePlatformStorage;
        RenderSurfaceBase* doomed = record;
        device->DestroyRenderSurface(doomed);
    }
}

RenderSurfaceBase* WrapGLESSurface(RenderSurfaceBase* record, bool color, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t format, const DisplayBufferDesc& desc)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr)
        return record;
    int textureID = 0;
    if (record == nullptr)
        record = device->AllocRenderSurface(color);
    else
    {
        // The same record wraps anew: its old framebuffers go from the
        // cache, its texture ID is kept for a texture.
        if (record->textureID != 0 && texture != 0)
            textureID = record->textureID;
        else if (record->textureID != 0)
        {
            s_WrappedTextures.erase(record->textureID);
            device->UnregisterTexture(record->textureID);
        }
        record->flags |= kSurfaceCreatePlatformStorage;
        const int keep = record->textureID;
        record->textureID = 0;
        device->GetFrameBuffer().ReleaseSurface(static_cast<RenderSurfaceGLES*>(record), false);
        record->textureID = keep;
    }
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(record);
    std::memset(surface, 0, sizeof(RenderSurfaceGLES));
    surface->isColor = color ? 1 : 0;
    surface->width = int32_t(desc.width);
    surface->height = int32_t(desc.height);
    surface->depth = int32_t(desc.depth);
    surface->samples = desc.samples > 1 ? int32_t(desc.samples) : 1;
    surface->isBackBuffer = desc.backBuffer != 0 ? 1 : 0;
    surface->flags = kSurfaceCreatePlatformStorage;
    surface->glFormat = format;
    surface->dimension = 2;
    surface->renderBuffer = renderbuffer;
    if (texture != 0)
    {
        if (textureID == 0)
            textureID = device->CreateTextureID();
        device->RegisterNativeTexture(textureID, intptr_t(texture), 2);
        surface->textureID = textureID;
        s_WrappedTextures[textureID] = texture;
    }
    return record;
}

uint32_t GetWrappedGLTexture(const RenderSurfaceBase* record)
{
    if (record == nullptr)
        return 0;
    auto it = s_WrappedTextures.find(record->textureID);
    return it != s_WrappedTextures.end() ? it->second : 0;
}

void RegisterGLESFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = Device())
        device->GetFrameBuffer().RegisterFramebuffer(color, depth, framebuffer);
}

void BindDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDevice* device = ThreadDevice())
        device->SetRenderTargets(PairSetup(color, depth));
}

void BlitToDisplayTarget(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth)
{
    GfxDeviceGLES* device = Device();
    if (device == nullptr || source == nullptr)
        return;
    LowerResBlitTexture* blit = GetScreenManager().GetLowerResBlitTexture();
    if (blit == nullptr)
        return;
    RegisterBlitSource(blit, GetSelectedRenderingAPI(), intptr_t(GetWrappedGLTexture(source)), source->width,
                       source->height);
    BindDisplayRenderTarget(targetColor, targetDepth);
    GetBlitProgram();
    FrameBufferGLES& framebuffer = device->GetFrameBuffer();
    const bool scissor = device->IsScissorEnabled();
    const RectInt savedScissor = device->GetScissorRect();
    device->DisableScissor();
    device->SetViewport(RectInt{0, 0, targetColor != nullptr ? targetColor->width : 0,
                                targetColor != nullptr ? targetColor->height : 0});
    framebuffer.Prepare();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearColor, black, 1.0f, 0);
    s_Blitter.BlitFull(*device, blit->GetTextureID());
    if (scissor)
        device->SetScissorRect(savedScissor);
    // The display's records stay nobody's active target: they may be
    // rebuilt before the next frame binds its own.
    device->SetRenderTargets(PairSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
}

void ApplyMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color == nullptr)
        return;
    if (GetSelectedRenderingAPI() == kAPIMetal)
        SetBackBufferSurfacesMetal(color, depth);
    else
        RunOnDisplayDevice([color, depth] { SetupBackBuffer(color, depth); });
    SetCurrentRenderingSize(color->width, color->height);
    // The back buffer (the pair's copy) becomes the active target.
    if (GfxDevice* device = ThreadDevice())
        device->SetRenderTargets(PairSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
}

void BeginMainDisplayFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GetSelectedRenderingAPI() == kAPIMetal)
    {
        // The displays take their drawables first (the main one's records
        // are then filled), then the device's frame starts over them.
        StartFrameRendering();
        BeginFrameRenderingMetal(color, depth);
        return;
    }
    SetupBackBuffer(color, depth);
    StartFrameRendering();
}

void CommitMetalCommandBuffer()
{
    if (GetSelectedRenderingAPI() != kAPIMetal)
        return;
    // A frame that was not presented (or presented through the display's
    // own queue) still holds the device's work: it runs now, its open pass
    // ended first, and the next frame records into a new buffer.
    if (GfxDeviceMetal* device = GetCurrentMetalDevice())
        device->EndRenderPassMetal();
    if (gpu::Ref<gpu::CommandBuffer> buffer = FinishCommandBufferMetal())
        buffer->Commit();
}

void DetachCamerasFromBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceGLES* device = Device())
        device->GetApi().gl.glFinish();
    dynamic_array<Object*, alignof(Object*)> cameras;
    Object::FindObjectsOfType(kClassIDCamera, cameras, false);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        bool uses = depth != nullptr && camera->GetTargetDepthBuffer() == depth;
        for (int i = 0; i < camera->GetTargetColorBufferCount(); ++i)
            uses = uses || (color != nullptr && camera->GetTargetColorBuffer(i) == color);
        if (uses)
            camera->SetTargetTexture(nullptr);
    }
}

bool IsScreenshotRequested()
{
    return IsScreenshotPending();
}

void CaptureRequestedScreenshot()
{
    CaptureScreenshotNow();
}

void SetDisplayFrameCalls(const DisplayFrameCalls& calls)
{
    s_FrameCalls = calls;
}

void StartFrameRendering()
{
    if (s_FrameCalls.startFrameRendering != nullptr)
        s_FrameCalls.startFrameRendering();
}

void BeginMainDisplayFrame()
{
    RunOnDisplayDevice(
        []
        {
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            if (s_FrameCalls.mainRenderBuffers != nullptr)
                s_FrameCalls.mainRenderBuffers(&color, &depth);
            if (color != nullptr)
                BeginMainDisplayFrame(color, depth);
            else
                StartFrameRendering();
        });
}

void EndFrameRenderingOnDisplays()
{
    if (s_FrameCalls.endFrameRendering != nullptr)
        RunOnDisplayDevice(s_FrameCalls.endFrameRendering);
}

void PresentDisplays()
{
    if (s_FrameCalls.present != nullptr)
        RunOnDisplayDevice(s_FrameCalls.present);
}

namespace
{
thread_local bool t_InDisplayWork = false;

void RunDisplayWork(void* data)
{
    const bool outer = t_InDisplayWork;
    t_InDisplayWork = true;
    (*static_cast<const std::function<void()>*>(data))();
    t_InDisplayWork = outer;
}
} // namespace

void RunOnDisplayDevice(const std::function<void()>& work)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    GfxDeviceGLES* gles = Device();
    // Only a client stands in front of the GLES device: it hands the work
    // to its render thread, and the finish waits for it there. The render
    // thread itself (the device's present calls back on it) holds the
    // context.
    if (t_InDisplayWork || device == nullptr || gles == nullptr || device == static_cast<GfxDevice*>(gles) ||
        GetCurrentGLESContextForDevice() != nullptr)
    {
        work();
        return;
    }
    device->IssuePluginCallback(&RunDisplayWork, const_cast<std::function<void()>*>(&work));
    device->FinishCommands();
}

GLESBlitProgramRecord& GetBlitProgram()
{
    GLESBlitProgramRecord& record = GetBlitProgramRecord();
    GfxDeviceGLES* device = Device();
    if (record.program == 0 && device != nullptr && s_Blitter.Create(*device, 0))
    {
        record.program = s_Blitter.program;
        record.deviceData = &s_Blitter;
        SetBlitProgramReleaser(&ReleaseBlitter);
    }
    return record;
}

void BindGLESFramebuffer(int kind, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = Device())
        device->GetApi().BindGLFramebuffer(kind, framebuffer);
}

void RegisterBlitSource(LowerResBlitTexture* record, int api, intptr_t texture, int width, int height)
{
    if (record == nullptr)
        return;
    record->SetSize(width, height);
    if (api == kAPIMetal)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->RegisterNativeTexture(record->GetTextureID(), texture, 2);
        return;
    }
    // The device's map: an existing entry gets the new texture, a missing
    // one is inserted.
    if (GfxDeviceGLES* device = Device())
        device->RegisterNativeTexture(record->GetTextureID(), texture, 2);
}
