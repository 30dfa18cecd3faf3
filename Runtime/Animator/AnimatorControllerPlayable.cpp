/*
 * Runs a controller's state machines over a tree of animation playables. Below the controller node
 * sits a layer mixer, below that one mixer per layer with a current and a next state side, and
 * below a state its leaf clips or a pose. Rebuild makes the records and the tree from the
 * controller's block; PrepareControllerFrame checks that the block is unchanged, evaluates the
 * machines and sets the layer weights. Behaviours called on the way may replace the controller, so
 * the records in use are parked until the pass ends. Parameter and state calls work on the same
 * records.
 */
#include "Runtime/Animator/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/StateMachineBehaviourDispatch.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

#include <cmath>
#include <cstring>

namespace animator
{
namespace
{
constexpr const char* kSharedAttribute = "SharedBetweenAnimatorsAttribute";
constexpr int kCloneHideFlags = 61;

// A behaviour whose script class is known: it has a script object.
bool HasKnownScriptClass(Object* object)
{
    return object != nullptr && GetBehaviourScriptClass(object) != nullptr;
}
} // namespace

// Motion-set playables

AnimationMixerPlayable* MotionSetPlayables::GetMotionSetMixer(uint32_t motionSet) const
{
    // Null past the table and also for a motion set that no layer claimed. The other methods of
    // this class build on that null, so an unknown motion set turns their calls into no change or
    // a zero answer.
    return motionSet < m_MotionSetCount ? m_Mixers[motionSet] : nullptr;
}

// The side doubles as the input number of the layer's mixer: the current state sits on input 0 and
// the next state on input 1.
AnimationPlayable* MotionSetPlayables::GetStatePlayable(uint32_t motionSet, animrt::StateSide side) const
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    if (mixer == nullptr || int(side) >= mixer->GetInputCount())
        return nullptr;
    return mixer->GetAnimationInput(int(side));
}

// Goes from layer mixer to state to leaf and gives null as soon as one step is missing. The
// setters below skip a null, so an ordinal out of range or an empty side changes nothing.
AnimationClipPlayable* MotionSetPlayables::GetLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t input) const
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state == nullptr || int(input) >= state->GetInputCount())
        return nullptr;
    AnimationPlayable* leaf = state->GetAnimationInput(int(input));
    return leaf != nullptr ? leaf->AsClipPlayable() : nullptr;
}

// Tells whether a side is taken. CreateStateMixer and ConnectPosePlayable ask this first, so a
// side that holds a node keeps it until DestroyStatePlayable clears it.
bool MotionSetPlayables::HasStatePlayable(uint32_t motionSet, animrt::StateSide side) const
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    return mixer != nullptr && int(side) < mixer->GetInputCount() && IsPlayableNode(mixer->GetInput(int(side)).source);
}

void MotionSetPlayables::SetStatePlayableWeight(uint32_t motionSet, animrt::StateSide side, float weight)
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    if (mixer != nullptr && int(side) < mixer->GetInputCount())
        Playable::SetInputWeight(mixer, int(side), weight);
}

void MotionSetPlayables::DestroyStatePlayable(uint32_t motionSet, animrt::StateSide side)
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state == nullptr)
        return;
    // The state is cut from the mixer first, so the mixer keeps no input that leads to a destroyed
    // node. The handles are released while the tree still stands, because DestroyTree takes away
    // the nodes they belong to.
    DisconnectAnimationInput(mixer, int(side));
    AnimationPlayable::ReleaseTreeHandles(state);
    state->DestroyTree(m_Owner->GetAllocator());
}

void MotionSetPlayables::CreateStateMixer(uint32_t motionSet, animrt::StateSide side)
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    if (mixer == nullptr || HasStatePlayable(motionSet, side))
        return;
    AnimationMixerPlayable* state = CreateAnimationPlayable<AnimationMixerPlayable>();
    // The last argument names the input to fill, here the one for the side. The leaves below pass
    // -1 instead, which appends a new input to their state.
    ConnectAnimationPlayables(state, mixer, 0, int(side));
}

void MotionSetPlayables::AddLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t clipIndex)
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state == nullptr)
        return;
    // A leaf whose clip is missing still gets its input, so leaf ordinals
    // keep addressing the inputs of their state.
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>();
    clip->SetClip(m_Owner->GetControllerClip(clipIndex));
    // The state machine drives the clip's time; the director must not.
    clip->m_Speed = 0.0f;
    ConnectAnimationPlayables(clip, state, 0, -1);
}

// Adds a pose as one more input below an existing state. ConnectPosePlayable differs in putting
// the pose on the side itself, in the place of a state mixer, and only when that side is free.
void MotionSetPlayables::AddPoseInput(uint32_t motionSet, animrt::StateSide side)
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state == nullptr)
        return;
    ConnectAnimationPlayables(CreateAnimationPlayable<AnimationPosePlayable>(), state, 0, -1);
}

void MotionSetPlayables::ConnectPosePlayable(uint32_t motionSet, animrt::StateSide side)
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    if (mixer == nullptr || HasStatePlayable(motionSet, side))
        return;
    ConnectAnimationPlayables(CreateAnimationPlayable<AnimationPosePlayable>(), mixer, 0, int(side));
}

