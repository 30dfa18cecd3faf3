/*
 * Checks how behaviours join and leave the update, fixed and late managers, and how the enabled
 * flag is stored. TestBehaviour writes a line to the shared Journal for each join, leave and call,
 * and tests compare it with the exact sequence expected. Control runs from a change of enabled or
 * active state into AddToManager or RemoveFromManager, which link or unlink the nodes, and from a
 * manager's Update back into the behaviour. Because the journal is shared, tests clear it, often
 * through Pass, before the part they measure.
 */
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"

#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <functional>

using namespace objecttest;
using namespace transfertest;

namespace
{
// Joins the three calling managers with its execution order and reports
// every registration change and every call under its game object's name.
class TestBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(TestBehaviour, Behaviour, 315)
public:
    // One node for each calling manager, so that membership in one list is independent of the
    // others; each node points back at this behaviour.
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
    {
    }

    void AddToManager() override
    {
        // Noted before the managers are looked up, so the journal shows the call even when there
        // is none to join.
        Note("add " + Describe(*this));
        // Outside the managers' lifetime there is nothing to join.
        if (BehaviourManager* manager = GetBehaviourManager())
            manager->AddBehaviour(updateNode, executionOrder);
        if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
            manager->AddBehaviour(fixedNode, executionOrder);
        if (LateBehaviourManager* manager = GetLateBehaviourManager())
            manager->AddBehaviour(lateNode, executionOrder);
    }
    // Unlinks through the nodes alone, so it does not depend on a manager being there.
    void RemoveFromManager() override
    {
        Note("remove " + Describe(*this));
        updateNode.RemoveFromList();
        fixedNode.RemoveFromList();
        lateNode.RemoveFromList();
    }
    void Update() override
    {
        Note("update " + Describe(*this));
        // The callback comes first and the destruction last, because nothing here may be touched
        // once this object is destroyed.
        if (onUpdate)
            onUpdate();
        if (destroyInUpdate)
            DestroyObjectHighLevel(this);
    }
    void FixedUpdate() override { Note("fixed " + Describe(*this)); }
    void LateUpdate() override { Note("late " + Describe(*this)); }

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
    // Read when the behaviour joins, so it has to be set before the game object becomes active.
    int executionOrder = 0;
    std::function<void()> onUpdate;
    bool destroyInUpdate = false;
};

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<TestBehaviour>());
        StartObjectEngine(classes);
    }
    void TearDown() override { StopObjectEngine(); }

    // A behaviour on its own game object, named after it.
    TestBehaviour* NewBehaviour(const char* name, int executionOrder, bool active = true)
    {
        // Created inactive, so adding the component does not register it before executionOrder is
        // set.
        GameObject* gameObject = NewGameObject(name, false);
        TestBehaviour* behaviour = AddComponent<TestBehaviour>(*gameObject);
        behaviour->executionOrder = executionOrder;
        if (active)
            gameObject->Activate();
        return behaviour;
    }

    std::vector<std::string> Pass()
    {
        Journal().clear();
        GetBehaviourManager()->Update();
        return Journal();
    }
};

using Lines = std::vector<std::string>;

TEST_F(BehaviourTest, ExecutionOrderFirstThenTheOrderOfEnabling)
{
    NewBehaviour("Zero", 0);
    NewBehaviour("Early", -100);
    NewBehaviour("AlsoZero", 0);
    // -100 sorts before 0, and the two with equal order keep the sequence in which they joined.
    EXPECT_EQ(Pass(), (Lines{"update Early", "update Zero", "update AlsoZero"}));
    EXPECT_EQ(Pass(), (Lines{"update Early", "update Zero", "update AlsoZero"})) << "the order holds";
}

TEST_F(BehaviourTest, EachManagerCallsItsOwnSlot)
{
    NewBehaviour("Hero", 0);
    Journal().clear();
    GetFixedBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    GetUpdateManager()->Update();
    EXPECT_EQ(Journal(), (Lines{"fixed Hero", "late Hero"})) << "nothing joins the update manager";
}

