#include "Runtime/ObjectModel/Objects/Object.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ComponentListWrites.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/PersistenceHooks.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

struct Object::EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

namespace
{
// Constructed on first use, so code running during static initialisation
// finds it too.
Mutex& ObjectLock()
{
    static Mutex lock;
    return lock;
}

// Only moves down, so run-time IDs are negative, even and never reused.
int s_RuntimeInstanceIDCounter = -10;
bool s_DisableImmediateDestruction = false;

constexpr size_t kEventPoolBubbleSize = 4096;
MemoryPool* s_EventPool = nullptr;

MemoryPool& EventPool()
{
    if (s_EventPool == nullptr)
        s_EventPool = ORVEX_NEW(kMemPoolAlloc, MemoryPool, false, "EventManager", sizeof(Object::EventEntry),
                                kEventPoolBubbleSize);
    return *s_EventPool;
}

void DestroyEventPool()
{
    ORVEX_DELETE(kMemPoolAlloc, s_EventPool);
    s_EventPool = nullptr;
}

void InitializeObjectSystemCallback(void*)
{
    InitializeObjectSystem();
}

void CleanupObjectSystemCallback(void*)
{
    CleanupObjectSystem();
}

StartupCallbackRegistration s_ObjectSystemRegistration(&InitializeObjectSystemCallback, &CleanupObjectSystemCallback,
                                                       0);
} // namespace

void InitializeObjectSystem()
{
    CreateGlobalIDToObjectMap();
    CreateClassRegistryTables();
    EventPool();
}

void CleanupObjectSystem()
{
    DestroyEventPool();
    DestroyClassRegistryTables();
    DestroyGlobalIDToObjectMap();
}

void LockObjectCreation()
{
    ObjectLock().Lock();
}

void UnlockObjectCreation()
{
    ObjectLock().Unlock();
}

void* AllocateObjectMemory(size_t size, size_t alignment, MemoryLabel label)
{
    return AllocateMemory(size, alignment < 16 ? 16 : alignment, label, kAllocateOptionNone, "", 0);
}

// Bits 21-31 stay zero until the object receives its ID: nothing may read
// an indeterminate class ID.
Object::Object(MemoryLabel label, ObjectCreationMode)
    : m_InstanceID(0), m_Flags(uint32_t(label) & kMemLabelMask), m_EventIndex(nullptr), m_ScriptGCHandle(0),
      m_CachedScriptingObject(nullptr)
{
}

Object::~Object() = default;

void Object::RegisterClassWithBases()
{
    RegisterClass(kClassID, -1, kClassName, sizeof(Object), nullptr, true);
}

void Object::SetHideFlags(int flags)
{
    SetHideFlagsBits(flags);
}

void Object::SetHideFlagsBits(int flags)
{
    m_Flags = (m_Flags & ~kHideFlagsMask) | ((uint32_t(flags) << kHideFlagsShift) & kHideFlagsMask);
}

void Object::SetIsPersistent(bool persistent)
{
    m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~kPersistentBit);
}

void Object::SetMarkerBits(int bits)
{
    m_Flags = (m_Flags & ~kMarkerMask) | ((uint32_t(bits) << kMarkerShift) & kMarkerMask);
}

void Object::CacheClassID()
{
    m_Flags = (m_Flags & ~kClassIDMask) | ((uint32_t(GetClassIDVirtual()) << kClassIDShift) & kClassIDMask);
}

void Object::SetInstanceID(int instanceID)
{
    m_InstanceID = instanceID;
    CacheClassID();
}

void Object::InsertIntoIDMap(Object* object)
{
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
        map->insert({object->m_InstanceID, object});
}

void Object::InsertIntoIDMapLocked(Object* object)
{
    ObjectCreationLock lock;
    InsertIntoIDMap(object);
}

void Object::CacheClassIDAndInsertIntoIDMap(Object* object)
{
    object->CacheClassID();
    InsertIntoIDMap(object);
}

int Object::TakeNextRuntimeInstanceIDUnlocked()
{
    s_RuntimeInstanceIDCounter -= 2;
    return s_RuntimeInstanceIDCounter;
}

Object* Object::AllocateInstanceID(Object* object)
{
    ObjectCreationLock lock;
    object->SetInstanceID(TakeNextRuntimeInstanceIDUnlocked());
    InsertIntoIDMap(object);
    return object;
}

void Object::AdjustRuntimeInstanceIDCounter()
{
    ObjectCreationLock lock;
    if (s_RuntimeInstanceIDCounter >= -9999)
        s_RuntimeInstanceIDCounter = -10000;
}

