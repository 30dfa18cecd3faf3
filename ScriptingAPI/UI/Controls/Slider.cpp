/*
 * Keeps a number within a range and shows it by driving the anchors of a fill rect and a handle
 * rect inside their parents. Pointer positions become a 0 to 1 fraction of the container's length
 * and then a value, while directional moves add or subtract one step. ApplyValue is where a new
 * value is limited, stored, drawn and announced, in that order. Drawing and dragging both depend
 * on the container references cached by RefreshCachedReferences, so that has to run after a rect
 * changes and before either of them. Animation writes the fields directly, so
 * OnDidApplyAnimationProperties finds the change by comparing the new value with what is still
 * drawn.
 */
#include "ScriptingAPI/UI/Controls/Slider.h"

#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Controls/FillAmountTarget.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cmath>

// Registered as Direction, nested in Slider, although the C++ type is called SliderDirection and
// stands in the namespace. The event class below is likewise registered as SliderEvent.
ZELKOR_REGISTER_ENUM(OrvexEngine::SliderDirection, "OrvexEngine", "Direction", "OrvexEngine")
{
    using OrvexEngine::SliderDirection;
    b.NestedIn<OrvexEngine::Slider>();
    b.Value("LeftToRight", SliderDirection::LeftToRight)
        .Value("RightToLeft", SliderDirection::RightToLeft)
        .Value("BottomToTop", SliderDirection::BottomToTop)
        .Value("TopToBottom", SliderDirection::TopToBottom);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SliderValueEvent, "OrvexEngine", "SliderEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Slider>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Slider, "OrvexEngine", "Slider", "OrvexEngine")
{
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDragPrepareReceiver>();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    ZELKOR_FIELD(m_FillRect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_HandleRect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Direction, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MinValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MaxValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_WholeNumbers, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Value, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OnValueChanged, Private).Attribute<OrvexEngine::SerializeField>();
    // Working state, kept out of saved data: the references are found again in OnEnable, the
    // tracker is refilled by RefreshVisuals and the offset is set at each accepted press.
    ZELKOR_FIELD(m_FillImage, Private).NotSerialized();
    ZELKOR_FIELD(m_FillTransform, Private).NotSerialized();
    ZELKOR_FIELD(m_FillContainerRect, Private).NotSerialized();
    ZELKOR_FIELD(m_HandleTransform, Private).NotSerialized();
    ZELKOR_FIELD(m_HandleContainerRect, Private).NotSerialized();
    ZELKOR_FIELD(m_Offset, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Private).NotSerialized();
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
}

namespace OrvexEngine
{
namespace
{
// Anchor min and max, x and y.
constexpr auto kDrivenAnchors = static_cast<DrivenTransformProperties>(0xF00);

// Axis 0 is x and any other number is y, matching get_axis. These two let the layout and drag code
// serve horizontal and vertical sliders without separate branches.
float Axis(const Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int32_t axis, float value) { (axis == 0 ? v.x : v.y) = value; }
} // namespace

void Slider::Ctor()
{
    Selectable::Ctor();
    m_Direction = SliderDirection::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_WholeNumbers = false;
    m_Value = 0.0f;
    // Created here so that listeners can be added at once; RepairLoadedFields creates another if
    // loading leaves the field null.
    m_OnValueChanged = zelkor::New<SliderValueEvent>();
    m_Offset = Vector2(0, 0);
}

// --- properties

void Slider::set_fillRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_FillRect, value))
    {
        // The cached transform, container and graphic still belong to the previous rect, so they
        // must be replaced before the visuals are drawn from them.
        RefreshCachedReferences();
        RefreshVisuals();
    }
}

void Slider::set_handleRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_HandleRect, value))
    {
        RefreshCachedReferences();
        RefreshVisuals();
    }
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        RefreshVisuals();
}

