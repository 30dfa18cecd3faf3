/*
 * Keeps a tree of canvases placed, ordered and batched. Messages from the transform hierarchy lead
 * to Reparent, which finds the nearest active canvas above and moves this one between the
 * manager's list and its parent's child list. Tree changes set dirty flags; UpdateCanvas later
 * rebuilds the instruction order if the hierarchy flag is set, then the batches if theirs is, and
 * goes on to the child canvases. Scale and render mode are read from the root canvas, sorting from
 * the nearest overriding one. A canvas must leave its place before its parent pointer or override
 * flag changes, since both decide which list holds it.
 */
#include "Runtime/Canvas/Canvas.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The static cast relies on InitializeClass registering this handler for the Canvas class ID; the
// message integer is the mask of transform changes.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(int(data.GetInt()));
}
void OnHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

// The game object pointer is tested before GetGameObject is used, so a component without an owner
// counts as inactive.
bool IsActiveAndEnabled(const Canvas& canvas)
{
    return canvas.GetEnabled() && canvas.GetGameObjectPtr() != nullptr && canvas.GetGameObject().IsActive();
}

// Gives null for a component with no game object, so the result needs a test wherever the
// component may be detached.
Transform* TransformOf(const Component& component)
{
    return component.GetGameObjectPtr() != nullptr ? component.GetGameObject().GetTransform() : nullptr;
}

// Compares with the layout tolerance, so rounding noise doesn't cause a size or position to be
// written again at each placement.
bool Differs(const Vector2f& a, const Vector2f& b)
{
    return !LayoutValuesApproximatelyEqual(a, b);
}

// By instance ID, not pointer: the material goes with the engine that made
// it, and a later engine in the same process makes its own.
PPtr<Material> s_DefaultMaterial;
} // namespace

// With no screen manager the size is 0 by 0, and overlay placement then works with a zero size.
void GetCanvasScreenSize(int& width, int& height)
{
    ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}

void CanvasInstructionSet::Clear()
{
    // Slots are reset while the list still names them. Null entries stand for nested canvas
    // placeholders, which have no renderer slot.
    for (CanvasRendererSlot* slot : backPointers)
        if (slot != nullptr)
            slot->Reset();
    backPointers.clear();
    instructions.clear();
    vertexTotal = indexTotal = 0;
}

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_OverlayProjection.SetIdentity();
}

Canvas::~Canvas() = default;

void Canvas::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnCanvasHierarchyChanged, &OnHierarchyChangedMessage,
                                       kMessageParamNone);
    InitializeCanvasModule();
}

void Canvas::CleanupClass()
{
    CleanupCanvasModule();
    // The material goes with the other objects; a later start makes a new one.
    s_DefaultMaterial = PPtr<Material>();
}

template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    // The order of the fields is the stored layout, and Align follows the four bools before the
    // integer layer ID. Scale factor and pixels per unit are not transferred, and the sorting
    // layer value is derived again in WakeAfterLoad.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_RenderMode);
    TRANSFER(m_Camera);
    TRANSFER(m_PlaneDistance);
    TRANSFER(m_PixelPerfect);
    TRANSFER(m_ReceivesEvents);
    TRANSFER(m_OverrideSorting);
    TRANSFER(m_OverridePixelPerfect);
    transfer.Align();
    TRANSFER(m_SortingLayerID);
    TRANSFER(m_SortingOrder);
}

ORVEX_IMPLEMENT_TRANSFER(Canvas)

void Canvas::DetachAll()
{
    m_Instructions.Clear();
}

void Canvas::DestroyBatchData()
{
    DestroyCanvasBuffers(m_BatchData);
    FreeCanvasSharedJob(m_BatchData.pendingJob);
    // The batch data remains a member of this canvas, so the pointer is cleared as soon as the job
    // is freed.
    m_BatchData.pendingJob = nullptr;
    m_BatchData.batches.clear();
    m_BatchData.usedDrawCalls = 0;
}

void Canvas::MainThreadCleanup()
{
    // Renderer slots let go of this canvas first, then the buffers and the job go, and the base
    // class cleans up last.
    DetachAll();
    DestroyBatchData();
    Super::MainThreadCleanup();
}

