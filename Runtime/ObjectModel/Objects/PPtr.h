#pragma once
// A typed object reference: the instance ID of the referenced object (0 =
// null). Dereferencing goes to the instance-ID map, then the persistent
// manager; an object of another class than T counts as missing, since a
// data file may name any object.
#include "Runtime/ObjectModel/Objects/Object.h"

template <class T> class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(int instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    T* Dereference() const
    {
        Object* object = InstanceIDToObject(m_InstanceID);
        if (object == nullptr || !object->IsDerivedFromClass(T::kClassID))
            return nullptr;
        return static_cast<T*>(object);
    }
    operator T*() const { return Dereference(); }
    T* operator->() const { return Dereference(); }
    T& operator*() const { return *Dereference(); }

    bool IsNull() const { return Dereference() == nullptr; }

    // "PPtr<ClassName>" with "m_FileID" and "m_PathID"; every kind decides
    // what the instance ID becomes in its data.
    static const char* GetTypeString() { return T::kPPtrTypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(m_InstanceID);
    }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

private:
    int m_InstanceID = 0;
};
