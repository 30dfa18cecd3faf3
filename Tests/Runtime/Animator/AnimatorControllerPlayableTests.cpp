// The controller playable over blocks described in a few lines: its tree,
// the parameter results, the state queries, play requests, layer weights
// and the frame step that runs the state machines.
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/Director/Director.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include <cmath>
#include <limits>

using namespace animatortest;
using animator::AnimatorControllerPlayable;

namespace
{
// A controller over a block built by the test, with an animation set whose
// integer-binding array the test fills.
class BlockController : public RuntimeAnimatorController
{
    ORVEX_OBJECT_CLASS(BlockController, RuntimeAnimatorController, 1096)
public:
    // Hands out the block without owning it. The pointer is null until Play fills it in, and the
    // memory belongs to the fixture's blockAllocator.
    const animrt::ControllerConstant* GetControllerConstant() override { return block; }
    animrt::AnimationSet* GetAnimationSet() override { return &set; }
    const AnimationClipVector& GetAnimationClips() const override { return clips; }
    EngineString StringFromID(uint32_t) const override { return EngineString(); }
    const StateMachineBehaviourVector& GetStateMachineBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        // Returned by address, so a test may fill the description after Play, as long as it does
        // so before the playable is asked to create its behaviours.
        return &description;
    }
    void CollectAnimationClips(AnimationClipVector& out) const override
    {
        for (const PPtr<AnimationClip>& clip : clips)
            out.push_back(clip);
    }

    animrt::ControllerConstant* block = nullptr;
    animrt::AnimationSet set;
    // Backs set.m_IntegerRemap with one entry per value of the block. An entry of -1 leaves the
    // value unbound; a test writes 0 to bind a parameter to animated value 0. Change entries in
    // place only: resizing could move the storage and leave the set's raw pointer dangling.
    std::vector<int32_t> remap;
    AnimationClipVector clips;
    StateMachineBehaviourVector behaviours;
    StateMachineBehaviourVectorDescription description;
};

using ctltest::Condition;
using ctltest::Controller;
using ctltest::Machine;
using ctltest::Named;
using ctltest::State;
using ctltest::Transition;

// A state whose single blend tree is one leaf on clip index clip. The index refers to the
// controller's clip list, which BlockController leaves empty, so these states run without a real
// clip.
State Playing(const std::string& name, uint32_t clip)
{
    State s = Named(name);
    s.trees = {ctltest::Leaf(clip)};
    return s;
}

Transition To(uint32_t destination, std::vector<Condition> conditions, float duration)
{
    Transition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.fixed = true;
    return t;
}

// Idle (0) to Walk (1) while "moving" is set, Walk back on "stop" (a
// trigger); a third state Run (2).
Controller IdleWalk()
{
    Controller c;
    // The defaults matter to the tests: speed starts at 1.0, which is what a read must still
    // return after a refused SetFloat, and stop is a trigger so that its reset after use can be
    // observed.
    c.params = {{"moving", animrt::kBoolType},
                {"stop", animrt::kTriggerType},
                {"speed", animrt::kFloatType, 1.0f},
                {"count", animrt::kIntType, 3}};
    Machine m;
    m.states = {Playing("Idle", 0), Playing("Walk", 1), Playing("Run", 2)};
    // The duration of 0.25 spans several steps of 0.1, so a test can look at the running
    // transition. Walk has no exit on "moving" being cleared; only "stop" leads back, and with no
    // blend time.
    m.states[0].transitions = {To(1, {{1, "moving", 0}}, 0.25f)};
    m.states[1].transitions = {To(0, {{1, "stop", 0}}, 0.0f)};
    c.machines = {m};
    c.layers = {{}};
    return c;
}

