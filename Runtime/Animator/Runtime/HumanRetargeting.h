#pragma once
// A muscle-space pose placed on one avatar's human skeleton: bone rotations
// from the muscles, the hips moved so the body's centre of mass and body
// rotation land on the pose's root. Also the translation offsets, the
// default IK hints and the limb clean-up after IK.
#include "Runtime/Animator/Runtime/HumanPose.h"

namespace animrt
{
// Mass-weighted mean of one point per mapped bone of the global pose.
float4 HumanBodyCentre(const Human& human, const SkeletonPose& globalPose);
// The frame of hips and shoulders, relative to the human's root rotation.
float4 HumanBodyRotation(const Human& human, const SkeletonPose& globalPose);

// The working pose receives the scaled and placed pose; the local pose the
// skeleton's transforms, node 0 the root. The global pose is scratch and not
// brought up to date afterwards. With a goal pose, the limbs follow its
// muscles and goals while the body is placed from pose.
void MusclesToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* goalPose, const xform& rootX,
                           HumanPose& workingPose, SkeletonPose& localPose, SkeletonPose& globalPose);
void ApplyTDoF(const Human& human, const HumanPose& workingPose, SkeletonPose& localPose, SkeletonPose& globalPose);

// The default knee or elbow target of a goal.
float4 GoalHintPosition(const Human& human, const SkeletonPose& globalPose, int goal);

// Turns rotation by the shortest arc so the node's bone axis points where
// reference points it, keeping its twist about that axis.
void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
// Drops what the bone's axes cannot express while the bone keeps pointing
// where it did and the child keeps its global orientation (bones are human
// bone numbers).
void ProjectLimb(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose, int bone, int child);
void ProjectLimbs(const Human& human, SkeletonPose& localPose, SkeletonPose& globalPose);
} // namespace animrt
