/*
 * Samples one animation clip as a node of a playable graph. PrepareFrame and SetTime move the
 * clock, Bind finds the clip in the context's set and allocates the sampling buffers, and Evaluate
 * turns the current time into values, human pose and motion. The previous and current times are
 * shared state: Evaluate measures motion between them and CollectEvents reports the range they
 * span. Until Bind has found the clip, Evaluate leaves its output unwritten or at defaults. The
 * buffers belong to the node and go on unbinding, on a change of clip or on destruction.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Playables/AnimationPlayable.h"
#include "Runtime/Animator/Runtime/ClipHumanPose.h"
#include "Runtime/Animator/Runtime/ClipRootMotion.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/Director/Director.h"

#include <algorithm>
#include <cmath>

namespace animator
{
AnimationClipPlayable::~AnimationClipPlayable()
{
    ReleaseBinding();
}

void AnimationClipPlayable::PrepareFrame(const DirectorFrameData& frame)
{
    // The frame counter makes a second call within one frame harmless: the node advances once
    // however often it is visited. While the play state is 0 neither the clock nor the stored
    // counter moves.
    if (GetPlayState() == 0 || frame.frameCounter == m_LastFrameCounter)
        return;
    m_PreviousTime = m_Time;
    // At speed 2 a frame from 1.0 to 1.5 adds 1.0 to the clip time; a negative speed runs it
    // backwards.
    m_Time += m_Speed * float(frame.time - frame.previousTime);
    m_LastFrameCounter = frame.frameCounter;
}

void AnimationClipPlayable::SetTime(double time)
{
    // A jump counts as movement: going from 0.5 to 2 makes motion and events span 0.5 to 2, unless
    // PrepareFrame advances the clock first and makes 2 the previous time.
    m_PreviousTime = m_Time;
    m_Time = float(time);
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    // The buffers were created for the old clip, so they go before the new one is stored; this
    // also clears the bound flag, and the next Bind starts afresh.
    ReleaseBinding();
    m_Clip = clip;
}

Object* AnimationClipPlayable::GetSourceAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::ReleaseBinding()
{
    animrt::DestroyClipOutput(m_ClipOutput, m_Allocator);
    animrt::DestroyClipMemory(m_Memory, m_Allocator);
    // Nulling the pointers matters because this runs repeatedly, from Bind, Unbind, SetClip and
    // the destructor; a stale pointer would be freed twice.
    m_ClipOutput = nullptr;
    m_Memory = nullptr;
    // The muscle constant and the index arrays are borrowed from the clip and the context's set,
    // so they are dropped here and not freed.
    m_MuscleConstant = nullptr;
    m_Bindings = animrt::ClipBindings();
    m_Bound = false;
}

void AnimationClipPlayable::Bind(const AnimationEvaluationContext& context)
{
    if (m_Bound)
        return;
    // A released handle clears bound but leaves what the binding made.
    ReleaseBinding();
    // Set before the search, so a clip that is not in the set is not searched for again until the
    // flag is cleared. Evaluate then takes its unsampled path.
    m_Bound = true;
    const animrt::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    const animrt::Clip* clip = muscle != nullptr ? muscle->m_Clip.Get() : nullptr;
    if (clip == nullptr || context.m_Clips == nullptr)
        return;
    for (uint32_t i = 0; i < context.m_ClipCount; ++i)
    {
        const animrt::AnimationSetClip& entry = context.m_Clips[i];
        // Entries are matched by the address of the muscle clip, not by its contents, and the
        // first match is used.
        if (entry.m_Clip != muscle)
            continue;
        m_MuscleConstant = muscle;
        // The arrays are untyped, so their order is a contract with whoever fills the set:
        // position, quaternion, scale, float, integer.
        m_Bindings.m_PositionIndex = static_cast<const int16_t*>(entry.m_Arrays[0]);
        m_Bindings.m_QuaternionIndex = static_cast<const int16_t*>(entry.m_Arrays[1]);
        m_Bindings.m_ScaleIndex = static_cast<const int16_t*>(entry.m_Arrays[2]);
        m_Bindings.m_FloatIndex = static_cast<const int16_t*>(entry.m_Arrays[3]);
        m_Bindings.m_IntIndex = static_cast<const int16_t*>(entry.m_Arrays[4]);
        m_Memory = animrt::CreateClipMemory(*clip, animrt::GetClipCurveCount(*clip), m_Allocator);
        m_ClipOutput = animrt::CreateClipOutput(*clip, m_Allocator);
        return;
    }
}

void AnimationClipPlayable::Unbind()
{
    ReleaseBinding();
    AnimationPlayable::Unbind();
}

void AnimationClipPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

namespace
{
// What a clip that is not sampled leaves: nothing written, or every value
// reset to its default.
void WriteUnsampled(const AnimationEvaluationContext& context, bool noDefaults, animrt::PlayableOutput& output)
{
    ClearPlayableOutput(context, output);
    if (noDefaults || output.m_Mask == nullptr)
        return;
    // The whole mask is set so that a mixer above counts the defaults as written values and not as
    // gaps.
    animrt::FillValueArrayMask(*output.m_Mask, 1);
    if (context.m_DefaultValues != nullptr && output.m_Values != nullptr)
        animrt::CopyValueArray(*context.m_DefaultValues, *output.m_Values);
}

// Picks the gravity weight from up to three sources: the sampled float at the context's index if
// it is marked as written, then the clip's vertical loop-blend flag for humans and avatars with a
// root motion bone, then 1.
float GravityWeight(const AnimationEvaluationContext& context, const animrt::ClipMuscleConstant& constant,
                    const animrt::PlayableOutput& output)
{
    const int32_t index = context.m_GravityWeightIndex;
    if (index >= 0 && output.m_Values != nullptr && output.m_Mask != nullptr &&
        uint32_t(index) < output.m_Values->m_FloatCount && uint32_t(index) < output.m_Mask->m_FloatCount &&
        output.m_Mask->m_FloatValues[uint32_t(index)] != 0)
        return output.m_Values->m_FloatValues[uint32_t(index)];
    const bool rootMotionBone = context.m_Avatar != nullptr && context.m_Avatar->m_RootMotionBoneIndex != -1;
    if (context.m_Human || rootMotionBone)
        return constant.m_LoopBlendPositionY ? 1.0f : 0.0f;
    return 1.0f;
}
} // namespace

// The steps depend on each other. The human pose and motion read what EvaluateClip sampled, loop
// blending corrects values already written, and the gravity weight is read from the output last.
void AnimationClipPlayable::Evaluate(const AnimationEvaluationContext& context, const AnimationEvaluationInput& input,
                                     animrt::PlayableOutput& output)
{
    const animrt::Clip* clip = m_MuscleConstant != nullptr ? m_MuscleConstant->m_Clip.Get() : nullptr;
    if (m_Clip == nullptr || clip == nullptr || m_Memory == nullptr || m_ClipOutput == nullptr)
    {
        WriteUnsampled(context, m_NoDefaults, output);
        return;
    }
    const animrt::ClipMuscleConstant& constant = *m_MuscleConstant;
    const float length = m_Clip->GetLength();

    animrt::ClipMotionInput motionInput;
    // Times become fractions of the clip: 1.5 seconds into a 3 second clip is 0.5, and 4.5 seconds
    // is 1.5, still unwrapped. A zero length gives 0 instead of a division by zero.
    motionInput.m_CurrentTime = length != 0.0f ? m_Time / length : 0.0f;
    motionInput.m_PreviousTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
    // Out-of-range target indices are pulled to the nearest end, so -1 becomes 0 and 9 becomes 5.
    motionInput.m_TargetIndex = std::clamp(input.m_TargetIndex, 0, 5);
    motionInput.m_TargetTime = input.m_TargetTime;
    motionInput.m_Direction = m_Direction;
    motionInput.m_Mirror = m_Mirror ? 1 : 0;
    motionInput.m_CycleOffset = m_CycleOffset;

    float cycleTime = 0.0f;
    float whole = 0.0f;
    // The node's own cycle offset and the clip's are added here. The motion input carries only the
    // node's, while the motion functions receive the clip constant beside it.
    const float clipTime = animrt::ComputeClipTime(motionInput.m_CurrentTime, constant.m_StartTime, constant.m_StopTime,
                                                   m_CycleOffset + constant.m_CycleOffset, constant.m_LoopTime,
                                                   m_Direction, cycleTime, whole, motionInput.m_CurrentTime < 0.0f);

    // Null from here on means that no motion is wanted, and the later steps test just this
    // pointer.
    animrt::MotionOutput* motion = context.HasMotion() ? output.m_MotionOutput : nullptr;
    // Human motion is computed in two parts: this one before sampling, the other after the pose is
    // built, because it needs the sampled values. Generic motion is done in a single call.
    if (motion != nullptr && context.m_Human)
        animrt::EvaluatePreviousMotionX(constant, motionInput, *motion, *m_Memory);
    else if (motion != nullptr)
        animrt::ComputeGenericMotion(constant, motionInput, *motion, *m_Memory);

    animrt::EvaluateClip(*clip, clipTime, *m_Memory, *m_ClipOutput);
    // All three arrays are needed to write values. If one is missing but there is a mask, the mask
    // is cleared so that nothing passes for written.
    const bool values = output.m_Values != nullptr && output.m_Mask != nullptr && context.m_DefaultValues != nullptr;
    if (values)
        animrt::WriteClipValues(*context.m_DefaultValues, constant, *m_ClipOutput, m_Bindings,
                                animrt::ClipReferenceTable(), *output.m_Values, *output.m_Mask, !m_NoDefaults);
    else if (output.m_Mask != nullptr)
        animrt::ClearValueArrayMask(*output.m_Mask);

    if (context.m_Human && output.m_HumanPose != nullptr)
    {
        animrt::HumanPoseFromClipValues(constant, m_ClipOutput->m_Values, output.m_HumanPose);
        if (motion != nullptr)
            animrt::ComputeHumanMotion(constant, motionInput, m_ClipOutput->m_Values, *motion, output.m_HumanPose,
                                       *m_Memory);
    }

    // Only clips that both loop in time and ask for loop blending get here. The correction uses
    // the clip's start and stop values and the position within the cycle, hence cycleTime and not
    // clipTime.
    if (values && context.m_Values != nullptr && constant.m_LoopTime && constant.m_LoopBlend)
    {
        animrt::ValueArray* start = animrt::CreateValueArray(context.m_Values, m_Allocator);
        animrt::ValueArray* stop = animrt::CreateValueArray(context.m_Values, m_Allocator);
        if (start != nullptr && stop != nullptr)
        {
            animrt::GetClipStartStopValues(constant, m_Bindings, *output.m_Mask, *start, *stop);
            animrt::ApplyLoopBlendValues(*start, *stop, *output.m_Values, cycleTime, *output.m_Mask);
        }
        // Outside the check on purpose of ownership: if only one of the two arrays could be
        // created, it still has to be released.
        animrt::DestroyValueArray(start, m_Allocator);
        animrt::DestroyValueArray(stop, m_Allocator);
    }

    if (motion != nullptr)
    {
        motion->m_GravityWeight = GravityWeight(context, constant, output);
        // Displacements are blended when velocities are not; the end step
        // turns them back into velocities.
        if (!input.m_LinearVelocityBlending)
            ScaleVelocities(*motion, motion->m_DeltaTime);
    }
}

void AnimationClipPlayable::CollectEvents(float weight, std::vector<AnimationClipEventRange>& events)
{
    const uint32_t endFlags = kClipEventsAtEnds | kClipEventsToLoopPoint;
    // A node at zero weight normally reports nothing, but either of the two end flags lets its
    // range through.
    if (m_Clip != nullptr && !m_Clip->GetEvents().empty() && (weight > 0.0f || (m_Flags & endFlags) != 0))
    {
        const float length = m_Clip->GetLength();
        float from = m_PreviousTime;
        float to = m_Time;
        if (length > 0.0f)
        {
            const animrt::ClipMuscleConstant* muscle = m_Clip->GetMuscleClip();
            const float offset = m_CycleOffset + (muscle != nullptr ? muscle->m_CycleOffset : 0.0f);
            float a = from / length + offset;
            float b = to / length + offset;
            if ((m_Flags & kClipEventsToLoopPoint) != 0 && m_Clip->IsLooping())
            {
                // Stops the range at the first loop point crossed. Forwards, 0.75 to 1.25 becomes
                // 0.75 to 1; backwards, 1.25 to 0.75 becomes 1.25 to 1.
                if (b > a && std::floor(b) > std::floor(a))
                    b = std::floor(a) + 1.0f;
                else if (b < a && std::ceil(b) < std::ceil(a))
                    b = std::ceil(a) - 1.0f;
            }
            if ((m_Flags & kClipEventsAtEnds) != 0)
            {
                // References keep the direction of play: the lower and upper ends are nudged in
                // place, whichever of a and b they are. Only ends at exactly 0 or 1 move, which
                // puts an event on that border strictly inside the range.
                float& low = a <= b ? a : b;
                float& high = a <= b ? b : a;
                if (low == 0.0f)
                    low = -0.000001f;
                if (high == 1.0f)
                    high = 1.000001f;
            }
            // Back to seconds, now with the offset included: a length of 2 and an offset of 0.25
            // shift the range by 0.5. Clips of zero length skip this and report the raw times.
            from = a * length;
            to = b * length;
        }
        AnimationClipEventRange range;
        range.m_Clip = m_Clip;
        range.m_FromTime = from;
        range.m_ToTime = to;
        range.m_StateInfo = m_StateInfo;
        range.m_ClipInstanceID = m_Clip->GetInstanceID();
        range.m_Weight = weight;
        events.push_back(range);
    }
    AnimationPlayable::CollectEvents(weight, events);
}
} // namespace animator