// The bridge as far as the behaviours of these tests need it: each one has
// a class, is shared between animators and journals its calls; the first
// call may release the playable's controller, as destroying the animator
// does.
std::vector<std::string> g_Calls;
// While this is set, Journal takes the controller off that playable. It must be null again before
// the playable goes away, which TearDown sees to.
AnimatorControllerPlayable* g_ReleaseOnCall = nullptr;
ScriptingClassPtr SomeClass(Object*)
{
    // Only needs to differ from null, because a behaviour without a class gets no entry. No class
    // object lies behind the value, so nothing here may dereference it.
    return reinterpret_cast<ScriptingClassPtr>(uintptr_t(16));
}
// The answer to every attribute query, whatever the name. False makes the playable clone
// behaviours instead of using the originals. It outlives a single test, so TearDown puts it back
// to true.
bool g_Shared = true;
bool Shared(Object*, const char*)
{
    return g_Shared;
}
int Journal(Object*, const StateMachineBehaviourCall& call)
{
    // Recorded before the release below, so that the call which releases the controller is itself
    // in the journal.
    g_Calls.push_back(call.methodName);
    // The pointer stays set, so any later call would release again and add an entry. A journal
    // with exactly one entry therefore proves that evaluation stopped after the first behaviour.
    if (g_ReleaseOnCall != nullptr)
        g_ReleaseOnCall->SetAnimatorController(nullptr);
    return kBehaviourCallRan;
}

class ControllerPlayableTest : public AnimatorAssetTest
{
protected:
    // Without this registration NewObject could not create the BlockController that Play needs.
    void AddClasses(std::vector<ExtraClass>& classes) override { classes.push_back(ClassOf<BlockController>()); }
    void TearDown() override
    {
        // Hooks and globals are restored before the playable is released, so nothing that the
        // release triggers can reach Journal while g_ReleaseOnCall is still set.
        ResetScriptBridgeHooks();
        g_Shared = true;
        g_Calls.clear();
        g_ReleaseOnCall = nullptr;
        if (playable != nullptr)
        {
            // Some tests have released the controller already, so this call must also work on a
            // playable that has none. It comes before the tree is destroyed and while the block's
            // arena still exists.
            playable->SetAnimatorController(nullptr);
            playable->DestroyTree(playable->GetAllocator());
        }
        DirectorManager::Get().Reset();
        AnimatorAssetTest::TearDown();
    }

    // Call this once per test and before any other helper. TearDown knows only the last playable,
    // so a second call would leave the first one's tree undestroyed.
    AnimatorControllerPlayable* Play(const Controller& description)
    {
        controller = NewObject<BlockController>();
        controller->block = ctltest::BuildController(description, blockAllocator);
        const animrt::ValueArrayConstant& values = *controller->block->m_Values;
        // Every value starts unbound, so by default no parameter counts as driven by a curve and
        // all of them can be set.
        controller->remap.assign(values.m_Count, -1);
        // Taken only after assign, which may allocate new storage. The set keeps this raw pointer,
        // so later edits to remap are seen without setting the controller again.
        controller->set.m_IntegerRemap = controller->remap.data();
        controller->set.m_IntegerRemapCount = values.m_Count;
        playable = animator::CreateAnimatorControllerPlayable();
        // Comes last because the playable builds its tree and records from the controller, whose
        // block and set must be complete by then.
        playable->SetAnimatorController(controller);
        return playable;
    }
    // Runs one frame of the state machines but does not evaluate the animation output; tests that
    // need output call Evaluate themselves. Step(0.0f) gives a frame whose two times are equal.
    void Step(float dt)
    {
        DirectorFrameData frame;
        // Each step gets a new number, starting at 1, and the member keeps the last one used so
        // that a test can compare it with GetLastFrame.
        frame.frameCounter = ++frameCounter;
        frame.previousTime = time;
        time += dt;
        frame.time = time;
        playable->PrepareFrame(frame);
    }
    // Indexed by state machine, not by layer: two layers on machine 0 share this record. The
    // reference points into the playable's records, so don't hold it across a release or change of
    // the controller.
    animrt::StateMachineMemory& MachineMemory(uint32_t machine = 0) const
    {
        return *playable->GetControllerRecords().m_Memory->m_StateMachineMemory[machine];
    }
    // The optional filled receives the playable's own result, 1 when a state was reported and 0
    // when there is none, as for the next state outside a transition.
    animrt::AnimatorStateInfo Info(int layer, int which, int* filled = nullptr) const
    {
        animrt::AnimatorStateInfo info;
        const int result = playable->GetLayerStateInfo(layer, which, info);
        if (filled)
            *filled = result;
        return info;
    }
    // Hashes the full path, so "Idle" becomes the ID of "Layer.Base.Idle". This is the form
    // compared with fullPathHash, hence the signed cast. GotoState also accepts the ID of the
    // short name.
    static int32_t StateID(const std::string& name) { return int32_t(ctltest::ID("Layer.Base." + name)); }