TEST_F(BehaviourTest, RegistrationFollowsEnabledAndActive)
{
    TestBehaviour* behaviour = NewBehaviour("Hero", 0, false);
    GameObject& gameObject = behaviour->GetGameObject();
    Journal().clear();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_TRUE(Journal().empty()) << "an inactive game object registers nothing";
    EXPECT_FALSE(behaviour->IsAddedToManager());

    gameObject.Activate();
    behaviour->SetEnabled(true);
    EXPECT_EQ(Journal(), (Lines{"add Hero"})) << "the current value changes nothing";
    EXPECT_TRUE(behaviour->IsAddedToManager());

    Journal().clear();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    gameObject.SetActive(false);
    gameObject.SetActive(true);
    // Two pairs: one from disabling and enabling, one from deactivating and activating. The
    // repeated SetEnabled(false) adds nothing.
    EXPECT_EQ(Journal(), (Lines{"remove Hero", "add Hero", "remove Hero", "add Hero"}));
}

TEST_F(BehaviourTest, OneEnabledDuringAPassRunsFromTheNextPass)
{
    TestBehaviour* first = NewBehaviour("First", 0);
    // A key greater than the running one and new to the manager.
    TestBehaviour* later = NewBehaviour("Later", 50, false);
    // Activated while disabled, so it is not registered until the callback enables it in the
    // middle of the pass.
    later->SetEnabled(false);
    later->GetGameObject().Activate();
    first->onUpdate = [later] { later->SetEnabled(true); };
    EXPECT_EQ(Pass(), (Lines{"update First", "add Later"}));
    first->onUpdate = nullptr;
    EXPECT_EQ(Pass(), (Lines{"update First", "update Later"}));
}

TEST_F(BehaviourTest, ChangesDuringAPass)
{
    TestBehaviour* a = NewBehaviour("A", 0);
    TestBehaviour* b = NewBehaviour("B", 0);
    TestBehaviour* c = NewBehaviour("C", 0);
    TestBehaviour* d = NewBehaviour("D", 0);

    // A disables C before its turn and destroys itself; B leaves and joins
    // again after its turn.
    a->onUpdate = [c] { c->SetEnabled(false); };
    a->destroyInUpdate = true;
    b->onUpdate = [b]
    {
        b->SetEnabled(false);
        b->SetEnabled(true);
    };
    // A's callback removes C before A destroys itself, so C's removal is noted first and C is not
    // called. B now stands at the end, behind D, yet has had its turn and is not called twice.
    EXPECT_EQ(Pass(), (Lines{"update A", "remove C", "remove A", "update B", "remove B", "add B", "update D"}));
    b->onUpdate = nullptr;
    c->SetEnabled(true);
    EXPECT_EQ(Pass(), (Lines{"update D", "update B", "update C"})) << "re-added ones run at the end";

    // Removed and added again before its turn: not called again in this
    // pass. C leaves during its own call.
    d->onUpdate = [b]
    {
        b->SetEnabled(false);
        b->SetEnabled(true);
    };
    c->onUpdate = [c] { c->SetEnabled(false); };
    // D moves B behind C. Although the pass still gets as far as C, B joined during this pass and
    // waits for the next.
    EXPECT_EQ(Pass(), (Lines{"update D", "remove B", "add B", "update C", "remove C"}));
    d->onUpdate = nullptr;
    EXPECT_EQ(Pass(), (Lines{"update D", "update B"}));
}

