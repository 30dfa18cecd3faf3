#include "ScriptingAPI/Core/AsyncOperation.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::AsyncOperation, "OrvexEngine", "AsyncOperation", "OrvexEngine")
{
    ZELKOR_FIELD(m_Ptr, Private);
    ZELKOR_METHOD(get_isDone);
    ZELKOR_METHOD(get_progress);
    ZELKOR_METHOD(InternalDestroy);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AssetBundleCreateRequest, "OrvexEngine", "AssetBundleCreateRequest", "OrvexEngine")
{
    ZELKOR_METHOD(get_assetBundle);
    ZELKOR_METHOD(DisableCompatibilityChecks);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AssetBundleRequest, "OrvexEngine", "AssetBundleRequest", "OrvexEngine")
{
    ZELKOR_FIELD(m_AssetBundle, Private);
    ZELKOR_FIELD(m_Path, Private);
    ZELKOR_FIELD(m_Type, Private);
    ZELKOR_METHOD(GetAsset);
    ZELKOR_METHOD(GetAllAssets);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AssetBundle, "OrvexEngine", "AssetBundle", "OrvexEngine")
{
    ZELKOR_METHOD(CreateFromMemory);
    ZELKOR_METHOD(get_mainAsset);
    ZELKOR_METHOD(LoadAsset);
    ZELKOR_METHOD(LoadAsset_Internal);
    ZELKOR_METHOD(LoadAssetsOfAnyType);
    ZELKOR_METHOD(LoadAssetsOfType);
    ZELKOR_METHOD(LoadAssetWithSubAssets_Internal);
    ZELKOR_METHOD(Unload);
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using System::Type;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

bool AsyncOperation::get_isDone()
{
    static InternalCall<bool(AsyncOperation*)> s_Call("OrvexEngine.AsyncOperation::get_isDone", kInstanceCall);
    return s_Call(this);
}

float AsyncOperation::get_progress()
{
    static InternalCall<float(AsyncOperation*)> s_Call("OrvexEngine.AsyncOperation::get_progress", kInstanceCall);
    return s_Call(this);
}

void AsyncOperation::InternalDestroy()
{
    static InternalCall<void(AsyncOperation*)> s_Call("OrvexEngine.AsyncOperation::InternalDestroy", kInstanceCall);
    s_Call(this);
}

void AsyncOperation::Finalize()
{
    // A failing release must not keep the base finalizer from running.
    try
    {
        InternalDestroy();
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    YieldInstruction::Finalize();
}

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    static InternalCall<AssetBundle*(AssetBundleCreateRequest*)> s_Call(
        "OrvexEngine.AssetBundleCreateRequest::get_assetBundle", kInstanceCall);
    return s_Call(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    static InternalCall<void(AssetBundleCreateRequest*)> s_Call(
        "OrvexEngine.AssetBundleCreateRequest::DisableCompatibilityChecks", kInstanceCall);
    s_Call(this);
}

Object* AssetBundleRequest::GetAsset()
{
    return zelkor::NotNull(m_AssetBundle)->LoadAsset(m_Path, m_Type);
}

Array<Object*>* AssetBundleRequest::GetAllAssets()
{
    return zelkor::NotNull(m_AssetBundle)->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
}

AssetBundleCreateRequest* AssetBundle::CreateFromMemory(Array<uint8_t>* binary)
{
    static InternalCall<AssetBundleCreateRequest*(Array<uint8_t>*)> s_Call("OrvexEngine.AssetBundle::CreateFromMemory",
                                                                           kStaticCall);
    return s_Call(binary);
}

Object* AssetBundle::get_mainAsset()
{
    static InternalCall<Object*(AssetBundle*)> s_Call("OrvexEngine.AssetBundle::get_mainAsset", kInstanceCall);
    return s_Call(this);
}

Object* AssetBundle::LoadAsset(String* name, Type* type)
{
    if (name == nullptr)
        zelkor::Raise<System::NullReferenceException>(kNullNameMessage);
    if (name->get_Length() == 0)
        zelkor::Raise<System::ArgumentException>(kEmptyNameMessage);
    if (type == nullptr)
        zelkor::Raise<System::NullReferenceException>(kNullTypeMessage);
    return LoadAsset_Internal(name, type);
}

Object* AssetBundle::LoadAsset_Internal(String* name, Type* type)
{
    static InternalCall<Object*(AssetBundle*, String*, Type*)> s_Call("OrvexEngine.AssetBundle::LoadAsset_Internal",
                                                                      kInstanceCall);
    return s_Call(this, name, type);
}

Array<Object*>* AssetBundle::LoadAssetsOfType(Type* type)
{
    if (type == nullptr)
        zelkor::Raise<System::NullReferenceException>(kNullTypeMessage);
    return LoadAssetWithSubAssets_Internal(String::Empty(), type);
}

Array<Object*>* AssetBundle::LoadAssetWithSubAssets_Internal(String* name, Type* type)
{
    static InternalCall<Array<Object*>*(AssetBundle*, String*, Type*)> s_Call(
        "OrvexEngine.AssetBundle::LoadAssetWithSubAssets_Internal", kInstanceCall);
    return s_Call(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    static InternalCall<void(AssetBundle*, bool)> s_Call("OrvexEngine.AssetBundle::Unload", kInstanceCall);
    s_Call(this, unloadAllLoadedObjects);
}

} // namespace OrvexEngine
