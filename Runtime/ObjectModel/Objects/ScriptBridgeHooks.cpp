#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

namespace
{
void NoCachedPtr(ScriptingObjectPtr, Object*) {}
void NoInstanceID(ScriptingObjectPtr, int) {}
ZelkorGCHandle NoHandle(ScriptingObjectPtr)
{
    return 0;
}
void NoHandleFree(ZelkorGCHandle) {}
int NoExecutionOrder(Object*)
{
    return 0;
}
void NoScriptCopy(Object&, Object&) {}
ScriptingObjectPtr NoScriptObject(Object*)
{
    return nullptr;
}

ScriptingClassPtr NoClass(const char*, const char*, const char*)
{
    return nullptr;
}
ScriptingMethodPtr NoMethod(ScriptingClassPtr, const char*, int)
{
    return nullptr;
}
bool NoInvocation(ScriptingMethodPtr)
{
    return false;
}
int NoScriptType(Object*)
{
    // Not 0, which is a real script type (behaviour); -1 says there is no script at all.
    return -1;
}
void NoUnloadPreparation(Object*) {}
void NoAnimationEventCall(Object*, AnimationEvent&) {}
int NoBehaviourCall(Object*, const StateMachineBehaviourCall&)
{
    // Skipped rather than 0, because 0 would tell the animator that a script exception was logged.
    return kBehaviourCallSkipped;
}
bool NoAttribute(Object*, const char*)
{
    return false;
}
bool NoLoadedScript(Object*, int, Object*)
{
    return false;
}
std::string NoScriptString(ScriptingStringPtr)
{
    return std::string();
}
ScriptingClassPtr NoBehaviourClass(Object*)
{
    return nullptr;
}
bool NoSubclass(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // Without class data only identity can be answered: a class counts as derived from itself, and
    // two nulls give false rather than a match.
    return klass != nullptr && klass == base;
}
std::string NoClassName(ScriptingClassPtr, bool)
{
    return std::string();
}
void NoStaticCall(const StaticScriptMethod&, Object*) {}
ScriptReferenceWalk* NoWalk(int, ScriptReferenceReport, void*)
{
    // A null walk turns the three walk forwarders below into no-ops, and the report callback is
    // not called.
    return nullptr;
}
void NoBehaviourWalk(ScriptReferenceWalk*, Object*) {}
void NoWalkStep(ScriptReferenceWalk*) {}
// No script runtime to raise in: the message is not lost.
void LogInsteadOfRaising(const char* message)
{
    // Unlike a real raise this returns, so code after a raising call still runs when no bridge is
    // present.
    LogError(message);
}

// Entries are matched to the struct's fields by position. Neighbours of unlike type fail to
// compile when swapped, but scriptExecutionOrder and scriptType share a signature, so exchanging
// those two would compile and answer -1 for an order and 0 for a type. A field added at the end of
// the struct without an entry here would be null.
constexpr ScriptBridgeHooks kDefaultHooks = {
    &NoCachedPtr,          &NoInstanceID,     &NoHandle,    &NoHandleFree,   &NoExecutionOrder, &NoScriptCopy,
    &NoScriptObject,       &NoClass,          &NoMethod,    &NoInvocation,   &NoScriptType,     &NoUnloadPreparation,
    &NoAnimationEventCall, &NoBehaviourCall,  &NoAttribute, &NoLoadedScript, &NoScriptString,   &LogInsteadOfRaising,
    &LogInsteadOfRaising,  &NoBehaviourClass, &NoSubclass,  &NoClassName,    &NoStaticCall,     &NoWalk,
    &NoBehaviourWalk,      &NoWalkStep,       &NoWalkStep};
// Copied from a constant expression, so the table is already filled when constructors of other
// static objects run.
ScriptBridgeHooks s_Hooks = kDefaultHooks;
} // namespace

ScriptBridgeHooks& GetScriptBridgeHooks()
{
    return s_Hooks;
}

void ResetScriptBridgeHooks()
{
    // Overwrites the entries in place, so references handed out earlier stay valid and see the
    // defaults. A walk still open at this point would end in the no-op instead of the function
    // that belongs to the one that began it.
    s_Hooks = kDefaultHooks;
}

void ScriptingObjectSetCachedPtr(ScriptingObjectPtr scriptObject, Object* object)
{
    s_Hooks.setCachedPtr(scriptObject, object);
}

