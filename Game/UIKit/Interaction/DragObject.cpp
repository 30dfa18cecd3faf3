/*
 * Moves a transform or resizes a widget by meeting the pointer's ray with a plane fixed when the
 * gesture starts. DragObject takes a press, turns the hit points that follow into offsets for its
 * target and builds up a velocity, which LateUpdate plays out as a glide after the release; wheel
 * turns feed the same velocity. One pointer id owns the press until it lets go, and the content
 * box has to be current before KeepInside is called with it. DragResizeWidget records the widget's
 * state when its drag starts and works out each new size from that record.
 */
#include "Game/UIKit/Interaction/DragObject.h"

#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DragObject, "", "DragObject", "Game")
{
    using Quenmoor::DragObject;
    ZELKOR_FIELD(moveTarget, Public);
    ZELKOR_FIELD(clipPanel, Public);
    ZELKOR_FIELD(wheelFactors, Public);
    ZELKOR_FIELD(keepInPanel, Public);
    ZELKOR_FIELD(boundsWidget, Public);
    ZELKOR_FIELD(releaseMode, Public);
    ZELKOR_FIELD(glideStrength, Public);
    ZELKOR_FIELD(moveFactors, Public);
    ZELKOR_FIELD(legacyWheelFactor, Public);
    // From here on the fields are working state of a press or glide and stay out of serialization;
    // the ones above are settings.
    ZELKOR_FIELD(dragPlane, Private).NotSerialized();
    ZELKOR_FIELD(targetPosition, Private).NotSerialized();
    ZELKOR_FIELD(lastDragPoint, Private).NotSerialized();
    ZELKOR_FIELD(velocity, Private).NotSerialized();
    ZELKOR_FIELD(pendingWheel, Private).NotSerialized();
    ZELKOR_FIELD(contentBox, Private).NotSerialized();
    ZELKOR_FIELD(dragTouchId, Private).NotSerialized();
    ZELKOR_FIELD(dragBegun, Private).NotSerialized();
    ZELKOR_FIELD(isPressed, Private).NotSerialized();
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnScrolled);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DragResizeWidget, "", "DragResizeWidget", "Game")
{
    using Quenmoor::DragResizeWidget;
    b.Sealed();
    ZELKOR_FIELD(resizeTarget, Public);
    ZELKOR_FIELD(dragPivot, Public);
    ZELKOR_FIELD(minWidth, Public);
    ZELKOR_FIELD(minHeight, Public);
    ZELKOR_FIELD(maxWidth, Public);
    ZELKOR_FIELD(maxHeight, Public);
    ZELKOR_FIELD(dragPlane, Private).NotSerialized();
    ZELKOR_FIELD(startPoint, Private).NotSerialized();
    ZELKOR_FIELD(startLocalPosition, Private).NotSerialized();
    ZELKOR_FIELD(startWidth, Private).NotSerialized();
    ZELKOR_FIELD(startHeight, Private).NotSerialized();
    ZELKOR_FIELD(dragging, Private).NotSerialized();
    ZELKOR_METHOD(OnDragStart);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnDragEnd);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// The pointer's ray against the plane; false without a hit in front.
bool PointerOnPlane(const OrvexEngine::Plane& plane, Vector3& point)
{
    if (!Live(UICamera::activeCamera) || !UICamera::activePointer)
        return false;
    const OrvexEngine::Vector2 at = UICamera::activePointer->position;
    const OrvexEngine::Ray ray = UICamera::activeCamera->ScreenPointToRay(Vector3(at.x, at.y, 0));
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return false;
    point = ray.GetPoint(distance);
    return true;
}

} // namespace

// ---- DragObject ----

void DragObject::Ctor()
{
    ZelkorBehaviour::Ctor();
    releaseMode = ScrollReleaseMode::GlideAndSpring;
    glideStrength = 35.0f;
    // The zero z factor keeps a drag from moving the target along its own depth axis.
    moveFactors = Vector3(1, 1, 0);
}

bool DragObject::CanAct()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy() && moveTarget;
}

