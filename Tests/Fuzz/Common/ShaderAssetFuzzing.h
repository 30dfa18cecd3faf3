#pragma once
// What the shader asset harnesses share: the shader asset classes over the
// null device, the built-in shaders loaded from a built-in resources file
// the data writer makes, and the round of use every read object gets:
// woken, its pass set on the device, written again.
#include "Platform/OS/DataRoot.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/SampleData/BuiltinResources.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace fuzzshaders
{
inline int Silent(int, const char*, va_list)
{
    return 0;
}

inline void StartShaderAssets()
{
    SetConsoleHandler(&Silent);
    PlatformSetDataRoot("/nonexistent/orvex-shader-fuzz");
    SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
    CreateFileSystem();
    BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<Shader>(),
                        ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass), ClassOf<ScriptMapper>(),
                        ClassOf<ShaderVariantCollection>(), ClassOf<GraphicsSettings>()});
    RegisterBasicTypeConverters();
    if (!FastPropertyNamesExist())
        InitializeFastPropertyNames(nullptr);
    CreateShaderPassContext();
    InstallShaderNameLookup();
    Shading::InitShaderRuntime();
    char folder[] = "/tmp/orvex-shader-fuzz-XXXXXX";
    if (::mkdtemp(folder) != nullptr)
    {
        const std::string path = std::string(folder) + "/orvex default resources";
        if (WriteBuiltinResources(path))
        {
            GetPersistentManager()->SetPathRedirect("library/orvex default resources", path);
            GetBuiltInResourceTable().Fill();
            Shader::GetErrorShader();
        }
    }
}

// Writes the object the way files store it; the bytes are thrown away.
inline void WriteAgain(Object& object)
{
    dynamic_array<uint8_t> data;
    MemoryCacheWriter sink(data);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();
}

// A material's use: its pass set, its properties asked for, a copy.
inline void UseMaterial(Material& material)
{
    if (ShaderPassContext* context = GetShaderPassContext())
        for (int pass = 0; pass < material.GetPassCount() && pass < 4; ++pass)
            material.SetPass(pass, *context);
    material.GetColor(FastPropertyName("_Color"));
    material.GetFloat(FastPropertyName("_Glossy"));
    material.GetTexture(FastPropertyName("_MainTex"));
    material.ComputeHash();
    material.GetTag("RenderType", false, "");
    material.EnableKeyword("FUZZ_ON");
    material.GetActualRenderQueue();
}
} // namespace fuzzshaders