    // Owns the memory of the block. As a member of the fixture it is destroyed after TearDown, so
    // the block is still there while the playable lets go of it.
    animrt::ChainedAllocator blockAllocator;
    BlockController* controller = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    int32_t frameCounter = 0;
    double time = 0.0;
};
} // namespace

TEST_F(ControllerPlayableTest, TheTreeHasALayerMixerWithOneMotionSetMixerPerLayer)
{
    Controller c = IdleWalk();
    c.machines[0].motionSets = 2;
    // Both layers run on state machine 0 and differ in motion set, 0 and 1. That makes layer 1 a
    // synchronized layer: it has no states of its own to run.
    c.layers = {{0, 0, 1.0f}, {0, 1, 0.5f}};
    Play(c);
    ASSERT_EQ(playable->GetInputCount(), 1);
    animator::AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->GetInputCount(), 2);
    animator::MotionSetPlayables* table = playable->GetStateMachinePlayables(0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_MotionSetCount, 2u);
    for (int j = 0; j < 2; ++j)
    {
        animator::AnimationPlayable* mixer = layers->GetAnimationInput(j);
        // The layer mixer's input and the entry in the machine's table must be the same object,
        // since the table is how the state machine side reaches the mixer it fills.
        EXPECT_EQ(mixer, table->GetMotionSetMixer(uint32_t(j)));
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->GetInputCount(), 2);
    }
    // A second rebuild replaces the tree, never stacks a second one.
    playable->Rebuild();
    EXPECT_EQ(playable->GetInputCount(), 1);
    EXPECT_EQ(playable->GetLayerCount(), 2);

    // Without a controller the queries must answer with zero or null instead of touching released
    // records.
    playable->SetAnimatorController(nullptr);
    EXPECT_FALSE(playable->IsValid());
    EXPECT_EQ(playable->GetLayerCount(), 0);
    EXPECT_EQ(playable->GetLayerMixer(), nullptr);
}

