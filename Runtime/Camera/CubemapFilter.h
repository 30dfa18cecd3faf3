#pragma once
// The passes that turn a rendered cube into a blurred mip chain for rough
// reflections, and the blend that mixes (or copies) two cubes: full-screen
// quads drawn face by face and level by level with the hidden shaders
// "Hidden/CubeBlur", "Hidden/CubeCopy" and "Hidden/CubeBlend". Main thread.
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstdint>

class GfxDevice;
class Material;
class RenderTexture;
class Texture;
struct VertexChannelBindings;

// One call's drawing state: the material whose pass 0 is applied and the
// bindings that pass gave, and the per-draw values of the next quad.
struct CubeFilterPass
{
    Material* material = nullptr;
    int passIndex = 0;
    const VertexChannelBindings* channels = nullptr;
    ShaderPropertyBlock properties;
    GfxDevice* device = nullptr;

    // Applies pass 0 of a material other than the current one.
    void Use(Material& next);
};

// The directions the corners (0,0), (1,0), (1,1), (0,1) of face f sample.
const float (&CubeFaceCorners(int face))[4][3];

void DrawCubeFace(GfxDevice& device, CubeFilterPass& pass, RenderTexture* target, int mip, int face, float depth);

// dst = lerp(srcA, srcB, t) on every face and level of dst; false without
// the blend shader.
bool BlendCubemap(Texture* srcA, Texture* srcB, float t, RenderTexture* dst);

// Blurs the levels [startMip, endMip] (endMip -1: all) of the faces in the
// mask, ping-ponging through work; -1 when a texture or shader is missing.
int ConvolveCubemap(RenderTexture* cube, RenderTexture* work, bool skipLowerCopy, uint32_t faceMask, int startMip,
                    int endMip, bool finish);

// The materials are made on first use and kept; tests that replace the
// shaders forget them.
void ForgetCubemapFilterMaterials();
