/*
 * Moves a content rect inside a view rect in response to drags, the wheel, two optional scroll
 * bars and leftover speed. Input handlers and LateUpdate work out a wanted position,
 * BoundsCorrection tells how far it strays from the view's edges, and MoveContentTo applies the
 * result. These steps share m_ViewBounds and m_ContentBounds, both in the view's local space,
 * which must be refreshed before they are read. In a canvas rebuild, Prelayout caches the bars,
 * the horizontal and then the vertical pass size view and bars, and PostLayout marks the layout
 * fresh. LateUpdate reports changes to bars and listeners.
 */
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cmath>
#include <limits>

ZELKOR_REGISTER_ENUM(OrvexEngine::ScrollMovementType, "OrvexEngine", "ScrollMovementType", "OrvexEngine")
{
    using M = OrvexEngine::ScrollMovementType;
    b.NestedIn<OrvexEngine::ScrollRect>();
    b.Value("Unrestricted", M::Unrestricted).Value("Elastic", M::Elastic).Value("Clamped", M::Clamped);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::ScrollbarVisibility, "OrvexEngine", "ScrollbarVisibility", "OrvexEngine")
{
    using V = OrvexEngine::ScrollbarVisibility;
    b.NestedIn<OrvexEngine::ScrollRect>();
    b.Value("Permanent", V::Permanent)
        .Value("AutoHide", V::AutoHide)
        .Value("AutoHideAndWidenView", V::AutoHideAndWidenView);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ScrollRectEvent, "OrvexEngine", "ScrollRectEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::ScrollRect>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ScrollRect, "OrvexEngine", "ScrollRect", "OrvexEngine")
{
    b.Implements<OrvexEngine::IDragPrepareReceiver>();
    b.Implements<OrvexEngine::IDragStartReceiver>();
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDragEndReceiver>();
    b.Implements<OrvexEngine::IScrollReceiver>();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    b.Implements<OrvexEngine::ILayoutGroupDriver>();
    b.Implements<OrvexEngine::ILayoutDriver>();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(m_Content, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Horizontal, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Vertical, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MovementType, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Elasticity, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Inertia, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DecelerationRate, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ScrollSensitivity, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Viewport, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_HorizontalScrollbar, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_VerticalScrollbar, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_HorizontalScrollbarVisibility, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_VerticalScrollbarVisibility, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_HorizontalScrollbarSpacing, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_VerticalScrollbarSpacing, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OnValueChanged, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DragStartCursor, Private).NotSerialized();
    ZELKOR_FIELD(m_DragStartContentPosition, Private).NotSerialized();
    ZELKOR_FIELD(m_ViewCache, Private).NotSerialized();
    ZELKOR_FIELD(m_ContentBounds, Private).NotSerialized();
    ZELKOR_FIELD(m_ViewBounds, Private).NotSerialized();
    ZELKOR_FIELD(m_Velocity, Private).NotSerialized();
    ZELKOR_FIELD(m_Dragging, Private).NotSerialized();
    ZELKOR_FIELD(m_LastContentPosition, Private).NotSerialized();
    ZELKOR_FIELD(m_LastContentBounds, Private).NotSerialized();
    ZELKOR_FIELD(m_LastViewBounds, Private).NotSerialized();
    ZELKOR_FIELD(m_LayoutFresh, Private).NotSerialized();
    ZELKOR_FIELD(m_ExpandForHorizontalBar, Private).NotSerialized();
    ZELKOR_FIELD(m_ExpandForVerticalBar, Private).NotSerialized();
    ZELKOR_FIELD(m_HorizontalBarHeight, Private).NotSerialized();
    ZELKOR_FIELD(m_VerticalBarWidth, Private).NotSerialized();
    ZELKOR_FIELD(m_OwnRect, Private).NotSerialized();
    ZELKOR_FIELD(m_HorizontalBarRect, Private).NotSerialized();
    ZELKOR_FIELD(m_VerticalBarRect, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Private).NotSerialized();
    ZELKOR_FIELD(m_Corners, Private).NotSerialized();
    ZELKOR_FIELD(m_FlexibleWidth, Private).NotSerialized();
    ZELKOR_METHOD(SetHorizontalNormalizedPosition);
    ZELKOR_METHOD(SetVerticalNormalizedPosition);
    ZELKOR_METHOD(get_normalizedPosition);
    ZELKOR_METHOD(set_normalizedPosition);
    ZELKOR_METHOD(StopMotion);
}

namespace OrvexEngine
{
namespace
{
// Driven-property masks of the view and the two bars.
constexpr auto kDrivenView = static_cast<DrivenTransformProperties>(0x3F06);
constexpr auto kDrivenHorizontalBar = static_cast<DrivenTransformProperties>(0x1502);
constexpr auto kDrivenVerticalBar = static_cast<DrivenTransformProperties>(0x2A04);
// A bar is needed once the content overflows by more than this.
constexpr float kOverflowSlack = 0.01f;

float& Axis(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(Vector3 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
Vector2 XY(Vector3 v) { return Vector2(v.x, v.y); }
float OrZero(float v) { return std::isnan(v) ? 0.0f : v; }

// The box around four corners mapped into the view's space.
Bounds BoundsOfCorners(System::Array<Vector3>* corners, const Matrix4x4& toView)
{
    // Starts from the largest and smallest floats so that the first corner replaces both. The box
    // begins as a point at min and grows to take in max.
    Vector3 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max());
    Vector3 max(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max());
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = toView.MultiplyPoint3x4(corners->Data()[i]);
        min = Vector3::Min(p, min);
        max = Vector3::Max(p, max);
    }
    Bounds box(min, Vector3(0, 0, 0));
    box.Encapsulate(max);
    return box;
}
} // namespace

void ScrollRect::Ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = ScrollMovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    // The share of speed left after one second of coasting: 0.135 turns 1000 units per second into
    // 135.
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    m_HorizontalScrollbarSpacing = 0;
    m_VerticalScrollbarSpacing = 0;
    m_OnValueChanged = zelkor::New<ScrollRectEvent>();
    m_DragStartCursor = Vector2(0, 0);
    m_DragStartContentPosition = Vector2(0, 0);
    m_Velocity = Vector2(0, 0);
    m_Dragging = false;
    m_LastContentPosition = Vector2(0, 0);
    m_LayoutFresh = false;
    m_ExpandForHorizontalBar = false;
    m_ExpandForVerticalBar = false;
    m_HorizontalBarHeight = 0;
    m_VerticalBarWidth = 0;
    // GetContentBounds reuses this buffer, so measuring in each frame allocates no array.
    // BoundsOfCorners reads four entries, which fixes the length.
    m_Corners = System::Array<Vector3>::New(4);
    // Layout queries treat a negative size as not set, so this leaves the flexible width to other
    // sources.
    m_FlexibleWidth = -1;
    UIComponentBase::Ctor();
}

void ScrollRect::OnAfterDeserialize()
{
    // Saved data can hold any integer, so a value outside the three enum members falls back to the
    // default from Ctor.
    const int32_t movement = static_cast<int32_t>(m_MovementType);
    if (movement < 0 || movement > 2)
        m_MovementType = ScrollMovementType::Elastic;
    for (ScrollbarVisibility* visibility : {&m_HorizontalScrollbarVisibility, &m_VerticalScrollbarVisibility})
    {
        const int32_t v = static_cast<int32_t>(*visibility);
        if (v < 0 || v > 2)
            *visibility = ScrollbarVisibility::Permanent;
    }
    // A negative or endless smoothing time, a decay outside 0..1 or a
    // non-number anywhere would send the content off to infinity.
    if (!(m_Elasticity >= 0) || !std::isfinite(m_Elasticity))
        m_Elasticity = 0.1f;
    // Written as a negated range test so that NaN, which fails both comparisons, also gets the
    // default.
    if (!(m_DecelerationRate >= 0 && m_DecelerationRate <= 1))
        m_DecelerationRate = 0.135f;
    if (!std::isfinite(m_ScrollSensitivity))
        m_ScrollSensitivity = 1.0f;
    if (!std::isfinite(m_HorizontalScrollbarSpacing))
        m_HorizontalScrollbarSpacing = 0;
    if (!std::isfinite(m_VerticalScrollbarSpacing))
        m_VerticalScrollbarSpacing = 0;
}

// --- properties

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = zelkor::EngineRef<RectTransform>(value);
    SetDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    // RefreshBarCache derives the widening flags from this value, so a layout pass alone is not
    // enough: this object has to go through Prelayout again.
    m_HorizontalScrollbarVisibility = value;
    SetDirtyAndRecache();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    // Spacing is read directly in the layout passes and not cached, so a plain layout request will
    // do.
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::AddBarListener(Scrollbar* bar, bool horizontal)
{
    if (zelkor::EngineRef<Scrollbar>(bar) == nullptr)
        return;
    bar->get_onValueChanged()->AddListener(
        horizontal ? ScrollbarValueEvent::Callback::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(this)
                   : ScrollbarValueEvent::Callback::Bind<&ScrollRect::SetVerticalNormalizedPosition>(this));
}

void ScrollRect::RemoveBarListener(Scrollbar* bar, bool horizontal)
{
    if (zelkor::EngineRef<Scrollbar>(bar) == nullptr)
        return;
    bar->get_onValueChanged()->RemoveListener(
        horizontal ? ScrollbarValueEvent::Callback::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(this)
                   : ScrollbarValueEvent::Callback::Bind<&ScrollRect::SetVerticalNormalizedPosition>(this));
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // The old bar is unhooked while the field still points at it; after the assignment it could go
    // on moving the content.
    RemoveBarListener(m_HorizontalScrollbar.Get(), true);
    m_HorizontalScrollbar = zelkor::EngineRef<Scrollbar>(value);
    AddBarListener(value, true);
    SetDirtyAndRecache();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    RemoveBarListener(m_VerticalScrollbar.Get(), false);
    m_VerticalScrollbar = zelkor::EngineRef<Scrollbar>(value);
    AddBarListener(value, false);
    SetDirtyAndRecache();
}

RectTransform* ScrollRect::get_viewRect()
{
    // Without a viewport the component's own rect serves as the view. RefreshBarCache then turns
    // widening off by itself, because the own rect is not a child of itself.
    if (m_ViewCache == nullptr)
    {
        m_ViewCache = m_Viewport;
        if (m_ViewCache == nullptr)
            m_ViewCache = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(Component::get_transform()));
    }
    return m_ViewCache.Get();
}

