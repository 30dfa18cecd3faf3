#pragma once
// What the Metal device asks of the iOS layer: the layer device, the main
// display's drawables and its colour and depth surface records, the
// system-version flag, frame start and the present notification. This
// platform's iOS layer drives OpenGL ES only, so the Metal path of it lives
// here, small, until that layer gains one.
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"

#include <memory>

// Frame timing, then the main device's frame statistics.
struct MetalPresentRecord
{
    float frameTime = 0.0f;
    float renderThreadTime = 0.0f;
    int32_t drawCalls = 0, batches = 0, triangles = 0, vertices = 0;
    int32_t renderTargetChanges = 0, bufferUploads = 0, bufferUploadBytes = 0;
};

struct MetalDisplay
{
    gpu::Device* device = nullptr;
    gpu::Ref<gpu::CommandQueue> queue;
    std::unique_ptr<gpu::DrawableLayer> layer;
    gpu::Ref<gpu::Drawable> drawable;
    // The main display's current surfaces: the drawable's texture, and a
    // depth texture with its stencil.
    RenderSurfaceMetal color, depth;
    // Stencil faces follow the winding from system version 8.1 on.
    bool systemAtLeast81 = true;
    int startedFrames = 0;
    int presentedFrames = 0;
    MetalPresentRecord lastPresent;
};

MetalDisplay& GetMetalDisplay();
// The main display's rendering initialisation: the layer device, a queue
// and a drawable layer of the size (the display's when 0). False when
// there is no device.
bool InitializeMetalDisplay(int width = 0, int height = 0);
void ShutdownMetalDisplay();
// Frame rendering start: the next drawable becomes the colour surface.
void StartFrameRenderingMetal();
// Encodes the drawable's presentation into the current command buffer and
// commits it.
void NotifyPresentMetal(const MetalPresentRecord& record);
// Tests: no layer device, as on a machine without one.
void SetMetalDeviceAvailable(bool available);
