#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/Serialization/PersistentManagerInternal.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <algorithm>
#include <string>

namespace
{
// Objects read under one hold of the pending lock: the time-sliced
// integration on the main thread waits at most this many reads for it.
constexpr int kObjectsPerLockHold = 64;
// Free slots a run may have beyond twice its objects: sparse local IDs take
// the hash map instead.
constexpr int64_t kRunSlack = 1024;

const char* const kRecursiveLoadError =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
    "stacktrace.)";
} // namespace

struct PersistentManager::FileReferenceTable
{
    using StoredKey = std::pair<int, int64_t>;
    template <class Key, class Value>
    using Map = std::map<Key, Value, std::less<Key>, LabelledAllocator<std::pair<const Key, Value>, kMemSerialization>>;

    Map<int, FileAndPathID> byInstanceID;
    Map<StoredKey, int> byReference;
};

void ProgressTally::Step()
{
    done = done + 1.0f < total ? done + 1.0f : total;
    if (progress != nullptr)
        *progress = total == 0.0f ? 1.0f : done * weight / total;
}

FileRelativeRef PersistentManager::LookUpFileReference(int instanceID)
{
    if (m_FileReferences == nullptr)
        return FileRelativeRef{};
    auto found = m_FileReferences->byInstanceID.find(instanceID);
    return found != m_FileReferences->byInstanceID.end() ? found->second : FileRelativeRef{};
}

int PersistentManager::LookUpFileReference(const FileRelativeRef& reference)
{
    MutexAutoLock lock(m_ManagerLock);
    if (m_FileReferences == nullptr)
        return 0;
    auto found = m_FileReferences->byReference.find({reference.fileID, reference.pathID});
    return found != m_FileReferences->byReference.end() ? found->second : 0;
}

void PersistentManager::SetFileReference(int instanceID, const FileRelativeRef& reference)
{
    if (instanceID == 0 || reference.pathID == 0)
        return;
    MutexAutoLock lock(m_ManagerLock);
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
    MutexAutoLock lock(m_ManagerLock);
    ORVEX_DELETE(kMemSerialization, m_FileReferences);
    m_FileReferences = nullptr;
}

Object* PersistentManager::TakeLoadedObject(int instanceID)
{
    PendingObject* found = m_Pending->Find(instanceID);
    if (found == nullptr || !found->readDone)
    {
        m_PendingLock.Unlock();
        return nullptr;
    }
    Object* object = found->object;
    m_Pending->Erase(*found);
    {
        ObjectCreationLock lock;
        Object::CacheClassIDAndInsertIntoIDMap(object);
    }
    m_PendingLock.Unlock();
    object->WakeAfterLoad(kAwakeFromLoader);
    return object;
}

Object* PersistentManager::LoadObject(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    m_PendingLock.Lock();
    if (Object* taken = TakeLoadedObject(instanceID))
        return taken;
    MutexAutoLock lock(m_ManagerLock);
    if (Object* live = FindLiveObject(instanceID))
        return live;
    if (m_LoadingFileIndex != -1)
    {
        ORVEX_LOG_ERROR(kRecursiveLoadError);
        return nullptr;
    }
    Object* object = LoadAndReadObject(instanceID);
    if (object != nullptr)
        FinishPendingLoads();
    return object;
}

void PersistentManager::ReadKeyedObject(SerializedFileView& file, int index, int64_t localID, Object& object,
                                        bool persistent)
{
    const int outer = m_LoadingFileIndex;
    m_LoadingFileIndex = index;
    file.ReadObjectData(localID, true, persistent, object);
    m_LoadingFileIndex = outer;
}

Object* PersistentManager::LoadAndReadObject(int instanceID)
{
    MutexAutoLock lock(m_ManagerLock);
    {
        MutexAutoLock pending(m_PendingLock);
        PendingObject* found = m_Pending->Find(instanceID);
        if (found != nullptr && found->readRequested)
            return found->object;
    }
    FileObjectKey key;
    SerializedFileView* file = nullptr;
    if (!m_Remapper.KeyForInstanceID(instanceID, key) || !HasStoredObject(key, &file))
        return nullptr;
    uint64_t version = 0;
    PendingObject* entry =
        ProducePendingObject(*file, key.serializedFileIndex, key.localID, instanceID, true, &version);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->object;
    ReadKeyedObject(*file, key.serializedFileIndex, key.localID, *object, true);
    MarkObjectRead(instanceID, entry, version);
    return object;
}

