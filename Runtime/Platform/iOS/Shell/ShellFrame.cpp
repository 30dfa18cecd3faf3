/*
 * Runs one engine frame per repaint and switches the player between running and paused.
 * RepaintFrame opens the main display's frame, runs a single PlayerLoop inside it, then ends and
 * commits it. The pause state gates only the input step here; the loop call does not test it.
 */
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"

#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"

namespace
{
int s_Frames = 0;
} // namespace

void SetPlayerPaused(bool paused)
{
    SetPlayerPauseState(paused ? kPlayerPausedNotRendering : kPlayerRunning);
    GetStandardUserDefaults().Synchronize();
}

bool IsPlayerPausedRendering()
{
    // Matches the one paused state that SetPlayerPaused sets; another paused state would answer
    // false here, while UpdateInputBeforeFrame would still skip its work.
    return GetPlayerPauseState() == kPlayerPausedNotRendering;
}

void UpdateInputBeforeFrame()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    if (GetShellEngineHooks().readMotion != nullptr)
        GetShellEngineHooks().readMotion();
    ProcessTouchFrame();
}

void RunPlayerLoopFrame(bool flag)
{
    const ShellEngineHooks& hooks = GetShellEngineHooks();
    if (hooks.beforePlayerLoop != nullptr)
        hooks.beforePlayerLoop();
    PlayerLoop(flag, !flag, nullptr);
    ++s_Frames;
    const InputManager* input = GetInputManager();
    // Tested after PlayerLoop, so a quit requested during this frame is acted on before the
    // afterPlayerLoop hook and before RepaintFrame ends the frame.
    if (input != nullptr && input->quitRequested)
    {
        ShutdownEngineFromShell();
        ExitFromShell(0);
    }
    if (hooks.afterPlayerLoop != nullptr)
        hooks.afterPlayerLoop();
}

void PlayerLoopFromShell()
{
    RunPlayerLoopFrame(false);
}

void RepaintFrame()
{
    // The main context stays current on the thread that owns the device
    // (every display shares it).
    UpdateInputBeforeFrame();
    BeginMainDisplayFrame();
    PlayerLoopFromShell();
    EndFrameRenderingOnDisplays();
    CommitMetalCommandBuffer();
}

int GetShellFrameCount()
{
    return s_Frames;
}
