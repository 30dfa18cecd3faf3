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
#include <functional>
#include <memory>
#include <new>
#include <typeinfo>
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
    // Kept from the walk over the live list, so later phases need not read
    // the object again.
    int instanceID;

    int ClassID() const { return int(bits & kClassMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
};

// Reached, but their references are not followed. A bitmap over the class
// IDs, asked once per object.
constexpr int kLeafClasses[] = {27, 28, 43, 78, 84, 89, 115, 117, 142, 147, 149, 150, 158, 171};
constexpr int kLeafClassLimit = 256;

struct LeafClassBits
{
    uint64_t words[kLeafClassLimit / 64] = {};
    constexpr LeafClassBits()
    {
        for (const int classID : kLeafClasses)
            words[classID / 64] |= uint64_t(1) << (classID % 64);
    }
};
constexpr LeafClassBits kLeafClassBits;

bool IsLeafClass(int classID)
{
    return uint32_t(classID) < uint32_t(kLeafClassLimit) &&
           ((kLeafClassBits.words[uint32_t(classID) / 64] >> (uint32_t(classID) % 64)) & 1) != 0;
}

// Tracing takes the objects marked but not yet traced in the order they
// were marked: an object is fetched when a reference reaches it and read
// once everything queued before it is traced, by when it has arrived.
// The roots are all traced before the queue, so a root's references are
// not waited on either.
constexpr size_t kRootPrefetchDistance = 16;

// The candidates by instance ID: each slot holds the candidate's entry
// index and whether its class is a leaf; whether marking reached it is in
// the byte array beside the entries. Every ID goes in once and 0 is never
// an object's, so a slot holding 0 is free: clearing is one memset and an
// insert only looks for a free slot. IDs made one after another land close
// together, so marking a chain of them walks the table in order. At most
// half full; probing steps 1, 2, 3, ... slots on, which visits every slot.
class CandidateTable
{
public:
    // An entry index takes 31 bits: two billion entries would take 32 GB.
    static constexpr uint32_t kLeaf = 1u << 31;
    static constexpr uint32_t kIndexMask = kLeaf - 1;

    struct Slot
    {
        int instanceID;
        uint32_t indexAndLeaf;

        uint32_t Index() const { return indexAndLeaf & kIndexMask; }
        bool IsLeaf() const { return (indexAndLeaf & kLeaf) != 0; }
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

    void Insert(int instanceID, uint32_t indexAndLeaf)
    {
        size_t at = Home(instanceID);
        for (size_t step = 1; m_Slots[at].instanceID != 0; ++step)
            at = (at + step) & m_Mask;
        m_Slots[at] = {instanceID, indexAndLeaf};
    }

    void PrefetchHome(int instanceID) const { __builtin_prefetch(&m_Slots[Home(instanceID)]); }

    // Null when the ID is no candidate.
    const Slot* Find(int instanceID) const
    {
        size_t at = Home(instanceID);
        for (size_t step = 1;; ++step)
        {
            const Slot& slot = m_Slots[at];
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

// Growing leaves the new elements uninitialised: the arrays using it are
// written in full before they are read.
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
template <class T> using ScratchArray = std::vector<T, UninitializedAllocator<T>>;

// Where marking finds one class's references, learned from the first of
// its objects traced: the byte offsets of its instance IDs and of its
// direct links (object pointers), in the order its transfer visits them; no
// offsets means it holds none. Classes that keep references in lists or
// anywhere outside the object, or that the probe cannot account for, are
// walked through their transfer every time.
struct ReferenceLayout
{
    static constexpr size_t kMaxFields = 8;

    bool useTransfer = true;
    uint8_t count = 0;
    // Bit i: field i is a direct link.
    uint8_t linkMask = 0;
    uint16_t offsets[kMaxFields] = {};

    int FieldInstanceID(const Object& object, size_t i) const
    {
        const char* field = reinterpret_cast<const char*>(&object) + offsets[i];
        if ((linkMask & (1u << i)) != 0)
        {
            const Object* target;
            std::memcpy(&target, field, sizeof(target));
            return target != nullptr ? target->GetInstanceID() : 0;
        }
        int instanceID;
        std::memcpy(&instanceID, field, sizeof(instanceID));
        return instanceID;
    }
};

// Watches one transfer of an object: every reference must lie inside the
// object and reach the functor through the transfer, no list may be walked.
class ReferenceLayoutProbe final : public PPtrRemapTransfer::Observer
{
public:
    ReferenceLayoutProbe(const Object& object, size_t objectSize)
        : m_Base(reinterpret_cast<const char*>(&object)), m_Size(objectSize)
    {
    }

    void ObjectReference(const int& instanceID) override
    {
        ++m_References;
        if (m_PendingLink != nullptr)
        {
            Add(m_PendingLink, true, instanceID);
            m_PendingLink = nullptr;
        }
        else
        {
            Add(&instanceID, false, instanceID);
        }
    }
    void ObjectLink(const void* field) override
    {
        if (m_PendingLink != nullptr)
            m_Failed = true;
        m_PendingLink = field;
    }
    void List() override { m_Failed = true; }

    // The layout, when the transfer visited functorCalls references and
    // reading the fields found gives what it passed on.
    ReferenceLayout Result(const Object& object, size_t functorCalls) const
    {
        ReferenceLayout layout;
        if (m_Failed || m_PendingLink != nullptr || functorCalls != m_References)
            return layout;
        layout.count = uint8_t(m_Count);
        layout.linkMask = m_LinkMask;
        std::copy(m_Offsets, m_Offsets + m_Count, layout.offsets);
        for (size_t i = 0; i < m_Count; ++i)
        {
            if (layout.FieldInstanceID(object, i) != m_Seen[i])
                return ReferenceLayout();
        }
        layout.useTransfer = false;
        return layout;
    }

private:
    void Add(const void* field, bool link, int instanceID)
    {
        const char* at = static_cast<const char*>(field);
        const size_t width = link ? sizeof(Object*) : sizeof(int);
        if (m_Count == ReferenceLayout::kMaxFields || at < m_Base || size_t(at - m_Base) + width > m_Size ||
            size_t(at - m_Base) > UINT16_MAX)
        {
            m_Failed = true;
            return;
        }
        m_Offsets[m_Count] = uint16_t(at - m_Base);
        m_Seen[m_Count] = instanceID;
        if (link)
            m_LinkMask = uint8_t(m_LinkMask | (1u << m_Count));
        ++m_Count;
    }

    const char* m_Base;
    size_t m_Size;
    const void* m_PendingLink = nullptr;
    size_t m_References = 0;
    size_t m_Count = 0;
    uint8_t m_LinkMask = 0;
    uint16_t m_Offsets[ReferenceLayout::kMaxFields] = {};
    int m_Seen[ReferenceLayout::kMaxFields] = {};
    bool m_Failed = false;
};

// The layouts learned so far, by the object's C++ class (a class ID may be
// registered again for another class, in tests), kept for the process's
// life: a class's layout never changes. Main thread only. Lookups go
// through a small table by class ID first.
class ReferenceLayouts
{
public:
    const ReferenceLayout* Find(const std::type_info& type, int classID)
    {
        Line& line = m_Lines[uint32_t(classID) % kLines];
        if (line.type == &type)
            return &m_Known[line.index].layout;
        for (size_t i = 0; i < m_Known.size(); ++i)
        {
            if (m_Known[i].type == &type)
            {
                line = {&type, i};
                return &m_Known[i].layout;
            }
        }
        return nullptr;
    }
    void Add(const std::type_info& type, const ReferenceLayout& layout) { m_Known.push_back({&type, layout}); }

private:
    struct Known
    {
        const std::type_info* type;
        ReferenceLayout layout;
    };
    struct Line
    {
        const std::type_info* type = nullptr;
        size_t index = 0;
    };
    static constexpr uint32_t kLines = 64;
    Line m_Lines[kLines];
    std::vector<Known> m_Known;
};

// Whether the references of a class's objects can be learned once: not
// for script behaviours, whose fields come from their script.
bool MayLearnLayout(int classID)
{
    return !Object::IsDerivedFrom(classID, kClassIDZelkorBehaviour);
}

// Storage kept from one collection to the next (main thread only): the
// big arrays are touched again instead of fresh pages being faulted in on
// every call. Nothing in them outlives a call but the layouts.
struct CollectorScratch
{
    ScratchArray<CollectorEntry> entries;
    // Per entry, the bucket that held its object when the live objects
    // were found.
    ScratchArray<uint32_t> buckets;
    std::vector<uint32_t> removedBuckets;
    std::vector<uint32_t> roots;
    std::vector<uint8_t> reached;
    std::vector<Object*> queue;
    ScratchArray<uint32_t> doomed;
    ScratchArray<uint32_t> keys;
    std::vector<uint64_t> bits;
    std::vector<uint32_t> ranks;
    ScratchArray<uint32_t> ordered;
    std::vector<Object*> objects;
    CandidateTable mapping;
    ReferenceLayouts layouts;
};

CollectorScratch& Scratch()
{
    static CollectorScratch scratch;
    return scratch;
}

struct CollectorState
{
    CollectorState() : entries(Scratch().entries), buckets(Scratch().buckets), roots(Scratch().roots)
    {
        entries.clear();
        buckets.clear();
        roots.clear();
        Scratch().removedBuckets.clear();
    }

    ScratchArray<CollectorEntry>& entries;
    ScratchArray<uint32_t>& buckets;
    std::vector<uint32_t>& roots;
    // Per entry, whether marking reached the candidate.
    std::vector<uint8_t>& reached = Scratch().reached;
    std::atomic<int> remainingRoots{0};
    // The candidates by instance ID.
    CandidateTable& mapping = Scratch().mapping;
    bool includeScriptReferences = false;
    // Entries left unmarked by FindLiveObjects.
    size_t candidates = 0;
    // The map's bucket count when the live objects were found.
    size_t bucketCount = 0;

    // Marks the candidate of the ID; its slot, or null when the ID is no
    // candidate or was marked already.
    const CandidateTable::Slot* Mark(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        const CandidateTable::Slot* slot = mapping.Find(instanceID);
        if (slot == nullptr || reached[slot->Index()] != 0)
            return nullptr;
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

    size_t calls = 0;

private:
    MarkingContext& m_Context;
};

struct MarkingContext
{
    explicit MarkingContext(CollectorState& collectorState)
        : state(collectorState), transfer(kCollectorTransferOptions, false), collector(*this)
    {
        queue.clear();
        transfer.SetGenerateIDFunctor(&collector);
    }

    CollectorState& state;
    // Objects marked but not yet traced, from head on.
    std::vector<Object*>& queue = Scratch().queue;
    size_t head = 0;
    size_t rootsProcessed = 0;
    PPtrRemapTransfer transfer;
    GenericSlowGarbageCollector collector;
    ReferenceLayouts& layouts = Scratch().layouts;
    // The walk over script memory, while script references are included
    // and a script bridge answers.
    ScriptReferenceWalk* scriptWalk = nullptr;
};

// The managers' objects are marked at once and become roots.
void MarkInstanceID(int instanceID, CollectorState& state, std::vector<uint32_t>& target)
{
    if (const CandidateTable::Slot* slot = state.Mark(instanceID))
    {
        if (!slot->IsLeaf())
            target.push_back(slot->Index());
    }
}

// While tracing, a reached candidate is marked at once and, unless a leaf,
// queued with its object fetched.
void QueueInstanceID(int instanceID, MarkingContext& context)
{
    if (const CandidateTable::Slot* slot = context.state.Mark(instanceID))
    {
        if (slot->IsLeaf())
            return;
        Object* const object = context.state.entries[slot->Index()].object;
        // Its first two lines: the header and, in most classes, the fields
        // the transfer reads.
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
        context.queue.push_back(object);
    }
}

int GenericSlowGarbageCollector::TranslateID(int instanceID, TransferMetaFlags)
{
    ++calls;
    QueueInstanceID(instanceID, m_Context);
    return instanceID;
}

// The first object of a class: traced through its transfer, watched.
[[gnu::noinline]] void LearnLayout(MarkingContext& context, Object* object, int classID, const std::type_info& type)
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    if (record == nullptr || !MayLearnLayout(classID))
    {
        context.layouts.Add(type, ReferenceLayout());
        object->VirtualTransfer(context.transfer);
        return;
    }
    ReferenceLayoutProbe probe(*object, record->instanceSize);
    const size_t callsBefore = context.collector.calls;
    context.transfer.SetObserver(&probe);
    object->VirtualTransfer(context.transfer);
    context.transfer.SetObserver(nullptr);
    context.layouts.Add(type, probe.Result(*object, context.collector.calls - callsBefore));
}

// Every reference the class's transfer visits, strong or not: through the
// layout learned for its class, or through the transfer itself.
void TraceThroughLayout(MarkingContext& context, Object* object, int classID)
{
    const std::type_info& type = typeid(*object);
    const ReferenceLayout* layout = context.layouts.Find(type, classID);
    if (layout == nullptr)
    {
        LearnLayout(context, object, classID, type);
        return;
    }
    if (layout->useTransfer)
    {
        object->VirtualTransfer(context.transfer);
        return;
    }
    for (size_t i = 0; i < layout->count; ++i)
        QueueInstanceID(layout->FieldInstanceID(*object, i), context);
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
    const int classID = object->GetClassID();
    switch (classID)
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
    case kClassIDZelkorBehaviour:
        TraceThroughLayout(context, object, classID);
        // What its script instance and running coroutines reach, beyond
        // the fields its script serializes.
        WalkBehaviourScriptReferences(context.scriptWalk, object);
        return;
    default:
        TraceThroughLayout(context, object, classID);
        return;
    }
}

// The liveness walk's report: each engine object a script can reach is
// marked and traced like any other reference.
void ReportScriptReferences(const int* instanceIDs, int count, void* userData)
{
    MarkingContext& context = *static_cast<MarkingContext*>(userData);
    for (int i = 0; i < count; ++i)
        QueueInstanceID(instanceIDs[i], context);
}

size_t LiveObjectCount()
{
    const IDToObjectMap* map = GetGlobalIDToObjectMap();
    return map != nullptr ? map->size() : 0;
}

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

// Script assets describe classes, not data, and nothing strong refers to
// them: a prefab loaded after a sweep still needs the scripts of its
// behaviours, and a behaviour read on the loading thread does not load one.
// So they stay. Found by name: the script bridge sits above this layer.
bool IsScriptAsset(int classID)
{
    static const int scriptClassID = Object::StringToClassID("ZelkorScript");
    return scriptClassID >= 0 && classID == scriptClassID;
}

// The entry's bits, a root marked at once: whether an object is a root
// depends on it alone, and it is in the cache now.
uint32_t EntryBits(const Object& object, ComponentClassCache& components)
{
    const uint32_t flags = object.GetFlagWord();
    const int classID = object.GetClassID();
    const bool persistent = (flags & Object::kPersistentBit) != 0;
    const bool keepLoaded = (object.GetHideFlags() & kKeepLoadedHideFlag) != 0;
    uint32_t bits = uint32_t(classID) & kClassMask;
    if (persistent)
        bits |= kPersistentBit;
    if (keepLoaded)
        bits |= kKeepLoadedBit;
    bool root = keepLoaded || IsScriptAsset(classID);
    if (!persistent && !root)
    {
        if (classID == kClassIDZelkorBehaviour)
            root = static_cast<const Component&>(object).GetGameObjectPtr() != nullptr;
        else
            root = components.IsComponent(classID);
    }
    if (root)
        bits |= kMarkedBit;
    return bits;
}

// One entry per live object, in the live list's order (mostly the order
// the objects were made, so their headers are read nearly in memory
// order), each object fetched 64 slots before it is read. The objects
// never traced nor deleted are left out at once, their buckets kept for
// the deletion order; roots are noted.
void GatherEntries(const IDToObjectMap& map, CollectorState& state)
{
    const size_t slotCount = map.LiveSlotCount();
    state.bucketCount = map.bucket_count();
    state.entries.resize(slotCount);
    state.buckets.resize(slotCount);
    CollectorEntry* const entries = state.entries.data();
    uint32_t* const buckets = state.buckets.data();
    std::vector<uint32_t>& removed = Scratch().removedBuckets;
    constexpr size_t kPrefetchDistance = 64;
    for (size_t i = 0; i < slotCount && i < kPrefetchDistance; ++i)
        __builtin_prefetch(map.LiveSlotAt(i).object);
    ComponentClassCache components;
    size_t count = 0;
    size_t candidates = 0;
    for (size_t i = 0; i < slotCount; ++i)
    {
        if (i + kPrefetchDistance < slotCount)
            __builtin_prefetch(map.LiveSlotAt(i + kPrefetchDistance).object);
        const IDToObjectMap::LiveSlot& slot = map.LiveSlotAt(i);
        // Holes hold no object; nor may an entry.
        if (slot.object == nullptr)
            continue;
        const uint32_t bits = EntryBits(*slot.object, components);
        if (IsRemoved(bits))
        {
            removed.push_back(slot.bucket);
            continue;
        }
        entries[count] = {slot.object, bits, slot.instanceID};
        buckets[count] = slot.bucket;
        if ((bits & kMarkedBit) == 0)
            ++candidates;
        else if (!IsLeafClass(int(bits & kClassMask)))
            state.roots.push_back(uint32_t(count));
        ++count;
    }
    state.entries.resize(count);
    state.buckets.resize(count);
    state.candidates = candidates;
}

void FindLiveObjects(CollectorState& state)
{
    ObjectCreationLock lock;
    if (const IDToObjectMap* map = GetGlobalIDToObjectMap())
        GatherEntries(*map, state);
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
            state.mapping.Insert(entry.instanceID, i | (IsLeafClass(entry.ClassID()) ? CandidateTable::kLeaf : 0));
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
    // object holds a reference. Collection of script memory stays off until
    // the walk ends.
    if (state.includeScriptReferences)
    {
        context.scriptWalk =
            BeginScriptReferenceWalk(int(std::max<size_t>(state.entries.size(), 1)), &ReportScriptReferences, &context);
        WalkScriptStaticReferences(context.scriptWalk);
    }
    state.remainingRoots.store(int(state.roots.size()));
    // Full barrier: several marking passes may share the roots.
    const std::vector<uint32_t>& roots = state.roots;
    for (;;)
    {
        const int i = state.remainingRoots.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (i < 0)
            break;
        if (size_t(i) >= kRootPrefetchDistance)
            __builtin_prefetch(state.entries[roots[size_t(i) - kRootPrefetchDistance]].object);
        TraceObject(context, state.entries[roots[size_t(i)]].object);
        ++context.rootsProcessed;
    }
    while (context.head < context.queue.size())
        TraceObject(context, context.queue[context.head++]);
    EndScriptReferenceWalk(context.scriptWalk);
    context.scriptWalk = nullptr;
    if (LiveObjectCount() != liveAtStart)
        LogError("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                 "crashes.");
}

// Without an instruction for it in the baseline instruction set, the
// builtin is a library call.
uint32_t PopCount(uint64_t word)
{
    word = word - ((word >> 1) & 0x5555555555555555u);
    word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return uint32_t((word * 0x0101010101010101u) >> 56);
}

// Set bits of a bitmap, each word's count of the set bits before it.
void CountBitsBefore(const std::vector<uint64_t>& bits, std::vector<uint32_t>& before)
{
    before.resize(bits.size());
    uint32_t total = 0;
    for (size_t w = 0; w < bits.size(); ++w)
    {
        before[w] = total;
        total += PopCount(bits[w]);
    }
}

uint32_t RankOf(const std::vector<uint64_t>& bits, const std::vector<uint32_t>& before, uint32_t bit)
{
    const uint64_t below = (uint64_t(1) << (bit % 64)) - 1;
    return before[bit / 64] + PopCount(bits[bit / 64] & below);
}

// The entries were found in the live list's order, but the objects are
// deleted in the order a walk over the map's buckets gives, with the
// entries of the objects left out (scene game objects and transforms,
// bundles) filled from the end of that walk's list, as the classification
// removes them. Each doomed entry gets the place it takes in that list as
// its key: with m the entries kept, the place of one among the first m in
// bucket order is its own bucket; the ones after those fill, last first,
// the places of the removed ones among the first m, in order.
void OrderKeys(const CollectorState& state, const ScratchArray<uint32_t>& doomed, ScratchArray<uint32_t>& keys)
{
    const std::vector<uint32_t>& removed = Scratch().removedBuckets;
    keys.resize(doomed.size());
    for (size_t i = 0; i < doomed.size(); ++i)
        keys[i] = state.buckets[doomed[i]];
    if (removed.empty())
        return;

    // The bucket of the entry after the first m in bucket order (the one
    // whose rank is m): everything from it on is the walk's tail.
    std::vector<uint64_t>& bits = Scratch().bits;
    bits.assign((state.bucketCount + 63) / 64, 0);
    for (const uint32_t bucket : state.buckets)
        bits[bucket / 64] |= uint64_t(1) << (bucket % 64);
    for (const uint32_t bucket : removed)
        bits[bucket / 64] |= uint64_t(1) << (bucket % 64);
    size_t tail = removed.size();
    size_t word = bits.size();
    uint64_t tailBits = 0;
    while (word > 0)
    {
        --word;
        const size_t inWord = PopCount(bits[word]);
        if (inWord >= tail)
        {
            // The tail begins at the tail-th highest set bit of this word.
            tailBits = bits[word];
            for (size_t k = 1; k < tail; ++k)
                tailBits &= ~(uint64_t(1) << (63 - __builtin_clzll(tailBits)));
            break;
        }
        tail -= inWord;
    }
    if (tailBits == 0)
        return;
    const uint32_t tailStart = uint32_t(word * 64 + size_t(63 - __builtin_clzll(tailBits)));

    if (std::none_of(keys.begin(), keys.end(), [&](uint32_t key) { return key >= tailStart; }))
        return;
    // The removed entries' places before the tail, in order, and the kept
    // entries of the tail, last first: the i-th of these takes the i-th
    // of those.
    std::vector<uint32_t> holes;
    for (const uint32_t bucket : removed)
    {
        if (bucket < tailStart)
            holes.push_back(bucket);
    }
    std::sort(holes.begin(), holes.end());
    // The tail's kept entries, doomed or not.
    std::vector<uint32_t> tailKept;
    for (const uint32_t bucket : state.buckets)
    {
        if (bucket >= tailStart)
            tailKept.push_back(bucket);
    }
    std::sort(tailKept.begin(), tailKept.end(), std::greater<uint32_t>());
    for (size_t i = 0; i < doomed.size(); ++i)
    {
        if (keys[i] < tailStart)
            continue;
        const auto at = std::lower_bound(tailKept.begin(), tailKept.end(), keys[i], std::greater<uint32_t>());
        keys[i] = holes[size_t(at - tailKept.begin())];
    }
}

// Hands each doomed entry its place in the order of the keys (distinct
// buckets): the key's rank among them, read from a bitmap of the keys.
template <class Place>
void OrderByKeys(const CollectorState& state, const ScratchArray<uint32_t>& doomed, const ScratchArray<uint32_t>& keys,
                 Place place)
{
    std::vector<uint64_t>& bits = Scratch().bits;
    std::vector<uint32_t>& before = Scratch().ranks;
    bits.assign((state.bucketCount + 63) / 64, 0);
    for (const uint32_t key : keys)
        bits[key / 64] |= uint64_t(1) << (key % 64);
    CountBitsBefore(bits, before);
    for (size_t i = 0; i < doomed.size(); ++i)
        place(RankOf(bits, before, keys[i]), doomed[i]);
}

void DeleteObjects(CollectorState& state)
{
    // One pass gathers the unmarked entries without a branch on each
    // (marked and unmarked come mixed, so such a branch is mispredicted
    // half the time) and notes whether any is a script behaviour.
    const ScratchArray<CollectorEntry>& entries = state.entries;
    const std::vector<uint8_t>& reached = state.reached;
    ScratchArray<uint32_t>& doomed = Scratch().doomed;
    doomed.resize(entries.size());
    size_t doomedCount = 0;
    bool anyBehaviour = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CollectorEntry& entry = entries[i];
        const unsigned unmarked = unsigned(!entry.IsMarked()) & unsigned(reached[i] == 0);
        doomed[doomedCount] = uint32_t(i);
        doomedCount += unmarked;
        anyBehaviour |= (unmarked & unsigned(entry.ClassID() == kClassIDZelkorBehaviour)) != 0;
    }
    doomed.resize(doomedCount);
    if (doomedCount == 0)
        return;
    ScratchArray<uint32_t>& keys = Scratch().keys;
    OrderKeys(state, doomed, keys);

    if (!anyBehaviour)
    {
        // Nothing was told, so nothing can have gone since marking: the
        // objects are deleted by address, each erased from the map at the
        // bucket the live list named, without looking their IDs up again.
        std::vector<Object*>& objects = Scratch().objects;
        ScratchArray<uint32_t>& buckets = Scratch().ordered;
        objects.resize(doomedCount);
        buckets.resize(doomedCount);
        OrderByKeys(state, doomed, keys,
                    [&](uint32_t place, uint32_t index)
                    {
                        objects[place] = entries[index].object;
                        buckets[place] = state.buckets[index];
                    });
        ::DeleteObjects(objects.data(), doomedCount, buckets.data());
        return;
    }
    ScratchArray<uint32_t>& ordered = Scratch().ordered;
    ordered.resize(doomedCount);
    OrderByKeys(state, doomed, keys, [&](uint32_t place, uint32_t index) { ordered[place] = index; });
    std::vector<int> behaviours;
    std::vector<int> doomedIDs;
    doomedIDs.reserve(doomedCount);
    for (const uint32_t index : ordered)
    {
        const CollectorEntry& entry = entries[index];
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
