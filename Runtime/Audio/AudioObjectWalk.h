#pragma once
// Visits every loaded object of a class (derived classes included) as T,
// over a copy of the list, so a visit may create or destroy objects.
#include "Runtime/ObjectModel/Objects/Object.h"

template <class T, class Visit> void ForEachAudioObjectOfClass(int classID, Visit visit)
{
    dynamic_array<Object*, alignof(Object*)> objects(kMemTempAlloc);
    Object::FindObjectsOfType(classID, objects, false);
    for (Object* object : objects)
        visit(*static_cast<T*>(object));
}
