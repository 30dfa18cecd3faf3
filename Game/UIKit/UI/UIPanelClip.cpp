// The panel's clip region as a rectangle in space: its corners and sides,
// the visibility tests that cull widgets, anchoring the region, setting it
// from a rectangle and keeping content inside it.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cmath>

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using Points = System::Array<Vector3>;

namespace
{

// One buffer serves every panel's corner getters, so the next corner call, on this panel or
// another, overwrites the points handed out before. Callers copy what they need first, or rewrite
// it in place as the two getters below do.
Points* Scratch()
{
    static Points* s_Corners = nullptr;
    if (!s_Corners)
        s_Corners = Points::New(UIAnchoredRect::kSides);
    return s_Corners;
}

bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

// Rounds to the nearest whole number, then drops an odd result to the even one below, with 2 as
// the floor. So 101.4 gives 101 and then 100, while 0.3 or a negative size gives 2.
int32_t EvenAtLeastTwo(float size)
{
    int32_t whole = int32_t(std::floor(size + 0.5f));
    whole -= whole & 1;
    return whole < 2 ? 2 : whole;
}

} // namespace

// ---- corners and sides ----

Points* UIPanel::get_localCornerPoints()
{
    // The two corner getters call each other, and this test ends the recursion: local corners come
    // from the world ones only without clipping, world corners from the local ones only with it.
    // ConstrainOnly counts as having a region here.
    if (clipping != ClipMode::None)
    {
        const Vector2 size = ViewSize();
        // The region's x and y are its centre, and the scroll shifts it. A width of 200 at centre
        // 0 with scroll 10 runs from -90 to 110. Corners go bottom left, top left, top right,
        // bottom right, an order that callers index by.
        const float x0 = clipScroll.x + clipRegion.x - 0.5f * size.x;
        const float y0 = clipScroll.y + clipRegion.y - 0.5f * size.y;
        const float x1 = x0 + size.x;
        const float y1 = y0 + size.y;
        Points* c = Scratch();
        (*c)[0] = Vector3(x0, y0, 0);
        (*c)[1] = Vector3(x0, y1, 0);
        (*c)[2] = Vector3(x1, y1, 0);
        (*c)[3] = Vector3(x1, y0, 0);
        return c;
    }
    // This is already the shared buffer, converted in place from world to local, so the world
    // corners are gone afterwards.
    Points* c = get_worldCornerPoints();
    Transform* t = get_ownTransform();
    for (int32_t i = 0; i < kSides; ++i)
        (*c)[i] = t->InverseTransformPoint((*c)[i]);
    return c;
}

Points* UIPanel::get_worldCornerPoints()
{
    Transform* t = get_ownTransform();
    if (clipping != ClipMode::None)
    {
        Points* c = get_localCornerPoints();
        for (int32_t i = 0; i < kSides; ++i)
            (*c)[i] = t->TransformPoint((*c)[i]);
        return c;
    }
    OrvexEngine::Camera* camera = get_viewCamera();
    Points* c = Scratch();
    if (Live(camera))
    {
        // Corners from the side midpoints: left + bottom - centre and so on.
        Points* sides = UITools::CameraSidePoints(camera, get_viewDistance(), nullptr);
        const Vector3 left = (*sides)[0], top = (*sides)[1], right = (*sides)[2], bottom = (*sides)[3];
        const Vector3 centre = (left + right) * 0.5f;
        (*c)[0] = left + bottom - centre;
        (*c)[1] = left + top - centre;
        (*c)[2] = right + top - centre;
        (*c)[3] = right + bottom - centre;
        return c;
    }
    // With no clipping and no live camera the corners are a rectangle of the view's size around
    // the origin. The transform's rotation and scale play no part, and its position counts only
    // under cornersFollowPosition.
    const Vector2 size = ViewSize();
    const float x0 = -0.5f * size.x;
    const float y0 = -0.5f * size.y;
    const float x1 = x0 + size.x;
    const float y1 = y0 + size.y;
    Vector3 shift(0, 0, 0);
    if (cornersFollowPosition)
        shift = t->get_position();
    (*c)[0] = Vector3(x0, y0, 0) + shift;
    (*c)[1] = Vector3(x0, y1, 0) + shift;
    (*c)[2] = Vector3(x1, y1, 0) + shift;
    (*c)[3] = Vector3(x1, y0, 0) + shift;
    return c;
}

