// The rebuild queue over script targets on engine rect transforms.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace UIGraphicsTests
{
// Notes every call as "<name>:<stage>", "<name>:layout done" and "<name>:graphic done".
class RecordingTarget final : public System::Object, public OrvexEngine::ICanvasRebuildTarget
{
    ZELKOR_CLASS(RecordingTarget, System::Object)

    enum Action : int32_t
    {
        kNothing,
        kQueueGraphicInPreRender,
        kUnqueueInLayout,
        kThrowInLayout,
    };

    // Takes the place of constructor arguments, as New is called without any. m_Destroyed and
    // m_QueuedAgain are not set here and count on a new object starting zeroed.
    void Init(const char* name, OrvexEngine::Transform* transform, Action action = kNothing)
    {
        m_Name = System::String::New(name);
        m_Transform = transform;
        m_Action = action;
    }

    void Rebuild(OrvexEngine::CanvasRebuildStage stage) override
    {
        // Noted before the action runs, so the journal holds the call even when it throws. The
        // stage is written as its number: 0 to 2 belong to layout, 3 and 4 to graphics.
        Note(":" + std::to_string(int(stage)));
        // The answer is kept for the test to check, since a refusal shows nowhere in the journal.
        if (m_Action == kQueueGraphicInPreRender && stage == OrvexEngine::CanvasRebuildStage::PreRender)
            m_QueuedAgain = OrvexEngine::CanvasRebuildQueue::TryQueueGraphicRebuild(this);
        if (m_Action == kUnqueueInLayout && stage == OrvexEngine::CanvasRebuildStage::Layout)
            OrvexEngine::CanvasRebuildQueue::UnqueueRebuild(this);
        if (m_Action == kThrowInLayout && stage == OrvexEngine::CanvasRebuildStage::Layout)
            zelkor::Raise<System::InvalidOperationException>("rebuild failed");
    }
    OrvexEngine::Transform* get_transform() override { return m_Transform.Get(); }
    void LayoutDone() override { Note(":layout done"); }
    void GraphicDone() override { Note(":graphic done"); }
    // Answers from a flag, so a test can declare a target dead at a chosen moment without
    // destroying an engine object.
    bool IsDestroyed() override { return m_Destroyed; }

    // All targets write to one journal, which is what lets a test compare the order of calls
    // between them.
    void Note(const std::string& what) { uieventtest::Note(m_Name->ToUtf8() + what); }

    System::String* m_Name;
    zelkor::EngineRef<OrvexEngine::Transform> m_Transform;
    int32_t m_Action;
    bool m_Destroyed;
    bool m_QueuedAgain;
};
} // namespace UIGraphicsTests

// Lists every data member in the order of declaration, and the interface through which the queue
// calls the target.
ZELKOR_REGISTER_CLASS(UIGraphicsTests::RecordingTarget, "UIGraphicsTests", "RecordingTarget", "UIEventTests")
{
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    ZELKOR_FIELD(m_Name, Private);
    ZELKOR_FIELD(m_Transform, Private);
    ZELKOR_FIELD(m_Action, Private);
    ZELKOR_FIELD(m_Destroyed, Private);
    ZELKOR_FIELD(m_QueuedAgain, Private);
}

