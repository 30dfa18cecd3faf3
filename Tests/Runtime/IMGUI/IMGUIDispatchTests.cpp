/*
 * Checks how GUI events travel from the queue through the manager to the registered behaviours,
 * and how control IDs and event filtering work within a pass. The ID tests open and close passes
 * by hand on the shared GUI state, with an ID list that outlives the single pass. The dispatch
 * tests register fake clients, send events, and then compare the types those clients saw with the
 * expected order of layout and event passes. The last test reaches the same manager through the
 * player loop's steps.
 */
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"

namespace imguitest
{
namespace
{

using ControlIDs = IMGUITest;
using Dispatch = IMGUITest;

TEST_F(ControlIDs, HintsMatchInOrderAndStayStableAcrossPasses)
{
    IMGUIState& state = GetIMGUIState();
    SetGUIEvent(state, MakeEvent(kGUIRepaint));
    // The list is declared outside the loop because it carries the IDs from one pass to the next.
    BehaviourControlIDs ids;
    const int32_t kA = 11, kB = 22;
    std::vector<int32_t> first, second;
    for (std::vector<int32_t>* pass : {&first, &second})
    {
        BeginBehaviourGUI(state, &ids);
        // Hint kA comes twice, so a lookup by hint alone would give both the same ID. Matching in
        // order gives the first kA the first entry and the second kA the third.
        for (int32_t hint : {kA, kB, kA})
            pass->push_back(AllocateControlId(state, hint));
        EndBehaviourGUI(state);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], first[2]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(first, second);
    // Still three entries after two passes: the second pass reused them and added none.
    EXPECT_EQ(ids.entries.size(), 3u);

    // A used event gets no ID; outside a behaviour IDs just count up.
    BeginBehaviourGUI(state, &ids);
    state.currentEvent->type = kGUIUsed;
    EXPECT_EQ(AllocateControlId(state, kA), -1);
    EndBehaviourGUI(state);
    const int32_t next = AllocateControlId(state, kA);
    EXPECT_EQ(AllocateControlId(state, kA), next + 1);
}

TEST_F(ControlIDs, APassAskingTooManyLogsOnceAndGetsMinusOne)
{
    IMGUIState& state = GetIMGUIState();
    SetGUIEvent(state, MakeEvent(kGUILayout));
    BehaviourControlIDs ids;
    BeginBehaviourGUI(state, &ids);
    for (int32_t i = 0; i < kMaxControlIDsPerPass; ++i)
        ASSERT_GT(AllocateControlId(state, i), 0);
    // The limit is now used up, so further requests get -1 even for new hints, and the two
    // refusals share one log message.
    EXPECT_EQ(AllocateControlId(state, -5), -1);
    EXPECT_EQ(AllocateControlId(state, -6), -1);
    EndBehaviourGUI(state);
    EXPECT_EQ(CountLogged("65536 control IDs"), 1);
    EXPECT_LE(ids.entries.size(), size_t(kMaxControlIDsPerPass));

    // Hints that change every pass keep the list bounded.
    for (int pass = 0; pass < 3; ++pass)
    {
        // The three passes use hints from 1000000, 2000000 and 3000000 upwards, so none of them
        // can reuse an entry of another. The list was already filled by the first pass, and
        // without dropping old entries it would grow by 1000 a pass.
        BeginBehaviourGUI(state, &ids);
        for (int32_t i = 0; i < 1000; ++i)
            AllocateControlId(state, 1000000 * (pass + 1) + i);
        EndBehaviourGUI(state);
    }
    EXPECT_LE(ids.entries.size(), size_t(kMaxControlIDsPerPass) + 1);
}

TEST_F(ControlIDs, EventFilterHidesPointerEventsFromADisabledGUIAndOutsideTheClip)
{
    IMGUIState& state = GetIMGUIState();
    state.clip.mouseInside = true;
    const struct
    {
        int type;
        bool enabled, inside;
        int expected;
    } cases[] = {
        {kGUIMouseDown, true, true, kGUIMouseDown},  {kGUIMouseDown, true, false, kGUIIgnore},
        {kGUIMouseDown, false, true, kGUIIgnore},    {kGUIKeyDown, true, false, kGUIKeyDown},
        {kGUIKeyDown, false, true, kGUIIgnore},      {kGUIRepaint, false, true, kGUIRepaint},
        {kGUILayout, false, true, kGUILayout},       {kGUIUsed, false, true, kGUIUsed},
        {kGUIContextClick, true, false, kGUIIgnore}, {kGUIDragPerform, true, true, kGUIDragPerform},
    };
    // Mouse events need both an enabled GUI and the mouse inside the clip, and a key press needs
    // just the enabled GUI. Layout, repaint and used events pass through a disabled GUI, because
    // they carry no input.
    for (const auto& c : cases)
    {
        state.enabled = c.enabled;
        state.clip.mouseInside = c.inside;
        EXPECT_EQ(GetEventType(state, MakeEvent(c.type)), c.expected) << c.type << c.enabled << c.inside;
    }
    // With a hot control, the hot control keeps its mouse events outside.
    state.enabled = true;
    state.clip.mouseInside = false;
    state.ids.hotControl = 7;
    // Control 7 is hot, so it gets the release outside the clip, which lets a drag end anywhere.
    // Control 8 gets the same event as ignored.
    EXPECT_EQ(GetEventTypeForControl(state, MakeEvent(kGUIMouseUp), 7), kGUIMouseUp);
    EXPECT_EQ(GetEventTypeForControl(state, MakeEvent(kGUIMouseUp), 8), kGUIIgnore);
    EXPECT_EQ(GetEventTypeForControl(state, MakeEvent(kGUIRepaint), 8), kGUIRepaint);
    state.enabled = false;
    // Being disabled wins over being hot: the drag is hidden even from the hot control.
    EXPECT_EQ(GetEventTypeForControl(state, MakeEvent(kGUIMouseDrag), 7), kGUIIgnore);
}

TEST_F(Dispatch, AUsedMouseDownStopsAtTheFirstBehaviourAndLeavesTheQueue)
{
    IMGUIManager& manager = *GetIMGUIManager();
    FakeClient first(1, true,
                     [](Event& event)
                     {
                         // The callback also runs for the layout pass, so it checks the type
                         // before using the event.
                         if (event.type == kGUIMouseDown)
                             event.type = kGUIUsed;
                     });
    FakeClient second(2, true);
    manager.Register(first);
    manager.Register(second);
    GUIEventManager& queue = *GetGUIEventManager();
    queue.QueueEvent(MakeEvent(kGUIMouseDown, 5, 5));
    queue.QueueEvent(MakeEvent(kGUIKeyUp));
    queue.QueueEvent(MakeEvent(kGUIMouseMove));
    manager.ProcessQueuedInputEvents();

    // For the mouse down, both clients get a layout pass, but only the first sees the event,
    // because it uses it. The unused key up reaches both. The mouse move starts no pass.
    EXPECT_EQ(first.seen, (std::vector<int>{kGUILayout, kGUIMouseDown, kGUILayout, kGUIKeyUp}));
    EXPECT_EQ(second.seen, (std::vector<int>{kGUILayout, kGUILayout, kGUIKeyUp}));
    // Just the used mouse down is removed. The key up and the mouse move stay queued for a later
    // reader.
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).type, kGUIKeyUp);
    EXPECT_EQ(queue.GetEvent(1).type, kGUIMouseMove);
    EXPECT_TRUE(manager.GetMouseUsed() == false); // the last dispatch was the key up
    EXPECT_EQ(manager.GetLastEvent().type, kGUIMouseMove);

