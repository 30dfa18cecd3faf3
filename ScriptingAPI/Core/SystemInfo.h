#pragma once
// OrvexEngine.SystemInfo (the device and its graphics capabilities) and
// OrvexEngine.iOS.Device (the device generation, the no-backup mark): plain
// internal calls, answered by the platform layer and the capability record.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace OrvexEngine
{

// A render-texture format code, 0 to 21; its names come with the textures.
enum class RenderTextureFormat : int32_t
{
};

class SystemInfo final : public System::Object
{
    ZELKOR_CLASS(SystemInfo, System::Object)

    static System::String* get_operatingSystem();
    static int32_t get_systemMemorySize();
    static System::String* get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    static bool get_supportsComputeShaders();
    // Another code than 0 to 21 raises ArgumentException.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    static System::String* get_deviceUniqueIdentifier();
    static System::String* get_deviceModel();
    // Always 1, a handheld device.
    static int32_t get_deviceType();
};

namespace iOS
{

class Device final : public System::Object
{
    ZELKOR_CLASS(Device, System::Object)

    static int32_t get_generation();
    static void SetNoBackupFlag(System::String* path);
};

} // namespace iOS

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::RenderTextureFormat);
