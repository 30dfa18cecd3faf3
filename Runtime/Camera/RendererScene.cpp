#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cstring>

namespace
{
Renderer* AsRenderer(BaseRenderer* renderer)
{
    // Scene nodes only ever come from AddRenderer(Renderer&).
    return static_cast<Renderer*>(renderer);
}

// The renderer's cache must be clean.
void CopyPlacement(BaseRenderer& renderer, ScenePlacement& placement)
{
    placement.renderer = &renderer;
    placement.transformType = renderer.m_TransformType;
    placement.worldMatrix = renderer.m_WorldMatrix;
    placement.worldAABB = renderer.m_WorldAABB;
    placement.localAABB = renderer.m_LocalAABB;
    placement.stale = 0;
}

constexpr std::uint64_t kNowInEveryByte = 0x0101010101010101ull * kSceneVisibleNow;

// Exact as to whether one exists: only a zero byte, or one above a zero
// byte, sets its top bit here.
bool HasZeroByte(std::uint64_t word)
{
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// Marks the eight nodes from first in one word, with the same test of each
// byte as one by one: whether one of them is newly seen.
bool MarkRunOfEight(std::uint8_t* visibility, int first)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, visibility + first, sizeof bytes);
    const bool anyNew = HasZeroByte(bytes & ~kNowInEveryByte);
    bytes |= kNowInEveryByte;
    std::memcpy(visibility + first, &bytes, sizeof bytes);
    return anyNew;
}

// Whether the eight indices from p count up by one.
bool IsRunOfEight(const int* p)
{
    bool run = true;
    for (int k = 1; k < 8; ++k)
        run &= p[k] == p[0] + k;
    return run;
}

void AfterCullVisibility(CameraCullOutput* results)
{
    if (results != nullptr)
        GetRendererScene().ApplyCullVisibility(*results);
}

void CullAndRenderCamera(Camera& camera, int renderFlags)
{
    CameraCullOutput results;
    camera.Cull(results);
    if (ShaderPassContext* context = GetShaderPassContext())
        camera.Render(results, *context, nullptr, renderFlags);
}

void RebuildBeforeScreenCamera()
{
    GetRendererScene().RebuildStaticIfNeeded();
}

void ApplyRemovalsAfterScreenCamera()
{
    GetRendererScene().ApplyPendingRemovals();
}

void PrepareRenderers()
{
    Renderer::ProcessPendingSceneRegistrations(true);
}

// The player's frame start, before any camera culls.
void BeginRendererSceneFrame()
{
    GetRendererScene().BeginFrameVisibility();
    Renderer::ProcessPendingSceneRegistrations(true);
}

void RenderAllCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->RenderTargetCameras();
        manager->RenderScreenCameras();
    }
}
} // namespace

