/*
 * Runs the Metal device's life, its frames and its render passes. A frame starts in
 * BeginFrameRenderingMetal, which raises the shared frame counter, makes sure of a command buffer
 * and sets the back buffer as target; FinishCommandBufferMetal later hands that buffer to its
 * caller. Setting a target only records it, and the encoder opens afterwards, so a clear that
 * comes first can become a load action. The command buffer, encoder and counters live in one
 * process-wide context, while the target setup and pass state live in the device and have to
 * change in step with it.
 */
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>

namespace
{
// The constructor sets this, and the destructor clears it only if it still points at the device
// being destroyed, so deleting an older device leaves a newer one current.
GfxDeviceMetal* s_CurrentMetalDevice = nullptr;
MetalClearQuadDrawer s_ClearQuadDrawer = nullptr;

// Doubles from 1 until the value is reached: 3000 gives 4096, and anything up to 1 gives 1. The
// stop at 1 << 30 keeps the doubling from overflowing int.
int RoundUpToPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result *= 2;
    return result;
}
} // namespace

MetalContext& GetMetalContext()
{
    // Built by the first call; C++ guarantees a single construction even when several threads
    // arrive at once.
    static MetalContext context;
    return context;
}

GfxDeviceMetal* GetCurrentMetalDevice()
{
    return s_CurrentMetalDevice;
}

void SetMetalClearQuadDrawer(MetalClearQuadDrawer drawer)
{
    s_ClearQuadDrawer = drawer;
}

void InitMetalCaps(gpu::Device& device)
{
    PrintConsole("Initializing Metal device caps\n");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = device.Name();
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.fullVersionString = "Metal";
    caps.driverVersionString = "Metal";
    SetMetalCapabilities(caps);
}

void SetMetalCapabilities(GraphicsCaps& caps)
{
    caps.shaderCaps = 30;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxAnisoLevel = 16;
    caps.hasAnisoFilter = 1;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.maxMRTs = 4;
    caps.hasBlendMinMax = 1;
    caps.has3DTextures = 1;
    caps.hasNativeDepthTexture = caps.hasDepthTexture = 1;
    caps.hasNativeShadowMap = 1;
    caps.hasShadowSamplers = 1;
    caps.hasPackedDepthStencil = caps.hasPackedDepthStencil2 = 1;
    caps.hasStencilInDepthTexture = 1;
    caps.hasMultiSample = caps.hasMultisampledRenderToTexture = 1;
    caps.hasHalfVertexFormats = 1;
    caps.hasMipMaxLevel = 1;
    caps.hasGPUSkinning = 0;
    caps.isNotES2 = 1;
    caps.supportsShadowRenderTextures = 1;
    // Depth already runs 0..1 after the device projection's own fix-up.
    caps.usesNativeClipSpace = 0;
    caps.npotTextureSupport = caps.npotRenderTextureSupport = 2;
    // A quarter of the physical memory after rounding up: 3000 MB becomes 4096 and is reported as
    // 1024. The floor of 1 covers a query that returns zero or less.
    caps.videoMemoryMB = float(RoundUpToPowerOfTwo(std::max(GetPhysicalMemoryMB(), 1)) / 4);
    // Formats as the pixel-format tables take them.
    std::fill(std::begin(caps.supportsTextureFormat), std::end(caps.supportsTextureFormat), uint8_t(0));
    // A format counts as supported when its table lookup gives something other than Invalid, so a
    // format added to the table shows up here without further edits.
    for (int format = 0; format < kTextureFormatCount; ++format)
        caps.supportsTextureFormat[format] =
            GetTexturePixelFormatMetal(format, false).format != gpu::PixelFormat::Invalid ? 1 : 0;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        caps.supportsRenderTextureFormat[format] =
            GetRenderTexturePixelFormatMetal(format, false) != gpu::PixelFormat::Invalid ? 1 : 0;
    // Depth and shadow-map render textures have no colour format.
    caps.supportsRenderTextureFormat[1] = caps.supportsRenderTextureFormat[3] = 1;
}

// The display comes first because it supplies the layer device; without one the result is null and
// neither the caps nor the program factory is touched. The caller owns the returned device.
GfxDevice* CreateMetalGfxDevice()
{
    unsigned width = 0, height = 0;
    gpu::Device* layerDevice = InitMainDisplayRenderingMetal(width, height);
    PrintConsole("Init: screen size %ux%u\n", width, height);
    if (layerDevice == nullptr)
        return nullptr;
    InitMetalCaps(*layerDevice);
    SetMetalGpuProgramFactory(&CreateGpuProgramMetal);
    return new GfxDeviceMetal(*layerDevice);
}

