#include "Runtime/Player/UnloadUnusedAssets.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr int kClassIDAssetBundle = 142;
constexpr int kKeepLoadedHideFlag = 32;
constexpr uint32_t kCollectorTransferOptions = 0x2002000;

constexpr uint32_t kClassMask = (1u << 29) - 1;
constexpr uint32_t kMarkedBit = 1u << 29;
constexpr uint32_t kPersistentBit = 1u << 30;
constexpr uint32_t kKeepLoadedBit = 1u << 31;

struct CollectorEntry
{
    Object* object;
    uint32_t bits;
    // Kept from the map walk (it fills the padding), so later phases need
    // not read the object again.
    int instanceID;

    int ClassID() const { return int(bits & kClassMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
};

// Reached, but their references are not followed.
bool IsLeafClass(int classID)
{
    switch (classID)
    {
    case 27:
    case 28:
    case 43:
    case 78:
    case 84:
    case 89:
    case 115:
    case 117:
    case 142:
    case 147:
    case 149:
    case 150:
    case 158:
    case 171:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kNoEntry = ~0u;

// Tracing follows this many objects' references in turn, each lane depth
// first: each entry a reference reaches is fetched when it is queued and
// looked at a few steps later, while the other lanes work, instead of the
// walk waiting on it. A few lanes keep the walk's own locality (chains of
// objects made one after another); many lose it.
constexpr size_t kMarkingLanes = 4;

// Instance ID to entry index, for the candidates only. Every ID goes in
// once and 0 is never an object's, so a slot holding 0 is free: clearing is
// one memset and an insert only looks for a free slot. IDs made one after
// another land close together, so marking a chain of them walks the table
// in order. At most half full; probing steps 1, 2, 3, ... slots on, which
// visits every slot.
class CandidateTable
{
public:
    void Reset(size_t candidates)
    {
        size_t slots = 32;
        while (slots < 2 * candidates)
            slots *= 2;
        // Kept between calls, so that its pages stay mapped, and only the
        // part this call uses is cleared; one far larger than needed is let
        // go.
        if (m_Slots.size() < slots || m_Slots.size() > 16 * slots)
            std::vector<Slot>(slots).swap(m_Slots);
        m_Mask = slots - 1;
        std::memset(static_cast<void*>(m_Slots.data()), 0, slots * sizeof(Slot));
    }

    void Insert(int instanceID, uint32_t index)
    {
        size_t at = Home(instanceID);
        for (size_t step = 1; m_Slots[at].instanceID != 0; ++step)
            at = (at + step) & m_Mask;
        m_Slots[at] = {instanceID, index};
    }

    uint32_t Find(int instanceID) const
    {
        size_t at = Home(instanceID);
        for (size_t step = 1;; ++step)
        {
            const Slot& slot = m_Slots[at];
            if (slot.instanceID == instanceID)
                return slot.index;
            if (slot.instanceID == 0)
                return kNoEntry;
            at = (at + step) & m_Mask;
        }
    }

private:
    struct Slot
    {
        int instanceID;
        uint32_t index;
    };

    // The ID itself: run-time IDs, all even, fill every other slot, so
    // when two runs of them overlap a collision mostly finds the odd slot
    // next to it free.
    size_t Home(int instanceID) const { return size_t(uint32_t(instanceID)) & m_Mask; }

    std::vector<Slot> m_Slots;
    size_t m_Mask = 0;
};

// Storage kept from one collection to the next (main thread only): the
// big arrays are touched again instead of fresh pages being faulted in on
// every call. Nothing in them outlives a call.
struct CollectorScratch
{
    std::vector<CollectorEntry> entries;
    std::vector<uint32_t> roots;
    std::vector<uint32_t> lanes[kMarkingLanes];
    std::vector<Object*> doomed;
    CandidateTable mapping;
};

CollectorScratch& Scratch()
{
    static CollectorScratch scratch;
    return scratch;
}

struct CollectorState
{
    CollectorState() : entries(Scratch().entries), roots(Scratch().roots)
    {
        entries.clear();
        roots.clear();
    }

    std::vector<CollectorEntry>& entries;
    std::vector<uint32_t>& roots;
    std::atomic<int> remainingRoots{0};
    // Instance ID to entry index, candidates only.
    CandidateTable& mapping = Scratch().mapping;
    bool includeScriptReferences = false;

    uint32_t Find(int instanceID) const { return mapping.Find(instanceID); }
};

struct MarkingContext;

class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(MarkingContext& context) : m_Context(context) {}
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    MarkingContext& m_Context;
};

struct MarkingContext
{
    explicit MarkingContext(CollectorState& collectorState)
        : state(collectorState), transfer(kCollectorTransferOptions, false), collector(*this)
    {
        for (std::vector<uint32_t>& queued : Scratch().lanes)
            queued.clear();
        transfer.SetGenerateIDFunctor(&collector);
    }

    CollectorState& state;
    // Entries reached but not yet looked at, per lane; what an object refers
    // to goes to the lane the object was taken from.
    std::vector<uint32_t>* lanes = Scratch().lanes;
    std::vector<uint32_t>* lane = lanes;
    size_t rootsProcessed = 0;
    PPtrRemapTransfer transfer;
    GenericSlowGarbageCollector collector;
};

// The managers' objects are marked at once and become roots.
void MarkInstanceID(int instanceID, CollectorState& state, std::vector<uint32_t>& target)
{
    if (instanceID == 0)
        return;
    const uint32_t index = state.Find(instanceID);
    if (index == kNoEntry)
        return;
    CollectorEntry& entry = state.entries[index];
    if (entry.IsMarked())
        return;
    entry.bits |= kMarkedBit;
    if (!IsLeafClass(entry.ClassID()))
        target.push_back(index);
}

// While tracing, a reached candidate is queued unmarked; it is marked (or
// found marked already) when its lane takes it.
void QueueInstanceID(int instanceID, MarkingContext& context)
{
    if (instanceID == 0)
        return;
    const uint32_t index = context.state.Find(instanceID);
    if (index == kNoEntry)
        return;
    __builtin_prefetch(&context.state.entries[index]);
    context.lane->push_back(index);
}

int GenericSlowGarbageCollector::TranslateID(int instanceID, TransferMetaFlags)
{
    QueueInstanceID(instanceID, m_Context);
    return instanceID;
}

void TraceEntry(MarkingContext& context, uint32_t index)
{
    const CollectorEntry entry = context.state.entries[index];
    Object* object = entry.object;
    auto mark = [&](const Object* target)
    {
        if (target != nullptr)
            QueueInstanceID(target->GetInstanceID(), context);
    };
    switch (entry.ClassID())
    {
    case kClassIDGameObject:
    {
        if (!entry.IsPersistent())
            return;
        const GameObject& gameObject = *static_cast<GameObject*>(object);
        for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            mark(gameObject.GetComponentPtrAtIndex(i));
        return;
    }
    case kClassIDTransform:
    {
        const Transform& transform = *static_cast<Transform*>(object);
        if (entry.IsPersistent())
            mark(transform.GetGameObjectPtr());
        for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
            mark(transform.GetChild(i));
        mark(transform.GetParent());
        return;
    }
    default:
        // Every reference the class's transfer visits, strong or not.
        object->VirtualTransfer(context.transfer);
        return;
    }
}

size_t LiveObjectCount()
{
    const IDToObjectMap* map = GetGlobalIDToObjectMap();
    return map != nullptr ? map->size() : 0;
}

void FindLiveObjects(CollectorState& state)
{
    {
        ObjectCreationLock lock;
        if (IDToObjectMap* map = GetGlobalIDToObjectMap())
        {
            state.entries.reserve(map->size());
            const auto readBits = [](CollectorEntry& entry)
            {
                const Object* object = entry.object;
                const uint32_t flags = object->GetFlagWord();
                uint32_t bits = uint32_t(object->GetClassID()) & kClassMask;
                if ((flags & Object::kPersistentBit) != 0)
                    bits |= kPersistentBit;
                if ((object->GetHideFlags() & kKeepLoadedHideFlag) != 0)
                    bits |= kKeepLoadedBit;
                entry.bits = bits;
            };
            // Each object is fetched as the map hands it over and read
            // 16 entries later, by when it has arrived: reading it at once
            // waits on memory every time.
            constexpr size_t kPrefetchDistance = 16;
            for (const auto& [instanceID, object] : *map)
            {
                if (object == nullptr)
                    continue;
                __builtin_prefetch(object);
                state.entries.push_back({object, 0, instanceID});
                const size_t count = state.entries.size();
                if (count > kPrefetchDistance)
                    readBits(state.entries[count - 1 - kPrefetchDistance]);
            }
            const size_t count = state.entries.size();
            for (size_t j = count > kPrefetchDistance ? count - kPrefetchDistance : 0; j < count; ++j)
                readBits(state.entries[j]);
        }
    }
    for (size_t j = 0; j < state.entries.size();)
    {
        CollectorEntry& entry = state.entries[j];
        const int classID = entry.ClassID();
        const bool persistent = entry.IsPersistent();
        if ((!persistent && (classID == kClassIDGameObject || classID == kClassIDTransform)) ||
            classID == kClassIDAssetBundle)
        {
            entry = state.entries.back();
            state.entries.pop_back();
            continue;
        }
        bool root = false;
        if (!persistent)
        {
            if (classID == kClassIDZelkorBehaviour)
                root = static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
            else
                root = Object::IsDerivedFrom(classID, kClassIDComponent);
        }
        if (!root)
            root = (entry.bits & kKeepLoadedBit) != 0;
        if (root)
        {
            entry.bits |= kMarkedBit;
            if (!IsLeafClass(classID))
                state.roots.push_back(uint32_t(j));
        }
        ++j;
    }
}

void CreateObjectMapping(CollectorState& state)
{
    size_t candidates = 0;
    for (const CollectorEntry& entry : state.entries)
        candidates += entry.IsMarked() ? 0 : 1;
    state.mapping.Reset(candidates);
    for (uint32_t i = 0; i < state.entries.size(); ++i)
    {
        const CollectorEntry& entry = state.entries[i];
        // A reference to ID 0 is null and never looked up.
        if (!entry.IsMarked() && entry.instanceID != 0)
            state.mapping.Insert(entry.instanceID, i);
    }
}

void MarkObjects(CollectorState& state, size_t liveAtStart)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (GameManager* manager = GetGameManagerIfExists(slot))
            MarkInstanceID(manager->GetInstanceID(), state, state.roots);
    }
    MarkingContext context(state);
    // Script memory is walked by the script bridge; without one no script
    // object holds a reference.
    state.remainingRoots.store(int(state.roots.size()));
    // Full barrier: several marking passes may share the roots.
    for (size_t taken = 0;; ++taken)
    {
        const int i = state.remainingRoots.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (i < 0)
            break;
        context.lane = &context.lanes[taken % kMarkingLanes];
        TraceEntry(context, state.roots[size_t(i)]);
        ++context.rootsProcessed;
    }
    std::vector<CollectorEntry>& entries = state.entries;
    for (bool queued = true; queued;)
    {
        queued = false;
        for (size_t k = 0; k < kMarkingLanes; ++k)
        {
            std::vector<uint32_t>& lane = context.lanes[k];
            if (lane.empty())
                continue;
            queued = true;
            const uint32_t index = lane.back();
            lane.pop_back();
            CollectorEntry& entry = entries[index];
            if (entry.IsMarked())
                continue;
            entry.bits |= kMarkedBit;
            if (IsLeafClass(entry.ClassID()))
                continue;
            context.lane = &lane;
            TraceEntry(context, index);
        }
    }
    if (LiveObjectCount() != liveAtStart)
        LogError("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                 "crashes.");
}

void DeleteObjects(CollectorState& state)
{
    // One pass gathers the unmarked objects without a branch on each
    // (marked and unmarked come mixed, so such a branch is mispredicted
    // half the time) and notes whether any is a script behaviour.
    const std::vector<CollectorEntry>& entries = state.entries;
    std::vector<Object*>& doomed = Scratch().doomed;
    if (doomed.size() < entries.size())
        doomed.resize(entries.size());
    size_t doomedCount = 0;
    bool anyBehaviour = false;
    for (const CollectorEntry& entry : entries)
    {
        const bool unmarked = !entry.IsMarked();
        doomed[doomedCount] = entry.object;
        doomedCount += unmarked ? 1 : 0;
        anyBehaviour |= unmarked & (entry.ClassID() == kClassIDZelkorBehaviour);
    }
    if (!anyBehaviour)
    {
        // Nothing was told, so nothing can have gone since marking: the
        // objects are deleted by address, in entry order, without looking
        // their IDs up again.
        ::DeleteObjects(doomed.data(), doomedCount);
        return;
    }
    std::vector<int> behaviours;
    std::vector<int> doomedIDs;
    for (const CollectorEntry& entry : entries)
    {
        if (entry.IsMarked())
            continue;
        if (entry.ClassID() == kClassIDZelkorBehaviour)
            behaviours.push_back(entry.instanceID);
        doomedIDs.push_back(entry.instanceID);
    }
    // The disable calls may destroy objects: deletion looks every ID up.
    for (int instanceID : behaviours)
    {
        if (Object* behaviour = FindLiveObject(instanceID))
            PrepareScriptForUnload(behaviour);
    }
    DeleteObjectsByInstanceID(doomedIDs.data(), doomedIDs.size());
}

using Clock = std::chrono::steady_clock;

float Milliseconds(Clock::time_point from, Clock::time_point to)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return float(double(nanoseconds) * 1e-9) * 1000.0f;
}
} // namespace

void CollectUnusedAssets(bool includeScriptReferences)
{
    const Clock::time_point start = Clock::now();
    CollectorState state;
    state.includeScriptReferences = includeScriptReferences;
    const size_t liveAtStart = LiveObjectCount();

    FindLiveObjects(state);
    const Clock::time_point found = Clock::now();
    CreateObjectMapping(state);
    const Clock::time_point mapped = Clock::now();
    MarkObjects(state, liveAtStart);
    const Clock::time_point marked = Clock::now();
    DeleteObjects(state);
    const Clock::time_point deleted = Clock::now();

    const size_t liveNow = LiveObjectCount();
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 int(liveAtStart) - int(liveNow), int(liveNow));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                 "DeleteObjects: %f ms)\n\n",
                 double(Milliseconds(start, deleted)), double(Milliseconds(start, found)),
                 double(Milliseconds(found, mapped)), double(Milliseconds(mapped, marked)),
                 double(Milliseconds(marked, deleted)));
}

void UnloadUnusedAssetsImmediate(bool includeScriptReferences)
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->CloseUnusedFiles();
    CollectUnusedAssets(includeScriptReferences);
}
