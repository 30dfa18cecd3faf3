/*
 * Passes the Metal device's display requests to a single installed host, kept as a plain pointer
 * that is not owned here. Without a host, the getters answer null and a zero size, and the frame
 * start does nothing. Presenting differs: the current command buffer is finished and committed
 * with or without a host.
 */
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"

namespace
{
MetalDisplayHost* s_Host = nullptr;
} // namespace

void SetMetalDisplayHost(MetalDisplayHost* host)
{
    s_Host = host;
    // The queue is the new host's from now on.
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

gpu::Device* InitMainDisplayRenderingMetal(unsigned& width, unsigned& height)
{
    width = height = 0;
    return s_Host != nullptr ? s_Host->InitMainDisplayRendering(width, height) : nullptr;
}

gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueueMetal()
{
    return s_Host != nullptr ? s_Host->GetMainDisplayCommandQueue() : nullptr;
}

void StartFrameRenderingMetal()
{
    if (s_Host != nullptr)
        s_Host->StartFrameRendering();
}

void GetMainDisplaySurfacesMetal(RenderSurfaceMetal*& color, RenderSurfaceMetal*& depth)
{
    color = depth = nullptr;
    if (s_Host != nullptr)
        s_Host->GetMainDisplayBuffers(color, depth);
}

void NotifyPresentMetal(const MetalPresentRecord& record)
{
    if (s_Host != nullptr)
        s_Host->NotifyPresent(record);
    // The host goes first because a committed buffer takes no further commands.
    if (gpu::Ref<gpu::CommandBuffer> finished = FinishCommandBufferMetal())
        finished->Commit();
}