// The cases below pin the result codes: 1 for success, 2 for a parameter of another type, 4 for an
// unknown ID, 8 when there is no controller and 16 for a write to a parameter driven by a curve.
TEST_F(ControllerPlayableTest, ParameterOperationsAnswerWithTheirCodes)
{
    Play(IdleWalk());
    const uint32_t moving = ctltest::ID("moving"), stop = ctltest::ID("stop"), speed = ctltest::ID("speed"),
                   count = ctltest::ID("count"), missing = ctltest::ID("missing");
    // Any entry other than -1 would do for this test's purpose; 0 binds speed to animated value 0.
    // The edit comes after Play and takes effect because the set points at this array.
    controller->remap[size_t(animrt::FindValueIndex(controller->block->m_Values.Get(), speed))] = 0;
    float f = -1;
    int32_t i = -1;
    bool b = true;
    EXPECT_EQ(playable->SetFloat(speed, 5.0f), 16); // driven by a curve: left alone
    // Reading a driven parameter is still allowed. It returns the default 1.0 and not the refused
    // 5.0.
    EXPECT_EQ(playable->GetFloat(speed, &f), 1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(playable->SetBool(stop, true), 1); // a trigger takes bools
    EXPECT_EQ(playable->GetBool(stop, &b), 1);
    EXPECT_TRUE(b);
    EXPECT_EQ(playable->ResetTrigger(stop), 1);
    EXPECT_EQ(playable->GetBool(stop, &b), 1);
    EXPECT_FALSE(b);
    // A read of the wrong type clears its output as well as reporting 2: i goes from -1 to 0, so a
    // caller never keeps a stale number.
    EXPECT_EQ(playable->GetInteger(speed, &i), 2);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(playable->SetInteger(moving, 1), 2);
    EXPECT_EQ(playable->SetInteger(count, 7), 1);
    EXPECT_EQ(playable->GetInteger(count, &i), 1);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(playable->SetFloat(missing, 1.0f), 4);
    EXPECT_EQ(playable->GetBool(missing, &b), 4);

    playable->SetAnimatorController(nullptr);
    // Starts at 3 so that the 0 found afterwards shows that GetFloat wrote to it even though there
    // is no controller.
    f = 3;
    EXPECT_EQ(playable->SetFloat(speed, 1.0f), 8);
    EXPECT_EQ(playable->GetFloat(speed, &f), 8);
    EXPECT_EQ(f, 0.0f);
}

TEST_F(ControllerPlayableTest, ACurveDrivenParameterFollowsTheEvaluatedValue)
{
    Play(IdleWalk());
    const uint32_t speed = ctltest::ID("speed");
    // Connects speed to animated value 0, the only float in the value array created next. After
    // evaluation the playable uses this entry to find what to copy back.
    controller->remap[size_t(animrt::FindValueIndex(controller->block->m_Values.Get(), speed))] = 0;
    animrt::KinetraAllocator allocator(kMemAnimation);
    animrt::ValueArrayConstant* animated = animrt::CreateValueArrayConstant(animrt::kFloatType, 1, allocator);
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(animated, false, 0, false, allocator);
    // Stands in for a curve's result. It has to be written before Evaluate, and it survives
    // because no connected input overwrites it.
    output->m_Values->m_FloatValues[0] = 0.75f;
    animator::AnimationEvaluationContext context;
    context.m_Values = animated;
    animator::AnimationEvaluationInput input;
    // Only the copy is looked at: the controller's own tree has no input.
    playable->SetAnimatorController(controller);
    // Must follow the call that sets the controller, since a controller brings a tree on input 0.
    // A connected tree could write over the 0.75 before it is copied.
    animator::DisconnectAnimationInput(playable, 0);
    playable->Evaluate(context, input, *output);
    float f = 0;
    EXPECT_EQ(playable->GetFloat(speed, &f), 1);
    // The default is 1.0, so 0.75 can only have come from the output's values.
    EXPECT_EQ(f, 0.75f);
    // The output was created from the value constant, so it goes first.
    animrt::DestroyPlayableOutput(output, allocator);
    animrt::DestroyValueArrayConstant(animated, allocator);
}

TEST_F(ControllerPlayableTest, TheFrameStepRunsTheStateMachinesAndConsumesTriggers)
{
    Play(IdleWalk());
    Step(0.0f); // no time step: the first evaluation is still to come
    // m_FirstEval counts the stages of the start: 0 before the first real step, 1 after a step
    // with time in it, and 2 once FinishFirstPass has been called at the end of this test.
    EXPECT_EQ(playable->GetControllerRecords().m_Memory->m_FirstEval, 0u);
    Step(0.1f);
    EXPECT_EQ(playable->GetControllerRecords().m_Memory->m_FirstEval, 1u);
    EXPECT_EQ(playable->GetLastFrame(), frameCounter);
    EXPECT_EQ(Info(0, animator::kLayerCurrentState).fullPathHash, StateID("Idle"));
    // Starts at -1 so that the 0 checked below must have been written by the query.
    int filled = -1;
    Info(0, animator::kLayerNextState, &filled);
    EXPECT_EQ(filled, 0); // no transition: no next state

    playable->SetBool(ctltest::ID("moving"), true);
    Step(0.1f);
    EXPECT_TRUE(playable->IsInTransition(0));
    EXPECT_EQ(Info(0, animator::kLayerNextState, &filled).fullPathHash, StateID("Walk"));
    EXPECT_EQ(filled, 1);
    // Four more steps add 0.4 to the time, well past the transition's 0.25, so the blend is
    // certain to have ended.
    for (int i = 0; i < 4; ++i)
        Step(0.1f);
    EXPECT_FALSE(playable->IsInTransition(0));
    EXPECT_EQ(Info(0, animator::kLayerCurrentState).fullPathHash, StateID("Walk"));
    // The state left by the completed transition reports its end.
    const animrt::AnimatorStateInfo exit = Info(0, animator::kLayerExitState);
    EXPECT_EQ(exit.fullPathHash, StateID("Idle"));
    EXPECT_EQ(exit.normalizedTime, 1.0f);

    // Cleared before the trigger is set: with "moving" still on, Idle would start towards Walk
    // again as soon as it was reached.
    playable->SetBool(ctltest::ID("moving"), false);
    playable->SetTrigger(ctltest::ID("stop"));
    Step(0.1f);
    bool stop = true;
    playable->GetBool(ctltest::ID("stop"), &stop);
    EXPECT_FALSE(stop); // consumed by the transition, reset after the machines ran
    Step(0.1f);
    EXPECT_EQ(Info(0, animator::kLayerCurrentState).fullPathHash, StateID("Idle"));
    playable->FinishFirstPass();
    EXPECT_EQ(playable->GetControllerRecords().m_Memory->m_FirstEval, 2u);
}

TEST_F(ControllerPlayableTest, GotoStateWritesTheLayersRequest)
{
    Play(IdleWalk());
    Step(0.1f);
    // A reference into the playable's input record, read again after each request. It stays usable
    // because this test never changes the controller.
    const animrt::GotoStateRequest& request = playable->GetControllerRecords().m_Input->m_GotoStateRequests[0];
    // Minus infinity means that the caller gave no start time. The request then stores 0, while a
    // given time such as 0.5 is passed through unchanged.
    const float never = -std::numeric_limits<float>::infinity();

    // Asking for the current state without a start time leaves the machine alone. The later call
    // with 0.5 does raise a request, although Idle is still current.
    playable->GotoState(0, uint32_t(StateID("Idle")), never, 0.0f, 0.0f);
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState); // already there
    // No Step follows, so the request stays in the record and its fields can be compared one by
    // one.
    playable->GotoState(0, ctltest::ID("Walk"), never, 0.5f, 0.25f);
    EXPECT_TRUE(MachineMemory().m_ActiveGotoState);
    EXPECT_EQ(request.m_StateID, ctltest::ID("Walk"));
    EXPECT_EQ(request.m_NormalizedTime, 0.0f);
    EXPECT_EQ(request.m_TransitionDuration, 0.5f);
    EXPECT_EQ(request.m_TransitionTime, 0.25f);

    // No frame runs here to consume the request, so the flag is cleared by hand. Left set, it
    // would make the next check pass whatever GotoState did.
    MachineMemory().m_ActiveGotoState = false;
    playable->GotoState(-1, 0, 0.5f, 0.0f, 0.0f); // layer -1 with ID 0 is layer 0
    EXPECT_TRUE(MachineMemory().m_ActiveGotoState);
    EXPECT_EQ(request.m_NormalizedTime, 0.5f);
    MachineMemory().m_ActiveGotoState = false;
    playable->GotoState(-1, ctltest::ID("Run"), 0.0f, 0.0f, 0.0f); // found in the owning layer
    EXPECT_TRUE(MachineMemory().m_ActiveGotoState);
    EXPECT_EQ(request.m_StateID, ctltest::ID("Run"));

    MachineMemory().m_ActiveGotoState = false;
    MessageLog log;
    {
        ConsoleCapture quiet;
        // With layer -1 the layer is looked up from the state ID. An unknown ID finds no owner, so
        // the index stays -1 and a second message reports it.
        playable->GotoState(-1, ctltest::ID("Nowhere"), 0.0f, 0.0f, 0.0f);
    }
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState);
    const std::string text = MessageLog::Text();
    const size_t notFound = text.find("Animator.GotoState: State could not be found");
    ASSERT_NE(notFound, std::string::npos) << text;
    // Searching from the first message onwards also checks the order: the state lookup complains
    // before the layer index does.
    EXPECT_NE(text.find("Invalid Layer Index '-1'", notFound), std::string::npos) << text;
}

