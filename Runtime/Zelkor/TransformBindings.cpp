/*
 * Connects the script Transform class to the engine's Transform. Nearly every call resolves its
 * script object through Self, which raises for a null or destroyed one, and then runs a single
 * engine method; transforms going back to scripts pass through ScriptObjectOf, which maps null to
 * the script null. Parent arguments of the setters are looser and may be null. TransformLookAt
 * holds the one real calculation and is also callable from native code, and
 * RegisterTransformBindings publishes the rest under their script names.
 */
#include "Runtime/Zelkor/TransformBindings.h"

#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/ObjectModel/Transforms/TransformChangeReports.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <climits>

namespace
{
// Pi / 180 as a float; 90 degrees becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;
// Passed by all three calls that change the sibling order, so they behave alike in this respect.
constexpr int kNotifySiblingOrder = 1;

// Can return a reference because the raise for a missing object does not come back. Bindings call
// it before they change anything, so a dead target leaves no partial effect.
Transform& Self(ScriptingObjectPtr self)
{
    return *GetEngineObjectOrRaise<Transform>(self);
}

// A null or destroyed parent argument means "no parent".
Transform* OptionalTransform(ScriptingObjectPtr object)
{
    return static_cast<Transform*>(ScriptingObjectGetCachedPtr(object));
}

// The engine answers null for things like the parent of a root. That has to become the script null
// here, before a script object is requested for it.
ScriptingObjectPtr ScriptObjectOf(Transform* transform)
{
    return transform ? GetOrCreateScriptObject(transform) : ScriptingNullObject();
}

void Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f& out)
{
    out = Self(self).GetPosition();
}

void Transform_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetPosition(value);
}

// Local position, rotation and scale are read straight from their fields, while writes go through
// the setters. Assigning the field here instead would skip whatever the setter does about the
// change.
void Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f& out)
{
    out = Self(self).m_LocalPosition;
}

void Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetLocalPosition(value);
}

// Scripts speak in degrees and EulerToQuaternion takes radians, so each axis is converted first:
// (0, 90, 0) goes in as about (0, 1.5708, 0). What gets stored is the quaternion, not the angles.
void Transform_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f& degrees)
{
    Transform& transform = Self(self);
    const Vector3f radians(degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians);
    transform.SetLocalRotation(EulerToQuaternion(radians));
}

void Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf& out)
{
    out = Self(self).GetRotation();
}

// The quaternion is passed on as the script gave it; it is not normalised on this side.
void Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf& value)
{
    Self(self).SetRotation(value);
}

void Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf& out)
{
    out = Self(self).m_LocalRotation;
}

void Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf& value)
{
    Self(self).SetLocalRotation(value);
}

void Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f& out)
{
    out = Self(self).m_LocalScale;
}

void Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f& value)
{
    Self(self).SetLocalScale(value);
}

// The only scale here that takes the parents into account. It has no setter among the bindings;
// scripts change the local scale instead.
void Transform_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f& out)
{
    out = Self(self).GetLossyScale();
}

void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f& out)
{
    Self(self).GetWorldToLocalMatrix(out);
}

void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f& out)
{
    Self(self).GetLocalToWorldMatrix(out);
}

ScriptingObjectPtr Transform_get_parentInternal(ScriptingObjectPtr self)
{
    return ScriptObjectOf(Self(self).GetParent());
}

// Assigning the parent property keeps the world position, exactly like Transform_SetParent with
// true. Null detaches the transform from its parent.
void Transform_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Self(self).SetParent(OptionalTransform(parent), kWorldPositionStays);
}

// The flag picks what survives the move. Take a root at (1, 0, 0) moved under an unrotated,
// unscaled parent at (10, 0, 0): with true it stays put and its local position becomes (-9, 0, 0);
// with false the local values stay and it ends up at (11, 0, 0).
void Transform_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Self(self).SetParent(OptionalTransform(parent), worldPositionStays ? kWorldPositionStays : kLocalValuesStay);
}

ScriptingObjectPtr Transform_get_root(ScriptingObjectPtr self)
{
    return ScriptObjectOf(Self(self).GetRoot());
}

// The engine counts unsigned; the cast gives scripts the int that they also use as index in
// GetChild.
int Transform_get_childCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetChildrenCount());
}

ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int index)
{
    Transform& transform = Self(self);
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. With 3
    // children the indices 0 to 2 pass, while -1 and 3 raise; without children every index raises.
    if (index < 0 || unsigned(index) >= transform.GetChildrenCount())
        RaiseOrvexException("Transform child out of bounds");
    return ScriptObjectOf(transform.GetChild(unsigned(index)));
}

