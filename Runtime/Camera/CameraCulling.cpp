#include "Runtime/Camera/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    if (!(length > 1e-30f))
        return Plane(a, b, c, d);
    return Plane(a / length, b / length, c / length, d / length);
}

// Left, right, bottom, top, near, far of a world-to-clip matrix.
void ExtractPlanes(const Matrix4x4f& m, Plane* planes)
{
    auto row = [&m](int r, int c) { return m.Get(r, c); };
    for (int axis = 0; axis < 3; ++axis)
    {
        planes[axis * 2] = NormalizedPlane(row(3, 0) + row(axis, 0), row(3, 1) + row(axis, 1), row(3, 2) + row(axis, 2),
                                           row(3, 3) + row(axis, 3));
        planes[axis * 2 + 1] = NormalizedPlane(row(3, 0) - row(axis, 0), row(3, 1) - row(axis, 1),
                                               row(3, 2) - row(axis, 2), row(3, 3) - row(axis, 3));
    }
}

bool IsValidToCull(const Camera& camera)
{
    const Rectf& viewport = camera.GetNormalizedViewportRect();
    return viewport.width > 0.0f && viewport.height > 0.0f && camera.GetNear() < camera.GetFar();
}

// Clears the camera's culling mark however the cull ends.
struct CullingMark
{
    explicit CullingMark(Camera& inCamera) : camera(inCamera) { camera.SetCurrentlyCulling(true); }
    ~CullingMark() { camera.SetCurrentlyCulling(false); }
    Camera& camera;
};

struct SceneLock
{
    SceneLock() { GetRendererScene().SetModificationLock(true); }
    ~SceneLock() { GetRendererScene().SetModificationLock(false); }
};

// What the collection hands the record fill: per record its renderer,
// its scene node (-1 outside the scene) and its LOD fade (none: 0).
struct RecordSources
{
    BaseRenderer* const* renderers = nullptr;
    const int* recordNodes = nullptr;
    const float* fades = nullptr;
};

// Every field of the record is written: the records are sized unwritten.
void WriteRecord(const BaseRenderer& renderer, BaseRenderer* source, float fade, VisibleNode& record)
{
    record.worldMatrix = renderer.m_WorldMatrix;
    record.worldAABB = renderer.m_WorldAABB;
    record.localAABB = renderer.m_LocalAABB;
    record.transformType = renderer.m_TransformType;
    record.renderer = source;
    record.lodFade = fade;
}

// From the scene's copy, which matches the renderer's clean cache.
void WritePlacementRecord(const ScenePlacement& placement, BaseRenderer* source, float fade, VisibleNode& record)
{
    record.worldMatrix = placement.worldMatrix;
    record.worldAABB = placement.worldAABB;
    record.localAABB = placement.localAABB;
    record.transformType = placement.transformType;
    record.renderer = source;
    record.lodFade = fade;
}

#if defined(__SSE2__)
static_assert(offsetof(VisibleNode, worldMatrix) == 0 && offsetof(VisibleNode, worldAABB) == 64 &&
              offsetof(VisibleNode, localAABB) == 88 && offsetof(VisibleNode, transformType) == 112 &&
              offsetof(VisibleNode, lodFade) == 116 && offsetof(VisibleNode, renderer) == 120 &&
              sizeof(VisibleNode) == 128 && alignof(VisibleNode) == 64);
static_assert(offsetof(ScenePlacement, worldAABB) == offsetof(ScenePlacement, worldMatrix) + 64 &&
              offsetof(ScenePlacement, localAABB) == offsetof(ScenePlacement, worldMatrix) + 88);

