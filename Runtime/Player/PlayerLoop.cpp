#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSeams.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"

#include <cmath>

namespace
{
FrameTimingStats s_FrameTimingStats;
bool s_InPlayerLoop = false;
bool s_FrameRendered = false;
bool s_FirstPresent = false;
int s_TargetFrameRate = -1;

void Hook(int slot)
{
    GetModuleHookTable().Call(slot);
}

void UpdateDelayedCalls(int modeMask)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(modeMask);
}

// Adds the ticks the body takes to one field of the statistics.
template <class Field, class Body> void Timed(Field& field, Body body)
{
    const uint64_t start = GetCurrentTicks();
    body();
    field += Field(GetCurrentTicks() - start);
}
} // namespace

ModuleHookTable& GetModuleHookTable()
{
    static ModuleHookTable table;
    return table;
}

const FrameTimingStats& GetFrameTimingStats()
{
    return s_FrameTimingStats;
}

void SetTargetFrameRate(int frameRate)
{
    s_TargetFrameRate = frameRate;
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

bool IsFrameRendered()
{
    return s_FrameRendered;
}

void UpdateCursorInsideWindow()
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    const float x = input->mousePosition[0];
    const float y = input->mousePosition[1];
    const bool inside = x >= 0.0f && y >= 0.0f && x <= float(ScreenWidth()) && y <= float(ScreenHeight());
    ScreenManagerSetCursorInsideWindow(inside);
}

void RenderGUILayer()
{
    // sRGB writing is off for the GUI on the null device already.
    Hook(40);
}

void EndOfFrameDelayedCalls()
{
    UpdateDelayedCalls(kModeEndOfFrame);
    Hook(39);
}

void PresentFrame()
{
    GfxDevicePresentFrame();
    s_FrameRendered = false;
    s_FrameTimingStats = FrameTimingStats();
}

void MaybePresentFrame()
{
    PresentFrame();
    s_FirstPresent = true;
}

void RenderFrame()
{
    while (!IsGfxDeviceValid())
    {
        if (!GfxDeviceHandleInvalidState())
        {
            LogPlain("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    RenderAllCameras();
    Hook(13);
    RenderGUILayer();
    s_FrameRendered = true;
}

void PlayerLoop(bool batchMode, bool rendering, PlayerLoopCallback* callback)
{
    // The guard comes first, so a nested call leaves time and the early
    // hooks alone.
    if (s_InPlayerLoop)
    {
        LogError("PlayerLoop called recursively!");
        return;
    }
    s_InPlayerLoop = true;
    if (TimeManager* time = GetTimeManager())
        time->Update();
    Hook(18);
    Hook(17);
    Hook(37);

    const bool deviceValid = IsGfxDeviceValid() || GfxDeviceHandleInvalidState();
    if (!deviceValid)
    {
        LogPlain("Skipped frame because GfxDevice is in invalid state (device lost)");
        s_InPlayerLoop = false;
        return;
    }
    FrameTimingStats& stats = s_FrameTimingStats;

    Hook(34);
    if (!batchMode)
        UpdateCursorInsideWindow();
    UpdateWebStreams();
    GetPreloadManager().UpdatePreloading();
    if (rendering)
        RendererSceneBeginFrame();
    TemporaryRenderTexturePoolFrameStep(15);
    Hook(19);
    Hook(14);
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeFrameStart); });
    if (std::fabs(GetTimeScale()) <= 1e-6f)
        Hook(4);
    DeliverDeferredPlatformEvents();
    ReleaseMainThreadQueuedObjects();
    Hook(30);

    int fixedSteps = 0;
    TimeManager* time = GetTimeManager();
    while (time != nullptr && time->StepFixedTime())
    {
        Hook(31);
        if (fixedSteps == 0)
            Hook(6);
        AudioModuleFixedUpdate();
        Timed(stats.fixedBehaviourUpdate,
              []
              {
                  if (FixedBehaviourManager* fixed = GetFixedBehaviourManager())
                      fixed->Update();
                  Hook(25);
              });
        Timed(stats.animation, [] { Hook(10); });
        Timed(stats.fixedPhysics,
              []
              {
                  Hook(2);
                  Hook(8);
              });
        Hook(28);
        Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeFixedStep); });
        ++fixedSteps;
        time = GetTimeManager();
    }
    stats.fixedStepCount = fixedSteps;

    Hook(3);
    Hook(7);
    Hook(41);
    if (BuildSettings* build = GetBuildSettingsIfExists(); build != nullptr && build->usesOnMouseEvents)
        InvokeSendMouseEvents(1);
    Hook(0);
    Hook(32);
    Timed(stats.behaviourUpdate,
          []
          {
              if (BehaviourManager* behaviours = GetBehaviourManager())
                  behaviours->Update();
              Hook(23);
          });
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeDynamicFrame); });
    Hook(1);
    Timed(stats.animation,
          []
          {
              Hook(26);
              Hook(10);
              Hook(27);
          });
    if (GameManager* network = GetGameManagerIfExists(kNetworkManager))
        network->NetworkUpdate();
    if (GameManager* master = GetGameManagerIfExists(kMasterServerInterface))
        master->NetworkUpdate();
    InvokeNetworkStaticUpdate();
    Hook(20);
    Timed(stats.behaviourUpdate,
          []
          {
              if (LateBehaviourManager* late = GetLateBehaviourManager())
                  late->Update();
              for (int slot : {14, 15, 16, 36, 38, 24})
                  Hook(slot);
          });
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeDynamicFrame); });
    AudioModuleUpdate();
    Hook(22);
    if (rendering && IsGfxDeviceValid())
        Hook(5);
    Hook(21);
    ProceduralTexturesUpdate(false);
    RenderersPreRenderUpdate();
    Hook(33);
    if (callback != nullptr)
        callback->Call();
    Timed(stats.skinning,
          [&]
          {
              if (rendering && IsGfxDeviceValid())
                  UpdateAllSkinnedMeshes();
          });
    ProcessSendMessageQueue();
    if (UpdateManager* updates = GetUpdateManager())
        updates->Update();
    if (callback != nullptr)
        callback->Call();
    if (rendering && IsGfxDeviceValid())
    {
        AudioModuleAfterRender();
        Hook(29);
    }
    Hook(11);
    JobSchedulerFrameUpkeep();
    Hook(12);
    if (rendering)
    {
        // The present clears the statistics, so this frame's rendering
        // time reaches the platform with the next frame's.
        const uint64_t start = GetCurrentTicks();
        if (batchMode)
            RenderAllCameras();
        else
            RenderFrame();
        EndOfFrameDelayedCalls();
        if (!batchMode)
        {
            GfxDeviceEndFrame();
            MaybePresentFrame();
        }
        stats.rendering += int64_t(GetCurrentTicks() - start);
    }
    RendererSceneEndFrame();
    if (ScreenManagerApplyPendingResolution())
    {
        s_FrameRendered = false;
        s_FirstPresent = false;
    }
    if (InputManager* input = GetInputManager())
        input->ClearFrameInput();
    GUIEventManagerClear();
    ApplyPendingShaderChanges();
    GetMemoryManager().EndOfFrame(false);
    DeliverQueuedGameCenterCallback();
    GfxDeviceFrameReset();
    s_InPlayerLoop = false;
}
