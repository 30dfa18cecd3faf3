// What the shader assets register: their classes, the name look-up of shader
// builds, the player steps they fill and the graphics start-up's look-up of
// the error shader.
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
constexpr const char* kLibrary = "orvex_shaderassets";

// Null and objects of another class both come out as null, so the queue functions are handed a
// shader or null. The const is cast away because they take a mutable Shader.
Shader* AsShader(const Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDShader)
               ? static_cast<Shader*>(const_cast<Object*>(object))
               : nullptr;
}

void QueueRelink(const Object* shader)
{
    Shader::QueueForRelink(AsShader(shader));
}

void QueueDefault(const Object* shader)
{
    Shader::QueueForDefaultShader(AsShader(shader));
}

// The shader runtime is initialised first, then the error shader is looked up. Its result is
// dropped: the call is made for its effect of fetching the shader at graphics start.
void StartShaderGraphics()
{
    Shading::InitShaderRuntime();
    Shader::GetErrorShader();
}

// Built-in textures are cleaned up before the shader system; keep that order.
void CleanupShaderGraphics()
{
    CleanupBuiltinTextures();
    Shader::CleanupShaderSystem();
}
} // namespace

void RegisterShaderAssetClasses()
{
    ORVEX_CLASS_ENTRY(Material, &Material::InitializeClass, nullptr, &Material::CleanupClass);
    ORVEX_CLASS_ENTRY(Shader, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(ScriptMapper, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(ShaderVariantCollection, nullptr, nullptr, nullptr);
    InstallShaderNameLookup();
    // The hooks deal in plain Object pointers, so the two wrappers above turn them back into
    // shaders before queueing.
    Shading::SetShaderAssetQueueHooks(&QueueRelink, &QueueDefault);
}

void RegisterShaderAssetsModule()
{
    GetPlayerSteps().Fill(PlayerStep::kShaderChanges, &Shader::ProcessQueuedShaders, kLibrary);
    GetPlayerSteps().Fill(PlayerStep::kReleaseMaterialsGPUData, &Material::ReleaseAllGPUData, kLibrary);
    GetPlayerSteps().Fill(PlayerStep::kShaderSystemCleanup, &CleanupShaderGraphics, kLibrary);
    // Unregistering first keeps a repeated call of this function from leaving the start-up
    // callback in the list twice.
    EngineCallbackLists::Get().initializedEngineGraphics.Unregister(&StartShaderGraphics);
    EngineCallbackLists::Get().initializedEngineGraphics.Register(&StartShaderGraphics);
}