// WritePlacementRecord past the caches: a long list would only push out
// what the next cull reads, and is never read back before it is whole, so
// its lines are not fetched first. The record's matrix and boxes are the
// copy's bytes from its matrix on; each record is two whole lines.
[[gnu::always_inline]] inline void StreamPlacementRecord(const ScenePlacement& placement, BaseRenderer* source,
                                                         float fade, VisibleNode& record)
{
    const char* from = reinterpret_cast<const char*>(&placement.worldMatrix);
    char* to = reinterpret_cast<char*>(&record);
    std::uint32_t fadeBits;
    std::memcpy(&fadeBits, &fade, sizeof fadeBits);
    const std::int64_t typeAndFade =
        std::int64_t(std::uint64_t(std::uint32_t(placement.transformType)) | (std::uint64_t(fadeBits) << 32));
    const std::int64_t rendererWord = std::int64_t(reinterpret_cast<std::uintptr_t>(source));
    // Spelled out: the loop the compiler kept cost a count, a test and a
    // jump per 16 bytes, a fifth of the collection's instructions.
    const __m128i* lines = reinterpret_cast<const __m128i*>(from);
    __m128i* target = reinterpret_cast<__m128i*>(to);
    _mm_stream_si128(target + 0, _mm_loadu_si128(lines + 0));
    _mm_stream_si128(target + 1, _mm_loadu_si128(lines + 1));
    _mm_stream_si128(target + 2, _mm_loadu_si128(lines + 2));
    _mm_stream_si128(target + 3, _mm_loadu_si128(lines + 3));
    _mm_stream_si128(target + 4, _mm_loadu_si128(lines + 4));
    _mm_stream_si128(target + 5, _mm_loadu_si128(lines + 5));
    _mm_stream_si128(target + 6, _mm_loadu_si128(lines + 6));
    _mm_stream_si128(target + 7, _mm_set_epi64x(rendererWord, typeAndFade));
}
#endif

// A renderer destroyed by a script (or none at all) gets a blank record.
void WriteBlankRecord(float fade, VisibleNode& record)
{
    record = VisibleNode{};
    record.lodFade = fade;
}

std::size_t s_StreamedRecordBytes = kDefaultStreamedRecordBytes;

// The collection reads the visible nodes in list order, with gaps where
// nodes were culled that the hardware's own look-ahead does not bridge.
constexpr int kNodePrefetchAhead = 32;

// What the fill reads is asked for a few records ahead: the scene's copies
// are far apart when few nodes are visible, and each renderer outside the
// scene sits in its own heap object, a cache miss apiece.
constexpr int kRendererPrefetchAhead = 16;

