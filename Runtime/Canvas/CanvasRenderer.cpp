/*
 * Collects one UI element's mesh, materials, texture, colour, clipping and cull state and copies
 * it into the instruction set of the canvas that draws it. Setters store a value and call
 * SetDirty, which records bits and queues the renderer with the canvas manager; SyncToInstructions
 * later turns those bits into writes to the main and pop instructions. AttachToCanvas and
 * DetachSlot tie the two slots to a set, whose vertex and index totals are adjusted by the
 * contributions remembered here. Structural changes, such as a new parent, flag the hierarchy as
 * dirty instead.
 */
#include "Runtime/Canvas/CanvasRenderer.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr int kClassIDTexture2DExact = 28;
constexpr int kAlpha8Format = 1;

// The cast depends on InitializeClass registering this handler under CanvasRenderer's own class
// ID.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(int(data.GetInt()));
}
void OnCanvasGroupChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

// A sub-mesh drawn by the canvas must address only its own vertices and
// stay inside the index data: its indices are rebased into the canvas's
// buffer, where anything else lands in another element's vertices.
bool SubMeshFitsMesh(const SharedMeshData& mesh, const SubMesh& s)
{
    const uint32_t vertexCount = mesh.vertexData.GetVertexCount();
    // The sum is taken in 64 bits so that a huge firstVertex cannot wrap round and pass. Once this
    // holds, the 32-bit sum in the loop below cannot wrap either.
    if (uint64_t(s.firstVertex) + s.vertexCount > vertexCount)
        return false;
    // Indices are 16 bits wide, hence two bytes each and an even start. Six indices from byte 12
    // need a buffer of at least 24 bytes.
    if (uint64_t(s.firstByte) + uint64_t(s.indexCount) * 2 > mesh.indexBuffer.size() || (s.firstByte & 1) != 0)
        return false;
    const uint8_t* bytes = mesh.indexBuffer.data() + s.firstByte;
    for (uint32_t k = 0; k < s.indexCount; ++k)
    {
        uint16_t index;
        std::memcpy(&index, bytes + 2 * k, 2);
        // Indices count from the start of the whole mesh, not of the sub-mesh: with firstVertex 4
        // and vertexCount 4, only 4 to 7 pass.
        if (index < s.firstVertex || index >= s.firstVertex + s.vertexCount)
            return false;
    }
    return true;
}
} // namespace

// Walks from the object itself up through its parents, so a canvas on the same object wins. With
// enabledOnly a disabled canvas is passed over and the search goes on above it.
Canvas* FindNearestCanvas(GameObject* gameObject, bool enabledOnly)
{
    if (gameObject == nullptr)
        return nullptr;
    for (Transform* t = gameObject->GetTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        auto* canvas = static_cast<Canvas*>(owner->FindComponentExact(kClassIDCanvas));
        if (canvas != nullptr && (!enabledOnly || canvas->GetEnabled()))
            return canvas;
    }
    return nullptr;
}

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

// m_MeshData is a counted reference owned by this renderer; SetMesh gives it back when the mesh
// changes, and this covers the last one.
CanvasRenderer::~CanvasRenderer()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

void CanvasRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnCanvasGroupChanged, &OnCanvasGroupChangedMessage,
                                       kMessageParamNone);
}

// Only the base class's data is transferred. Mesh, materials, colour and the rest are runtime
// state that has to be set again after loading.
template <class TransferFunction> void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ORVEX_IMPLEMENT_TRANSFER(CanvasRenderer)

void CanvasRenderer::MainThreadCleanup()
{
    // The order matters. Clear calls SetDirty, which puts the renderer back into the manager's
    // dirty set, so LeaveDirtySet has to follow it, and it needs m_Canvas to find the right set.
    // Nulling m_Canvas any earlier would leave a pointer to this renderer in the manager.
    DetachSlot(m_MainSlot);
    DetachSlot(m_PopSlot);
    Clear();
    LeaveDirtySet();
    m_Canvas = nullptr;
    Super::MainThreadCleanup();
}

void CanvasRenderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || (int(mode) & 0x1) != 0 || m_MainSlot.IsAttached())
        return;
    // Nothing is attached here; the canvases concerned are only marked. The walk goes on above the
    // nearest canvas and stops after the first ancestor that already holds instructions, so nested
    // canvases that hold none do not hide the change from the one above them.
    m_Canvas = FindNearestCanvas(gameObject);
    for (Canvas* c = m_Canvas; c != nullptr; c = c->GetParentCanvas())
    {
        c->MarkHierarchyDirty();
        if (c != m_Canvas && !c->GetInstructions().instructions.empty())
            break;
    }
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainSlot.set != nullptr)
        m_MainSlot.set->flags |= kCanvasHierarchyDirty;
}

// Bits accumulate until the next synchronisation. Without a canvas they are still recorded, but
// nothing is queued; AttachToCanvas queues the renderer later.
void CanvasRenderer::SetDirty(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (m_Canvas != nullptr)
        GetCanvasManager().AddDirtyRenderer(m_Canvas, this);
}

// Must run while m_Canvas still names the canvas the renderer was queued under. The
// HasCanvasManager test covers teardown, when the manager may already be gone.
void CanvasRenderer::LeaveDirtySet()
{
    if (m_Canvas != nullptr && HasCanvasManager())
        GetCanvasManager().RemoveDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColour(const float colour[4])
{
    std::memcpy(m_Colour, colour, sizeof m_Colour);
    // kCanvasDirtyColour with kCanvasDirtyBatches. There is no comparison with the old colour, so
    // setting the same one again still queues the renderer.
    SetDirty(0x840);
}

void CanvasRenderer::EnableRectClipping(const float rect[4])
{
    // The rectangle is compared byte by byte, so only an identical bit pattern skips the update.
    if (m_ClipEnabled && std::memcmp(m_ClipRect, rect, sizeof m_ClipRect) == 0)
        return;
    m_ClipEnabled = true;
    std::memcpy(m_ClipRect, rect, sizeof m_ClipRect);
    SetDirty(0x810);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClipEnabled)
        return;
    m_ClipEnabled = false;
    SetDirty(0x810);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (m_HasPopInstruction == value)
        return;
    m_HasPopInstruction = value;
    // The pop instruction is a separate entry in the canvas's list, so switching it is a change of
    // hierarchy and not a dirty bit of this renderer.
    if (m_Canvas != nullptr)
        m_Canvas->MarkHierarchyDirty();
}

void CanvasRenderer::SetMaterialCount(int count)
{
    // A negative count becomes zero. Growing keeps the existing entries and fills the new ones
    // with instance ID 0; shrinking drops the tail.
    count = std::max(count, 0);
    if (size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count), 0);
    SetDirty(0x808);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    count = std::max(count, 0);
    if (size_t(count) == m_PopMaterials.size())
        return;
    m_PopMaterials.resize(size_t(count), 0);
    SetDirty(0x808);
}

void CanvasRenderer::SetMaterial(int materialInstanceID, int index)
{
    if (index < 0 || size_t(index) >= m_Materials.size())
    {
        LogError("Failed setting material. Index is out of bounds.", this);
        return;
    }
    if (m_Materials[size_t(index)] == materialInstanceID)
        return;
    m_Materials[size_t(index)] = materialInstanceID;
    SetDirty(0x808);
}

