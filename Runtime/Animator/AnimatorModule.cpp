/*
 * Hands the class registry the register, initialise and cleanup callbacks of the animator's asset
 * classes, then has the component class register itself.
 */
#include "Runtime/Animator/AnimatorModule.h"

#include "Runtime/Animator/AnimationInterface.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

void RegisterAnimatorClasses()
{
    RegisterClassInitCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClassWithBases,
                               nullptr, nullptr, nullptr);
    // The initialise slot is filled here but the cleanup slot is null, so this class has no
    // counterpart to the avatar's cleanup callback.
    RegisterClassInitCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClassWithBases,
                               &AnimatorController::InitializeClass, nullptr, nullptr);
    // The animation interface lives as long as the avatar class is initialised.
    RegisterClassInitCallbacks(Avatar::kClassID, &Avatar::RegisterClassWithBases, &InitializeAnimationInterface,
                               nullptr, &CleanupAnimationInterface);
    RegisterAnimatorComponentClass();
}
