#pragma once
// Stand-in for the Animator component's side of the animation interface
// until the component lands: what skinning needs of an animator whose
// transform hierarchy was optimised away. The component implements it; the
// component's issue folds it into the class and deletes this file.
#include "Runtime/Animator/Runtime/AvatarConstant.h"

class JobFence;
class Object;

class AnimatorPoseSource
{
public:
    virtual ~AnimatorPoseSource() = default;
    virtual bool HasTransformHierarchy() const = 0;
    // Builds the bindings when needed; null without an avatar.
    virtual const animrt::AvatarConstant* GetBoundAvatarConstant() = 0;
    // The Avatar asset, named in reports; may be null.
    virtual Object* GetAvatarObject() const = 0;
    virtual JobFence& GetFence() = 0;
    // The skeleton pose in global form, null when there is none; a pose the
    // animator made for the call comes back through ReleaseSkeletonPose.
    virtual animrt::SkeletonPose* GetGlobalSkeletonPose() = 0;
    virtual void ReleaseSkeletonPose(animrt::SkeletonPose* pose) = 0;
};
