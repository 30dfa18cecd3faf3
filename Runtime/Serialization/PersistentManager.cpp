/*
 * Keeps the two-way mapping between instance IDs and stored objects, each named by a file index
 * and a local ID, and opens the files behind it on demand. A path gets an index first; the file
 * opens when a query needs it, and its external references then receive indices of their own.
 * Files refer to each other by small per-file numbers, which two tables per file translate to and
 * from global indices. Queries such as GetStoredClassID hold m_ManagerLock while they use this
 * shared state. Hook tables route object and transfer code to the single manager.
 */
#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/PersistenceHooks.h"
#include "Runtime/Serialization/PersistentManagerInternal.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/ResourceImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace
{
PersistentManager* s_Manager = nullptr;

constexpr size_t kRemapperBlockSize = 64;
constexpr size_t kRemapperBubbleSize = 16 * 1024;
constexpr size_t kCacheBlockSize = 7168;

std::string ToLowerASCII(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

void DeleteImageGroup(ResourceImageGroup* group)
{
    if (group == nullptr)
        return;
    for (ResourceImage*& image : group->images)
        delete image;
    delete group;
}
} // namespace

// Map nodes come from the remapper's pool; anything else from the heap.
template <class T> struct RemapperAllocator
{
    using value_type = T;
    MemoryPool* pool;

    explicit RemapperAllocator(MemoryPool* p) : pool(p) {}
    // The map rebinds the allocator to its own node type through this constructor, and carrying
    // the pool over keeps the nodes in the same pool.
    template <class U> RemapperAllocator(const RemapperAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t n)
    {
        if (n == 1 && sizeof(T) <= kRemapperBlockSize)
            return static_cast<T*>(pool->Allocate());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        // Must repeat the test in allocate exactly: memory returned to the wrong source would
        // corrupt the pool or the heap.
        if (n == 1 && sizeof(T) <= kRemapperBlockSize)
            pool->Deallocate(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const RemapperAllocator<U>& other) const { return pool == other.pool; }
    template <class U> bool operator!=(const RemapperAllocator<U>& other) const { return pool != other.pool; }
};

// Two maps that mirror each other: a pair in one has its reverse in the other, so changes must go
// to both.
struct Remapper::Maps
{
    using KeyToID =
        std::map<FileObjectKey, int, std::less<FileObjectKey>, RemapperAllocator<std::pair<const FileObjectKey, int>>>;
    using IDToKey =
        std::map<int, FileObjectKey, std::less<int>, RemapperAllocator<std::pair<const int, FileObjectKey>>>;
    KeyToID keyToID;
    IDToKey idToKey;
    explicit Maps(MemoryPool* pool)
        : keyToID(std::less<FileObjectKey>(), RemapperAllocator<std::pair<const FileObjectKey, int>>(pool)),
          idToKey(std::less<int>(), RemapperAllocator<std::pair<const int, FileObjectKey>>(pool))
    {
    }
};

Remapper::Remapper()
    : m_Pool(new MemoryPool(false, "Remapper pool", kRemapperBlockSize, kRemapperBubbleSize, kMemSerialization)),
      m_Maps(new Maps(m_Pool))
{
}

Remapper::~Remapper()
{
    // The maps go first because their nodes live in the pool.
    delete m_Maps;
    delete m_Pool;
}

size_t Remapper::GetMappedCount() const
{
    return m_Maps->idToKey.size();
}

// Returns the ID of a key and assigns one when it has none. New IDs go up in steps of two, so they
// keep the parity of m_HighestID. File index -1 stands for no file and gives 0.
int Remapper::InstanceIDForKey(const FileObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    // Only local IDs the preallocated range covers; any other (a reference
    // to an object the file does not list, a negative or huge ID) goes
    // through the map, so the sum can neither overflow nor alias.
    if (m_RangeIndex != -1 && key.serializedFileIndex == m_RangeIndex && key.localID >= 0 &&
        key.localID <= (int64_t(m_RangeLast) - m_RangeFirst) / 2)
        return m_RangeFirst + 2 * int(key.localID);
    auto found = m_Maps->keyToID.find(key);
    if (found != m_Maps->keyToID.end())
        return found->second;
    m_HighestID += 2;
    m_Maps->keyToID.emplace(key, m_HighestID);
    m_Maps->idToKey.emplace(m_HighestID, key);
    return m_HighestID;
}

// The reverse of InstanceIDForKey, except that it assigns nothing. With a range that starts at 12,
// ID 16 gives local ID (16 - 12) / 2 = 2. An unknown ID resets key to its default and returns
// false.
bool Remapper::KeyForInstanceID(int instanceID, FileObjectKey& key) const
{
    if (m_RangeIndex != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast)
    {
        key.serializedFileIndex = m_RangeIndex;
        key.localID = (int64_t(instanceID) - m_RangeFirst) / 2;
        return true;
    }
    auto found = m_Maps->idToKey.find(instanceID);
    if (found == m_Maps->idToKey.end())
    {
        key = FileObjectKey{};
        return false;
    }
    key = found->second;
    return true;
}

void Remapper::SetInstanceIDForKey(int instanceID, const FileObjectKey& key)
{
    // Old pairs of both the ID and the key must go before the new one is added, since emplace
    // leaves an existing entry alone. If 4 is paired with A and 6 with B, pairing 4 with B drops
    // both pairs and leaves just 4 with B.
    ForgetInstanceID(instanceID);
    auto earlier = m_Maps->keyToID.find(key);
    if (earlier != m_Maps->keyToID.end())
    {
        m_Maps->idToKey.erase(earlier->second);
        m_Maps->keyToID.erase(earlier);
    }
    m_Maps->keyToID.emplace(key, instanceID);
    m_Maps->idToKey.emplace(instanceID, key);
}

void Remapper::ForgetInstanceID(int instanceID)
{
    auto found = m_Maps->idToKey.find(instanceID);
    if (found == m_Maps->idToKey.end())
        return;
    m_Maps->keyToID.erase(found->second);
    m_Maps->idToKey.erase(found);
}

void Remapper::ForgetFile(int serializedFileIndex, dynamic_array<int>& instanceIDs)
{
    // Keys sort by file index first, so one file's entries lie between the lowest possible local
    // ID of this index and that of the next.
    auto begin = m_Maps->keyToID.lower_bound(FileObjectKey{serializedFileIndex, std::numeric_limits<int64_t>::min()});
    auto end = m_Maps->keyToID.lower_bound(FileObjectKey{serializedFileIndex + 1, std::numeric_limits<int64_t>::min()});
    for (auto i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != serializedFileIndex)
            ORVEX_LOG_ERROR("i->first.serializedFileIndex != serializedFileIndex");
        m_Maps->idToKey.erase(i->second);
        instanceIDs.push_back(i->second);
    }
    // Erased after the loop in one step, because erasing inside it would invalidate the iterator
    // being advanced.
    m_Maps->keyToID.erase(begin, end);
}

void Remapper::CollectLoadedIDsOfFile(int serializedFileIndex, InstanceIDSet& ids) const
{
    auto begin = m_Maps->keyToID.lower_bound(FileObjectKey{serializedFileIndex, std::numeric_limits<int64_t>::min()});
    auto end = m_Maps->keyToID.lower_bound(FileObjectKey{serializedFileIndex + 1, std::numeric_limits<int64_t>::min()});
    for (auto i = begin; i != end; ++i)
    {
        if (FindLiveObject(i->second) != nullptr)
            ids.insert(i->second);
    }
}

// Reserves a block of IDs for one file, so that its local IDs convert by arithmetic without map
// entries. With m_HighestID at 10 and a largest local ID of 3, the range is 12 to 18: local ID 2
// becomes 16, and the next mapped ID is 20. On false nothing has changed, firstID included.
bool Remapper::BeginPreallocatedRange(int serializedFileIndex, int64_t largestLocalID, int& firstID)
{
    // The arithmetic form only holds while every local ID is a small
    // non-negative number: otherwise IDs would wrap or alias.
    const int64_t first = int64_t(m_HighestID) + 2;
    // The bounds on largestLocalID are tested first, so doubling it in 64 bits cannot overflow.
    if (largestLocalID < 0 || largestLocalID > INT32_MAX || first + 2 * largestLocalID > INT32_MAX)
        return false;
    const int64_t span = 2 * largestLocalID;
    m_RangeFirst = int(first);
    m_RangeLast = int(first + span);
    m_RangeIndex = serializedFileIndex;
    m_HighestID = m_RangeLast;
    firstID = m_RangeFirst;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    // The index of -1 is what switches the range off. m_HighestID stays raised, so
    // InstanceIDForKey does not hand out the range's IDs again.
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeIndex = -1;
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_CacheBlockCount(cacheBlockCount), m_Pending(new PendingTable())
{
    RegisterBasicTypeConverters();
}

PersistentManager::~PersistentManager()
{
    {
        MutexAutoLock lock(m_ManagerLock);
        for (std::unique_ptr<FileSlot>& slot : m_Slots)
            ReleaseSlot(*slot, true);
        delete m_Pending;
        m_Pending = nullptr;
    }
    ForgetFileReferences();
    ClearBasicTypeConverters();
}

// Grows the three per-file arrays together, so that one index is valid in all of them.
void PersistentManager::AddPathSlot()
{
    m_Slots.push_back(std::make_unique<FileSlot>());
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

int PathNamePersistentManager::ExternalToIndex(const SerializedExternalReference& external, bool create)
{
    const size_t before = m_IndexToPath.size();
    const int index = PathToIndex(external.path, create);
    // Only a path first seen in a file's external list is marked, and GetFileSlot then applies
    // IsDataPathAllowed to it. A path registered earlier keeps the flag it had.
    if (index >= 0 && size_t(index) >= before)
        m_Slots[index]->fromData = true;
    return index;
}

// Paths are compared without regard to ASCII case, while the spelling first given is the one kept
// for opening. The index is the path's position in m_IndexToPath; an unknown path gives -1 unless
// create is set.
int PathNamePersistentManager::PathToIndex(const std::string& path, bool create)
{
    MutexAutoLock lock(m_ManagerLock);
    const std::string lower = ToLowerASCII(path);
    auto found = m_PathToIndex.find(lower);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = int(m_IndexToPath.size());
    m_PathToIndex.emplace(lower, index);
    m_IndexToPath.push_back(path);
    AddPathSlot();
    return index;
}

std::string PathNamePersistentManager::IndexToPath(int index) const
{
    if (index < 0 || size_t(index) >= m_IndexToPath.size())
        return std::string();
    return m_IndexToPath[index];
}

// Paths named by data files open only inside the data folder, an archive
// or a redirect.
bool PersistentManager::IsDataPathAllowed(const std::string& path) const
{
    // A redirect is accepted before the other tests, and its key has to match the path exactly,
    // case included.
    if (m_Redirects.count(path) != 0)
        return true;
    if (path.find('\0') != std::string::npos)
        return false;
    // Archive paths must return here, since the colon test at the end would refuse them.
    if (path.compare(0, 9, "archive:/") == 0)
        return path.find("/../") == std::string::npos && path.find("\\") == std::string::npos;
    if (path.empty() || path[0] == '/' || path[0] == '~' || path[0] == '\\')
        return false;
    size_t start = 0;
    // Checks one component at a time, split at either slash, so only a whole component of two dots
    // is refused. In a/../b the second component spans 2 to 4 and is rejected, while a..b passes
    // this loop.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return path.find(':') == std::string::npos;
}

// Returns null only for an index out of range. Otherwise the slot comes back even when the file
// could not be opened, so callers must test slot->file as well. A failed open is tried again on
// the next call, because only an open file ends the work early.
FileSlot* PersistentManager::GetFileSlot(int index)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return nullptr;
    FileSlot& slot = *m_Slots[index];
    if (slot.file != nullptr)
        return &slot;
    const std::string path = IndexToPath(index);
    if (path.empty())
        return &slot;
    if (slot.fromData && !IsDataPathAllowed(path))
        return &slot;
    std::string resolved;
    auto redirect = m_Redirects.find(path);
    if (redirect != m_Redirects.end())
        resolved = redirect->second;
    else if (path.compare(0, 9, "archive:/") == 0)
        resolved = path;
    else if (FileSystem* fileSystem = GetFileSystemPointer())
        resolved = fileSystem->ResolvePath(path.c_str());
    else
        resolved = path;
    if (!IsFileCreated(resolved))
        return &slot;

    uint32_t options = 0;
    if (StrICmp(path.c_str(), "library/orvex default resources") == 0 ||
        StrICmp(path.c_str(), "library/orvex editor resources") == 0)
        options |= kOptionBuiltinResourcesFile;

    // Held locally until the open succeeds, so a failed open frees the images. The file is given
    // the raw pointer, and on success the group moves into the slot to live on beside it.
    std::unique_ptr<ResourceImageGroup, void (*)(ResourceImageGroup*)> images(new ResourceImageGroup(),
                                                                              &DeleteImageGroup);
    static const char* const kSuffixes[ResourceImageGroup::kImageCount] = {"resG", "res", "resS"};
    for (int i = 0; i < ResourceImageGroup::kImageCount; ++i)
    {
        const std::string imagePath = AppendPathNameExtension(resolved, kSuffixes[i]);
        if (IsFileCreated(imagePath))
            images->images[i] = new ResourceImage(imagePath.c_str(), i == 2);
    }
    SerializedFileView* file = new SerializedFileView();
    slot.openResult = file->OpenForReading(resolved.c_str(), images.get(), kCacheBlockSize, size_t(m_CacheBlockCount),
                                           options, 0, -1);
    if (slot.openResult != 0)
    {
        file->ReleaseReference();
        return &slot;
    }
    slot.file = file;
    slot.images = std::move(images);
    AfterOpen(index);
    return &slot;
}

// Builds the file's translation tables once it is open. External references count from 1, and 0
// means the file itself: if the first external path has global index 7, file ID 1 maps to 7 and 7
// back to 1.
void PersistentManager::AfterOpen(int index)
{
    FileSlot& slot = *m_Slots[index];
    const int64_t last = slot.file->LastLocalID();
    if (last > slot.highestLocalID)
        slot.highestLocalID = last;
    const auto& externals = slot.file->GetExternalReferences();
    for (size_t n = 0; n < externals.size(); ++n)
    {
        // This may add slots and move the arrays. The slot reference survives because each
        // FileSlot is allocated separately, and the tables are indexed afresh below.
        const int global = ExternalToIndex(externals[n], true);
        if (global < 0)
            continue;
        m_GlobalToLocal[index][global] = int(n + 1);
        m_LocalToGlobal[index][int(n + 1)] = global;
    }
    // Written after the loop so that an external reference naming this same file still translates
    // to 0.
    m_GlobalToLocal[index][index] = 0;
    m_LocalToGlobal[index][0] = index;
}

SerializedFileView* PersistentManager::GetFileAtPath(const std::string& path)
{
    FileSlot* slot = GetFileSlot(PathToIndex(path, true));
    return slot != nullptr ? slot->file : nullptr;
}

bool PersistentManager::IsFileOpen(const std::string& path)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, false);
    return index >= 0 && m_Slots[index]->file != nullptr;
}

