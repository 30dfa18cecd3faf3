#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"

namespace
{
bool s_DeviceAvailable = true;
MetalDisplayHost* s_Host = nullptr;
// The display's size when none is asked for.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

void MakeDepthTextures(MetalDisplay& display, int width, int height)
{
    gpu::TextureDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.format = gpu::PixelFormat::Depth32Float;
    display.depth.texture = display.device->NewTexture(descriptor);
    descriptor.format = gpu::PixelFormat::Stencil8;
    display.depth.secondTexture = display.device->NewTexture(descriptor);
}

void CommitFinishedCommandBuffer()
{
    gpu::Ref<gpu::CommandBuffer> finished = FinishCommandBufferMetal();
    if (finished != nullptr)
        finished->Commit();
}
} // namespace

void SetMetalDisplayHost(MetalDisplayHost* host)
{
    s_Host = host;
    // The queue is the host's (or the built-in display's) from now on.
    GetMetalContext().queue.reset();
}

MetalDisplayHost* GetMetalDisplayHost()
{
    return s_Host;
}

MetalDisplay& GetMetalDisplay()
{
    static MetalDisplay display;
    return display;
}

void SetMetalDeviceAvailable(bool available)
{
    s_DeviceAvailable = available;
}

bool InitializeMetalDisplay(int width, int height)
{
    MetalDisplay& display = GetMetalDisplay();
    if (!s_DeviceAvailable)
        return false;
    if (display.device != nullptr)
        return true;
    width = width > 0 ? width : kDefaultWidth;
    height = height > 0 ? height : kDefaultHeight;
    display.device = &gpu::GetDefaultDevice();
    display.queue = display.device->NewCommandQueue();
    display.layer = std::make_unique<gpu::DrawableLayer>(*display.device, width, height);
    display.color = RenderSurfaceMetal{};
    display.depth = RenderSurfaceMetal{};
    for (RenderSurfaceMetal* surface : {&display.color, &display.depth})
    {
        surface->width = width;
        surface->height = height;
        surface->samples = 1;
        surface->isBackBuffer = 1;
    }
    display.color.isColor = 1;
    MakeDepthTextures(display, width, height);
    return true;
}

void ShutdownMetalDisplay()
{
    MetalDisplay& display = GetMetalDisplay();
    MetalContext& context = GetMetalContext();
    if (context.commandBuffer != nullptr)
    {
        context.commandBuffer->Commit();
        context.commandBuffer->WaitUntilCompleted();
    }
    context.commandBuffer.reset();
    context.encoder.reset();
    if (context.queue != nullptr)
        context.queue->WaitUntilIdle();
    context.queue.reset();
    display.drawable.reset();
    display.layer.reset();
    display.queue.reset();
    display.color = RenderSurfaceMetal{};
    display.depth = RenderSurfaceMetal{};
    display.device = nullptr;
    display.startedFrames = display.presentedFrames = 0;
}

gpu::Device* InitMainDisplayRenderingMetal(unsigned& width, unsigned& height)
{
    if (s_Host != nullptr)
        return s_Host->InitMainDisplayRendering(width, height);
    MetalDisplay& display = GetMetalDisplay();
    if (display.device == nullptr)
        InitializeMetalDisplay();
    width = display.layer != nullptr ? unsigned(display.layer->Width()) : 0u;
    height = display.layer != nullptr ? unsigned(display.layer->Height()) : 0u;
    return display.device;
}

gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueueMetal()
{
    if (s_Host != nullptr)
        return s_Host->GetMainDisplayCommandQueue();
    return GetMetalDisplay().queue;
}

void StartFrameRenderingMetal()
{
    if (s_Host != nullptr)
    {
        s_Host->StartFrameRendering();
        return;
    }
    MetalDisplay& display = GetMetalDisplay();
    if (display.layer == nullptr)
        return;
    display.drawable = display.layer->NextDrawable();
    display.color.texture = display.drawable != nullptr ? display.drawable->GetTexture() : nullptr;
    ++display.startedFrames;
}

void GetMainDisplaySurfacesMetal(RenderSurfaceMetal*& color, RenderSurfaceMetal*& depth)
{
    color = depth = nullptr;
    if (s_Host != nullptr)
    {
        s_Host->GetMainDisplayBuffers(color, depth);
        return;
    }
    MetalDisplay& display = GetMetalDisplay();
    color = &display.color;
    depth = &display.depth;
}

void NotifyPresentMetal(const MetalPresentRecord& record)
{
    if (s_Host != nullptr)
    {
        s_Host->NotifyPresent(record);
        CommitFinishedCommandBuffer();
        return;
    }
    MetalDisplay& display = GetMetalDisplay();
    display.lastPresent = record;
    gpu::Ref<gpu::CommandBuffer> current = GetCommandBufferMetal();
    if (current != nullptr && display.drawable != nullptr)
        current->PresentDrawable(display.drawable);
    CommitFinishedCommandBuffer();
    ++display.presentedFrames;
}