// Inlined by force: a function holding nothing but prefetches counts as
// free of effects, and its calls are dropped.
[[gnu::always_inline]] inline void PrefetchRenderer(const BaseRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // The fields the fill reads run from the matrix to the world box.
    const char* first = reinterpret_cast<const char*>(&renderer->m_WorldMatrix);
    const char* last = reinterpret_cast<const char*>(&renderer->m_WorldAABB + 1) - 1;
    for (const char* line = first; line < last; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(last);
}

// Fills the records of visible renderers from their cached placement.
// Renderers whose cache is stale are left to the calling thread, which
// refreshes them in record order: a refresh may walk shared transforms.
struct RecordFill
{
    VisibleNode* records = nullptr;
    RecordSources sources;
    // Null when no scene node waits for its removal.
    const SceneEntry* sceneNodes = nullptr;
    // Index-aligned with the scene's nodes.
    const ScenePlacement* placements = nullptr;
    int placementCount = 0;
    BlockRange ranges[kMaxBlockRanges];
    std::vector<int> stale[kMaxBlockRanges];
    int rangeCount = 0;
    // The records bypass the caches.
    bool streamed = false;
};

// The scene's copy of a node (-1 for none) when it is current for the
// renderer, else null.
[[gnu::always_inline]] inline const ScenePlacement* CurrentPlacement(const ScenePlacement* placements,
                                                                     int placementCount, int node,
                                                                     const BaseRenderer* renderer)
{
    if (node < 0 || node >= placementCount)
        return nullptr;
    const ScenePlacement& placement = placements[node];
    return placement.stale == 0 && placement.renderer == renderer ? &placement : nullptr;
}

// The scene's copy for record i when it is current, else null.
[[gnu::always_inline]] inline const ScenePlacement* CurrentPlacement(const RecordFill& fill, int i)
{
    return CurrentPlacement(fill.placements, fill.placementCount, fill.sources.recordNodes[i],
                            fill.sources.renderers[i]);
}

// Writes record i unless its renderer's cache is stale; false then.
template <bool Streamed> [[gnu::always_inline]] inline bool FillRecord(const RecordFill& fill, int i)
{
    const RecordSources& sources = fill.sources;
    const float fade = sources.fades != nullptr ? sources.fades[i] : 0.0f;
    BaseRenderer* renderer = sources.renderers[i];
    VisibleNode& record = fill.records[i];
    if (renderer == nullptr || (fill.sceneNodes != nullptr && sources.recordNodes[i] >= 0 &&
                                fill.sceneNodes[sources.recordNodes[i]].pendingRemoval != 0))
    {
        WriteBlankRecord(fade, record);
        return true;
    }
    if (const ScenePlacement* placement = CurrentPlacement(fill, i))
    {
#if defined(__SSE2__)
        if constexpr (Streamed)
        {
            StreamPlacementRecord(*placement, renderer, fade, record);
            return true;
        }
#endif
        WritePlacementRecord(*placement, renderer, fade, record);
        return true;
    }
    if (renderer->m_TransformDirty || renderer->m_BoundsDirty)
        return false;
    WriteRecord(*renderer, renderer, fade, record);
    return true;
}

// A scene record asks for its node's copy (testing the copy here would
// wait for it), any other for its renderer.
[[gnu::always_inline]] inline void PrefetchSource(const RecordFill& fill, int i)
{
    const int node = fill.sources.recordNodes[i];
    if (node >= 0 && node < fill.placementCount)
    {
        const char* first = reinterpret_cast<const char*>(fill.placements + node);
        __builtin_prefetch(first);
        __builtin_prefetch(first + sizeof(ScenePlacement) - 1);
    }
    else
        PrefetchRenderer(fill.sources.renderers[i]);
}

void RefreshAndFillRecord(const RecordFill& fill, int i)
{
    BaseRenderer& renderer = *fill.sources.renderers[i];
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    WriteRecord(renderer, &renderer, fill.sources.fades != nullptr ? fill.sources.fades[i] : 0.0f, fill.records[i]);
}

// Records begin to end; the stale ones go to the list, or without one are
// refreshed at once.
template <bool Streamed> void FillRecordSpan(const RecordFill& fill, int begin, int end, std::vector<int>* stale)
{
    for (int i = begin; i < end; ++i)
    {
        if (i + kRendererPrefetchAhead < end)
            PrefetchSource(fill, i + kRendererPrefetchAhead);
        if (FillRecord<Streamed>(fill, i))
            continue;
        if (stale != nullptr)
            stale->push_back(i);
        else
            RefreshAndFillRecord(fill, i);
    }
#if defined(__SSE2__)
    // Streamed stores are not ordered by the job's end: they are fenced here.
    if constexpr (Streamed)
        _mm_sfence();
#endif
}

void FillRecordSpan(const RecordFill& fill, int begin, int end, std::vector<int>* stale)
{
    if (fill.streamed)
        FillRecordSpan<true>(fill, begin, end, stale);
    else
        FillRecordSpan<false>(fill, begin, end, stale);
}

void FillRecordRange(void* data, unsigned index)
{
    RecordFill& fill = *static_cast<RecordFill*>(data);
    const BlockRange& range = fill.ranges[index];
    FillRecordSpan(fill, range.startIndex, range.startIndex + range.rangeSize, &fill.stale[index]);
}

void SetRecordSources(RecordFill& fill, VisibleNode* records, const RecordSources& sources,
                      const SceneEntry* sceneNodes, const ScenePlacement* placements, int placementCount)
{
    fill.records = records;
    fill.sources = sources;
    fill.sceneNodes = sceneNodes;
    fill.placements = placements;
    fill.placementCount = placementCount;
}

void FillRecords(VisibleNode* records, const RecordSources& sources, const SceneEntry* sceneNodes,
                 const ScenePlacement* placements, int placementCount, int count)
{
    if (count <= 0)
        return;
    RecordFill fill;
    SetRecordSources(fill, records, sources, sceneNodes, placements, placementCount);
    fill.streamed = std::size_t(count) * sizeof(VisibleNode) > s_StreamedRecordBytes;
    if (!JobQueueExists())
    {
        FillRecordSpan(fill, 0, count, nullptr);
        return;
    }
    fill.rangeCount = ConfigureBlockRangesPerThread(fill.ranges, count, kSceneCullingMinNodesPerJob);
    JobFence fence;
    ScheduleJobForEach(fence, &FillRecordRange, &fill, fill.rangeCount, nullptr);
    SyncFence(fence);
    for (int r = 0; r < fill.rangeCount; ++r)
        for (int i : fill.stale[r])
            RefreshAndFillRecord(fill, i);
}

// Fills the records of the list, in its order: those the collection's
// early fill left (see RecordCollection).
void FillListedRecords(VisibleNode* records, const RecordSources& sources, const SceneEntry* sceneNodes,
                       const ScenePlacement* placements, int placementCount, int count, const std::vector<int>& list)
{
    RecordFill fill;
    SetRecordSources(fill, records, sources, sceneNodes, placements, placementCount);
    const bool streamed = std::size_t(count) * sizeof(VisibleNode) > s_StreamedRecordBytes;
    for (int i : list)
    {
        const bool written = streamed ? FillRecord<true>(fill, i) : FillRecord<false>(fill, i);
        if (!written)
            RefreshAndFillRecord(fill, i);
    }
#if defined(__SSE2__)
    if (streamed)
        _mm_sfence();
#endif
}

// The collection's input, the visible entries of every list in list order,
// and its output: per entry its renderer, scene node and fade, and the
// receivers of "OnWillRenderObject". Split into ranges, each range writes
// only its own entries' slots and its own receiver lists, joined in range
// order afterwards: the same lists in the same order as one pass.
struct RecordCollection
{
    const IndexList* visible = nullptr;
    const SceneEntry* const* nodes = nullptr;
    // Where each list's entries start among all visible entries.
    int listStart[kRendererListCount + 1] = {};
    int staticCount = 0;
    // The slots of the first visible entry; no fades without them.
    BaseRenderer** renderers = nullptr;
    int* recordNodes = nullptr;
    float* fades = nullptr;
    float (*rendererFade)(int groupIndex, std::uint32_t rendererMask, const CameraLODSelection& selection) = nullptr;
    const CameraLODSelection* lod = nullptr;
    // The early fill, null for none: each entry whose scene copy is current
    // has its record written here, as the fill would write it, while its
    // node is at hand; the others' records (by index) go to the range's
    // list for the fill. Entry e is record recordOffset + e.
    const RecordFill* early = nullptr;
    int recordOffset = 0;
    BlockRange ranges[kMaxBlockRanges];
    std::vector<BaseRenderer*> receivers[kMaxBlockRanges];
    std::vector<int> receiverNodes[kMaxBlockRanges];
    std::vector<int> left[kMaxBlockRanges];
    int rangeCount = 0;
};

// The list's entries first to last (its first index is entry start); a scene
// list's entries name scene nodes, and with the early fill each entry whose
// scene copy is current has its record written as the fill would write it.
// What the loop reads of the collection and the early fill is held in
// locals: its stores to the slots could otherwise alias them, and each
// would be read again per entry.
template <bool Streamed, bool InScene, bool Early>
void CollectListEntries(const RecordCollection& collection, int list, int first, int last,
                        std::vector<BaseRenderer*>& receivers, std::vector<int>& receiverNodes,
                        std::vector<int>& left, std::vector<BaseRenderer*>* ofType,
                        const EngineCallbackLists& callbacks)
{
    const int start = collection.listStart[list];
    const int* const indices = collection.visible[list].indices;
    const SceneEntry* const nodes = collection.nodes[list];
    const int offset = list == kCullListDynamic ? collection.staticCount : 0;
    BaseRenderer** const renderers = collection.renderers;
    int* const recordNodes = collection.recordNodes;
    float* const fades = collection.fades;
    const auto rendererFade = collection.rendererFade;
    const int recordOffset = collection.recordOffset;
    const ScenePlacement* const placements = Early ? collection.early->placements : nullptr;
    const int placementCount = Early ? collection.early->placementCount : 0;
    VisibleNode* const records = Early ? collection.early->records : nullptr;
    for (int entry = first; entry < last; ++entry)
    {
        if (entry + kNodePrefetchAhead < last)
        {
            const int ahead = indices[entry - start + kNodePrefetchAhead];
            __builtin_prefetch(nodes + ahead);
            if (InScene && Early && ahead + offset < placementCount)
            {
                const char* copy = reinterpret_cast<const char*>(placements + ahead + offset);
                __builtin_prefetch(copy);
                __builtin_prefetch(copy + sizeof(ScenePlacement) - 1);
            }
        }
        const int index = indices[entry - start];
        const SceneEntry& node = nodes[index];
        BaseRenderer* const renderer = node.renderer;
        const int sceneNode = InScene ? index + offset : -1;
        renderers[entry] = renderer;
        recordNodes[entry] = sceneNode;
        float fade = 0.0f;
        if (fades != nullptr)
        {
            fade = node.lodMask != 0 && rendererFade != nullptr
                       ? rendererFade(node.lodGroupIndex, node.lodMask, *collection.lod)
                       : 0.0f;
            fades[entry] = fade;
        }
        // The renderer itself is only read when some type has listeners.
        if (ofType != nullptr)
        {
            const int type = renderer->GetRendererType();
            if (type >= 0 && type < EngineCallbackLists::kRendererTypeCount &&
                callbacks.visibleRenderersOfType[type].GetCount() > 0)
                ofType[type].push_back(renderer);
        }
        if (node.hasWillRenderReceiver != 0)
        {
            receivers.push_back(renderer);
            if (InScene)
                receiverNodes.push_back(sceneNode);
        }
        if constexpr (Early)
        {
            const int record = recordOffset + entry;
            const ScenePlacement* placement =
                renderer != nullptr ? CurrentPlacement(placements, placementCount, sceneNode, renderer) : nullptr;
            if (placement == nullptr)
            {
                left.push_back(record);
                continue;
            }
#if defined(__SSE2__)
            if constexpr (Streamed)
            {
                StreamPlacementRecord(*placement, renderer, fade, records[record]);
                continue;
            }
#endif
            WritePlacementRecord(*placement, renderer, fade, records[record]);
        }
    }
}

// Entries begin to end. The per-type lists (ofType, null for none) ask each
// renderer its type: only one pass fills them.
template <bool Streamed>
void CollectEntriesOf(const RecordCollection& collection, int begin, int end, std::vector<BaseRenderer*>& receivers,
                      std::vector<int>& receiverNodes, std::vector<int>& left, std::vector<BaseRenderer*>* ofType,
                      const EngineCallbackLists& callbacks)
{
    const bool early = collection.early != nullptr;
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const int first = std::max(begin, collection.listStart[list]);
        const int last = std::min(end, collection.listStart[list + 1]);
        if (first >= last)
            continue;
        const bool inScene = list == kCullListStatic || list == kCullListDynamic;
        auto run = [&](auto entries)
        { entries(collection, list, first, last, receivers, receiverNodes, left, ofType, callbacks); };
        if (inScene && early)
            run(&CollectListEntries<Streamed, true, true>);
        else if (inScene)
            run(&CollectListEntries<Streamed, true, false>);
        else if (early)
            run(&CollectListEntries<Streamed, false, true>);
        else
            run(&CollectListEntries<Streamed, false, false>);
    }
#if defined(__SSE2__)
    if constexpr (Streamed)
        _mm_sfence();
#endif
}

