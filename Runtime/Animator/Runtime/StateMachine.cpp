/*
 * Advances one layer's state machine by a time step: it evaluates the current state, looks for a
 * play request or a transition, and blends towards the next state until the transition ends.
 * StateMachineMemory carries the progress between evaluations, while used triggers are marked in
 * the workspace. The current state's time is advanced before transitions are tested, because exit
 * times are compared with the span just covered. Playables of a finished transition are promoted
 * at the start of the next evaluation. Playables may be null; times, durations and transitions are
 * still computed then.
 */
#include "Runtime/Animator/Runtime/StateMachine.h"

#include <cmath>
#include <limits>

namespace animrt
{
namespace
{
// Duration of a state at zero speed; dividing a time offset by it gives 0.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const ValueConstant* FindValue(const ValueArrayConstant* constant, uint32_t id)
{
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[uint32_t(index)];
}

// On failure value keeps what the caller put there, so callers preset the state's constant and may
// ignore the result. A parameter declared with another type counts as a failure.
bool ReadFloat(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, float& value)
{
    const ValueConstant* declared = FindValue(constant, id);
    if (declared == nullptr || values == nullptr || declared->m_Type != kFloatType ||
        declared->m_Index >= values->m_FloatCount)
        return false;
    value = values->m_FloatValues[declared->m_Index];
    return true;
}

bool ReadBool(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, bool& value)
{
    const ValueConstant* declared = FindValue(constant, id);
    if (declared == nullptr || values == nullptr ||
        (declared->m_Type != kBoolType && declared->m_Type != kTriggerType) || declared->m_Index >= values->m_BoolCount)
        return false;
    value = values->m_BoolValues[declared->m_Index];
    return true;
}

// Inlined into the transition search; EvaluateCondition is its public form.
inline __attribute__((always_inline)) bool ConditionHolds(const ConditionConstant& condition,
                                                          const ValueArrayConstant* constant, const ValueArray* values)
{
    // An undeclared parameter, a slot outside the values or a mode that doesn't suit the type
    // gives false, so a transition with such a condition doesn't fire.
    const ValueConstant* declared = FindValue(constant, condition.m_EventID);
    if (declared == nullptr || values == nullptr)
        return false;
    const uint32_t mode = condition.m_ConditionMode;
    const float threshold = condition.m_EventThreshold;
    const uint32_t slot = declared->m_Index;
    switch (declared->m_Type)
    {
    case kBoolType:
    case kTriggerType:
        if (slot >= values->m_BoolCount)
            return false;
        if (mode == 1)
            return values->m_BoolValues[slot];
        if (mode == 2)
            return !values->m_BoolValues[slot];
        return false;
    case kIntType:
    {
        if (slot >= values->m_IntCount)
            return false;
        // Compared as float, like the threshold, so integers beyond 2^24 lose their last digits:
        // 16777217 compares equal to 16777216.
        const float value = float(values->m_IntValues[slot]);
        switch (mode)
        {
        case 3:
            return value > threshold;
        case 4:
            return value < threshold;
        case 6:
            return value == threshold;
        case 7:
            return value != threshold;
        default:
            return false;
        }
    }
    case kFloatType:
    {
        if (slot >= values->m_FloatCount)
            return false;
        const float value = values->m_FloatValues[slot];
        if (mode == 3)
            return value > threshold;
        if (mode == 4)
            return value < threshold;
        return false;
    }
    default:
        return false;
    }
}

// A transition with neither exit time nor conditions doesn't fire. With an exit time the window
// must cross it, and then any conditions must hold as well. m_Overshoot is the part of the window
// past the exit time, in cycles; it can be set even when a condition then stops the transition, so
// read m_Fire first.
inline TransitionResult TestTransition(const TransitionConstant& transition, const TransitionWindow& window,
                                       const ValueArrayConstant* constant, const ValueArray* values)
{
    TransitionResult result;
    result.m_Fire = transition.m_ConditionConstantCount > 0;
    result.m_Overshoot = 0;
    if (transition.m_HasExitTime)
    {
        result.m_Fire = false;
        const float e = transition.m_ExitTime;
        const float c = window.m_CurrentTime;
        const float p = window.m_PreviousTime;
        bool crossed = false;
        if (e > 1)
        {
            // The window is open at its start and closed at its end, so an exit time exactly at
            // one window's end isn't met again by the next. Above 1 the unwrapped time is
            // compared, which ties the exit to one particular cycle.
            crossed = p < e && e <= c;
            if (crossed)
                result.m_Overshoot = c - e;
        }
        else
        {
            // Exit times within one cycle repeat every cycle.
            const float fp = p - std::trunc(p);
            const float fc = c - std::trunc(c);
            // When the window passes a cycle's end, the test is made in the new cycle with the
            // start moved back by 1, and in the old one with the end moved on by 1. From 0.9 to
            // 1.1 the fractions are 0.9 and 0.1: exit time 0.05 lies in (-0.1, 0.1] with overshoot
            // 0.05, and 0.95 lies in (0.9, 1.1] with overshoot 0.15.
            const bool wrapped = fp > fc;
            const float ap = wrapped ? fp - 1 : fp;
            const float ac = wrapped ? fc + 1 : fc;
            if (ap < e && e <= fc)
            {
                crossed = true;
                result.m_Overshoot = fc - e;
            }
            else if (fp < e && e <= ac)
            {
                crossed = true;
                result.m_Overshoot = ac - e;
            }
        }
        if (!crossed)
            return result;
        result.m_Fire = true;
    }
    // The conditions are joined by and, and a null entry counts as failed.
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount && result.m_Fire; ++i)
    {
        const ConditionConstant* condition =
            transition.m_ConditionConstantArray.IsNull() ? nullptr : transition.m_ConditionConstantArray[i].Get();
        result.m_Fire = condition != nullptr && ConditionHolds(*condition, constant, values);
    }
    return result;
}

// Everything one evaluation passes around.
struct Evaluation
{
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;
    StateMachinePlayables* playables;
    GotoStateRequest& request;
    // Delta time with the input's speed applied; a state's own speed isn't in it.
    float scaledDeltaTime;

