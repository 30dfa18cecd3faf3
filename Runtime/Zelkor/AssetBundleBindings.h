#pragma once
// The native side of OrvexEngine.AssetBundle: bundles made from bytes in
// memory, and the assets of a loaded bundle by name and type.
#include "Runtime/Zelkor/ScriptingRuntime.h"

// Null for a null array (no request made); else a new
// OrvexEngine.AssetBundleCreateRequest holding the request.
ScriptingObjectPtr AssetBundle_CUSTOM_CreateFromMemory(ScriptingArrayPtr bytes);
ScriptingObjectPtr AssetBundle_Get_Custom_PropMainAsset(ScriptingObjectPtr self);
// The first asset with the name whose object is of the type, or null.
ScriptingObjectPtr AssetBundle_CUSTOM_LoadAsset_Internal(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                         ZelkorObject* type);
// Every asset of the type with the name (all names for an empty one), in the
// bundle's order, as an OrvexEngine.Object array.
ScriptingArrayPtr AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                                     ZelkorObject* type);
void AssetBundle_CUSTOM_Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects);

void RegisterAssetBundleBindings();