int RendererScene::AddRenderer(Renderer& renderer)
{
    if (m_ModificationLock > 0)
        return -1;
    ++m_NodeEdits;
    ++m_RecordSourceEdits;
    // A clean cache is copied straight; a stale one is refreshed first
    // (which refreshes the cached layer too). The layer is the renderer's
    // cached copy, so the game object is not loaded here.
    if (renderer.m_TransformDirty || renderer.m_BoundsDirty)
    {
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        m_Bounds.push_back(bounds);
    }
    else
        m_Bounds.push_back(renderer.m_WorldAABB);
    // Filled in place: a node built aside and copied in was read back with
    // wider loads than its fields were stored with.
    SceneEntry& node = m_Nodes.emplace_back();
    node.renderer = &renderer;
    node.layer = renderer.m_CachedLayer;
    m_CullNodes.push_back(MakeSceneCullNode(node, m_Bounds.back()));
    m_Visibility.push_back(0);
    // The placement is copied by the next dirty-bounds update, so adding
    // reads no more of the renderer than its world box.
    m_Placements.emplace_back();
    return int(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRendererAt(int handle)
{
    if (!ValidHandle(handle))
    {
        LogError("Invalid SceneHandle");
        return nullptr;
    }
    ++m_NodeEdits;
    ++m_RecordSourceEdits;
    SceneEntry& node = m_Nodes[std::size_t(handle)];
    BaseRenderer* removed = node.renderer;
    if (m_ModificationLock > 0)
    {
        if (node.pendingRemoval == 0)
            m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        SyncCullNode(handle);
        return removed;
    }
    if (handle < m_StaticCount)
    {
        node.renderer = nullptr;
        node.boundsDirty = 0;
        node.pendingRemoval = 0;
        SyncCullNode(handle);
        m_Visibility[std::size_t(handle)] = 0;
        return removed;
    }
    const int last = int(m_Nodes.size()) - 1;
    if (handle != last)
    {
        m_Nodes[std::size_t(handle)] = m_Nodes[std::size_t(last)];
        m_Bounds[std::size_t(handle)] = m_Bounds[std::size_t(last)];
        m_CullNodes[std::size_t(handle)] = m_CullNodes[std::size_t(last)];
        ScenePlacement& placement = m_Placements[std::size_t(handle)];
        if (last < m_PlacedCount)
            placement = m_Placements[std::size_t(last)];
        else if (handle < m_PlacedCount)
            placement.stale = 1;
        m_Visibility[std::size_t(handle)] = m_Visibility[std::size_t(last)];
        SceneEntry& moved = m_Nodes[std::size_t(handle)];
        if (moved.boundsDirty || (handle < m_PlacedCount && placement.stale))
            m_DirtyBounds.push_back(handle);
        // A moved node waiting for removal keeps its place in the list.
        for (int& pending : m_PendingRemovals)
            if (pending == last)
                pending = handle;
        if (moved.renderer != nullptr && moved.pendingRemoval == 0)
            AsRenderer(moved.renderer)->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_CullNodes.pop_back();
    m_Placements.pop_back();
    m_PlacedCount = std::min(m_PlacedCount, int(m_Nodes.size()));
    m_Visibility.pop_back();
    return removed;
}

void RendererScene::UpdateNode(int handle, const AABB& worldBounds, int layer, bool hasWillRenderObject)
{
    if (!ValidHandle(handle))
        return;
    ++m_NodeEdits;
    ++m_RecordSourceEdits;
    SceneEntry& node = m_Nodes[std::size_t(handle)];
    m_Bounds[std::size_t(handle)] = worldBounds;
    node.layer = layer;
    node.hasWillRenderReceiver = hasWillRenderObject ? 1 : 0;
    node.boundsDirty = 0;
    SyncCullNode(handle);
    // The renderer's cache was refreshed for these bounds; the copy follows
    // it at the next dirty-bounds update.
    if (handle >= m_PlacedCount)
        return;
    ScenePlacement& placement = m_Placements[std::size_t(handle)];
    if (placement.stale == 0)
        m_DirtyBounds.push_back(handle);
    placement.stale = 1;
}

void RendererScene::SetNodeLayer(int handle, int layer)
{
    if (!ValidHandle(handle))
        return;
    m_Nodes[std::size_t(handle)].layer = layer;
    SyncCullNode(handle);
}

void RendererScene::SetNodeWillRenderObject(int handle, bool hasReceiver)
{
    if (!ValidHandle(handle))
        return;
    ++m_NodeEdits;
    m_Nodes[std::size_t(handle)].hasWillRenderReceiver = hasReceiver ? 1 : 0;
}

void RendererScene::MarkNodeBoundsDirty(int handle)
{
    if (!ValidHandle(handle))
        return;
    ++m_RecordSourceEdits;
    SceneEntry& node = m_Nodes[std::size_t(handle)];
    if (node.boundsDirty == 0)
        m_DirtyBounds.push_back(handle);
    node.boundsDirty = 1;
    if (handle < m_PlacedCount)
        m_Placements[std::size_t(handle)].stale = 1;
}

void RendererScene::SetNodeLOD(int handle, int lodGroupIndex, int lodIndex, uint32_t lodMask)
{
    if (!ValidHandle(handle))
        return;
    SceneEntry& node = m_Nodes[std::size_t(handle)];
    node.lodGroupIndex = std::uint16_t(lodGroupIndex);
    node.lodIndex = std::uint16_t(lodIndex);
    node.lodMask = lodMask;
    SyncCullNode(handle);
}

void RendererScene::UpdateDirtyBounds()
{
    // The copies of the nodes added since the last update.
    const int count = GetNodeCount();
    if (m_PlacedCount < count || !m_DirtyBounds.empty())
        ++m_RecordSourceEdits;
    for (int handle = m_PlacedCount; handle < count; ++handle)
        m_Placements[std::size_t(handle)].stale = 1;
    for (int handle = m_PlacedCount; handle < count; ++handle)
        if (m_Nodes[std::size_t(handle)].boundsDirty == 0)
            RefreshPlacement(handle);
    m_PlacedCount = count;
    for (int handle : m_DirtyBounds)
    {
        if (!ValidHandle(handle))
            continue;
        SceneEntry& node = m_Nodes[std::size_t(handle)];
        if (node.boundsDirty == 0 && m_Placements[std::size_t(handle)].stale == 0)
            continue;
        if (node.boundsDirty != 0 && node.renderer != nullptr && node.pendingRemoval == 0)
        {
            node.renderer->GetWorldAABB(m_Bounds[std::size_t(handle)]);
            m_CullNodes[std::size_t(handle)].bounds = m_Bounds[std::size_t(handle)];
        }
        node.boundsDirty = 0;
        RefreshPlacement(handle);
    }
    m_DirtyBounds.clear();
}

void RendererScene::RefreshPlacement(int handle)
{
    ++m_RecordSourceEdits;
    const SceneEntry& node = m_Nodes[std::size_t(handle)];
    // A renderer marked dirty without its node keeps a stale copy and is
    // read by the record fill.
    if (node.renderer != nullptr && node.pendingRemoval == 0 && node.renderer->m_TransformDirty == 0 &&
        node.renderer->m_BoundsDirty == 0)
        CopyPlacement(*node.renderer, m_Placements[std::size_t(handle)]);
}

void RendererScene::BeginFrameVisibility()
{
    // Handlers that remove renderers wait for the end of the walk.
    SetModificationLock(true);
    // Few nodes leave the view in a frame: the bytes are scanned for the
    // next one that did rather than tested one by one.
    const std::size_t count = m_Visibility.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const void* found = std::memchr(m_Visibility.data() + i, kSceneVisibleBefore, count - i);
        if (found == nullptr)
            break;
        i = std::size_t(static_cast<const std::uint8_t*>(found) - m_Visibility.data());
        if (m_Nodes[i].renderer != nullptr && m_Nodes[i].pendingRemoval == 0)
            m_Nodes[i].renderer->RendererBecameInvisible();
    }
    // Eight bytes at a time: each byte's bit 0 moves to its bit 1 and
    // nothing crosses into the next byte.
    std::uint8_t* bytes = m_Visibility.data();
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word = (word & kNowInEveryByte) << 1;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < count; ++i)
        bytes[i] = std::uint8_t((bytes[i] & kSceneVisibleNow) << 1);
    SetModificationLock(false);
    ApplyPendingRemovals();
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_ModificationLock > 0 || m_PendingRemovals.empty())
        return;
    std::vector<int> pending;
    pending.swap(m_PendingRemovals);
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    // Highest first: moving the last node down never moves a pending one
    // that is still to come.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        if (!ValidHandle(*it))
            continue;
        m_Nodes[std::size_t(*it)].pendingRemoval = 0;
        SyncCullNode(*it);
        RemoveRendererAt(*it);
    }
}

