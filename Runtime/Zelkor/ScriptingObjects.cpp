/*
 * Ties engine objects to their script objects and fills the hook table through which the object
 * model reaches the script runtime. A request first tries the object's cached script object;
 * failing that, it picks a script class by class ID, allocates an object and lets BindScriptObject
 * write both directions of the link under a lock. The small functions in the unnamed namespace
 * adapt runtime calls to the hooks' signatures. InstallScriptBridgeHooks must run before the
 * object model relies on these hooks, and ResetScriptBridge takes them out again.
 */
#include "Runtime/Zelkor/ScriptingObjects.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/CameraBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/StateMachineBehaviourCalls.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

ScriptingObjectPtr GetOrCreateScriptObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // This first look at the cache is made without the creation lock; BindScriptObject looks again
    // once it holds it.
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    // A behaviour's script object comes only with its script instance.
    if (object->GetClassID() == kClassIDZelkorBehaviour)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr klass = nullptr;
    // Climbs from the object's own class to the nearest ancestor that has a script class. The root
    // is tested only after its own lookup, so kClassIDObject still gets its turn; a negative super
    // class ID ends the walk too.
    for (int classID = object->GetClassID(); !klass && classID >= 0;)
    {
        klass = manager->ScriptClassForClassID(classID);
        if (classID == kClassIDObject)
            break;
        classID = Object::GetSuperClassID(classID);
    }
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr created = ScriptingObjectNew(klass);
    if (created == nullptr)
        return nullptr;
    // Two threads can each arrive here with a new object for the same engine object. The one bound
    // first wins, so return what the call gives, not `created`.
    return BindScriptObject(created, object);
}

ScriptingObjectPtr BindScriptObject(ScriptingObjectPtr scriptObject, Object* object)
{
    ObjectCreationLock lock;
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    // Pointer and ID are filled in before the object is put in the cache, so the cache is never
    // handed a script object that is still unlinked.
    zelkor::EngineObject* engine = AsEngineScriptObject(scriptObject);
    engine->m_CachedPtr = object;
    engine->m_InstanceID = object->GetInstanceID();
    object->SetCachedScriptingObject(scriptObject);
    return scriptObject;
}

ScriptingObjectPtr ScriptObjectFromInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The result of the lookup needs no test here, as GetOrCreateScriptObjectOf answers null with
    // null.
    return GetOrCreateScriptObjectOf(FindLiveObject(instanceID));
}

namespace
{
void SetCachedPtr(ScriptingObjectPtr scriptObject, Object* object)
{
    // A null script object is ignored, so the hook can be called for an engine object that has
    // none.
    if (scriptObject)
        AsEngineScriptObject(scriptObject)->m_CachedPtr = object;
}

void SetInstanceID(ScriptingObjectPtr scriptObject, int instanceID)
{
    if (scriptObject)
        AsEngineScriptObject(scriptObject)->m_InstanceID = instanceID;
}

ZelkorGCHandle NewPinned(ScriptingObjectPtr scriptObject)
{
    // The handle is asked for as pinned because engine objects keep the script object's plain
    // address. It lasts until it is passed to FreeHandle.
    return zelkor_gchandle_new(ToZelkor(scriptObject), true);
}

void FreeHandle(ZelkorGCHandle handle)
{
    zelkor_gchandle_free(handle);
}

void InvokeStatic(const StaticScriptMethod& method, Object* argument)
{
    ScriptingInvocation invocation = ScriptingInvocation::ScriptingInvocationByName(
        method.assemblyName, method.nameSpace, method.className, method.methodName);
    // A null argument still takes up its place in the call, as a null reference.
    invocation.AddObject(GetOrCreateScriptObjectOf(argument));
    invocation.InvokeIfValid();
}

void RaiseNullReference(const char* message)
{
    // The message goes in as an argument of "%s", so a percent sign in it is not read as a format.
    RaiseNullReferenceException("%s", message);
}

void RaiseEngine(const char* message)
{
    RaiseOrvexException("%s", message);
}

// Constant-initialised: set from other libraries' static initialisers.
void (*s_AnimationEventScriptCall)(Object*, AnimationEvent&) = nullptr;

// Engine modules find the script methods they call by name and count.
ScriptingMethodPtr FindMethodOfClass(ScriptingClassPtr klass, const char* methodName, int parameterCount)
{
    return klass ? FindMethod(klass, methodName, parameterCount, 0) : nullptr;
}
} // namespace

void InstallScriptBridgeHooks()
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.setCachedPtr = &SetCachedPtr;
    hooks.setInstanceID = &SetInstanceID;
    hooks.gcHandleNewPinned = &NewPinned;
    hooks.gcHandleFree = &FreeHandle;
    hooks.getOrCreateScriptObject = &GetOrCreateScriptObjectOf;
    hooks.setUpLoadedBehaviourScript = &SetUpLoadedBehaviourScriptOf;
    hooks.scriptStringToUtf8 = &ScriptingStringToCpp;
    hooks.raiseNullReferenceException = &RaiseNullReference;
    hooks.raiseEngineException = &RaiseEngine;
    hooks.findMethod = &FindMethodOfClass;
    hooks.invokeStaticMethodWithObject = &InvokeStatic;
    InstallCameraScriptEvents();
    InstallStateMachineBehaviourHooks();
    // With no call registered, the table's entry is left as it is rather than overwritten with
    // null.
    if (s_AnimationEventScriptCall != nullptr)
        hooks.invokeAnimationEventMethod = s_AnimationEventScriptCall;
}

void SetAnimationEventScriptCall(void (*call)(Object* behaviour, AnimationEvent& event))
{
    // Only stores the pointer; the hook table sees it at the next InstallScriptBridgeHooks.
    s_AnimationEventScriptCall = call;
}

void ResetScriptBridge()
{
    // The registered animation call is not cleared, so a later install puts it back.
    RemoveCameraScriptEvents();
    ResetScriptBridgeHooks();
}
