/*
 * Connects the script classes PlayerPrefs, SystemInfo and iOS.Device to native code. Script
 * strings are turned into native ones before they reach the preference store or the platform
 * layer, and text answers go back through NewString. Graphics answers are read from the capability
 * record on each call, so nothing is cached here and no state is kept between calls.
 * RegisterPlayerPrefsBindings ties the functions to their script names and has to run before
 * script code calls any of them.
 */
#include "Runtime/Zelkor/PlayerPrefsBindings.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <string>

namespace
{
ScriptingStringPtr NewString(const std::string& text)
{
    // The length goes along with the bytes, so the end of the text is not looked for by a
    // terminating zero.
    return ScriptingStringNewLength(text.data(), static_cast<uint32_t>(text.size()));
}
} // namespace

bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    // The store's success flag is handed back as it is, here and in the two setters below. A false
    // result raises nothing on this side, so the script caller has to look at it.
    return PlayerPrefs::SetInt(ScriptingStringToCpp(key), value);
}

bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefs::SetFloat(ScriptingStringToCpp(key), value);
}

bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefs::SetString(ScriptingStringToCpp(key), ScriptingStringToCpp(value));
}

int32_t PlayerPrefs_CUSTOM_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToCpp(key), defaultValue);
}

float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ScriptingStringToCpp(key), defaultValue);
}

ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The default travels through a native string as well. When the store answers with it, the
    // caller gets a string built from its text, not the reference it passed in.
    return NewString(PlayerPrefs::GetString(ScriptingStringToCpp(key), ScriptingStringToCpp(defaultValue)));
}

bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringPtr key)
{
    return PlayerPrefs::HasKey(ScriptingStringToCpp(key));
}

void PlayerPrefs_CUSTOM_DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefs::DeleteKey(ScriptingStringToCpp(key));
}

void PlayerPrefs_CUSTOM_Save()
{
    // Uses the player's own flush, not a call on the store class like the functions above. Nothing
    // is returned, so script code cannot tell from this call whether the write succeeded.
    FlushPlayerPreferences();
}

ScriptingStringPtr SystemInfo_Get_Custom_PropOperatingSystem()
{
    // Joined with one space: a name of "iOS" and a version of "9.1" give "iOS 9.1".
    return NewString(GetSystemName() + " " + GetSystemVersion());
}

int32_t SystemInfo_Get_Custom_PropSystemMemorySize()
{
    return GetPhysicalMemoryMB();
}

ScriptingStringPtr SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return NewString(GetGraphicsCaps().fullVersionString);
}

int32_t SystemInfo_Get_Custom_PropGraphicsShaderLevel()
{
    return GetGraphicsCaps().shaderCaps;
}

bool SystemInfo_Get_Custom_PropSupportsRenderTextures()
{
    return RenderTextureIsEnabled();
}

bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    // Both conditions must hold. The capability count is looked at only once render textures are
    // known to be enabled.
    return RenderTextureIsEnabled() && GetGraphicsCaps().countAfterShaderLevel > 0;
}

bool SystemInfo_Get_Custom_PropSupportsComputeShaders()
{
    return GetGraphicsCaps().hasComputeShaders != 0;
}

bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format)
{
    // The unsigned comparison refuses both ends at once: -1 turns into 4294967295 and fails just
    // as 22 does, while 0 to 21 pass. It comes before the render texture test, so a bad code
    // raises even where render textures are off. The table lookup below relies on the raise not
    // returning, as format is used there as an unchecked index.
    if (static_cast<uint32_t>(format) >= static_cast<uint32_t>(kRenderTextureFormatCount))
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return RenderTextureIsEnabled() && GetGraphicsCaps().supportsRenderTextureFormat[format] != 0;
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return NewString(GetDeviceIdentifier());
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceModel()
{
    return NewString(GetDeviceModel());
}

int32_t SystemInfo_Get_Custom_PropDeviceType()
{
    // A constant: no platform query is made, so the answer is the same on every device.
    return 1;
}

int32_t Device_Get_Custom_PropGeneration()
{
    return GetDeviceGeneration();
}

void Device_CUSTOM_SetNoBackupFlag(ScriptingStringPtr path)
{
    // The converted path is a temporary that lives until the end of this statement, so its c_str()
    // pointer is valid for the length of the call only. The flag is fixed to true; no binding
    // registered here clears it again.
    SetExcludedFromBackup(ScriptingStringToCpp(path).c_str(), true);
}

void RegisterPlayerPrefsBindings()
{
    // Each string is a lookup key made of the full class name, two colons and the method name,
    // with get_ in front for a property getter. It has to match the script declaration exactly,
    // and the native parameters have to line up with the declared ones; renaming the C++ function
    // alone changes nothing for scripts.
    RegisterInternalCall("OrvexEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_CUSTOM_TrySetInt);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::TrySetFloat", &PlayerPrefs_CUSTOM_TrySetFloat);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::TrySetSetString", &PlayerPrefs_CUSTOM_TrySetSetString);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::GetInt", &PlayerPrefs_CUSTOM_GetInt);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::GetFloat", &PlayerPrefs_CUSTOM_GetFloat);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::GetString", &PlayerPrefs_CUSTOM_GetString);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::HasKey", &PlayerPrefs_CUSTOM_HasKey);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::DeleteKey", &PlayerPrefs_CUSTOM_DeleteKey);
    RegisterInternalCall("OrvexEngine.PlayerPrefs::Save", &PlayerPrefs_CUSTOM_Save);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_operatingSystem", &SystemInfo_Get_Custom_PropOperatingSystem);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_systemMemorySize", &SystemInfo_Get_Custom_PropSystemMemorySize);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_graphicsDeviceVersion",
                         &SystemInfo_Get_Custom_PropGraphicsDeviceVersion);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_graphicsShaderLevel",
                         &SystemInfo_Get_Custom_PropGraphicsShaderLevel);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_supportsRenderTextures",
                         &SystemInfo_Get_Custom_PropSupportsRenderTextures);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_supportsImageEffects",
                         &SystemInfo_Get_Custom_PropSupportsImageEffects);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_supportsComputeShaders",
                         &SystemInfo_Get_Custom_PropSupportsComputeShaders);
    RegisterInternalCall("OrvexEngine.SystemInfo::SupportsRenderTextureFormat",
                         &SystemInfo_CUSTOM_SupportsRenderTextureFormat);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_deviceUniqueIdentifier",
                         &SystemInfo_Get_Custom_PropDeviceUniqueIdentifier);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_deviceModel", &SystemInfo_Get_Custom_PropDeviceModel);
    RegisterInternalCall("OrvexEngine.SystemInfo::get_deviceType", &SystemInfo_Get_Custom_PropDeviceType);
    RegisterInternalCall("OrvexEngine.iOS.Device::get_generation", &Device_Get_Custom_PropGeneration);
    RegisterInternalCall("OrvexEngine.iOS.Device::SetNoBackupFlag", &Device_CUSTOM_SetNoBackupFlag);
}
