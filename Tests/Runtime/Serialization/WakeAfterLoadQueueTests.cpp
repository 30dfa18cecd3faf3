#include "Runtime/Serialization/WakeAfterLoadQueue.h"

#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

using namespace objecttest;

namespace
{
class WakeAfterLoadQueueTest : public ObjectEngineTest
{
protected:
    void SetUp() override
    {
        ObjectEngineTest::SetUp();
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
    for (Object* object : std::initializer_list<Object*>{late, root, component, mesh, child, early})
        queue.Add(*object);
    queue.Add(*NewObject<TestManager>());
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
    Object* unregistered = Produce(TestAsset::kClassID, 700, kMemBaseObject, kCreateObjectCallerInserts);
    unregistered->SetName("late");
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*gone);
    queue.Add(*kept);
    queue.Add(*unregistered);
    EXPECT_EQ(InstanceIDToObject(700), nullptr);
    queue.RegisterAllInIDMap();
    EXPECT_EQ(InstanceIDToObject(700), unregistered);
    DestroyOneObject(gone);
    queue.SortAndWake(1, kAwakeMadeInCode);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake kept 0", "wake late 0"}));
    queue.ClearQueue(1);
    EXPECT_TRUE(queue.GetQueue(1).empty());
}
} // namespace
