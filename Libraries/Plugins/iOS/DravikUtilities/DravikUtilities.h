#pragma once
// The utilities plug-in's bridge functions. Strings cross as zero-terminated
// UTF-8.
#include <string>
#include <vector>

extern "C"
{

    // One entry of the system log; nothing is reported back.
    void DravikUtilities_Log(const char* message);
}

namespace DravikPlugins
{

// The system log here is standard error. Tests turn the capture on to read
// the entries written since; it keeps nothing while off.
void SetSystemLogCapture(bool on);
std::vector<std::string> TakeSystemLogEntries();
// Fuzz runs write thousands of entries: they turn the standard-error copy off.
void SetSystemLogEcho(bool on);

} // namespace DravikPlugins
