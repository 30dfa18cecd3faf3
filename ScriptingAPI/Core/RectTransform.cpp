/*
 * Registers the rect transform and its driven-property types with the script runtime and
 * implements the members. The plain layout values are read from and written to the engine through
 * internal calls, and no copy of them is kept here. Corners, offsets and edge placement are worked
 * out from those getters, and the results go back through the matching setters, so one computed
 * setter makes several engine calls in a fixed order. Apart from the call objects, the state held
 * here is one static delegate, which the add and remove methods edit and
 * SendReapplyDrivenProperties invokes.
 */
#include "ScriptingAPI/Core/RectTransform.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Math/ValueSupport.h"

// Only the two end values have names: None is 0, and All is -1, which has every bit of the int32_t
// set.
ZELKOR_REGISTER_ENUM(OrvexEngine::DrivenTransformProperties, "OrvexEngine", "DrivenTransformProperties", "OrvexEngine")
{
    using OrvexEngine::DrivenTransformProperties;
    b.Value("None", DrivenTransformProperties::None).Value("All", DrivenTransformProperties::All);
}

// The body is empty because the struct has no fields, and its two operations are not exposed by
// name.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::DrivenPropertyTracker, "OrvexEngine", "DrivenPropertyTracker", "OrvexEngine") {}

// Edge and axis arguments are registered as plain int32_t, so a script can pass numbers outside
// the Edge and Axis enums; the methods below have to cope with them.
ZELKOR_REGISTER_CLASS(OrvexEngine::RectTransform, "OrvexEngine", "RectTransform", "OrvexEngine")
{
    b.StaticConstructor<&OrvexEngine::RectTransform::Cctor>();
    ZELKOR_STATIC_FIELD(s_ReapplyDrivenProperties, Private);
    ZELKOR_METHOD(add_reapplyDrivenProperties);
    ZELKOR_METHOD(remove_reapplyDrivenProperties);
    ZELKOR_METHOD(SendReapplyDrivenProperties);
    ZELKOR_METHOD(get_rect);
    ZELKOR_METHOD(get_anchorMin);
    ZELKOR_METHOD(set_anchorMin);
    ZELKOR_METHOD(get_anchorMax);
    ZELKOR_METHOD(set_anchorMax);
    ZELKOR_METHOD(get_anchoredPosition);
    ZELKOR_METHOD(set_anchoredPosition);
    ZELKOR_METHOD(get_sizeDelta);
    ZELKOR_METHOD(set_sizeDelta);
    ZELKOR_METHOD(get_pivot);
    ZELKOR_METHOD(set_pivot);
    ZELKOR_METHOD(GetLocalCorners);
    ZELKOR_METHOD(GetWorldCorners);
    ZELKOR_METHOD(get_offsetMin);
    ZELKOR_METHOD(set_offsetMin);
    ZELKOR_METHOD(get_offsetMax);
    ZELKOR_METHOD(set_offsetMax);
    ZELKOR_METHOD(SetInsetAndSizeFromParentEdge);
    ZELKOR_METHOD(SetSizeWithCurrentAnchors);
    ZELKOR_METHOD(GetParentSize);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;

// Null means that nobody has subscribed.
RectTransform::ReapplyDrivenPropertiesCallback* RectTransform::s_ReapplyDrivenProperties = nullptr;

namespace
{
using RectCall = InternalCall<void(RectTransform*, Vector2&)>;

constexpr int kLogLevelError = 2;

// Tests for null before reading the length, so a null array takes the logging path. The caller
// passes its own message, so the log names the method the script called.
bool HasFourCorners(System::Array<Vector3>* corners, const char* message)
{
    if (corners != nullptr && corners->Length() >= 4)
        return true;
    Debug::Internal_Log(kLogLevelError, System::String::New(message), nullptr);
    return false;
}
} // namespace

void RectTransform::Cctor()
{
    s_ReapplyDrivenProperties = nullptr;
}

// Combine's result replaces the field, so later sends see the new handler list. A first
// subscription combines with null.
void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenPropertiesCallback* handler)
{
    s_ReapplyDrivenProperties = ReapplyDrivenPropertiesCallback::Combine(s_ReapplyDrivenProperties, handler);
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenPropertiesCallback* handler)
{
    s_ReapplyDrivenProperties = ReapplyDrivenPropertiesCallback::Remove(s_ReapplyDrivenProperties, handler);
}

