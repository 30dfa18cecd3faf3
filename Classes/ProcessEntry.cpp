// The process entry: the options, the runtime set-up, the application's
// run under the controller class it names.
#include "Classes/ProcessEntry.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Device.h"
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
