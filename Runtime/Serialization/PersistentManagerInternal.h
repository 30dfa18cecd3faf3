#pragma once
// Shared by the persistent manager's files.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/InstanceIDHash.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// The pending objects, keyed by instance ID: an open-addressing hash map (-1
// empty, -2 deleted, as the instance-ID map) and, beside it, one slot array
// per whole-file load whose IDs lie close together (a "run"): with
// preallocated IDs slot n holds the entry of local ID n of that file, so the
// objects of the file being read, and the references between them, are
// found by index instead of by hashing. A run takes entries only while its
// load is open; it goes once its last entry has left. Guarded by the
// pending lock.
struct PersistentManager::PendingTable
{
    using HashMap = google::dense_hash_map<int, PendingObject, PendingIDHash>;

    // A free slot's instanceID: never used, or used and left (file IDs are
    // positive).
    static constexpr int kNeverUsed = 0;
    static constexpr int kLeft = -1;

    struct Run
    {
        int firstID = 0;
        int lastID = 0;
        bool open = true;
        // Preallocated IDs, above every ID handed out before: a slot never
        // used names no object at all, live or pending.
        bool fresh = false;
        size_t live = 0;
        dynamic_array<PendingObject> slots{kMemSerialization};

        PendingObject* Slot(int instanceID)
        {
            if (instanceID < firstID || instanceID > lastID || ((instanceID - firstID) & 1) != 0)
                return nullptr;
            return &slots[size_t(instanceID - firstID) / 2];
        }
    };

    HashMap entries;
    std::vector<std::unique_ptr<Run>> runs;
    size_t runLive = 0;
    // Raised by every change that may move hash entries or free a run,
    // under the pending lock: an entry pointer taken under one version is
    // still that entry's while the version is unchanged.
    uint64_t version = 0;
    // Entries whose read is not requested yet: reading placeholders skips
    // the walk of the table while there are none.
    size_t placeholders = 0;

    PendingTable()
    {
        entries.set_empty_key(-1);
        entries.set_deleted_key(-2);
    }

    size_t Size() const { return entries.size() + runLive; }
    bool Empty() const { return Size() == 0; }

    // The live entry of an ID in a run. Ranges of runs may overlap (IDs of
    // the map handed out in any order), an ID's entry is in one of them.
    PendingObject* FindInRuns(int instanceID)
    {
        for (const std::unique_ptr<Run>& run : runs)
        {
            PendingObject* slot = run->Slot(instanceID);
            if (slot != nullptr && slot->instanceID > 0)
                return slot;
        }
        return nullptr;
    }
    // True when a run of preallocated IDs covers the ID and never used its
    // slot: such an ID belongs to that run alone, so it names no object,
    // live or pending.
    bool NamesNothing(int instanceID)
    {
        for (const std::unique_ptr<Run>& run : runs)
        {
            if (!run->fresh)
                continue;
            if (const PendingObject* slot = run->Slot(instanceID))
                return slot->instanceID == kNeverUsed;
        }
        return false;
    }
    PendingObject* FindInHash(int instanceID)
    {
        if (entries.empty())
            return nullptr;
        auto found = entries.find(instanceID);
        return found != entries.end() ? &found->second : nullptr;
    }
    PendingObject* Find(int instanceID)
    {
        if (PendingObject* slot = FindInRuns(instanceID))
            return slot;
        return FindInHash(instanceID);
    }

    // The entry of the ID, made from the given one when there is none
    // (second: true when made). IDs of the open run go to its slots.
    std::pair<PendingObject*, bool> Insert(const PendingObject& entry)
    {
        const int instanceID = entry.instanceID;
        Run* open = OpenRunOf(instanceID);
        PendingObject* slot = open != nullptr ? open->Slot(instanceID) : nullptr;
        // A preallocated run's IDs are its own; any other ID may be pending
        // elsewhere since before the run opened.
        PendingObject* existing =
            open != nullptr && open->fresh ? (slot->instanceID > 0 ? slot : nullptr) : Find(instanceID);
        if (existing != nullptr)
            return {existing, false};
        if (!entry.readRequested)
            ++placeholders;
        if (slot != nullptr)
        {
            *slot = entry;
            ++open->live;
            ++runLive;
            return {slot, true};
        }
        auto made = entries.insert({instanceID, entry});
        // Even an insert that finds its key may have grown or shrunk the table.
        ++version;
        return {&made.first->second, true};
    }

    void RequestRead(PendingObject& entry)
    {
        if (!entry.readRequested)
        {
            entry.readRequested = true;
            --placeholders;
        }
    }

    void Erase(PendingObject& entry)
    {
        if (!entry.readRequested)
            --placeholders;
        const int instanceID = entry.instanceID;
        for (const std::unique_ptr<Run>& run : runs)
        {
            if (run->Slot(instanceID) != &entry)
                continue;
            entry = PendingObject{nullptr, kLeft, false, false, 0};
            --run->live;
            --runLive;
            if (run->live == 0 && !run->open)
                DropEmptyRuns();
            return;
        }
        entries.erase(instanceID);
        ++version;
    }

    void Clear()
    {
        entries.clear();
        entries.resize(0);
        for (const std::unique_ptr<Run>& run : runs)
        {
            for (PendingObject& slot : run->slots)
            {
                if (slot.instanceID > 0)
                    slot = PendingObject{nullptr, kLeft, false, false, 0};
            }
            run->live = 0;
        }
        runLive = 0;
        DropEmptyRuns();
        placeholders = 0;
        ++version;
    }

    // Every live entry: the runs' in slot order, then the hash map's.
    template <class Function> void ForEach(Function function)
    {
        for (const std::unique_ptr<Run>& run : runs)
        {
            if (run->live == 0)
                continue;
            for (PendingObject& slot : run->slots)
            {
                if (slot.instanceID > 0)
                    function(slot);
            }
        }
        for (auto& entry : entries)
            function(entry.second);
    }

    // Slots for the IDs firstID, firstID + 2, ..., lastID.
    void OpenRun(int firstID, int lastID, bool fresh)
    {
        auto run = std::make_unique<Run>();
        run->firstID = firstID;
        run->lastID = lastID;
        run->fresh = fresh;
        run->slots.resize_initialized(size_t(lastID - firstID) / 2 + 1, PendingObject{});
        runs.push_back(std::move(run));
    }
    void CloseRuns()
    {
        for (const std::unique_ptr<Run>& run : runs)
            run->open = false;
        DropEmptyRuns();
    }

private:
    // Only one load is open at a time.
    Run* OpenRunOf(int instanceID)
    {
        for (const std::unique_ptr<Run>& run : runs)
        {
            if (run->open && run->Slot(instanceID) != nullptr)
                return run.get();
        }
        return nullptr;
    }
    void DropEmptyRuns()
    {
        const size_t before = runs.size();
        std::erase_if(runs, [](const std::unique_ptr<Run>& run) { return !run->open && run->live == 0; });
        if (runs.size() != before)
            ++version;
    }
};
