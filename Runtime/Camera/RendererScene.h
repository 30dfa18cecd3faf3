#pragma once
// The flat table of every renderer a camera can see: one node, one world
// box, one compact copy for the culling pass and one placement copy per
// renderer, with per-node visibility bytes
// aged once a frame. A node's index is its renderer's scene handle;
// removing a node moves the last one into its slot.
#include <cstdint>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/RenderLoops/SceneCulling.h"

struct CameraCullOutput;

// Visibility byte bits.
constexpr std::uint8_t kSceneVisibleNow = 1;
constexpr std::uint8_t kSceneVisibleBefore = 2;
constexpr std::uint8_t kSceneBecameVisibleSent = 4;

// A node's copy of its renderer's cached placement, which is what the
// visible records are filled from: read in node order from one array, not
// from the renderers' heap objects. While stale the copy may differ from
// the renderer and the renderer is read instead; it is stale from every
// bounds-dirty mark until the dirty-bounds update copies a clean renderer.
// Nodes added since that update have no copy yet (from the placed count).
// A reader checks the renderer too: a listener called before the scene is
// locked may move nodes. Two whole cache lines each.
struct alignas(64) ScenePlacement
{
    std::uint8_t stale;
    std::int32_t transformType;
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    // The renderer copied from.
    BaseRenderer* renderer;
};

class RendererScene : public RendererSceneAccess
{
public:
    int AddRenderer(Renderer& renderer) override;
    void RemoveRenderer(int handle) override { RemoveRendererAt(handle); }
    // The removed (or deferred) renderer; none for a bad handle.
    BaseRenderer* RemoveRendererAt(int handle);
    void UpdateNode(int handle, const AABB& worldBounds, int layer, bool hasWillRenderObject) override;
    void SetNodeLayer(int handle, int layer) override;
    void SetNodeWillRenderObject(int handle, bool hasReceiver) override;
    void MarkNodeBoundsDirty(int handle) override;
    void SetNodeLOD(int handle, int lodGroupIndex, int lodIndex, uint32_t lodMask) override;

    void UpdateDirtyBounds();
    void BeginFrameVisibility();
    void ApplyPendingRemovals();
    void RebuildStaticIfNeeded();
    void SetNeedsStaticRebuild() { m_NeedsStaticRebuild = true; }
    // Counted: while held, adds are refused and removals deferred.
    void SetModificationLock(bool locked);
    bool IsModificationLocked() const { return m_ModificationLock > 0; }
    // Marks the nodes of the results' static and dynamic visible lists and
    // sends BecameVisible to those newly seen.
    void ApplyCullVisibility(const CameraCullOutput& results);

    int GetNodeCount() const { return int(m_Nodes.size()); }
    int GetStaticCount() const { return m_StaticCount; }
    int GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    const SceneEntry* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const SceneEntry* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    const SceneCullNode* GetCullNodes() const { return m_CullNodes.data(); }
    const SceneCullNode* GetDynamicCullNodes() const { return m_CullNodes.data() + m_StaticCount; }
    const std::uint8_t* GetVisibility() const { return m_Visibility.data(); }
    const ScenePlacement* GetPlacements() const { return m_Placements.data(); }
    // The nodes below it have a written copy, stale or not.
    int GetPlacedCount() const { return m_PlacedCount; }
    int GetPendingRemovalCount() const { return int(m_PendingRemovals.size()); }
    // Counts additions, removals, moves and receiver-byte writes: while it
    // holds still, every node keeps its index and receiver byte.
    std::uint32_t GetNodeEditCount() const { return m_NodeEdits; }
    // Counts every change that can alter a visible record made from the
    // scene (a node's renderer, index or removal mark, a copy written or
    // marked stale): while it holds still, such a record stays as written.
    std::uint32_t GetRecordSourceEditCount() const { return m_RecordSourceEdits; }

    // Empties the scene (clean-up).
    void Clear();

private:
    bool ValidHandle(int handle) const { return handle >= 0 && handle < int(m_Nodes.size()); }
    // ApplyCullVisibility's marks as jobs; false where there are no workers,
    // too few nodes, or the lists are not in rising order (some marks may
    // be made then, none sent).
    bool ApplyCullVisibilityAsJobs(const CameraCullOutput& results);
    void SendBecameVisibleIfNew(int handle);
    void RefreshPlacement(int handle);
    // Writes the node's compact copy from the node and its box.
    void SyncCullNode(int handle)
    {
        m_CullNodes[std::size_t(handle)] =
            MakeSceneCullNode(m_Nodes[std::size_t(handle)], m_Bounds[std::size_t(handle)]);
    }
    std::vector<SceneEntry> m_Nodes;
    std::vector<AABB> m_Bounds;
    // What the culling pass reads, index-aligned with the nodes.
    std::vector<SceneCullNode> m_CullNodes;
    // Grown unwritten: adding a node writes no copy.
    std::vector<ScenePlacement, RecordAllocator<ScenePlacement>> m_Placements;
    int m_PlacedCount = 0;
    std::vector<std::uint8_t> m_Visibility;
    std::vector<int> m_DirtyBounds;
    std::vector<int> m_PendingRemovals;
    int m_StaticCount = 0;
    int m_ModificationLock = 0;
    std::uint32_t m_NodeEdits = 0;
    std::uint32_t m_RecordSourceEdits = 0;
    bool m_NeedsStaticRebuild = false;
};

RendererScene& GetRendererScene();

// Puts the scene behind the renderers, the camera culling behind the render
// manager's camera pass and the scene's after-cull visibility into the
// after-cull list. Idempotent.
void InstallRendererScene();
void UninstallRendererScene();
// The player's frame steps: the scene's frame start, the renderers' frame
// preparation and the cameras' render.
void FillRendererScenePlayerSteps();