TEST_F(ControllerPlayableTest, ASynchronizedLayerRefusesGotoStateAndWeighsByItsAutoWeight)
{
    Controller c = IdleWalk();
    c.machines[0].motionSets = 2;
    c.layers = {{0, 0, 0.3f}, {0, 1, 0.5f}};
    Play(c);
    MessageLog log;
    {
        ConsoleCapture quiet;
        // Layer 1 follows the machine of layer 0, so a request through it would move both layers;
        // it is refused with a message. The next call fails because 5 is beyond the two layers.
        playable->GotoState(1, ctltest::ID("Walk"), 0.0f, 0.0f, 0.0f);
        playable->GotoState(5, ctltest::ID("Walk"), 0.0f, 0.0f, 0.0f);
    }
    // Both layers use machine 0, so this one flag covers both refused calls.
    EXPECT_FALSE(MachineMemory().m_ActiveGotoState);
    EXPECT_NE(MessageLog::Text().find("Calling Animator.GotoState on Synchronize layer"), std::string::npos);
    EXPECT_NE(MessageLog::Text().find("Invalid Layer Index '5'"), std::string::npos);

    Step(0.1f);
    MachineMemory().m_MotionSetAutoWeightArray[1] = 0.6f;
    playable->GetControllerRecords().m_Memory->m_LayerWeights[1] = 0.5f;
    // Called directly with no time step, so the weights written above are applied to the mixer
    // without a whole frame in between.
    playable->EvaluateStateMachines(0.0f);
    animator::AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    // Holds although layer 0 was described with a weight of 0.3.
    EXPECT_EQ(Playable::GetInputWeight(layers, 0), 1.0f); // layer 0 always counts whole
    // Reads the automatic weight again instead of using 0.6, so the check still holds if the
    // evaluation has computed a new one. With 0.6 the product would be 0.3.
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(layers, 1), 0.5f * MachineMemory().m_MotionSetAutoWeightArray[1]);
}

