#pragma once
// Shared by the persistent manager's files.
#include "Runtime/ObjectModel/Containers/InstanceIDHash.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <sparsehash/dense_hash_map>

void LogPersistentError(const char* message, int instanceID = 0);

// Open addressing keyed by instance ID, -1 empty and -2 deleted, as the
// instance-ID map.
struct PersistentManager::PendingTable
{
    google::dense_hash_map<int, PendingObject, InstanceIDHash> entries;
    PendingTable()
    {
        entries.set_empty_key(-1);
        entries.set_deleted_key(-2);
    }
    void Clear()
    {
        entries.clear();
        entries.resize(0);
    }
};