void Slider::set_minValue(float value)
{
    if (PropertySetter::SetValue(m_MinValue, value))
    {
        // ApplyValue returns early if the value still fits, but the position can change all the
        // same, hence the separate refresh. With value 5 and maximum 10, moving the minimum from 0
        // to -10 leaves the value at 5 and shifts the normalized position from 0.5 to 0.75.
        ApplyValue(m_Value, true);
        RefreshVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (PropertySetter::SetValue(m_MaxValue, value))
    {
        // Lowering the maximum can pull the value down and raise the event: value 7 with a new
        // maximum of 4 becomes 4, and listeners receive 4.
        ApplyValue(m_Value, true);
        RefreshVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    if (PropertySetter::SetValue(m_WholeNumbers, value))
    {
        // Switching on rounds the stored value, so 2.4 becomes 2 and listeners are told. Switching
        // off does not bring the lost fraction back.
        ApplyValue(m_Value, true);
        RefreshVisuals();
    }
}

// Rounds on reading as well, because loading or animation can put a fraction into m_Value before
// ClampValue has seen it.
float Slider::get_value() { return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value; }

float Slider::get_normalizedValue()
{
    // A range of almost no width has no meaningful fraction, so the slider is drawn at its start
    // instead of dividing by a difference near zero.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(float value) { set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value)); }

// In a range from 0 to 50 a step is 5; with whole numbers it is 1 whatever the range.
float Slider::get_stepSize() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }

int32_t Slider::get_axis() const
{
    return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::get_reverseValue() const
{
    return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float input) const
{
    float v = input < m_MinValue ? m_MinValue : (input > m_MaxValue ? m_MaxValue : input);
    if (m_WholeNumbers)
        v = Mathf::Round(v);
    return v;
}

void Slider::ApplyValue(float input, bool notify)
{
    const float v = ClampValue(input);
    // Compared after limiting, so dragging on past the end raises no further events: at value 1
    // with maximum 1, an input of 1.5 becomes 1 and stops here. It also ends the loop when a
    // listener writes the same value back.
    if (v == m_Value)
        return;
    // Stored and drawn before the event, so a listener that reads the slider, or sets it again,
    // finds it already in its new state.
    m_Value = v;
    RefreshVisuals();
    if (notify && m_OnValueChanged)
        m_OnValueChanged->Invoke(v);
}

void Slider::SetDirection(SliderDirection direction, bool includeRectLayouts)
{
    // Both must be read before set_direction overwrites the direction they are derived from.
    const int32_t oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* own = zelkor::As<RectTransform>(get_transform());
    // From LeftToRight to TopToBottom the axis goes from 0 to 1 and the reverse flag from false to
    // true, so the layout is swapped and then mirrored. The mirroring uses the new axis, which is
    // why the swap comes first.
    if (get_axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::MirrorLayoutOnAxis(own, get_axis(), true, true);
}

// --- visuals

void Slider::RefreshCachedReferences()
{
    // The parent is looked up here and then remembered, so moving the rect under another parent is
    // not noticed until this runs again. Without a parent the container is null, and
    // RefreshVisuals leaves that rect alone.
    if (m_FillRect != nullptr)
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Graphic>();
        Transform* parent = m_FillTransform->get_parent();
        m_FillContainerRect = parent ? zelkor::As<RectTransform>(parent) : nullptr;
    }
    else
    {
        // Cleared along with the rect, so that no later step works with the parts of a rect no
        // longer in use.
        m_FillTransform = zelkor::EngineRef<Transform>();
        m_FillContainerRect = zelkor::EngineRef<RectTransform>();
        m_FillImage = zelkor::EngineRef<Graphic>();
    }
    if (m_HandleRect != nullptr)
    {
        m_HandleTransform = m_HandleRect->get_transform();
        Transform* parent = m_HandleTransform->get_parent();
        m_HandleContainerRect = parent ? zelkor::As<RectTransform>(parent) : nullptr;
    }
    else
    {
        m_HandleTransform = zelkor::EngineRef<Transform>();
        m_HandleContainerRect = zelkor::EngineRef<RectTransform>();
    }
}

void Slider::RefreshVisuals()
{
    // Releases what the last pass drove before claiming again, so a rect that has since been
    // replaced does not stay marked as driven.
    m_Tracker.Clear();
    const int32_t axis = get_axis();
    const bool reversed = get_reverseValue();
    const float normalized = get_normalizedValue();
    if (m_FillContainerRect != nullptr && m_FillRect != nullptr)
    {
        m_Tracker.Add(this, m_FillRect.Get(), kDrivenAnchors);
        Vector2 anchorMin(0, 0);
        Vector2 anchorMax(1, 1);
        // A filled image shows the fraction by itself, so its anchors stay at the full 0 to 1 and
        // the amount is not flipped for a reversed direction. Otherwise the rect is stretched from
        // its starting edge: at 0.3 it spans 0 to 0.3, or 0.7 to 1 when reversed.
        IFillAmountTarget* filled = m_FillImage != nullptr ? dynamic_cast<IFillAmountTarget*>(m_FillImage.Get()) : nullptr;
        if (filled && filled->IsFilledImage())
            filled->SetFillAmount(normalized);
        else if (reversed)
            SetAxis(anchorMin, axis, 1.0f - normalized);
        else
            SetAxis(anchorMax, axis, normalized);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleContainerRect != nullptr && m_HandleRect != nullptr)
    {
        m_Tracker.Add(this, m_HandleRect.Get(), kDrivenAnchors);
        Vector2 anchorMin(0, 0);
        Vector2 anchorMax(1, 1);
        // Both anchors get the same number along the slider's axis, which pins the handle to a
        // point, while the other axis stays stretched from 0 to 1. At 0.3 a reversed slider puts
        // the handle at 0.7.
        const float at = reversed ? 1.0f - normalized : normalized;
        SetAxis(anchorMin, axis, at);
        SetAxis(anchorMax, axis, at);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

// --- input

bool Slider::MayDrag(PointerEventRecord* record)
{
    // Checked for the press and again for each drag event, so a slider that is disabled or blocked
    // in mid-drag stops following the pointer.
    return IsActive() && IsInteractable() && record->button == PointerButton::Left;
}

void Slider::UpdateDrag(PointerEventRecord* record, Camera* camera)
{
    // The handle's container is the preferred track; a slider without a handle measures against
    // the fill's container, and with neither the drag has no effect.
    RectTransform* clickRect = m_HandleContainerRect.Get() ? m_HandleContainerRect.Get() : m_FillContainerRect.Get();
    if (zelkor::EngineRef<RectTransform>(clickRect) == nullptr)
        return;
    const int32_t axis = get_axis();
    const Rect r = clickRect->get_rect();
    const float length = Axis(r.get_size(), axis);
    // Also refuses a NaN size.
    if (!(length > 0.0f))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenToRectPlaneLocalPoint(clickRect, record->screenPosition, camera, local))
        return;
    // Measures from the rect's minimum corner and takes off the grab offset. On a track 200 wide
    // whose rect starts at -100, a local x of 50 gives 150 / 200 = 0.75, or 0.25 when reversed; a
    // grab offset of 10 makes it 140 / 200 = 0.7.
    local = local - r.get_position() - m_Offset;
    const float t = Mathf::Clamp01(Axis(local, axis) / length);
    set_normalizedValue(get_reverseValue() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventRecord* record)
{
    // Tested before the base call, so a press with another button does not put the control through
    // the base press handling either.
    if (!MayDrag(record))
        return;
    Selectable::OnPointerDown(record);
    // Cleared on each accepted press; an offset left from an earlier grab would shift the value
    // when the track is pressed beside the handle.
    m_Offset = Vector2(0, 0);
    // A press on the handle remembers where it was grabbed and leaves the value alone, so the
    // handle does not jump under the pointer. A press elsewhere moves the value there at once.
    if (m_HandleContainerRect != nullptr && m_HandleRect != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->screenPosition,
                                                           record->get_enterEventCamera()))
    {
        Vector2 local;
        if (RectTransformUtility::ScreenToRectPlaneLocalPoint(m_HandleRect.Get(), record->screenPosition,
                                                              record->get_pressEventCamera(), local))
            m_Offset = local;
    }
    else
        UpdateDrag(record, record->get_pressEventCamera());
}

void Slider::HandleDrag(PointerEventRecord* record)
{
    if (MayDrag(record))
        UpdateDrag(record, record->get_pressEventCamera());
}

// Without the threshold the value follows the pointer from its first small movement.
void Slider::HandleDragPrepare(PointerEventRecord* record) { record->applyDragThreshold = false; }

void Slider::OnMove(AxisEventRecord* record)
{
    // A slider that cannot change its value still lets the base class handle the move, so the
    // selection is not stuck on it.
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(record);
        return;
    }
    const bool horizontal = get_axis() == 0;
    // The reverse flag is already taken into account here, so the step is added as it comes. In a
    // range from 0 to 1, a step of +1 takes 0.5 to 0.6; ApplyValue keeps the result within the
    // range.
    const int32_t step = AxisStepOfMove(record->moveDirection, horizontal, get_reverseValue());
    if (step != 0)
        ApplyValue(get_value() + float(step) * get_stepSize(), true);
    else if (record->moveDirection != MoveDirection::None)
        Selectable::OnMove(record);
}

// Left and right change the value of a horizontal slider, so under Automatic it claims no
// neighbour there and OnMove gets a step. A vertical slider still navigates sideways.
Selectable* Slider::FindNeighbourLeft()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == 0)
        return nullptr;
    return Selectable::FindNeighbourLeft();
}

Selectable* Slider::FindNeighbourRight()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == 0)
        return nullptr;
    return Selectable::FindNeighbourRight();
}

