#pragma once
// Per-instance records of an animated avatar: what the animator feeds each
// evaluation, what survives from frame to frame, scratch poses, and what an
// evaluation hands back. All come from one allocator and go back to it.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Runtime/Animator/Runtime/MotionOutput.h"
#include "Runtime/Animator/Runtime/ValueArray.h"
#include "Runtime/Animator/Runtime/ValueArrayMask.h"

namespace animrt
{
struct AvatarInput
{
    float m_DeltaTime = 0;
    bool m_LinearVelocityBlending = false;
    bool m_FootPlacement = false;
};

struct alignas(16) AvatarMemory
{
    xform m_AvatarX;
    float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct alignas(16) AvatarWorkspace
{
    // Poses of the human skeleton; null without a human skeleton.
    SkeletonPose* m_BodySkeletonPoseWs = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsA = nullptr;
    SkeletonPose* m_BodySkeletonPoseWsB = nullptr;
    bool m_IKOnFeet = false; // IK requested
    bool m_IKLayerActive = false;
    bool m_ValuesToWrite = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr;
    ValueArrayMask* m_DynamicValuesMask = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
};

// One clip of an animation set. The clip is held as its muscle constant so
// this library stays below the engine's clip class; the arrays are owned.
struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;
    uint32_t m_TotalUsedCurves = 0;
    void* m_Arrays[5] = {}; // filled by the set builder
};

struct AnimationSet
{
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstant = nullptr;
    uint32_t m_IntegerRemapCount = 0;
    int32_t* m_IntegerRemap = nullptr;
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    ValueArrayMask** m_LayerMaskArray = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_SecondIndex = -1;
    bool m_Flag = false;
};

struct AnimationSetMemory
{
    uint32_t m_LayerCount = 0; // the set's clip count
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

struct PlayableOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_HumanPoseB = nullptr;
};

AvatarInput* CreateAvatarInput(const AvatarConstant* avatar, Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* avatar, Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, bool applyRootMotion,
                                 Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, Allocator& allocator);

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t integerCount, Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, Allocator& allocator);
// curveCountMode 1 sizes each clip memory by the entry's used curves, any
// other by the clip's total curve count.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, int curveCountMode, Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, Allocator& allocator);

PlayableOutput* CreatePlayableOutput(const ValueArrayConstant* constant, bool genericMotion, int human, bool singlePose,
                                     Allocator& allocator);
void DestroyPlayableOutput(PlayableOutput* output, Allocator& allocator);
void CopyPlayableOutput(const PlayableOutput* source, PlayableOutput* destination, bool genericMotion, int human,
                        const HumanPoseMask& mask);
} // namespace animrt
