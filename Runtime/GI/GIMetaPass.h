#pragma once
// The meta pass: every renderer of a GI system drawn with its material's
// Meta pass in the system's lightmap UV space, read back and post-processed
// on the CPU (dilation into empty texels, then downsampling) into the albedo
// and emission images the kit is given. Main thread.
#include "Runtime/ObjectModel/Maths/Vector4.h"

#include <cstdint>

class Material;
class MeshRenderer;
class Object;

struct GIMetaPassEntry
{
    Object* object = nullptr;
    // Scale x, y and offset x, y of the renderer in the system's lightmap.
    Vector4f lightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    // Terrain chunks only; mesh renderers carry (1, 1, 0, 0).
    Vector4f terrainST{1.0f, 1.0f, 0.0f, 0.0f};
};

enum GIMetaPassFlags : int
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaFirstUVSet = 8,
};

enum GIMetaPassMode : int
{
    kGIMetaModeAlbedo = 0,
    kGIMetaModeEmission = 1,
};

// One chart number per texel of a width x height grid. Dilation reads it at
// the image's texel coordinates scaled onto the grid, so a chart map of the
// system's output size serves an image drawn at twice that size.
struct GIChartLookup
{
    const std::int32_t* values = nullptr;
    int width = 0;
    int height = 0;
};

// Property IDs of the pass; made once at start-up (and on first use).
void InitializeGIMetaPass();

// Width x height RGBA8 texels into output. False (output untouched) without
// a graphics device (albedo only, with an error), without a temporary
// render texture, or when the read-back fails.
bool RenderGIAlbedo(int width, int height, const GIMetaPassEntry* entries, int entryCount, std::uint8_t* output,
                    int downsamplePasses, int dilationPasses, int flags, bool postProcess, const GIChartLookup* charts);
bool RenderGIEmission(int width, int height, const GIMetaPassEntry* entries, int entryCount, std::uint8_t* output,
                      int downsamplePasses, int dilationPasses, int flags, bool postProcess,
                      const GIChartLookup* charts);

// The last pass of the material's shader (active subshader) of light mode
// Meta, searched from the last pass down; -1 when none.
int FindMetaPass(const Material& material);
MeshRenderer* CastToMeshRenderer(Object* object);
// The live object with that instance ID, or null.
Object* GetObjectForInstanceID(int instanceID);

// The CPU post-process of a width x height RGBA8 image: dilationPasses
// passes that fill empty texels (alpha 0) from their covered neighbours of
// the same chart, then downsamplePasses halvings (2 x 2 averages, integer
// sizes). Output holds (width >> d) x (height >> d) texels at least.
void DilateAndDownsample(const std::uint8_t* image, int width, int height, int downsamplePasses, int dilationPasses,
                         std::uint8_t* output, const GIChartLookup* charts);
// One dilation pass from source into destination (both width x height).
void DilateOnce(const std::uint8_t* source, std::uint8_t* destination, int width, int height,
                const GIChartLookup* charts);
