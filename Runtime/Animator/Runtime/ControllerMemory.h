#pragma once
// Per-instance records of a playing controller: the input (speed and one
// play request per layer), the memory (each state machine's state, layer
// weights, live parameter values) and the workspace (per-frame scratch and
// results). One block drives many instances; these hold what changes.
#include <cstdint>

#include "Runtime/Animator/Runtime/BlendTree.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Animator/Runtime/ValueArray.h"

namespace animrt
{
class StateMachinePlayables;

// A play request, or (state ID 0) the hand-over of a transition that just
// started to the destination state.
struct GotoStateRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    float m_TimeOffset = 0; // seconds, cleared when used
    bool m_FixedDuration = false;
};

// Bits of StateMachineMemory::m_TransitionType.
enum TransitionTypeBits : uint32_t
{
    kTransitionFromList = 1,
    kTransitionEntrySelector = 2,
    kTransitionExitSelector = 4
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = kTransitionFromList;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_CurrentStateSpeedModifier = 0;
    float m_NextStateSpeedModifier = 0;
    float m_ExitStateSpeedModifier = 0;
    float m_TransitionStartTime = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_PromoteNextState = false;
    // Used in place of the layer's request when no layer plays this state
    // machine as its motion set 0, so a hand-over always has a record.
    GotoStateRequest m_PrivateGotoStateRequest;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0;
};

struct ControllerInput
{
    float m_Speed = 1;
    uint32_t m_Reserved0 = 0;
    uint32_t m_Reserved1 = 0;
    GotoStateRequest* m_GotoStateRequests = nullptr; // m_LayerCount entries
};

// The blend-tree records of one state machine, one of each per motion set.
struct StateMachineWorkspace
{
    BlendTreeState** m_BlendTreeStates = nullptr;
    BlendTreeResult** m_BlendTreeResults = nullptr;
    BlendTreeScratch** m_BlendTreeScratches = nullptr;
    uint32_t m_MotionSetCount = 0;
    const ValueArrayConstant* m_ValueConstant = nullptr; // set each frame
    uint8_t* m_TriggerFlags = nullptr;                   // set each frame
};

// Clip event flag values of the state-machine output and the clip playables.
enum ClipEventFlags : uint32_t
{
    kClipEventsFirstEvaluation = 25,
    kClipEventsTransitionEnd = 26,
    kClipEventsEvaluated = 28,
    kClipEventsNone = 128
};

struct StateMachineOutput
{
    bool m_IKOnFeet = false;
    uint32_t m_CurrentStateEventFlags = kClipEventsNone;
    uint32_t m_NextStateEventFlags = kClipEventsNone;
    StateMachinePlayables* m_MotionSetPlayables = nullptr; // set each frame
    bool m_Interrupted = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    // One byte per declared bool or trigger value, by its m_Index; null
    // when the block declares none.
    uint8_t* m_TriggerResetFlags = nullptr;
    uint32_t m_StateMachineCount = 0;
    float* m_MotionSetTimingWeights = nullptr; // the largest motion-set count
    uint32_t m_IKOnFeetSummary = 0;
};

ControllerInput* CreateControllerInput(const ControllerConstant* constant, Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, uint32_t nodeCapacity,
                                                   Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, Allocator& allocator);

// The largest node count among the blend trees of the machine's states.
uint32_t StateMachineNodeCapacity(const StateMachineConstant& machine);

} // namespace animrt
