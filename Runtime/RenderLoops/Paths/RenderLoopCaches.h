#pragma once
// What the render loops last handed the device per object: the draw state
// that decides batching, the lightmap scale-and-offset, the ambient
// spherical harmonics and the reflection probes. A value is sent, and a
// pending batch flushed, only when it changes.
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"

#include <cstdint>

class BaseRenderer;
class DrawBatcher;
class GfxDevice;
class Material;
class Shader;

struct DrawStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    uint32_t propertyBlockKey = 0;
    uint16_t subShaderWord = 0;
    uint8_t drawFlags = 0;
    LightmapIndices lightmapIndices;
    float lodFade = 0.0f;

    // From the object's parts; drawFlags 0, the property-block key from the
    // renderer's own block.
    static void Fill(DrawStateKey& key, const Material* material, const Shader* shader, uint16_t subShaderWord,
                     LightmapIndices lightmapIndices, const BaseRenderer* renderer, float lodFade);
    // From a render object: its material, shader, subshader word, lightmap
    // indices and visible node (renderer and LOD fade).
    template <class RenderObject> static void Fill(DrawStateKey& key, const RenderObject& object)
    {
        Fill(key, object.material, object.shader, object.subShaderIndex, object.lightmapIndices,
             object.visibleNode != nullptr ? object.visibleNode->renderer : nullptr,
             object.visibleNode != nullptr ? object.visibleNode->lodFade : 0.0f);
    }
    // LOD fades compare by sign class, then within 1e-6 when negative, or by
    // sixteenths otherwise.
    static bool Differs(const DrawStateKey& a, const DrawStateKey& b);
};

struct LightmapSTCache
{
    DrawBatcher* batcher = nullptr;
    bool identitySet = false;

    static void Init(LightmapSTCache& cache, DrawBatcher& batcher);
    static void Apply(LightmapSTCache& cache, const BaseRenderer& renderer, bool isStaticBatched);
};

// orvex_LightmapMatrix for the vertex-lit loop.
void SetLightmapTextureMatrix(const BaseRenderer& renderer, GfxDevice& device, bool isStaticBatched);

constexpr int kSHFloatCount = 27;

struct SHCache
{
    float zero[kSHFloatCount] = {};
    float last[kSHFloatCount] = {};
    DrawBatcher* batcher = nullptr;

    static void Init(SHCache& cache, DrawBatcher& batcher);
    static void Apply(SHCache& cache, const float values[kSHFloatCount]);
};

// orvex_SHAr..orvex_SHC from 27 coefficients (red 0-8, green 9-17, blue 18-26).
void SetSHConstants(DrawBatcher& batcher, const float values[kSHFloatCount]);

// The block the cache starts from before any object sets its own.
const ReflectionProbeBlock& GetZeroReflectionProbeBlock();

struct ReflectionProbeCache
{
    ReflectionProbeBlock last{};
    DrawBatcher* batcher = nullptr;

    static void Init(ReflectionProbeCache& cache, DrawBatcher& batcher);
    static void Apply(ReflectionProbeCache& cache, const ReflectionProbeBlock& block);
};

void SetReflectionProbeConstants(DrawBatcher& batcher, const ReflectionProbeBlock& block);
