/*
 * Gives scripts the transform of a game object: pose, hierarchy and space conversion go to named
 * engine calls, and movement is worked out here on top of them. Each forwarding member holds its
 * call in a function-local static, built on first use and shared by every instance. Movement reads
 * the current pose, computes the new one and writes it back through the setters, so it keeps no
 * state of its own. The child enumerator stores just its owner and an index and asks the transform
 * again at each step. The functions at the end reach the engine's change journal in the same way.
 */
#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/TransformChangeReports.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstring>

using OrvexEngine::Transform;

ZELKOR_REGISTER_CLASS(OrvexEngine::Transform, "OrvexEngine", "Transform", "OrvexEngine")
{
    using OrvexEngine::Quaternion;
    using OrvexEngine::Vector3;
    b.Implements<System::Collections::IEnumerable>();
    ZELKOR_METHOD(get_position);
    ZELKOR_METHOD(set_position);
    ZELKOR_METHOD(get_localPosition);
    ZELKOR_METHOD(set_localPosition);
    ZELKOR_METHOD(set_localEulerAngles);
    ZELKOR_METHOD(get_rotation);
    ZELKOR_METHOD(set_rotation);
    ZELKOR_METHOD(get_localRotation);
    ZELKOR_METHOD(set_localRotation);
    ZELKOR_METHOD(get_localScale);
    ZELKOR_METHOD(set_localScale);
    ZELKOR_METHOD(get_lossyScale);
    ZELKOR_METHOD(get_worldToLocalMatrix);
    ZELKOR_METHOD(get_localToWorldMatrix);
    ZELKOR_METHOD(get_forward);
    ZELKOR_METHOD(get_right);
    ZELKOR_METHOD(get_up);
    ZELKOR_METHOD(set_forward);
    ZELKOR_METHOD(get_parent);
    ZELKOR_METHOD(set_parent);
    ZELKOR_METHOD(get_parentInternal);
    ZELKOR_METHOD(set_parentInternal);
    // An overloaded name needs its signature spelled out, since the name alone does not tell which
    // overload is meant. A new overload of a method listed plainly has to move that method to this
    // form.
    ZELKOR_METHOD_OVERLOAD(SetParent, void(Transform*, bool));
    ZELKOR_METHOD_OVERLOAD(SetParent, void(Transform*));
    ZELKOR_METHOD(get_root);
    ZELKOR_METHOD(get_childCount);
    ZELKOR_METHOD(GetChild);
    ZELKOR_METHOD(DetachChildren);
    ZELKOR_METHOD(SetAsFirstSibling);
    ZELKOR_METHOD(SetAsLastSibling);
    ZELKOR_METHOD(SetSiblingIndex);
    ZELKOR_METHOD(Find);
    ZELKOR_METHOD(IsChildOf);
    ZELKOR_METHOD(get_hasChanged);
    ZELKOR_METHOD(set_hasChanged);
    ZELKOR_METHOD_OVERLOAD(Translate, void(const Vector3&, int32_t));
    ZELKOR_METHOD_OVERLOAD(Translate, void(const Vector3&));
    ZELKOR_METHOD_OVERLOAD(Translate, void(float, float, float));
    ZELKOR_METHOD_OVERLOAD(Translate, void(float, float, float, int32_t));
    ZELKOR_METHOD(TranslateRelativeTo);
    ZELKOR_METHOD_OVERLOAD(Rotate, void(const Vector3&, int32_t));
    ZELKOR_METHOD_OVERLOAD(Rotate, void(const Vector3&));
    ZELKOR_METHOD(RotateAround);
    ZELKOR_METHOD(RotateAroundInternal);
    ZELKOR_METHOD_OVERLOAD(LookAt, void(const Vector3&, const Vector3&));
    ZELKOR_METHOD_OVERLOAD(LookAt, void(const Vector3&));
    ZELKOR_METHOD(TransformDirection);
    ZELKOR_METHOD(InverseTransformDirection);
    ZELKOR_METHOD(InverseTransformVector);
    ZELKOR_METHOD_OVERLOAD(TransformPoint, Vector3(const Vector3&));
    ZELKOR_METHOD_OVERLOAD(TransformPoint, Vector3(float, float, float));
    ZELKOR_METHOD(InverseTransformPoint);
    ZELKOR_METHOD(GetEnumerator);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Transform::ChildEnumerator, "OrvexEngine", "ChildEnumerator", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::Transform>();
    b.Implements<System::Collections::IEnumerator>();
    ZELKOR_FIELD(m_Outer, Private);
    ZELKOR_FIELD(m_CurrentIndex, Private);
    ZELKOR_METHOD(MoveNext);
    ZELKOR_METHOD(get_Current);
    ZELKOR_METHOD(Reset);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

namespace
{
// Pi / 180, so 90 degrees become about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;

// The internal calls that read one value out of the transform.
template <class T> T GetValue(InternalCall<void(Transform*, T&)>& call, Transform* self)
{
    // The engine hands its result back through the reference, so T must be default constructible
    // and the call has to fill it before the return.
    T value;
    call(self, value);
    return value;
}
} // namespace

// Defines one getter. The stringised name completes the engine call's name, so position binds to
// INTERNAL_get_position; renaming a property here therefore breaks its binding. Each expansion is
// a separate function and so has its own static call.
#define ORVEX_TRANSFORM_VALUE(TYPE, NAME)                                                                              \
    TYPE Transform::get_##NAME()                                                                                       \
    {                                                                                                                  \
        static InternalCall<void(Transform*, TYPE&)> s_Call("OrvexEngine.Transform::INTERNAL_get_" #NAME,              \
                                                            kInstanceCall);                                            \
        return GetValue(s_Call, this);                                                                                 \
    }
// The setter counterpart. The engine call takes a non-const reference while the script-facing
// parameter is const, and ByRef bridges the two.
#define ORVEX_TRANSFORM_SET_VALUE(TYPE, NAME)                                                                          \
    void Transform::set_##NAME(const TYPE& value)                                                                      \
    {                                                                                                                  \
        static InternalCall<void(Transform*, TYPE&)> s_Call("OrvexEngine.Transform::INTERNAL_set_" #NAME,              \
                                                            kInstanceCall);                                            \
        s_Call(this, detail::ByRef(value));                                                                            \
    }

// Not every value has both halves: localEulerAngles can only be set, while lossyScale and the two
// matrices can only be read.
ORVEX_TRANSFORM_VALUE(Vector3, position)
ORVEX_TRANSFORM_SET_VALUE(Vector3, position)
ORVEX_TRANSFORM_VALUE(Vector3, localPosition)
ORVEX_TRANSFORM_SET_VALUE(Vector3, localPosition)
ORVEX_TRANSFORM_SET_VALUE(Vector3, localEulerAngles)
ORVEX_TRANSFORM_VALUE(Quaternion, rotation)
ORVEX_TRANSFORM_SET_VALUE(Quaternion, rotation)
ORVEX_TRANSFORM_VALUE(Quaternion, localRotation)
ORVEX_TRANSFORM_SET_VALUE(Quaternion, localRotation)
ORVEX_TRANSFORM_VALUE(Vector3, localScale)
ORVEX_TRANSFORM_SET_VALUE(Vector3, localScale)
ORVEX_TRANSFORM_VALUE(Vector3, lossyScale)
ORVEX_TRANSFORM_VALUE(Matrix4x4, worldToLocalMatrix)
ORVEX_TRANSFORM_VALUE(Matrix4x4, localToWorldMatrix)

#undef ORVEX_TRANSFORM_VALUE
#undef ORVEX_TRANSFORM_SET_VALUE

void Transform::set_parent(Transform* value)
{
    // The match is on the exact class name and namespace, so a class derived from RectTransform,
    // or one of the same name in another namespace, gives no warning.
    ZelkorClass* klass = GetClass();
    if (std::strcmp(zelkor_class_get_name(klass), "RectTransform") == 0 &&
        std::strcmp(zelkor_class_get_namespace(klass), "OrvexEngine") == 0)
        Debug::LogWarning(String::New(kRectTransformParentWarning));
    // The warning does not stop the change; the parent is set in either case.
    set_parentInternal(value);
}

// Backs the parent property's getter, which adds nothing to it.
Transform* Transform::get_parentInternal()
{
    static InternalCall<Transform*(Transform*)> s_Call("OrvexEngine.Transform::get_parentInternal", kInstanceCall);
    return s_Call(this);
}

// The plain step behind set_parent. Calling it directly changes the parent without the
// RectTransform check.
void Transform::set_parentInternal(Transform* value)
{
    static InternalCall<void(Transform*, Transform*)> s_Call("OrvexEngine.Transform::set_parentInternal",
                                                             kInstanceCall);
    s_Call(this, value);
}

// Goes straight to the engine rather than through set_parent, so a RectTransform is not warned
// about here whichever flag is passed. The overload without a flag passes true.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static InternalCall<void(Transform*, Transform*, bool)> s_Call("OrvexEngine.Transform::SetParent", kInstanceCall);
    s_Call(this, parent, worldPositionStays);
}