GfxDeviceMetal::GfxDeviceMetal(gpu::Device& device) : m_Device(device)
{
    TextureIdMap::Initialize();
    for (auto& stage : m_TextureTable)
        std::fill(std::begin(stage), std::end(stage), 0);
    m_BackColor = RenderSurfaceMetal{};
    m_BackDepth = RenderSurfaceMetal{};
    m_BackColor.samples = m_BackDepth.samples = 1;
    m_BackColor.isColor = 1;
    m_BackColor.isBackBuffer = m_BackDepth.isBackBuffer = 1;
    // The back-buffer pointers refer to members of this object, so the device must stay at one
    // address for its whole life.
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    // Pipeline keys are compared with memcmp, so any padding needs known values as well; assigning
    // member by member would leave it undefined.
    std::memset(&m_LastPipelineKey, 0, sizeof(m_LastPipelineKey));
    m_DeviceProjection.SetIdentity();
    RotateConstantBufferRing();
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_InvertCulling = false;
    m_OddNegativeScale = false;
    m_Wireframe = false;
    // Differs from the frame counter's starting value of 0, so the first BeginFrame prepares the
    // display.
    m_LastBeginFrame = -1;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultVertexBuffer = m_Device.NewBuffer(ones, sizeof(ones));
    // Set last, so GetCurrentMetalDevice does not hand out a half-built device.
    s_CurrentMetalDevice = this;
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Cleanups run before anything is released, while the buffers and caches they may refer to
    // still exist.
    RunDeviceCleanups();
    // Metal requires an encoder to be ended before it is released, so this precedes the reset of
    // the context's encoder below.
    EndRenderPassMetal();
    DeleteAllDeformedMeshBuffers();
    ReleaseDynamicVBO();
    ReleaseDefaultVertexStreams();
    // Deletes the head of the list until none is left; the loop relies on DeleteIndexBuffer taking
    // the buffer off the list. The vertex buffers below go the same way.
    while (m_IndexBuffers != nullptr)
        DeleteIndexBuffer(static_cast<IndexBuffer*>(m_IndexBuffers));
    while (m_VertexBuffers != nullptr)
        DeleteVertexBuffer(static_cast<VertexBuffer*>(m_VertexBuffers));
    m_Declarations.clear();
    m_Pipelines.clear();
    m_DepthStencils.clear();
    m_Samplers.clear();
    MetalContext& context = GetMetalContext();
    // Only the encoder is dropped; the queue and any command buffer stay with the context, which
    // outlives the device.
    context.encoder.reset();
    if (s_CurrentMetalDevice == this)
        s_CurrentMetalDevice = nullptr;
}

gpu::RenderEncoder* GfxDeviceMetal::GetRenderEncoder() const
{
    return GetMetalContext().encoder.get();
}

gpu::CommandBuffer* GfxDeviceMetal::GetCommandBuffer() const
{
    return GetMetalContext().commandBuffer.get();
}

// --- Frames

void BeginFrameRenderingMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    MetalContext& context = GetMetalContext();
    // Raised even when there is no device yet. BeginFrame compares against this number, so each
    // raise makes the next BeginFrame fetch the display's surfaces again.
    context.frameCounter.fetch_add(1, std::memory_order_acq_rel);
    GfxDeviceMetal* device = GetCurrentMetalDevice();
    if (device == nullptr)
        return;
    device->EnsureCommandBufferMetal();
    // The surfaces go through the unchecked device when there is one and straight to the Metal
    // device otherwise. A null colour or depth leaves the surface already set.
    GfxDevice* main = GetUncheckedGfxDevice();
    if (main == nullptr)
        main = device;
    if (color != nullptr)
        main->SetBackBufferColorSurface(color);
    if (depth != nullptr)
        main->SetBackBufferDepthSurface(depth);
    // A load byte of 1 makes BeginRenderPassMetal load the old contents; only 2 stands for
    // DontCare there.
    device->GetBackBufferColorRecord().loadAction = 1;
    device->GetBackBufferDepthRecord().loadAction = 1;
    GfxDevice* real = GetBackEndGfxDevice();
    if (real == nullptr)
        real = device;
    // The back buffer becomes the target; the setup takes over the
    // surfaces' load and store bytes and resets them.
    GfxRenderTargetSetup setup;
    RenderSurfaceBase* backColor = real->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = real->GetBackBufferDepthSurface();
    setup.color[0] = backColor;
    setup.depth = backDepth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    // No cube face is chosen. BeginRenderPassMetal clamps this to 0 and uses a face only for cube
    // textures.
    setup.cubemapFace = -1;
    setup.colorLoadAction = backColor->loadAction;
    setup.colorStoreAction = backColor->discardOnUnbind;
    setup.depthLoadAction = backDepth->loadAction;
    setup.depthStoreAction = backDepth->discardOnUnbind;
    backColor->loadAction = backColor->discardOnUnbind = 0;
    backDepth->loadAction = backDepth->discardOnUnbind = 0;
    real->SetRenderTargets(setup);
    device->RotateConstantBufferRing();
    device->ResetConstantBlockLayout();
}

