#pragma once
// The persistent manager as far as the object model needs it, before any
// data file exists: it opens no files, so on its own nothing is loaded, no
// object has a file association, lookups give null and conversions give
// (0, 0). Two stand-ins for what files will provide let transfers with
// file references run meanwhile: a table of file references (instance ID
// <-> (file ID, path ID), relative to whatever file is being read or
// written) and a loader for stored objects. The file-backed manager
// replaces this class and keeps its interface.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"

#include <cstdint>

class Object;

// Where a referenced object lives in the file being written or read: file
// 0 is that file, others index its list of external files.
struct FileAndPathID
{
    int fileID = 0;
    int64_t pathID = 0;
};

// Modes of MakeObjectUnpersistent.
enum UnpersistMode : int
{
    kForgetFileAssociation = 0,
    kDestroyFromFile = 1, // first removes the object from its file
};

// File instance IDs below this are kept for the global managers.
constexpr int kReservedFileInstanceIDs = 10000;

using StoredObjectLoader = Object* (*)(int instanceID, void* userData);

class PersistentManager
{
public:
    PersistentManager() = default;
    ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The object in memory for the ID, else the one loaded from its data
    // file; null for IDs of 0 or below (run-time objects are never loaded).
    Object* LoadObject(int instanceID);
    // For the loading thread: the live object (looked up under the object
    // lock), else a thread-safe load.
    Object* ReadObjectThreaded(int instanceID);
    // The object the loading thread produced for the ID and has not made
    // visible yet; loads nothing.
    Object* FindUnintegratedObject(int instanceID);
    // Whether an object with the ID can be loaded.
    bool IsObjectAvailable(int instanceID);
    // Forgets the ID's file association and clears the object's persistent
    // bit (mode 1 first removes it from its file).
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    // (0, 0) for instance ID 0 or an object with no file association.
    FileAndPathID InstanceIDToFileAndLocalID(int instanceID);
    // The instance ID for a reference read from a file; 0 for path ID 0 or
    // an unknown reference.
    int FileAndLocalIDToInstanceID(const FileAndPathID& identifier);

    // Stand-in for the identifier maps and name spaces of the files: both
    // conversions answer the pair entered here (the ID's earlier pair and
    // the pair's earlier ID are forgotten). Instance ID 0 or path ID 0 is
    // not entered.
    void SetFileReference(int instanceID, const FileAndPathID& reference);
    void ForgetFileReferences();
    // Stand-in for reading stored objects: LoadObject asks the loader for a
    // positive ID without a live object (null: nothing is loaded), and so
    // does ReadObjectThreaded.
    void SetStoredObjectLoader(StoredObjectLoader loader, void* userData);
    // After the global managers are loaded: file IDs continue above 10000
    // and run-time IDs below -10000.
    void ReserveFileInstanceIDs();
    int GetHighestFileInstanceID() const { return m_HighestFileInstanceID; }

    // The manager lock, for callers that run several operations as one.
    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

private:
    struct FileReferenceTable;

    // The loader's object for a positive ID; the caller holds the lock.
    Object* LoadStoredObject(int instanceID);

    Mutex m_Lock;
    int m_HighestFileInstanceID = 0;
    FileReferenceTable* m_FileReferences = nullptr;
    StoredObjectLoader m_Loader = nullptr;
    void* m_LoaderUserData = nullptr;
};

// Never null.
PersistentManager* GetPersistentManager();
