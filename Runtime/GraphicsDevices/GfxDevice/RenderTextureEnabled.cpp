/*
 * Answers what render textures can do, from the graphics caps or from an override that replaces
 * them entirely. The on/off switch is separate: it affects RenderTextureIsEnabled alone and leaves
 * the reported caps as they are.
 */
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"

#include <atomic>

namespace
{
// Relaxed order is enough because the flag guards no other data.
std::atomic<bool> s_SwitchedOn{true};
bool s_Overridden = false;
RenderTextureCaps s_Override;
RenderTextureCaps s_FromDevice;

// Sample counts 1, 2, 4 and 8 up to the device's largest.
int32_t SampleCountMask(int maxSamples)
{
    // The sample count itself is the bit number, so a maximum of 4 gives 2 + 4 + 16 = 22. Bit 1 is
    // set even when the maximum is 0.
    int32_t mask = 1 << 1;
    for (int samples = 2; samples <= 8; samples *= 2)
        if (samples <= maxSamples)
            mask |= 1 << samples;
    return mask;
}

bool AnyFormatSupported(const uint8_t (&formats)[kRenderTextureFormatCount])
{
    for (uint8_t supported : formats)
        if (supported)
            return true;
    return false;
}
} // namespace

RenderTextureCaps RenderTextureCapsFromGraphicsCaps(const GraphicsCaps& caps)
{
    RenderTextureCaps rt;
    rt.hasRenderTextures = AnyFormatSupported(caps.supportsRenderTextureFormat);
    rt.maxRenderTextureSize = caps.maxRenderTextureSize;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        rt.supportsRenderTextureFormat[i] = caps.supportsRenderTextureFormat[i];
    rt.npotRenderTextureSupport = caps.npotRenderTextureSupport;
    // Every OpenGL ES framebuffer takes cube faces; volume slices need 3.0.
    rt.hasCubeRenderTextures = rt.hasRenderTextures;
    rt.has3DTextures = caps.has3DTextures != 0;
    rt.hasVolumeRenderTextures = caps.has3DTextures != 0 && caps.isNotES2 != 0;
    rt.hasNativeDepthTexture = caps.hasNativeDepthTexture != 0;
    rt.hasNativeShadowMap = caps.hasNativeShadowMap != 0;
    rt.hasRenderTextureMipmaps = rt.hasRenderTextures;
    rt.hasRenderTextureMSAA = caps.hasMultiSample != 0 || caps.hasMultisampledRenderToTexture != 0;
    rt.hasMSAAAutoResolve = caps.hasMultisampledRenderToTexture != 0;
    const int32_t mask = SampleCountMask(caps.gles.maxSamples);
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        rt.colorSampleCountMask[i] = mask;
        // Without an sRGB colour format only single-sampled sRGB targets are reported.
        rt.srgbColorSampleCountMask[i] = caps.gles.srgbColorInternalFormat != 0 ? mask : (1 << 1);
    }
    for (int32_t& depthMask : rt.depthSampleCountMask)
        depthMask = mask;
    rt.hasDepthTextureOfColorTargets = caps.hasDepthTexture != 0;
    // OpenGL samples a render texture the way it was drawn.
    rt.renderTexturesNeedNoFlip = true;
    rt.halfFormatsFilterable = caps.gles.hasHalfLinearFilter != 0;
    rt.floatFormatsFilterable = caps.gles.hasFloatLinearFilter != 0;
    return rt;
}

// Rebuilt on each call without an override, so later changes to the graphics caps show up. The
// reference names shared storage that the next call may rewrite; copy it to keep a snapshot.
const RenderTextureCaps& GetRenderTextureCaps()
{
    if (s_Overridden)
        return s_Override;
    s_FromDevice = RenderTextureCapsFromGraphicsCaps(GetGraphicsCaps());
    return s_FromDevice;
}

// The caps are copied, so the caller's record may go away; null returns to the device's values.
void SetRenderTextureCapsOverride(const RenderTextureCaps* caps)
{
    s_Overridden = caps != nullptr;
    if (caps != nullptr)
        s_Override = *caps;
}

bool RenderTexturesNeedNoFlip()
{
    // True matches what RenderTextureCapsFromGraphicsCaps sets, without rebuilding the record.
    return s_Overridden ? s_Override.renderTexturesNeedNoFlip : true;
}

bool RenderTextureIsEnabled()
{
    // The switch is tested first, so turning it off wins even over an override that has render
    // textures.
    if (!s_SwitchedOn.load(std::memory_order_relaxed))
        return false;
    if (s_Overridden)
        return s_Override.hasRenderTextures;
    return AnyFormatSupported(GetGraphicsCaps().supportsRenderTextureFormat);
}

void RenderTextureSetSwitchedOn(bool on)
{
    s_SwitchedOn.store(on, std::memory_order_relaxed);
}
