#pragma once
// One script object per engine object: made on first demand, held by the
// engine object through a pinned handle, unlinked when it is destroyed.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class Object;
struct AnimationEvent;

// Installed as the object model's hook (GetOrCreateScriptObject).
ScriptingObjectPtr GetOrCreateScriptObjectOf(Object* object);
// Ties a script object to an engine object, or gives the one tied first.
ScriptingObjectPtr BindScriptObject(ScriptingObjectPtr scriptObject, Object* object);
// Null for instance ID 0 or no live object.
ScriptingObjectPtr ScriptObjectFromInstanceID(int instanceID);

// Fills the object model's bridge hooks (and the static-method invoker of
// the transforms); the reset puts the no-ops back.
void InstallScriptBridgeHooks();
void ResetScriptBridge();

// The animation module's call of an event's script method, given from a
// static initialiser; installed with the other hooks at every start.
void SetAnimationEventScriptCall(void (*call)(Object* behaviour, AnimationEvent& event));
