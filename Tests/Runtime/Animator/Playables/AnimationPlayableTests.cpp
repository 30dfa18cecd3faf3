// The animation playables: the clip playable's clock and events, sampling
// into an output, the mixer's and layer mixer's blends, the pose capture,
// the topology flag and the evaluation steps around a root.
#include "PlayableTestSupport.h"

using namespace playabletest;

namespace
{
// Two guards shape the clock: a repeated frame counter is ignored, and a paused node takes no time
// from the frame it sits out. The previous time moves along with each real step, so it marks where
// the last span began.
TEST_F(PlayableTest, ClipClockAdvancesOncePerFrameAndHoldsWhilePaused)
{
    AnimationClipPlayable* node = NewClipPlayable(NewRampClip(), 0.0);
    node->m_Speed = 2.0f;
    // The frame spans 0.25 s and the speed is 2, so the clock moves by 0.5.
    node->PrepareFrame(Frame(1, 0.0, 0.25));
    EXPECT_FLOAT_EQ(node->GetTime(), 0.5);
    // The same frame again (a second walk reaching the node) changes nothing.
    node->PrepareFrame(Frame(1, 0.0, 0.25));
    EXPECT_FLOAT_EQ(node->GetTime(), 0.5);
    EXPECT_FLOAT_EQ(node->GetPreviousTime(), 0.0f);

    node->SetPlayState(0);
    node->PrepareFrame(Frame(2, 0.25, 0.5));
    EXPECT_FLOAT_EQ(node->GetTime(), 0.5);
    node->SetPlayState(1);
    // Only this frame's own 0.25 s counts, doubled by the speed: 0.5 + 0.5 = 1.0. Had the paused
    // quarter second been made up, the clock would stand at 1.5.
    node->PrepareFrame(Frame(3, 0.5, 0.75));
    EXPECT_FLOAT_EQ(node->GetTime(), 1.0);
    EXPECT_FLOAT_EQ(node->GetPreviousTime(), 0.5f);
}

// An event range runs from the node's previous time to its current time. SetTime moves the current
// time into the previous one, so a jump yields a range across everything it skipped.
TEST_F(PlayableTest, ClipEventsByWeightAndFlagsAndSetTimeSpansTheJump)
{
    AnimationClip* clip = NewRampClip();
    // At the end: the clip's length stays 1 s.
    AnimationEvent event;
    event.time = 1.0f;
    event.functionName = "Step";
    clip->AddEvent(event);
    AnimationClipPlayable* node = NewClipPlayable(clip, 0.25);
    // NewClipPlayable has already set the time to 0.25, so this second call leaves 0.25 as the
    // previous time and 0.75 as the current one.
    node->SetTime(0.75);
    EXPECT_FLOAT_EQ(node->GetPreviousTime(), 0.25f);

    std::vector<AnimationClipEventRange> events;
    node->CollectEvents(0.0f, events);
    EXPECT_TRUE(events.empty()) << "flags 128 at weight 0 collect nothing";

    // The state info is set after the first, empty collection; the range gathered next carries it
    // along with the weight it was collected at.
    node->m_StateInfo.fullPathHash = 77;
    node->CollectEvents(0.5f, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Clip, clip);
    EXPECT_FLOAT_EQ(events[0].m_FromTime, 0.25f);
    EXPECT_FLOAT_EQ(events[0].m_ToTime, 0.75f);
    EXPECT_FLOAT_EQ(events[0].m_Weight, 0.5f);
    EXPECT_EQ(events[0].m_StateInfo.fullPathHash, 77);
    EXPECT_EQ(events[0].m_ClipInstanceID, clip->GetInstanceID());

    // Flag bit 0 collects at weight 0 too and widens a range from the start.
    node->SetTime(0.0);
    // Going to 0 first makes 0 the previous time of the next call. Without it the range would
    // start at the 0.75 left from above, and not at the clip's start.
    node->SetTime(0.5);
    node->SetEventFlags(kClipEventsAtEnds);
    // Cleared so that the range collected above cannot pass for the one expected here.
    events.clear();
    node->CollectEvents(0.0f, events);
    ASSERT_EQ(events.size(), 1u);
    // The start is moved just below 0, so that time 0 itself lies inside the range and not on its
    // edge.
    EXPECT_FLOAT_EQ(events[0].m_FromTime, -0.000001f);
    EXPECT_FLOAT_EQ(events[0].m_ToTime, 0.5f);

    // A clip without events collects nothing whatever the weight.
    events.clear();
    NewClipPlayable(NewRampClip(), 0.5)->CollectEvents(1.0f, events);
    EXPECT_TRUE(events.empty());
}

// Values a clip does not drive are handled at two points: the node fills them itself when
// m_NoDefaults is off, otherwise they stay unmarked until the end step. The fixture's Evaluate
// stops before that step, which makes the difference visible.
TEST_F(PlayableTest, ClipSamplesItsCurvesAndUnanimatedValuesFollowNoDefaults)
{
    AnimationClipPlayable* node = NewClipPlayable(NewRampClip(), 0.5);
    Evaluate(node);
    // Halfway through the ramps: 0 + 0.5 * 10 = 5 for curve 0, and 4 + 0.5 * 4 = 6 for curve 1.
    EXPECT_FLOAT_EQ(Value(0), 5.0f);
    EXPECT_FLOAT_EQ(Value(1), 6.0f);
    EXPECT_TRUE(Written(0) && Written(1));
    EXPECT_FALSE(Written(2));

    // The fixture's defaults are 100 plus the index, so value 2 must come out as 102 and count as
    // written.
    node->m_NoDefaults = false;
    Evaluate(node);
    EXPECT_TRUE(Written(2));
    EXPECT_FLOAT_EQ(Value(2), 102.0f);

    // The end step gives the unwritten values their defaults.
    node->m_NoDefaults = true;
    Evaluate(node);
    // Called by hand on the output just evaluated. It must leave the sampled 5 alone and touch
    // just the values whose mask is still clear.
    EndPlayableEvaluation(context, input, *m_Output);
    EXPECT_FLOAT_EQ(Value(0), 5.0f);
    EXPECT_FLOAT_EQ(Value(2), 102.0f);
}

// A node that finds no clip data to sample falls back on m_NoDefaults alone: on, it leaves the
// mask clear; off, it writes the defaults to all three values.
TEST_F(PlayableTest, ClipWithoutAClipOrOutsideTheClipListWritesNothing)
{
    struct Case
    {
        bool withClip;
        bool listed;
        bool noDefaults;
        bool written;
    };
    const Case cases[] = {
        {false, false, true, false},
        {false, false, false, true},
        {true, false, true, false},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = c.withClip ? NewRampClip() : nullptr;
        if (c.withClip && !c.listed)
        {
            // NewRampClip has just listed the clip and pointed the context at the list. Both are
            // taken back before Evaluate binds the node, so that the binding finds no entry for
            // its clip.
            m_Entries.clear();
            context.m_Clips = nullptr;
            context.m_ClipCount = 0;
        }
        AnimationClipPlayable* node = NewClipPlayable(clip, 0.5);
        node->m_NoDefaults = c.noDefaults;
        Evaluate(node);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Written(i), c.written) << c.withClip << c.noDefaults << i;
        if (c.written)
        {
            // 101 is the default of value 1; a sample of the ramp at 0.5 would have given 6.
            EXPECT_FLOAT_EQ(Value(1), 101.0f);
        }
    }
}