void DragObject::OnEnable()
{
    if (legacyWheelFactor != 0.0f)
    {
        wheelFactors = moveFactors * legacyWheelFactor;
        legacyWheelFactor = 0.0f;
    }
    if (!boundsWidget && moveTarget && OrvexEngine::Application::get_isPlaying())
        boundsWidget = moveTarget->get_gameObject()->GetComponent<UIElement>();
    targetPosition = moveTarget ? moveTarget->get_position() : Vector3();
}

void DragObject::OnDisable()
{
    // The next drag step then only sets a new reference point, so the target does not jump by the
    // distance the pointer covered in between.
    dragBegun = false;
}

// The search starts at the target's parent. When it finds no panel, keepInPanel is switched off
// and stays off until something sets it again, so callers must test it once more afterwards.
void DragObject::FindClipPanel()
{
    clipPanel = moveTarget ? UIPanel::FindFor(moveTarget->get_parent()) : nullptr;
    if (!clipPanel)
        keepInPanel = false;
}

// Works in the panel's local space. Without a bounds widget the box covers the widgets found under
// the target; with one, it is the axis-aligned box around its four corners, so a rotated widget
// gets a larger box than its own size.
void DragObject::MeasureContent()
{
    if (!clipPanel || !moveTarget)
        return;
    Transform* panelTransform = clipPanel->get_transform();
    if (!boundsWidget)
    {
        contentBox = UiKitMath::LocalWidgetBounds(panelTransform, moveTarget.Get());
        return;
    }
    System::Array<Vector3>* corners = boundsWidget->get_worldCornerPoints();
    const OrvexEngine::Matrix4x4 toPanel = panelTransform->get_worldToLocalMatrix();
    const Vector3 first = toPanel.MultiplyPoint3x4((*corners)[0]);
    // Starting from a zero-size box at the first corner keeps the panel's origin out of the
    // result.
    contentBox = OrvexEngine::Bounds(first, Vector3());
    for (int32_t i = 1; i < 4; ++i)
        contentBox.Encapsulate(toPanel.MultiplyPoint3x4((*corners)[i]));
}

void DragObject::BeginPress()
{
    dragTouchId = UICamera::activePointerId;
    isPressed = true;
    dragBegun = false;
    // Runs before the measurement because it rounds the target's position, and the box has to
    // match the place where the target ends up.
    StopGlide();
    if (keepInPanel)
    {
        if (!clipPanel)
            FindClipPanel();
        if (keepInPanel)
            MeasureContent();
    }
    StopSpring();
    Transform* facing = nullptr;
    if (clipPanel)
        facing = clipPanel->get_transform();
    else if (Live(UICamera::activeCamera))
        facing = UICamera::activeCamera->get_transform();
    const Vector3 normal = facing ? facing->get_rotation() * Vector3(0, 0, -1) : Vector3(0, 0, -1);
    // The plane goes through the pressed point and faces along the panel, or along the camera when
    // there is no panel. It stays fixed for the whole press, so hit points can be compared with
    // each other.
    dragPlane = OrvexEngine::Plane(normal, UICamera::lastHitPoint);
}

void DragObject::OnTouchPressed(bool down)
{
    const float timeScale = OrvexEngine::Time::get_timeScale();
    // A time scale of 0.005 is turned away here, while 0 and 0.01 go through.
    if (timeScale < kSlowMotionScale && timeScale != 0.0f)
        return;
    if (!CanAct())
        return;
    if (down)
    {
        // A second finger that lands during a press changes nothing: the first keeps the plane and
        // the pointer id, and only its release gets past the check below.
        if (!isPressed)
            BeginPress();
        return;
    }
    if (!isPressed || dragTouchId != UICamera::activePointerId)
        return;
    isPressed = false;
    // When KeepInside returns true the velocity is cleared, so the glide does not work against the
    // correction.
    if (keepInPanel && clipPanel && releaseMode == ScrollReleaseMode::GlideAndSpring &&
        clipPanel->KeepInside(moveTarget.Get(), contentBox, false))
        StopGlide();
}

