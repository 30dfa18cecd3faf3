/*
 * Adds a small lit scene to a SampleContent and writes the GI data files that go with it.
 * AddGIContent makes the assets first, then the scene objects, then describes both renderers as
 * one system in the lightmap settings, and writes the files last. Hashes made by Key tie these
 * together: the radiosity hash in the mapping is the one the files are written under. The content
 * should already hold its render settings, as the ambient light is set on those found there. On
 * failure the result is false, and whatever was already added to the content stays in it.
 */
#include "Tools/SampleData/GI/GISampleScene.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/GIFileWriter/GIFileWriter.h"
#include "Tools/GIFileWriter/GIMetaColorShader.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"
#include "Tools/SampleData/SampleData.h"

#include <cmath>
#include <initializer_list>

namespace SampleGI
{
namespace
{
// Returns false so that a caller can report and leave in one statement. A null error drops the
// reason.
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Fills the bytes with a fixed pattern and then replaces byte 0 by kind, so two keys differ
// exactly when their kinds do, and each run produces the same ones. Byte 1 is 0x5A + 7 = 0x61.
Hash128 Key(std::uint8_t kind)
{
    Hash128 key;
    for (int i = 0; i < 16; ++i)
        key.hashData.bytes[i] = std::uint8_t(0x5A + 7 * i);
    key.hashData.bytes[0] = kind;
    return key;
}

// Puts the colour, with alpha 1, into the saved properties and also sets it on the live material,
// as MakeColorMaterial does.
Material* MakeMetaMaterial(Shader& shader, const char* name, const float (&color)[3])
{
    Material* material = Material::CreateMaterial(&shader, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    const ColorRGBAf value(color[0], color[1], color[2], 1.0f);
    material->GetSavedPropertiesForWrite().m_Colors[FastPropertyName("_Color")] = value;
    material->SetColor(FastPropertyName("_Color"), value);
    return material;
}

MeshRenderer* AddMeshObject(SampleContent& content, const char* name, Mesh& mesh, Material& material,
                            const Vector3f& position)
{
    GameObject* gameObject = NewSampleGameObject(name);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->GetTransform()->SetPosition(position);
    // The object joins the scene roots before its components are made, so it remains there even if
    // this function then returns null.
    content.sceneRoots.push_back(gameObject);
    auto* filter = static_cast<MeshFilter*>(AddComponentToGameObject(*gameObject, kClassIDMeshFilter));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentToGameObject(*gameObject, kClassIDMeshRenderer));
    if (filter == nullptr || renderer == nullptr)
        return nullptr;
    filter->SetSharedMesh(PPtr<Mesh>(&mesh));
    // Slot 0 is enough, because the sample meshes have a single set of triangles.
    renderer->SetMaterialSlot(0, material.GetInstanceID());
    return renderer;
}
} // namespace

bool AddGIContent(const std::string& folder, SampleContent& content, std::string* error)
{
    // The shader and its materials are assets of the scene, preloaded.
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (shader == nullptr)
        return Fail(error, "the GI scene needs the shader classes");
    shader->Reset();
    shader->SetName("GIMetaColor");
    // The qualified call picks the TextAsset version of SetScriptText, whatever Shader itself may
    // declare.
    shader->TextAsset::SetScriptText(GIFileWriter::kMetaColorShaderText.data(), GIFileWriter::kMetaColorShaderText.size());
    Material* planeMaterial = MakeMetaMaterial(*shader, "GIPlaneMaterial", kPlaneColor);
    Material* cubeMaterial = MakeMetaMaterial(*shader, "GICubeMaterial", kCubeColor);
    Mesh* plane = SampleDemo::MakePlaneMesh("GIPlane", 2, 4.0f);
    Mesh* cube = SampleDemo::MakeCubeMesh("GICube");
    auto* lightmaps =
        static_cast<LightmapSettings*>(Produce(kClassIDLightmapSettings, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // None of these pointers is used before this point, so one check covers them all.
    if (planeMaterial == nullptr || cubeMaterial == nullptr || plane == nullptr || cube == nullptr || lightmaps == nullptr)
        return Fail(error, "the GI scene's classes are not registered");
    // These assets go into both lists, in the same order. The lightmap settings are left out
    // because they belong to the scene's own objects and are added further down.
    for (Object* asset : std::initializer_list<Object*>{shader, planeMaterial, cubeMaterial, plane, cube})
    {
        content.sharedAssets.push_back(asset);
        content.preloadAssets.push_back(asset);
    }

    MeshRenderer* planeRenderer = AddMeshObject(content, kPlane, *plane, *planeMaterial, Vector3f(0, 0, 0));
    // The cube reaches from -0.5 to 0.5 around its origin, so raising it by 0.5 rests it on the
    // plane at height 0.
    MeshRenderer* cubeRenderer = AddMeshObject(content, kCube, *cube, *cubeMaterial, Vector3f(0, 0.5f, 0));
    GameObject* sun = NewSampleGameObject(kSun);
    Light* light = sun != nullptr ? static_cast<Light*>(AddComponentToGameObject(*sun, kClassIDLight)) : nullptr;
    if (planeRenderer == nullptr || cubeRenderer == nullptr || light == nullptr)
        return Fail(error, "could not make the GI scene's objects");
    content.sceneRoots.push_back(sun);
    // Pitched down 50 degrees about x.
    const double half = 50.0 * 3.14159265358979323846 / 360.0;
    // The quaternion takes half the angle, 25 degrees, which gives about 0.423 in x and 0.906 in
    // w.
    sun->GetTransform()->SetRotation(Quaternionf(float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half))));
    // Reset comes before the setters so that it cannot wipe the type, colour and intensity.
    light->Reset();
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f));
    light->SetIntensity(1.0f);

    // One system of both renderers: the plane in the left half of its
    // output, the cube in the right half.
    lightmaps->Reset();
    lightmaps->m_GISettings.m_EnableRealtimeLightmaps = true;
    lightmaps->m_GISettings.m_EnableBakedLightmaps = false;
    EnlightenSceneMapping& mapping = lightmaps->GetSceneMapping();
    const Hash128 radiosity = Key(0x80);
    EnlightenRendererInformation planeInfo, cubeInfo;
    planeInfo.renderer = PPtr<Object>(planeRenderer);
    // The first two numbers scale the uv and the last two shift it. The plane's u of 0 to 1
    // becomes 0 to 0.5, and the cube's, shifted by 0.5, becomes 0.5 to 1. In an output 16 texels
    // wide that is columns 0 to 7 and 8 to 15, so the two do not overlap.
    planeInfo.dynamicLightmapSTInSystem = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    cubeInfo.renderer = PPtr<Object>(cubeRenderer);
    cubeInfo.dynamicLightmapSTInSystem = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    planeInfo.instanceHash = Key(0x10);
    cubeInfo.instanceHash = Key(0x11);
    mapping.m_Renderers.push_back(planeInfo);
    mapping.m_Renderers.push_back(cubeInfo);
    EnlightenSystemInformation system;
    // The system names its renderers as a range in m_Renderers, here entries 0 and 1. Another
    // renderer pushed ahead of them would need this start moved.
    system.rendererIndex = 0;
    system.rendererSize = 2;
    system.inputSystemHash = Key(0x40);
    system.radiositySystemHash = radiosity;
    mapping.m_Systems.push_back(system);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = kOutputSize;
    atlas.atlasHash = Key(0xC0);
    atlas.firstSystemId = 0;
    mapping.m_SystemAtlases.push_back(atlas);
    content.sceneObjects.push_back(lightmaps);

    // Flat ambient light of 0.5.
    for (Object* object : content.sceneObjects)
    {
        // Without render settings in the content the loop changes nothing, and the function still
        // succeeds.
        if (object->GetClassID() != kClassIDRenderSettings)
            continue;
        auto* settings = static_cast<RenderSettings*>(object);
        settings->m_AmbientMode = 3;
        settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        settings->m_AmbientIntensity = 1.0f;
        settings->m_Sun = PPtr<Light>(light);
        // Called after the ambient fields are set, so that the probe is worked out from the new
        // values.
        settings->UpdateAmbientProbe();
    }

    // The system's files where the first scene's GI is looked for.
    const std::string giFolder = folder + "/" + GetSceneGIFolder(kMainDataFileName);
    // The hash must be the one stored in the system above, or the mapping would refer to data that
    // is not in the folder. As this is the last step, an earlier failure leaves no files behind.
    if (!GIFileWriter::WriteSystemFiles(giFolder, radiosity, kOutputSize, kOutputSize))
        return Fail(error, "could not write the GI files to " + giFolder);
    return true;
}
} // namespace SampleGI
