#pragma once
// Handles of engine work that finishes later: the operation a coroutine can
// yield, the two asset-bundle requests, and the bundle whose assets they
// load. An operation holds one reference to its engine operation from its
// creation by the engine until its finalizer.
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class AssetBundle;

class AsyncOperation : public YieldInstruction
{
    ZELKOR_CLASS(AsyncOperation, YieldInstruction)

    bool get_isDone();
    float get_progress();
    void InternalDestroy();
    void Finalize() override;

    void* m_Ptr; // the engine operation; only the engine writes it
};

// Made by AssetBundle::CreateFromMemory: done when the bundle has been read.
class AssetBundleCreateRequest final : public AsyncOperation
{
    ZELKOR_CLASS(AssetBundleCreateRequest, AsyncOperation)

    // Null while there is no bundle.
    AssetBundle* get_assetBundle();
    void DisableCompatibilityChecks();
};

// An asset load from a bundle; the engine sets its fields when it makes one.
class AssetBundleRequest final : public AsyncOperation
{
    ZELKOR_CLASS(AssetBundleRequest, AsyncOperation)

    // A null bundle raises NullReferenceException.
    OrvexEngine::Object* GetAsset();
    System::Array<OrvexEngine::Object*>* GetAllAssets();

    AssetBundle* m_AssetBundle;
    System::String* m_Path;
    System::Type* m_Type;
};

class AssetBundle final : public Object
{
    ZELKOR_CLASS(AssetBundle, Object)

    // Null for null bytes.
    static AssetBundleCreateRequest* CreateFromMemory(System::Array<uint8_t>* binary);
    OrvexEngine::Object* get_mainAsset();

    // A null name raises NullReferenceException, an empty one
    // ArgumentException, a null type NullReferenceException, in that order.
    OrvexEngine::Object* LoadAsset(System::String* name, System::Type* type);
    OrvexEngine::Object* LoadAsset_Internal(System::String* name, System::Type* type);
    // Every asset of the bundle.
    System::Array<OrvexEngine::Object*>* LoadAssetsOfAnyType()
    {
        return LoadAssetsOfType(System::Type::Of<OrvexEngine::Object>());
    }
    // Every asset of the type; a null type raises NullReferenceException.
    System::Array<OrvexEngine::Object*>* LoadAssetsOfType(System::Type* type);
    // All assets of the type with the name; every name for an empty one.
    System::Array<OrvexEngine::Object*>* LoadAssetWithSubAssets_Internal(System::String* name, System::Type* type);
    void Unload(bool unloadAllLoadedObjects);

    static constexpr const char* kNullNameMessage = "The asset name must not be null.";
    static constexpr const char* kEmptyNameMessage = "The asset name must not be empty.";
    static constexpr const char* kNullTypeMessage = "The asset type must not be null.";
};

} // namespace OrvexEngine
