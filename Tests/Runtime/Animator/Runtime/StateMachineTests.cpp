// State-machine evaluation: conditions and exit times, the transition
// search with its interruption rules, progress, speeds, play requests,
// selectors, triggers and the clip event flags.
#include "Runtime/Animator/Runtime/StateMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

using namespace animrt;
using namespace ctltest;

namespace
{
// With the default arguments the result has neither conditions nor an exit time and cannot fire; a
// test adds one or the other. Duration 0 completes in the frame in which it starts.
Transition To(uint32_t destination, std::vector<Condition> conditions = {}, float duration = 0)
{
    Transition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

State Playing(const std::string& name, uint32_t clip)
{
    State s = Named(name);
    s.trees = {Leaf(clip)};
    return s;
}

// One layer, one machine of states A, B, C, D, E playing clips 0..3.
Controller Simple(std::vector<Param> params = {{"moving", kBoolType}})
{
    Controller c;
    c.params = std::move(params);
    Machine m;
    // E shares clip 0 with A, so a check on the clip cannot tell these two apart; the state index
    // can.
    m.states = {Playing("A", 0), Playing("B", 1), Playing("C", 2), Playing("D", 3), Playing("E", 0)};
    c.machines = {m};
    c.layers = {{}};
    return c;
}

// Mode 1 holds while a bool or trigger is set; the threshold plays no part for those types.
const Condition kMoving{1, "moving", 0};

class Host : public StateMachineMessageHost
{
public:
    // Stands for the animator still being there: once it turns false, the evaluation has to stop.
    bool MaySendMessages() const override { return alive; }
    void SendStateMachineMessage(uint32_t message, uint32_t fullPathID, int32_t layer) override
    {
        // Recorded as message, path ID and layer, so a test can compare a whole call with one
        // vector.
        sent.push_back({message, fullPathID, uint32_t(layer)});
        // Plays a behaviour that destroys its animator while handling the message.
        if (destroyOnMessage)
            alive = false;
    }
    bool alive = true;
    bool destroyOnMessage = false;
    std::vector<std::vector<uint32_t>> sent;
};
} // namespace

TEST(StateMachineConditions, ModesByParameterType)
{
    ChainedAllocator block;
    Controller c;
    // The last number is the parameter's default, and the conditions below are evaluated against
    // these defaults.
    c.params = {{"b", kBoolType, 1}, {"t", kTriggerType, 0}, {"i", kIntType, 3}, {"f", kFloatType, 0.5f}};
    ControllerConstant* constant = BuildController(c, block);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        uint32_t mode;
        const char* param;
        float threshold;
        bool holds;
    };
    // Modes 1 and 2 ask whether a bool or trigger is set or unset. Modes 3, 4, 6 and 7 are
    // greater, less, equal and not equal on an int, while a float knows just 3 and 4: even 0.5
    // against 0.5 fails under mode 6. As usual for NaN, equal fails and not equal holds. A mode
    // that does not fit the type, or a parameter nobody declared, yields false.
    const Case cases[] = {
        {1, "b", 0, true},    {2, "b", 0, false},          {1, "t", 0, false},    {2, "t", 0, true},
        {3, "b", 0, false},   {3, "i", 2, true},           {4, "i", 2, false},    {6, "i", 3, true},
        {7, "i", 3, false},   {7, "i", nan, true},         {6, "i", nan, false},  {1, "i", 0, false},
        {3, "f", 0.4f, true}, {4, "f", 0.6f, true},        {6, "f", 0.5f, false}, {7, "f", 0, false},
        {5, "i", 3, false},   {1, "undeclared", 0, false},
    };
    for (const Case& k : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = k.mode;
        condition.m_EventID = ID(k.param);
        condition.m_EventThreshold = k.threshold;
        EXPECT_EQ(EvaluateCondition(condition, constant->m_Values.Get(), constant->m_DefaultValues.Get()), k.holds)
            << "mode " << k.mode << " on " << k.param;
    }
}