// Makes the next state the current one and keeps its weight. With the next state at 0.7, the old
// current state is destroyed, the next one moves to input 0 with 0.7, and input 1 is left empty at
// 0. Without a next state the current one is destroyed all the same and both sides end up empty.
void MotionSetPlayables::PromoteNextState(uint32_t motionSet)
{
    AnimationMixerPlayable* mixer = GetMotionSetMixer(motionSet);
    if (mixer == nullptr || mixer->GetInputCount() < 2)
        return;
    AnimationPlayable* next = GetStatePlayable(motionSet, animrt::kNextStateSide);
    // The weight belongs to the mixer's input and not to the state, so it is read before the
    // rewiring and written to the new input afterwards.
    const float weight = Playable::GetInputWeight(mixer, 1);
    DestroyStatePlayable(motionSet, animrt::kCurrentStateSide);
    if (next == nullptr)
        return;
    // The state leaves input 1 before it joins input 0, so it does not feed the mixer twice.
    DisconnectAnimationInput(mixer, 1);
    ConnectAnimationPlayables(next, mixer, 0, 0);
    Playable::SetInputWeight(mixer, 0, weight);
    Playable::SetInputWeight(mixer, 1, 0.0f);
}

uint32_t MotionSetPlayables::GetStateInputCount(uint32_t motionSet, animrt::StateSide side) const
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    return state != nullptr ? uint32_t(state->GetInputCount()) : 0;
}

float MotionSetPlayables::GetStateInputWeight(uint32_t motionSet, animrt::StateSide side, uint32_t input) const
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state == nullptr || int(input) >= state->GetInputCount())
        return 0.0f;
    return Playable::GetInputWeight(state, int(input));
}

void MotionSetPlayables::SetStateInputWeight(uint32_t motionSet, animrt::StateSide side, uint32_t input, float weight)
{
    AnimationPlayable* state = GetStatePlayable(motionSet, side);
    if (state != nullptr && int(input) < state->GetInputCount())
        Playable::SetInputWeight(state, int(input), weight);
}

uint32_t MotionSetPlayables::GetClipEventFlags(uint32_t motionSet, animrt::StateSide side, uint32_t input) const
{
    AnimationClipPlayable* clip = GetLeafClip(motionSet, side, input);
    return clip != nullptr ? clip->GetEventFlags() : animrt::kClipEventsNone;
}

void MotionSetPlayables::SetClipEventFlags(uint32_t motionSet, animrt::StateSide side, uint32_t input, uint32_t flags)
{
    if (AnimationClipPlayable* clip = GetLeafClip(motionSet, side, input))
        clip->SetEventFlags(flags);
}

void MotionSetPlayables::SetupLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                                       const animrt::LeafClipSetup& setup)
{
    AnimationClipPlayable* clip = GetLeafClip(motionSet, side, input);
    if (clip == nullptr)
        return;
    // Only the sign of the speed is kept here: -2 gives -1, while 0.5 and 0 both give 1. The
    // clip's position comes from the times passed to UpdateClipState.
    clip->m_Direction = setup.m_Speed < 0.0f ? -1.0f : 1.0f;
    clip->m_Mirror = setup.m_Mirror;
    clip->m_CycleOffset = setup.m_CycleOffset;
    // The casts keep the bits of the IDs and change only their sign, so 0xFFFFFFFF is stored as
    // -1. GotoState casts back to unsigned before it compares.
    clip->m_StateInfo.nameHash = int32_t(setup.m_NameID);
    clip->m_StateInfo.pathHash = int32_t(setup.m_PathID);
    clip->m_StateInfo.fullPathHash = int32_t(setup.m_FullPathID);
    clip->m_StateInfo.tagHash = int32_t(setup.m_TagID);
    clip->m_StateInfo.loop = setup.m_Loop ? 1 : 0;
}

// Writes duration only on success. A leaf without a clip answers false and leaves the caller's
// value as it was.
bool MotionSetPlayables::GetClipAverageDuration(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                                                float& duration) const
{
    AnimationClipPlayable* clip = GetLeafClip(motionSet, side, input);
    if (clip == nullptr || clip->GetClip() == nullptr)
        return false;
    duration = clip->GetClip()->GetAverageDuration();
    return true;
}

void MotionSetPlayables::UpdateClipState(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                                         const animrt::ClipStateUpdate& update)
{
    AnimationClipPlayable* clip = GetLeafClip(motionSet, side, input);
    if (clip == nullptr)
        return;
    clip->SetEventFlags(update.m_EventFlags);
    // The order matters: the call with m_Time has to come last, or the clip would be left standing
    // at its previous time.
    clip->SetTime(update.m_PreviousTime);
    clip->SetTime(update.m_Time);
    clip->m_State = update.m_Memory;
    // Stored with the opposite sense: a state that writes default values gives false here.
    clip->m_NoDefaults = !update.m_WriteDefaultValues;
    clip->m_StateInfo.normalizedTime = update.m_NormalizedTime;
    clip->m_StateInfo.length = update.m_EffectiveDuration;
    clip->m_StateInfo.speed = update.m_StateSpeed;
    clip->m_StateInfo.speedMultiplier = update.m_SpeedMultiplier;
}

// Records

void AnimatorControllerPlayable::Memory::Release(animrt::Allocator& allocator)
{
    animrt::DestroyControllerInput(m_Input, allocator);
    animrt::DestroyControllerMemory(m_Memory, allocator);
    animrt::DestroyControllerWorkspace(m_Workspace, allocator);
    // The block is only forgotten, because it belongs to the controller. The cleared pointers let
    // Release run again on the same record, as happens when the destructor follows DestroySelf or
    // FreeRetired finds nothing parked.
    m_Block = nullptr;
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
}

bool AnimatorControllerPlayable::Host::MaySendMessages() const
{
    return animrt::BehaviourHostIsActive(owner->m_Context) == 1;
}

