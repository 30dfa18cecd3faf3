/*
 * Turns drags, held presses and move events into a value between 0 and 1 and shows that value by
 * placing the handle's anchors. Each of these inputs ends in ApplyValue, which clamps, stores,
 * redraws through RefreshVisuals and then raises the change event. RefreshVisuals reads the
 * snapped value, the size and the direction, and needs m_HandleArea, which FindHandleArea derives
 * from the handle's parent. OnEnable therefore looks up the area before it draws. Paging runs as a
 * coroutine that lives as long as m_RepeatingClicks stays true.
 */
#include "ScriptingAPI/UI/Controls/Scrollbar.h"

#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

#include <cmath>

// Scripts see this enum as Direction nested in Scrollbar, not under its C++ name.
ZELKOR_REGISTER_ENUM(OrvexEngine::ScrollbarDirection, "OrvexEngine", "Direction", "OrvexEngine")
{
    using OrvexEngine::ScrollbarDirection;
    b.NestedIn<OrvexEngine::Scrollbar>();
    b.Value("LeftToRight", ScrollbarDirection::LeftToRight)
        .Value("RightToLeft", ScrollbarDirection::RightToLeft)
        .Value("BottomToTop", ScrollbarDirection::BottomToTop)
        .Value("TopToBottom", ScrollbarDirection::TopToBottom);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::ScrollbarAxis, "OrvexEngine", "Axis", "OrvexEngine")
{
    using OrvexEngine::ScrollbarAxis;
    b.NestedIn<OrvexEngine::Scrollbar>();
    b.Value("Horizontal", ScrollbarAxis::Horizontal).Value("Vertical", ScrollbarAxis::Vertical);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ScrollbarValueEvent, "OrvexEngine", "ScrollEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Scrollbar>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Scrollbar, "OrvexEngine", "Scrollbar", "OrvexEngine")
{
    b.Implements<OrvexEngine::IDragStartReceiver>();
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDragPrepareReceiver>();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    ZELKOR_FIELD(m_HandleRect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Direction, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Value, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Size, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_NumberOfSteps, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OnValueChanged, Private).Attribute<OrvexEngine::SerializeField>();
    // From here on the fields are run-time state that is not saved: OnEnable finds the area again,
    // a drag start sets the offset, and a press starts the routine.
    ZELKOR_FIELD(m_HandleArea, Private).NotSerialized();
    ZELKOR_FIELD(m_Offset, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Private).NotSerialized();
    ZELKOR_FIELD(m_RepeatRoutine, Private).NotSerialized();
    ZELKOR_FIELD(m_RepeatingClicks, Private).NotSerialized();
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
}

namespace OrvexEngine
{
namespace
{
// The property mask RefreshVisuals hands to the tracker along with the handle, since it overwrites
// the handle's anchors.
constexpr auto kDrivenAnchors = static_cast<DrivenTransformProperties>(0xF00);

// Axis 0 writes x and any other value writes y, which matches the numbering of ScrollbarAxis.
void SetAxis(Vector2& v, int32_t axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
} // namespace

void Scrollbar::Ctor()
{
    m_Direction = ScrollbarDirection::LeftToRight;
    m_Value = 0.0f;
    m_Size = 0.2f;
    // Zero steps means a continuous value; snapping starts at two steps.
    m_NumberOfSteps = 0;
    m_OnValueChanged = zelkor::New<ScrollbarValueEvent>();
    m_Offset = Vector2(0, 0);
    m_RepeatRoutine = nullptr;
    m_RepeatingClicks = false;
    Selectable::Ctor();
}

ScrollbarAxis Scrollbar::get_axis() const
{
    return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft
               ? ScrollbarAxis::Horizontal
               : ScrollbarAxis::Vertical;
}

bool Scrollbar::get_reverseValue() const
{
    return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
}

// Snaps on reading and leaves m_Value as it is. With 5 steps and 0.3 stored, last is 4, 0.3 * 4 =
// 1.2 rounds to 1, and the result is 0.25. The test for more than one step also keeps the divisor
// from being zero.
float Scrollbar::get_value() const
{
    float v = m_Value;
    if (m_NumberOfSteps > 1)
    {
        const float last = static_cast<float>(m_NumberOfSteps - 1);
        v = Mathf::Round(v * last) / last;
    }
    return v;
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_HandleRect, value))
    {
        // The area belongs to the old handle until it is looked up again, so this must come before
        // the redraw.
        FindHandleArea();
        RefreshVisuals();
    }
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        RefreshVisuals();
}

void Scrollbar::set_size(float value)
{
    if (PropertySetter::SetValue(m_Size, Clamp01(value)))
        RefreshVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (PropertySetter::SetValue(m_NumberOfSteps, value))
    {
        // Applies the stored value again because its snapped reading may differ under the new step
        // count: 0.3 reads as 0.25 once there are 5 steps, and listeners are told. The redraw
        // below covers the case where ApplyValue returns early.
        ApplyValue(m_Value, true);
        RefreshVisuals();
    }
}

void Scrollbar::ApplyValue(float input, bool notify)
{
    const float old = m_Value;
    m_Value = Clamp01(input);
    if (old == get_value())
        return;
    // The handle is moved before the event goes out, so a listener that looks at the handle finds
    // it at the new place.
    RefreshVisuals();
    if (notify && m_OnValueChanged)
        m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::SetDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    // The old axis and orientation must be read before set_direction overwrites the field both are
    // derived from. Going from LeftToRight to TopToBottom changes both, so the layout is first
    // swapped and then mirrored on the new vertical axis.
    const ScrollbarAxis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* own = zelkor::As<RectTransform>(get_transform());
    if (get_axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::MirrorLayoutOnAxis(own, static_cast<int32_t>(get_axis()), true, true);
}

void Scrollbar::FindHandleArea()
{
    // Cleared first, so that a missing handle or a handle without a parent leaves no stale area
    // behind.
    m_HandleArea = zelkor::EngineRef<RectTransform>();
    if (m_HandleRect == nullptr)
        return;
    if (Transform* parent = m_HandleRect->get_parent())
        m_HandleArea = zelkor::As<RectTransform>(parent);
}

// Places the handle by anchors alone, as fractions of its parent, so no pixel sizes are needed.
// With value 0.25 and size 0.2, movement is 0.25 * 0.8 = 0.2 and the handle spans 0.2 to 0.4;
// reversed it spans 0.6 to 0.8. Across the bar the anchors stay at 0 and 1, which fills the full
// breadth.
void Scrollbar::RefreshVisuals()
{
    // Dropped before the early return, so a scrollbar that lost its handle no longer claims to
    // drive the old one.
    m_Tracker.Clear();
    if (m_HandleArea == nullptr || m_HandleRect == nullptr)
        return;
    m_Tracker.Add(this, m_HandleRect.Get(), kDrivenAnchors);
    Vector2 anchorMin(0, 0);
    Vector2 anchorMax(1, 1);
    const float movement = get_value() * (1.0f - m_Size);
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (get_reverseValue())
    {
        SetAxis(anchorMin, axis, 1.0f - movement - m_Size);
        SetAxis(anchorMax, axis, 1.0f - movement);
    }
    else
    {
        SetAxis(anchorMin, axis, movement);
        SetAxis(anchorMax, axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

// --- input

bool Scrollbar::CanDrag(PointerEventRecord* record)
{
    return IsActive() && IsInteractable() && record->button == PointerButton::Left;
}

void Scrollbar::HandleDragPrepare(PointerEventRecord* record) { record->applyDragThreshold = false; }

void Scrollbar::HandleDragStart(PointerEventRecord* record)
{
    // Comes before the checks, so paging ends as soon as a drag begins, even one that is refused
    // below.
    m_RepeatingClicks = false;
    if (!CanDrag(record) || m_HandleArea == nullptr || m_HandleRect == nullptr)
        return;
    // The offset is the grabbed point relative to the handle's centre and keeps that point under
    // the pointer during the drag. It stays zero when the drag starts beside the handle, which
    // then centres itself on the pointer.
    m_Offset = Vector2(0, 0);
    Vector2 local;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->screenPosition,
                                                           record->get_enterEventCamera()) &&
        RectTransformUtility::ScreenToRectPlaneLocalPoint(m_HandleRect.Get(), record->screenPosition,
                                                          record->get_pressEventCamera(), local))
        m_Offset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::HandleDrag(PointerEventRecord* record)
{
    if (CanDrag(record) && m_HandleArea != nullptr)
        UpdateDrag(record);
}

void Scrollbar::UpdateDrag(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left || m_HandleArea == nullptr || m_HandleRect == nullptr)
        return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenToRectPlaneLocalPoint(m_HandleArea.Get(), record->screenPosition,
                                                           record->get_pressEventCamera(), cursor))
        return;
    const Rect area = m_HandleArea->get_rect();
    // The pointer measured from the area's corner, with the grab offset removed: the place where
    // the handle's centre should be.
    const Vector2 p = cursor - m_Offset - area.get_position();
    // Taking off sizeDelta leaves the handle size that comes from the anchors, the part
    // RefreshVisuals controls.
    const Vector2 handleSize = m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta();
    const Vector2 corner(p.x - handleSize.x * 0.5f, p.y - handleSize.y * 0.5f);
    const bool horizontal = get_axis() == ScrollbarAxis::Horizontal;
    const float length = horizontal ? area.width : area.height;
    // The distance the handle can travel. For a 200 wide area and size 0.2 it is 160 and the
    // handle is 40 wide; a centre wanted at 100 puts the corner at 80, and 80 / 160 gives 0.5. At
    // size 1 there is no travel and the drag is ignored, which also avoids a division by zero.
    const float remaining = length * (1.0f - m_Size);
    // Also refuses a NaN length.
    if (!(remaining > 0.0f))
        return;
    switch (m_Direction)
    {
    case ScrollbarDirection::LeftToRight:
        ApplyValue(corner.x / remaining, true);
        break;
    case ScrollbarDirection::RightToLeft:
        ApplyValue(1.0f - corner.x / remaining, true);
        break;
    case ScrollbarDirection::BottomToTop:
        ApplyValue(corner.y / remaining, true);
        break;
    case ScrollbarDirection::TopToBottom:
        ApplyValue(1.0f - corner.y / remaining, true);
        break;
    }
}

void Scrollbar::OnPointerDown(PointerEventRecord* record)
{
    if (!CanDrag(record))
        return;
    Selectable::OnPointerDown(record);
    // Must be true before the routine first runs, because its loop tests the flag on entry.
    m_RepeatingClicks = true;
    m_RepeatRoutine = RepeatPageSteps(record);
    StartCoroutine(m_RepeatRoutine);
}

void Scrollbar::OnPointerUp(PointerEventRecord* record)
{
    Selectable::OnPointerUp(record);
    // The routine is not stopped from here; it sees the flag at its next pass and ends by itself.
    m_RepeatingClicks = false;
}

System::Collections::IEnumerator* Scrollbar::RepeatPageSteps(PointerEventRecord* record)
{
    while (m_RepeatingClicks)
    {
        Vector2 local;
        // Paging happens only while the pointer is off the handle. Under the pointer the handle
        // rests, but the loop goes on, so paging can resume if the pointer leaves it.
        if (m_HandleRect != nullptr &&
            !RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->screenPosition,
                                                                record->get_enterEventCamera()) &&
            RectTransformUtility::ScreenToRectPlaneLocalPoint(m_HandleRect.Get(), record->screenPosition,
                                                              record->get_pressEventCamera(), local))
        {
            const float c = get_axis() == ScrollbarAxis::Horizontal ? local.x : local.y;
            set_value(c < 0.0f ? get_value() - m_Size : get_value() + m_Size);
        }
        co_yield zelkor::New<WaitForEndOfFrame>();
    }
    m_RepeatRoutine = nullptr;
}

void Scrollbar::OnMove(AxisEventRecord* record)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(record);
        return;
    }
    const bool horizontal = get_axis() == ScrollbarAxis::Horizontal;
    // Zero means the move is not for the value, either because it runs across the bar or because a
    // neighbour lies that way; it is then passed on as navigation. With 5 steps, a Right move on a
    // LeftToRight bar with no right neighbour adds 0.25, and on a RightToLeft bar it subtracts
    // 0.25.
    const int32_t step = AxisStepOfMove(record->moveDirection, horizontal, get_reverseValue());
    if (step != 0)
        ApplyValue(get_value() + float(step) * get_stepSize(), true);
    else if (record->moveDirection != MoveDirection::None)
        Selectable::OnMove(record);
}

