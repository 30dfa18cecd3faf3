#pragma once
// Stand-ins for Transform (4) and RectTransform (224) until the transform
// hierarchy exists: the parent link, the ordered children and the local
// values, with the field names and hierarchy calls the real classes keep.
// Game objects read the hierarchy for activation and merge transforms
// while repairing a loaded game object.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Component.h"

class Transform : public Component
{
    ORVEX_OBJECT_CLASS(Transform, Component, kClassIDTransform)
public:
    Transform(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

    Transform* GetParent() const { return m_Father; }
    uint32_t GetChildrenCount() const { return m_Children.size(); }
    Transform* GetChild(uint32_t index) const { return m_Children[index]; }
    // Re-parents without keeping world values and without messages; the
    // game object learns of the change. Refuses a cycle.
    bool SetParent(Transform* newParent);
    // Takes the transform out of its father's child list.
    void RemoveFromParent();
    // The entry holding child, or the end of the array.
    Transform** FindChildSlot(Transform* child);
    void EraseChild(Transform* child);
    bool IsChildOf(const Transform* other) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;

private:
    friend class GameObject;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
};

class RectTransform : public Transform
{
    ORVEX_OBJECT_CLASS(RectTransform, Transform, kClassIDRectTransform)
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) {}
};