void RendererScene::RebuildStaticIfNeeded()
{
    if (!m_NeedsStaticRebuild)
        return;
    m_NeedsStaticRebuild = false;
    ++m_RecordSourceEdits;
    UpdateDirtyBounds();
    // No occlusion data is ever loaded: every node becomes dynamic again.
    for (SceneEntry& node : m_Nodes)
        node.staticOcclusionIndex = -1;
    m_StaticCount = 0;
}

void RendererScene::SetModificationLock(bool locked)
{
    if (locked)
        ++m_ModificationLock;
    else if (m_ModificationLock > 0)
        --m_ModificationLock;
}

namespace
{
// The marks of one cull split into jobs: the static list's entries, then
// the dynamic list's, cut into ranges. A range marks nodes only while they
// rise above the entry before it and stay at most its own last entry; the
// ranges' last entries rise, so no two ranges write a byte in common. Where
// every range rises throughout, the lists name each node once and the newly
// seen are found within the ranges that saw some.
struct VisibilityMarks
{
    const int* indices[2] = {};
    int sizes[2] = {};
    int offsets[2] = {};
    int nodeCount = 0;
    std::uint8_t* visibility = nullptr;
    BlockRange ranges[kMaxBlockRanges];
    bool rising[kMaxBlockRanges] = {};
    bool anyNew[kMaxBlockRanges] = {};
    int rangeCount = 0;

