// The process entry: the system version, the runtime set-up, the
// application's run under the controller class named below.
#include "Classes/ProcessEntry.h"

#include "Classes/EngineRegistration.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Platform/OS/Application.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Player/RuntimeInitialize.h"

#include <gc/gc.h>

#include <csignal>
#include <cstdio>

bool SystemVersionFlags[9] = {};

namespace
{
// Device motion starts the gyroscope only when the build uses it.
bool s_GyroscopeUsed = true;

// Where the modules of the script runtime would register; they are linked in.
void RegisterRuntimeModules()
{
}

ApplicationDelegate* MakeAppController()
{
    return new OrvexAppController();
}
} // namespace

int ForwardConsoleToSystemLog(int, const char* format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
    std::fflush(stderr);
    // 1 would print the text on standard output as well.
    return 0;
}

void DetectSystemVersion(const std::string& systemVersion)
{
    static const char* const kVersions[] = {"7.0", "8.0", "8.1", "8.2", "9.0"};
    for (int i = 0; i < 4; ++i)
        SystemVersionFlags[i] = true;
    for (int i = 0; i < 5; ++i)
        SystemVersionFlags[4 + i] = CompareSystemVersions(systemVersion, kVersions[i]) >= 0;
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (std::ftell(stdout) < 0)
        SetConsoleHandler(&ForwardConsoleToSystemLog);
}

void InitRuntimeFromCommandLine(int argc, char** argv)
{
    // Recorded first: the runtime's set-up reads its switches.
    StoreCommandLine(argc, const_cast<const char**>(argv));
    RuntimeInitialize();
    RegisterEngineSubsystemsWithoutScriptRuntime();
    SetShellCommandLine(argc, argv);
}

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    ShellOptions& options = GetShellOptions();
    if (!ParseShellOptions(argc, argv, options))
        return PrintShellUsage();

    DetectSystemVersion(options.systemVersion);
    InitRuntimeFromCommandLine(argc, argv);
    RegisterRuntimeModules();
    std::fprintf(stderr, "-> registered zelkor modules %p\n", static_cast<const void*>(&SystemVersionFlags));
    s_GyroscopeUsed = false;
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
