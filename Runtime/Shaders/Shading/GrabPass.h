#pragma once
// Grab passes: a pass that draws nothing and copies what the current camera
// has rendered into a temporary texture published as a global property.
// Unnamed grabs re-grab each time into "_GrabTexture"; a named grab copies
// once per camera render and is reused under its name.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>

class RenderTexture;

namespace Shading
{
class Pass;
}

// What a grab reads of the current camera. The camera layer, above this
// one, installs the query; without it (or without a camera) nothing grabs.
struct GrabPassCameraInfo
{
    Rectf screenViewport; // the camera's viewport in screen pixels
    RectInt grabRect;     // render rectangle rounded and adjusted for the device
    bool hdr = false;
};
using GrabPassCameraQuery = bool (*)(GrabPassCameraInfo& out);
void SetGrabPassCameraQuery(GrabPassCameraQuery query);
// The temporary pool's lending, which lives with the render loops above
// this layer; installed with the camera query.
struct GrabPassTexturePool
{
    RenderTexture* (*acquire)(int width, int height, int depthBuffer, int format);
    void (*release)(RenderTexture* texture);
};
void SetGrabPassTexturePool(const GrabPassTexturePool& pool);

void ApplyGrabPass(const Shading::Pass& pass);
// End of a camera's rendering: the grab textures go back to the pool.
void ReleaseGrabPassTextures();
// The pool destroyed its textures: forget them without releasing.
void ClearGrabPassTextures();
bool IsGrabPassSupported();
