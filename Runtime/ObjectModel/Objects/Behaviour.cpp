#include "Runtime/ObjectModel/Objects/Behaviour.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"

namespace
{
bool IsActiveInHierarchy(const Behaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}
}

void Behaviour::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    UpdateEnabledState(IsActiveInHierarchy(*this));
}

void Behaviour::Deactivate(DeactivateOperation)
{
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool value)
{
    if (GetEnabled() == value)
        return;
    m_Enabled = value ? 1 : 0;
    UpdateEnabledState(IsActiveInHierarchy(*this));
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool enabled = GetEnabled();
    if (active)
    {
        if (m_IsAdded == enabled)
            return;
        m_IsAdded = enabled;
        if (enabled)
            AddToManager();
        else
            RemoveFromManager();
        return;
    }
    if (!m_IsAdded)
        return;
    m_IsAdded = false;
    RemoveFromManager();
}
