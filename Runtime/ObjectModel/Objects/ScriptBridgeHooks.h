#pragma once
// What the object model asks of the script bridge, as a table of functions
// that the bridge fills at its start-up. Until then every entry is a no-op:
// there are no script objects, handles are 0, every script runs in
// execution order 0 and no script class or method is found.
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

#include <cstdint>
#include <string>

class Object;
// The runtime's own handles, as the bridge names them.
struct ZelkorClass;
struct AnimationEvent;
struct ZelkorMethod;
using ScriptingClassPtr = ZelkorClass*;
using ScriptingMethodPtr = ZelkorMethod*;
namespace System
{
class String;
}
using ScriptingStringPtr = System::String*;

// One state-machine behaviour message as the animator sends it: the method
// by name, the animator (whose script object the call passes first), the
// state's record (null for a state-machine message) and the layer index or
// the state machine's ID, and the controller playable's script object, added
// last when the method takes one parameter more.
struct StateMachineBehaviourCall
{
    const char* methodName = nullptr;
    Object* animator = nullptr;
    const void* stateInfo = nullptr;
    int32_t value = 0;
    ScriptingObjectPtr playable = nullptr;
};
enum StateMachineBehaviourCallResult : int
{
    kBehaviourCallSkipped = -1, // no live instance, no script cache or no such method
    kBehaviourCallRaised = 0,   // the script exception was logged
    kBehaviourCallRan = 1,
};

// A static script method by name, as engine code below the bridge calls it.
struct StaticScriptMethod
{
    const char* assemblyName;
    const char* nameSpace;
    const char* className;
    const char* methodName;
};

// One walk of the unused-asset collector over script memory, and where it
// reports the instance IDs it finds.
struct ScriptReferenceWalk;
using ScriptReferenceReport = void (*)(const int* instanceIDs, int count, void* userData);

struct ScriptBridgeHooks
{
    // Stores the native object pointer in the script object's header.
    void (*setCachedPtr)(ScriptingObjectPtr scriptObject, Object* object);
    // Stores the instance ID in the script object's header.
    void (*setInstanceID)(ScriptingObjectPtr scriptObject, int instanceID);
    ZelkorGCHandle (*gcHandleNewPinned)(ScriptingObjectPtr scriptObject);
    void (*gcHandleFree)(ZelkorGCHandle handle);
    // The execution order of a script behaviour's script; 0 when the script
    // cannot be resolved.
    int (*scriptExecutionOrder)(Object* behaviour);
    // Before a cloned script behaviour's data is read: the copy takes the
    // source's script, or its script class when the script cannot be
    // resolved.
    void (*copyScriptForClone)(Object& source, Object& copy);
    // The engine object's script object, made when it has none.
    ScriptingObjectPtr (*getOrCreateScriptObject)(Object* object);
    // The script class by namespace and class name, in the core library
    // first, then every loaded assembly in load order (the assembly name is
    // passed along, not searched); null when none.
    ScriptingClassPtr (*findClass)(const char* assemblyName, const char* nameSpace, const char* className);
    // The first method of the name on the class, then its bases; a
    // parameter count of -1 takes any. Null when none.
    ScriptingMethodPtr (*findMethod)(ScriptingClassPtr klass, const char* methodName, int parameterCount);
    // Invokes a static method without arguments; a script exception is
    // logged, not thrown, and answered with false.
    bool (*invokeStaticMethod)(ScriptingMethodPtr method);
    // A script behaviour's script type (0 behaviour, 1 or 2 scriptable
    // object, negative unusable); -1 without a script.
    int (*scriptType)(Object* behaviour);
    // Before an unused script behaviour is unloaded: its disable calls.
    void (*prepareScriptForUnload)(Object* behaviour);
    // Calls an animation event's method on one script behaviour (class 114)
    // whose script class declares it, passing what its one parameter takes
    // (float, int, string, enum, Object or the script AnimationEvent); a
    // method it cannot call logs "Failed to call AnimationEvent %s of class
    // %s. ..." and a script exception is logged. Nothing for a behaviour
    // without a live instance or without the method.
    void (*invokeAnimationEventMethod)(Object* behaviour, AnimationEvent& event);
    // Calls a state-machine behaviour's message method on its script
    // object; an exception is logged with the behaviour as context.
    int (*invokeStateMachineBehaviourMethod)(Object* behaviour, const StateMachineBehaviourCall& call);
    // Whether the behaviour's script class carries the engine attribute of
    // that name ("SharedBetweenAnimatorsAttribute"); false without a class.
    bool (*behaviourClassHasAttribute)(Object* behaviour, const char* attributeName);
    // A script behaviour the loader has just produced, before its data is
    // read: it takes the script's instance ID as its script reference and,
    // when the found object (live or pending, null when neither) is a
    // script asset, that script's class. Loads nothing. False: no script.
    bool (*setUpLoadedBehaviourScript)(Object* behaviour, int scriptInstanceID, Object* script);
    // The text of a script string; "" for null.
    std::string (*scriptStringToUtf8)(ScriptingStringPtr string);
    // Raise the script exception (System.NullReferenceException, or the
    // engine's own exception) and do not return. Without the bridge the
    // message is logged as an error and the call returns.
    void (*raiseNullReferenceException)(const char* message);
    void (*raiseEngineException)(const char* message);
    // The class of a script behaviour's bound script object; null without
    // one.
    ScriptingClassPtr (*behaviourScriptClass)(Object* behaviour);
    // True when klass is base or derives from it.
    bool (*classDerivesFrom)(ScriptingClassPtr klass, ScriptingClassPtr base);
    // The class's name; with fullName its namespace and name joined by "."
    // (the name alone without a namespace).
    std::string (*scriptClassName)(ScriptingClassPtr klass, bool fullName);
    // Calls the static script method found by name ("Namespace.Class::Method"
    // of the assembly) with the object's script object as its one argument;
    // nothing when there is no such method, a script exception is logged.
    void (*invokeStaticMethodWithObject)(const StaticScriptMethod& method, Object* argument);
    // The unused-asset collector's walk over script memory. begin gives
    // null without a bridge; otherwise every script object of an engine
    // object reachable from what the walk is given is reported once, as its
    // instance ID (0 for a destroyed one), in batches of at most capacity.
    ScriptReferenceWalk* (*beginScriptReferenceWalk)(int capacity, ScriptReferenceReport report, void* userData);
    // From a script behaviour's bound script object (none is made) and the
    // enumerators of its running coroutines, in their list's order.
    void (*walkBehaviourScriptReferences)(ScriptReferenceWalk* walk, Object* behaviour);
    // From the static fields of every script class.
    void (*walkScriptStaticReferences)(ScriptReferenceWalk* walk);
    void (*endScriptReferenceWalk)(ScriptReferenceWalk* walk);
};

