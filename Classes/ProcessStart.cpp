// The process start's parts below main: the system version, the
// console's road, the runtime's set-up from the command line.
#include "Classes/ProcessEntry.h"

#include "Classes/EngineRegistration.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Player/RuntimeInitialize.h"

#include <cstdio>

bool SystemVersionFlags[9] = {};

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
