/*
 * Checks the order in which a WakeAfterLoadQueue wakes a batch of loaded objects, and which of
 * them it skips. A test adds objects to a queue, registers them in the ID map where they were
 * produced without being inserted, then wakes one numbered queue or all of them. Results are read
 * back from the shared Journal, from a callback on Probe, or from the queue's own items. Lower
 * queue numbers wake first, and inside a queue the sorted wakes go by ascending instance ID, with
 * scripts going by execution order before that.
 */
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"

#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <algorithm>
#include <random>

using namespace objecttest;

namespace
{
class WakeAfterLoadQueueTest : public ObjectEngineTest
{
protected:
    void SetUp() override
    {
        ObjectEngineTest::SetUp();
        // Script execution orders reach the queue through this hook, so the values NewScript
        // stores count only once it is in place.
        GetScriptBridgeHooks().scriptExecutionOrder = &ExecutionOrderOf;
    }

    ZelkorBehaviour* NewScript(int executionOrder)
    {
        ZelkorBehaviour* script = NewObject<ZelkorBehaviour>();
        script->executionOrder = executionOrder;
        return script;
    }
};

TEST_F(WakeAfterLoadQueueTest, ManagersFirstAndScriptsLastByExecutionOrder)
{
    TestTransform* root = NewObject<TestTransform>();
    TestTransform* child = NewObject<TestTransform>();
    child->SetParent(root);
    Probe* component = NewObject<Probe>();
    TestAsset* mesh = NewObject<TestAsset>();
    mesh->SetName("mesh");
    ZelkorBehaviour* late = NewScript(0);
    ZelkorBehaviour* early = NewScript(-100);

    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(2);
    // The adding order contradicts the expected one on purpose: the root comes before its child
    // and the script of order 0 before that of -100. The list type is spelled out because pointers
    // to different classes would not deduce to one element type.
    for (Object* object : std::initializer_list<Object*>{late, root, component, mesh, child, early})
        queue.Add(*object);
    queue.Add(*NewObject<TestManager>());
    // The number ending each journal entry follows the mode passed here: 3 for kAwakeFromLoader, 0
    // for kAwakeMadeInCode in the test on destroyed items.
    queue.WakeAll(kAwakeFromLoader, true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake manager 3", "check mesh", "wake mesh 3", "wake Probe 3",
                                                   "wake child transform 3", "wake root transform 3",
                                                   "wake script -100 3", "wake script 0 3"}));
}

TEST_F(WakeAfterLoadQueueTest, EachClassGoesToItsQueue)
{
    GameObject* gameObject = NewGameObject("Holder");
    Transform* root = gameObject->GetTransform();
    Transform* child = NewObject<Transform>();
    child->SetParent(root);
    struct Case
    {
        Object* object;
        int queue;
    };
    // A RectTransform without a parent goes to 3 while a plain root Transform goes to 7, so the
    // class counts before the parent does. The child's 6 against the root's 7 is what wakes
    // children before their roots.
    const Case cases[] = {
        {NewObject<TestManager>(), 0},
        {NewObject<TestAsset>(), 1},
        {NewObject<RectTransform>(), 3},
        {root, 7},
        {child, 6},
        {gameObject, 6},
        {NewObject<BoxCollider>(), 6},
        {NewObject<ZelkorBehaviour>(), 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WakeAfterLoadQueue::QueueForObject(*c.object), c.queue) << c.object->GetClassName();
}

TEST_F(WakeAfterLoadQueueTest, EqualExecutionOrdersSortByInstanceID)
{
    ZelkorBehaviour* first = NewScript(5); // the higher (less negative) instance ID
    ZelkorBehaviour* second = NewScript(5);
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*second);
    queue.Add(*first);
    queue.WakeAll(kAwakeFromLoader, false);
    // The items stay in the queue after waking, and this reference sees the next sort as well. A
    // copy would still show the first order in the last check.
    const dynamic_array<WakeAfterLoadQueue::Item>& scripts = queue.GetQueue(WakeAfterLoadQueue::kScriptQueue);
    EXPECT_EQ(scripts[0].object, first) << "descending instance IDs";
    queue.SortAndWakeAll();
    EXPECT_EQ(scripts[0].object, second) << "ascending instance IDs";
}

