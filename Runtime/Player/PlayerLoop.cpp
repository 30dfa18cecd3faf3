/*
 * Runs one frame: time and input first, then the fixed steps, the updates, the late updates, and
 * at the end rendering and the present. Work that belongs to other libraries is reached through
 * the step slots, so the order of the calls here is the order those libraries see. The timing
 * statistics are shared by the whole file: the timed groups add to them during the frame, and the
 * present hands them to the graphics device and clears them. The graphics device can become
 * invalid in the middle of a frame, so steps that need it test it again just before they run.
 */
#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"

#include <cmath>

namespace
{
FrameTimingStats s_FrameTimingStats;
// Raised while a frame runs. Each way out of the loop after that point has to lower it, or the
// next frame would be refused as recursive.
bool s_InPlayerLoop = false;
bool s_FrameRendered = false;
bool s_FirstPresent = false;
int s_TargetFrameRate = -1;

void Step(PlayerStep step)
{
    CallPlayerStep(step);
}

// The mask picks which delayed calls are due at this point of the frame; without a manager there
// is nothing to run.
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
    // Adds instead of assigning, since several groups run more than once a frame. With two fixed
    // steps, delayedCallsAndCoroutines sums five spans: the frame start, one for each fixed step,
    // and the two dynamic passes. The cast follows the field's type, which is unsigned for
    // fixedBehaviourUpdate and signed for the others.
    field += Field(GetCurrentTicks() - start);
}
} // namespace

const FrameTimingStats& GetFrameTimingStats()
{
    return s_FrameTimingStats;
}

void SetTargetFrameRate(int frameRate)
{
    // Stored before the notification, so code that asks for the rate while being notified already
    // reads the new one.
    s_TargetFrameRate = frameRate;
    // The display link adopts the new rate through the shell.
    NotifyFramerateChange(frameRate);
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

// Within the loop this is true from the end of RenderFrame until the present, which is the time in
// which the end-of-frame delayed calls run.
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
    PlayerScreen& screen = GetPlayerScreen();
    // Both edges count as inside: on a screen 640 wide, x = 0 and x = 640 are inside, x = 640.5 is
    // not.
    const bool inside = x >= 0.0f && y >= 0.0f && x <= float(screen.GetWidth()) && y <= float(screen.GetHeight());
    screen.SetCursorInsideWindow(inside);
}

// The GUI is drawn with sRGB writing off. The previous state is put back afterwards, so later
// drawing does not inherit the change.
void RenderGUILayer()
{
    PlayerGraphicsDevice& device = GetPlayerGraphicsDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    Step(PlayerStep::kIMGUIDraw);
    device.SetSRGBWrite(sRGBWrite);
}

void EndOfFrameDelayedCalls()
{
    UpdateDelayedCalls(kModeEndOfFrame);
    Step(PlayerStep::kEndOfFrame);
}

void PresentFrame()
{
    // The statistics must be handed over before they are reset below, or the device would receive
    // zeros.
    GetPlayerGraphicsDevice().PresentFrame(s_FrameTimingStats);
    s_FrameRendered = false;
    s_FrameTimingStats = FrameTimingStats();
}

void MaybePresentFrame()
{
    PresentFrame();
    s_FirstPresent = true;
}