    const ValueArrayConstant* Constant() const { return workspace.m_ValueConstant; }
    // Sending a message can change the host's answer, so this is asked again afterwards. Without a
    // host the evaluation simply goes on.
    bool HostGone() const { return input.m_Host != nullptr && !input.m_Host->MaySendMessages(); }
    uint32_t MotionSets() const { return machine.m_MotionSetCount; }
};

const OffsetPtrRecord<TransitionConstant>* ListOf(const Evaluation& e, const StateConstant* state, uint32_t& count)
{
    return GetTransitions(e.machine, state, count);
}

void SetClipEventFlagsOn(Evaluation& e, StateSide side, uint32_t flags)
{
    if (e.playables == nullptr)
        return;
    for (uint32_t set = 0; set < e.MotionSets(); ++set)
    {
        const uint32_t inputs = e.playables->GetStateInputCount(set, side);
        for (uint32_t i = 0; i < inputs; ++i)
        {
            // Unweighted inputs get kClipEventsNone; for that value the weight does not matter.
            const bool weighted = flags != kClipEventsNone && e.playables->GetStateInputWeight(set, side, i) > 0;
            e.playables->SetClipEventFlags(set, side, i, weighted ? flags : kClipEventsNone);
        }
    }
}

// Zero tells EvaluateStateMachine that this side has nothing to play in the set. During an
// interrupted transition the current side stands for a held pose, not for clips, so it reports 1
// to keep its share of the blend.
uint32_t CountWeightedClips(const Evaluation& e, uint32_t set, StateSide side)
{
    if (side == kCurrentStateSide && e.memory.m_InInterruptedTransition)
        return 1;
    if (e.playables == nullptr)
        return 0;
    uint32_t count = 0;
    const uint32_t inputs = e.playables->GetStateInputCount(set, side);
    for (uint32_t i = 0; i < inputs; ++i)
        if (e.playables->GetStateInputWeight(set, side, i) != 0)
            ++count;
    return count;
}

void BuildMotionSetMixer(Evaluation& e, const StateConstant* state, uint32_t set, StateSide side)
{
    // Created even for a state without a blend tree: EvaluateState skips sets that have no
    // playable, and an empty mixer is what lets it add a pose input.
    e.playables->CreateStateMixer(set, side);
    const BlendTreeConstant* tree = state != nullptr ? GetStateBlendTree(*state, set) : nullptr;
    if (tree == nullptr)
        return;
    // One input per leaf, clip or not, so leaf ordinals stay aligned.
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = GetBlendTreeNode(*tree, n);
        if (node != nullptr && node->m_ClipID != kNoIndex)
            e.playables->AddLeafClip(set, side, node->m_ClipID);
    }
}

// Takes the state index from memory, so the index must be set before the call.
void BuildStatePlayables(Evaluation& e, StateSide side)
{
    if (e.playables == nullptr)
        return;
    const uint32_t index = side == kCurrentStateSide ? e.memory.m_CurrentStateIndex : e.memory.m_NextStateIndex;
    const StateConstant* state = GetState(e.machine, index);
    for (uint32_t set = 0; set < e.MotionSets(); ++set)
    {
        if (e.playables->HasStatePlayable(set, side))
            e.playables->DestroyStatePlayable(set, side);
        BuildMotionSetMixer(e, state, set, side);
    }
}

