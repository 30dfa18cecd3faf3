/*
 * Loads engine resources by path and gives JSON data files kept among them a common base. In
 * ResourceUtil the loaders hand the path to the engine, while InstantiateComponentOfType first
 * clones through InstantiatePrefab and then searches the clone. ResourceDataFile composes its
 * paths from overridable name, folder and extension getters, and LoadFromResources fills the
 * object itself from the asset's text. Its data path operations only refuse.
 */
#include "Game/Services/Core/ResourceUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Services/Core/GenericJson.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Dravik::ResourceUtil, "Dravik", "ResourceUtil", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(Load);
    ZELKOR_METHOD(LoadOfType);
    ZELKOR_METHOD(LoadAlt);
    ZELKOR_METHOD(LoadOfTypeAlt);
    ZELKOR_METHOD(InstantiatePrefab);
    ZELKOR_METHOD(InstantiateComponentOfType);
}

ZELKOR_REGISTER_CLASS(Dravik::ResourceDataFile, "Dravik", "ResourceDataFile", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_STATIC_FIELD(logTag, Public);
    ZELKOR_METHOD(SaveToDataPath);
    ZELKOR_METHOD(LoadFromDataPath);
    ZELKOR_METHOD(GetName);
    ZELKOR_METHOD(GetExtension);
    ZELKOR_METHOD(GetFolder);
    ZELKOR_METHOD(GetRelativePath);
    ZELKOR_METHOD(GetResourcesPath);
    ZELKOR_METHOD(GetDataPath);
    ZELKOR_METHOD(ExistsAtDataPath);
    ZELKOR_METHOD(LoadFromResources);
}

namespace Dravik
{

using System::String;

OrvexEngine::GameObject* ResourceUtil::InstantiatePrefab(String* path)
{
    return GameObjectUtil::InstantiateFromResources(path);
}

// The clone is made before the component is looked up, so a wrong type is noticed only once the
// instance exists. A failed clone returns early without a log line from here.
System::Object* ResourceUtil::InstantiateComponentOfType(String* path, System::Type* type)
{
    OrvexEngine::GameObject* instance = InstantiatePrefab(path);
    if (!OrvexEngine::Object::op_Implicit(instance))
        return nullptr;
    // The lookup gets the address of the cell's marker, and its answer is then read from the
    // component field of the same cell, so the two must stay together.
    OrvexEngine::ComponentResultCell cell;
    instance->GetComponentFastPath(type, &cell.marker);
    auto* component = zelkor::As<OrvexEngine::Component>(cell.component);
    if (!OrvexEngine::Object::op_Implicit(component))
    {
        DravikLog::LogError(GenericJson::LogTag(), ZSTR("The prefab at '{0}' has no component of the expected type"),
                            path);
        return nullptr;
    }
    return component;
}

OrvexEngine::Object* ResourceUtil::Load(String* path)
{
    // Asking for the base Object type leaves the kind of resource open; LoadOfType is the way to
    // narrow it.
    return OrvexEngine::Resources::Load(path, System::Type::Of<OrvexEngine::Object>());
}

OrvexEngine::Object* ResourceUtil::LoadOfType(String* path, System::Type* type)
{
    return OrvexEngine::Resources::Load(path, type);
}

OrvexEngine::Object* ResourceUtil::LoadAlt(String* path)
{
    return Load(path);
}

OrvexEngine::Object* ResourceUtil::LoadOfTypeAlt(String* path, System::Type* type)
{
    return LoadOfType(path, type);
}

String* ResourceDataFile::logTag = ZSTR("ResourceDataFile");

bool ResourceDataFile::SaveToDataPath()
{
    DravikLog::LogError(logTag, ZSTR("Saving a resource data file is not supported"));
    return false;
}

bool ResourceDataFile::LoadFromDataPath()
{
    DravikLog::LogError(logTag, ZSTR("Loading a resource data file from the data path is not supported"));
    return false;
}

String* ResourceDataFile::GetName()
{
    return String::Empty();
}

String* ResourceDataFile::GetExtension()
{
    return ZSTR("json");
}

String* ResourceDataFile::GetFolder()
{
    return ZSTR("Data");
}

// Goes through the virtual getters, so overriding one of them changes the resources path and the
// data path as well. A subclass named "items" gets "items.json" inside "Data".
String* ResourceDataFile::GetRelativePath()
{
    return System::IO::Path::Combine(GetFolder(), String::Concat(GetName(), ZSTR("."), GetExtension()));
}

String* ResourceDataFile::GetResourcesPath()
{
    return System::IO::Path::Combine(ZSTR("Assets/Resources"), GetRelativePath());
}

String* ResourceDataFile::GetDataPath()
{
    return System::IO::Path::Combine(OrvexEngine::Application::get_dataPath(), GetRelativePath());
}

// A constant that agrees with LoadFromDataPath: no disk check takes place.
bool ResourceDataFile::ExistsAtDataPath()
{
    return false;
}

bool ResourceDataFile::LoadFromResources()
{
    // The lookup uses GetName alone; folder and extension play no part, so a subclass whose asset
    // lies in a subfolder must carry that in its name.
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(
        OrvexEngine::Resources::Load(GetName(), System::Type::Of<OrvexEngine::Object>()));
    if (!OrvexEngine::Object::op_Implicit(asset))
        return false;
    String* text = asset->get_text();
    // Leaving before the deserializer runs keeps the object's present fields untouched when there
    // is no text.
    if (!text || text->get_Length() == 0)
        return false;
    // The object is filled in place, and the deserializer's own result decides what the caller
    // sees.
    return Json::DeserializeInto(this, text);
}

} // namespace Dravik