void CollectEntries(const RecordCollection& collection, int begin, int end, std::vector<BaseRenderer*>& receivers,
                    std::vector<int>& receiverNodes, std::vector<int>& left, std::vector<BaseRenderer*>* ofType,
                    const EngineCallbackLists& callbacks)
{
    if (collection.early != nullptr && collection.early->streamed)
        CollectEntriesOf<true>(collection, begin, end, receivers, receiverNodes, left, ofType, callbacks);
    else
        CollectEntriesOf<false>(collection, begin, end, receivers, receiverNodes, left, ofType, callbacks);
}

void CollectEntryRange(void* data, unsigned index)
{
    RecordCollection& collection = *static_cast<RecordCollection*>(data);
    const BlockRange& range = collection.ranges[index];
    CollectEntries(collection, range.startIndex, range.startIndex + range.rangeSize, collection.receivers[index],
                   collection.receiverNodes[index], collection.left[index], nullptr, EngineCallbackLists::Get());
}

// As jobs where there are workers and enough entries; the per-type lists
// keep to one pass on the calling thread.
void CollectRecords(RecordCollection& collection, std::vector<BaseRenderer*>& receivers,
                    std::vector<int>& receiverNodes, std::vector<int>& left, std::vector<BaseRenderer*>* ofType,
                    const EngineCallbackLists& callbacks)
{
    const int total = collection.listStart[kRendererListCount];
    if (total <= 0)
        return;
    if (ofType == nullptr && JobQueueExists())
        collection.rangeCount = ConfigureBlockRangesPerThread(collection.ranges, total, kSceneCullingMinNodesPerJob);
    if (collection.rangeCount <= 1)
    {
        CollectEntries(collection, 0, total, receivers, receiverNodes, left, ofType, callbacks);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &CollectEntryRange, &collection, collection.rangeCount, nullptr);
    SyncFence(fence);
    for (int r = 0; r < collection.rangeCount; ++r)
    {
        receivers.insert(receivers.end(), collection.receivers[r].begin(), collection.receivers[r].end());
        receiverNodes.insert(receiverNodes.end(), collection.receiverNodes[r].begin(),
                             collection.receiverNodes[r].end());
        left.insert(left.end(), collection.left[r].begin(), collection.left[r].end());
    }
}
} // namespace

