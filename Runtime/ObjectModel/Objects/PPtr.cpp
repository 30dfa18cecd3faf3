/*
 * Resolves an instance ID and filters the result by class, which is what makes the static cast in
 * PPtr::Dereference valid.
 */
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include "Runtime/ObjectModel/Objects/Object.h"

Object* InstanceIDToObjectOfClass(int instanceID, int classID)
{
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(classID))
        return nullptr;
    return object;
}