void AnimatorControllerPlayable::Host::SendStateMachineMessage(uint32_t message, uint32_t fullPathID,
                                                               int32_t layerIndex)
{
    animrt::SendStateMachineBehaviourMessage(owner->m_Context, fullPathID, layerIndex, int(message));
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
{
    // The host and the context point at members of this object, so a copied or moved playable
    // would still lead to the old one. The context's animator and playable are filled in later, by
    // CreateStateMachineBehaviours.
    m_Host.owner = this;
    m_Context.m_Host = &m_Host;
    m_Context.m_Dispatch = &DispatchBehaviourMessage;
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // The owner releases the records first (no controller); a playable
    // dropped without that still returns them.
    ReleaseControllerData();
}

void AnimatorControllerPlayable::DestroySelf(animrt::Allocator& allocator)
{
    ReleaseControllerData();
    AnimationPlayable::DestroySelf(allocator);
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again must not rebuild, since that would reset the parameters
    // and the current states. Setting null does go through Rebuild, which then clears the records
    // and the tree.
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    Rebuild();
}

Object* AnimatorControllerPlayable::GetSourceAsset() const
{
    return m_Controller;
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourDescription() const
{
    return m_Controller != nullptr ? m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

namespace
{
// Frees the table and the mixer array of each entry, but not the mixers, which are nodes of the
// tree and go with DestroyTree. Table and count are reset together, so a second call finds nothing
// to free.
void FreePlayableTable(MotionSetPlayables*& table, uint32_t& count)
{
    for (uint32_t i = 0; i < count; ++i)
        delete[] table[i].m_Mixers;
    delete[] table;
    table = nullptr;
    count = 0;
}
} // namespace

// Frees the records and the table, or parks them while an evaluation runs, because
// EvaluateStateMachinesOnce further up the stack still holds references into them. There is room
// for one parked set, and one is enough: the first set replaced is the one the pass began with,
// and whatever a second rebuild replaces was made during the pass and is freed at once.
void AnimatorControllerPlayable::ReleaseControllerData()
{
    if (m_Evaluating && m_RetiredMemory.m_Memory == nullptr && m_RetiredPlayables == nullptr)
    {
        m_RetiredMemory = m_Memory;
        m_Memory = Memory();
        m_RetiredPlayables = m_StateMachinePlayables;
        m_RetiredPlayableCount = m_StateMachinePlayableCount;
        m_StateMachinePlayables = nullptr;
        m_StateMachinePlayableCount = 0;
        return;
    }
    m_Memory.Release(m_Allocator);
    FreePlayableTable(m_StateMachinePlayables, m_StateMachinePlayableCount);
}

void AnimatorControllerPlayable::FreeRetired()
{
    m_RetiredMemory.Release(m_Allocator);
    FreePlayableTable(m_RetiredPlayables, m_RetiredPlayableCount);
}

// Starts over from the controller's present block with new input, memory and workspace, so
// parameter values and running states do not carry over. Without a controller or a block the
// records stay null and the old tree is merely taken down.
void AnimatorControllerPlayable::Rebuild()
{
    ReleaseControllerData();
    if (m_Controller != nullptr)
    {
        m_Memory.m_Block = m_Controller->GetControllerConstant();
        if (const animrt::ControllerConstant* block = m_Memory.m_Block)
        {
            m_Memory.m_Input = animrt::CreateControllerInput(block, m_Allocator);
            m_Memory.m_Memory = animrt::CreateControllerMemory(block, m_Allocator);
            m_Memory.m_Workspace = animrt::CreateControllerWorkspace(block, m_Allocator);
        }
    }
    BuildPlayableTree();
}

void AnimatorControllerPlayable::BuildPlayableTree()
{
    for (int i = GetInputCount() - 1; i >= 0; --i)
    {
        AnimationPlayable* source = GetAnimationInput(i);
        if (source == nullptr)
            continue;
        // The same order as in DestroyStatePlayable: disconnect, release the handles, then
        // destroy. The input itself stays behind empty, and the new layer mixer can take it over.
        DisconnectAnimationInput(this, i);
        AnimationPlayable::ReleaseTreeHandles(source);
        source->DestroyTree(m_Allocator);
    }
    const animrt::ControllerConstant* block = m_Memory.m_Block;
    if (m_Controller == nullptr || block == nullptr)
        return;

    AnimationLayerMixerPlayable* layerMixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>();
    // The layer mixer has to be input 0, because GetLayerMixer looks there. The first build has no
    // input yet and appends one; a later build fills the one left empty above.
    ConnectAnimationPlayables(layerMixer, this, 0, GetInputCount() > 0 ? 0 : -1);

    if (m_StateMachinePlayables == nullptr)
    {
        m_StateMachinePlayables = new MotionSetPlayables[block->m_StateMachineCount];
        m_StateMachinePlayableCount = block->m_StateMachineCount;
        for (uint32_t i = 0; i < block->m_StateMachineCount; ++i)
        {
            MotionSetPlayables& entry = m_StateMachinePlayables[i];
            entry.m_Owner = this;
            entry.m_MotionSetCount = block->m_StateMachineArray[i]->m_MotionSetCount;
            // The empty parentheses zero the array, so a motion set without a layer reads as a
            // null mixer and not as a stray pointer.
            entry.m_Mixers = new AnimationMixerPlayable*[entry.m_MotionSetCount]();
        }
    }
    // Adds the mixers in layer order, so that input j of the layer mixer is layer j. Two layers
    // that share machine 0 with motion sets 0 and 1 get inputs 0 and 1 here, and both mixers land
    // in table entry 0, in slots 0 and 1.
    for (uint32_t j = 0; j < block->m_LayerCount; ++j)
    {
        const animrt::LayerConstant& layer = *block->m_LayerArray[j];
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>();
        ConnectAnimationPlayables(mixer, layerMixer, 0, -1);
        // Two empty inputs, one for the current state and one for the next. They have to exist
        // from the start, because the side methods compare the side with the input count and
        // PromoteNextState gives up below two.
        ConnectAnimationPlayables(nullptr, mixer, 0, -1);
        ConnectAnimationPlayables(nullptr, mixer, 0, -1);
        mixer->ClearTopologyChanged();
        // A layer naming a state machine or motion set the block lacks gets
        // its mixer but no table entry.
        if (layer.m_StateMachineIndex < m_StateMachinePlayableCount)
        {
            MotionSetPlayables& entry = m_StateMachinePlayables[layer.m_StateMachineIndex];
            if (layer.m_StateMachineMotionSetIndex < entry.m_MotionSetCount)
                entry.m_Mixers[layer.m_StateMachineMotionSetIndex] = mixer;
        }
    }
}

// The records were made for the block remembered in m_Memory. A controller that now returns
// another pointer, or null, has had its block replaced, and the old records no longer fit it.
void AnimatorControllerPlayable::CheckControllerChanged()
{
    if (m_Controller != nullptr && m_Controller->GetControllerConstant() != m_Memory.m_Block)
        Rebuild();
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    AnimationPlayable* first = GetInputCount() > 0 ? GetAnimationInput(0) : nullptr;
    return first != nullptr ? first->AsLayerMixer() : nullptr;
}

MotionSetPlayables* AnimatorControllerPlayable::GetStateMachinePlayables(uint32_t stateMachine) const
{
    return stateMachine < m_StateMachinePlayableCount ? &m_StateMachinePlayables[stateMachine] : nullptr;
}

// An override wins when it exists and is not null; otherwise the controller's own clip at the same
// index is used. Index 3 with two overrides falls back to clip 3, and an index past both lists
// gives null.
AnimationClip* AnimatorControllerPlayable::GetControllerClip(uint32_t clipIndex) const
{
    if (m_Controller == nullptr)
        return nullptr;
    if (const AnimationClipVector* overrides = m_Controller->GetAnimationClipOverrides())
        if (clipIndex < overrides->size())
            if (AnimationClip* clip = (*overrides)[clipIndex])
                return clip;
    const AnimationClipVector& clips = m_Controller->GetAnimationClips();
    return clipIndex < clips.size() ? static_cast<AnimationClip*>(clips[clipIndex]) : nullptr;
}

// Frames

void AnimatorControllerPlayable::PrepareFrame(const DirectorFrameData& frame)
{
    PrepareControllerFrame(frame);
}

void AnimatorControllerPlayable::PrepareControllerFrame(const DirectorFrameData& frame)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || !IsPlayableNode(GetInput(0).source) ||
        m_Memory.m_Memory == nullptr)
        return;
    CheckControllerChanged();
    // Asked again because the check above may have rebuilt for a controller that no longer has a
    // block, which leaves no memory to evaluate.
    if (m_Memory.m_Memory == nullptr)
        return;
    const float dt = float(frame.time - frame.previousTime);
    // The first frame in which time moves takes the flag from 0 to 1, and FinishFirstPass takes it
    // on to 2. Frames with no time step before that leave it at 0.
    if (m_Memory.m_Memory->m_FirstEval == 0 && dt != 0.0f)
        m_Memory.m_Memory->m_FirstEval = 1;
    EvaluateStateMachines(dt);
    m_LastFrame = frame.frameCounter;
}

void AnimatorControllerPlayable::EvaluateStateMachines(float deltaTime)
{
    if (m_Evaluating)
        return; // a behaviour stepping the controller it is called from
    m_Evaluating = true;
    EvaluateStateMachinesOnce(deltaTime);
    m_Evaluating = false;
    // The pass has returned and its references are gone, so records parked by a rebuild during the
    // pass can be freed now.
    FreeRetired();
}

void AnimatorControllerPlayable::EvaluateStateMachinesOnce(float deltaTime)
{
    const animrt::ControllerConstant* block = m_Memory.m_Block;
    if (m_Controller == nullptr || block == nullptr || m_Memory.m_Memory == nullptr)
        return;
    animrt::ControllerMemory& memory = *m_Memory.m_Memory;
    animrt::ControllerWorkspace& workspace = *m_Memory.m_Workspace;
    const animrt::ValueArrayConstant* values = block->m_Values.Get();
    animrt::ValueArray* liveValues = memory.m_Values.Get();

    // Marks left from the last frame have to go, or a trigger set since then would be cleared
    // without having been used.
    if (workspace.m_TriggerResetFlags != nullptr && liveValues != nullptr)
        std::memset(workspace.m_TriggerResetFlags, 0, liveValues->m_BoolCount);
    workspace.m_IKOnFeetSummary = 0;

    // The machines share one array of timing weights, so the range to clear is set by the machine
    // with the most motion sets. Machines with 1 and 3 motion sets give 3.
    uint32_t timingWeightCount = 0;
    for (uint32_t i = 0; i < block->m_StateMachineCount; ++i)
        timingWeightCount = std::max(timingWeightCount, block->m_StateMachineArray[i]->m_MotionSetCount);

    for (uint32_t i = 0; i < block->m_StateMachineCount; ++i)
    {
        const animrt::StateMachineConstant& machine = *block->m_StateMachineArray[i];
        animrt::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[i];
        animrt::StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_Clips = m_Controller->GetAnimationSet();
        input.m_Speed = m_Memory.m_Input->m_Speed;
        input.m_Values = liveValues;
        input.m_MotionSetTimingWeights = workspace.m_MotionSetTimingWeights;
        input.m_FirstEval = memory.m_FirstEval;
        input.m_Host = &m_Host;
        input.m_LayerIndex = 0;
        if (workspace.m_MotionSetTimingWeights != nullptr)
            std::fill(workspace.m_MotionSetTimingWeights, workspace.m_MotionSetTimingWeights + timingWeightCount, 0.0f);

        // Gathers what the layers of this machine contribute. The layer with motion set 0 supplies
        // the goto request, the layer index and a timing weight of 1. A synced layer adds only a
        // timing weight: with a layer weight of 0.4 it adds 0.4 if it affects timing, and 0 if it
        // does not.
        for (uint32_t j = 0; j < block->m_LayerCount; ++j)
        {
            const animrt::LayerConstant& layer = *block->m_LayerArray[j];
            if (layer.m_StateMachineIndex != i)
                continue;
            const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
            if (motionSet == 0)
            {
                input.m_GotoStateRequest = &m_Memory.m_Input->m_GotoStateRequests[j];
                input.m_LayerIndex = int32_t(j);
                if (workspace.m_MotionSetTimingWeights != nullptr && timingWeightCount > 0)
                    workspace.m_MotionSetTimingWeights[0] = 1.0f;
            }
            else if (workspace.m_MotionSetTimingWeights != nullptr && motionSet < timingWeightCount)
            {
                workspace.m_MotionSetTimingWeights[motionSet] =
                    layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights[j] : 0.0f;
            }
        }

        animrt::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[i];
        machineWorkspace.m_ValueConstant = values;
        machineWorkspace.m_TriggerFlags = workspace.m_TriggerResetFlags;
        animrt::StateMachineOutput& output = *workspace.m_StateMachineOutput[i];
        output.m_MotionSetPlayables = GetStateMachinePlayables(i);

        animrt::EvaluateStateMachine(machine, input, output, machineMemory, machineWorkspace);
        // A behaviour destroyed the animator or the controller: nothing of
        // this playable may be touched any more this frame.
        if (animrt::BehaviourHostIsActive(m_Context) != 1)
            return;
        // Zeroed before the loop and combined here, so one machine with the flag set is enough to
        // set the summary for the frame.
        workspace.m_IKOnFeetSummary |= output.m_IKOnFeet ? 1u : 0u;
    }

    // Used triggers are reset after the loop over the machines, so one that the first machine used
    // is still set when the next machine is evaluated.
    if (workspace.m_TriggerResetFlags != nullptr && liveValues != nullptr)
        for (uint32_t k = 0; k < liveValues->m_BoolCount; ++k)
            if (workspace.m_TriggerResetFlags[k])
                liveValues->m_BoolValues[k] = false;

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (layerMixer == nullptr)
        return;
    for (uint32_t j = 0; j < block->m_LayerCount && int(j) < layerMixer->GetInputCount(); ++j)
    {
        const animrt::LayerConstant& layer = *block->m_LayerArray[j];
        // Layer 0 keeps full weight whatever its stored layer weight says. The others multiply the
        // weight the machine worked out for their motion set by the layer weight, so 0.5 and 0.8
        // give 0.4. A layer whose machine or motion set does not exist gets 0.
        float weight = 1.0f;
        if (j != 0)
        {
            float autoWeight = 0.0f;
            if (layer.m_StateMachineIndex < memory.m_StateMachineCount)
            {
                const animrt::StateMachineMemory& machineMemory =
                    *memory.m_StateMachineMemory[layer.m_StateMachineIndex];
                if (layer.m_StateMachineMotionSetIndex < machineMemory.m_MotionSetCount)
                    autoWeight = machineMemory.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
            }
            weight = autoWeight * memory.m_LayerWeights[j];
        }
        Playable::SetInputWeight(layerMixer, int(j), weight);
        if (AnimationLayerSettings* settings = layerMixer->GetLayerSettings(int(j)))
            settings->m_Additive = layer.m_LayerBlendingMode == 1;
    }
}

// Ends the first pass, but only if PrepareControllerFrame has begun it. A flag still at 0 stays
// there until a frame with a time step comes along.
void AnimatorControllerPlayable::FinishFirstPass()
{
    if (m_Controller != nullptr && m_Memory.m_Memory != nullptr && m_Memory.m_Memory->m_FirstEval == 1)
        m_Memory.m_Memory->m_FirstEval = 2;
}

// Playable operations

void AnimatorControllerPlayable::ReleaseScriptHandle()
{
    // A bound playable gives up its controller along with its script handle. Rebuild then runs
    // with no controller, which frees the records and takes down the tree before the base releases
    // the handle.
    if (IsBound() && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        Rebuild();
    }
    AnimationPlayable::ReleaseScriptHandle();
}

void AnimatorControllerPlayable::Evaluate(const AnimationEvaluationContext& context,
                                          const AnimationEvaluationInput& input, animrt::PlayableOutput& output)
{
    // The base evaluates the inputs first; the parameter values are copied into the output
    // afterwards, so they have the last word where both write the same value.
    AnimationPlayable::Evaluate(context, input, output);
    if (m_Controller == nullptr || m_Memory.m_Memory == nullptr || m_Memory.m_Block == nullptr)
        return;
    const animrt::AnimationSet* set = m_Controller->GetAnimationSet();
    if (context.m_Values == nullptr || output.m_Values == nullptr || set == nullptr || set->m_IntegerRemap == nullptr)
        return;
    const animrt::ValueArrayConstant* values = m_Memory.m_Block->m_Values.Get();
    // The copy looks up a map entry for each parameter, so a map shorter than the parameter list
    // would be read past its end.
    if (values == nullptr || set->m_IntegerRemapCount < values->m_Count)
        return;
    animrt::CopyValuesByDestinationMap(*context.m_Values, *output.m_Values, *values, *m_Memory.m_Memory->m_Values,
                                       set->m_IntegerRemap);
}

// Lists the clips the controller refers to, whether or not a state plays them at the moment.
// References that do not resolve are skipped, and a clip listed twice is added twice.
void AnimatorControllerPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    if (m_Controller == nullptr || m_Memory.m_Memory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        if (AnimationClip* resolved = clip)
            clips.push_back(resolved);
}

void AnimatorControllerPlayable::FinishEvaluation(const AnimationEvaluationContext& context,
                                                  animrt::PlayableOutput& output)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (m_Controller == nullptr || layerMixer == nullptr)
        return;
    ClearTopologyChanged();
    layerMixer->ClearTopologyChanged();
    const animrt::ControllerConstant* block = m_Memory.m_Block;
    for (int i = 0; i < layerMixer->GetInputCount(); ++i)
    {
        AnimationPlayable* source = layerMixer->GetAnimationInput(i);
        if (source == nullptr)
            continue;
        // A layer mixer bound without outputs of its own evaluates every
        // layer into the controller's output.
        animrt::PlayableOutput* layerOutput = layerMixer->GetLayerOutput(i);
        source->FinishEvaluation(context, layerOutput != nullptr ? *layerOutput : output);
        AnimationLayerSettings* settings = layerMixer->GetLayerSettings(i);
        // The mask is not copied: the setting points into the block and is good only while that
        // block lives. Layers beyond the block's count keep the mask they have.
        if (settings != nullptr && block != nullptr && uint32_t(i) < block->m_LayerCount)
            settings->m_BodyMask = &block->m_LayerArray[i]->m_BodyMask;
    }
}

