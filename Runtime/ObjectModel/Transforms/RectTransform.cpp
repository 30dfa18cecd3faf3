#include "Runtime/ObjectModel/Transforms/RectTransform.h"

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/SpriteFitSource.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRelativeLayoutTolerance = 1e-6f;
constexpr float kAbsoluteLayoutTolerance = 0.00008f;

const Vector2f kDefaultAnchor(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);
const Vector2f kDefaultPivot(0.5f, 0.5f);

const StaticScriptMethod kSendReapplyDrivenProperties = {"OrvexEngine.dll", "OrvexEngine", "RectTransform",
                                                         "SendReapplyDrivenProperties"};

bool ApproximatelyEqual(float a, float b)
{
    const float tolerance =
        std::max(kRelativeLayoutTolerance * std::max(std::fabs(a), std::fabs(b)), kAbsoluteLayoutTolerance);
    return std::fabs(a - b) < tolerance;
}

RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->IsDerivedFromClass(kClassIDRectTransform)
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

void SendDimensionsChange(RectTransform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        gameObject->SendMessageToComponents(kOnRectTransformDimensionsChange);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->HandleTransformChanged(int(data.GetInt()));
}
} // namespace

bool LayoutValuesApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y);
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode), m_CachedRect(0.0f, 0.0f, 0.0f, 0.0f), m_AnchorMin(kDefaultAnchor),
      m_AnchorMax(kDefaultAnchor), m_AnchoredPosition(Vector2f::zero), m_SizeDelta(kDefaultSizeDelta),
      m_Pivot(kDefaultPivot)
{
    m_WantsChangeMessage = true;
}

void RectTransform::InitializeClass()
{
    RegisterAllowedFieldRename(kClassName, "m_Position", "m_AnchoredPosition");
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
}

void RectTransform::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Transform::WakeAfterLoad(mode);
    UpdateRectAndChildren();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Transform::Reset();
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_AnchoredPosition = Vector2f::zero;
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kDefaultPivot;
}

void RectTransform::EditorReset()
{
    FitToSpriteRenderer();
}

void RectTransform::SupportedMessagesDidChange(uint32_t)
{
    m_WantsChangeMessage = true;
    Unsettle();
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    Transform::Deactivate(operation);
    if (operation == kDeactivateDestroyingComponent)
    {
        MessageData none;
        BroadcastToHierarchy(kOnRectTransformRemoved, none);
    }
    SendReapplyDrivenProperties();
}

// Layout.

const Rectf& RectTransform::GetRect()
{
    if (m_CachedRect == Rectf(0.0f, 0.0f, 0.0f, 0.0f))
        UpdateRect();
    return m_CachedRect;
}

Rectf RectTransform::CalculateRectInParentSpace()
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* father = AsRectTransform(GetParent()))
        parent = father->GetRect();
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    return Rectf(minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, m_SizeDelta.x + (maxX - minX),
                 (maxY - minY) + m_SizeDelta.y);
}

Vector3f RectTransform::AnchoredLocalPositionIn(const Rectf& r) const
{
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, m_LocalPosition.z);
}

void RectTransform::DeriveAnchoredPositionFromLocalPosition()
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* father = AsRectTransform(GetParent()))
        parent = father->m_CachedRect;
    // The pivot sits at anchor minimum + anchored position + the anchored
    // span times the pivot; solve that for the anchored position.
    const float spanX = parent.width * (m_AnchorMax.x - m_AnchorMin.x);
    const float spanY = parent.height * (m_AnchorMax.y - m_AnchorMin.y);
    m_AnchoredPosition.x = m_LocalPosition.x - (parent.x + parent.width * m_AnchorMin.x) - spanX * m_Pivot.x;
    m_AnchoredPosition.y = m_LocalPosition.y - (parent.y + parent.height * m_AnchorMin.y) - spanY * m_Pivot.y;
}

Vector3f RectTransform::CalculateAnchoredLocalPosition()
{
    return AnchoredLocalPositionIn(CalculateRectInParentSpace());
}