// The engine steps over a child it may not re-parent, so this ends even
// when one stays.
void Transform_DetachChildren(ScriptingObjectPtr self)
{
    Self(self).DetachChildren();
}

void Transform_SetAsFirstSibling(ScriptingObjectPtr self)
{
    Self(self).SetSiblingIndex(0, kNotifySiblingOrder);
}

void Transform_SetAsLastSibling(ScriptingObjectPtr self)
{
    // INT_MAX stands for a place past any real child; the engine puts such an index last, so no
    // child count is needed here.
    Self(self).SetSiblingIndex(unsigned(INT_MAX), kNotifySiblingOrder);
}

// Negative indices wrap to large ones, which go to the last place.
void Transform_SetSiblingIndex(ScriptingObjectPtr self, int index)
{
    // For example, -1 becomes 4294967295 and moves the transform to the end, not to the front.
    Self(self).SetSiblingIndex(unsigned(index), kNotifySiblingOrder);
}

// The target is resolved before the name is converted, so a dead transform raises whatever the
// name is. A path that matches nothing gives the script null, not an exception.
ScriptingObjectPtr Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = Self(self);
    // The local string owns the characters that Find reads through c_str, so it must outlive that
    // call.
    const std::string path = ScriptingStringToCpp(name);
    return ScriptObjectOf(transform.Find(path.c_str(), false));
}

// Unlike the parent setters, this raises when the other transform is null or destroyed, because
// the question needs a real one. Self is resolved first, so its exception wins when both are
// missing.
bool Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = Self(self);
    return transform.IsChildOf(GetEngineObjectOrRaise<Transform>(parent));
}

bool Transform_get_hasChanged(ScriptingObjectPtr self)
{
    return Self(self).GetHasChanged();
}

void Transform_set_hasChanged(ScriptingObjectPtr self, bool value)
{
    SetTransformHasChanged(Self(self), value);
}

// Tags are unsigned in the engine and signed in scripts, with the bits unchanged: 4294967295 reads
// as -1, and writing -1 back restores the same tag.
int Transform_INTERNAL_GetChangeReportTag(ScriptingObjectPtr self)
{
    return int(GetTransformChangeReportTag(Self(self)));
}

void Transform_INTERNAL_SetChangeReportTag(ScriptingObjectPtr self, int tag)
{
    SetTransformChangeReportTag(Self(self), uint32_t(tag));
}

// Fills the array from its start; answers how many tags it took.
int Transform_INTERNAL_TakeChangeReports(ScriptingArrayPtr into)
{
    // No transform is involved, so Self cannot do the null check and the array is tested directly.
    if (into == nullptr)
        RaiseNullReferenceException("(null)");
    const intptr_t length = ScriptingArrayLength(into);
    // Leaves before element 0 is addressed, which an empty array does not have. The reports are
    // not fetched in this case, so none are taken and then dropped.
    if (length <= 0)
        return 0;
    // The engine writes straight into the script array, without a copy in between. The array must
    // therefore have 4-byte elements, as the element size given here says.
    auto* out = static_cast<uint32_t*>(ScriptingArrayElementAddress(into, 0, sizeof(uint32_t)));
    // The array's length is the capacity, so an array of 8 receives at most 8 tags. Elements past
    // the returned count are not filled by this call and may hold values from an earlier one.
    return int(TakeTransformChangeReports(out, size_t(length)));
}

// The angle is forwarded as it comes, without the degree conversion that set_localEulerAngles
// makes, so the script side must already supply the unit RotateAround works in.
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f& axis, float angle)
{
    Self(self).RotateAround(axis, angle);
}

void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f& target, const Vector3f& up)
{
    TransformLookAt(Self(self), target, up);
}