// Ignores the screen delta and uses hit points on the drag plane, so the target keeps up with the
// finger at whatever scale or angle the camera shows it.
void DragObject::OnDragged(OrvexEngine::Vector2)
{
    if (!isPressed || dragTouchId != UICamera::activePointerId || !CanAct())
        return;
    if (UICamera::activePointer)
        UICamera::activePointer->clickMode = ClickMode::WithinThreshold;
    Vector3 hit;
    if (!PointerOnPlane(dragPlane, hit))
        return;
    Vector3 offset = hit - lastDragPoint;
    lastDragPoint = hit;
    if (!dragBegun)
    {
        // lastDragPoint still held a point from an earlier drag, or none at all, so the first step
        // only sets the reference and moves nothing.
        dragBegun = true;
        offset = Vector3();
    }
    Transform* target = moveTarget.Get();
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        // The factors apply along the target's own axes, so the offset is turned into its space,
        // scaled and turned back. Factors of (1, 0, 0) let a rotated target slide only along its
        // own x axis.
        offset = target->InverseTransformDirection(offset);
        offset = Vector3::Scale(offset, moveFactors);
        offset = target->TransformDirection(offset);
    }
    // With a glideStrength of 35 a step adds 0.35 * 0.67, about 0.23, of its offset to the
    // velocity: an offset of 10 adds about 2.3.
    if (releaseMode != ScrollReleaseMode::Halt)
        velocity = Vector3::Lerp(velocity, velocity + offset * (0.01f * glideStrength), 0.67f);
    const Vector3 before = target->get_localPosition();
    MoveTarget(offset);
    if (!keepInPanel || !clipPanel)
        return;
    // Shifts the box by the movement actually made, rounding included, instead of measuring again
    // on each drag step.
    contentBox.center = contentBox.center + (target->get_localPosition() - before);
    // The other release modes are held to the panel during the drag; GlideAndSpring may overshoot
    // and is corrected on release.
    if (releaseMode != ScrollReleaseMode::GlideAndSpring && clipPanel->KeepInside(target, contentBox, true))
        StopGlide();
}

void DragObject::MoveTarget(Vector3 worldOffset)
{
    Transform* target = moveTarget.Get();
    if (!clipPanel)
    {
        // Kept in step, or the glide would start from where the press began
        // once the panel is found after release.
        targetPosition = target->get_position() + worldOffset;
        target->set_position(targetPosition);
        return;
    }
    // The unrounded position is summed here and only the transform is rounded, so slow drags are
    // not lost. With unscaled parents, three steps of 0.4 reach 0.4, 0.8 and 1.2 and show as 0, 1
    // and 1.
    targetPosition = targetPosition + worldOffset;
    target->set_position(targetPosition);
    Vector3 local = target->get_localPosition();
    local.x = Mathf::Round(local.x);
    local.y = Mathf::Round(local.y);
    target->set_localPosition(local);
    UIScroller* scroller = clipPanel->get_gameObject()->GetComponent<UIScroller>();
    if (Live(scroller))
        scroller->RefreshBars(true);
}

void DragObject::LateUpdate()
{
    if (!moveTarget)
        return;
    const float dt = RealTimeClock::get_frameDelta();
    // A wheel turn is spread over several frames: each frame takes the pending amount into the
    // velocity, then eases that amount towards zero.
    velocity = velocity - pendingWheel;
    pendingWheel = UiKitMath::SpringStep(pendingWheel, Vector3(), kWheelSpring, dt);
    if (velocity.get_magnitude() < kStopSpeed)
        return;
    if (isPressed)
    {
        // OnDragged does the moving during a press, so the returned step is dropped. The damping
        // still counts: a finger that rests before letting go throws the target less far.
        UiKitMath::DampenVelocity(velocity, kDamping, dt);
        return;
    }
    if (!clipPanel)
        FindClipPanel();
    MoveTarget(UiKitMath::DampenVelocity(velocity, kDamping, dt));
    if (keepInPanel && clipPanel)
    {
        // The glide has just moved the target, so the old box no longer fits.
        MeasureContent();
        if (clipPanel->KeepInside(moveTarget.Get(), contentBox, releaseMode == ScrollReleaseMode::Halt))
            StopGlide();
        else
            StopSpring();
    }
    UiKitMath::DampenVelocity(velocity, kDamping, dt);
    if (velocity.get_magnitude() < kStopSpeed)
        StopGlide();
}