// Derived values.

Canvas* Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

Canvas* Canvas::GetSortingCanvas()
{
    // Stops at the first canvas that overrides sorting, otherwise at the root. With root > A
    // (overriding) > B, B sorts with A's values.
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        if (c->m_OverrideSorting || c->m_ParentCanvas == nullptr)
            return c;
    return this;
}

Camera* Canvas::GetCamera() const
{
    // The dynamic cast yields null both for an empty reference and for an object that is not a
    // camera, so callers need a null test.
    return dynamic_cast<Camera*>(static_cast<Object*>(m_Camera));
}

CanvasRenderMode Canvas::GetRenderMode()
{
    // The mode belongs to the root, so a nested canvas's own stored mode is ignored. Camera mode
    // without a camera falls back to overlay.
    Canvas* root = GetRootCanvas();
    int mode = root->m_RenderMode;
    if (mode == kCanvasCameraMode && root->GetCamera() == nullptr)
        return kCanvasOverlayMode;
    // Loaded values outside the three modes draw as world canvases (the
    // default mode).
    if (mode < kCanvasOverlayMode || mode > kCanvasWorldMode)
        return kCanvasWorldMode;
    return CanvasRenderMode(mode);
}

bool Canvas::GetPixelPerfect()
{
    // A canvas that doesn't override takes the value of the nearest one above that does, or the
    // root's.
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        if (c->m_OverridePixelPerfect || c->m_ParentCanvas == nullptr)
            return c->m_PixelPerfect;
    return m_PixelPerfect;
}

float Canvas::AccumulatedAlpha()
{
    // Alpha builds up from the root: the root passes no outer transform and a starting alpha of 1,
    // and each nested canvas passes its parent's transform together with the parent's accumulated
    // alpha.
    if (m_ParentCanvas == nullptr)
        return GroupAlpha(TransformOf(*this), nullptr, 1.0f);
    return GroupAlpha(TransformOf(*this), TransformOf(*m_ParentCanvas), m_ParentCanvas->AccumulatedAlpha());
}

// Scripting setters.

void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    // NaN has to be turned away here: std::max(NaN, 0.0001f) returns its first argument, and NaN
    // would never equal the stored factor.
    if (std::isnan(value))
        return;
    // The lower bound keeps the factor positive, as UpdateCanvasRectTransform divides by it.
    value = std::max(value, 0.0001f);
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    // The root rectangle is resized before the broadcast, so listeners measure against the new
    // size.
    root->UpdateCanvasRectTransform(true);
    root->SendToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    value = std::max(value, 0.0001f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    // The canvas rectangle doesn't depend on this value, so listeners are told but nothing is
    // placed again.
    root->m_ReferencePixelsPerUnit = value;
    root->SendToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting == value)
        return;
    // LeaveCurrentPlace picks its list by the old flag and EnterPlace by the new one, so the
    // assignment must sit between them. Turning the override on moves the canvas from the parent's
    // child list to the manager.
    LeaveCurrentPlace();
    m_OverrideSorting = value;
    EnterPlace();
    SendToHierarchy(kOnCanvasHierarchyChanged);
    RefreshRootWorldToLocal();
}

void Canvas::SetSortingOrder(int value)
{
    // A nested canvas without an override takes its order from its sorting canvas, so its own
    // value would not be read.
    if (IsNestedAndNotOverriding())
        return;
    // The field has 16 bits: 40000 is stored as 32767 instead of wrapping to -25536.
    m_SortingOrder = int16_t(std::clamp(value, -32768, 32767));
    if (GetRenderMode() == kCanvasOverlayMode && HasCanvasManager())
        GetCanvasManager().SortCanvasList();
}

void Canvas::SetSortingLayerID(int value)
{
    if (GetRenderMode() == kCanvasOverlayMode || IsNestedAndNotOverriding())
        return;
    TagManager* tags = GetTagManager();
    // An unknown layer, or no tag manager to ask, falls back to ID 0.
    if (tags == nullptr || !tags->IsValidSortingLayerID(unsigned(value)))
        value = 0;
    if (value == m_SortingLayerID)
        return;
    m_SortingLayerID = value;
    RecomputeSortingLayerValue();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

void Canvas::RecomputeSortingLayerValue()
{
    TagManager* tags = GetTagManager();
    // Without a tag manager the ID can't be checked and is kept as it is, while the derived value
    // becomes 0.
    if (tags != nullptr && !tags->IsValidSortingLayerID(unsigned(m_SortingLayerID)))
        m_SortingLayerID = 0;
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerValueFromID(unsigned(m_SortingLayerID)) : 0);
}

