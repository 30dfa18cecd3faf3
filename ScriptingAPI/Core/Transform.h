#pragma once
// OrvexEngine.Transform: position, rotation and scale of a game object in
// local and world space, its parent and ordered children, paths by name,
// and conversions between spaces. Movement (translate, rotate, look at) and
// the child walk are computed here over the internal calls.
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Math/Matrix4x4.h"

namespace OrvexEngine
{

class Transform : public Component, public System::Collections::IEnumerable
{
    ZELKOR_CLASS(Transform, Component)

    // The space argument of Translate and Rotate: 1 is the transform's own
    // space, every other value world space.
    static constexpr int32_t kSpaceWorld = 0;
    static constexpr int32_t kSpaceSelf = 1;

    Vector3 get_position();
    void set_position(const Vector3& value);
    Vector3 get_localPosition();
    void set_localPosition(const Vector3& value);
    void set_localEulerAngles(const Vector3& degrees);
    Quaternion get_rotation();
    void set_rotation(const Quaternion& value);
    Quaternion get_localRotation();
    void set_localRotation(const Quaternion& value);
    Vector3 get_localScale();
    void set_localScale(const Vector3& value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Vector3 get_forward() { return get_rotation() * Vector3(0, 0, 1); }
    Vector3 get_right() { return get_rotation() * Vector3(1, 0, 0); }
    Vector3 get_up() { return get_rotation() * Vector3(0, 1, 0); }
    void set_forward(const Vector3& value) { set_rotation(Quaternion::LookRotation(value, Vector3(0, 1, 0))); }

    Transform* get_parent() { return get_parentInternal(); }
    void set_parent(Transform* value);
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent, bool worldPositionStays);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    Transform* get_root();
    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int32_t index);
    Transform* Find(System::String* name);
    bool IsChildOf(Transform* parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);

    void Translate(const Vector3& translation, int32_t relativeTo);
    void Translate(const Vector3& translation) { Translate(translation, kSpaceSelf); }
    void Translate(float x, float y, float z) { Translate(Vector3(x, y, z), kSpaceSelf); }
    void Translate(float x, float y, float z, int32_t relativeTo) { Translate(Vector3(x, y, z), relativeTo); }
    void TranslateRelativeTo(const Vector3& translation, Transform* relativeTo);
    void Rotate(const Vector3& eulerAngles, int32_t relativeTo);
    void Rotate(const Vector3& eulerAngles) { Rotate(eulerAngles, kSpaceSelf); }
    // Degrees.
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    // Radians; the orientation only.
    void RotateAroundInternal(const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp);
    void LookAt(const Vector3& worldPosition) { LookAt(worldPosition, Vector3(0, 1, 0)); }

    Vector3 TransformDirection(const Vector3& direction);
    Vector3 InverseTransformDirection(const Vector3& direction);
    Vector3 InverseTransformVector(const Vector3& vector);
    Vector3 TransformPoint(const Vector3& position);
    Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(Vector3(x, y, z)); }
    Vector3 InverseTransformPoint(const Vector3& position);

    // Walks the direct children, reading the count afresh on every step.
    System::Collections::IEnumerator* GetEnumerator() override;

    // The one text the parent setter warns with for a RectTransform.
    static constexpr const char* kRectTransformParentWarning =
        "A RectTransform was re-parented through the parent property, which keeps its world values; "
        "SetParent(parent, false) keeps its local layout instead.";

    class ChildEnumerator;
};

// OrvexEngine.Transform/ChildEnumerator.
class Transform::ChildEnumerator : public System::Object, public System::Collections::IEnumerator
{
    ZELKOR_CLASS(ChildEnumerator, System::Object)

    void Ctor(Transform* outer)
    {
        m_CurrentIndex = -1;
        m_Outer = outer;
    }
    bool MoveNext() override;
    System::Object* get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    Transform* m_Outer;
    int32_t m_CurrentIndex;
};

} // namespace OrvexEngine
