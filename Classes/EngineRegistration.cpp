#include "Classes/EngineRegistration.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animator/AnimatorStandIn.h"
#include "Runtime/Particles/ParticleSystemStandIn.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceForPlayer.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/ScriptBridge/ZelkorManager.h"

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

// The classes, lowest subsystem first; the class table still processes them
// in class-ID order.
void RegisterSubsystemClasses()
{
    RegisterTexturesClasses();
    RegisterMeshesClasses();
    RegisterShaderAssetClasses();
    RegisterZelkorClasses();
    RegisterCameraClasses();
    RegisterAnimationClasses();
    RegisterAnimatorClasses();
    RegisterParticleClasses();
    // The renames of older avatar data, before anything loads, and the
    // animator's name tables.
    animrt::InitializeAnimatorRuntime();
    RegisterPhysicsClasses();
    RegisterPhysics2DClasses();
    RegisterAudioClasses();
}

// The modules in the engine's fixed order: animation, audio, 3D physics,
// 2D physics.
void RegisterSubsystemModules()
{
    RegisterAnimationModule();
    RegisterAudioModule();
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
}
} // namespace

void RegisterEngineSubsystems(const char* dataFolder, int argc, const char* const* argv)
{
    SetAdditionalClassRegistration(&RegisterSubsystemClasses);
    if (ModuleRegistry* registry = GetModuleRegistry())
        registry->EnsureRegistered(&RegisterSubsystemModules);
    InitializeScriptRuntime(dataFolder, dataFolder, argc, argv);
    RegisterScriptFieldTransfer();
    InstallGfxDeviceForPlayer();
    RegisterTexturesModule();
    RegisterShaderAssetsModule();
    RegisterRenderLoopsModule();
    RegisterRenderPathsModule();
    SetTempRenderTextureCameraSizeSource(&CurrentCameraPixelSize);
    SetCurrentCameraViewSource(&CurrentCameraView);
}

bool CreatePlayerGraphicsDevice()
{
    if (GetUncheckedGfxDevice() == nullptr)
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
    return GetUncheckedGfxDevice() != nullptr;
}

void DestroyPlayerGraphicsDevice()
{
    DestroyGfxDevice();
}