    // Repaint reaches everyone, back to front, after their layout.
    first.seen.clear();
    second.seen.clear();
    manager.Repaint();
    EXPECT_EQ(first.seen, (std::vector<int>{kGUILayout, kGUIRepaint}));
    EXPECT_EQ(second.seen, (std::vector<int>{kGUILayout, kGUIRepaint}));
    EXPECT_EQ(GetIMGUIState().depth, 0);
}

TEST_F(Dispatch, ADisabledGUISeesMouseDownAsIgnoreButStillGetsLayoutAndRepaint)
{
    IMGUIManager& manager = *GetIMGUIManager();
    std::vector<int> filtered;
    FakeClient client(1, true,
                      [&](Event& event)
                      {
                          // The GUI is disabled anew in each call, because a pass does not inherit
                          // the flag from the one before.
                          GetIMGUIState().enabled = false;
                          filtered.push_back(GetEventType(GetIMGUIState(), event));
                      });
    manager.Register(client);
    Event down = MakeEvent(kGUIMouseDown, 10, 10);
    manager.Dispatch(down, true);
    Event repaint = MakeEvent(kGUIRepaint);
    manager.Dispatch(repaint, false);
    // The mouse down arrives as ignored, while its layout pass and the later layout and repaint
    // keep their types.
    EXPECT_EQ(filtered, (std::vector<int>{kGUILayout, kGUIIgnore, kGUILayout, kGUIRepaint}));
    // Every pass starts enabled again.
    EXPECT_TRUE(GetIMGUIState().enabled);
}

