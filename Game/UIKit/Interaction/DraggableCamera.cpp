/*
 * Pans a camera over the content below a bounds root, with a glide after release and a pull back
 * when the view leaves the content. DragCamera passes input from its object to a DraggableCamera,
 * whose handlers move the camera directly or store velocity and wheel input that Update plays out
 * while nothing is pressed. The bounds come from contentBox, so MeasureContent has to run before
 * PullIntoBounds whenever the content may have changed.
 */
#include "Game/UIKit/Interaction/DraggableCamera.h"

#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DraggableCamera, "", "DraggableCamera", "Game")
{
    using Quenmoor::DraggableCamera;
    b.Sealed();
    ZELKOR_FIELD(boundsRoot, Public);
    ZELKOR_FIELD(panScale, Public);
    ZELKOR_FIELD(wheelFactor, Public);
    ZELKOR_FIELD(releaseMode, Public);
    ZELKOR_FIELD(smoothStart, Public);
    ZELKOR_FIELD(glideStrength, Public);
    ZELKOR_FIELD(cameraComponent, Private).NotSerialized();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(isPressed, Private).NotSerialized();
    ZELKOR_FIELD(velocity, Private).NotSerialized();
    ZELKOR_FIELD(contentBox, Private).NotSerialized();
    ZELKOR_FIELD(pendingWheel, Private).NotSerialized();
    ZELKOR_FIELD(rootScaler, Private).NotSerialized();
    ZELKOR_FIELD(dragBegun, Private).NotSerialized();
    ZELKOR_METHOD(HandlePress);
    ZELKOR_METHOD(HandleDrag);
    ZELKOR_METHOD(HandleWheel);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DragCamera, "", "DragCamera", "Game")
{
    using Quenmoor::DragCamera;
    b.Sealed();
    ZELKOR_FIELD(draggableCamera, Public);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnScrolled);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

Vector2 Scale(Vector2 a, Vector2 b)
{
    return Vector2(a.x * b.x, a.y * b.y);
}

} // namespace

// ---- DraggableCamera ----

void DraggableCamera::Ctor()
{
    ZelkorBehaviour::Ctor();
    panScale = Vector2(1, 1);
    releaseMode = ScrollReleaseMode::GlideAndSpring;
    smoothStart = true;
    glideStrength = 35.0f;
}

// Expects the camera on the same object. Without a bounds root it logs an error and disables
// itself, which stops Update.
void DraggableCamera::Start()
{
    cameraComponent = get_gameObject()->GetComponent<OrvexEngine::Camera>();
    ownTransform = get_transform();
    rootScaler = UiKitUtil::FindInParents<UIRootScaler>(get_gameObject());
    if (boundsRoot)
        return;
    OrvexEngine::Debug::LogErrorWithContext(
        System::String::Concat(UiKitUtil::HierarchyPath(get_gameObject()),
                               ZSTR(" has no bounds root: the camera has nothing to stay over")),
        this);
    set_enabled(false);
}

void DraggableCamera::StopSpring()
{
    SpringPosition* spring = get_gameObject()->GetComponent<SpringPosition>();
    if (Live(spring))
        spring->set_enabled(false);
}

void DraggableCamera::MeasureContent()
{
    if (boundsRoot)
        contentBox = UiKitMath::WorldWidgetBounds(boundsRoot.Get());
}

void DraggableCamera::HandlePress(bool down)
{
    // Comes before the bounds check so that each press starts a new drag even when the rest is
    // skipped.
    if (down)
        dragBegun = false;
    if (!boundsRoot)
        return;
    isPressed = down;
    if (down)
    {
        // Measured once per press; the drag steps and the pull on release use this box.
        MeasureContent();
        velocity = Vector2();
        pendingWheel = 0.0f;
        StopSpring();
    }
    else if (releaseMode == ScrollReleaseMode::GlideAndSpring)
        PullIntoBounds(false);
}

void DraggableCamera::HandleDrag(Vector2 delta)
{
    // With smoothStart the first step is swallowed, so the movement gathered before the drag was
    // recognised does not show as a jump.
    if (smoothStart && !dragBegun)
    {
        dragBegun = true;
        return;
    }
    if (UICamera::activePointer)
        UICamera::activePointer->clickMode = ClickMode::WithinThreshold;
    if (rootScaler)
        delta = delta * rootScaler->get_pixelScale();
    // The camera moves against the finger so that the content appears to follow it. With a pixel
    // scale of 2 and a panScale of (1, 1), a delta of (10, 0) moves the camera by (-20, 0).
    const Vector2 offset = Scale(delta, Vector2(-panScale.x, -panScale.y));
    if (ownTransform)
        ownTransform->set_localPosition(ownTransform->get_localPosition() + Vector3(offset.x, offset.y, 0));
    velocity = Vector2::Lerp(velocity, velocity + offset * (0.01f * glideStrength), 0.67f);
    // Modes other than GlideAndSpring are put back at once, and the velocity is cleared so that it
    // does not build up against the edge.
    if (releaseMode != ScrollReleaseMode::GlideAndSpring && PullIntoBounds(true))
    {
        velocity = Vector2();
        pendingWheel = 0.0f;
    }
}

