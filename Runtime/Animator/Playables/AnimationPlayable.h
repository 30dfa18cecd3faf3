#pragma once
// The animation playables: director nodes that evaluate a tree into values,
// a written mask, root motion and human poses. A clip playable samples one
// clip, a mixer blends its inputs by weight, a layer mixer stacks them as
// override or additive layers under masks, a pose playable replays a
// captured output.
#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Runtime/Animator/Runtime/BehaviourMessages.h"
#include "Runtime/Animator/Runtime/HumanPose.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>
#include <vector>

class AnimationClip;
class Object;
class UserList;

namespace animator
{
// The state that plays a clip, copied into every event the clip collects.
using animrt::AnimatorStateInfo;

// What the animator hands to every playable of its graph: the value set of
// its bindings with their defaults, the avatar, the clips of its animation
// set, and what kind of evaluation it asks for.
struct AnimationEvaluationContext
{
    const animrt::ValueArrayConstant* m_Values = nullptr;
    const animrt::ValueArray* m_DefaultValues = nullptr;
    const int32_t* m_SkeletonNodeValueIndices = nullptr;
    const animrt::AvatarConstant* m_Avatar = nullptr;
    // The clip entries: a clip binds through the entry of its muscle clip,
    // whose arrays 0 to 4 are its position, quaternion, scale, float and int
    // binding index lists (int16, -1: not animated).
    const animrt::AnimationSetClip* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    // Float index of "GravityWeight" in m_Values (-1: not named).
    int32_t m_GravityWeightIndex = -1;
    bool m_GenericMotion = false;
    bool m_Human = false;
    // The body mask of layers without their own.
    animrt::HumanPoseMask m_BodyMask = AllBodyMask();

    static animrt::HumanPoseMask AllBodyMask()
    {
        animrt::HumanPoseMask mask;
        animrt::HumanPoseMaskSetAll(&mask);
        return mask;
    }
    bool HasMotion() const { return m_GenericMotion || m_Human; }
};

// What one evaluation asks of the clips: the frame's delta time and the
// root-motion target.
struct AnimationEvaluationInput
{
    float m_DeltaTime = 0.0f;
    bool m_LinearVelocityBlending = false;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
};

// One clip's events to fire for a frame: clip times from, to (seconds).
struct AnimationClipEventRange
{
    AnimationClip* m_Clip = nullptr;
    float m_FromTime = 0.0f;
    float m_ToTime = 0.0f;
    AnimatorStateInfo m_StateInfo;
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
};

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    bool IsScriptFree() const override { return false; }
    AnimationPlayable* AsAnimationPlayable() override { return this; }
    virtual class AnimationClipPlayable* AsClipPlayable() { return nullptr; }
    virtual class AnimationLayerMixerPlayable* AsLayerMixer() { return nullptr; }
    void ReleaseScriptHandle() override;
    bool SetInputConnection(Playable* source, int index) override;

    virtual void Bind(const AnimationEvaluationContext& context);
    virtual void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                          animrt::PlayableOutput& output);
    virtual void CollectClips(std::vector<AnimationClip*>& clips);
    virtual void FinishEvaluation(const AnimationEvaluationContext& context, animrt::PlayableOutput& output);
    virtual void CollectEvents(float weight, std::vector<AnimationClipEventRange>& events);
    virtual void CollectControllerPlayables(std::vector<AnimationPlayable*>& playables);
    virtual void CreateStateMachineBehaviours(Object* animator);
    virtual void DestroyStateMachineBehaviours();
    virtual bool HasTopologyChanged() const;
    virtual void Unbind();
    virtual void AddControllerUser(UserList& users);
    virtual int SetFloat(uint32_t id, float value);
    virtual int GetFloat(uint32_t id, float* result);
    virtual int SetInteger(uint32_t id, int32_t value);
    virtual int GetInteger(uint32_t id, int32_t* result);
    virtual int SetBool(uint32_t id, bool value);
    virtual int GetBool(uint32_t id, bool* result);
    virtual int ResetTrigger(uint32_t id);
    virtual int SetTrigger(uint32_t id);
    virtual Object* GetSourceAsset() const { return nullptr; }
    virtual void SetEventFlags(uint32_t) {}
    // The inputs' trees, then this node: released to the director, which
    // frees it at its next phase.
    virtual void DestroyTree(animrt::Allocator& allocator);
    virtual void DestroySelf(animrt::Allocator& allocator);

    // Bind on the node, then on each connected input's tree.
    static void BindTree(AnimationPlayable* node, const AnimationEvaluationContext& context);
    // Inputs first, then the node's script handle.
    static void ReleaseTreeHandles(AnimationPlayable* node);

    bool IsBound() const { return m_Bound; }
    bool GetTopologyChanged() const { return m_TopologyChanged; }
    void ClearTopologyChanged() { m_TopologyChanged = false; }
    animrt::Allocator& GetAllocator() { return m_Allocator; }

    // The node's connected animation input at port i, or null.
    AnimationPlayable* GetAnimationInput(int i) const;

protected:
    bool m_TopologyChanged = false;
    animrt::KinetraAllocator m_Allocator;
    bool m_Bound = false;

private:
    bool m_DestroyQueued = false;
};

// Made as the director's nodes: queued with its manager, which frees them.
template <class T> T* CreateAnimationPlayable();

bool ConnectAnimationPlayables(AnimationPlayable* source, AnimationPlayable* target, int outputIndex, int inputIndex);
void DisconnectAnimationInput(AnimationPlayable* node, int index);

