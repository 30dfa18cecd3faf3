/*
 * Declares the state that layout, ordering and batching share. The dirty flags in the instruction
 * set link them: changes to the tree set the flags, and UpdateCanvas does the work later. Nested
 * canvases form their own tree of plain pointers beside the transform tree, and the getters for
 * inherited values climb it on each call instead of caching the result.
 */
#pragma once
// The root of a canvas UI tree: it places the tree (over the screen, in
// front of a camera or in the world), collects the canvas renderers below
// it into an ordered instruction set, keeps nested canvases in order and
// rebuilds its batches when something changed. Main thread only; the
// rebuild runs as jobs over a copy of the instructions.
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <vector>

class Camera;
class Material;
class RectTransform;

constexpr int kClassIDCanvas = 223;

enum CanvasRenderMode : int32_t
{
    kCanvasOverlayMode = 0,
    kCanvasCameraMode = 1,
    kCanvasWorldMode = 2,
};

// The hierarchy flag asks for the instruction order to be collected again, which then sets the
// batches flag; the batches flag alone rebuilds from the existing order.
enum CanvasSetFlags : uint16_t
{
    kCanvasBatchesDirty = 0x2,
    kCanvasHierarchyDirty = 0x4,
};

struct CanvasInstructionSet
{
    Matrix4x4f rootWorldToLocal;
    // Not owned. An entry is null where the instruction is a nested canvas placeholder, so each
    // use needs a null test.
    std::vector<CanvasRendererSlot*> backPointers;
    dynamic_array<CanvasInstruction, 16> instructions{kMemRenderer};
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // A new set starts dirty, so the first update collects and batches it.
    uint16_t flags = kCanvasHierarchyDirty | kCanvasBatchesDirty;

    CanvasInstructionSet() { rootWorldToLocal.SetIdentity(); }
    // Detaches every slot, releases the mesh references, totals 0.
    void Clear();
};

class Canvas : public Behaviour
{
    ORVEX_OBJECT_CLASS(Canvas, Behaviour, kClassIDCanvas)
public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;
    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Derived values.
    Canvas* GetRootCanvas();
    Canvas* GetSortingCanvas();
    CanvasRenderMode GetRenderMode();
    bool GetPixelPerfect();
    float AccumulatedAlpha();
    Camera* GetCamera() const;
    // The sorting getters answer for the nearest overriding canvas or the root, so they can differ
    // from this canvas's own fields.
    int GetSortingOrder() { return GetSortingCanvas()->m_SortingOrder; }
    int GetSortingLayerID() { return GetSortingCanvas()->m_SortingLayerID; }
    int GetSortingLayerValue() { return GetSortingCanvas()->m_SortingLayerValue; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    bool IsNestedAndNotOverriding() const { return m_ParentCanvas != nullptr && !m_OverrideSorting; }
    // The exact opposite of IsNestedAndNotOverriding: when it is false, m_ParentCanvas is not
    // null.
    bool IsListedInManager() const { return m_ParentCanvas == nullptr || m_OverrideSorting; }

    // Scripting setters.
    float GetScaleFactor() { return GetRootCanvas()->m_ScaleFactor; }
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(int value);
    void SetSortingLayerID(int value);
    // Only stores the raw mode; while the canvas is nested it has no effect, as GetRenderMode
    // reads the root's.
    void SetRenderMode(CanvasRenderMode mode) { m_RenderMode = mode; }
    void SetCamera(Camera* camera);

    const Matrix4x4f& GetOverlayProjection();
    static Material* GetDefaultCanvasMaterial();

    // Placement.
    void UpdateCanvasRectTransform(bool applyCamera);
    int PlaceInFrontOfCamera();

    // Instruction order and batches.
    void SyncInstructionOrder();
    void UpdateCanvas();
    MinMaxAABB GetCanvasBounds();
    // Only sets the flag; the walk over the tree waits for the next SyncInstructionOrder, so
    // several changes cost one rebuild.
    void MarkHierarchyDirty() { m_Instructions.flags |= kCanvasHierarchyDirty; }
    void MarkBatchesDirty() { m_Instructions.flags |= kCanvasBatchesDirty; }
    void MarkBoundsDirtyUpwards();
    void RefreshRootWorldToLocal();
    void DestroyBatchData();
    void Reparent();
    void OnTransformChanged(int mask);
    void OnCanvasHierarchyChanged();

    CanvasInstructionSet& GetInstructions() { return m_Instructions; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    std::vector<Canvas*>& GetChildCanvases() { return m_ChildCanvases; }
    int GetNestedOrder() const { return int(m_NestedOrder); }

    // May hold any loaded number; GetRenderMode turns it into one of the three modes.
    int32_t m_RenderMode = kCanvasWorldMode;
    PPtr<Camera> m_Camera;
    float m_ScaleFactor = 1;
    float m_ReferencePixelsPerUnit = 100;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100;
    int32_t m_SortingLayerID = 0;
    // Kept within 16 bits by the clamp in SetSortingOrder.
    int16_t m_SortingOrder = 0;
    bool m_OverrideSorting = false;

private:
    void SendToHierarchy(const MessageIdentifier& message);
    void RecomputeSortingLayerValue();
    void LeaveCurrentPlace();
    void EnterPlace();
    void SortChildCanvases();
    void NumberDepths(int& counter);
    void DetachAll();

    Matrix4x4f m_OverlayProjection;
    CanvasInstructionSet m_Instructions;
    CanvasBatchData m_BatchData;
    // Nearest active canvas above as last found by Reparent, null for a root. An overriding canvas
    // keeps this link although it is listed in the manager.
    Canvas* m_ParentCanvas = nullptr;
    // Place among the nested canvases in the last walk, or -1 if none of its renderers led to a
    // placeholder.
    float m_NestedOrder = 0;
    // An inverted infinite box is the neutral start for a union: merging a real box into it gives
    // that box.
    MinMaxAABB m_BoundsCache = MinMaxAABB(Vector3f::infinityVec, -Vector3f::infinityVec);
    bool m_BoundsDirty = true;
    // Derived from m_SortingLayerID through the tag manager; this value, not the ID, decides the
    // sort.
    int16_t m_SortingLayerValue = 0;
    // Nested canvases that follow this one's sorting, in drawing order after SortChildCanvases.
    // The pointers are not owned.
    std::vector<Canvas*> m_ChildCanvases;
};

// Screen size the overlay canvases cover (the screen manager's when it
// exists).
void GetCanvasScreenSize(int& width, int& height);

void RegisterCanvasClasses();