void PersistentManager::SetPathRedirect(const std::string& path, const std::string& target)
{
    MutexAutoLock lock(m_ManagerLock);
    // A file that is already open stays as it is, since GetFileSlot returns it before looking at
    // redirects.
    if (target.empty())
        m_Redirects.erase(path);
    else
        m_Redirects[path] = target;
}

std::string PersistentManager::DescribeOpenFailure(const std::string& path)
{
    MutexAutoLock lock(m_ManagerLock);
    // Asking for the slot tries the open again if the file is not open yet, so this call can
    // itself open it.
    FileSlot* slot = GetFileSlot(PathToIndex(path, true));
    const int result = slot != nullptr ? slot->openResult : -1;
    if (result == 0)
        return std::string();
    char text[1024];
    if (result == 1)
        std::snprintf(text, sizeof(text),
                      "Failed to load '%s' because its serialized file version is higher than what this version of "
                      "Orvex supports.",
                      path.c_str());
    else
        std::snprintf(text, sizeof(text), "Unknown error occurred while loading '%s'.", path.c_str());
    return text;
}

// Translates an ID into a reference relative to the file being written, or through
// LookUpFileReference when no file is. ID 0, or one the remapper does not know during writing,
// gives a default reference.
FileRelativeRef PersistentManager::InstanceIDToFileAndLocalID(int instanceID)
{
    MutexAutoLock lock(m_ManagerLock);
    if (instanceID == 0)
        return FileRelativeRef{};
    if (m_WritingFileIndex < 0 || size_t(m_WritingFileIndex) >= m_Slots.size())
        return LookUpFileReference(instanceID);
    FileObjectKey key;
    if (!m_Remapper.KeyForInstanceID(instanceID, key))
        return FileRelativeRef{};
    const int writing = m_WritingFileIndex;
    FileRelativeRef reference;
    auto found = m_GlobalToLocal[writing].find(key.serializedFileIndex);
    if (found != m_GlobalToLocal[writing].end())
        reference.fileID = found->second;
    else
    {
        FileSlot* slot = GetFileSlot(writing);
        if (slot == nullptr || slot->file == nullptr)
            return FileRelativeRef{};
        SerializedExternalReference external;
        external.path = IndexToPath(key.serializedFileIndex);
        slot->file->AddExternalReference(external);
        // The new entry is the last one and external file IDs count from 1, so the list's size is
        // its ID: a third entry gets 3.
        reference.fileID = int(slot->file->GetExternalReferences().size());
        m_GlobalToLocal[writing][key.serializedFileIndex] = reference.fileID;
        m_LocalToGlobal[writing][reference.fileID] = key.serializedFileIndex;
    }
    reference.pathID = key.localID;
    return reference;
}

