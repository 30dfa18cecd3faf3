#pragma once
// The playable that plays a controller: it owns the controller's
// per-instance records, builds a layer mixer with one motion-set mixer per
// layer below itself, runs the state machines in its PrepareFrame, sets the
// layer weights and answers parameter and state queries. It also holds the
// controller's state behaviours (cloned per playable unless shared) and is
// the host through which the state machines send them messages.
#include "Runtime/Animator/Playables/AnimationPlayable.h"
#include "Runtime/Animator/Runtime/BehaviourMessages.h"
#include "Runtime/Animator/Runtime/StateMachine.h"

#include <cstdint>
#include <limits>

class RuntimeAnimatorController;

namespace animator
{
// Parameter operation results, combined by callers with bitwise or.
enum ParameterResult : int
{
    kParameterDone = 1,
    kParameterWrongType = 2,
    kParameterNotFound = 4,
    kParameterNotValid = 8,
    kParameterCurveDriven = 16,
};

// Which state GetLayerStateInfo describes.
enum LayerStateKind : int
{
    kLayerCurrentState = 0,
    kLayerNextState = 1,
    kLayerExitState = 2,
};

class AnimatorControllerPlayable;

// The motion-set mixers of one state machine, one per motion set, as the
// state-machine evaluation reaches them.
class MotionSetPlayables final : public animrt::StateMachinePlayables
{
public:
    bool HasStatePlayable(uint32_t motionSet, animrt::StateSide side) const override;
    void SetStatePlayableWeight(uint32_t motionSet, animrt::StateSide side, float weight) override;
    void DestroyStatePlayable(uint32_t motionSet, animrt::StateSide side) override;
    void CreateStateMixer(uint32_t motionSet, animrt::StateSide side) override;
    void AddLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t clipIndex) override;
    void AddPoseInput(uint32_t motionSet, animrt::StateSide side) override;
    void ConnectPosePlayable(uint32_t motionSet, animrt::StateSide side) override;
    void PromoteNextState(uint32_t motionSet) override;
    uint32_t GetStateInputCount(uint32_t motionSet, animrt::StateSide side) const override;
    float GetStateInputWeight(uint32_t motionSet, animrt::StateSide side, uint32_t input) const override;
    void SetStateInputWeight(uint32_t motionSet, animrt::StateSide side, uint32_t input, float weight) override;
    uint32_t GetClipEventFlags(uint32_t motionSet, animrt::StateSide side, uint32_t input) const override;
    void SetClipEventFlags(uint32_t motionSet, animrt::StateSide side, uint32_t input, uint32_t flags) override;
    void SetupLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                       const animrt::LeafClipSetup& setup) override;
    bool GetClipAverageDuration(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                                float& duration) const override;
    void UpdateClipState(uint32_t motionSet, animrt::StateSide side, uint32_t input,
                         const animrt::ClipStateUpdate& update) override;

    AnimationMixerPlayable* GetMotionSetMixer(uint32_t motionSet) const;
    // The state mixer (or pose playable) connected at side, or null.
    AnimationPlayable* GetStatePlayable(uint32_t motionSet, animrt::StateSide side) const;

    AnimationMixerPlayable** m_Mixers = nullptr;
    uint32_t m_MotionSetCount = 0;
    AnimatorControllerPlayable* m_Owner = nullptr;

private:
    AnimationClipPlayable* GetLeafClip(uint32_t motionSet, animrt::StateSide side, uint32_t input) const;
};

class AnimatorControllerPlayable : public AnimationPlayable
{
public:
    struct Memory
    {
        ~Memory() {}
        const animrt::ControllerConstant* m_Block = nullptr;
        animrt::ControllerInput* m_Input = nullptr;
        animrt::ControllerMemory* m_Memory = nullptr;
        animrt::ControllerWorkspace* m_Workspace = nullptr;
        void Release(animrt::Allocator& allocator);
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(const DirectorFrameData& frame) override;
    void ReleaseScriptHandle() override;
    void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                  animrt::PlayableOutput& output) override;
    void CollectClips(std::vector<AnimationClip*>& clips) override;
    void FinishEvaluation(const AnimationEvaluationContext& context, animrt::PlayableOutput& output) override;
    void CollectControllerPlayables(std::vector<AnimationPlayable*>& playables) override;
    void CreateStateMachineBehaviours(Object* animator) override;
    void DestroyStateMachineBehaviours() override;
    void Unbind() override;
    void AddControllerUser(UserList& users) override;
    int SetFloat(uint32_t id, float value) override;
    int GetFloat(uint32_t id, float* result) override;
    int SetInteger(uint32_t id, int32_t value) override;
    int GetInteger(uint32_t id, int32_t* result) override;
    int SetBool(uint32_t id, bool value) override;
    int GetBool(uint32_t id, bool* result) override;
    int ResetTrigger(uint32_t id) override { return SetBool(id, false); }
    int SetTrigger(uint32_t id) override { return SetBool(id, true); }
    Object* GetSourceAsset() const override;
    void DestroySelf(animrt::Allocator& allocator) override;

