#pragma once
// What every render loop does per drawn object or pass: the world matrix,
// the lightmap keywords and textures, the lightmap decode values, the
// quality level's pass filter and the subshader a replacement shader draws
// with.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class LightmapSettings;
class Material;
class Shader;
namespace Shading
{
class Pass;
}

// The keyword set and per-pass values a pass is drawn with. The process-wide
// one is the shader system's pass context.
using PassStateContext = ShaderPassContext;
// Null before the shader system starts.
PassStateContext* GetDefaultPassStateContext();

// A renderer's two lightmap indices: static first, then dynamic.
struct LightmapIndices
{
    uint16_t staticIndex = 0xFFFF;
    uint16_t dynamicIndex = 0xFFFF;

    bool HasStaticLightmap() const { return staticIndex < 0xFFFE; }
    bool HasDynamicLightmap() const { return dynamicIndex != 0xFFFF; }
    // Static index in the low half: the order the sorts compare.
    uint32_t Packed() const { return uint32_t(staticIndex) | (uint32_t(dynamicIndex) << 16); }
    bool operator==(const LightmapIndices&) const = default;
};

// Defined with the immediate drawing routines (Runtime/Textures/Drawing),
// which use it too.
void SetupWorldMatrix(const Matrix4x4f& matrix, int transformType);

// The current quality level's soft vegetation, 0 or 1 (0 without settings).
int GetSoftVegetationEnabled();

// The pass's required options are all within the soft-vegetation bit.
bool IsPassAllowedByQuality(const Shading::Pass& pass);
// The pass of the material's shader's active subshader at that index; false
// when there is none.
bool IsPassAllowedByQuality(int passIndex, const Material& material);

// The subshader to draw with, or -1 when the object is not drawn.
int GetReplacementSubShaderIndex(const Shader* shader, const Shader* replacement, int tagNameID, int tagValueID);

// The lightmap keywords of the context's keyword set and the lightmap
// textures in the device's built-in slots, for one object. Settings may be
// null (no lightmaps).
void SetupLightmaps(const LightmapSettings* settings, LightmapIndices indices, PassStateContext& context);

// orvex_Lightmap_HDR and orvex_DynamicLightmap_HDR on the context's sheet.
void SetLightmapDecodeValues(const LightmapSettings* settings, PassStateContext& context);
