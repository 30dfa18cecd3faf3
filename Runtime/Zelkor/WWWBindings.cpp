/*
 * Backs the script-side web request handle with a native WWW object. InitWWW creates the request
 * and stores its address in the handle's field; the getters read that address back through
 * GetOrRaise, which raises on a disposed handle, and DestroyWWW clears the field before it gives
 * the request up. RegisterWWWBindings ties these functions to the names the script side calls, so
 * it has to run before scripts use the class.
 */
#include "Runtime/Zelkor/WWWBindings.h"

#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Serialization/AssetBundle.h"

#include <cstring>
#include <string>

namespace
{
ScriptingFieldPtr PointerField(ScriptingObjectPtr self)
{
    // A null iterator starts the walk at the class's first field, so the script class must keep
    // its pointer as the first field it declares.
    void* iterator = nullptr;
    return zelkor_class_get_fields(ScriptingObjectGetClass(self), &iterator);
}

void SetPointer(ScriptingObjectPtr self, WWW* request)
{
    if (ScriptingFieldPtr field = PointerField(self))
        zelkor_field_set_value(ToZelkor(self), field, &request);
}

WWW* GetOrRaise(ScriptingObjectPtr self)
{
    WWW* request = GetEngineWWW(self);
    // The getters dereference the result without a check of their own, so they count on the raise
    // leaving the call.
    if (request == nullptr)
        RaiseNullReferenceException("WWW class has already been disposed.");
    return request;
}

ScriptingClassPtr ByteClass()
{
    // The static keeps the class after the first lookup, so later reads of the bytes need no
    // search by name.
    static ScriptingClassPtr const s_Byte = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Byte");
    return s_Byte;
}

ScriptingStringPtr StringElement(ScriptingArrayPtr array, intptr_t index)
{
    return *static_cast<ScriptingStringPtr*>(ScriptingArrayElementAddress(array, index, sizeof(ScriptingStringPtr)));
}

bool WWW_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return GetOrRaise(self)->IsDone();
}

float WWW_Get_Custom_PropProgress(ScriptingObjectPtr self)
{
    return GetOrRaise(self)->GetProgress();
}

ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self)
{
    const char* error = GetOrRaise(self)->GetError();
    return error ? ScriptingStringNew(error) : nullptr;
}

ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectPtr self)
{
    const std::string text = GetOrRaise(self)->GetResponseHeaders();
    return ScriptingStringNewLength(text.data(), static_cast<uint32_t>(text.size()));
}

ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    WWW* request = GetOrRaise(self);
    // An unfinished request without an error gives an empty array, not null. A failed one goes on
    // and hands out whatever data it holds.
    if (request->GetError() == nullptr && !request->IsDone())
        return ScriptingArrayNew(ByteClass(), 0);
    // Size, pointer and copy belong to one locked stretch, so that data still arriving can't
    // change one of them between the steps.
    request->LockPartialData();
    const size_t size = request->GetSize();
    const uint8_t* data = request->GetData();
    ScriptingArrayPtr array = ScriptingArrayNew(ByteClass(), static_cast<intptr_t>(size));
    if (size && data && array)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), data, size);
    request->UnlockPartialData();
    return array;
}

ScriptingObjectPtr WWW_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    AssetBundle* bundle = ExtractAssetBundleFromWWW(GetOrRaise(self));
    return bundle ? GetOrCreateScriptObjectOf(bundle) : nullptr;
}
} // namespace

WWW* GetEngineWWW(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    ScriptingFieldPtr field = PointerField(self);
    if (field == nullptr)
        return nullptr;
    WWW* request = nullptr;
    zelkor_field_get_value(ToZelkor(self), field, &request);
    return request;
}

void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
                        ScriptingArrayPtr headers)
{
    WWWHeaders map;
    if (headers)
    {
        const intptr_t length = ScriptingArrayLength(headers);
        // Headers come flat as name, value, name, value. With 5 entries k takes 0 and 1, giving
        // the pairs (0,1) and (2,3); the unpaired fifth is left out.
        for (intptr_t k = 0; 2 * k + 1 < length; ++k)
            map[ScriptingStringToCpp(StringElement(headers, 2 * k))] =
                ScriptingStringToCpp(StringElement(headers, 2 * k + 1));
    }
    const uint8_t* data = nullptr;
    // Length -1 with null data stands for no post data at all. An empty array gives length 0, also
    // with null data, so the length alone tells the two apart.
    int64_t length = -1;
    if (postData)
    {
        length = ScriptingArrayLength(postData);
        data = length ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(postData, 0, 1)) : nullptr;
    }
    // The request copies the data and the headers before it returns: the
    // array may be collected while the request still sends.
    const std::string urlText = ScriptingStringToCpp(url);
    WWW* request = WWW::Create(urlText.c_str(), data, length, map);
    SetPointer(self, request);
}

void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    WWW* request = GetEngineWWW(self);
    if (request == nullptr)
        return;
    // Cleared first: a finalizer or a second Dispose finds nothing to release.
    SetPointer(self, nullptr);
    // Cancel has to come before Release, since the request may be gone afterwards.
    if (cancel)
        request->Cancel();
    request->Release();
}

void RegisterWWWBindings()
{
    RegisterInternalCall("OrvexEngine.WWW::InitWWW", &WWW_CUSTOM_InitWWW);
    RegisterInternalCall("OrvexEngine.WWW::DestroyWWW", &WWW_CUSTOM_DestroyWWW);
    RegisterInternalCall("OrvexEngine.WWW::get_isDone", &WWW_Get_Custom_PropIsDone);
    RegisterInternalCall("OrvexEngine.WWW::get_progress", &WWW_Get_Custom_PropProgress);
    RegisterInternalCall("OrvexEngine.WWW::get_error", &WWW_Get_Custom_PropError);
    RegisterInternalCall("OrvexEngine.WWW::get_responseHeadersString", &WWW_Get_Custom_PropResponseHeadersString);
    RegisterInternalCall("OrvexEngine.WWW::get_bytes", &WWW_Get_Custom_PropBytes);
    RegisterInternalCall("OrvexEngine.WWW::get_assetBundle", &WWW_Get_Custom_PropAssetBundle);
}