TEST(StateMachineTransitions, ExitTimeWindows)
{
    struct Case
    {
        float exitTime;
        float previous, current;
        bool fires;
        float overshoot;
    };
    // Up to 1, the exit time recurs in every loop: from 1.7 to 2.1 the state passes 1.75, an
    // overshoot of 0.35, and from 2.8 to 3.76 it passes 3.75. Above 1 it is one absolute moment:
    // 2.0 fires between 1.9 and 2.05 but not again at 3.0.
    const Case cases[] = {
        {0.75f, 1.7f, 2.1f, true, 0.35f}, // the fractions wrap
        {0.75f, 0.5f, 0.8f, true, 0.05f},  {0.75f, 0.8f, 0.9f, false, 0},
        {0.75f, 2.8f, 3.76f, true, 0.01f}, {2.0f, 1.9f, 2.05f, true, 0.05f}, // above 1: once
        {2.0f, 2.05f, 2.2f, false, 0},     {2.0f, 2.9f, 3.05f, false, 0},
    };
    for (const Case& k : cases)
    {
        TransitionConstant t;
        t.m_HasExitTime = true;
        t.m_ExitTime = k.exitTime;
        TransitionResult result;
        // The window takes the current time first, the reverse of the order in Case. No parameter
        // values are needed, since the transition has no conditions.
        EvaluateTransition(t, TransitionWindow{k.current, k.previous}, result, nullptr, nullptr);
        EXPECT_EQ(result.m_Fire, k.fires) << k.exitTime << " in " << k.previous << " .. " << k.current;
        EXPECT_NEAR(result.m_Overshoot, k.overshoot, 1e-5f);
    }
    // Neither exit time nor conditions: never.
    TransitionConstant none;
    TransitionResult result;
    EvaluateTransition(none, TransitionWindow{0.95f, 0.85f}, result, nullptr, nullptr);
    EXPECT_FALSE(result.m_Fire);
}

TEST(StateMachineEvaluation, ClipEventFlagsFollowTheFirstEvaluation)
{
    Controller c = Simple();
    // Ten seconds outlast the steps below, so the transition that starts is still running at the
    // final check.
    c.machines[0].states[0].transitions = {To(1, {kMoving}, 10.0f)};
    ControllerRig rig(c);
    rig.SetBool("moving", true);
    const uint32_t expected[] = {28, 25, 28};
    for (uint32_t firstEval = 0; firstEval < 3; ++firstEval)
    {
        rig.firstEval = firstEval;
        // The set-up evaluation gets no time; the later two advance by a frame.
        rig.Step(firstEval == 0 ? 0.0f : 0.1f);
        const RecordingPlayables::Slot& current = rig.Playables().At(0, kCurrentStateSide);
        ASSERT_EQ(current.inputs.size(), 1u);
        EXPECT_EQ(current.inputs[0].flags, expected[firstEval]) << "m_FirstEval " << firstEval;
        // The same flags must reach both the clip input and the machine's output.
        EXPECT_EQ(rig.Output().m_CurrentStateEventFlags, expected[firstEval]);
        if (firstEval == 0)
        {
            // Set up, but no transition searched before evaluation starts.
            EXPECT_FALSE(rig.Memory().m_InTransition);
            EXPECT_FLOAT_EQ(current.weight, 1.0f);
            EXPECT_FLOAT_EQ(current.inputs[0].weight, 1.0f);
        }
    }
    EXPECT_TRUE(rig.Memory().m_InTransition);
}

