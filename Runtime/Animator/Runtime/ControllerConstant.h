#pragma once
// The state-machine controller's constant block: layers, state machines,
// states, transitions, conditions, selectors, blend trees and the parameter
// declaration. Read from data into the controller asset's ChainedAllocator,
// checked once, read-only afterwards.
#include <cstdint>
#include <string>

#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/Animator/Runtime/HumanPose.h"
#include "Runtime/Animator/Runtime/ValueArray.h"

namespace animrt
{
// An element of an array of records: one OffsetPtr, stored as "OffsetPtr"
// with its child "data". A null element met by a read gets a default record.
template <class T> struct OffsetPtrRecord : OffsetPtr<T>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A transition destination at or above this names a selector state.
constexpr uint32_t kSelectorStateEncoding = 30000;
constexpr uint32_t kNoIndex = UINT32_MAX;

inline bool IsSelectorDestination(uint32_t destination)
{
    return destination != kNoIndex && destination >= kSelectorStateEncoding;
}
inline uint32_t SelectorIndexOf(uint32_t destination)
{
    return destination - kSelectorStateEncoding;
}

struct Vector2f
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = kNoIndex;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = kNoIndex;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<ConditionConstant>> m_ConditionConstantArray;
    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

enum BlendTreeType : uint32_t
{
    kBlendTree1d = 0,
    kBlendTreeSimpleDirectional2d = 1,
    kBlendTreeFreeformDirectional2d = 2,
    kBlendTreeFreeformCartesian2d = 3,
    kBlendTreeDirect = 4
};

struct BlendTreeNodeConstant
{
    static constexpr int kVersion = 2;
    uint32_t m_BlendType = kBlendTree1d;
    uint32_t m_BlendEventID = kNoIndex;
    uint32_t m_BlendEventYID = kNoIndex;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoIndex;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtrRecord<BlendTreeNodeConstant>> m_NodeArray;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Older states' clip remapping, read from versions 1 and 2 only.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StateConstant
{
    static constexpr int kVersion = 3;
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtrRecord<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 1;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtrRecord<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtrRecord<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Which range of the controller's behaviour list belongs to a state of a
// layer. Ranges are kept sorted by state ID (unsigned), then layer.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;
    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator<(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
    }
    friend bool operator==(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID == b.m_StateID && a.m_LayerIndex == b.m_LayerIndex;
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Access used by the evaluation; null for an index outside its array.
const StateConstant* GetState(const StateMachineConstant& machine, uint32_t index);
const SelectorStateConstant* GetSelectorState(const StateMachineConstant& machine, uint32_t index);
const BlendTreeConstant* GetBlendTree(const StateConstant& state, uint32_t motionSet);
const BlendTreeNodeConstant* GetBlendTreeNode(const BlendTreeConstant& tree, uint32_t index);
// The state's own transitions, or the any-state list for a null state.
const OffsetPtrRecord<TransitionConstant>* GetTransitions(const StateMachineConstant& machine,
                                                          const StateConstant* state, uint32_t& count);

// The empty controller constant (no layers, no state machines, no values).
ControllerConstant* CreateControllerConstant(Allocator& allocator);

// What the native read of a fresh block found of the load-time checks below
// while it placed the records: the block when every check but the clips'
// passes (null otherwise), and one past the highest clip index its nodes
// name.
struct ControllerReadChecks
{
    const ControllerConstant* constant = nullptr;
    uint32_t clipBound = 0;
};

// Refuses what the evaluation cannot follow safely: any index outside its
// array (state machines, motion sets, default states, destinations,
// selectors, blend trees, child nodes, values, clips against clipCount),
// child nodes not after their parent, blend data of another length than
// the children, and selector transitions that lead back into their own
// chain. The reason, naming the field, in error. A block the native read
// vouched for (read) is taken on it, its clips checked against clipCount.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, std::string* error,
                                const ControllerReadChecks* read = nullptr);

// The owner's "m_ControllerSize" and "m_Controller": a read reserves the
// stored size when no block exists yet and places every piece in allocator.
// A read that cannot place a piece or runs out of data answers false with
// the reason in error; checking indices is the owner's step (it knows the
// clips; with checks given, the read's findings for them are kept there).
// One instantiation per transfer kind.
template <class TransferFunction>
bool TransferControllerConstantBlock(TransferFunction& transfer, uint32_t& controllerSize,
                                     ControllerConstant*& constant, ChainedAllocator& allocator, std::string* error,
                                     ControllerReadChecks* checks = nullptr);

// The bytes the block takes when read into a fresh ChainedAllocator: the
// value an owner stores in "m_ControllerSize".
uint32_t MeasureControllerConstantBlock(ControllerConstant& constant);
} // namespace animrt