RectTransform* ScrollRect::OwnRect()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(Component::get_transform()));
    return m_OwnRect.Get();
}

// Content is part of being active, which lets the drag and wheel handlers use m_Content without a
// further test once this has passed.
bool ScrollRect::IsActive() { return UIComponentBase::IsActive() && m_Content != nullptr; }

// --- bounds

Bounds ScrollRect::GetContentBounds()
{
    if (m_Content == nullptr)
        return Bounds();
    // Going through world space into the view's space makes the result comparable with
    // m_ViewBounds even when the content is scaled or rotated; rotated content gets its enclosing
    // box.
    m_Content->GetWorldCorners(m_Corners);
    Bounds box = BoundsOfCorners(m_Corners, get_viewRect()->get_worldToLocalMatrix());
    // A content of no number size would carry NaN into every position.
    for (float* v : {&box.center.x, &box.center.y, &box.center.z, &box.extents.x, &box.extents.y, &box.extents.z})
        *v = OrZero(*v);
    return box;
}

// Measures both boxes afresh and pads small content, so that afterwards the content box is at
// least as large as the view on x and y. Without content its box is empty and the padding is
// skipped.
void ScrollRect::RefreshBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center()), Vector3(view.get_size()));
    m_ContentBounds = GetContentBounds();
    if (m_Content == nullptr)
        return;
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPos = m_ContentBounds.center;
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess = m_ViewBounds.get_size() - contentSize;
    // A content smaller than the view is padded on the side away from its pivot.
    if (excess.x > 0)
    {
        // With a view 100 wide, content 40 wide and pivot 0, excess is 60 and the centre moves by
        // +30: the left edge stays put and the padding lies on the right. A pivot of 0.5 pads both
        // sides equally.
        contentPos.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = m_ViewBounds.get_size().x;
    }
    if (excess.y > 0)
    {
        contentPos.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = m_ViewBounds.get_size().y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.center = contentPos;
}