    int NodeAt(int entry) const
    {
        return entry < sizes[0] ? indices[0][entry] : indices[1][entry - sizes[0]] + offsets[1];
    }
};

void MarkVisibleRange(void* data, unsigned index)
{
    VisibilityMarks& marks = *static_cast<VisibilityMarks*>(data);
    const BlockRange& range = marks.ranges[index];
    const int end = range.startIndex + range.rangeSize;
    int previous = range.startIndex > 0 ? marks.NodeAt(range.startIndex - 1) : -1;
    const int highest = std::min(marks.NodeAt(end - 1), marks.nodeCount - 1);
    std::uint8_t* visibility = marks.visibility;
    bool anyNew = false;
    for (int list = 0; list < 2; ++list)
    {
        const int listStart = list == 0 ? 0 : marks.sizes[0];
        const int first = std::max(range.startIndex, listStart);
        const int size = std::min(end, listStart + marks.sizes[list]) - first;
        if (size <= 0)
            continue;
        const int* indices = marks.indices[list] + (first - listStart);
        const int offset = marks.offsets[list];
        for (int i = 0; i < size; ++i)
        {
            const int node = indices[i] + offset;
            if (node <= previous || node > highest)
                return;
            // Eight in a row in one word, as in the one-pass marks.
            if (i + 8 <= size && node + 7 <= highest && IsRunOfEight(indices + i))
            {
                anyNew |= MarkRunOfEight(visibility, node);
                previous = node + 7;
                i += 7;
                continue;
            }
            const std::uint8_t marked = std::uint8_t(visibility[node] | kSceneVisibleNow);
            visibility[node] = marked;
            anyNew |= marked == kSceneVisibleNow;
            previous = node;
        }
    }
    marks.anyNew[index] = anyNew;
    marks.rising[index] = true;
}
} // namespace

bool RendererScene::ApplyCullVisibilityAsJobs(const CameraCullOutput& results)
{
    const IndexList& staticList = results.visible[kCullListStatic];
    const IndexList& dynamicList = results.visible[kCullListDynamic];
    const int entries = std::max(staticList.size, 0) + std::max(dynamicList.size, 0);
    if (!JobQueueExists() || entries <= 0)
        return false;
    VisibilityMarks marks;
    marks.rangeCount = ConfigureBlockRangesPerThread(marks.ranges, entries, kSceneCullingMinNodesPerJob);
    if (marks.rangeCount <= 1)
        return false;
    marks.indices[0] = staticList.indices;
    marks.indices[1] = dynamicList.indices;
    marks.sizes[0] = std::max(staticList.size, 0);
    marks.sizes[1] = std::max(dynamicList.size, 0);
    marks.offsets[1] = results.sceneStaticCount;
    marks.nodeCount = GetNodeCount();
    marks.visibility = m_Visibility.data();
    for (int r = 0, bound = -1; r < marks.rangeCount; ++r)
    {
        const int last = marks.NodeAt(marks.ranges[r].startIndex + marks.ranges[r].rangeSize - 1);
        if (last <= bound)
            return false;
        bound = last;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &MarkVisibleRange, &marks, marks.rangeCount, nullptr);
    SyncFence(fence);
    for (int r = 0; r < marks.rangeCount; ++r)
        if (!marks.rising[r])
            return false;
    // Only the nodes marked here can read exactly kSceneVisibleNow, and only
    // a mark makes a byte read so: the ranges that saw none new hold none.
    SetModificationLock(true);
    for (int r = 0; r < marks.rangeCount; ++r)
    {
        if (!marks.anyNew[r])
            continue;
        const BlockRange& range = marks.ranges[r];
        for (int entry = range.startIndex; entry < range.startIndex + range.rangeSize; ++entry)
        {
            const int node = marks.NodeAt(entry);
            if (node >= 0 && node < GetNodeCount())
                SendBecameVisibleIfNew(node);
        }
    }
    SetModificationLock(false);
    return true;
}

void RendererScene::SendBecameVisibleIfNew(int handle)
{
    if (m_Visibility[std::size_t(handle)] != kSceneVisibleNow)
        return;
    m_Visibility[std::size_t(handle)] |= kSceneBecameVisibleSent;
    SceneEntry& node = m_Nodes[std::size_t(handle)];
    if (node.renderer != nullptr && node.pendingRemoval == 0)
        node.renderer->RendererBecameVisible();
}

