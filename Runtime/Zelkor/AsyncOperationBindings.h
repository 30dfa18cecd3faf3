#pragma once
// The native side of OrvexEngine.AsyncOperation and
// OrvexEngine.AssetBundleCreateRequest. A script operation's one field is
// the engine operation (a plain pointer, holding one reference), read
// through the base class's field so that request classes with fields of
// their own read the same slot.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class AsyncOperation;

// The operation of a script operation; null for a null object or a cleared
// field.
AsyncOperation* GetScriptOperation(ScriptingObjectPtr self);
// A new script object of the class holding the operation's reference; with
// no class the reference is released and the answer is null.
ScriptingObjectPtr NewScriptOperation(ScriptingClassPtr klass, AsyncOperation* operation);

// Releases the operation; the field is cleared first, so a second call (or
// the finalizer after an explicit one) finds nothing to release and raises
// as for a handle without an operation.
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self);
bool AsyncOperation_Get_Custom_PropIsDone(ScriptingObjectPtr self);
float AsyncOperation_Get_Custom_PropProgress(ScriptingObjectPtr self);
ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectPtr self);
void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self);

void RegisterAsyncOperationBindings();