// Binding is sticky: BindTree leaves a bound clip node as it is, so trees can be bound again
// before each evaluation. Only after ReleaseTreeHandles or Unbind does the next BindTree look at
// the context it is given.
TEST_F(PlayableTest, RebindingKeepsWhatABoundClipMadeUntilUnbound)
{
    AnimationClipPlayable* node = NewClipPlayable(NewRampClip(), 0.5);
    AnimationPlayable::BindTree(node, context);
    EXPECT_TRUE(node->IsBound());
    // A context without the clip does not undo the binding.
    AnimationEvaluationContext other = context;
    other.m_Clips = nullptr;
    other.m_ClipCount = 0;
    AnimationPlayable::BindTree(node, other);
    // Evaluated directly, since the fixture's Evaluate would bind and run with its own context.
    // The 5 can only come from the binding made earlier, as this context lists no clip.
    node->Evaluate(other, input, *m_Output);
    EXPECT_FLOAT_EQ(Value(0), 5.0f);
    // A released handle binds anew with the next context.
    AnimationPlayable::ReleaseTreeHandles(node);
    EXPECT_FALSE(node->IsBound());
    AnimationPlayable::BindTree(node, context);
    // A new time gives a new result, 0.25 * 10 = 2.5, so the 5 left in the output from before
    // cannot pass the check.
    node->SetTime(0.25);
    node->Evaluate(context, input, *m_Output);
    EXPECT_FLOAT_EQ(Value(0), 2.5f);
    node->Unbind();
    EXPECT_FALSE(node->IsBound());
    AnimationPlayable::BindTree(node, other);
    // No begin step runs here, so the mask still holds the flags of the last evaluation and has to
    // be cleared by hand for the check below to mean anything.
    animrt::ClearValueArrayMask(*m_Output->m_Mask);
    node->Evaluate(other, input, *m_Output);
    EXPECT_FALSE(Written(0));
    // The clip is the node's asset whether or not it is bound.
    EXPECT_EQ(node->GetSourceAsset(), node->GetClip());
}