// Returns the extra move that closes a gap between content and view edge once the content has
// moved by delta; zero means no gap. With a view from 0 to 100 and content from 10 to 210, x gets
// -10. Callers run RefreshBounds first: its padding makes the content at least as large as the
// view, so an axis cannot have gaps at both edges and one branch is enough. A disabled axis gets
// no correction.
Vector2 ScrollRect::BoundsCorrection(Vector2 delta)
{
    Vector2 offset(0, 0);
    if (m_MovementType == ScrollMovementType::Unrestricted)
        return offset;
    const Vector2 min = XY(m_ContentBounds.get_min()) + delta;
    const Vector2 max = XY(m_ContentBounds.get_max()) + delta;
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

float ScrollRect::ElasticOverStretch(float overStretch, float viewSize)
{
    // A view of no size has no band to stretch.
    if (!(viewSize != 0) || std::isnan(viewSize))
        return 0;
    // The further the pull, the less each unit adds, and the result stays below the view size.
    // Pulling 100 units past the edge of a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The
    // curve works on the absolute distance, so the sign is put back at the end.
    const float sign = overStretch >= 0 ? 1.0f : -1.0f;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    // A switched-off axis or a NaN keeps its present coordinate, so callers can pass a full
    // position without checking it.
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal || std::isnan(position.x))
        position.x = current.x;
    if (!m_Vertical || std::isnan(position.y))
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        RefreshBounds();
    }
}

