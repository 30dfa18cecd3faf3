#pragma once
// The plain C entry functions through which the application shell starts
// the engine, in two halves: without graphics at launch
// (InitEngineFromBundle), graphics and the first scene at the first
// activation (InitEngineGraphicsFromShell, LoadFirstSceneFromShell). A
// failed step prints "   <message>" and ends the process with status 1.
#include <string>

// What only the shell can do: it links every library, which this one may
// not name. Unset hooks do nothing (and creation then fails).
struct ShellEngineHooks
{
    // The graphics device of the selected API; false, with the reason
    // logged, when none results.
    bool (*createGraphicsDevice)() = nullptr;
    // After the engine's clean-up: the device, its window and context.
    void (*destroyGraphicsDevice)() = nullptr;
    // NotifyGfxInited: the delegate's callbackGfxInited.
    void (*gfxInited)() = nullptr;
    // Around the frame's PlayerLoop (the player tool's frame report).
    void (*beforePlayerLoop)() = nullptr;
    void (*afterPlayerLoop)() = nullptr;
    // The motion sensors: started with graphics, read before each running
    // frame's touch frame.
    void (*startMotion)() = nullptr;
    void (*readMotion)() = nullptr;
};
void SetShellEngineHooks(const ShellEngineHooks& hooks);
const ShellEngineHooks& GetShellEngineHooks();

// How the entry functions end the process (tests record the status and
// throw instead); null restores exit.
using ShellExitFunction = void (*)(int status);
void SetShellExitFunction(ShellExitFunction function);
[[noreturn]] void ExitFromShell(int status);

// The data folder in place of <bundle>/Data (the command line's --data);
// empty restores it.
void SetShellDataFolder(const std::string& folder);
std::string GetShellDataFolder(const std::string& bundlePath);

// The arguments the script runtime is started with.
void SetShellCommandLine(int argc, const char* const* argv);

void InitEngineFromBundle(const char* bundlePath);
void InitEngineGraphicsFromShell();
void LoadFirstSceneFromShell();

// The player settings' defaultScreenOrientation as an orientation request:
// 0..4 give 1, 2, 4, 3, 5; any other value -1 (the request stays).
int OrientationRequestFromSettings(int defaultScreenOrientation);

// Capture authorization for camera capture: kind 1 video, 2 audio. 0 not
// asked yet, 1 authorized, 2 denied or restricted, 2 for any other kind;
// the media layer's permission (authorized unless set otherwise).
int GetMediaAuthorizationStatus(int kind);

// The engine's clean-up at termination or after a script's quit: the "res:"
// files unmounted, PlayerCleanup(true), the device, the runtime. Nothing
// once the runtime is down.
void ShutdownEngineFromShell();

void NotifyGfxInited();
