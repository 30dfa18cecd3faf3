/*
 * Combines the outputs of playables in three ways: a weighted mix of all inputs, layers blended
 * over each other in input order, and a stored pose that is replayed and can be captured anew.
 * Both mixers let an input evaluate into an output of its own or a scratch one and then fold that
 * into the caller's. Their buffers fit one set of values, so they remember the set and compare it
 * with the context's. Layer outputs and the stored pose are made in Bind, the mixer's scratch on
 * first need in Evaluate, and Unbind or destruction releases them.
 */
#include "Runtime/Animator/Playables/AnimationPlayable.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"

namespace animator
{
namespace
{
struct Weighted
{
    AnimationPlayable* source;
    float weight;
};

// Allocates an output shaped by the context: its value set, generic motion and human pose. The
// caller owns it and must give it back through the same allocator. The result can be null, which
// callers check.
animrt::PlayableOutput* NewOutput(const AnimationEvaluationContext& context, animrt::Allocator& allocator)
{
    return animrt::CreatePlayableOutput(context.m_Values, context.m_GenericMotion, context.m_Human ? 1 : 0, false,
                                        allocator);
}

// Runs one step on each of the two poses the first output has, pairing it with the same pose of
// the second output, or with null if there is no second output.
void ForBothPoses(animrt::PlayableOutput& a, const animrt::PlayableOutput* b,
                  void (*step)(animrt::HumanPose*, const animrt::HumanPose*))
{
    if (a.m_HumanPose != nullptr)
        step(a.m_HumanPose, b != nullptr ? b->m_HumanPose : nullptr);
    if (a.m_HumanPoseB != nullptr)
        step(a.m_HumanPoseB, b != nullptr ? b->m_HumanPoseB : nullptr);
}
} // namespace

// Mixer

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    ReleaseScratch();
}

void AnimationMixerPlayable::Unbind()
{
    ReleaseScratch();
    AnimationPlayable::Unbind();
}