Transform* Transform::get_root()
{
    static InternalCall<Transform*(Transform*)> s_Call("OrvexEngine.Transform::get_root", kInstanceCall);
    return s_Call(this);
}

int32_t Transform::get_childCount()
{
    static InternalCall<int32_t(Transform*)> s_Call("OrvexEngine.Transform::get_childCount", kInstanceCall);
    return s_Call(this);
}

// The index is handed on as it is, with no range check on this side. The enumerator relies on that
// when it asks for its current child.
Transform* Transform::GetChild(int32_t index)
{
    static InternalCall<Transform*(Transform*, int32_t)> s_Call("OrvexEngine.Transform::GetChild", kInstanceCall);
    return s_Call(this, index);
}

void Transform::DetachChildren()
{
    static InternalCall<void(Transform*)> s_Call("OrvexEngine.Transform::DetachChildren", kInstanceCall);
    s_Call(this);
}

void Transform::SetAsFirstSibling()
{
    static InternalCall<void(Transform*)> s_Call("OrvexEngine.Transform::SetAsFirstSibling", kInstanceCall);
    s_Call(this);
}

void Transform::SetAsLastSibling()
{
    static InternalCall<void(Transform*)> s_Call("OrvexEngine.Transform::SetAsLastSibling", kInstanceCall);
    s_Call(this);
}