TEST_F(WakeAfterLoadQueueTest, DestroyedItemsAreSkippedAndTheBatchRegistersAtOnce)
{
    TestAsset* gone = NewObject<TestAsset>();
    gone->SetName("gone");
    TestAsset* kept = NewObject<TestAsset>();
    kept->SetName("kept");
    // This flag leaves insertion into the ID map to the caller, so ID 700 resolves to null until
    // RegisterAllInIDMap has run.
    Object* unregistered = Produce(TestAsset::kClassID, 700, kMemBaseObject, kCreateObjectCallerInserts);
    unregistered->SetName("late");
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*gone);
    queue.Add(*kept);
    queue.Add(*unregistered);
    EXPECT_EQ(InstanceIDToObject(700), nullptr);
    queue.RegisterAllInIDMap();
    EXPECT_EQ(InstanceIDToObject(700), unregistered);
    // Destroyed after it was queued and before the wake, so the journal must have no entry for it.
    // The kept asset has a negative runtime ID and therefore wakes before 700.
    DestroyOneObject(gone);
    queue.SortAndWake(1, kAwakeMadeInCode);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake kept 0", "wake late 0"}));
    queue.ClearQueue(1);
    EXPECT_TRUE(queue.GetQueue(1).empty());
}
// Registering and waking fetch items ahead of the current one: a batch
// longer than that reach, where the first wake-up destroys an object just
// ahead and one further on, skips both and wakes the rest in order.
TEST_F(WakeAfterLoadQueueTest, ObjectsAnEarlierWakeUpDestroysAreSkippedInALongBatch)
{
    // Static because the onWake lambda captures nothing. The woken list is cleared first, or a
    // repeated run in the same process would start with the old IDs.
    static std::vector<Object*> s_Victims;
    static std::vector<int> s_Woken;
    s_Woken.clear();
    std::vector<Probe*> probes;
    for (int i = 0; i < 24; ++i)
    {
        probes.push_back(
            static_cast<Probe*>(Produce(Probe::kClassID, 20002 + 2 * i, kMemBaseObject, kCreateObjectCallerInserts)));
        // The first to wake (the lowest ID) destroys the victims.
        probes.back()->onWake = [](Probe& probe, AwakeFromLoadMode)
        {
            s_Woken.push_back(probe.GetInstanceID());
            for (Object* victim : s_Victims)
                DestroyOneObject(victim);
            // Emptying the list limits the destruction to the first wake-up; later ones would
            // otherwise destroy the same pointers again.
            s_Victims.clear();
        };
    }
    // Index 2 is ID 20006, just ahead of the first wake-up at 20002, and index 17 is ID 20036,
    // well beyond it. Adding in reverse below leaves the ascending order to the sort.
    s_Victims = {probes[2], probes[17]};
    WakeAfterLoadQueue queue(kMemTempAlloc);
    for (auto i = probes.rbegin(); i != probes.rend(); ++i)
        queue.Add(**i);
    queue.RegisterAllInIDMap();
    for (Probe* probe : probes)
        ASSERT_EQ(InstanceIDToObject(probe->GetInstanceID()), probe);
    queue.SortAndWake(6, kAwakeFromLoader);
    std::vector<int> expected;
    for (int i = 0; i < 24; ++i)
    {
        if (i != 2 && i != 17)
            expected.push_back(20002 + 2 * i);
    }
    EXPECT_EQ(s_Woken, expected);
}