PersistentManager::PendingObject* PersistentManager::ProducePendingObject(SerializedFileView& file, int index,
                                                                          int64_t localID, int instanceID,
                                                                          bool readRequested, uint64_t* version)
{
    MutexAutoLock pending(m_PendingLock);
    return ProducePendingObjectLocked(file, index, localID, instanceID, readRequested, version);
}

PersistentManager::PendingObject* PersistentManager::ProducePendingObjectLocked(SerializedFileView& file, int index,
                                                                                int64_t localID, int instanceID,
                                                                                bool readRequested, uint64_t* version)
{
    // One probe finds the entry or the place for it; the table does not
    // move while the object is produced (producing reads nothing).
    const auto slot = m_Pending->Insert(PendingObject{nullptr, instanceID, readRequested, false, 0});
    PendingObject& entry = *slot.first;
    if (!slot.second)
    {
        if (readRequested)
            m_Pending->RequestRead(entry);
        if (version != nullptr)
            *version = m_Pending->version;
        return &entry;
    }
    entry.object = ProduceObjectOfKey(file, index, localID, instanceID);
    if (entry.object == nullptr)
    {
        m_Pending->Erase(entry);
        return nullptr;
    }
    entry.classID = uint16_t(entry.object->GetClassID());
    if (version != nullptr)
        *version = m_Pending->version;
    return &entry;
}

// Called with the manager and pending locks held (from ProducePendingObject).
Object* PersistentManager::ProduceObjectOfKey(SerializedFileView& file, int index, int64_t localID, int instanceID)
{
    const SerializedProduceInfo info = file.ProduceInfoOfObject(localID);
    if (!info.found)
        return nullptr;
    Object* object = Produce(info.classID, instanceID, info.label, kCreateObjectCallerInserts);
    if (object == nullptr)
    {
        const std::string message = "Could not produce class with ID " + std::to_string(info.classID);
        ORVEX_LOG_ERROR(message);
        return nullptr;
    }
    if (info.script.pathID != 0 && Object::IsDerivedFrom(info.classID, kClassIDZelkorBehaviour))
    {
        // The script is taken only when it is already pending or alive: a
        // load from disk here would read inside this object's production.
        const int scriptID = TranslateReference(index, FileRelativeRef{info.script.fileID, info.script.pathID});
        Object* script = nullptr;
        if (scriptID != 0)
        {
            const PendingObject* pending = m_Pending->Find(scriptID);
            script = pending != nullptr ? pending->object : FindLiveObject(scriptID);
        }
        SetUpLoadedBehaviourScript(object, scriptID, script);
    }
    return object;
}

void PersistentManager::MarkObjectRead(int instanceID, PendingObject* entry, uint64_t version)
{
    MutexAutoLock pending(m_PendingLock);
    MarkObjectReadLocked(instanceID, entry, version);
}

void PersistentManager::MarkObjectReadLocked(int instanceID, PendingObject* entry, uint64_t version)
{
    if (entry == nullptr || version != m_Pending->version)
    {
        entry = m_Pending->Find(instanceID);
        if (entry == nullptr)
            return;
    }
    entry->object->WakeAfterLoadThreaded();
    entry->readDone = true;
}

Object* PersistentManager::FindPendingObject(int instanceID)
{
    MutexAutoLock pending(m_PendingLock);
    const PendingObject* found = m_Pending->Find(instanceID);
    return found != nullptr ? found->object : nullptr;
}

Object* PersistentManager::FindReadPendingObject(int instanceID)
{
    MutexAutoLock pending(m_PendingLock);
    const PendingObject* found = m_Pending->Find(instanceID);
    return found != nullptr && found->readDone ? found->object : nullptr;
}

size_t PersistentManager::GetPendingCount()
{
    MutexAutoLock pending(m_PendingLock);
    return m_Pending->Size();
}