void Transform::SetSiblingIndex(int32_t index)
{
    static InternalCall<void(Transform*, int32_t)> s_Call("OrvexEngine.Transform::SetSiblingIndex", kInstanceCall);
    s_Call(this, index);
}

Transform* Transform::Find(String* name)
{
    static InternalCall<Transform*(Transform*, String*)> s_Call("OrvexEngine.Transform::Find", kInstanceCall);
    return s_Call(this, name);
}

bool Transform::IsChildOf(Transform* parent)
{
    static InternalCall<bool(Transform*, Transform*)> s_Call("OrvexEngine.Transform::IsChildOf", kInstanceCall);
    return s_Call(this, parent);
}

bool Transform::get_hasChanged()
{
    static InternalCall<bool(Transform*)> s_Call("OrvexEngine.Transform::get_hasChanged", kInstanceCall);
    return s_Call(this);
}

void Transform::set_hasChanged(bool value)
{
    static InternalCall<void(Transform*, bool)> s_Call("OrvexEngine.Transform::set_hasChanged", kInstanceCall);
    s_Call(this, value);
}

void Transform::Translate(const Vector3& translation, int32_t relativeTo)
{
    // The position is in world space, so a translation along the transform's own axes is turned
    // into a world direction before it is added. In world space the sum is direct: (1, 0, 0) moved
    // by (0, 0, 2) gives (1, 0, 2).
    if (relativeTo == kSpaceSelf)
        set_position(get_position() + TransformDirection(translation));
    else
        set_position(get_position() + translation);
}

void Transform::TranslateRelativeTo(const Vector3& translation, Transform* relativeTo)
{
    // The engine object's own truth test decides, not a bare pointer comparison. When it answers
    // false, the translation is taken along the world axes instead of raising an error.
    if (Object::op_Implicit(relativeTo))
        set_position(get_position() + relativeTo->TransformDirection(translation));
    else
        set_position(get_position() + translation);
}

void Transform::Rotate(const Vector3& eulerAngles, int32_t relativeTo)
{
    // Both branches use this one rotation; they differ in the side from which it is applied.
    const Quaternion q = Quaternion::Euler(eulerAngles);
    if (relativeTo == kSpaceSelf)
    {
        // Multiplying on the right turns about the transform's own axes. The local rotation is
        // enough for that, so the parent's rotation need not be read.
        set_localRotation(get_localRotation() * q);
        return;
    }
    // For a unit quaternion r the product r * (inverse(r) * q * r) reduces to q * r: the new turn
    // is applied after the present one, about the world axes. Swapping the factors would turn
    // about the wrong axes.
    const Quaternion r = get_rotation();
    set_rotation(r * (Quaternion::Inverse(r) * q * r));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle)
{
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Only the offset from the point is rotated, then the point is added back. With point (1, 0,
    // 0), position (3, 0, 0) and 180 degrees about Y, the offset (2, 0, 0) becomes (-2, 0, 0) and
    // the position (-1, 0, 0).
    set_position(point + q * (get_position() - point));
    // The orbit above moves the position alone; this turns the orientation by the same angle.
    // Without it the object would circle the point while still facing its old way. The engine call
    // wants radians, hence the factor.
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}

void Transform::RotateAroundInternal(const Vector3& axis, float angle)
{
    // The INTERNAL_CALL_ functions are bound as static calls, with the transform as an ordinary
    // first argument, unlike the instance calls used by the properties.
    static InternalCall<void(Transform*, Vector3&, float)> s_Call(
        "OrvexEngine.Transform::INTERNAL_CALL_RotateAroundInternal", kStaticCall);
    s_Call(this, detail::ByRef(axis), angle);
}

// The target comes first and the up direction second. Both are vectors of the same type, so
// swapping them would still compile.
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    static InternalCall<void(Transform*, Vector3&, Vector3&)> s_Call("OrvexEngine.Transform::INTERNAL_CALL_LookAt",
                                                                     kStaticCall);
    s_Call(this, detail::ByRef(worldPosition), detail::ByRef(worldUp));
}