namespace
{
using namespace uigraphicstest;
using uieventtest::Journal;
using UIGraphicsTests::RecordingTarget;
using Strings = std::vector<std::string>;
using Queue = api::CanvasRebuildQueue;

class CanvasRebuildQueueTest : public UIGraphicsTest
{
protected:
    // A null game object gives a target without a transform.
    RecordingTarget* Target(const char* name, GameObject* gameObject,
                            RecordingTarget::Action action = RecordingTarget::kNothing)
    {
        auto* target = zelkor::New<RecordingTarget>();
        target->Init(name, gameObject ? ScriptOf<api::Transform>(gameObject->GetTransform()) : nullptr, action);
        return target;
    }
};

TEST_F(CanvasRebuildQueueTest, ParentsRebuildBeforeChildrenInEveryLayoutStageThenGraphics)
{
    GameObject* parent = NewRect("parent");
    GameObject* child = NewRect("child", parent);
    RecordingTarget* c = Target("child", child);
    RecordingTarget* p = Target("parent", parent);
    // The child is queued first on purpose: the order expected below must come from the depth in
    // the hierarchy, not from the order of queuing.
    Queue::QueueLayoutRebuild(c);
    Queue::QueueLayoutRebuild(p);
    Queue::QueueGraphicRebuild(c);
    RunRebuilds();
    // A stage runs for all targets before the next one starts, and the layout done calls wait for
    // the last stage. The parent was not queued for graphics, so it has no stage 3 or 4.
    EXPECT_EQ(Journal(), (Strings{"parent:0", "child:0", "parent:1", "child:1", "parent:2", "child:2",
                                  "parent:layout done", "child:layout done", "child:3", "child:4",
                                  "child:graphic done"}));
    EXPECT_EQ(Queue::get_instance()->get_layoutQueue()->get_Count(), 0);
    EXPECT_EQ(Queue::get_instance()->get_graphicQueue()->get_Count(), 0);
    EXPECT_FALSE(Queue::IsRebuildingLayout());
    EXPECT_FALSE(Queue::IsRebuildingGraphics());
}

TEST_F(CanvasRebuildQueueTest, QueuingTwiceKeepsOneEntry)
{
    RecordingTarget* t = Target("t", NewRect("t"));
    // Layout and graphics keep separate entries, so the first call for each succeeds and only the
    // repeat is refused.
    EXPECT_TRUE(Queue::TryQueueLayoutRebuild(t));
    EXPECT_FALSE(Queue::TryQueueLayoutRebuild(t));
    EXPECT_TRUE(Queue::TryQueueGraphicRebuild(t));
    EXPECT_FALSE(Queue::TryQueueGraphicRebuild(t));
    RunRebuilds();
    EXPECT_EQ(Journal(), (Strings{"t:0", "t:1", "t:2", "t:layout done", "t:3", "t:4", "t:graphic done"}));
    EXPECT_EQ(Queue::get_lastGraphicRebuilds(), 1);
    // The count belongs to the latest run and does not add up: a run with empty queues sets it
    // back to 0.
    RunRebuilds();
    EXPECT_EQ(Queue::get_lastGraphicRebuilds(), 0);
}

TEST_F(CanvasRebuildQueueTest, RequeuesFromInsideThePassesAreRefusedOrHalved)
{
    // The errors provoked below are expected, and are counted through this capture.
    ConsoleCapture console;
    // Queuing for graphics while graphics rebuild: an error, false, no second rebuild.
    RecordingTarget* g = Target("g", NewRect("g"), RecordingTarget::kQueueGraphicInPreRender);
    Queue::QueueGraphicRebuild(g);
    RunRebuilds();
    EXPECT_FALSE(g->m_QueuedAgain);
    EXPECT_EQ(console.CountOf("for graphic rebuild while the graphics are being rebuilt"), 1u);
    EXPECT_EQ(Journal(), (Strings{"g:3", "g:4", "g:graphic done"}));

    // Unqueuing during layout: the layout half is refused (it still runs its
    // last stage), the graphic half leaves at once.
    Journal().clear();
    RecordingTarget* u = Target("u", NewRect("u"), RecordingTarget::kUnqueueInLayout);
    Queue::QueueLayoutRebuild(u);
    Queue::QueueGraphicRebuild(u);
    RunRebuilds();
    EXPECT_EQ(console.CountOf("from the rebuild queue while it is being rebuilt"), 1u);
    // The unqueue happens in stage 1, right after its note, so the graphic done call lands between
    // stages 1 and 2. With the graphic entry gone, stages 3 and 4 never run.
    EXPECT_EQ(Journal(), (Strings{"u:0", "u:1", "u:graphic done", "u:2", "u:layout done"}));
}

TEST_F(CanvasRebuildQueueTest, DeadTargetsAreDroppedWithTheirDoneCallsAndFailuresAreLogged)
{
    ConsoleCapture console;
    RecordingTarget* dead = Target("dead", NewRect("dead"));
    RecordingTarget* failing = Target("failing", NewRect("failing"), RecordingTarget::kThrowInLayout);
    RecordingTarget* next = Target("next", NewRect("next"));
    Queue::QueueLayoutRebuild(dead);
    Queue::QueueGraphicRebuild(dead);
    Queue::QueueLayoutRebuild(failing);
    Queue::QueueLayoutRebuild(next);
    // Set after queuing, so the target is already in both queues when the run finds it dead.
    dead->m_Destroyed = true;
    RunRebuilds();
    const Strings& journal = Journal();
    // Being dropped still owes the target one done call for each queue it was in.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dead:layout done"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dead:graphic done"), 1);
    // An entry passes if it belongs to another target or is a done call; a dead target must not
    // see any stage.
    for (const std::string& entry : journal)
        EXPECT_TRUE(entry.find("dead:") != 0 || entry.find("done") != std::string::npos) << entry;
    // The failure is logged and the others still run every stage.
    EXPECT_EQ(console.CountOf("rebuild failed"), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "next:2"), 1);
    // The exception ends only the call that threw it, in stage 1; the same target is still called
    // for stage 2.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "failing:2"), 1);
    // A dead target is no rebuild.
    EXPECT_EQ(Queue::get_lastGraphicRebuilds(), 0);
}

TEST_F(CanvasRebuildQueueTest, AncestorCountsAndLiveness)
{
    GameObject* a = NewRect("a");
    GameObject* b = NewRect("b", a);
    GameObject* c = NewRect("c", b);
    EXPECT_EQ(Queue::AncestorCount(nullptr), 0);
    EXPECT_EQ(Queue::AncestorCount(ScriptOf<api::Transform>(a->GetTransform())), 0);
    // Counts b and a but not the transform itself, so a root has 0.
    EXPECT_EQ(Queue::AncestorCount(ScriptOf<api::Transform>(c->GetTransform())), 2);
    EXPECT_FALSE(Queue::IsLiveTarget(nullptr));
    EXPECT_TRUE(Queue::IsLiveTarget(Target("plain", nullptr))); // not an engine object
}

} // namespace
