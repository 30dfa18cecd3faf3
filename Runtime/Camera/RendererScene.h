#pragma once
// The flat table of every renderer a camera can see: one node and one world
// box per renderer, with per-node visibility bytes aged once a frame. A
// node's index is its renderer's scene handle; removing a node moves the
// last one into its slot.
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/RenderLoops/SceneCulling.h"

struct CameraCullOutput;

// Visibility byte bits.
constexpr std::uint8_t kSceneVisibleNow = 1;
constexpr std::uint8_t kSceneVisibleBefore = 2;
constexpr std::uint8_t kSceneBecameVisibleSent = 4;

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
    const std::uint8_t* GetVisibility() const { return m_Visibility.data(); }
    int GetPendingRemovalCount() const { return int(m_PendingRemovals.size()); }

    // Empties the scene (clean-up).
    void Clear();

private:
    bool ValidHandle(int handle) const { return handle >= 0 && handle < int(m_Nodes.size()); }
    std::vector<SceneEntry> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<std::uint8_t> m_Visibility;
    std::vector<int> m_DirtyBounds;
    std::vector<int> m_PendingRemovals;
    int m_StaticCount = 0;
    int m_ModificationLock = 0;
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
