#pragma once
// Muscle values to a rig's bone rotations and back, through each joint's
// axes: pre and post rotations placing the joint frame in the bone, a sign
// and a range per axis and the kind of the joint. A bone muscle vector holds
// one bone's muscles: x about the twist axis, y and z about the swing axes.
#include "Runtime/Animator/Runtime/HumanPose.h"

namespace animrt
{
enum AxesType
{
    kAxesSwingAfterTwist = 1,
    kAxesTwistAfterSwing = 2,
    kAxesEuler = 3
};

// Writes the node's local rotation; translation and scale are kept. A node
// without axes gets normalise(x, y, z, 1) of the raw vector.
void MusclesToLocalRotation(const Skeleton& skeleton, SkeletonPose& localPose, const float4& muscles, int32_t node);
// The node's local rotation as a bone muscle vector (w 0).
float4 LocalRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t node);
// The joint's rotation at zero muscles: normalise(PreQ · conj(PostQ)).
float4 ZeroMuscleRotation(const Skeleton& skeleton, int32_t node);

// Bone 1 to 23 when mapped; the hips have no muscles.
void HumanBoneToLocalRotation(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone);
void HandPoseToLocalRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose,
                              SkeletonPose& localPose);
// Every body bone, then the hands the human has.
void HumanPoseToLocalRotations(const Human& human, const HumanPose& pose, SkeletonPose& localPose);
// Moves the muscles of a missing neck, chest or shoulder onto the bones
// next to it.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);

// A global rotation in the node's joint frame and back.
float4 GlobalToAxesRotation(const Human& human, int32_t node, const float4& q);
float4 AxesToGlobalRotation(const Human& human, int32_t node, const float4& q);
} // namespace animrt