TEST(StateMachineEvaluation, DurationZeroCompletesInTheFrameItStarts)
{
    Controller c = Simple();
    c.machines[0].states[0].transitions = {To(1, {kMoving})};
    ControllerRig rig(c);
    // A frame without the condition first, to show that A stays current until the parameter is
    // set.
    rig.Step(0.1f);
    EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 0u);
    rig.SetBool("moving", true);
    rig.Step(0.1f);
    // A reference into the rig, so it would also show what later steps write.
    const StateMachineMemory& m = rig.Memory();
    EXPECT_EQ(m.m_CurrentStateIndex, 1u);
    EXPECT_EQ(m.m_ExitStateIndex, 0u);
    EXPECT_FALSE(m.m_InTransition);
    // Start and completion fall in one step, so no transition is left active and its index is
    // already cleared, while the exit state still names A.
    EXPECT_EQ(m.m_TransitionIndex, -1);
    // State B is current, but its mixer still sits in the next slot. This flag carries the move
    // over to the following evaluation, which clears it and empties that slot.
    EXPECT_TRUE(m.m_PromoteNextState);
    EXPECT_EQ(rig.Output().m_CurrentStateEventFlags, 26u);
    // The next evaluation moves B's mixer to the current slot.
    rig.Step(0.1f);
    EXPECT_FALSE(rig.Memory().m_PromoteNextState);
    EXPECT_EQ(rig.Playables().At(0, kCurrentStateSide).inputs[0].clip, 1u);
    EXPECT_EQ(rig.Playables().At(0, kNextStateSide).kind, RecordingPlayables::Kind::None);
}

TEST(StateMachineEvaluation, SelfTransitionNeedsPermission)
{
    for (bool toSelf : {false, true})
    {
        Controller c = Simple();
        // Leads from state 0 back to state 0. Its condition holds in both passes, so toSelf alone
        // decides.
        Transition self = To(0, {kMoving}, 0.5f);
        self.toSelf = toSelf;
        c.machines[0].states[0].transitions = {self};
        ControllerRig rig(c);
        rig.SetBool("moving", true);
        rig.Step(0.1f);
        EXPECT_EQ(rig.Memory().m_InTransition, toSelf);
    }
}

TEST(StateMachineEvaluation, TransitionProgressFixedAndNormalized)
{
    struct Case
    {
        bool fixed;
        float duration;
        float perFrame;
    };
    // The state lasts 2 s (speed 0.5 over a 1 s motion); frames of 0.1 s.
    const Case cases[] = {{true, 0.5f, 0.1f / 0.5f}, {false, 0.25f, (0.1f / 2) / 0.25f}, {true, 0.4f, 0.25f}};
    for (const Case& k : cases)
    {
        Controller c = Simple();
        c.machines[0].states[0].speed = 0.5f;
        Transition t = To(1, {kMoving}, k.duration);
        t.fixed = k.fixed;
        c.machines[0].states[0].transitions = {t};
        ControllerRig rig(c);
        rig.SetBool("moving", true);
        rig.Step(0.1f);
        ASSERT_TRUE(rig.Memory().m_InTransition);
        EXPECT_FLOAT_EQ(rig.Memory().m_TransitionTime, 0); // no step in the starting frame
        EXPECT_FLOAT_EQ(rig.Memory().m_CurrentStateDuration, 2.0f);
        rig.Step(0.1f);
        EXPECT_NEAR(rig.Memory().m_TransitionTime, k.perFrame, 1e-6f);
        // The progress is itself the blend weight of the next state, and the current state gets
        // the rest, so the two add up to 1.
        const float x = rig.Memory().m_TransitionTime;
        EXPECT_NEAR(rig.Playables().At(0, kNextStateSide).weight, x, 1e-6f);
        EXPECT_NEAR(rig.Playables().At(0, kCurrentStateSide).weight, 1 - x, 1e-6f);
    }
}