// The probes show how the mixer routes its inputs: their counters tell whether an input was
// evaluated at all, and the recorded output tells whether it wrote straight into the mixer's
// output or into a separate one.
TEST_F(PlayableTest, MixerSkipsWeightZeroAndPassesASingleFullWeightInputThrough)
{
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    ProbePlayable* a = NewProbe(2.0f);
    ProbePlayable* b = NewProbe(6.0f);
    // An input index of -1 adds a new input at the end, so a becomes input 0 and b input 1. A new
    // input starts at weight 1, which is why only b's weight is changed.
    ASSERT_TRUE(ConnectAnimationPlayables(a, mixer, 0, -1));
    ASSERT_TRUE(ConnectAnimationPlayables(b, mixer, 0, -1));
    Playable::SetInputWeight(mixer, 1, 0.0f);

    Evaluate(mixer);
    EXPECT_EQ(b->evaluations, 0);
    ASSERT_EQ(a->evaluations, 1);
    EXPECT_EQ(a->lastOutput, m_Output) << "a single input at weight 1 writes the mixer's own output";
    EXPECT_FLOAT_EQ(Value(0), 2.0f);

    Playable::SetInputWeight(mixer, 0, 0.25f);
    Playable::SetInputWeight(mixer, 1, 0.75f);
    Evaluate(mixer);
    // With two weighted inputs neither may write into the shared output, or the second would
    // overwrite the first before they are blended: 0.25 * 2 + 0.75 * 6 = 5.
    EXPECT_NE(a->lastOutput, m_Output);
    EXPECT_FLOAT_EQ(Value(0), 0.25f * 2.0f + 0.75f * 6.0f);
    EXPECT_TRUE(Written(0));

    // A lone input below full weight blends with the default.
    Playable::SetInputWeight(mixer, 1, 0.0f);
    Evaluate(mixer);
    // The missing 0.75 is taken up by the default of value 0: 0.5 + 75 = 75.5.
    EXPECT_FLOAT_EQ(Value(0), 0.25f * 2.0f + 0.75f * 100.0f);

    // With no weight left, the mixer marks nothing as written, and does not fall back to the
    // defaults.
    Playable::SetInputWeight(mixer, 0, 0.0f);
    Evaluate(mixer);
    EXPECT_FALSE(Written(0));
}

// Both nodes share one clip but keep their own times, so the mixer sees its first and last frames:
// (0 + 10) / 2 = 5 and (4 + 8) / 2 = 6. Value 2 stays unwritten because neither input wrote it.
TEST_F(PlayableTest, MixerOfTwoClipsBlendsTheirSamples)
{
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    AnimationClip* clip = NewRampClip();
    ConnectAnimationPlayables(NewClipPlayable(clip, 0.0), mixer, 0, -1);
    ConnectAnimationPlayables(NewClipPlayable(clip, 1.0), mixer, 0, -1);
    Playable::SetInputWeight(mixer, 0, 0.5f);
    Playable::SetInputWeight(mixer, 1, 0.5f);
    Evaluate(mixer);
    EXPECT_FLOAT_EQ(Value(0), 5.0f);
    EXPECT_FLOAT_EQ(Value(1), 6.0f);
    EXPECT_FALSE(Written(2));
}

