/*
 * Scrolls a panel's content by moving its transform and shifting the clip region the opposite way,
 * so the visible window stays put while the content slides under it. HandlePress, HandleDrag and
 * HandleWheel gather input; LateUpdate then turns the remaining velocity and wheel turn into a
 * glide until the content rests. Content bounds are cached and must be marked stale when the
 * content may have changed. Scroll bars work both ways: they move the content and are refreshed by
 * it, with suppressBarFeedback breaking the loop. isMoving gates dragging and gliding.
 */
#include "Game/UIKit/Interaction/UIScroller.h"

#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollAxisMode, "", "ScrollAxisMode", "Game")
{
    b.Value("XOnly", Quenmoor::ScrollAxisMode::XOnly);
    b.Value("YOnly", Quenmoor::ScrollAxisMode::YOnly);
    b.Value("XAndY", Quenmoor::ScrollAxisMode::XAndY);
    b.Value("Weighted", Quenmoor::ScrollAxisMode::Weighted);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollReleaseMode, "", "ScrollReleaseMode", "Game")
{
    b.Value("Halt", Quenmoor::ScrollReleaseMode::Halt);
    b.Value("Glide", Quenmoor::ScrollReleaseMode::Glide);
    b.Value("GlideAndSpring", Quenmoor::ScrollReleaseMode::GlideAndSpring);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollBarVisibility, "", "ScrollBarVisibility", "Game")
{
    b.Value("AlwaysShown", Quenmoor::ScrollBarVisibility::AlwaysShown);
    b.Value("WhenScrollable", Quenmoor::ScrollBarVisibility::WhenScrollable);
    b.Value("WhileScrolling", Quenmoor::ScrollBarVisibility::WhileScrolling);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIScroller, "", "UIScroller", "Game")
{
    using Quenmoor::UIScroller;
    ZELKOR_FIELD(axisMode, Public);
    ZELKOR_FIELD(releaseMode, Public);
    ZELKOR_FIELD(keepInView, Public);
    ZELKOR_FIELD(lockWhenFitting, Public);
    ZELKOR_FIELD(easeDragStart, Public);
    ZELKOR_FIELD(halveOverscroll, Public);
    ZELKOR_FIELD(wheelSensitivity, Public);
    ZELKOR_FIELD(glideStrength, Public);
    ZELKOR_FIELD(glideDamping, Public);
    ZELKOR_FIELD(horizontalBar, Public);
    ZELKOR_FIELD(verticalBar, Public);
    ZELKOR_FIELD(barVisibility, Public);
    ZELKOR_FIELD(axisWeights, Public);
    ZELKOR_FIELD(contentAnchor, Public);
    // The notifications and the working state below are not serialised; listeners have to be
    // attached at run time.
    ZELKOR_FIELD(onDragBegan, Public).NotSerialized();
    ZELKOR_FIELD(onDragEnded, Public).NotSerialized();
    ZELKOR_FIELD(onGlide, Public).NotSerialized();
    ZELKOR_FIELD(onCameToRest, Public).NotSerialized();
    // Both are serialised so that ConvertLegacy can read them in Awake, fold them into axisMode,
    // axisWeights and contentAnchor, and clear them.
    ZELKOR_FIELD(legacyAxisScale, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyResetPoint, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(dragPlane, Private).NotSerialized();
    ZELKOR_FIELD(lastDragPoint, Private).NotSerialized();
    ZELKOR_FIELD(isPressed, Private).NotSerialized();
    ZELKOR_FIELD(velocity, Private).NotSerialized();
    ZELKOR_FIELD(pendingWheel, Private).NotSerialized();
    ZELKOR_FIELD(contentBoundsCache, Private).NotSerialized();
    ZELKOR_FIELD(boundsValid, Private).NotSerialized();
    ZELKOR_FIELD(isMoving, Public).NotSerialized();
    ZELKOR_FIELD(suppressBarFeedback, Private).NotSerialized();
    ZELKOR_FIELD(dragTouchId, Private).NotSerialized();
    ZELKOR_FIELD(dragStartOffset, Private).NotSerialized();
    ZELKOR_FIELD(dragBegun, Private).NotSerialized();
    ZELKOR_FIELD(hasStarted, Private).NotSerialized();
    ZELKOR_FIELD(pageSnapper, Public).NotSerialized();
    ZELKOR_METHOD(ResetPosition);
    ZELKOR_METHOD(SyncFromBars);
    ZELKOR_METHOD(OnBarMoved);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(LateUpdate);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Returns a reference to the static pointer itself, so callers can create the list or drop it
// through the result.
UiKitList<UIScroller*>*& ScrollerList()
{
    static UiKitList<UIScroller*>* s_List = nullptr;
    return s_List;
}

} // namespace

void UIScroller::Ctor()
{
    ZelkorBehaviour::Ctor();
    axisMode = ScrollAxisMode::XOnly;
    releaseMode = ScrollReleaseMode::GlideAndSpring;
    keepInView = true;
    easeDragStart = true;
    wheelSensitivity = 0.25f;
    glideStrength = 35.0f;
    glideDamping = 9.0f;
    barVisibility = ScrollBarVisibility::WhenScrollable;
    axisWeights = Vector2(1, 0);
    contentAnchor = PivotPoint::TopLeft;
    // ConvertLegacy maps this scale to XOnly, which agrees with the default axisMode above.
    legacyAxisScale = Vector3(1, 0, 0);
    dragTouchId = kNoDragTouch;
}

// Created on first use, and again after ResetForTests has dropped it.
UiKitList<UIScroller*>* UIScroller::get_enabledScrollers()
{
    UiKitList<UIScroller*>*& list = ScrollerList();
    if (!list)
        list = UiKitList<UIScroller*>::New();
    return list;
}

void UIScroller::ResetForTests()
{
    ScrollerList() = nullptr;
}

// ---- life cycle ----

void UIScroller::Awake()
{
    ownTransform = get_transform();
    ownerPanel = GetComponent<UIPanel>();
    // A panel without clipping would make PanelConfines false and turn off every pull back into
    // view, so it is given the constraining mode.
    if (ownerPanel && ownerPanel->get_clipping() == UIPanel::ClipMode::None)
        ownerPanel->set_clipping(UIPanel::ClipMode::ConstrainOnly);
    ConvertLegacy();
}

// Each old value is cleared once converted, so a second pass finds nothing to do.
void UIScroller::ConvertLegacy()
{
    if (axisMode != ScrollAxisMode::Weighted && legacyAxisScale.get_sqrMagnitude() > 0.001f)
    {
        const Vector3 s = legacyAxisScale;
        // The comparisons are exact: (1,0), (0,1) and (1,1) map to the plain modes, while
        // something like (0.5,1) becomes Weighted with those numbers as weights.
        if (s.x == 1.0f && s.y == 0.0f)
            axisMode = ScrollAxisMode::XOnly;
        else if (s.x == 0.0f && s.y == 1.0f)
            axisMode = ScrollAxisMode::YOnly;
        else if (s.x == 1.0f && s.y == 1.0f)
            axisMode = ScrollAxisMode::XAndY;
        else
        {
            axisMode = ScrollAxisMode::Weighted;
            axisWeights = Vector2(s.x, s.y);
        }
        legacyAxisScale = Vector3(0, 0, 0);
    }
    if (contentAnchor == PivotPoint::TopLeft && (legacyResetPoint - Vector2(0, 0)).get_sqrMagnitude() >= 1e-10f)
    {
        // The old reset point measures y the other way up, hence 1 - y: (0.5, 1) asks for the
        // pivot at offset (0.5, 0). A point of (0, 0) never gets here and keeps TopLeft.
        contentAnchor = UiKitMath::PivotFromOffset(Vector2(legacyResetPoint.x, 1.0f - legacyResetPoint.y));
        legacyResetPoint = Vector2(0, 0);
    }
}

void UIScroller::OnEnable()
{
    get_enabledScrollers()->Add(this);
    // On the first enable hasStarted is still false and Start attaches the bars; later enables do
    // it here.
    if (hasStarted && OrvexEngine::Application::get_isPlaying())
        AttachBars();
}

void UIScroller::Start()
{
    hasStarted = true;
    if (OrvexEngine::Application::get_isPlaying())
        AttachBars();
}

void UIScroller::OnDisable()
{
    get_enabledScrollers()->Remove(this);
}

void UIScroller::AttachBars()
{
    UIFillBar* bars[2] = {horizontalBar.Get(), verticalBar.Get()};
    for (int i = 0; i < 2; ++i)
    {
        UIFillBar* bar = bars[i];
        if (!Live(bar))
            continue;
        EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Bind<&UIScroller::OnBarMoved>(this));
        // Bars that are not always shown start fully visible or fully hidden, depending on whether
        // their axis overflows. FadeBars adjusts them from then on.
        if (barVisibility == ScrollBarVisibility::AlwaysShown)
            bar->set_alpha(1.0f);
        else
            bar->set_alpha((i == 0 ? get_overflowsX() : get_overflowsY()) ? 1.0f : 0.0f);
    }
}

