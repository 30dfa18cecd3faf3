/*
 * Creates, copies and frees the per-instance records of avatars, animation sets and playables,
 * with every allocation drawn from the Allocator passed in. The creators look at the avatar, the
 * counts or the flags to decide which optional buffers a record gets, and a buffer that is not
 * needed or could not be allocated is left as a null pointer. Later code reads that null as
 * "absent", so no separate flags record what exists. Each destroyer frees what a record holds
 * before the record itself and needs the same allocator that made it. A creator returns null only
 * when the record itself could not be allocated, so a non-null result can still lack some of its
 * buffers.
 */
#include "Runtime/Animator/Runtime/AvatarRecords.h"

#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"

#include <algorithm>
#include <cstring>

namespace animrt
{
namespace
{
// Null when the avatar, its human or the human's skeleton is missing, so callers need one test
// only. A non-null result also proves that avatar is not null.
const Skeleton* HumanSkeleton(const AvatarConstant* avatar)
{
    if (avatar == nullptr)
        return nullptr;
    const Human* human = avatar->m_Human.Get();
    return human == nullptr ? nullptr : human->m_Skeleton.Get();
}

// The pose goes through HumanPoseInit before anyone can read it. A failed allocation comes back as
// null and is stored as such by the callers.
HumanPose* NewHumanPose(Allocator& allocator)
{
    HumanPose* pose = allocator.ConstructArray<HumanPose>(1, 16);
    if (pose != nullptr)
        HumanPoseInit(pose);
    return pose;
}
} // namespace

AvatarInput* CreateAvatarInput(const AvatarConstant*, Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, Allocator& allocator)
{
    // The record holds only plain values, so giving back its memory is all the cleanup it needs.
    if (input != nullptr)
        allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, Allocator& allocator)
{
    // The type is declared alignas(16), hence the explicit alignment instead of the plain
    // Construct used for AvatarInput.
    return allocator.ConstructArray<AvatarMemory>(1, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, Allocator& allocator)
{
    if (memory != nullptr)
        allocator.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.ConstructArray<AvatarWorkspace>(1, 16);
    if (workspace == nullptr)
        return nullptr;
    const Skeleton* human = HumanSkeleton(avatar);
    // Scratch poses are made only when there are human nodes to pose and an avatar skeleton beside
    // them. A generic avatar gets a valid workspace whose three pose pointers stay null. Reading
    // avatar here is fine because human can only be non-null when avatar is.
    if (human != nullptr && human->m_Count > 0 && !avatar->m_AvatarSkeleton.IsNull())
    {
        workspace->m_BodySkeletonPoseWs = CreateSkeletonPose(*human, allocator);
        workspace->m_BodySkeletonPoseWsA = CreateSkeletonPose(*human, allocator);
        workspace->m_BodySkeletonPoseWsB = CreateSkeletonPose(*human, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Reverse order of creation, with the workspace last because it holds the pointers.
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsB, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWsA, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWs, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, bool applyRootMotion,
                                 Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    // Only the presence of a human counts here, not its node count, unlike the test in
    // CreateAvatarWorkspace. A human with an empty skeleton therefore gets human poses in its
    // output but no scratch poses.
    const bool hasHuman = avatar != nullptr && !avatar->m_Human.IsNull();
    const Skeleton* skeleton = avatar == nullptr ? nullptr : avatar->m_AvatarSkeleton.Get();
    // The skeleton pose is left out in one combination only: a transform hierarchy without a
    // human. A human avatar gets it with or without a hierarchy, and a generic avatar gets it when
    // there is no hierarchy, provided the avatar skeleton has nodes.
    if (!(hasTransformHierarchy && !hasHuman) && skeleton != nullptr && skeleton->m_Count > 0)
        output->m_SkeletonPoseOutput = CreateSkeletonPose(*skeleton, allocator);
    const bool hasRootMotionBone = avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
    // Any one of the three reasons is enough. A generic avatar with root motion bone 3, for
    // example, gets a motion output even when applyRootMotion is false; an index of -1 means there
    // is no such bone.
    if (hasHuman || hasRootMotionBone || applyRootMotion)
        output->m_MotionOutput = allocator.ConstructArray<MotionOutput>(1, 16);
    if (hasHuman)
    {
        output->m_HumanPoseBaseOutput = NewHumanPose(allocator);
        output->m_HumanPoseOutput = NewHumanPose(allocator);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, Allocator& allocator)
{
    if (output == nullptr)
        return;
    // CreateAvatarOutput leaves the dynamic values and their mask null. Whatever is attached to
    // these two fields later belongs to the record and is freed here.
    DestroyValueArray(output->m_DynamicValuesOutput, allocator);
    DestroyValueArrayMask(output->m_DynamicValuesMask, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    if (output->m_MotionOutput != nullptr)
        allocator.Deallocate(output->m_MotionOutput);
    if (output->m_HumanPoseBaseOutput != nullptr)
        allocator.Deallocate(output->m_HumanPoseBaseOutput);
    if (output->m_HumanPoseOutput != nullptr)
        allocator.Deallocate(output->m_HumanPoseOutput);
    allocator.Deallocate(output);
}

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t integerCount, Allocator& allocator)
{
    AnimationSet* set = allocator.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    // The counts are stored before the arrays are allocated and stay set if an allocation fails.
    // Code that walks an array must therefore test its pointer and not rely on the count.
    set->m_LayerCount = layerCount;
    set->m_ClipCount = clipCount;
    set->m_ClipConstant = allocator.ConstructArray<AnimationSetClip>(clipCount);
    set->m_IntegerRemapCount = integerCount;
    set->m_IntegerRemap = allocator.ConstructArray<int32_t>(integerCount);
    // An entry nobody has written yet reads as -1, which cannot be taken for index 0.
    if (set->m_IntegerRemap != nullptr)
        std::fill(set->m_IntegerRemap, set->m_IntegerRemap + integerCount, -1);
    set->m_LayerMaskArray = allocator.ConstructArray<ValueArrayMask*>(layerCount);
    // DestroyAnimationSet passes every entry to DestroyValueArrayMask, so layers that never
    // receive a mask must hold null and not leftover memory.
    if (set->m_LayerMaskArray != nullptr)
        std::fill(set->m_LayerMaskArray, set->m_LayerMaskArray + layerCount, nullptr);
    return set;
}

void DestroyAnimationSet(AnimationSet* set, Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The masks belong to the set and go first, while the array that lists them is still there;
    // the array itself is freed further down.
    if (set->m_LayerMaskArray != nullptr)
    {
        for (uint32_t i = 0; i < set->m_LayerCount; ++i)
            DestroyValueArrayMask(set->m_LayerMaskArray[i], allocator);
    }
    if (set->m_ClipConstant != nullptr)
    {
        for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        {
            // The builder's arrays, in the order they were made last to first.
            static const int kOrder[] = {3, 4, 0, 1, 2};
            // The order names each of the five slots exactly once. Slots the builder left empty
            // are null and are skipped. The entry's m_Clip is not freed, since the set only refers
            // to it.
            for (int slot : kOrder)
            {
                if (set->m_ClipConstant[i].m_Arrays[slot] != nullptr)
                    allocator.Deallocate(set->m_ClipConstant[i].m_Arrays[slot]);
            }
        }
        allocator.Deallocate(set->m_ClipConstant);
    }
    if (set->m_IntegerRemap != nullptr)
        allocator.Deallocate(set->m_IntegerRemap);
    if (set->m_LayerMaskArray != nullptr)
        allocator.Deallocate(set->m_LayerMaskArray);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, int curveCountMode, Allocator& allocator)
{
    AnimationSetMemory* memory = allocator.Construct<AnimationSetMemory>();
    if (memory == nullptr || set == nullptr)
        return memory;
    // DestroyAnimationSetMemory walks m_ClipMemory by this number, so it has to be the clip count
    // and not the set's layer count.
    memory->m_LayerCount = set->m_ClipCount;
    memory->m_ClipMemory = allocator.ConstructArray<ClipMemory*>(set->m_ClipCount);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < set->m_ClipCount && memory->m_ClipMemory != nullptr; ++i)
    {
        // Clips without data keep a null entry instead of being left out, so index i means the
        // same clip in the set and in its memory.
        memory->m_ClipMemory[i] = nullptr;
        const AnimationSetClip& entry = set->m_ClipConstant[i];
        const Clip* clip = entry.m_Clip == nullptr ? nullptr : entry.m_Clip->m_Clip.Get();
        if (clip == nullptr)
            continue;
        const uint32_t n = curveCountMode == 1 ? entry.m_TotalUsedCurves : GetClipCurveCount(*clip);
        memory->m_ClipMemory[i] = CreateClipMemory(*clip, n, allocator);
        largest = std::max(largest, n);
    }
    // One output buffer serves all clips and is sized for the largest. Clips needing 12, 40 and 7
    // curves give 40 floats, so values sampled for one clip must be used before the next clip is
    // sampled into it.
    memory->m_ClipOutput = allocator.Construct<ClipOutput>();
    if (memory->m_ClipOutput != nullptr)
    {
        memory->m_ClipOutput->m_Values = allocator.ConstructArray<float>(largest);
        if (memory->m_ClipOutput->m_Values != nullptr)
            std::memset(memory->m_ClipOutput->m_Values, 0, size_t(largest) * sizeof(float));
    }
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->m_ClipMemory != nullptr)
    {
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
            DestroyClipMemory(memory->m_ClipMemory[i], allocator);
        allocator.Deallocate(memory->m_ClipMemory);
    }
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}

PlayableOutput* CreatePlayableOutput(const ValueArrayConstant* constant, bool genericMotion, int human, bool singlePose,
                                     Allocator& allocator)
{
    PlayableOutput* output = allocator.Construct<PlayableOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Values = CreateValueArray(constant, allocator);
    output->m_Mask = CreateValueArrayMask(constant, allocator);
    // Only the value 1 counts as human; any other value is treated as not human, here and in
    // CopyPlayableOutput.
    if (genericMotion || human == 1)
        output->m_MotionOutput = allocator.ConstructArray<MotionOutput>(1, 16);
    if (human == 1)
    {
        output->m_HumanPose = NewHumanPose(allocator);
        // With human 1 and singlePose true the output has a motion output and m_HumanPose, while
        // m_HumanPoseB stays null.
        if (!singlePose)
            output->m_HumanPoseB = NewHumanPose(allocator);
    }
    return output;
}

void DestroyPlayableOutput(PlayableOutput* output, Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_Mask, allocator);
    if (output->m_MotionOutput != nullptr)
        allocator.Deallocate(output->m_MotionOutput);
    if (output->m_HumanPose != nullptr)
        allocator.Deallocate(output->m_HumanPose);
    if (output->m_HumanPoseB != nullptr)
        allocator.Deallocate(output->m_HumanPoseB);
    allocator.Deallocate(output);
}

// Copies into buffers that already exist and allocates nothing. Each part is copied only when both
// sides have it; otherwise the destination keeps what it held before.
void CopyPlayableOutput(const PlayableOutput* source, PlayableOutput* destination, bool genericMotion, int human,
                        const HumanPoseMask& mask)
{
    if (source == nullptr || destination == nullptr)
        return;
    if (source->m_Values != nullptr && destination->m_Values != nullptr)
        CopyValueArray(*source->m_Values, *destination->m_Values);
    // The argument order differs from the line above: values take the source first, the mask takes
    // the destination first.
    if (source->m_Mask != nullptr && destination->m_Mask != nullptr)
        CopyValueArrayMask(*destination->m_Mask, *source->m_Mask);
    if (source->m_MotionOutput != nullptr && destination->m_MotionOutput != nullptr)
        CopyMotionOutput(destination->m_MotionOutput, source->m_MotionOutput, genericMotion, human == 1, mask);
    if (human == 1 && source->m_HumanPose != nullptr && destination->m_HumanPose != nullptr)
    {
        HumanPoseAssignMasked(destination->m_HumanPose, source->m_HumanPose, mask);
        // If the source was created with singlePose, the destination's second pose is not touched
        // and still holds its earlier contents.
        if (source->m_HumanPoseB != nullptr && destination->m_HumanPoseB != nullptr)
            HumanPoseAssignMasked(destination->m_HumanPoseB, source->m_HumanPoseB, mask);
    }
}
} // namespace animrt