void AnimatorControllerPlayable::CollectControllerPlayables(std::vector<AnimationPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::CreateStateMachineBehaviours(Object* animator)
{
    // A list that is not empty means the behaviours exist already, so a second call neither clones
    // again nor changes the context. DestroyStateMachineBehaviours has to run before they can be
    // created anew.
    if (m_Controller == nullptr || !m_BehaviourInstances.empty())
        return;
    if (m_Controller->GetControllerConstant() == nullptr)
        return;
    const StateMachineBehaviourVector& behaviours = m_Controller->GetStateMachineBehaviours();
    m_BehaviourInstances.reserve(behaviours.size());
    m_Context.m_Animator = animator;
    m_Context.m_Playable = this;
    for (const PPtr<Object>& reference : behaviours)
    {
        Object* behaviour = reference;
        if (!HasKnownScriptClass(behaviour))
        {
            // Keeps one entry per reference, so the description's indices
            // still address the right behaviours.
            m_BehaviourInstances.push_back(0);
            continue;
        }
        // A shared behaviour enters the list as the controller's own object, so playables that run
        // the same controller use one instance and see each other's changes to it.
        if (BehaviourClassHasAttribute(behaviour, kSharedAttribute))
        {
            m_BehaviourInstances.push_back(behaviour->GetInstanceID());
            continue;
        }
        // Other behaviours are cloned, so this playable has state of its own. The clone is known
        // only by the ID in the list, and DestroyStateMachineBehaviours finds it there.
        Object* clone = CloneObject(*behaviour);
        if (clone == nullptr)
        {
            m_BehaviourInstances.push_back(0);
            continue;
        }
        clone->SetHideFlags(kCloneHideFlags);
        if (clone->GetClassID() != kClassIDZelkorBehaviour)
        {
            // Not kept in the list, so nothing would ever destroy it.
            m_BehaviourInstances.push_back(0);
            DestroyObjectChecked(clone);
            continue;
        }
        m_BehaviourInstances.push_back(clone->GetInstanceID());
    }
    AnimationPlayable::CreateStateMachineBehaviours(animator);
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    for (int32_t id : m_BehaviourInstances)
    {
        Object* behaviour = PPtr<Object>::FromInstanceID(id);
        // The attribute is tested again because a shared behaviour is the controller's own object,
        // and destroying it would take it from the other users. Placeholder entries and behaviours
        // that are gone already resolve to null and drop out in HasKnownScriptClass.
        if (HasKnownScriptClass(behaviour) && !BehaviourClassHasAttribute(behaviour, kSharedAttribute))
            DestroyObjectChecked(behaviour);
    }
    m_BehaviourInstances.clear();
}

void AnimatorControllerPlayable::Unbind()
{
    // Brings the records and the tree in line with the controller's present block first, so the
    // base does not unbind a tree made for a block that has been replaced.
    CheckControllerChanged();
    AnimationPlayable::Unbind();
}

void AnimatorControllerPlayable::AddControllerUser(UserList& users)
{
    if (m_Controller != nullptr)
        m_Controller->GetUserList().AddList(users);
    AnimationPlayable::AddControllerUser(users);
}

// Parameters

namespace
{
// Gives the parameter and its place in the value list, which is a different number from m_Index.
// The place addresses the animation set's remap, while m_Index addresses the array of the
// parameter's type: the third parameter, if it is the first float, has place 2 and m_Index 0. The
// block must not be null, so callers test IsValid first.
const animrt::ValueConstant* FindParameter(const animrt::ControllerConstant* block, uint32_t id, int32_t& index)
{
    const animrt::ValueArrayConstant* values = block->m_Values.Get();
    index = values != nullptr ? animrt::FindValueIndex(values, id) : -1;
    return index >= 0 ? &values->m_ValueArray[size_t(index)] : nullptr;
}
} // namespace

// The setters' checks in their order; 0 when the value may be stored.
int AnimatorControllerPlayable::CheckParameterSet(uint32_t id, bool (*typeMatches)(uint32_t),
                                                  const animrt::ValueConstant*& parameter) const
{
    if (!IsValid())
        return kParameterNotValid;
    int32_t index = -1;
    parameter = FindParameter(m_Memory.m_Block, id, index);
    if (parameter == nullptr)
        return kParameterNotFound;
    // A remap entry other than -1 means that a curve writes this parameter, so a value set by hand
    // is refused. This test comes before the type test, so a curve-driven parameter of the wrong
    // type is reported as curve-driven.
    const animrt::AnimationSet* set = m_Controller->GetAnimationSet();
    if (set != nullptr && set->m_IntegerRemap != nullptr && uint32_t(index) < set->m_IntegerRemapCount &&
        set->m_IntegerRemap[index] != -1)
        return kParameterCurveDriven;
    if (!typeMatches(parameter->m_Type))
        return kParameterWrongType;
    return 0;
}

// Like CheckParameterSet but without the curve test, because a parameter written by a curve may
// still be read.
int AnimatorControllerPlayable::CheckParameterGet(uint32_t id, bool (*typeMatches)(uint32_t),
                                                  const animrt::ValueConstant*& parameter) const
{
    if (!IsValid())
        return kParameterNotValid;
    int32_t index = -1;
    parameter = FindParameter(m_Memory.m_Block, id, index);
    if (parameter == nullptr)
        return kParameterNotFound;
    if (!typeMatches(parameter->m_Type))
        return kParameterWrongType;
    return 0;
}

namespace
{
bool IsFloatType(uint32_t type)
{
    return type == animrt::kFloatType;
}
bool IsIntType(uint32_t type)
{
    return type == animrt::kIntType;
}
// Triggers are kept in the same array as bools, so SetBool and GetBool serve both types.
bool IsBoolType(uint32_t type)
{
    return type == animrt::kBoolType || type == animrt::kTriggerType;
}
} // namespace

int AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    const animrt::ValueConstant* parameter = nullptr;
    // The check returns 0 to go on, and any other value is the refusal code, which goes back to
    // the caller unchanged. parameter is sure to be set only after a 0.
    if (int refused = CheckParameterSet(id, &IsFloatType, parameter))
        return refused;
    m_Memory.m_Memory->m_Values->m_FloatValues[parameter->m_Index] = value;
    return kParameterDone;
}

int AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    const animrt::ValueConstant* parameter = nullptr;
    if (int refused = CheckParameterSet(id, &IsIntType, parameter))
        return refused;
    m_Memory.m_Memory->m_Values->m_IntValues[parameter->m_Index] = value;
    return kParameterDone;
}

int AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    const animrt::ValueConstant* parameter = nullptr;
    if (int refused = CheckParameterSet(id, &IsBoolType, parameter))
        return refused;
    m_Memory.m_Memory->m_Values->m_BoolValues[parameter->m_Index] = value;
    return kParameterDone;
}

int AnimatorControllerPlayable::GetFloat(uint32_t id, float* result)
{
    const animrt::ValueConstant* parameter = nullptr;
    // The result is written in either case: a refused call stores 0 and returns the reason, so a
    // caller that ignores the code still reads a defined value. The memory is read only after the
    // check has passed, since an invalid playable may have none.
    const int refused = CheckParameterGet(id, &IsFloatType, parameter);
    *result = refused ? 0.0f : m_Memory.m_Memory->m_Values->m_FloatValues[parameter->m_Index];
    return refused ? refused : kParameterDone;
}

int AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t* result)
{
    const animrt::ValueConstant* parameter = nullptr;
    const int refused = CheckParameterGet(id, &IsIntType, parameter);
    *result = refused ? 0 : m_Memory.m_Memory->m_Values->m_IntValues[parameter->m_Index];
    return refused ? refused : kParameterDone;
}

