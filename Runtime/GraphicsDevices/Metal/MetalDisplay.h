#pragma once
// What the Metal device asks of the iOS layer: the main display's rendering
// initialisation and the layer device, the main display surface's command
// queue, the frame's start on the displays with the main display's colour
// and depth records, the system-version flag and the present notification.
// The layer installs its display surfaces as the host (MetalDisplayHost);
// without one there is no layer device and so no Metal device.
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"

// Frame timing, then the main device's frame statistics.
struct MetalPresentRecord
{
    float frameTime = 0.0f;
    float renderThreadTime = 0.0f;
    int32_t drawCalls = 0, batches = 0, triangles = 0, vertices = 0;
    int32_t renderTargetChanges = 0, bufferUploads = 0, bufferUploadBytes = 0;
};

// The iOS layer's side of the device, owned here so the layer above can
// fill it.
class MetalDisplayHost
{
public:
    virtual ~MetalDisplayHost() = default;
    // Prepares the main display for rendering; its size in pixels and the
    // process's layer device (null when there is none).
    virtual gpu::Device* InitMainDisplayRendering(unsigned& width, unsigned& height) = 0;
    // The main display surface's queue (null before it exists).
    virtual gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueue() = 0;
    // Every display's frame start; once per frame however often it is asked.
    virtual void StartFrameRendering() = 0;
    // The main display's engine records (null without a surface).
    virtual void GetMainDisplayBuffers(RenderSurfaceMetal*& color, RenderSurfaceMetal*& depth) = 0;
    // The displays encode their presents into the current command buffer,
    // which the device then commits.
    virtual void NotifyPresent(const MetalPresentRecord& record) = 0;
};
void SetMetalDisplayHost(MetalDisplayHost* host);
MetalDisplayHost* GetMetalDisplayHost();

// The iOS layer's flags the device reads.
struct MetalDisplay
{
    // Stencil faces follow the winding from system version 8.1 on.
    bool systemAtLeast81 = true;
};
MetalDisplay& GetMetalDisplay();

// What the device calls, answered by the host (nothing without one).
// The main display prepared; the layer device (null: none) and the size.
gpu::Device* InitMainDisplayRenderingMetal(unsigned& width, unsigned& height);
gpu::Ref<gpu::CommandQueue> GetMainDisplayCommandQueueMetal();
// Frame rendering start on the displays.
void StartFrameRenderingMetal();
// The main display's colour and depth records (null without them).
void GetMainDisplaySurfacesMetal(RenderSurfaceMetal*& color, RenderSurfaceMetal*& depth);
// The displays' presents encoded into the current command buffer, which is
// then committed.
void NotifyPresentMetal(const MetalPresentRecord& record);
