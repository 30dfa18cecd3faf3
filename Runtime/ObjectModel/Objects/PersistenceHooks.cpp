/*
 * Holds the one table of persistence functions that the object model calls through.
 */
#include "Runtime/ObjectModel/Objects/PersistenceHooks.h"

#include "Runtime/ObjectModel/Objects/Object.h"

namespace
{
Object* NoStoredObject(int)
{
    return nullptr;
}
bool NotStored(int)
{
    return false;
}
void NoFile(int, bool) {}

// No entry is null, so LookupObjectByInstanceID calls through without a test. A table given to
// SetPersistenceHooks replaces every entry and has to be just as complete.
PersistenceHooks s_Hooks = {&NoStoredObject, &FindLiveObject, &NoStoredObject, &NotStored, &NoFile};
} // namespace

const PersistenceHooks& GetPersistenceHooks()
{
    return s_Hooks;
}

void SetPersistenceHooks(const PersistenceHooks& hooks)
{
    s_Hooks = hooks;
}