// Gives the sides in the order left, top, right, bottom, in relativeTo's space, or in world space
// when relativeTo is null.
Points* UIPanel::EdgeMidpoints(Transform* relativeTo)
{
    if (clipping != ClipMode::None)
    {
        Points* c = get_localCornerPoints();
        // Two opposite corners are enough, because the region is aligned to the axes in the
        // panel's own space. The midpoints must therefore be taken before the transform, which may
        // rotate them.
        const Vector3 x0y0 = (*c)[0], x1y1 = (*c)[2];
        const float midX = (x0y0.x + x1y1.x) * 0.5f;
        const float midY = (x0y0.y + x1y1.y) * 0.5f;
        Points* sides = SideBuffer();
        (*sides)[0] = Vector3(x0y0.x, midY, 0);
        (*sides)[1] = Vector3(midX, x1y1.y, 0);
        (*sides)[2] = Vector3(x1y1.x, midY, 0);
        (*sides)[3] = Vector3(midX, x0y0.y, 0);
        Transform* t = get_ownTransform();
        for (int32_t i = 0; i < kSides; ++i)
        {
            Vector3 p = t->TransformPoint((*sides)[i]);
            (*sides)[i] = relativeTo ? relativeTo->InverseTransformPoint(p) : p;
        }
        return sides;
    }
    OrvexEngine::Camera* camera = get_viewCamera();
    if (Live(camera) && cornersFollowPosition)
    {
        Points* sides = UITools::CameraSidePoints(camera, get_viewDistance(), nullptr);
        const Vector3 shift = get_ownTransform()->get_position();
        for (int32_t i = 0; i < kSides; ++i)
        {
            Vector3 p = (*sides)[i] + shift;
            (*sides)[i] = relativeTo ? relativeTo->InverseTransformPoint(p) : p;
        }
        return sides;
    }
    return UIAnchoredRect::EdgeMidpoints(relativeTo);
}

void UIPanel::PlaceRect(float x, float y, float width, float height)
{
    const int32_t w = EvenAtLeastTwo(width);
    const int32_t h = EvenAtLeastTwo(height);
    // An even size keeps half the width and height whole, so a region with a whole centre also has
    // whole edges: a width of 101 at 10.4 becomes 100 at 10. The anchors below are captured from
    // the unrounded arguments.
    set_baseClipRegion(Vector4(std::floor(x + 0.5f), std::floor(y + 0.5f), float(w), float(h)));
    if (!get_hasAnchors())
        return;
    Transform* parent = get_ownTransform()->get_parent();
    // Only edges with a live target are captured again; the others keep the anchor values they
    // had.
    if (Live(leftEdge->targetTransform.Get()))
        leftEdge->CaptureHorizontal(parent, x);
    if (Live(rightEdge->targetTransform.Get()))
        rightEdge->CaptureHorizontal(parent, x + width);
    if (Live(bottomEdge->targetTransform.Get()))
        bottomEdge->CaptureVertical(parent, y);
    if (Live(topEdge->targetTransform.Get()))
        topEdge->CaptureVertical(parent, y + height);
}

// ---- visibility ----

bool UIPanel::IsVisible(Vector3 worldPosition)
{
    // Only this panel's own alpha is looked at, and this overload ignores outer panels. Without a
    // clipping mode that cuts, any point of a panel that isn't transparent counts as visible.
    if (alpha < 0.001f)
        return false;
    if (clipping == ClipMode::None || clipping == ClipMode::ConstrainOnly)
        return true;
    // worldToLocal, clipMin and clipMax are cached values, so they are refreshed before being
    // read.
    RefreshClipBounds();
    const Vector3 p = worldToLocal.MultiplyPoint3x4(worldPosition);
    return p.x >= clipMin.x && p.y >= clipMin.y && p.x <= clipMax.x && p.y <= clipMax.y;
}

