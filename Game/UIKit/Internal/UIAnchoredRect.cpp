/*
 * Ties the four edges of a UI rectangle to other transforms and decides when those ties are
 * applied again. Each edge holds a target, a fraction across it and a whole-number offset.
 * ResolveAnchorTargets caches the rect or camera behind each target, and Update then brings
 * anchored rects up to date before ApplyAnchors runs. A changed target transform therefore needs
 * ResolveAnchorTargets before its rect and camera follow. Rects also form a tree through
 * childRects, which attaching, disabling and reparenting keep current; MarkStale walks down it and
 * get_rootScaler walks up.
 */
#include "Game/UIKit/Internal/UIAnchoredRect.h"

#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Plane.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include <cmath>

// WhenEnabled looks targets up again and re-applies after each enable, EveryFrame re-applies on
// each new frame, and AtStartOnly applies only while anchorsPending is set and ignores
// RefreshAnchors.
ZELKOR_REGISTER_ENUM(Quenmoor::AnchorRefreshMode, "", "AnchorRefreshMode", "Game")
{
    b.Value("WhenEnabled", Quenmoor::AnchorRefreshMode::WhenEnabled);
    b.Value("EveryFrame", Quenmoor::AnchorRefreshMode::EveryFrame);
    b.Value("AtStartOnly", Quenmoor::AnchorRefreshMode::AtStartOnly);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EdgeAnchor, "", "EdgeAnchor", "Game")
{
    using Quenmoor::EdgeAnchor;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(targetTransform, Public);
    ZELKOR_FIELD(fraction, Public);
    ZELKOR_FIELD(offset, Public);
    // Derived from targetTransform by ResolveAnchorTargets, so neither this nor the camera is
    // saved.
    ZELKOR_FIELD(targetRect, Public).NotSerialized();
    ZELKOR_FIELD(targetCamera, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIAnchoredRect, "", "UIAnchoredRect", "Game")
{
    using Quenmoor::UIAnchoredRect;
    ZELKOR_FIELD(leftEdge, Public);
    ZELKOR_FIELD(rightEdge, Public);
    ZELKOR_FIELD(bottomEdge, Public);
    ZELKOR_FIELD(topEdge, Public);
    ZELKOR_FIELD(anchorRefresh, Public);
    // From here on the fields are runtime state, rebuilt after loading; only the four edges and
    // the refresh mode are stored.
    ZELKOR_FIELD(ownGameObject, Public).NotSerialized();
    ZELKOR_FIELD(ownTransform, Public).NotSerialized();
    ZELKOR_FIELD(childRects, Public).NotSerialized();
    ZELKOR_FIELD(changed, Public).NotSerialized();
    ZELKOR_FIELD(started, Public).NotSerialized();
    ZELKOR_FIELD(parentResolved, Public).NotSerialized();
    ZELKOR_FIELD(anchorsPending, Public).NotSerialized();
    ZELKOR_FIELD(lastAnchorFrame, Public).NotSerialized();
    ZELKOR_FIELD(targetsResolved, Public).NotSerialized();
    ZELKOR_FIELD(rootScaler, Public).NotSerialized();
    ZELKOR_FIELD(parentRect, Public).NotSerialized();
    ZELKOR_FIELD(rootResolved, Public).NotSerialized();
    ZELKOR_FIELD(viewCamera, Public).NotSerialized();
    ZELKOR_FIELD(effectiveAlpha, Public).NotSerialized();
    ZELKOR_METHOD(RefreshAnchors);
    ZELKOR_METHOD(RebindAnchors);
    ZELKOR_METHOD(ResolveAnchorTargets);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using Sides = System::Array<Vector3>;

namespace
{

// Uses the engine's own object-to-bool conversion, not a pointer comparison. Plain pointer tests
// elsewhere in this code are a different check, so do not swap one for the other.
bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

// Halves go towards positive infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundHalfUp(float value)
{
    return Mathf::FloorToInt(value + 0.5f);
}

// Returns a reference to the static pointer so that SideBuffer can fill it and ResetForTests can
// clear it.
Sides*& SharedSides()
{
    static Sides* s_Sides = nullptr;
    return s_Sides;
}

} // namespace

void EdgeAnchor::Assign(float newFraction, float newOffset)
{
    fraction = newFraction;
    offset = RoundHalfUp(newOffset);
}

void EdgeAnchor::Assign(Transform* target, float newFraction, float newOffset)
{
    targetTransform = target;
    Assign(newFraction, newOffset);
}

// Compares offsets by size, ignoring sign: offsets -3, 5 and 9 select the first pair and store -3.
// The first or second pair must be strictly smaller than both others; every other case takes the
// third.
void EdgeAnchor::SnapToNearest(float fraction0, float fraction1, float fraction2, float offset0, float offset1,
                               float offset2)
{
    const float a0 = std::fabs(offset0);
    const float a1 = std::fabs(offset1);
    const float a2 = std::fabs(offset2);
    if (a0 < a1 && a0 < a2)
        Assign(fraction0, offset0);
    else if (a1 < a0 && a1 < a2)
        Assign(fraction1, offset1);
    else
        Assign(fraction2, offset2);
}

bool EdgeAnchor::get_isLive()
{
    return Live(targetTransform.Get());
}

// Gives the point the offset is measured from, in parent's local space, or in world space when
// parent is null.
float EdgeAnchor::TargetCoordinate(Transform* parent, bool horizontal)
{
    UIAnchoredRect* rect = targetRect.Get();
    if (Live(rect))
    {
        Sides* s = rect->EdgeMidpoints(parent);
        if (UIAnchoredRect::HasFourSides(s, rect))
        {
            const float t = Mathf::Clamp01(fraction);
            // Sides are indexed 0 left, 1 top, 2 right, 3 bottom. With left at -100 and right at
            // 100, a fraction of 0.25 gives -50.
            return horizontal ? Mathf::Lerp((*s)[0].x, (*s)[2].x, t) : Mathf::Lerp((*s)[3].y, (*s)[1].y, t);
        }
    }
    // Without usable sides the target counts as a single point and the fraction has no effect.
    Vector3 world = targetTransform.Get() ? targetTransform->get_position() : Vector3(0, 0, 0);
    if (parent)
        world = parent->InverseTransformPoint(world);
    return horizontal ? world.x : world.y;
}

void EdgeAnchor::CaptureHorizontal(Transform* parent, float localX)
{
    offset = RoundHalfUp(localX - TargetCoordinate(parent, true));
}

void EdgeAnchor::CaptureVertical(Transform* parent, float localY)
{
    offset = RoundHalfUp(localY - TargetCoordinate(parent, false));
}

// Null means the target has neither a rect nor a camera; HasFourSides accepts that null, so pass
// the result through it before indexing.
Sides* EdgeAnchor::TargetSides(Transform* relativeTo)
{
    Transform* target = targetTransform.Get();
    if (!Live(target))
        return nullptr;
    if (Live(targetRect.Get()))
        return targetRect->EdgeMidpoints(relativeTo);
    auto* camera = target->GetComponent<OrvexEngine::Camera>();
    if (Live(camera))
        return UITools::CameraSidePoints(camera, relativeTo);
    return nullptr;
}

void UIAnchoredRect::Ctor()
{
    ZelkorBehaviour::Ctor();
    leftEdge = zelkor::New<EdgeAnchor>(0.0f);
    rightEdge = zelkor::New<EdgeAnchor>(1.0f);
    bottomEdge = zelkor::New<EdgeAnchor>(0.0f);
    topEdge = zelkor::New<EdgeAnchor>(1.0f);
    anchorRefresh = AnchorRefreshMode::EveryFrame;
    childRects = UiKitList<UIAnchoredRect*>::New();
    changed = true;
    anchorsPending = true;
    // No real frame has this number, so the first Update is not mistaken for a repeat.
    lastAnchorFrame = -1;
    effectiveAlpha = 1.0f;
}

Sides* UIAnchoredRect::SideBuffer()
{
    Sides*& sides = SharedSides();
    if (!sides)
        sides = Sides::New(kSides);
    return sides;
}

// Drops the shared array; the next SideBuffer call allocates a new one.
void UIAnchoredRect::ResetForTests()
{
    SharedSides() = nullptr;
}

// A null array is an ordinary answer and stays silent; only an array that is too short logs a
// warning. Both make TargetCoordinate fall back to the target's position.
bool UIAnchoredRect::HasFourSides(Sides* sides, Object* target)
{
    if (!sides)
        return false;
    if (sides->Length() >= kSides)
        return true;
    OrvexEngine::Debug::LogWarningWithContext(
        ZSTR("An anchor target answered fewer than four side points; it is followed as a plain transform"), target);
    return false;
}

// This numbering is left, right, bottom, top, unlike the side arrays, where 1 is top and 3 is
// bottom. Any other number yields the top edge.
EdgeAnchor* UIAnchoredRect::Edge(int32_t side)
{
    switch (side)
    {
    case 0:
        return leftEdge;
    case 1:
        return rightEdge;
    case 2:
        return bottomEdge;
    default:
        return topEdge;
    }
}

bool UIAnchoredRect::get_hasHorizontalTarget()
{
    return leftEdge->get_isLive() || rightEdge->get_isLive();
}

bool UIAnchoredRect::get_hasVerticalTarget()
{
    return bottomEdge->get_isLive() || topEdge->get_isLive();
}

bool UIAnchoredRect::get_hasAllEdgeTargets()
{
    return leftEdge->get_isLive() && rightEdge->get_isLive() && topEdge->get_isLive() && bottomEdge->get_isLive();
}

bool UIAnchoredRect::get_hasAnchors()
{
    return (leftEdge->get_isLive() || rightEdge->get_isLive() || topEdge->get_isLive() || bottomEdge->get_isLive()) &&
           get_acceptsAnchors();
}

OrvexEngine::GameObject* UIAnchoredRect::ResolveOwnGameObject()
{
    ownGameObject = get_gameObject();
    return ownGameObject.Get();
}

Transform* UIAnchoredRect::ResolveOwnTransform()
{
    ownTransform = get_transform();
    return ownTransform.Get();
}

OrvexEngine::Camera* UIAnchoredRect::get_viewCamera()
{
    if (!targetsResolved)
        ResolveAnchorTargets();
    return viewCamera.Get();
}

// The search starts at the parent, so a rect can't find itself.
UIAnchoredRect* UIAnchoredRect::FindParentRect(Transform* transform)
{
    Transform* parent = transform ? transform->get_parent() : nullptr;
    return parent ? UiKitUtil::FindInActiveParents<UIAnchoredRect>(parent) : nullptr;
}

// The flag is set even when no parent is found, so a null parentRect also counts as an answer.
UIAnchoredRect* UIAnchoredRect::ResolveParentRect()
{
    parentResolved = true;
    parentRect = FindParentRect(get_ownTransform());
    return parentRect.Get();
}

// The scaler is cached on the topmost rect only, so a whole tree shares one lookup.
UIRootScaler* UIAnchoredRect::get_rootScaler()
{
    UIAnchoredRect* top = this;
    for (UIAnchoredRect* up = top->get_parentRect(); Live(up); up = up->get_parentRect())
        top = up;
    if (!top->rootResolved)
    {
        // Set before the search so that a failed one is not repeated until attaching, disabling or
        // a new parent clears the flag.
        top->rootResolved = true;
        top->rootScaler = UiKitUtil::FindInActiveParents<UIRootScaler>(top->get_ownTransform());
    }
    return top->rootScaler.Get();
}

// Distance from the camera to this rect's plane along the view direction, used to place the
// camera's side points.
float UIAnchoredRect::get_viewDistance()
{
    OrvexEngine::Camera* camera = get_viewCamera();
    if (!Live(camera))
        return 0.0f;
    if (!camera->get_orthographic())
    {
        Transform* own = get_ownTransform();
        Transform* eye = camera->get_transform();
        OrvexEngine::Plane plane(own->get_rotation() * Vector3(0, 0, -1), own->get_position());
        OrvexEngine::Ray ray(eye->get_position(), eye->get_forward());
        float enter = 0.0f;
        if (plane.Raycast(ray, enter))
            return enter;
    }
    // Orthographic cameras and rays that miss the plane use the midpoint of the clip range: near 1
    // and far 101 give 51.
    return Mathf::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
}

void UIAnchoredRect::RefreshAnchors()
{
    if (get_hasAnchors() && anchorRefresh != AnchorRefreshMode::AtStartOnly)
        ApplyAnchors();
}

void UIAnchoredRect::SetAnchor(Transform* target)
{
    leftEdge->targetTransform = target;
    rightEdge->targetTransform = target;
    topEdge->targetTransform = target;
    bottomEdge->targetTransform = target;
    ResolveAnchorTargets();
    RefreshAnchors();
}

// A target that is not live clears all four edges.
void UIAnchoredRect::SetAnchor(OrvexEngine::GameObject* target)
{
    SetAnchor(Live(target) ? target->get_transform() : nullptr);
}

// Offsets arrive as left, bottom, right, top. They are signed like those from the Capture methods,
// so 10, 10, -10, -10 describes a rect ten units inside the target on each side.
void UIAnchoredRect::SetAnchor(OrvexEngine::GameObject* target, int32_t left, int32_t bottom, int32_t right,
                               int32_t top)
{
    Transform* t = Live(target) ? target->get_transform() : nullptr;
    leftEdge->targetTransform = t;
    rightEdge->targetTransform = t;
    bottomEdge->targetTransform = t;
    topEdge->targetTransform = t;
    leftEdge->fraction = 0.0f;
    rightEdge->fraction = 1.0f;
    bottomEdge->fraction = 0.0f;
    topEdge->fraction = 1.0f;
    leftEdge->offset = left;
    bottomEdge->offset = bottom;
    rightEdge->offset = right;
    topEdge->offset = top;
    ResolveAnchorTargets();
    RefreshAnchors();
}

void UIAnchoredRect::RebindAnchors()
{
    ResolveAnchorTargets();
    RefreshAnchors();
}

void UIAnchoredRect::ResolveAnchorTargets()
{
    // Set first, so get_viewCamera or EdgeMidpoints called during the lookup does not start it
    // again.
    targetsResolved = true;
    for (EdgeAnchor* edge : {leftEdge, bottomEdge, rightEdge, topEdge})
    {
        Transform* target = edge->targetTransform.Get();
        edge->targetRect = Live(target) ? target->GetComponent<UIAnchoredRect>() : nullptr;
    }
    OrvexEngine::GameObject* own = get_ownGameObject();
    viewCamera = own ? UITools::FindCameraSeeingLayer(own->get_layer()) : nullptr;
    // Needs a separate pass after targetRect is filled, because FindTargetCamera reads it.
    for (EdgeAnchor* edge : {leftEdge, bottomEdge, rightEdge, topEdge})
        FindTargetCamera(edge);
    // Makes a later Update apply the new targets even in AtStartOnly mode, where RefreshAnchors
    // does nothing.
    anchorsPending = true;
}

// A target with its own rect supplies its own sides, so a camera is kept only for plain
// transforms.
void UIAnchoredRect::FindTargetCamera(EdgeAnchor* edge)
{
    Transform* target = edge->targetTransform.Get();
    if (!Live(target) || edge->targetRect.Get())
        edge->targetCamera = nullptr;
    else
        edge->targetCamera = UITools::FindCameraSeeingLayer(target->get_gameObject()->get_layer());
}

// Finds where a target seen by another camera appears to this rect's camera. If either camera or
// the target is not live, it returns the rect's current local position, which ignores relativeTo.
Vector3 UIAnchoredRect::TargetLocalPosition(EdgeAnchor* edge, Transform* relativeTo)
{
    if (!targetsResolved)
        ResolveAnchorTargets();
    OrvexEngine::Camera* own = viewCamera.Get();
    OrvexEngine::Camera* theirs = edge->targetCamera.Get();
    if (Live(own) && Live(theirs) && Live(edge->targetTransform.Get()))
    {
        const Vector3 v = theirs->WorldToViewportPoint(edge->targetTransform->get_position());
        const OrvexEngine::Rect r = theirs->get_rect();
        // Maps the target camera's viewport into the full screen: 0.5 across a camera with x 0.5
        // and width 0.5 becomes 0.75.
        Vector3 p(v.x * r.width + r.x, v.y * r.height + r.y, v.z);
        p = own->ViewportToWorldPoint(p);
        if (relativeTo)
            p = relativeTo->InverseTransformPoint(p);
        // Rounded after the conversion so x and y are whole in the space returned; z is left
        // alone.
        p.x = std::floor(p.x + 0.5f);
        p.y = std::floor(p.y + 0.5f);
        return p;
    }
    return get_ownTransform()->get_localPosition();
}

// Reaches only rects listed in childRects, so one that is disabled and has left its parent's list
// is skipped.
void UIAnchoredRect::MarkStale(bool includeChildren)
{
    changed = true;
    NoteAlphaInputChanged();
    if (!includeChildren)
        return;
    for (int32_t i = 0; i < childRects->count; ++i)
        if (UIAnchoredRect* child = childRects->items->Data()[i])
            child->MarkStale(true);
}

Sides* UIAnchoredRect::EdgeMidpoints(Transform* relativeTo)
{
    if (!targetsResolved)
        ResolveAnchorTargets();
    OrvexEngine::Camera* camera = viewCamera.Get();
    if (Live(camera))
        return UITools::CameraSidePoints(camera, get_viewDistance(), relativeTo);
    // With no camera all four sides are the rect's own position, so every fraction gives the same
    // point. The array is shared: read it before another rect's call overwrites it.
    Sides* sides = SideBuffer();
    Vector3 world = get_ownTransform()->get_position();
    if (relativeTo)
        world = relativeTo->InverseTransformPoint(world);
    for (int32_t i = 0; i < kSides; ++i)
        (*sides)[i] = world;
    return sides;
}

void UIAnchoredRect::OnEnable()
{
    lastAnchorFrame = -1;
    if (anchorRefresh == AnchorRefreshMode::WhenEnabled)
    {
        // Forces the next Update to look the targets up again and apply them once.
        targetsResolved = false;
        anchorsPending = true;
    }
    // The first enable comes before Start, which attaches by itself; attaching here too would list
    // this rect twice in its parent.
    if (started)
        OnAttach();
    lastAnchorFrame = -1;
}

// The cached parent and root flags are cleared before the parent is requested, since the rect may
// have moved while disabled.
void UIAnchoredRect::OnAttach()
{
    changed = true;
    rootResolved = false;
    parentResolved = false;
    NoteAlphaInputChanged();
    UIAnchoredRect* parent = get_parentRect();
    if (Live(parent))
        parent->childRects->Add(this);
}

// Leaves through the stored parentRect, the one whose list holds this rect, and only then forgets
// it.
void UIAnchoredRect::OnDisable()
{
    UIAnchoredRect* parent = parentRect.Get();
    if (Live(parent))
        parent->childRects->Remove(this);
    parentRect = nullptr;
    rootScaler = nullptr;
    rootResolved = false;
    parentResolved = false;
    NoteAlphaInputChanged();
}

// Moves this rect between child lists only if the nearest parent rect really differs; a move below
// the same one leaves both lists alone.
void UIAnchoredRect::OnParentChanged()
{
    parentResolved = false;
    NoteAlphaInputChanged();
    UIAnchoredRect* found = FindParentRect(get_ownTransform());
    if (found == parentRect.Get())
        return;
    UIAnchoredRect* old = parentRect.Get();
    if (Live(old))
        old->childRects->Remove(this);
    parentRect = found;
    if (Live(found))
        found->childRects->Add(this);
    rootResolved = false;
}

void UIAnchoredRect::Start()
{
    started = true;
    OnAttach();
    OnFirstStart();
}

void UIAnchoredRect::Update()
{
    if (!targetsResolved)
        ResolveAnchorTargets();
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    if (frame == lastAnchorFrame)
        return;
    if (anchorRefresh == AnchorRefreshMode::EveryFrame || anchorsPending)
    {
        // Stamped before the targets are visited, so two rects anchored to each other stop: the
        // second finds the first already done for this frame.
        lastAnchorFrame = frame;
        anchorsPending = false;
        bool anchored = false;
        for (EdgeAnchor* edge : {leftEdge, bottomEdge, rightEdge, topEdge})
        {
            if (!edge->get_isLive())
                continue;
            anchored = true;
            UIAnchoredRect* target = edge->targetRect.Get();
            // Updating the target first lets this rect read the edges it has this frame instead of
            // last frame's, whatever order the engine calls them in.
            if (Live(target) && target->lastAnchorFrame != frame)
                target->Update();
        }
        if (anchored)
            ApplyAnchors();
    }
    // Also runs when nothing was anchored or pending; only the frame check above skips it.
    OnFrame();
}

} // namespace Quenmoor
