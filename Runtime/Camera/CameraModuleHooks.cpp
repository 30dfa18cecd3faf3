#include "Runtime/Camera/CameraModuleHooks.h"

namespace
{
CameraScriptEventHook s_ScriptEventHook = nullptr;
CameraLODHooks s_LODHooks;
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

const CameraLODHooks& GetCameraLODHooks()
{
    return s_LODHooks;
}
