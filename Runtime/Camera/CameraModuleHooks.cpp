/*
 * Holds the callbacks that modules install for cameras in file-level statics, with a plain setter
 * and getter for each. Setting replaces the whole stored value, so a later installer overwrites an
 * earlier one instead of adding to it.
 */
#include "Runtime/Camera/CameraModuleHooks.h"

#include "Runtime/Camera/ShadowCullingHooks.h"

namespace
{
CameraScriptEventHook s_ScriptEventHook = nullptr;
CameraLODHooks s_LODHooks;
CameraShadowCullingHooks s_ShadowCullingHooks;
} // namespace

void SetCameraScriptEventHook(CameraScriptEventHook hook)
{
    s_ScriptEventHook = hook;
}

CameraScriptEventHook GetCameraScriptEventHook()
{
    return s_ScriptEventHook;
}

void SetCameraLODHooks(const CameraLODHooks& hooks)
{
    s_LODHooks = hooks;
}

// Returns the stored structure itself: a caller that keeps the reference sees hooks set later.
const CameraLODHooks& GetCameraLODHooks()
{
    return s_LODHooks;
}

void SetCameraShadowCullingHooks(const CameraShadowCullingHooks& hooks)
{
    s_ShadowCullingHooks = hooks;
}

const CameraShadowCullingHooks& GetCameraShadowCullingHooks()
{
    return s_ShadowCullingHooks;
}

CallbackList<ShadowCasterCallback>& GetShadowCasterCallbacks()
{
    // Zeroed before any module registers, like the engine's other lists.
    static CallbackList<ShadowCasterCallback> s_List;
    return s_List;
}
