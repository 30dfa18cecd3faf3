/*
 * Converts screen points into points on a UI rectangle and rearranges rectangle layouts. Hit
 * testing and pixel adjustment are passed to the engine, while the rest is computed here. The
 * screen conversions build on one another: a screen point becomes a ray, the ray is cut with the
 * rectangle's plane to give a world point, and that point is moved into the rectangle's local
 * space. The layout methods read and write the RectTransform's properties and can walk down
 * through its children.
 */
#include "ScriptingAPI/Canvas/RectTransformUtility.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Quaternion.h"


ZELKOR_REGISTER_CLASS(OrvexEngine::RectTransformUtility, "OrvexEngine", "RectTransformUtility", "OrvexEngine")
{
    b.Sealed();
    b.StaticConstructor<&OrvexEngine::RectTransformUtility::Cctor>();
    ZELKOR_STATIC_FIELD(s_Corners, Private);
    ZELKOR_METHOD(RectangleContainsScreenPoint);
    ZELKOR_METHOD(PixelAdjustPoint);
    ZELKOR_METHOD(PixelAdjustRect);
    ZELKOR_METHOD(ScreenPointToRay);
    ZELKOR_METHOD(ScreenToRectPlaneWorldPoint);
    ZELKOR_METHOD(ScreenToRectPlaneLocalPoint);
    ZELKOR_METHOD(MirrorLayoutOnAxis);
    ZELKOR_METHOD(SwapLayoutAxes);
}

namespace OrvexEngine
{

using zelkor::EngineRef;
using zelkor::InternalCall;
using zelkor::kStaticCall;

System::Array<Vector3>* RectTransformUtility::s_Corners = nullptr;

void RectTransformUtility::Cctor()
{
    // Holds four vectors. The field stays null until the registered static constructor has run.
    s_Corners = System::Array<Vector3>::New(4);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
{
    static InternalCall<bool(RectTransform*, Vector2&, Camera*)> s_Call(
        "OrvexEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint", kStaticCall);
    return s_Call(rect, screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    static InternalCall<void(Vector2&, Transform*, Canvas*, Vector2&)> s_Call(
        "OrvexEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", kStaticCall);
    // The engine returns its result through this reference, so the caller gets (0, 0) if the call
    // writes nothing.
    Vector2 output(0, 0);
    s_Call(point, elementTransform, canvas, output);
    return output;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    static InternalCall<Rect(RectTransform*, Canvas*)> s_Call("OrvexEngine.RectTransformUtility::PixelAdjustRect",
                                                              kStaticCall);
    return s_Call(rectTransform, canvas);
}

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    // Testing through EngineRef rather than the raw pointer sends a destroyed camera to the
    // fallback as well as a null one.
    EngineRef<Camera> camera = cam;
    if (camera)
        return camera->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0));
    // Screen units are used directly as world units here: the point (200, 50) gives the origin
    // (200, 50, -100), and a plane at z = 0 is met after a distance of 100.
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3(0, 0, 1));
}

bool RectTransformUtility::ScreenToRectPlaneWorldPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                       Vector3& worldPoint)
{
    worldPoint = Vector3(0, 0, 0);
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    EngineRef<RectTransform> target = rect;
    // The plane passes through the rectangle's position, with the rectangle's own -z axis as its
    // normal. For an unrotated rectangle the normal is (0, 0, -1), facing the fallback ray that
    // travels along +z.
    const Plane plane(target->get_rotation() * Vector3(0, 0, -1), target->get_position());
    float distance = 0;
    if (!plane.Raycast(ray, distance))
        return false;
    worldPoint = ray.origin + ray.direction * distance;
    return true;
}

bool RectTransformUtility::ScreenToRectPlaneLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                       Vector2& localPoint)
{
    localPoint = Vector2(0, 0);
    Vector3 worldPoint;
    if (!ScreenToRectPlaneWorldPoint(rect, screenPoint, cam, worldPoint))
        return false;
    // The z part can be dropped because the point was found on the rectangle's own plane.
    const Vector3 local = EngineRef<RectTransform>(rect)->InverseTransformPoint(worldPoint);
    localPoint = Vector2(local.x, local.y);
    return true;
}

namespace
{
// The children that are rect transforms and alive, read one index at a time
// (a callee may change the child count).
template <class Visit> void ForEachRectChild(RectTransform* rect, Visit visit)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        EngineRef<RectTransform> child = zelkor::As<RectTransform>(rect->GetChild(i));
        if (child)
            visit(child.Get());
    }
}

Vector2 Swapped(Vector2 value)
{
    return Vector2(value.y, value.x);
}
} // namespace

void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    EngineRef<RectTransform> target = rect;
    if (!target)
        return;
    // Children are passed keepPositioning = false whatever the caller chose, so that flag protects
    // just the topmost rectangle. Its descendants have their positions and anchors mirrored too.
    if (recursive)
        ForEachRectChild(rect, [axis](RectTransform* child) { MirrorLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = target->get_pivot();
    // Reflects the pivot within the 0 to 1 range: 0.25 becomes 0.75, and a centred 0.5 stays put.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    target->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 anchoredPosition = target->get_anchoredPosition();
    anchoredPosition.set_Item(axis, -anchoredPosition.get_Item(axis));
    target->set_anchoredPosition(anchoredPosition);

    Vector2 anchorMin = target->get_anchorMin();
    Vector2 anchorMax = target->get_anchorMax();
    // The old minimum is saved because the next line overwrites it. The two anchors trade places
    // as they are reflected, which keeps min below max: 0.1 and 0.4 become 0.6 and 0.9. Without
    // the saved value the new maximum would come out as 0.4.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    target->set_anchorMin(anchorMin);
    target->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    EngineRef<RectTransform> target = rect;
    if (!target)
        return;
    if (recursive)
        ForEachRectChild(rect, [](RectTransform* child) { SwapLayoutAxes(child, false, true); });

    // Pivot and size are swapped even when keepPositioning is set: a size delta of (200, 50)
    // becomes (50, 200). The flag holds back just the anchored position and the anchors.
    target->set_pivot(Swapped(target->get_pivot()));
    target->set_sizeDelta(Swapped(target->get_sizeDelta()));
    if (keepPositioning)
        return;
    target->set_anchoredPosition(Swapped(target->get_anchoredPosition()));
    target->set_anchorMin(Swapped(target->get_anchorMin()));
    target->set_anchorMax(Swapped(target->get_anchorMax()));
}

} // namespace OrvexEngine