void AnimationMixerPlayable::ReleaseScratch()
{
    animrt::DestroyPlayableOutput(m_Scratch, m_Allocator);
    animrt::DestroyValueArrayWeights(m_Weights, m_Allocator);
    // A null scratch is what makes the next Evaluate rebuild the buffers, so these must be reset
    // together with the release. The value set is only remembered for comparison and is not owned.
    m_Scratch = nullptr;
    m_Weights = nullptr;
    m_ScratchValues = nullptr;
}

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                                      animrt::PlayableOutput& output)
{
    int active = 0;
    int last = -1;
    // Counts the inputs that contribute and remembers the last one. Zero, negative and NaN weights
    // all fail the comparison and drop out.
    for (int i = 0; i < GetInputCount(); ++i)
        if (GetAnimationInput(i) != nullptr && GetInput(i).weight > 0.0f)
        {
            ++active;
            last = i;
        }
    if (active == 0)
    {
        ClearPlayableOutput(context, output);
        return;
    }
    // One input at full weight is its own output.
    if (active == 1 && GetInput(last).weight == 1.0f)
    {
        GetAnimationInput(last)->Evaluate(context, input, output);
        return;
    }

    // The inputs are accumulated into this output, so leftovers from an earlier frame would end up
    // in the mix.
    ClearPlayableOutput(context, output);
    // The scratch output and weights live from frame to frame: the mixers of
    // every animator evaluate at once on the workers, where a heap block per
    // evaluation meant contending for the heap's lock.
    if (m_Scratch == nullptr || m_ScratchValues != context.m_Values || m_ScratchGeneric != context.m_GenericMotion ||
        m_ScratchHuman != context.m_Human)
    {
        ReleaseScratch();
        m_Weights = animrt::CreateValueArrayWeights(context.m_Values, m_Allocator);
        m_Scratch = NewOutput(context, m_Allocator);
        m_ScratchValues = context.m_Values;
        m_ScratchGeneric = context.m_GenericMotion;
        m_ScratchHuman = context.m_Human;
    }
    animrt::ValueArrayWeights* weights = m_Weights;
    animrt::PlayableOutput* scratch = m_Scratch;
    // Without a scratch output the result stays cleared. If only the weights are missing, just the
    // values are lost; motion and poses are still mixed.
    if (scratch == nullptr)
        return;
    const bool values = weights != nullptr && output.m_Values != nullptr && output.m_Mask != nullptr &&
                        scratch->m_Values != nullptr && scratch->m_Mask != nullptr;
    const bool motion = context.HasMotion() && output.m_MotionOutput != nullptr && scratch->m_MotionOutput != nullptr;
    const bool human = context.m_Human;
    // Opens the running sums of both poses before the first input is added; the matching end calls
    // after the loop close them with the total weight.
    if (human)
        ForBothPoses(output, nullptr,
                     [](animrt::HumanPose* sum, const animrt::HumanPose*) { animrt::HumanPoseAccumulateBegin(sum); });
    float weightSum = 0.0f;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        const Weighted in{GetAnimationInput(i), GetInput(i).weight};
        // The same test as in the counting loop, written so that a NaN weight is skipped as well.
        if (in.source == nullptr || !(in.weight > 0.0f))
            continue;
        // One scratch output serves all inputs in turn. Without clearing it, a value that this
        // input leaves unwritten would still be marked from the input before.
        ClearPlayableOutput(context, *scratch);
        // A nested mixer evaluates into its own scratch, so this recursion does not disturb the
        // one being filled here.
        in.source->Evaluate(context, input, *scratch);
        if (values)
            animrt::AccumulateValues(*output.m_Values, *weights, *output.m_Mask, *scratch->m_Values, *scratch->m_Mask,
                                     in.weight);
        if (motion)
            animrt::AccumulateMotion(*output.m_MotionOutput, *scratch->m_MotionOutput, in.weight,
                                     context.m_GenericMotion, human, context.m_BodyMask);
        if (human)
        {
            if (output.m_HumanPose != nullptr && scratch->m_HumanPose != nullptr)
                animrt::HumanPoseAccumulate(output.m_HumanPose, scratch->m_HumanPose, in.weight);
            if (output.m_HumanPoseB != nullptr && scratch->m_HumanPoseB != nullptr)
                animrt::HumanPoseAccumulate(output.m_HumanPoseB, scratch->m_HumanPoseB, in.weight);
        }
        // The inputs need not add up to 1: weights of 0.5 and 0.25 give 0.75, which the end steps
        // receive to account for the total.
        weightSum += in.weight;
    }
    // Values are finished with weights of their own, because an input's mask may leave some of
    // them unwritten. Motion and poses use the single weightSum instead.
    if (values)
        animrt::FinishAccumulatedValues(*output.m_Values, *output.m_Mask, *weights, context.m_DefaultValues);
    if (motion)
        animrt::FinishAccumulatedMotion(*output.m_MotionOutput, context.m_GenericMotion, human, context.m_BodyMask,
                                        weightSum);
    if (human)
    {
        if (output.m_HumanPose != nullptr)
            animrt::HumanPoseAccumulateEnd(output.m_HumanPose, weightSum);
        if (output.m_HumanPoseB != nullptr)
            animrt::HumanPoseAccumulateEnd(output.m_HumanPoseB, weightSum);
    }
}

// Layer mixer

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    ReleaseLayerOutputs();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int index)
{
    if (!AnimationPlayable::SetInputConnection(source, index))
        return false;
    // Grows the settings only after the connection was accepted, so each input has an entry. New
    // entries get default settings and existing ones keep theirs.
    if (m_LayerSettings.size() < size_t(GetInputCount()))
        m_LayerSettings.resize_initialized(size_t(GetInputCount()), AnimationLayerSettings());
    return true;
}

AnimationLayerSettings* AnimationLayerMixerPlayable::GetLayerSettings(int layer)
{
    // The pointer leads into the settings array, so connecting a further input can invalidate it;
    // fetch it again instead of storing it. A layer out of range gives null.
    return layer >= 0 && size_t(layer) < m_LayerSettings.size() ? &m_LayerSettings[size_t(layer)] : nullptr;
}

const AnimationLayerSettings* AnimationLayerMixerPlayable::GetLayerSettings(int layer) const
{
    return layer >= 0 && size_t(layer) < m_LayerSettings.size() ? &m_LayerSettings[size_t(layer)] : nullptr;
}

