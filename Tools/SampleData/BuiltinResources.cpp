#include "Tools/SampleData/BuiltinResources.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <memory>

namespace
{

struct Placement
{
    const char* fileName;
    long long localID;
};
constexpr Placement kPlacements[] = {
    {Shader::kErrorShaderName, kErrorShaderLocalID},
    {Shader::kClearShaderName, kClearShaderLocalID},
    {kDiffuseShaderFileName, kDiffuseShaderLocalID},
    {kSkybox6SidedShaderFileName, kSkybox6SidedShaderLocalID},
    {kCubeBlurShaderFileName, kCubeBlurShaderLocalID},
    {kCubeCopyShaderFileName, kCubeCopyShaderLocalID},
    {kCubeBlendShaderFileName, kCubeBlendShaderLocalID},
    {kFlareShaderFileName, kFlareShaderLocalID},
    {kHaloShaderFileName, kHaloShaderLocalID},
    {kGUITextureShaderFileName, kGUITextureShaderLocalID},
    {kProjectorMultiplyShaderFileName, kProjectorMultiplyShaderLocalID},
    {kBlitCopyShaderFileName, kBlitCopyShaderLocalID},
    {kSpritesDefaultShaderFileName, kSpritesDefaultShaderLocalID},
    {kVertexLitShaderFileName, kVertexLitShaderLocalID},
    {kDepthNormalTextureShaderFileName, kDepthNormalTextureShaderLocalID},
    {kDeferredShadingShaderFileName, kDeferredShadingShaderLocalID},
    {kDeferredReflectionsShaderFileName, kDeferredReflectionsShaderLocalID},
    {kPrePassLightingShaderFileName, kPrePassLightingShaderLocalID},
    {kCombineDepthNormalsShaderFileName, kCombineDepthNormalsShaderLocalID},
    {kCollectShadowsShaderFileName, kCollectShadowsShaderLocalID},
};
} // namespace

BuiltinResourceObjects MakeBuiltinResourceObjects()
{
    BuiltinResourceObjects made;
    for (const Placement& placement : kPlacements)
    {
        const std::string_view text = FindBuiltinShaderText(placement.fileName);
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        if (shader == nullptr || text.empty())
            continue;
        shader->Reset();
        // The object's name is the resource's, without the extension.
        std::string name = placement.fileName;
        name.resize(name.size() - std::strlen(".shader"));
        shader->SetName(name.c_str());
        shader->TextAsset::SetScriptText(text.data(), text.size());
        Shading::ShaderErrors errors;
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(text.data(), text.size(), kGfxRendererNull, errors);
        made.shaderNames.push_back(parsed != nullptr ? parsed->name : std::string());
        made.objects.push_back(shader);
        made.localIDs.push_back(placement.localID);
        // The sprite renderer's default material; left out where materials
        // are not registered (writers of shaders only).
        if (placement.localID == kSpritesDefaultShaderLocalID)
            if (Material* material = Material::CreateMaterial(shader, 0))
            {
                material->SetName("Sprites-Default");
                made.materials.push_back(material);
                made.materialLocalIDs.push_back(kSpritesDefaultMaterialLocalID);
            }
    }
    return made;
}

bool WriteBuiltinResources(const std::string& path, std::string* error)
{
    BuiltinResourceObjects made = MakeBuiltinResourceObjects();
    SerializedFileWriter writer;
    bool ok = made.objects.size() == std::size(kPlacements);
    for (size_t i = 0; i < made.objects.size(); ++i)
        ok = writer.AddObject(*made.objects[i], int64_t(made.localIDs[i])) && ok;
    for (size_t i = 0; i < made.materials.size(); ++i)
        ok = writer.AddObject(*made.materials[i], int64_t(made.materialLocalIDs[i])) && ok;
    ok = ok && writer.WriteToFile(path.c_str());
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ForgetFileReferences();
    for (Object* object : made.objects)
        DestroyObjectHighLevel(object);
    for (Object* object : made.materials)
        DestroyObjectHighLevel(object);
    if (!ok && error != nullptr)
        *error = "could not write the built-in resources to " + path;
    return ok;
}
