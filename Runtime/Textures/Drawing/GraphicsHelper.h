#pragma once
// Clearing the current target and drawing quads over it at once, outside
// the render loops. They hold no state.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
struct VertexChannelBindings;
namespace Shading
{
class PropertySheet;
}

namespace GraphicsHelper
{
// The device's clear when it covers just the viewport (the viewport is the
// whole target, or the device's clear keeps to the viewport), else the
// clear quad over the viewport.
void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil,
           const Shading::PropertySheet* properties = nullptr);
} // namespace GraphicsHelper

// Pass (flags & 7) of the clear shader over the viewport; nothing, silently,
// without the clear shader or with one of another pass count.
void DrawClearQuad(uint32_t clearFlags, const float color[4], const Shading::PropertySheet* properties);

// One white quad over [0, 1] x [0, 1] at z 0.1 with texture coordinates up
// to (u, v), flipped vertically when asked.
void DrawFullscreenTexturedQuad(GfxDevice& device, const VertexChannelBindings* channels, bool flipV, float u, float v);

// Sets the targets with the surfaces' pending load actions, which the
// surfaces then forget. At most 8 colour surfaces.
void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                                 RenderSurfaceBase* depth, int mipLevel, int cubeFace);
