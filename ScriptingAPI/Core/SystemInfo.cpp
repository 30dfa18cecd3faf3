/*
 * Registers the device information classes and forwards their queries to the engine. Nothing is
 * cached or computed here: each call goes through its own internal call object and returns the
 * engine's answer as it comes. The getters without arguments are stamped out by one macro, and the
 * members that take an argument or belong to the iOS class are written by hand.
 */
#include "ScriptingAPI/Core/SystemInfo.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

// No value names are registered, so scripts see the formats as numbers only.
ZELKOR_REGISTER_ENUM(OrvexEngine::RenderTextureFormat, "OrvexEngine", "RenderTextureFormat", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::SystemInfo, "OrvexEngine", "SystemInfo", "OrvexEngine")
{
    ZELKOR_METHOD(get_operatingSystem);
    ZELKOR_METHOD(get_systemMemorySize);
    ZELKOR_METHOD(get_graphicsDeviceVersion);
    ZELKOR_METHOD(get_graphicsShaderLevel);
    ZELKOR_METHOD(get_supportsRenderTextures);
    ZELKOR_METHOD(get_supportsImageEffects);
    ZELKOR_METHOD(get_supportsComputeShaders);
    ZELKOR_METHOD(SupportsRenderTextureFormat);
    ZELKOR_METHOD(get_deviceUniqueIdentifier);
    ZELKOR_METHOD(get_deviceModel);
    ZELKOR_METHOD(get_deviceType);
}

// The namespace is part of the registered identity: this class is OrvexEngine.iOS.Device, and its
// call names below carry the same prefix.
ZELKOR_REGISTER_CLASS(OrvexEngine::iOS::Device, "OrvexEngine.iOS", "Device", "OrvexEngine")
{
    ZELKOR_METHOD(get_generation);
    ZELKOR_METHOD(SetNoBackupFlag);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;

// Every member is one internal call of the same name and form.
#define ORVEX_SYSTEMINFO_GETTER(TYPE, NAME)                                                                            \
    TYPE SystemInfo::NAME()                                                                                            \
    {                                                                                                                  \
        static InternalCall<TYPE()> s_Call("OrvexEngine.SystemInfo::" #NAME, kStaticCall);                             \
        return s_Call();                                                                                               \
    }

// The type and name given here must agree with the header's declaration, and the name also becomes
// the end of the engine's call name. A getter added to this list needs its own line in the
// registration above to be visible to scripts.
ORVEX_SYSTEMINFO_GETTER(String*, get_operatingSystem)
ORVEX_SYSTEMINFO_GETTER(int32_t, get_systemMemorySize)
ORVEX_SYSTEMINFO_GETTER(String*, get_graphicsDeviceVersion)
ORVEX_SYSTEMINFO_GETTER(int32_t, get_graphicsShaderLevel)
ORVEX_SYSTEMINFO_GETTER(bool, get_supportsRenderTextures)
ORVEX_SYSTEMINFO_GETTER(bool, get_supportsImageEffects)
ORVEX_SYSTEMINFO_GETTER(bool, get_supportsComputeShaders)
ORVEX_SYSTEMINFO_GETTER(String*, get_deviceUniqueIdentifier)
ORVEX_SYSTEMINFO_GETTER(String*, get_deviceModel)
ORVEX_SYSTEMINFO_GETTER(int32_t, get_deviceType)

#undef ORVEX_SYSTEMINFO_GETTER

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    // Written out because the macro covers only calls without parameters. The format is passed on
    // unchecked, so range errors arise in the engine.
    static InternalCall<bool(RenderTextureFormat)> s_Call("OrvexEngine.SystemInfo::SupportsRenderTextureFormat",
                                                          kStaticCall);
    return s_Call(format);
}

namespace iOS
{

int32_t Device::get_generation()
{
    // The generation comes back as a bare number; no enum is declared for it here.
    static InternalCall<int32_t()> s_Call("OrvexEngine.iOS.Device::get_generation", kStaticCall);
    return s_Call();
}

void Device::SetNoBackupFlag(String* path)
{
    // The path is handed over as given, and since the call returns void, no result reaches the
    // script.
    static InternalCall<void(String*)> s_Call("OrvexEngine.iOS.Device::SetNoBackupFlag", kStaticCall);
    s_Call(path);
}

} // namespace iOS

} // namespace OrvexEngine
