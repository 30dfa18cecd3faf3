#pragma once
// Directional shadows gathered into a screen-sized texture by one
// full-screen pass of "Hidden/Internal-PrePassCollectShadows", from the
// cascaded map and the receiver parameters already set; receivers then
// sample it under "SHADOWS_SCREEN".
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class Camera;
class Light;
class Material;
class RenderTexture;

// The part of the camera's depth texture its depth pass drew into, in
// texture coordinates; the rest holds the clear value (1).
struct DepthTextureFootprint
{
    float uMin, vMin, uMax, vMax;
};

// The "Screenspace ShadowMap" temporary (camera size, no depth, 8-bit
// colour), or null when it cannot be made. The shadow map goes back to the
// pool. With the depth texture's footprint, pixels that can only read its
// clear value come from the clear where every collector pass gives them 1.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap, int shadowType,
                                         ShaderPassContext& passContext,
                                         const DepthTextureFootprint* depthFootprint = nullptr);
// The texels the last collection drew its program over: the viewport's, or
// fewer with a footprint; 0 without a target.
int64_t GetLastCollectedTexels();

// The collector material, made on first use and kept; null without the
// shader.
Material* GetShadowCollectorMaterial();
// The pass the collector draws with: 0, or the "PCF_5x5" filter pass for
// soft shadows where the device can run it.
int ChooseShadowCollectorPass(int shadowType);
// The pass CollectScreenSpaceShadows draws with: the one above, or for hard
// shadows the collector's pass tagged "ShadowmapCascades" = "RepeatFirst"
// when the receivers' matrices of cascades 2 and 3 are cascade 0's (one or
// two cascades), which gives the same pixels with fewer products.
int ChooseShadowCollectorPassForReceivers(int shadowType);
