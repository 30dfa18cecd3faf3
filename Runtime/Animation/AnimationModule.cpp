#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

void RegisterAnimationClasses()
{
    RegisterClassInitCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithBases,
                               &AnimationClip::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(Animation::kClassID, &Animation::RegisterClassWithBases, &Animation::InitializeClass,
                               &Animation::PostInitializeClass, &Animation::CleanupClass);
}