// --- input

void ScrollRect::OnDragCandidate(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    m_Velocity = Vector2(0, 0);
}

void ScrollRect::OnBeginDrag(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    RefreshBounds();
    // If the pointer cannot be mapped onto the view, the origin stands in, so the start point of
    // an earlier drag is not used.
    m_DragStartCursor = Vector2(0, 0);
    Vector2 local(0, 0);
    if (RectTransformUtility::ScreenToRectPlaneLocalPoint(get_viewRect(), record->screenPosition,
                                                          record->get_pressEventCamera(), local))
        m_DragStartCursor = local;
    m_DragStartContentPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenToRectPlaneLocalPoint(get_viewRect(), record->screenPosition,
                                                           record->get_pressEventCamera(), cursor))
        return;
    RefreshBounds();
    // Measured from the start of the drag and not from the last event, so rounding does not add up
    // and the content keeps its place under the pointer.
    Vector2 position = m_DragStartContentPosition + (cursor - m_DragStartCursor);
    const Vector2 offset = BoundsCorrection(position - m_Content->get_anchoredPosition());
    // The full correction puts the content right at the edge; Elastic then gives part of the
    // overshoot back. The offset points inwards, so subtracting the damped value moves outwards:
    // 100 units too far gives an offset of -100, and in a view of 100 the content rests about 35.5
    // past the edge.
    position = position + offset;
    if (m_MovementType == ScrollMovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0)
            position.x -= ElasticOverStretch(offset.x, viewSize.x);
        if (offset.y != 0)
            position.y -= ElasticOverStretch(offset.y, viewSize.y);
    }
    MoveContentTo(position);
}

void ScrollRect::OnScroll(PointerEventRecord* record)
{
    if (!IsActive())
        return;
    EnsureLayoutIsFresh();
    RefreshBounds();
    Vector2 delta = record->scrollDelta;
    // Flipped so that a positive wheel value lowers the content and shows what lies above it.
    delta.y = -delta.y;
    // With one axis enabled the stronger wheel component drives it, so sideways wheel movement
    // also scrolls a vertical list: a delta of (3, 1) becomes (0, 3).
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position = current + delta * m_ScrollSensitivity;
    // Clamped content is held at the edge right here, while Elastic may overshoot and is brought
    // back by LateUpdate over the next frames.
    if (m_MovementType == ScrollMovementType::Clamped)
        position = position + BoundsCorrection(position - current);
    MoveContentTo(position);
    RefreshBounds();
}