int PersistentManager::FileAndLocalIDToInstanceID(const FileRelativeRef& reference)
{
    if (reference.pathID == 0)
        return 0;
    const int loading = m_LoadingFileIndex;
    if (loading < 0)
        return LookUpFileReference(reference);
    return TranslateReference(loading, reference);
}

// File ID 0 means the file at index itself; any other goes through that file's table, and an
// unlisted number gives 0. The target file is not opened and the object is not looked up, so an ID
// can be assigned to an object that does not exist.
int PersistentManager::TranslateReference(int index, const FileRelativeRef& reference)
{
    if (reference.pathID == 0 || index < 0 || size_t(index) >= m_LocalToGlobal.size())
        return 0;
    int target = index;
    if (reference.fileID != 0)
    {
        auto found = m_LocalToGlobal[size_t(index)].find(reference.fileID);
        if (found == m_LocalToGlobal[size_t(index)].end())
            return 0;
        target = found->second;
    }
    return m_Remapper.InstanceIDForKey(FileObjectKey{target, reference.pathID});
}

bool PersistentManager::KeyForInstanceID(int instanceID, FileObjectKey& key)
{
    MutexAutoLock lock(m_ManagerLock);
    return m_Remapper.KeyForInstanceID(instanceID, key);
}

int PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int64_t localID)
{
    MutexAutoLock lock(m_ManagerLock);
    return m_Remapper.InstanceIDForKey(FileObjectKey{PathToIndex(path, true), localID});
}

