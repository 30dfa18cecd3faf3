/*
 * Keeps an engine operation's pointer inside a script object and answers the script's questions
 * through it. NewScriptOperation takes over one reference and stores the pointer,
 * GetScriptOperation reads it back, and AsyncOperation_CUSTOM_InternalDestroy empties the slot and
 * gives the reference up. The done and progress natives raise when the slot is empty, while the
 * bundle request natives answer null or do nothing.
 */
#include "Runtime/Zelkor/AsyncOperationBindings.h"

#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/AssetBundleCreateRequest.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorClasses.h"

namespace
{
ScriptingFieldPtr OperationField()
{
    ScriptingClassPtr klass = EngineScriptClass("AsyncOperation");
    // Starting from a null iterator, the call yields the first field of the class, so the pointer
    // has to stay the first field declared in the script's AsyncOperation.
    void* iterator = nullptr;
    return klass ? zelkor_class_get_fields(klass, &iterator) : nullptr;
}

void StoreOperation(ScriptingObjectPtr self, AsyncOperation* operation)
{
    // The field setter takes the address of the value, hence the pointer to the pointer. No
    // reference count changes here; the callers settle ownership.
    if (ScriptingFieldPtr field = OperationField())
        zelkor_field_set_value(ToZelkor(self), field, &operation);
}

AsyncOperation* OperationOrRaise(ScriptingObjectPtr self)
{
    AsyncOperation* operation = GetScriptOperation(self);
    if (operation == nullptr)
        RaiseNullReferenceException("GetRef");
    return operation;
}

AssetBundleCreateRequest* RequestOf(ScriptingObjectPtr self)
{
    // A null operation and one of another kind both come out of the cast as null, and both callers
    // accept that without raising.
    return dynamic_cast<AssetBundleCreateRequest*>(GetScriptOperation(self));
}
} // namespace

AsyncOperation* GetScriptOperation(ScriptingObjectPtr self)
{
    void* native = nullptr;
    if (self != nullptr)
    {
        if (ScriptingFieldPtr field = OperationField())
            zelkor_field_get_value(ToZelkor(self), field, &native);
    }
    return static_cast<AsyncOperation*>(native);
}

ScriptingObjectPtr NewScriptOperation(ScriptingClassPtr klass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    // Tested before the script object is made: without the field StoreOperation would do nothing
    // and the reference would be lost.
    if (klass == nullptr || OperationField() == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    ScriptingObjectPtr script = ScriptingObjectNew(klass);
    StoreOperation(script, operation);
    return script;
}

void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    // The local keeps the pointer once the field is cleared; without it there would be nothing
    // left to call Release on.
    AsyncOperation* operation = OperationOrRaise(self);
    StoreOperation(self, nullptr);
    operation->Release();
}

bool AsyncOperation_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->IsDone();
}

float AsyncOperation_Get_Custom_PropProgress(ScriptingObjectPtr self)
{
    return OperationOrRaise(self)->GetProgress();
}

ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    AssetBundleCreateRequest* request = RequestOf(self);
    // 0 covers both a script object without a bundle request and a request that has no bundle to
    // name.
    const int instanceID = request ? request->GetAssetBundleInstanceID() : 0;
    if (instanceID == 0)
        return nullptr;
    // Loaded from its file again when it is not in memory.
    Object* bundle = LookupObjectByInstanceID(instanceID);
    return bundle ? GetOrCreateScriptObject(bundle) : nullptr;
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    if (AssetBundleCreateRequest* request = RequestOf(self))
        request->DisableCompatibilityChecks();
}

void RegisterAsyncOperationBindings()
{
    RegisterInternalCall("OrvexEngine.AsyncOperation::InternalDestroy", &AsyncOperation_CUSTOM_InternalDestroy);
    RegisterInternalCall("OrvexEngine.AsyncOperation::get_isDone", &AsyncOperation_Get_Custom_PropIsDone);
    RegisterInternalCall("OrvexEngine.AsyncOperation::get_progress", &AsyncOperation_Get_Custom_PropProgress);
    RegisterInternalCall("OrvexEngine.AssetBundleCreateRequest::get_assetBundle",
                         &AssetBundleCreateRequest_Get_Custom_PropAssetBundle);
    RegisterInternalCall("OrvexEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                         &AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks);
}