// The settings records grow with the inputs, one for each. Asking for a record past the last input
// gives null, before the first connection as well as at index 2 of two.
TEST_F(PlayableTest, LayerMixerGivesEachNewInputAZeroedSettingsRecord)
{
    auto* layers = CreateAnimationPlayable<AnimationLayerMixerPlayable>();
    EXPECT_EQ(layers->GetLayerSettings(0), nullptr);
    ConnectAnimationPlayables(NewProbe(1.0f), layers, 0, -1);
    ASSERT_NE(layers->GetLayerSettings(0), nullptr);
    // The first record is filled with non-default settings, so that the second connection would
    // give itself away if it reset the old record or copied it into the new one.
    animrt::HumanPoseMask body;
    *layers->GetLayerSettings(0) = AnimationLayerSettings{true, true, nullptr, &body};

    ConnectAnimationPlayables(NewProbe(2.0f), layers, 0, -1);
    ASSERT_EQ(layers->GetLayerSettingsCount(), 2);
    const AnimationLayerSettings* added = layers->GetLayerSettings(1);
    EXPECT_FALSE(added->m_RootMotion);
    EXPECT_FALSE(added->m_Additive);
    EXPECT_EQ(added->m_ValueMask, nullptr);
    EXPECT_EQ(added->m_BodyMask, nullptr);
    EXPECT_TRUE(layers->GetLayerSettings(0)->m_Additive) << "the first layer keeps its settings";
    EXPECT_EQ(layers->GetLayerSettings(2), nullptr);
}

// Layers are applied one after the other onto the running result. An override layer moves it
// toward its own value by its weight; an additive layer adds its weighted value on top.
TEST_F(PlayableTest, LayerMixerOverridesAndAddsInInputOrder)
{
    auto* layers = CreateAnimationPlayable<AnimationLayerMixerPlayable>();
    ConnectAnimationPlayables(NewProbe(2.0f), layers, 0, -1);
    ConnectAnimationPlayables(NewProbe(6.0f), layers, 0, -1);
    Playable::SetInputWeight(layers, 1, 0.5f);
    Evaluate(layers);
    // Layer 0 gives 2 at full weight, then layer 1 goes half the way from 2 to 6, which is 4.
    EXPECT_FLOAT_EQ(Value(0), 4.0f);
    EXPECT_TRUE(Written(0));
    EXPECT_FALSE(Written(1)) << "the output's mask is what the layers wrote";

    layers->GetLayerSettings(1)->m_Additive = true;
    Evaluate(layers);
    // Additive now, so the 6 counts as an offset: 2 + 3 = 5.
    EXPECT_FLOAT_EQ(Value(0), 2.0f + 0.5f * 6.0f);

    // A value mask keeps a layer off the values it leaves out.
    animrt::ValueArrayMask* none = animrt::CreateValueArrayMask(m_Values, m_Allocator);
    // A newly created mask has no value switched on, so layer 1 is held off value 0 and the 2 of
    // layer 0 remains.
    layers->GetLayerSettings(1)->m_ValueMask = none;
    Evaluate(layers);
    EXPECT_FLOAT_EQ(Value(0), 2.0f);
    // The settings keep just a pointer to the mask, so it is taken back before the mask is
    // destroyed.
    layers->GetLayerSettings(1)->m_ValueMask = nullptr;
    animrt::DestroyValueArrayMask(none, m_Allocator);
}

// A capture happens in FinishEvaluation, which is handed the output of the evaluation that just
// ended. The copy is what the node writes out when it is evaluated later.
TEST_F(PlayableTest, PosePlayableReplaysTheOutputCapturedOnRequest)
{
    auto* pose = CreateAnimationPlayable<AnimationPosePlayable>();
    AnimationPlayable::BindTree(pose, context);
    // Written by hand to stand for a pose that an earlier evaluation left in the output.
    m_Output->m_Values->m_FloatValues[1] = 42.0f;
    m_Output->m_Mask->m_FloatValues[1] = 1;
    pose->FinishEvaluation(context, *m_Output);
    // Binding has filled the node's own pose output with the defaults, so without a request it
    // still holds 101 and not 42.
    EXPECT_EQ(pose->GetPoseOutput()->m_Values->m_FloatValues[1], 101.0f) << "nothing captured unasked";

    pose->RequestCapture();
    pose->FinishEvaluation(context, *m_Output);
    // A request is good for one capture; the finish step that serves it also clears it.
    EXPECT_FALSE(pose->HasCaptureRequest());
    // Value and mask are both wiped, so that the 42 and its written flag below can only come from
    // the captured copy.
    animrt::ClearValueArrayMask(*m_Output->m_Mask);
    m_Output->m_Values->m_FloatValues[1] = 0.0f;
    pose->Evaluate(context, input, *m_Output);
    EXPECT_FLOAT_EQ(Value(1), 42.0f);
    EXPECT_TRUE(Written(1));
}

