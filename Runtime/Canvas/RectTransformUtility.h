#pragma once
// Screen-point hits on rect transforms and snapping of UI points and
// rectangles to a canvas's pixel grid.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

class Camera;
class Canvas;
class RectTransform;
class Transform;

// Without a camera the point is tested in world x and y (edges count as
// inside); with one, the camera's ray against the rectangle's two triangles.
bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2f& point, Camera* camera);
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
// The ancestors' rounding offset of an element below a canvas of scale s.
Vector3f ParentPixelOffset(Transform& element, Canvas& canvas, float scale);
