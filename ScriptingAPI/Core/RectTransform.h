#pragma once
// OrvexEngine.RectTransform: the layout values of a canvas element through
// the engine, and the corner, offset and edge arithmetic over them on the
// script side. Every computed member reads the values as they stand.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{

class RectTransform;

// Which values of a rect transform a layout driver owns. Kept by the canvas
// UI; this player tracks nothing, so both operations do nothing.
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
};

struct DrivenPropertyTracker
{
    void Add(Object* driver, RectTransform* rectTransform, DrivenTransformProperties drivenProperties)
    {
        (void)driver, (void)rectTransform, (void)drivenProperties;
    }
    void Clear() {}
};

class RectTransform final : public Transform
{
    ZELKOR_CLASS(RectTransform, Transform)

    using ReapplyDrivenPropertiesCallback = System::Delegate<void(RectTransform*)>;

    enum Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    static void Cctor();
    static void add_reapplyDrivenProperties(ReapplyDrivenPropertiesCallback* handler);
    static void remove_reapplyDrivenProperties(ReapplyDrivenPropertiesCallback* handler);
    // Called by the engine by name when driven values must be applied again.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(const Vector2& value);
    Vector2 get_anchorMax();
    void set_anchorMax(const Vector2& value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(const Vector2& value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(const Vector2& value);
    Vector2 get_pivot();
    void set_pivot(const Vector2& value);

    // Bottom-left, top-left, top-right, bottom-right. A null array or one of
    // fewer than four elements logs an error and is left alone; elements past
    // the fourth are not touched.
    void GetLocalCorners(System::Array<Vector3>* fourCornersArray);
    void GetWorldCorners(System::Array<Vector3>* fourCornersArray);

    Vector2 get_offsetMin();
    void set_offsetMin(const Vector2& value);
    Vector2 get_offsetMax();
    void set_offsetMax(const Vector2& value);

    // Anchors both to the edge, the size on that axis and the pivot inset.
    void SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    // An axis other than 0 or 1 raises IndexOutOfRangeException.
    void SetSizeWithCurrentAnchors(int32_t axis, float size);
    // The parent's rect size when the parent is a live rect transform, else 0.
    Vector2 GetParentSize();

    static constexpr const char* kLocalCornersMessage =
        "Calling GetLocalCorners with an array that is null or has less than 4 elements.";
    static constexpr const char* kWorldCornersMessage =
        "Calling GetWorldCorners with an array that is null or has less than 4 elements.";

    static ReapplyDrivenPropertiesCallback* s_ReapplyDrivenProperties;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::DrivenTransformProperties);
ZELKOR_VALUE_TYPE(OrvexEngine::DrivenPropertyTracker);