void SetStreamedRecordBytes(std::size_t bytes)
{
    s_StreamedRecordBytes = bytes;
}

CameraCullOutput::~CameraCullOutput()
{
    if (shadowState != nullptr)
        if (auto release = GetCameraShadowCullingHooks().releaseShadowCullState)
            release(shadowState);
}

void Camera::Cull(CameraCullOutput& results)
{
    CameraCullRequest request;
    request.camera = this;
    request.cullFlags = kCullFlagNeedsShadowCasterCulling | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CullWithParameters(request, results);
}

void Camera::CullWithReplacement(Shader* shader, const std::string& tag, CameraCullOutput& results)
{
    CameraCullRequest request;
    request.camera = this;
    request.cullFlags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsShadowCasterCulling |
                        (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    request.replacementShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    request.replacementTagID = tag.empty() ? -1 : Shading::GetShaderTagID(tag);
    CullWithParameters(request, results);
}

void Camera::CullWithParameters(const CameraCullRequest& request, CameraCullOutput& results)
{
    if (m_IsCulling)
    {
        LogError("Recursive culling with the same camera is not possible.", this);
        return;
    }
    if (!IsValidToCull(*this))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SendMessageToComponents(kOnPreCull);
    if ((request.cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0 &&
        (gameObject == nullptr || !gameObject->IsActive() || !GetEnabled()))
        return;
    if (CameraScriptEventHook hook = GetCameraScriptEventHook())
        hook(*this, kCameraEventPreCull);

    CullingMark mark(*this);
    const int path = GetRenderingPath();
    RendererScene& scene = GetRendererScene();
    CullingParameters& parameters = results.parameters;
    // No occlusion module is ever installed, so no occlusion data is handed on.
    ComputeCullSetup(parameters);
    const CameraLODHooks& lodHooks = GetCameraLODHooks();
    CameraLODSelection lod;
    if (lodHooks.computeLOD != nullptr && lodHooks.computeLOD(*this, parameters, lod))
    {
        parameters.lodGroupMasks = lod.masks;
        parameters.lodGroupCount = lod.count;
    }
    parameters.cullingCallback = request.cullingCallback;
    parameters.cullingCallbackUserData = request.cullingCallbackUserData;
    results.shadowCulling = (request.cullFlags & kCullFlagNeedsShadowCasterCulling) != 0;
    results.renderingPath = path;
    results.forwardPath = path == 1;
    results.occlusionCulling = false;

    JobFence fence;
    ProcessCullingGroups(GetCullingGroupList(), this, parameters, fence);

    Renderer::ProcessPendingSceneRegistrations(false);
    scene.UpdateDirtyBounds();

    SceneCullingLists& lists = results.lists;
    results.sceneStaticCount = scene.GetStaticCount();
    lists.nodes[kCullListStatic] = scene.GetNodes();
    lists.bounds[kCullListStatic] = scene.GetBounds();
    lists.cullNodes[kCullListStatic] = scene.GetCullNodes();
    lists.counts[kCullListStatic] = scene.GetStaticCount();
    lists.nodes[kCullListDynamic] = scene.GetDynamicNodes();
    lists.bounds[kCullListDynamic] = scene.GetDynamicBounds();
    lists.cullNodes[kCullListDynamic] = scene.GetDynamicCullNodes();
    lists.counts[kCullListDynamic] = scene.GetDynamicCount();
    // One-frame renderers: the scene's queue is seen by every camera, the
    // camera's own only by it.
    const OneFrameRendererList& sceneQueue = GetSceneOneFrameRenderers();
    lists.nodes[kCullListSceneIntermediate] = sceneQueue.GetNodes();
    lists.bounds[kCullListSceneIntermediate] = sceneQueue.GetBounds();
    lists.counts[kCullListSceneIntermediate] = int(sceneQueue.GetCount());
    const OneFrameRendererList& cameraQueue = GetCameraOneFrameRenderers(GetInstanceID());
    lists.nodes[kCullListCameraIntermediate] = cameraQueue.GetNodes();
    lists.bounds[kCullListCameraIntermediate] = cameraQueue.GetBounds();
    lists.counts[kCullListCameraIntermediate] = int(cameraQueue.GetCount());
    for (int list = 0; list < kRendererListCount; ++list)
    {
        // Written by the culling jobs up to the kept count.
        results.visibleStorage[list].resize(std::size_t(lists.counts[list] > 0 ? lists.counts[list] : 0));
        results.visible[list].indices = results.visibleStorage[list].data();
        results.visible[list].size = 0;
        results.visible[list].reservedSize = lists.counts[list];
    }

    if (request.replacementShaderID != 0)
    {
        results.replacementShaderID = request.replacementShaderID;
        results.replacementTagID = request.replacementTagID;
    }
    else
    {
        results.replacementShaderID = m_ReplacementShader.GetInstanceID();
        results.replacementTagID = m_ReplacementTag.empty() ? -1 : Shading::GetShaderTagID(m_ReplacementTag);
    }

    ScheduleSceneCulling(fence, results.visible, lists, parameters);
    SyncFence(fence);
    results.objectLightEntries.clear();
    results.objectLightOffsets.clear();
    results.objectLightListsReady = false;
    CullLights(MakeLightCullParameters(*this, parameters, results.shadowCulling), results.activeLights);
    // The caster jobs run while the visible records are collected; the
    // shadow-map set-up waits for them.
    if (results.shadowCulling)
        if (auto cullShadowCasters = GetCameraShadowCullingHooks().cullShadowCasters)
            cullShadowCasters(*this, results);
    EngineCallbackLists& callbacks = EngineCallbackLists::Get();

    // Collection: the records' renderers, scene nodes and fades, per-type
    // lists and the "OnWillRenderObject" receivers, list by list. The
    // records themselves are written once, by the fill.
    int visibleTotal = 0;
    for (const IndexList& visible : results.visible)
        visibleTotal += visible.size;
    const std::size_t firstRecord = results.nodes.size();
    const std::size_t recordCount = firstRecord + std::size_t(visibleTotal);
    std::vector<BaseRenderer*, RecordAllocator<BaseRenderer*>> recordRenderers(recordCount);
    std::vector<int, RecordAllocator<int>> recordNodes(recordCount);
    // Earlier records are filled again from their own renderers.
    for (std::size_t i = 0; i < firstRecord; ++i)
    {
        recordRenderers[i] = results.nodes[i].renderer;
        recordNodes[i] = -1;
    }
    const bool withFades = lodHooks.rendererFade != nullptr || firstRecord > 0;
    std::vector<float, RecordAllocator<float>> recordFades(withFades ? recordCount : 0);
    for (std::size_t i = 0; i < firstRecord; ++i)
        recordFades[i] = results.nodes[i].lodFade;
    bool anyTypeListener = false;
    for (int type = 0; type < EngineCallbackLists::kRendererTypeCount; ++type)
        anyTypeListener = anyTypeListener || callbacks.visibleRenderersOfType[type].GetCount() > 0;
    // The scene nodes whose owners are sent "OnWillRenderObject", in record
    // order; found again after the listeners if they edited the scene.
    std::vector<int> receiverNodes;
    const std::uint32_t nodeEdits = scene.GetNodeEditCount();
    RecordCollection collection;
    collection.visible = results.visible;
    collection.nodes = lists.nodes;
    for (int list = 0; list < kRendererListCount; ++list)
        collection.listStart[list + 1] = collection.listStart[list] + results.visible[list].size;
    collection.staticCount = results.sceneStaticCount;
    collection.renderers = recordRenderers.data() + firstRecord;
    collection.recordNodes = recordNodes.data() + firstRecord;
    collection.fades = withFades ? recordFades.data() + firstRecord : nullptr;
    collection.rendererFade = lodHooks.rendererFade;
    collection.lod = &lod;
    // Sized once and left unwritten but for the early fill: the after-cull
    // listeners read the visible lists, not the records.
    results.nodes.resize(recordCount);
    RecordSources sources;
    sources.renderers = recordRenderers.data();
    sources.recordNodes = recordNodes.data();
    sources.fades = withFades ? recordFades.data() : nullptr;
    // The records whose scene copy is current are written by the
    // collection, which has their nodes at hand, and stand as long as no
    // copy, node or removal mark changes before the fill; a scene with
    // removals pending is left to the fill.
    RecordFill early;
    const bool fillEarly = scene.GetPendingRemovalCount() == 0 && visibleTotal > 0;
    if (fillEarly)
    {
        early.records = results.nodes.data();
        early.sources = sources;
        early.placements = scene.GetPlacements();
        early.placementCount = scene.GetPlacedCount();
        early.streamed = recordCount * sizeof(VisibleNode) > s_StreamedRecordBytes;
        collection.early = &early;
        collection.recordOffset = int(firstRecord);
    }
    // The earlier records, then those the collection left, in record order.
    std::vector<int> leftRecords;
    for (std::size_t i = 0; i < (fillEarly ? firstRecord : 0); ++i)
        leftRecords.push_back(int(i));
    const std::uint32_t sourceEdits = scene.GetRecordSourceEditCount();
    CollectRecords(collection, results.willRenderReceivers, receiverNodes, leftRecords,
                   anyTypeListener ? results.visibleOfType : nullptr, callbacks);
    callbacks.afterCull.Invoke(&results);
    for (int type = 0; type < EngineCallbackLists::kRendererTypeCount; ++type)
        if (callbacks.visibleRenderersOfType[type].GetCount() > 0)
            callbacks.visibleRenderersOfType[type].Invoke(results.visibleOfType[type].data(),
                                                          int(results.visibleOfType[type].size()), this);

    {
        // Removals asked for by the scripts wait until the camera is done.
        SceneLock lock;
        if (scene.GetNodeEditCount() != nodeEdits)
        {
            receiverNodes.clear();
            for (std::size_t i = 0; i < recordCount; ++i)
                if (recordNodes[i] >= 0 && recordNodes[i] < scene.GetNodeCount() &&
                    scene.GetNodes()[recordNodes[i]].hasWillRenderReceiver != 0)
                    receiverNodes.push_back(recordNodes[i]);
        }
        for (int handle : receiverNodes)
        {
            const SceneEntry& node = scene.GetNodes()[handle];
            if (node.pendingRemoval != 0 || node.renderer == nullptr)
                continue;
            if (GameObject* owner = static_cast<Renderer*>(node.renderer)->GetGameObjectPtr())
                owner->SendMessageToComponents(kOnWillRenderObject);
        }
        // Only a node waiting in the scene's removal list is marked removed,
        // so without one the fill reads no scene node. The early records
        // stand while the scene's sources are unchanged; the fill then writes
        // only the rest, unless they are many and there are workers to share
        // a whole fill.
        const SceneEntry* sceneNodes = scene.GetPendingRemovalCount() > 0 ? scene.GetNodes() : nullptr;
        const bool earlyStands = fillEarly && scene.GetRecordSourceEditCount() == sourceEdits &&
                                 !(JobQueueExists() && leftRecords.size() * 4 > recordCount);
        if (earlyStands)
            FillListedRecords(results.nodes.data(), sources, sceneNodes, scene.GetPlacements(), scene.GetPlacedCount(),
                              int(recordCount), leftRecords);
        else
            FillRecords(results.nodes.data(), sources, sceneNodes, scene.GetPlacements(), scene.GetPlacedCount(),
                        int(recordCount));
    }
    results.isValid = true;
    if (lodHooks.afterCameraCull != nullptr)
        lodHooks.afterCameraCull();
}

void Camera::ComputeCullSetup(CullingParameters& parameters)
{
    const Matrix4x4f worldToClip = GetCullingWorldToClipMatrix();
    parameters.position = GetPosition();
    Plane* planes = parameters.cullingPlanes;
    ExtractPlanes(worldToClip, planes);
    float baseDistance = 0.0f;
    if (IsImplicitWorldToCamera())
    {
        baseDistance = planes[5].distance - m_FarClip;
    }
    else
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        Vector3f forward(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
        const float length = std::sqrt(Dot(forward, forward));
        forward = length > 1e-6f ? forward * (1.0f / length) : Vector3f(0, 0, 1);
        const Vector3f position(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
        planes[4] = Plane(forward * -1.0f, Dot(forward, position) - m_NearClip);
        planes[5] = Plane(forward, -Dot(forward, position) + m_FarClip);
        baseDistance = -Dot(forward, position);
    }
    parameters.isOrthographic = m_Orthographic;
    parameters.fieldOfView = m_FieldOfView;
    parameters.orthographicSize = m_OrthographicSize;
    parameters.cameraPixelHeight = int(GetScreenViewportRect().height);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = m_CullingMask.m_Bits;
    parameters.layerCullPlaneNormal = planes[5].normal;
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < kCullingLayerCount; ++i)
            parameters.layerCullDistances[i] = m_LayerCullDistances[i];
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < kCullingLayerCount; ++i)
            parameters.layerCullDistances[i] =
                baseDistance + (m_LayerCullDistances[i] == 0.0f ? m_FarClip : m_LayerCullDistances[i]);
        parameters.layerCullMode = kLayerCullPlanar;
    }
}