TEST_F(ControllerPlayableTest, ALeafWithoutAClipStillGetsItsClipPlayable)
{
    Play(IdleWalk()); // the controller lists no clips at all
    Step(0.1f);
    animator::MotionSetPlayables* table = playable->GetStateMachinePlayables(0);
    ASSERT_NE(table, nullptr);
    animator::AnimationPlayable* state = table->GetStatePlayable(0, animrt::kCurrentStateSide);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->GetInputCount(), 1);
    // The cast gives null for any other kind of playable, so this also checks the type of the
    // leaf.
    auto* leaf = dynamic_cast<animator::AnimationClipPlayable*>(state->GetAnimationInput(0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetClip(), nullptr);
    float duration = 0;
    // With no clip there is no length to report, so the call must return false rather than a
    // made-up duration.
    EXPECT_FALSE(table->GetClipAverageDuration(0, animrt::kCurrentStateSide, 0, duration));
}

TEST_F(ControllerPlayableTest, ABehaviourThatReleasesTheControllerStopsTheEvaluation)
{
    Controller c = IdleWalk();
    ctltest::Selector selector;
    selector.name = "Sub";
    // An empty condition list lets the selector pass straight on to state 1, Walk.
    selector.transitions = {{1, {}}};
    c.machines[0].selectors = {selector};
    // Replaces Idle's direct transition. The encoding constant as destination stands for selector
    // 0 instead of a state, so setting "moving" leads through "Sub", which is what calls its
    // behaviours.
    c.machines[0].states[0].transitions = {To(animrt::kSelectorStateEncoding, {{1, "moving", 0}}, 0.25f)};
    Play(c);
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    // The hooks must be in place before CreateStateMachineBehaviours, or no class is found and
    // both entries stay 0.
    hooks.behaviourScriptClass = &SomeClass;
    hooks.behaviourClassHasAttribute = &Shared;
    hooks.invokeStateMachineBehaviourMethod = &Journal;
    // Two behaviours on the selector's state machine, layer 0.
    for (int i = 0; i < 2; ++i)
        controller->behaviours.push_back(PPtr<Object>::FromInstanceID(NewObject<MessageRecorder>()->GetInstanceID()));
    // The range below selects two entries of this index list, and each entry in turn names a
    // position in controller->behaviours.
    controller->description.m_StateMachineBehaviourIndices = {0, 1};
    StateMachineBehaviourVectorDescription::Range range;
    range.first.m_StateID = ctltest::ID("Sub");
    range.second.m_Count = 2;
    controller->description.m_StateMachineBehaviourRanges = {range};
    playable->CreateStateMachineBehaviours(NewObject<MessageRecorder>());
    ASSERT_EQ(playable->GetStateMachineBehaviours().size(), 2u);
    EXPECT_EQ(playable->GetBehaviourHostContext().m_Playable, playable);

    Step(0.1f);
    // Drops whatever the first step journaled, so that only calls caused by the coming transition
    // are counted.
    g_Calls.clear();
    playable->SetBool(ctltest::ID("moving"), true);
    // The message moves the playable onto no controller: the second
    // behaviour, the other machines, the trigger reset and the weights are
    // skipped, and the released records outlive the running evaluation.
    g_ReleaseOnCall = playable;
    Step(0.1f);
    // Two behaviours are attached but only one call is journaled, so the second was skipped once
    // the first had released the controller.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnStateMachineEnter"}));
    EXPECT_FALSE(playable->IsValid());
    EXPECT_EQ(playable->GetAnimatorController(), nullptr);
    Step(0.1f); // nothing left to run
    EXPECT_EQ(g_Calls.size(), 1u);
}

