// The input modules over engine input: the mouse and keys of the input
// manager, touches published to the touch table, colliders under the
// pointer through a physics raycaster on the camera.
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventScripts.h"

#include "Runtime/Platform/iOS/TouchPool.h"
#include "Tests/Common/TouchFeed.h"
#include "ScriptingAPI/UI/EventSystem/EventTrigger.h"
#include "ScriptingAPI/UI/EventSystem/StandaloneInputModule.h"
#include "ScriptingAPI/UI/EventSystem/TouchInputModule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uieventtest;
using namespace UIEventTests;
using Log = std::vector<std::string>;
namespace api = OrvexEngine;

// The mouse button goes through the same SetKeyState calls as the keyboard keys, so a press is
// simulated one way for both.
constexpr int kMouse0 = 323;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kRightArrow = 275;

// Pixel x of a box centre at (x, 0, 5) seen by the 800 x 600 camera.
float ScreenX(float x)
{
    // At depth 5 the slope to the box centre is x / 5. The view is 600 pixels high, so 300 /
    // tan(30 degrees), about 519.6, is the pixel length of a slope of 1, and 400 is the middle
    // column. For x = 2 this gives 400 + 0.4 * 519.6, about 607.8.
    return 400.0f + x / 5.0f * 300.0f / std::tan(30.0f * 3.14159265f / 180.0f);
}

// Puts a camera with a physics raycaster into the test world, and one object that carries the
// event system and whichever modules a test adds. Tests move the pointer or a finger, call Step,
// and compare the journal written by the listener scripts.
class ModuleTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        // The current event system, the raycaster list and the touch pool are reached through
        // global accessors, so they can hold state from an earlier test. They are reset before the
        // scripts are added, because clearing the list later would also drop the new raycaster.
        api::EventSystem::set_current(nullptr);
        api::RaycasterList::GetRaycasters()->Clear();
        ResetTouchPool();
        GameObject* viewer = NewCamera();
        AddScript<api::PhysicsRaycaster>(*viewer);
        holder = objecttest::NewGameObject("events");
        system = AddScript<api::EventSystem>(*holder);
        // The pointer starts near a corner, away from boxes placed around the middle of the view,
        // so nothing is hovered until a test moves it.
        input->mousePosition[0] = 10;
        input->mousePosition[1] = 10;
    }
    void TearDown() override
    {
        // The global state is emptied while the world still exists, and the base fixture takes the
        // world down last.
        ResetTouchPool();
        api::EventSystem::set_current(nullptr);
        UIWorldTest::TearDown();
    }
    // One frame: time advances, the input is read, the event system runs.
    void Step(double seconds = 1.0 / 60.0)
    {
        // The order matters: the clock moves first so that the modules see the new time, the input
        // is read before the update that uses it, and the per-frame input is cleared last so that
        // a press counts as new for one update only.
        clock.Frame(seconds);
        input->ProcessInput();
        system->Update();
        input->ClearFrameInput();
    }
    // The default y is the middle of the 600 pixel high view, where boxes at world height 0
    // appear.
    void MouseAt(float x, float y = 300)
    {
        input->mousePosition[0] = x;
        input->mousePosition[1] = y;
    }
    // A finger at (x, 300) through the touch pool, published at once.
    void Touch(int32_t finger, float x, int32_t phase)
    {
        // Set records the finger's state and Frame publishes it; the module sees it at the next
        // Step, so a test calls Touch first and Step after it.
        feed.Set(finger, x, 300, phase);
        feed.Frame();
    }
    // Uses the same 800 x 600 size as the camera, so that finger positions and ScreenX share one
    // pixel space.
    TouchFeed feed{800, 600};
    // Returns an activated module and an empty journal, so a test's expected log starts with its
    // own input. Listeners added before the call lose whatever they noted during the activating
    // frame.
    api::StandaloneInputModule* AddStandalone()
    {
        auto* module = AddScript<api::StandaloneInputModule>(*holder);
        module->set_forceModuleActive(true); // the device reports no mouse
        Step();                               // the frame that activates it
        Journal().clear();
        return module;
    }

    GameObject* holder = nullptr;
    api::EventSystem* system = nullptr;
};

