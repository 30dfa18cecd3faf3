/*
 * Gathers the registration functions of the script bindings and runs them in one pass. The modules
 * named in RegisterAllInternalCalls are called directly, while others hand in a function pointer
 * through AddModuleInternalCalls, which keeps it in a fixed table. The table is walked last, so a
 * module has to be added before that walk ends or its calls stay unregistered until another pass.
 */
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Zelkor/ApplicationBindings.h"
#include "Runtime/Zelkor/AssetBundleBindings.h"
#include "Runtime/Zelkor/AsyncOperationBindings.h"
#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/ColorParsingBindings.h"
#include "Runtime/Zelkor/ComponentBindings.h"
#include "Runtime/Zelkor/GameObjectBindings.h"
#include "Runtime/Zelkor/GraphicsBindings.h"
#include "Runtime/Zelkor/InputBindings.h"
#include "Runtime/Zelkor/LightBindings.h"
#include "Runtime/Zelkor/MaterialBindings.h"
#include "Runtime/Zelkor/MathBindings.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/PlayerPrefsBindings.h"
#include "Runtime/Zelkor/RectTransformBindings.h"
#include "Runtime/Zelkor/RendererBindings.h"
#include "Runtime/Zelkor/ResourcesBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ShaderBindings.h"
#include "Runtime/Zelkor/SpriteBindings.h"
#include "Runtime/Zelkor/TextureBindings.h"
#include "Runtime/Zelkor/TimeRandomBindings.h"
#include "Runtime/Zelkor/TransformBindings.h"
#include "Runtime/Zelkor/WWWBindings.h"
// Meshes, mesh filters and spherical harmonics.
#include "Runtime/Zelkor/MeshBindings.h"
#include "Runtime/Zelkor/SphericalHarmonicsBindings.h"
// Cameras and displays.
#include "Runtime/Zelkor/CameraBindings.h"
#include "Runtime/Zelkor/DisplayBindings.h"
// Notifications, ads, culling groups, gradients and the keyboard.
#include "Runtime/Zelkor/CullingGroupBindings.h"
#include "Runtime/Zelkor/LocalNotificationBindings.h"
// Game Center.
#include "Runtime/Zelkor/GameCenterBindings.h"

namespace
{
// Upper bound of the table; a program that adds more modules than this needs a larger number here.
constexpr int kMaxModules = 32;
// Entries 0 to s_ModuleCount - 1 are filled and never null, so the walk below calls them
// unchecked.
void (*s_Modules[kMaxModules])();
int s_ModuleCount = 0;
} // namespace

// Called from static initialisers: plain storage, no constructor to run first.
void AddModuleInternalCalls(void (*registration)())
{
    // A null pointer is ignored, and so is any registration once 32 are stored, without a report.
    // Duplicates are not looked for: a function added twice is called twice.
    if (registration != nullptr && s_ModuleCount < kMaxModules)
        s_Modules[s_ModuleCount++] = registration;
}

// Module by module; names are unique, so the order shows nowhere.
void RegisterAllInternalCalls()
{
    // A new binding file needs its include above and its call in this list, unless it adds itself
    // through AddModuleInternalCalls.
    RegisterObjectBindings();
    RegisterMathBindings();
    RegisterBehaviourBindings();
    RegisterInputBindings();
    RegisterTimeRandomBindings();
    RegisterLightBindings();
    RegisterComponentBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterApplicationBindings();
    RegisterPlayerPrefsBindings();
    RegisterRectTransformBindings();
    RegisterResourcesBindings();
    RegisterAsyncOperationBindings();
    RegisterAssetBundleBindings();
    RegisterColorParsingBindings();
    RegisterWWWBindings();
    RegisterAudioBindings();
    RegisterPhysicsBindings();
    RegisterPhysics2DBindings();
    RegisterSpriteBindings();
    RegisterRendererBindings();
    RegisterShaderBindings();
    RegisterMaterialBindings();
    RegisterTextureBindings();
    RegisterGraphicsBindings();
    RegisterMeshBindings();
    RegisterSphericalHarmonicsBindings();
    // Cameras and displays.
    RegisterCameraBindings();
    RegisterDisplayBindings();
    // Notifications, ads, culling groups, gradients and the keyboard.
    RegisterLocalNotificationBindings();
    RegisterCullingGroupBindings();
    // Game Center.
    RegisterGameCenterBindings();
    // The count is read anew on each turn, so a module that adds another one while registering
    // still gets it called in this pass.
    for (int i = 0; i < s_ModuleCount; ++i)
        s_Modules[i]();
}