void PersistentManager::SetInstanceIDForKey(int instanceID, const FileObjectKey& key)
{
    MutexAutoLock lock(m_ManagerLock);
    if (instanceID != 0 && key.serializedFileIndex >= 0)
        m_Remapper.SetInstanceIDForKey(instanceID, key);
}

void PersistentManager::SetWritingFileIndex(int index)
{
    MutexAutoLock lock(m_ManagerLock);
    m_WritingFileIndex = index;
}

// Opens the file if needed. An object recorded as deleted counts as absent even though the file
// still lists it. The two output pointers may be null and are written only on success.
bool PersistentManager::HasStoredObject(const FileObjectKey& key, SerializedFileView** file, int* classID)
{
    if (key.serializedFileIndex < 0)
        return false;
    FileSlot* slot = GetFileSlot(key.serializedFileIndex);
    if (slot == nullptr || slot->file == nullptr || !slot->file->HasObject(key.localID))
        return false;
    // binary_search needs deletedLocalIDs to be kept in ascending order.
    if (slot->deletedLocalIDs != nullptr &&
        std::binary_search(slot->deletedLocalIDs->begin(), slot->deletedLocalIDs->end(), key.localID))
        return false;
    if (file != nullptr)
        *file = slot->file;
    if (classID != nullptr)
        *classID = slot->file->ClassIDOfObject(key.localID);
    return true;
}

