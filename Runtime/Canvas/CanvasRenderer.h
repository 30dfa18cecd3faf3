#pragma once
// The component through which canvas UI graphics hand their geometry to the
// canvas: a mesh, up to five materials (and a second list for the pop
// instruction drawn after the renderer's children), a texture, a colour, a
// clip rectangle and a cull flag. Every change is recorded in a dirty mask
// and copied into the renderer's instructions on the main thread once per
// frame, before the canvas's batch jobs start. Main thread only.
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/ObjectModel/Objects/Component.h"

#include <vector>

class Canvas;
class Mesh;
class Texture;
struct CanvasInstructionSet;

constexpr int kClassIDCanvasRenderer = 222;

// Dirty bits, in the order synchronisation runs them.
enum CanvasRendererDirty : uint16_t
{
    kCanvasDirtyBounds = 0x001,
    kCanvasDirtyTransform = 0x002,
    kCanvasDirtyLocalBounds = 0x004,
    kCanvasDirtyMaterials = 0x008,
    kCanvasDirtyClipping = 0x010,
    kCanvasDirtyMesh = 0x020,
    kCanvasDirtyColour = 0x040,
    kCanvasDirtyAlpha = 0x080,
    kCanvasDirtyAttach = 0x100,
    kCanvasDirtyCull = 0x200,
    kCanvasDirtyEvenInactive = 0x400,
    kCanvasDirtyBatches = 0x800,
};

struct CanvasRendererSlot
{
    CanvasInstructionSet* set = nullptr;
    int instructionIndex = -1;
    int backPointerIndex = -1;
    int absoluteDepth = -1;

    bool IsAttached() const { return set != nullptr; }
    void Reset() { *this = CanvasRendererSlot(); }
};

class CanvasRenderer : public Component
{
    ORVEX_OBJECT_CLASS(CanvasRenderer, Component, kClassIDCanvasRenderer)
public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;
    static void InitializeClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // What the scripting natives do.
    void SetColour(const float colour[4]);
    const float* GetColour() const { return m_Colour; }
    void EnableRectClipping(const float rect[4]);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterialCount(int count);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterialCount(int count);
    // Logs and changes nothing for an index out of bounds.
    void SetMaterial(int materialInstanceID, int index);
    void SetPopMaterial(int materialInstanceID, int index);
    void SetTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    int GetAbsoluteDepth() const { return m_MainSlot.absoluteDepth; }
    bool GetHasMoved() const { return (m_DirtyFlags & 0x407) != 0; }

    // Canvas side.
    void AttachToCanvas(Canvas* canvas, bool pop);
    void DetachSlot(CanvasRendererSlot& slot);
    void SyncToInstructions();
    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged() { SetDirty(0x880); }
    void SetCanvasMoved() { m_CanvasMoved = true; }
    Canvas* GetCanvas() const { return m_Canvas; }
    void SetCanvas(Canvas* canvas) { m_Canvas = canvas; }
    CanvasRendererSlot& GetMainSlot() { return m_MainSlot; }
    CanvasRendererSlot& GetPopSlot() { return m_PopSlot; }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    uint32_t GetTextureID() const { return m_Texture; }
    uint32_t GetVertexContribution() const { return m_VertexContribution; }
    uint32_t GetIndexContribution() const { return m_IndexContribution; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }

    void SetDirty(uint16_t bits);

private:
    CanvasInstruction* InstructionOf(CanvasRendererSlot& slot);
    void UpdateContributions();
    void LeaveDirtySet();

    float m_Colour[4] = {1, 1, 1, 1};
    SharedMeshData* m_MeshData = nullptr;
    MinMaxAABB m_LocalBounds = MinMaxAABB(Vector3f::infinityVec, -Vector3f::infinityVec);
    std::vector<SubMesh> m_SubMeshes;
    std::vector<int32_t> m_Materials;
    std::vector<int32_t> m_PopMaterials;
    uint32_t m_Texture = 0;
    uint8_t m_AlphaTexture = 0;
    uint16_t m_DirtyFlags = 0;
    bool m_Cull = false;
    bool m_ClipEnabled = false;
    float m_ClipRect[4] = {0, 0, 0, 0};
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    uint32_t m_VertexContribution = 0;
    uint32_t m_IndexContribution = 0;
    bool m_CanvasMoved = false;
    CanvasRendererSlot m_MainSlot;
    CanvasRendererSlot m_PopSlot;
};

// The nearest Canvas at or above the game object (enabled or not, unless
// asked), or null.
Canvas* FindNearestCanvas(GameObject* gameObject, bool enabledOnly = false);

void RegisterCanvasRendererClass();