void CanvasRenderer::SetPopMaterial(int materialInstanceID, int index)
{
    if (index < 0 || size_t(index) >= m_PopMaterials.size())
    {
        LogError("Failed setting material. Index is out of bounds.", this);
        return;
    }
    if (m_PopMaterials[size_t(index)] == materialInstanceID)
        return;
    m_PopMaterials[size_t(index)] = materialInstanceID;
    SetDirty(0x808);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const uint32_t id = texture != nullptr ? uint32_t(texture->GetTextureID()) : 0;
    // The flag is set only for an exact Texture2D in the alpha-only format; a texture of another
    // class gives 0 even if it holds the same kind of data.
    const uint8_t alpha = texture != nullptr && texture->GetClassID() == kClassIDTexture2DExact &&
                                  int(static_cast<Texture2D*>(texture)->GetTextureFormat()) == kAlpha8Format
                              ? 1
                              : 0;
    if (id == m_Texture && alpha == m_AlphaTexture)
        return;
    m_Texture = id;
    m_AlphaTexture = alpha;
    SetDirty(0x808);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    // Minimum above maximum is the empty box, which stays in place when there is no mesh.
    m_LocalBounds = MinMaxAABB(Vector3f::infinityVec, -Vector3f::infinityVec);
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetBounds();
        // The mesh gives centre and half-size, the renderer stores corners: centre 1 and extent 2
        // on an axis become -1 and 3.
        m_LocalBounds = MinMaxAABB(bounds.m_Center - bounds.m_Extent, bounds.m_Center + bounds.m_Extent);
        // One warning per call is enough, however many sub-meshes are rejected.
        bool warned = false;
        for (size_t i = 0; i < mesh->GetSubMeshCount(); ++i)
        {
            const SubMesh& s = mesh->GetSubMesh(i);
            if (SubMeshFitsMesh(*m_MeshData, s))
            {
                m_SubMeshes.push_back(s);
                continue;
            }
            if (!warned)
                LogWarning(std::string("CanvasRenderer '") + GetName() +
                               "': a sub-mesh addresses vertices outside its own range and is not drawn.",
                           this);
            warned = true;
        }
    }
    // Mesh, local bounds, canvas bounds and batches: the canvas bounds have to be worked out again
    // from the new local ones.
    SetDirty(0x825);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    const float white[4] = {1, 1, 1, 1};
    std::memcpy(m_Colour, white, sizeof m_Colour);
    m_Materials.clear();
    m_Texture = 0;
    m_AlphaTexture = 0;
    // Adds kCanvasDirtyEvenInactive to the colour, material, mesh and bounds bits, so an inactive
    // renderer's instructions are emptied too instead of keeping the old mesh until it is active
    // again. Clip rectangle, cull flag and pop materials keep their values.
    SetDirty(0xc6d);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (m_Cull == cull)
        return;
    m_Cull = cull;
    SetDirty(0xa00);
}

void CanvasRenderer::AttachToCanvas(Canvas* canvas, bool pop)
{
    m_Canvas = canvas;
    CanvasInstructionSet& set = canvas->GetInstructions();
    CanvasRendererSlot& slot = pop ? m_PopSlot : m_MainSlot;
    slot.set = &set;
    // Both indices are read before the append, so they are the positions of the new entries: in a
    // set of three instructions the new one gets index 3.
    slot.instructionIndex = int(set.instructions.size());
    slot.backPointerIndex = int(set.backPointers.size());
    set.instructions.emplace_back();
    set.instructions.back().instructionIndex = slot.instructionIndex;
    // The set keeps the address of a member of this renderer, which is why MainThreadCleanup
    // detaches both slots.
    set.backPointers.push_back(&slot);
    set.flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
    if (!pop)
    {
        // The new set's totals do not include this renderer yet. Zero makes the next
        // UpdateContributions add the full amount without first subtracting a share that belonged
        // to another set.
        m_VertexContribution = 0;
        m_IndexContribution = 0;
    }
    // Every bit except kCanvasDirtyEvenInactive, because the fresh instruction holds none of the
    // renderer's state.
    SetDirty(0xbff);
}

void CanvasRenderer::DetachSlot(CanvasRendererSlot& slot)
{
    CanvasInstructionSet* set = slot.set;
    if (set == nullptr)
        return;
    // The entry is emptied, not erased: erasing would shift the positions that other slots have
    // stored. The back pointer is nulled for the same reason.
    if (slot.instructionIndex >= 0 && size_t(slot.instructionIndex) < set->instructions.size())
        set->instructions[size_t(slot.instructionIndex)].SetMeshData(nullptr);
    if (slot.backPointerIndex >= 0 && size_t(slot.backPointerIndex) < set->backPointers.size())
        set->backPointers[size_t(slot.backPointerIndex)] = nullptr;
    if (&slot == &m_MainSlot)
    {
        // The subtraction is limited to the current total, so an unsigned total stops at zero
        // instead of wrapping. Only the main slot does this, as its contribution already includes
        // the pop instruction's share.
        set->vertexTotal -= std::min(set->vertexTotal, m_VertexContribution);
        set->indexTotal -= std::min(set->indexTotal, m_IndexContribution);
        m_VertexContribution = m_IndexContribution = 0;
    }
    slot.Reset();
    set->flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
}