void ScriptingObjectSetInstanceID(ScriptingObjectPtr scriptObject, int instanceID)
{
    s_Hooks.setInstanceID(scriptObject, instanceID);
}

ZelkorGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr scriptObject)
{
    return s_Hooks.gcHandleNewPinned(scriptObject);
}

void ScriptingGCHandleFree(ZelkorGCHandle handle)
{
    s_Hooks.gcHandleFree(handle);
}

int GetScriptExecutionOrder(Object* behaviour)
{
    return s_Hooks.scriptExecutionOrder(behaviour);
}

void CopyScriptForClone(Object& source, Object& copy)
{
    s_Hooks.copyScriptForClone(source, copy);
}

ScriptingObjectPtr GetOrCreateScriptObject(Object* object)
{
    return s_Hooks.getOrCreateScriptObject(object);
}

ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    return s_Hooks.findClass(assemblyName, nameSpace, className);
}

ScriptingMethodPtr ScriptingFindMethod(ScriptingClassPtr klass, const char* methodName, int parameterCount)
{
    return s_Hooks.findMethod(klass, methodName, parameterCount);
}

bool ScriptingInvokeStaticMethod(ScriptingMethodPtr method)
{
    return s_Hooks.invokeStaticMethod(method);
}

int GetScriptType(Object* behaviour)
{
    return s_Hooks.scriptType(behaviour);
}

void PrepareScriptForUnload(Object* behaviour)
{
    s_Hooks.prepareScriptForUnload(behaviour);
}

void InvokeAnimationEventMethod(Object* behaviour, AnimationEvent& event)
{
    s_Hooks.invokeAnimationEventMethod(behaviour, event);
}

int InvokeStateMachineBehaviourMethod(Object* behaviour, const StateMachineBehaviourCall& call)
{
    return s_Hooks.invokeStateMachineBehaviourMethod(behaviour, call);
}

bool BehaviourClassHasAttribute(Object* behaviour, const char* attributeName)
{
    return s_Hooks.behaviourClassHasAttribute(behaviour, attributeName);
}

bool SetUpLoadedBehaviourScript(Object* behaviour, int scriptInstanceID, Object* script)
{
    return s_Hooks.setUpLoadedBehaviourScript(behaviour, scriptInstanceID, script);
}

std::string ScriptingStringToUtf8(ScriptingStringPtr string)
{
    return s_Hooks.scriptStringToUtf8(string);
}

void ScriptingRaiseNullReferenceException(const char* message)
{
    s_Hooks.raiseNullReferenceException(message);
}

void ScriptingRaiseEngineException(const char* message)
{
    s_Hooks.raiseEngineException(message);
}

ScriptingClassPtr GetBehaviourScriptClass(Object* behaviour)
{
    return s_Hooks.behaviourScriptClass(behaviour);
}

bool ScriptClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return s_Hooks.classDerivesFrom(klass, base);
}

std::string ScriptClassNameOf(ScriptingClassPtr klass, bool fullName)
{
    return s_Hooks.scriptClassName(klass, fullName);
}

void ScriptingInvokeStaticMethodWithObject(const StaticScriptMethod& method, Object* argument)
{
    s_Hooks.invokeStaticMethodWithObject(method, argument);
}

ScriptReferenceWalk* BeginScriptReferenceWalk(int capacity, ScriptReferenceReport report, void* userData)
{
    return s_Hooks.beginScriptReferenceWalk(capacity, report, userData);
}

void WalkBehaviourScriptReferences(ScriptReferenceWalk* walk, Object* behaviour)
{
    // Callers may pass on whatever BeginScriptReferenceWalk gave them; the null test here spares a
    // bridge's function from handling a null walk.
    if (walk != nullptr)
        s_Hooks.walkBehaviourScriptReferences(walk, behaviour);
}

void WalkScriptStaticReferences(ScriptReferenceWalk* walk)
{
    if (walk != nullptr)
        s_Hooks.walkScriptStaticReferences(walk);
}

void EndScriptReferenceWalk(ScriptReferenceWalk* walk)
{
    // Accepts null, so a caller can end a walk that did not begin.
    if (walk != nullptr)
        s_Hooks.endScriptReferenceWalk(walk);
}
