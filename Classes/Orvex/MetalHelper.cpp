/*
 * Builds the Metal side of a display surface and takes each frame through it. Textures come first,
 * then CreateRenderBuffersMTL wraps them in engine records, so it must follow the colour and depth
 * creation. In a frame, StartFrameRenderingMTL takes a drawable, PreparePresentMTL scales an
 * off-screen target onto it, PresentMTL queues it and EndFrameRenderingMTL lets it go. The
 * textures that exist choose the path: with targetColorRT the drawable is filled by a blit, with
 * targetAAColorRT alone it is the resolve texture, and with neither it is drawn to directly.
 */
#include "Classes/Orvex/MetalHelper.h"

#include "Classes/Orvex/CVTextureCache.h"
#include "Platform/Media/MediaObject.h"
#include "Platform/OS/AssertionHandler.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"

#include <cassert>

namespace
{
// The command buffer a present went to when no Metal device records one.
gpu::Ref<gpu::CommandBuffer> s_OwnCommandBuffer;

// The sample count is passed on as set, possibly 0; FillRecord raises that to 1, and the wrap
// functions replace it with the texture's own count when there is a texture.
DisplayBufferDesc TargetDesc(const OrvexDisplaySurfaceBase* s)
{
    return DisplayBufferDesc{s->targetW, s->targetH, 1, uint32_t(s->msaaSamples), 1};
}
// One sample whatever msaaSamples says, because the system surface receives pixels that are
// already resolved.
DisplayBufferDesc SystemDesc(const OrvexDisplaySurfaceBase* s)
{
    return DisplayBufferDesc{s->systemW, s->systemH, 1, 1, 1};
}

// The layer and the textures made here share this choice; a Metal resolve needs source and
// destination of the same format.
gpu::PixelFormat ColorFormat(const OrvexDisplaySurfaceBase* s)
{
    return s->srgb ? gpu::PixelFormat::BGRA8Unorm_sRGB : gpu::PixelFormat::BGRA8Unorm;
}

// Describes the single-sampled target; CreateRenderingSurfaceMTL changes type and sample count on
// its copy for the multisampled one.
gpu::TextureDescriptor ColorDescriptor(const OrvexDisplaySurfaceBase* s)
{
    gpu::TextureDescriptor descriptor;
    descriptor.type = gpu::TextureType::Type2D;
    descriptor.width = int(s->targetW);
    descriptor.height = int(s->targetH);
    descriptor.depth = 1;
    descriptor.format = ColorFormat(s);
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    return descriptor;
}

void FillRecord(RenderSurfaceBase* record, bool color, const DisplayBufferDesc& desc)
{
    record->width = int32_t(desc.width);
    record->height = int32_t(desc.height);
    record->samples = int32_t(desc.samples > 0 ? desc.samples : 1);
    record->isColor = color ? 1 : 0;
    record->isBackBuffer = desc.backBuffer != 0 ? 1 : 0;
}

// Refills an existing record in place, so pointers the engine holds to it stay valid, and
// allocates only for null. The caller must store the result, which lives until
// DestroyMetalRenderSurface.
RenderSurfaceMetal* Record(RenderSurfaceBase* record)
{
    return record != nullptr ? static_cast<RenderSurfaceMetal*>(record) : new RenderSurfaceMetal();
}

// A frame without a drawable renders nowhere: the records still wrapping
// the last frame's drawable (handed back to the layer, maybe on screen)
// let it go.
void ForgetLastDrawable(OrvexDisplaySurfaceMTL* s)
{
    const DisplayBufferDesc target = TargetDesc(s);
    // With an off-screen target the drawable sits in the system record. Otherwise it sits in the
    // render record, as its texture or, when multisampled, as its resolve texture; passing null
    // for the resolve and targetAAColorRT for the texture clears both cases.
    if (s->targetColorRT != nullptr)
    {
        if (s->systemColorBuffer != nullptr)
            s->systemColorBuffer = WrapMetalColorSurface(s->systemColorBuffer, nullptr, nullptr, SystemDesc(s));
    }
    else if (s->renderColorBuffer != nullptr)
        s->renderColorBuffer = WrapMetalColorSurface(s->renderColorBuffer, s->targetAAColorRT, nullptr, target);
}

// The handles go before the cache they came from. targetColorRT may point at the cache's texture
// without owning it, so callers reset it before calling this. Nulling the fields keeps a second
// call from releasing them twice.
void ReleaseCacheHandles(OrvexDisplaySurfaceMTL* s)
{
    media::MediaRelease(s->cvTextureCacheTexture);
    media::MediaRelease(s->cvPixelBuffer);
    media::MediaRelease(s->cvTextureCache);
    s->cvTextureCacheTexture = nullptr;
    s->cvPixelBuffer = nullptr;
    s->cvTextureCache = nullptr;
}
} // namespace

RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* record, const gpu::Ref<gpu::Texture>& texture,
                                         const gpu::Ref<gpu::Texture>& resolve, const DisplayBufferDesc& desc)
{
    RenderSurfaceMetal* metal = Record(record);
    metal->texture = texture;
    metal->secondTexture = resolve;
    FillRecord(metal, true, desc);
    // The texture's own count wins over the description: a 4-sample texture is recorded as 4 even
    // if the description says 1. Without a texture the described count stands.
    if (texture != nullptr)
        metal->samples = texture->SampleCount();
    return metal;
}

RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* record, const gpu::Ref<gpu::Texture>& depth,
                                         const gpu::Ref<gpu::Texture>& stencil, const DisplayBufferDesc& desc)
{
    RenderSurfaceMetal* metal = Record(record);
    metal->texture = depth;
    // The slot that holds the resolve texture in a colour record holds the stencil texture in a
    // depth record.
    metal->secondTexture = stencil;
    FillRecord(metal, false, desc);
    if (depth != nullptr)
        metal->samples = depth->SampleCount();
    return metal;
}

// Leaves a record with a size but no textures, a placeholder that StartFrameRenderingMTL can later
// fill with the drawable's texture.
RenderSurfaceBase* ResetMetalRenderSurface(RenderSurfaceBase* record, bool color, const DisplayBufferDesc& desc)
{
    RenderSurfaceMetal* metal = Record(record);
    metal->texture.reset();
    metal->secondTexture.reset();
    FillRecord(metal, color, desc);
    metal->samples = 1;
    return metal;
}

// The cast back to the type Record allocates runs that type's destructor, which gives up its
// texture references. Null is fine, since deleting null does nothing.
void DestroyMetalRenderSurface(RenderSurfaceBase* record)
{
    // The display's textures stay with the display; only the record goes.
    delete static_cast<RenderSurfaceMetal*>(record);
}

// The caller owns the result and frees it with DeleteDisplaySurfaceMTL. Queue and layer are both
// made from the one device chosen here.
OrvexDisplaySurfaceMTL* NewDisplaySurfaceMTL(int width, int height)
{
    auto* surface = new OrvexDisplaySurfaceMTL();
    surface->api = apiMetal;
    // The device the API choice kept; the system's default before it ran.
    surface->device = GetMetalDevice() != nullptr ? GetMetalDevice() : &gpu::GetDefaultDevice();
    surface->commandQueue = surface->device->NewCommandQueue();
    surface->layer = new gpu::DrawableLayer(*surface->device, width, height);
    return surface;
}

void DeleteDisplaySurfaceMTL(OrvexDisplaySurfaceMTL* surface)
{
    if (surface == nullptr)
        return;
    // Committed frames still present onto the layer.
    if (surface->commandQueue != nullptr)
        surface->commandQueue->WaitUntilIdle();
    DestroySystemRenderingSurfaceMTL(surface);
    DestroyRenderingSurfaceMTL(surface);
    DestroySharedDepthbufferMTL(surface);
    DestroyRenderBuffersMTL(surface);
    // The drawable is given up before the layer that handed it out is deleted.
    surface->drawable.reset();
    delete surface->layer;
    delete surface;
}

void InitRenderingMTL()
{
    supportsMSAA = 1;
}

void CreateSystemRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* s)
{
    s->systemColorRB.reset();
    gpu::DrawableLayer* layer = s->layer;
    if (layer != nullptr)
    {
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::copy(black, black + 4, layer->backgroundColor);
        layer->SetDevice(s->device);
        layer->SetPixelFormat(ColorFormat(s));
        // Drawable textures are more than render attachments here: BlitToDisplayTargetMTL writes
        // into them and ReadPresentedDrawablePixels reads them back.
        layer->framebufferOnly = false;
        // With either side still 0 the layer keeps the size it has.
        if (s->systemW != 0 && s->systemH != 0)
            layer->SetDrawableSize(int(s->systemW), int(s->systemH));
    }
    s->colorFormat = uint32_t(ColorFormat(s));
}

// Gives up only the drawable's texture; the layer itself stays until DeleteDisplaySurfaceMTL.
void DestroySystemRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* s)
{
    s->systemColorRB.reset();
}

void CreateRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* s)
{
    // Goes before ReleaseCacheHandles, because this reference may borrow the texture of a cache
    // handle.
    s->targetColorRT.reset();
    s->targetAAColorRT.reset();
    ReleaseCacheHandles(s);
    // An off-screen target is made when the sizes differ or when the texture cache is wanted. A
    // 1280x720 target on a 2560x1440 system surface gets one; 2560x1440 on the same size without
    // the cache does not, and uses the drawable.
    if (s->targetW != s->systemW || s->targetH != s->systemH || s->useCVTextureCache != 0)
    {
        if (s->useCVTextureCache != 0)
        {
            s->cvTextureCache = CreateCVTextureCache();
            if (s->cvTextureCache != nullptr)
            {
                s->cvTextureCacheTexture =
                    CreateReadableRTFromCVTextureCache(s->cvTextureCache, s->targetW, s->targetH, &s->cvPixelBuffer);
                if (s->cvTextureCacheTexture != nullptr)
                {
                    auto* texture =
                        static_cast<gpu::Texture*>(GetMetalTextureFromCVTextureCache(s->cvTextureCacheTexture));
                    // The cache's texture lives as long as its handle.
                    s->targetColorRT = gpu::Ref<gpu::Texture>(texture, [](gpu::Texture*) {});
                }
            }
        }
        // Also the fallback when a step of the cache path yielded null, so useCVTextureCache being
        // set does not prove that the target is backed by the cache.
        if (s->targetColorRT == nullptr)
            s->targetColorRT = s->device->NewTexture(ColorDescriptor(s));
        if (s->targetColorRT != nullptr)
            s->targetColorRT->SetLabel("targetColorRT");
    }
    // Counts of 0 and 1 both mean no multisampling. This texture is independent of targetColorRT:
    // with it, the samples resolve there; without it, they resolve into the drawable.
    if (s->msaaSamples >= 2)
    {
        gpu::TextureDescriptor descriptor = ColorDescriptor(s);
        descriptor.type = gpu::TextureType::Type2DMultisample;
        descriptor.sampleCount = s->msaaSamples;
        s->targetAAColorRT = s->device->NewTexture(descriptor);
        if (s->targetAAColorRT != nullptr)
            s->targetAAColorRT->SetLabel("targetAAColorRT");
    }
}

void DestroyRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* s)
{
    s->targetColorRT.reset();
    s->targetAAColorRT.reset();
    ReleaseCacheHandles(s);
}

void CreateSharedDepthbufferMTL(OrvexDisplaySurfaceMTL* s)
{
    s->depthRB.reset();
    s->stencilRB.reset();
    // Metal always has both, whatever disableDepthAndStencil says.
    gpu::TextureDescriptor descriptor;
    descriptor.width = int(s->targetW);
    descriptor.height = int(s->targetH);
    descriptor.format = gpu::PixelFormat::Depth32Float;
    // The attachments of one Metal render pass need equal sample counts, so this uses the same
    // threshold and count as the colour target.
    if (s->msaaSamples >= 2)
    {
        descriptor.type = gpu::TextureType::Type2DMultisample;
        descriptor.sampleCount = s->msaaSamples;
    }
    s->depthRB = s->device->NewTexture(descriptor);
    // The descriptor is reused with just the format changed, which keeps stencil equal to depth in
    // size and samples.
    descriptor.format = gpu::PixelFormat::Stencil8;
    s->stencilRB = s->device->NewTexture(descriptor);
}

