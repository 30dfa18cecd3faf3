/*
 * Ends the tie between stored objects and their data files, and opens and closes the files
 * themselves. Detaching works on one instance ID or on a whole path; in both cases the mapping
 * goes first and a live object then loses its persistent flag. Closing releases a slot's file and
 * clears its index translations, but leaves the instance ID mappings alone. Work on slots runs
 * under the manager lock, while the set of external paths has its own lock, taken inside the
 * manager lock when both are held.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/PersistentManagerInternal.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/ResourceImage.h"

#include <algorithm>

void PersistentManager::DetachObjectFromFile(int instanceID, bool recordDeletion)
{
    Object* live = FindLiveObject(instanceID);
    // An ID without a live object goes on, so a stored object that was never loaded can be
    // detached too.
    if (live != nullptr && !live->IsPersistent())
        return;
    MutexAutoLock lock(m_ManagerLock);
    if (recordDeletion)
    {
        // The key has to be read before ForgetInstanceID below, which removes the mapping it comes
        // from.
        FileObjectKey key;
        if (m_Remapper.KeyForInstanceID(instanceID, key))
        {
            FileSlot* slot = GetFileSlot(key.serializedFileIndex);
            if (slot != nullptr && slot->file != nullptr)
            {
                if (slot->deletedLocalIDs == nullptr)
                    slot->deletedLocalIDs = std::make_unique<dynamic_array<int64_t>>(kMemSerialization);
                // Kept sorted: every lookup of the file searches it.
                dynamic_array<int64_t>& deleted = *slot->deletedLocalIDs;
                // With {2, 6} recorded, local ID 4 lands before 6 and gives {2, 4, 6}; detaching 4
                // again finds it there and adds nothing.
                int64_t* at = std::lower_bound(deleted.begin(), deleted.end(), key.localID);
                if (at == deleted.end() || *at != key.localID)
                    deleted.insert(at, key.localID);
            }
        }
    }
    m_Remapper.ForgetInstanceID(instanceID);
    if (live != nullptr)
        live->SetIsPersistent(false);
}

bool PersistentManager::ForgetFileIDs(const std::string& path)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, false);
    if (index == -1)
        return false;
    dynamic_array<int> forgotten(kMemSerialization);
    // Fills the list with the instance IDs it unmaps, since they can't be found by file index
    // afterwards.
    m_Remapper.ForgetFile(index, forgotten);
    // An object that outlives its mapping has nothing behind it any more: it
    // is a run-time object from now on, as a detached one is.
    ObjectCreationLock objects;
    if (IDToObjectMap* map = GetGlobalIDToObjectMap())
    {
        for (int instanceID : forgotten)
        {
            IDToObjectMap::iterator found = map->Find(instanceID);
            if (found != map->end() && found->second != nullptr)
                found->second->SetIsPersistent(false);
        }
    }
    // True means the path has an index, even when none of its IDs were mapped.
    return true;
}

bool PersistentManager::OpenExternalFile(const std::string& path, const std::string& location, uint32_t options,
                                         size_t readOffset, int64_t endOffset)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, true);
    if (index == -1)
        return false;
    FileSlot& slot = *m_Slots[index];
    if (slot.file != nullptr)
    {
        ORVEX_LOG_ERROR("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(location))
        return false;
    std::unique_ptr<ResourceImageGroup, void (*)(ResourceImageGroup*)> images(new ResourceImageGroup(),
                                                                              [](ResourceImageGroup* g) { delete g; });
    SerializedFileView* file = new SerializedFileView();
    // The result stays in the slot after a failure too. The file gets a bare pointer to the
    // images, so they must outlive it.
    slot.openResult = file->OpenForReading(location.c_str(), images.get(), 7168, size_t(m_CacheBlockCount), options,
                                           readOffset, endOffset);
    if (slot.openResult != 0)
    {
        file->ReleaseReference();
        return false;
    }
    slot.file = file;
    slot.images = std::move(images);
    slot.external = true;
    AfterOpen(index);
    MutexAutoLock external(m_ExternalLock);
    m_ExternalFiles.insert(path);
    return true;
}

bool PersistentManager::IsExternalFile(const std::string& path)
{
    // Takes only the external lock, so a query doesn't wait for a load that holds the manager
    // lock.
    MutexAutoLock external(m_ExternalLock);
    return m_ExternalFiles.count(path) != 0;
}

void PersistentManager::ReleaseSlot(FileSlot& slot, bool dropDeletions)
{
    if (dropDeletions)
        slot.deletedLocalIDs.reset();
    // The file goes before the images it was opened with.
    if (slot.file != nullptr)
        slot.file->ReleaseReference();
    slot.file = nullptr;
    slot.images.reset();
    slot.external = false;
}

void PersistentManager::CloseFile(const std::string& path, bool dropDeletions)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, false);
    if (index == -1)
        return;
    FileSlot& slot = *m_Slots[index];
    if (slot.file == nullptr)
        return;
    ReleaseSlot(slot, dropDeletions);
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();
    MutexAutoLock external(m_ExternalLock);
    m_ExternalFiles.erase(path);
}

void PersistentManager::CloseUnusedFiles()
{
    MutexAutoLock lock(m_ManagerLock);
    int closed = 0;
    int open = 0;
    for (size_t index = 0; index < m_Slots.size(); ++index)
    {
        FileSlot& slot = *m_Slots[index];
        if (slot.file == nullptr)
            continue;
        // An external file, or one with recorded deletions, stays open. Of five slots with one
        // empty, one external and one with deletions, two are closed and two are counted as
        // loaded.
        if (slot.external || (slot.deletedLocalIDs != nullptr && !slot.deletedLocalIDs->empty()))
        {
            ++open;
            continue;
        }
        ReleaseSlot(slot, true);
        m_GlobalToLocal[index].clear();
        m_LocalToGlobal[index].clear();
        ++closed;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, open);
}
