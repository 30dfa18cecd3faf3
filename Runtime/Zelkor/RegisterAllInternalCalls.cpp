#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/MathBindings.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/TransformBindings.h"

// Module by module; names are unique, so the order shows nowhere.
void RegisterAllInternalCalls()
{
    RegisterObjectBindings();
    RegisterMathBindings();
    RegisterBehaviourBindings();
    RegisterTransformBindings();
}
