/*
 * Starts the engine in steps: the script runtime, the "res:" files and the engine without
 * graphics, then the graphics device with statistics, motion and touches, then the first scene.
 * The hooks, the data folder and the command line are static state that must be set before the
 * step that reads it. A failing start step ends in ExitFromShell, so an installed exit function
 * receives its status.
 */
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"

#include "Platform/Media/VirtualCamera.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Zelkor/ZelkorManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{
ShellEngineHooks s_Hooks;
ShellExitFunction s_Exit = nullptr;
std::string s_DataFolder;
int s_Argc = 0;
// Only the pointer is kept, so the argument array must live until InitEngineFromBundle has used
// it.
const char* const* s_Argv = nullptr;

std::string JoinPath(const std::string& folder, const char* name)
{
    // An empty folder gives the bare name, a path relative to the working directory.
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

[[noreturn]] void FailStartStep(const char* message)
{
    PrintConsole("   %s\n", message);
    ExitFromShell(1);
}

// The scripts are linked in: the managed folder holds no code to load, but
// one that is there and cannot be read as a folder is a damaged bundle.
bool IsUsableManagedFolder(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return true;
    return S_ISDIR(info.st_mode) && ::access(path.c_str(), R_OK | X_OK) == 0;
}
} // namespace

void SetShellEngineHooks(const ShellEngineHooks& hooks)
{
    s_Hooks = hooks;
}

const ShellEngineHooks& GetShellEngineHooks()
{
    return s_Hooks;
}

void SetShellExitFunction(ShellExitFunction function)
{
    s_Exit = function;
}

void ExitFromShell(int status)
{
    std::fflush(stdout);
    // If the installed function returns, exit still runs, which keeps the promise of [[noreturn]].
    if (s_Exit != nullptr)
        s_Exit(status);
    std::exit(status);
}

void SetShellDataFolder(const std::string& folder)
{
    s_DataFolder = folder;
}

std::string GetShellDataFolder(const std::string& bundlePath)
{
    return s_DataFolder.empty() ? JoinPath(bundlePath, "Data") : s_DataFolder;
}

void SetShellCommandLine(int argc, const char* const* argv)
{
    s_Argc = argc;
    s_Argv = argv;
}

void InitEngineFromBundle(const char* bundlePath)
{
    const std::string bundle = bundlePath != nullptr ? bundlePath : "";
    const std::string dataPath = GetShellDataFolder(bundle);
    const std::string managedPath = JoinPath(dataPath, "Managed");
    // The folder is checked first, so the script runtime is never started on a damaged one.
    if (!IsUsableManagedFolder(managedPath) ||
        !InitializeScriptRuntime(managedPath.c_str(), managedPath.c_str(), s_Argc, s_Argv))
        FailStartStep("Zelkor intialization failed");
    MountResourceFileSystemHandler();
    if (!PlayerInitEngineNoGraphics(dataPath, bundle))
        FailStartStep("engine intialization failed");

    ScreenManager& screen = GetScreenManager();
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings != nullptr)
    {
        const struct
        {
            bool allowed;
            int orientation;
        } allowed[] = {
            {settings->allowedAutorotateToPortrait, kPortrait},
            {settings->allowedAutorotateToPortraitUpsideDown, kPortraitUpsideDown},
            {settings->allowedAutorotateToLandscapeRight, kLandscapeRight},
            {settings->allowedAutorotateToLandscapeLeft, kLandscapeLeft},
        };
        for (const auto& entry : allowed)
        {
            // Orientation codes count from 1 and mask bits from 0: landscape right, code 4, sets
            // bit 3, the value 8.
            if (entry.allowed)
                screen.SetAllowedOrientation(1u << (entry.orientation - 1), true);
        }
    }
    // Missing settings count as 0, which requests portrait; an unknown setting gives -1 and
    // requests nothing.
    const int request = OrientationRequestFromSettings(settings != nullptr ? settings->defaultScreenOrientation : 0);
    if (request > 0)
        screen.RequestOrientation(request);
}

void InitEngineGraphicsFromShell()
{
    // The hook's success is not enough: the engine's own device pointer must be set too, since the
    // steps below build on it.
    if (s_Hooks.createGraphicsDevice == nullptr || !s_Hooks.createGraphicsDevice() ||
        GetUncheckedGfxDevice() == nullptr)
        FailStartStep("gfx device intialization failed");
    // The shell hears of the device before the player's graphics start, so this call does not mean
    // that they succeeded.
    NotifyGfxInited();
    if (!PlayerInitEngineGraphics())
        FailStartStep("gfx intialization failed");
    SendHardwareStatistics(&PlayerHardwareStatisticsRequest());
    if (s_Hooks.startMotion != nullptr)
        s_Hooks.startMotion();
    InitTouches();
}

void LoadFirstSceneFromShell()
{
    LoadFirstScene();
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->BeginFrameStats();
}

int OrientationRequestFromSettings(int defaultScreenOrientation)
{
    // Indexed by the setting's value, so the order matters: 2 is landscape right (code 4) and 3 is
    // landscape left (code 3).
    static constexpr int kRequests[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft, kAutoRotation};
    if (defaultScreenOrientation < 0 || defaultScreenOrientation > 4)
        return -1;
    return kRequests[defaultScreenOrientation];
}

int GetMediaAuthorizationStatus(int kind)
{
    return media::GetCaptureAuthorizationStatus(kind);
}

void NotifyGfxInited()
{
    if (s_Hooks.gfxInited != nullptr)
        s_Hooks.gfxInited();
}
