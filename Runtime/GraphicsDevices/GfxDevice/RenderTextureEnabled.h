#pragma once
// What render textures can do on the running device: whether they can be
// used at all (RenderTextureIsEnabled, which RenderTexture::IsEnabled
// answers) and the capabilities their creation checks. The values come
// from the device's capability record unless a test pins them.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <cstdint>

constexpr int kRenderTextureDepthFormatCount = 3;

struct RenderTextureCaps
{
    bool hasRenderTextures = false;
    int32_t maxRenderTextureSize = 0;
    uint8_t supportsRenderTextureFormat[kRenderTextureFormatCount] = {};
    // 0 refuses sizes that are not powers of two.
    int32_t npotRenderTextureSupport = 0;
    bool hasCubeRenderTextures = false;
    bool has3DTextures = false;
    bool hasVolumeRenderTextures = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool hasRenderTextureMipmaps = false;
    bool noCubeRenderTextureMipmaps = false;
    bool noVolumeRenderTextureMipmaps = false;
    bool hasRenderTextureMSAA = false;
    // The device resolves multisampled colour itself: no resolve surface.
    bool hasMSAAAutoResolve = false;
    // Bit n set when n samples are supported.
    int32_t colorSampleCountMask[kRenderTextureFormatCount] = {};
    int32_t srgbColorSampleCountMask[kRenderTextureFormatCount] = {};
    int32_t depthSampleCountMask[kRenderTextureDepthFormatCount] = {};
    bool hasDepthTextureOfColorTargets = false;
    bool noDepthTextureOfColorTargets = false;
    // Render textures keep the screen's vertical orientation.
    bool renderTexturesNeedNoFlip = false;
    bool halfFormatsFilterable = false;
    bool floatFormatsFilterable = false;
};

// The record the capability record implies (the OpenGL ES section included).
RenderTextureCaps RenderTextureCapsFromGraphicsCaps(const GraphicsCaps& caps);
// The pinned record, else the one of GetGraphicsCaps().
const RenderTextureCaps& GetRenderTextureCaps();
// Pins a copy of the record; null goes back to the device's.
void SetRenderTextureCapsOverride(const RenderTextureCaps* caps);

// renderTexturesNeedNoFlip of GetRenderTextureCaps, without building the
// record (activation asks it every time).
bool RenderTexturesNeedNoFlip();

// hasRenderTextures, while they are switched on.
bool RenderTextureIsEnabled();
// On by default.
void RenderTextureSetSwitchedOn(bool on);