int PersistentManager::GetStoredClassID(int instanceID)
{
    MutexAutoLock lock(m_ManagerLock);
    FileObjectKey key;
    int classID = -1;
    if (!m_Remapper.KeyForInstanceID(instanceID, key) || !HasStoredObject(key, nullptr, &classID))
        return -1;
    return classID;
}

int PersistentManager::StoredClassIDForPathAndLocalID(const std::string& path, int64_t localID)
{
    MutexAutoLock lock(m_ManagerLock);
    int classID = -1;
    if (!HasStoredObject(FileObjectKey{PathToIndex(path, true), localID}, nullptr, &classID))
        return -1;
    return classID;
}

// Appends to localIDs without clearing it, and leaves it untouched when the file cannot be opened.
void PersistentManager::ListLocalIDs(const std::string& path, dynamic_array<int64_t>& localIDs)
{
    MutexAutoLock lock(m_ManagerLock);
    FileSlot* slot = GetFileSlot(PathToIndex(path, true));
    if (slot == nullptr || slot->file == nullptr)
        return;
    dynamic_array<int64_t> all(kMemSerialization);
    slot->file->ListRegisteredLocalIDs(all);
    localIDs.reserve(localIDs.size() + all.size());
    for (int64_t localID : all)
    {
        const bool deleted = slot->deletedLocalIDs != nullptr &&
                             std::binary_search(slot->deletedLocalIDs->begin(), slot->deletedLocalIDs->end(), localID);
        if (!deleted)
            localIDs.push_back(localID);
    }
}