// --- per-frame motion

void ScrollRect::LateUpdate()
{
    if (m_Content == nullptr)
        return;
    // Layout comes first because the boxes depend on it. Bar visibility is judged on the boxes of
    // the previous refresh, and they are then measured again for the motion below.
    EnsureLayoutIsFresh();
    RefreshBarVisibility();
    RefreshBounds();
    const float dt = Time::get_unscaledDeltaTime();
    const Vector2 offset = BoundsCorrection(Vector2(0, 0));
    // NaN compares as different from zero, so left in place it would pass the motion test below in
    // later frames too.
    for (int32_t axis = 0; axis < 2; ++axis)
        Axis(m_Velocity, axis) = OrZero(AxisOf(m_Velocity, axis));

    // During a drag OnDrag decides the position, so springing back and coasting wait for the
    // release.
    if (!m_Dragging && (offset != Vector2(0, 0) || m_Velocity != Vector2(0, 0)))
    {
        const Vector2 current = m_Content->get_anchoredPosition();
        Vector2 position = current;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& speed = Axis(m_Velocity, axis);
            if (m_MovementType == ScrollMovementType::Elastic && AxisOf(offset, axis) != 0)
            {
                // The target is the current position plus the offset, which is the resting place
                // at the edge. SmoothDamp takes the coasting speed over by reference and updates
                // it, and a speed other than zero is what lets the move below go ahead.
                Axis(position, axis) =
                    Mathf::SmoothDamp(AxisOf(current, axis), AxisOf(current, axis) + AxisOf(offset, axis), speed,
                                      m_Elasticity, std::numeric_limits<float>::infinity(), dt);
            }
            else if (m_Inertia)
            {
                // Raising the rate to the power of dt makes the decay independent of the frame
                // rate: two steps of 0.01 s slow the content as much as one of 0.02 s.
                speed *= std::pow(m_DecelerationRate, dt);
                // The decay only creeps towards zero, so a speed under 1 unit per second is cut
                // off to bring the content to rest.
                if (std::fabs(speed) < 1)
                    speed = 0;
                Axis(position, axis) += speed * dt;
            }
            else
                speed = 0;
            speed = OrZero(speed);
        }
        if (m_Velocity != Vector2(0, 0))
        {
            // Coasting can carry the content past an edge within this frame, so the new position
            // is checked and not the offset taken before the move.
            if (m_MovementType == ScrollMovementType::Clamped)
                position = position + BoundsCorrection(position - current);
            MoveContentTo(position);
        }
    }

    if (m_Dragging && m_Inertia && dt > 0)
    {
        // Follows the speed of the dragged content for the coasting after release. At dt = 0.02
        // the blend takes a fifth of the new value, so a single jerky frame does not decide the
        // release speed.
        const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_LastContentPosition) / dt;
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, dt * 10);
    }

    if (m_ViewBounds != m_LastViewBounds || m_ContentBounds != m_LastContentBounds ||
        m_Content->get_anchoredPosition() != m_LastContentPosition)
    {
        // The frame state is stored after the event, so a content position set by a handler is
        // already part of what the next frame compares against.
        SyncScrollBars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        RememberFrameState();
    }
}

void ScrollRect::RememberFrameState()
{
    m_LastContentPosition = m_Content != nullptr ? m_Content->get_anchoredPosition() : Vector2(0, 0);
    m_LastViewBounds = m_ViewBounds;
    m_LastContentBounds = m_ContentBounds;
}

// --- normalized position

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2(get_horizontalNormalizedPosition(), get_verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    ScrollToNormalized(value.x, 0);
    ScrollToNormalized(value.y, 1);
}