TEST_F(Dispatch, NonLayoutBehavioursRunOnceAndAnExceptionCountsAsUnused)
{
    IMGUIManager& manager = *GetIMGUIManager();
    // What a pass logs by itself here (the program has no default skin).
    FakeClient quiet(3, false);
    manager.Register(quiet);
    Event probe = MakeEvent(kGUIKeyUp);
    manager.Dispatch(probe, true);
    // The quiet client has to go before the real run, or its pass would add to the messages
    // counted there.
    manager.Unregister(quiet);
    const size_t perPass = Log().size();
    Log().clear();

    FakeClient thrower(1, false, [](Event& event) { event.type = kGUIUsed; });
    // The client marks the event used and then raises, which shows that the exception outweighs
    // the used mark.
    thrower.raise = reinterpret_cast<ScriptingExceptionPtr>(zelkor::New<System::Exception>());
    FakeClient after(2, false);
    manager.Register(thrower);
    manager.Register(after);
    Event down = MakeEvent(kGUIMouseDown);
    manager.Dispatch(down, true);
    EXPECT_EQ(thrower.seen, (std::vector<int>{kGUIMouseDown}));
    // The exception's pass reports unused, so the next behaviour still runs.
    EXPECT_EQ(after.seen.size(), 1u);
    EXPECT_EQ(GetIMGUIState().depth, 0);
    EXPECT_TRUE(GetIMGUIState().clip.stack.empty());
    // Two behaviours ran, so twice the usual messages of a pass are expected, plus one for the
    // exception.
    EXPECT_EQ(Log().size(), 2 * perPass + 1);

    // The GUI's own exit signal ends the pass quietly.
    Log().clear();
    thrower.raise = reinterpret_cast<ScriptingExceptionPtr>(zelkor::New<OrvexEngine::GUIExitException>());
    Event again = MakeEvent(kGUIKeyDown);
    manager.Dispatch(again, true);
    // One pass's worth of messages means that one behaviour ran and the exit signal itself was not
    // logged. Unlike an ordinary exception, it lets the used mark stand.
    EXPECT_EQ(Log().size(), perPass); // the next behaviour does not run
    EXPECT_EQ(again.type, kGUIUsed);
}

TEST_F(Dispatch, ThePlayerStepsRunTheModulesHooks)
{
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kIMGUIInput), &IMGUIModule::ProcessQueuedInputEvents);
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kIMGUIDraw), &IMGUIModule::Repaint);
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kIMGUIDraw), GetPlayerStepInfo(PlayerStep::kIMGUIDraw).owner);
    FakeClient client(1, true);
    GetIMGUIManager()->Register(client);
    // Going through the step table, not the manager, shows that the registered hook really leads
    // to the manager's repaint.
    CallPlayerStep(PlayerStep::kIMGUIDraw);
    EXPECT_EQ(client.seen, (std::vector<int>{kGUILayout, kGUIRepaint}));
}

} // namespace
} // namespace imguitest