const Matrix4x4f& Canvas::GetOverlayProjection()
{
    int width, height;
    GetCanvasScreenSize(width, height);
    Matrix4x4f ortho;
    // One unit is one pixel, with the origin in a corner. The root's matrix is multiplied in, so a
    // 1920 by 1080 overlay root centred at (960, 540) fills the view.
    ortho.SetOrthographic(0, float(width), 0, float(height), -1000, 1000);
    Matrix4x4f localToWorld;
    localToWorld.SetIdentity();
    if (Transform* t = TransformOf(*GetRootCanvas()))
        t->GetLocalToWorldMatrix(localToWorld);
    MultiplyMatrices4x4(ortho, localToWorld, m_OverlayProjection);
    // The reference is to a member that the next call overwrites.
    return m_OverlayProjection;
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    // The shared material is made on first use, and again once the stored ID no longer finds an
    // object.
    if (Material* made = s_DefaultMaterial.Dereference())
        return made;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    Material* material = Material::CreateMaterial(shader, 61);
    if (material != nullptr)
        material->SetName("Default UI Material");
    s_DefaultMaterial = PPtr<Material>(material);
    return material;
}

// Life cycle.

void Canvas::SendToHierarchy(const MessageIdentifier& message)
{
    if (Transform* t = TransformOf(*this))
    {
        MessageData none;
        t->BroadcastToHierarchy(message, none);
    }
}

void Canvas::RefreshRootWorldToLocal()
{
    // Refreshes this canvas's own copy of the root matrix; if the root has no transform, the
    // previous matrix stays.
    if (Transform* t = TransformOf(*GetRootCanvas()))
        t->GetWorldToLocalMatrix(m_Instructions.rootWorldToLocal);
}

void Canvas::LeaveCurrentPlace()
{
    // A root is listed in the manager by definition, so the else branch can rely on a parent.
    if (IsListedInManager())
    {
        if (HasCanvasManager())
            GetCanvasManager().RemoveCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Canvas::EnterPlace()
{
    // The search before the push keeps a canvas from appearing twice in its parent's list.
    if (IsListedInManager())
    {
        if (HasCanvasManager())
            GetCanvasManager().AddCanvas(this);
    }
    else if (std::find(m_ParentCanvas->m_ChildCanvases.begin(), m_ParentCanvas->m_ChildCanvases.end(), this) ==
             m_ParentCanvas->m_ChildCanvases.end())
        m_ParentCanvas->m_ChildCanvases.push_back(this);
}

void Canvas::AddToManager()
{
    // The canvas first enters the manager's list. The broadcast comes before the root matrix and
    // the parent's flags because its handler, OnCanvasHierarchyChanged, can find a parent through
    // Reparent, and both later steps depend on that parent.
    GetCanvasManager().AddCanvas(this);
    SendToHierarchy(kOnCanvasHierarchyChanged);
    RefreshRootWorldToLocal();
    m_Instructions.flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->m_Instructions.flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
}

void Canvas::RemoveFromManager()
{
    // The parent pointer must still be the old one here, as it helps to choose the list to leave;
    // it is cleared further down.
    LeaveCurrentPlace();
    // A canvas listed in the manager may still sit in a parent's list from
    // before its override.
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas->MarkHierarchyDirty();
    }
    // Listed children lose their link before the list is emptied, otherwise they would go on
    // following a parent that has left.
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
    // A game object being destroyed takes its hierarchy with it.
    if (GetGameObjectPtr() != nullptr && !GetGameObject().IsDestroying())
        SendToHierarchy(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    DetachAll();
    ForgetCanvasWriter(m_BatchData);
    m_BatchData.batches.clear();
}

void Canvas::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_Instructions.flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
    // Modes 0 and 0x4 place the canvas. The layer test further down takes 0x1, 0x4 and 0x8, so 0x4
    // does both and 0 leaves the layer value alone.
    if ((int(mode) & ~0x4) == 0 && IsActiveAndEnabled(*this))
    {
        UpdateCanvasRectTransform(true);
        SendToHierarchy(kOnRectTransformDimensionsChange);
    }
    if (int(mode) & (0x1 | 0x4 | 0x8))
        RecomputeSortingLayerValue();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(m_ScaleFactor >= 0.001f))
        m_ScaleFactor = 0.001f;
    if (!std::isfinite(m_PlaneDistance))
        m_PlaneDistance = 100;
    // Transfer writes m_OverrideSorting directly, without the list moves of SetOverrideSorting, so
    // the lists are brought into line here: an overriding canvas belongs in the manager, another
    // nested one with its parent.
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        const bool found = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        if (found && m_OverrideSorting)
        {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            if (HasCanvasManager())
                GetCanvasManager().AddCanvas(this);
        }
        else if (!found && !m_OverrideSorting)
        {
            siblings.push_back(this);
            if (HasCanvasManager())
                GetCanvasManager().RemoveCanvas(this);
        }
    }
    if (GetRenderMode() == kCanvasOverlayMode && HasCanvasManager())
        GetCanvasManager().SortCanvasList();
    GameObject* gameObject = GetGameObjectPtr();
    // Placement casts the transform to RectTransform, so one is added when the game object has
    // another kind or none.
    if (gameObject != nullptr && dynamic_cast<RectTransform*>(gameObject->GetTransform()) == nullptr)
        AddComponentToGameObject(*gameObject, kClassIDRectTransform);
    SendToHierarchy(kOnCanvasHierarchyChanged);
    m_Instructions.flags |= kCanvasHierarchyDirty | kCanvasBatchesDirty;
}