    virtual bool HasStateMachineBehaviours() const { return !m_BehaviourInstances.empty(); }
    virtual const dynamic_array<int32_t>& GetStateMachineBehaviours() const { return m_BehaviourInstances; }
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const;
    virtual bool IsValid() const { return m_Memory.m_Memory != nullptr; }

    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    void Rebuild();
    void BuildPlayableTree();
    void ReleaseControllerData();
    void CheckControllerChanged();
    void PrepareControllerFrame(const DirectorFrameData& frame);
    void EvaluateStateMachines(float deltaTime);
    void FinishFirstPass();

    int GetLayerCount() const;
    int ValidateLayerIndex(int index) const;
    bool IsInTransition(int layer) const;
    int GetLayerStateInfo(int layer, int which, AnimatorStateInfo& result) const;
    int GetStateInfo(int layer, uint32_t stateIndex, AnimatorStateInfo& result) const;
    void GotoState(int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime);

    const Memory& GetControllerRecords() const { return m_Memory; }
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The motion-set mixers of a state machine; null before the tree.
    MotionSetPlayables* GetStateMachinePlayables(uint32_t stateMachine) const;
    const animrt::BehaviourHostContext& GetBehaviourHostContext() const { return m_Context; }
    int32_t GetLastFrame() const { return m_LastFrame; }
    // The clip the controller plays at an index of its clip list (the
    // override's when one is set); null when none resolves.
    AnimationClip* GetControllerClip(uint32_t clipIndex) const;

private:
    // The behaviours' host, and the same for the state-machine evaluation.
    struct Host final : animrt::BehaviourHost, animrt::StateMachineMessageHost
    {
        int IsValid() const override { return owner->IsValid() ? 1 : 0; }
        bool HasBehaviours() const override { return owner->HasStateMachineBehaviours(); }
        const dynamic_array<int32_t>& GetBehaviourInstances() const override
        {
            return owner->GetStateMachineBehaviours();
        }
        const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const override
        {
            return owner->GetBehaviourDescription();
        }
        bool MaySendMessages() const override;
        void SendStateMachineMessage(uint32_t message, uint32_t fullPathID, int32_t layerIndex) override;

        AnimatorControllerPlayable* owner = nullptr;
    };

    bool ValidateGotoState(int& layer, uint32_t stateID) const;
    int CheckParameterSet(uint32_t id, bool (*typeMatches)(uint32_t), const animrt::ValueConstant*& parameter) const;
    int CheckParameterGet(uint32_t id, bool (*typeMatches)(uint32_t), const animrt::ValueConstant*& parameter) const;
    const animrt::LayerConstant* GetLayer(int layer) const;
    animrt::StateMachineMemory* GetLayerMachineMemory(int layer) const;

    Host m_Host;
    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    dynamic_array<int32_t> m_BehaviourInstances;
    animrt::BehaviourHostContext m_Context;
    MotionSetPlayables* m_StateMachinePlayables = nullptr;
    uint32_t m_StateMachinePlayableCount = 0;
    // A behaviour may release the records while a state machine still runs
    // on them: they are kept until the evaluation has unwound.
    bool m_Evaluating = false;
    Memory m_RetiredMemory;
    MotionSetPlayables* m_RetiredPlayables = nullptr;
    uint32_t m_RetiredPlayableCount = 0;
    void FreeRetired();
    void EvaluateStateMachinesOnce(float deltaTime);
    int32_t m_LastFrame = std::numeric_limits<int32_t>::max();
};

// Made as the director's node, as CreateAnimationPlayable makes the others.
AnimatorControllerPlayable* CreateAnimatorControllerPlayable();
} // namespace animator
