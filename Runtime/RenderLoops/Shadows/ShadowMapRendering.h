#pragma once
// Drawing a light's shadow map once its job has fitted the projections: a
// temporary render texture, cleared, with the casters drawn into each cube
// face, each cascade cell or the single spot view, sorted so that material
// and pass changes are rare and batched by LOD-fade sixteenths.
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class RenderTexture;

// One caster draw of one sort: ascending by keyB, then keyA.
struct ShadowCasterSortRecord
{
    // High 16 bits the renderer's mesh key, low 14 bits the quantised depth.
    std::uint32_t keyA;
    // Bit 31 two-sided, bits 0-30 the material's state key.
    std::uint32_t keyB;
    std::int32_t casterIndex;
    std::int32_t drawIndex;
};
static_assert(sizeof(ShadowCasterSortRecord) == 16);

// Records on the stack below this size in bytes; above, on the heap.
constexpr int kShadowSortStackBytes = 2000;

// Waits for the header's job, draws the map and returns it (also stored in
// the header), or null when the texture cannot be made. passContext is the
// loop's per-light pass context: drawn with a copy, whose property sheet is
// copied back at the end.
// A directional map drawn into the surface that the last drawing left
// clears only the rectangle those casters could reach (GL devices, lights
// without command buffers).
RenderTexture* DrawLightShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext);
// Texels the last drawn map's clears covered.
std::int64_t GetLastShadowMapClearedTexels();

// Draws the casters whose cascade mask has bit cascadeIndex with their
// shadow-caster passes.
void RenderShadowCasters(int cascadeIndex, const ShadowCullContext& shadowCullData, ShaderPassContext& passContext,
                         ShadowCaster* casters, int casterCount, const ShadowCasterDraw* draws,
                         const ShadowCasterEntry* entries);

// The sort records of one call, in draw order; what RenderShadowCasters
// draws from.
void BuildShadowCasterSortRecords(int cascadeIndex, const ShadowCullContext& shadowCullData,
                                  const ShadowCaster* casters, int casterCount, const ShadowCasterDraw* draws,
                                  const ShadowCasterEntry* entries, ShadowCasterSortRecord* out, int& count);
// How many records a call would make (an upper bound for the storage).
int CountShadowCasterDraws(int cascadeIndex, const ShadowCaster* casters, int casterCount);

// Two casters' LOD fades need a state change between them: different sign;
// both negative and more than 1e-6 apart; both non-negative in different
// sixteenths.
bool ShadowLODFadeDiffers(float a, float b);

// The texture is bilinear-filtered (true) or point-filtered.
bool ShadowMapUsesBilinearFilter(int format, int shadowType);
