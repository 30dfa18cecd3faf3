#include "Runtime/Animator/AnimatorModule.h"

#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

void RegisterAnimatorClasses()
{
    RegisterClassInitCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClassWithBases,
                               nullptr, nullptr, nullptr);
}
