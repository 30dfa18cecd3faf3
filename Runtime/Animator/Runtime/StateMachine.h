#pragma once
// State-machine evaluation: once per frame per state machine, advance the
// current state, apply play requests, search the transition lists the
// interruption settings allow, cross-fade, and set the weights, times and
// flags of the motion playables. The playables themselves belong to the
// controller playable; this library reaches them through
// StateMachinePlayables so it stays below the playable classes.
#include <cstdint>

#include "Runtime/Animator/Runtime/ControllerMemory.h"

namespace animrt
{
struct AnimationSet;

enum StateSide : uint32_t
{
    kCurrentStateSide = 0, // input 0 of a motion-set playable
    kNextStateSide = 1     // input 1, during a transition
};

// What a leaf's clip playable takes from its state and blend-tree entry.
struct LeafClipSetup
{
    float m_Speed = 1;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    bool m_Loop = false;
};

// What a clip playable takes each evaluation of its state.
struct ClipStateUpdate
{
    uint32_t m_EventFlags = kClipEventsNone;
    float m_Time = 0;         // seconds
    float m_PreviousTime = 0; // seconds
    StateMachineMemory* m_Memory = nullptr;
    bool m_WriteDefaultValues = true;
    float m_NormalizedTime = 0;
    float m_EffectiveDuration = 0;
    float m_StateSpeed = 1;
    float m_SpeedMultiplier = 1;
};

// The motion-set playables of one state machine: for each motion set a
// mixer whose input 0 holds the current state's mixer and input 1 the next
// state's; each state mixer has one input per blend-tree leaf.
class StateMachinePlayables
{
public:
    virtual ~StateMachinePlayables() = default;

    // Whether the motion-set playable has a playable connected at side.
    virtual bool HasStatePlayable(uint32_t motionSet, StateSide side) const = 0;
    virtual void SetStatePlayableWeight(uint32_t motionSet, StateSide side, float weight) = 0;
    // Disconnects side and destroys its playable with its inputs.
    virtual void DestroyStatePlayable(uint32_t motionSet, StateSide side) = 0;
    // Connects a new, empty state mixer at side (side must be free).
    virtual void CreateStateMixer(uint32_t motionSet, StateSide side) = 0;
    // Adds one input to the state mixer at side: a clip playable for the
    // clip list's entry, or an empty clip playable when that entry holds
    // no clip, so leaf ordinals always address an existing input.
    virtual void AddLeafClip(uint32_t motionSet, StateSide side, uint32_t clipIndex) = 0;
    // Adds a pose playable (holds the last pose) to the state mixer at side.
    virtual void AddPoseInput(uint32_t motionSet, StateSide side) = 0;
    // Connects a pose playable directly at side (side must be free).
    virtual void ConnectPosePlayable(uint32_t motionSet, StateSide side) = 0;
    // Destroys input 0 and moves input 1 there; nothing with fewer than two.
    virtual void PromoteNextState(uint32_t motionSet) = 0;

    // The inputs of the state mixer at side: 0 when it is missing.
    virtual uint32_t GetStateInputCount(uint32_t motionSet, StateSide side) const = 0;
    virtual float GetStateInputWeight(uint32_t motionSet, StateSide side, uint32_t input) const = 0;
    virtual void SetStateInputWeight(uint32_t motionSet, StateSide side, uint32_t input, float weight) = 0;
    // Clip event flags of a clip playable input (others ignore them).
    virtual uint32_t GetClipEventFlags(uint32_t motionSet, StateSide side, uint32_t input) const = 0;
    virtual void SetClipEventFlags(uint32_t motionSet, StateSide side, uint32_t input, uint32_t flags) = 0;
    virtual void SetupLeafClip(uint32_t motionSet, StateSide side, uint32_t input, const LeafClipSetup& setup) = 0;
    // The clip's average duration; false when the input plays no clip.
    virtual bool GetClipAverageDuration(uint32_t motionSet, StateSide side, uint32_t input, float& duration) const = 0;
    virtual void UpdateClipState(uint32_t motionSet, StateSide side, uint32_t input, const ClipStateUpdate& update) = 0;
};

// Behaviour message bits sent while passing selector states.
enum StateMachineMessage : uint32_t
{
    kStateMachineEnterMessage = 32,
    kStateMachineExitMessage = 64
};

// The behaviours of the controller's states, as the evaluation sees them.
class StateMachineMessageHost
{
public:
    virtual ~StateMachineMessageHost() = default;
    // False once a behaviour destroyed the animator or its controller.
    virtual bool MaySendMessages() const = 0;
    virtual void SendStateMachineMessage(uint32_t message, uint32_t fullPathID, int32_t layerIndex) = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    const AnimationSet* m_Clips = nullptr; // clip lengths for blend durations
    float m_Speed = 1;                     // the controller speed
    ValueArray* m_Values = nullptr;        // the live parameters
    const float* m_MotionSetTimingWeights = nullptr;
    // The owning layer's request; null when no layer plays the state
    // machine as motion set 0 (the memory's private record is used).
    GotoStateRequest* m_GotoStateRequest = nullptr;
    uint32_t m_FirstEval = 0;
    StateMachineMessageHost* m_Host = nullptr; // null: no behaviours
    int32_t m_LayerIndex = 0;
};

// Result of testing one transition against a time window.
struct TransitionResult
{
    bool m_Fire = false;
    float m_Overshoot = 0; // normalized time past the exit time
};

struct TransitionWindow
{
    float m_CurrentTime = 0;
    float m_PreviousTime = 0;
};

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant,
                       const ValueArray* values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionWindow& window, TransitionResult& result,
                        const ValueArrayConstant* constant, const ValueArray* values);
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* constant,
                                const ValueArray* values);
// The first state whose full-path, path or name ID (tested in that order
// per state) is id; -1 when none.
int32_t FindStateIndexByID(const StateMachineConstant& machine, uint32_t id);
// The list position after which ordered interruption stops (-1: no limit).
int32_t InterruptionListPass(int32_t interruptionSource, int32_t origin);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory);
// The blend tree of the state for a motion set; null for none.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
} // namespace animrt
