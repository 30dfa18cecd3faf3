/*
 * Brings the engine's process-wide state up in a fixed order, renders frames with it and takes it
 * down again in the destructor. The constructor makes the device, then the object model and shader
 * system, then loads the built-in resources from a file it has just written to a temporary folder,
 * and last installs the renderer scene and its hooks. A caller tests Ready(), fills the scene
 * through the New functions and calls RenderFrame. Device, managers and caps are globals, so two
 * scenes must not be alive at once.
 */
#pragma once
// A scene drawn the way the player draws it, on the real OpenGL ES device:
// the display framebuffer at a chosen size, the shader assets with the
// built-in resources, cameras, mesh renderers, the renderer scene, render
// settings and the render-path hooks. Shared by the golden-image tests and
// the render-loop benchmark, so it uses no test framework.
#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace devicescene
{
// Owns the device and the temporary folder and deletes both, which is why it cannot be copied.
// Cameras, lights, materials and renderers belong to the object model; the references handed out
// end with the scene.
class DeviceScene
{
public:
    // api 2: OpenGL ES 2 (level 1); 3: OpenGL ES 3 (level 2). Check Ready().
    // renderPathCaps: the device reports paths 2 and 3 where it can, before
    // the shaders are built.
    DeviceScene(int api, int width, int height, bool renderPathCaps = false)
    {
        // With Mesa's disk cache off, shaders are compiled anew in each run. The last argument, 0,
        // keeps a value already set in the environment.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        GLESPlatform::SetDisplaySize(width, height);
        SetScreenViewSize(width, height);
        SetSelectedRenderingAPIOverride(api);
        TextureIdMap::Initialize();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        if (m_Device == nullptr)
            return;
        SetGfxDevice(m_Device);
        SetRenderPathCapsForTests(renderPathCaps);
        CreateFileSystem();
        // Texture comes before Texture2D and RenderTexture, and Renderer before MeshRenderer.
        // Classes with static set-up or clean-up pass those functions along.
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
             ClassOf<RenderTexture>(), ClassOf<TextAsset>(), ClassOf<Shader>(),
             ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass), ClassOf<ScriptMapper>(),
             ClassOf<ShaderVariantCollection>(), ClassOf<Camera>(&Camera::InitializeClass), ClassOf<RenderSettings>(),
             ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
             ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass), ClassOf<MeshFilter>(&MeshFilter::InitializeClass),
             ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        // Clean-up first gives the tags a fresh start when an earlier scene in this process has
        // filled them.
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        InstallShaderNameLookup();
        Shading::InitShaderRuntime();
        // The shader system above has to stand before shaders are loaded from the file. On failure
        // m_Ready stays false, and the destructor skips the steps that undo what follows here.
        if (!LoadBuiltins(renderPathCaps))
            return;
        InitializeBuiltinTextures();
        InitializeRenderManager();
        InstallRendererScene();
        RegisterRenderLoopsModule();
        RegisterRenderPathsModule();
        m_Settings = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
        SetGameManager(kRenderSettings, m_Settings);
        // The render paths find their lighting shaders by name, as the
        // player's name map lists them.
        // Temporaries of camera size follow the camera being drawn, as in
        // the player.
        SetTempRenderTextureCameraSizeSource(
            [](float& width, float& height)
            {
                // The lambda captures nothing and asks the manager anew at each call. With no
                // camera being drawn it returns false and leaves both sizes untouched.
                const RenderManager* manager = GetRenderManagerPtr();
                const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
                if (camera == nullptr)
                    return false;
                const Rectf rect = camera->GetScreenViewportRect();
                width = rect.width;
                height = rect.height;
                return true;
            });
        // Without renderPathCaps the script mapper slot is left alone, and a test that needs
        // shaders found by name installs its own.
        if (renderPathCaps)
            if (auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper)))
            {
                SetGameManager(kScriptMapper, mapper);
                for (long long id :
                     {kDiffuseShaderLocalID, kDeferredShadingShaderLocalID, kDeferredReflectionsShaderLocalID,
                      kPrePassLightingShaderLocalID, kCombineDepthNormalsShaderLocalID, kBlitCopyShaderLocalID,
                      kStencilWriteShaderLocalID})
                    if (Shader* shader = BuiltinShader(id))
                        mapper->AddShader(shader);
            }
        m_Ready = true;
    }
    // Handles three states: no device, a device whose resources failed to load, and a complete
    // scene. The order is roughly the constructor's reversed.
    ~DeviceScene()
    {
        if (m_Device == nullptr)
        {
            SetSelectedRenderingAPIOverride(-1);
            return;
        }
        if (m_Ready)
        {
            // Renderers still waiting to be registered are dealt with while the renderer scene
            // exists, since it is uninstalled below.
            Renderer::ProcessPendingSceneRegistrations(true);
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->ReleaseAll();
            SetGameManager(kRenderSettings, nullptr);
            SetTempRenderTextureCameraSizeSource(nullptr);
            UninstallRendererScene();
            CleanupRenderManager();
        }
        // From here on the steps also run after a failed LoadBuiltins, so one added here must cope
        // with built-in textures that were not initialised.
        CleanupBuiltinTextures();
        Shader::CleanupShaderSystem();
        GetBuiltInResourceTable().Cleanup();
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->ForgetFileReferences();
        SetGameManager(kScriptMapper, nullptr);
        // The cached copy material goes with the objects: a later scene
        // makes its own.
        ImageFilters::ForgetBlitCopyMaterial();
        // Objects such as textures and shaders go while the device is still there to free their
        // resources; the device is deleted after them.
        TearDownObjectModel();
        DestroyShaderPassContext();
        DestroyFileSystem();
        SetGfxDevice(nullptr);
        ORVEX_DELETE(kMemGfxDevice, m_Device);
        SetSelectedRenderingAPIOverride(-1);
        StoreCommandLine(0, nullptr);
        // Drops whatever a test wrote into the caps, such as supportsScreenSpaceShadows, before
        // another scene starts.
        ResetGraphicsCaps();
        // The error_code overload reports failure without throwing, and a destructor must not
        // throw.
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    bool Ready() const { return m_Ready; }
    GfxDeviceGLES& Device() { return *m_Device; }
    RenderSettings& Settings() { return *m_Settings; }

    // Flat ambient light of one colour.
    void SetFlatAmbient(const ColorRGBAf& color)
    {
        m_Settings->m_AmbientMode = 3;
        m_Settings->m_AmbientSkyColor = color;
        m_Settings->m_AmbientIntensity = 1.0f;
        // The fields are written directly, so the probe has to be recomputed from them, or the old
        // ambient light would stay in use.
        m_Settings->UpdateAmbientProbe();
    }

    // Looking along +z from the position (turned by rotation).
    Camera& NewCamera(const Vector3f& position, float fieldOfView, const ColorRGBAf& background,
                      unsigned clearFlags = Camera::kClearSolidColor)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Main Camera", "Transform", "Camera", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        auto* camera = static_cast<Camera*>(gameObject->FindComponent(kClassIDCamera));
        camera->SetFov(fieldOfView);
        camera->SetBackgroundColor(background);
        camera->SetClearFlags(clearFlags);
        return *camera;
    }

    // A light of the type at the position, turned by rotation.
    Light& NewLight(int type, const Vector3f& position, const Quaternionf& rotation, const ColorRGBAf& color,
                    float intensity, float range = 10.0f)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        gameObject->GetTransform()->SetPositionAndRotation(position, rotation);
        auto* light = static_cast<Light*>(gameObject->FindComponent(kClassIDLight));
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(intensity);
        light->SetRange(range);
        return *light;
    }

    // A built-in shader by its local ID in the built-in resources.
    static Shader* BuiltinShader(long long localID)
    {
        // Works once LoadBuiltins has redirected that path to the written file. The result is null
        // when the ID leads to no shader, and NewMaterial then returns null too.
        const int instanceID =
            GetPersistentManager()->InstanceIDForPathAndLocalID(BuiltInResourceTable::kDefaultResourcesPath, localID);
        return PPtr<Shader>::FromInstanceID(instanceID).Dereference();
    }

    static Material* NewMaterial(long long shaderLocalID, const ColorRGBAf& color)
    {
        Shader* shader = BuiltinShader(shaderLocalID);
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }

    MeshRenderer& NewMeshObject(const char* name, Mesh& mesh, Material* material, const Vector3f& position,
                                const Quaternionf& rotation)
    {
        GameObject* gameObject =
            CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Transform* transform = gameObject->GetTransform();
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        // The filter refers to the mesh through a PPtr, so one mesh can serve several objects and
        // has to outlive them.
        static_cast<MeshFilter*>(gameObject->FindComponent(kClassIDMeshFilter))->SetSharedMesh(PPtr<Mesh>(&mesh));
        auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponent(kClassIDMeshRenderer));
        // Slot 0 alone is filled, and a null material becomes instance ID 0.
        renderer->SetMaterialSlot(0, material != nullptr ? material->GetInstanceID() : 0);
        return *renderer;
    }

    // One frame of the player's rendering: the screen cameras in a frame.
    void RenderFrame()
    {
        // As the player does at each frame's start: last frame's dynamic
        // chunks come back, so their buffers are used again.
        m_Device->ResetDynamicVBOFrame();
        // Objects made since the last frame enter the renderer scene here; visibility and drawing
        // come after, so they appear in this very frame.
        Renderer::ProcessPendingSceneRegistrations(true);
        GetRendererScene().BeginFrameVisibility();
        GetRenderManager().RenderScreenCameras();
        if (m_Device->IsInsideFrame())
            m_Device->EndFrame();
    }