// May be called repeatedly: a command buffer is created only when the context holds none, so work
// gathers in one buffer until FinishCommandBufferMetal takes it. A changed queue does not affect a
// command buffer that already exists.
void GfxDeviceMetal::EnsureCommandBufferMetal()
{
    MetalContext& context = GetMetalContext();
    // Taken from the main display's surface each time one is needed.
    if (gpu::Ref<gpu::CommandQueue> display = GetMainDisplayCommandQueueMetal())
        context.queue = std::move(display);
    else if (context.queue == nullptr)
        context.queue = m_Device.NewCommandQueue();
    if (context.commandBuffer == nullptr)
        context.commandBuffer = context.queue->NewCommandBuffer();
}

gpu::Ref<gpu::CommandBuffer> GetCommandBufferMetal()
{
    return GetMetalContext().commandBuffer;
}

// Hands the buffer over uncommitted and leaves the context with none, so the next
// EnsureCommandBufferMetal starts a fresh one. The result is null when no buffer was held.
gpu::Ref<gpu::CommandBuffer> FinishCommandBufferMetal()
{
    MetalContext& context = GetMetalContext();
    gpu::Ref<gpu::CommandBuffer> buffer = std::move(context.commandBuffer);
    context.commandBuffer.reset();
    if (buffer != nullptr)
    {
        // Captured by value now, because the counter may have moved on by the time the GPU
        // finishes: the buffer of frame 12 stores 12 even if frame 14 is being recorded. Metal
        // takes completed handlers only before the commit, which is why it is added here.
        const int32_t frame = context.frameCounter.load(std::memory_order_acquire);
        // Runs on the layer's worker: only the finished frame is stored.
        buffer->AddCompletedHandler([frame]
                                    { GetMetalContext().completedFrame.store(frame, std::memory_order_release); });
    }
    return buffer;
}

// Null surfaces are passed on as they are, whereas BeginFrameRenderingMetal skips them.
void SetBackBufferSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice* main = GetUncheckedGfxDevice();
    if (main == nullptr)
        main = GetCurrentMetalDevice();
    if (main == nullptr)
        return;
    main->SetBackBufferColorSurface(color);
    main->SetBackBufferDepthSurface(depth);
}

void GfxDeviceMetal::BeginFrame()
{
    MetalContext& context = GetMetalContext();
    const int32_t frame = context.frameCounter.load(std::memory_order_acquire);
    // The display work runs once per counter value. With the counter at 7, a second BeginFrame
    // finds 7 already remembered and only marks the frame as begun and ensures a command buffer.
    if (m_LastBeginFrame != frame)
    {
        StartFrameRenderingMetal();
        RenderSurfaceMetal* color = nullptr;
        RenderSurfaceMetal* depth = nullptr;
        GetMainDisplaySurfacesMetal(color, depth);
        // The display's descriptions are copied into the device's own records, so pointers to
        // m_BackColor and m_BackDepth stay the same from frame to frame.
        CopyRenderSurfaceDesc(&m_BackColor, color);
        CopyRenderSurfaceDesc(&m_BackDepth, depth);
        m_LastBeginFrame = frame;
    }
    m_InsideFrame = true;
    EnsureCommandBufferMetal();
}

