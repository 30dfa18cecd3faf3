#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoop.h"

void RegisterAnimationClasses()
{
    RegisterClassInitCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithBases,
                               &AnimationClip::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(Animation::kClassID, &Animation::RegisterClassWithBases, &Animation::InitializeClass,
                               &Animation::PostInitializeClass, &Animation::CleanupClass);
}

namespace
{
void FillAnimationHookSlots()
{
    GetModuleHookTable().Set(9, &AnimationManagerUpdateHook);
    GetModuleHookTable().Set(10, &AnimationManagerUpdateHook);
}

void NoModuleWork() {}
} // namespace

void RegisterAnimationModule()
{
    RegisterModule(&NoModuleWork, &FillAnimationHookSlots, &NoModuleWork);
}