// This and the four conversions after it return the vector by value, whereas the INTERNAL_get_
// calls fill an out reference. The script declarations have to follow the same split.
Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f& direction)
{
    return Self(self).TransformDirection(direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f& direction)
{
    return Self(self).InverseTransformDirection(direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector(ScriptingObjectPtr self, const Vector3f& vector)
{
    return Self(self).InverseTransformVector(vector);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f& point)
{
    return Self(self).TransformPoint(point);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f& point)
{
    return Self(self).InverseTransformPoint(point);
}
} // namespace

// Turns the transform so that its +z axis points at a world position. The first attempt honours
// up; if no rotation can be built from direction and up, the fallback turns +z directly onto the
// direction and ignores up. A target practically at the transform's own position leaves the
// rotation unchanged.
void TransformLookAt(Transform& transform, const Vector3f& target, const Vector3f& up)
{
    const Vector3f direction = target - transform.GetPosition();
    // Only a starting value: it is written to the transform solely after one of the two
    // calculations has replaced it.
    Quaternionf rotation = Quaternionf::identity;
    if (LookRotationToQuaternion(direction, up, rotation))
    {
        transform.SetRotation(rotation);
        return;
    }
    const float length = Magnitude(direction);
    // Keeps the division below away from zero. A target 5 units straight up gives direction (0, 5,
    // 0) and length 5, so the fallback rotates +z onto (0, 1, 0).
    if (length > 0.00001f)
    {
        Matrix3x3f m;
        // Both arguments are unit vectors, which is why the direction is divided by its length
        // first.
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
        Matrix3x3ToQuaternion(m, rotation);
        transform.SetRotation(rotation);
    }
}

// Every binding above becomes reachable for scripts only through its line here, so a new function
// needs an entry as well. The string has to equal the script class and method name, and the
// parameter list must match the script declaration, including which vectors travel by reference.
void RegisterTransformBindings()
{
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_position", &Transform_INTERNAL_get_position);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_position", &Transform_INTERNAL_set_position);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_localPosition", &Transform_INTERNAL_get_localPosition);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_localPosition", &Transform_INTERNAL_set_localPosition);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_localEulerAngles",
                         &Transform_INTERNAL_set_localEulerAngles);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_rotation", &Transform_INTERNAL_get_rotation);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_rotation", &Transform_INTERNAL_set_rotation);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_localRotation", &Transform_INTERNAL_get_localRotation);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_localRotation", &Transform_INTERNAL_set_localRotation);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_localScale", &Transform_INTERNAL_get_localScale);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_set_localScale", &Transform_INTERNAL_set_localScale);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_lossyScale", &Transform_INTERNAL_get_lossyScale);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_worldToLocalMatrix",
                         &Transform_INTERNAL_get_worldToLocalMatrix);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_get_localToWorldMatrix",
                         &Transform_INTERNAL_get_localToWorldMatrix);
    RegisterInternalCall("OrvexEngine.Transform::get_parentInternal", &Transform_get_parentInternal);
    RegisterInternalCall("OrvexEngine.Transform::set_parentInternal", &Transform_set_parentInternal);
    RegisterInternalCall("OrvexEngine.Transform::SetParent", &Transform_SetParent);
    RegisterInternalCall("OrvexEngine.Transform::get_root", &Transform_get_root);
    RegisterInternalCall("OrvexEngine.Transform::get_childCount", &Transform_get_childCount);
    RegisterInternalCall("OrvexEngine.Transform::GetChild", &Transform_GetChild);
    RegisterInternalCall("OrvexEngine.Transform::DetachChildren", &Transform_DetachChildren);
    RegisterInternalCall("OrvexEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
    RegisterInternalCall("OrvexEngine.Transform::SetAsLastSibling", &Transform_SetAsLastSibling);
    RegisterInternalCall("OrvexEngine.Transform::SetSiblingIndex", &Transform_SetSiblingIndex);
    RegisterInternalCall("OrvexEngine.Transform::Find", &Transform_Find);
    RegisterInternalCall("OrvexEngine.Transform::IsChildOf", &Transform_IsChildOf);
    RegisterInternalCall("OrvexEngine.Transform::get_hasChanged", &Transform_get_hasChanged);
    RegisterInternalCall("OrvexEngine.Transform::set_hasChanged", &Transform_set_hasChanged);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_GetChangeReportTag", &Transform_INTERNAL_GetChangeReportTag);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_SetChangeReportTag", &Transform_INTERNAL_SetChangeReportTag);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_TakeChangeReports", &Transform_INTERNAL_TakeChangeReports);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                         &Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_LookAt", &Transform_CUSTOM_INTERNAL_CALL_LookAt);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_TransformDirection",
                         &Transform_CUSTOM_INTERNAL_CALL_TransformDirection);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                         &Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_InverseTransformVector",
                         &Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_TransformPoint",
                         &Transform_CUSTOM_INTERNAL_CALL_TransformPoint);
    RegisterInternalCall("OrvexEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                         &Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint);
}
