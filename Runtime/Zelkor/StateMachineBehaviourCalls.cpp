/*
 * Calls a state machine behaviour's script methods for the engine and answers whether its class
 * carries a given attribute. A message name is turned into a slot of the behaviour's method cache,
 * the arguments are built to suit the method found, and the outcome comes back as skipped, ran or
 * raised. Both functions reach the engine through the shared hook table.
 */
#include "Runtime/Zelkor/StateMachineBehaviourCalls.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"

#include <cstring>

namespace
{
// In the order of the cache's slots from kSlotOnStateEnter.
const char* const kMessageMethods[] = {"OnStateEnter", "OnStateExit",         "OnStateUpdate",     "OnStateMove",
                                       "OnStateIK",    "OnStateMachineEnter", "OnStateMachineExit"};

ZelkorBehaviour* AsBehaviour(Object* object)
{
    // The class ID is compared for equality before the cast, so null or an object of another class
    // gives null.
    return object != nullptr && object->GetClassID() == kClassIDZelkorBehaviour ? static_cast<ZelkorBehaviour*>(object)
                                                                                : nullptr;
}

int InvokeBehaviourMethod(Object* object, const StateMachineBehaviourCall& call)
{
    ZelkorBehaviour* behaviour = AsBehaviour(object);
    // Without a script instance or method cache there is nothing to call, which counts as skipped
    // rather than as an error.
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetScriptCache() == nullptr ||
        call.methodName == nullptr)
        return kBehaviourCallSkipped;
    int slot = -1;
    for (int i = 0; i < int(std::size(kMessageMethods)); ++i)
        if (std::strcmp(kMessageMethods[i], call.methodName) == 0)
            slot = kSlotOnStateEnter + i;
    ScriptingMethodPtr method = slot >= 0 ? behaviour->GetMethod(slot) : nullptr;
    // Covers both an unknown message name and a script that does not have the method.
    if (method == nullptr)
        return kBehaviourCallSkipped;

    ScriptingInvocation invocation(method);
    invocation.object = behaviour->GetInstance();
    invocation.logContext = behaviour;
    // Arguments are positional: animator, state info if there is one, integer, then perhaps the
    // playable.
    invocation.AddObject(GetOrCreateScriptObjectOf(call.animator));
    const bool stateMessage = call.stateInfo != nullptr;
    if (stateMessage)
        invocation.AddStruct(const_cast<void*>(call.stateInfo));
    // With state info three arguments are now in place, so a method with 4 parameters also wants
    // the playable; without it there are two, and the count to look for is 3.
    invocation.AddInt(call.value);
    // The playable goes only to the overload that takes it, for this call.
    if (zelkor_method_get_param_count(method) == (stateMessage ? 4 : 3))
        invocation.AddObject(call.playable);
    // Receives what the script throws, so that the caller gets kBehaviourCallRaised as a result.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception != nullptr ? kBehaviourCallRaised : kBehaviourCallRan;
}

bool ClassHasAttribute(Object* object, const char* attributeName)
{
    ZelkorBehaviour* behaviour = AsBehaviour(object);
    ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
    ScriptingClassPtr attribute = attributeName != nullptr ? EngineScriptClass(attributeName) : nullptr;
    // A missing behaviour, class, attribute name or attribute class all give false.
    return klass != nullptr && attribute != nullptr && zelkor_class_has_attribute(klass, attribute);
}
} // namespace

void InstallStateMachineBehaviourHooks()
{
    // Runs as part of InstallScriptBridgeHooks and writes to the same table, so
    // ResetScriptBridgeHooks covers these entries as well.
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.invokeStateMachineBehaviourMethod = &InvokeBehaviourMethod;
    hooks.behaviourClassHasAttribute = &ClassHasAttribute;
}
