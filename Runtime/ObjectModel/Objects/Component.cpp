/*
 * Routes a component's name and messages through its game object, and restores the component's
 * entry in that object's list when it is missing. A detached component ignores these calls, except
 * that its name falls back to the class name.
 */
#include "Runtime/ObjectModel/Objects/Component.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"

void Component::CheckConsistency()
{
    // A negative index means the list has no entry for this component.
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) >= 0)
        return;
    LogError(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()).c_str(),
             m_GameObject);
    m_GameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::ForwardMessageToGameObject(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageToComponents(message, data);
}

void Component::MarkDependencies(MarkObjectFunction mark, void* userData)
{
    // Only the owner is reported here, not sibling components.
    if (m_GameObject != nullptr)
        mark(m_GameObject, userData);
}
