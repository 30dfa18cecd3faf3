/*
 * Registers the clip and animation component classes and puts the animation manager's update into
 * two player loop steps. Both steps share one hook, because the manager itself picks the list to
 * update by whether a fixed step is running.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"

void RegisterAnimationClasses()
{
    // The clip passes null for the two callbacks that Animation uses for post-initialisation and
    // clean-up.
    RegisterClassInitCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithBases,
                               &AnimationClip::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(Animation::kClassID, &Animation::RegisterClassWithBases, &Animation::InitializeClass,
                               &Animation::PostInitializeClass, &Animation::CleanupClass);
}

namespace
{
// The same update runs inside every fixed step (components animating
// physics) and once per frame (all others).
void FillAnimationHookSlots()
{
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kAnimationFixedStep, &AnimationManagerUpdateHook, "orvex_animation");
    steps.Fill(PlayerStep::kAnimation, &AnimationManagerUpdateHook, "orvex_animation");
}

// Fills the two module callbacks that have nothing to do here.
void NoModuleWork() {}
} // namespace

void RegisterAnimationModule()
{
    RegisterModule(&NoModuleWork, &FillAnimationHookSlots, &NoModuleWork);
}
