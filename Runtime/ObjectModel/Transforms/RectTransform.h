#pragma once
// The transform of canvas elements: a rectangle laid out against the
// father's rectangle from two anchors, a pivot, an anchored position and a
// size delta. The local position and the rectangle follow the layout values,
// the father's rectangle, re-parenting and direct moves of the position.
// Main thread only.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

// Result bits of RectTransform::UpdateRect.
enum RectTransformUpdate : int
{
    kRectLocalPositionChanged = 1,
    kRectChanged = 2,
};

class RectTransform : public Transform
{
    ORVEX_OBJECT_CLASS(RectTransform, Transform, kClassIDRectTransform)
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode);

    // Registers the old field name "m_Position" for "m_AnchoredPosition" and
    // the handler of "OnTransformChanged".
    static void InitializeClass();

    // Transform's wake-up, then the layout of this subtree, then the driven
    // properties are reapplied.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // The layout defaults; the rectangle is not recomputed.
    void Reset() override;
    // Runs after Reset when the component is added: FitToSpriteRenderer.
    void EditorReset() override;
    // Always wants "OnTransformChanged": the class handles it itself.
    void SupportedMessagesDidChange(uint32_t mask) override;
    // A component being destroyed sends "OnRectTransformRemoved" over the
    // subtree; every kind reapplies the driven properties.
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The rectangle in this transform's own space; an all-zero rectangle
    // means "not laid out yet" and is recomputed first.
    const Rectf& GetRect();
    Rectf CalculateRectInParentSpace();
    Vector3f CalculateAnchoredLocalPosition();
    // RectTransformUpdate bits.
    int UpdateRect();
    // When the rectangle changed: the child rectangles and
    // "OnRectTransformDimensionsChange".
    void UpdateRectAndChildren();
    void HandleTransformChanged(int mask);

    // Used by Transform::SetParent.
    void CaptureBeforeReparent(Vector3f& worldPosition, Rectf& rect);
    void RefitAfterReparent(const Vector3f& worldPosition, const Rectf& rect);
    // The anchored position that puts the pivot at the current local
    // position, from the father's cached rectangle: no layout pass, no
    // messages (used while a loaded game object's transforms are merged).
    void DeriveAnchoredPositionFromLocalPosition();

    // Size delta and pivot from the game object's SpriteRenderer's sprite.
    void FitToSpriteRenderer();
    void SendReapplyDrivenProperties();

    // Layout values. The setters ignore a value approximately equal to the
    // stored one, else store it and run UpdateRectAndChildren.
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value) { SetLayoutValue(m_AnchorMin, value); }
    void SetAnchorMax(const Vector2f& value) { SetLayoutValue(m_AnchorMax, value); }
    void SetAnchoredPosition(const Vector2f& value) { SetLayoutValue(m_AnchoredPosition, value); }
    void SetSizeDelta(const Vector2f& value) { SetLayoutValue(m_SizeDelta, value); }
    void SetPivot(const Vector2f& value) { SetLayoutValue(m_Pivot, value); }

    // Driven properties are not tracked: no driving object, no mask.
    Object* GetDrivingObject() const { return nullptr; }
    void SetDrivingObject(Object* object) { (void)object; }
    void SetDrivenPropertiesMask(int mask) { (void)mask; }

private:
    void SetLayoutValue(Vector2f& field, const Vector2f& value);
    Vector3f AnchoredLocalPositionIn(const Rectf& parentSpaceRect) const;
    void UpdateChildRects();

    Rectf m_CachedRect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// |a - b| < max(1e-6 * max(|a|, |b|), 0.00008) for x and for y.
bool LayoutValuesApproximatelyEqual(const Vector2f& a, const Vector2f& b);
