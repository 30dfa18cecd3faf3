// The process entry: the options, the runtime set-up, the application's
// run under the controller class it names.
#include "Classes/ProcessEntry.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/PlayerClock.h"
#include "Platform/OS/ReplayFile.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include <gc/gc.h>

#include <csignal>
#include <cstdio>

namespace
{
// Where the modules of the script runtime would register; they are linked in.
void RegisterRuntimeModules() {}

ApplicationDelegate* MakeAppController()
{
    return new OrvexAppController();
}

int64_t PlayerUtcTicks()
{
    return System::DateTime::kUnixEpochTicks + OSClockUnixTicks();
}

int64_t PlayerLocalOffsetTicks(int64_t utcTicks)
{
    const int64_t seconds = (utcTicks - System::DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
    return OSClockLocalOffsetSeconds(seconds) * System::TimeSpan::kTicksPerSecond;
}

// The device and the clock the run plays on: the command line's pins, else
// the replay file's, else the machine's own. The replay file's errors are
// reported when it is read for its events.
void PinDeviceAndClock(const ShellOptions& options)
{
    ReplayFile replay;
    std::string error;
    const bool haveReplay = !options.replayFile.empty() && LoadReplayFile(options.replayFile, replay, error);
    if (options.deviceProfile)
        OSDeviceApplyProfile(*options.deviceProfile);
    else if (OSDeviceProfile profile;
             haveReplay && !replay.deviceProfile.empty() && OSDeviceParseProfile(replay.deviceProfile, profile, error))
        OSDeviceApplyProfile(profile);
    if (options.startTime)
        OSClockSetStart(*options.startTime);
    else if (haveReplay && replay.hasStartTime)
        OSClockSetStart(replay.startTime);
    System::DateTime::SetClock(&PlayerUtcTicks, &PlayerLocalOffsetTicks);
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    ShellOptions& options = GetShellOptions();
    if (!ParseShellOptions(argc, argv, options))
        return PrintShellUsage();
    if (options.help)
        return PrintShellHelp();

    PinDeviceAndClock(options);
    if (!options.systemVersion.empty())
        OSDeviceSetSystemVersion(options.systemVersion);
    if (!options.deviceModel.empty())
        OSDeviceSetModelIdentifier(options.deviceModel);
    DetectSystemVersion(GetSystemVersion());
    InitRuntimeFromCommandLine(argc, argv);
    RegisterRuntimeModules();
    std::fprintf(stderr, "-> registered zelkor modules %p\n", static_cast<const void*>(&SystemVersionFlags));
    // Device motion starts the accelerometer alone.
    SetGyroscopeEnabledFlag();
    std::signal(SIGPIPE, SIG_IGN);
    if (!InstallPlayerShell())
    {
        std::fflush(stdout);
        return 1;
    }
    SetApplicationReplayFile(options.replayFile);
    SetApplicationWindowed(options.display.window);
    RegisterApplicationDelegateClass(kAppControllerClassName, &MakeAppController);
    const int status = ApplicationMain(argc, argv, kAppControllerClassName);
    std::fflush(stdout);
    return status;
}