void Canvas::MarkBoundsDirtyUpwards()
{
    // A parent's cached bounds take in those of its children, so the whole chain above is marked.
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = true;
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsActiveAndEnabled(*this))
        return;
    // Reparent runs first, so the sibling check marks the current parent and not the one just
    // left.
    if (mask & kParentChanged)
        Reparent();
    if ((mask & kSiblingOrderChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkHierarchyDirty();
    // Every renderer of this canvas hears that the canvas itself moved.
    Transform* root = TransformOf(*this);
    if (root != nullptr)
    {
        std::vector<Transform*> stack{root};
        while (!stack.empty())
        {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* owner = t->GetGameObjectPtr();
            if (owner == nullptr)
                continue;
            // The walk stops at nested canvases, whose renderers belong to them. Without the t !=
            // root test it would stop at its own starting canvas.
            if (t != root && owner->FindComponentExact(kClassIDCanvas) != nullptr)
                continue;
            if (auto* renderer = static_cast<CanvasRenderer*>(owner->FindComponentExact(kClassIDCanvasRenderer)))
                renderer->SetCanvasMoved();
            for (uint32_t i = 0; i < t->GetChildrenCount(); ++i)
                stack.push_back(t->GetChild(i));
        }
    }
    RefreshRootWorldToLocal();
}

void Canvas::OnCanvasHierarchyChanged()
{
    // The manager is told even when this canvas is inactive; the search for a parent is limited to
    // active ones.
    if (HasCanvasManager())
        GetCanvasManager().MarkAllHierarchyDirty();
    if (IsActiveAndEnabled(*this))
        Reparent();
}

void Canvas::Reparent()
{
    Canvas* parent = nullptr;
    Transform* self = TransformOf(*this);
    // Starts one level up, so the canvas can't find itself, and passes over inactive canvases to
    // the next active one above.
    for (Transform* t = self != nullptr ? self->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        auto* c = owner != nullptr ? static_cast<Canvas*>(owner->FindComponentExact(kClassIDCanvas)) : nullptr;
        if (c != nullptr && IsActiveAndEnabled(*c))
        {
            parent = c;
            break;
        }
    }
    if (parent == m_ParentCanvas)
        return;
    // The old chain is marked while m_ParentCanvas still points to it, then the new one, because
    // the bounds of both change.
    MarkBoundsDirtyUpwards();
    if (parent != nullptr)
        parent->MarkBoundsDirtyUpwards();
    // LeaveCurrentPlace needs the old parent to find the list, EnterPlace the new one, so the
    // assignment stays between them.
    LeaveCurrentPlace();
    m_ParentCanvas = parent;
    EnterPlace();
    RefreshRootWorldToLocal();
}

// Placement.

void Canvas::UpdateCanvasRectTransform(bool applyCamera)
{
    if (m_ParentCanvas == nullptr && m_RenderMode != kCanvasWorldMode)
    {
        auto* rt = dynamic_cast<RectTransform*>(TransformOf(*this));
        if (rt != nullptr)
        {
            // With both anchors in one corner the size delta is the full size, and the anchored
            // position counts from that corner, as the overlay centre below expects.
            rt->SetAnchorMin(Vector2f(0, 0));
            rt->SetAnchorMax(Vector2f(0, 0));
            rt->SetPivot(Vector2f(0.5f, 0.5f));
            const CanvasRenderMode mode = GetRenderMode();
            float width = 0, height = 0, s = m_ScaleFactor;
            Camera* camera = GetCamera();
            if (mode == kCanvasOverlayMode || camera == nullptr)
            {
                int w, h;
                GetCanvasScreenSize(w, h);
                width = float(w);
                height = float(h);
            }
            else
            {
                const Rectf viewport = camera->GetScreenViewportRect();
                width = viewport.width;
                height = viewport.height;
                float unitsPerPixel = 1;
                // Visible height at the canvas plane divided by pixel height. An orthographic size
                // of 5 over 1000 pixels gives 0.01 units per pixel; a 60 degree field of view at
                // distance 100 gives about 115.5 / 1000 = 0.115. A zero or NaN height keeps 1 and
                // skips the division.
                if (height != 0 && !std::isnan(height))
                    unitsPerPixel = camera->GetOrthographic()
                                        ? 2 * camera->GetOrthographicSize() / height
                                        : 2 * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * 0.01745329252f) /
                                              height;
                s = m_ScaleFactor * unitsPerPixel;
            }
            // Collects the scale, rotation and position bits so that one NotifyChanged reports
            // them together; a new size alone sets no bit.
            int changes = 0;
            // The factor divides the size and multiplies the scale, so the covered area stays the
            // same: 1920 by 1080 at factor 2 becomes 960 by 540 units at scale 2.
            const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
            if (Differs(size, rt->GetSizeDelta()))
                rt->SetSizeDelta(size);
            const Vector3f scale(s, s, s);
            if (!(rt->GetLocalScale() == scale))
            {
                rt->SetLocalScale(scale);
                changes |= kScaleChanged;
            }
            if (mode == kCanvasOverlayMode)
            {
                const Vector2f centre(width / 2, height / 2);
                if (Differs(centre, rt->GetAnchoredPosition()))
                    rt->SetAnchoredPosition(centre);
                const Quaternionf identity = Quaternionf::identity;
                if (!(rt->GetLocalRotation() == identity))
                {
                    rt->SetLocalRotation(identity);
                    changes |= kRotationChanged;
                }
            }
            else if (applyCamera)
                changes |= PlaceInFrontOfCamera();
            if (changes != 0)
                rt->NotifyChanged(changes);
        }
    }
    // A copy is walked, so a change to m_ChildCanvases during the calls doesn't invalidate the
    // loop.
    for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
        child->UpdateCanvasRectTransform(true);
}

int Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kCanvasCameraMode)
        return 0;
    Camera* camera = GetCamera();
    Transform* self = TransformOf(*this);
    Transform* cameraTransform = camera != nullptr ? TransformOf(*camera) : nullptr;
    // A camera at or below the canvas would move along with it, and each placement would push both
    // further.
    if (self == nullptr || cameraTransform == nullptr || cameraTransform == self || cameraTransform->IsChildOf(self))
        return 0;
    const Quaternionf rotation = cameraTransform->GetRotation();
    const Vector3f position = cameraTransform->GetPosition() +
                             cameraTransform->TransformDirection(Vector3f(0, 0, m_PlaneDistance));
    int changes = 0;
    if (!(self->GetPosition() == position))
    {
        // The silent setters leave the notice to the caller, which has to pass on the returned
        // bits.
        self->SetPositionSilently(position);
        changes |= kPositionChanged;
    }
    if (!(self->GetRotation() == rotation))
    {
        self->SetRotationSilently(rotation);
        changes |= kRotationChanged;
    }
    return changes;
}

// Instruction order.

void Canvas::SortChildCanvases()
{
    // Children that don't override sorting share one sorting canvas, so their layers and orders
    // compare equal and the nested order from the walk decides. Overlay canvases ignore layers.
    const bool overlay = GetRenderMode() == kCanvasOverlayMode;
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), [overlay](Canvas* a, Canvas* b) {
        if (!overlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
            return a->GetSortingLayerValue() < b->GetSortingLayerValue();
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
        // -1 marks a canvas that got no placeholder. Such canvases go last, and two of them
        // compare as equal, which keeps the ordering consistent for the sort.
        if (a->m_NestedOrder == -1)
            return false;
        if (b->m_NestedOrder == -1)
            return true;
        return a->m_NestedOrder < b->m_NestedOrder;
    });
}

