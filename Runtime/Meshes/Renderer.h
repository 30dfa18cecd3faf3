#pragma once
// The common base of every drawing component: enabled flag, shadow and
// probe settings, lightmaps, materials with their static-batching subset
// map, sorting layer and order, cached bounds and the renderer's place in
// the renderer scene.
#include <cstdint>
#include <vector>

#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"

class Renderer;

constexpr int kClassIDRenderer = 25;

// What a renderer writes of the renderer scene, which lives in the camera
// layer above this one: the camera layer installs its scene here. Without
// one, additions are refused (handle -1).
class RendererSceneAccess
{
public:
    virtual ~RendererSceneAccess() = default;
    // The new node's handle, or -1 while the scene refuses additions.
    virtual int AddRenderer(Renderer& renderer) = 0;
    virtual void RemoveRenderer(int handle) = 0;
    // Bounds slot, layer and has-OnWillRenderObject byte; clears the node's
    // bounds-dirty byte.
    virtual void UpdateNode(int handle, const AABB& worldBounds, int layer, bool hasWillRenderObject) = 0;
    virtual void SetNodeLayer(int handle, int layer) = 0;
    virtual void SetNodeWillRenderObject(int handle, bool hasReceiver) = 0;
    // Appends the handle to the scene's dirty list unless the node's
    // bounds-dirty byte is already set, then sets it.
    virtual void MarkNodeBoundsDirty(int handle) = 0;
    virtual void SetNodeLOD(int handle, int lodGroupIndex, int lodIndex, uint32_t lodMask) = 0;
};
void SetRendererSceneAccess(RendererSceneAccess* access);
RendererSceneAccess* GetRendererSceneAccess();

// Membership in the pending scene-registration lists (circular, intrusive).
struct RendererPendingLink
{
    RendererPendingLink* previous = this;
    RendererPendingLink* next = this;
    Renderer* owner = nullptr;
    bool IsLinked() const { return next != this; }
    void Unlink();
    void InsertAfter(RendererPendingLink& position);
};

class Renderer : public Component, public BaseRenderer
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Renderer, Component, kClassIDRenderer)
public:
    Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;
    // The component's deactivation: leaves the scene and the pending list.
    virtual void DetachFromScene();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Component operations behind the BaseRenderer slots.
    virtual void BecameVisible();
    virtual void BecameInvisible();
    int GetLayer() const override;
    // Reads the layer from the game object into m_CachedLayer.
    int RefreshCachedLayer()
    {
        const int layer = Renderer::GetLayer();
        m_CachedLayer = uint8_t(layer);
        return layer;
    }
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int GetMaterial(int index) const override { return m_Materials[size_t(index)].GetInstanceID(); }
    // A stored map shorter than the material list (before the consistency
    // check evens them) answers the identity past its end.
    int GetSubsetIndex(int index) const override
    {
        return size_t(index) < m_SubsetIndices.size() ? int(m_SubsetIndices[size_t(index)]) : index;
    }
    virtual void SetSubsetIndex(int index, int subset);
    virtual void RefreshSceneRegistration();
    virtual int AddToScene();
    virtual void RemoveFromScene();
    void RendererBecameVisible() override { BecameVisible(); }
    void RendererBecameInvisible() override { BecameInvisible(); }

    void SetLightmapScaleOffset(int index, const Vector4f& value);
    void SetLightmapIndex(int index, int value);
    int GetLightmapIndex(int index) const { return index == 0 ? m_LightmapIndex : m_LightmapIndexDynamic; }
    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(int uniqueID);
    int GetSortingLayerID() const { return m_SortingLayerID; }
    int GetSortingLayerValue() const { return m_SortingLayerValue; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    // Ascending keys order by layer value, then by order, negatives first.
    static uint32_t ComputeSortingKey(int layerValue, int order)
    {
        return (uint32_t(int32_t(int16_t(layerValue)) + 0x8000) << 16) |
               (uint32_t(int32_t(int16_t(order)) + 0x8000) & 0xFFFFu);
    }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetAllowedInScene() const { return m_AllowedInScene; }
    void SetAllowedInScene(bool allowed);
    void SetPendingRegistration(bool pending);
    bool IsPendingRegistration() const { return m_PendingLink.IsLinked(); }
    bool ShouldBeInScene() const;

    void SetMaterialCount(int count);
    void SetMaterialSlot(int index, int materialInstanceID);
    // A material owned by this renderer for slot index (made from the
    // slot's material on first use); grows the list when index is past it.
    Object* GetMaterialInstance(int index);
    const std::vector<PPtr<Material>>& GetMaterials() const { return m_Materials; }
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    void SyncSubsetIndices();
    void ClearSubsetIndices();
    void SetStaticBatchRoot(Transform* root);
    Transform* GetStaticBatchRoot() const;

    void MarkTransformDirty();
    void MarkBoundsDirty();
    void UpdateSceneNodeLayer();
    void UpdateSceneNode();
    void UpdateSceneNodeLOD();
    // The LOD group the renderer belongs to (0: none) and the bit set of
    // that group's levels listing it; handed to the scene node.
    void SetLODGroupMembership(int groupIndex, uint32_t levelMask);
    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    uint32_t GetLODMask() const { return m_LODMask; }
    int GetSceneHandle() const { return m_SceneHandle; }
    // The renderer scene moves nodes and tells the renderer.
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

    // The renderer's own property overrides, made empty on first request.
    ShaderPropertyBlock& GetCustomProperties();
    void ClearCustomProperties();

    // Registers every pending renderer; includeRequeued first takes those
    // that re-queued themselves since the last call.
    static void ProcessPendingSceneRegistrations(bool includeRequeued);
    // The identity placement of static-batched renderers without a root.
    static Transform* GetIdentityPlacement();

protected:
    // First, right after the base's world bounds (see BaseRenderer).
    int32_t m_SceneHandle = -1;
    std::vector<PPtr<Material>> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    RendererPendingLink m_PendingLink;
    bool m_Enabled = true;
    bool m_AllowedInScene = true;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerValue = 0;
    uint16_t m_LODGroupIndex = 0;
    uint32_t m_LODMask = 0;

private:
    void RecomputeSortingKey();
};

// The game object's first renderer, or null.
Renderer* FindRendererComponent(GameObject& gameObject);
