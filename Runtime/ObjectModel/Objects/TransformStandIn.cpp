#include "Runtime/ObjectModel/Objects/TransformStandIn.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode),
      m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f),
      m_Children(label),
      m_Father(nullptr)
{
}

void Transform::Reset()
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

Transform** Transform::FindChildSlot(Transform* child)
{
    for (Transform*& slot : m_Children)
    {
        if (slot == child)
            return &slot;
    }
    return m_Children.end();
}

void Transform::EraseChild(Transform* child)
{
    Transform** slot = FindChildSlot(child);
    if (slot != m_Children.end())
        m_Children.erase(slot);
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == other)
            return true;
    }
    return false;
}

void Transform::RemoveFromParent()
{
    if (m_Father != nullptr)
        m_Father->EraseChild(this);
    m_Father = nullptr;
}

bool Transform::SetParent(Transform* newParent)
{
    if (newParent == m_Father)
        return true;
    if (newParent != nullptr && newParent->IsChildOf(this))
        return false;
    RemoveFromParent();
    if (newParent != nullptr)
    {
        newParent->m_Children.push_back(this);
        m_Father = newParent;
    }
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->TransformParentHasChanged();
    return true;
}