// The counter is shared by reference through the recursion, so depths run on across canvases:
// three slots with instruction indexes 0, 1, 2 and then a child with two slots give 0, 1, 2 and 3,
// 4. Placeholder entries use up a number too.
void Canvas::NumberDepths(int& counter)
{
    size_t child = 0;
    int j = 0;
    for (CanvasRendererSlot* slot : m_Instructions.backPointers)
    {
        if (slot != nullptr)
            while (slot->instructionIndex > j && child < m_ChildCanvases.size())
            {
                m_ChildCanvases[child++]->NumberDepths(counter);
                ++j;
            }
        if (slot != nullptr)
            slot->absoluteDepth = counter;
        ++counter;
        ++j;
    }
    while (child < m_ChildCanvases.size())
        m_ChildCanvases[child++]->NumberDepths(counter);
}

void Canvas::SyncInstructionOrder()
{
    if ((m_Instructions.flags & kCanvasHierarchyDirty) == 0)
        return;
    m_Instructions.Clear();
    // -1 means not met yet in this walk; enter tests it so that a nested canvas gets one
    // placeholder, at the first renderer found below it.
    for (Canvas* child : m_ChildCanvases)
        child->m_NestedOrder = -1;
    RefreshRootWorldToLocal();
    Transform* root = TransformOf(*this);
    int n = 0;
    // Depth first in child order; pop instructions after the children.
    struct Frame
    {
        Transform* transform;
        uint32_t nextChild;
        CanvasRenderer* renderer;
    };
    std::vector<Frame> stack;
    auto enter = [&](Transform* t) {
        CanvasRenderer* own = nullptr;
        GameObject* owner = t->GetGameObjectPtr();
        auto* renderer =
            owner != nullptr ? static_cast<CanvasRenderer*>(owner->FindComponentExact(kClassIDCanvasRenderer)) : nullptr;
        if (renderer != nullptr)
        {
            Canvas* nearest = FindNearestCanvas(owner);
            if (nearest == this)
            {
                // The slot is detached from wherever it was before it joins this set. The renderer
                // is kept in the frame for its pop instruction.
                renderer->DetachSlot(renderer->GetMainSlot());
                renderer->AttachToCanvas(this, false);
                own = renderer;
            }
            else if (nearest != nullptr)
            {
                // Climbs to the canvas directly below this one: with this > A > B, a renderer in B
                // leads to a placeholder for A. An overriding canvas gets none, as it is ordered
                // apart from its parent.
                Canvas* q = nearest;
                while (q != nullptr && q->m_ParentCanvas != this)
                    q = q->m_ParentCanvas;
                if (q != nullptr && q->m_NestedOrder == -1 && !q->m_OverrideSorting)
                {
                    CanvasInstruction placeholder;
                    placeholder.isNestedCanvas = 1;
                    placeholder.instructionIndex = int32_t(m_Instructions.instructions.size());
                    Matrix4x4f localToWorld;
                    TransformOf(*q)->GetLocalToWorldMatrix(localToWorld);
                    // World space cancels out here: the nested canvas's local space is mapped
                    // straight into the root's.
                    MultiplyMatrices4x4(m_Instructions.rootWorldToLocal, localToWorld, placeholder.toCanvas);
                    if (auto* rt = dynamic_cast<RectTransform*>(TransformOf(*q)))
                    {
                        const Rectf r = rt->GetRect();
                        placeholder.localBounds =
                            MinMaxAABB(Vector3f(r.x, r.y, 0), Vector3f(r.x + r.width, r.y + r.height, 0));
                    }
                    placeholder.UpdateCanvasBounds();
                    m_Instructions.instructions.push_back(placeholder);
                    m_Instructions.backPointers.push_back(nullptr);
                    q->m_NestedOrder = float(n++);
                }
            }
        }
        stack.push_back(Frame{t, 0, own});
    };
    if (root != nullptr)
        enter(root);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.nextChild < top.transform->GetChildrenCount())
        {
            // The child is fetched and the index advanced before enter, whose push_back may move
            // the stack; top must not be used after that call.
            Transform* child = top.transform->GetChild(top.nextChild++);
            enter(child);
            continue;
        }
        CanvasRenderer* renderer = top.renderer;
        stack.pop_back();
        // The frame is popped when all its children are done, so the pop instruction lands after
        // the whole subtree.
        if (renderer != nullptr && renderer->GetHasPopInstruction())
        {
            renderer->DetachSlot(renderer->GetPopSlot());
            renderer->AttachToCanvas(this, true);
        }
    }
    SortChildCanvases();
    int counter = 0;
    // Numbering starts again from the sorting canvas, because a change here shifts the depths of
    // what follows it.
    GetSortingCanvas()->NumberDepths(counter);
    // The hierarchy flag ends up cleared and the batches flag set, since batches built from the
    // old order no longer fit.
    m_Instructions.flags &= uint16_t(~(kCanvasHierarchyDirty | kCanvasBatchesDirty));
    m_Instructions.flags |= kCanvasBatchesDirty;
}

