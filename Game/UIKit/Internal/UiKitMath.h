#pragma once
// UiKitMath: the kit's small numeric and geometric operations: index and
// angle helpers, hexadecimal and packed colours, pivot offsets, moving a
// widget by its edges within size limits, frame-rate independent springs
// and the size of a widget for the screen's density. No state.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class UIAnchoredRect;
class UIElement;
enum class PivotPoint : int32_t;

class UiKitMath final : public System::Object
{
    ZELKOR_CLASS(UiKitMath, System::Object)

    static constexpr int32_t kMaxWidgetSize = 100000;

    static float BlendUnclamped(float from, float to, float factor) { return to * factor + from * (1.0f - factor); }
    static int32_t ClampToIndex(int32_t value, int32_t count);
    static int32_t WrapIndex(int32_t value, int32_t count);
    static float NormalizeDegrees(float angle);
    static float FractionalPart(float value);

    static int32_t HexDigitValue(char16_t digit);
    static char16_t HexDigitChar(int32_t value);
    static System::String* FormatHex2(int32_t value);
    static System::String* FormatHex6(int32_t value);
    static System::String* FormatHex8(int32_t value);
    static int32_t ColorToPacked(OrvexEngine::Color colour);
    static OrvexEngine::Color PackedToColor(uint32_t value);
    static System::String* FormatBits(int32_t value, int32_t bitCount);

    static OrvexEngine::Vector2 PivotOffset(PivotPoint pivot);
    static PivotPoint PivotFromOffset(OrvexEngine::Vector2 offset);

    // Moves the rectangle by whole pixels and its anchors with it.
    static void ShiftRect(UIAnchoredRect* rect, float x, float y);
    static void ShiftWidget(UIElement* widget, float x, float y);
    // The centre pivot takes a wanted size; the others a handle movement.
    static void ResizeAroundPivot(UIElement* widget, PivotPoint pivot, float x, float y, int32_t minWidth = 2,
                                  int32_t minHeight = 2, int32_t maxWidth = kMaxWidgetSize,
                                  int32_t maxHeight = kMaxWidgetSize);
    static void MoveWidgetEdges(UIElement* widget, float left, float bottom, float right, float top,
                                int32_t minWidth = 2, int32_t minHeight = 2, int32_t maxWidth = kMaxWidgetSize,
                                int32_t maxHeight = kMaxWidgetSize);

    // One step per millisecond of the frame (at most a second), so the
    // smoothing is the same at any frame rate.
    static float SpringFactor(float strength, float deltaTime);
    static float SpringStep(float from, float to, float strength, float deltaTime);
    static OrvexEngine::Vector2 SpringStep(OrvexEngine::Vector2 from, OrvexEngine::Vector2 to, float strength,
                                           float deltaTime);
    static OrvexEngine::Vector3 SpringStep(OrvexEngine::Vector3 from, OrvexEngine::Vector3 to, float strength,
                                           float deltaTime);
    static OrvexEngine::Quaternion SpringStep(OrvexEngine::Quaternion from, OrvexEngine::Quaternion to, float strength,
                                              float deltaTime);
    // Slows the velocity and answers the movement for this frame.
    static OrvexEngine::Vector3 DampenVelocity(OrvexEngine::Vector3& velocity, float strength, float deltaTime);
    static OrvexEngine::Vector2 DampenVelocity(OrvexEngine::Vector2& velocity, float strength, float deltaTime);
    static float TurnTowards(float from, float to, float maxAngle);

    static float DistanceToSegment(OrvexEngine::Vector2 point, OrvexEngine::Vector2 a, OrvexEngine::Vector2 b);
    // 0 inside the quadrangle, else the distance to its nearest edge.
    static float DistanceToQuad(const OrvexEngine::Vector2 (&screenPoints)[4], OrvexEngine::Vector2 point);
    static float DistanceToQuad(const OrvexEngine::Vector3 (&worldPoints)[4], OrvexEngine::Vector2 point,
                                OrvexEngine::Camera* camera);
    static OrvexEngine::Vector2 ConstrainOffset(OrvexEngine::Vector2 minRect, OrvexEngine::Vector2 maxRect,
                                                OrvexEngine::Vector2 minArea, OrvexEngine::Vector2 maxArea);

    // Pixel rectangles have y downwards, texture rectangles y upwards.
    static OrvexEngine::Rect PixelRectToUv(OrvexEngine::Rect rect, int32_t width, int32_t height);
    static OrvexEngine::Rect UvRectToPixels(OrvexEngine::Rect rect, int32_t width, int32_t height, bool round);
    // All four edges on whole numbers.
    static OrvexEngine::Rect SnapRect(OrvexEngine::Rect rect);
    static OrvexEngine::Rect SnapUvRect(OrvexEngine::Rect rect, int32_t width, int32_t height);

    // The world box of the enabled widgets on t and its active descendants.
    static OrvexEngine::Bounds WorldWidgetBounds(OrvexEngine::Transform* t);
    // The box of content's widgets in relativeTo's space; a clipping panel
    // below content counts as its clip region.
    static OrvexEngine::Bounds LocalWidgetBounds(OrvexEngine::Transform* t)
    {
        return LocalWidgetBounds(t, t, false, true);
    }
    static OrvexEngine::Bounds LocalWidgetBounds(OrvexEngine::Transform* t, bool considerInactive)
    {
        return LocalWidgetBounds(t, t, considerInactive, true);
    }
    static OrvexEngine::Bounds LocalWidgetBounds(OrvexEngine::Transform* relativeTo, OrvexEngine::Transform* content)
    {
        return LocalWidgetBounds(relativeTo, content, false, true);
    }
    static OrvexEngine::Bounds LocalWidgetBounds(OrvexEngine::Transform* relativeTo, OrvexEngine::Transform* content,
                                                 bool considerInactive, bool considerChildren);

    // A screen point in t's (or t's parent's) space, through the camera that
    // sees t's layer; the point itself, with a warning, without one.
    static OrvexEngine::Vector2 ScreenToLocal(OrvexEngine::Vector2 screenPos, OrvexEngine::Transform* relativeTo);
    static OrvexEngine::Vector2 ScreenToParentLocal(OrvexEngine::Vector2 screenPos, OrvexEngine::Transform* relativeTo);
    // Where a world point seen by worldCamera lies on uiCamera's view.
    static OrvexEngine::Vector3 WorldToUiLocal(OrvexEngine::Vector3 worldPos, OrvexEngine::Camera* worldCamera,
                                               OrvexEngine::Camera* uiCamera, OrvexEngine::Transform* relativeTo);
    static void PlaceOverWorld(OrvexEngine::Transform* t, OrvexEngine::Vector3 worldPos,
                               OrvexEngine::Camera* worldCamera, OrvexEngine::Camera* uiCamera);
    static void PlaceOverWorld(OrvexEngine::Transform* t, OrvexEngine::Vector3 worldPos,
                               OrvexEngine::Camera* worldCamera);
    static void PlaceOverWorld(OrvexEngine::Transform* t, OrvexEngine::Transform* target);

    // A height in pixels scaled from the screen's density to 96 dpi, even.
    static int32_t ScaleForDpi(float height);
    static int32_t ScaleForDpi(float height, float dpi, int32_t platform);
};

} // namespace Quenmoor