// GetTopologyChanged reads a node's own flag, while HasTopologyChanged also looks into its inputs.
// A change deep in a tree can thus be seen from the root without the nodes between being marked.
TEST_F(PlayableTest, TopologyFlagSetByStoredInputsClearedByConnectAndFinish)
{
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    auto* parent = CreateAnimationPlayable<AnimationMixerPlayable>();
    ConnectAnimationPlayables(mixer, parent, 0, -1);
    EXPECT_FALSE(parent->HasTopologyChanged());

    // A connection made on the node itself marks it, and its parents see it.
    ProbePlayable* probe = NewProbe(1.0f);
    // Playable::Connect leaves the flag set, unlike ConnectAnimationPlayables above, which clears
    // it again once the input is in place.
    ASSERT_TRUE(Playable::Connect(probe, mixer, 0, -1));
    EXPECT_TRUE(mixer->GetTopologyChanged());
    EXPECT_FALSE(parent->GetTopologyChanged());
    EXPECT_TRUE(parent->HasTopologyChanged());
    // Finishing the parent clears the whole subtree: the flag that made it answer true was the
    // mixer's, not its own.
    parent->FinishEvaluation(context, *m_Output);
    EXPECT_FALSE(parent->HasTopologyChanged());

    // Connecting null to input 0 takes the probe off, and this counts as a change too.
    ASSERT_TRUE(Playable::Connect(nullptr, mixer, 0, 0));
    EXPECT_TRUE(mixer->HasTopologyChanged());
    // The input is already empty by now, yet the call still clears the flag.
    DisconnectAnimationInput(mixer, 0);
    EXPECT_FALSE(mixer->HasTopologyChanged());
}

// A mixer has no parameters of its own. It hands the call to its animation inputs and combines
// their answers bit by bit, so one input's result is not hidden by another's.
TEST_F(PlayableTest, ParameterCallsOrTheInputsAnswersIntoOne)
{
    class Answering : public AnimationPlayable
    {
    public:
        int SetFloat(uint32_t, float) override { return 16; }
        int SetTrigger(uint32_t) override { return 4; }
    };
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    // With no inputs to ask, the answer is 1, the bit that remains in the combined answers below.
    EXPECT_EQ(mixer->SetFloat(1, 0.5f), 1);
    auto* answering = new Answering();
    // Created with new, so the node has to be queued with the director by hand.
    DirectorManager::Get().QueueCreated(answering);
    ConnectAnimationPlayables(answering, mixer, 0, -1);
    ConnectAnimationPlayables(NewProbe(0.0f), mixer, 0, -1);
    // A node that is no animation playable takes part in nothing.
    auto* plain = new Playable();
    DirectorManager::Get().QueueCreated(plain);
    ASSERT_TRUE(Playable::Connect(plain, mixer, 0, -1));
    // 1 | 16 = 17, and for the trigger 1 | 4 = 5. The plain node at input 2 adds no bit, and
    // asking for it as an animation input gives null.
    EXPECT_EQ(mixer->SetFloat(1, 0.5f), 17);
    EXPECT_EQ(mixer->SetTrigger(1), 5);
    EXPECT_EQ(mixer->GetAnimationInput(2), nullptr);
    EXPECT_EQ(mixer->GetSourceAsset(), nullptr);
}

