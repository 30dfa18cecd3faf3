#include "Runtime/Player/UnloadUnusedAssets.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// Tracing follows this many objects' references in turn, each lane depth
// first: an object a reference reaches is fetched when it is queued and
// read a few steps later, while the other lanes work, instead of the walk
// waiting on it. A few lanes keep the walk's own locality (chains of
// objects made one after another); many lose it.
constexpr size_t kMarkingLanes = 4;

// The candidates by instance ID, each slot with what marking needs (entry
// index, marked and leaf bits, object), so reaching an object reads only
// its slot. Every ID goes in once and 0 is never an object's, so a slot
// holding 0 is free: clearing is one memset and an insert only looks for a
// free slot. IDs made one after another land close together, so marking a
// chain of them walks the table in order. At most half full; probing steps
// 1, 2, 3, ... slots on, which visits every slot.
class CandidateTable
{
public:
    // An entry index takes 30 bits: a billion entries would take 16 GB.
    static constexpr uint32_t kMarked = 1u << 31;
    static constexpr uint32_t kLeaf = 1u << 30;
    static constexpr uint32_t kIndexMask = kLeaf - 1;

    struct Slot
    {
        int instanceID;
        uint32_t indexAndBits;
        Object* object;

        uint32_t Index() const { return indexAndBits & kIndexMask; }
    };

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

    void Insert(int instanceID, uint32_t indexAndBits, Object* object)
    {
        size_t at = Home(instanceID);
        for (size_t step = 1; m_Slots[at].instanceID != 0; ++step)
            at = (at + step) & m_Mask;
        m_Slots[at] = {instanceID, indexAndBits, object};
    }

    void PrefetchHome(int instanceID) const { __builtin_prefetch(&m_Slots[Home(instanceID)]); }

    // Null when the ID is no candidate.
    Slot* Find(int instanceID)
    {
        size_t at = Home(instanceID);
        for (size_t step = 1;; ++step)
        {
            Slot& slot = m_Slots[at];
            if (slot.instanceID == instanceID)
                return &slot;
            if (slot.instanceID == 0)
                return nullptr;
            at = (at + step) & m_Mask;
        }
    }

private:
    // The ID itself: run-time IDs, all even, fill every other slot, so
    // when two runs of them overlap a collision mostly finds the odd slot
    // next to it free.
    size_t Home(int instanceID) const { return size_t(uint32_t(instanceID)) & m_Mask; }

    std::vector<Slot> m_Slots;
    size_t m_Mask = 0;
};

// Growing leaves the new elements uninitialised: the entry array is
// written in full before it is read.
template <class T> struct UninitializedAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Arguments> void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};
using EntryArray = std::vector<CollectorEntry, UninitializedAllocator<CollectorEntry>>;

// Storage kept from one collection to the next (main thread only): the
// big arrays are touched again instead of fresh pages being faulted in on
// every call. Nothing in them outlives a call.
struct CollectorScratch
{
    EntryArray entries;
    std::vector<uint32_t> roots;
    std::vector<uint8_t> reached;
    std::vector<Object*> lanes[kMarkingLanes];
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
    CollectorState() : entries(Scratch().entries), roots(Scratch().roots), reached(Scratch().reached)
    {
        entries.clear();
        roots.clear();
    }

    EntryArray& entries;
    std::vector<uint32_t>& roots;
    // Per entry, whether marking reached the candidate: setting a byte of
    // this small array costs less than changing the entry, far away in
    // memory, in place.
    std::vector<uint8_t>& reached;
    std::atomic<int> remainingRoots{0};
    // The candidates by instance ID.
    CandidateTable& mapping = Scratch().mapping;
    bool includeScriptReferences = false;
    // Entries left unmarked by FindLiveObjects.
    size_t candidates = 0;

    // Marks the candidate of the ID, in its slot and in reached; the slot,
    // or null when the ID is no candidate or was marked already.
    CandidateTable::Slot* Mark(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        CandidateTable::Slot* slot = mapping.Find(instanceID);
        if (slot == nullptr || (slot->indexAndBits & CandidateTable::kMarked) != 0)
            return nullptr;
        slot->indexAndBits |= CandidateTable::kMarked;
        reached[slot->Index()] = 1;
        return slot;
    }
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
        for (std::vector<Object*>& queued : Scratch().lanes)
            queued.clear();
        transfer.SetGenerateIDFunctor(&collector);
    }

    CollectorState& state;
    // Objects marked but not yet traced, per lane; what an object refers to
    // goes to the lane the object was taken from.
    std::vector<Object*>* lanes = Scratch().lanes;
    std::vector<Object*>* lane = lanes;
    size_t rootsProcessed = 0;
    PPtrRemapTransfer transfer;
    GenericSlowGarbageCollector collector;
};

