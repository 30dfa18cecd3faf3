/*
 * Collects loaded objects in numbered queues and wakes them queue by queue from 0 upwards, so the
 * number chosen by QueueForObject decides which kinds of object wake before others. An item keeps
 * both the pointer, which RegisterAllInIDMap uses, and the instance ID, by which waking looks the
 * object up again. Registration therefore belongs before waking, while the pointers are still
 * good. Waking leaves the items in place, so they stay queued until a clear.
 */
#include "Runtime/Serialization/WakeAfterLoadQueue.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/ObjectReferenceResolution.h"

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

// 0 when the object is gone or is no script behaviour.
int ScriptExecutionOrderOf(const WakeAfterLoadQueue::Item& item)
{
    Object* object = LookupObjectByInstanceID(item.instanceID);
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

// Each queue gets room for the full count, because all the objects could land in the same one.
void WakeAfterLoadQueue::Reserve(uint32_t count)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.reserve(count);
}

// The order of the tests matters: the narrow classes are picked out before the broad component
// test could claim them. A RectTransform without a parent gets 3, not 7, because its test comes
// first. The parent is read at the time of the call, so it must be set before the object is added.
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

// There is no check for duplicates; an object added twice is woken twice.
void WakeAfterLoadQueue::Add(Object& object)
{
    m_Queues[QueueForObject(object)].push_back(Item{&object, object.GetInstanceID(), object.GetClassID()});
}

void WakeAfterLoadQueue::RegisterAllInIDMap()
{
    ObjectCreationLock lock;
    for (dynamic_array<Item>& queue : m_Queues)
    {
        for (Item& item : queue)
            Object::CacheClassIDAndInsertIntoIDMap(item.object);
    }
}

// Items whose object no longer exists are skipped.
void WakeAfterLoadQueue::WakeQueue(int queue, AwakeFromLoadMode mode)
{
    dynamic_array<Item>& items = m_Queues[queue];
    // The size is read again on each pass and items are reached by index, so a wake call may
    // append to this queue: the new item is woken too, and a moved array does no harm.
    for (uint32_t i = 0; i < items.size(); ++i)
    {
        if (Object* object = LookupObjectByInstanceID(items[i].instanceID))
            object->WakeAfterLoad(mode);
    }
}

void WakeAfterLoadQueue::SortAndWake(int queue, AwakeFromLoadMode mode)
{
    dynamic_array<Item>& items = m_Queues[queue];
    // Ascending instance IDs make the wake order independent of the order of adding.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    WakeQueue(queue, mode);
}

void WakeAfterLoadQueue::SortAndWakeAll()
{
    for (int queue = 0; queue < kQueueCount; ++queue)
        SortAndWake(queue, kAwakeFromLoader);
}

void WakeAfterLoadQueue::WakeAll(AwakeFromLoadMode mode, bool checkConsistency)
{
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
            // The execution order is looked up once per item and kept beside it, so the sort
            // compares fixed keys.
            dynamic_array<Keyed> keyed(kMemTempAlloc);
            keyed.reserve(items.size());
            for (const Item& item : items)
                keyed.push_back(Keyed{ScriptExecutionOrderOf(item), item});
            // Lower execution order wakes first, and equal orders go by descending instance ID.
            // Items with order and ID (0, 10), (0, 12) and (-5, 8) wake as 8, 12, 10.
            std::sort(keyed.begin(), keyed.end(),
                      [](const Keyed& a, const Keyed& b)
                      { return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID; });
            for (uint32_t i = 0; i < items.size(); ++i)
                items[i] = keyed[i].item;
        }
        // The whole queue is checked before its first object wakes. WakeQueue looks each object up
        // again, so one destroyed in between is skipped.
        if (checkConsistency)
        {
            for (uint32_t i = 0; i < items.size(); ++i)
            {
                if (Object* object = LookupObjectByInstanceID(items[i].instanceID))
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
