#pragma once
// The avatar's share of an animator evaluation: humanoid root motion with its
// feet pivot, root motion into the avatar transform, the human pose onto the
// human skeleton with the feet goals, the IK pass, the human skeleton back
// into the avatar skeleton, and the generic bones between poses and values.
// Each animator's records are touched by one job at a time; the constant is
// shared and read-only.
#include "Runtime/Animator/Runtime/AvatarRecords.h"

namespace animrt
{
// A human whose skeleton has at least one node; the humanoid steps do
// nothing otherwise (nor when the records they need are missing).
bool AvatarHasHuman(const AvatarConstant& constant);

// Output's motion (M) and human poses: P1 base, P2 the evaluated pose.
void EvaluateHumanRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                             AvatarOutput& output);
// avatarX = avatarX ∘ the frame's motion (translation scaled by the human's
// scale when there is one).
void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output,
                         xform& avatarX);
void RetargetHumanPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       const AvatarMemory& memory, AvatarWorkspace& workspace, bool noGoal);
// side 1 the left foot (goal 0), 0 the right (goal 1).
void PlaceFootGoal(int side, const AvatarConstant& constant, const AvatarMemory& memory, AvatarOutput& output);
void EvaluateHumanIK(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                     const AvatarMemory& memory, AvatarWorkspace& workspace, bool computeHints);
void WriteHumanSkeletonToAvatar(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                                const xform& avatarX, AvatarWorkspace& workspace);

// Binding triples: per node (or slot) the position, quaternion and scale
// indices into the value array, -1 when unbound. An index past its list
// counts as unbound.
struct SkeletonBinding
{
    int32_t m_Position = -1;
    int32_t m_Rotation = -1;
    int32_t m_Scale = -1;
};

// Nodes firstNode.. of pose from the values, the default pose where unbound;
// nodes whose skip entry is not -1 are left alone (skip may be null).
void ValuesToSkeletonPose(const SkeletonPose& defaultPose, const ValueArray& values, const SkeletonBinding* bindings,
                          SkeletonPose& pose, const int32_t* skip, uint32_t firstNode);
// node and its ancestors below stopNode, parents first, through
// slotMap[node] into the bindings and the default pose.
void ValuesToSkeletonPoseChain(const SkeletonPose& defaultPose, const Skeleton& skeleton, const ValueArray& values,
                               const SkeletonBinding* bindings, const int32_t* slotMap, SkeletonPose& pose,
                               int32_t node, int32_t stopNode);
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                          ValueArray& values);
void SkeletonPoseToValuesChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                               const int32_t* slotMap, ValueArray& values, int32_t node, int32_t stopNode);
} // namespace animrt