TEST(StateMachineEvaluation, ExitTimeOvershootStartsTheDestinationLater)
{
    Controller c = Simple();
    // No conditions: the exit time alone fires this transition.
    Transition t = To(1, {}, 0);
    t.hasExitTime = true;
    t.exitTime = 0.75f;
    t.offset = 0.1f;
    c.machines[0].states[0].transitions = {t};
    ControllerRig rig(c);
    // Ends at 0.7, short of the exit time, so nothing may fire yet.
    rig.Step(0.7f);
    EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 0u);
    rig.Step(0.1f); // 0.7 -> 0.8 crosses 0.75 by 0.05
    EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 1u);
    // The hand-over places B at the offset plus the overshoot (in seconds,
    // over B's 1 s).
    EXPECT_NEAR(rig.Memory().m_CurrentStatePreviousTime, 0.1f + 0.05f, 1e-5f);
}

TEST(StateMachineEvaluation, SpeedParameterAndNegativeSpeed)
{
    struct Case
    {
        float stateSpeed;
        bool withParameter;
        float perFrame;
    };
    // The parameter's sign turns state time around: 2 * -1 * 0.1 = -0.2. The state's own negative
    // speed does not: -2 still advances the time by 0.2, and its sign reaches the clip through
    // m_StateSpeed.
    const Case cases[] = {{2, true, -0.2f}, {-2, false, 0.2f}};
    for (const Case& k : cases)
    {
        Controller c = Simple({{"mult", kFloatType, -1}});
        c.machines[0].states[0].speed = k.stateSpeed;
        if (k.withParameter)
            c.machines[0].states[0].speedParam = "mult";
        ControllerRig rig(c);
        rig.Step(0.1f);
        EXPECT_NEAR(rig.Memory().m_CurrentStatePreviousTime, k.perFrame, 1e-6f);
        // The modifier holds the parameter alone, without the state's speed, and is 1 when there
        // is no parameter.
        EXPECT_FLOAT_EQ(rig.Memory().m_CurrentStateSpeedModifier, k.withParameter ? -1.0f : 1.0f);
        const ClipStateUpdate& u = rig.Playables().At(0, kCurrentStateSide).inputs[0].update;
        EXPECT_NEAR(u.m_Time, k.perFrame, 1e-6f);
        EXPECT_FLOAT_EQ(u.m_StateSpeed, k.stateSpeed);
    }
}

TEST(StateMachineInterruption, SourceNoneBlocksEveryList)
{
    Controller c = Simple({{"moving", kBoolType}, {"any", kBoolType}});
    c.machines[0].states[0].transitions = {To(1, {kMoving}, 1.0f)};
    // Would complete at once if it were searched, so a leak through the block would be plain to
    // see.
    c.machines[0].anyState = {To(2, {{1, "any", 0}}, 0)};
    ControllerRig rig(c);
    rig.SetBool("moving", true);
    rig.Step(0.1f);
    ASSERT_TRUE(rig.Memory().m_InTransition);
    rig.SetBool("any", true);
    rig.Step(0.1f);
    // The running transition names no interruption source, so it goes on towards B although the
    // any-state condition holds.
    EXPECT_EQ(rig.Memory().m_NextStateIndex, 1u);
    // A source of 0 means the transition came from state A's own list; the any-state list would
    // give -1.
    EXPECT_EQ(rig.Memory().m_TransitionSourceStateIndex, 0);
    EXPECT_FALSE(rig.Output().m_Interrupted);
}

