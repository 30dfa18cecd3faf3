#include "Runtime/Serialization/ObjectReferenceResolution.h"

#include "Runtime/ObjectModel/Containers/IDToObjectMap.h"
#include "Runtime/Serialization/PersistentManager.h"

Object* LookupObjectByInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
    {
        IDToObjectMap::iterator found = map->Find(instanceID);
        if (found != map->end() && found->second != nullptr)
            return found->second;
    }
    if (instanceID < 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
}
