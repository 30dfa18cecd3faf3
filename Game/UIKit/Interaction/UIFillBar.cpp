/*
 * Keeps a value from 0 to 1, draws it with a fill widget and a knob, and changes it from pointer
 * and key input. UIFillBar stores the raw value, rounds it to steps on reading, and holds the
 * drawing and the change list. UISliderBar adds the input handlers, which turn a screen point into
 * a value and pass it to set_value. UIScrollerBar replaces the drawing and the point mapping, so
 * that the fill is a handle of a given length moving along the track. Start converts legacy data
 * before it hooks input, fires and draws, because conversion can replace the value, the direction
 * and the fill widget.
 */
#include "Game/UIKit/Interaction/UIFillBar.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UIEventRelay.h"
#include "Game/UIKit/Internal/UISpriteBase.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::FillStart, "", "FillStart", "Game")
{
    b.Value("FromLeft", Quenmoor::FillStart::FromLeft);
    b.Value("FromRight", Quenmoor::FillStart::FromRight);
    b.Value("FromBottom", Quenmoor::FillStart::FromBottom);
    b.Value("FromTop", Quenmoor::FillStart::FromTop);
}

// Converted means nothing is left to take over. The converters set it at the end, so a later Start
// or OnValidate does not overwrite the current value with the legacy one.
ZELKOR_REGISTER_ENUM(Quenmoor::LegacyAxis, "", "LegacyAxis", "Game")
{
    b.Value("AxisX", Quenmoor::LegacyAxis::AxisX);
    b.Value("AxisY", Quenmoor::LegacyAxis::AxisY);
    b.Value("Converted", Quenmoor::LegacyAxis::Converted);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIFillBar, "", "UIFillBar", "Game")
{
    using Quenmoor::UIFillBar;
    ZELKOR_FIELD(onReleased, Public).NotSerialized();
    ZELKOR_FIELD(knob, Public);
    ZELKOR_FIELD(trackWidget, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(fillWidget, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(storedValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(storedFill, Private).Attribute<OrvexEngine::SerializeField>();
    // These are looked up or set again at run time, so they are not saved.
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(needsRefresh, Private).NotSerialized();
    ZELKOR_FIELD(eventCamera, Private).NotSerialized();
    ZELKOR_FIELD(grabOffset, Private).NotSerialized();
    ZELKOR_FIELD(stepCount, Public);
    ZELKOR_FIELD(onValueChanged, Public);
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnValidate);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UISliderBar, "", "UISliderBar", "Game")
{
    using Quenmoor::UISliderBar;
    ZELKOR_FIELD(legacyFill, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyAxis, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyReversed, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(OnKeyPressed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIScrollerBar, "", "UIScrollerBar", "Game")
{
    using Quenmoor::UIScrollerBar;
    b.Sealed();
    ZELKOR_FIELD(spanFraction, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyScroll, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyScrollAxis, Private).Attribute<OrvexEngine::SerializeField>();
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// Accepts a 3D or a 2D collider. The input hooks use this to choose which object listens for the
// pointer.
bool HasAnyCollider(GameObject* object)
{
    return Live(object->GetComponent<OrvexEngine::Collider>()) || Live(object->GetComponent<OrvexEngine::Collider2D>());
}

// The collider on a widget's object follows whether the widget shows.
void EnableColliderFor(GameObject* object, bool shown)
{
    if (auto* c = object->GetComponent<OrvexEngine::Collider>(); Live(c))
        c->set_enabled(shown);
    else if (auto* c2 = object->GetComponent<OrvexEngine::Collider2D>(); Live(c2))
        c2->set_enabled(shown);
}

// The alpha is read back from the widget, and at 0.001 or less its collider goes off, so a bar
// faded out does not catch the pointer.
void SetWidgetAlpha(UIElement* widget, float value)
{
    if (!Live(widget))
        return;
    widget->set_alpha(value);
    EnableColliderFor(widget->get_gameObject(), widget->get_alpha() > 0.001f);
}

Vector3 Mid(Vector3 a, Vector3 b)
{
    return Vector3::Lerp(a, b, 0.5f);
}

// Adds to the handlers already on the relay instead of replacing them, because several listeners
// can share one object.
UIEventRelay::RelayFlagHandler* Chain(UIEventRelay::RelayFlagHandler* list, UIEventRelay::RelayFlagHandler* more)
{
    return UIEventRelay::RelayFlagHandler::Combine(list, more);
}

UIEventRelay::RelayVectorHandler* Chain(UIEventRelay::RelayVectorHandler* list, UIEventRelay::RelayVectorHandler* more)
{
    return UIEventRelay::RelayVectorHandler::Combine(list, more);
}

} // namespace

// ---- UIFillBar ----

UIFillBar* UIFillBar::s_Current = nullptr;

void UIFillBar::Ctor()
{
    ZelkorBehaviour::Ctor();
    storedValue = 1.0f;
    storedFill = FillStart::FromLeft;
    onValueChanged = EventDelegate::EntryList::New();
}

// With stepCount 5 there are four intervals: a stored 0.6 gives round(2.4) = 2 and reads as 0.5.
// Below 2 the value is continuous, which also keeps the divisor from being zero.
float UIFillBar::get_value()
{
    if (stepCount < 2)
        return storedValue;
    const float steps = float(stepCount - 1);
    return Mathf::Round(storedValue * steps) / steps;
}

void UIFillBar::set_value(float value)
{
    // A non-number would pass the clamp and then differ from every stored
    // value, refreshing and firing on each write.
    if (std::isnan(value))
        return;
    const float v = Mathf::Clamp01(value);
    if (v == storedValue)
        return;
    // The raw value is always stored, but only a change of the stepped value redraws and fires.
    // With five steps, going from 0.5 to 0.6 reads as 0.5 both times and stays silent.
    const float before = get_value();
    storedValue = v;
    if (before == get_value())
        return;
    // Drawn before listeners run, so they find the bar already in its new position. An inactive
    // bar is redrawn but does not fire.
    Refresh();
    if (UITools::GetActive(this))
        FireChanged();
}

// One list runs at a time across all bars. A bar set from another bar's listener is redrawn but
// runs no list, so two bars that set each other do not loop.
void UIFillBar::FireChanged()
{
    if (s_Current || !EventDelegate::IsValid(onValueChanged))
        return;
    s_Current = this;
    EventDelegate::Execute(onValueChanged);
    s_Current = nullptr;
}

void UIFillBar::FireReleased()
{
    if (onReleased)
        onReleased->Invoke();
}

void UIFillBar::set_fillDirection(FillStart value)
{
    if (storedFill == value)
        return;
    storedFill = value;
    Refresh();
}

// Only marks the bar, so several widget changes in a frame share the one redraw in Update.
void UIFillBar::set_fillWidget(UIElement* value)
{
    if (fillWidget.Get() == value)
        return;
    fillWidget = value;
    needsRefresh = true;
}

void UIFillBar::set_trackWidget(UIElement* value)
{
    if (trackWidget.Get() == value)
        return;
    trackWidget = value;
    needsRefresh = true;
}

float UIFillBar::get_alpha()
{
    if (fillWidget)
        return fillWidget->get_alpha();
    if (trackWidget)
        return trackWidget->get_alpha();
    return 1.0f;
}

void UIFillBar::set_alpha(float value)
{
    SetWidgetAlpha(fillWidget.Get(), value);
    SetWidgetAlpha(trackWidget.Get(), value);
    if (knob)
        if (auto* widget = knob->GetComponent<UIElement>(); Live(widget))
            SetWidgetAlpha(widget, value);
}

Transform* UIFillBar::get_ownTransform()
{
    if (!ownTransform)
        ownTransform = get_transform();
    return ownTransform.Get();
}

// Looked up by the object's layer only while no camera is known. Pointer input replaces it with
// the camera that handled the event.
OrvexEngine::Camera* UIFillBar::get_eventCamera()
{
    if (!eventCamera)
        eventCamera = UITools::FindCameraSeeingLayer(get_gameObject()->get_layer());
    return eventCamera.Get();
}

// Meets the camera's ray with the plane the bar lies in, then maps the hit in the bar's own space.
// Without a camera or a hit it returns the current value, so the input changes nothing. The result
// can lie outside 0 to 1; set_value clamps it.
float UIFillBar::ValueAtScreenPoint(Vector2 screenPoint)
{
    Transform* t = get_ownTransform();
    OrvexEngine::Camera* camera = get_eventCamera();
    if (!Live(camera))
        return get_value();
    const OrvexEngine::Plane plane(t->get_rotation() * Vector3(0, 0, -1), t->get_position());
    const OrvexEngine::Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return get_value();
    const Vector3 local = t->InverseTransformPoint(ray.GetPoint(distance));
    return ValueAtLocalPoint(Vector2(local.x, local.y));
}

float UIFillBar::ValueAtLocalPoint(Vector2 p)
{
    if (!fillWidget)
        return get_value();
    System::Array<Vector3>* c = fillWidget->get_localCornerPoints();
    const Vector3 c0 = (*c)[0];
    const Vector3 c2 = (*c)[2];
    // A collapsed widget has no length to map through: keep the value.
    const float span = get_fillsAcross() ? c2.x - c0.x : c2.y - c0.y;
    if (span == 0.0f || !std::isfinite(span))
        return get_value();
    // Corner 0 is the low end and corner 2 the high end. From x -100 to 100, a point at 50 gives
    // 150 / 200 = 0.75, or 0.25 when the bar fills backward.
    const float d = get_fillsAcross() ? (p.x - c0.x) / span : (p.y - c0.y) / span;
    return get_fillsBackward() ? 1.0f - d : d;
}

void UIFillBar::Refresh()
{
    const float v = get_value();
    needsRefresh = false;
    bool hideAtEnd = false;
    if (UIElement* fill = fillWidget.Get())
    {
        auto* sprite = dynamic_cast<UISpriteBase*>(fill);
        if (sprite && sprite->get_type() == SpriteType::Filled)
        {
            const FillDirection direction = sprite->get_fillDirection();
            // Only straight fills take over the bar's direction. Any other fill direction stays as
            // set and just gets the amount.
            if (direction == FillDirection::Horizontal || direction == FillDirection::Vertical)
            {
                sprite->set_fillDirection(get_fillsAcross() ? FillDirection::Horizontal : FillDirection::Vertical);
                sprite->set_invert(get_fillsBackward());
            }
            sprite->set_fillAmount(v);
        }
        else
        {
            const bool back = get_fillsBackward();
            // The region is left, bottom, right, top as fractions. At 0.3 a bar filling from the
            // left shows 0 to 0.3, and one filling from the right shows 0.7 to 1.
            fill->set_visibleRegion(get_fillsAcross() ? (back ? Vector4(1 - v, 0, 1, 1) : Vector4(0, 0, v, 1))
                                                      : (back ? Vector4(0, 1 - v, 1, 1) : Vector4(0, 0, 1, v)));
            // An earlier draw near zero may have disabled the widget, so it is enabled again here.
            // Hiding it waits until the end of the method, after its corners have served to place
            // the knob.
            fill->set_enabled(true);
            hideAtEnd = v < 0.001f;
        }
    }
    UIElement* frame = fillWidget ? fillWidget.Get() : trackWidget.Get();
    if (knob && frame)
    {
        System::Array<Vector3>* c = frame->get_localCornerPoints();
        const Vector4 b = frame->get_border();
        Vector3 corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = (*c)[i];
        // The border is in the widget's own units, so the corners move inward before they are
        // turned into world points. Corners run bottom left, top left, top right, bottom right.
        corners[0].x += b.x;
        corners[1].x += b.x;
        corners[2].x -= b.z;
        corners[3].x -= b.z;
        corners[0].y += b.y;
        corners[3].y += b.y;
        corners[1].y -= b.w;
        corners[2].y -= b.w;
        Transform* ft = frame->get_transform();
        for (Vector3& corner : corners)
            corner = ft->TransformPoint(corner);
        Vector3 a, z;
        if (get_fillsAcross())
        {
            // The knob travels between the middles of the two end sides. At 0.25 it stands a
            // quarter of the way from the low end, or three quarters when filling backward.
            a = Mid(corners[0], corners[1]);
            z = Mid(corners[2], corners[3]);
        }
        else
        {
            a = Mid(corners[0], corners[3]);
            z = Mid(corners[1], corners[2]);
        }
        PlaceKnob(Vector3::Lerp(a, z, get_fillsBackward() ? 1.0f - v : v));
    }
    if (hideAtEnd)
        fillWidget->set_enabled(false);
}

void UIFillBar::PlaceKnob(Vector3 worldPoint)
{
    Transform* k = knob.Get();
    if (Transform* parent = k->get_parent())
    {
        Vector3 local = parent->InverseTransformPoint(worldPoint);
        // Under a parent the knob sits on whole local units. Tiny differences are not written, so
        // a redraw at the same value leaves the transform alone.
        local = Vector3(Mathf::Round(local.x), Mathf::Round(local.y), 0.0f);
        if ((k->get_localPosition() - local).get_magnitude() > 0.001f)
            k->set_localPosition(local);
    }
    else if ((k->get_position() - worldPoint).get_magnitude() > 0.00001f)
        k->set_position(worldPoint);
}

void UIFillBar::Start()
{
    ConvertLegacy();
    if (OrvexEngine::Application::get_isPlaying())
    {
        if (trackWidget)
            trackWidget->fitColliderToSize = true;
        HookInput();
        // Listeners get the starting value once, even though nothing has changed yet.
        if (onValueChanged)
            FireChanged();
    }
    Refresh();
}

void UIFillBar::Update()
{
    if (needsRefresh)
        Refresh();
}

// Brings edited values back into range: a non-number becomes 0, and stepCount stays between 0 and
// kMaxSteps. Conversion and drawing happen only on an active bar.
void UIFillBar::OnValidate()
{
    storedValue = std::isnan(storedValue) ? 0.0f : Mathf::Clamp01(storedValue);
    stepCount = stepCount < 0 ? 0 : (stepCount > kMaxSteps ? kMaxSteps : stepCount);
    if (UITools::GetActive(this))
    {
        ConvertLegacy();
        needsRefresh = true;
        Refresh();
    }
}

// ---- UISliderBar ----

void UISliderBar::Ctor()
{
    UIFillBar::Ctor();
    legacyValue = 1.0f;
    // New bars have nothing to convert; only loaded data with another axis makes ConvertLegacy
    // act.
    legacyAxis = LegacyAxis::Converted;
}

void UISliderBar::ConvertLegacy()
{
    if (legacyAxis == LegacyAxis::Converted)
        return;
    // Written straight to the fields, so conversion does not fire the change list.
    storedValue = legacyValue;
    if (legacyFill)
        if (auto* widget = legacyFill->GetComponent<UIElement>(); Live(widget))
            fillWidget = widget;
    if (legacyAxis == LegacyAxis::AxisX)
        storedFill = legacyReversed ? FillStart::FromRight : FillStart::FromLeft;
    else
        storedFill = legacyReversed ? FillStart::FromTop : FillStart::FromBottom;
    legacyAxis = LegacyAxis::Converted;
}

void UISliderBar::HookInput()
{
    // The track widget's object listens if it has a collider, otherwise the bar's own object does.
    GameObject* pressed = get_gameObject();
    if (trackWidget && HasAnyCollider(trackWidget->get_gameObject()))
        pressed = trackWidget->get_gameObject();
    UIEventRelay* relay = UIEventRelay::For(pressed);
    relay->pressed = Chain(relay->pressed, UIEventRelay::RelayFlagHandler::Create([this](GameObject* o, bool down)
                                                                                  { OnTrackPressed(o, down); }));
    relay->dragged = Chain(relay->dragged, UIEventRelay::RelayVectorHandler::Create([this](GameObject* o, Vector2 delta)
                                                                                    { OnTrackDragged(o, delta); }));
    // The knob gets handlers of its own so that a drag can keep the grab offset, but not when it
    // is the fill widget itself.
    if (knob && HasAnyCollider(knob->get_gameObject()) && (!fillWidget || knob.Get() != fillWidget->get_transform()))
        HookKnob(knob->get_gameObject());
}

void UISliderBar::HookKnob(GameObject* object)
{
    UIEventRelay* relay = UIEventRelay::For(object);
    relay->pressed = Chain(relay->pressed, UIEventRelay::RelayFlagHandler::Create([this](GameObject* o, bool down)
                                                                                  { OnKnobPressed(o, down); }));
    relay->dragged = Chain(relay->dragged, UIEventRelay::RelayVectorHandler::Create([this](GameObject* o, Vector2 delta)
                                                                                    { OnKnobDragged(o, delta); }));
}

// Must run before a screen point is mapped: besides turning away controller input it sets the
// camera that ValueAtScreenPoint uses.
bool UISliderBar::TakesPointer()
{
    if (UICamera::inputScheme == InputScheme::ControllerInput)
        return false;
    eventCamera = UICamera::activeCamera;
    return true;
}

void UISliderBar::OnTrackPressed(GameObject*, bool pressed)
{
    if (!TakesPointer())
        return;
    // The bar jumps to the pointer on press and again on release, so onReleased runs after the
    // final value is set.
    set_value(ValueAtScreenPoint(UICamera::lastPointerPosition));
    if (!pressed)
        FireReleased();
}

void UISliderBar::OnTrackDragged(GameObject*, Vector2)
{
    if (TakesPointer())
        set_value(ValueAtScreenPoint(UICamera::lastPointerPosition));
}

void UISliderBar::OnKnobPressed(GameObject*, bool pressed)
{
    if (!TakesPointer())
        return;
    // Keeps the knob from jumping to the pointer. With the value at 0.40 and a grab at 0.43 the
    // offset is -0.03, so a drag to 0.60 sets 0.57.
    if (pressed)
        grabOffset = fillWidget ? get_value() - ValueAtScreenPoint(UICamera::lastPointerPosition) : 0.0f;
    else
        FireReleased();
}

void UISliderBar::OnKnobDragged(GameObject*, Vector2)
{
    if (TakesPointer())
        set_value(grabOffset + ValueAtScreenPoint(UICamera::lastPointerPosition));
}

void UISliderBar::OnKeyPressed(OrvexEngine::KeyCode key)
{
    if (!get_enabled())
        return;
    // Five steps give 0.25 per key press; a continuous bar moves by an eighth.
    const float step = stepCount > 1 ? 1.0f / float(stepCount - 1) : 0.125f;
    using OrvexEngine::KeyCode;
    KeyCode up = KeyCode::RightArrow;
    KeyCode down = KeyCode::LeftArrow;
    // The keys follow the picture: the arrow pointing the way the bar fills raises the value.
    switch (storedFill)
    {
    case FillStart::FromRight:
        up = KeyCode::LeftArrow;
        down = KeyCode::RightArrow;
        break;
    case FillStart::FromBottom:
        up = KeyCode::UpArrow;
        down = KeyCode::DownArrow;
        break;
    case FillStart::FromTop:
        up = KeyCode::DownArrow;
        down = KeyCode::UpArrow;
        break;
    default:
        break;
    }
    // Works from the raw value. With five steps, a stored 0.6 that reads 0.5 becomes 0.85 and
    // reads 0.75, one step on; set_value clamps at the ends.
    if (key == up)
        set_value(storedValue + step);
    else if (key == down)
        set_value(storedValue - step);
}

// ---- UIScrollerBar ----

void UIScrollerBar::Ctor()
{
    UISliderBar::Ctor();
    spanFraction = 1.0f;
    legacyScrollAxis = LegacyAxis::Converted;
}

void UIScrollerBar::ConvertLegacy()
{
    if (legacyScrollAxis == LegacyAxis::Converted)
        return;
    storedValue = legacyScroll;
    // Unlike the slider's conversion, an upright scroller that is not reversed starts from the
    // top.
    if (legacyScrollAxis == LegacyAxis::AxisX)
        storedFill = legacyReversed ? FillStart::FromRight : FillStart::FromLeft;
    else
        storedFill = legacyReversed ? FillStart::FromBottom : FillStart::FromTop;
    legacyScrollAxis = LegacyAxis::Converted;
}

void UIScrollerBar::HookInput()
{
    UISliderBar::HookInput();
    // The handle is dragged like a knob, with a grab offset. A fill on the bar's own object is
    // left out, since that object may already carry the track handlers.
    if (!fillWidget || fillWidget->get_gameObject() == get_gameObject())
        return;
    GameObject* handle = fillWidget->get_gameObject();
    if (!HasAnyCollider(handle))
        return;
    HookKnob(handle);
    fillWidget->fitColliderToSize = true;
}

void UIScrollerBar::set_spanFraction(float value)
{
    if (std::isnan(value))
        return;
    const float v = Mathf::Clamp01(value);
    if (v == spanFraction)
        return;
    spanFraction = v;
    // Left set on an inactive bar, so that a later Update draws the new length. On an active one
    // the change list also fires for a change of length, although the value stays the same.
    needsRefresh = true;
    if (UITools::GetActive(this))
    {
        FireChanged();
        Refresh();
    }
}

void UIScrollerBar::Refresh()
{
    if (!fillWidget)
    {
        UIFillBar::Refresh();
        return;
    }
    needsRefresh = false;
    // The handle's centre moves between half a handle from either end, so the handle never leaves
    // the track. With a span of 0.2, value 0 covers 0 to 0.2, value 0.5 covers 0.4 to 0.6 and
    // value 1 covers 0.8 to 1.
    const float half = Mathf::Clamp01(spanFraction) * 0.5f;
    const float centre = Mathf::Lerp(half, 1.0f - half, get_value());
    const float low = centre - half;
    const float high = centre + half;
    const bool back = get_fillsBackward();
    fillWidget->set_visibleRegion(get_fillsAcross()
                                      ? (back ? Vector4(1 - high, 0, 1 - low, 1) : Vector4(low, 0, high, 1))
                                      : (back ? Vector4(0, 1 - high, 1, 1 - low) : Vector4(0, low, 1, high)));
    if (knob)
    {
        // Read after the region is set, so the knob lands in the middle of the handle as now
        // drawn.
        const Vector4 r = fillWidget->get_drawRect();
        PlaceKnob(fillWidget->get_transform()->TransformPoint(Vector3((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f, 0)));
    }
}

float UIScrollerBar::ValueAtLocalPoint(Vector2 p)
{
    if (!fillWidget)
        return UIFillBar::ValueAtLocalPoint(p);
    // Reverses the mapping in Refresh. On a track from 0 to 200 with a span of 0.2 the centre
    // travels from 20 to 180, so a point at 60 gives 40 / 160 = 0.25, or 0.75 when filling
    // backward.
    const float half = Mathf::Clamp01(spanFraction) * 0.5f;
    System::Array<Vector3>* c = fillWidget->get_localCornerPoints();
    float a, z, at;
    if (get_fillsAcross())
    {
        a = Mathf::Lerp((*c)[0].x, (*c)[2].x, half);
        z = Mathf::Lerp((*c)[0].x, (*c)[2].x, 1.0f - half);
        at = p.x;
    }
    else
    {
        a = Mathf::Lerp((*c)[0].y, (*c)[1].y, half);
        z = Mathf::Lerp((*c)[3].y, (*c)[2].y, 1.0f - half);
        at = p.y;
    }
    // A handle as long as the track has no room to move, so the value stays and nothing is divided
    // by zero.
    if (z - a == 0.0f)
        return get_value();
    return get_fillsBackward() ? (z - at) / (z - a) : (at - a) / (z - a);
}

} // namespace Quenmoor
