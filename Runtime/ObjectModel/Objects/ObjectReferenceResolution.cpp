/*
 * Turns instance IDs into object pointers, asking the instance-ID map first and the persistence
 * hooks second. A read on the loading thread goes straight to the produceReferencedObject hook
 * instead.
 */
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"

#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/PersistenceHooks.h"

Object* LookupObjectByInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
    {
        IDToObjectMap::iterator found = map->Find(instanceID);
        // An entry with a null object counts as not found, so a positive ID still goes on to the
        // load.
        if (found != map->end() && found->second != nullptr)
            return found->second;
    }
    if (instanceID < 0)
        return nullptr;
    return GetPersistenceHooks().loadObject(instanceID);
}

Object* PPtrDereference(int instanceID)
{
    return LookupObjectByInstanceID(instanceID);
}

Object* ResolveInstanceIDForRead(int instanceID, bool loadingThread)
{
    if (loadingThread)
        return GetPersistenceHooks().produceReferencedObject(instanceID);
    return LookupObjectByInstanceID(instanceID);
}
