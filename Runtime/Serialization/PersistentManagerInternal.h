#pragma once
// Shared by the persistent manager's files.
#include "Runtime/ObjectModel/Objects/InstanceIDHash.h"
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
    // Raised by every insert, erase, resize and clear, under the pending
    // lock: an entry pointer taken under one version is still that entry's
    // while the version is unchanged.
    uint64_t version = 0;
    // Entries whose read is not requested yet: reading placeholders skips
    // the walk of the table while there are none.
    size_t placeholders = 0;
    using Iterator = google::dense_hash_map<int, PendingObject, PendingIDHash>::iterator;

    PendingTable()
    {
        entries.set_empty_key(-1);
        entries.set_deleted_key(-2);
    }
    void RequestRead(PendingObject& entry)
    {
        if (!entry.readRequested)
        {
            entry.readRequested = true;
            --placeholders;
        }
    }
    void Erase(Iterator position)
    {
        if (!position->second.readRequested)
            --placeholders;
        entries.erase(position);
        ++version;
    }
    void Clear()
    {
        entries.clear();
        entries.resize(0);
        placeholders = 0;
        ++version;
    }
};
