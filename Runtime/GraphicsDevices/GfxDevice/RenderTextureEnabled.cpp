#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <atomic>

namespace
{
std::atomic<bool> s_SwitchedOn{true};
} // namespace

bool RenderTextureIsEnabled()
{
    if (!s_SwitchedOn.load(std::memory_order_relaxed))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (uint8_t supported : caps.supportsRenderTextureFormat)
        if (supported)
            return true;
    return false;
}

void RenderTextureSetSwitchedOn(bool on)
{
    s_SwitchedOn.store(on, std::memory_order_relaxed);
}