std::vector<NullDrawRecord> JournalDrawListMetal(const gpu::CommandBuffer& buffer)
{
    std::vector<NullDrawRecord> draws;
    for (const gpu::Ref<gpu::RenderEncoder>& encoder : buffer.RenderEncoders())
        for (const gpu::RenderCommand& command : encoder->Commands())
        {
            NullDrawRecord record;
            if (command.call == gpu::RenderCall::DrawPrimitives)
            {
                // The two draw calls use the journal's fields the opposite way round: here index
                // holds the start and offset the count, while an indexed draw keeps its count in
                // index.
                record.start = command.index;
                record.count = int32_t(command.offset);
            }
            else if (command.call == gpu::RenderCall::DrawIndexedPrimitives)
            {
                record.indexed = true;
                record.count = command.index;
                record.start = int32_t(command.offset);
            }
            else
                continue;
            // Only the low four bits of mode give the primitive type. Plain triangles have no case
            // of their own and take the default.
            switch (gpu::PrimitiveType(command.mode & 0x0F))
            {
            case gpu::PrimitiveType::Point:
                record.topology = kPrimitivePoints;
                break;
            case gpu::PrimitiveType::Line:
                record.topology = kPrimitiveLines;
                break;
            case gpu::PrimitiveType::LineStrip:
                record.topology = kPrimitiveLineStrip;
                break;
            case gpu::PrimitiveType::TriangleStrip:
                record.topology = kPrimitiveTriangleStrip;
                break;
            default:
                record.topology = kPrimitiveTriangles;
                break;
            }
            record.instances = 1;
            record.vertexProgram = true;
            draws.push_back(record);
        }
    return draws;
}

void GfxDeviceMetal::PresentFrame()
{
    // Closes the last encoder and generates any pending mipmaps before the frame is read back and
    // reported.
    EndRenderPassMetal();
    if (m_KeepsDrawList)
    {
        // The local reference keeps the buffer alive during the walk. Without a buffer the list is
        // emptied, so draws of an earlier frame do not linger.
        const gpu::Ref<gpu::CommandBuffer> frame = GetCommandBufferMetal();
        m_LastFrameDraws = frame != nullptr ? JournalDrawListMetal(*frame) : std::vector<NullDrawRecord>();
    }
    MetalPresentRecord record;
    record.frameTime = m_Stats.m_FrameTime;
    record.renderThreadTime = m_Stats.m_RenderThreadTime;
    // The two times come from this device, but the counts come from the unchecked device when
    // there is one, which may be a different object.
    GfxDevice* main = GetUncheckedGfxDevice();
    const GfxDeviceStats& stats = (main != nullptr ? main : this)->GetFrameStats();
    record.drawCalls = stats.m_Device.drawCalls;
    record.batches = stats.m_Device.drawRanges;
    record.triangles = stats.m_Device.primitives;
    record.vertices = stats.m_Device.vertices;
    record.renderTargetChanges = stats.m_Device.renderTargetChanges;
    record.bufferUploads = stats.m_Device.vertexBufferUploads + stats.m_Device.indexBufferUploads;
    record.bufferUploadBytes = stats.m_Device.vertexBufferUploadBytes + stats.m_Device.indexBufferUploadBytes;
    NotifyPresentMetal(record);
    // The cached bindings belong to an encoder that has ended, and the next one starts with
    // nothing bound.
    InvalidateState();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, 2, 4194304, 65536);
}

// --- Render targets and passes

void GfxDeviceMetal::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Every colour slot is compared, not just the first colorCount. Load and store actions take no
    // part, so a change in those alone does not start a new pass.
    const bool same = std::equal(std::begin(setup.color), std::end(setup.color), std::begin(m_Setup.color)) &&
                      setup.depth == m_Setup.depth && setup.colorCount == m_Setup.colorCount &&
                      setup.mipLevel == m_Setup.mipLevel && setup.cubemapFace == m_Setup.cubemapFace;
    if (same)
        return;
    m_Stats.m_Device.renderTargetChanges += 1;
    InvalidateState();
    ApplyRenderTargetSetupMetal(setup);
}

void GfxDeviceMetal::ApplyRenderTargetSetupMetal(const GfxRenderTargetSetup& setup)
{
    // Has to run while m_Setup still describes the old targets, because EndRenderPassMetal reads
    // the first colour surface from it to generate mipmaps.
    EndRenderPassMetal();
    m_Setup = setup;
    m_PassState = kRenderPassPending;
    int w = 0, h = 0;
    if (setup.colorCount > 0 && setup.color[0] != nullptr)
    {
        const int shift = setup.mipLevel;
        // The size of the chosen mip level: a width of 1024 at level 2 gives 256. Shifting an int
        // by a negative amount or by 32 and more is undefined, so such levels give 0.
        w = shift >= 0 && shift < 32 ? setup.color[0]->width >> shift : 0;
        h = shift >= 0 && shift < 32 ? setup.color[0]->height >> shift : 0;
    }
    // Resets only the applied rectangles; the ones the getters return keep the caller's last
    // request.
    m_Viewport = m_Scissor = RectInt{0, 0, w, h};
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    // Null outside 0 to 7. Slot 0 is also null after a pass has ended, until targets are set
    // again.
    return index >= 0 && index < 8 ? m_Setup.color[index] : nullptr;
}

