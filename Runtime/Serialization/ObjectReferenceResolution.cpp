/*
 * Turns instance IDs into object pointers. An ordinary lookup tries the map of existing objects
 * first and then lets the persistent manager load the object; a read on the loading thread goes to
 * ProduceReferencedObject instead, or to live objects when there is no manager.
 */
#include "Runtime/Serialization/ObjectReferenceResolution.h"

#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/Object.h"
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
    // Negative IDs are not sent to the manager: one missing from the map resolves to null.
    if (instanceID < 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
}

Object* PPtrDereference(int instanceID)
{
    return LookupObjectByInstanceID(instanceID);
}

Object* ResolveInstanceIDForRead(int instanceID, bool loadingThread)
{
    if (loadingThread)
    {
        PersistentManager* manager = GetPersistentManager();
        return manager != nullptr ? manager->ProduceReferencedObject(instanceID) : FindLiveObject(instanceID);
    }
    return LookupObjectByInstanceID(instanceID);
}