TEST_F(WakeAfterLoadQueueTest, AddedTransformsGoByTheirParentEvenWithinARunOfTheirClass)
{
    TestTransform* firstRoot = NewObject<TestTransform>();
    TestTransform* child = NewObject<TestTransform>();
    child->SetParent(firstRoot);
    TestTransform* secondRoot = NewObject<TestTransform>();
    TestAsset* firstAsset = NewObject<TestAsset>();
    TestManager* manager = NewObject<TestManager>();
    TestAsset* secondAsset = NewObject<TestAsset>();
    WakeAfterLoadQueue queue(kMemTempAlloc);
    // The queue is chosen as each object is added, so the child needs its parent by now. Three
    // transforms in a row share a class but not a queue, and the manager splits the two assets,
    // which must still end up together.
    for (Object* object :
         std::initializer_list<Object*>{firstRoot, child, secondRoot, firstAsset, manager, secondAsset})
        queue.Add(*object);
    const auto objectsOf = [&](int index)
    {
        std::vector<Object*> objects;
        for (const WakeAfterLoadQueue::Item& item : queue.GetQueue(index))
            objects.push_back(item.object);
        return objects;
    };
    EXPECT_EQ(objectsOf(7), (std::vector<Object*>{firstRoot, secondRoot}));
    EXPECT_EQ(objectsOf(6), (std::vector<Object*>{child}));
    EXPECT_EQ(objectsOf(1), (std::vector<Object*>{firstAsset, secondAsset}));
    EXPECT_EQ(objectsOf(WakeAfterLoadQueue::kManagerQueue), (std::vector<Object*>{manager}));
}

// Batches around the size where sorting changes method, with close IDs
// (with and without gaps), and IDs that differ in one, two or all three
// 11-bit digits and in sign.
TEST_F(WakeAfterLoadQueueTest, LargeBatchesWakeInAscendingInstanceIDs)
{
    struct Case
    {
        int count;
        int first;
        int step;
        bool withRuntimeObjects;
    };
    // A step of 8196 is 4 * 2048 + 4, so it moves the two lower digits at once, while 1 << 16
    // leaves the lowest digit at 0. The largest ID is 1048576 + 2999 * 65536 = 197591040, which
    // still fits an int.
    const Case cases[] = {
        {255, 10002, 2, true},  {256, 10002, 2, false}, {257, 10002, 2, true},     {600, 10002, 2, false},
        {400, 10002, 4, false}, {400, 10002, 6, false}, {600, 2, 4098 * 2, false}, {3000, 1 << 20, 1 << 16, true},
    };
    std::mt19937 shuffle(17);
    for (const Case& c : cases)
    {
        std::vector<Object*> objects;
        for (int i = 0; i < c.count; ++i)
        {
            // In the mixed cases every third object takes a negative runtime ID, which also leaves
            // a gap in the positive ones.
            const bool runtime = c.withRuntimeObjects && i % 3 == 0;
            objects.push_back(runtime ? NewObject<TestAsset>()
                                      : Produce(TestAsset::kClassID, c.first + i * c.step, kMemBaseObject,
                                                kCreateObjectCallerInserts));
        }
        std::shuffle(objects.begin(), objects.end(), shuffle);
        WakeAfterLoadQueue queue(kMemTempAlloc);
        for (Object* object : objects)
            queue.Add(*object);
        queue.RegisterAllInIDMap();
        queue.SortAndWake(1, kAwakeFromLoader);
        const dynamic_array<WakeAfterLoadQueue::Item>& items = queue.GetQueue(1);
        ASSERT_EQ(items.size(), size_t(c.count)) << c.count;
        std::vector<int> expected;
        for (Object* object : objects)
            expected.push_back(object->GetInstanceID());
        std::sort(expected.begin(), expected.end());
        for (size_t i = 0; i < items.size(); ++i)
        {
            ASSERT_EQ(items[i].instanceID, expected[i]) << c.count << " items, position " << i;
            // Sorting must move the ID and the pointer of an item together; a matching ID column
            // alone would not show that.
            ASSERT_EQ(items[i].object->GetInstanceID(), items[i].instanceID);
        }
        EXPECT_EQ(Journal().size(), size_t(c.count));
        // Several cases start again at ID 10002, so the journal and the objects of this case have
        // to go before the next one produces its own.
        Journal().clear();
        for (Object* object : objects)
            DestroyOneObject(object);
    }
}
} // namespace
