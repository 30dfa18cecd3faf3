#pragma once
// The native side of OrvexEngine.Object, and the bridge services beside it:
// destruction by instance ID, the search of live objects by script class,
// objects kept by a native holder and native threads entering script code.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class Object;

void DestroyObjectByInstanceID(int instanceID, float delay);
// Mode 1: the script search (hidden and inactive objects left out); mode 2:
// every object.
ScriptingArrayPtr FindAllObjectsOfType(ZelkorObject* type, int mode);
// A game object or component is refused (it would stay in its game object).
void UnloadAssetSingle(ScriptingObjectPtr asset);

// The holder's script object, made (with the holder's address in its first
// field) when it has none alive.
ScriptingObjectPtr GetOrCreateTrackedScriptObject(TrackedScriptHolder* holder, ScriptingClassPtr klass);

// Four slots of native threads attached to the script runtime, counted for
// nesting. Null when all four are taken.
ZelkorThread* AttachScriptThread();
bool DetachScriptThread();

void RegisterObjectBindings();