// Never null; the bridge overwrites entries, and may restore the defaults
// with ResetScriptBridgeHooks at its shut-down.
ScriptBridgeHooks& GetScriptBridgeHooks();
void ResetScriptBridgeHooks();

// The calls by their bridge names.
void ScriptingObjectSetCachedPtr(ScriptingObjectPtr scriptObject, Object* object);
void ScriptingObjectSetInstanceID(ScriptingObjectPtr scriptObject, int instanceID);
ZelkorGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr scriptObject);
void ScriptingGCHandleFree(ZelkorGCHandle handle);
int GetScriptExecutionOrder(Object* behaviour);
void CopyScriptForClone(Object& source, Object& copy);
ScriptingObjectPtr GetOrCreateScriptObject(Object* object);
ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingMethodPtr ScriptingFindMethod(ScriptingClassPtr klass, const char* methodName, int parameterCount);
bool ScriptingInvokeStaticMethod(ScriptingMethodPtr method);
int GetScriptType(Object* behaviour);
void PrepareScriptForUnload(Object* behaviour);
void InvokeAnimationEventMethod(Object* behaviour, AnimationEvent& event);
int InvokeStateMachineBehaviourMethod(Object* behaviour, const StateMachineBehaviourCall& call);
bool BehaviourClassHasAttribute(Object* behaviour, const char* attributeName);
bool SetUpLoadedBehaviourScript(Object* behaviour, int scriptInstanceID, Object* script);
std::string ScriptingStringToUtf8(ScriptingStringPtr string);
void ScriptingRaiseNullReferenceException(const char* message);
void ScriptingRaiseEngineException(const char* message);
ScriptingClassPtr GetBehaviourScriptClass(Object* behaviour);
bool ScriptClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base);
std::string ScriptClassNameOf(ScriptingClassPtr klass, bool fullName);
void ScriptingInvokeStaticMethodWithObject(const StaticScriptMethod& method, Object* argument);
ScriptReferenceWalk* BeginScriptReferenceWalk(int capacity, ScriptReferenceReport report, void* userData);
void WalkBehaviourScriptReferences(ScriptReferenceWalk* walk, Object* behaviour);
void WalkScriptStaticReferences(ScriptReferenceWalk* walk);
void EndScriptReferenceWalk(ScriptReferenceWalk* walk);