TEST_F(BehaviourTest, NodesLeaveTheirListsWhenTheirBehaviourOrManagerGoes)
{
    TestBehaviour* gone = NewBehaviour("Gone", 0);
    NewBehaviour("Kept", 0);
    // Detached and destroyed without being deactivated first.
    GameObject& holder = gone->GetGameObject();
    holder.RemoveComponentAtIndex(uint32_t(holder.GetComponentIndex(gone)));
    DestroyOneObject(gone);
    // A node left in the list would make the manager call a destroyed behaviour.
    EXPECT_EQ(Pass(), (Lines{"update Kept"}));

    TestBehaviour* registered = NewBehaviour("Registered", 5);
    // Destroying the managers unlinks the nodes of behaviours that live on, and the new managers
    // do not pick them up again.
    DestroyBehaviourManagers();
    EXPECT_FALSE(registered->updateNode.IsInList());
    EXPECT_FALSE(registered->lateNode.IsInList());
    CreateBehaviourManagers();
    EXPECT_EQ(Pass(), Lines{}) << "an empty manager calls nothing";
}

TEST_F(BehaviourTest, WithoutManagersTheGettersGiveNullAndEnablingJoinsNothing)
{
    DestroyBehaviourManagers();
    EXPECT_EQ(GetBehaviourManager(), nullptr);
    EXPECT_EQ(GetFixedBehaviourManager(), nullptr);
    EXPECT_EQ(GetLateBehaviourManager(), nullptr);
    EXPECT_EQ(GetUpdateManager(), nullptr);
    TestBehaviour* late = NewBehaviour("Late", 0);
    // True without any list: the flag tells that the behaviour was asked to join, not that a
    // manager took it. Managers created later do not collect it.
    EXPECT_TRUE(late->IsAddedToManager());
    EXPECT_FALSE(late->updateNode.IsInList());
    CreateBehaviourManagers();
    ASSERT_NE(GetBehaviourManager(), nullptr);
    EXPECT_EQ(Pass(), Lines{});
}

TEST_F(BehaviourTest, TheEnabledFlagIsOneAlignedByteAfterTheComponent)
{
    TestBehaviour* source = NewBehaviour("Hero", 0);
    source->SetEnabled(false);
    const int gameObjectID = source->GetGameObject().GetInstanceID();
    // 12 bytes of reference, the flag byte and three bytes of padding make 16. The type tree gives
    // 13 for the class, since its sizes leave the padding out.
    EXPECT_EQ(HexOf(WriteEntry(*source)), HexOf(ByteBuilder().Reference(gameObjectID).U8(0).U8(0).U16(0).bytes));
    EXPECT_EQ(TreeOf(*source), (Lines{
                                   "0 Base TestBehaviour 13 0x8000 v1",
                                   "1 m_GameObject PPtr<GameObject> 12 0x10041 v1",
                                   "2 m_FileID int 4 0x10041 v1",
                                   "2 m_PathID SInt64 8 0x10041 v1",
                                   "1 m_Enabled UInt8 1 0x4101 v1",
                               }));

    // Reading changes the flag only; the wake-up after loading registers.
    for (const ByteOrderCase& c : kByteOrderCases)
    {
        SCOPED_TRACE(c.name);
        TestBehaviour* copy = NewBehaviour("Copy", 0);
        Bytes disabled = ByteBuilder().U8(0).U8(0).U16(0).bytes;
        Journal().clear();
        // Without the link the entry is the flag and its padding, 4 bytes. The flag is now off
        // while the behaviour is still registered; the wake-up brings the two together.
        EXPECT_EQ(c.read(*copy, disabled, OptionNoGameObjectLink), 4u);
        EXPECT_FALSE(copy->GetEnabled());
        EXPECT_TRUE(copy->IsAddedToManager());
        copy->WakeAfterLoad(kAwakeFromLoader);
        Bytes enabled = WriteEntry(*source, OptionNoGameObjectLink);
        // The source is disabled and the link is left out, so byte 0 is the flag; 1 turns it on.
        enabled[0] = 1;
        EXPECT_EQ(c.read(*copy, enabled, OptionNoGameObjectLink), 4u);
        copy->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(Journal(), (Lines{"remove Copy", "add Copy"}));
    }
}
} // namespace
