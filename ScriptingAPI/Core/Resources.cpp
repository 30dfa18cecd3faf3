/*
 * Registers the resource and text asset classes and forwards their calls to the engine. Each
 * method defined here holds one internal call, bound by name, and passes arguments and results
 * through unchanged, so errors and missing assets are decided on the engine's side.
 */
#include "ScriptingAPI/Core/Resources.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

// Registered with no members of its own, so that the class can be found by name.
ZELKOR_REGISTER_CLASS(OrvexEngine::ResourceRequest, "OrvexEngine", "ResourceRequest", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Resources, "OrvexEngine", "Resources", "OrvexEngine")
{
    using OrvexEngine::Object;
    // The generic forms are C++ templates: name the plain ones.
    b.Method<static_cast<Object* (*)(System::String*, System::Type*)>(&Resources::Load)>("Load");
    // Has no engine call of its own: it runs the two-argument Load with the base Object type.
    ZELKOR_METHOD(LoadByPath);
    b.Method<static_cast<System::Array<Object*>* (*)(System::Type*)>(&Resources::FindObjectsOfTypeAll)>(
        "FindObjectsOfTypeAll");
    ZELKOR_METHOD(UnloadAsset);
    ZELKOR_METHOD(UnloadUnusedAssets);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::TextAsset, "OrvexEngine", "TextAsset", "OrvexEngine")
{
    ZELKOR_METHOD(get_text);
    ZELKOR_METHOD(get_bytes);
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using System::Type;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

OrvexEngine::Object* Resources::Load(String* path, Type* systemTypeInstance)
{
    // Built when the first call reaches it and reused afterwards. The template signature must
    // match the engine function bound to this name.
    static InternalCall<OrvexEngine::Object*(String*, Type*)> s_Call("OrvexEngine.Resources::Load", kStaticCall);
    return s_Call(path, systemTypeInstance);
}

Array<OrvexEngine::Object*>* Resources::FindObjectsOfTypeAll(Type* type)
{
    static InternalCall<Array<OrvexEngine::Object*>*(Type*)> s_Call("OrvexEngine.Resources::FindObjectsOfTypeAll",
                                                                    kStaticCall);
    return s_Call(type);
}

void Resources::UnloadAsset(OrvexEngine::Object* assetToUnload)
{
    static InternalCall<void(OrvexEngine::Object*)> s_Call("OrvexEngine.Resources::UnloadAsset", kStaticCall);
    s_Call(assetToUnload);
}

// Returns at once with an operation; the caller follows that to learn when the unloading has
// finished.
AsyncOperation* Resources::UnloadUnusedAssets()
{
    static InternalCall<AsyncOperation*()> s_Call("OrvexEngine.Resources::UnloadUnusedAssets", kStaticCall);
    return s_Call();
}

String* TextAsset::get_text()
{
    // An instance call, so the asset itself is passed as the first argument.
    static InternalCall<String*(TextAsset*)> s_Call("OrvexEngine.TextAsset::get_text", kInstanceCall);
    return s_Call(this);
}

Array<uint8_t>* TextAsset::get_bytes()
{
    static InternalCall<Array<uint8_t>*(TextAsset*)> s_Call("OrvexEngine.TextAsset::get_bytes", kInstanceCall);
    return s_Call(this);
}

} // namespace OrvexEngine
