#pragma once
// What the player's start-up, loop and loading ask of subsystems that are
// not built yet. Each is named after what replaces it and does nothing (or
// answers "nothing to do") until the subsystem wires the real thing in.

// Texture uploads queued by loading threads.
void UploadQueuedTexturesToDevice();

// The graphics device's validity (and the tests' lost device).
#include "Runtime/Player/PlayerServices.h"

// Frame steps of the loop.
void UpdateWebStreams();
void TemporaryRenderTexturePoolFrameStep(int frameLimit);
void ReleaseTemporaryRenderTextures();
void DeliverDeferredPlatformEvents();
void ReleaseMainThreadQueuedObjects();
void RendererSceneBeginFrame();
void RendererSceneEndFrame();
void RenderersPreRenderUpdate();
void ProceduralTexturesUpdate(bool force);
void UpdateAllSkinnedMeshes();
void JobSchedulerFrameUpkeep();
void RenderAllCameras();
void GfxDeviceEndFrame();
void GfxDevicePresentFrame();
void GfxDeviceFrameReset();
bool ScreenManagerApplyPendingResolution();
void ScreenManagerSetCursorInsideWindow(bool inside);
void ScreenManagerReleaseCursor();
void ScreenManagerRestoreCursor();
// Screen size in pixels for the cursor test.
int ScreenWidth();
int ScreenHeight();
void GUIEventManagerClear();
void ApplyPendingShaderChanges();
void ShaderSystemCleanup();
void TextModuleClearCaches();
void ReleaseMaterialsGPUData();
void DeliverQueuedGameCenterCallback();

// Audio through the audio module's interface (AudioCalls.cpp); nothing
// happens while no audio module is registered.
void AudioModuleFixedUpdate();
void AudioModuleUpdate();
void AudioModuleAfterRender();
void AudioModuleSetPause(bool paused);
void AudioModuleOnQuit();

// The network managers' per-frame update and quit notification.
void NetworkManagersUpdate();
void NetworkManagersOnQuit();

// Flushing stored preferences and the platform input layer at clean-up.
void FlushPlatformPreferences();
void CleanupPlatformInput();

// Script methods the loop invokes by name, once the script bridge can.
void InvokeSendMouseEvents(int mode);
void InvokeNetworkStaticUpdate();
// The script send-message queue's delivery once a frame: what the shell set
// (the queue lives in the script bridge), else nothing.
void ProcessSendMessageQueue();
void SetSendMessageQueueProcessor(void (*process)());
// The script runtime's shut-down at player clean-up: what the shell set
// (the player does not link the script bridge), else nothing.
void ShutdownScriptRuntime();
void SetScriptRuntimeShutdown(void (*shutdown)());
// The device's bracket around a native plug-in's render callback.
void GfxDeviceBeginNativeCallback();
void GfxDeviceEndNativeCallback();
