/*
 * Registers the native functions that scripts can call: first the fixed list of binding groups,
 * then whatever modules have added. AddModuleInternalCalls only stores a function, and
 * RegisterAllInternalCalls runs the stored ones later, so a module must be added before that call
 * to take part in it. The table is never emptied, and a second run would call everything again.
 */
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/ScriptBridge/ApplicationBindings.h"
#include "Runtime/ScriptBridge/AssetBundleBindings.h"
#include "Runtime/ScriptBridge/AsyncOperationBindings.h"
#include "Runtime/ScriptBridge/BehaviourBindings.h"
#include "Runtime/ScriptBridge/ColorParsingBindings.h"
#include "Runtime/ScriptBridge/ComponentBindings.h"
#include "Runtime/ScriptBridge/GameObjectBindings.h"
#include "Runtime/ScriptBridge/InputBindings.h"
#include "Runtime/ScriptBridge/LightBindings.h"
#include "Runtime/ScriptBridge/MathBindings.h"
#include "Runtime/ScriptBridge/ObjectBindings.h"
#include "Runtime/ScriptBridge/PlayerPrefsBindings.h"
#include "Runtime/ScriptBridge/RectTransformBindings.h"
#include "Runtime/ScriptBridge/ResourcesBindings.h"
#include "Runtime/ScriptBridge/ScriptingBindings.h"
#include "Runtime/ScriptBridge/SpriteBindings.h"
#include "Runtime/ScriptBridge/TimeRandomBindings.h"
#include "Runtime/ScriptBridge/TransformBindings.h"
#include "Runtime/ScriptBridge/WWWBindings.h"

namespace
{
constexpr int kMaxModules = 32;
// Zero-initialised before any static initialiser runs, so an early addition from another source
// file is not wiped out later.
void (*s_Modules[kMaxModules])();
int s_ModuleCount = 0;
} // namespace

// Called from static initialisers: plain storage, no constructor to run first.
void AddModuleInternalCalls(void (*registration)())
{
    // Null is ignored, and so is any function past the 32nd, without a message; more modules than
    // that need a larger kMaxModules.
    if (registration != nullptr && s_ModuleCount < kMaxModules)
        s_Modules[s_ModuleCount++] = registration;
}

// Module by module; names are unique, so the order shows nowhere.
void RegisterAllInternalCalls()
{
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
    // Runs in the order of addition, which across source files follows the unspecified order of
    // static initialisation. A module's function therefore must not rely on another module's
    // having run.
    for (int i = 0; i < s_ModuleCount; ++i)
        s_Modules[i]();
}