// Taking the manager lock before the pending lock costs nothing inside a
// load (the thread holds it already) and keeps the lock order for a
// caller that reaches this outside one.
Object* PersistentManager::ProduceReferencedObject(int instanceID)
{
    MutexAutoLock lock(m_ManagerLock);
    MutexAutoLock pending(m_PendingLock);
    // A reference between objects of the file being read: its slot in the
    // file's table. A pending object is never live at the same time (taking
    // it into the instance-ID map removes it here), so this answers what
    // the instance-ID map would have; a slot of preallocated IDs never used
    // names nothing live or pending either.
    if (const PendingObject* local = m_Pending->FindInRuns(instanceID))
        return local->object;
    if (!m_Pending->NamesNothing(instanceID))
    {
        if (Object* live = FindLiveObject(instanceID))
            return live;
        if (const PendingObject* found = m_Pending->FindInHash(instanceID))
            return found->object;
    }
    FileObjectKey key;
    SerializedFileView* file = nullptr;
    if (!m_Remapper.KeyForInstanceID(instanceID, key))
        return nullptr;
    if (!HasStoredObject(key, &file))
        return nullptr;
    PendingObject* entry = ProducePendingObject(*file, key.serializedFileIndex, key.localID, instanceID, false);
    return entry != nullptr ? entry->object : nullptr;
}

void PersistentManager::ReadPlaceholders()
{
    MutexAutoLock lock(m_ManagerLock);
    for (;;)
    {
        dynamic_array<int> placeholders(kMemSerialization);
        {
            MutexAutoLock pending(m_PendingLock);
            if (m_Pending->placeholders == 0)
                return;
            placeholders.reserve(100);
            m_Pending->ForEach(
                [&](const PendingObject& entry)
                {
                    if (!entry.readRequested)
                        placeholders.push_back(entry.instanceID);
                });
        }
        if (placeholders.empty())
            return;
        for (int instanceID : placeholders)
        {
            if (LoadAndReadObject(instanceID) == nullptr)
            {
                // A placeholder that cannot be read must not be retried forever.
                MutexAutoLock pending(m_PendingLock);
                if (PendingObject* found = m_Pending->Find(instanceID))
                    m_Pending->RequestRead(*found);
            }
        }
    }
}

void PersistentManager::IntegratePendingObjects()
{
    WakeAfterLoadQueue queue(kMemSerialization);
    {
        MutexAutoLock pending(m_PendingLock);
        // Most queues stay empty: growing each from nothing costs less than
        // room for every object in all of them. The entries carry what
        // adding needs, so the objects are first touched when registered.
        m_Pending->ForEach([&](const PendingObject& entry)
                           { queue.Add(*entry.object, entry.instanceID, entry.classID); });
        m_Pending->Clear();
    }
    queue.RegisterAllInIDMap();
    queue.SortAndWakeAll();
}

// The manager lock first, so that reading placeholders keeps the lock
// order (manager, pending) when a caller outside a load finishes one.
void PersistentManager::FinishPendingLoads()
{
    MutexAutoLock lock(m_ManagerLock);
    for (;;)
    {
        {
            MutexAutoLock pending(m_PendingLock);
            if (m_Pending->Empty())
                return;
        }
        ReadPlaceholders();
        IntegratePendingObjects();
    }
}

void PersistentManager::IntegrateObjectList(const int* instanceIDs, size_t count, WakeAfterLoadQueue& queue)
{
    MutexAutoLock pending(m_PendingLock);
    // Each queue gets room for what it receives, counted first: room for
    // the whole batch in every queue was a fresh allocation per queue,
    // which small loads paid for most.
    struct Chosen
    {
        Object* object;
        int instanceID;
        int classID;
        int queue;
    };
    dynamic_array<Chosen> chosen(kMemTempAlloc);
    chosen.reserve(count);
    uint32_t counts[WakeAfterLoadQueue::kQueueCount] = {};
    for (size_t i = 0; i < count; ++i)
    {
        PendingObject* found = m_Pending->Find(instanceIDs[i]);
        if (found == nullptr)
            continue;
        const int chosenQueue = queue.ChooseQueue(*found->object, found->classID);
        chosen.push_back(Chosen{found->object, found->instanceID, found->classID, chosenQueue});
        ++counts[chosenQueue];
        m_Pending->Erase(*found);
    }
    for (int i = 0; i < WakeAfterLoadQueue::kQueueCount; ++i)
    {
        if (counts[i] != 0)
            queue.ReserveMore(i, counts[i]);
    }
    for (const Chosen& item : chosen)
        queue.AddToQueue(item.queue, *item.object, item.instanceID, item.classID);
}