// Makes the next side's playables the current ones, to match the indices that moved when the
// transition ended. The flag is cleared even without playables, so the promotion isn't tried
// again.
void PromoteNextStatePlayables(Evaluation& e)
{
    if (e.playables != nullptr)
        for (uint32_t set = 0; set < e.MotionSets(); ++set)
            e.playables->PromoteNextState(set);
    e.memory.m_PromoteNextState = false;
}

// Sets the input weights and clip setups of one side and returns the state's blended duration,
// which is 0 when no tree contributes.
float ApplyBlendTreeWeights(Evaluation& e, const StateConstant& state, StateSide side)
{
    const ValueArrayConstant* constant = e.Constant();
    const ValueArray* values = e.input.m_Values;
    bool mirror = state.m_Mirror;
    // The parameter replaces the state's constant if it can be read; otherwise the constant
    // stands.
    if (state.m_MirrorParamID != 0)
        ReadBool(constant, values, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        ReadFloat(constant, values, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = std::fmax(0.0f, std::fmin(1.0f, cycleOffset));
    const float half = mirror ? 0.5f : 0.0f;

    float duration = 0;
    const float* timing = e.input.m_MotionSetTimingWeights;
    auto timingWeight = [&](uint32_t set) { return timing != nullptr ? timing[set] : (set == 0 ? 1.0f : 0.0f); };
    for (uint32_t set = 0; set < e.MotionSets(); ++set)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, set);
        if (tree == nullptr || set >= e.workspace.m_MotionSetCount)
            continue;
        // Without playables this is 0, so the ordinal test below skips the entries before
        // playables would be used, while the duration is still computed.
        const uint32_t inputs = e.playables != nullptr ? e.playables->GetStateInputCount(set, side) : 0;
        // Cleared first, because a leaf missing from the new result would otherwise keep its
        // weight from the last evaluation.
        for (uint32_t i = 0; i < inputs; ++i)
            e.playables->SetStateInputWeight(set, side, i, 0);

        BlendTreeState& treeState = *e.workspace.m_BlendTreeStates[set];
        BlendTreeResult& result = *e.workspace.m_BlendTreeResults[set];
        treeState.m_ValueConstant = constant;
        treeState.m_Values = values;
        ComputeBlendTreeLeaves(*tree, treeState, *e.workspace.m_BlendTreeScratches[set], result, e.input.m_Clips);

        for (uint32_t k = 0; k < result.m_Capacity && result.m_Entries[k].m_ClipIndex != kNoIndex; ++k)
        {
            const BlendTreeResultEntry& entry = result.m_Entries[k];
            if (entry.m_LeafOrdinal < 0 || uint32_t(entry.m_LeafOrdinal) >= inputs)
                continue;
            const uint32_t input = uint32_t(entry.m_LeafOrdinal);
            e.playables->SetStateInputWeight(set, side, input, entry.m_Weight);
            LeafClipSetup setup;
            // The sign of the state's speed goes to the clip here; EvaluateState moves time by the
            // absolute value.
            setup.m_Speed = state.m_Speed * entry.m_ReciprocalDuration;
            // Mirroring twice cancels out: a mirrored leaf in a mirrored state plays unmirrored.
            setup.m_Mirror = entry.m_Mirror != mirror;
            setup.m_CycleOffset = cycleOffset + entry.m_CycleOffset + half;
            setup.m_NameID = state.m_NameID;
            setup.m_PathID = state.m_PathID;
            setup.m_FullPathID = state.m_FullPathID;
            setup.m_TagID = state.m_TagID;
            setup.m_Loop = state.m_Loop;
            e.playables->SetupLeafClip(set, side, input, setup);
        }

        // Later sets with a blend tree lie over earlier ones and take away their share. With
        // durations 2 and 4 and timing weights 1 and 0.25 the sum is 2 · 1 · 0.75 + 4 · 0.25 =
        // 2.5.
        float contribution = result.m_Duration * timingWeight(set);
        for (uint32_t later = set + 1; later < e.MotionSets(); ++later)
            if (GetStateBlendTree(state, later) != nullptr)
                contribution *= 1 - timingWeight(later);
        duration += contribution;
    }
    return duration;
}

