#pragma once
// The native side of OrvexEngine.Resources and OrvexEngine.TextAsset.
// "OrvexEngine.Resources::UnloadAsset" stays with the object bindings.
#include "Runtime/Zelkor/ScriptingRuntime.h"

// The first entry at the path (ASCII letters lowered) whose object is of the
// type, or is a game object with a component of it; null when none is. A
// null type raises NullReferenceException "(null)".
ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ZelkorObject* type);
// Every loaded object of the type, assets and hidden objects included.
ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ZelkorObject* type);
// Queues an unused-asset collection; the new script operation holds it.
ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets();

// The text before the first zero byte (invalid UTF-8 gives U+FFFD), and a
// copy of every byte; a new object each call.
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self);
ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self);

void RegisterResourcesBindings();
