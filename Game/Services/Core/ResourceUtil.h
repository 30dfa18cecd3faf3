#pragma once
// ResourceUtil: engine resources by path. ResourceDataFile: the base of JSON
// data files shipped among the resources.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace OrvexEngine
{
class Component;
class GameObject;
class Object;
} // namespace OrvexEngine

namespace Dravik
{

class ResourceUtil final : public System::Object
{
    ZELKOR_CLASS(ResourceUtil, System::Object)

    // Null when there is no such resource.
    static OrvexEngine::Object* Load(System::String* path);
    static OrvexEngine::Object* LoadOfType(System::String* path, System::Type* type);
    static OrvexEngine::Object* LoadAlt(System::String* path);
    static OrvexEngine::Object* LoadOfTypeAlt(System::String* path, System::Type* type);
    // A clone of the game object at path, named after the path; null (with
    // its error line) when there is none.
    static OrvexEngine::GameObject* InstantiatePrefab(System::String* path);
    // The T component of a fresh clone of the prefab at path; null when the
    // clone fails, or with an error line (the clone left in the scene) when
    // it has no T.
    template <class T> static T* InstantiateComponent(System::String* path)
    {
        return zelkor::Cast<T>(InstantiateComponentOfType(path, System::Type::Of<T>()));
    }
    static System::Object* InstantiateComponentOfType(System::String* path, System::Type* type);
};

class ResourceDataFile : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(ResourceDataFile, System::Object)

    // Not offered by a plain data file: an error line and false.
    virtual bool SaveToDataPath();
    virtual bool LoadFromDataPath();
    virtual System::String* GetName();
    // "json" and "Data" unless a subclass says otherwise.
    virtual System::String* GetExtension();
    virtual System::String* GetFolder();
    // folder / name "." extension
    virtual System::String* GetRelativePath();
    virtual System::String* GetResourcesPath();
    virtual System::String* GetDataPath();
    virtual bool ExistsAtDataPath();
    // The text asset named GetName, read into this object; false when there
    // is none or its text is empty.
    virtual bool LoadFromResources();

    static System::String* logTag;
};

} // namespace Dravik
