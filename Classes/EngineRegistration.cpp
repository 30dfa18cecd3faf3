#include "Classes/EngineRegistration.h"

#include "Classes/FrameOutput.h"
#include "Classes/Orvex/CameraCaptureController.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/Orvex/VideoPlayer.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/VegetationHooks.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceForPlayer.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/Shell/MainDisplayRendering.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Zelkor/ZelkorManager.h"

#include <cstdlib>

namespace
{
// Temporary render textures of camera size follow the camera being drawn.
bool CurrentCameraPixelSize(float& width, float& height)
{
    const RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetScreenViewportRect();
    width = rect.width;
    height = rect.height;
    return true;
}

// Meshes drawn at once go under the view of the camera being drawn.
bool CurrentCameraView(Matrix4x4f& view)
{
    const RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    view = camera->GetWorldToCameraMatrix();
    return true;
}

// Lens flares are hidden by whatever 3D physics hits, when it is there.
bool PhysicsOccludesFlare(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)
{
    IRaycast* raycast = GetRaycastInterface();
    RaycastHit hit{};
    return raycast != nullptr && raycast->Raycast(origin, direction, distance, hit, layerMask, kQueryTriggerUseGlobal);
}

// The classes, lowest subsystem first; the class table still processes them
// in class-ID order.
void RegisterSubsystemClasses()
{
    RegisterTexturesClasses();
    RegisterMeshesClasses();
    RegisterShaderAssetClasses();
    RegisterProceduralClasses();
    RegisterZelkorClasses();
    RegisterCameraClasses();
    RegisterProbeClasses();
    RegisterLensFlareClasses();
    RegisterProjectorClass();
    RegisterAnimationClasses();
    RegisterAnimatorClasses();
    RegisterDirectorClasses();
    RegisterParticleClasses();
    RegisterLegacyParticleClasses();
    // The renames of older avatar data, before anything loads, and the
    // animator's name tables.
    animrt::InitializeAnimatorRuntime();
    RegisterPhysicsClasses();
    RegisterPhysics2DClasses();
    RegisterAudioClasses();
    RegisterTextClasses();
    RegisterCanvasClasses();
    RegisterNetworkingClasses();
}

// The drawable's size as the shell reports it once the device exists: the
// display framebuffer, else the size asked for (the null device has no
// framebuffer, and touches and layout must scale as on a drawing device),
// else a portrait phone screen.
void ReportScreenSize(const PlayerDisplayOptions& options = PlayerDisplayOptions())
{
    int width = GLESPlatform::GetDisplayWidth();
    int height = GLESPlatform::GetDisplayHeight();
    if (width <= 0 || height <= 0)
    {
        width = options.width > 0 && options.height > 0 ? options.width : 640;
        height = options.width > 0 && options.height > 0 ? options.height : 1136;
    }
    SetScreenSizeAndOrientation(width, height, 1);
}

// The modules in the engine's fixed order: animation, the director, audio,
// 3D physics, 2D physics.
void RegisterSubsystemModules()
{
    RegisterAnimationModule();
    RegisterDirectorModule();
    RegisterAudioModule();
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
    RegisterParticleModule();
    RegisterLegacyParticlesModule();
    RegisterTextRenderingModule();
    RegisterIMGUIModule();
}

void RegisterSubsystemsBeforeScriptRuntime();
void RegisterSubsystemsAfterScriptRuntime();
} // namespace

void RegisterEngineSubsystems(const char* dataFolder, int argc, const char* const* argv)
{
    RegisterSubsystemsBeforeScriptRuntime();
    InitializeScriptRuntime(dataFolder, dataFolder, argc, argv);
    RegisterSubsystemsAfterScriptRuntime();
}

void RegisterEngineSubsystemsWithoutScriptRuntime()
{
    RegisterSubsystemsBeforeScriptRuntime();
    RegisterSubsystemsAfterScriptRuntime();
}

namespace
{
void RegisterSubsystemsBeforeScriptRuntime()
{
    SetAdditionalClassRegistration(&RegisterSubsystemClasses);
    if (ModuleRegistry* registry = GetModuleRegistry())
        registry->EnsureRegistered(&RegisterSubsystemModules);
}

void RegisterSubsystemsAfterScriptRuntime()
{
    RegisterScriptFieldTransfer();
    InstallGfxDeviceForPlayer();
    InstallScreenManagerIPhone();
    RegisterTouchInputCleanup();
    RegisterPlatformEventSteps();
    RegisterTexturesModule();
    RegisterShaderAssetsModule();
    RegisterProceduralModule();
    RegisterRenderLoopsModule();
    RegisterRenderPathsModule();
    RegisterShadowsModule();
    SetTempRenderTextureCameraSizeSource(&CurrentCameraPixelSize);
    SetCurrentCameraViewSource(&CurrentCameraView);
    SetFlareOcclusionRaycast(&PhysicsOccludesFlare);
    RegisterVegetationModule();
    InitializeGIModule();
    // Movie and camera textures run on the shell's players.
    InstallMovieTextureBackend();
    InstallCameraTextureBackend();
}
} // namespace

