#pragma once
// The one registry between data files and live objects: every path it has
// been told about gets a path index, the file behind a path opens the first
// time one of its objects is needed, stored objects get instance IDs (and
// back), references found in data translate through the files' name spaces,
// objects load on demand or a whole file at a time (on the loading thread,
// integrated later on the main thread), and files close when nothing keeps
// them. Lock order: manager, pending, object creation.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/Serialization/Transfer/FileReferenceTranslation.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Object;
class MemoryPool;
class SerializedFileView;
class WakeAfterLoadQueue;
struct ResourceImageGroup;
struct SerializedExternalReference;

struct FileObjectKey
{
    int serializedFileIndex = -1;
    int64_t localID = 0;

    bool operator<(const FileObjectKey& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localID < other.localID;
    }
    bool operator==(const FileObjectKey& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localID == other.localID;
    }
};

// Modes of DetachObjectFromFile's callers.
enum UnpersistMode : int
{
    kForgetFileAssociation = 0,
    kDestroyFromFile = 1, // records the deletion: the object is not read from its file again
};

// File instance IDs below this are kept for the global managers.
constexpr int kReservedFileInstanceIDs = 10000;

// Bit 24 of a file's options: a built-in resources file.
constexpr uint32_t kOptionBuiltinResourcesFile = 1u << 24;

struct FileSlot
{
    SerializedFileView* file = nullptr;
    std::unique_ptr<ResourceImageGroup, void (*)(ResourceImageGroup*)> images{nullptr, nullptr};
    int64_t highestLocalID = 0;
    std::unique_ptr<dynamic_array<int64_t>> deletedLocalIDs;
    int openResult = 0;
    bool external = false;
    // Registered first from another file's external reference.
    bool fromData = false;
};

// Key <-> instance ID for stored objects.
class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    int InstanceIDForKey(const FileObjectKey& key);
    bool KeyForInstanceID(int instanceID, FileObjectKey& key) const;
    // Makes the instance ID name the key (a writer naming live objects).
    void SetInstanceIDForKey(int instanceID, const FileObjectKey& key);
    void ForgetInstanceID(int instanceID);
    void ForgetFile(int serializedFileIndex, dynamic_array<int>& instanceIDs);
    void CollectLoadedIDsOfFile(int serializedFileIndex, InstanceIDSet& ids) const;

    // Whole-file loading with arithmetic IDs: false when the file's local
    // IDs do not fit (negative, or the last ID would pass the int range).
    bool BeginPreallocatedRange(int serializedFileIndex, int64_t largestLocalID, int& firstID);
    void ClearPreallocatedRange();

    int GetHighestID() const { return m_HighestID; }
    void RaiseHighestID(int floor)
    {
        if (m_HighestID < floor)
            m_HighestID = floor;
    }
    size_t GetMappedCount() const;

private:
    struct Maps;
    MemoryPool* m_Pool;
    Maps* m_Maps;
    int m_HighestID = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeIndex = -1;
};

// Whole-file and list loads report through this.
struct ProgressTally
{
    using Callback = void (*)(Object* object, void* userData);
    float* progress = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    std::vector<std::pair<Callback, void*>> callbacks;
    // Called when a whole-file load lets go of the pending lock because the
    // time-sliced integration asked for it (a failed try): the integration
    // can take it now.
    void (*released)(void* userData) = nullptr;
    void* releasedUserData = nullptr;

    void Step();
};

class PersistentManager
{
public:
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int ExternalToIndex(const SerializedExternalReference& external, bool create) = 0;
    virtual int PathToIndex(const std::string& path, bool create) = 0;
    virtual std::string IndexToPath(int index) const = 0;

    void Lock() { m_ManagerLock.Lock(); }
    void Unlock() { m_ManagerLock.Unlock(); }

    // Paths and files.
    FileSlot* GetFileSlot(int index);
    SerializedFileView* GetFileAtPath(const std::string& path);
    bool IsFileOpen(const std::string& path);
    void SetPathRedirect(const std::string& path, const std::string& target);
    std::string DescribeOpenFailure(const std::string& path);

    // Identifiers.
    FileRelativeRef InstanceIDToFileAndLocalID(int instanceID);
    int FileAndLocalIDToInstanceID(const FileRelativeRef& reference);
    bool KeyForInstanceID(int instanceID, FileObjectKey& key);
    int InstanceIDForPathAndLocalID(const std::string& path, int64_t localID);
    int GetStoredClassID(int instanceID);
    int StoredClassIDForPathAndLocalID(const std::string& path, int64_t localID);
    void ListLocalIDs(const std::string& path, dynamic_array<int64_t>& localIDs);
    void ListLocalIDsAndClasses(const std::string& path, dynamic_array<int64_t>& localIDs,
                                dynamic_array<int>& classIDs);
    void CollectLoadedInstanceIDs(const std::string& path, InstanceIDSet& ids);
    bool CanLoadObject(int instanceID);
    // After the global managers are loaded: file IDs continue above 10000
    // and run-time IDs below -10000.
    void ReserveFileInstanceIDs();
    int GetHighestFileInstanceID();

    // Reference translation for writing goes through this file's name
    // space; -1 (the default): no writing file, references write as {0, 0}
    // unless the writer's table names them.
    void SetWritingFileIndex(int index);
    int GetWritingFileIndex() const { return m_WritingFileIndex; }
    // The writer names its objects: instance ID -> key (index, localID).
    void SetInstanceIDForKey(int instanceID, const FileObjectKey& key);