// With startMode 1 the next state begins at the time a play request left in memory; with 0 the
// state advances from its last time. A pending hand-over, marked by m_ActiveGotoState with state
// ID 0, goes before both.
void EvaluateState(Evaluation& e, StateSide side, int startMode)
{
    StateMachineMemory& m = e.memory;
    const bool current = side == kCurrentStateSide;
    const StateConstant* state = GetState(e.machine, current ? m.m_CurrentStateIndex : m.m_NextStateIndex);
    if (state == nullptr)
        return;

    // The weights come first since the duration depends on them and the clip loop below reads
    // them. A duration of 0 becomes 1 so that the step can be divided by it.
    const float blended = ApplyBlendTreeWeights(e, *state, side);
    const float duration = blended == 0 ? 1.0f : blended;

    float multiplier = 1;
    if (state->m_SpeedParamID != 0)
        ReadFloat(e.Constant(), e.input.m_Values, state->m_SpeedParamID, multiplier);
    (current ? m.m_CurrentStateSpeedModifier : m.m_NextStateSpeedModifier) = multiplier;

    // Time advances in cycles. A blended duration of 2, state speed 1, multiplier 0.5, input speed
    // 1 and a delta time of 0.1 give v = 0.5, an effective duration of 4 and a step of 0.5 · 0.1 /
    // 2 = 0.025. A negative multiplier runs time backwards, while the effective duration stays
    // positive.
    const float v = multiplier * std::fabs(state->m_Speed) * e.input.m_Speed;
    const float effective = v == 0 ? kInfinity : duration / std::fabs(v);
    (current ? m.m_CurrentStateDuration : m.m_NextStateDuration) = effective;
    const float step = v * e.input.m_DeltaTime / duration;

    float time, previous;
    if (m.m_ActiveGotoState && e.request.m_StateID == 0)
    {
        // m_TimeOffset is in seconds and is turned into cycles of this state. The step isn't
        // added, since the state begins at the given time; previous is set one step back to give
        // the clips a window of the usual length.
        time = e.request.m_NormalizedTime + e.request.m_TimeOffset / effective;
        previous = time - step;
        m.m_ActiveGotoState = false;
        e.request.m_TimeOffset = 0;
    }
    else if (startMode == 1)
    {
        time = m.m_NextStatePreviousTime + e.request.m_TimeOffset / effective;
        previous = time - step;
        e.request.m_TimeOffset = 0;
    }
    else
    {
        previous = current ? m.m_CurrentStatePreviousTime : m.m_NextStatePreviousTime;
        time = previous + step;
    }

    const uint32_t evaluated = e.input.m_FirstEval == 1 ? kClipEventsFirstEvaluation : kClipEventsEvaluated;
    if (e.playables != nullptr)
        for (uint32_t set = 0; set < e.MotionSets(); ++set)
        {
            if (!e.playables->HasStatePlayable(set, side))
                continue;
            const uint32_t inputs = e.playables->GetStateInputCount(set, side);
            for (uint32_t i = 0; i < inputs; ++i)
            {
                float clipDuration = 0;
                if (!e.playables->GetClipAverageDuration(set, side, i, clipDuration))
                    continue;
                ClipStateUpdate update;
                update.m_EventFlags = e.playables->GetClipEventFlags(set, side, i);
                // Flags set earlier in this evaluation, such as the mark of a transition's first
                // evaluation, are kept; the default goes to weighted inputs that have none.
                if (update.m_EventFlags == kClipEventsNone && e.playables->GetStateInputWeight(set, side, i) > 0)
                    update.m_EventFlags = evaluated;
                // One normalised time is scaled by the duration of the input's own clip, which
                // keeps clips of different lengths in phase.
                update.m_Time = time * clipDuration;
                update.m_PreviousTime = previous * clipDuration;
                update.m_Memory = &m;
                update.m_WriteDefaultValues = state->m_WriteDefaultValues;
                update.m_NormalizedTime = time;
                update.m_EffectiveDuration = effective;
                update.m_StateSpeed = state->m_Speed;
                update.m_SpeedMultiplier = multiplier;
                e.playables->UpdateClipState(set, side, i, update);
            }
            // A state without motion that must not write defaults holds the pose.
            if (inputs == 0 && !state->m_WriteDefaultValues)
                e.playables->AddPoseInput(set, side);
        }
    uint32_t& word = current ? e.output.m_CurrentStateEventFlags : e.output.m_NextStateEventFlags;
    if (word == kClipEventsNone)
        word = evaluated;
    (current ? m.m_CurrentStatePreviousTime : m.m_NextStatePreviousTime) = time;
}

// Marks the trigger slots a chosen transition used. The values stay unchanged, so conditions
// tested later in this evaluation still see the trigger set. A mode 2 condition, which asks for an
// unset trigger, uses nothing up.
void ConsumeTriggers(Evaluation& e, const OffsetPtrRecord<ConditionConstant>* conditions, uint32_t count)
{
    uint8_t* flags = e.workspace.m_TriggerFlags;
    if (flags == nullptr || conditions == nullptr)
        return;
    const uint32_t bools = e.input.m_Values != nullptr ? e.input.m_Values->m_BoolCount : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || condition->m_ConditionMode != 1)
            continue;
        const ValueConstant* declared = FindValue(e.Constant(), condition->m_EventID);
        if (declared != nullptr && declared->m_Type == kTriggerType && declared->m_Index < bools)
            flags[declared->m_Index] = 1;
    }
}

