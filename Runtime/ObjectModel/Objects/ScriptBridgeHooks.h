#pragma once
// What the object model asks of the script bridge, as a table of functions
// that the bridge fills at its start-up. Until then every entry is a no-op:
// there are no script objects, handles are 0 and every script runs in
// execution order 0.
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

class Object;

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
