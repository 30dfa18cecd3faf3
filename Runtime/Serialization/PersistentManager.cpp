#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/ObjectModel/Containers/IDToObjectMap.h"

PersistentManager* GetPersistentManager()
{
    static PersistentManager manager;
    return &manager;
}

Object* PersistentManager::LoadObject(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    IDToObjectMap* map = GetGlobalIDToObjectMap();
    if (map != nullptr)
    {
        IDToObjectMap::iterator found = map->Find(instanceID);
        if (found != map->end())
            return found->second;
    }
    return nullptr;
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    return LoadObject(instanceID);
}

FileAndPathID PersistentManager::InstanceIDToFileAndLocalID(int)
{
    return FileAndPathID{};
}

int PersistentManager::FileAndLocalIDToInstanceID(const FileAndPathID&)
{
    return 0;
}