TEST(StateMachineInterruption, OrderedSourceLetsOnlyEarlierPositionsInterrupt)
{
    Controller c = Simple({{"c", kBoolType}, {"d", kBoolType}, {"b", kBoolType}, {"e", kBoolType}, {"any", kBoolType}});
    Transition toB = To(1, {{1, "b", 0}}, 1.0f);
    // Source 1 lets the list of the current state interrupt. With ordered set, that is limited to
    // positions before the active one.
    toB.interruptionSource = 1;
    toB.ordered = true;
    // Positions matter here: C is 0, D is 1, B is 2 and E is 3. B is the one started, so D may
    // interrupt it and E may not.
    c.machines[0].states[0].transitions = {To(2, {{1, "c", 0}}, 1.0f), To(3, {{1, "d", 0}}, 1.0f), toB,
                                           To(4, {{1, "e", 0}}, 1.0f)};
    c.machines[0].anyState = {To(4, {{1, "any", 0}}, 1.0f)};

    auto start = [&](ControllerRig& rig)
    {
        rig.SetBool("b", true);
        rig.Step(0.1f);
        ASSERT_EQ(rig.Memory().m_TransitionIndex, 2);
        // Clears the condition of the active transition, so that what follows is decided by the
        // parameters each block sets. The transition itself keeps running.
        rig.SetBool("b", false);
    };
    {
        ControllerRig rig(c);
        start(rig);
        rig.SetBool("e", true); // after the active one: may not interrupt
        rig.Step(0.1f);
        EXPECT_EQ(rig.Memory().m_NextStateIndex, 1u);
        // Position 1 lies before the active 2, so D takes over, although "e" is still set too.
        rig.SetBool("d", true);
        rig.Step(0.1f);
        EXPECT_EQ(rig.Memory().m_NextStateIndex, 3u);
        EXPECT_EQ(rig.Memory().m_TransitionIndex, 1);
        EXPECT_TRUE(rig.Output().m_Interrupted);
        EXPECT_TRUE(rig.Memory().m_InInterruptedTransition);
        // The interrupted blend is frozen into a pose.
        EXPECT_EQ(rig.Playables().At(0, kCurrentStateSide).kind, RecordingPlayables::Kind::Pose);
        // With the old blend held as a pose on the current side, the next side is free for D's
        // clip.
        EXPECT_EQ(rig.Playables().At(0, kNextStateSide).inputs[0].clip, 3u);
    }
    {
        // The any-state list is searched first.
        ControllerRig rig(c);
        start(rig);
        rig.SetBool("d", true);
        // Both transitions may interrupt now. E wins from the any-state list, which the source
        // index -1 confirms.
        rig.SetBool("any", true);
        rig.Step(0.1f);
        EXPECT_EQ(rig.Memory().m_NextStateIndex, 4u);
        EXPECT_EQ(rig.Memory().m_TransitionSourceStateIndex, -1);
    }
}

TEST(StateMachineEvaluation, TriggerStaysSetForLaterMachinesOfTheFrame)
{
    Controller c = Simple({{"go", kTriggerType}});
    c.machines[0].states[0].transitions = {To(1, {{1, "go", 0}})};
    // A second machine with the same trigger transition, so both depend on one parameter.
    c.machines.push_back(c.machines[0]);
    c.layers = {{0, 0, 1}, {1, 0, 1}};
    ControllerRig rig(c);
    rig.SetBool("go", true);
    rig.EvaluateMachine(0, 0.1f);
    EXPECT_EQ(rig.Memory(0).m_CurrentStateIndex, 1u);
    // The first machine has used the trigger, yet it has to read as set, or the second would miss
    // it.
    EXPECT_TRUE(rig.GetBool("go"));
    rig.EvaluateMachine(1, 0.1f);
    EXPECT_EQ(rig.Memory(1).m_CurrentStateIndex, 1u);
    // Clearing is a separate step that belongs after the last machine of the frame.
    rig.ResetConsumedTriggers();
    EXPECT_FALSE(rig.GetBool("go"));
}

