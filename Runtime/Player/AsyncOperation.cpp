#include "Runtime/Player/AsyncOperation.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* object, void* userData,
                                           CleanupCallback cleanup)
{
    m_Completion = callback;
    m_BoundObject = object != nullptr ? object->GetInstanceID() : 0;
    m_UserData = userData;
    m_Cleanup = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_Completion == nullptr)
        return;
    CompletionCallback completion = m_Completion;
    // Cleared first: a callback that asks again must not run twice.
    m_Completion = nullptr;
    Object* object = m_BoundObject != 0 ? LookupObjectByInstanceID(m_BoundObject) : nullptr;
    if (m_BoundObject == 0 || object != nullptr)
        completion(object, m_UserData);
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData, 0);
}

void AsyncOperation::CancelCompletionCallback(int flag)
{
    if (m_Completion == nullptr)
        return;
    m_Completion = nullptr;
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData, flag);
}
