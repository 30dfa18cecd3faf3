/*
 * Tests screen points against rect transforms and rounds UI points and rectangles to a canvas's
 * pixels. The hit test works on the four world corners, in plain x and y or along a camera ray.
 * Both adjust functions build a Snapper through MakeSnapper, add the rounding offset of the
 * element's ancestors, round in canvas space and map the result back to the element's space. If no
 * Snapper can be made, the input comes back unchanged.
 */
#include "Runtime/Canvas/RectTransformUtility.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Projects p onto the line and clamps to the segment's ends. For a (0,0), b (2,0) and p (5,4), t
// is 2.5, clamped to 1, and the distance is 5. A segment of no length is treated as the point a.
float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// x, y and z of m x (x, y, z, 1) divided by w; false when w is about 0.
bool Project(const Matrix4x4f& m, float x, float y, float z, float out[3])
{
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    // Written as a negated comparison so that a NaN w is refused too.
    if (!(std::fabs(w) > 1e-7f))
        return false;
    out[0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    out[1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    out[2] = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
    return true;
}

// Carries a point from element to canvas space and back. rx and ry are the canvas rectangle's
// origin, from which whole steps are counted; s is the root canvas's scale and must not be zero.
struct Snapper
{
    Matrix4x4f toCanvas, fromCanvas;
    float rx = 0, ry = 0, s = 1;

    Vector2f Snap(float x, float y, const Vector3f& o) const
    {
        float q[3];
        if (!Project(toCanvas, x + o.x, y + o.y, o.z, q))
            q[0] = q[1] = q[2] = 0;
        // With s 2, rx -50 and q 10.3, the floor takes 20.6 + 50 + 0.5 = 71.1 down to 71, and (-50
        // + 71) / 2 gives 10.5.
        const float sx = (rx + std::floor(s * q[0] - rx + 0.5f)) / s;
        const float sy = (ry + std::floor(s * q[1] - ry + 0.5f)) / s;
        float r[3];
        // The unrounded depth q[2] goes back in, so only x and y are snapped.
        if (!Project(fromCanvas, sx, sy, q[2], r))
            return Vector2f(0, 0);
        return Vector2f(r[0], r[1]);
    }
};

// False when the point stays as it is.
bool MakeSnapper(Transform* element, Canvas* canvas, Snapper& out)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kCanvasWorldMode)
        return false;
    out.s = canvas->GetRootCanvas()->m_ScaleFactor;
    // Snap and ParentPixelOffset divide by the scale, so zero has to be refused here.
    if (out.s == 0 || canvas->GetGameObjectPtr() == nullptr)
        return false;
    auto* canvasRect = dynamic_cast<RectTransform*>(canvas->GetGameObject().GetTransform());
    if (canvasRect == nullptr)
        return false;
    Matrix4x4f worldToCanvas, elementToWorld;
    canvasRect->GetWorldToLocalMatrix(worldToCanvas);
    element->GetLocalToWorldMatrix(elementToWorld);
    MultiplyMatrices4x4(worldToCanvas, elementToWorld, out.toCanvas);
    // An element scaled to zero on an axis has no inverse and cannot be mapped back.
    if (!Matrix4x4f::InvertFull(out.toCanvas, out.fromCanvas))
        return false;
    const Rectf& r = canvasRect->GetRect();
    out.rx = r.x;
    out.ry = r.y;
    return true;
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform& rt, const Vector2f& point, Camera* camera)
{
    const Rectf r = rt.GetRect();
    // The corners run round the rectangle, so neighbours form its edges, and 0-1-2 with 0-2-3
    // cover it.
    const Vector3f corners[4] = {rt.TransformPoint(Vector3f(r.x, r.y, 0)),
                                 rt.TransformPoint(Vector3f(r.x, r.y + r.height, 0)),
                                 rt.TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0)),
                                 rt.TransformPoint(Vector3f(r.x + r.width, r.y, 0))};
    if (camera == nullptr)
    {
        bool inside = false;
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& a = corners[i];
            const Vector3f& b = corners[(i + 1) % 4];
            // Each edge to the right of the point flips the result, so an odd number means inside.
            // The first test also rules out horizontal edges, whose division would be by zero.
            if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
        if (inside)
            return true;
        // The crossing test misses some edge points: in a square from 0 to 10, (10,5) crosses
        // nothing, yet its distance to the right edge is 0.
        float distance = INFINITY;
        for (int i = 0; i < 4; ++i)
            distance = std::min(distance, DistanceToSegment(point, Vector2f(corners[i].x, corners[i].y),
                                                            Vector2f(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y)));
        return distance == 0;
    }
    const Ray ray = camera->ScreenPointToRay(point);
    float t;
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2], t) ||
           IntersectRayTriangle(ray, corners[0], corners[2], corners[3], t);
}

// Sums how far rounding would shift each parent between the element and the canvas, both excluded.
// With s 2, a local x of 1.3 scales to 2.6, rounds to 3 and adds 0.4, which is 0.2 after the
// division. Using 0.4999 sends exact halves down.
Vector3f ParentPixelOffset(Transform& element, Canvas& canvas, float s)
{
    Transform* stop = canvas.GetGameObjectPtr() != nullptr ? canvas.GetGameObject().GetTransform() : nullptr;
    Vector3f o(0, 0, 0);
    for (Transform* t = element.GetParent(); t != nullptr && t != stop; t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        o.x += std::floor(s * p.x + 0.4999f) - s * p.x;
        o.y += std::floor(s * p.y + 0.4999f) - s * p.y;
    }
    return Vector3f(o.x / s, o.y / s, o.z / s);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    Snapper snapper;
    if (!MakeSnapper(element, canvas, snapper))
        return point;
    return snapper.Snap(point.x, point.y, ParentPixelOffset(*element, *canvas, snapper.s));
}

Rectf PixelAdjustRect(RectTransform* rt, Canvas* canvas)
{
    if (rt == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rt->GetRect();
    Snapper snapper;
    if (!MakeSnapper(rt, canvas, snapper))
        return r;
    const Vector3f o = ParentPixelOffset(*rt, *canvas, snapper.s);
    // Snaps the middle of each side and takes the size from the results, so the size can change:
    // sides at 0.4 and 10.6 that round to 0 and 11 turn a width of 10.2 into 11.
    const Vector2f left = snapper.Snap(r.x, r.y + r.height / 2, o);
    const Vector2f bottom = snapper.Snap(r.x + r.width / 2, r.y, o);
    const Vector2f right = snapper.Snap(r.x + r.width, r.y + r.height / 2, o);
    const Vector2f top = snapper.Snap(r.x + r.width / 2, r.y + r.height, o);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
