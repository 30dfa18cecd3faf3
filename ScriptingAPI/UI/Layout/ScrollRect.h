/*
 * Declares the scrolling component, its two option enums and the event type that carries a Vector2
 * to listeners. Pointer input enters through the Handle methods, which pass it on to virtual On
 * methods; LateUpdate is the per-frame entry, and Rebuild and the two Apply methods serve the
 * canvas and layout passes. The single-axis position setters, used by scripts and scroll bars
 * alike, meet in ScrollToNormalized, where axis 0 is horizontal and 1 is vertical. Content and
 * view boxes are held in members, so the bounds getters return the last stored boxes and measure
 * nothing.
 */
#pragma once
// OrvexEngine.UI.ScrollRect: moves a content rect inside a view rect by drag
// and wheel, keeps it in bounds (elastic, clamped or not at all), carries on
// with decaying inertia, reports a normalized position, and drives two
// optional scroll bars both ways: hiding them when nothing overflows and
// laying the view out around them.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace OrvexEngine
{
// A forward declaration is enough here because the header only passes Scrollbar pointers and holds
// them in EngineRef. Code that calls into a bar needs the full type.
class Scrollbar;

// The numbers are written out so that reordering the names cannot change a value already stored as
// an int32_t. A zero-initialized field reads as Unrestricted.
enum class ScrollMovementType : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

// Each bar has its own field of this type, so the horizontal bar can stay Permanent while the
// vertical one hides. Zero means Permanent.
enum class ScrollbarVisibility : int32_t
{
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndWidenView = 2,
};

} // namespace OrvexEngine

// The enums are registered at global scope with qualified names, which is why the namespace is
// closed above and opened again below.
ZELKOR_ENUM(OrvexEngine::ScrollMovementType);
ZELKOR_ENUM(OrvexEngine::ScrollbarVisibility);