int AnimatorControllerPlayable::GetBool(uint32_t id, bool* result)
{
    const animrt::ValueConstant* parameter = nullptr;
    const int refused = CheckParameterGet(id, &IsBoolType, parameter);
    *result = refused ? false : m_Memory.m_Memory->m_Values->m_BoolValues[parameter->m_Index];
    return refused ? refused : kParameterDone;
}

// Layers and states

const animrt::LayerConstant* AnimatorControllerPlayable::GetLayer(int layer) const
{
    const animrt::ControllerConstant* block = m_Memory.m_Block;
    if (block == nullptr || layer < 0 || uint32_t(layer) >= block->m_LayerCount)
        return nullptr;
    return block->m_LayerArray[size_t(layer)].Get();
}

// Layers that name the same state machine share its memory, so a synced layer gets the same object
// as the layer it follows. The layer index, the records and the machine index are tested here, and
// a null covers a failure of any of them.
animrt::StateMachineMemory* AnimatorControllerPlayable::GetLayerMachineMemory(int layer) const
{
    const animrt::LayerConstant* constant = GetLayer(layer);
    if (constant == nullptr || m_Memory.m_Memory == nullptr ||
        constant->m_StateMachineIndex >= m_Memory.m_Memory->m_StateMachineCount)
        return nullptr;
    return m_Memory.m_Memory->m_StateMachineMemory[constant->m_StateMachineIndex].Get();
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int(m_Memory.m_Block->m_LayerCount) : 0;
}