// Opens an encoder on the targets in m_Setup. Attachments whose clear flag is set are cleared; the
// others load their contents, or leave them undefined when the setup's load action is 2.
void GfxDeviceMetal::BeginRenderPassMetal(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    EnsureCommandBufferMetal();
    MetalContext& context = GetMetalContext();
    const int face = std::clamp(m_Setup.cubemapFace, 0, 5);
    const float black[4] = {0, 0, 0, 0};
    if (color == nullptr)
        color = black;
    gpu::RenderPassDescriptor pass;
    const int count = std::clamp(m_Setup.colorCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        auto* surface = static_cast<RenderSurfaceMetal*>(m_Setup.color[i]);
        // A slot without a texture is left empty and the later ones are not moved up, because
        // fragment outputs address attachments by index.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        gpu::RenderPassColorAttachmentDescriptor& a = pass.colorAttachments[i];
        a.texture = surface->texture;
        a.slice = surface->texture->Type() == gpu::TextureType::TypeCube ? face : 0;
        std::copy(color, color + 4, a.clearColor);
        a.level = m_Setup.mipLevel;
        a.loadAction = (clearFlags & kGfxClearColor)  ? gpu::LoadAction::Clear
                       : m_Setup.colorLoadAction == 2 ? gpu::LoadAction::DontCare
                                                      : gpu::LoadAction::Load;
        if (surface->samples >= 2)
        {
            // Multisampled contents are only ever seen through the resolve.
            a.storeAction = gpu::StoreAction::MultisampleResolve;
            a.resolveTexture = surface->secondTexture;
            // A multisampled texture has a single mip level, so the level set above cannot be used
            // for it.
            a.level = 0;
        }
        else
            a.storeAction = m_Setup.colorStoreAction == 1 ? gpu::StoreAction::DontCare : gpu::StoreAction::Store;
    }
    auto* depthSurface = static_cast<RenderSurfaceMetal*>(m_Setup.depth);
    if (depthSurface != nullptr)
    {
        // Multisampled depth is not resolved, so its samples are dropped at the end of the pass
        // even when the setup asks for a store.
        const bool discard = m_Setup.depthStoreAction == 1 || depthSurface->samples >= 2;
        if (depthSurface->texture != nullptr)
        {
            gpu::RenderPassDepthAttachmentDescriptor& a = pass.depthAttachment;
            a.texture = depthSurface->texture;
            a.slice = depthSurface->texture->Type() == gpu::TextureType::TypeCube ? face : 0;
            a.clearDepth = depth;
            a.loadAction = (clearFlags & kGfxClearDepth)  ? gpu::LoadAction::Clear
                           : m_Setup.depthLoadAction == 2 ? gpu::LoadAction::DontCare
                                                          : gpu::LoadAction::Load;
            a.storeAction = discard ? gpu::StoreAction::DontCare : gpu::StoreAction::Store;
        }
        // On a colour surface secondTexture is the resolve target, so isColor is checked before it
        // is attached as stencil.
        if (depthSurface->secondTexture != nullptr && depthSurface->isColor == 0)
        {
            gpu::RenderPassStencilAttachmentDescriptor& a = pass.stencilAttachment;
            a.texture = depthSurface->secondTexture;
            a.slice = depthSurface->secondTexture->Type() == gpu::TextureType::TypeCube ? face : 0;
            a.clearStencil = uint32_t(stencil);
            a.loadAction = (clearFlags & kGfxClearStencil) ? gpu::LoadAction::Clear
                           : m_Setup.depthLoadAction == 2  ? gpu::LoadAction::DontCare
                                                           : gpu::LoadAction::Load;
            a.storeAction = discard ? gpu::StoreAction::DontCare : gpu::StoreAction::Store;
        }
    }
    context.encoder = context.commandBuffer->NewRenderCommandEncoder(pass);
    m_PassState = kRenderPassOpen;
    // A new encoder starts with its own defaults, so rectangles set while no pass was open reach
    // Metal only here.
    context.encoder->SetViewport(gpu::Viewport{double(m_Viewport.x), double(m_Viewport.y), double(m_Viewport.width),
                                               double(m_Viewport.height), 0.0, 1.0});
    context.encoder->SetScissorRect(gpu::ScissorRect{m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height});
}

