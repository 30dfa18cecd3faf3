#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"

#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <algorithm>

namespace
{
constexpr int kAnimatorClassID = 95;
constexpr int kZelkorBehaviourClassID = 114;
constexpr int kClassID156 = 156;
constexpr int kRigidbody2DClassID = 50;
constexpr int kRigidbodyClassID = 54;
constexpr int kCollider2DClassID = 53;
constexpr int kCanvasClassID = 223;

// A batch's IDs land all over the instance-ID map, so every insert and look-up
// waits on memory: the buckets (and objects) this many items ahead are fetched
// while the current one is handled.
constexpr uint32_t kFetchAhead = 8;

// Ascending instance IDs. Large batches of close IDs are placed directly;
// other large batches go through a least-significant-digit radix sort
// (three passes of 11 bits over the ID with its sign bit flipped, a pass
// skipped when every item has the same digit). Items with equal IDs are
// the same object, so the result is the comparison sort's.
constexpr uint32_t kRadixSortMinimum = 256;
constexpr int kRadixBits = 11;
constexpr uint32_t kRadixBuckets = 1u << kRadixBits;

uint32_t RadixKey(const WakeAfterLoadQueue::Item& item)
{
    return uint32_t(item.instanceID) ^ 0x80000000u;
}

// A whole file's objects have IDs of one parity close together: each item
// goes straight to its place in a table over the range, then the table is
// read in order. False (nothing changed) when the IDs are spread wider
// or two items share an ID.
bool PlaceDenseIDs(dynamic_array<WakeAfterLoadQueue::Item>& items)
{
    using Item = WakeAfterLoadQueue::Item;
    const uint32_t count = uint32_t(items.size());
    int lowest = items[0].instanceID;
    int highest = lowest;
    bool oneParity = true;
    for (const Item& item : items)
    {
        lowest = std::min(lowest, item.instanceID);
        highest = std::max(highest, item.instanceID);
        oneParity = oneParity && ((item.instanceID ^ items[0].instanceID) & 1) == 0;
    }
    const int64_t places = (int64_t(highest) - lowest) / 2 + 1;
    if (!oneParity || places > 2 * int64_t(count))
        return false;
    dynamic_array<Item> table(kMemTempAlloc);
    table.resize_initialized(size_t(places), Item{nullptr, 0, 0});
    for (const Item& item : items)
    {
        Item& place = table[size_t((int64_t(item.instanceID) - lowest) / 2)];
        if (place.object != nullptr)
            return false;
        place = item;
    }
    uint32_t next = 0;
    for (const Item& place : table)
    {
        if (place.object != nullptr)
            items[next++] = place;
    }
    return true;
}

void SortByInstanceID(dynamic_array<WakeAfterLoadQueue::Item>& items)
{
    using Item = WakeAfterLoadQueue::Item;
    const uint32_t count = uint32_t(items.size());
    if (count < kRadixSortMinimum)
    {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        return;
    }
    if (PlaceDenseIDs(items))
        return;
    dynamic_array<uint32_t> counts(kMemTempAlloc);
    counts.resize_initialized(3 * kRadixBuckets, 0);
    for (const Item& item : items)
    {
        const uint32_t key = RadixKey(item);
        ++counts[key & (kRadixBuckets - 1)];
        ++counts[kRadixBuckets + ((key >> kRadixBits) & (kRadixBuckets - 1))];
        ++counts[2 * kRadixBuckets + (key >> (2 * kRadixBits))];
    }
    dynamic_array<Item> scratch(kMemTempAlloc);
    scratch.resize_uninitialized(count);
    Item* from = items.data();
    Item* to = scratch.data();
    for (int pass = 0; pass < 3; ++pass)
    {
        uint32_t* bucket = counts.data() + pass * kRadixBuckets;
        const int shift = pass * kRadixBits;
        if (bucket[(RadixKey(from[0]) >> shift) & (kRadixBuckets - 1)] == count)
            continue;
        uint32_t offset = 0;
        for (uint32_t b = 0; b < kRadixBuckets; ++b)
        {
            const uint32_t size = bucket[b];
            bucket[b] = offset;
            offset += size;
        }
        for (uint32_t i = 0; i < count; ++i)
            to[bucket[(RadixKey(from[i]) >> shift) & (kRadixBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + count, items.data());
}

// The item's object while it is alive. An object that went away after it
// was queued stays away: a lookup that loads on a miss would read it again
// from its file.
Object* LiveObjectOf(const IDToObjectMap* map, const WakeAfterLoadQueue::Item& item)
{
    if (map == nullptr || item.instanceID == 0)
        return nullptr;
    IDToObjectMap::const_iterator found = map->Find(item.instanceID);
    return found != map->end() ? found->second : nullptr;
}

// 0 when the object is gone or is no script behaviour.
int ScriptExecutionOrderOf(const IDToObjectMap* map, const WakeAfterLoadQueue::Item& item)
{
    Object* object = LiveObjectOf(map, item);
    if (object == nullptr || !object->IsDerivedFromClass(kZelkorBehaviourClassID))
        return 0;
    return GetScriptExecutionOrder(object);
}
} // namespace

WakeAfterLoadQueue::WakeAfterLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.set_label(label);
}

void WakeAfterLoadQueue::Reserve(uint32_t count)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.reserve(count);
}

int WakeAfterLoadQueue::QueueForObject(const Object& object)
{
    const int classID = object.GetClassID();
    if (classID == kAnimatorClassID)
        return 8;
    if (classID == kZelkorBehaviourClassID)
        return 10;
    if (classID == kClassID156)
        return 9;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return 4;
    if (Object::IsDerivedFrom(classID, kCollider2DClassID))
        return 5;
    if (classID == kCanvasClassID)
        return 2;
    if (classID == kClassIDRectTransform)
        return 3;
    if (Object::IsDerivedFrom(classID, kClassIDTransform) &&
        static_cast<const Transform&>(object).GetParent() == nullptr)
        return 7;
    if (classID == kClassIDGameObject || Object::IsDerivedFrom(classID, kClassIDComponent))
        return 6;
    if (Object::IsDerivedFrom(classID, kClassIDGameManager))
        return kManagerQueue;
    return 1;
}

void WakeAfterLoadQueue::Add(Object& object)
{
    Add(object, object.GetInstanceID(), object.GetClassID());
}

void WakeAfterLoadQueue::Add(Object& object, int instanceID, int classID)
{
    AddToQueue(ChooseQueue(object, classID), object, instanceID, classID);
}

int WakeAfterLoadQueue::ChooseQueue(const Object& object, int classID)
{
    if (classID == m_LastClassID)
        return m_LastQueue;
    const int queue = QueueForObject(object);
    const bool byClass = !Object::IsDerivedFrom(classID, kClassIDTransform);
    m_LastClassID = byClass ? classID : -1;
    m_LastQueue = queue;
    return queue;
}

void WakeAfterLoadQueue::ReserveMore(int queue, uint32_t count)
{
    m_Queues[queue].reserve(m_Queues[queue].size() + count);
}

void WakeAfterLoadQueue::RegisterAllInIDMap()
{
    ObjectCreationLock lock;
    const IDToObjectMap* map = GetGlobalIDToObjectMap();
    for (dynamic_array<Item>& queue : m_Queues)
    {
        const uint32_t count = uint32_t(queue.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            if (map != nullptr && i + kFetchAhead < count)
            {
                PrefetchInstanceIDBucket(*map, queue[i + kFetchAhead].instanceID);
                __builtin_prefetch(queue[i + kFetchAhead / 2].object);
            }
            Object::CacheClassIDAndInsertIntoIDMap(queue[i].object);
        }
    }
}

// Items whose object no longer exists are skipped.
void WakeAfterLoadQueue::WakeQueue(int queue, AwakeFromLoadMode mode)
{
    dynamic_array<Item>& items = m_Queues[queue];
    const IDToObjectMap* map = GetGlobalIDToObjectMap();
    for (uint32_t i = 0; i < items.size(); ++i)
    {
        // An item ahead may name an object an earlier wake-up destroyed:
        // fetching its old address reads nothing and faults on nothing.
        if (map != nullptr && i + kFetchAhead < items.size())
        {
            PrefetchInstanceIDBucket(*map, items[i + kFetchAhead].instanceID);
            __builtin_prefetch(items[i + kFetchAhead / 2].object);
        }
        if (Object* object = LiveObjectOf(map, items[i]))
            object->WakeAfterLoad(mode);
    }
}

void WakeAfterLoadQueue::SortAndWake(int queue, AwakeFromLoadMode mode)
{
    SortByInstanceID(m_Queues[queue]);
    WakeQueue(queue, mode);
}

void WakeAfterLoadQueue::SortAndWakeAll()
{
    for (int queue = 0; queue < kQueueCount; ++queue)
        SortAndWake(queue, kAwakeFromLoader);
}

void WakeAfterLoadQueue::WakeAll(AwakeFromLoadMode mode, bool checkConsistency)
{
    const IDToObjectMap* map = GetGlobalIDToObjectMap();
    for (int queue = 0; queue < kQueueCount; ++queue)
    {
        dynamic_array<Item>& items = m_Queues[queue];
        if (queue == kScriptQueue && items.size() > 1)
        {
            struct Keyed
            {
                int order;
                Item item;
            };
            dynamic_array<Keyed> keyed(kMemTempAlloc);
            keyed.reserve(items.size());
            for (const Item& item : items)
                keyed.push_back(Keyed{ScriptExecutionOrderOf(map, item), item});
            std::sort(keyed.begin(), keyed.end(),
                      [](const Keyed& a, const Keyed& b)
                      { return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID; });
            for (uint32_t i = 0; i < items.size(); ++i)
                items[i] = keyed[i].item;
        }
        if (checkConsistency)
        {
            for (uint32_t i = 0; i < items.size(); ++i)
            {
                if (Object* object = LiveObjectOf(map, items[i]))
                    object->CheckConsistency();
            }
        }
        WakeQueue(queue, mode);
    }
}

void WakeAfterLoadQueue::ClearQueue(int queue)
{
    m_Queues[queue].clear();
}

void WakeAfterLoadQueue::ClearAll()
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.clear();
}