// Follows selectors until a plain state index comes out. State 0 is the answer when a destination
// is missing, a selector has no transition that holds or the host goes away.
uint32_t ResolveDestination(Evaluation& e, uint32_t destination)
{
    // A well-formed block has no selector loops; the bound keeps a bad one finite.
    for (uint32_t hops = 0; hops <= e.machine.m_SelectorStateConstantCount; ++hops)
    {
        // There is one more round than there are selectors: with two, rounds 0 and 1 pass through
        // them and round 2 returns the state.
        if (e.HostGone() || destination == kNoIndex)
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination;
        const SelectorStateConstant* selector = GetSelectorState(e.machine, SelectorIndexOf(destination));
        if (selector == nullptr)
            return 0;
        e.memory.m_TransitionType |= selector->m_IsEntry ? kTransitionEntrySelector : kTransitionExitSelector;
        if (e.input.m_Host != nullptr)
        {
            e.input.m_Host->SendStateMachineMessage(selector->m_IsEntry ? kStateMachineEnterMessage
                                                                        : kStateMachineExitMessage,
                                                    selector->m_FullPathID, e.input.m_LayerIndex);
            if (e.HostGone())
                return 0;
        }
        const SelectorTransitionConstant* chosen = nullptr;
        for (uint32_t t = 0; t < selector->m_TransitionConstantCount && !selector->m_TransitionConstantArray.IsNull();
             ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition != nullptr && EvaluateSelectorTransition(*transition, e.Constant(), e.input.m_Values))
            {
                // The first transition that holds wins, so their order is their priority.
                chosen = transition;
                break;
            }
        }
        if (chosen == nullptr)
            return 0;
        ConsumeTriggers(e, chosen->m_ConditionConstantArray.Get(), chosen->m_ConditionConstantCount);
        destination = chosen->m_Destination;
    }
    return 0;
}

// Returns true when a transition of the list started; overshoot gets its
// exit-time overshoot.
bool SearchTransitionList(Evaluation& e, const OffsetPtrRecord<TransitionConstant>* list, uint32_t count,
                          const TransitionWindow& window, int32_t sourceIndex, float& overshoot)
{
    // List order is priority here too, and memory stays untouched until a transition has passed
    // its tests.
    StateMachineMemory& m = e.memory;
    for (uint32_t position = 0; position < count; ++position)
    {
        const TransitionConstant* transition = list[position].Get();
        if (transition == nullptr)
            continue;
        const TransitionResult result = TestTransition(*transition, window, e.Constant(), e.input.m_Values);
        if (!result.m_Fire)
            continue;
        if (!transition->m_CanTransitionToSelf && !m.m_InTransition &&
            transition->m_DestinationState == m.m_CurrentStateIndex)
            continue;

        ConsumeTriggers(e, transition->m_ConditionConstantArray.Get(), transition->m_ConditionConstantCount);
        // Taken before m_InTransition is set, since it records whether a transition was already
        // running.
        m.m_InInterruptedTransition = m.m_InTransition;
        m.m_InTransition = true;
        // Assigned before ResolveDestination, which adds selector bits to it.
        m.m_TransitionType = kTransitionFromList;
        m.m_NextStateIndex = ResolveDestination(e, transition->m_DestinationState);
        // Selector messages may have changed the host's answer; EvaluateStateMachine repeats this
        // test after the search and returns.
        if (e.HostGone())
            return false;
        m.m_TransitionIndex = int32_t(position);
        m.m_TransitionSourceStateIndex = sourceIndex;
        m.m_TransitionDuration = transition->m_TransitionDuration;
        m.m_TransitionOffset = transition->m_TransitionOffset;
        m.m_TransitionTime = 0;
        m.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : window.m_CurrentTime;
        m.m_FixedTransition = transition->m_HasFixedDuration;

        // The destination picks the start up when it is evaluated.
        m.m_ActiveGotoState = true;
        e.request.m_StateID = 0;
        e.request.m_NormalizedTime = m.m_TransitionOffset;
        // Overshoot in cycles times the duration gives seconds, which the destination divides by
        // its own duration: 0.05 cycles of a 2 second state are 0.1 seconds, or 0.2 cycles of a
        // 0.5 second one. An infinite duration is left out, because 0 times infinity is NaN.
        e.request.m_TimeOffset =
            std::isinf(m.m_CurrentStateDuration) ? 0.0f : result.m_Overshoot * m.m_CurrentStateDuration;
        e.output.m_NextStateEventFlags = kClipEventsFirstEvaluation;
        overshoot = result.m_Overshoot;
        return true;
    }
    return false;
}

