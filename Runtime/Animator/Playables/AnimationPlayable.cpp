#include "Runtime/Animator/Playables/AnimationPlayable.h"

#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/Director/Director.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

namespace animator
{
// Base

AnimationPlayable::AnimationPlayable() : m_Allocator(kMemAnimation) {}

AnimationPlayable::~AnimationPlayable() = default;

void AnimationPlayable::ReleaseScriptHandle()
{
    m_Bound = false;
    Playable::ReleaseScriptHandle();
}

bool AnimationPlayable::SetInputConnection(Playable* source, int index)
{
    if (!Playable::SetInputConnection(source, index))
        return false;
    m_TopologyChanged = true;
    return true;
}

AnimationPlayable* AnimationPlayable::GetAnimationInput(int i) const
{
    Playable* source = GetInput(i).source;
    // Any node can be connected; only animation playables evaluate.
    return IsPlayableNode(source) ? source->AsAnimationPlayable() : nullptr;
}

void AnimationPlayable::Bind(const AnimationEvaluationContext&)
{
    m_Bound = true;
}

void AnimationPlayable::Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                                 animrt::PlayableOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->Evaluate(context, input, output);
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectClips(clips);
}

void AnimationPlayable::FinishEvaluation(const AnimationEvaluationContext& context, animrt::PlayableOutput& output)
{
    m_TopologyChanged = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->FinishEvaluation(context, output);
}

void AnimationPlayable::CollectEvents(float weight, std::vector<AnimationClipEventRange>& events)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectEvents(weight * GetInput(i).weight, events);
}

void AnimationPlayable::CollectControllerPlayables(std::vector<AnimationPlayable*>& playables)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectControllerPlayables(playables);
}

void AnimationPlayable::CreateStateMachineBehaviours(Object* animator)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CreateStateMachineBehaviours(animator);
}

void AnimationPlayable::DestroyStateMachineBehaviours()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->DestroyStateMachineBehaviours();
}

bool AnimationPlayable::HasTopologyChanged() const
{
    bool changed = m_TopologyChanged;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            changed = in->HasTopologyChanged() || changed;
    return changed;
}

void AnimationPlayable::Unbind()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->Unbind();
}

void AnimationPlayable::AddControllerUser(UserList& users)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->AddControllerUser(users);
}

namespace
{
template <class Call> int OrInputs(const AnimationPlayable& node, const Call& call)
{
    int result = 1;
    for (int i = 0; i < node.GetInputCount(); ++i)
        if (AnimationPlayable* in = node.GetAnimationInput(i))
            result |= call(*in);
    return result;
}
} // namespace

int AnimationPlayable::SetFloat(uint32_t id, float value)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.SetFloat(id, value); });
}

int AnimationPlayable::GetFloat(uint32_t id, float* result)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.GetFloat(id, result); });
}

int AnimationPlayable::SetInteger(uint32_t id, int32_t value)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.SetInteger(id, value); });
}

int AnimationPlayable::GetInteger(uint32_t id, int32_t* result)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.GetInteger(id, result); });
}

int AnimationPlayable::SetBool(uint32_t id, bool value)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.SetBool(id, value); });
}

int AnimationPlayable::GetBool(uint32_t id, bool* result)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.GetBool(id, result); });
}

int AnimationPlayable::ResetTrigger(uint32_t id)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.ResetTrigger(id); });
}

int AnimationPlayable::SetTrigger(uint32_t id)
{
    return OrInputs(*this, [&](AnimationPlayable& in) { return in.SetTrigger(id); });
}

void AnimationPlayable::DestroyTree(animrt::Allocator& allocator)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->DestroyTree(allocator);
    DestroySelf(allocator);
}

void AnimationPlayable::DestroySelf(animrt::Allocator&)
{
    // The director owns the node's memory (its manager deletes the nodes it
    // was handed); a tree sharing an input must not hand it over twice.
    if (m_DestroyQueued)
        return;
    m_DestroyQueued = true;
    Playable::QueueDestroy(this);
}

void AnimationPlayable::BindTree(AnimationPlayable* node, const AnimationEvaluationContext& context)
{
    if (node == nullptr)
        return;
    node->Bind(context);
    for (int i = 0; i < node->GetInputCount(); ++i)
        BindTree(node->GetAnimationInput(i), context);
}

void AnimationPlayable::ReleaseTreeHandles(AnimationPlayable* node)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < node->GetInputCount(); ++i)
        ReleaseTreeHandles(node->GetAnimationInput(i));
    node->ReleaseScriptHandle();
}

template <class T> T* CreateAnimationPlayable()
{
    T* node = new T();
    DirectorManager::Get().QueueCreated(node);
    return node;
}

template AnimationClipPlayable* CreateAnimationPlayable<AnimationClipPlayable>();
template AnimationMixerPlayable* CreateAnimationPlayable<AnimationMixerPlayable>();
template AnimationLayerMixerPlayable* CreateAnimationPlayable<AnimationLayerMixerPlayable>();
template AnimationPosePlayable* CreateAnimationPlayable<AnimationPosePlayable>();

bool ConnectAnimationPlayables(AnimationPlayable* source, AnimationPlayable* target, int outputIndex, int inputIndex)
{
    const bool connected = Playable::Connect(source, target, outputIndex, inputIndex);
    if (source != nullptr)
        source->ClearTopologyChanged();
    if (target != nullptr)
        target->ClearTopologyChanged();
    return connected;
}

void DisconnectAnimationInput(AnimationPlayable* node, int index)
{
    Playable::DisconnectInput(node, index);
    if (node != nullptr)
        node->ClearTopologyChanged();
}

// Evaluation steps

void ScaleVelocities(animrt::MotionOutput& motion, float scale)
{
    for (animrt::float4* v : {&motion.m_Velocity, &motion.m_AngularVelocity})
    {
        v->x *= scale;
        v->y *= scale;
        v->z *= scale;
        v->w *= scale;
    }
}

void ClearPlayableOutput(const AnimationEvaluationContext& context, animrt::PlayableOutput& output)
{
    if (output.m_Mask != nullptr)
        animrt::ClearValueArrayMask(*output.m_Mask);
    if (context.HasMotion() && output.m_MotionOutput != nullptr)
        animrt::MotionOutputClear(output.m_MotionOutput);
    if (context.m_Human)
    {
        if (output.m_HumanPose != nullptr)
            animrt::HumanPoseSetIdentity(output.m_HumanPose);
        if (output.m_HumanPoseB != nullptr)
            animrt::HumanPoseSetIdentity(output.m_HumanPoseB);
    }
}

void BeginPlayableEvaluation(const AnimationEvaluationContext& context, const AnimationEvaluationInput&,
                             animrt::PlayableOutput& output)
{
    ClearPlayableOutput(context, output);
}

void EndPlayableEvaluation(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                           animrt::PlayableOutput& output)
{
    if (output.m_Mask != nullptr)
    {
        animrt::InvertValueArrayMask(*output.m_Mask);
        if (context.m_DefaultValues != nullptr && output.m_Values != nullptr)
            animrt::CopyValuesMasked(*context.m_DefaultValues, *output.m_Values, *output.m_Mask);
    }
    if (!context.HasMotion() || output.m_MotionOutput == nullptr)
        return;
    animrt::MotionOutput& motion = *output.m_MotionOutput;
    motion.m_DeltaTime = input.m_DeltaTime;
    if (!input.m_LinearVelocityBlending)
    {
        const float scale = input.m_DeltaTime != 0.0f ? 1.0f / input.m_DeltaTime : 0.0f;
        ScaleVelocities(motion, scale);
    }
}
} // namespace animator