void PersistentManager::DropKnownIDs(int* instanceIDs, size_t count)
{
    {
        MutexAutoLock pending(m_PendingLock);
        dynamic_array<int> known(kMemSerialization);
        known.reserve(m_Pending->Size());
        m_Pending->ForEach([&](const PendingObject& entry) { known.push_back(entry.instanceID); });
        std::sort(known.begin(), known.end());
        for (size_t i = 0; i < count; ++i)
        {
            if (std::binary_search(known.begin(), known.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
        }
    }
    FilterLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjectList(const int* instanceIDs, size_t count, ProgressTally& progress)
{
    if (count == 0)
        return;
    MutexAutoLock lock(m_ManagerLock);
    dynamic_array<int> ids(kMemSerialization);
    ids.assign(instanceIDs, instanceIDs + count);
    DropKnownIDs(ids.data(), count);
    for (int instanceID : ids)
    {
        progress.Step();
        if (instanceID == 0)
            continue;
        FileObjectKey key;
        SerializedFileView* file = nullptr;
        if (!m_Remapper.KeyForInstanceID(instanceID, key) || !HasStoredObject(key, &file))
            continue;
        uint64_t version = 0;
        PendingObject* entry =
            ProducePendingObject(*file, key.serializedFileIndex, key.localID, instanceID, true, &version);
        if (entry == nullptr)
            continue;
        Object* object = entry->object;
        ReadKeyedObject(*file, key.serializedFileIndex, key.localID, *object, true);
        MarkObjectRead(instanceID, entry, version);
        for (const auto& callback : progress.callbacks)
            callback.first(object, callback.second);
    }
    ReadPlaceholders();
}

// Slots for the IDs of a whole-file load when they lie close together
// (every ID of a file with preallocated IDs, most of a fresh file's);
// otherwise the hash map grows once up front instead of at every doubling.
void PersistentManager::OpenPendingRun(const int* instanceIDs, size_t count, bool fresh)
{
    int lowest = 0, highest = 0;
    size_t listed = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int id = instanceIDs[i];
        if (id <= 0)
            continue;
        lowest = listed == 0 ? id : std::min(lowest, id);
        highest = listed == 0 ? id : std::max(highest, id);
        ++listed;
    }
    MutexAutoLock pending(m_PendingLock);
    if (listed != 0 && (int64_t(highest) - lowest) / 2 < int64_t(listed) * 2 + kRunSlack)
        m_Pending->OpenRun(lowest, highest, fresh);
    else
    {
        m_Pending->entries.resize(m_Pending->entries.size() + count);
        ++m_Pending->version;
    }
}

int PersistentManager::LoadFileObjects(const std::string& path, const int64_t* localIDs,
                                       dynamic_array<int>& instanceIDs, int count, bool preallocate,
                                       ProgressTally& progress)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, true);
    FileSlot* slot = GetFileSlot(index);
    if (index == -1 || slot == nullptr || slot->file == nullptr)
        return 1;
    SerializedFileView& file = *slot->file;
    dynamic_array<int64_t> listed(kMemSerialization);
    if (count == -1 || localIDs == nullptr)
    {
        ListLocalIDs(path, listed);
        localIDs = listed.data();
        count = int(listed.size());
        progress.total += float(count);
        instanceIDs.clear();
        instanceIDs.resize_initialized(size_t(count), 0);
    }
    else if (instanceIDs.size() < size_t(count))
        instanceIDs.resize_initialized(size_t(count), 0);

    bool arithmetic = false;
    if (preallocate)
    {
        int64_t largest = count > 0 ? localIDs[0] : 0;
        int64_t smallest = largest;
        for (int i = 1; i < count; ++i)
        {
            largest = std::max(largest, localIDs[i]);
            smallest = std::min(smallest, localIDs[i]);
        }
        int first = 0;
        arithmetic = smallest >= 0 && m_Remapper.BeginPreallocatedRange(index, largest, first);
        if (arithmetic)
        {
            for (int i = 0; i < count; ++i)
                instanceIDs[i] = first + 2 * int(uint32_t(localIDs[i]));
        }
    }
    if (!arithmetic)
    {
        // IDs that do not fit the arithmetic form take the normal map,
        // with their full 64-bit local IDs.
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper.InstanceIDForKey(FileObjectKey{index, localIDs[i]});
        DropKnownIDs(instanceIDs.data(), size_t(count));
    }

    OpenPendingRun(instanceIDs.data(), size_t(count), arithmetic);
    // The pending lock is held over blocks of objects, their reads and
    // callbacks included, so the references read meanwhile take it again
    // without waiting. While the time-sliced integration asks for the lock,
    // each read lets go of it instead, as the callbacks' wake-ups do.
    m_PendingLock.Lock();
    int held = 0;
    for (int i = 0; i < count; ++i)
    {
        progress.Step();
        const int instanceID = instanceIDs[i];
        if (instanceID == 0)
            continue;
        uint64_t version = 0;
        PendingObject* entry = ProducePendingObjectLocked(file, index, localIDs[i], instanceID, true, &version);
        if (entry == nullptr)
            continue;
        Object* object = entry->object;
        const bool wanted = m_PendingWanted.load(std::memory_order_relaxed);
        const bool yield = wanted || ++held == kObjectsPerLockHold;
        if (yield)
        {
            m_PendingLock.Unlock();
            held = 0;
            if (wanted && progress.released != nullptr)
                progress.released(progress.releasedUserData);
        }
        ReadKeyedObject(file, index, localIDs[i], *object, !preallocate);
        if (yield)
            m_PendingLock.Lock();
        MarkObjectReadLocked(instanceID, entry, version);
        for (const auto& callback : progress.callbacks)
            callback.first(object, callback.second);
    }
    m_PendingLock.Unlock();
    if (m_PendingWanted.load(std::memory_order_relaxed) && progress.released != nullptr)
        progress.released(progress.releasedUserData);
    {
        MutexAutoLock pending(m_PendingLock);
        m_Pending->CloseRuns();
    }
    ReadPlaceholders();
    if (preallocate)
    {
        // What was read here is not persistent, and the arithmetic form's IDs
        // map to nothing once the range is cleared. IDs that took the map
        // lose their mappings the same way: one left behind would let a later
        // lookup read an object again after its destruction (which detaches
        // only persistent objects).
        if (!arithmetic)
        {
            for (int i = 0; i < count; ++i)
            {
                if (instanceIDs[i] != 0)
                    m_Remapper.ForgetInstanceID(instanceIDs[i]);
            }
        }
        m_Remapper.ClearPreallocatedRange();
    }
    return 0;
}

void PersistentManager::PushPendingIDs(dynamic_array<int>& queue)
{
    MutexAutoLock pending(m_PendingLock);
    queue.reserve(queue.size() + m_Pending->Size());
    m_Pending->ForEach([&](const PendingObject& entry) { queue.push_back(entry.instanceID); });
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    MutexAutoLock lock(m_ManagerLock);
    FileObjectKey key;
    SerializedFileView* file = nullptr;
    if (!m_Remapper.KeyForInstanceID(object.GetInstanceID(), key))
    {
        ORVEX_LOG_ERROR("Trying to reload asset from disk that is not stored on disk", nullptr, object.GetInstanceID());
        return false;
    }
    if (!HasStoredObject(key, &file))
    {
        ORVEX_LOG_ERROR("Trying to reload asset but can't find object on disk", nullptr, object.GetInstanceID());
        return false;
    }
    ReadKeyedObject(*file, key.serializedFileIndex, key.localID, object, true);
    object.WakeAfterLoadThreaded();
    object.WakeAfterLoad(kAwakeFromLoader);
    FinishPendingLoads();
    return true;
}