// Nodes enter and leave the director through queues, so its list changes only when those are
// processed. The counts are compared just after such a step.
TEST_F(PlayableTest, DestroyTreeHandsEveryNodeToTheDirectorOnce)
{
    DirectorManager& manager = DirectorManager::Get();
    // Settles anything still queued, so that the first count is a firm base for the two later
    // ones.
    manager.ProcessPlayableQueues();
    const size_t before = manager.GetPlayables().size();
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    AnimationClipPlayable* clip = NewClipPlayable(NewRampClip(), 0.0);
    ConnectAnimationPlayables(clip, mixer, 0, -1);
    AnimationPlayable::BindTree(mixer, context);
    manager.ProcessPlayableQueues();
    EXPECT_EQ(manager.GetPlayables().size(), before + 2);

    std::vector<AnimationClip*> clips;
    mixer->CollectClips(clips);
    EXPECT_EQ(clips, std::vector<AnimationClip*>{clip->GetClip()});

    AnimationPlayable::ReleaseTreeHandles(mixer);
    EXPECT_FALSE(mixer->IsBound());
    // The repeated call must not hand over nodes that are already on their way out; the final
    // count has to fall by exactly the two nodes added.
    mixer->DestroyTree(m_Allocator);
    mixer->DestroyTree(m_Allocator);
    manager.ProcessPlayableQueues();
    EXPECT_EQ(manager.GetPlayables().size(), before);
}

// While a tree is evaluated, the velocity field holds a displacement unless velocities are blended
// directly. The end step then divides it by the frame's time.
TEST_F(PlayableTest, EndStepTurnsBlendedDisplacementsIntoVelocities)
{
    context.m_GenericMotion = true;
    // The fixture's output is created without motion data, so this test makes one that has it.
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(m_Values, true, 0, false, m_Allocator);
    struct Case
    {
        float deltaTime;
        bool linearBlending;
        float velocityX;
    };
    // A displacement of 3 over 0.5 s gives 6. A frame of no length gives 0 and no division by
    // zero, and with linear blending the 3 is already a velocity and stays.
    const Case cases[] = {{0.5f, false, 6.0f}, {0.0f, false, 0.0f}, {0.5f, true, 3.0f}};
    for (const Case& c : cases)
    {
        BeginPlayableEvaluation(context, input, *output);
        // Set after the begin step, at the point where a tree would have left its blended result.
        output->m_MotionOutput->m_Velocity = animrt::MakeFloat4(3.0f, 0, 0, 0);
        input.m_DeltaTime = c.deltaTime;
        input.m_LinearVelocityBlending = c.linearBlending;
        EndPlayableEvaluation(context, input, *output);
        EXPECT_FLOAT_EQ(output->m_MotionOutput->m_Velocity.x, c.velocityX) << c.deltaTime << c.linearBlending;
        EXPECT_FLOAT_EQ(output->m_MotionOutput->m_DeltaTime, c.deltaTime);
    }
    animrt::DestroyPlayableOutput(output, m_Allocator);
}
} // namespace

namespace
{
// The weight comes from the indexed value if the clip wrote it. Otherwise it is 1 without an
// avatar, and with a root motion bone it follows the clip's loop blend flag, 1 or 0.
TEST_F(PlayableTest, ClipGravityWeightFromItsValueOrItsLoopBlendByAvatar)
{
    animrt::AvatarConstant withRootBone;
    // An index of 0 or above gives the avatar a root motion bone, which brings the loop blend flag
    // into play.
    withRootBone.m_RootMotionBoneIndex = 0;
    struct Case
    {
        int32_t gravityIndex;
        const animrt::AvatarConstant* avatar;
        bool loopBlendPositionY;
        float gravity;
    };
    const Case cases[] = {
        {-1, nullptr, false, 1.0f},      {-1, &withRootBone, false, 0.0f},
        {-1, &withRootBone, true, 1.0f}, {1, &withRootBone, false, 6.0f}, // the clip wrote value 1
        {2, &withRootBone, true, 1.0f},                                   // value 2 is not written
    };
    context.m_GenericMotion = true;
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(m_Values, true, 0, false, m_Allocator);
    for (const Case& c : cases)
    {
        // Built here and not with NewRampClip, because the flag has to be set while the muscle
        // clip is being made.
        auto* clip =
            static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
        clip->WakeAfterLoad(kAwakeMadeInCode);
        clip->SetMuscleClip(
            [&](animrt::Allocator& allocator)
            {
                animrt::ClipMuscleConstant* constant = MakeRampMuscleClip(allocator);
                constant->m_LoopBlendPositionY = c.loopBlendPositionY;
                return constant;
            });
        animrt::AnimationSetClip entry;
        entry.m_Clip = clip->GetMuscleClip();
        entry.m_Arrays[3] = const_cast<int16_t*>(kFloatList);
        context.m_Clips = &entry;
        context.m_ClipCount = 1;
        context.m_GravityWeightIndex = c.gravityIndex;
        context.m_Avatar = c.avatar;
        AnimationClipPlayable* node = NewClipPlayable(clip, 0.5);
        AnimationPlayable::BindTree(node, context);
        BeginPlayableEvaluation(context, input, *output);
        node->Evaluate(context, input, *output);
        EXPECT_FLOAT_EQ(output->m_MotionOutput->m_GravityWeight, c.gravity)
            << c.gravityIndex << " " << (c.avatar != nullptr) << c.loopBlendPositionY;
        // The entry lives for one pass of the loop, so the node lets go of it before it
        // disappears.
        node->Unbind();
    }
    // The context still points to the last pass's entry, which is gone by now.
    context.m_Clips = nullptr;
    context.m_ClipCount = 0;
    animrt::DestroyPlayableOutput(output, m_Allocator);
}
} // namespace

