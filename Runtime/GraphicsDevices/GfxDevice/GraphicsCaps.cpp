/*
 * Holds the one process-wide capability record, which callers reach and change by reference.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i <= 21; ++i)
        supportsTextureFormat[i] = 1;
    // The device-default formats.
    supportsRenderTextureFormat[7] = 1;
    supportsRenderTextureFormat[9] = 1;
}

namespace
{
GraphicsCaps& Storage()
{
    // Built on first use, so it is ready even for static initialisers elsewhere.
    static GraphicsCaps caps;
    return caps;
}
} // namespace

GraphicsCaps& GetGraphicsCaps()
{
    return Storage();
}

void ResetGraphicsCaps()
{
    // Assigned in place, so references handed out earlier stay valid.
    Storage() = GraphicsCaps();
}

void SetRenderPathCapsForTests(bool enable)
{
    GraphicsCaps& caps = Storage();
    const bool targets = caps.supportsRenderTextureFormat[0] != 0 && caps.hasDepthTexture != 0;
    caps.hasPrePassRenderPath = enable && targets ? 1 : 0;
    // Deferred also needs four render targets.
    caps.hasDeferredRenderPath = enable && targets && caps.maxMRTs >= 4 ? 1 : 0;
}
