#pragma once
// The visibility test of the renderer scene's nodes, split into jobs. Each
// of the five renderer lists is cut into ranges; a job keeps the nodes of
// its range that pass the layer, LOD, plane and distance tests, and one
// combine step per list packs the survivors into one index list.
#include <cstdint>

#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Plane.h"

class BaseRenderer;
struct OcclusionData;

// One renderer of the scene; its index is the renderer's scene handle.
struct SceneEntry
{
    BaseRenderer* renderer = nullptr;
    int layer = 0;
    int staticOcclusionIndex = -1;
    std::uint16_t lodGroupIndex = 0;
    std::uint16_t lodIndex = 0;
    // 0: drawn at every LOD.
    std::uint32_t lodMask = 0;
    std::uint8_t hasWillRenderReceiver = 0;
    std::uint8_t boundsDirty = 0;
    // Set while the node waits for its deferred removal: never visible.
    std::uint8_t pendingRemoval = 0;
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    // Each layer's distance is a plane with the far plane's normal.
    kLayerCullPlanar = 1,
    // Distances from the camera position; 0 is unlimited.
    kLayerCullSpherical = 2,
};

constexpr int kMaxCullingPlanes = 10;
constexpr int kCullingLayerCount = 32;
// Static nodes, dynamic nodes, the scene's one-frame renderers, the
// camera's one-frame renderers, the lighting data's renderers.
constexpr int kRendererListCount = 5;
// At least this many nodes per culling job.
constexpr int kSceneCullingMinNodesPerJob = 256;

// A list of visible indices into one renderer list.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;
    int reservedSize = 0;
};

// Called for every chunk of nodes a job kept; it may shrink list.size.
using SceneCullingCallback = void (*)(const SceneEntry* nodes, const AABB* bounds, IndexList& list, void* userData);

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f position = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int cullingPlaneCount = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[kCullingLayerCount] = {};
    int layerCullMode = kLayerCullNone;
    // The far plane's normal, for planar layer distances.
    Vector3f layerCullPlaneNormal = Vector3f(0, 0, -1);
    // The LOD group manager's masks, one per LOD group; none without groups.
    // 16 bits: eight levels and the culled bit above them.
    const std::uint16_t* lodGroupMasks = nullptr;
    int lodGroupCount = 0;
    SceneCullingCallback cullingCallback = nullptr;
    void* cullingCallbackUserData = nullptr;
    // Only an installed occlusion module makes this; see OcclusionModuleHooks.
    const OcclusionData* occlusionData = nullptr;
};

// The five renderer lists handed to the jobs.
// What the culling pass reads of a node, kept beside it in one array: its
// world box, LOD, layer (clamped to the culling layers) and whether it can
// be drawn at all. Half a cache line, where the node and its box are 56
// bytes in two arrays.
struct SceneCullNode
{
    AABB bounds;
    std::uint32_t lodMask = 0;
    std::uint16_t lodGroupIndex = 0;
    std::uint8_t layer = 0;
    // A renderer and no removal pending.
    std::uint8_t drawable = 0;
};

inline SceneCullNode MakeSceneCullNode(const SceneEntry& node, const AABB& bounds)
{
    SceneCullNode cull;
    cull.bounds = bounds;
    cull.lodMask = node.lodMask;
    cull.lodGroupIndex = node.lodGroupIndex;
    cull.layer = std::uint8_t(node.layer >= 0 && node.layer < kCullingLayerCount ? node.layer : 0);
    cull.drawable = node.renderer != nullptr && node.pendingRemoval == 0 ? 1 : 0;
    return cull;
}

struct SceneCullingLists
{
    const SceneEntry* nodes[kRendererListCount] = {};
    const AABB* bounds[kRendererListCount] = {};
    // Index-aligned with nodes where the list keeps them; null otherwise.
    const SceneCullNode* cullNodes[kRendererListCount] = {};
    int counts[kRendererListCount] = {};
};

// What an occlusion module provides. No module ships: every entry stays
// null, and occlusion data without one is ignored.
struct OcclusionModuleHooks
{
    // Drops the occluded of count indices in place; returns the count kept.
    int (*cullOccluded)(const OcclusionData* data, const SceneEntry* nodes, const AABB* bounds, int* indices,
                        int count);
    // Fills the visible static indices (capacity at most); returns the count.
    int (*visibleStatic)(const OcclusionData* data, int* indices, int capacity);
};
OcclusionModuleHooks& GetOcclusionModuleHooks();

// 1 when the node's layer is in the culling mask, it has a renderer, it is
// not waiting for removal and its LOD mask is 0 or shares a bit with its
// LOD group's current mask. Layers outside 0..31 count as layer 0.
int IsNodeVisible(const SceneEntry& node, const CullingParameters& parameters);
bool PassesCullDistance(const SceneEntry& node, const AABB& bounds, const CullingParameters& parameters);

// Schedules the jobs of every non-empty list: min(ceil(n / 256), 2 * workers
// + 2, 16) jobs per list, one without workers. output[i] must have room for
// lists.counts[i] indices; after SyncFence(fence) output[i].size holds the
// packed count. The lists' arrays must stay put until then; the parameters
// are copied. Without a job queue the work runs at once.
void ScheduleSceneCulling(JobFence& fence, IndexList* output, const SceneCullingLists& lists,
                          const CullingParameters& parameters);