namespace
{
constexpr int kGfxRenderingAPIMetal = 4;

// The Metal device over the CPU layer: the main display's surface comes
// with the device's start (through the display host), its drawables are
// read back for the window and for captures.
// ORVEX_FRAME_DRAW_LIST: the devices keep each frame's draws for the
// report after the first frame.
bool FrameDrawListWanted()
{
    return std::getenv("ORVEX_FRAME_DRAW_LIST") != nullptr;
}

bool CreatePlayerMetalDevice(const PlayerDisplayOptions& options)
{
    if (options.width > 0 && options.height > 0)
        GLESPlatform::SetDisplaySize(options.width, options.height);
    if (options.window)
    {
        const int width = options.width > 0 ? options.width : 1280;
        const int height = options.height > 0 ? options.height : 720;
        // The window shows the drawables through a GL context of its own.
        if (!GLESPlatform::OpenWindow("Orvex", width, height, 2))
        {
            LogError("Could not open a window for the Metal display");
            return false;
        }
    }
    RegisterGraphicsDeviceFactories();
    SetMainDisplayPresentObserver(&PresentMainLayerOntoWindow, nullptr);
    SetMetalClearQuadDrawer([](uint32_t flags, const float color[4], float, int)
                            { DrawClearQuad(flags, color, nullptr); });
    InstallMainDisplayMetalHost();
    if (!InitializeGfxDevice())
    {
        LogError("Could not create the Metal graphics device");
        DestroyGfxDevice();
        GLESPlatform::CloseWindow();
        return false;
    }
    if (GfxDeviceMetal* metal = GetCurrentMetalDevice(); metal != nullptr && FrameDrawListWanted())
        metal->SetKeepsDrawList(true);
    // No GL display framebuffer here: the size is the main display's.
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    const LayerSize size = main != nullptr ? main->screenSize() : LayerSize{0.0f, 0.0f};
    if (size.width >= 1.0f && size.height >= 1.0f)
        SetScreenSizeAndOrientation(int(size.width), int(size.height), 1);
    else
        ReportScreenSize();
    InitMainDisplayRendering();
    return true;
}
} // namespace

bool CreatePlayerGraphicsDevice(const PlayerDisplayOptions& options)
{
    if (GetUncheckedGfxDevice() != nullptr)
        return true;
    const int api = GetSelectedRenderingAPI();
    if (api == 0)
    {
        // Asked for a frame's draw list, the null device takes buffers so the
        // renderer draws on it what it draws on a real device.
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull, FrameDrawListWanted()));
        ReportScreenSize(options);
        return GetUncheckedGfxDevice() != nullptr;
    }
    if (api == kGfxRenderingAPIMetal)
        return CreatePlayerMetalDevice(options);
    const int level = GetMasterContextLevelForAPI(api);
    if (options.width > 0 && options.height > 0)
        GLESPlatform::SetDisplaySize(options.width, options.height);
    if (options.window)
    {
        const int width = options.width > 0 ? options.width : 1280;
        const int height = options.height > 0 ? options.height : 720;
        if (!GLESPlatform::OpenWindow("Orvex", width, height, level))
        {
            LogError(Format("Could not open a window with an OpenGL ES context of level %d", level));
            return false;
        }
    }
    RegisterGraphicsDeviceFactories();
    // The device's start prepares the main display; its layer's present
    // goes onto the window.
    SetMainDisplayRenderingInitializer(&InitMainDisplayForRendering);
    SetMainDisplayPresentObserver(&PresentMainLayerOntoWindow, nullptr);
    // The Metal device draws its clear quads through the drawing layer.
    SetMetalClearQuadDrawer([](uint32_t flags, const float color[4], float, int)
                            { DrawClearQuad(flags, color, nullptr); });
    if (!CreateMasterGraphicsContext(api))
    {
        LogError(Format("Could not create an OpenGL ES context of level %d", level));
        GLESPlatform::CloseWindow();
        return false;
    }
    if (!InitializeGfxDevice())
    {
        LogError(Format("Could not create the graphics device on the OpenGL ES context of level %d", level));
        DestroyGfxDevice();
        GLESPlatform::CloseWindow();
        GLESPlatform::DestroyMasterContext();
        return false;
    }
    ReportScreenSize();
    // The device's initialisation asks the shell to prepare the main display.
    InitMainDisplayRendering();
    return true;
}

void DestroyPlayerGraphicsDevice()
{
    // The displays' buffers and the device's own clean-up still talk to GL:
    // the context goes after them.
    ShutdownMainDisplay();
    DestroyGfxDevice();
    SetMetalDisplayHost(nullptr);
    GLESPlatform::CloseWindow();
    GLESPlatform::DestroyMasterContext();
}
