#pragma once
// A typed object reference: the instance ID of the referenced object (0 =
// null). Dereferencing goes to the instance-ID map, then the persistent
// manager; an object of another class than T counts as missing, since a
// data file may name any object.
class Object;

// The object of the instance ID when it is of the class or derived from it,
// else null.
Object* InstanceIDToObjectOfClass(int instanceID, int classID);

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
        return static_cast<T*>(InstanceIDToObjectOfClass(m_InstanceID, T::kClassID));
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