// Reads the field once into a local and invokes that, so the pointer tested is the pointer used.
// With no subscribers the call does nothing.
void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    if (ReapplyDrivenPropertiesCallback* handlers = s_ReapplyDrivenProperties)
        handlers->Invoke(driven);
}

Rect RectTransform::get_rect()
{
    // The object travels as the explicit first argument, and the engine fills the Rect through the
    // reference instead of returning it.
    static InternalCall<void(RectTransform*, Rect&)> s_Call("OrvexEngine.RectTransform::INTERNAL_get_rect",
                                                            kInstanceCall);
    Rect value;
    s_Call(this, value);
    return value;
}

// Defines one getter and setter pair. Name is pasted into the C++ method names and also into the
// engine's call name, so anchorMin gives get_anchorMin and "INTERNAL_get_anchorMin"; renaming one
// renames the other. Both directions share the RectCall signature, which takes a non-const
// reference, hence ByRef around the setter's const argument.
#define ORVEX_RECT_VALUE(Name)                                                                                         \
    Vector2 RectTransform::get_##Name()                                                                                \
    {                                                                                                                  \
        static RectCall s_Call("OrvexEngine.RectTransform::INTERNAL_get_" #Name, kInstanceCall);                       \
        Vector2 value;                                                                                                 \
        s_Call(this, value);                                                                                           \
        return value;                                                                                                  \
    }                                                                                                                  \
    void RectTransform::set_##Name(const Vector2& value)                                                               \
    {                                                                                                                  \
        static RectCall s_Call("OrvexEngine.RectTransform::INTERNAL_set_" #Name, kInstanceCall);                       \
        s_Call(this, detail::ByRef(value));                                                                            \
    }

ORVEX_RECT_VALUE(anchorMin)
ORVEX_RECT_VALUE(anchorMax)
ORVEX_RECT_VALUE(anchoredPosition)
ORVEX_RECT_VALUE(sizeDelta)
ORVEX_RECT_VALUE(pivot)
#undef ORVEX_RECT_VALUE

void RectTransform::GetLocalCorners(System::Array<Vector3>* fourCornersArray)
{
    if (!HasFourCorners(fourCornersArray, kLocalCornersMessage))
        return;
    // The rect is fetched once, so all four corners come from the same reading. With x -50, y -20,
    // width 100 and height 40 they are (-50,-20), (-50,20), (50,20) and (50,-20).
    const Rect r = get_rect();
    System::Array<Vector3>& corners = *fourCornersArray;
    corners[0] = Vector3(r.x, r.y, 0.0f);
    corners[1] = Vector3(r.x, r.y + r.height, 0.0f);
    corners[2] = Vector3(r.x + r.width, r.y + r.height, 0.0f);
    corners[3] = Vector3(r.x + r.width, r.y, 0.0f);
}

void RectTransform::GetWorldCorners(System::Array<Vector3>* fourCornersArray)
{
    // Checked here as well as in GetLocalCorners, so that a bad array is logged once, under this
    // method's name, and the transform is never touched.
    if (!HasFourCorners(fourCornersArray, kWorldCornersMessage))
        return;
    // The caller's array doubles as working space: it holds local corners first, and the loop then
    // overwrites each with its world position.
    GetLocalCorners(fourCornersArray);
    Transform* transform = zelkor::NotNull(get_transform());
    System::Array<Vector3>& corners = *fourCornersArray;
    // Stops at four rather than at the array's length, because later elements hold the caller's
    // own data.
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = transform->TransformPoint(corners[i]);
}

// The lower-left corner relative to the anchors: the pivot's position less the part of the size
// that lies before the pivot. Position 0, size 100 and pivot 0.5 give -50.
Vector2 RectTransform::get_offsetMin()
{
    const Vector2 position = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    return Vector2(position.x - size.x * pivot.x, position.y - size.y * pivot.y);
}

// Moves the lower-left corner and leaves offsetMax where it was. From position 0, size 100 and
// pivot 0.5, setting -30 gives offset 20, size 80 and position 10; the corners are then 10 - 40 =
// -30 and 10 + 40 = 50, the latter unchanged.
void RectTransform::set_offsetMin(const Vector2& value)
{
    // The difference has to be taken before any write, since get_offsetMin is computed from the
    // size and position changed below.
    const Vector2 current = get_offsetMin();
    const Vector2 offset(value.x - current.x, value.y - current.y);
    const Vector2 size = get_sizeDelta();
    set_sizeDelta(Vector2(size.x - offset.x, size.y - offset.y));
    const Vector2 position = get_anchoredPosition();
    const Vector2 pivot = get_pivot();
    set_anchoredPosition(Vector2(position.x + offset.x * (1.0f - pivot.x), position.y + offset.y * (1.0f - pivot.y)));
}

// Mirror of get_offsetMin, using the share of the size beyond the pivot: position 0, size 100 and
// pivot 0.25 give 75.
Vector2 RectTransform::get_offsetMax()
{
    const Vector2 position = get_anchoredPosition();
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    return Vector2(position.x + size.x * (1.0f - pivot.x), position.y + size.y * (1.0f - pivot.y));
}

// Grows or shrinks towards the upper right, with offsetMin held still. Here the position shifts by
// the pivot's share of the offset: from position 0, size 100 and pivot 0.25, setting 95 gives
// offset 20, size 120 and position 5, so the lower corner stays at 5 - 30 = -25.
void RectTransform::set_offsetMax(const Vector2& value)
{
    const Vector2 current = get_offsetMax();
    const Vector2 offset(value.x - current.x, value.y - current.y);
    const Vector2 size = get_sizeDelta();
    set_sizeDelta(Vector2(size.x + offset.x, size.y + offset.y));
    const Vector2 position = get_anchoredPosition();
    const Vector2 pivot = get_pivot();
    set_anchoredPosition(Vector2(position.x + offset.x * pivot.x, position.y + offset.y * pivot.y));
}

void RectTransform::SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    // Top and Bottom work on y (1); every other number falls to x (0). A value outside the enum is
    // therefore handled like Left.
    const int32_t axis = (edge == Top || edge == Bottom) ? 1 : 0;
    const bool end = edge == Right || edge == Top;
    const float anchor = end ? 1.0f : 0.0f;

    // Each vector is read whole, changed on one axis and written back, which preserves the other
    // axis. Giving both anchors the same value removes any stretch, so sizeDelta below is the full
    // size.
    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);

    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The inset is measured inwards, so it is negative from the right or top edge. With inset 10,
    // size 100 and pivot 0.5, Left gives 10 + 50 = 60 and Right gives -10 - 50 = -60.
    position.set_Item(axis, end ? -inset - size * (1.0f - pivot) : inset + size * pivot);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(int32_t axis, float size)
{
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    // The length the anchors already cover. With a parent of 400 and anchors at 0.25 and 0.75 it
    // is 200, so a requested size of 300 stores a sizeDelta of 100. Without a usable parent it is
    // 0 and the size is stored as given.
    const float spanned = parentSize.get_Item(axis) * (get_anchorMax().get_Item(axis) - get_anchorMin().get_Item(axis));
    sizeDelta.set_Item(axis, size - spanned);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Transform* parent = get_parent();
    // The null test must come first because the next one dereferences the parent. Comparing the
    // exact class is enough to allow the cast below, as RectTransform is final.
    if (parent == nullptr || parent->GetClass() != zelkor::ClassOf<RectTransform>() ||
        !Object::IsNativeObjectAlive(parent))
        return Vector2();
    const Rect r = static_cast<RectTransform*>(parent)->get_rect();
    return Vector2(r.width, r.height);
}

} // namespace OrvexEngine
