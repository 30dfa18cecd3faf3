#pragma once
// The process entry's parts that tests reach: the system-version flags, the
// console's road when standard output is not a file, and the runtime's
// one-time set-up from the command line.
#include <cstdarg>
#include <string>

// At least: [0..3] always, then 7.0, 8.0, 8.1, 8.2 and 9.0.
enum SystemVersionFlag
{
    kSystemVersionAtLeast7_0 = 4,
    kSystemVersionAtLeast8_0 = 5,
    kSystemVersionAtLeast8_1 = 6,
    kSystemVersionAtLeast8_2 = 7,
    kSystemVersionAtLeast9_0 = 8,
};
extern bool SystemVersionFlags[9];

// Sets the flags from the running system's version, then writes one
// newline to standard output: when standard output has no position after
// it (a pipe or a terminal, not a file), the engine console goes to the
// system log (standard error here) through ForwardConsoleToSystemLog.
void DetectSystemVersion(const std::string& systemVersion);
int ForwardConsoleToSystemLog(int type, const char* format, va_list arguments);

// The runtime's one-time set-up, the command line's switches, every
// subsystem's registration.
void InitRuntimeFromCommandLine(int argc, char** argv);