// Looks the instruction up by index on each call, since a pointer into the vector would dangle
// once the set grows.
CanvasInstruction* CanvasRenderer::InstructionOf(CanvasRendererSlot& slot)
{
    if (slot.set == nullptr || slot.instructionIndex < 0 || size_t(slot.instructionIndex) >= slot.set->instructions.size())
        return nullptr;
    return &slot.set->instructions[size_t(slot.instructionIndex)];
}

// Replaces this renderer's share of the set's totals: the remembered share is subtracted and the
// new one added, so a repeated call changes nothing. A quad of 4 vertices and 6 indices counts as
// 8 and 12 with a pop instruction, and as 0 and 0 when culled.
void CanvasRenderer::UpdateContributions()
{
    uint32_t vertices = 0, indices = 0;
    if (!m_Cull)
        for (size_t i = 0; i < m_SubMeshes.size() && i < size_t(kCanvasMaxSubMeshes); ++i)
        {
            vertices += m_SubMeshes[i].vertexCount;
            indices += m_SubMeshes[i].indexCount;
        }
    if (m_HasPopInstruction)
    {
        vertices *= 2;
        indices *= 2;
    }
    CanvasInstructionSet* set = m_MainSlot.set;
    if (set != nullptr)
    {
        set->vertexTotal = set->vertexTotal - m_VertexContribution + vertices;
        set->indexTotal = set->indexTotal - m_IndexContribution + indices;
    }
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

void CanvasRenderer::SyncToInstructions()
{
    if (!m_MainSlot.IsAttached() || m_DirtyFlags == 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // Returns before the bits are cleared, so changes made while inactive are kept for a later
    // call.
    if (!active && (m_DirtyFlags & kCanvasDirtyEvenInactive) == 0)
        return;
    const uint16_t flags = m_DirtyFlags;
    m_DirtyFlags = 0;
    CanvasRendererSlot* slots[2] = {&m_MainSlot, &m_PopSlot};
    const bool batchesFromGeometry = (flags & kCanvasDirtyBatches) != 0;
    // Some steps always require new batches. Transform, bounds and clipping do so only if the
    // caller also set kCanvasDirtyBatches, which lets a moved canvas refresh its matrices and keep
    // its batches.
    auto markBatches = [&](bool always) {
        if (always || batchesFromGeometry)
            m_MainSlot.set->flags |= kCanvasBatchesDirty;
    };
    for (CanvasRendererSlot* slot : slots)
    {
        CanvasInstruction* in = InstructionOf(*slot);
        if (in == nullptr)
            continue;
        const bool pop = slot == &m_PopSlot;
        const std::vector<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
        if (flags & kCanvasDirtyAttach)
        {
            in->instructionIndex = slot->instructionIndex;
            markBatches(true);
        }
        if (flags & kCanvasDirtyTransform)
        {
            Matrix4x4f localToWorld;
            gameObject->GetTransform()->GetLocalToWorldMatrix(localToWorld);
            // Maps the element's local space into the root canvas's: an element at world x 110
            // under an unrotated, unscaled root at 100 gets an x offset of 10.
            MultiplyMatrices4x4(slot->set->rootWorldToLocal, localToWorld, in->toCanvas);
            markBatches(false);
        }
        if (flags & kCanvasDirtyCull)
        {
            if (!pop)
                UpdateContributions();
            in->culled = m_Cull ? 1 : 0;
            markBatches(true);
        }
        if (flags & kCanvasDirtyMesh)
        {
            if (!pop)
                UpdateContributions();
            in->SetMeshData(m_MeshData);
            const size_t copied = std::min(m_SubMeshes.size(), size_t(kCanvasMaxSubMeshes));
            for (size_t k = 0; k < size_t(kCanvasMaxSubMeshes); ++k)
                in->subMeshes[k] = k < copied ? m_SubMeshes[k] : SubMesh();
            // Each drawn sub-mesh needs a material, so the shorter list decides: three sub-meshes
            // with two materials draw two. The pop instruction uses its own material list here.
            in->subMeshCount = int32_t(std::min(copied, materials.size()));
            markBatches(true);
        }
        if (flags & kCanvasDirtyLocalBounds)
        {
            in->localBounds = m_LocalBounds;
            markBatches(true);
        }
        if (flags & kCanvasDirtyBounds)
        {
            // Comes after the matrix and local bounds have been copied, so that it works from this
            // call's values.
            in->UpdateCanvasBounds();
            markBatches(false);
        }
        if (flags & kCanvasDirtyClipping)
        {
            in->clipEnabled = m_ClipEnabled ? 1 : 0;
            std::memcpy(in->clipRect, m_ClipRect, sizeof in->clipRect);
            markBatches(false);
        }
        if (flags & kCanvasDirtyColour)
        {
            std::memcpy(in->colour, m_Colour, sizeof in->colour);
            markBatches(true);
        }
        if (flags & kCanvasDirtyAlpha)
        {
            Transform* stop = m_Canvas != nullptr && m_Canvas->GetGameObjectPtr() != nullptr
                                  ? m_Canvas->GetGameObject().GetTransform()
                                  : nullptr;
            in->inheritedAlpha = GroupAlpha(gameObject->GetTransform(), stop, 1.0f);
            markBatches(true);
        }
        if (flags & kCanvasDirtyMaterials)
        {
            const size_t count = std::min(materials.size(), size_t(kCanvasMaxSubMeshes));
            for (size_t k = 0; k < size_t(kCanvasMaxSubMeshes); ++k)
                in->materials[k] = k < count ? materials[k] : 0;
            // Worked out again here because the material count can change without the mesh bit
            // being set.
            in->subMeshCount = int32_t(std::min(std::min(m_SubMeshes.size(), materials.size()), size_t(5)));
            in->texture = m_Texture;
            in->alphaTexture = m_AlphaTexture;
            markBatches(true);
        }
    }
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    // The mark left by SetCanvasMoved is used up by one message. If the canvas moved as a whole,
    // 0x013 refreshes matrix, bounds and clipping without asking for new batches. A pixel-perfect
    // screen canvas takes the full path below, because its elements may snap differently at the
    // new place.
    if (m_CanvasMoved)
    {
        m_CanvasMoved = false;
        const bool pixelPerfect =
            m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldMode && m_Canvas->GetPixelPerfect();
        if ((mask & kAncestorChanged) != 0 && !pixelPerfect)
        {
            SetDirty(0x013);
            return;
        }
    }
    if (mask & kParentChanged)
    {
        // Has to come before m_Canvas is replaced, since the dirty set is found through the old
        // canvas.
        LeaveDirtySet();
        CanvasInstructionSet* oldSet = m_MainSlot.set;
        m_Canvas = FindNearestCanvas(GetGameObjectPtr());
        if (m_Canvas != nullptr)
        {
            m_Canvas->MarkHierarchyDirty();
            // The slot is still attached to the old set, so that set is flagged as well and not
            // just the new canvas.
            if (oldSet != nullptr && oldSet != &m_Canvas->GetInstructions())
                oldSet->flags |= kCanvasHierarchyDirty;
            for (Canvas* c = m_Canvas->GetParentCanvas(); c != nullptr; c = c->GetParentCanvas())
            {
                c->MarkHierarchyDirty();
                if (!c->GetInstructions().instructions.empty())
                    break;
            }
        }
        else if (oldSet != nullptr)
            oldSet->flags |= kCanvasHierarchyDirty;
    }
    if ((mask & kSiblingOrderChanged) && m_MainSlot.set != nullptr)
        m_MainSlot.set->flags |= kCanvasHierarchyDirty;
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) && m_Canvas != nullptr &&
        m_Canvas->GetRenderMode() != kCanvasWorldMode && m_Canvas->GetPixelPerfect())
    {
        // On a pixel-perfect screen canvas a move can change the snapped size, so the object's
        // components are told as if the dimensions had changed.
        MessageData none;
        GetGameObject().SendMessageToComponents(kOnRectTransformDimensionsChange, none);
    }
    // A set already flagged for a hierarchy rebuild needs no transform bits, as attaching dirties
    // everything anyway.
    if (m_MainSlot.set == nullptr || (m_MainSlot.set->flags & kCanvasHierarchyDirty) == 0)
        SetDirty(0x813);
}

void RegisterCanvasRendererClass()
{
    RegisterClassInitCallbacks(CanvasRenderer::kClassID, &CanvasRenderer::RegisterClassWithBases,
                               &CanvasRenderer::InitializeClass, nullptr, nullptr);
}
