#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

namespace
{
void NoCachedPtr(ScriptingObjectPtr, Object*)
{
}
void NoInstanceID(ScriptingObjectPtr, int)
{
}
ZelkorGCHandle NoHandle(ScriptingObjectPtr)
{
    return 0;
}
void NoHandleFree(ZelkorGCHandle)
{
}
int NoExecutionOrder(Object*)
{
    return 0;
}
void NoScriptCopy(Object&, Object&)
{
}
ScriptingObjectPtr NoScriptObject(Object*)
{
    return nullptr;
}

constexpr ScriptBridgeHooks kDefaultHooks = {&NoCachedPtr, &NoInstanceID, &NoHandle, &NoHandleFree,
                                             &NoExecutionOrder, &NoScriptCopy, &NoScriptObject};
ScriptBridgeHooks s_Hooks = kDefaultHooks;
}

ScriptBridgeHooks& GetScriptBridgeHooks()
{
    return s_Hooks;
}

void ResetScriptBridgeHooks()
{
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