TEST_F(ControllerPlayableTest, BehavioursAreClonedUnlessSharedAndOnlyTheirOwnCopiesDestroyed)
{
    Play(IdleWalk());
    MessageRecorder* shared = NewObject<MessageRecorder>();
    shared->SetName("Shared");
    MessageRecorder* unknown = NewObject<MessageRecorder>();
    controller->behaviours = {PPtr<Object>::FromInstanceID(shared->GetInstanceID()),
                              PPtr<Object>::FromInstanceID(unknown->GetInstanceID()), PPtr<Object>::FromInstanceID(0)};
    // Without the bridge no class is known: every entry stays 0.
    playable->CreateStateMachineBehaviours(nullptr);
    // Entries that fail are kept as 0 instead of being left out, so position i in this list still
    // matches behaviours[i].
    EXPECT_EQ(playable->GetStateMachineBehaviours().size(), 3u);
    for (int32_t id : playable->GetStateMachineBehaviours())
        EXPECT_EQ(id, 0);
    playable->DestroyStateMachineBehaviours();
    EXPECT_FALSE(playable->HasStateMachineBehaviours());

    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.behaviourScriptClass = &SomeClass;
    hooks.behaviourClassHasAttribute = &Shared;
    playable->CreateStateMachineBehaviours(nullptr);
    // A shared behaviour is used directly, so its entry is the original's own instance ID and not
    // that of a copy.
    EXPECT_EQ(playable->GetStateMachineBehaviours()[0], shared->GetInstanceID());
    playable->CreateStateMachineBehaviours(nullptr); // a second call adds nothing
    EXPECT_EQ(playable->GetStateMachineBehaviours().size(), 3u);
    playable->DestroyStateMachineBehaviours();
    // The playable did not create this object, so clearing its list must not destroy it.
    EXPECT_NE(InstanceIDToObject(shared->GetInstanceID()), nullptr);

    // Not shared: a copy per playable; one that is no script behaviour is
    // not kept (and not left behind).
    g_Shared = false;
    // Counts the live recorder objects, so a copy that was made and then forgotten shows up as a
    // higher number.
    const auto recorders = []
    {
        dynamic_array<Object*, alignof(Object*)> found;
        Object::FindObjectsOfType(MessageRecorder::kClassID, found, false);
        return found.size();
    };
    const size_t before = recorders();
    playable->CreateStateMachineBehaviours(nullptr);
    // A MessageRecorder is not a script behaviour, so its copy is rejected and the entry is 0. The
    // unchanged count then shows that the rejected copy was destroyed too.
    EXPECT_EQ(playable->GetStateMachineBehaviours()[0], 0);
    EXPECT_EQ(playable->GetStateMachineBehaviours()[1], 0);
    EXPECT_EQ(recorders(), before);
    playable->DestroyStateMachineBehaviours();
    EXPECT_NE(InstanceIDToObject(shared->GetInstanceID()), nullptr);
}