Object* InstanceIDToObject(int instanceID)
{
    return LookupObjectByInstanceID(instanceID);
}

Object* FindLiveObject(int instanceID)
{
    ObjectCreationLock lock;
    IDToObjectMap* map = GetGlobalIDToObjectMap();
    if (map == nullptr)
        return nullptr;
    IDToObjectMap::iterator found = map->Find(instanceID);
    return found != map->end() ? found->second : nullptr;
}

Object* InstanceIDToObjectThreadSafe(int instanceID, bool fromLoadingThread)
{
    if (!fromLoadingThread)
        return InstanceIDToObject(instanceID);
    // Pending first: the main thread moves a read object from the pending
    // set into the map under the pending lock, so one missed in the set is
    // in the map by the time the map is asked (asked the other way round,
    // an object taken between the two lookups was in neither).
    if (Object* pending = GetPersistenceHooks().findPendingObject(instanceID))
        return pending;
    return FindLiveObject(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (FindLiveObject(instanceID) != nullptr)
        return true;
    return GetPersistenceHooks().canLoadObject(instanceID);
}

void FilterLoadedInstanceIDs(int* instanceIDs, size_t count)
{
    ObjectCreationLock lock;
    IDToObjectMap* map = GetGlobalIDToObjectMap();
    if (map == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if (map->Find(instanceIDs[i]) != map->end())
            instanceIDs[i] = 0;
    }
}

void Object::PrepareForDestruction(Object* object)
{
    if (object->m_EventIndex != nullptr)
    {
        InvokeEvent(object, kObjectWillBeDestroyedEvent);
        for (EventEntry* entry = object->m_EventIndex; entry != nullptr;)
        {
            EventEntry* next = entry->next;
            EventPool().Deallocate(entry);
            entry = next;
        }
        object->m_EventIndex = nullptr;
    }
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
        map->erase(object->m_InstanceID);
    object->MainThreadCleanup();
    object->m_InstanceID = 0;
    // The script object keeps its instance ID (its hash and equality stay
    // stable); the cleared cached pointer is what marks it destroyed.
    if (object->m_CachedScriptingObject != nullptr)
        object->SetCachedScriptingObject(nullptr);
}

void DeleteObjectMemory(Object* object)
{
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeMemory(object, label);
}

void DestroyObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    Object::PrepareForDestruction(object);
    DeleteObjectMemory(object);
}

void DestroyOneObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        GetPersistenceHooks().detachObjectFromFile(object->GetInstanceID(), true);
    ObjectCreationLock lock;
    DestroyObjectLocked(object);
}

void DestroyObjectByID(int instanceID)
{
    GetPersistenceHooks().detachObjectFromFile(instanceID, false);
    ObjectCreationLock lock;
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
    {
        IDToObjectMap::iterator found = map->Find(instanceID);
        if (found != map->end())
            DestroyObjectLocked(found->second);
    }
}

void SetDisableImmediateDestruction(bool disable)
{
    s_DisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}

void Object::AddEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    EventEntry* entry = static_cast<EventEntry*>(EventPool().Allocate());
    if (entry == nullptr)
        return;
    *entry = EventEntry{userData, object->m_EventIndex, callback};
    object->m_EventIndex = entry;
}

void Object::RemoveEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    for (EventEntry** link = &object->m_EventIndex; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            EventPool().Deallocate(entry);
            return;
        }
    }
}

bool Object::HasEvent(const Object* object, ObjectEventCallback callback, void* userData)
{
    for (const EventEntry* entry = object->m_EventIndex; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(Object* object, int eventCode)
{
    // The successor is read first: a callback may remove its own entry.
    for (EventEntry* entry = object->m_EventIndex; entry != nullptr;)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, object, eventCode);
        entry = next;
    }
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    if (object != nullptr)
    {
        // A twin replaced without being unlinked would keep its pin forever.
        if (m_ScriptGCHandle != 0)
            ScriptingGCHandleFree(m_ScriptGCHandle);
        m_ScriptGCHandle = ScriptingGCHandleNewPinned(object);
        m_CachedScriptingObject = object;
        // A behaviour's script object is what a search by script class finds.
        NoteComponentListWritten();
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    ScriptingObjectSetCachedPtr(m_CachedScriptingObject, nullptr);
    ScriptingGCHandleFree(m_ScriptGCHandle);
    m_ScriptGCHandle = 0;
    m_CachedScriptingObject = nullptr;
}

TempMemoryHolder::~TempMemoryHolder()
{
    if (m_Pointer != nullptr)
        FreeMemory(m_Pointer, kMemTempAlloc);
}