namespace
{
// Curve 0 (0 to 10 over the second) also drives the motion's x.
animrt::ClipMuscleConstant* MakeMovingRampClip(animrt::Allocator& allocator)
{
    animrt::ClipMuscleConstant* constant = MakeRampMuscleClip(allocator);
    // Names the curve that drives the motion's x, so the motion follows the same ramp as value 0.
    constant->m_IndexArray.m_Data[0] = 0;
    return constant;
}

// One step of the clip is turned into a velocity in two ways. By default the displacement is
// blended and divided by the frame's time; with linear blending the velocity over the clip's own
// time is used, whatever the frame's length.
TEST_F(PlayableTest, RootMotionBlendsDisplacementsUnlessVelocitiesAreBlended)
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->WakeAfterLoad(kAwakeMadeInCode);
    clip->SetMuscleClip(MakeMovingRampClip);
    animrt::AnimationSetClip entry;
    entry.m_Clip = clip->GetMuscleClip();
    entry.m_Arrays[3] = const_cast<int16_t*>(kFloatList);
    context.m_Clips = &entry;
    context.m_ClipCount = 1;
    context.m_GenericMotion = true;
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(m_Values, true, 0, false, m_Allocator);

    // From 0.25 s to 0.5 s: 2.5 units over a clip delta of 0.25 s.
    AnimationClipPlayable* moving = NewClipPlayable(clip, 0.25);
    moving->SetTime(0.5);
    AnimationClipPlayable* still = NewClipPlayable(clip, 0.5);
    // Setting 0.5 twice makes the previous and current times equal, so this node contributes no
    // movement, only its share of the weight.
    still->SetTime(0.5);
    auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
    ConnectAnimationPlayables(moving, mixer, 0, -1);
    ConnectAnimationPlayables(still, mixer, 0, -1);
    struct Case
    {
        AnimationPlayable* root;
        float frameDelta;
        bool linearBlending;
        float velocityX;
    };
    // In numbers: 2.5 / 0.25 = 10, then 2.5 / 0.5 = 5, then 2.5 over the clip's 0.25 s = 10 again.
    // The mixer has half of 2.5 plus half of 0, and 1.25 / 0.25 = 5.
    const Case cases[] = {
        {moving, 0.25f, false, 10.0f},
        {moving, 0.5f, false, 5.0f}, // the displacement over the frame's time
        {moving, 0.5f, true, 10.0f},
        {mixer, 0.25f, false, 5.0f}, // half of the displacement
    };
    Playable::SetInputWeight(mixer, 0, 0.5f);
    Playable::SetInputWeight(mixer, 1, 0.5f);
    for (const Case& c : cases)
    {
        input.m_DeltaTime = c.frameDelta;
        input.m_LinearVelocityBlending = c.linearBlending;
        AnimationPlayable::BindTree(c.root, context);
        BeginPlayableEvaluation(context, input, *output);
        c.root->Evaluate(context, input, *output);
        EndPlayableEvaluation(context, input, *output);
        EXPECT_NEAR(output->m_MotionOutput->m_Velocity.x, c.velocityX, 1e-4f)
            << c.frameDelta << " " << c.linearBlending;
    }
    // The entry is a local of this test, while the fixture's context lives on into TearDown.
    context.m_Clips = nullptr;
    context.m_ClipCount = 0;
    animrt::DestroyPlayableOutput(output, m_Allocator);
}
} // namespace
