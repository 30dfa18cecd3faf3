#include "Runtime/ObjectModel/Objects/Behaviour.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"

namespace
{
constexpr TransferMetaFlags kEnabledMetaFlags = 0x101;

bool IsActiveInHierarchy(const Behaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}
} // namespace

void Behaviour::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    UpdateEnabledState(IsActiveInHierarchy(*this));
}

void Behaviour::Deactivate(DeactivateOperation)
{
    UpdateEnabledState(false);
}

void Behaviour::MainThreadCleanup()
{
    UpdateEnabledState(false);
    Super::MainThreadCleanup();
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

// Reading changes only the flag; registration follows at the wake-up.
template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Behaviour)