// The steps around a root's Evaluate.
void BeginPlayableEvaluation(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                             animrt::PlayableOutput& output);
void EndPlayableEvaluation(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                           animrt::PlayableOutput& output);
// An output cleared as an evaluation starts: no written value, a cleared
// motion, identity human poses (as far as the context asks for them).
void ClearPlayableOutput(const AnimationEvaluationContext& context, animrt::PlayableOutput& output);
// Linear and angular velocity times scale.
void ScaleVelocities(animrt::MotionOutput& motion, float scale);

// Event flags of a clip playable.
constexpr uint32_t kClipEventsAtEnds = 1u;      // widen a range touching 0 or 1
constexpr uint32_t kClipEventsToLoopPoint = 2u; // a looping clip's range stops at the loop
constexpr uint32_t kClipEventsDefault = 128u;

class AnimationClipPlayable : public AnimationPlayable
{
public:
    AnimationClipPlayable() = default;
    ~AnimationClipPlayable() override;
    AnimationClipPlayable* AsClipPlayable() override { return this; }

    void PrepareFrame(const DirectorFrameData& frame) override;
    void SetTime(double time) override;
    double GetTime() const override { return double(m_Time); }

    void Bind(const AnimationEvaluationContext& context) override;
    void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                  animrt::PlayableOutput& output) override;
    void CollectClips(std::vector<AnimationClip*>& clips) override;
    void CollectEvents(float weight, std::vector<AnimationClipEventRange>& events) override;
    void Unbind() override;
    Object* GetSourceAsset() const override;
    void SetEventFlags(uint32_t flags) override { m_Flags = flags; }

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }
    uint32_t GetEventFlags() const { return m_Flags; }
    float GetPreviousTime() const { return m_PreviousTime; }

    float m_Direction = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_NoDefaults = true;
    AnimatorStateInfo m_StateInfo;
    const void* m_State = nullptr;
    float m_Speed = 1.0f;

private:
    void ReleaseBinding();

    animrt::ClipMemory* m_Memory = nullptr;
    const animrt::ClipMuscleConstant* m_MuscleConstant = nullptr;
    animrt::ClipBindings m_Bindings;
    animrt::ClipOutput* m_ClipOutput = nullptr;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    uint32_t m_Flags = kClipEventsDefault;
    int32_t m_LastFrameCounter = -1;
    AnimationClip* m_Clip = nullptr;
};

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override;
    void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                  animrt::PlayableOutput& output) override;
    void Unbind() override;

private:
    void ReleaseScratch();

    animrt::PlayableOutput* m_Scratch = nullptr;
    animrt::ValueArrayWeights* m_Weights = nullptr;
    const animrt::ValueArrayConstant* m_ScratchValues = nullptr;
    bool m_ScratchGeneric = false;
    bool m_ScratchHuman = false;
};

struct AnimationLayerSettings
{
    bool m_RootMotion = false;
    bool m_Additive = false;
    const animrt::ValueArrayMask* m_ValueMask = nullptr;
    const animrt::HumanPoseMask* m_BodyMask = nullptr;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;
    AnimationLayerMixerPlayable* AsLayerMixer() override { return this; }

    bool SetInputConnection(Playable* source, int index) override;
    void Bind(const AnimationEvaluationContext& context) override;
    void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                  animrt::PlayableOutput& output) override;
    void Unbind() override;

    // Null past the inputs.
    AnimationLayerSettings* GetLayerSettings(int layer);
    const AnimationLayerSettings* GetLayerSettings(int layer) const;
    int GetLayerSettingsCount() const { return int(m_LayerSettings.size()); }
    // The output layer i evaluates into while bound; null when it has none.
    animrt::PlayableOutput* GetLayerOutput(int layer) const
    {
        return layer >= 0 && size_t(layer) < m_LayerOutputs.size() ? m_LayerOutputs[size_t(layer)] : nullptr;
    }

    bool m_UseLayerOutputs = true;

private:
    void ReleaseLayerOutputs();

    dynamic_array<animrt::PlayableOutput*> m_LayerOutputs;
    dynamic_array<AnimationLayerSettings> m_LayerSettings;
    const animrt::ValueArrayConstant* m_LayerOutputsValues = nullptr;
    // The evaluation's "no layer wrote it yet" mask, kept between frames.
    animrt::ValueArrayMask* m_Untouched = nullptr;
    const animrt::ValueArrayConstant* m_UntouchedValues = nullptr;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    void Bind(const AnimationEvaluationContext& context) override;
    void Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                  animrt::PlayableOutput& output) override;
    void FinishEvaluation(const AnimationEvaluationContext& context, animrt::PlayableOutput& output) override;
    void Unbind() override;

    void RequestCapture() { m_CaptureRequest = true; }
    bool HasCaptureRequest() const { return m_CaptureRequest; }
    const animrt::PlayableOutput* GetPoseOutput() const { return m_PoseOutput; }

private:
    animrt::PlayableOutput* m_PoseOutput = nullptr;
    bool m_CaptureRequest = false;
    bool m_PoseGenericMotion = false;
    bool m_PoseHuman = false;
};

extern template AnimationClipPlayable* CreateAnimationPlayable<AnimationClipPlayable>();
extern template AnimationMixerPlayable* CreateAnimationPlayable<AnimationMixerPlayable>();
extern template AnimationLayerMixerPlayable* CreateAnimationPlayable<AnimationLayerMixerPlayable>();
extern template AnimationPosePlayable* CreateAnimationPlayable<AnimationPosePlayable>();
} // namespace animator