void DragObject::StopGlide()
{
    if (moveTarget)
    {
        moveTarget->set_localPosition(UITools::RoundVector(moveTarget->get_localPosition()));
        // Brings the summed position back in line with the rounded transform; otherwise the next
        // move inside a panel would start from the old value and jump.
        targetPosition = moveTarget->get_position();
    }
    velocity = Vector3();
    pendingWheel = Vector3();
}

void DragObject::StopSpring()
{
    if (!moveTarget)
        return;
    SpringPosition* spring = moveTarget->get_gameObject()->GetComponent<SpringPosition>();
    if (Live(spring))
        spring->set_enabled(false);
}

void DragObject::OnScrolled(float delta)
{
    // Stored negated, because LateUpdate subtracts it: with a y factor of 1, a delta of 1 stores
    // -0.05 and the next frame adds 0.05 to the y velocity.
    if (get_enabled() && get_gameObject()->get_activeInHierarchy())
        pendingWheel = pendingWheel - wheelFactors * (delta * 0.05f);
}

// ---- DragResizeWidget ----

void DragResizeWidget::Ctor()
{
    ZelkorBehaviour::Ctor();
    dragPivot = PivotPoint::BottomRight;
    minWidth = 100;
    minHeight = 100;
    maxWidth = 100000;
    maxHeight = 100000;
}

void DragResizeWidget::OnDragStart()
{
    if (!resizeTarget)
        return;
    System::Array<Vector3>* corners = resizeTarget->get_worldCornerPoints();
    // Three corners span the widget's own plane, so a tilted widget is resized along its surface.
    dragPlane = OrvexEngine::Plane((*corners)[0], (*corners)[1], (*corners)[3]);
    const OrvexEngine::Ray ray = UICamera::get_pointerRay();
    float distance = 0.0f;
    if (!dragPlane.Raycast(ray, distance))
        return;
    startPoint = ray.GetPoint(distance);
    startLocalPosition = resizeTarget->get_transform()->get_localPosition();
    startWidth = resizeTarget->get_width();
    startHeight = resizeTarget->get_height();
    // Set only once the ray has hit and the start state is complete, since OnDragged relies on all
    // of it.
    dragging = true;
}

void DragResizeWidget::OnDragged(OrvexEngine::Vector2)
{
    if (!dragging || !resizeTarget)
        return;
    const OrvexEngine::Ray ray = UICamera::get_pointerRay();
    float distance = 0.0f;
    if (!dragPlane.Raycast(ray, distance))
        return;
    UIElement* widget = resizeTarget.Get();
    Transform* t = widget->get_transform();
    // Every step starts again from where the drag began, so the size
    // follows the whole movement and limits never accumulate.
    t->set_localPosition(startLocalPosition);
    widget->SetSize(startWidth, startHeight);
    // The widget is moved for a moment so that the transform converts the world offset into its
    // parent's space; the start position is put back before the resize.
    t->set_position(t->get_position() + (ray.GetPoint(distance) - startPoint));
    // Undoing the local rotation gives the movement along the widget's own sides. For a widget
    // turned 90 degrees about z, a parent-space move of (0, 10) becomes (10, 0) and changes the
    // width.
    const Vector3 delta =
        OrvexEngine::Quaternion::Inverse(t->get_localRotation()) * (t->get_localPosition() - startLocalPosition);
    t->set_localPosition(startLocalPosition);
    UiKitMath::ResizeAroundPivot(widget, dragPivot, delta.x, delta.y, minWidth, minHeight, maxWidth, maxHeight);
}

void DragResizeWidget::OnDragEnd()
{
    dragging = false;
}

} // namespace Quenmoor
