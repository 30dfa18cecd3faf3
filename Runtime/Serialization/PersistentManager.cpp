#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/ObjectModel/Objects/Object.h"

PersistentManager* GetPersistentManager()
{
    static PersistentManager manager;
    return &manager;
}

Object* PersistentManager::LoadObject(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    MutexAutoLock lock(m_Lock);
    return FindLiveObject(instanceID);
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    MutexAutoLock lock(m_Lock);
    return FindLiveObject(instanceID);
}

Object* PersistentManager::FindUnintegratedObject(int)
{
    return nullptr;
}

bool PersistentManager::IsObjectAvailable(int)
{
    return false;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode)
{
    MutexAutoLock lock(m_Lock);
    if (Object* object = FindLiveObject(instanceID))
        object->SetIsPersistent(false);
}

FileAndPathID PersistentManager::InstanceIDToFileAndLocalID(int)
{
    return FileAndPathID{};
}

int PersistentManager::FileAndLocalIDToInstanceID(const FileAndPathID&)
{
    return 0;
}

void PersistentManager::ReserveFileInstanceIDs()
{
    {
        MutexAutoLock lock(m_Lock);
        if (m_HighestFileInstanceID < kReservedFileInstanceIDs)
            m_HighestFileInstanceID = kReservedFileInstanceIDs;
    }
    Object::AdjustRuntimeInstanceIDCounter();
}