void PersistentManager::ListLocalIDsAndClasses(const std::string& path, dynamic_array<int64_t>& localIDs,
                                               dynamic_array<int>& classIDs)
{
    MutexAutoLock lock(m_ManagerLock);
    dynamic_array<int64_t> listed(kMemSerialization);
    // This takes m_ManagerLock again, so the lock has to be recursive.
    ListLocalIDs(path, listed);
    SerializedFileView* file = GetFileAtPath(path);
    localIDs.reserve(localIDs.size() + listed.size());
    classIDs.reserve(classIDs.size() + listed.size());
    for (int64_t localID : listed)
    {
        localIDs.push_back(localID);
        // file cannot be null here: without an open file the list is empty and the loop does not
        // run.
        classIDs.push_back(file->ClassIDOfObject(localID));
    }
}

void PersistentManager::CollectLoadedInstanceIDs(const std::string& path, InstanceIDSet& ids)
{
    MutexAutoLock lock(m_ManagerLock);
    const int index = PathToIndex(path, false);
    if (index >= 0)
        m_Remapper.CollectLoadedIDsOfFile(index, ids);
}

// Answers without creating the object: it must be stored, not deleted, and of a class whose record
// has a factory. The check may open the file.
bool PersistentManager::CanLoadObject(int instanceID)
{
    MutexAutoLock lock(m_ManagerLock);
    FileObjectKey key;
    int classID = -1;
    if (m_Remapper.KeyForInstanceID(instanceID, key))
    {
        if (!HasStoredObject(key, nullptr, &classID))
            return false;
        const ClassRecord* record = Object::FindClassRecord(classID);
        return record != nullptr && record->factory != nullptr;
    }
    return false;
}

void PersistentManager::ReserveFileInstanceIDs()
{
    {
        MutexAutoLock lock(m_ManagerLock);
        m_Remapper.RaiseHighestID(kReservedFileInstanceIDs);
    }
    Object::AdjustRuntimeInstanceIDCounter();
}

int PersistentManager::GetHighestFileInstanceID()
{
    MutexAutoLock lock(m_ManagerLock);
    return m_Remapper.GetHighestID();
}

PersistentManager* GetPersistentManager()
{
    return s_Manager;
}

namespace
{
// What the object model and the transfer kinds reach through their hook
// tables; each copes with the manager being gone again.
Object* LoadStoredObject(int instanceID)
{
    return s_Manager != nullptr ? s_Manager->LoadObject(instanceID) : nullptr;
}
Object* ProduceReferencedObject(int instanceID)
{
    return s_Manager != nullptr ? s_Manager->ProduceReferencedObject(instanceID) : FindLiveObject(instanceID);
}
Object* FindPendingObject(int instanceID)
{
    return s_Manager != nullptr ? s_Manager->FindPendingObject(instanceID) : nullptr;
}
bool CanLoadObject(int instanceID)
{
    return s_Manager != nullptr && s_Manager->CanLoadObject(instanceID);
}
void DetachObjectFromFile(int instanceID, bool recordDeletion)
{
    if (s_Manager != nullptr)
        s_Manager->DetachObjectFromFile(instanceID, recordDeletion);
}
int FileReferenceToInstanceID(const FileRelativeRef& reference)
{
    return s_Manager != nullptr ? s_Manager->FileAndLocalIDToInstanceID(reference) : 0;
}
FileRelativeRef InstanceIDToFileReference(int instanceID)
{
    return s_Manager != nullptr ? s_Manager->InstanceIDToFileAndLocalID(instanceID) : FileRelativeRef{};
}
} // namespace

// A second call does nothing while a manager exists. The manager is set before the hooks are
// installed, so the first call through them finds it.
void CreatePersistentManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new PathNamePersistentManager(2);
    SetPersistenceHooks(
        {&LoadStoredObject, &ProduceReferencedObject, &FindPendingObject, &CanLoadObject, &DetachObjectFromFile});
    SetFileReferenceTranslation({&FileReferenceToInstanceID, &InstanceIDToFileReference});
}

// The hook tables stay installed; with the pointer cleared their functions take their fallbacks,
// and CreatePersistentManager can make a new manager later.
void DestroyPersistentManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}