    // Loading and integration.
    Object* LoadObject(int instanceID);
    Object* LoadAndReadObject(int instanceID);
    Object* ProduceReferencedObject(int instanceID);
    Object* FindPendingObject(int instanceID);
    Object* FindReadPendingObject(int instanceID);
    void IntegratePendingObjects();
    void IntegrateObjectList(const int* instanceIDs, size_t count, WakeAfterLoadQueue& queue);
    void FinishPendingLoads();
    void ReadPlaceholders();
    void DropKnownIDs(int* instanceIDs, size_t count);
    void LoadObjectList(const int* instanceIDs, size_t count, ProgressTally& progress);
    int LoadFileObjects(const std::string& path, const int64_t* localIDs, dynamic_array<int>& instanceIDs, int count,
                        bool preallocate, ProgressTally& progress);
    void PushPendingIDs(dynamic_array<int>& queue);
    // For the load operation's integration queue: false at once while the
    // pending lock is busy, else integrates the object when it is read.
    bool TryTakeLoadedObject(int instanceID);
    Mutex& GetPendingLock() { return m_PendingLock; }
    // Reads the object again from its file into itself, then wakes it as
    // loaded; false, with the error logged, when it has no stored form.
    bool ReloadFromDisk(Object& object);
    size_t GetPendingCount();

    // Detaching and closing.
    void DetachObjectFromFile(int instanceID, bool recordDeletion);
    bool ForgetFileIDs(const std::string& path);
    bool OpenExternalFile(const std::string& path, const std::string& location, uint32_t options, size_t readOffset,
                          int64_t endOffset);
    bool IsExternalFile(const std::string& path);
    void CloseFile(const std::string& path, bool dropDeletions);
    void CloseUnusedFiles();

    // The names older callers use.
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
    {
        DetachObjectFromFile(instanceID, mode == kDestroyFromFile);
    }
    bool IsObjectAvailable(int instanceID) { return CanLoadObject(instanceID); }
    Object* FindUnintegratedObject(int instanceID) { return FindPendingObject(instanceID); }
    Object* ReadObjectThreaded(int instanceID) { return ProduceReferencedObject(instanceID); }

    // Object buffers (and the writer with no writing file) translate
    // references through this table while no file is being read or
    // written: both conversions answer the pair entered here.
    void SetFileReference(int instanceID, const FileRelativeRef& reference);
    void ForgetFileReferences();

protected:
    struct PendingTable;
    // The pointer first: 16 bytes, so a table bucket with its key is 24.
    struct PendingObject
    {
        Object* object;
        int instanceID;
        bool readRequested;
        bool readDone;
        // The object's cached class ID, kept here so that integration sorts
        // the objects into wake-up queues without touching each one.
        uint16_t classID;
    };

    void AddPathSlot();
    void AfterOpen(int index);
    bool HasStoredObject(const FileObjectKey& key, SerializedFileView** file = nullptr, int* classID = nullptr);
    // version (when given) receives the table's layout version the entry
    // was found or placed under, for MarkObjectRead.
    PendingObject* ProducePendingObject(SerializedFileView& file, int index, int64_t localID, int instanceID,
                                        bool readRequested, uint64_t* version = nullptr);
    // The same with the pending lock already held.
    PendingObject* ProducePendingObjectLocked(SerializedFileView& file, int index, int64_t localID, int instanceID,
                                              bool readRequested, uint64_t* version);
    Object* ProduceObjectOfKey(SerializedFileView& file, int index, int64_t localID, int instanceID);
    // A reference relative to the file of the path index; 0 when it names
    // no file. Caller holds the manager lock.
    int TranslateReference(int index, const FileRelativeRef& reference);
    // With the entry ProducePendingObject gave and its version: no second
    // look-up while nothing has moved the table's entries since.
    void MarkObjectRead(int instanceID, PendingObject* entry = nullptr, uint64_t version = 0);
    void MarkObjectReadLocked(int instanceID, PendingObject* entry, uint64_t version);
    Object* TakeLoadedObject(int instanceID);
    // fresh: the IDs were preallocated for this load.
    void OpenPendingRun(const int* instanceIDs, size_t count, bool fresh);
    void ReleaseSlot(FileSlot& slot, bool dropDeletions);
    bool IsDataPathAllowed(const std::string& path) const;
    FileRelativeRef LookUpFileReference(int instanceID);
    int LookUpFileReference(const FileRelativeRef& reference);
    void ReadKeyedObject(SerializedFileView& file, int index, int64_t localID, Object& object, bool persistent);

    Mutex m_ManagerLock;
    Mutex m_PendingLock;
    Mutex m_ExternalLock;
    // Set while the time-sliced integration found the pending lock busy,
    // cleared when it got it: whole-file loads then let go of the lock for
    // every read instead of every block.
    std::atomic<bool> m_PendingWanted{false};
    int m_CacheBlockCount;
    int m_LoadingFileIndex = -1;
    int m_WritingFileIndex = -1;
    std::vector<std::unique_ptr<FileSlot>> m_Slots;
    std::vector<std::map<int, int>> m_GlobalToLocal;
    std::vector<std::map<int, int>> m_LocalToGlobal;
    std::map<std::string, std::string, CaseInsensitiveLess> m_Redirects;
    std::set<std::string> m_ExternalFiles;
    Remapper m_Remapper;
    PendingTable* m_Pending;

    struct FileReferenceTable;
    FileReferenceTable* m_FileReferences = nullptr;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount = 2) : PersistentManager(cacheBlockCount) {}
    int ExternalToIndex(const SerializedExternalReference& external, bool create) override;
    int PathToIndex(const std::string& path, bool create) override;
    std::string IndexToPath(int index) const override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_IndexToPath;
};

// Null until created (player start-up; tests through the object-model
// harness). Callers then treat every ID as not stored.
PersistentManager* GetPersistentManager();
void CreatePersistentManager();
void DestroyPersistentManager();