// Also callable outside the loop, so it tests the device itself. Each successful recovery leads to
// another test, and drawing starts only once the device reports valid. If recovery fails, it
// returns with s_FrameRendered unchanged.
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
    Step(PlayerStep::kRenderCameras);
    PlayerGraphicsDevice& device = GetPlayerGraphicsDevice();
    // A frame that is already open is continued, not begun a second time.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    Step(PlayerStep::kCanvasDrawOverlay);
    RenderGUILayer();
    device.DeleteAllDeformedMeshBuffers();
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
    Step(PlayerStep::kFrameStartA);
    Step(PlayerStep::kFrameStartB);
    Step(PlayerStep::kAfterRecursionGuard);

    // Recovery is tried only when the device is invalid. One successful attempt is enough to go on
    // without a second test, which is why later steps ask IsGfxDeviceValid again.
    const bool deviceValid = IsGfxDeviceValid() || GfxDeviceHandleInvalidState();
    if (!deviceValid)
    {
        LogPlain("Skipped frame because GfxDevice is in invalid state (device lost)");
        // Time and the first three slots have already advanced for this frame; everything after
        // them is skipped.
        s_InPlayerLoop = false;
        return;
    }
    // Refers to the shared statistics themselves, so it stays usable after the present resets
    // them.
    FrameTimingStats& stats = s_FrameTimingStats;

    Step(PlayerStep::kAfterDeviceCheck);
    if (!batchMode)
        UpdateCursorInsideWindow();
    Step(PlayerStep::kWebStreams);
    GetPreloadManager().UpdatePreloading();
    if (rendering)
        Step(PlayerStep::kRendererSceneBeginFrame);
    Step(PlayerStep::kTemporaryRenderTextures);
    Step(PlayerStep::kTextFrame);
    Step(PlayerStep::kCanvasFrameStart);
    // Input is processed before any delayed call, fixed step or update, so they all work from this
    // frame's input.
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeFrameStart); });
    // Compares with a tolerance: a scale of 0.0000005 counts as stopped, 0.00001 does not.
    if (std::fabs(GetTimeScale()) <= 1e-6f)
        Step(PlayerStep::kTimeScaleZero);
    Step(PlayerStep::kDeferredPlatformEvents);
    Step(PlayerStep::kMainThreadRelease);
    Step(PlayerStep::kDirectorAdvanceFrame);

    int fixedSteps = 0;
    TimeManager* time = GetTimeManager();
    // Runs as many fixed steps as the time manager grants, which may be none. With three grants
    // the bodies run three times, but kPhysicsFirstFixedStep only in the first, and fixedStepCount
    // becomes 3.
    while (time != nullptr && time->StepFixedTime())
    {
        Step(PlayerStep::kDirectorAdvanceFixed);
        if (fixedSteps == 0)
            Step(PlayerStep::kPhysicsFirstFixedStep);
        Step(PlayerStep::kAudioFixedUpdate);
        Timed(stats.fixedBehaviourUpdate,
              []
              {
                  if (FixedBehaviourManager* fixed = GetFixedBehaviourManager())
                      fixed->Update();
                  Step(PlayerStep::kDirectorPhase0);
              });
        Timed(stats.animation, [] { Step(PlayerStep::kAnimationFixedStep); });
        // Physics follows the fixed behaviour updates and the animation step, so it simulates with
        // what they have just changed.
        Timed(stats.fixedPhysics,
              []
              {
                  Step(PlayerStep::kPhysicsFixedStep);
                  Step(PlayerStep::kPhysics2DFixedStep);
              });
        Step(PlayerStep::kDirectorPhase1);
        Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeFixedStep); });
        ++fixedSteps;
        // Looked up again after the steps have run, so the loop ends if the manager is gone.
        time = GetTimeManager();
    }
    stats.fixedStepCount = fixedSteps;

    // Comes after the last fixed step and also runs in frames that had none.
    Step(PlayerStep::kPhysicsInterpolate);
    Step(PlayerStep::kPhysics2DInterpolate);
    Step(PlayerStep::kIMGUIInput);
    if (BuildSettings* build = GetBuildSettingsIfExists(); build != nullptr && build->usesOnMouseEvents)
        Step(PlayerStep::kSendMouseEvents);
    Step(PlayerStep::kBeforeSpeedTreeWind);
    Step(PlayerStep::kSpeedTreeWind);
    Timed(stats.behaviourUpdate,
          []
          {
              if (BehaviourManager* behaviours = GetBehaviourManager())
                  behaviours->Update();
              Step(PlayerStep::kDirectorPhase2);
          });
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeDynamicFrame); });
    Step(PlayerStep::kAfterUpdateCalls);
    Timed(stats.animation,
          []
          {
              Step(PlayerStep::kDirectorPhase3);
              Step(PlayerStep::kAnimation);
              Step(PlayerStep::kDirectorPhase4);
          });
    if (GameManager* network = GetGameManagerIfExists(kNetworkManager))
        network->NetworkUpdate();
    if (GameManager* master = GetGameManagerIfExists(kMasterServerInterface))
        master->NetworkUpdate();
    Step(PlayerStep::kNetworkStaticUpdate);
    Step(PlayerStep::kParticlesBeginFrame);
    Timed(stats.behaviourUpdate,
          []
          {
              if (LateBehaviourManager* late = GetLateBehaviourManager())
                  late->Update();
              for (PlayerStep step : {PlayerStep::kCanvasAfterLateUpdate, PlayerStep::kCanvasPlaceInFrontOfCamera,
                                      PlayerStep::kCanvasWillRender, PlayerStep::kAfterCanvasA,
                                      PlayerStep::kAfterCanvasB, PlayerStep::kDirectorPhase5})
                  Step(step);
          });
    // A second pass with the same mode as after the updates, this time behind the late updates and
    // the canvas steps.
    Timed(stats.delayedCallsAndCoroutines, [] { UpdateDelayedCalls(kModeDynamicFrame); });
    Step(PlayerStep::kAudioUpdate);
    Step(PlayerStep::kLegacyParticles);
    if (rendering && IsGfxDeviceValid())
        Step(PlayerStep::kPhysicsCloth);
    Step(PlayerStep::kParticlesEndFrame);
    Step(PlayerStep::kProceduralTextures);
    Step(PlayerStep::kRenderersPreRender);
    Step(PlayerStep::kGlobalIllumination);
    if (callback != nullptr)
        callback->Call();
    Timed(stats.skinning,
          [&]
          {
              if (rendering && IsGfxDeviceValid())
                  Step(PlayerStep::kSkinnedMeshes);
          });
    Step(PlayerStep::kSendMessageQueue);
    if (UpdateManager* updates = GetUpdateManager())
        updates->Update();
    // The second of the callback's two calls; skinning, queued messages and the update manager lie
    // between them.
    if (callback != nullptr)
        callback->Call();
    if (rendering && IsGfxDeviceValid())
    {
        Step(PlayerStep::kAudioAfterRender);
        Step(PlayerStep::kDirectorPhase6);
    }
    Step(PlayerStep::kCanvasCullWorld);
    Step(PlayerStep::kJobUpkeep);
    Step(PlayerStep::kCanvasCullCamera);
    if (rendering)
    {
        // The present clears the statistics, so this frame's rendering
        // time reaches the platform with the next frame's.
        const uint64_t start = GetCurrentTicks();
        // Batch mode renders the cameras only: no overlay canvases, no GUI layer and no present.
        if (batchMode)
            Step(PlayerStep::kRenderCameras);
        else
            RenderFrame();
        // Runs in both modes, but only in frames that render, and before the present, while the
        // finished frame has not yet been handed over.
        EndOfFrameDelayedCalls();
        if (!batchMode)
        {
            GetPlayerGraphicsDevice().EndFrame();
            MaybePresentFrame();
        }
        stats.rendering += int64_t(GetCurrentTicks() - start);
    }
    Step(PlayerStep::kRendererSceneEndFrame);
    // A pending resolution is applied only here, after the frame has been presented, so the screen
    // size does not change through this call while the frame is being drawn.
    if (GetPlayerScreen().ApplyPendingResolution())
    {
        s_FrameRendered = false;
        s_FirstPresent = false;
    }
    // Cleared late, so updates, rendering and end-of-frame calls have all seen this frame's input.
    if (InputManager* input = GetInputManager())
        input->ClearFrameInput();
    Step(PlayerStep::kGUIEventsClear);
    Step(PlayerStep::kShaderChanges);
    GetMemoryManager().EndOfFrame(false);
    Step(PlayerStep::kGameCenterCallback);
    GetPlayerGraphicsDevice().ResetFrame();
    s_InPlayerLoop = false;
}