TEST(StateMachineEvaluation, MachineWithoutOwningLayerUsesItsPrivateRequest)
{
    Controller c = Simple();
    Transition t = To(1, {kMoving}, 0);
    t.offset = 0.3f;
    c.machines[0].states[0].transitions = {t};
    c.machines.push_back(c.machines[0]);
    c.layers = {{0, 0, 1}}; // nothing plays machine 1 as motion set 0
    ControllerRig rig(c);
    rig.SetBool("moving", true);
    rig.EvaluateMachine(1, 0.1f);
    const StateMachineMemory& m = rig.Memory(1);
    EXPECT_EQ(m.m_CurrentStateIndex, 1u);
    // Even an ordinary transition hands its start time over through a request. It has been used up
    // by the end of the evaluation, with B placed at the offset 0.3.
    EXPECT_FALSE(m.m_ActiveGotoState);
    EXPECT_NEAR(m.m_CurrentStatePreviousTime, 0.3f, 1e-6f);
    // Machine 1 has no layer of its own, so the shared request of layer 0 must stay as it was.
    EXPECT_EQ(rig.input->m_GotoStateRequests[0].m_StateID, 0u);
    EXPECT_FLOAT_EQ(rig.input->m_GotoStateRequests[0].m_NormalizedTime, 0);
}

TEST(StateMachineEvaluation, PlayRequests)
{
    ControllerRig rig(Simple());
    rig.Step(0.1f);
    // No state matches, so nothing starts, but the request is not dropped either.
    rig.Play(0, "Unknown");
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Memory().m_ActiveGotoState); // stays pending
    EXPECT_FALSE(rig.Memory().m_InTransition);

    // Replaces the pending request: state C from normalized time 0.5, blended over 0.25 seconds.
    rig.Play(0, "C", 0.5f, 0.25f);
    rig.Step(0.1f);
    const StateMachineMemory& m = rig.Memory();
    EXPECT_TRUE(m.m_InTransition && m.m_InDynamicTransition);
    EXPECT_EQ(m.m_NextStateIndex, 2u);
    // A play request has no entry in any transition list, hence -1 while a transition runs.
    EXPECT_EQ(m.m_TransitionIndex, -1);
    EXPECT_EQ(rig.Output().m_NextStateEventFlags, 25u);
    EXPECT_NEAR(m.m_NextStatePreviousTime, 0.5f, 1e-6f);

    // Progress counts from the starting frame, 0.1 / 0.25 = 0.4, unlike a transition from a list,
    // which starts at 0. The next two steps reach 0.8 and then pass 1, which makes C current.
    EXPECT_NEAR(m.m_TransitionTime, 0.1f / 0.25f, 1e-6f);
    rig.Step(0.1f);
    rig.Step(0.1f);
    EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 2u);

    // By path ID, duration 0: done in one frame.
    rig.Play(0, "Base.D", 0, 0);
    rig.Step(0.1f);
    EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 3u);
    EXPECT_FALSE(rig.Memory().m_InDynamicTransition);
}

TEST(StateMachineEvaluation, SelectorsSendMessagesAndChooseByConditions)
{
    Controller c = Simple({{"moving", kBoolType}, {"x", kBoolType, 1}});
    Selector entry;
    entry.entry = true;
    entry.name = "Sub";
    // The first entry fails because "moving" is unset, so the second one, on "x", picks state 2.
    entry.transitions = {{3, {{1, "moving", 0}}}, {2, {{1, "x", 0}}}};
    c.machines[0].selectors = {entry};
    // The encoding sends the transition to a selector instead of a state; with nothing added it is
    // selector 0.
    c.machines[0].states[0].transitions = {To(kSelectorStateEncoding, {{1, "x", 0}})};
    {
        ControllerRig rig(c);
        Host host;
        rig.host = &host;
        rig.Step(0.1f);
        // State C is reached within one step: the selector is resolved during the transition
        // search and is never a current state itself.
        EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 2u);
        EXPECT_EQ(rig.Memory().m_TransitionType, 1u | 2u);
        ASSERT_EQ(host.sent.size(), 1u);
        // One message, carrying the selector's path ID and layer 0.
        EXPECT_EQ(host.sent[0], (std::vector<uint32_t>{32, ID("Sub"), 0}));
    }
    {
        // A behaviour that destroys the animator stops the evaluation.
        ControllerRig rig(c);
        Host host;
        host.destroyOnMessage = true;
        rig.host = &host;
        rig.Step(0.1f);
        // After the message the host no longer accepts any, so the transition is abandoned: A
        // stays current and no mixer is set up for a destination.
        EXPECT_EQ(rig.Memory().m_TransitionIndex, -1);
        EXPECT_EQ(rig.Memory().m_CurrentStateIndex, 0u);
        EXPECT_EQ(rig.Playables().At(0, kNextStateSide).kind, RecordingPlayables::Kind::None);
    }
}

