#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/ComponentBindings.h"
#include "Runtime/Zelkor/GameObjectBindings.h"
#include "Runtime/Zelkor/InputBindings.h"
#include "Runtime/Zelkor/LightBindings.h"
#include "Runtime/Zelkor/MathBindings.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/TimeRandomBindings.h"
#include "Runtime/Zelkor/TransformBindings.h"

// Module by module; names are unique, so the order shows nowhere.
void RegisterAllInternalCalls()
{
    RegisterObjectBindings();
    RegisterMathBindings();
    RegisterBehaviourBindings();
    RegisterInputBindings();
    RegisterTimeRandomBindings();
    RegisterLightBindings();
    RegisterComponentBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
}