enum class ListKind
{
    AnyState,
    Current,
    Next
};

// The lists an active transition lets interrupt it, in pass order.
uint32_t InterruptionLists(const TransitionConstant* active, ListKind (&lists)[3])
{
    // InterruptionListPass has to agree with this table. With an active transition, a source
    // outside 1 to 4 permits no interruption, not even from the any-state list, although lists[0]
    // is filled.
    lists[0] = ListKind::AnyState;
    if (active == nullptr)
    {
        lists[1] = ListKind::Current;
        return 2;
    }
    switch (active->m_InterruptionSource)
    {
    case 1:
        lists[1] = ListKind::Current;
        return 2;
    case 2:
        lists[1] = ListKind::Next;
        return 2;
    case 3:
        lists[1] = ListKind::Current;
        lists[2] = ListKind::Next;
        return 3;
    case 4:
        lists[1] = ListKind::Next;
        lists[2] = ListKind::Current;
        return 3;
    default:
        return 0;
    }
}
} // namespace

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    return ConditionHolds(condition, constant, values);
}

void EvaluateTransition(const TransitionConstant& transition, const TransitionWindow& window, TransitionResult& result,
                        const ValueArrayConstant* constant, const ValueArray* values)
{
    result = TestTransition(transition, window, constant, values);
}

bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* constant,
                                const ValueArray* values)
{
    // Holds without conditions, unlike TestTransition, so an unconditional entry can end a
    // selector's list as its default.
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
    {
        const ConditionConstant* condition =
            transition.m_ConditionConstantArray.IsNull() ? nullptr : transition.m_ConditionConstantArray[i].Get();
        if (condition == nullptr || !ConditionHolds(*condition, constant, values))
            return false;
    }
    return true;
}

// Any of the three IDs may match, and states are tried in order, so a name shared by two states
// finds the first.
int32_t FindStateIndexByID(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant* state = GetState(machine, i);
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return int32_t(i);
    }
    return -1;
}

