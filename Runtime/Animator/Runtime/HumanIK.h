#pragma once
// The humanoid solver: look-at of spine, chest, neck, head and eyes, then
// each limb goal's position (stretch, two-bone solve, hint), then each
// goal's rotation with the end bone's twist moved into the middle bone.
// Poses are the human skeleton's; the global pose must match the local pose
// on entry. Nodes below are skeleton nodes; goals and bones are the human
// numbering.
#include "Runtime/Animator/Runtime/HumanPose.h"

namespace animrt
{
// The whole pass; the scratch pose (same skeleton) serves the goal rotations.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose);

// The look-at target pulled toward the cone of half angle (1 - x) · 180°
// around lookDirection (scaled to the target's distance): a soft pull, not
// an exact clamp.
float4 ClampLookAtTarget(const float4& eyeCentre, const float4& lookDirection, const float4& target, float x);

// The weighted rotation about pivot that turns the ray leaving origin along
// rotate(q, direction) toward target.
float4 AimRotation(const float4& pivot, const float4& origin, const float4& q, const float4& direction,
                   const float4& target, float weight);

// Lengthens the middle and end segments by up to the factor 1 + stretch when
// the target is out of reach.
void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                 float stretch, SkeletonPose& localPose, SkeletonPose& globalPose);
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                      float weight, SkeletonPose& localPose, SkeletonPose& globalPose);
// Turns the limb's plane toward hint; an almost straight limb (middle joint
// within fraction of the limb length from the line) takes none of it.
void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint,
                   float hintWeight, SkeletonPose& localPose, SkeletonPose& globalPose, float fraction = 0.05f);
// The goal's end bone takes the global rotation target.
void ApplyGoalRotation(const Human& human, const float4& target, int goal, SkeletonPose& localPose,
                       SkeletonPose& globalPose, SkeletonPose& scratchPose);
// Moves the end bone's twist into the middle bone while the end keeps its
// global orientation; skipped below toleranceDegrees or when either bone
// has no axes.
void TransferEndTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t middle,
                      int32_t end, float toleranceDegrees);
} // namespace animrt
