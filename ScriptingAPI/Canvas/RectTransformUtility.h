#pragma once
// OrvexEngine.RectTransformUtility: screen-point hit tests and pixel snapping
// of UI rectangles (internal calls), screen points onto a rectangle's plane,
// and mirroring or swapping a rectangle's layout (here).
#include "Platform/ScriptRuntime/Core/Object.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
}

namespace OrvexEngine
{
class Camera;
class Canvas;
class RectTransform;
class Transform;

class RectTransformUtility final : public System::Object
{
    ZELKOR_CLASS(RectTransformUtility, System::Object)

    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);

    // Without a live camera: from z = -100 straight along +z.
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    // A null rect raises NullReferenceException; a miss leaves the output zero.
    static bool ScreenToRectPlaneWorldPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector3& worldPoint);
    static bool ScreenToRectPlaneLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector2& localPoint);

    // Axis 0 is x, 1 is y (others raise the Vector2 index failure). A null or
    // destroyed rect is ignored; children are mirrored before their parent.
    static void MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);

    // Run by the class's initialisation.
    static void Cctor();

    static System::Array<Vector3>* s_Corners;
};

} // namespace OrvexEngine