void AnimationLayerMixerPlayable::ReleaseLayerOutputs()
{
    for (animrt::PlayableOutput* layer : m_LayerOutputs)
        animrt::DestroyPlayableOutput(layer, m_Allocator);
    m_LayerOutputs.clear();
    // Forgetting the value sets along with the buffers keeps Evaluate from taking a released
    // buffer for a matching one.
    m_LayerOutputsValues = nullptr;
    animrt::DestroyValueArrayMask(m_Untouched, m_Allocator);
    m_Untouched = nullptr;
    m_UntouchedValues = nullptr;
}

void AnimationLayerMixerPlayable::Bind(const AnimationEvaluationContext& context)
{
    // Outputs are made once and kept when Bind runs again. Inputs connected later have no entry
    // here and fall back to the scratch output in Evaluate.
    if (m_UseLayerOutputs && m_LayerOutputs.empty())
    {
        m_LayerOutputsValues = context.m_Values;
        for (int i = 0; i < GetInputCount(); ++i)
        {
            animrt::PlayableOutput* layer = NewOutput(context, m_Allocator);
            if (layer != nullptr && layer->m_Values != nullptr && context.m_DefaultValues != nullptr)
                animrt::CopyValueArray(*context.m_DefaultValues, *layer->m_Values);
            // A failed allocation is stored as null all the same, so that the position in the list
            // stays the layer number.
            m_LayerOutputs.push_back(layer);
        }
    }
    m_Bound = true;
}

void AnimationLayerMixerPlayable::Unbind()
{
    ReleaseLayerOutputs();
    m_Bound = false;
    AnimationPlayable::Unbind();
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationContext& context,
                                           const AnimationEvaluationInput& input, animrt::PlayableOutput& output)
{
    // Cleared before the checks, so each early return leaves an output with nothing written.
    ClearPlayableOutput(context, output);
    if (output.m_Values == nullptr || output.m_Mask == nullptr || context.m_DefaultValues == nullptr)
        return;
    // Values no layer wrote yet: a layer blends over their defaults.
    if (m_Untouched == nullptr || m_UntouchedValues != context.m_Values)
    {
        animrt::DestroyValueArrayMask(m_Untouched, m_Allocator);
        m_Untouched = animrt::CreateValueArrayMask(context.m_Values, m_Allocator);
        // The set is recorded only if the mask was created; after a failure the next evaluation
        // tries again.
        m_UntouchedValues = m_Untouched != nullptr ? context.m_Values : nullptr;
    }
    if (m_Untouched == nullptr)
        return;
    animrt::ValueArrayMask* untouched = m_Untouched;
    // Each evaluation starts with everything untouched. The mask is handed to every layer's blend
    // and in the end yields the output's own mask.
    animrt::FillValueArrayMask(*untouched, 1);
    // Layers bound under another value set, or added after binding, use scratch.
    const bool ownOutputs = m_LayerOutputsValues == context.m_Values;
    animrt::PlayableOutput* scratch = nullptr;
    const bool human = context.m_Human;
    // Order matters here: each layer is blended over the result of those before it, so a later
    // input covers an earlier one. Layers without a positive weight are not even evaluated.
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* source = GetAnimationInput(i);
        const float weight = GetInput(i).weight;
        if (source == nullptr || !(weight > 0.0f))
            continue;
        animrt::PlayableOutput* layer =
            ownOutputs && size_t(i) < m_LayerOutputs.size() ? m_LayerOutputs[size_t(i)] : nullptr;
        if (layer == nullptr)
        {
            // Created at most once per evaluation and shared by all layers lacking an output of
            // their own; it is cleared again before each use.
            if (scratch == nullptr)
                scratch = NewOutput(context, m_Allocator);
            layer = scratch;
        }
        if (layer == nullptr || layer->m_Values == nullptr || layer->m_Mask == nullptr)
            continue;
        const AnimationLayerSettings settings =
            size_t(i) < m_LayerSettings.size() ? m_LayerSettings[size_t(i)] : AnimationLayerSettings();
        ClearPlayableOutput(context, *layer);
        source->Evaluate(context, input, *layer);
        // Must come before the blend, so that values outside the layer's mask do not count as
        // written: 1,1,0 combined with 1,0,1 leaves 1,0,0.
        if (settings.m_ValueMask != nullptr)
            animrt::AndValueArrayMask(*layer->m_Mask, *settings.m_ValueMask);
        animrt::BlendLayerValues(*context.m_DefaultValues, *layer->m_Values, *layer->m_Mask, weight,
                                 settings.m_Additive, *output.m_Values, *untouched);
        // A layer's own body mask replaces the context's; the two are not combined.
        const animrt::HumanPoseMask& body = settings.m_BodyMask != nullptr ? *settings.m_BodyMask : context.m_BodyMask;
        // Generic root motion is blended only if the context has it and the layer's settings allow
        // it; the human part is governed by the body mask.
        if (context.HasMotion() && output.m_MotionOutput != nullptr && layer->m_MotionOutput != nullptr)
            animrt::BlendLayerMotion(*output.m_MotionOutput, *layer->m_MotionOutput, weight,
                                     context.m_GenericMotion && settings.m_RootMotion, human, body);
        if (human)
        {
            // Both functions share a signature, so the mode is chosen once and applied to both
            // poses.
            auto blend = settings.m_Additive ? &animrt::HumanPoseBlendAdditive : &animrt::HumanPoseBlendOverride;
            if (output.m_HumanPose != nullptr && layer->m_HumanPose != nullptr)
                blend(output.m_HumanPose, layer->m_HumanPose, weight, body);
            if (output.m_HumanPoseB != nullptr && layer->m_HumanPoseB != nullptr)
                blend(output.m_HumanPoseB, layer->m_HumanPoseB, weight, body);
        }
    }
    // Written: what any layer wrote.
    animrt::CopyValueArrayMask(*output.m_Mask, *untouched);
    // What is no longer untouched was written: 1,0,1 turns into 0,1,0.
    animrt::InvertValueArrayMask(*output.m_Mask);
    // The loop skips layers with continue and never returns, so the scratch output is released
    // here on every path that created it.
    animrt::DestroyPlayableOutput(scratch, m_Allocator);
}

