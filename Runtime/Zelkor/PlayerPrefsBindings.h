#pragma once
// The native side of OrvexEngine.PlayerPrefs, OrvexEngine.SystemInfo and
// OrvexEngine.iOS.Device: preferences over the platform's store, device
// facts from the platform layer and the graphics capability record.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringPtr key, int32_t value);
bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringPtr key, float value);
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value);
int32_t PlayerPrefs_CUSTOM_GetInt(ScriptingStringPtr key, int32_t defaultValue);
float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringPtr key, float defaultValue);
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue);
bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringPtr key);
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingStringPtr key);
// The player's preference flush; a failed write is logged with the store
// file's name and the changes stay pending.
void PlayerPrefs_CUSTOM_Save();

ScriptingStringPtr SystemInfo_Get_Custom_PropOperatingSystem();
int32_t SystemInfo_Get_Custom_PropSystemMemorySize();
ScriptingStringPtr SystemInfo_Get_Custom_PropGraphicsDeviceVersion();
int32_t SystemInfo_Get_Custom_PropGraphicsShaderLevel();
bool SystemInfo_Get_Custom_PropSupportsRenderTextures();
bool SystemInfo_Get_Custom_PropSupportsImageEffects();
bool SystemInfo_Get_Custom_PropSupportsComputeShaders();
// Codes 0 to 21; any other raises ArgumentException.
bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format);
ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier();
ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceModel();
int32_t SystemInfo_Get_Custom_PropDeviceType();
int32_t Device_Get_Custom_PropGeneration();
void Device_CUSTOM_SetNoBackupFlag(ScriptingStringPtr path);

void RegisterPlayerPrefsBindings();