private:
    // With lightVolumes, the lights' volume meshes join the shaders, as
    // the data writer stores them.
    bool LoadBuiltins(bool lightVolumes)
    {
        // mkdtemp writes the unique name over the six X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/orvex-scene-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            return false;
        // Stored before anything is written, so the destructor removes the folder even when the
        // write fails.
        m_Folder = made;
        const std::string path = m_Folder + "/orvex default resources";
        if (!(lightVolumes ? WriteResourcesWithLightVolumes(path) : WriteBuiltinResources(path)))
            return false;
        // From here on, requests for the library path open the temporary file. The resource table
        // is filled afterwards because its entries are looked up there.
        GetPersistentManager()->SetPathRedirect("library/orvex default resources", path);
        GetBuiltInResourceTable().Fill();
        // The error shader serves as the sign that the resources could be loaded from the file.
        return Shader::GetErrorShader() != nullptr;
    }

    // The objects are built in memory just to be serialised and are destroyed at the end, on
    // failure too; the scene later loads its own from the file.
    static bool WriteResourcesWithLightVolumes(const std::string& path)
    {
        BuiltinResourceObjects made = MakeBuiltinResourceObjects();
        std::vector<Object*> meshes = {SampleDemo::MakeLightVolumeSphereMesh("icosphere", 12, 16),
                                       SampleDemo::MakeLightVolumeSphereMesh("icosahedron", 6, 8),
                                       SampleDemo::MakeLightVolumePyramidMesh("pyramid")};
        // Paired with the meshes by index: icosphere 10211, icosahedron 10212, pyramid 10213.
        const int64_t meshIDs[3] = {10211, 10212, 10213};
        SerializedFileWriter writer;
        bool ok = true;
        // AddObject stands before "&& ok", so the remaining objects are still added after one
        // fails, while the file is written only if all of them succeeded.
        for (size_t i = 0; i < made.objects.size(); ++i)
            ok = writer.AddObject(*made.objects[i], int64_t(made.localIDs[i])) && ok;
        for (size_t i = 0; i < made.materials.size(); ++i)
            ok = writer.AddObject(*made.materials[i], int64_t(made.materialLocalIDs[i])) && ok;
        for (size_t i = 0; i < meshes.size(); ++i)
            ok = meshes[i] != nullptr && writer.AddObject(*meshes[i], meshIDs[i]) && ok;
        ok = ok && writer.WriteToFile(path.c_str());
        GetPersistentManager()->ForgetFileReferences();
        for (std::vector<Object*>* list : {&made.objects, &made.materials, &meshes})
            for (Object* object : *list)
                if (object != nullptr)
                    DestroyObjectHighLevel(object);
        return ok;
    }

    GfxDeviceGLES* m_Device = nullptr;
    // Not deleted here: the destructor clears the manager slot, and the object goes with the
    // object model.
    RenderSettings* m_Settings = nullptr;
    std::string m_Folder;
    bool m_Ready = false;
};
} // namespace devicescene
