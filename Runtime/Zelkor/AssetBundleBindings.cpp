/*
 * Backs the script AssetBundle calls with the engine's bundle code, turning script strings, byte
 * arrays and types into engine arguments and engine objects back into script objects. Typed loads
 * work in two stages: the script class is mapped to an engine class ID for the bundle's own
 * search, then the objects that come back are tested against the script class. Making a bundle
 * from memory takes another route, through a request object that NewScriptOperation wraps for the
 * script.
 */
#include "Runtime/Zelkor/AssetBundleBindings.h"

#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/AssetBundleCreateRequest.h"
#include "Runtime/Player/AssetBundleUnloading.h"
#include "Runtime/Zelkor/AsyncOperationBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Serialization/AssetBundle.h"

#include <vector>

namespace
{
AssetBundle* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<AssetBundle>(self);
}

// The bundle's assets of the script type: the engine narrows by class ID,
// the script class then tells script types sharing one engine class apart.
std::vector<ScriptingObjectPtr> MatchingAssets(AssetBundle& bundle, ScriptingStringPtr name, ZelkorObject* type,
                                               bool firstOnly)
{
    std::vector<ScriptingObjectPtr> found;
    ScriptingClassPtr klass = type ? zelkor_class_from_system_type(type) : nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    // -1 stands for a null type, a type without a script class, or no manager. These cases and a
    // class the manager has no ID for all end in an empty result, not an error.
    const int classID = klass && manager ? manager->ClassIDForScriptClass(klass) : -1;
    if (classID < 0)
        return found;
    // The bundle returns its whole list even for firstOnly; the flag only spares the script
    // objects and tests after the first match.
    for (Object* asset : bundle.LoadAssetWithSubAssets(ScriptingStringToCpp(name), classID))
    {
        ScriptingObjectPtr script = asset ? GetOrCreateScriptObject(asset) : nullptr;
        // Subclasses count as matches. If Sword and Shield share an engine class and only Sword
        // derives from Weapon, asking for Weapon keeps a Sword and skips a Shield.
        if (script == nullptr || !IsSubclassOrSame(ScriptingObjectGetClass(script), klass))
            continue;
        found.push_back(script);
        if (firstOnly)
            break;
    }
    return found;
}
} // namespace

ScriptingObjectPtr AssetBundle_CUSTOM_CreateFromMemory(ScriptingArrayPtr bytes)
{
    if (bytes == nullptr)
        return nullptr;
    const intptr_t length = ScriptingArrayLength(bytes);
    // An empty array has no element 0 to take the address of, so the request is still made, with a
    // null pointer and length 0.
    const uint8_t* data = length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(bytes, 0, 1)) : nullptr;
    auto* request = new AssetBundleCreateRequest(data, size_t(length));
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The new request's reference passes to NewScriptOperation, which releases it when the class
    // is null, so there is nothing to free here on either path.
    return NewScriptOperation(manager ? manager->CommonClass("OrvexEngine", "AssetBundleCreateRequest") : nullptr,
                              request);
}

ScriptingObjectPtr AssetBundle_Get_Custom_PropMainAsset(ScriptingObjectPtr self)
{
    Object* asset = Self(self)->GetMainAsset();
    return asset ? GetOrCreateScriptObject(asset) : nullptr;
}

ScriptingObjectPtr AssetBundle_CUSTOM_LoadAsset_Internal(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                         ZelkorObject* type)
{
    AssetBundle& bundle = *Self(self);
    // The engine's first asset of the class answers unless its script class
    // is not the one asked for (script types share their engine class).
    ScriptingClassPtr klass = type ? zelkor_class_from_system_type(type) : nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int classID = klass && manager ? manager->ClassIDForScriptClass(klass) : -1;
    if (classID < 0)
        return nullptr;
    if (Object* asset = bundle.LoadAsset(ScriptingStringToCpp(name), classID))
    {
        ScriptingObjectPtr script = GetOrCreateScriptObject(asset);
        if (script != nullptr && IsSubclassOrSame(ScriptingObjectGetClass(script), klass))
            return script;
    }
    // Reached when LoadAsset found nothing or an object of the wrong script class. If it gave a
    // Shield and a Sword was asked for, this search passes over the Shield and goes on to a Sword
    // of that name.
    std::vector<ScriptingObjectPtr> found = MatchingAssets(bundle, name, type, true);
    return found.empty() ? nullptr : found.front();
}

ScriptingArrayPtr AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                                     ZelkorObject* type)
{
    AssetBundle& bundle = *Self(self);
    // Script objects are held on this stack frame, which the collector scans.
    std::vector<ScriptingObjectPtr> found = MatchingAssets(bundle, name, type, false);
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr objectClass = manager ? manager->GetObjectClass() : EngineScriptClass("Object");
    // No match gives an array of length 0, not null. The elements are typed as Object whatever
    // type was asked for.
    ScriptingArrayPtr array = ScriptingArrayNew(objectClass, intptr_t(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetRef(array, intptr_t(i), found[i]);
    return array;
}

void AssetBundle_CUSTOM_Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects)
{
    UnloadAssetBundle(*Self(self), unloadAllLoadedObjects);
}

void RegisterAssetBundleBindings()
{
    RegisterInternalCall("OrvexEngine.AssetBundle::CreateFromMemory", &AssetBundle_CUSTOM_CreateFromMemory);
    RegisterInternalCall("OrvexEngine.AssetBundle::get_mainAsset", &AssetBundle_Get_Custom_PropMainAsset);
    RegisterInternalCall("OrvexEngine.AssetBundle::LoadAsset_Internal", &AssetBundle_CUSTOM_LoadAsset_Internal);
    RegisterInternalCall("OrvexEngine.AssetBundle::LoadAssetWithSubAssets_Internal",
                         &AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal);
    RegisterInternalCall("OrvexEngine.AssetBundle::Unload", &AssetBundle_CUSTOM_Unload);
}