// Tests the bounding box of the four points in the panel's space. A rotated shape can therefore
// pass when only its box reaches the region, which errs towards drawing. Touching counts as
// visible: against a region ending at 100, a box from 100 to 150 passes and one from 101 fails.
// Neither alpha nor the clipping mode is checked here.
bool UIPanel::IsVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    RefreshClipBounds();
    a = worldToLocal.MultiplyPoint3x4(a);
    b = worldToLocal.MultiplyPoint3x4(b);
    c = worldToLocal.MultiplyPoint3x4(c);
    d = worldToLocal.MultiplyPoint3x4(d);
    const float minX = std::min({a.x, b.x, c.x, d.x});
    const float maxX = std::max({a.x, b.x, c.x, d.x});
    const float minY = std::min({a.y, b.y, c.y, d.y});
    const float maxY = std::max({a.y, b.y, c.y, d.y});
    return !(maxX < clipMin.x || maxY < clipMin.y || minX > clipMax.x || minY > clipMax.y);
}

bool UIPanel::IsVisible(UIElement* widget)
{
    if (!Live(widget))
        return false;
    Points* corners = nullptr;
    Vector3 a, b, c, d;
    // Walks outward through the enclosing panels, and the first one that has the widget wholly
    // outside hides it. A panel that doesn't cut is skipped unless the widget sets
    // hideWhenOutside.
    for (UIPanel* p = this; Live(p); p = p->outerPanel.Get())
    {
        const bool clips = p->clipping != ClipMode::None && p->clipping != ClipMode::ConstrainOnly;
        if (!clips && !widget->hideWhenOutside)
            continue;
        // The corners are fetched only when some panel needs testing, then copied once and reused
        // for the panels further out.
        if (!corners)
        {
            corners = widget->get_worldCornerPoints();
            a = (*corners)[0];
            b = (*corners)[1];
            c = (*corners)[2];
            d = (*corners)[3];
        }
        if (!p->IsVisible(a, b, c, d))
            return false;
    }
    return true;
}

// True when the widget's panel is this one or is reached by going outward from it. The walk gives
// up at the first other panel with a clipping depth of zero, and a widget in a panel nested inside
// this one gives false.
bool UIPanel::Affects(UIElement* widget)
{
    if (!Live(widget))
        return false;
    UIPanel* target = widget->panel.Get();
    if (!Live(target))
        return false;
    for (UIPanel* p = this; Live(p); p = p->outerPanel.Get())
    {
        if (p == target)
            return true;
        if (!p->get_hasCumulativeClipping())
            return false;
    }
    return false;
}

// ---- anchoring ----

void UIPanel::ApplyAnchors()
{
    if (clipping == ClipMode::None)
        return;
    const Vector2 size = ViewSize();
    Transform* t = get_ownTransform();
    Transform* parent = t->get_parent();
    const Vector3 local = t->get_localPosition();
    Vector2 offset(local.x, local.y);
    float left = clipRegion.x - 0.5f * size.x;
    float right = clipRegion.x + 0.5f * size.x;
    float bottom = clipRegion.y - 0.5f * size.y;
    float top = clipRegion.y + 0.5f * size.y;

    // One edge's place from its own anchor: along the target's sides, or
    // at the target's position for a plain transform.
    auto place = [&](EdgeAnchor* edge, bool horizontal, float& value)
    {
        if (!edge->get_isLive())
            return;
        Points* sides = edge->TargetSides(parent);
        if (sides && HasFourSides(sides, edge->targetTransform.Get()))
        {
            // Sides 0 and 2 are left and right, 3 and 1 bottom and top. With sides at 0 and 400, a
            // fraction of 0.5 and an offset of 10, the edge lands at 210.
            value = horizontal ? Mathf::Lerp((*sides)[0].x, (*sides)[2].x, edge->fraction) + float(edge->offset)
                               : Mathf::Lerp((*sides)[3].y, (*sides)[1].y, edge->fraction) + float(edge->offset);
            return;
        }
        const Vector3 p = TargetLocalPosition(edge, parent);
        value = (horizontal ? p.x : p.y) + float(edge->offset);
    };
    place(leftEdge, true, left);
    place(rightEdge, true, right);
    place(bottomEdge, false, bottom);
    place(topEdge, false, top);

    // Anchored edges are measured in the parent's space, while the region's centre is relative to
    // the panel and excludes the scroll, so both are taken off. Edges at 50 and 250 with the panel
    // at 20 and a scroll of 10 give a centre of 120 and a width of 200.
    offset.x += clipScroll.x;
    offset.y += clipScroll.y;
    const float cx = Mathf::Lerp(left - offset.x, right - offset.x, 0.5f);
    const float cy = Mathf::Lerp(bottom - offset.y, top - offset.y, 0.5f);
    // Edges that meet or cross would give a zero or negative size, so it is held to at least 2 and
    // at least the soft edge.
    const float w = std::max(right - left, std::max(2.0f, softEdge.x));
    const float h = std::max(top - bottom, std::max(2.0f, softEdge.y));
    set_baseClipRegion(Vector4(cx, cy, w, h));
}