void RendererScene::ApplyCullVisibility(const CameraCullOutput& results)
{
    // Where the jobs found the lists out of order, the marks (which are
    // idempotent, and tell a node marked by a job from one seen before) are
    // made again here, in one pass.
    if (ApplyCullVisibilityAsJobs(results))
        return;
    const int count = GetNodeCount();
    // Only the nodes marked here can read exactly kSceneVisibleNow (every
    // earlier mark got its sent bit), so when the marks come in rising order
    // the newly seen are found among them, in the order of a full walk.
    std::uint8_t* visibility = m_Visibility.data();
    bool ascending = true;
    // Whether a mark made some node read exactly kSceneVisibleNow: in a
    // frame where no node came into view, the sending walk finds nothing.
    bool anyNew = false;
    int previous = -1;
    const IndexList& staticList = results.visible[kCullListStatic];
    const IndexList& dynamicList = results.visible[kCullListDynamic];
    // The list's fields in locals: the byte stores could alias them.
    auto mark = [&](const IndexList& list, int offset)
    {
        const int* indices = list.indices;
        const int size = list.size;
        for (int i = 0; i < size; ++i)
        {
            // Most visible nodes come in runs: eight in a row are marked in
            // one word, with the same test of each byte.
            const int first = indices[i] + offset;
            if (i + 8 <= size && first > previous && first <= count - 8 && IsRunOfEight(indices + i))
            {
                anyNew |= MarkRunOfEight(visibility, first);
                previous = first + 7;
                i += 7;
                continue;
            }
            const int node = first;
            if (node < 0 || node >= count)
                continue;
            const std::uint8_t marked = visibility[node] | kSceneVisibleNow;
            visibility[node] = marked;
            anyNew |= marked == kSceneVisibleNow;
            ascending &= node > previous;
            previous = node;
        }
    };
    mark(staticList, 0);
    mark(dynamicList, results.sceneStaticCount);
    // In rising order each listed node was marked once, so its byte now is
    // what the walk below would test.
    if (ascending && !anyNew)
        return;
    SetModificationLock(true);
    if (ascending)
    {
        for (const IndexList* list : {&staticList, &dynamicList})
        {
            const int offset = list == &dynamicList ? results.sceneStaticCount : 0;
            for (int i = 0; i < list->size; ++i)
            {
                const int node = list->indices[i] + offset;
                if (node >= 0 && node < GetNodeCount())
                    SendBecameVisibleIfNew(node);
            }
        }
    }
    else
    {
        for (int i = 0; i < GetNodeCount(); ++i)
            SendBecameVisibleIfNew(i);
    }
    SetModificationLock(false);
}

void RendererScene::Clear()
{
    for (SceneEntry& node : m_Nodes)
        if (node.renderer != nullptr && node.pendingRemoval == 0)
            AsRenderer(node.renderer)->SetSceneHandle(-1);
    ++m_NodeEdits;
    ++m_RecordSourceEdits;
    m_Nodes.clear();
    m_Bounds.clear();
    m_CullNodes.clear();
    m_Placements.clear();
    m_PlacedCount = 0;
    m_Visibility.clear();
    m_DirtyBounds.clear();
    m_PendingRemovals.clear();
    m_StaticCount = 0;
    m_ModificationLock = 0;
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}

void InstallRendererScene()
{
    SetRendererSceneAccess(&GetRendererScene());
    RenderManager::SetCameraPassFunction(&CullAndRenderCamera);
    RenderManager::SetScreenCameraHooks(&RebuildBeforeScreenCamera, &ApplyRemovalsAfterScreenCamera);
    RenderManager::SetPrepareRenderersHook(&PrepareRenderers);
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    lists.afterCull.Unregister(&AfterCullVisibility);
    lists.afterCull.Register(&AfterCullVisibility);
}

void FillRendererScenePlayerSteps()
{
    constexpr const char* kLibrary = "orvex_camera";
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kRendererSceneBeginFrame, &BeginRendererSceneFrame, kLibrary);
    steps.Fill(PlayerStep::kRenderersPreRender, &PrepareRenderersForRendering, kLibrary);
    steps.Fill(PlayerStep::kRenderCameras, &RenderAllCameras, kLibrary);
}

void UninstallRendererScene()
{
    EngineCallbackLists::Get().afterCull.Unregister(&AfterCullVisibility);
    RenderManager::SetCameraPassFunction(nullptr);
    RenderManager::SetScreenCameraHooks(nullptr, nullptr);
    RenderManager::SetPrepareRenderersHook(nullptr);
    GetRendererScene().Clear();
    SetRendererSceneAccess(nullptr);
}