TEST(StateMachineEvaluation, MissingLeafClipKeepsOrdinalsAligned)
{
    Controller c = Simple({{"blend", kFloatType, 2}});
    TreeNode root;
    root.x = "blend";
    root.thresholds = {0, 1, 2};
    root.children = {1, 2, 3};
    TreeNode missing = Leaf(9)[0]; // no such clip
    // The root comes first and its children are positions in this list, so the absent clip belongs
    // to child 2, in the middle.
    c.machines[0].states[0].trees = {{root, Leaf(0)[0], missing, Leaf(1)[0]}};
    ControllerRig rig(c);
    rig.Step(0.1f);
    const RecordingPlayables::Slot& mixer = rig.Playables().At(0, kCurrentStateSide);
    ASSERT_EQ(mixer.inputs.size(), 3u);
    // The leaf without a clip still takes up input 1. If it were skipped, clip 1 would slide into
    // that place and receive the wrong weight.
    EXPECT_TRUE(mixer.inputs[1].empty);
    // The blend value 2 sits exactly on the last threshold, which gives that child the full weight
    // and the first child none.
    EXPECT_FLOAT_EQ(mixer.inputs[2].weight, 1.0f);
    EXPECT_EQ(mixer.inputs[2].clip, 1u);
    EXPECT_FLOAT_EQ(mixer.inputs[0].weight, 0.0f);
    EXPECT_EQ(mixer.inputs[2].setup.m_FullPathID, ID("Layer.Base.A"));
}

TEST(StateMachineEvaluation, StateWithoutMotionHoldsItsPose)
{
    Controller c = Simple();
    c.machines[0].states[0].trees.clear();
    c.machines[0].states[0].writeDefaults = false;
    c.machines[0].states[0].transitions = {To(1, {kMoving}, 0.5f)};
    ControllerRig rig(c);
    rig.Step(0.1f);
    const RecordingPlayables::Slot& mixer = rig.Playables().At(0, kCurrentStateSide);
    // A state without motion still gets one input, with no clip behind it.
    ASSERT_EQ(mixer.inputs.size(), 1u);
    EXPECT_EQ(mixer.inputs[0].clip, kNoIndex);
    EXPECT_FLOAT_EQ(rig.Memory().m_MotionSetAutoWeightArray[0], 0.0f);
    // Only the destination has motion: it takes the whole motion set and
    // the auto weight fades in with the transition.
    rig.SetBool("moving", true);
    rig.Step(0.1f);
    rig.Step(0.1f);
    EXPECT_FLOAT_EQ(rig.Playables().At(0, kNextStateSide).weight, 1.0f);
    // The first step starts the transition at 0 and the second brings it to 0.1 / 0.5 = 0.2. The
    // auto weight follows that, while the next side already has its full weight.
    EXPECT_NEAR(rig.Memory().m_MotionSetAutoWeightArray[0], rig.Memory().m_TransitionTime, 1e-6f);
}

TEST(StateMachineEvaluation, NoStatesClearsAutoWeights)
{
    Controller c;
    Machine m;
    c.machines = {m};
    c.layers = {{}};
    ControllerRig rig(c);
    // A leftover value, so that the 0 below must have been written by the evaluation.
    rig.Memory().m_MotionSetAutoWeightArray[0] = 0.7f;
    rig.Step(0.1f);
    EXPECT_EQ(rig.Memory().m_MotionSetAutoWeightArray[0], 0.0f);
}
