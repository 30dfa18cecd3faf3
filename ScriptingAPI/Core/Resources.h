#pragma once
// OrvexEngine.Resources: assets the build placed in the resource files,
// loaded by path; every loaded object of a type; releasing assets.
// OrvexEngine.TextAsset: a text asset's bytes as a string or a byte array.
#include "ScriptingAPI/Core/AsyncOperation.h"

namespace OrvexEngine
{

// The operation class resource loads would give; the engine finds it by
// name, nothing here makes one.
class ResourceRequest final : public AsyncOperation
{
    ZELKOR_CLASS(ResourceRequest, AsyncOperation)
};

class Resources final : public System::Object
{
    ZELKOR_CLASS(Resources, System::Object)

    // The first resource at the path (letter case ignored) that is, or
    // carries, an object of the type; null when there is none.
    static OrvexEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    static OrvexEngine::Object* LoadByPath(System::String* path)
    {
        return Load(path, System::Type::Of<OrvexEngine::Object>());
    }
    template <class T> static T* Load(System::String* path)
    {
        return static_cast<T*>(Load(path, System::Type::Of<T>()));
    }
    // Every loaded object of the type, assets and hidden objects included.
    static System::Array<OrvexEngine::Object*>* FindObjectsOfTypeAll(System::Type* type);
    template <class T> static System::Array<T*>* FindObjectsOfTypeAll()
    {
        return OrvexEngine::Object::FoundObjectsAs<T>(FindObjectsOfTypeAll(System::Type::Of<T>()));
    }
    static void UnloadAsset(OrvexEngine::Object* assetToUnload);
    // Done when the unused assets have been collected.
    static AsyncOperation* UnloadUnusedAssets();
};

class TextAsset final : public Object
{
    ZELKOR_CLASS(TextAsset, Object)

    // The bytes before the first zero byte, read as UTF-8 (invalid bytes
    // give U+FFFD); a new string each call.
    System::String* get_text();
    // A new copy of every byte each call.
    System::Array<uint8_t>* get_bytes();
};

} // namespace OrvexEngine