// ---- derived properties ----

UIPanel* UIScroller::FindPanel()
{
    // Looks the panel up on demand, so properties that use it also work before Awake has run.
    if (!ownerPanel)
        ownerPanel = GetComponent<UIPanel>();
    return ownerPanel.Get();
}

bool UIScroller::PanelConfines()
{
    return ownerPanel && ownerPanel->get_clipping() != UIPanel::ClipMode::None;
}

// Measured relative to the scroller's own transform, so moving that transform does not invalidate
// the cache. Changes to the widgets do, and need MarkBoundsStale before the next read.
OrvexEngine::Bounds UIScroller::get_contentBounds()
{
    if (!boundsValid)
    {
        boundsValid = true;
        ownTransform = get_transform();
        contentBoundsCache = UiKitMath::LocalWidgetBounds(ownTransform.Get());
    }
    return contentBoundsCache;
}

// In Weighted mode an axis counts as soon as its weight is not zero, whatever its sign.
bool UIScroller::get_allowsX()
{
    return axisMode == ScrollAxisMode::XOnly || axisMode == ScrollAxisMode::XAndY ||
           (axisMode == ScrollAxisMode::Weighted && axisWeights.x != 0.0f);
}

bool UIScroller::get_allowsY()
{
    return axisMode == ScrollAxisMode::YOnly || axisMode == ScrollAxisMode::XAndY ||
           (axisMode == ScrollAxisMode::Weighted && axisWeights.y != 0.0f);
}