int RectTransform::UpdateRect()
{
    Rectf rect = CalculateRectInParentSpace();
    const Vector3f local = AnchoredLocalPositionIn(rect);
    int result = 0;
    if (local != m_LocalPosition)
    {
        m_LocalPosition = local;
        AddPendingChanges(kPositionChanged);
        NotifyChanged(kPositionChanged | kRecomputedChange);
        result |= kRectLocalPositionChanged;
    }
    // Relative to the pivot.
    rect.x -= local.x;
    rect.y -= local.y;
    if (rect != m_CachedRect)
    {
        m_CachedRect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateRectAndChildren()
{
    if ((UpdateRect() & kRectChanged) == 0)
        return;
    UpdateChildRects();
    SendDimensionsChange(*this);
}

// A child whose rectangle stays ends the descent there. Walked by index with
// the count re-read: message handlers may change the list.
void RectTransform::UpdateChildRects()
{
    for (uint32_t i = 0; i < GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(GetChild(i));
        if (child == nullptr || (child->UpdateRect() & kRectChanged) == 0)
            continue;
        child->UpdateChildRects();
        SendDimensionsChange(*child);
    }
}

void RectTransform::HandleTransformChanged(int mask)
{
    if ((mask & kParentChanged) != 0)
    {
        UpdateRectAndChildren();
        return;
    }
    // Only a direct move of the position is re-expressed as an anchored
    // position: not a layout pass, not a sibling move.
    if ((mask & (kPositionChanged | kRecomputedChange | kSiblingOrderChanged)) != kPositionChanged)
        return;
    const Vector3f anchored = CalculateAnchoredLocalPosition();
    SetAnchoredPosition(Vector2f(m_AnchoredPosition.x + m_LocalPosition.x - anchored.x,
                                 m_AnchoredPosition.y + m_LocalPosition.y - anchored.y));
}

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    if (LayoutValuesApproximatelyEqual(value, field))
        return;
    field = value;
    UpdateRectAndChildren();
}

// Re-parenting.

void RectTransform::CaptureBeforeReparent(Vector3f& worldPosition, Rectf& rect)
{
    rect = GetRect();
    worldPosition = GetPosition();
}

// Keeps the old size under the new anchors and the pivot where it was in
// the world.
void RectTransform::RefitAfterReparent(const Vector3f& worldPosition, const Rectf& rect)
{
    UpdateRect();
    m_SizeDelta.x += rect.width - m_CachedRect.width;
    m_SizeDelta.y += rect.height - m_CachedRect.height;
    UpdateRect();

    const Vector3f d = worldPosition - GetPosition();
    Matrix4x4f worldToLocal;
    if (Transform* father = GetParent())
        father->GetWorldToLocalMatrix(worldToLocal);
    else
        GetWorldToLocalMatrix(worldToLocal);
    const Matrix4x4f& m = worldToLocal;
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateRectAndChildren();
}

// Sprites and the script side.

namespace
{
SpriteFitQuery s_SpriteFitQuery = nullptr;
SpriteRendererSpriteQuery s_SpriteRendererSpriteQuery = nullptr;
} // namespace

void SetSpriteRendererSpriteQuery(SpriteRendererSpriteQuery query)
{
    s_SpriteRendererSpriteQuery = query;
}

void SetSpriteFitQuery(SpriteFitQuery query)
{
    s_SpriteFitQuery = query;
}

void RectTransform::FitToSpriteRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Component* renderer = gameObject->FindComponentExact(kSpriteRendererClassID);
    if (renderer == nullptr)
        return;
    const int spriteID = s_SpriteRendererSpriteQuery != nullptr ? s_SpriteRendererSpriteQuery(*renderer) : 0;
    SpriteFitValues sprite;
    if (s_SpriteFitQuery == nullptr || !s_SpriteFitQuery(spriteID, sprite))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const Rectf& pixels = sprite.rect;
    const float pixelsPerUnit = sprite.pixelsToUnits;
    const Vector2f size(pixels.width / pixelsPerUnit, pixels.height / pixelsPerUnit);
    SetSizeDelta(size);
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    // Where the sprite's origin lies inside its rectangle.
    const AABB& bounds = sprite.bounds;
    SetPivot(
        Vector2f((bounds.m_Extent.x - bounds.m_Center.x) / size.x, (bounds.m_Extent.y - bounds.m_Center.y) / size.y));
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (GetGameManagerIfExists(kZelkorManager) != nullptr)
        ScriptingInvokeStaticMethodWithObject(kSendReapplyDrivenProperties, this);
}

// The stored layout: the transform's, then the five layout values. Reading
// leaves the rectangle alone; the wake-up lays it out.

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AnchorMin);
    TRANSFER(m_AnchorMax);
    TRANSFER(m_AnchoredPosition);
    TRANSFER(m_SizeDelta);
    TRANSFER(m_Pivot);
}

ORVEX_IMPLEMENT_TRANSFER(RectTransform)