float ScrollRect::NormalizedPositionOnAxis(int32_t axis)
{
    RefreshBounds();
    const float contentSize = AxisOf(m_ContentBounds.get_size(), axis);
    const float viewSize = AxisOf(m_ViewBounds.get_size(), axis);
    const float viewMin = AxisOf(m_ViewBounds.get_min(), axis);
    const float contentMin = AxisOf(m_ContentBounds.get_min(), axis);
    // Nothing is hidden here and the division below would be by zero, so the answer is one end or
    // the other.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 is the left or lower end and 1 the right or upper end. Content of 300 that starts 50
    // before a view of 100 gives 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::ScrollToNormalized(float value, int32_t axis)
{
    if (m_Content == nullptr)
        return;
    EnsureLayoutIsFresh();
    RefreshBounds();
    // The inverse of NormalizedPositionOnAxis. For 0.25, content of 300 and a view of 100 starting
    // at 0, 200 units are hidden and the content's lower edge belongs at -50. The local position
    // is shifted by the distance from the present edge to that one, so the pivot need not be
    // known.
    const float hidden = AxisOf(m_ContentBounds.get_size(), axis) - AxisOf(m_ViewBounds.get_size(), axis);
    const float contentMin = AxisOf(m_ViewBounds.get_min(), axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    float& component = axis == 0 ? local.x : local.y;
    const float newLocal = component + contentMin - AxisOf(m_ContentBounds.get_min(), axis);
    // Also refuses a value of no number.
    if (!(std::fabs(component - newLocal) > 0.01f))
        return;
    component = newLocal;
    m_Content->set_localPosition(local);
    // A jump ends the coasting on this axis. Writing the present position back stays within the
    // 0.01 threshold above, does not get here and leaves the speed alone.
    Axis(m_Velocity, axis) = 0;
    RefreshBounds();
}

// --- scroll bars

bool ScrollRect::NeedsHorizontalScrolling()
{
    // Outside play mode overflow is taken as given, so bars that would hide themselves stay
    // visible.
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + kOverflowSlack;
}

bool ScrollRect::NeedsVerticalScrolling()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + kOverflowSlack;
}

void ScrollRect::SyncScrollBars(Vector2 offset)
{
    if (Scrollbar* bar = m_HorizontalScrollbar.Get())
    {
        const float contentWidth = m_ContentBounds.get_size().x;
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25.
        // Pulling past the edge shortens it, so an offset of 20 gives 0.2. Content of no width
        // fills the bar instead of dividing by zero.
        bar->set_size(contentWidth > 0
                          ? Mathf::Clamp01((m_ViewBounds.get_size().x - std::fabs(offset.x)) / contentWidth)
                          : 1.0f);
        bar->set_value(get_horizontalNormalizedPosition());
    }
    if (Scrollbar* bar = m_VerticalScrollbar.Get())
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        bar->set_size(contentHeight > 0
                          ? Mathf::Clamp01((m_ViewBounds.get_size().y - std::fabs(offset.y)) / contentHeight)
                          : 1.0f);
        bar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect::RefreshBarVisibility()
{
    if (Scrollbar* bar = m_VerticalScrollbar.Get())
    {
        GameObject* object = bar->get_gameObject();
        const bool needed = NeedsVerticalScrolling();
        // Permanent bars keep whatever state they have. Other bars are switched only when their
        // state differs, so running this in each frame does not repeat the activation call.
        if (m_VerticalScrollbarVisibility != ScrollbarVisibility::Permanent && object->get_activeSelf() != needed)
            object->SetActive(needed);
    }
    if (Scrollbar* bar = m_HorizontalScrollbar.Get())
    {
        GameObject* object = bar->get_gameObject();
        const bool needed = NeedsHorizontalScrolling();
        if (m_HorizontalScrollbarVisibility != ScrollbarVisibility::Permanent && object->get_activeSelf() != needed)
            object->SetActive(needed);
    }
}

void ScrollRect::RefreshBarCache()
{
    m_HorizontalBarRect = zelkor::EngineRef<RectTransform>();
    m_VerticalBarRect = zelkor::EngineRef<RectTransform>();
    if (Scrollbar* bar = m_HorizontalScrollbar.Get())
        m_HorizontalBarRect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(bar->Component::get_transform()));
    if (Scrollbar* bar = m_VerticalScrollbar.Get())
        m_VerticalBarRect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(bar->Component::get_transform()));

    Transform* own = Component::get_transform();
    auto isChild = [own](RectTransform* rect) { return rect->get_parent() == own; };
    // Widening needs the view and the bars to be direct children of this object, as they are sized
    // against the same parent. A missing bar does not count against it, but one bar placed
    // elsewhere turns widening off for both.
    const bool viewIsChild = isChild(get_viewRect());
    const bool horizontalIsChild = m_HorizontalBarRect == nullptr || isChild(m_HorizontalBarRect.Get());
    const bool verticalIsChild = m_VerticalBarRect == nullptr || isChild(m_VerticalBarRect.Get());
    const bool allAreChildren = viewIsChild && horizontalIsChild && verticalIsChild;

    m_ExpandForHorizontalBar = allAreChildren && m_HorizontalBarRect != nullptr &&
                               m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndWidenView;
    m_ExpandForVerticalBar = allAreChildren && m_VerticalBarRect != nullptr &&
                             m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndWidenView;
    // Read in Prelayout, before the layout passes subtract these sizes from the view; a missing
    // bar counts as 0.
    m_HorizontalBarHeight = m_HorizontalBarRect != nullptr ? m_HorizontalBarRect->get_rect().height : 0;
    m_VerticalBarWidth = m_VerticalBarRect != nullptr ? m_VerticalBarRect->get_rect().width : 0;
}