Selectable* Scrollbar::FindNeighbourLeft()
{
    // Under automatic navigation a move along the bar should change the value. Reporting no
    // neighbour here makes AxisStepOfMove return a step; other modes keep the base search.
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == ScrollbarAxis::Horizontal)
        return nullptr;
    return Selectable::FindNeighbourLeft();
}

Selectable* Scrollbar::FindNeighbourRight()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == ScrollbarAxis::Horizontal)
        return nullptr;
    return Selectable::FindNeighbourRight();
}

Selectable* Scrollbar::FindNeighbourUp()
{
    // Same rule for a vertical bar, where up and down belong to the value and left and right still
    // navigate.
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == ScrollbarAxis::Vertical)
        return nullptr;
    return Selectable::FindNeighbourUp();
}

Selectable* Scrollbar::FindNeighbourDown()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == ScrollbarAxis::Vertical)
        return nullptr;
    return Selectable::FindNeighbourDown();
}

// --- life cycle

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    FindHandleArea();
    // Clamps a loaded value without raising the event, as enabling is no change by the user.
    // ApplyValue returns early when nothing changed, so the redraw that follows is still needed.
    ApplyValue(m_Value, false);
    RefreshVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    if (IsActive())
        RefreshVisuals();
}

void Scrollbar::RepairLoadedFields()
{
    Selectable::RepairLoadedFields();
    const auto direction = static_cast<int32_t>(m_Direction);
    if (direction < 0 || direction > static_cast<int32_t>(ScrollbarDirection::TopToBottom))
        m_Direction = ScrollbarDirection::LeftToRight;
    // Clamp01 would let a NaN through, since both of its comparisons are false for it, so it is
    // replaced here.
    if (std::isnan(m_Value))
        m_Value = 0.0f;
    if (m_NumberOfSteps < 0)
        m_NumberOfSteps = 0;
    if (m_OnValueChanged == nullptr)
        m_OnValueChanged = zelkor::New<ScrollbarValueEvent>();
}

} // namespace OrvexEngine