// ---- keeping content inside ----

Vector3 UIPanel::ConstrainOffset(Vector2 min, Vector2 max)
{
    const Vector4 r = get_finalClipRegion();
    Vector2 areaMin(r.x - r.z * 0.5f, r.y - r.w * 0.5f);
    Vector2 areaMax(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    // Pulls each side in by the soft edge, so that content comes to rest clear of the fading
    // border: -100 to 100 with a softness of 10 becomes -90 to 90.
    if (padSoftEdge && clipping == ClipMode::SoftEdge)
    {
        areaMin = Vector2(areaMin.x + softEdge.x, areaMin.y + softEdge.y);
        areaMax = Vector2(areaMax.x - softEdge.x, areaMax.y - softEdge.y);
    }
    const Vector2 o = UiKitMath::ConstrainOffset(min, max, areaMin, areaMax);
    return Vector3(o.x, o.y, 0.0f);
}

// Returns true when the target had to move. Only an immediate move also shifts the caller's
// bounds; with a spring they still describe the old place.
bool UIPanel::KeepInside(Transform* target, OrvexEngine::Bounds& bounds, bool immediate)
{
    if (!Live(target))
        return false;
    const Vector3 bmin = bounds.get_min();
    const Vector3 bmax = bounds.get_max();
    Vector2 min(bmin.x, bmin.y);
    Vector2 max(bmax.x, bmax.y);
    float ps = 1.0f;
    UIRootScaler* root = get_rootScaler();
    // Without clipping, the bounds are divided by the root's pixel scale for the comparison, and
    // the offset is multiplied back into the target's units. At a scale of 0.5, a bound of 100 is
    // compared as 200 and an offset of 20 moves the target by 10.
    if (clipping == ClipMode::None && Live(root))
        ps = root->get_pixelScale();
    if (ps != 1.0f)
    {
        min = Vector2(min.x / ps, min.y / ps);
        max = Vector2(max.x / ps, max.y / ps);
    }
    const Vector3 offset = ConstrainOffset(min, max) * ps;
    if (offset.x == 0.0f && offset.y == 0.0f)
        return false;
    if (immediate)
    {
        target->set_localPosition(target->get_localPosition() + offset);
        bounds.set_center(bounds.get_center() + offset);
        // A spring still running would pull the target away from the place just set, so it is
        // switched off.
        SpringPosition* spring = target->get_gameObject()->GetComponent<SpringPosition>();
        if (Live(spring))
            spring->set_enabled(false);
    }
    else if (SpringPosition* spring =
                 SpringPosition::Begin(target->get_gameObject(), target->get_localPosition() + offset, 13.0f))
    {
        // Unscaled time lets the spring finish even while game time is paused, and local space
        // matches the goal, which was built from localPosition.
        spring->useUnscaledTime = true;
        spring->worldSpace = false;
    }
    return true;
}

bool UIPanel::KeepInside(Transform* target, bool immediate)
{
    if (!Live(target))
        return false;
    // The bounds are measured in this panel's space and are local to this call, so the caller
    // doesn't see the shift an immediate move applies to them.
    OrvexEngine::Bounds bounds = UiKitMath::LocalWidgetBounds(get_ownTransform(), target);
    return KeepInside(target, bounds, immediate);
}

} // namespace Quenmoor