TEST_F(ModuleTest, MovesQuantiseAndHitListsDefaultToZero)
{
    struct Case
    {
        float x, y;
        api::MoveDirection expected;
    };
    // The vector (0.5, 0.3) is about 0.58 long and gives no move, while (0.5, 0.5), about 0.71
    // long, does, so the dead zone ends between those lengths. Past it the larger axis decides,
    // and the equal pair shows that a tie goes to the vertical axis.
    const Case cases[] = {
        {0.5f, 0.3f, api::MoveDirection::None}, {0.5f, 0.5f, api::MoveDirection::Up},
        {-0.7f, 0.2f, api::MoveDirection::Left}, {0.1f, -0.9f, api::MoveDirection::Down},
        {0.9f, 0.0f, api::MoveDirection::Right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(api::InputModuleBase::DetermineMove(c.x, c.y), c.expected) << c.x << ", " << c.y;

    // An empty list yields a default hit with a null object, so a caller can test the object
    // without checking the count first.
    auto* hits = zelkor::New<api::UIRaycastHitList>();
    api::UIRaycastHit none = api::InputModuleBase::FirstValidHit(hits);
    EXPECT_EQ(none.worldNormal.y, 0.0f) << "all zero, unlike a cleared hit";
    EXPECT_EQ(none.hitObject.Get(), nullptr);

    struct Drag
    {
        float distance, threshold;
        bool apply, starts;
    };
    // The threshold is inclusive: 4.9 pixels against 5 does not start a drag, and exactly 5 does.
    // With the threshold switched off even a distance of 0 passes, so the check for actual
    // movement has to be made elsewhere, as ProcessPointerDrag does with the frame's delta.
    const Drag drags[] = {{4.9f, 5, true, false}, {5, 5, true, true}, {1, 5, false, true}, {0, 5, false, true}};
    for (const Drag& d : drags)
        EXPECT_EQ(api::PointerInputModuleBase::ShouldStartDrag(api::Vector2(0, 0), api::Vector2(d.distance, 0),
                                                               d.threshold, d.apply),
                  d.starts)
            << d.distance << " apply " << d.apply;
}

TEST_F(ModuleTest, EnterAndExitWalkTheChainsAndSpareTheSharedParent)
{
    GameObject* parent = objecttest::NewGameObject("parent");
    GameObject* a = objecttest::NewGameObject("a");
    GameObject* b = objecttest::NewGameObject("b");
    a->GetTransform()->SetParent(parent->GetTransform());
    b->GetTransform()->SetParent(parent->GetTransform());
    for (GameObject* object : {parent, a, b})
        AddScript<PointerListener>(*object);
    // The probe module is used for the enter and exit logic it inherits; the test calls that
    // directly and runs no frame.
    auto* module = AddScript<ProbeModule>(*holder);
    auto* record = zelkor::New<api::PointerEventRecord>(system);

    // Nothing was hovered before, so the whole chain is entered, from the target up to the root.
    module->UpdateEnterExit(record, ScriptGameObject(a));
    EXPECT_EQ(Journal(), (Log{"a.enter", "parent.enter"}));
    Journal().clear();
    // Only the part of each chain below the common ancestor changes. The parent stays in the hover
    // chain and hears nothing, neither an exit nor a second enter.
    module->UpdateEnterExit(record, ScriptGameObject(b));
    EXPECT_EQ(Journal(), (Log{"a.exit", "b.enter"}));
    EXPECT_EQ(api::InputModuleBase::CommonAncestor(ScriptGameObject(a), ScriptGameObject(b)),
              ScriptGameObject(parent));
    Journal().clear();
    // A null target leaves everything. The chain was a, parent; moving to b removed a and appended
    // b, which leaves parent, b, and the exits follow that order rather than going from child to
    // parent.
    module->UpdateEnterExit(record, nullptr);
    EXPECT_EQ(Journal(), (Log{"parent.exit", "b.exit"})) << "the hover chain in the order it was entered";
    EXPECT_EQ(record->hoverChain->get_Count(), 0);
    EXPECT_EQ(record->enterTarget.Get(), nullptr);
}

TEST_F(ModuleTest, MousePressesCountClicksPressToPress)
{
    GameObject* box = NewBox("box", 5);
    auto* listener = AddScript<PointerListener>(*box);
    AddStandalone();
    MouseAt(400);
    struct Case
    {
        double gap;
        int32_t count;
    };
    // The gap is measured from press to press. At 0.25 s the second click counts as 2, and at 0.35
    // s the count starts again at 1, so the limit lies between them.
    for (const Case& c : {Case{0.25, 2}, Case{0.35, 1}})
    {
        SCOPED_TRACE(c.gap);
        // Without this pause the second case's first press could be counted together with the last
        // press of the first case.
        Step(1.0); // well apart from any earlier press
        input->SetKeyState(kMouse0, true);
        Step(); // the first press
        input->SetKeyState(kMouse0, false);
        // The release frame uses up 1/60 s of the gap and the next press frame takes the rest: for
        // 0.25 that is about 0.017 + 0.233.
        Step(1.0 / 60.0);
        input->SetKeyState(kMouse0, true);
        Step(c.gap - 1.0 / 60.0); // the second press, c.gap after the first
        input->SetKeyState(kMouse0, false);
        Step();
        // The listener stores the count when it handles a click, which comes with the release, so
        // it is read after the final release has been stepped.
        EXPECT_EQ(listener->lastClickCount, c.count);
    }
}

TEST_F(ModuleTest, PressDragAndReleaseElsewhereDropsWithoutAClick)
{
    GameObject* a = NewBox("a", 5);
    AddScript<PointerListener>(*a);
    AddScript<DragListener>(*a);
    GameObject* b = objecttest::NewGameObject("b");
    // At x = 2 and depth 5 this box is centred near pixel 608, well clear of the box at 400. It
    // carries a drop receiver only, so hovering it adds nothing to the journal.
    b->GetTransform()->SetPosition(Vector3f(2, 0, 5));
    AddComponentToGameObject(*b, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
    AddScript<DropListener>(*b);
    AddStandalone();

    MouseAt(400);
    // One frame of hovering first, so that the enter note is cleared and the next journal holds
    // the press alone.
    Step();
    Journal().clear();
    input->SetKeyState(kMouse0, true);
    Step();
    // The press also prepares the drag at once, before any movement; the drag itself starts later,
    // when the threshold is passed.
    EXPECT_EQ(Journal(), (Log{"a.down", "a.prepare"}));
    Journal().clear();
    MouseAt(402); // within the threshold
    Step();
    EXPECT_TRUE(Journal().empty());
    // About 206 pixels in one frame. The hover change is handled before the drag, so the exit
    // comes first, and the start and the first drag event arrive in the same frame.
    MouseAt(ScreenX(2));
    Step();
    EXPECT_EQ(Journal(), (Log{"a.exit", "a.drag start", "a.drag"}));
    Journal().clear();
    input->SetKeyState(kMouse0, false);
    Step();
    // The release goes to the pressed object, the drop to the object under the pointer, and the
    // drag end to the dragged object. No click follows, because the pointer is no longer over the
    // object that was pressed.
    EXPECT_EQ(Journal(), (Log{"a.up", "b.drop", "a.drag end"}));
}

TEST_F(ModuleTest, ADragStartingOffThePressedObjectCancelsItsPress)
{
    GameObject* parent = NewBox("parent", 5);
    GameObject* child = objecttest::NewGameObject("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    AddScript<DragListener>(*parent);
    AddScript<PointerListener>(*child);
    // The record is filled by hand to reach a state where the pressed object and the drag target
    // differ, without any raycast or input frame.
    auto* record = zelkor::New<api::PointerEventRecord>(system);
    record->set_pressTarget(ScriptGameObject(child));
    record->dragTarget = ScriptGameObject(parent);
    record->clickEligible = true;
    record->applyDragThreshold = false;
    // The movement must not be zero, since drag processing ignores a pointer that stands still,
    // even with the threshold switched off.
    record->frameDelta = api::Vector2(1, 0);
    auto* standalone = AddScript<api::StandaloneInputModule>(*holder);
    Journal().clear();
    standalone->ProcessPointerDrag(record);
    // The child receives its up between the drag start and the first drag event, so by the time
    // the parent is dragged the press is already over.
    EXPECT_EQ(Journal(), (Log{"parent.drag start", "child.up", "parent.drag"}));
    EXPECT_FALSE(record->clickEligible);
    EXPECT_EQ(record->get_pressTarget(), nullptr);
    EXPECT_EQ(record->lastPressTarget.Get(), ScriptGameObject(child));

    Journal().clear();
    // The drag is still in progress here, which shows that the movement check covers a running
    // drag as well as its start.
    record->frameDelta = api::Vector2(0, 0);
    standalone->ProcessPointerDrag(record);
    EXPECT_TRUE(Journal().empty()) << "no movement, no drag";
}

TEST_F(ModuleTest, NavigationRepeatsTickSuppressesAndSubmitComesFirst)
{
    GameObject* selected = objecttest::NewGameObject("n");
    auto* listener = AddScript<NavigationListener>(*selected);
    AddStandalone();
    system->SetSelection(ScriptGameObject(selected));
    // Drops the notes made by the selection, so that the loop below starts from an empty journal.
    Journal().clear();

    // A held key: at once, after the repeat delay, then at the repeat rate.
    std::vector<double> moves;
    double now = 0;
    input->SetKeyState(kRightArrow, true);
    // 25 frames of 0.04 s make one second, enough for the first move, the delay of about 0.5 s and
    // at least two repeats about 0.1 s apart.
    for (int frame = 0; frame < 25; ++frame)
    {
        Journal().clear();
        Step(0.04);
        now += 0.04;
        // The whole journal is compared, so a frame counts only if it delivered exactly one move
        // to the right and nothing else.
        if (Journal() == Log{"n.move right"})
            moves.push_back(now);
    }
    input->SetKeyState(kRightArrow, false);
    Step();
    ASSERT_GE(moves.size(), 4u);
    // A move can only land on a frame, so an interval may be off by up to one frame of 0.04 s; the
    // tolerance sits just above that.
    EXPECT_NEAR(moves[1] - moves[0], 0.5, 0.041);
    EXPECT_NEAR(moves[2] - moves[1], 0.1, 0.041);
    EXPECT_NEAR(moves[3] - moves[2], 0.1, 0.041);

    Journal().clear();
    // Both keys go down in the same frame, which fixes the order of the two events: submit is
    // delivered first and does not hold back cancel.
    input->SetKeyState(kReturn, true);
    input->SetKeyState(kEscape, true);
    Step();
    EXPECT_EQ(Journal(), (Log{"n.submit", "n.cancel"}));
    input->SetKeyState(kReturn, false);
    input->SetKeyState(kEscape, false);
    Step();

    struct Case
    {
        const char* name;
        bool useTick, sendNavigation;
        Log expected;
    };
    // The selected object is ticked in all three cases. Submit needs both an unused tick record
    // and navigation events switched on.
    const Case cases[] = {
        {"a used tick suppresses submit", true, true, {"n.tick"}},
        {"no navigation: the tick only", false, false, {"n.tick"}},
        {"both", false, true, {"n.tick", "n.submit"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener->useTick = c.useTick;
        // Ticks were left out of the journal until now; otherwise the exact comparisons above
        // would also have to list one for each frame.
        listener->journalTicks = true;
        system->set_sendNavigationEvents(c.sendNavigation);
        Journal().clear();
        input->SetKeyState(kReturn, true);
        Step();
        EXPECT_EQ(Journal(), c.expected);
        // Releasing the key and stepping once makes the next case's Return a new press instead of
        // a held key.
        input->SetKeyState(kReturn, false);
        Step();
    }
}

// Adds the touch module next to the event system. It is not active yet: each test calls Step once
// before it sends touches.
class TouchModuleTest : public ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        module = AddScript<api::TouchInputModule>(*holder);
    }
    api::TouchInputModule* module = nullptr;
};

TEST_F(TouchModuleTest, ATapInOneFrameEntersPressesClicksAndExits)
{
    GameObject* parent = NewBox("parent", 5);
    // The child has no receivers, so the expected events carry the parent's name whichever of the
    // two boxes the ray hits: a receiver is looked for up the hierarchy.
    GameObject* child = NewBox("child", 5, parent);
    AddScript<PointerListener>(*parent);
    (void)child;
    Step(); // the module activates
    // Began and ended before one frame: published as began, then as ended.
    Touch(0, 400, kTouchEnded);
    Step();
    // Publishes the end of the touch that the previous frame showed as begun, so the tap spreads
    // over two updates.
    feed.Frame();
    Step();
    EXPECT_EQ(Journal(), (Log{"parent.enter", "parent.down", "parent.up", "parent.click", "parent.exit"}));
    EXPECT_EQ(module->LastPointerRecord(0), nullptr) << "the record goes with the touch";
}

TEST_F(TouchModuleTest, ReleasingOverAnotherObjectGivesNoClick)
{
    GameObject* a = NewBox("a", 5);
    AddScript<PointerListener>(*a);
    GameObject* b = objecttest::NewGameObject("b");
    b->GetTransform()->SetPosition(Vector3f(2, 0, 5));
    AddComponentToGameObject(*b, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
    AddScript<PointerListener>(*b);
    Step();
    Touch(1, 400, kTouchBegan);
    Step();
    // A finger has no hover before it lands, so its first frame gives both the enter and the down.
    EXPECT_EQ(Journal(), (Log{"a.enter", "a.down"}));
    Journal().clear();
    Touch(1, ScreenX(2), kTouchMoved);
    Step();
    EXPECT_EQ(Journal(), (Log{"a.exit", "b.enter"}));
    Journal().clear();
    // The up still goes to the pressed object a. The finger then leaves the object under it, so b
    // gets an exit although it was never pressed.
    Touch(1, ScreenX(2), kTouchEnded);
    Step();
    EXPECT_EQ(Journal(), (Log{"a.up", "b.exit"}));
}

TEST_F(TouchModuleTest, TheMouseAsATouchNeedsTheButtonForEnterAndExit)
{
    GameObject* box = NewBox("box", 5);
    AddScript<PointerListener>(*box);
    // Only one module should handle the input here, so the one from the fixture is switched off
    // before the mouse-driven one is added.
    module->set_enabled(false);
    auto* mouseTouch = AddScript<MouseTouchModule>(*holder);
    mouseTouch->set_forceModuleActive(true);
    Step();
    Journal().clear();
    MouseAt(400);
    Step();
    // The pointer has now been over the box and left it again; with the button up neither step is
    // treated as a touch.
    MouseAt(ScreenX(2));
    Step();
    EXPECT_TRUE(Journal().empty()) << "moving without the button";
    MouseAt(400);
    input->SetKeyState(kMouse0, true);
    Step();
    // The enter is delivered together with the press, in the order a real finger would give.
    EXPECT_EQ(Journal(), (Log{"box.enter", "box.down"}));
}

// What the trigger's callbacks heard.
std::vector<std::string> g_Heard;
void HeardFirst(api::EventRecord*)
{
    g_Heard.push_back("first");
}
void HeardSecond(api::EventRecord*)
{
    g_Heard.push_back("second");
}

TEST_F(ModuleTest, TriggerEntriesOfAKindRunInOrderAndNullCallbacksAreSkipped)
{
    GameObject* box = objecttest::NewGameObject("box");
    auto* trigger = AddScript<api::EventTrigger>(*box);
    auto* entries = trigger->get_triggers();
    // Both entries keep the default kind, which is Click, so a click must run both callbacks in
    // the order they were added.
    for (auto* callback : {&HeardFirst, &HeardSecond})
    {
        auto* entry = zelkor::New<api::TriggerEntry>();
        EXPECT_EQ(entry->eventID, api::EventTriggerKind::Click);
        entry->callback->AddListener(api::Events::EventCallback<api::EventRecord*>::Bind(callback));
        entries->Add(entry);
    }
    // This entry is also of the Click kind but has no callback, so each click below has to pass
    // over it without failing.
    auto* empty = zelkor::New<api::TriggerEntry>();
    empty->callback = nullptr;
    entries->Add(empty);
    auto* enter = zelkor::New<api::TriggerEntry>();
    enter->eventID = api::EventTriggerKind::PointerEnter;
    enter->callback->AddListener(api::Events::EventCallback<api::EventRecord*>::Bind(&HeardFirst));
    entries->Add(enter);

    g_Heard.clear();
    auto* record = zelkor::New<api::PointerEventRecord>(system);
    EXPECT_TRUE(api::EventDispatch::DeliverEvent(ScriptGameObject(box), record,
                                                 api::EventDispatch::HandleClickEntry()));
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first", "second"}));
    g_Heard.clear();
    // The kind is read at delivery, so changing it takes effect at once. The click now runs only
    // the first entry and the enter runs the last one; both are bound to HeardFirst, hence "first"
    // twice.
    entries->get_Item(1)->eventID = api::EventTriggerKind::Drop;
    api::EventDispatch::DeliverEvent(ScriptGameObject(box), record, api::EventDispatch::HandleClickEntry());
    api::EventDispatch::DeliverEvent(ScriptGameObject(box), record, api::EventDispatch::HandlePointerEnterEntry());
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first", "first"}));
    g_Heard.clear();
    trigger->set_enabled(false);
    // A disabled trigger does not count as a receiver: delivery reports false and no callback
    // runs.
    EXPECT_FALSE(api::EventDispatch::DeliverEvent(ScriptGameObject(box), record,
                                                  api::EventDispatch::HandleClickEntry()));
    EXPECT_TRUE(g_Heard.empty());
}

} // namespace