void GfxDeviceMetal::EndRenderPassMetal()
{
    // A pending target has no encoder yet and keeps its setup, and a second call after the end
    // does nothing.
    if (m_PassState != kRenderPassOpen)
        return;
    MetalContext& context = GetMetalContext();
    if (context.encoder != nullptr)
        context.encoder->EndEncoding();
    context.encoder.reset();
    auto* first = static_cast<RenderSurfaceMetal*>(m_Setup.colorCount > 0 ? m_Setup.color[0] : nullptr);
    if (first != nullptr && first->texture != nullptr && (first->flags & kSurfaceCreateMipmap) &&
        (first->flags & kSurfaceCreateAutoGenMips) && context.commandBuffer != nullptr)
    {
        // Possible only now that the render encoder has ended. For a multisampled surface the mip
        // chain belongs to the resolve texture, so that one is preferred when it exists.
        gpu::Ref<gpu::BlitEncoder> blit = context.commandBuffer->NewBlitCommandEncoder();
        blit->GenerateMipmaps(first->secondTexture != nullptr ? first->secondTexture : first->texture);
        blit->EndEncoding();
    }
    // Dropping the targets makes a later SetRenderTargets with the same surfaces count as a
    // change, so a new pass is set up instead of being skipped.
    m_Setup.color[0] = nullptr;
    m_Setup.depth = nullptr;
    m_PassState = kRenderPassEnded;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // Nothing has been drawn into this pass, so the clear becomes its load action and no quad is
    // needed.
    if (m_PassState == kRenderPassPending)
    {
        BeginRenderPassMetal(clearFlags, color, depth, stencil);
        return;
    }
    if (s_ClearQuadDrawer != nullptr)
    {
        s_ClearQuadDrawer(clearFlags, color, depth, stencil);
        return;
    }
    // Without the drawing layer the clear stays a clear: the pass is begun
    // again on the same targets with the clear as its load action.
    if (m_PassState == kRenderPassOpen)
    {
        // Copied before the pass ends, because EndRenderPassMetal nulls the first colour and the
        // depth target; the new pass would otherwise open without them.
        GfxRenderTargetSetup setup = m_Setup;
        EndRenderPassMetal();
        m_Setup = setup;
        m_PassState = kRenderPassPending;
        InvalidateState();
        BeginRenderPassMetal(clearFlags, color, depth, stencil);
    }
}

// --- Viewport and scissor

bool GfxDeviceMetal::IsActiveBackBuffer() const
{
    const RenderSurfaceBase* surface = m_Setup.colorCount > 0 ? m_Setup.color[0] : nullptr;
    return surface != nullptr && surface->isBackBuffer != 0;
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_ViewportGiven = rect;
    RectInt applied = rect;
    // Back-buffer rectangles count y from the bottom and Metal counts from the top: on a surface
    // 960 high, y 0 with height 100 becomes 860. Negative results are held at 0, and other targets
    // are not flipped.
    if (IsActiveBackBuffer())
        applied.y = std::max(0, m_Setup.color[0]->height - rect.y - rect.height);
    SetViewportMetal(applied);
}

void GfxDeviceMetal::SetViewportMetal(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_PassState == kRenderPassOpen && GetMetalContext().encoder != nullptr)
        GetMetalContext().encoder->SetViewport(
            gpu::Viewport{double(rect.x), double(rect.y), double(rect.width), double(rect.height), 0.0, 1.0});
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_ScissorGiven = rect;
    RectInt applied = rect;
    // The same flip as in SetViewport, so both rectangles stay aligned on the back buffer.
    if (IsActiveBackBuffer())
        applied.y = std::max(0, m_Setup.color[0]->height - rect.y - rect.height);
    SetScissorMetal(applied);
}

void GfxDeviceMetal::SetScissorMetal(const RectInt& rect)
{
    m_Scissor = rect;
    if (m_PassState == kRenderPassOpen && GetMetalContext().encoder != nullptr)
        GetMetalContext().encoder->SetScissorRect(gpu::ScissorRect{rect.x, rect.y, rect.width, rect.height});
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* surface = m_Setup.colorCount > 0 ? m_Setup.color[0] : nullptr;
    // Metal has no switch for the scissor test, so disabling it means a rectangle as large as the
    // first colour surface. GetScissorRect still returns the last rectangle asked for.
    SetScissorMetal(RectInt{0, 0, surface != nullptr ? surface->width : 0, surface != nullptr ? surface->height : 0});
}
