#pragma once
// Skeleton and pose services: creation through a block Allocator, copies,
// node look-up, index maps between skeletons and the conversions between
// local and global poses.
#include "Runtime/Animator/Runtime/AvatarConstant.h"

namespace animrt
{
// a ∘ b: t = a.t + rotate(a.q, a.s ⊙ b.t), q = normalise(a.q b.q), s = a.s ⊙ b.s.
xform XformMul(const xform& a, const xform& b);
// The local transform of global g under global parent p; a zero scale lane
// of p gives 0 in that lane.
xform XformInvMul(const xform& p, const xform& g);

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, Allocator& allocator);
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, Allocator& allocator);

// The destination must have room for the source's counts.
void CopySkeleton(const Skeleton& source, Skeleton& destination);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[indexArray[i]] = source[i] for i < count; -1 entries skipped,
// as are entries outside the destination.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                         const int32_t* indexArray);

int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t identifier);
// output has one entry per source node.
void BuildSkeletonIndexArray(int32_t* output, const Skeleton& source, const Skeleton& destination);
// output has one entry per destination node; entries outside it are skipped.
void BuildReverseIndexArray(int32_t* output, const int32_t* indexArray, uint32_t indexCount,
                            const Skeleton& destination);

// Parents precede children (checked when a block is read).
void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const xform* local, xform* global);
void SkeletonPoseChainToGlobal(const Skeleton& skeleton, const xform* local, xform* global, int32_t node,
                               int32_t stopNode);
void SkeletonPoseChainRotationsToGlobal(const Skeleton& skeleton, const xform* local, xform* global, int32_t node,
                                        int32_t stopNode);
void SkeletonPoseChainToLocal(const Skeleton& skeleton, const xform* global, xform* local, int32_t node,
                              int32_t stopNode);
void SkeletonPoseChainRotationsToLocal(const Skeleton& skeleton, const xform* global, xform* local, int32_t node,
                                       int32_t stopNode);
} // namespace animrt
