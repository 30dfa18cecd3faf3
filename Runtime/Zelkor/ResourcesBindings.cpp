/*
 * Serves script calls that look assets up by path, list loaded objects, queue an asset unload and
 * read a text asset's contents. A load turns the script path into a key, walks the manager's
 * entries under it, tests each loaded object for the wanted type and waits for load work before it
 * returns. The two text asset reads share one stored string: one cuts it at a zero byte, the other
 * copies it whole. The registration function at the end ties each of these to its script name.
 */
#include "Runtime/Zelkor/ResourcesBindings.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialization/ResourcesLoadWait.h"
#include "Runtime/Zelkor/AsyncOperationBindings.h"
#include "Runtime/Zelkor/ComponentQueries.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Runtime/Serialization/ResourceManager.h"

#include <cstring>
#include <string>

namespace
{
// Falls back to a core library lookup when there is no manager or its table gives null, so byte
// arrays do not depend on the manager.
ScriptingClassPtr ByteClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->CommonClass("System", "Byte") : nullptr;
    return klass ? klass : zelkor_class_from_name(ScriptingGetCorlib(), "System", "Byte");
}

// The manager's key of a path: its UTF-8 with A to Z lowered, made in one
// pass for the usual all-ASCII path.
std::string LoweredKey(ScriptingStringPtr path)
{
    // A null path counts as length zero and gives an empty key.
    const int32_t length = path ? zelkor_string_length(path) : 0;
    const char16_t* units = length > 0 ? zelkor_string_chars(path) : nullptr;
    std::string key;
    key.resize(size_t(length));
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = units[i];
        // The key was sized at one byte per unit, which a non-ASCII unit overruns, so the first
        // one drops the work so far and converts the whole string. Lowering single bytes is
        // harmless there, as every byte of a multi-byte character is 0x80 or above: "UI/É" becomes
        // "ui/É".
        if (unit >= 0x80)
        {
            key = ScriptingStringToCpp(path);
            for (char& c : key)
            {
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            }
            return key;
        }
        key[size_t(i)] = unit >= u'A' && unit <= u'Z' ? char(unit - u'A' + 'a') : char(unit);
    }
    return key;
}

// The object itself when it is of the class, else the game object's own
// component of it (inactive ones too, not its children).
ScriptingObjectPtr MatchOf(Object& object, ScriptingClassPtr klass, ZelkorObject* type)
{
    // The type test compares script classes, so the script object has to exist first. A game
    // object requested as a game object returns here without a component query.
    ScriptingObjectPtr script = GetOrCreateScriptObject(&object);
    if (script != nullptr && IsSubclassOrSame(ScriptingObjectGetClass(script), klass))
        return script;
    // This test is what makes the cast to GameObject below valid.
    if (object.GetClassID() != kClassIDGameObject)
        return nullptr;
    ComponentQuery query;
    query.gameObject = static_cast<GameObject*>(&object);
    query.type = ToScripting(type);
    query.typedArray = true;
    query.single = true;
    return GetComponentsByScriptType(query);
}
} // namespace

ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ZelkorObject* type)
{
    RaiseIfNull(type);
    ScriptingClassPtr klass = zelkor_class_from_system_type(type);
    ResourceManager* resources = ResourceManager::Get();
    if (resources == nullptr || klass == nullptr)
        return nullptr;
    const std::string key = LoweredKey(path);
    const ResourceManager::Container& container = resources->GetContainer();
    // Entries of different types can share a key. If "ui/icon" holds a texture and then a sprite,
    // a request for the sprite gets null from MatchOf for the texture and goes on to the second
    // entry.
    const ResourceManager::Range range = container.equal_range(key);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const int instanceID = entry->second.GetInstanceID();
        Object* object = LookupObjectByInstanceID(instanceID);
        if (object == nullptr)
            continue;
        // Comes before the type test, so it also runs for entries that turn out not to match; both
        // ways out of the search therefore go through the wait.
        resources->PreloadDependencies(instanceID);
        if (ScriptingObjectPtr match = MatchOf(*object, klass, type))
        {
            WaitForResourcesLoadWork();
            return match;
        }
    }
    WaitForResourcesLoadWork();
    return nullptr;
}

ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ZelkorObject* type)
{
    return FindAllObjectsOfType(type, 2);
}

ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets()
{
    // The collection is queued first, so it goes ahead even when a missing manager makes the class
    // below null.
    UnloadUnusedAssetsOperation* operation = QueueUnloadUnusedAssets(true);
    ScriptingManager* manager = GetScriptingManagerPtr();
    return NewScriptOperation(manager ? manager->CommonClass("OrvexEngine", "AsyncOperation") : nullptr, operation);
}

ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const EngineString& text = GetEngineObjectOrRaise<TextAsset>(self)->GetScriptText();
    // The stored size bounds the scan: ten bytes with a zero at index 3 give length 3, and ten
    // without a zero give 10.
    const size_t length = strnlen(text.c_str(), text.size());
    return ScriptingStringNewLength(text.c_str(), uint32_t(length));
}

ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    const EngineString& text = GetEngineObjectOrRaise<TextAsset>(self)->GetScriptText();
    ScriptingArrayPtr bytes = ScriptingArrayNew(ByteClass(), intptr_t(text.size()));
    // An empty text gives a zero-length array, which has no element 0 to take the address of.
    if (!text.empty())
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), text.data(), text.size());
    return bytes;
}

void RegisterResourcesBindings()
{
    // Registration reduces each function to an untyped pointer, so nothing here checks that its
    // parameters agree with the script declaration. Change both sides together.
    RegisterInternalCall("OrvexEngine.Resources::Load", &Resources_CUSTOM_Load);
    RegisterInternalCall("OrvexEngine.Resources::FindObjectsOfTypeAll", &Resources_CUSTOM_FindObjectsOfTypeAll);
    RegisterInternalCall("OrvexEngine.Resources::UnloadUnusedAssets", &Resources_CUSTOM_UnloadUnusedAssets);
    RegisterInternalCall("OrvexEngine.TextAsset::get_text", &TextAsset_Get_Custom_PropText);
    RegisterInternalCall("OrvexEngine.TextAsset::get_bytes", &TextAsset_Get_Custom_PropBytes);
}