// Defines one conversion. Unlike the property getters, these engine calls return the vector
// directly instead of filling a reference.
#define ORVEX_TRANSFORM_CONVERSION(NAME)                                                                               \
    Vector3 Transform::NAME(const Vector3& value)                                                                      \
    {                                                                                                                  \
        static InternalCall<Vector3(Transform*, Vector3&)> s_Call("OrvexEngine.Transform::INTERNAL_CALL_" #NAME,       \
                                                                  kStaticCall);                                        \
        return s_Call(this, detail::ByRef(value));                                                                     \
    }

// The name must match the engine call's suffix exactly. TransformDirection is also what Translate
// and TranslateRelativeTo use to reach world space.
ORVEX_TRANSFORM_CONVERSION(TransformDirection)
ORVEX_TRANSFORM_CONVERSION(InverseTransformDirection)
ORVEX_TRANSFORM_CONVERSION(InverseTransformVector)
ORVEX_TRANSFORM_CONVERSION(TransformPoint)
ORVEX_TRANSFORM_CONVERSION(InverseTransformPoint)

#undef ORVEX_TRANSFORM_CONVERSION

System::Collections::IEnumerator* Transform::GetEnumerator()
{
    // Each call makes a separate enumerator, so nested walks over the same transform do not
    // disturb each other.
    return zelkor::New<ChildEnumerator>(this);
}

bool Transform::ChildEnumerator::MoveNext()
{
    // The owner is null if the enumerator was constructed with none; the error is raised before
    // the index moves.
    if (!m_Outer)
        zelkor::detail::RaiseNullReference();
    const int32_t count = m_Outer->get_childCount();
    // The index starts at -1, so the first step lands on child 0. With three children, the steps
    // give 0, 1 and 2, then 3 < 3 ends the walk. The index is not adjusted when children change:
    // detaching child 0 while standing on it shifts the others down, and the next step passes over
    // one of them.
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

System::Object* Transform::ChildEnumerator::get_Current()
{
    if (!m_Outer)
        zelkor::detail::RaiseNullReference();
    // The child is fetched anew on each read, not remembered from MoveNext. Before the first step
    // the index passed is -1, and just after the end it is the child count, so read it only after
    // MoveNext has answered true.
    return m_Outer->GetChild(m_CurrentIndex);
}

} // namespace OrvexEngine

namespace OrvexEngine::TransformChangeReports
{

// A free function, but bound as an instance call: the transform passed in takes the place of the
// receiver.
int32_t GetTag(Transform* transform)
{
    static InternalCall<int32_t(Transform*)> s_Call("OrvexEngine.Transform::INTERNAL_GetChangeReportTag",
                                                    kInstanceCall);
    return s_Call(transform);
}

void SetTag(Transform* transform, int32_t tag)
{
    static InternalCall<void(Transform*, int32_t)> s_Call("OrvexEngine.Transform::INTERNAL_SetChangeReportTag",
                                                          kInstanceCall);
    s_Call(transform, tag);
}

// Static, because one journal serves all transforms. A result equal to the array's length may mean
// that more are waiting: with six reports and room for four, the first call takes four and the
// second two.
int32_t Take(System::Array<int32_t>* into)
{
    static InternalCall<int32_t(System::Array<int32_t>*)> s_Call("OrvexEngine.Transform::INTERNAL_TakeChangeReports",
                                                                 kStaticCall);
    return s_Call(into);
}

} // namespace OrvexEngine::TransformChangeReports