// The vertical counterpart: with axis 1, up and down are kept for the value under Automatic.
Selectable* Slider::FindNeighbourUp()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == 1)
        return nullptr;
    return Selectable::FindNeighbourUp();
}

Selectable* Slider::FindNeighbourDown()
{
    if (get_navigation().m_Mode == NavigationMode::Automatic && get_axis() == 1)
        return nullptr;
    return Selectable::FindNeighbourDown();
}

// --- life cycle

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshCachedReferences();
    // Brings a loaded value into range without raising the event, as enabling is not a change made
    // by the user. The refresh after it is still needed, since ApplyValue draws nothing when the
    // value was already valid.
    ApplyValue(m_Value, false);
    RefreshVisuals();
}

void Slider::OnDisable()
{
    // Releases the driven anchors while the slider is off; OnEnable claims them again through
    // RefreshVisuals.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    // Skipped while inactive, as OnEnable draws the slider afresh.
    if (IsActive())
        RefreshVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    // Animation has written m_Value without passing through ApplyValue, so the limits are applied
    // here.
    m_Value = ClampValue(m_Value);
    // Stays in use when there is neither a fill nor a handle to read. It then equals the new
    // position, so no event is raised.
    float old = get_normalizedValue();
    const int32_t axis = get_axis();
    const bool reversed = get_reverseValue();
    if (m_FillContainerRect != nullptr && m_FillRect != nullptr)
    {
        // The rects still show the position from before the animation step, which makes them the
        // record of the old value; the fill is read first and the handle serves if there is no
        // fill. A reversed fill with its minimum anchor at 0.7 stood at 0.3.
        IFillAmountTarget* filled = m_FillImage != nullptr ? dynamic_cast<IFillAmountTarget*>(m_FillImage.Get()) : nullptr;
        if (filled && filled->IsFilledImage())
            old = filled->GetFillAmount();
        else
            old = reversed ? 1.0f - Axis(m_FillRect->get_anchorMin(), axis) : Axis(m_FillRect->get_anchorMax(), axis);
    }
    else if (m_HandleContainerRect != nullptr && m_HandleRect != nullptr)
        old = reversed ? 1.0f - Axis(m_HandleRect->get_anchorMin(), axis) : Axis(m_HandleRect->get_anchorMin(), axis);
    // Must come after the old position has been read, because it overwrites the anchors or fill
    // amount that position came from.
    RefreshVisuals();
    if (old != get_normalizedValue() && m_OnValueChanged)
        m_OnValueChanged->Invoke(m_Value);
}

void Slider::RepairLoadedFields()
{
    Selectable::RepairLoadedFields();
    // Loaded data can hold a number that matches no direction. Left in place, 7 would count as
    // vertical and not reversed in get_axis and get_reverseValue.
    const auto direction = static_cast<int32_t>(m_Direction);
    if (direction < 0 || direction > static_cast<int32_t>(SliderDirection::TopToBottom))
        m_Direction = SliderDirection::LeftToRight;
    // Repaired before the value, which falls back to this minimum.
    if (std::isnan(m_MinValue))
        m_MinValue = 0.0f;
    if (std::isnan(m_MaxValue))
        m_MaxValue = 1.0f;
    // NaN fails both comparisons in ClampValue and would pass through it unchanged, so it has to
    // be caught here. Ordinary values out of range are left for OnEnable to limit.
    if (std::isnan(m_Value))
        m_Value = m_MinValue;
    if (m_OnValueChanged == nullptr)
        m_OnValueChanged = zelkor::New<SliderValueEvent>();
}

} // namespace OrvexEngine
