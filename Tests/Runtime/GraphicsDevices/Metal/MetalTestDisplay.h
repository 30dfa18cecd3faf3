#pragma once
// A main display of one drawable layer that hosts the Metal device where
// the shell's display surfaces are not linked (the device's tests and
// benchmarks): a drawable each frame becomes the colour record, a depth
// texture with its stencil the depth record, and the present goes into the
// device's current command buffer.
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"

#include <memory>

class MetalTestDisplay final : public MetalDisplayHost
{
public:
    gpu::Device* device = nullptr;
    gpu::Ref<gpu::CommandQueue> queue;
    std::unique_ptr<gpu::DrawableLayer> layer;
    gpu::Ref<gpu::Drawable> drawable;
    RenderSurfaceMetal color, depth;
    // False: the machine has no layer device.
    bool deviceAvailable = true;
    int startedFrames = 0;
    int presentedFrames = 0;
    MetalPresentRecord lastPresent;

    // Makes the layer of the size and installs the display as the host.
    void Open(int width, int height)
    {
        Close();
        device = &gpu::GetDefaultDevice();
        queue = device->NewCommandQueue();
        layer = std::make_unique<gpu::DrawableLayer>(*device, width, height);
        for (RenderSurfaceMetal* surface : {&color, &depth})
        {
            *surface = RenderSurfaceMetal{};
            surface->width = width;
            surface->height = height;
            surface->samples = 1;
            surface->isBackBuffer = 1;
        }
        color.isColor = 1;
        gpu::TextureDescriptor descriptor;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.format = gpu::PixelFormat::Depth32Float;
        depth.texture = device->NewTexture(descriptor);
        descriptor.format = gpu::PixelFormat::Stencil8;
        depth.secondTexture = device->NewTexture(descriptor);
        SetMetalDisplayHost(this);
    }
    // Runs what the device left and uninstalls the display.
    void Close()
    {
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
        if (GetMetalDisplayHost() == this)
            SetMetalDisplayHost(nullptr);
        drawable.reset();
        layer.reset();
        queue.reset();
        color = depth = RenderSurfaceMetal{};
        device = nullptr;
        startedFrames = presentedFrames = 0;
    }
    ~MetalTestDisplay() override { Close(); }

    gpu::Device* InitMainDisplayRendering(unsigned& width, unsigned& height) override
    {
        width = layer != nullptr ? unsigned(layer->Width()) : 0u;
        height = layer != nullptr ? unsigned(layer->Height()) : 0u;
        return deviceAvailable ? device : nullptr;
    }
    gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueue() override { return queue; }
    void StartFrameRendering() override
    {
        if (layer == nullptr)
            return;
        drawable = layer->NextDrawable();
        color.texture = drawable != nullptr ? drawable->GetTexture() : nullptr;
        ++startedFrames;
    }
    void GetMainDisplayBuffers(RenderSurfaceMetal*& colorRecord, RenderSurfaceMetal*& depthRecord) override
    {
        colorRecord = layer != nullptr ? &color : nullptr;
        depthRecord = layer != nullptr ? &depth : nullptr;
    }
    void NotifyPresent(const MetalPresentRecord& record) override
    {
        lastPresent = record;
        gpu::Ref<gpu::CommandBuffer> current = GetCommandBufferMetal();
        if (current != nullptr && drawable != nullptr)
            current->PresentDrawable(drawable);
        ++presentedFrames;
    }
};