// Pose

AnimationPosePlayable::~AnimationPosePlayable()
{
    animrt::DestroyPlayableOutput(m_PoseOutput, m_Allocator);
}

void AnimationPosePlayable::Bind(const AnimationEvaluationContext& context)
{
    // A second Bind keeps the stored pose, so a captured pose lasts until Unbind. The flags record
    // which parts it was created with, since a later context may ask for others.
    if (m_PoseOutput == nullptr)
    {
        m_PoseOutput = NewOutput(context, m_Allocator);
        m_PoseGenericMotion = context.m_GenericMotion;
        m_PoseHuman = context.m_Human;
        // Until the first capture the stored values are the defaults and not whatever the
        // allocation contained.
        if (m_PoseOutput != nullptr && m_PoseOutput->m_Values != nullptr && context.m_DefaultValues != nullptr)
            animrt::CopyValueArray(*context.m_DefaultValues, *m_PoseOutput->m_Values);
    }
    m_Bound = true;
}

void AnimationPosePlayable::Unbind()
{
    animrt::DestroyPlayableOutput(m_PoseOutput, m_Allocator);
    // Nulling the pointer lets the next Bind create a fresh output; the captured pose is gone by
    // then.
    m_PoseOutput = nullptr;
    m_Bound = false;
    AnimationPlayable::Unbind();
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput&,
                                     animrt::PlayableOutput& output)
{
    if (m_PoseOutput == nullptr)
    {
        ClearPlayableOutput(context, output);
        return;
    }
    // Replays the stored pose into the output. Motion and human pose are copied only if both the
    // stored pose and the context have them, as either side may lack the buffers.
    animrt::CopyPlayableOutput(m_PoseOutput, &output, m_PoseGenericMotion && context.m_GenericMotion,
                               m_PoseHuman && context.m_Human ? 1 : 0, context.m_BodyMask);
}

void AnimationPosePlayable::FinishEvaluation(const AnimationEvaluationContext& context, animrt::PlayableOutput& output)
{
    // Copies the other way, from the finished output into the stored pose. A request made while no
    // pose output exists stays pending and is served once there is one.
    if (m_CaptureRequest && m_PoseOutput != nullptr)
    {
        animrt::CopyPlayableOutput(&output, m_PoseOutput, m_PoseGenericMotion && context.m_GenericMotion,
                                   m_PoseHuman && context.m_Human ? 1 : 0, context.m_BodyMask);
        // One request captures one frame; left set, it would overwrite the stored pose on every
        // evaluation.
        m_CaptureRequest = false;
    }
    AnimationPlayable::FinishEvaluation(context, output);
}
} // namespace animator
