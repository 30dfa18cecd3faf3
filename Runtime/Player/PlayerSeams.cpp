#include "Runtime/Player/PlayerSeams.h"

void UploadQueuedTexturesToDevice() {}

void UpdateWebStreams() {}
void TemporaryRenderTexturePoolFrameStep(int) {}
void ReleaseTemporaryRenderTextures() {}
void DeliverDeferredPlatformEvents() {}
void ReleaseMainThreadQueuedObjects() {}
void RendererSceneBeginFrame() {}
void RendererSceneEndFrame() {}
void RenderersPreRenderUpdate() {}
void ProceduralTexturesUpdate(bool) {}
void UpdateAllSkinnedMeshes() {}
void JobSchedulerFrameUpkeep() {}
void RenderAllCameras() {}
void GfxDeviceEndFrame() {}
void GfxDevicePresentFrame() {}
void GfxDeviceFrameReset() {}
bool ScreenManagerApplyPendingResolution()
{
    return false;
}
void ScreenManagerSetCursorInsideWindow(bool) {}
void ScreenManagerReleaseCursor() {}
void ScreenManagerRestoreCursor() {}
int ScreenWidth()
{
    return 640;
}
int ScreenHeight()
{
    return 1136;
}
void GUIEventManagerClear() {}
void ApplyPendingShaderChanges() {}
void ShaderSystemCleanup() {}
void TextModuleClearCaches() {}
void ReleaseMaterialsGPUData() {}
void DeliverQueuedGameCenterCallback() {}

void NetworkManagersUpdate() {}
void NetworkManagersOnQuit() {}

void FlushPlatformPreferences() {}
void CleanupPlatformInput() {}

void InvokeSendMouseEvents(int) {}
void InvokeNetworkStaticUpdate() {}
namespace
{
void (*s_ScriptRuntimeShutdown)() = nullptr;
void (*s_SendMessageQueueProcessor)() = nullptr;
} // namespace
void ProcessSendMessageQueue()
{
    if (s_SendMessageQueueProcessor != nullptr)
        s_SendMessageQueueProcessor();
}
void SetSendMessageQueueProcessor(void (*process)())
{
    s_SendMessageQueueProcessor = process;
}
void ShutdownScriptRuntime()
{
    if (s_ScriptRuntimeShutdown != nullptr)
        s_ScriptRuntimeShutdown();
}
void SetScriptRuntimeShutdown(void (*shutdown)())
{
    s_ScriptRuntimeShutdown = shutdown;
}
void GfxDeviceBeginNativeCallback() {}
void GfxDeviceEndNativeCallback() {}