void Canvas::UpdateCanvas()
{
    const float alpha = AccumulatedAlpha();
    SyncInstructionOrder();
    if (HasCanvasManager())
        GetCanvasManager().SyncDirtyRenderers(this);
    // Tested only now, because SyncInstructionOrder sets this flag when it rebuilds the order.
    if (m_Instructions.flags & kCanvasBatchesDirty)
    {
        ForgetCanvasWriter(m_BatchData);
        // At zero alpha the instruction count passed is 0, so an invisible canvas still goes
        // through the update but with nothing to batch.
        UpdateBatches(m_BatchData, alpha > 0 ? int(m_Instructions.instructions.size()) : 0,
                      m_Instructions.instructions.data(), alpha, m_Instructions.vertexTotal, m_Instructions.indexTotal);
        m_Instructions.flags &= uint16_t(~kCanvasBatchesDirty);
        MarkBoundsDirtyUpwards();
    }
    for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
        child->UpdateCanvas();
}

MinMaxAABB Canvas::GetCanvasBounds()
{
    if (m_BoundsDirty)
    {
        // The batch job is synced before its bounds are read.
        SyncBatchJob(m_BatchData);
        m_BoundsCache = m_BatchData.bounds;
        for (Canvas* child : m_ChildCanvases)
        {
            // The recursive call refreshes a dirty child first, so its cached box is current when
            // it is merged.
            const MinMaxAABB b = child->GetCanvasBounds();
            m_BoundsCache.m_Min = Min(m_BoundsCache.m_Min, b.m_Min);
            m_BoundsCache.m_Max = Max(m_BoundsCache.m_Max, b.m_Max);
        }
        m_BoundsDirty = false;
    }
    return m_BoundsCache;
}

void RegisterCanvasClasses()
{
    RegisterCanvasGroupClass();
    RegisterCanvasRendererClass();
    // InitializeClass and CleanupClass are handed over as callbacks and not run here; message
    // handlers exist only once the first has been called.
    RegisterClassInitCallbacks(Canvas::kClassID, &Canvas::RegisterClassWithBases, &Canvas::InitializeClass, nullptr,
                               &Canvas::CleanupClass);
}
