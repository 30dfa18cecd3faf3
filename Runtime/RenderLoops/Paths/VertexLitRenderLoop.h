#pragma once
// Rendering path 0: every object drawn with its shader's vertex-lit fallback
// subshader (or the replacement subshader chosen for it), only the passes
// of the always and vertex kinds, lit per vertex by up to eight lights. No
// shadows, no ambient harmonics, no reflection probes.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"

#include <cstdint>

struct CameraLight;
struct CameraLightSet;
namespace Shading
{
class Pass;
}

constexpr int kMaxVertexLitLights = 8;

// passFlags: bits 0-7 the pass index, kVertexLitFirstPass, kVertexLitMultiPass.
struct VertexLitPassEntry
{
    Shading::Pass* pass;
    int32_t objectIndex;
    uint32_t passFlags;
};
constexpr uint32_t kVertexLitFirstPass = 1u << 16;
constexpr uint32_t kVertexLitMultiPass = 1u << 17;

// One object's vertex lights: the first of its ordered light list.
struct VertexLightList
{
    int count = 0;
    const CameraLight* lights[kMaxVertexLitLights] = {};

    bool operator==(const VertexLightList& other) const;
};

class VertexLitRenderLoop
{
public:
    VertexLitRenderLoop(CameraRenderLoop& renderLoop, RenderObjectList& objects);

    // Entries, light lists and their order for the objects.
    void Prepare(const CameraLightSet* activeLights, bool isOpaquePass);
    void Perform(bool clearCamera, bool isOpaquePass);

    CameraRenderLoop& m_RenderLoop;
    RenderObjectList& m_Objects;
    dynamic_array<VertexLitPassEntry> m_Entries;
    // One per render object, by index.
    dynamic_array<VertexLightList> m_Lights;
};

// Draws the objects by the vertex-lit path: the dispatch calls it with
// (opaque, true, lights, true) and (transparent, false, lights, false).
void VertexLitRender(CameraRenderLoop& loop, RenderObjectList& objects, bool isOpaquePass,
                     const CameraLightSet* activeLights, bool clearCamera);