TEST_F(ControllerPlayableTest, AWholeEvaluationFinishesEveryLayerWithItsBodyMask)
{
    Controller c = IdleWalk();
    c.machines[0].motionSets = 2;
    c.layers = {{0, 0, 1.0f}, {0, 1, 1.0f}};
    Play(c);
    // Edits the block in place after Play to make layer 1 additive. The evaluation below has to
    // pick the mode up from the block.
    controller->block->m_LayerArray[1]->m_LayerBlendingMode = 1;
    Step(0.1f);
    animrt::KinetraAllocator allocator(kMemAnimation);
    animrt::ValueArrayConstant* animated = animrt::CreateValueArrayConstant(animrt::kFloatType, 1, allocator);
    // The defaults and the output are built from the same constant, so their layouts agree. The
    // constant must therefore outlive both.
    animrt::ValueArray* defaults = animrt::CreateValueArray(animated, allocator);
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(animated, false, 0, false, allocator);
    animator::AnimationEvaluationContext context;
    context.m_Values = animated;
    context.m_DefaultValues = defaults;
    animator::AnimationEvaluationInput input;
    // Binds the whole tree to this context before it is evaluated. The handles taken here are
    // given back by ReleaseTreeHandles, before the value arrays are destroyed.
    animator::AnimationPlayable::BindTree(playable, context);
    playable->FinishEvaluation(context, *output);
    animator::BeginPlayableEvaluation(context, input, *output);
    playable->Evaluate(context, input, *output);

    animator::AnimationLayerMixerPlayable* layers = playable->GetLayerMixer();
    for (int j = 0; j < 2; ++j)
    {
        const animator::AnimationLayerSettings* settings = layers->GetLayerSettings(j);
        ASSERT_NE(settings, nullptr);
        // Compares addresses: the mixer's settings point at the mask inside the block and hold no
        // copy, so the block must live as long as they are used.
        EXPECT_EQ(settings->m_BodyMask, &controller->block->m_LayerArray[j]->m_BodyMask);
        EXPECT_EQ(settings->m_Additive, j == 1);
    }
    EXPECT_FALSE(playable->GetTopologyChanged());
    animator::AnimationPlayable::ReleaseTreeHandles(playable);
    animrt::DestroyPlayableOutput(output, allocator);
    animrt::DestroyValueArray(defaults, allocator);
    animrt::DestroyValueArrayConstant(animated, allocator);
}
