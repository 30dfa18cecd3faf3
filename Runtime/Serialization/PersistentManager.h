#pragma once
#include <cstdint>

class Object;

// Where a referenced object lives in the file being written or read: file
// 0 is that file, others index its list of external files.
struct FileAndPathID
{
    int fileID = 0;
    int64_t pathID = 0;
};

// The persistent manager as far as the object lookups need it. No data file
// is known yet: nothing is ever loaded and no object has a file association.
class PersistentManager
{
public:
    // The object in memory for the ID, else the one loaded from its data
    // file; null for IDs of 0 or below (run-time objects are never loaded).
    Object* LoadObject(int instanceID);
    // For the loading thread: the live object, else a thread-safe load.
    Object* ReadObjectThreaded(int instanceID);
    // (0, 0) when the object has no file association.
    FileAndPathID InstanceIDToFileAndLocalID(int instanceID);
    // The instance ID for a reference read from a file; 0 when unknown.
    int FileAndLocalIDToInstanceID(const FileAndPathID& identifier);
};

// Never null.
PersistentManager* GetPersistentManager();