// Measures like RefreshBounds but without padding. The overflow tests come out the same, since
// padded content is just as large as the view, and PostLayout brings the padded box back.
void ScrollRect::RecomputeBoxes()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center()), Vector3(view.get_size()));
    m_ContentBounds = GetContentBounds();
}

void ScrollRect::ApplyHorizontalLayout()
{
    // Releases what the last pass drove. LayOutBars adds to the same tracker without clearing it,
    // so this pass has to run before the vertical one.
    m_Tracker.Clear();
    RectTransform* view = get_viewRect();
    if (m_ExpandForHorizontalBar || m_ExpandForVerticalBar)
    {
        // The view starts at full size, as if no bar were shown, and loses room step by step
        // below. The content is laid out again so that overflow is judged against the full view.
        m_Tracker.Add(this, view, kDrivenView);
        view->set_anchorMin(Vector2(0, 0));
        view->set_anchorMax(Vector2(1, 1));
        view->set_sizeDelta(Vector2(0, 0));
        view->set_anchoredPosition(Vector2(0, 0));
        if (m_Content != nullptr)
            LayoutRebuildTask::ForceRebuildNow(m_Content.Get());
        RecomputeBoxes();
    }
    if (m_ExpandForVerticalBar && NeedsVerticalScrolling())
    {
        // A bar 20 wide with a spacing of -3 gives a width delta of -17. A narrower view can
        // change the content's size, so it is laid out and measured again before the horizontal
        // test.
        view->set_sizeDelta(Vector2(-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
        if (m_Content != nullptr)
            LayoutRebuildTask::ForceRebuildNow(m_Content.Get());
        RecomputeBoxes();
    }
    if (m_ExpandForHorizontalBar && NeedsHorizontalScrolling())
    {
        view->set_sizeDelta(
            Vector2(view->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing)));
        // The lost height must be in the boxes before the last test. With view 100 by 100, content
        // 150 by 95, bars 20 thick and no spacing, nothing overflows vertically at first, but 95
        // exceeds the remaining 80, so the vertical bar now takes its width too. A width delta of
        // 0 there means that it has not done so yet.
        RecomputeBoxes();
    }
    // The horizontal bar took height: the content may now overflow vertically too.
    if (m_ExpandForVerticalBar && NeedsVerticalScrolling() && view->get_sizeDelta().x == 0 &&
        view->get_sizeDelta().y < 0)
        view->set_sizeDelta(Vector2(-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
}

void ScrollRect::ApplyVerticalLayout()
{
    LayOutBars();
    RecomputeBoxes();
}

void ScrollRect::LayOutBars()
{
    // Each bar depends on the other one's flag: it is shortened by the other's thickness plus
    // spacing, so the two do not overlap in the corner. When the other bar is not needed, it spans
    // the full length.
    if (m_ExpandForVerticalBar && m_HorizontalBarRect != nullptr)
    {
        RectTransform* bar = m_HorizontalBarRect.Get();
        m_Tracker.Add(this, bar, kDrivenHorizontalBar);
        bar->set_anchorMin(Vector2(0, bar->get_anchorMin().y));
        bar->set_anchorMax(Vector2(1, bar->get_anchorMax().y));
        bar->set_anchoredPosition(Vector2(0, bar->get_anchoredPosition().y));
        bar->set_sizeDelta(Vector2(NeedsVerticalScrolling() ? -(m_VerticalBarWidth + m_VerticalScrollbarSpacing) : 0,
                                   bar->get_sizeDelta().y));
    }
    if (m_ExpandForHorizontalBar && m_VerticalBarRect != nullptr)
    {
        RectTransform* bar = m_VerticalBarRect.Get();
        m_Tracker.Add(this, bar, kDrivenVerticalBar);
        bar->set_anchorMin(Vector2(bar->get_anchorMin().x, 0));
        bar->set_anchorMax(Vector2(bar->get_anchorMax().x, 1));
        bar->set_anchoredPosition(Vector2(bar->get_anchoredPosition().x, 0));
        bar->set_sizeDelta(Vector2(bar->get_sizeDelta().x, NeedsHorizontalScrolling()
                                                               ? -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing)
                                                               : 0));
    }
}

void ScrollRect::Rebuild(CanvasRebuildStage stage)
{
    if (stage == CanvasRebuildStage::Prelayout)
        RefreshBarCache();
    else if (stage == CanvasRebuildStage::PostLayout)
    {
        RefreshBounds();
        // Layout has just changed the boxes. Syncing the bars and storing the state here keeps
        // LateUpdate from reporting that change as a scroll.
        SyncScrollBars(Vector2(0, 0));
        RememberFrameState();
        m_LayoutFresh = true;
    }
}

void ScrollRect::EnsureLayoutIsFresh()
{
    // Forcing an update during a layout rebuild would enter the rebuild a second time, so callers
    // then work with the sizes at hand.
    if (m_LayoutFresh || CanvasRebuildQueue::IsRebuildingLayout())
        return;
    Canvas::ForceUpdateCanvases();
}

void ScrollRect::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildTask::MarkForRebuild(OwnRect());
}

void ScrollRect::SetDirtyAndRecache()
{
    if (!IsActive())
        return;
    // The first request takes this object through Prelayout and PostLayout, the second runs the
    // layout passes on its rect; new bar settings need both.
    CanvasRebuildQueue::QueueLayoutRebuild(this);
    LayoutRebuildTask::MarkForRebuild(OwnRect());
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    AddBarListener(m_HorizontalScrollbar.Get(), true);
    AddBarListener(m_VerticalScrollbar.Get(), false);
    CanvasRebuildQueue::QueueLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasRebuildQueue::UnqueueRebuild(this);
    RemoveBarListener(m_HorizontalScrollbar.Get(), true);
    RemoveBarListener(m_VerticalScrollbar.Get(), false);
    // Sizes can change while the component is off, so the next user of the bounds has to wait for
    // a new PostLayout or force one.
    m_LayoutFresh = false;
    m_Tracker.Clear();
    m_Velocity = Vector2(0, 0);
    // Requested directly, because SetDirty returns early when IsActive is false, and the rects
    // just released by the tracker still need a new layout.
    LayoutRebuildTask::MarkForRebuild(OwnRect());
    UIComponentBase::OnDisable();
}

} // namespace OrvexEngine
