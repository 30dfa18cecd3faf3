#pragma once
// Tells each object of a batch once that it is complete, in an order that
// puts managers before assets, assets before scene objects, layout and
// physics components before generic ones, and scripts last.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

class Object;

class WakeAfterLoadQueue
{
public:
    static constexpr int kQueueCount = 11;
    static constexpr int kManagerQueue = 0;
    static constexpr int kScriptQueue = 10;

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit WakeAfterLoadQueue(MemoryLabel label);
    WakeAfterLoadQueue(const WakeAfterLoadQueue&) = delete;
    WakeAfterLoadQueue& operator=(const WakeAfterLoadQueue&) = delete;

    // Room for count items in each queue.
    void Reserve(uint32_t count);
    void Add(Object& object);
    // The same with the object's instance ID and cached class ID given:
    // the object itself is read only when its class differs from the
    // previous one's.
    void Add(Object& object, int instanceID, int classID);
    // What that Add does in two steps, so a batch can be sized queue by
    // queue before it is added: the queue it chooses, and the append.
    int ChooseQueue(const Object& object, int classID);
    void ReserveMore(int queue, uint32_t count);
    void AddToQueue(int queue, Object& object, int instanceID, int classID)
    {
        m_Queues[queue].push_back(Item{&object, instanceID, classID});
    }
    // Caches every object's class ID and enters it in the instance-ID map,
    // all under one hold of the object lock.
    void RegisterAllInIDMap();
    // Ascending instance IDs, then wakes the queue.
    void SortAndWake(int queue, AwakeFromLoadMode mode);
    // Every queue in order with mode 3.
    void SortAndWakeAll();
    // Every queue in order; scripts first sorted by their execution order.
    void WakeAll(AwakeFromLoadMode mode, bool checkConsistency);
    void ClearQueue(int queue);
    void ClearAll();

    const dynamic_array<Item>& GetQueue(int queue) const { return m_Queues[queue]; }
    // The queue an object of the class goes to.
    static int QueueForObject(const Object& object);

private:
    void WakeQueue(int queue, AwakeFromLoadMode mode);

    dynamic_array<Item> m_Queues[kQueueCount];
    // The queue of the class added last: a batch is mostly runs of one
    // class. Never a transform's class (its queue depends on its parent).
    int m_LastClassID = -1;
    int m_LastQueue = 0;
};

// The loader's name for it.
using AwakeFromLoadQueue = WakeAfterLoadQueue;