// The managers' objects are marked at once and become roots.
void MarkInstanceID(int instanceID, CollectorState& state, std::vector<uint32_t>& target)
{
    if (const CandidateTable::Slot* slot = state.Mark(instanceID))
    {
        if ((slot->indexAndBits & CandidateTable::kLeaf) == 0)
            target.push_back(slot->Index());
    }
}

// While tracing, a reached candidate is marked at once and, unless a leaf,
// queued with its object fetched.
void QueueInstanceID(int instanceID, MarkingContext& context)
{
    if (const CandidateTable::Slot* slot = context.state.Mark(instanceID))
    {
        if ((slot->indexAndBits & CandidateTable::kLeaf) != 0)
            return;
        // Its first two lines: the header and, in most classes, the fields
        // the transfer reads.
        __builtin_prefetch(slot->object);
        __builtin_prefetch(reinterpret_cast<const char*>(slot->object) + 64);
        context.lane->push_back(slot->object);
    }
}

int GenericSlowGarbageCollector::TranslateID(int instanceID, TransferMetaFlags)
{
    QueueInstanceID(instanceID, m_Context);
    return instanceID;
}

// Class and persistence are the object's own, as its entry has them.
void TraceObject(MarkingContext& context, Object* object)
{
    const bool persistent = object->IsPersistent();
    auto mark = [&](const Object* target)
    {
        if (target != nullptr)
            QueueInstanceID(target->GetInstanceID(), context);
    };
    switch (object->GetClassID())
    {
    case kClassIDGameObject:
    {
        if (!persistent)
            return;
        const GameObject& gameObject = *static_cast<GameObject*>(object);
        for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            mark(gameObject.GetComponentPtrAtIndex(i));
        return;
    }
    case kClassIDTransform:
    {
        const Transform& transform = *static_cast<Transform*>(object);
        if (persistent)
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

// The map's buckets form one array of entries in bucket order; the
// iterators hand out pointers into it.
static_assert(
    std::is_same_v<decltype(std::declval<IDToObjectMap::const_iterator>().operator->()), const IDToObjectMap::Entry*>);

bool IsRemoved(uint32_t bits)
{
    const int classID = int(bits & kClassMask);
    const bool persistent = (bits & kPersistentBit) != 0;
    return (!persistent && (classID == kClassIDGameObject || classID == kClassIDTransform)) ||
           classID == kClassIDAssetBundle;
}

// Whether a class derives from Component, asked once per class and call:
// the registry's answer is a call and a lookup in a large table, and most
// objects share a few classes.
class ComponentClassCache
{
public:
    bool IsComponent(int classID)
    {
        Line& line = m_Lines[uint32_t(classID) % kLines];
        if (line.classID != classID)
            line = {classID, Object::IsDerivedFrom(classID, kClassIDComponent)};
        return line.isComponent;
    }

private:
    struct Line
    {
        int classID = -1;
        bool isComponent = false;
    };
    static constexpr uint32_t kLines = 64;
    Line m_Lines[kLines];
};

// The entry's bits, a root marked at once: whether an object is a root
// depends on it alone, and it is in the cache now.
void ReadEntry(CollectorEntry& entry, ComponentClassCache& components)
{
    const Object* object = entry.object;
    const uint32_t flags = object->GetFlagWord();
    const int classID = object->GetClassID();
    const bool persistent = (flags & Object::kPersistentBit) != 0;
    const bool keepLoaded = (object->GetHideFlags() & kKeepLoadedHideFlag) != 0;
    uint32_t bits = uint32_t(classID) & kClassMask;
    if (persistent)
        bits |= kPersistentBit;
    if (keepLoaded)
        bits |= kKeepLoadedBit;
    bool root = keepLoaded;
    if (!persistent && !root)
    {
        if (classID == kClassIDZelkorBehaviour)
            root = static_cast<const Component*>(object)->GetGameObjectPtr() != nullptr;
        else
            root = components.IsComponent(classID);
    }
    if (root)
        bits |= kMarkedBit;
    entry.bits = bits;
}

// One entry per object, in bucket order. The buckets are read straight
// through, every one written to the next slot and the slot kept only for
// a live one: free and live buckets come mixed, so a branch on each would
// be mispredicted about half the time. The objects are read in a second
// pass, each fetched 64 entries before it is read.
void GatherEntries(const IDToObjectMap& map, EntryArray& entries)
{
    const IDToObjectMap::const_iterator first = map.begin();
    const IDToObjectMap::const_iterator last = map.end();
    if (first == last)
        return;
    const IDToObjectMap::Entry* bucket = first.operator->();
    const IDToObjectMap::Entry* const bucketsEnd = last.operator->();
    // One slot more than the objects, for the free buckets after the last.
    if (entries.size() < map.size() + 1)
        entries.resize(map.size() + 1);
    CollectorEntry* const out = entries.data();
    size_t count = 0;
    for (; bucket != bucketsEnd; ++bucket)
    {
        const int key = bucket->first;
        Object* const object = bucket->second;
        out[count] = {object, 0, key};
        const bool live = key != IDToObjectMap::kEmptyKey && key != IDToObjectMap::kDeletedKey;
        count += (live & (object != nullptr)) ? 1 : 0;
    }
    entries.resize(count);
    constexpr size_t kPrefetchDistance = 64;
    ComponentClassCache components;
    for (size_t j = 0; j < count && j < kPrefetchDistance; ++j)
        __builtin_prefetch(out[j].object);
    for (size_t j = 0; j < count; ++j)
    {
        if (j + kPrefetchDistance < count)
            __builtin_prefetch(out[j + kPrefetchDistance].object);
        ReadEntry(out[j], components);
    }
}

void FindLiveObjects(CollectorState& state)
{
    {
        ObjectCreationLock lock;
        if (const IDToObjectMap* map = GetGlobalIDToObjectMap())
            GatherEntries(*map, state.entries);
    }
    // Removing an entry moves the last one into its slot, which is then
    // looked at again; a slot below j no longer changes.
    size_t candidates = 0;
    for (size_t j = 0; j < state.entries.size();)
    {
        CollectorEntry& entry = state.entries[j];
        if (IsRemoved(entry.bits))
        {
            entry = state.entries.back();
            state.entries.pop_back();
            continue;
        }
        if (!entry.IsMarked())
            ++candidates;
        else if (!IsLeafClass(entry.ClassID()))
            state.roots.push_back(uint32_t(j));
        ++j;
    }
    state.candidates = candidates;
}

void CreateObjectMapping(CollectorState& state)
{
    state.mapping.Reset(state.candidates);
    state.reached.assign(state.entries.size(), 0);
    const uint32_t count = uint32_t(state.entries.size());
    const CollectorEntry* const entries = state.entries.data();
    constexpr uint32_t kPrefetchDistance = 64;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count)
            state.mapping.PrefetchHome(entries[i + kPrefetchDistance].instanceID);
        const CollectorEntry& entry = entries[i];
        // A reference to ID 0 is null and never looked up.
        if (!entry.IsMarked() && entry.instanceID != 0)
            state.mapping.Insert(entry.instanceID, i | (IsLeafClass(entry.ClassID()) ? CandidateTable::kLeaf : 0),
                                 entry.object);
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
        TraceObject(context, state.entries[state.roots[size_t(i)]].object);
        ++context.rootsProcessed;
    }
    for (bool queued = true; queued;)
    {
        queued = false;
        for (size_t k = 0; k < kMarkingLanes; ++k)
        {
            std::vector<Object*>& lane = context.lanes[k];
            if (lane.empty())
                continue;
            queued = true;
            Object* const object = lane.back();
            lane.pop_back();
            context.lane = &lane;
            TraceObject(context, object);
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
    const EntryArray& entries = state.entries;
    const std::vector<uint8_t>& reached = state.reached;
    std::vector<Object*>& doomed = Scratch().doomed;
    if (doomed.size() < entries.size())
        doomed.resize(entries.size());
    size_t doomedCount = 0;
    bool anyBehaviour = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CollectorEntry& entry = entries[i];
        const bool unmarked = !entry.IsMarked() & (reached[i] == 0);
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
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CollectorEntry& entry = entries[i];
        if (entry.IsMarked() || reached[i] != 0)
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