// An invalid playable answers 0 without a word; the warning is kept for a valid one asked about a
// layer it does not have.
int AnimatorControllerPlayable::ValidateLayerIndex(int index) const
{
    if (!IsValid())
        return 0;
    if (index >= 0 && index < GetLayerCount())
        return 1;
    LogWarning(Format("Invalid Layer Index '%d'", index), m_Controller);
    return 0;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    // Callers check the layer first; a bad one answers false, not a crash.
    const animrt::StateMachineMemory* memory = GetLayerMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

int AnimatorControllerPlayable::GetLayerStateInfo(int layer, int which, AnimatorStateInfo& result) const
{
    if (ValidateLayerIndex(layer) != 1)
        return 0;
    const animrt::StateMachineMemory* memory = GetLayerMachineMemory(layer);
    if (memory == nullptr)
        return 0;
    // Stays at kNoIndex for an unknown selector and for the next state outside a transition, when
    // m_NextStateIndex does not count. GetStateInfo turns that index down, returning 0 with result
    // unchanged.
    uint32_t state = animrt::kNoIndex;
    if (which == kLayerCurrentState)
        state = memory->m_CurrentStateIndex;
    else if (which == kLayerNextState)
        state = memory->m_InTransition ? memory->m_NextStateIndex : animrt::kNoIndex;
    else if (which == kLayerExitState)
        state = memory->m_ExitStateIndex;
    return GetStateInfo(layer, state, result);
}

int AnimatorControllerPlayable::GetStateInfo(int layer, uint32_t stateIndex, AnimatorStateInfo& result) const
{
    const animrt::LayerConstant* constant = GetLayer(layer);
    const animrt::StateMachineMemory* memory = GetLayerMachineMemory(layer);
    if (constant == nullptr || memory == nullptr)
        return 0;
    const animrt::StateMachineConstant& machine = *m_Memory.m_Block->m_StateMachineArray[constant->m_StateMachineIndex];
    const animrt::StateConstant* state = animrt::GetState(machine, stateIndex);
    if (stateIndex >= machine.m_StateConstantCount || state == nullptr)
        return 0;
    result.nameHash = int32_t(state->m_NameID);
    result.pathHash = int32_t(state->m_PathID);
    result.fullPathHash = int32_t(state->m_FullPathID);
    result.tagHash = int32_t(state->m_TagID);
    result.speed = state->m_Speed;
    result.loop = state->m_Loop ? 1 : 0;
    if (stateIndex == memory->m_CurrentStateIndex)
    {
        result.normalizedTime = memory->m_CurrentStatePreviousTime;
        result.length = memory->m_CurrentStateDuration;
        result.speedMultiplier = memory->m_CurrentStateSpeedModifier;
    }
    else if (stateIndex == memory->m_NextStateIndex)
    {
        result.normalizedTime = memory->m_NextStatePreviousTime;
        result.length = memory->m_NextStateDuration;
        result.speedMultiplier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        // A state that is neither current nor next is taken for the exit state: it is reported at
        // normalized time 1, its end, with the duration and speed kept for the exit state.
        result.normalizedTime = 1.0f;
        result.length = memory->m_ExitStateDuration;
        result.speedMultiplier = memory->m_ExitStateSpeedModifier;
    }
    return 1;
}

// Decides whether a goto request can be stored for this layer. A layer of -1 asks for a search,
// and the layer found is written back through the reference, so GotoState goes on with a real
// index.
bool AnimatorControllerPlayable::ValidateGotoState(int& layer, uint32_t stateID) const
{
    if (!IsValid())
        return false;
    const animrt::ControllerConstant* block = m_Memory.m_Block;
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        else
        {
            // Takes the first layer whose machine knows the state and skips synced layers, which
            // cannot take requests. A state that exists in the machines of layers 1 and 2 is
            // therefore looked up on layer 1.
            for (uint32_t j = 0; j < block->m_LayerCount && layer == -1; ++j)
            {
                const animrt::LayerConstant& candidate = *block->m_LayerArray[j];
                if (candidate.m_StateMachineMotionSetIndex != 0 ||
                    candidate.m_StateMachineIndex >= block->m_StateMachineCount)
                    continue;
                if (animrt::FindStateIndexByID(*block->m_StateMachineArray[candidate.m_StateMachineIndex], stateID) !=
                    -1)
                    layer = int(j);
            }
            // The layer is still -1 after a failed search, so the index check that follows refuses
            // the request.
            if (layer == -1)
                LogWarning("Animator.GotoState: State could not be found");
        }
    }
    if (ValidateLayerIndex(layer) != 1)
        return false;
    const animrt::LayerConstant& constant = *block->m_LayerArray[size_t(layer)];
    // kNoIndex marks a layer without a state machine and is refused without a report, while an
    // index past the machines is warned about.
    if (constant.m_StateMachineIndex == animrt::kNoIndex)
        return false;
    if (constant.m_StateMachineIndex >= block->m_StateMachineCount)
    {
        LogWarning("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    // EvaluateStateMachinesOnce hands a machine only the request of its layer with motion set 0,
    // so one stored for a synced layer would not be read.
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        LogWarning("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

void AnimatorControllerPlayable::GotoState(int layer, uint32_t stateID, float normalizedTime, float transitionDuration,
                                           float transitionTime)
{
    if (!ValidateGotoState(layer, stateID))
        return;
    // Negative infinity stands for no start time given. If the state is already the current one it
    // is left to play on, and otherwise it starts at 0. The ID may be a hash of the full path, the
    // path or the name, so it is compared with the three of them.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        AnimatorStateInfo current;
        GetLayerStateInfo(layer, kLayerCurrentState, current);
        if (stateID == uint32_t(current.fullPathHash) || stateID == uint32_t(current.pathHash) ||
            stateID == uint32_t(current.nameHash))
            return;
        normalizedTime = 0.0f;
    }
    // Nothing moves yet: the request waits in the input until the next evaluation passes it to the
    // layer's machine. There is one slot per layer, so a second call before then overwrites the
    // first.
    GetLayerMachineMemory(layer)->m_ActiveGotoState = true;
    animrt::GotoStateRequest& request = m_Memory.m_Input->m_GotoStateRequests[layer];
    request.m_StateID = stateID;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

// The new node has no controller, and so no records and no tree, until SetAnimatorController gives
// it one.
AnimatorControllerPlayable* CreateAnimatorControllerPlayable()
{
    AnimatorControllerPlayable* node = new AnimatorControllerPlayable();
    DirectorManager::Get().QueueCreated(node);
    return node;
}
} // namespace animator