bool UIScroller::get_overflowsX()
{
    UIPanel* panel = FindPanel();
    if (!panel)
        return false;
    // Extents are half sizes, hence the doubling. A soft edge takes room on both sides: content
    // 400 with a soft edge of 10 needs 420, which overflows a width of 410.
    float size = get_contentBounds().get_extents().x * 2.0f;
    if (panel->get_clipping() == UIPanel::ClipMode::SoftEdge)
        size += panel->get_softEdge().x * 2.0f;
    // Rounding ignores tiny excesses: 300.4 against 300 rounds to 0 and does not count as
    // overflow.
    return Mathf::RoundToInt(size - panel->get_width()) > 0;
}

bool UIScroller::get_overflowsY()
{
    UIPanel* panel = FindPanel();
    if (!panel)
        return false;
    float size = get_contentBounds().get_extents().y * 2.0f;
    if (panel->get_clipping() == UIPanel::ClipMode::SoftEdge)
        size += panel->get_softEdge().y * 2.0f;
    return Mathf::RoundToInt(size - panel->get_height()) > 0;
}

// Tells whether scrolling is allowed at all. With lockWhenFitting off it always is, even if the
// content fits.
bool UIScroller::get_overflowsView()
{
    if (!lockWhenFitting)
        return true;
    UIPanel* panel = FindPanel();
    if (!panel)
        return false;
    const Vector4 clip = panel->get_finalClipRegion();
    const float hx = clip.z == 0.0f ? float(OrvexEngine::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(OrvexEngine::Screen::get_height()) : clip.w * 0.5f;
    const OrvexEngine::Bounds b = get_contentBounds();
    const Vector3 min = b.get_min();
    const Vector3 max = b.get_max();
    // The clip region holds its centre in x and y and its size in z and w. With centre 0 and width
    // 200 the window spans -100..100, so content reaching 120 counts. Small content that has been
    // shifted past an edge counts too, which lets it be moved back.
    if (get_allowsX() && (min.x < clip.x - hx || max.x > clip.x + hx))
        return true;
    return get_allowsY() && (min.y < clip.y - hy || max.y > clip.y + hy);
}

void UIScroller::set_glideVelocity(Vector3 value)
{
    // LateUpdate applies the velocity only while isMoving is set, so both are updated together.
    velocity = value;
    isMoving = get_overflowsView();
}

// ---- operations ----

void UIScroller::ResetPosition()
{
    if (!UITools::GetActive(this))
        return;
    MarkBoundsStale();
    const Vector2 pivot = UiKitMath::PivotOffset(contentAnchor);
    // The first pass moves content and clip together, the second sets only the clip and also
    // refreshes the bars. SetScrollFraction counts y from the top while the pivot offset counts
    // from the bottom, hence 1 - y.
    SetScrollFraction(pivot.x, 1.0f - pivot.y, false);
    SetScrollFraction(pivot.x, 1.0f - pivot.y, true);
}

void UIScroller::SyncFromBars()
{
    if (suppressBarFeedback || (!horizontalBar && !verticalBar))
        return;
    // Refreshing the bars sets their values, which would call OnBarMoved and scroll again. The
    // flag stops that until the work is done.
    suppressBarFeedback = true;
    MarkBoundsStale();
    const Vector2 pivot = UiKitMath::PivotOffset(contentAnchor);
    // An axis without a bar takes its position from contentAnchor.
    const float x = horizontalBar ? horizontalBar->get_value() : pivot.x;
    const float y = verticalBar ? verticalBar->get_value() : 1.0f - pivot.y;
    SetScrollFraction(x, y, false);
    RefreshBars(true);
    suppressBarFeedback = false;
}

void UIScroller::StopSpring()
{
    SpringPanel* spring = GetComponent<SpringPanel>();
    if (Live(spring))
        spring->set_enabled(false);
}

// Transform and clip move by opposite amounts: an offset of (10, 0) takes the local x from 0 to 10
// and the clip scroll from 0 to -10. Changing one without the other would drag the window along
// with the content. Requires ownerPanel and ownTransform to be set.
void UIScroller::MoveBy(Vector3 offset)
{
    ownTransform->set_localPosition(ownTransform->get_localPosition() + offset);
    const Vector2 clip = ownerPanel->get_clipScroll();
    ownerPanel->set_clipScroll(Vector2(clip.x - offset.x, clip.y - offset.y));
    RefreshBars(false);
}

void UIScroller::MoveByWorld(Vector3 offset)
{
    // Converting the offset as a point mixes in the transform's position; subtracting the
    // converted origin removes it. For an unrotated, unscaled object at x = 100, an offset of 10
    // becomes -90, the origin -100, and the difference is 10 again.
    const Vector3 moved = ownTransform->InverseTransformPoint(offset);
    const Vector3 origin = ownTransform->InverseTransformPoint(Vector3(0, 0, 0));
    MoveBy(moved - origin);
}

// Gives the local offset that would bring the content back within the panel, with axes that hold
// no content left out.
Vector3 UIScroller::ConstraintOffset()
{
    const OrvexEngine::Bounds b = get_contentBounds();
    const Vector3 min = b.get_min();
    const Vector3 max = b.get_max();
    return WithoutEmptyAxes(ownerPanel->ConstrainOffset(Vector2(min.x, min.y), Vector2(max.x, max.y)));
}

// Returns true if a correction was needed, even when a spring has only just been launched and the
// content is still outside.
bool UIScroller::PullIntoView(bool instant, bool alongX, bool alongY)
{
    if (!FindPanel())
        return false;
    Vector3 offset = ConstraintOffset();
    if (!alongX)
        offset.x = 0.0f;
    if (!alongY)
        offset.y = 0.0f;
    // Offsets up to about 0.32 units (0.1 squared) are left alone, so rounding leftovers do not
    // cause endless corrections.
    if (offset.get_sqrMagnitude() <= 0.1f)
        return false;
    // The spring needs both a non-instant call and GlideAndSpring; in other modes the content
    // jumps even if instant is false. The spring's target is rounded so the content settles on
    // whole units.
    if (!instant && releaseMode == ScrollReleaseMode::GlideAndSpring)
    {
        Vector3 target = ownTransform->get_localPosition() + offset;
        target.x = Mathf::Round(target.x);
        target.y = Mathf::Round(target.y);
        SpringPanel* spring = SpringPanel::Launch(get_gameObject(), target, 13.0f);
        if (spring)
            spring->strength = 8.0f;
    }
    else
    {
        MoveBy(offset);
        // Velocity is cleared only on corrected axes, so a glide along the other axis carries on
        // while this one is not pushed out again.
        if (std::fabs(offset.x) > 0.01f)
            velocity.x = 0.0f;
        if (std::fabs(offset.y) > 0.01f)
            velocity.y = 0.0f;
        if (std::fabs(offset.z) > 0.01f)
            velocity.z = 0.0f;
        pendingWheel = 0.0f;
    }
    return true;
}

// Filters in the scroller's local axes and converts back, so a rotated scroller still moves along
// its own x and y. With weights (0.5, 1) a local (10, 4) becomes (5, 4); depth is always dropped.
Vector3 UIScroller::FilterByAxes(Vector3 worldOffset)
{
    Vector3 local = ownTransform->InverseTransformDirection(worldOffset);
    switch (axisMode)
    {
    case ScrollAxisMode::XOnly:
        local = Vector3(local.x, 0, 0);
        break;
    case ScrollAxisMode::YOnly:
        local = Vector3(0, local.y, 0);
        break;
    case ScrollAxisMode::XAndY:
        local = Vector3(local.x, local.y, 0);
        break;
    case ScrollAxisMode::Weighted:
        local = Vector3(local.x * axisWeights.x, local.y * axisWeights.y, 0);
        break;
    }
    return ownTransform->TransformDirection(WithoutEmptyAxes(local));
}

Vector3 UIScroller::WithoutEmptyAxes(Vector3 local)
{
    // An axis without widgets has no range to move in.
    const Vector3 size = get_contentBounds().get_size();
    if (size.x == 0.0f)
        local.x = 0.0f;
    if (size.y == 0.0f)
        local.y = 0.0f;
    return local;
}

// ---- input ----

bool UIScroller::TakesInput()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// Handles both the press and the release. Controllers do not drag, so their presses are ignored.
void UIScroller::HandlePress(bool pressed)
{
    if (UICamera::inputScheme == InputScheme::ControllerInput)
        return;
    if (easeDragStart && pressed)
    {
        dragBegun = false;
        dragStartOffset = Vector2(0, 0);
    }
    if (!TakesInput())
        return;
    // Only the pointer that owns the drag gives it up; another pointer's release leaves the id in
    // place.
    if (!pressed && dragTouchId == UICamera::activePointerId)
        dragTouchId = kNoDragTouch;
    // Content may have changed since the last press, so bounds are measured again before deciding
    // whether there is anything to scroll.
    MarkBoundsStale();
    isMoving = get_overflowsView();
    if (!isMoving)
        return;
    isPressed = pressed;
    if (pressed)
    {
        BeginPress();
        return;
    }
    // A page snapper takes over the release completely: there is no pull into view and neither
    // notification below is sent.
    if (SnapOnRelease())
        return;
    // Halt corrects at once. GlideAndSpring launches a spring, and Glide also jumps, because
    // PullIntoView springs only in GlideAndSpring.
    if (keepInView && PanelConfines())
        PullIntoView(releaseMode == ScrollReleaseMode::Halt, get_allowsX(), get_allowsY());
    if (dragBegun)
        Notify(onDragEnded);
    // isMoving was true above, so this fires only if something in between, such as an onDragEnded
    // listener, cleared it. Content that glides or springs to a stop is reported by LateUpdate.
    if (!isMoving)
        Notify(onCameToRest);
}

void UIScroller::BeginPress()
{
    // Velocity, wheel turn and spring are all cancelled, so pressing catches moving content and
    // holds it still.
    velocity = Vector3(0, 0, 0);
    pendingWheel = 0.0f;
    StopSpring();
    lastDragPoint = UICamera::lastHitPoint;
    // Drags are measured on a plane through the pressed point, facing along the scroller's local z
    // axis. Where the pointer's ray meets it gives the content's movement at the right depth, even
    // for a tilted scroller.
    dragPlane = OrvexEngine::Plane(ownTransform->get_rotation() * Vector3(0, 0, -1), lastDragPoint);
    // Whole units, so the content does not draw between pixels while held.
    const Vector2 clip = ownerPanel->get_clipScroll();
    ownerPanel->set_clipScroll(Vector2(Mathf::Round(clip.x), Mathf::Round(clip.y)));
    Vector3 local = ownTransform->get_localPosition();
    local.x = Mathf::Round(local.x);
    local.y = Mathf::Round(local.y);
    ownTransform->set_localPosition(local);
    // With easeDragStart the drag counts as begun only at the first HandleDrag, which also sends
    // the notification.
    if (!easeDragStart)
    {
        dragBegun = true;
        dragStartOffset = Vector2(0, 0);
        Notify(onDragBegan);
    }
}

void UIScroller::HandleDrag()
{
    if (UICamera::inputScheme == InputScheme::ControllerInput || !TakesInput() || !isMoving)
        return;
    PointerState* pointer = UICamera::activePointer;
    if (!pointer || !Live(UICamera::activeCamera))
        return;
    // The first pointer to drag claims the scroll. The id keeps WhileScrolling bars visible and
    // stops SetScrollFraction from measuring the bounds again in mid-drag.
    if (dragTouchId == kNoDragTouch)
        dragTouchId = UICamera::activePointerId;
    pointer->clickMode = ClickMode::WithinThreshold;
    if (easeDragStart && !dragBegun)
    {
        dragBegun = true;
        // Movement made before the drag was recognised is subtracted from later positions so the
        // content does not jump. If the pointer had travelled (12, 0), a position of x = 112 is
        // treated as 100.
        dragStartOffset = pointer->totalMove;
        Notify(onDragBegan);
    }
    const Vector2 at = easeDragStart ? pointer->position - dragStartOffset : pointer->position;
    const OrvexEngine::Ray ray = UICamera::activeCamera->ScreenPointToRay(Vector3(at.x, at.y, 0));
    float distance = 0.0f;
    if (!dragPlane.Raycast(ray, distance))
        return;
    const Vector3 point = ray.get_origin() + ray.get_direction() * distance;
    // Each call moves by the step since the previous point on the plane. If the ray misses the
    // plane the old point is kept, and the next hit covers the whole gap.
    Vector3 offset = point - lastDragPoint;
    lastDragPoint = point;
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
        offset = FilterByAxes(offset);
    if (releaseMode == ScrollReleaseMode::Halt)
        velocity = Vector3(0, 0, 0);
    else
        velocity = Vector3::Lerp(velocity, velocity + offset * (glideStrength * 0.01f), 0.67f);
    // Past the edge by more than one unit, content follows at half speed and builds up less glide,
    // which feels like resistance.
    if (halveOverscroll && releaseMode == ScrollReleaseMode::GlideAndSpring &&
        ConstraintOffset().get_magnitude() > 1.0f)
    {
        MoveByWorld(offset * 0.5f);
        velocity = velocity * 0.5f;
    }
    else
        MoveByWorld(offset);
    // Without a spring to bring it back after release, content is held inside the panel during the
    // drag itself.
    if (keepInView && PanelConfines() && releaseMode != ScrollReleaseMode::GlideAndSpring)
        PullIntoView(true, get_allowsX(), get_allowsY());
}

// Only stores the turn; Glide spends it over the following frames. The spring is stopped first so
// it does not pull against the wheel.
void UIScroller::HandleWheel(float delta)
{
    if (!TakesInput() || wheelSensitivity == 0.0f)
        return;
    StopSpring();
    isMoving = isMoving || get_overflowsView();
    // A turn the other way drops what is left of the last one.
    if ((pendingWheel < 0.0f) != (delta < 0.0f))
        pendingWheel = 0.0f;
    // With a sensitivity of 0.25, a remainder of 0.3 and a delta of -1, the remainder is dropped
    // and the result is -0.25, not 0.05.
    pendingWheel += delta * wheelSensitivity;
}

// ---- per frame ----

void UIScroller::LateUpdate()
{
    if (!OrvexEngine::Application::get_isPlaying())
        return;
    const float dt = RealTimeClock::get_frameDelta();
    // Runs before the isMoving check, since bars still have to fade after the content has stopped.
    FadeBars(dt);
    if (!isMoving)
        return;
    // While held, HandleDrag does the moving, so the displacement returned by DampenVelocity is
    // not used. Damping the velocity still matters: a pointer that rests before letting go does
    // not fling the content.
    if (isPressed)
    {
        pendingWheel = 0.0f;
        UiKitMath::DampenVelocity(velocity, 9.0f, dt);
        return;
    }
    if (velocity.get_magnitude() > 0.0001f || pendingWheel != 0.0f)
    {
        Glide(dt);
        return;
    }
    pendingWheel = 0.0f;
    velocity = Vector3(0, 0, 0);
    // A spring that is still enabled means the content is moving, so the rest notification waits
    // until it has finished.
    SpringPanel* spring = GetComponent<SpringPanel>();
    if (Live(spring) && spring->get_enabled())
        return;
    isMoving = false;
    Notify(onCameToRest);
}

void UIScroller::Glide(float dt)
{
    // A wheel delta of 1 at sensitivity 0.25 leaves 0.25 pending, so the first frame's push is
    // 0.0125 per unit of weight.
    const float w = pendingWheel * 0.05f;
    Vector3 push(0, 0, 0);
    switch (axisMode)
    {
    case ScrollAxisMode::XOnly:
        push = Vector3(w, 0, 0);
        break;
    case ScrollAxisMode::YOnly:
        push = Vector3(0, w, 0);
        break;
    case ScrollAxisMode::XAndY:
        push = Vector3(w, w, 0);
        break;
    case ScrollAxisMode::Weighted:
        push = Vector3(w * axisWeights.x, w * axisWeights.y, 0);
        break;
    }
    // The push is local and the velocity is in world space, hence the conversion. It is
    // subtracted, so a positive turn moves the content towards negative local axes.
    velocity = velocity - ownTransform->TransformDirection(WithoutEmptyAxes(push));
    // Eases the remaining turn towards zero, spreading one wheel step over several frames.
    pendingWheel = UiKitMath::SpringStep(pendingWheel, 0.0f, 20.0f, dt);
    // DampenVelocity both reduces the velocity and returns the distance to cover this frame.
    MoveByWorld(UiKitMath::DampenVelocity(velocity, glideDamping, dt));
    // An active page snapper decides where the content ends up, so the ordinary pull into view is
    // skipped for it.
    if (keepInView && PanelConfines() && !SnapDuringGlide())
        PullIntoView(false, get_allowsX(), get_allowsY());
    Notify(onGlide);
}

void UIScroller::FadeBars(float dt)
{
    if (barVisibility == ScrollBarVisibility::AlwaysShown || (!horizontalBar && !verticalBar))
        return;
    bool showX = false;
    bool showY = false;
    // WhenScrollable bars depend on overflow alone. WhileScrolling bars also need a drag in
    // progress or a noticeable velocity; otherwise both fade out.
    if (barVisibility != ScrollBarVisibility::WhileScrolling || dragTouchId != kNoDragTouch ||
        velocity.get_magnitude() > 0.01f)
    {
        showX = get_overflowsX();
        showY = get_overflowsY();
    }
    FadeBar(verticalBar.Get(), showY, dt);
    FadeBar(horizontalBar.Get(), showX, dt);
}

void UIScroller::FadeBar(UIFillBar* bar, bool shown, float dt)
{
    if (!Live(bar))
        return;
    const float before = bar->get_alpha();
    // Bars appear twice as fast as they vanish: at dt = 0.05 alpha gains 0.3 or loses 0.15. The
    // clamp keeps it within 0..1, and an unchanged value is not written.
    const float after = Mathf::Clamp01(shown ? before + dt * 6.0f : before - dt * 3.0f);
    if (after != before)
        bar->set_alpha(after);
}

// ---- bars ----

void UIScroller::OnBarMoved()
{
    if (suppressBarFeedback)
        return;
    // Keeps value changes made while scrolling from calling back in here. The bars are not
    // refreshed, since they already show the requested position.
    suppressBarFeedback = true;
    const float x = horizontalBar ? horizontalBar->get_value() : 0.0f;
    const float y = verticalBar ? verticalBar->get_value() : 0.0f;
    SetScrollFraction(x, y, false);
    suppressBarFeedback = false;
}

void UIScroller::RefreshBars(bool recomputeBounds)
{
    UIPanel* panel = FindPanel();
    if (!panel)
        return;
    if (!horizontalBar && !verticalBar)
    {
        // With no bars there is nothing to draw, but the caller still expects the bounds to be
        // measured again at the next read.
        if (recomputeBounds)
            MarkBoundsStale();
        return;
    }
    if (recomputeBounds)
    {
        MarkBoundsStale();
        isMoving = get_overflowsView();
    }
    const OrvexEngine::Bounds b = get_contentBounds();
    const Vector3 min = b.get_min();
    const Vector3 max = b.get_max();
    const Vector4 clip = panel->get_finalClipRegion();
    const bool soft = panel->get_clipping() == UIPanel::ClipMode::SoftEdge;
    // Skipping an axis without extent keeps contentSize above zero in RefreshBar, which divides by
    // it.
    if (horizontalBar && max.x > min.x)
    {
        const float half = HalfView(clip.z) - (soft ? panel->get_softEdge().x : 0.0f);
        // Passes the content lying before and after the view. With content 0..400 and a view
        // centred on 100 with half size 100, that is 0 before and 200 after, giving a bar value of
        // 0.
        RefreshBar(horizontalBar.Get(), (clip.x - half) - min.x, max.x - (clip.x + half), max.x - min.x, half * 2.0f,
                   false);
    }
    if (verticalBar && max.y > min.y)
    {
        const float half = HalfView(clip.w) - (soft ? panel->get_softEdge().y : 0.0f);
        RefreshBar(verticalBar.Get(), (clip.y - half) - min.y, max.y - (clip.y + half), max.y - min.y, half * 2.0f,
                   true);
    }
}

// Rounds the size and drops an odd unit so that half of it is whole: 101 becomes 100 and gives 50.
float UIScroller::HalfView(float size)
{
    int32_t n = Mathf::RoundToInt(size);
    if ((n & 1) != 0)
        n -= 1;
    return Mathf::Round(float(n) * 0.5f);
}

void UIScroller::RefreshBar(UIFillBar* bar, float before, float after, float contentSize, float viewSize, bool inverted)
{
    // An empty axis gives no fraction.
    if (!Live(bar) || contentSize == 0.0f)
        return;
    // The previous flag is restored instead of cleared, because SyncFromBars calls this with the
    // flag set and still needs it afterwards.
    const bool wasSuppressed = suppressBarFeedback;
    suppressBarFeedback = true;
    float b;
    float a;
    const bool overflowing = viewSize < contentSize;
    if (overflowing)
    {
        b = Mathf::Clamp01(before / contentSize);
        a = Mathf::Clamp01(after / contentSize);
    }
    else
    {
        // When the view is larger than the content both distances are usually negative, so their
        // signs are flipped. Content 100 centred in a view of 200 gives -50 and -50, so b and a
        // are 0.5 each and the value is 0.5.
        b = Mathf::Clamp01(-before / contentSize);
        a = Mathf::Clamp01(-after / contentSize);
    }
    float slack = b + a;
    // The value is the share of hidden content that lies before the view. Vertically, before means
    // below, so it is inverted to make 0 the top, matching SetScrollFraction. With almost nothing
    // hidden the division is avoided and a fixed end is used.
    if (slack > 0.001f)
        bar->set_value(inverted ? 1.0f - b / slack : b / slack);
    else
        bar->set_value(inverted ? 0.0f : 1.0f);
    if (!overflowing)
    {
        b = Mathf::Clamp01(b / contentSize);
        a = Mathf::Clamp01(a / contentSize);
        slack = b + a;
    }
    if (UIScrollerBar* scrollBar = zelkor::As<UIScrollerBar>(bar); Live(scrollBar))
        scrollBar->set_spanFraction(1.0f - slack);
    suppressBarFeedback = wasSuppressed;
}

// Places the view at a fraction of its range, x from left to right and y from top to bottom.
// Content with no extent on either axis is left where it is, though a running spring has already
// been stopped by then.
void UIScroller::SetScrollFraction(float x, float y, bool clipOnly)
{
    UIPanel* panel = FindPanel();
    if (!panel)
        return;
    StopSpring();
    const OrvexEngine::Bounds bounds = get_contentBounds();
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    if (min.x == max.x || min.y == max.y)
        return;
    const Vector4 clip = panel->get_finalClipRegion();
    // These are the limits for the clip centre. Content 0..400 with a clip width of 200 gives
    // 100..300, so x = 0.25 puts the centre at 150. A soft edge widens the range so content can
    // scroll clear of it.
    float left = min.x + clip.z * 0.5f;
    float right = max.x - clip.z * 0.5f;
    float bottom = min.y + clip.w * 0.5f;
    float top = max.y - clip.w * 0.5f;
    if (panel->get_clipping() == UIPanel::ClipMode::SoftEdge)
    {
        const Vector2 soft = panel->get_softEdge();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    float cx = clip.x;
    float cy = clip.y;
    if (!clipOnly)
    {
        // Moves the content opposite to the clip: going from centre 100 to 150 shifts the
        // transform by -50, so the window stays in place on screen. With clipOnly the content
        // stays and only the clip moves.
        Vector3 local = ownTransform->get_localPosition();
        if (get_allowsX())
            local.x += cx - ox;
        if (get_allowsY())
            local.y += cy - oy;
        ownTransform->set_localPosition(local);
    }
    if (get_allowsX())
        cx = ox;
    if (get_allowsY())
        cy = oy;
    // The scroll is stored relative to the base region, so the base centre is taken off the wanted
    // centre.
    const Vector4 base = panel->get_baseClipRegion();
    panel->set_clipScroll(Vector2(cx - base.x, cy - base.y));
    // The bars are refreshed only in this mode; after a normal call that is left to the caller.
    // During a drag the cached bounds are kept.
    if (clipOnly)
        RefreshBars(dragTouchId == kNoDragTouch);
}

// Notifications are optional; a null one is skipped.
void UIScroller::Notify(Notification* notification)
{
    if (notification)
        notification->Invoke();
}

// The page snapper's share of the work.

bool UIScroller::SnapDuringGlide()
{
    // Returns true when an active snapper has taken charge, which tells Glide not to pull the
    // content into view itself.
    CenterScrollViewOnChild* snapper = pageSnapper.Get();
    if (!UITools::GetActive(snapper))
        return false;
    // A snapper that takes flicks decides the page on release; without a
    // threshold it follows the glide.
    if (snapper->flickThreshold == 0.0f)
        snapper->SnapToNearest();
    else
    {
        velocity = Vector3(0, 0, 0);
        pendingWheel = 0.0f;
    }
    return true;
}

bool UIScroller::SnapOnRelease()
{
    if (!pageSnapper)
        return false;
    pageSnapper->SnapToNearest();
    return true;
}

} // namespace Quenmoor