void DestroySharedDepthbufferMTL(OrvexDisplaySurfaceMTL* s)
{
    s->depthRB.reset();
    s->stencilRB.reset();
}

void CreateRenderBuffersMTL(OrvexDisplaySurfaceMTL* s)
{
    const DisplayBufferDesc target = TargetDesc(s);
    const DisplayBufferDesc system = SystemDesc(s);
    // The multisampled texture comes first, since it is what gets drawn to. targetColorRT becomes
    // its resolve texture and may be null here; StartFrameRenderingMTL then supplies the
    // drawable's.
    if (s->targetAAColorRT != nullptr)
        s->renderColorBuffer =
            WrapMetalColorSurface(s->renderColorBuffer, s->targetAAColorRT, s->targetColorRT, target);
    else if (s->targetColorRT != nullptr)
        s->renderColorBuffer = WrapMetalColorSurface(s->renderColorBuffer, s->targetColorRT, nullptr, target);
    else
        s->renderColorBuffer = ResetMetalRenderSurface(s->renderColorBuffer, true, system);
    s->renderDepthBuffer = WrapMetalDepthSurface(s->renderDepthBuffer, s->depthRB, s->stencilRB, target);
    // Separate system records exist only beside an off-screen target. Without one the render
    // colour record stands for the screen itself, and system records from an earlier setup are
    // deleted.
    if (s->targetColorRT != nullptr)
    {
        s->systemColorBuffer = ResetMetalRenderSurface(s->systemColorBuffer, true, system);
        s->systemDepthBuffer = ResetMetalRenderSurface(s->systemDepthBuffer, false, system);
    }
    else
    {
        DestroyMetalRenderSurface(s->systemColorBuffer);
        DestroyMetalRenderSurface(s->systemDepthBuffer);
        s->systemColorBuffer = nullptr;
        s->systemDepthBuffer = nullptr;
    }
}

// Frees the records themselves, so pointers obtained earlier, such as from
// GetMainDisplayColorBuffer, must not be used afterwards. The nulled fields make the next
// CreateRenderBuffersMTL allocate new ones.
void DestroyRenderBuffersMTL(OrvexDisplaySurfaceMTL* s)
{
    for (RenderSurfaceBase** record :
         {&s->renderColorBuffer, &s->systemColorBuffer, &s->renderDepthBuffer, &s->systemDepthBuffer})
    {
        DestroyMetalRenderSurface(*record);
        *record = nullptr;
    }
}

void StartFrameRenderingMTL(OrvexDisplaySurfaceMTL* s)
{
    // Let go before asking, so the surface does not hold one drawable while requesting another.
    s->drawable.reset();
    if (s->layer != nullptr)
        s->drawable = s->layer->NextDrawable();
    if (s->drawable == nullptr)
    {
        ForgetLastDrawable(s);
        return;
    }
    s->systemColorRB = s->drawable->GetTexture();
    if (s->systemColorRB == nullptr)
    {
        ForgetLastDrawable(s);
        DetachCamerasFromBuffers(s->renderColorBuffer, s->renderDepthBuffer);
        return;
    }
    // The drawable goes into the one record that reaches the screen. For a full-size surface with
    // 4 samples, the render record draws into targetAAColorRT and resolves into the drawable.
    if (s->targetColorRT != nullptr)
        s->systemColorBuffer = WrapMetalColorSurface(s->systemColorBuffer, s->systemColorRB, nullptr, SystemDesc(s));
    else if (s->targetAAColorRT != nullptr)
        // The drawable is the multisampled target's resolve texture.
        s->renderColorBuffer =
            WrapMetalColorSurface(s->renderColorBuffer, s->targetAAColorRT, s->systemColorRB, TargetDesc(s));
    else
        s->renderColorBuffer = WrapMetalColorSurface(s->renderColorBuffer, s->systemColorRB, nullptr, TargetDesc(s));
}

