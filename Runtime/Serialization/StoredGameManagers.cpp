/*
 * Lists the objects of a data file whose class derives from the global game manager class, as
 * pairs of class ID and instance ID, and passes that list to the preload that takes a ManagerList.
 */
#include "Runtime/Serialization/StoredGameManagers.h"

#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>

ManagerList CollectGlobalManagersFromFile(const std::string& path)
{
    ManagerList managers;
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return managers;
    persistent->Lock();
    // Parallel arrays: entry i of both describes the same stored object.
    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<int> classIDs(kMemSerialization);
    persistent->ListLocalIDsAndClasses(path, localIDs, classIDs);
    for (size_t i = 0; i < localIDs.size(); ++i)
    {
        if (Object::IsDerivedFrom(classIDs[i], kClassIDGlobalGameManager))
            managers.push_back(
                ManagerListEntry{classIDs[i], persistent->InstanceIDForPathAndLocalID(path, localIDs[i])});
    }
    persistent->Unlock();
    // Stable, so managers with equal class IDs keep the order in which the file listed them.
    std::stable_sort(managers.begin(), managers.end(),
                     [](const ManagerListEntry& a, const ManagerListEntry& b) { return a.classID < b.classID; });
    return managers;
}

std::string PreloadGlobalManagers(const std::string& path)
{
    return PreloadGlobalManagers(CollectGlobalManagersFromFile(path));
}