namespace OrvexEngine
{

class ScrollRectEvent : public Events::ScriptEvent<Vector2>
{
    // The base is named again in the macro and must stay the same as in the class head.
    ZELKOR_CLASS(ScrollRectEvent, Events::ScriptEvent<Vector2>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class ScrollRect : public UIComponentBase,
                   public IDragPrepareReceiver,
                   public IDragStartReceiver,
                   public IDragReceiver,
                   public IDragEndReceiver,
                   public IScrollReceiver,
                   public ICanvasRebuildTarget,
                   public ILayoutSizeSource,
                   public ILayoutGroupDriver,
                   public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(ScrollRect, UIComponentBase)

    void Ctor();

    RectTransform* get_content() const { return m_Content.Get(); }
    // Only the reference changes here. The stored content box and the velocity keep their values
    // until other code updates them.
    void set_content(RectTransform* value) { m_Content = zelkor::EngineRef<RectTransform>(value); }
    bool get_horizontal() const { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() const { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    ScrollMovementType get_movementType() const { return m_MovementType; }
    void set_movementType(ScrollMovementType value) { m_MovementType = value; }
    float get_elasticity() const { return m_Elasticity; }
    // Stored as given, with no range check in the setter; the same holds for decelerationRate and
    // scrollSensitivity.
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() const { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() const { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() const { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    RectTransform* get_viewport() const { return m_Viewport.Get(); }
    // Unlike the one-line setters above, the setters for the view, the bars, their visibility and
    // their spacing are defined out of line, so do not assume that they amount to a plain field
    // write.
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() const { return m_HorizontalScrollbar.Get(); }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() const { return m_VerticalScrollbar.Get(); }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() const { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() const { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() const { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() const { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    ScrollRectEvent* get_onValueChanged() const { return m_OnValueChanged; }
    // Replaces the whole event object. Listeners added to the former one stay with that object and
    // are not carried over.
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }

    Vector2 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // Clears the velocity alone: the content stays where it is and m_Dragging is left as it was.
    void StopMotion() { m_Velocity = Vector2(0, 0); }

    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    // Not const, since it goes through NormalizedPositionOnAxis, which is itself a non-const
    // member.
    float get_horizontalNormalizedPosition() { return NormalizedPositionOnAxis(0); }
    void set_horizontalNormalizedPosition(float value) { ScrollToNormalized(value, 0); }
    float get_verticalNormalizedPosition() { return NormalizedPositionOnAxis(1); }
    void set_verticalNormalizedPosition(float value) { ScrollToNormalized(value, 1); }
    // The scroll bars' value listeners.
    void SetHorizontalNormalizedPosition(float value) { ScrollToNormalized(value, 0); }
    // Does the same as set_verticalNormalizedPosition. A bar's value change and a script's
    // assignment therefore take one path, ending in ScrollToNormalized(value, 1).
    void SetVerticalNormalizedPosition(float value) { ScrollToNormalized(value, 1); }

    RectTransform* get_viewRect();
    bool IsActive() override;

    // Input.
    void HandleDragPrepare(PointerEventRecord* record) override { OnDragCandidate(record); }
    // The interface method only forwards, so a subclass changes drag behaviour by overriding
    // OnBeginDrag, and the change applies to dispatched events and direct calls alike.
    void HandleDragStart(PointerEventRecord* record) override { OnBeginDrag(record); }
    void HandleDrag(PointerEventRecord* record) override { OnDrag(record); }
    void HandleDragEnd(PointerEventRecord* record) override { OnEndDrag(record); }
    void HandleScroll(PointerEventRecord* record) override { OnScroll(record); }
    virtual void OnDragCandidate(PointerEventRecord* record);
    virtual void OnBeginDrag(PointerEventRecord* record);
    virtual void OnDrag(PointerEventRecord* record);
    virtual void OnEndDrag(PointerEventRecord* record);
    virtual void OnScroll(PointerEventRecord* record);

    // Per-frame motion, from the engine.
    virtual void LateUpdate();
    // Virtual, so a subclass can alter or veto the position it is handed.
    virtual void MoveContentTo(Vector2 position);

    // The canvas rebuild.
    void Rebuild(CanvasRebuildStage stage) override;
    // Both a base class and the rebuild interface ask for this method. The qualified call picks
    // the Component version and avoids virtual dispatch, without which the function would call
    // itself forever.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutDone() override {}
    void GraphicDone() override {}
    // Qualified for the same reason as get_transform: an unqualified call would recurse.
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    // A layout source that asks for nothing but its flexible width.
    void ComputeHorizontalInput() override {}
    // Nothing needs computing beforehand, because the size getters below return either the
    // constant -1 or the stored m_FlexibleWidth.
    void ComputeVerticalInput() override {}
    float get_minWidth() override { return -1; }
    float get_preferredWidth() override { return -1; }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    float get_minHeight() override { return -1; }
    float get_preferredHeight() override { return -1; }
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return -1; }

    // Lays the view out around the bars.
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;

    bool NeedsHorizontalScrolling();
    bool NeedsVerticalScrolling();
    void SyncScrollBars(Vector2 offset);
    void RefreshBarVisibility();
    void EnsureLayoutIsFresh();
    void SetDirty();
    void SetDirtyAndRecache();

    void OnEnable() override;
    void OnDisable() override;
    // A resize takes the SetDirty path, not SetDirtyAndRecache.
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    // Loaded values no motion can use go back to the defaults.
    void OnBeforeSerialize() override {}
    // Runs on loaded data only, so values assigned later through the setters do not pass through
    // it.
    void OnAfterDeserialize() override;

    // Arithmetic the handlers share, open for tests.
    static float ElasticOverStretch(float overStretch, float viewSize);
    Vector2 BoundsCorrection(Vector2 delta);
    void RefreshBounds();
    // Returns a copy, so changing the result does not move the stored box. Call RefreshBounds
    // first when the rects may have changed since the last update.
    Bounds get_contentBounds() const { return m_ContentBounds; }
    Bounds get_viewBounds() const { return m_ViewBounds; }

private:
    float NormalizedPositionOnAxis(int32_t axis);
    void ScrollToNormalized(float value, int32_t axis);
    Bounds GetContentBounds();
    void RememberFrameState();
    void RefreshBarCache();
    void LayOutBars();
    void RecomputeBoxes();
    RectTransform* OwnRect();
    void AddBarListener(Scrollbar* bar, bool horizontal);
    void RemoveBarListener(Scrollbar* bar, bool horizontal);

    zelkor::EngineRef<RectTransform> m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    ScrollMovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    zelkor::EngineRef<RectTransform> m_Viewport;
    zelkor::EngineRef<Scrollbar> m_HorizontalScrollbar;
    zelkor::EngineRef<Scrollbar> m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility;
    ScrollbarVisibility m_VerticalScrollbarVisibility;
    float m_HorizontalScrollbarSpacing;
    float m_VerticalScrollbarSpacing;
    // A plain pointer, unlike the EngineRef fields around it, and handed out by the getter exactly
    // as stored.
    ScrollRectEvent* m_OnValueChanged;

    Vector2 m_DragStartCursor;
    Vector2 m_DragStartContentPosition;
    zelkor::EngineRef<RectTransform> m_ViewCache;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_LastContentPosition;
    Bounds m_LastContentBounds;
    Bounds m_LastViewBounds;
    bool m_LayoutFresh;

    bool m_ExpandForHorizontalBar;
    bool m_ExpandForVerticalBar;
    float m_HorizontalBarHeight;
    float m_VerticalBarWidth;
    zelkor::EngineRef<RectTransform> m_OwnRect;
    zelkor::EngineRef<RectTransform> m_HorizontalBarRect;
    zelkor::EngineRef<RectTransform> m_VerticalBarRect;
    DrivenPropertyTracker m_Tracker;
    System::Array<Vector3>* m_Corners;
    // Goes to the layout system unchanged through get_flexibleWidth, so whatever is stored here is
    // what a parent layout sees.
    float m_FlexibleWidth;
};

} // namespace OrvexEngine