void DraggableCamera::HandleWheel(float delta)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    // Turning the wheel the other way drops what is still pending, so the direction changes at
    // once. With 0.3 pending and a wheelFactor of 0.1, a delta of -1 leaves -0.1 and not 0.2.
    if (Mathf::Sign(pendingWheel) != Mathf::Sign(delta))
        pendingWheel = 0.0f;
    pendingWheel += delta * wheelFactor;
}

// Moves the camera only while nothing is pressed; during a press HandleDrag does that, and this
// method stops the spring and lets the velocity decay.
void DraggableCamera::Update()
{
    const float dt = RealTimeClock::get_frameDelta();
    if (isPressed)
        StopSpring();
    else
    {
        velocity = velocity + panScale * (pendingWheel * 20.0f);
        pendingWheel = UiKitMath::SpringStep(pendingWheel, 0.0f, kWheelSpring, dt);
        if (velocity.get_magnitude() > kGlideSpeed)
        {
            const Vector2 step = UiKitMath::DampenVelocity(velocity, kDamping, dt);
            if (ownTransform)
                ownTransform->set_localPosition(ownTransform->get_localPosition() + Vector3(step.x, step.y, 0));
            MeasureContent();
            // Halt corrects in the same frame, the other modes through a spring. When nothing
            // needs correcting, an older spring is stopped so that it does not pull against the
            // glide.
            if (!PullIntoBounds(releaseMode == ScrollReleaseMode::Halt))
                StopSpring();
            // Leaves early to keep the pending wheel amount for the next frame. The lines below
            // discard it, both during a press and once the camera is too slow to glide.
            return;
        }
    }
    pendingWheel = 0.0f;
    UiKitMath::DampenVelocity(velocity, kDamping, dt);
}

// Compares the content box with the world area the camera shows and returns how far the view is
// off, or zero when the root, its children or the camera are missing.
Vector3 DraggableCamera::ConstrainOffset()
{
    if (!boundsRoot || boundsRoot->get_childCount() == 0 || !cameraComponent)
        return Vector3();
    const OrvexEngine::Rect rect = cameraComponent->get_rect();
    const float w = float(OrvexEngine::Screen::get_width());
    const float h = float(OrvexEngine::Screen::get_height());
    // The camera's rect holds fractions of the screen: an x of 0.5 and a width of 0.5 on a screen
    // 1000 wide give the pixels 500 to 1000.
    const Vector3 low = cameraComponent->ScreenToWorldPoint(Vector3(rect.x * w, rect.y * h, 0));
    const Vector3 high =
        cameraComponent->ScreenToWorldPoint(Vector3((rect.x + rect.width) * w, (rect.y + rect.height) * h, 0));
    const Vector3 min = contentBox.get_min();
    const Vector3 max = contentBox.get_max();
    const Vector2 offset = UiKitMath::ConstrainOffset(Vector2(min.x, min.y), Vector2(max.x, max.y),
                                                      Vector2(low.x, low.y), Vector2(high.x, high.y));
    return Vector3(offset.x, offset.y, 0);
}

// Returns true when a correction was needed, even if it has only been handed to a spring and the
// camera is still outside, so callers cannot take true to mean that it has arrived.
bool DraggableCamera::PullIntoBounds(bool immediate)
{
    if (!ownTransform || !boundsRoot)
        return false;
    const Vector3 offset = ConstrainOffset();
    // Written as a negated comparison so that a NaN offset also counts as nothing to correct.
    if (!(offset.get_sqrMagnitude() > 0.0f))
        return false;
    if (immediate)
        ownTransform->set_position(ownTransform->get_position() - offset);
    else if (SpringPosition* spring =
                 SpringPosition::Begin(get_gameObject(), ownTransform->get_position() - offset, kPullStiffness))
    {
        // The target passed to Begin is a world position, so the spring has to work in world
        // space; unscaled time lets it run while the game is paused.
        spring->worldSpace = true;
        spring->useUnscaledTime = true;
    }
    return true;
}

// ---- DragCamera ----

void DragCamera::Awake()
{
    // An assigned camera is kept; the parents are searched only when there is none.
    if (!draggableCamera)
        draggableCamera = UiKitUtil::FindInParents<DraggableCamera>(get_gameObject());
}

// Looks at this component's own state, so disabling one DragCamera silences its object while
// others can still drive the same camera.
bool DragCamera::Forwards()
{
    return draggableCamera && get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void DragCamera::OnTouchPressed(bool down)
{
    if (Forwards())
        draggableCamera->HandlePress(down);
}

void DragCamera::OnDragged(Vector2 delta)
{
    if (Forwards())
        draggableCamera->HandleDrag(delta);
}

void DragCamera::OnScrolled(float delta)
{
    if (Forwards())
        draggableCamera->HandleWheel(delta);
}

} // namespace Quenmoor