// Must follow PresentMTL, which needs the drawable. The records can still hold the drawable's
// texture after this; the next frame start replaces it or clears it.
void EndFrameRenderingMTL(OrvexDisplaySurfaceMTL* s)
{
    s->systemColorRB.reset();
    s->drawable.reset();
}

void PreparePresentMTL(OrvexDisplaySurfaceMTL* s)
{
    // Taken from the render buffers before the blit, so a 1280x720 target is captured at 1280x720
    // whatever the screen's size.
    if (s->allowScreenshot && IsScreenshotRequested())
    {
        BindDisplayRenderTarget(s->renderColorBuffer, s->renderDepthBuffer);
        CaptureRequestedScreenshot();
    }
    if (s->targetColorRT != nullptr)
    {
        if (s->systemColorBuffer == nullptr || s->systemDepthBuffer == nullptr)
            HandleAssertionFailure("PreparePresentMTL", nullptr, __FILE__, __LINE__,
                                   "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToDisplayTargetMTL(s);
    }
    // Sent with or without an off-screen target, and after the blit step so that the callback
    // comes behind it.
    NotifyFrameResolved();
}

void BlitToDisplayTargetMTL(OrvexDisplaySurfaceMTL* s)
{
    if (s->targetColorRT == nullptr || s->systemColorRB == nullptr)
        return;
    // The pass that drew the frame ends first; its store resolved a
    // multisampled target into targetColorRT.
    if (GfxDeviceMetal* device = GetCurrentMetalDevice())
        device->EndRenderPassMetal();
    // The blit goes into the buffer that recorded the frame's draws, which puts it after them on
    // the GPU.
    gpu::Ref<gpu::CommandBuffer> buffer = GetCurrentMetalCommandBuffer();
    // Without a device's buffer the display's own carries the blit and, at
    // the present, the drawable.
    if (buffer == nullptr)
    {
        // Kept in the static so that PresentMTL finds the same buffer and adds the drawable behind
        // the blit.
        if (s_OwnCommandBuffer == nullptr)
            s_OwnCommandBuffer = s->commandQueue->NewCommandBuffer();
        buffer = s_OwnCommandBuffer;
    }
    gpu::Ref<gpu::BlitEncoder> blit = buffer->NewBlitCommandEncoder();
    blit->ScaleFromTexture(s->targetColorRT, s->systemColorRB);
    blit->EndEncoding();
}

// Null covers both no current device and a device without a command buffer; callers then turn to
// s_OwnCommandBuffer.
gpu::Ref<gpu::CommandBuffer> GetCurrentMetalCommandBuffer()
{
    if (GetCurrentMetalDevice() != nullptr)
        if (gpu::Ref<gpu::CommandBuffer> buffer = GetCommandBufferMetal())
            return buffer;
    return nullptr;
}

void PresentMTL(OrvexDisplaySurfaceMTL* s)
{
    if (s->drawable == nullptr || s->drawable->GetTexture() == nullptr)
        return;
    if (gpu::Ref<gpu::CommandBuffer> buffer = GetCurrentMetalCommandBuffer())
    {
        // Encoded but not committed here: the device's buffer is finished and committed later, for
        // the main display in MainDisplayMetalHost::NotifyPresent.
        buffer->PresentDrawable(s->drawable);
        return;
    }
    // No device recording a frame: the display's own queue presents.
    if (s_OwnCommandBuffer == nullptr)
        s_OwnCommandBuffer = s->commandQueue->NewCommandBuffer();
    s_OwnCommandBuffer->PresentDrawable(s->drawable);
    s_OwnCommandBuffer->Commit();
    // Waits, so the frame has been through the GPU when this returns.
    s_OwnCommandBuffer->WaitUntilCompleted();
    // A committed command buffer cannot take more work, so the next frame has to start with a new
    // one.
    s_OwnCommandBuffer.reset();
}