// Gives the pass in which InterruptionLists searches the list the active transition came from, or
// -1 when that list isn't searched. origin is 0 for the any-state list, 1 for the current state's
// and 2 for another state's. With origin 1, source 3 gives pass 1 and source 4 gives pass 2.
int32_t InterruptionListPass(int32_t interruptionSource, int32_t origin)
{
    if (origin == 0)
        return 0;
    switch (interruptionSource)
    {
    case 1:
        return origin == 1 ? 1 : -1;
    case 2:
        return origin == 2 ? 1 : -1;
    case 3:
        return origin == 1 ? 1 : 2;
    case 4:
        return origin == 2 ? 1 : 2;
    default:
        return -1;
    }
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    // A transition begun by a play request has index -1 and so no constant.
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const StateConstant* source = nullptr;
    if (memory.m_TransitionSourceStateIndex >= 0)
    {
        source = GetState(machine, uint32_t(memory.m_TransitionSourceStateIndex));
        if (source == nullptr)
            return nullptr;
    }
    uint32_t count = 0;
    const OffsetPtrRecord<TransitionConstant>* list = GetTransitions(machine, source, count);
    if (list == nullptr || uint32_t(memory.m_TransitionIndex) >= count)
        return nullptr;
    return list[memory.m_TransitionIndex].Get();
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    return GetBlendTree(state, motionSet);
}

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.m_Interrupted = false;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    const uint32_t autoWeightCount = autoWeights != nullptr ? memory.m_MotionSetCount : 0;
    if (machine.m_StateConstantCount == 0)
    {
        for (uint32_t i = 0; i < autoWeightCount; ++i)
            autoWeights[i] = 0;
        return;
    }
    // Without a request object from the caller, the one in memory carries the start of a new
    // transition to its destination state.
    GotoStateRequest& request =
        input.m_GotoStateRequest != nullptr ? *input.m_GotoStateRequest : memory.m_PrivateGotoStateRequest;
    Evaluation e{machine,   input,
                 output,    memory,
                 workspace, output.m_MotionSetPlayables,
                 request,   input.m_DeltaTime * input.m_Speed};
    StateMachinePlayables* playables = e.playables;
    const uint32_t sets = machine.m_MotionSetCount;

    // EvaluateState takes None as unset, so marks from the last evaluation have to go first.
    output.m_CurrentStateEventFlags = kClipEventsNone;
    output.m_NextStateEventFlags = kClipEventsNone;
    SetClipEventFlagsOn(e, kCurrentStateSide, kClipEventsNone);
    SetClipEventFlagsOn(e, kNextStateSide, kClipEventsNone);

    // The indices moved on when the transition ended; the playables must follow before the current
    // state is evaluated, or its weights would land on the old state's mixers.
    if (memory.m_PromoteNextState)
        PromoteNextStatePlayables(e);
    if (playables != nullptr && sets > 0 && !playables->HasStatePlayable(0, kCurrentStateSide))
        BuildStatePlayables(e, kCurrentStateSide);
    if (playables != nullptr)
        for (uint32_t set = 0; set < sets; ++set)
            playables->SetStatePlayableWeight(set, kCurrentStateSide, 1);

    // Kept before EvaluateState overwrites it: t0 and the new time bound the window for exit
    // times.
    const float t0 = memory.m_CurrentStatePreviousTime;
    // During an interrupted transition the current side's time stands still. t0 then equals the
    // current time, and no exit time lies in the empty window.
    if (!memory.m_InInterruptedTransition)
        EvaluateState(e, kCurrentStateSide, 0);
    if (const StateConstant* current = GetState(machine, memory.m_CurrentStateIndex))
        output.m_IKOnFeet = current->m_IKOnFeet;

    // A zero m_FirstEval ends here: the current state has been updated, while requests and
    // transitions are left alone.
    if (input.m_FirstEval == 0)
        return;

    const bool wasInTransition = memory.m_InTransition;
    for (uint32_t set = 0; set < sets && set < autoWeightCount; ++set)
        autoWeights[set] = CountWeightedClips(e, set, kCurrentStateSide) != 0 ? 1.0f : 0.0f;

    // A play request (state ID 0 is a transition's hand-over, never a request).
    bool requestApplied = false;
    if (memory.m_ActiveGotoState && request.m_StateID != 0)
    {
        // A request for an unknown state stays pending and doesn't keep the transition lists from
        // being searched.
        const int32_t index = FindStateIndexByID(machine, request.m_StateID);
        if (index >= 0)
        {
            requestApplied = true;
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            // Keeps the transition lists from being searched until this transition ends; another
            // play request can still replace it.
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(index);
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request.m_TransitionDuration;
            memory.m_TransitionOffset = request.m_NormalizedTime;
            memory.m_TransitionTime = request.m_TransitionTime;
            memory.m_FixedTransition = request.m_FixedDuration;
            memory.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            output.m_Interrupted = wasInTransition;
            output.m_NextStateEventFlags = kClipEventsFirstEvaluation;
        }
    }

    bool started = false;
    float overshoot = 0;
    const TransitionConstant* activeAtStart = nullptr;
    if (!requestApplied && !memory.m_InDynamicTransition)
    {
        const TransitionConstant* active = memory.m_InTransition ? GetActiveTransition(machine, memory) : nullptr;
        activeAtStart = active;
        ListKind lists[3];
        const uint32_t passes = InterruptionLists(active, lists);
        const int32_t origin = memory.m_TransitionSourceStateIndex == -1                                     ? 0
                               : uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex ? 1
                                                                                                             : 2;
        const int32_t limit = active != nullptr ? InterruptionListPass(active->m_InterruptionSource, origin) : -1;
        const bool ordered = active != nullptr && active->m_OrderedInterruption;
        const int32_t activePosition = memory.m_TransitionIndex;

        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            const StateConstant* state = nullptr;
            TransitionWindow window;
            int32_t source = -1;
            if (lists[pass] == ListKind::Next)
            {
                state = GetState(machine, memory.m_NextStateIndex);
                // The next state hasn't been evaluated yet in this call, so its window is the last
                // step, rebuilt from its end. With an infinite duration the window is empty.
                window.m_CurrentTime = memory.m_NextStatePreviousTime;
                window.m_PreviousTime = window.m_CurrentTime - e.scaledDeltaTime / memory.m_NextStateDuration;
                source = int32_t(memory.m_NextStateIndex);
                if (state == nullptr)
                    continue;
            }
            else
            {
                if (lists[pass] == ListKind::Current)
                {
                    state = GetState(machine, memory.m_CurrentStateIndex);
                    source = int32_t(memory.m_CurrentStateIndex);
                    if (state == nullptr)
                        continue;
                }
                window.m_CurrentTime = memory.m_CurrentStatePreviousTime;
                window.m_PreviousTime = t0;
            }
            uint32_t count = 0;
            const OffsetPtrRecord<TransitionConstant>* list = ListOf(e, state, count);
            // With ordered interruption, lists after the active transition's own are dropped and
            // its own is cut at its position. For source 3 and an active transition at position 2
            // of the current state's list, the any-state list is searched whole, the current list
            // is cut to positions 0 and 1, and the next state's list is emptied. With origin 2
            // there is no cut, as activePosition then counts in another state's list.
            if (ordered && limit >= 0)
            {
                if (int32_t(pass) > limit)
                    count = 0;
                else if (int32_t(pass) == limit && origin != 2 && activePosition >= 0 &&
                         uint32_t(activePosition) < count)
                    count = uint32_t(activePosition);
            }
            started = list != nullptr && SearchTransitionList(e, list, count, window, source, overshoot);
            if (e.HostGone())
                return;
            output.m_Interrupted = wasInTransition && started;
            if (started && wasInTransition && playables != nullptr)
            {
                // The interrupted blend is frozen into a pose.
                for (uint32_t set = 0; set < sets; ++set)
                {
                    if (playables->HasStatePlayable(set, kCurrentStateSide))
                        playables->DestroyStatePlayable(set, kCurrentStateSide);
                    playables->ConnectPosePlayable(set, kCurrentStateSide);
                }
            }
            if (started || memory.m_InDynamicTransition)
                break;
        }
    }

    if (!memory.m_InTransition)
        return;

    if (playables != nullptr &&
        (started || requestApplied || (sets > 0 && !playables->HasStatePlayable(0, kNextStateSide))))
    {
        BuildStatePlayables(e, kNextStateSide);
        SetClipEventFlagsOn(e, kNextStateSide, kClipEventsFirstEvaluation);
    }

    // A fixed transition measures its duration in seconds, the others in cycles of the current
    // state. With 0.1 seconds passed, a 2 second state and a transition duration of 0.25, progress
    // is 0.1 / 0.25 = 0.4 if fixed and 0.05 / 0.25 = 0.2 if not.
    const bool fixed = memory.m_FixedTransition || (activeAtStart != nullptr && activeAtStart->m_HasFixedDuration);
    const float scale = fixed ? 1.0f : memory.m_CurrentStateDuration;
    // In the evaluation that starts it, a transition from a list moves by the overshoot alone, the
    // time since its exit point.
    const float step = started ? 0.0f : (scale == 0 ? e.scaledDeltaTime : e.scaledDeltaTime / scale);
    float startOvershoot = 0;
    if (started)
        startOvershoot =
            overshoot * (fixed && !std::isinf(memory.m_CurrentStateDuration) ? memory.m_CurrentStateDuration : 1.0f);
    // A duration of 0 completes the transition at once and avoids the division.
    const float increment =
        memory.m_TransitionDuration == 0 ? 1.0f : (step + startOvershoot) / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;

    // startMode 1 is for the evaluation that applied the request; after that the state advances by
    // its steps.
    EvaluateState(e, kNextStateSide, memory.m_InDynamicTransition && requestApplied ? 1 : 0);
    if (const StateConstant* next = GetState(machine, memory.m_NextStateIndex))
        output.m_IKOnFeet = output.m_IKOnFeet || next->m_IKOnFeet;

    const float w = std::fmax(0.0f, std::fmin(1.0f, memory.m_TransitionTime));
    for (uint32_t set = 0; set < sets; ++set)
    {
        const uint32_t c = CountWeightedClips(e, set, kCurrentStateSide);
        const uint32_t n = CountWeightedClips(e, set, kNextStateSide);
        float x = w;
        // If one side has no weighted clips, the other gets the whole blend and the fade moves to
        // the automatic weight. At w 0.3, a set with clips in the next state alone plays them at 1
        // with automatic weight 0.3; one with clips in the current state alone gets 1 and 0.7.
        // Otherwise x stays w.
        if (c == 0 && n > 0)
        {
            x = 1;
            if (set < autoWeightCount)
                autoWeights[set] = w;
        }
        else if (c > 0 && n == 0)
        {
            x = 0;
            if (set < autoWeightCount)
                autoWeights[set] = 1 - w;
        }
        if (playables != nullptr)
        {
            playables->SetStatePlayableWeight(set, kCurrentStateSide, 1 - x);
            playables->SetStatePlayableWeight(set, kNextStateSide, x);
        }
    }

    if (memory.m_TransitionTime >= 1)
    {
        // Saved before the next state's values replace the current ones below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.m_CurrentStateEventFlags = kClipEventsTransitionEnd;
        // The current side's playables still belong to the side being left, so the end mark goes
        // to them.
        SetClipEventFlagsOn(e, kCurrentStateSide, kClipEventsTransitionEnd);
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0;
        memory.m_TransitionOffset = 0;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The playables stay as they are for this evaluation's output and change sides when the
        // next one starts.
        memory.m_PromoteNextState = true;
    }
}
} // namespace animrt
