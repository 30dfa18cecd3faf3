#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <map>
#include <utility>

struct PersistentManager::FileReferenceTable
{
    using StoredKey = std::pair<int, int64_t>;
    template <class Key, class Value>
    using Map = std::map<Key, Value, std::less<Key>, LabelledAllocator<std::pair<const Key, Value>, kMemSerialization>>;

    Map<int, FileAndPathID> byInstanceID;
    Map<StoredKey, int> byReference;
};

PersistentManager* GetPersistentManager()
{
    static PersistentManager manager;
    return &manager;
}

PersistentManager::~PersistentManager()
{
    ForgetFileReferences();
}

Object* PersistentManager::LoadObject(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    MutexAutoLock lock(m_Lock);
    if (Object* live = FindLiveObject(instanceID))
        return live;
    return LoadStoredObject(instanceID);
}

Object* PersistentManager::LoadStoredObject(int instanceID)
{
    if (instanceID <= 0 || m_Loader == nullptr)
        return nullptr;
    return m_Loader(instanceID, m_LoaderUserData);
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    MutexAutoLock lock(m_Lock);
    if (Object* live = FindLiveObject(instanceID))
        return live;
    return LoadStoredObject(instanceID);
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

FileAndPathID PersistentManager::InstanceIDToFileAndLocalID(int instanceID)
{
    MutexAutoLock lock(m_Lock);
    if (instanceID == 0 || m_FileReferences == nullptr)
        return FileAndPathID{};
    auto found = m_FileReferences->byInstanceID.find(instanceID);
    return found != m_FileReferences->byInstanceID.end() ? found->second : FileAndPathID{};
}

int PersistentManager::FileAndLocalIDToInstanceID(const FileAndPathID& identifier)
{
    MutexAutoLock lock(m_Lock);
    if (identifier.pathID == 0 || m_FileReferences == nullptr)
        return 0;
    auto found = m_FileReferences->byReference.find({identifier.fileID, identifier.pathID});
    return found != m_FileReferences->byReference.end() ? found->second : 0;
}

void PersistentManager::SetFileReference(int instanceID, const FileAndPathID& reference)
{
    if (instanceID == 0 || reference.pathID == 0)
        return;
    MutexAutoLock lock(m_Lock);
    if (m_FileReferences == nullptr)
        m_FileReferences = ORVEX_NEW(kMemSerialization, FileReferenceTable);
    FileReferenceTable& table = *m_FileReferences;
    const FileReferenceTable::StoredKey key(reference.fileID, reference.pathID);
    auto earlierPair = table.byInstanceID.find(instanceID);
    if (earlierPair != table.byInstanceID.end())
        table.byReference.erase({earlierPair->second.fileID, earlierPair->second.pathID});
    auto earlierID = table.byReference.find(key);
    if (earlierID != table.byReference.end())
        table.byInstanceID.erase(earlierID->second);
    table.byInstanceID[instanceID] = reference;
    table.byReference[key] = instanceID;
}

void PersistentManager::ForgetFileReferences()
{
    MutexAutoLock lock(m_Lock);
    ORVEX_DELETE(kMemSerialization, m_FileReferences);
    m_FileReferences = nullptr;
}

void PersistentManager::SetStoredObjectLoader(StoredObjectLoader loader, void* userData)
{
    MutexAutoLock lock(m_Lock);
    m_Loader = loader;
    m_LoaderUserData = userData;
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
