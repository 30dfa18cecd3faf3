#pragma once
// Shared by the persistent manager's files.
#include "Runtime/ObjectModel/Containers/InstanceIDHash.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <sparsehash/dense_hash_map>

void LogPersistentError(const char* message, int instanceID = 0);

// A whole file's load fills the table with runs of neighbouring IDs. Runs of
// 64 buckets stay together (an ID's bits 1..6) and the runs are scattered by
// the instance-ID hash of the higher bits: a load then touches the table,
// and the objects when it walks the table, mostly in order, while IDs with
// any stride still spread over the table.
struct PendingIDHash
{
    size_t operator()(int instanceID) const
    {
        const uint32_t id = uint32_t(instanceID);
        return (InstanceIDHash()(int(id >> 7)) << 6) | ((id >> 1) & 63u);
    }
};

// Open addressing keyed by instance ID, -1 empty and -2 deleted, as the
// instance-ID map.
struct PersistentManager::PendingTable
{
    google::dense_hash_map<int, PendingObject, PendingIDHash> entries;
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
